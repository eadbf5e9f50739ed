// The record's behaviour around the two transformations: what each call
// writes and leaves, the area check, the failures, the rounding of the
// results, the round trip, and the projection steps against the published
// worked example.

#include "core/base/errors.h"
#include "core/geo/constants.h"
#include "core/geo/ellipsoid.h"
#include "core/geo/krovak.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace prevod {
namespace {

// Taken during static initialisation, before any test can have transformed.
const struct TransformState kRecordAtStartUp = TransformState;

// The names of the fields whose bits differ between two records.
std::vector<std::string> ChangedFields(
    const struct TransformState& before, const struct TransformState& after)
{
    std::vector<std::string> changed;
    // The result follows the order of kTransformStateFields, not the order of writing, and tests
    // that compare it with a literal list rely on that. Bits are compared, so -0.0 counts as a
    // change from 0.0, and a field rewritten with the value it already held does not show.
    for (const TransformStateField& f : kTransformStateFields) {
        if (std::memcmp(&(before.*f.Member), &(after.*f.Member), sizeof(double)) != 0)
            changed.push_back(f.Name);
    }
    return changed;
}

// Gives every field a distinct value that no transformation writes, so that
// any write shows.
void FillRecord()
{
    // The values run 1001.25, 1002.25 and so on. Quarters are exact in binary, so the steps stay
    // distinct, and none is zero, so a field that a transformation sets to 0.0 still shows as
    // changed.
    double value = 1001.25;
    for (const TransformStateField& f : kTransformStateFields)
        TransformState.*f.Member = value++;
}

// Passed to WgsToJtsk by pointer, it collects refusals instead of showing or throwing them.
// Comparing the whole vector checks the text and the number of calls at once.
class RecordingRefusal : public AreaRefusal {
public:
    void Refuse(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// True when the value is the double nearest to some multiple of 0.001. Most thousandths are not
// exact in binary, so the rounding is done in long double and cast back before comparing. For
// 123.4567 the steps give 123456.7, 123457 and 123.457, which differs, so the answer is false. NaN
// gives false too.
bool WholeThousandths(double value)
{
    return static_cast<double>(rintl(value * 1000.0L) / 1000.0L) == value;
}

// Latitude, longitude pairs on a grid over the Czech Republic and a little
// beyond (48.55..51.06 N, 12.09..18.87 E).
std::vector<std::pair<double, double>> CountryGrid(int rows, int columns)
{
    // Both ends of each range are included: with 12 rows the step is 2.51 / 11 and the last
    // latitude is 48.55 + 2.51 = 51.06. Rows and columns must be at least 2, because the divisor
    // is the count less one.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            points.emplace_back(48.55 + 2.51 * i / (rows - 1), 12.09 + 6.78 * j / (columns - 1));
    return points;
}

// A plain function pointer is taken, so callers can pass lambdas that capture nothing. An
// exception other than MathError passes through and fails the test.
std::string MathErrorOf(void (*call)())
{
    try {
        call();
    } catch (const MathError& e) {
        return e.what();
    }
    // A call that does not throw yields a text instead of an empty result, so the failed
    // comparison says what happened.
    return "no error";
}

// ChangedFields compares bits, so a field starting as -0.0 would fail here although it equals
// zero.
TEST(TransformState, EveryFieldIsZeroBeforeAnyTransformation)
{
    const struct TransformState zero {
    };
    EXPECT_EQ(ChangedFields(zero, kRecordAtStartUp), std::vector<std::string> {});
}

// This must run before any test that calls FillRecord. Neither direction writes JungDx and JungDy,
// so filler values would stay in them, whereas TabDx and TabDy are set to zero by the inverse
// call.
TEST(TransformState, CorrectionFieldsStayZeroThroughCallsInBothDirections)
{
    WgsToJtsk(15.0, 50.0, 300.0);
    JtskToWgs(-600000.0, -1150000.0, 0.0);
    // With Y zero the call throws after it has written TabDx, TabDy and Rho, so the path of a
    // failed call is covered as well.
    EXPECT_THROW(JtskToWgs(-600000.0, 0.0, 0.0), MathError);
    WgsToJtsk(14.0, 49.0, 0.0);
    EXPECT_EQ(TransformState.TabDx, 0.0);
    EXPECT_EQ(TransformState.TabDy, 0.0);
    EXPECT_EQ(TransformState.JungDx, 0.0);
    EXPECT_EQ(TransformState.JungDy, 0.0);
}

TEST(WgsToJtsk, ResultsAreWholeThousandthsAndNegativeAcrossTheCountry)
{
    for (const auto& [latitude, longitude] : CountryGrid(12, 12)) {
        SCOPED_TRACE(testing::Message() << latitude << " " << longitude);
        // The grid gives latitude first, the function takes longitude first. The height has four
        // decimals on purpose: an output height passed on unrounded would fail the check below.
        WgsToJtsk(longitude, latitude, 123.4567);
        EXPECT_TRUE(WholeThousandths(TransformState.JtskX)) << TransformState.JtskX;
        EXPECT_TRUE(WholeThousandths(TransformState.JtskY)) << TransformState.JtskY;
        EXPECT_TRUE(WholeThousandths(TransformState.OutputHeight)) << TransformState.OutputHeight;
        EXPECT_LT(TransformState.JtskX, 0.0);
        EXPECT_LT(TransformState.JtskY, 0.0);
        EXPECT_LT(TransformState.JtskY, TransformState.JtskX); // X the smaller in magnitude
    }
}

TEST(WgsToJtsk, LatitudeOfFiftyShowsNoWholeMinutesAndAFewSecondsOnBessel)
{
    WgsToJtsk(15.0, 50.0, 0.0);
    // Truncation keeps the whole degrees and minutes, so the check holds whether or not the fields
    // carry a fraction.
    EXPECT_EQ(std::trunc(TransformState.BesselLatitude), 50.0);
    EXPECT_EQ(std::trunc(TransformState.BesselLatMinutes), 0.0);
    EXPECT_GT(TransformState.BesselLatSeconds, 1.0);
    EXPECT_LT(TransformState.BesselLatSeconds, 10.0);
    // Seconds go to 0.00001".
    EXPECT_EQ(static_cast<double>(rintl(TransformState.BesselLatSeconds * 100000.0L) / 100000.0L),
        TransformState.BesselLatSeconds);
}

// The area check is the served territory (the Czech Republic and Slovakia
// with 10 km), where a rectangle once accepted Bavaria and Dresden and
// refused Košice, which the command line and the list dialog convert.
TEST(WgsToJtsk, AreaCheckIsTheTerritoryNotARectangleAndOnlyWithARefusal)
{
    // Longitude comes before latitude here, in the order of WgsToJtsk's arguments and the reverse
    // of CountryGrid's pairs.
    struct Case {
        const char* name;
        double longitude, latitude;
        bool inside;
    };
    const Case cases[] = {
        { "middle of the country", 15.0, 50.0, true },
        { "Brno", 16.608, 49.195, true },
        { "České Budějovice", 14.474, 48.975, true },
        { "Aš", 12.195, 50.2239, true },
        { "Šluknov", 14.452, 51.038, true },
        { "Selb, 3 km into Bavaria", 12.13, 50.17, true },
        { "Košice", 21.2611, 48.7164, true },
        { "Bratislava", 17.1077, 48.1486, true },
        { "Štúrovo", 18.717, 47.799, true },
        { "Dresden", 13.7373, 51.0504, false },
        { "Regensburg", 12.1016, 49.0134, false },
        { "Bavaria at 11.5 E", 11.5, 50.0, false },
        { "Austria at 48.4", 15.0, 48.4, false },
        { "Wien", 16.3738, 48.2082, false },
        { "arguments swapped", 50.0, 15.0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is filled before the copy is taken, so a refused call that wrote anything,
        // even zeros, would show against it.
        FillRecord();
        const struct TransformState before = TransformState;
        RecordingRefusal refusal;
        WgsToJtsk(c.longitude, c.latitude, 0.0, &refusal);
        if (c.inside) {
            EXPECT_TRUE(refusal.messages.empty());
            EXPECT_EQ(TransformState.Latitude, c.latitude);
            EXPECT_LT(TransformState.JtskX, 0.0);
        } else {
            // One message is expected, and the record must be bit for bit as before: the check
            // comes ahead of the first write.
            EXPECT_EQ(refusal.messages, std::vector<std::string> { kOutsideArea });
            EXPECT_EQ(ChangedFields(before, TransformState), std::vector<std::string> {});
        }
        // Without a refusal every point is transformed, silently.
        FillRecord();
        // The record was filled again just above, because for a point inside the first call has
        // already stored the same latitude and longitude and a second call that wrote nothing
        // would pass.
        WgsToJtsk(c.longitude, c.latitude, 0.0);
        EXPECT_EQ(TransformState.Latitude, c.latitude);
        EXPECT_EQ(TransformState.Longitude, c.longitude);
        EXPECT_TRUE(WholeThousandths(TransformState.JtskX));
    }
    // The comparison above uses the constant and would accept any wording, so the text itself is
    // pinned here.
    EXPECT_STREQ(kOutsideArea, "Tento bod neleží v České republice.");
}

TEST(WgsToJtsk, WritesNoFieldOfTheInverseDirection)
{
    FillRecord();
    const struct TransformState before = TransformState;
    WgsToJtsk(15.0, 50.0, 0.0);
    const std::vector<std::string> changed = ChangedFields(before, TransformState);
    // Naming the fields tells which one was written wrongly, while the total below catches a
    // change in fields not named here. A field added to the forward direction needs that total
    // raised. InputHeight keeps its filler although a height is passed in.
    for (const char* untouched :
        { "SphereLatitudeOffset", "TabDx", "TabDy", "JungDx", "JungDy", "InputHeight" })
        EXPECT_EQ(std::count(changed.begin(), changed.end(), untouched), 0) << untouched;
    EXPECT_EQ(changed.size(), 29u);
}

// prevod-cli --fields prints a direction's table: it must name exactly the
// fields the transformation writes, each once.
TEST(TransformStateFields, EachDirectionListsExactlyTheFieldsItWrites)
{
    struct Case {
        const char* name;
        void (*transform)();
        std::span<const TransformStateField> fields;
    };
    const Case cases[] = {
        { "WGS to JTSK", [] { WgsToJtsk(15.0, 50.0, 300.0); }, kWgsToJtskFields },
        { "JTSK to WGS", [] { JtskToWgs(-600000.0, -1150000.0, 300.0); }, kJtskToWgsFields },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillRecord();
        const struct TransformState before = TransformState;
        c.transform();
        std::vector<std::string> changed = ChangedFields(before, TransformState);
        std::vector<std::string> listed;
        for (const TransformStateField& f : c.fields)
            listed.push_back(f.Name);
        // The direction's table may have another order than kTransformStateFields, so both lists
        // are sorted. Duplicates are kept, so a field listed twice makes the lists differ.
        std::sort(changed.begin(), changed.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, changed);
    }
    std::vector<std::string> all;
    for (const TransformStateField& f : kTransformStateFields)
        all.push_back(f.Name);
    // Sorting brings equal names together, which adjacent_find needs to see a duplicate.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(JtskToWgs, SamplePointLiesInMoraviaAndBesselDiffersByAFewSeconds)
{
    FillRecord();
    JtskToWgs(-600000.0, -1150000.0, 0.0);
    const struct TransformState& r = TransformState;
    EXPECT_GT(r.Latitude, 49.0);
    EXPECT_LT(r.Latitude, 50.0);
    EXPECT_GT(r.Longitude, 16.0);
    EXPECT_LT(r.Longitude, 17.0);
    // A difference in degrees times 3600 is in arc seconds. The lower bound of 0.5 catches a datum
    // shift that was left out, the upper bound of 15 one that is far too large.
    const double latitudeSeconds = std::fabs(r.BesselLatitude - r.Latitude) * 3600.0;
    const double longitudeSeconds = std::fabs(r.BesselLongitude - r.Longitude) * 3600.0;
    EXPECT_GT(latitudeSeconds, 0.5);
    EXPECT_LT(latitudeSeconds, 15.0);
    EXPECT_GT(longitudeSeconds, 0.5);
    EXPECT_LT(longitudeSeconds, 15.0);
    EXPECT_EQ(r.TabDx, 0.0);
    EXPECT_EQ(r.TabDy, 0.0);
    EXPECT_TRUE(WholeThousandths(r.OutputHeight));
    // The geodetic results keep all their digits.
    EXPECT_FALSE(WholeThousandths(r.Latitude * 100.0));
    // Times 100, a whole thousandth would mean a multiple of 0.00001 degree, so the check asks
    // that the result is not rounded to five decimals.
    EXPECT_FALSE(WholeThousandths(r.Longitude * 100.0));
}

TEST(JtskToWgs, WritesNoFieldOfTheForwardDirection)
{
    FillRecord();
    const struct TransformState before = TransformState;
    JtskToWgs(-600000.0, -1150000.0, 0.0);
    const std::vector<std::string> changed = ChangedFields(before, TransformState);
    // JtskX and JtskY keep the result of the last forward call through an inverse one, so a reader
    // of the record must know which direction ran last.
    for (const char* untouched :
        { "JtskX", "JtskY", "RhoSinEpsilon", "RhoCosEpsilon", "JungDx", "JungDy", "InputHeight" })
        EXPECT_EQ(std::count(changed.begin(), changed.end(), untouched), 0) << untouched;
    EXPECT_EQ(changed.size(), 28u);
}

TEST(JtskToWgs, FlippedSignsGiveTheSamePoint)
{
    JtskToWgs(-600000.0, -1150000.0, 250.0);
    // The record is one shared object that the next call overwrites, so the first result has to be
    // copied.
    const struct TransformState negative = TransformState;
    JtskToWgs(600000.0, 1150000.0, 250.0);
    EXPECT_EQ(TransformState.Latitude, negative.Latitude);
    EXPECT_EQ(TransformState.Longitude, negative.Longitude);
    EXPECT_EQ(TransformState.OutputHeight, negative.OutputHeight);
}

TEST(JtskToWgs, CentralMeridianGivesBesselLongitude24Degrees50Minutes)
{
    // X zero lies on the projection's axis, where the plane angle and with it the longitude
    // difference are zero. What is left is the central meridian, 42°30' east of Ferro less 17°40',
    // which is 24°50'. The comparison is exact, so no rounding error may reach the double.
    JtskToWgs(0.0, -1100000.0, 0.0);
    EXPECT_EQ(TransformState.BesselLongitude, 24.0 + 50.0 / 60.0);
}

TEST(JtskToWgs, ZeroYFailsWithDivisionByZeroAfterWritingOnlyTabAndRho)
{
    FillRecord();
    const struct TransformState before = TransformState;
    EXPECT_EQ(MathErrorOf([] { JtskToWgs(-600000.0, 0.0, 0.0); }), kDivisionByZero);
    // The names must stand in table order, as ChangedFields gives them. Rho is computed before the
    // division by Y, here as the root of 600000² + 0², so it stays in the record after the
    // failure.
    EXPECT_EQ(ChangedFields(before, TransformState), (std::vector<std::string> { "TabDx", "TabDy", "Rho" }));
    EXPECT_EQ(TransformState.TabDx, 0.0);
    EXPECT_EQ(TransformState.TabDy, 0.0);
    EXPECT_EQ(TransformState.Rho, 600000.0);
}

TEST(JtskToWgs, ZeroXAndYFailWithInvalidOperation)
{
    FillRecord();
    const struct TransformState before = TransformState;
    // Zero divided by zero is an invalid operation in floating-point arithmetic, while a nonzero
    // number divided by zero is a division by zero, hence a different message from the test above.
    EXPECT_EQ(MathErrorOf([] { JtskToWgs(0.0, 0.0, 0.0); }), kInvalidOperation);
    EXPECT_EQ(ChangedFields(before, TransformState), (std::vector<std::string> { "TabDx", "TabDy", "Rho" }));
    EXPECT_EQ(TransformState.Rho, 0.0);
    // The flags are clear again: the next point converts.
    EXPECT_NO_THROW(JtskToWgs(-600000.0, -1150000.0, 0.0));
}

TEST(RoundTrip, ForwardInverseForwardReproducesXAndYToTheMillimetre)
{
    for (const auto& [latitude, longitude] : CountryGrid(15, 15)) {
        SCOPED_TRACE(testing::Message() << latitude << " " << longitude);
        WgsToJtsk(longitude, latitude, 350.0);
        // The copies are needed because the third call overwrites JtskX and JtskY with the values
        // to compare.
        const double X = TransformState.JtskX, Y = TransformState.JtskY;
        JtskToWgs(X, Y, TransformState.OutputHeight);
        WgsToJtsk(TransformState.Longitude, TransformState.Latitude, TransformState.OutputHeight);
        // Both values are rounded to thousandths, so they are equal or differ by whole
        // millimetres. The limit lets one step of 0.001 pass despite binary error, and 0.002
        // fails.
        EXPECT_NEAR(TransformState.JtskX, X, 0.0010001);
        EXPECT_NEAR(TransformState.JtskY, Y, 0.0010001);
    }
}

// The projection steps alone, on a Bessel latitude and longitude.
struct PlanePoint {
    long double X, Y;
};

PlanePoint ProjectBessel(long double latitudeDegrees, long double longitudeDegrees)
{
    using namespace geo;
    // The latitude goes on in radians, while SphereLongitude below takes degrees.
    const long double phi = Radians(latitudeDegrees);
    const long double U = SphereLatitude(phi, sinl(phi));
    const long double dV = SphereLongitude(longitudeDegrees);
    // S comes first because ConeLongitude needs it. Then S alone gives the radius and D alone the
    // angle.
    const long double S = ConeLatitude(SinCosOf(U), SinCosOf(dV));
    const long double D = ConeLongitude(SinCosOf(U), SinCosOf(dV), S);
    const long double rho = PlaneRadius(S);
    const SinCos eps = SinCosOf(PlaneAngle(D));
    // The steps yield positive westing and southing, and the negation gives the signs of the
    // program's X and Y.
    return { -RhoSinEps(rho, eps), -RhoCosEps(rho, eps) };
}

TEST(KrovakSteps, ReproduceTheEpsgWorkedExample)
{
    struct Case {
        const char* name;
        long double latitude, longitude; // Bessel, degrees
        long double X, Y; // m, the system's signs
        long double tolerance; // m
        const char* source;
    };
    // The angles become about 50.20901 and 16.84977 degrees. The L suffixes keep the sums in long
    // double, so the input adds no error of double precision.
    const Case cases[] = {
        { "50d12'32.442\"N 16d50'59.179\"E", 50.0L + 12.0L / 60 + 32.442L / 3600,
            16.0L + 50.0L / 60 + 59.179L / 3600, -568991.00L, -1050538.64L, 0.011L,
            "EPSG Guidance Note 7-2, Krovak (9819) example: westing 568991.00 m, southing 1050538.64 m" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.source);
        const PlanePoint p = ProjectBessel(c.latitude, c.longitude);
        EXPECT_NEAR(static_cast<double>(p.X), static_cast<double>(c.X), static_cast<double>(c.tolerance));
        EXPECT_NEAR(static_cast<double>(p.Y), static_cast<double>(c.Y), static_cast<double>(c.tolerance));
    }
}

TEST(KrovakSteps, InverseStepsReturnTheEpsgExampleToTheBesselPoint)
{
    using namespace geo;
    const long double x = 568991.00L, y = 1050538.64L; // signs changed back
    // The steps run backwards: the radius, about 1194731 m here, gives S and the angle gives D.
    // Both are needed for U, and U in turn for the longitude difference.
    const long double rho = PlaneRadiusOf(x, y);
    const long double D = ConeLongitudeOf(PlaneAngleOf(x, y));
    const long double S = ConeLatitudeOf(rho);
    const long double U = SphereLatitudeOf(SinCosOf(S), SinCosOf(D));
    const long double dV = SphereLongitudeOf(SinCosOf(S), SinCosOf(D), U);
    const long double latitude = BesselLatitudeOf(SphereLatitudeOffsetOf(U));
    const long double longitude = Degrees(BesselLongitudeOf(dV));
    // 1e-7 degree is about 1 cm; the latitude series is good to a few mm.
    EXPECT_NEAR(static_cast<double>(latitude), 50.0 + 12.0 / 60 + 32.442 / 3600, 1e-7);
    EXPECT_NEAR(static_cast<double>(longitude), 16.0 + 50.0 / 60 + 59.179 / 3600, 1e-7);
}

TEST(Constants, RunTimeValuesMatchTheirReadableForms)
{
    using namespace geo;
    // Doubles near 0.08 lie about 1.4e-17 apart, so the limit allows a few units in the last
    // place.
    EXPECT_NEAR(static_cast<double>(kBesselE), 0.0816968312151701, 1e-16);
    // Halving is exact in binary, so equality can be asked for.
    EXPECT_EQ(kBesselHalfE, kBesselE / 2.0L);
    // S0 is close to, but not exactly, 78 deg 30'.
    EXPECT_NEAR(static_cast<double>(Degrees(kS0)), 78.5, 1e-9);
    // The inequality guards the constant against being replaced by a tidy 78.5 degrees, which
    // would shift results slightly.
    EXPECT_NE(Degrees(kS0), 78.5L);
    EXPECT_EQ(kInverseN, 1.020486569309392508L);
    // The inverse is a literal of its own, so this ties it to kN: changing one without the other
    // fails here.
    EXPECT_LT(fabsl(1.0L / kN - kInverseN), 1e-18L);
    // 17 deg 40' to the last bit of long double.
    EXPECT_EQ(kFerroDegrees, 53.0L / 3.0L);
}

} // namespace
} // namespace prevod
