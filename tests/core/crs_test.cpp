// Telling S-JTSK, WGS84/ETRS89 and other systems apart by their WKT: the
// ESRI texts of .prj files (as GDAL and this program write them), and the
// OGC WKT1 and WKT2 that GDAL's gdalsrsinfo gives for EPSG codes.

#include "core/formats/crs.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace prevod {
namespace {

using prevod::testing::HaveTool;
using prevod::testing::RunCommand;

// Runs ClassifyCrs over texts with a known answer and compares the kind of system, the direction
// of its axes and the name it reports. One test takes its texts from a fixed table and needs
// nothing installed. The other asks GDAL's gdalsrsinfo for the text of several codes in three WKT
// forms and is skipped where the tool is missing. Both feed the same function, so a rule changed
// for one form of WKT is checked against the others as well.
struct CrsCase {
    const char* what;
    // The text handed to ClassifyCrs. It may be empty, cut short or no WKT at all; such input has
    // to come back as Other.
    const char* wkt;
    CrsKind kind;
    // True where the coordinates count to the south and west. Among the .prj texts, X_Scale 1 with
    // a rotation of 0 means true, X_Scale -1 with a rotation of 90 false; where a text has AXIS
    // entries, SOUTH and WEST mean true.
    bool southWest;
    // A part of the reported name, not the whole of it. A text with its own code is expected to
    // show that code in brackets, such as (EPSG:5514).
    const char* nameHas;
};

// ESRI WKT1 as ogr2ogr writes it into .prj files (GDAL 3.6).
const CrsCase kEsriCases[] = {
    { "EPSG:5514 as GDAL's .prj",
        R"(PROJCS["S-JTSK_Krovak_East_North",GEOGCS["GCS_S_JTSK",DATUM["D_S_JTSK",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Krovak"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],PARAMETER["Pseudo_Standard_Parallel_1",78.5],PARAMETER["Scale_Factor",0.9999],PARAMETER["Azimuth",30.28813975277778],PARAMETER["Longitude_Of_Center",24.83333333333333],PARAMETER["Latitude_Of_Center",49.5],PARAMETER["X_Scale",-1.0],PARAMETER["Y_Scale",1.0],PARAMETER["XY_Plane_Rotation",90.0],UNIT["Meter",1.0]])",
        CrsKind::Jtsk, false, "S-JTSK_Krovak_East_North" },
    { "EPSG:5513 as GDAL's .prj: southing and westing",
        R"(PROJCS["S-JTSK_Krovak",GEOGCS["GCS_S_JTSK",DATUM["D_S_JTSK",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Krovak"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],PARAMETER["Pseudo_Standard_Parallel_1",78.5],PARAMETER["Scale_Factor",0.9999],PARAMETER["Azimuth",30.28813975277778],PARAMETER["Longitude_Of_Center",24.83333333333333],PARAMETER["Latitude_Of_Center",49.5],PARAMETER["X_Scale",1.0],PARAMETER["Y_Scale",1.0],PARAMETER["XY_Plane_Rotation",0.0],UNIT["Meter",1.0]])",
        CrsKind::Jtsk, true, "S-JTSK_Krovak" },
    { "a PROJ string's Krovak on Bessel, datum unknown",
        R"(PROJCS["unknown",GEOGCS["GCS_unknown",DATUM["D_Unknown_based_on_Bessel_1841_ellipsoid",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Krovak"],PARAMETER["X_Scale",-1.0],PARAMETER["Y_Scale",1.0],PARAMETER["XY_Plane_Rotation",90.0],UNIT["Meter",1.0]])",
        CrsKind::Jtsk, false, "unknown" },
    { "Krovak on another ellipsoid is not S-JTSK",
        R"(PROJCS["odd",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Krovak"],UNIT["Meter",1.0]])",
        CrsKind::Other, false, "odd" },
    { "EPSG:4326",
        R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])",
        CrsKind::Geographic, false, "GCS_WGS_1984" },
    { "EPSG:4258",
        R"(GEOGCS["GCS_ETRS_1989",DATUM["D_ETRS_1989",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])",
        CrsKind::Geographic, false, "GCS_ETRS_1989" },
    { "EPSG:4979, with heights",
        R"(GEOGCS["WGS_1984_3D",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433],LINUNIT["Meter",1.0]])",
        CrsKind::Geographic, false, "WGS_1984_3D" },
    { "S-JTSK's geographic system is not WGS84",
        R"(GEOGCS["GCS_S_JTSK",DATUM["D_S_JTSK",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])",
        CrsKind::Other, false, "GCS_S_JTSK" },
    { "WGS84 in grads is not degrees",
        R"(GEOGCS["grads",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Grad",0.01570796326794897]])",
        CrsKind::Other, false, "grads" },
    { "UTM 33N",
        R"(PROJCS["WGS_1984_UTM_Zone_33N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",15.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])",
        CrsKind::Other, false, "WGS_1984_UTM_Zone_33N" },
    { "a WKT1 with its code",
        R"(PROJCS["S-JTSK / Krovak East North",GEOGCS["S-JTSK",DATUM["x",SPHEROID["Bessel 1841",6377397.155,299.1528128]]],PROJECTION["Krovak"],AUTHORITY["EPSG","5514"]])",
        CrsKind::Jtsk, false, "(EPSG:5514)" },
    { "a WKT1 whose axes say east and north",
        R"(PROJCS["k",GEOGCS["g",DATUM["x",SPHEROID["Bessel 1841",6377397.155,299.1528128]]],PROJECTION["Krovak"],AXIS["Easting",EAST],AXIS["Northing",NORTH]])",
        CrsKind::Jtsk, false, "k" },
    { "a WKT1 whose axes say south and west",
        R"(PROJCS["k",GEOGCS["g",DATUM["x",SPHEROID["Bessel 1841",6377397.155,299.1528128]]],PROJECTION["Krovak"],AXIS["Southing",SOUTH],AXIS["Westing",WEST]])",
        CrsKind::Jtsk, true, "k" },
    { "ESRI's code", R"(PROJCS["S-JTSK_Krovak_East_North",AUTHORITY["ESRI","102067"]])", CrsKind::Jtsk, false,
        "(ESRI:102067)" },
    { "a code of a part is not the system's",
        R"(PROJCS["UTM",GEOGCS["WGS 84",AUTHORITY["EPSG","4326"]],PROJECTION["Transverse_Mercator"]])",
        CrsKind::Other, false, "UTM" },
    { "no WKT at all", "hello world", CrsKind::Other, false, "hello world" },
    { "an empty file", "", CrsKind::Other, false, "" },
    { "cut short", R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984")", CrsKind::Other, false, "GEOGCS" },
};

