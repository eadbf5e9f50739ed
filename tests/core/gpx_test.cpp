// The GPX reader and writer: small GPX texts built here, bad files with their
// messages, and files written and read by GDAL and GPSBabel.
#include "core/base/errors.h"
#include "core/base/text_encoding.h"
#include "core/formats/gpx.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace prevod {
namespace {

using testing::RunCommand;
using testing::TempFolder;
using testing::WriteText;

constexpr const char* kHeader11
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
// The same two-line header in the GPX 1.0 namespace; the reader has to take points from either
// version.
constexpr const char* kHeader10
    = "<?xml version=\"1.0\"?>\n"
      "<gpx version=\"1.0\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/0\">\n";

// Single quotes keep the shell from splitting or expanding a path in the commands below. An
// apostrophe inside the path is not escaped, so the path must not contain one.
std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

// A comparable, printable copy of a Waypoint's fields. The defaults are what the reader gives for
// a plain waypoint with neither time nor elevation, so an expected row can stop after name,
// latitude and longitude. FromWaypoint and the expected rows fill it by position, so the order of
// the fields matters.
struct Point {
    std::string name;
    double lat;
    double lon;
    // Day, month and year without leading zeros, in UTC, such as "1.5.2024"; empty when the point
    // has no time.
    std::string date = {};
    std::string time = {};
    // The elevation as text, kept as the file spells it apart from blanks around it: " -3.25 "
    // gives "-3.25" and "200" stays "200", not "200.0". The number itself is in height.
    std::string altitude = "0.0";
    double height = 0.0;
    WaypointKind kind = WaypointKind::Waypoint;
};

// GoogleTest finds this operator by the type's namespace and prints points with it when a
// comparison fails; without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << "{" << p.name << " " << p.lat << " " << p.lon << " " << p.date << " " << p.time << " "
               << p.altitude << " " << p.height << " " << static_cast<int>(p.kind) << "}";
}

// Coordinates are compared exactly on purpose. A decimal text and the same decimal written as a
// literal must give the same double, so a tolerance would only hide a loss of digits in the reader
// or the writer.
bool operator==(const Point& a, const Point& b)
{
    return a.name == b.name && a.lat == b.lat && a.lon == b.lon && a.date == b.date && a.time == b.time
        && a.altitude == b.altitude && a.height == b.height && a.kind == b.kind;
}

Point FromWaypoint(const Waypoint& w)
{
    return { w.Name, w.Latitude, w.Longitude, w.Date, w.Time, w.Altitude, w.Height, w.Kind };
}

// Every point of a file, and the message that ended the reading, if one did.
struct ReadResult {
    std::vector<Point> points;
    std::string error;
};

// Reads until Next returns false or throws a GpxError, and keeps the points delivered before the
// error. That lets the bad-input tests check both the points and the message. Other exceptions
// pass through to the test.
ReadResult ReadGpx(const std::string& path)
{
    ReadResult result;
    GpxReader reader(path);
    // One record serves the whole file, so a value left over from the previous point would turn up
    // in the next one and fail the comparison.
    Waypoint w;
    try {
        while (reader.Next(w)) {
            // The symbol field stays empty even when the file has a <sym>; the symbol's name is
            // available from the reader's Texts() instead.
            EXPECT_TRUE(w.Symbol.empty());
            result.points.push_back(FromWaypoint(w));
        }
    } catch (const GpxError& e) {
        result.error = e.what();
    }
    // Reached after an error as well, since the GpxError has been caught by then.
    reader.Close();
    return result;
}

// The folder lives until the return, after ReadGpx has closed the file; the result holds copies
// and needs nothing from the folder.
ReadResult ReadGpxText(const std::string& text)
{
    TempFolder folder;
    WriteText(folder / "t.gpx", text);
    return ReadGpx(folder / "t.gpx");
}

// One GPX text and the points it must give, in file order. The field what becomes part of the
// test's name, so GoogleTest needs it to be unique and made of letters, digits and underscores.
struct ReadCase {
    const char* what;
    std::string text;
    std::vector<Point> expected;
};

class GpxRead : public ::testing::TestWithParam<ReadCase> { };

// The error is compared as well as the points, so a text that stops the parser shows its message
// and not just a shorter list.
TEST_P(GpxRead, YieldsTheWaypointRecords)
{
    const ReadResult result = ReadGpxText(GetParam().text);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.points, GetParam().expected);
}

constexpr auto kRoute = WaypointKind::RoutePoint;
constexpr auto kTrack = WaypointKind::TrackPoint;
constexpr auto kWpt = WaypointKind::Waypoint;

