// ČÚZK's official chain against values no one here computed: ČÚZK's published
// example, the Modified Krovak example, 40 reference points of an independent
// implementation; the interpolation of the correction table on made-up grids;
// the refusals; and a missing or damaged grid.

#include "core/base/errors.h"
#include "core/geo/cuzk_grids.h"
#include "core/geo/official.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace prevod {
namespace {

using testing::TempFolder;

constexpr double kMillimetre = 0.001;
constexpr double kTenthMillimetre = 0.0001;
// Metres per degree of latitude, and of longitude at 50 deg N, near enough
// to state angular differences in millimetres.
constexpr double kMetresPerDegreeLatitude = 111200.0;
// With these factors 1e-8 degrees is about 1.1 mm to the north and 0.7 mm to the east.
constexpr double kMetresPerDegreeLongitude = 71700.0;

// Results of the chain before the rounding to millimetres that the global record gets. X is
// compared with the reference easting, Y with the northing.
struct Unrounded {
    double X, Y, H;
};

Unrounded Forward(double latitude, double longitude, double height)
{
    // The word struct is needed because a global variable of the same name hides the type. The
    // chain takes latitude first, while OfficialWgsToJtsk and WgsToJtsk take longitude first;
    // swapped arguments would still compile.
    struct TransformState r { };
    geo::OfficialForward(r, latitude, longitude, height);
    return { r.JtskX, r.JtskY, r.OutputHeight };
}

struct Geographic {
    double latitude, longitude, height;
};

// The reverse of Forward: plane coordinates and the height H go in, and OutputHeight now holds the
// height h that belongs to latitude and longitude.
Geographic Backward(double X, double Y, double H)
{
    struct TransformState r { };
    geo::OfficialBackward(r, X, Y, H);
    return { r.Latitude, r.Longitude, r.OutputHeight };
}

// The records of official_check_points.tsv.
struct CheckPoint {
    // Position in the file counted from 1, comments and empty lines included, so that a failure
    // message leads straight to the record.
    int line;
    double latitude, longitude, h; // ETRS89, degrees and m
    double E, N, H; // S-JTSK (EPSG:5514) and Bpv, m
};

std::vector<CheckPoint> CheckPoints()
{
    std::ifstream in(PREVOD_CORE_TEST_DATA "/official_check_points.tsv");
    std::vector<CheckPoint> points;
    std::string line;
    // The count is raised in the loop header, so a skipped line still advances it.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        CheckPoint p { number, 0, 0, 0, 0, 0, 0 };
        fields >> p.latitude >> p.longitude >> p.h >> p.E >> p.N >> p.H;
        // A failed extraction leaves the stream failed, so one test after six reads is enough. An
        // incomplete record is left out without a message; the count of forty below shows the
        // loss.
        if (fields)
            points.push_back(p);
    }
    return points;
}

TEST(OfficialReference, FortyPointsFileHoldsFortyPoints)
{
    // With a missing file CheckPoints() is empty and the loops over it would pass without
    // comparing anything. This count makes that visible.
    EXPECT_EQ(CheckPoints().size(), 40u);
}

// The independent implementation agrees with the chain done right to their
// rounding (0.05 mm); 0.1 mm here, ten times tighter than the 1 mm promised.
TEST(OfficialReference, ForwardMatchesFortyReferencePoints)
{
    for (const CheckPoint& p : CheckPoints()) {
        SCOPED_TRACE(::testing::Message() << "official_check_points.tsv line " << p.line);
        const Unrounded got = Forward(p.latitude, p.longitude, p.h);
        EXPECT_NEAR(got.X, p.E, kTenthMillimetre);
        EXPECT_NEAR(got.Y, p.N, kTenthMillimetre);
        EXPECT_NEAR(got.H, p.H, kTenthMillimetre);
    }
}

