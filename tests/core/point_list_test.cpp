// Point lists: how a layout is told from the first lines (or refused), and
// the conversion of a whole list: bytes kept, failed lines, threads,
// cancelling and the output rule.

#include "core/convert/list_conversion.h"
#include "core/formats/geopackage.h"
#include "core/formats/point_list.h"

#include "support/exchange_test_support.h"
#include "support/territory_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace prevod;
using prevod::testing::ReadText;
using prevod::testing::TempFolder;
using prevod::testing::WriteText;

// The layout's columns in the words of --columns.
std::string SpecOf(const ListLayout& layout)
{
    // The words are joined in column order, so the string pins the number of columns and their
    // order as well as their roles. A layout of number, latitude in three cells, longitude in
    // three cells and height gives "id,lat3,lon3,h".
    std::string roles;
    for (const ListColumn& c : layout.Columns) {
        // Each role adds at least one character, so an empty string can only mean the first
        // column, which takes no comma before it.
        if (!roles.empty())
            roles += ',';
        // Only latitude and longitude show the count, and only above one: one cell gives "lat",
        // degrees and minutes in two cells give "lat2".
        const std::string parts = c.Cells > 1 ? std::to_string(c.Cells) : "";
        switch (c.Role) {
        case ColumnRole::Other:
            roles += "-";
            break;
        case ColumnRole::Number:
            roles += "id";
            break;
        case ColumnRole::Latitude:
            roles += "lat" + parts;
            break;
        case ColumnRole::Longitude:
            roles += "lon" + parts;
            break;
        case ColumnRole::SurveyY:
            roles += "y";
            break;
        case ColumnRole::SurveyX:
            roles += "x";
            break;
        case ColumnRole::FirstOfSystem:
            roles += "a";
            break;
        case ColumnRole::SecondOfSystem:
            roles += "b";
            break;
        // The program's own X and Y have letters apart from the surveyors' y and x. In the table
        // below "-741234.12 -1043210.55" must come out as "e,n", while the positive 741234.12 and
        // 1043210.55 come out as "y,x".
        case ColumnRole::OwnX:
            roles += "e";
            break;
        case ColumnRole::OwnY:
            roles += "n";
            break;
        case ColumnRole::Height:
            roles += "h";
            break;
        }
    }
    return roles;
}

// One list text and the layout it must give. The columns are compared with what SpecOf returns, so
// they have to be spelled its way, "id,y,x,h" for example.
struct DetectionCase {
    const char* name;
    const char* text;
    ListSeparator separator;
    DecimalMark mark;
    std::size_t header; // line, 0 none
    const char* columns;
};