// Unnamed route and track points take the name of their route or track and their position in it.
// Named points count too: "Cesta 1", "Most", "Cesta 3". Without a name the prefix is R or T, and
// the count runs on across track segments. Times are moved to UTC, so 01:30:05+02:00 on 1 May
// becomes 23:30:05 on 30 April. An elevation of 10000 is kept, while 10000.01 reads as if there
// were none.
INSTANTIATE_TEST_SUITE_P(Texts, GpxRead,
    ::testing::Values(
        ReadCase { "gpx11_waypoint_with_every_field",
            std::string(kHeader11)
                + "<wpt lat=\"50.0875\" lon=\"14.4213\"><ele>245.5</ele><time>2024-05-01T08:30:00Z</time>"
                  "<name>Kostel</name><desc>Gothic</desc><sym>Church</sym><type>POI</type></wpt>\n</gpx>\n",
            { { "Kostel", 50.0875, 14.4213, "1.5.2024", "8:30:0", "245.5", 245.5 } } },
        ReadCase { "gpx10_waypoint_route_and_track",
            std::string(kHeader10)
                + "<wpt lat=\"49.5\" lon=\"16.25\"><name>W1</name></wpt>\n"
                  "<rte><name>Cesta</name><rtept lat=\"49.1\" lon=\"16.1\"/>"
                  "<rtept lat=\"49.2\" lon=\"16.2\"><name>Most</name></rtept>"
                  "<rtept lat=\"49.3\" lon=\"16.3\"></rtept></rte>\n"
                  "<trk><trkseg><trkpt lat=\"48.9\" lon=\"17\"><ele>200</ele></trkpt></trkseg>"
                  "<trkseg><trkpt lat=\"48.8\" lon=\"17.1\"/></trkseg></trk>\n</gpx>",
            { { "W1", 49.5, 16.25 }, { "Cesta 1", 49.1, 16.1, "", "", "0.0", 0, kRoute },
                { "Most", 49.2, 16.2, "", "", "0.0", 0, kRoute },
                { "Cesta 3", 49.3, 16.3, "", "", "0.0", 0, kRoute },
                { "T1", 48.9, 17, "", "", "200", 200, kTrack },
                { "T2", 48.8, 17.1, "", "", "0.0", 0, kTrack } } },
        ReadCase { "no_namespace_and_an_unnamed_route",
            "<gpx version=\"1.1\"><rte><rtept lat=\"1\" lon=\"2\"/></rte>"
            "<trk><name>Ranní procházka</name><trkseg><trkpt lat=\"3\" lon=\"4\"/></trkseg></trk></gpx>",
            { { "R1", 1, 2, "", "", "0.0", 0, kRoute },
                { "Ranní procházka 1", 3, 4, "", "", "0.0", 0, kTrack } } },
        ReadCase { "prefixed_gpx_namespace",
            "<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\">"
            "<g:wpt lat=\"-33.5\" lon=\"-70.25\"><g:name>Sur</g:name></g:wpt></g:gpx>",
            { { "Sur", -33.5, -70.25 } } },
        ReadCase { "extensions_metadata_and_other_namespaces_pass_unseen",
            std::string("<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
                        "xmlns:x=\"http://example.com/x\" version=\"1.1\">"
                        "<metadata><name>Meta</name><time>bad time</time></metadata>"
                        "<x:wpt lat=\"1\" lon=\"1\"><x:name>Foreign</x:name></x:wpt>"
                        "<wpt lat=\"10\" lon=\"20\" x:lat=\"99\"><x:name>Not this</x:name>"
                        "<name>Right</name><link href=\"http://a\"><text>Link</text></link>"
                        "<extensions><x:depth>3</x:depth><name>Ext</name><ele>high</ele></extensions></wpt>"
                        "<trk><extensions><x:color>red</x:color></extensions><name>Trasa</name>"
                        "<trkseg><trkpt lat=\"11\" lon=\"21\"><extensions><x:hr><name>hr</name></x:hr>"
                        "</extensions></trkpt><extensions/></trkseg></trk>"
                        "<extensions><wpt lat=\"5\" lon=\"5\"/></extensions></gpx>"),
            { { "Right", 10, 20 }, { "Trasa 1", 11, 21, "", "", "0.0", 0, kTrack } } },
        ReadCase { "time_forms_become_utc_date_and_time_texts",
            std::string(kHeader11)
                + "<wpt lat=\"1\" lon=\"1\"><time>2024-05-01T08:30:00.750Z</time></wpt>"
                  "<wpt lat=\"2\" lon=\"2\"><time>2024-05-01T01:30:05+02:00</time></wpt>"
                  "<wpt lat=\"3\" lon=\"3\"><time>2023-12-31T20:00:00-05:00</time></wpt>"
                  "<wpt lat=\"4\" lon=\"4\"><time> 2024-02-29T23:59:59 </time></wpt>"
                  "<wpt lat=\"5\" lon=\"5\"><time>2024-03-01T00:15:00+0030</time></wpt>"
                  "<wpt lat=\"6\" lon=\"6\"><time></time></wpt></gpx>",
            { { "", 1, 1, "1.5.2024", "8:30:0" }, { "", 2, 2, "30.4.2024", "23:30:5" },
                { "", 3, 3, "1.1.2024", "1:0:0" }, { "", 4, 4, "29.2.2024", "23:59:59" },
                { "", 5, 5, "29.2.2024", "23:45:0" }, { "", 6, 6 } } },
        ReadCase { "heights_as_a_waypoint_file_gives_them",
            std::string(kHeader11)
                + "<wpt lat=\"1\" lon=\"1\"><ele>10000</ele></wpt><wpt lat=\"2\" "
                  "lon=\"2\"><ele>10000.01</ele></wpt>"
                  "<wpt lat=\"3\" lon=\"3\"><ele> -3.25 </ele></wpt><wpt lat=\"4\" "
                  "lon=\"4\"><ele></ele></wpt>"
                  "<wpt lat=\"+5\" lon=\" 5.5e0 \"/></gpx>",
            { { "", 1, 1, "", "", "10000", 10000 }, { "", 2, 2 }, { "", 3, 3, "", "", "-3.25", -3.25 },
                { "", 4, 4 }, { "", 5, 5.5 } } },
        // Whole: the 10 characters are the tables' and the waypoint file's cut
        // (a GeoPackage once got "Přístře").
        ReadCase { "names_in_utf8_kept_whole",
            std::string(kHeader11)
                + "<wpt lat=\"1\" lon=\"1\"><name>abcdefghiČ</name></wpt>"
                  "<wpt lat=\"2\" lon=\"2\"><name>abcdefgh€</name></wpt>"
                  "<wpt lat=\"3\" lon=\"3\"><name>Přístřešek u lesa</name></wpt>"
                  "<wpt lat=\"4\" lon=\"4\"><name>\n  A &amp; &lt;B&gt;\tC\n</name></wpt>"
                  "<wpt lat=\"5\" lon=\"5\"><name>&#269;&#x10D;<![CDATA[<&>]]></name></wpt></gpx>",
            { { "abcdefghiČ", 1, 1 }, { "abcdefgh€", 2, 2 }, { "Přístřešek u lesa", 3, 3 },
                { "A & <B> C", 4, 4 }, { "čč<&>", 5, 5 } } },
        ReadCase { "windows_1250_file",
            std::string("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<gpx><wpt lat=\"1\" lon=\"2\">"
                        "<name>\x8A\x9D\x8E\xE8\xFD</name></wpt></gpx>"),
            { { "ŠťŽčý", 1, 2 } } },
        ReadCase { "a_numbered_name_keeps_its_number",
            std::string(kHeader11) + "<trk><name>Dlouhé jméno trasy</name><trkseg>" +
                [] {
                    // Twelve points take the numbering past 9, so numbers of two digits are
                    // covered too.
                    std::string points;
                    for (int i = 0; i < 12; ++i)
                        points += "<trkpt lat=\"1\" lon=\"1\"/>";
                    return points;
                }()
                + "</trkseg></trk><rte><name>  </name><rtept lat=\"2\" lon=\"2\"/></rte></gpx>",
            [] {
                // The reader appends the number to the whole name and cuts nothing; cutting is
                // left to ShortWaypointName, tested further down.
                std::vector<Point> points;
                for (int i = 1; i <= 12; ++i)
                    points.push_back(
                        { "Dlouhé jméno trasy " + std::to_string(i), 1, 1, "", "", "0.0", 0, kTrack });
                // The route's name in the text is only blanks, which counts as no name: the point
                // is "R1" and not a blank followed by 1.
                points.push_back({ "R1", 2, 2, "", "", "0.0", 0, kRoute });
                return points;
            }() },
        ReadCase { "bom_comments_and_processing_instructions",
            "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- a comment --><?pi x?>\n<gpx><!-- c --><wpt lat=\"0\" "
            "lon=\"0\"><name>Zero</name></wpt></gpx>\n<!-- after -->",
            { { "Zero", 0, 0 } } }),
    [](const auto& info) { return std::string(info.param.what); });