// The cases come in near pairs that differ in one deciding detail. Krovak on the Bessel ellipsoid
// is S-JTSK, on the WGS84 ellipsoid it is not; WGS84 in degrees is geographic, in grads it is not;
// code 4326 on the inner GEOGCS does not make the projected system geographic.
TEST(ClassifyCrs, TellsSystemsApartByTheirWkt)
{
    for (const CrsCase& c : kEsriCases) {
        SCOPED_TRACE(c.what);
        const CrsClass crs = ClassifyCrs(c.wkt);
        EXPECT_EQ(crs.Kind, c.kind);
        // Checked for the other kinds too: a system that is not S-JTSK has to report false.
        EXPECT_EQ(crs.SouthWestAxes, c.southWest);
        // Needed beside the search below, because an empty nameHas is found in every string. For
        // the empty file this is the check that some name is given.
        EXPECT_FALSE(crs.Name.empty());
        EXPECT_NE(crs.Name.find(c.nameHas), std::string::npos) << crs.Name;
    }
}

// What GDAL writes for EPSG codes in each WKT form it knows, classified as
// the code says; where GDAL is missing the test is skipped.
TEST(ClassifyCrs, ReadsTheWktThatGdalWritesForEpsgCodes)
{
    // GTEST_SKIP returns from the test, so none of the commands below run without the tool.
    if (!HaveTool("gdalsrsinfo"))
        GTEST_SKIP() << "gdalsrsinfo (GDAL) is not installed";
    struct Code {
        const char* code;
        CrsKind kind;
        // Compared for S-JTSK codes alone; in the other rows the value is a mere filler.
        bool southWest;
    };
    // EPSG:5514 and EPSG:5513 are the same projection with opposite axes. EPSG:4156 is the
    // geographic system of S-JTSK, which has degrees but is not WGS84, hence Other.
    const Code codes[] = {
        { "EPSG:5514", CrsKind::Jtsk, false }, { "EPSG:5513", CrsKind::Jtsk, true },
        { "ESRI:102067", CrsKind::Jtsk, false }, { "EPSG:4326", CrsKind::Geographic, false },
        { "EPSG:4258", CrsKind::Geographic, false }, { "EPSG:4979", CrsKind::Geographic, false },
        { "EPSG:32633", CrsKind::Other, false }, { "EPSG:4156", CrsKind::Other, false },
        { "EPSG:4978", CrsKind::Other, false }, // WGS84 geocentric
    };
    // Nine codes in three forms make up to 27 texts.
    for (const char* form : { "wkt1", "wkt_esri", "wkt2" }) {
        for (const Code& code : codes) {
            // Names form and code in a failure, which the line number alone could not tell inside
            // two loops.
            SCOPED_TRACE(std::string(form) + " " + code.code);
            // Error output is thrown away, so that a warning from GDAL cannot mix with the WKT to
            // be classified.
            const auto result = RunCommand(
                std::string("gdalsrsinfo --single-line -o ") + form + " " + code.code + " 2>/dev/null");
            // Every WKT has a bracket after its keyword, so output without one is no definition,
            // even when the tool reports success.
            if (result.status != 0 || result.output.find('[') == std::string::npos)
                continue; // a form this GDAL cannot give for the code
            const CrsClass crs = ClassifyCrs(result.output);
            EXPECT_EQ(crs.Kind, code.kind) << result.output;
            // North and south matter just for S-JTSK, where they decide the sign and order of the
            // coordinates.
            if (code.kind == CrsKind::Jtsk) {
                EXPECT_EQ(crs.SouthWestAxes, code.southWest) << result.output;
            }
        }
    }
}

} // namespace
} // namespace prevod