// Runs each text through the detection with no overrides, so separator, decimal mark, header line
// and columns all have to follow from the text and the territory's ranges.
TEST(PointListLayout, SeparatorsDecimalMarksHeadersAndColumnsAreToldFromTheLines)
{
    const DetectionCase cases[] = {
        { "surveyor's list, code with spaces",
            "1001 741234.12 1043210.55 245.30 plot\n1002 741300.00 1043250.10 246.12 fence post\n",
            ListSeparator::Blanks, DecimalMark::Point, 0, "id,y,x,h" },
        { "receiver's CSV with a header",
            "Name,Latitude,Longitude,Ellipsoidal height,Code\nP1,50.0875231,14.4213456,291.532,BOD\n",
            ListSeparator::Comma, DecimalMark::Point, 1, "id,lat,lon,h" },
        { "spreadsheet, decimal commas", "cislo;B;L;h\n1;50,0875231;14,4213456;291,532\n2;49,19;16,60;280\n",
            ListSeparator::Semicolon, DecimalMark::Comma, 1, "id,lat,lon,h" },
        { "blanks with decimal commas", "1 741234,12 1043210,55\n2 741300,5 1043250,1\n",
            ListSeparator::Blanks, DecimalMark::Comma, 0, "id,y,x" },
        { "the program's own X Y, no number", "-741234.12 -1043210.55 245.3\n", ListSeparator::Blanks,
            DecimalMark::Point, 0, "e,n,h" },
        { "longitude before latitude", "P1\t14.4213\t50.0875\n", ListSeparator::Blanks, DecimalMark::Point, 0,
            "id,lon,lat" },
        { "X before Y", "7 1043210.55 741234.12\n", ListSeparator::Blanks, DecimalMark::Point, 0, "id,x,y" },
        { "degrees, minutes, seconds in columns", "1 50 05 15.083 14 25 30.12 300.5\n", ListSeparator::Blanks,
            DecimalMark::Point, 0, "id,lat3,lon3,h" },
        { "degrees and minutes in columns", "1 50 05.2514 14 25.502\n", ListSeparator::Blanks,
            DecimalMark::Point, 0, "id,lat2,lon2" },
        { "angles with marks", "1 50°05'15.083\"N 14°25'30.12\"E\n", ListSeparator::Blanks,
            DecimalMark::Point, 0, "id,lat,lon" },
        { "a whole-number code after the coordinates is no height", "1001 741234.12 1043210.55 12\n",
            ListSeparator::Blanks, DecimalMark::Point, 0, "id,y,x" },
        { "a title and comments before the header",
            "Zakázka 15\n# měřeno 12.3.\n\nc Y X H\n1 741234.12 1043210.55 245\n", ListSeparator::Blanks,
            DecimalMark::Point, 4, "id,y,x,h" },
        { "a byte-order mark and CRLF",
            "\xEF\xBB\xBF"
            "1;741234,12;1043210,55\r\n",
            ListSeparator::Semicolon, DecimalMark::Comma, 0, "id,y,x" },
        // Czech Excel saves CSV in code page 1250: the titles are read in it.
        { "a header in code page 1250 names the height",
            "\xC8\xEDslo;Y;X;V\xFD\x9Aka;K\xF3"
            "d\r\n1;741234,12;1043210,55;245,30;K1\r\n",
            ListSeparator::Semicolon, DecimalMark::Comma, 1, "id,y,x,h" },
        { "a capital title in UTF-8 names the height", "BOD;Y;X;VÝŠKA\n1;741234,12;1043210,55;245\n",
            ListSeparator::Semicolon, DecimalMark::Comma, 1, "id,y,x,h" },
        { "eastern Slovakia: Košice, Y 262 578",
            "1 262578.66 1240037.16 210.5\n2 262600.12 1240100.00 211.0\n", ListSeparator::Blanks,
            DecimalMark::Point, 0, "id,y,x,h" },
        { "the Slovak-Ukrainian border, own X Y", "-180009.37 -1222298.04\n", ListSeparator::Blanks,
            DecimalMark::Point, 0, "e,n" },
        { "southern Slovakia: Štúrovo, 47.80 N", "P1,47.7990,18.7170\n", ListSeparator::Comma,
            DecimalMark::Point, 0, "id,lat,lon" },
        { "a bad line among good ones",
            "1 741234.12 1043210.55\n2 74x 1043210.55\n3 741300 1043250\n4 741301 1043251\n",
            ListSeparator::Blanks, DecimalMark::Point, 0, "id,y,x" },
    };
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ListDetection detection = DetectListLayout(c.text, TerritoryListRanges());
        // The layout is dereferenced right below, so a refusal has to stop here. ASSERT leaves the
        // whole test, which means the rows after a refused one are not run.
        ASSERT_TRUE(detection) << detection.Error;
        EXPECT_EQ(detection.Layout->Separator, c.separator);
        EXPECT_EQ(detection.Layout->Mark, c.mark);
        EXPECT_EQ(detection.Layout->HeaderLine, c.header);
        EXPECT_EQ(SpecOf(*detection.Layout), c.columns);
    }
}