// Description, symbol name and type have no field in the Waypoint record, so the reader holds them
// beside it for the point just delivered. They have to be read before the next call of Next.
TEST(GpxReader, KeepsTheTextsWithoutAFieldAndTheLineOfEachPoint)
{
    TempFolder folder;
    WriteText(folder / "t.gpx",
        std::string(kHeader11)
            + "<wpt lat=\"1\" lon=\"2\">\n<desc>Popis</desc><sym>Flag, "
              "Blue</sym><type>Geocache</type></wpt>\n"
              "\n<trk><trkseg><trkpt\n lat=\"3\" lon=\"4\"/></trkseg></trk></gpx>");
    GpxReader reader(folder / "t.gpx");
    Waypoint w;
    ASSERT_TRUE(reader.Next(w));
    EXPECT_EQ(reader.Line(), 3);
    EXPECT_EQ(reader.Texts().Description, "Popis");
    EXPECT_EQ(reader.Texts().SymbolName, "Flag, Blue");
    EXPECT_EQ(reader.Texts().Type, "Geocache");
    ASSERT_TRUE(reader.Next(w));
    EXPECT_EQ(reader.Line(), 6);
    // The track point has no <sym>, so the "Flag, Blue" of the waypoint before it must be gone.
    EXPECT_EQ(reader.Texts().SymbolName, "");
    EXPECT_EQ(w.Kind, WaypointKind::TrackPoint);
    EXPECT_FALSE(reader.Next(w));
    // Asking again after the end has to give false once more, neither throwing nor repeating a
    // point.
    EXPECT_FALSE(reader.Next(w));
}

// A line of this track has at least 44 bytes, so 20000 of them make more than 800 kB. Tags and
// numbers then get split wherever one block of input ends and the next begins, and nothing may be
// lost or swapped there.
TEST(GpxReader, ReadsAFileFarLargerThanOneBlockInOrder)
{
    TempFolder folder;
    constexpr int kPoints = 20000;
    std::string text = std::string(kHeader11) + "<trk><name>Big</name><trkseg>\n";
    // The remainders keep the values in the range the reader accepts: latitude up to 89, longitude
    // up to 179, and elevation up to 8999, below the 10000 above which it would read as none.
    for (int i = 0; i < kPoints; ++i)
        text += "<trkpt lat=\"" + std::to_string(i % 90) + "\" lon=\"" + std::to_string(i % 180) + "\"><ele>"
            + std::to_string(i % 9000) + "</ele></trkpt>\n";
    text += "</trkseg></trk></gpx>";
    WriteText(folder / "t.gpx", text);
    GpxReader reader(folder / "t.gpx");
    Waypoint w;
    int n = 0;
    while (reader.Next(w)) {
        // The assertions stop at the first point that is wrong; one lost point would otherwise
        // shift the rest and report thousands of failures.
        ASSERT_EQ(w.Height, n % 9000) << n;
        ASSERT_EQ(w.Name, "Big " + std::to_string(n + 1));
        ++n;
    }
    // Catches a reading that ends early, which the checks inside the loop would not notice.
    EXPECT_EQ(n, kPoints);
}

// The file is opened by the constructor, so the error comes before any call of Next, and as an
// InOutError, which callers can tell from the GpxError of a bad text.
TEST(GpxReader, MissingFileIsTheInputOutputError)
{
    EXPECT_THROW(GpxReader("/nonexistent/x.gpx"), InOutError);
}

// A text that must be refused, the number of points the reader still delivers before that, and the
// exact message. "řádek" is Czech for line; the number after it is where the parser found the
// trouble.
struct BadCase {
    const char* what;
    std::string text;
    std::size_t pointsBefore;
    std::string message;
};

class GpxBadInput : public ::testing::TestWithParam<BadCase> { };