TEST(OfficialReference, BackwardMatchesFortyReferencePoints)
{
    for (const CheckPoint& p : CheckPoints()) {
        SCOPED_TRACE(::testing::Message() << "official_check_points.tsv line " << p.line);
        // Starts from the reference plane coordinates, not from the result of Forward, so an error
        // shared by both directions cannot cancel out.
        const Geographic got = Backward(p.E, p.N, p.H);
        // Backward applies the Helmert as defined, forward its transpose: up
        // to 0.9 mm apart by design.
        EXPECT_NEAR((got.latitude - p.latitude) * kMetresPerDegreeLatitude, 0.0, kMillimetre);
        EXPECT_NEAR((got.longitude - p.longitude) * kMetresPerDegreeLongitude, 0.0, kMillimetre);
        EXPECT_NEAR(got.height, p.h, kMillimetre);
    }
}

TEST(OfficialReference, RoundTripOfFortyPointsClosesWithinTwoMillimetres)
{
    for (const CheckPoint& p : CheckPoints()) {
        SCOPED_TRACE(::testing::Message() << "official_check_points.tsv line " << p.line);
        // The unrounded result goes straight back, so no rounding to millimetres enters the
        // closing error. What remains is mainly the difference between the two directions of the
        // Helmert step.
        const Unrounded plane = Forward(p.latitude, p.longitude, p.h);
        const Geographic back = Backward(plane.X, plane.Y, plane.H);
        const double north = (back.latitude - p.latitude) * kMetresPerDegreeLatitude;
        const double east = (back.longitude - p.longitude) * kMetresPerDegreeLongitude;
        // The horizontal error is taken as one distance, not per axis: 1.5 mm north together with
        // 1.5 mm east is 2.1 mm and would fail.
        EXPECT_LT(std::hypot(north, east), 2 * kMillimetre);
        EXPECT_NEAR(back.height, p.h, 2 * kMillimetre);
    }
}

TEST(OfficialReference, PublishedValuesAgree)
{
    // ČÚZK's online transformation service, to the millimetre: within its
    // rounding (the chain gives X -703011.90023).
    const Unrounded example = Forward(50.0, 15.0, 100.0);
    // A number rounded to the millimetre is at most half a millimetre from its source; here the
    // chain is 0.23 mm away.
    EXPECT_NEAR(example.X, -703011.900, kMillimetre / 2);
    EXPECT_NEAR(example.Y, -1058147.294, kMillimetre / 2);
    EXPECT_NEAR(example.H, 55.562, kMillimetre / 2);

    // ČÚZK's online calculator, S-JTSK/05 (EPSG:5516, false origin
    // -5,000,000 m) to the centimetre: X05 = X + TabDx.
    struct TransformState r { };
    geo::OfficialForward(r, 50.208297081, 16.848326835, 0.0);
    // Removing the false origin from the calculator's value leaves -568990.91, which has to equal
    // X plus the table's correction to half a centimetre. This also fixes the sign of TabDx:
    // subtracting it would move the result by twice the correction.
    EXPECT_NEAR(r.JtskX + r.TabDx - 5000000.0, -5568990.91, 0.005);
    EXPECT_NEAR(r.JtskY + r.TabDy - 5000000.0, -6050538.71, 0.005);
}

