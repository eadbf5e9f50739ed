// The report of a run: its files' checksums, the counts, the failed lines
// and the map, one HTML file in itself.

#include "core/convert/report.h"

#include "core/base/errors.h"
#include "core/convert/list_conversion.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <regex>

using namespace prevod;
using namespace prevod::testing;

namespace {

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(FileSha256, GivesThePublishedDigests)
{
    TempFolder folder;
    // FIPS 180-2, appendix B.1 and the empty message.
    WriteText(folder / "abc", "abc");
    EXPECT_EQ(FileSha256(folder / "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    WriteText(folder / "empty", "");
    EXPECT_EQ(
        FileSha256(folder / "empty"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_THROW(FileSha256(folder / "missing"), InOutError);
}

struct ListRun {
    TempFolder folder;
    std::string input = folder / "body.txt", output = folder / "body_wgs.txt";
    ListInspection inspection;
    ListResult result;

    explicit ListRun(const std::string& text)
    {
        WriteText(input, text);
        // Told, not detected: a list of bad lines may not tell its layout.
        ListLayoutOverrides overrides;
        overrides.Columns
            = { { ColumnRole::Number, 1 }, { ColumnRole::SurveyY, 1 }, { ColumnRole::SurveyX, 1 } };
        inspection = InspectList(input, overrides);
        result = ConvertList(input, output, inspection, {});
    }
};

TEST(Report, OfAListWithABadLineHoldsTheCountsTheChecksumsAndThatLine)
{
    ListRun run("1001 743712.55 1043220.10 245.30 roh\n"
                "1002 598412.20 1160450.00 310.00 plot\n"
                "1003 5984x2.20 1160450.00 310.00 <plot & zed>\n"
                "1004 467000.00 1230000.00 280.00 roh\n");
    ASSERT_TRUE(run.inspection.Detection) << run.inspection.Detection.Error;
    ASSERT_EQ(run.result.Failed, 1u);
    const TransformReport report = ListReport(
        "prevod-cli list", run.input, run.output, run.inspection, TransformMethod::Own, run.result);
    const std::string html = ReportHtml(report);

    EXPECT_NE(html.find("<tr><th>Převedeno</th><td class=\"num\">3</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr><th>S chybou (nepřevedeno)</th><td class=\"num\">1</td>"), std::string::npos);
    EXPECT_NE(html.find("<tr><th>Mimo Českou republiku a Slovensko</th><td class=\"num\">0</td>"),
        std::string::npos);
    EXPECT_NE(html.find(FileSha256(run.input)), std::string::npos);
    EXPECT_NE(html.find(FileSha256(run.output)), std::string::npos);
    EXPECT_NE(html.find(std::to_string(ReadText(run.input).size()) + " B"), std::string::npos);
    // The line, its number and its reason, its markup characters escaped.
    EXPECT_NE(html.find("<td class=\"num\">3</td><td class=\"line\">1003 5984x2.20 1160450.00 310.00 "
                        "&lt;plot &amp; zed&gt;</td>"),
        std::string::npos);
    EXPECT_NE(html.find(run.result.Failures[0].Reason), std::string::npos);
    EXPECT_NE(html.find("S-JTSK, Y X kladné"), std::string::npos);
    EXPECT_NE(html.find("vlastní sedmiprvková transformace"), std::string::npos);
    // The extent in both systems: the program's X of the westernmost point.
    EXPECT_NE(html.find("−743\u00a0712,55 m"), std::string::npos);
    // In itself: no script, nothing fetched.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("src="), std::string::npos);
    EXPECT_EQ(html.find("href="), std::string::npos);
    EXPECT_EQ(Occurrences(html, "<svg "), 1u);
    EXPECT_NE(html.find("@page { size: A4"), std::string::npos);
}

TEST(Report, ListsTheFirstThousandFailedLinesAndCountsTheRest)
{
    std::string text;
    for (int i = 0; i < 1200; ++i)
        text
            += std::to_string(i) + " 743712.55 1043220.10\n" + std::to_string(i) + "b 7x3712.55 1043220.10\n";
    ListRun run(text);
    ASSERT_EQ(run.result.Failed, 1200u);
    const TransformReport report = ListReport(
        "prevod-cli list", run.input, run.output, run.inspection, TransformMethod::Own, run.result);
    const std::string html = ReportHtml(report);
    EXPECT_EQ(Occurrences(html, "<td class=\"line\">"), 1000u);
    EXPECT_NE(html.find("… a dalších 200 řádků s chybou."), std::string::npos);
}

// Beyond kReportPointsDrawn points the map is drawn as density cells, so
// that a large list's report stays a few megabytes.
TEST(Report, MapOfManyPointsIsDensityCells)
{
    PointMap many;
    for (int i = 0; i < 200000; ++i) {
        const double lat = 48.6 + (i % 400) * 0.006, lon = 12.2 + (i / 400) * 0.02;
        many.Points.push_back({ lat, lon, 0, 0, static_cast<std::uint64_t>(i + 1), MapMark::Good });
    }
    const std::string svg = ReportSvg(many, MapSystem::Wgs, 720, 540);
    EXPECT_LT(svg.size(), 3u << 20);
    EXPECT_EQ(svg.find("h0"), std::string::npos); // no dot of its own
    EXPECT_NE(svg.find("h4v4h-4z"), std::string::npos);

    PointMap few;
    few.Points.assign(many.Points.begin(), many.Points.begin() + 500);
    const std::string dots = ReportSvg(few, MapSystem::Wgs, 720, 540);
    EXPECT_EQ(Occurrences(dots, "h0"), 500u);
}

// A dialog's report is written when the user asks, maybe after the output
// was opened and changed: it tells the files as the run left them.
TEST(Report, TellsTheFilesAsTheRunLeftThem)
{
    ListRun run("1001 743712.55 1043220.10\n1002 598412.20 1160450.00\n");
    const std::string ran = FileSha256(run.output);
    const TransformReport report
        = ListReport("test", run.input, run.output, run.inspection, TransformMethod::Own, run.result);
    WriteText(run.output, "changed afterwards\n");
    const std::string html = ReportHtml(report);
    EXPECT_NE(html.find(ran), std::string::npos);
    EXPECT_EQ(html.find(FileSha256(run.output)), std::string::npos);
    EXPECT_NE(html.find("<td>" + report.When + "</td>"), std::string::npos);
}

// One point far outside would shrink the job to a dot: the map shows the
// points in the territory, and an overview all of them.
TEST(Report, MapsTheTerritorysPointsAndAnOverviewWithThoseOutside)
{
    ListRun run("1001 743712.55 1043220.10\n1002 743812.55 1043320.10\n1003 1043220.10 743712.55\n");
    ASSERT_EQ(run.result.Failed, 1u);
    const TransformReport report
        = ListReport("test", run.input, run.output, run.inspection, TransformMethod::Own, run.result);
    ASSERT_EQ(report.Outside, 1u);
    const std::string html = ReportHtml(report);
    EXPECT_EQ(Occurrences(html, "<svg "), 2u);
    EXPECT_NE(html.find("Přehled se všemi body"), std::string::npos);
    // The first map is a few hundred metres across: its scale bar in metres.
    const std::string first = html.substr(html.find("<svg "), html.find("</svg>") - html.find("<svg "));
    EXPECT_TRUE(std::regex_search(first, std::regex(">[0-9]+ m</text>"))) << first.substr(first.size() - 600);
}

TEST(Report, NamesTheGridsOfTheOfficialMethod)
{
    TransformReport report;
    report.Method = TransformMethod::Official;
    const std::string html = ReportHtml(report);
    EXPECT_NE(html.find("cz_cuzk_table_-y-x_3_v1710.tif"), std::string::npos);
    EXPECT_NE(html.find("cz_cuzk_CR-2005.tif"), std::string::npos);
    // The grids of the source tree, found by a test program of this build.
    EXPECT_NE(html.find(FileSha256(std::string(PREVOD_SOURCE_DATA) + "/cz_cuzk_table_-y-x_3_v1710.tif")),
        std::string::npos);
}

} // namespace