// Points in front of the bad place are delivered first and the error comes only when the reading
// gets there. The loop at the end checks that they are the good ones named "ok", not a half-read
// point.
TEST_P(GpxBadInput, EndsWithItsMessageAfterThePointsBefore)
{
    const ReadResult result = ReadGpxText(GetParam().text);
    EXPECT_EQ(result.points.size(), GetParam().pointsBefore);
    EXPECT_EQ(result.error, GetParam().message);
    for (const Point& p : result.points)
        EXPECT_EQ(p.name, "ok");
}

// A file whose every entity expands ten times the one before it.
std::string EntityBomb()
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY a0 \"lol\">\n";
    for (int i = 1; i < 10; ++i)
        text += "<!ENTITY a" + std::to_string(i) + " \"" + [&] {
            // Ten references to the entity one level below: a1 expands to ten times "lol", 30
            // bytes, a2 to 300, and so on up to a9.
            std::string refs;
            for (int k = 0; k < 10; ++k)
                refs += "&a" + std::to_string(i - 1) + ";";
            return refs;
        }() + "\">\n";
    // The name refers to the last entity, so a reader that expanded entities would have to unfold
    // all the levels for this one point.
    return text + "]>\n<gpx><wpt lat=\"1\" lon=\"1\"><name>&a9;</name></wpt></gpx>";
}

const std::string kOk = "<wpt lat=\"1\" lon=\"1\"><name>ok</name></wpt>\n";

INSTANTIATE_TEST_SUITE_P(Files, GpxBadInput,
    ::testing::Values(BadCase { "truncated", std::string(kHeader11) + kOk + "<wpt lat=\"2\" lon=\"2\"><na", 1,
                          "řádek 4: unclosed token" },
        BadCase {
            "truncated_after_a_whole_point", std::string(kHeader11) + kOk, 1, "řádek 4: no element found" },
        BadCase { "empty_file", "", 0, "řádek 1: no element found" },
        BadCase { "mismatched_tag", std::string(kHeader11) + kOk + kOk + "<wpt lat=\"1\" lon=\"1\"></trkpt>",
            2, "řádek 5: mismatched tag" },
        BadCase { "missing_lat", std::string(kHeader11) + kOk + "<wpt lon=\"14\"/>", 1,
            "řádek 4: <wpt> bez atributu lat" },
        BadCase { "missing_lon", std::string(kHeader11) + "<trk><trkseg>\n" + "<trkpt lat=\"14\"/>", 0,
            "řádek 4: <trkpt> bez atributu lon" },
        BadCase { "lat_with_a_comma",
            std::string(kHeader11) + kOk + kOk + "<rte><rtept lat=\"50,1\" lon=\"14\"/>", 2,
            "řádek 5: lat '50,1' is not a valid floating point value" },
        BadCase { "lon_not_a_number", std::string(kHeader11) + "<wpt lat=\"50\" lon=\"inf\"/>", 0,
            "řádek 3: lon 'inf' is not a valid floating point value" },
        BadCase { "empty_lat", std::string(kHeader11) + "<wpt lat=\"\" lon=\"1\"/>", 0,
            "řádek 3: lat '' is not a valid floating point value" },
        BadCase { "lat_out_of_range", std::string(kHeader11) + kOk + "<wpt lat=\"90.000001\" lon=\"1\"/>", 1,
            "řádek 4: lat '90.000001' leží mimo -90 až 90" },
        BadCase { "lon_out_of_range", std::string(kHeader11) + "<wpt lat=\"1\" lon=\"-180.5\"/>", 0,
            "řádek 3: lon '-180.5' leží mimo -180 až 180" },
        BadCase { "ele_not_a_number",
            std::string(kHeader11) + kOk + "<wpt lat=\"1\" lon=\"1\">\n<ele>high</ele></wpt>", 1,
            "řádek 5: ele 'high' is not a valid floating point value" },
        BadCase { "bad_time",
            std::string(kHeader11) + "<wpt lat=\"1\" lon=\"1\"><time>2024-13-01T00:00:00Z</time></wpt>", 0,
            "řádek 3: time '2024-13-01T00:00:00Z' není datum a čas podle ISO 8601" },
        BadCase { "long_text_quoted_short",
            std::string(kHeader11) + "<wpt lat=\"" + std::string(100, '7') + "x\" lon=\"1\"/>", 0,
            "řádek 3: lat '" + std::string(40, '7') + "...' is not a valid floating point value" },
        BadCase { "not_gpx", "<?xml version=\"1.0\"?>\n<kml><Placemark/></kml>", 0,
            "řádek 2: kořenový prvek je <kml>, ne <gpx>" },
        BadCase { "entity_bomb", EntityBomb(), 0,
            "řádek 2: deklarace DOCTYPE se odmítá, soubor GPX ji nepotřebuje" },
        BadCase { "external_entity_naming_a_local_file",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
            "<gpx><wpt lat=\"1\" lon=\"1\"><name>&x;</name></wpt></gpx>",
            0, "řádek 2: deklarace DOCTYPE se odmítá, soubor GPX ji nepotřebuje" },
        BadCase { "external_dtd", "<?xml version=\"1.0\"?>\n\n<!DOCTYPE gpx SYSTEM \"/etc/passwd\">\n<gpx/>",
            0, "řádek 3: deklarace DOCTYPE se odmítá, soubor GPX ji nepotřebuje" },
        BadCase { "undefined_entity",
            std::string(kHeader11) + kOk + "<wpt lat=\"1\" lon=\"1\"><name>&x;</name></wpt>", 1,
            "řádek 4: undefined entity" },
        BadCase { "unknown_encoding", "<?xml version=\"1.0\" encoding=\"koi8-q\"?><gpx/>", 0,
            "řádek 1: unknown encoding" }),
    [](const auto& info) { return std::string(info.param.what); });