TEST(OfficialTransformState, CallsFillTheRecordWithRoundedResultsAndTheTableCorrection)
{
    // Longitude comes first here. The results are rounded to the millimetre, so they can be
    // compared exactly with the literals below.
    OfficialWgsToJtsk(15.0, 50.0, 100.0);
    EXPECT_EQ(TransformState.JtskX, -703011.900);
    EXPECT_EQ(TransformState.JtskY, -1058147.294);
    EXPECT_EQ(TransformState.OutputHeight, 55.562);
    EXPECT_EQ(TransformState.InputHeight, 100.0);
    EXPECT_EQ(TransformState.Latitude, 50.0);
    EXPECT_EQ(TransformState.Longitude, 15.0);
    // The official call reports its correction in TabDx and TabDy and leaves these two at zero.
    EXPECT_EQ(TransformState.JungDx, 0.0);
    EXPECT_EQ(TransformState.JungDy, 0.0);
    // The table moves S-JTSK by decimetres at most, never by nothing here.
    EXPECT_GT(std::hypot(TransformState.TabDx, TransformState.TabDy), 0.01);
    EXPECT_LT(std::hypot(TransformState.TabDx, TransformState.TabDy), 0.6);
    // The shared intermediate fields hold the chain's own values.
    EXPECT_NEAR(TransformState.BesselLatitude, 50.0, 0.01);
    EXPECT_NEAR(TransformState.BesselLongitude, 15.0, 0.01);
    // The wide tolerance checks only that the field holds metres of the right size, not its exact
    // value.
    EXPECT_NEAR(TransformState.WgsZ, 4862789.0, 1000.0);
    // Copied out because the next call overwrites the shared record.
    const double tabDx = TransformState.TabDx, tabDy = TransformState.TabDy;

    // Goes back from the rounded results. A difference of 1e-8 degrees is about a millimetre, and
    // the height, rounded again, returns to exactly 100. A shift this small barely changes the
    // table's correction.
    OfficialJtskToWgs(-703011.900, -1058147.294, 55.562);
    EXPECT_NEAR(TransformState.Latitude, 50.0, 1e-8);
    EXPECT_NEAR(TransformState.Longitude, 15.0, 1e-8);
    EXPECT_EQ(TransformState.OutputHeight, 100.0);
    EXPECT_EQ(TransformState.InputHeight, 55.562);
    EXPECT_NEAR(TransformState.TabDx, tabDx, 1e-5);
    EXPECT_NEAR(TransformState.TabDy, tabDy, 1e-5);
}

TEST(OfficialTransformState, OwnMethodKeepsItsValuesAndItsDistanceFromTheOfficialOne)
{
    WgsToJtsk(15.0, 50.0, 100.0);
    // A copy of the whole record, since the calls below reuse the global one. The byte comparison
    // further down reads twelve doubles on from WgsX, so it relies on those fields staying next to
    // each other in the struct; adding or moving one changes what is compared.
    const struct TransformState own = TransformState;
    OfficialWgsToJtsk(15.0, 50.0, 100.0);
    // Repeats the first call after an official one. Equal results show that the official method
    // leaves nothing behind that changes the own method.
    WgsToJtsk(15.0, 50.0, 100.0);
    EXPECT_EQ(own.JtskX, TransformState.JtskX);
    EXPECT_EQ(own.JtskY, TransformState.JtskY);
    EXPECT_EQ(own.OutputHeight, TransformState.OutputHeight);
    // WgsX .. BesselLonSeconds, the steps' fields in a row, bit for bit.
    EXPECT_EQ(std::memcmp(&own.WgsX, &TransformState.WgsX, 12 * sizeof(double)), 0);
    JtskToWgs(own.JtskX, own.JtskY, own.OutputHeight);
    // After own calls the record must not show the table correction of the official call made in
    // between.
    EXPECT_EQ(TransformState.TabDx, 0.0);
    EXPECT_EQ(TransformState.TabDy, 0.0);

    // Why the official method exists: the own method lands about 0.2 m from
    // the official S-JTSK on average.
    double distance = 0;
    const std::vector<CheckPoint> points = CheckPoints();
    for (const CheckPoint& p : points) {
        WgsToJtsk(p.longitude, p.latitude, p.h);
        distance += std::hypot(TransformState.JtskX - p.E, TransformState.JtskY - p.N);
    }
    // Bounded on both sides: a mean below 0.17 m fails as well as one above 0.21 m, so a change to
    // the own method shows even if it brings the points closer.
    EXPECT_NEAR(distance / points.size(), 0.19, 0.02);
}

// Refusals ------------------------------------------------------------------

