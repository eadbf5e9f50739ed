/*
 * Reads a coordinate system's WKT text into a display name, an authority code and a set of
 * comparable properties. The text is first parsed whole into a tree of nodes; a compound or bound
 * system is then narrowed to its horizontal part, and small lookup functions pick the code, datum,
 * ellipsoid, units and projection parameters out of that part. WKT1 and WKT2 spellings are handled
 * side by side, and names are folded to lower-case letters and digits before they are compared.
 * Text that does not parse is not an error: it yields a name made from its first characters, with
 * no code. The lookups return pointers into the tree, so the tree has to outlive them.
 */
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
    // Positions count values only, nested nodes left out: SPHEROID["WGS 84",6378137,298.257223563]
    // has its name at 0 and the semi-major axis at 1, which is why the numbers below are read at
    // index 1.
    std::vector<std::string> Values; // in order, quotes removed
    // Child, Find and Horizontal hand out addresses inside these vectors, so a tree must not be
    // changed while such results are in use.
    std::vector<WktNode> Children;
};

// Nesting deeper than any CRS needs is refused rather than followed.
constexpr int kMaxDepth = 32;

// A recursive descent parser over one text. It keeps a view, not a copy, so the text must stay
// alive until Parse returns.
class WktParser {
public:
    explicit WktParser(std::string_view text)
        : text_(text)
    {
    }

    // Meant for one call per parser, since the position is not reset. Gives no value unless one
    // complete node was read.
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
    // Passes over every byte up to a space, line ends and tabs included. The unsigned cast keeps
    // bytes of 0x80 and above from counting as negative, and so as space; a NUL stops the skip so
    // that Parse can take it as the end.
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

    // Takes keywords and bare values alike, such as -24.5 or 1e-5. An empty result means no word
    // starts here, and the position has not moved.
    std::string Word()
    {
        const std::size_t start = at_;
        while (at_ < text_.size() && IsWordChar(text_[at_]))
            ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    // The caller must already stand on the opening quote. The text "a""b" gives a"b; reaching the
    // end of the text before a closing quote gives false.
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

    // Reads one node from its keyword to its closing bracket and calls itself for nested nodes.
    // The root has depth 0, so 33 levels are accepted and the next one is refused, which bounds
    // the recursion for this parser and for the searches over its tree.
    bool Node(WktNode& node, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        SkipSpace();
        node.Keyword = Word();
        if (node.Keyword.empty())
            return false;
        // Raised to upper case once here, so that all later lookups can compare keywords exactly.
        for (char& c : node.Keyword)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        SkipSpace();
        if (at_ >= text_.size() || (text_[at_] != '[' && text_[at_] != '('))
            return false;
        // Both bracket styles are accepted, but a node must close with the kind that opened it.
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
                // A word may be a bare value or the keyword of a nested node, and only the
                // character after it tells. For north, the word is kept as a value; for UNIT[ the
                // position goes back to the start so that Node reads the keyword itself.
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
                    // Neither a quote, a word nor a bracket: a comma with no value before it, for
                    // instance, ends the parse here.
                    return false;
                }
            }
            SkipSpace();
            // The comma is optional, so a trailing one before the closing bracket is accepted too.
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
    // Bytes outside ASCII are dropped along with spaces and punctuation, so "Křovák" folds to
    // "kovk".
    std::string folded;
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z')
            folded += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            folded += c;
    }
    return folded;
}

// Looks at direct children only, which keeps a node's own UNIT or CS apart from those of its
// parts. Gives null when there is none.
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
        // A child is tested before its own descendants, and its whole branch before the next
        // sibling. The starting node itself is not tested.
        if (const WktNode* found = Find(child, keywords))
            return found;
    }
    return nullptr;
}

// Accepts null, so a lookup that found nothing can be passed straight in and comes out as an empty
// text.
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
    // The whole value has to be a number: "6378137" passes, "6378137m" and an empty text do not.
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
        // The type is a bare word, as in CS[ellipsoidal,2], and so is the node's first value.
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
        // Each step goes to a deeper node, so the recursion ends. A bound system without a usable
        // source is returned as it stands.
        if (const WktNode* source = Child(crs, "SOURCECRS"); source != nullptr && !source->Children.empty())
            return Horizontal(source->Children.front());
    }
    if (crs.Keyword == "COMPD_CS" || crs.Keyword == "COMPOUNDCRS") {
        // The first horizontal member is taken, which passes over a vertical system listed beside
        // it.
        for (const WktNode& child : crs.Children) {
            if (IsProjected(child) || IsGeographic(child) || child.Keyword == "BOUNDCRS")
                return Horizontal(child);
        }
    }
    return crs;
}