TEST(GpxReader, AnEntityBombIsRefusedWithoutExpanding)
{
    // Ten levels of ten make 10^10 bytes if expanded; refused at the DOCTYPE.
    std::string text = EntityBomb();
    // The declaration comes before the root element, so the reading ends there and the name that
    // refers to the entities is never reached.
    const ReadResult result = ReadGpxText(text);
    EXPECT_EQ(result.points.size(), 0u);
    EXPECT_NE(result.error.find("DOCTYPE"), std::string::npos);
}

// One text for GpxTimeTexts. The expected date and time count only where ok is true; the refused
// rows leave them empty.
struct TimeCase {
    const char* text;
    bool ok;
    const char* date;
    const char* time;
};

// The offset is subtracted to reach UTC, which may change the day, month or year: 23:59 on 31
// December 2024 at -00:30 becomes 0:29 on 1 January 2025. Fractions are cut and not rounded, so
// 59.999999 gives 59. Second 60 is kept, 24:00:00 becomes midnight of the next day, and 24:00:01
// is refused. A date alone gives an empty time, and its zone does not move it.
TEST(GpxTimeTexts, ReadsTheDateTimeFormsAndRefusesTheRest)
{
    const TimeCase cases[] = {
        { "2024-05-01T08:30:00Z", true, "1.5.2024", "8:30:0" },
        { "2024-05-01t08:30:00z", true, "1.5.2024", "8:30:0" },
        { "2024-05-01 08:30:00", true, "1.5.2024", "8:30:0" },
        { "2024-05-01T08:30:59.999999Z", true, "1.5.2024", "8:30:59" },
        { "2024-05-01T00:10:00+01:00", true, "30.4.2024", "23:10:0" },
        { "2024-12-31T23:59:00-00:30", true, "1.1.2025", "0:29:0" },
        { "2023-02-28T23:00:00-01", true, "1.3.2023", "0:0:0" },
        { "2016-12-31T23:59:60Z", true, "31.12.2016", "23:59:60" },
        { "2024-05-01T24:00:00Z", true, "2.5.2024", "0:0:0" },
        { "1989-12-31T00:00:01Z", true, "31.12.1989", "0:0:1" },
        { "2023-02-29T00:00:00Z", false, "", "" },
        { "2024-05-01", true, "1.5.2024", "" },
        { "2024-05-01Z", true, "1.5.2024", "" },
        { "2024-05-01+02:00", true, "1.5.2024", "" },
        { "2024-02-30", false, "", "" },
        { "2024-05-01+2", false, "", "" },
        { "2024-05-01T", false, "", "" },
        { "2024-5-1T08:30:00Z", false, "", "" },
        { "2024-05-01T8:30:00Z", false, "", "" },
        { "2024-05-01T08:60:00Z", false, "", "" },
        { "2024-05-01T24:00:01Z", false, "", "" },
        { "2024-05-01T08:30:00.Z", false, "", "" },
        { "2024-05-01T08:30:00+15:00", false, "", "" },
        { "2024-05-01T08:30:00Zjunk", false, "", "" },
        { "0000-01-01T00:00:00Z", false, "", "" },
        { "", false, "", "" },
    };
    for (const TimeCase& c : cases) {
        // The starting texts are not empty, so the empty time expected for a date alone must have
        // been written by the function and cannot be a leftover.
        std::string date = "x", time = "y";
        EXPECT_EQ(GpxTimeTexts(c.text, date, time), c.ok) << c.text;
        // After a refusal the two texts are not looked at, so nothing here promises what they hold
        // then.
        if (c.ok) {
            EXPECT_EQ(date, c.date) << c.text;
            EXPECT_EQ(time, c.time) << c.text;
        }
    }
}

// The way back from the tables' texts to GPX. An empty result means no time, and the writer then
// leaves the <time> element out. It is stricter than GpxTimeTexts: the hour 24 is refused, and
// date and time must both be there in full. Leading zeros are accepted, so "01.05.2024" and
// "1.5.2024" both work.
TEST(GpxTimeOfTexts, ATablesDateAndTimeBecomeAGpxTimeOrNone)
{
    const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
        { { "1.5.2024", "8:30:0" }, "2024-05-01T08:30:00Z" },
        { { "31.12.2016", "23:59:60" }, "2016-12-31T23:59:60Z" },
        { { "01.05.2024", "08:30:05" }, "2024-05-01T08:30:05Z" },
        // What a waypoint file writes or a receiver gives for no time.
        { { "31.12.1989", "23:59:59" }, "" },
        { { "31.12.1989", "0:0:1" }, "" },
        { { "1.5.2024", "" }, "" },
        { { "", "8:30:0" }, "" },
        { { "15.6.99", "9:5:7" }, "" }, // a year of two digits could be any century
        { { "29.2.2023", "0:0:0" }, "" },
        { { "1.5.2024", "24:0:0" }, "" },
        { { "1.5.2024", "8:30" }, "" },
        { { "1.5.2024x", "8:30:0" }, "" },
    };
    for (const auto& [texts, expected] : cases)
        EXPECT_EQ(GpxTimeOfTexts(texts.first, texts.second), expected) << texts.first << " " << texts.second;
}

// The answer rests on the name of the root element. A prefix is allowed and its namespace is not
// checked, as "urn:x" shows, and the element need not be closed. A <gpx> deeper inside another
// root does not count. A DOCTYPE gives false, in line with GpxReader, which refuses such a file.
TEST(LooksLikeGpx, TellsAGpxFileByItsRootElement)
{
    TempFolder folder;
    const std::pair<std::string, bool> cases[] = {
        { std::string(kHeader11) + "</gpx>", true },
        { std::string(kHeader10) + "</gpx>", true },
        { "\xEF\xBB\xBF  <!-- exported -->\n<?pi?>\n<gpx version=\"1.1\"/>", true },
        { "<g:gpx xmlns:g=\"urn:x\">", true },
        { "<gpx version=\"1.1\">", true },
        { "<?xml version=\"1.0\"?><kml><gpx/></kml>", false },
        { "<gpxx/>", false },
        { "Version 2\r\nVersion 2\r\nZoneOffset:,0.000000\r\nW,A,50,14\r\n", false },
        { "", false },
        { "<!DOCTYPE gpx [<!ENTITY a \"b\">]><gpx/>", false },
    };
    int i = 0;
    for (const auto& [text, gpx] : cases) {
        // Each text gets a file of its own, so no case can see what an earlier one wrote.
        const std::string path = folder / ("f" + std::to_string(i++));
        WriteText(path, text);
        EXPECT_EQ(LooksLikeGpx(path), gpx) << text;
    }
    // A file that cannot be opened is simply not GPX here; GpxReader throws for it instead.
    EXPECT_FALSE(LooksLikeGpx(folder / "missing.gpx"));
}