std::string ErrorOf(void (*call)())
{
    // The prefix records which class was caught, so the right message in the wrong class still
    // fails. The parameter is a plain function pointer, which accepts lambdas only if they capture
    // nothing. Other exceptions, such as a missing grid, pass through to the test.
    try {
        call();
    } catch (const OutsideTableError& e) {
        return std::string("outside: ") + e.what();
    } catch (const MathError& e) {
        return std::string("math: ") + e.what();
    }
    return "no error";
}

TEST(OfficialRefusal, PointsOutsideTheTableAreRefusedAndTheRecordIsKept)
{
    const std::string outsideTable = std::string("outside: ") + kOutsideCuzkTable;
    struct Case {
        const char* name;
        void (*call)();
        std::string expected;
    };
    // The refusals differ in cause. -430000, -930000 lies on column 239, row 0 of the node layout
    // used below, so it is inside the grid but has no data. -909000 is half a step west of column
    // 0. NaN and infinity are reported as an invalid operation, not as a point outside the table.
    const Case cases[] = {
        { "Vienna, south of the table's data", [] { OfficialWgsToJtsk(16.37, 48.21, 200.0); }, outsideTable },
        { "Munich, beyond the table's edge", [] { OfficialWgsToJtsk(11.58, 48.14, 500.0); }, outsideTable },
        { "S-JTSK north-east of the country, NoData", [] { OfficialJtskToWgs(-430000.0, -930000.0, 0.0); },
            outsideTable },
        { "S-JTSK west of the table's first column", [] { OfficialJtskToWgs(-909000.0, -1000000.0, 0.0); },
            outsideTable },
        { "origin of the plane", [] { OfficialJtskToWgs(0.0, 0.0, 0.0); }, outsideTable },
        { "NaN latitude", [] { OfficialWgsToJtsk(15.0, std::numeric_limits<double>::quiet_NaN(), 0.0); },
            std::string("math: ") + kInvalidOperation },
        { "infinite longitude", [] { OfficialWgsToJtsk(std::numeric_limits<double>::infinity(), 50.0, 0.0); },
            std::string("math: ") + kInvalidOperation },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good conversion first fills the record with known values, so that a refused call which
        // had already written some of its fields would be noticed.
        OfficialWgsToJtsk(15.0, 50.0, 100.0);
        const struct TransformState before = TransformState;
        EXPECT_EQ(ErrorOf(c.call), c.expected);
        EXPECT_EQ(std::memcmp(&before, &TransformState, sizeof before), 0) << "the record is left as it was";
    }
}

// Interpolation on made-up grids ----------------------------------------------

// Band 0 is the cube of the column number, band 1 the cube of the row number:
// a quadratic through three nodes misses a cube by an amount that tells
// which three nodes it took.
std::vector<float> CubicTable()
{
    // Row by row, with two floats per node: the value of a band is at 2 * (row * 241 + column) +
    // band. The largest cube, 240^3 = 13824000, is below 2^24, so a float holds each value
    // exactly.
    std::vector<float> values;
    for (int row = 0; row < 152; ++row)
        for (int column = 0; column < 241; ++column) {
            values.push_back(static_cast<float>(column * column * column));
            values.push_back(static_cast<float>(row * row * row));
        }
    return values;
}

double EastingOfColumn(double column)
{
    // Nodes are 2000 m apart, column 0 in the west and column 240 at -428000. A fraction gives a
    // point between nodes.
    return -908000.0 + 2000.0 * column;
}

double NorthingOfRow(double row)
{
    // Rows are counted southwards, so the northing falls as the row number grows: row 151 is at
    // -1232000.
    return -930000.0 - 2000.0 * row;
}