// The code of the system itself: WKT1's AUTHORITY and WKT2's ID stand as
// its direct children, the codes of its parts deeper down.
std::optional<CrsCode> AuthorityOf(const WktNode& crs)
{
    for (const WktNode& child : crs.Children) {
        // AUTHORITY["EPSG","5514"] and ID["EPSG",5514] give the same pair, because quoted and bare
        // values are both stored as text.
        if ((child.Keyword == "AUTHORITY" || child.Keyword == "ID") && child.Values.size() >= 2)
            return CrsCode { child.Values[0], child.Values[1] };
    }
    return std::nullopt;
}

// The first axis' direction: WKT1's AXIS and WKT2's CS axes.
std::string FirstAxisOf(const WktNode& crs)
{
    for (const WktNode* holder : { &crs, Child(crs, "CS") }) {
        if (holder == nullptr)
            continue;
        for (const WktNode& child : holder->Children) {
            if (child.Keyword == "AXIS" && child.Values.size() >= 2)
                return Folded(child.Values[1]);
        }
    }
    // WKT2 puts the axes beside CS, as children of the CRS.
    return {};
}

// WKT1 names the method in PROJECTION, WKT2 in a METHOD inside CONVERSION. The result is null when
// neither is present.
const WktNode* ProjectionMethod(const WktNode& crs)
{
    const WktNode* projection = Child(crs, "PROJECTION");
    if (projection == nullptr) {
        if (const WktNode* conversion = Child(crs, "CONVERSION"))
            projection = Child(*conversion, "METHOD");
    }
    return projection;
}

// A parameter by its folded names in ESRI's, OGC's and EPSG's spellings.
double ParameterOf(const WktNode& crs, std::initializer_list<std::string_view> names)
{
    const WktNode* holder = &crs;
    // When there is a CONVERSION, its parameters are the only ones searched.
    if (const WktNode* conversion = Child(crs, "CONVERSION"))
        holder = conversion;
    for (const WktNode& child : holder->Children) {
        if (child.Keyword != "PARAMETER")
            continue;
        // Folding lets one wanted name match several spellings: "Scale_Factor" and "scale_factor"
        // both become "scalefactor".
        const std::string name = Folded(FirstValue(&child));
        for (const std::string_view wanted : names) {
            if (name == wanted) {
                // A matching parameter without a readable number does not end the search.
                // Otherwise the first match in the text wins, whatever the order of the wanted
                // names.
                if (const std::optional<double> value = NumberAt(&child, 1))
                    return *value;
            }
        }
    }
    return CrsDefinition::kNone;
}

const WktNode* DatumOf(const WktNode& crs)
{
    // The order of keywords is a priority: the whole tree is searched for one before the next is
    // tried.
    for (const std::string_view keyword : { "DATUM", "ENSEMBLE", "TRF", "GEODETICDATUM" }) {
        if (const WktNode* datum = Find(crs, { keyword }))
            return datum;
    }
    return nullptr;
}

// Of a geographic system: longitudes from Greenwich, angles in degrees.
void ReadGeographicUnits(const WktNode& crs, CrsDefinition& d)
{
    if (const WktNode* meridian = Find(crs, { "PRIMEM", "PRIMEMERIDIAN" })) {
        const std::optional<double> longitude = NumberAt(meridian, 1);
        // A meridian whose longitude is missing or unreadable counts as not Greenwich; without any
        // meridian node the default stays.
        d.Greenwich = longitude && *longitude == 0.0;
    }
    // The system's own unit comes first, since a search of the whole tree could meet one belonging
    // to a part. The wider searches run only when no direct child gives it.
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
        // Compared with the radians in one degree, with room for differently rounded texts:
        // 0.01745329252 is accepted, while 0.0174532925 is about 2e-11 away and is not.
        d.DegreesUnit = radians && std::fabs(*radians - 0.0174532925199433) <= 1e-12;
    }
}

// Of a projected system: lengths in metres (its own UNIT, WKT1's last child).
void ReadProjectedUnits(const WktNode& crs, CrsDefinition& d)
{
    const WktNode* unit = nullptr;
    // Runs on to the last match. The degree unit of the base system lies inside its own node and
    // is not seen here.
    for (const WktNode& child : crs.Children) {
        if (child.Keyword == "UNIT" || child.Keyword == "LENGTHUNIT")
            unit = &child;
    }
    if (unit == nullptr) {
        if (const WktNode* cs = Child(crs, "CS"))
            unit = Find(*cs, { "LENGTHUNIT", "UNIT" });
    }
    if (unit != nullptr) {
        const std::optional<double> metres = NumberAt(unit, 1);
        // Exact comparison is enough, as "1" and "1.0" both read as 1.0; a unit with an unreadable
        // factor counts as not metres.
        d.MetresUnit = metres && *metres == 1.0;
    }
    if (const WktNode* base = Find(crs, { "GEOGCS", "BASEGEOGCRS", "BASEGEODCRS" })) {
        if (const WktNode* meridian = Child(*base, "PRIMEM"))
            d.Greenwich = NumberAt(meridian, 1) == std::optional<double>(0.0);
    }
}