TEST(TextEncoding, Cp1250BecomesUtf8)
{
    // The literal is split after \xE1 and \xF3 because the letters that follow, b and d, are
    // hexadecimal digits and would be taken into the escape. Byte 81 has no character in code page
    // 1250; it goes through as U+0081, the bytes C2 81, and is not replaced.
    EXPECT_EQ(Cp1250ToUtf8("P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1"
                           "belsk\xE9 \xF3"
                           "dy \x8A\x8D\x8E \x80\x81"),
        "Příliš žluťoučký kůň úpěl ďábelské ódy ŠŤŽ €\xC2\x81");
    EXPECT_EQ(Cp1250ToUtf8("plain"), "plain");
}

TEST(TextEncoding, NextUtf8DecodesAndReplacesWhatIsNotUtf8)
{
    // After four valid characters of one to four bytes come three malformed sequences: C0 AF, an
    // overlong form; ED A0 80, a surrogate; and E2 82, a character cut off by the end of the text.
    // They have 2 + 3 + 2 bytes, and each byte gives one U+FFFD, seven in all.
    const std::string text = "a\xC4\x8D\xE2\x82\xAC\xF0\x9F\x98\x80\xC0\xAF\xED\xA0\x80\xE2\x82";
    std::vector<char32_t> got;
    // NextUtf8 moves the position itself. The loop ends only because it advances on malformed
    // bytes as well, and by the cut-off end it must not step past the text.
    for (std::size_t at = 0; at < text.size();)
        got.push_back(NextUtf8(text, at));
    const std::vector<char32_t> expected
        = { U'a', U'č', U'€', U'\U0001F600', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD };
    EXPECT_EQ(got, expected);
}

// What we write, read back by our own reader: every coordinate exactly, the
// names escaped, converted and cleaned.
TEST(GpxWriter, WritesWellFormedGpxThatReadsBack)
{
    TempFolder folder;
    const std::string path = folder / "w.gpx";
    {
        // The inner block ends the writer's life before the file is read.
        GpxWriter writer(path, NameEncoding::Utf8);
        writer.WriteHeader();
        writer.Write("A&B<C>", 50.08804123456789L, 14.42076012345678L);
        writer.Write("\"q\" 'a'", -89.999999999L, -179.999999999L);
        // XML 1.0 does not allow the control character 07 even as a reference, so the writer drops
        // it and the name reads back as "bellx". The tiny latitude checks that small values keep
        // their digits.
        writer.Write("bell\x07x", 1e-7L, 0.0L);
        writer.Write("", 49.12345678L, 16.12345678L);
        // The byte FF cannot occur in UTF-8; it is written as U+FFFD, so the file stays valid in
        // the encoding its first line declares.
        writer.Write("bad\xFFz", 1, 2);
        writer.Close();
    }
    const std::string text = testing::ReadText(path);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(
        text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"prevod\" "
                   "xmlns=\"http://www.topografix.com/GPX/1/1\">\n",
            0),
        0u);
    EXPECT_NE(
        text.find("<wpt lat=\"50.08804123456789\" lon=\"14.42076012345678\"><name>A&amp;B&lt;C&gt;</name>"),
        std::string::npos);
    // An empty name leaves no <name> element at all, and the point closes itself.
    EXPECT_NE(text.find("<wpt lat=\"49.12345678\" lon=\"16.12345678\"/>"), std::string::npos);
    EXPECT_EQ(text.find('\x07'), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "</gpx>\n");

    const ReadResult back = ReadGpx(path);
    EXPECT_EQ(back.error, "");
    // Plain double literals against the long double ones written above: they are equal only if the
    // writer prints enough digits and the reader rounds to the nearest double.
    const std::vector<Point> expected = {
        { "A&B<C>", 50.08804123456789, 14.42076012345678 },
        { "\"q\" 'a'", -89.999999999, -179.999999999 },
        { "bellx", 1e-7, 0 },
        { "", 49.12345678, 16.12345678 },
        { "bad\xEF\xBF\xBDz", 1, 2 },
    };
    EXPECT_EQ(back.points, expected);
}

// The GPX schema fixes the order of a point's children as <ele>, <time>, <name>, and a strict
// program may refuse another order. That is why the test compares the text itself; our own reader
// would not show a swap.
TEST(GpxWriter, ElevationAndTimeComeBeforeTheNameAndReadBack)
{
    TempFolder folder;
    const std::string path = folder / "w.gpx";
    {
        GpxWriter writer(path, NameEncoding::Utf8);
        writer.WriteHeader();
        // Elevations are written with three decimals, so 456.5004 becomes "456.500" and reads back
        // as 456.5.
        writer.Write("Říp", 50.38, 14.3, { 456.5004, "2024-05-01T08:30:00Z" });
        writer.Write("", 49.2, 16.6, { -12.25, "" });
        // No elevation is not the same as zero: nullopt leaves out <ele>, and the point reads back
        // with the default "0.0".
        writer.Write("", 49.3, 16.7, { std::nullopt, "2024-05-02T00:00:00Z" });
        writer.Close();
    }
    const std::string text = testing::ReadText(path);
    EXPECT_NE(text.find("<wpt lat=\"50.38\" lon=\"14.3\"><ele>456.500</ele><time>2024-05-01T08:30:00Z</time>"
                        "<name>Říp</name></wpt>\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("<wpt lat=\"49.2\" lon=\"16.6\"><ele>-12.250</ele></wpt>\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<wpt lat=\"49.3\" lon=\"16.7\"><time>2024-05-02T00:00:00Z</time></wpt>\n"),
        std::string::npos)
        << text;
    const ReadResult back = ReadGpx(path);
    EXPECT_EQ(back.error, "");
    const std::vector<Point> expected = {
        { "Říp", 50.38, 14.3, "1.5.2024", "8:30:0", "456.500", 456.5 },
        { "", 49.2, 16.6, "", "", "-12.250", -12.25 },
        { "", 49.3, 16.7, "2.5.2024", "0:0:0" },
    };
    EXPECT_EQ(back.points, expected);
}