// The counterpart of the test above: where more than one reading fits, or none does, the detection
// must give an error and no layout.
TEST(PointListLayout, ALayoutTheLinesDoNotDecideIsRefusedWithTheReason)
{
    struct Case {
        const char* name;
        const char* text;
        const char* reason; // a part of the message
    };
    // The numbers sit on the edges of the ranges quoted in the second row. 920000 is above the
    // largest Y (915 000) and below the smallest X (927 000), so it can be neither. 700001 was
    // meant as a point number but lies within 157 000 to 915 000, so it competes with 741234.12
    // for the Y. The S-JTSK/05 row is the usual pair with 5 000 000 added to both.
    const Case cases[] = {
        { "two columns could be the Y", "1 741234.12 741300.00 1043210.55\n",
            "souřadnice mohou být ve sloupcích" },
        { "Y beyond Aš, X beyond Šluknov", "1 920000.00 930000.00\n",
            "Y 157 000-915 000 či X 927 000-1 342 000" },
        { "a number that is a Y too", "700001 741234.12 1043210.55\n", "souřadnice mohou být ve sloupcích" },
        { "S-JTSK/05", "1 5741234.12 6043210.55 245\n", "S-JTSK/05" },
        { "no coordinate at all", "a b c\n1 2 3\n", "žádný sloupec nemůže být souřadnicí" },
        { "outside the territory", "1 40.1 5.2\n", "žádný sloupec nemůže být souřadnicí" },
        { "both decimal marks", "1 50.1 14,5\n", "desetinnou tečku i desetinnou čárku" },
        { "empty file", "\n# nothing\n", "nejsou řádky bodů" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListDetection detection = DetectListLayout(c.text, TerritoryListRanges());
        ASSERT_FALSE(detection);
        // Only a part of the message is looked for, so the wording around it may change; the full
        // text is printed when the part is missing.
        EXPECT_NE(detection.Error.find(c.reason), std::string::npos) << detection.Error;
    }
}

// Each block overrides one thing the detection would otherwise work out, and checks that the rest
// of the layout still follows from the text.
TEST(PointListLayout, WhatIsGivenBeatsTheDetection)
{
    std::string error;
    ListLayoutOverrides columns;
    // The roles come back as an optional value and the reason for a refusal in the string passed
    // along, hence the check before the value is used.
    columns.Columns = ReadColumnRoles("id,y,x", error);
    ASSERT_TRUE(columns.Columns) << error;
    // The same line is refused in the test above because 920000 fits neither range. With the
    // columns given, the ranges no longer decide and the line is taken as survey Y and X.
    const ListDetection given = DetectListLayout("1 920000.00 930000.00\n", TerritoryListRanges(), columns);
    ASSERT_TRUE(given) << given.Error;
    EXPECT_EQ(SpecOf(*given.Layout), "id,y,x");
    EXPECT_EQ(given.Layout->Kind, ListInputKind::SurveyJtsk);

    ListLayoutOverrides noHeader;
    noHeader.Header = false;
    const ListDetection passed
        = DetectListLayout("c Y X\n1 741234.12 1043210.55\n", TerritoryListRanges(), noHeader);
    ASSERT_TRUE(passed);
    EXPECT_EQ(passed.Layout->HeaderLine, 0u);
    EXPECT_EQ(passed.Layout->FirstPointLine, 2u);

    ListLayoutOverrides header;
    header.Header = true;
    const ListDetection forced
        = DetectListLayout("1 741234.12 1043210.55\n2 741235.12 1043211.55\n", TerritoryListRanges(), header);
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced.Layout->HeaderLine, 1u);
    EXPECT_EQ(forced.Layout->FirstPointLine, 2u);

    // The point number "1 a" has a blank inside. Split at semicolons it stays one cell, so the
    // line has three columns and not four.
    ListLayoutOverrides semicolon;
    semicolon.Separator = ListSeparator::Semicolon;
    semicolon.Mark = DecimalMark::Point;
    const ListDetection separated
        = DetectListLayout("1 a;741234.12;1043210.55\n", TerritoryListRanges(), semicolon);
    ASSERT_TRUE(separated) << separated.Error;
    EXPECT_EQ(SpecOf(*separated.Layout), "id,y,x");

    // In order: a Y without its X, a latitude paired with a survey X, two heights, and a letter
    // that is no role. Each must give no roles and a reason.
    for (const char* bad : { "id,y", "id,lat,x", "id,y,x,h,h", "id,q" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ReadColumnRoles(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

// The second argument is true for the complete texts and false for the sample that breaks off in
// the middle of a character.
TEST(PointListLayout, TheCodePageIsToldFromTheBytesAndACutCharacterIsNoCp1250)
{
    EXPECT_EQ(ListCodePageOf("1 a\n", true), ListCodePage::Ascii);
    // The byte C8 would open a two-byte character in UTF-8, but ED cannot continue one, so these
    // bytes are not UTF-8 and are read as code page 1250.
    EXPECT_EQ(ListCodePageOf("\xC8\xEDslo\n", true), ListCodePage::Cp1250);
    EXPECT_EQ(ListCodePageOf("Číslo\n", true), ListCodePage::Utf8);
    EXPECT_EQ(ListCodePageOf("\xEF\xBB\xBF"
                             "1 a\n",
                  true),
        ListCodePage::Utf8);
    // A sample that ends inside "č" of UTF-8 is still UTF-8.
    const std::string cut = "Číslo Y X\n1 741234.12 1043210.55 \xC4";
    // "č" is C4 8D in UTF-8 and the sample ends after C4. Judged as a complete text, that lone
    // byte would be malformed; as a cut sample it must not outweigh the valid "Číslo" before it.
    EXPECT_EQ(ListCodePageOf(cut, false), ListCodePage::Utf8);
    // In code page 1250 FD is "ý" and 9A is "š". The second call shows that text already in UTF-8
    // comes back unchanged.
    EXPECT_EQ(ListTextInUtf8("V\xFD\x9Aka", ListCodePage::Cp1250), "Výška");
    EXPECT_EQ(ListTextInUtf8("Výška", ListCodePage::Utf8), "Výška");
}

// Splits single lines and compares the text of each cell, with blanks, quotes and the carriage
// return being the hard parts.
TEST(PointListLayout, CellsKeepEveryByteAroundThem)
{
    struct Case {
        const char* line;
        ListSeparator separator;
        std::vector<std::string> cells;
    };
    // A run of blanks is one separator and leading blanks make no cell, but two semicolons in a
    // row do enclose an empty cell. The carriage return belongs to no cell. Inside closed quotes a
    // separator is plain text and a doubled quote stands for one, so "a ""b""; c" is a single
    // cell.
    const Case cases[] = {
        { "  1001\t 741234.12  x y\r", ListSeparator::Blanks, { "1001", "741234.12", "x", "y" } },
        { "1; 50,1 ;;kód\r", ListSeparator::Semicolon, { "1", "50,1", "", "kód" } },
        { "\"P, 1\",50.1,14.5", ListSeparator::Comma, { "P, 1", "50.1", "14.5" } },
        { "\"1\";\"50,1\" ; \"a \"\"b\"\"; c\";\"\"\r", ListSeparator::Semicolon,
            { "1", "50,1", "a \"b\"; c", "" } },
        // Not closed, or text after the closing quote: the bytes as they stand.
        { "\"ab\"c;\"d", ListSeparator::Semicolon, { "\"ab\"c", "\"d" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ListCell> cells;
        SplitListLine(c.line, c.separator, cells);
        std::vector<std::string> texts;
        // A cell is turned into text together with its line, so it has to be the very line the
        // cell was split from.
        for (const ListCell& cell : cells)
            texts.push_back(ListCellText(c.line, cell));
        EXPECT_EQ(texts, c.cells);
    }
}

// Gives every test a folder of its own with an input and an output path. Tests of the text output
// go through Convert; those that need another output file or a refusal write the input and call
// InspectList and ConvertList themselves.
class ListConversion : public ::testing::Test {
protected:
    // Writes the text as the input file, has its layout detected and converts it to the output
    // file. Without a form the inspection settles which one is used. Each call replaces the input
    // and the output, so a test that compares two runs must read the first result before the
    // second call.
    ListResult Convert(const std::string& text, ListRunOptions options = {},
        ListLayoutOverrides overrides = {}, std::optional<ListOutputForm> form = std::nullopt)
    {
        WriteText(in_, text);
        const ListInspection inspection = InspectList(in_, overrides, form);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(inspection.Detection) << inspection.Detection.Error;
        return ConvertList(in_, out_, inspection, options);
    }

    // Must stay declared before the two paths: members are initialised in the order of
    // declaration, and both paths are built from the folder.
    TempFolder folder_;
    std::string in_ = folder_ / "body.txt";
    std::string out_ = folder_ / "body_wgs.txt";
};

// A surveyor's list of `count` points over the country, with CP1250 codes.
std::string SurveyList(int count, const char* lineEnd = "\n")
{
    // The text depends on nothing but the arguments, so two calls with the same count give equal
    // lists; tests compare files against a second call.
    std::string text;
    char line[128];
    // Spread over a box of the country, the points inside the territory.
    for (long long i = 0, made = 0; made < count; ++i) {
        // Steps of 7919 and 104729, wrapped by the remainder, scatter the points: Y stays within
        // 450000 to 899999 and X within 950000 to 1199999. For i = 1 this gives Y 457919 and X
        // 1054729.
        const double y = 450000.0 + (i * 7919 % 450000), x = 950000.0 + (i * 104729 % 250000);
        // A candidate outside the territory uses up an i but not a made, so the list still gets
        // exactly the asked number of points, numbered from 1000 without gaps.
        if (!prevod::testing::SurveyPointInTerritory(y, x))
            continue;
        // F3 is "ó" in code page 1250. The literal is cut after it because the following "d" is a
        // hexadecimal digit and would be read as part of the escape. Heights run from 200.00 to
        // 1099.00 and then start again.
        std::snprintf(line, sizeof line,
            "%lld %.2f %.2f %.2f k\xF3"
            "d%s",
            1000 + made, y, x, 200.0 + made % 900, lineEnd);
        ++made;
        text += line;
    }
    return text;
}

TEST_F(ListConversion, ABadLineIsReportedAndTheOthersGoOn)
{
    std::vector<ListFailure> seen;
    ListRunOptions options;
    options.Threads = 1;
    options.Failure = [&](const ListFailure& f) { seen.push_back(f); };
    const ListResult result = Convert(
        "1 741234.12 1043210.55 245.30 a\n2 741234.12 10x3210.55 245.30 b\r\n3 741300 1043250 246.10 c\n"
        "4 741300\n5 741301 1043251 246.11 e",
        options);
    EXPECT_EQ(result.Converted, 3u);
    EXPECT_EQ(result.Failed, 2u);
    // The failures are indexed below, so a wrong count has to end the test first.
    ASSERT_EQ(result.Failures.size(), 2u);
    EXPECT_EQ(result.Failures[0].Line, 2u);
    // The reported text is the line without its end: the input has a carriage return after the
    // "b".
    EXPECT_EQ(result.Failures[0].Text, "2 741234.12 10x3210.55 245.30 b");
    EXPECT_FALSE(result.Failures[0].Reason.empty());
    EXPECT_EQ(result.Failures[1].Line, 4u);
    EXPECT_EQ(result.Failures[1].Reason, "řádek má sloupců 2, rozložení jich potřebuje 4");
    EXPECT_EQ(seen.size(), 2u);
    const std::string out = ReadText(out_);
    EXPECT_EQ(out.substr(0, 2), "1 ");
    EXPECT_NE(out.find(" a\n3 "), std::string::npos);
    EXPECT_NE(out.find(" c\n5 "), std::string::npos);
    EXPECT_EQ(out.back(), 'e'); // the last line had no line end, nor has it now
}

// Compares the output piece by piece around the converted numbers, with two encodings mixed in one
// file so that any recoding on the way would show.
TEST_F(ListConversion, EveryByteButTheCoordinatesIsKept)
{
    // A byte-order mark, a header, CRLF, CP1250 and UTF-8 codes, a comment.
    const std::string text = "\xEF\xBB\xBF"
                             "c\tY\tX\tH\tkód\r\n# měřeno 2024\r\n"
                             "0012\t741234.12\t1043210.55\t245.30\tpa\xB9"
                             "ek \xE8\xED\r\n"
                             "A-7\t741300.00\t1043250.10\t246.12\tšachta\r\n";
    ListRunOptions options;
    options.Threads = 1;
    const ListResult result = Convert(text, options);
    EXPECT_EQ(result.Converted, 2u);
    const std::string out = ReadText(out_);
    // Only the titles of the converted columns change: Y and X become B and L, and H becomes h for
    // the other kind of height. The byte-order mark, the tabs, the title "kód" and the line end
    // stay.
    const std::string header = "\xEF\xBB\xBF"
                               "c\tB\tL\th\tkód\r\n";
    EXPECT_EQ(out.substr(0, header.size()), header);
    std::vector<std::string> lines;
    // Cuts after each line feed and keeps it with its line, so the line ends can be checked too.
    // The text has to end with a line feed: without one, npos + 1 would wrap round to 0 and the
    // loop would start over.
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t feed = out.find('\n', at);
        lines.push_back(out.substr(at, feed + 1 - at));
        at = feed + 1;
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "# měřeno 2024\r\n");
    // The point number is text, so "0012" keeps its leading zeros.
    EXPECT_TRUE(lines[2].starts_with("0012\t50.")) << lines[2];
    // B9, E8 and ED are code page 1250 letters and must come out as the same bytes, although the
    // next line has its code in UTF-8.
    EXPECT_TRUE(lines[2].ends_with("\tpa\xB9"
                                   "ek \xE8\xED\r\n"))
        << lines[2];
    EXPECT_TRUE(lines[3].starts_with("A-7\t50.")) << lines[3];
    EXPECT_TRUE(lines[3].ends_with("\tšachta\r\n")) << lines[3];
}

TEST_F(ListConversion, AFullyQuotedSemicolonListConvertsAndKeepsItsQuotes)
{
    // As spreadsheets save CSV with every cell quoted (LibreOffice's "Quote
    // all text cells", Python's csv.QUOTE_ALL): a quote inside is doubled.
    const std::string text
        = "\"\xC8\xEDslo\";\"B\";\"L\";\"V\xFD\x9Aka\";\"Popis\"\r\n"
          "\"1\";\"50,0875231\";\"14,4213456\";\"291,532\";\"Kostel \"\"sv. Ji\xF8\xED\"\"; v\xEC\x9E\"\r\n";
    ListRunOptions options;
    options.Threads = 1;
    ASSERT_EQ(Convert(text, options).Converted, 1u);
    // Latitude and longitude go to the program's X and Y, so the titles B and L become X and Y.
    // The numbers keep the input's decimal comma and stand inside the quotes that were there; the
    // doubled quotes and the semicolon in the last cell are untouched.
    EXPECT_EQ(ReadText(out_),
        "\"\xC8\xEDslo\";\"X\";\"Y\";\"H\";\"Popis\"\r\n"
        "\"1\";\"-742802,273\";\"-1043007,407\";\"246,247\";\"Kostel \"\"sv. Ji\xF8\xED\"\"; "
        "v\xEC\x9E\"\r\n");

    // Into a GeoPackage the texts lose their quotes and come in UTF-8.
    const std::string gpkg = folder_ / "body.gpkg";
    // The input is still the file Convert wrote above; only the output is another one.
    const ListInspection inspection = InspectList(in_);
    ASSERT_EQ(ConvertList(in_, gpkg, inspection, options).Converted, 1u);
    std::vector<std::string> names;
    // The two coordinate columns get no field, so five columns leave three names. The height's
    // field takes the title of the converted height, H.
    for (const ListGeoPackageField& f :
        ListGeoPackageFields(in_, *inspection.Detection.Layout, inspection.OutputForm()))
        names.push_back(f.Name);
    EXPECT_EQ(names, (std::vector<std::string> { "Číslo", "H", "Popis" }));
    GeoPackageReader reader(gpkg);
    const std::vector<GeoPackageLayer> layers = reader.Layers();
    ASSERT_EQ(layers.size(), 1u);
    // The 2 picks the field whose text each feature carries, counted from 0: "Číslo" is 0, "H" is
    // 1 and "Popis" is 2.
    const auto features = reader.Features(layers[0], 2);
    GeoPackageFeature feature;
    ASSERT_TRUE(features->Next(feature));
    EXPECT_EQ(feature.Field, "Kostel \"sv. Jiří\"; věž");
}

// Takes the file made by one thread as the model for four: splitting the work must change neither
// the order of the lines nor a single byte.
TEST_F(ListConversion, AnyNumberOfThreadsWritesTheSameBytes)
{
    // The list has to be long enough for progress to be reported more than once, which the last
    // check asks for.
    const std::string text = SurveyList(30000, "\r\n");
    ListRunOptions one;
    one.Threads = 1;
    EXPECT_EQ(Convert(text, one).Converted, 30000u);
    // Read now, because the next Convert writes to the same output.
    const std::string single = ReadText(out_);
    ListRunOptions four;
    four.Threads = 4;
    std::uint64_t lastLines = 0;
    int calls = 0;
    // The last report must cover all the lines. The two variables are plain ones, so this relies
    // on the reports not overlapping.
    four.Progress = [&](const ListProgress& p) {
        lastLines = p.Lines;
        ++calls;
    };
    EXPECT_EQ(Convert(text, four).Converted, 30000u);
    // A plain comparison in EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both files.
    EXPECT_TRUE(ReadText(out_) == single);
    EXPECT_EQ(lastLines, 30000u);
    EXPECT_GT(calls, 1);
}

// Threads 4 ran four workers beside the calling thread, which reads, writes
// and converts too: five cores busy where four were asked for.
TEST_F(ListConversion, ThreadsNIsTheNumberOfThreadsTheRunUses)
{
    if (!prevod::testing::ThreadCountIsOurs())
        GTEST_SKIP() << "the system starts threads of its own beside the run's";
    const std::string text = SurveyList(30000);
    // The threads that exist before the run are taken off the measured count later, so only those
    // the run adds are judged.
    const int before = prevod::testing::ThreadsOfThisProcess();
    for (const int threads : { 2, 4 }) {
        SCOPED_TRACE(threads);
        ListRunOptions options;
        options.Threads = threads;
        int most = 0;
        // The count is taken while the run is under way and the highest value kept, because the
        // run's threads may be gone once Convert returns.
        options.Progress
            = [&](const ListProgress&) { most = std::max(most, prevod::testing::ThreadsOfThisProcess()); };
        EXPECT_EQ(Convert(text, options).Converted, 30000u);
        // The calling thread was already in the first count, so a run on 4 threads may add only 3
        // and a run on 2 only 1.
        EXPECT_EQ(most - before, threads - 1);
    }
}

// The flag is set before the run starts, so the run must end as cancelled without having replaced
// the file that was there.
TEST_F(ListConversion, ACancelledRunLeavesTheEarlierOutput)
{
    WriteText(out_, "earlier");
    std::atomic<bool> cancel { true };
    ListRunOptions options;
    options.Cancel = &cancel;
    const ListResult result = Convert(SurveyList(10), options);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(ReadText(out_), "earlier");
}

// Covers both states of the target: first there is no file and a cancelled run must not create
// one, then there is a finished one and it must stay the same to the byte.
TEST_F(ListConversion, ACancelledRunLeavesTheGeoPackageAsItWasOrMakesNone)
{
    const std::string gpkg = folder_ / "body.gpkg";
    WriteText(in_, SurveyList(10));
    const ListInspection inspection = InspectList(in_);
    std::atomic<bool> cancel { true };
    ListRunOptions options;
    options.Cancel = &cancel;
    EXPECT_TRUE(ConvertList(in_, gpkg, inspection, options).Cancelled);
    EXPECT_FALSE(std::filesystem::exists(gpkg));

    // Run without the options, and so without the flag, to make the file the second half starts
    // from.
    EXPECT_EQ(ConvertList(in_, gpkg, inspection, {}).Converted, 10u);
    const std::string before = ReadText(gpkg);
    // Twenty points in place of ten, so a cancelled run that wrote something after all would
    // change the file. The earlier inspection still fits, as both lists have the same layout.
    WriteText(in_, SurveyList(20));
    EXPECT_TRUE(ConvertList(in_, gpkg, inspection, options).Cancelled);
    EXPECT_EQ(ReadText(gpkg), before);
}

TEST_F(ListConversion, GeoPackageFieldsAreNamedByTheHeaderOrByTheirPlace)
{
    struct Case {
        const char* name;
        const char* list;
        std::vector<std::string> fields;
    };
    // A replacement name carries the column's place counted from 1. In "fid;Y;X;H;h;" the first
    // title is the writer's own and becomes "cislo", H becomes "h", the fifth title "h" is then a
    // repeat and becomes "sloupec_5", and the empty sixth becomes "sloupec_6".
    const Case cases[] = {
        // The height holds the converted height: named as the text output
        // renames its title.
        { "titles", "Bod Y X Výška kód\n1 741234.12 1043210.55 245.30 k\n", { "Bod", "h", "kód" } },
        // Past the layout's columns a list of blanks has one text, as the
        // text output keeps it.
        { "no header, a longer line later", "1 741234.12 1043210.55 245.30\n2 741300.50 1043100.00 250 a b\n",
            { "cislo", "vyska", "sloupec_5" } },
        { "a header over the rest", "c Y X H kód poznámka\n1 741234.12 1043210.55 245.30 k p\n",
            { "c", "h", "kód poznámka" } },
        // Empty, repeated or the writer's own names give way; cells of a
        // separated list are fields of their own.
        { "taken titles", "fid;Y;X;H;h;\n1;741234.12;1043210.55;245.30;a;b\n",
            { "cislo", "h", "sloupec_5", "sloupec_6" } },
        { "code page 1250", "c Y X v\xFD\x9Aka\n1 741234.12 1043210.55 245.30\n", { "c", "h" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(in_, c.list);
        const ListInspection inspection = InspectList(in_);
        ASSERT_TRUE(inspection.Detection) << inspection.Detection.Error;
        std::vector<std::string> names;
        // The names are worked out from the list file as well as the layout, so the file must
        // still hold the inspected list.
        for (const ListGeoPackageField& f :
            ListGeoPackageFields(in_, *inspection.Detection.Layout, inspection.OutputForm()))
            names.push_back(f.Name);
        EXPECT_EQ(names, c.fields);
    }
}

// Converts two lists one after the other into the same GeoPackage and reads the field names, and
// for the first list also the codes, back from the file.
TEST_F(ListConversion, TheReadmesFencePostIsOneFieldAndTheHeightIsNamedAsConverted)
{
    const std::string gpkg = folder_ / "body.gpkg";
    // The README's surveyor's list, and the receiver's CSV to S-JTSK.
    WriteText(in_,
        "1001 741234.12 1043210.55 245.30 plot\n1002 741300.00 1043250.10 246.12 hranik\n"
        "0017 741350.45 1043300.00 247.00 fence post\n");
    ListInspection inspection = InspectList(in_);
    ASSERT_EQ(ConvertList(in_, gpkg, inspection, {}).Converted, 3u);
    GeoPackageReader reader(gpkg);
    GeoPackageLayer layer = reader.Layers().at(0);
    // The third line has one cell more than the others because of the blank in "fence post". There
    // must still be one field for the rest of the line, not a sixth column.
    EXPECT_EQ(reader.FieldNames(layer), (std::vector<std::string> { "cislo", "vyska", "sloupec_5" }));
    std::vector<std::string> codes;
    // Field 2, counted from 0, is "sloupec_5", the one with the codes.
    auto features = reader.Features(layer, 2);
    for (GeoPackageFeature f; features->Next(f);)
        codes.push_back(f.Field);
    EXPECT_EQ(codes, (std::vector<std::string> { "plot", "hranik", "fence post" }));

    WriteText(in_, "Name,Latitude,Longitude,Ellipsoidal height,Code\nP1,50.0875231,14.4213456,291.532,BOD\n");
    inspection = InspectList(in_);
    ASSERT_EQ(ConvertList(in_, gpkg, inspection, {}).Converted, 1u);
    // The second result is read through a reader opened after the conversion. Its first layer must
    // have the fields of the new list, with none of the earlier ones left.
    GeoPackageReader again(gpkg);
    layer = again.Layers().at(0);
    EXPECT_EQ(again.FieldNames(layer), (std::vector<std::string> { "Name", "H", "Code" }));
}

// The refusal comes as an exception, not as a count of failures, and it must come before the input
// is touched, since opening it for output would destroy the list.
TEST_F(ListConversion, TheInputNamedAsTheOutputIsRefused)
{
    WriteText(in_, SurveyList(3));
    const ListInspection inspection = InspectList(in_);
    EXPECT_THROW(ConvertList(in_, in_, inspection, {}), ListRefusal);
    // SurveyList gives the same text on each call, so this compares the file with what was written
    // to it.
    EXPECT_EQ(ReadText(in_), SurveyList(3));
}

TEST_F(ListConversion, FormsOfTheOutput)
{
    // The expected text is the whole output file, so the number of decimals, the separators and
    // the line end are checked along with the values. The first two rows are one point written two
    // ways: 0.087633679 of a degree is 5.25802 minutes, and 0.25802 of a minute is 15.48124
    // seconds, hence 50°05'15.48124".
    struct Case {
        const char* name;
        const char* input;
        ListOutputForm form;
        const char* expected;
    };
    // Expected values: those wgs2jtsk and jtsk2wgs print for the same points
    // (the degrees rounded to 9 places).
    const Case cases[] = {
        { "decimal degrees", "1 741234.12 1043210.55 245.30\n", ListOutputForm::Wgs,
            "1 50.087633679 14.443442230 290.570\n" },
        { "degrees, minutes, seconds", "1 741234.12 1043210.55 245.30\n", ListOutputForm::WgsDms,
            "1 50\xC2\xB0"
            "05'15.48124\"N 14\xC2\xB0"
            "26'36.39203\"E 290.570\n" },
        { "decimal comma kept", "1;741234,12;1043210,55;245,30\n", ListOutputForm::Wgs,
            "1;50,087633679;14,443442230;290,570\n" },
        { "the program's X Y", "1 50.0875231 14.4213456 291.532\n", ListOutputForm::Jtsk,
            "1 -742802.273 -1043007.407 246.247\n" },
        { "the surveyors' Y X", "1 50.0875231 14.4213456 291.532\n", ListOutputForm::JtskYX,
            "1 742802.273 1043007.407 246.247\n" },
        { "X Y go where latitude and longitude stood", "1 14.4213456 50.0875231 291.532\n",
            ListOutputForm::Jtsk, "1 -742802.273 -1043007.407 246.247\n" },
        // Metres went out as short as they could ("741300", "246.12").
        { "metres always to the millimetre", "1002 50.087200805 14.442605337 291.391 hranik\n",
            ListOutputForm::JtskYX, "1002 741300.000 1043250.099 246.120 hranik\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRunOptions options;
        options.Threads = 1;
        // The form is passed explicitly here, because one input can go out in more than one form.
        EXPECT_EQ(Convert(c.input, options, {}, c.form).Converted, 1u);
        EXPECT_EQ(ReadText(out_), c.expected);
    }
}

// S means north in Czech and south in English, so the letter alone does not decide; the letter of
// the other coordinate, V or E, tells which language it is.
TEST_F(ListConversion, CzechAndEnglishHemisphereLettersMeanTheirOwnHemispheres)
{
    // The rows in minutes and seconds are the same point: 15.08316 seconds are 0.251386 of a
    // minute, and 5.251386 minutes are 0.0875231 of a degree.
    struct Case {
        const char* name;
        const char* input;
    };
    // The same point each time: 50.0875231 N, 14.4213456 E, 291.532 m.
    const Case cases[] = {
        { "English", "1 50.0875231N 14.4213456E 291.532\n" },
        { "Czech: S is sever with V", "1 50.0875231S 14.4213456V 291.532\n" },
        { "Czech words", "1;s. š. 50,0875231;v. d. 14,4213456;291,532\n" },
        { "longitude first, by the letters", "1 E14.4213456 N50.0875231 291.532\n" },
        { "degree signs of Windows-1250",
            "1\t50\xB0"
            "05'15.08316\"N\t14\xB0"
            "25'16.84416\"E\t291.532\tk\xF3"
            "d\n" },
        { "degree signs of UTF-8", "1\t50°05'15.08316\"N\t14°25'16.84416\"E\t291.532\tkód\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRunOptions options;
        options.Threads = 1;
        EXPECT_EQ(Convert(c.input, options, {}, ListOutputForm::JtskYX).Converted, 1u);
        // The rows differ in separator, decimal mark and code, so only pieces of the numbers are
        // looked for: the whole metres of Y and X, and 407, the millimetres of X.
        const std::string out = ReadText(out_);
        EXPECT_NE(out.find("742802"), std::string::npos) << out; // .273 or ,273
        EXPECT_NE(out.find("1043007"), std::string::npos) << out;
        EXPECT_NE(out.find("407"), std::string::npos) << out;
    }
    // An English S is south: no latitude of the territory, nothing to convert.
    WriteText(in_, "1 50.0875231S 14.4213456E\n");
    // Inspected directly, since Convert expects the detection to succeed. The E makes the S an
    // English one, which puts the point in the southern hemisphere, and the reason must name the
    // hemisphere letters.
    const ListInspection south = InspectList(in_);
    ASSERT_FALSE(south.Detection);
    EXPECT_NE(south.Detection.Error.find("písmena polokoulí"), std::string::npos) << south.Detection.Error;
}

TEST(ListDetection, AMinusSignOutsideTheTerritoryIsNotBlamedOnHemisphereLetters)
{
    // Two of four points with a minus sign were refused as if letters had
    // put them outside, in a list that has none.
    const ListDetection detection
        = DetectListLayout("1 50.1 14.4\n2 -50.2 14.5\n3 50.3 -14.6\n4 50.4 14.7\n", TerritoryListRanges());
    ASSERT_FALSE(detection);
    // The whole message is compared here, not a part of it, so its counts and its explanation of
    // the minus signs are fixed too.
    EXPECT_EQ(detection.Error,
        "body se znaménkem minus leží mimo území Česka a Slovenska (řádků mimo území: 2 z prvních 4; "
        "záporná šířka je jižní, záporná délka západní)");
}

// Both S-JTSK forms get "_jtsk" and both WGS forms "_wgs", placed before the extension.
TEST(ListNames, TheOutputIsProposedBesideTheInput)
{
    EXPECT_EQ(ProposedListOutput("data/body.csv", ListOutputForm::Jtsk), "data/body_jtsk.csv");
    EXPECT_EQ(ProposedListOutput("data/body.csv", ListOutputForm::WgsDms), "data/body_wgs.csv");
    // The dot belongs to the folder, so the file has no extension and the suffix goes to the very
    // end.
    EXPECT_EQ(ProposedListOutput("my.dir/body", ListOutputForm::Wgs), "my.dir/body_wgs");
    // Only what follows the last dot is the extension; "a.b" stays together as the name.
    EXPECT_EQ(ProposedListOutput("a.b.txt", ListOutputForm::JtskYX), "a.b_jtsk.txt");
}

} // namespace