// Expects the horizontal system, not a compound one. Parts that are absent leave empty names, the
// definition's defaults or kNone, so a partial description still gives a result.
CrsDefinition DefinitionOf(const WktNode& crs)
{
    CrsDefinition d;
    d.Name = Folded(FirstValue(&crs));
    if (const WktNode* datum = DatumOf(crs))
        d.Datum = Folded(FirstValue(datum));
    if (const WktNode* ellipsoid = Find(crs, { "SPHEROID", "ELLIPSOID" })) {
        d.Ellipsoid = Folded(FirstValue(ellipsoid));
        // An ellipsoid without a readable axis gives 0.
        d.SemiMajor = NumberAt(ellipsoid, 1).value_or(0.0);
    }
    d.FirstAxis = FirstAxisOf(crs);
    if (IsProjected(crs)) {
        d.What = CrsDefinition::Shape::Projected;
        // Without a method node this is an empty text.
        d.Method = Folded(FirstValue(ProjectionMethod(crs)));
        ReadProjectedUnits(crs, d);
        d.EsriXScale = ParameterOf(crs, { "xscale" });
        d.CentralMeridian = ParameterOf(crs,
            { "centralmeridian", "longitudeofnaturalorigin", "longitudeoforigin", "longitudeofcenter",
                "longitudeofprojectioncentre" });
        d.Scale = ParameterOf(crs, { "scalefactor", "scalefactoratnaturalorigin" });
        d.FalseEasting = ParameterOf(crs, { "falseeasting" });
        d.FalseNorthing = ParameterOf(crs, { "falsenorthing" });
        d.OriginLatitude = ParameterOf(crs,
            { "latitudeoforigin", "latitudeofnaturalorigin", "latitudeofcenter",
                "latitudeofprojectioncentre" });
    } else if (IsGeographic(crs)) {
        d.What = CrsDefinition::Shape::Geographic;
        // IsGeographic has already claimed the ellipsoidal GEODCRS, so the geocentric branch below
        // gets only the others. That makes the order of these tests matter.
        ReadGeographicUnits(crs, d);
    } else if (crs.Keyword == "GEOCCS" || crs.Keyword == "GEODCRS" || crs.Keyword == "GEODETICCRS") {
        d.What = CrsDefinition::Shape::Geocentric;
    }
    return d;
}

// Keeps the name as written, not folded, for example "WGS 84 (EPSG:4326)". A system without a name
// is called by its keyword.
std::string NameOf(const WktNode& crs, const std::optional<CrsCode>& authority)
{
    std::string name = FirstValue(&crs);
    if (name.empty())
        name = crs.Keyword;
    if (authority)
        name += " (" + authority->Authority + ":" + authority->Code + ")";
    return name;
}

// A text that is not WKT, named by its first characters on one line.
std::string NameOfText(std::string_view text)
{
    constexpr std::size_t kShown = 40;
    std::string name;
    for (const char c : text) {
        // Reached only when a further character follows the first 40, so a text of exactly 40 gets
        // no ellipsis.
        if (name.size() == kShown) {
            name += "…";
            break;
        }
        // Line ends and other control characters become spaces, which keeps the name on one line.
        name += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name.empty() ? std::string("(prázdný text)") : name;
}

} // namespace

// Never reports failure directly: a caller can tell unparsed text by the missing code and the
// default definition, though a parsed system may also lack a code.
CrsText ReadCrs(std::string_view wkt)
{
    // A byte-order mark some programs put before the text.
    if (wkt.substr(0, 3) == "\xEF\xBB\xBF")
        wkt.remove_prefix(3);
    // The mark has to be gone by now, because its bytes are not word characters and the root
    // keyword would come out empty.
    const std::optional<WktNode> parsed = WktParser(wkt).Parse();
    if (!parsed)
        return { NameOfText(wkt), std::nullopt, {} };
    // A reference into the parsed tree, which therefore stays in scope to the end. Code, name and
    // definition all describe this part, not the compound around it.
    const WktNode& crs = Horizontal(*parsed);
    CrsText text;
    text.Code = AuthorityOf(crs);
    text.Name = NameOf(crs, text.Code);
    text.Definition = DefinitionOf(crs);
    return text;
}

} // namespace prevod