// Names arrive in code page 1250 here and must leave in UTF-8. Tabs and line ends are written as
// character references, because an XML parser turns a literal CR LF into a single line feed.
TEST(GpxWriter, ConvertsCodePage1250NamesAndKeepsLineEndsAsReferences)
{
    TempFolder folder;
    const std::string path = folder / "w.gpx";
    GpxWriter writer(path, NameEncoding::Cp1250);
    writer.WriteHeader();
    writer.Write("\x8A\x9D\x8E\xE8\xF8\xFD", 50, 14);
    writer.Write("a\tb\r\nc", 50, 14);
    // The writer object is still alive below, so the file has to be closed before it is read.
    writer.Close();
    const std::string text = testing::ReadText(path);
    EXPECT_NE(text.find("<name>ŠťŽčřý</name>"), std::string::npos);
    EXPECT_NE(text.find("<name>a&#9;b&#13;&#10;c</name>"), std::string::npos);
    // Only the first name is read back. The reader folds white space in names, so the second is
    // checked in the file's text alone.
    EXPECT_EQ(ReadGpx(path).points.front().name, "ŠťŽčřý");
}

// A numbered name cut to the tables' 10 characters keeps its number, so the
// points of a long track do not all share one name there.
TEST(GpxReader, ANumberedNameCutKeepsItsNumber)
{
    TempFolder folder;
    std::string text = std::string(kHeader11) + "<trk><name>Dlouhé jméno trasy</name><trkseg>";
    for (int i = 0; i < 12; ++i)
        text += "<trkpt lat=\"1\" lon=\"1\"/>";
    text += "</trkseg></trk><wpt lat=\"1\" lon=\"1\"><name>Dlouhé jméno 12</name></wpt></gpx>";
    WriteText(folder / "t.gpx", text);
    // The reader is used directly because the cut needs KeptEnd, which tells how much of the
    // name's end must survive and which Point does not carry.
    GpxReader reader(folder / "t.gpx");
    Waypoint w;
    std::vector<std::string> cut;
    while (reader.Next(w))
        cut.push_back(ShortWaypointName(w.Name, true, w.KeptEnd));
    // Twelve track points and one waypoint; asserted first because the lines below index into the
    // list.
    ASSERT_EQ(cut.size(), 13u);
    // The end " 1" takes two of the ten characters, which leaves eight for "Dlouhé j".
    EXPECT_EQ(cut[0], "Dlouhé j 1");
    // The end " 12" leaves seven characters, "Dlouhé " with its blank. That blank is dropped
    // before the number's own, so the result has nine characters.
    EXPECT_EQ(cut[11], "Dlouhé 12");
    EXPECT_EQ(cut[12], "Dlouhé jmé"); // a waypoint's own name has no number to keep
}

// Latitude and longitude are each tried with a value that has no decimal form. The writer must
// throw and still be able to close afterwards.
TEST(GpxWriter, RefusesACoordinateThatIsNotFinite)
{
    TempFolder folder;
    GpxWriter writer(folder / "w.gpx", NameEncoding::Utf8);
    writer.WriteHeader();
    EXPECT_THROW(writer.Write("x", NAN, 14), MathError);
    EXPECT_THROW(writer.Write("x", 50, INFINITY), MathError);
    writer.Close();
}

// Checks against programs no one here wrote.
class GpxOtherPrograms : public ::testing::Test {
protected:
    struct Named {
        std::string name;
        double lat, lon;
    };
    // Chosen for letters outside ASCII, an ampersand that XML must escape, and a southern
    // latitude. The names go unescaped into the JSON and CSV below, so they must not contain
    // quotes or backslashes. The coordinates must have no more decimals than the other programs
    // write, since ExpectSamePoints compares exactly.
    const std::vector<Named> points_ = {
        { "Kostel", 50.08804123, 14.42076012 },
        { "Žižkov", 50.0833, 14.45 },
        { "A & B", 48.55, 12.09 },
        { "Sněžka", 50.73597, 15.74 },
        { "South", -33.865143, 151.2099 },
    };

    void ExpectSamePoints(const ReadResult& result)
    {
        EXPECT_EQ(result.error, "");
        // Guards the indexing below. An assertion leaves only this helper, not the test that
        // called it, and works only in a function returning void.
        ASSERT_EQ(result.points.size(), points_.size());
        for (std::size_t i = 0; i < points_.size(); ++i) {
            EXPECT_EQ(result.points[i].name, points_[i].name);
            EXPECT_EQ(result.points[i].lat, points_[i].lat) << i;
            EXPECT_EQ(result.points[i].lon, points_[i].lon) << i;
        }
    }

    // Every point we write for points_ in a GPX file.
    std::string WriteOurs(const TempFolder& folder)
    {
        const std::string path = folder / "ours.gpx";
        GpxWriter writer(path, NameEncoding::Utf8);
        writer.WriteHeader();
        for (const Named& p : points_)
            writer.Write(p.name, p.lat, p.lon);
        // Closed before the path is handed out, because the callers start another program on the
        // file at once.
        writer.Close();
        return path;
    }
};