TEST(CorrectionTableInterpolation, BiquadraticTakesTheWindowAroundTheNearestNode)
{
    const geo::CorrectionTable table(CubicTable());
    // Expected values by hand: f0 + t (f1 - f0) + t (t - 1) / 2 ((f2 - f1) - (f1 - f0)).
    struct Case {
        const char* name;
        double position; // in steps from node 0, as column and as row
        double expected;
    };
    // For 10.3 the window 9, 10, 11 holds 729, 1000, 1331, which gives 729 + 1.3 * 271 + 0.195 *
    // 60 = 1093.0; the window 10, 11, 12 would give 1092.37. The tie at 10.5 goes to the upper
    // node, since 9, 10, 11 would give 1158. Near an edge the window is moved inwards to stay on
    // the grid.
    const Case cases[] = {
        { "node 0 (corner)", 0.0, 0.0 },
        { "node 11", 11.0, 1331.0 },
        { "last node", 240.0, 13824000.0 },
        { "mid-cell 10.5: window 10, 11, 12, t 0.5", 10.5, 1157.25 },
        { "10.3: nearest node 10, window 9, 10, 11, t 1.3", 10.3, 1093.0 },
        { "10.7: nearest node 11, window 10, 11, 12, t 0.7", 10.7, 1224.77 },
        { "0.2 next to the west edge: window 0, 1, 2, t 0.2", 0.2, -0.28 },
        { "239.7 next to the east edge: window 238, 239, 240, t 1.7", 239.7, 13772225.13 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Along the columns (band 0) at a node row, then along the rows
        // (band 1) at a node column; rows stop at 151.
        const geo::TableCorrection alongColumns = table.At(EastingOfColumn(c.position), NorthingOfRow(40.0));
        // The tolerance grows with the value: about 1e-6 near zero and about 14 at the last node.
        EXPECT_NEAR(alongColumns.dE, c.expected, 1e-6 * (1.0 + std::fabs(c.expected)));
        // Row 40 is hit exactly, so the other direction has to return the node's own 40^3 = 64000.
        EXPECT_NEAR(alongColumns.dN, 64000.0, 1e-6);
        // Rows end at 151, so the two positions near column 240 are tried along the columns only.
        if (c.position <= 151.0 && c.position != 240.0 && c.position != 239.7) {
            const geo::TableCorrection alongRows = table.At(EastingOfColumn(40.0), NorthingOfRow(c.position));
            EXPECT_NEAR(alongRows.dN, c.expected, 1e-6 * (1.0 + std::fabs(c.expected)));
            EXPECT_NEAR(alongRows.dE, 64000.0, 1e-6);
        }
    }
}

TEST(CorrectionTableInterpolation, NoDataInTheWindowOrBeyondTheNodesIsRefused)
{
    std::vector<float> values = CubicTable();
    const int noDataColumn = 20, noDataRow = 30;
    // Marks the first band of one node only, at index 2 * (30 * 241 + 20) = 14500. The second band
    // stays valid, so the refusals show that one missing value is enough to refuse the point.
    values[2 * (noDataRow * 241 + noDataColumn)] = -9999.0f;
    const geo::CorrectionTable table(values);
    struct Case {
        const char* name;
        double column, row;
        bool refused;
    };
    // At column 21.2 the nearest node is 21 and the window 20, 21, 22 includes the marked one; at
    // 21.6 it is 21, 22, 23 and clear. Row 28.6 takes 28, 29, 30. Beyond the outer nodes even 0.01
    // step, 20 m, is refused, while the last row itself is still valid.
    const Case cases[] = {
        { "on the NoData node", 20.0, 30.0, true },
        { "window takes it as its first column", 21.2, 30.0, true },
        { "window takes it as its last row", 20.0, 28.6, true },
        { "window just clear of it", 21.6, 30.0, false },
        { "west of column 0", -0.01, 50.0, true },
        { "east of the last column", 240.01, 50.0, true },
        { "north of row 0", 50.0, -0.01, true },
        { "south of the last row", 50.0, 151.01, true },
        { "on the last row", 50.0, 151.0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand because the same loop also has cases that must succeed, and the message
        // is checked along with the type.
        bool refused = false;
        try {
            table.At(EastingOfColumn(c.column), NorthingOfRow(c.row));
        } catch (const OutsideTableError& e) {
            refused = true;
            EXPECT_STREQ(e.what(), kOutsideCuzkTable);
        }
        EXPECT_EQ(refused, c.refused);
    }
}

TEST(GeoidInterpolation, BilinearWithinTheCellsAndRefusedBeyondTheNodes)
{
    // The undulation is 1000 + column + 1000 row: bilinear reproduces it.
    std::vector<float> values;
    // One value per node, row by row from the north. Column 4 of row 3 holds 4 + 3000 = 3004, so
    // the result shows at once which column and row were used.
    for (int row = 0; row < 175; ++row)
        for (int column = 0; column < 306; ++column)
            values.push_back(static_cast<float>(column + 1000 * row));
    const geo::GeoidModel geoid(values);
    struct Case {
        const char* name;
        double latitude, longitude;
        double expected; // NaN: refused
    };
    const double refused = std::numeric_limits<double>::quiet_NaN();
    // Rows go south from 51.2 in steps of 1/60 degree, columns east from 11.7 in steps of 0.025.
    // The middle case is row 3.5, column 4.5: 3500 + 4.5 = 3504.5. The last node is at 48.3 and
    // 19.325, so 19.33 is just past it.
    const Case cases[] = {
        { "node (0, 0)", 51.2, 11.7, 0.0 },
        { "node (column 4, row 3)", 51.15, 11.8, 3004.0 },
        { "middle of a cell", 51.2 - 3.5 / 60.0, 11.7 + 4.5 * 0.025, 3504.5 },
        { "last node", 51.2 - 174.0 / 60.0, 11.7 + 305 * 0.025, 174305.0 },
        { "west of the nodes", 50.0, 11.69, refused },
        { "north of the nodes", 51.21, 15.0, refused },
        { "south of the nodes", 48.2, 15.0, refused },
        { "east of the nodes", 50.0, 19.33, refused },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // NaN is unequal to itself, so the marker for a refusal has to be found with isnan; ==
        // would never match.
        if (std::isnan(c.expected)) {
            EXPECT_THROW(geoid.UndulationAt(c.latitude, c.longitude), OutsideTableError);
        } else {
            EXPECT_NEAR(geoid.UndulationAt(c.latitude, c.longitude), c.expected, 1e-6);
        }
    }
}

// Missing and damaged grids -----------------------------------------------------

std::string LoadError(const std::string& folder)
{
    // The folder is passed in directly, so these cases do not depend on PREVOD_DATA. Only
    // DataFileError becomes text; another exception fails the test.
    try {
        geo::LoadCuzkGrids(folder);
    } catch (const DataFileError& e) {
        return e.what();
    }
    return "no error";
}

void CopyFile(const std::string& from, const std::string& to)
{
    testing::WriteBytes(to, testing::ReadBytes(from));
}

TEST(CuzkGridFiles, MissingOrDamagedFilesAreNamedInTheMessage)
{
    const std::string data = PREVOD_SOURCE_DATA;
    const std::string table = data + "/" + kCuzkTableFile;
    const std::string geoid = data + "/" + kCuzkGeoidFile;
    struct Case {
        const char* name;
        std::string tableSource, geoidSource; // empty: absent; "junk": not a TIFF
        const char* file;
        const char* expected;
    };
    // With both files absent the table is the one named, so it is looked at first. The swapped
    // files are readable TIFFs and are caught only by their size: 241 * 152 = 36632 nodes against
    // 306 * 175 = 53550.
    const Case cases[] = {
        { "empty folder", "", "", kCuzkTableFile, "Chybí soubor" },
        { "quasigeoid missing", table, "", kCuzkGeoidFile, "Chybí soubor" },
        { "table not a TIFF", "junk", geoid, kCuzkTableFile, "je poškozený (nejde o čitelný soubor TIFF" },
        { "quasigeoid under the table's name", geoid, geoid, kCuzkTableFile,
            "je poškozený (nečekaný počet uzlů)" },
        { "table under the quasigeoid's name", table, table, kCuzkGeoidFile,
            "je poškozený (nečekaný počet uzlů)" },
        { "table cut short", "short", geoid, kCuzkTableFile, "je poškozený" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so no file from one case can stand in for a file that the next
        // case leaves out.
        TempFolder folder;
        for (const auto& [source, name] :
            { std::pair { c.tableSource, kCuzkTableFile }, { c.geoidSource, kCuzkGeoidFile } }) {
            if (source == "junk")
                testing::WriteText(folder / name, "not a TIFF at all\n");
            else if (source == "short") {
                testing::Bytes bytes = testing::ReadBytes(table);
                // The first half keeps the header at the start of the TIFF, unlike the junk file.
                // The case therefore asks only for the word for damaged, not for a particular
                // reason.
                bytes.resize(bytes.size() / 2);
                testing::WriteBytes(folder / name, bytes);
            } else if (!source.empty())
                CopyFile(source, folder / name);
        }
        const std::string message = LoadError(folder.Path().string());
        // The message must give the cause, the full path of the file at fault and the name of the
        // variable that sets the folder.
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_NE(message.find(folder / c.file), std::string::npos) << message;
        EXPECT_NE(message.find("PREVOD_DATA"), std::string::npos) << message;
    }
    // The undamaged folder has to load, otherwise the refusals above could come from a loader that
    // refuses everything.
    EXPECT_EQ(LoadError(data), "no error");
}

TEST(CuzkGridFiles, DataFolderIsTheEnvironmentsOrTheSourceTreesForATestProgram)
{
    const char* saved = std::getenv("PREVOD_DATA");
    // Copied before the variable changes, because the pointer from getenv need not stay valid. The
    // pointer itself is later used only to tell whether the variable was set.
    const std::string restore = saved != nullptr ? saved : "";
    ::unsetenv("PREVOD_DATA");
    EXPECT_EQ(geo::DataDirectory(), PREVOD_SOURCE_DATA);
    ::setenv("PREVOD_DATA", "/some/where", 1);
    EXPECT_EQ(geo::DataDirectory(), "/some/where");
    if (saved != nullptr)
        ::setenv("PREVOD_DATA", restore.c_str(), 1);
    else
        ::unsetenv("PREVOD_DATA");
}

// In a fresh process (a death test re-runs the program), where no grid has
// been loaded yet: the official call reports the missing file, the own
// method goes on working, and the message reaches standard error.
void OfficialWithoutDataThenOwn(const std::string& emptyFolder)
{
    ::setenv("PREVOD_DATA", emptyFolder.c_str(), 1);
    std::string message = "no error";
    try {
        OfficialWgsToJtsk(15.0, 50.0, 100.0);
    } catch (const DataFileError& e) {
        message = e.what();
    }
    WgsToJtsk(15.0, 50.0, 100.0);
    // The own method differs from the official -703011.9 by decimetres only, so this ten-kilometre
    // band just shows that a real result was computed.
    const bool ownWorks = TransformState.JtskX < -700000.0 && TransformState.JtskX > -710000.0;
    std::fprintf(stderr, "%s\nown method %s\n", message.c_str(), ownWorks ? "works" : "fails");
    // The exit status is 0 even if the own method fails. The verdict is in the text on standard
    // error, which the test compares with its pattern.
    std::exit(0);
}

TEST(CuzkGridFiles, MissingGridGivesItsMessageAndTheOwnMethodStillWorks)
{
    // This style runs the program again instead of only forking, so the child does not inherit
    // grids that earlier tests have loaded. With the grids already in memory the empty folder
    // might go unnoticed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder empty;
    // The function runs in the child, so its change to PREVOD_DATA does not reach this process.
    // The pattern wants the file's name, then the variable's, then the line that says the own
    // method works, in that order.
    EXPECT_EXIT(OfficialWithoutDataThenOwn(empty.Path().string()), ::testing::ExitedWithCode(0),
        "cz_cuzk_table_-y-x_3_v1710\\.tif.*PREVOD_DATA.*\nown method works");
}

} // namespace
} // namespace prevod
