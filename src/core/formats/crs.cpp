#include "core/formats/crs.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace prevod {

namespace {

// A WKT node: KEYWORD[value, value, NODE[...], ...]. Quoted texts and bare
// values (numbers, axis directions) are kept apart from the nested nodes.
struct WktNode {
    std::string Keyword; // upper case
    std::vector<std::string> Values; // in order, quotes removed
    std::vector<WktNode> Children;
};

// Nesting deeper than any CRS needs is refused rather than followed.
constexpr int kMaxDepth = 32;

class WktParser {
public:
    explicit WktParser(std::string_view text)
        : text_(text)
    {
    }

    std::optional<WktNode> Parse()
    {
        WktNode root;
        if (!Node(root, 0))
            return std::nullopt;
        SkipSpace();
        // A .prj may end with a line end or a stray NUL; anything else after
        // the root is not a single WKT.
        if (at_ < text_.size() && text_[at_] != '\0')
            return std::nullopt;
        return root;
    }

private:
    void SkipSpace()
    {
        while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) <= ' ' && text_[at_] != '\0')
            ++at_;
    }

    static bool IsWordChar(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
            || c == '.' || c == '-' || c == '+';
    }

    std::string Word()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && IsWordChar(text_[at_]))
            ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    bool Quoted(std::string& out)
    {
        ++at_; // the opening quote
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c != '"') {
                out += c;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == '"') { // "" is a quote inside
                out += '"';
                ++at_;
                continue;
            }
            return true;
        }
        return false;
    }

    bool Node(WktNode& node, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        SkipSpace();
        node.Keyword = Word();
        if (node.Keyword.empty())
            return false;
        for (char& c : node.Keyword)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        SkipSpace();
        if (at_ >= text_.size() || (text_[at_] != '[' && text_[at_] != '('))
            return false;
        const char close = text_[at_] == '[' ? ']' : ')';
        ++at_;
        for (;;) {
            SkipSpace();
            if (at_ >= text_.size())
                return false;
            if (text_[at_] == close) {
                ++at_;
                return true;
            }
            if (text_[at_] == '"') {
                std::string value;
                if (!Quoted(value))
                    return false;
                node.Values.push_back(std::move(value));
            } else {
                const std::size_t start = at_;
                std::string word = Word();
                SkipSpace();
                if (at_ < text_.size() && (text_[at_] == '[' || text_[at_] == '(')) {
                    at_ = start;
                    WktNode child;
                    if (!Node(child, depth + 1))
                        return false;
                    node.Children.push_back(std::move(child));
                } else if (!word.empty()) {
                    node.Values.push_back(std::move(word));
                } else {
                    return false;
                }
            }
            SkipSpace();
            if (at_ < text_.size() && text_[at_] == ',')
                ++at_;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Letters and digits only, in lower case: "WGS_1984", "WGS 84" and
// "wgs84" compare as "wgs1984", "wgs84", "wgs84".
std::string Folded(std::string_view text)
{
    std::string folded;
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z')
            folded += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            folded += c;
    }
    return folded;
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

const WktNode* Child(const WktNode& node, std::string_view keyword)
{
    for (const WktNode& child : node.Children) {
        if (child.Keyword == keyword)
            return &child;
    }
    return nullptr;
}

// The first node of one of the keywords, searched depth first.
const WktNode* Find(const WktNode& node, std::initializer_list<std::string_view> keywords)
{
    for (const WktNode& child : node.Children) {
        for (const std::string_view keyword : keywords) {
            if (child.Keyword == keyword)
                return &child;
        }
        if (const WktNode* found = Find(child, keywords))
            return found;
    }
    return nullptr;
}

std::string FirstValue(const WktNode* node)
{
    return node != nullptr && !node->Values.empty() ? node->Values.front() : std::string();
}

std::optional<double> NumberAt(const WktNode* node, std::size_t index)
{
    if (node == nullptr || node->Values.size() <= index)
        return std::nullopt;
    const std::string& text = node->Values[index];
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0')
        return std::nullopt;
    return value;
}

bool IsProjected(const WktNode& crs)
{
    return crs.Keyword == "PROJCS" || crs.Keyword == "PROJCRS" || crs.Keyword == "PROJECTEDCRS";
}

bool IsGeographic(const WktNode& crs)
{
    if (crs.Keyword == "GEOGCS" || crs.Keyword == "GEOGCRS" || crs.Keyword == "GEOGRAPHICCRS")
        return true;
    // WKT2's geodetic CRS is geographic when its coordinate system is
    // ellipsoidal, geocentric when Cartesian.
    if (crs.Keyword == "GEODCRS" || crs.Keyword == "GEODETICCRS") {
        const WktNode* cs = Child(crs, "CS");
        return cs != nullptr && Folded(FirstValue(cs)) == "ellipsoidal";
    }
    return false;
}

// The horizontal system a compound or bound CRS is made on; the text itself
// otherwise.
const WktNode& Horizontal(const WktNode& crs)
{
    if (crs.Keyword == "BOUNDCRS") {
        if (const WktNode* source = Child(crs, "SOURCECRS"); source != nullptr && !source->Children.empty())
            return Horizontal(source->Children.front());
    }
    if (crs.Keyword == "COMPD_CS" || crs.Keyword == "COMPOUNDCRS") {
        for (const WktNode& child : crs.Children) {
            if (IsProjected(child) || IsGeographic(child) || child.Keyword == "BOUNDCRS")
                return Horizontal(child);
        }
    }
    return crs;
}

struct Authority {
    std::string Name; // "EPSG", "ESRI"
    std::string Code;
};

// The code of the system itself: WKT1's AUTHORITY and WKT2's ID stand as
// its direct children, the codes of its parts deeper down.
std::optional<Authority> AuthorityOf(const WktNode& crs)
{
    for (const WktNode& child : crs.Children) {
        if ((child.Keyword == "AUTHORITY" || child.Keyword == "ID") && child.Values.size() >= 2)
            return Authority { child.Values[0], child.Values[1] };
    }
    return std::nullopt;
}

enum class Axes { Unknown, EastNorth, SouthWest };

// The axes of a Křovák system: WKT1's and WKT2's AXIS directions, else the
// ESRI parameters (X_Scale −1 with a rotation of 90° turns the south-west
// axes into east and north), else WKT2's method name.
Axes KrovakAxes(const WktNode& crs, std::string_view method)
{
    std::vector<std::string> directions;
    for (const WktNode* holder : { &crs, Child(crs, "CS") }) {
        if (holder == nullptr)
            continue;
        for (const WktNode& child : holder->Children) {
            if (child.Keyword == "AXIS" && child.Values.size() >= 2)
                directions.push_back(Folded(child.Values[1]));
        }
    }
    if (!directions.empty()) {
        if (directions.front() == "east" || directions.front() == "north")
            return Axes::EastNorth;
        if (directions.front() == "south" || directions.front() == "west")
            return Axes::SouthWest;
    }
    for (const WktNode& child : crs.Children) {
        if (child.Keyword == "PARAMETER" && Folded(FirstValue(&child)) == "xscale") {
            if (const std::optional<double> scale = NumberAt(&child, 1))
                return *scale < 0 ? Axes::EastNorth : Axes::SouthWest;
        }
    }
    if (Contains(method, "north") || Contains(method, "eastnorth"))
        return Axes::EastNorth;
    return Axes::Unknown;
}

bool IsKrovakOnBessel(const WktNode& crs, std::string& method)
{
    const WktNode* projection = Child(crs, "PROJECTION");
    if (projection == nullptr) {
        if (const WktNode* conversion = Child(crs, "CONVERSION"))
            projection = Child(*conversion, "METHOD");
    }
    method = Folded(FirstValue(projection));
    if (!Contains(method, "krovak") && !Contains(method, "kovk")) // "Křovák" folded drops ř and á
        return false;
    const WktNode* ellipsoid = Find(crs, { "SPHEROID", "ELLIPSOID" });
    if (ellipsoid == nullptr)
        return false;
    if (Contains(Folded(FirstValue(ellipsoid)), "bessel"))
        return true;
    const std::optional<double> a = NumberAt(ellipsoid, 1);
    return a && std::fabs(*a - 6377397.155) < 0.01;
}

// A datum of WGS84 or ETRS89 by its name, in the spellings of ESRI, EPSG
// and GDAL: "D_WGS_1984", "WGS_1984", "World Geodetic System 1984
// ensemble", "D_ETRS_1989", "European Terrestrial Reference System 1989".
bool IsWgsOrEtrsDatum(std::string_view name)
{
    const std::string folded = Folded(name);
    for (const std::string_view known : { "wgs1984", "wgs84", "worldgeodeticsystem1984", "etrs1989", "etrs89",
             "europeanterrestrialreferencesystem1989", "europeanterrestrialreferenceframe" }) {
        if (Contains(folded, known))
            return true;
    }
    return false;
}

bool IsWgsOrEtrsGeographic(const WktNode& crs)
{
    const WktNode* datum = Child(crs, "DATUM");
    if (datum == nullptr)
        datum = Child(crs, "ENSEMBLE");
    if (datum == nullptr)
        datum = Child(crs, "TRF");
    if (datum == nullptr || !IsWgsOrEtrsDatum(FirstValue(datum)))
        return false;
    // Longitudes from Greenwich, in degrees.
    if (const WktNode* meridian = Child(crs, "PRIMEM")) {
        const std::optional<double> longitude = NumberAt(meridian, 1);
        if (!longitude || *longitude != 0.0)
            return false;
    }
    const WktNode* unit = Child(crs, "UNIT");
    if (unit == nullptr)
        unit = Child(crs, "ANGLEUNIT");
    if (unit == nullptr) {
        if (const WktNode* cs = Child(crs, "CS"))
            unit = Find(*cs, { "ANGLEUNIT", "UNIT" });
    }
    if (unit == nullptr)
        unit = Find(crs, { "ANGLEUNIT" });
    if (unit != nullptr) {
        const std::optional<double> radians = NumberAt(unit, 1);
        if (!radians || std::fabs(*radians - 0.0174532925199433) > 1e-12)
            return false;
    }
    return true;
}

std::string NameOf(const WktNode& crs, const std::optional<Authority>& authority)
{
    std::string name = FirstValue(&crs);
    if (name.empty())
        name = crs.Keyword;
    if (authority)
        name += " (" + authority->Name + ":" + authority->Code + ")";
    return name;
}

// A text that is not WKT, named by its first characters on one line.
std::string NameOfText(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    std::string name;
    for (const char c : text) {
        if (name.size() == kShown) {
            name += "…";
            break;
        }
        name += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name.empty() ? std::string("(prázdný text)") : name;
}

} // namespace

CrsClass ClassifyCrs(std::string_view wkt)
{
    // A byte-order mark some programs put before the text.
    if (wkt.substr(0, 3) == "\xEF\xBB\xBF")
        wkt.remove_prefix(3);
    const std::optional<WktNode> parsed = WktParser(wkt).Parse();
    if (!parsed)
        return { CrsKind::Other, NameOfText(wkt), false };
    const WktNode& crs = Horizontal(*parsed);
    const std::optional<Authority> authority = AuthorityOf(crs);
    CrsClass result { CrsKind::Other, NameOf(crs, authority), false };

    if (authority) {
        const std::string name = Folded(authority->Name);
        const std::string& code = authority->Code;
        if ((name == "epsg" && (code == "5514" || code == "5221")) || code == "102067") {
            result.Kind = CrsKind::Jtsk;
            return result;
        }
        if (name == "epsg" && (code == "5513" || code == "2065")) {
            result.Kind = CrsKind::Jtsk;
            result.SouthWestAxes = true;
            return result;
        }
        if (name == "epsg" && (code == "4326" || code == "4979" || code == "4258" || code == "4937")) {
            result.Kind = CrsKind::Geographic;
            return result;
        }
    }
    if (IsProjected(crs)) {
        std::string method;
        if (IsKrovakOnBessel(crs, method)) {
            result.Kind = CrsKind::Jtsk;
            result.SouthWestAxes = KrovakAxes(crs, method) == Axes::SouthWest;
        }
    } else if (IsGeographic(crs) && IsWgsOrEtrsGeographic(crs)) {
        result.Kind = CrsKind::Geographic;
    }
    return result;
}

} // namespace prevod