TEST_F(GpxOtherPrograms, ReadsTheWaypointsOgr2ogrWrites)
{
    // A missing tool skips the test, so the suite still passes on a machine without it.
    if (!testing::HaveTool("ogr2ogr"))
        GTEST_SKIP() << "GDAL's ogr2ogr is not installed";
    TempFolder folder;
    std::string json = "{\"type\":\"FeatureCollection\",\"features\":[";
    for (std::size_t i = 0; i < points_.size(); ++i) {
        std::ostringstream coordinates;
        // Seventeen significant digits carry any double through text unchanged, so a difference
        // found later comes from the programs and not from this input.
        coordinates.precision(17);
        // GeoJSON puts longitude first.
        coordinates << points_[i].lon << "," << points_[i].lat;
        json += std::string(i ? "," : "") + "{\"type\":\"Feature\",\"properties\":{\"name\":\""
            + points_[i].name + "\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":[" + coordinates.str()
            + "]}}";
    }
    WriteText(folder / "in.geojson", json + "]}");
    // The error output is joined to the normal one, so a failure below shows what the program
    // complained about.
    const auto run = RunCommand(
        "ogr2ogr -f GPX " + Quoted(folder / "out.gpx") + " " + Quoted(folder / "in.geojson") + " 2>&1");
    ASSERT_TRUE(run.ok && run.status == 0) << run.output;
    ASSERT_TRUE(LooksLikeGpx(folder / "out.gpx"));
    ExpectSamePoints(ReadGpx(folder / "out.gpx"));
}

TEST_F(GpxOtherPrograms, ReadsTheWaypointsGpsBabelWrites)
{
    if (!testing::HaveTool("gpsbabel"))
        GTEST_SKIP() << "GPSBabel is not installed";
    TempFolder folder;
    std::ostringstream csv;
    csv.precision(17);
    // The unicsv format takes its columns from this heading, so its order must match the rows
    // written below: latitude first, unlike in the GeoJSON.
    csv << "lat,lon,name\n";
    for (const Named& p : points_)
        csv << p.lat << "," << p.lon << ",\"" << p.name << "\"\n";
    WriteText(folder / "in.csv", csv.str());
    const auto run = RunCommand("gpsbabel -i unicsv -f " + Quoted(folder / "in.csv") + " -o gpx -F "
        + Quoted(folder / "out.gpx") + " 2>&1");
    ASSERT_TRUE(run.ok && run.status == 0) << run.output;
    ASSERT_TRUE(LooksLikeGpx(folder / "out.gpx"));
    ExpectSamePoints(ReadGpx(folder / "out.gpx"));
}

TEST_F(GpxOtherPrograms, OgrinfoReadsWhatWeWrite)
{
    if (!testing::HaveTool("ogrinfo"))
        GTEST_SKIP() << "GDAL's ogrinfo is not installed";
    TempFolder folder;
    const std::string path = WriteOurs(folder);
    const auto run = RunCommand("ogrinfo -ro -al -q " + Quoted(path) + " waypoints 2>&1");
    ASSERT_TRUE(run.ok && run.status == 0) << run.output;
    for (const Named& p : points_) {
        std::ostringstream point;
        // The text must match what ogrinfo prints digit for digit. Fifteen digits give back the
        // decimals as typed, where seventeen could add binary noise at the end.
        point.precision(15);
        point << "POINT (" << p.lon << " " << p.lat << ")";
        // The line break after the name makes sure the whole name matches and not just its
        // beginning.
        EXPECT_NE(run.output.find("name (String) = " + p.name + "\n"), std::string::npos)
            << p.name << run.output;
        EXPECT_NE(run.output.find(point.str()), std::string::npos) << point.str() << run.output;
    }
}

TEST_F(GpxOtherPrograms, GpsBabelReadsWhatWeWrite)
{
    if (!testing::HaveTool("gpsbabel"))
        GTEST_SKIP() << "GPSBabel is not installed";
    TempFolder folder;
    const std::string path = WriteOurs(folder);
    // The output name "-" sends the converted table to standard output, where the run's output
    // picks it up.
    const auto run = RunCommand("gpsbabel -i gpx -f " + Quoted(path) + " -o unicsv -F - 2>&1");
    ASSERT_TRUE(run.ok && run.status == 0) << run.output;
    // No,Latitude,Longitude,Name
    std::istringstream lines(run.output);
    std::string line;
    std::getline(lines, line);
    // Compared as a prefix, so a carriage return at the end of the heading does no harm.
    EXPECT_EQ(line.rfind("No,Latitude,Longitude,Name", 0), 0u) << run.output;
    std::size_t i = 0;
    // The bound on i keeps the index inside points_ if the program prints more lines than
    // expected.
    while (std::getline(lines, line) && i < points_.size()) {
        std::istringstream fields(line);
        std::string number, lat, lon, name;
        std::getline(fields, number, ',');
        std::getline(fields, lat, ',');
        std::getline(fields, lon, ',');
        // The name is the last column and takes the rest of the line, so a comma in it would not
        // cut it short.
        std::getline(fields, name);
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        // Takes off the quotes around a name; doubled quotes inside are not undone, which the
        // names in points_ do not need.
        if (name.size() >= 2 && name.front() == '"')
            name = name.substr(1, name.size() - 2);
        EXPECT_EQ(name, points_[i].name) << line;
        // GPSBabel prints six decimals.
        EXPECT_NEAR(std::stod(lat), points_[i].lat, 5e-7) << line;
        // Half a unit of the sixth decimal, the most that rounding can move a value.
        EXPECT_NEAR(std::stod(lon), points_[i].lon, 5e-7) << line;
        ++i;
    }
    // Fails when the output had fewer rows than points, which the loop alone would pass over.
    EXPECT_EQ(i, points_.size()) << run.output;
}

} // namespace
} // namespace prevod
