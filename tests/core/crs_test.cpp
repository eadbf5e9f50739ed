// Telling S-JTSK, WGS84/ETRS89 and other systems apart by their WKT: the
// ESRI texts of .prj files (as GDAL and this program write them), and the
// OGC WKT1 and WKT2 that GDAL's gdalsrsinfo gives for EPSG codes.

#include "core/formats/crs.h"
#include "core/geo/systems.h"
#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace prevod {
namespace {

using prevod::testing::HaveTool;
using prevod::testing::RunCommand;

// The short name of the system a WKT text is, "" for none.
std::string SystemName(const std::string& wkt)
{
    // A null from SystemOfCrs means that no known system matches. It becomes an empty string here,
    // so both tests can compare plain strings and never build one from a null pointer.
    const geo::CoordinateSystem* system = geo::SystemOfCrs(ReadCrs(wkt));
    return system != nullptr ? system->ShortName : "";
}

// One row of the table below: a text to classify and what must come out of it. Two results are
// checked, the system found and the name read from the text, because a text that matches no system
// must still yield a name.
struct CrsCase {
    // Only labels a failure through SCOPED_TRACE; nothing is compared with it.
    const char* what;
    const char* wkt;
    // Null stands for a text that must not be taken for any known system. The test turns it into
    // an empty string before comparing, to agree with SystemName.
    const char* system; // the short name of the system it is, null for none
    // A piece that must occur somewhere in CrsText::Name, not the whole name. Thus "(EPSG:5514)"
    // checks that the code is shown in the name without fixing the words around it.
    const char* nameHas;
};

// ESRI WKT1 as ogr2ogr writes it into .prj files (GDAL 3.6).
const CrsCase kEsriCases[] = {
    { "EPSG:5514 as GDAL's .prj",
        R"(PROJCS["S-JTSK_Krovak_East_North",GEOGCS["GCS_S_JTSK",DATUM["D_S_JTSK",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Krovak"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],PARAMETER["Pseudo_Standard_Parallel_1",78.5],PARAMETER["Scale_Factor",0.9999],PARAMETER["Azimuth",30.28813975277778],PARAMETER["Longitude_Of_Center",24.83333333333333],PARAMETER["Latitude_Of_Center",49.5],PARAMETER["X_Scale",-1.0],PARAMETER["Y_Scale",1.0],PARAMETER["XY_Plane_Rotation",90.0],UNIT["Meter",1.0]])",
        "jtsk", "S-JTSK_Krovak_East_North" },
    { "EPSG:5513 as GDAL's .prj: southing and westing",
        R"(PROJCS["S-JTSK_Krovak",GEOGCS["GCS_S_JTSK",DATUM["D_S_JTSK",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Krovak"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],PARAMETER["Pseudo_Standard_Parallel_1",78.5],PARAMETER["Scale_Factor",0.9999],PARAMETER["Azimuth",30.28813975277778],PARAMETER["Longitude_Of_Center",24.83333333333333],PARAMETER["Latitude_Of_Center",49.5],PARAMETER["X_Scale",1.0],PARAMETER["Y_Scale",1.0],PARAMETER["XY_Plane_Rotation",0.0],UNIT["Meter",1.0]])",
        "jtsk-yx", "S-JTSK_Krovak" },
    { "a PROJ string's Krovak on Bessel, datum unknown",
        R"(PROJCS["unknown",GEOGCS["GCS_unknown",DATUM["D_Unknown_based_on_Bessel_1841_ellipsoid",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Krovak"],PARAMETER["X_Scale",-1.0],PARAMETER["Y_Scale",1.0],PARAMETER["XY_Plane_Rotation",90.0],UNIT["Meter",1.0]])",
        "jtsk", "unknown" },
    { "Krovak on another ellipsoid is not S-JTSK",
        R"(PROJCS["odd",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Krovak"],UNIT["Meter",1.0]])",
        nullptr, "odd" },
    { "EPSG:4326",
        R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])",
        "wgs84", "GCS_WGS_1984" },
    { "EPSG:4258",
        R"(GEOGCS["GCS_ETRS_1989",DATUM["D_ETRS_1989",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])",
        "etrs89", "GCS_ETRS_1989" },
    { "EPSG:4979, with heights",
        R"(GEOGCS["WGS_1984_3D",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433],LINUNIT["Meter",1.0]])",
        "wgs84", "WGS_1984_3D" },
    { "S-JTSK's geographic system is not WGS84",
        R"(GEOGCS["GCS_S_JTSK",DATUM["D_S_JTSK",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])",
        nullptr, "GCS_S_JTSK" },
    { "WGS84 in grads is not degrees",
        R"(GEOGCS["grads",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Grad",0.01570796326794897]])",
        nullptr, "grads" },
    { "UTM 33N",
        R"(PROJCS["WGS_1984_UTM_Zone_33N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",15.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])",
        "utm33", "WGS_1984_UTM_Zone_33N" },
    { "a WKT1 with its code",
        R"(PROJCS["S-JTSK / Krovak East North",GEOGCS["S-JTSK",DATUM["x",SPHEROID["Bessel 1841",6377397.155,299.1528128]]],PROJECTION["Krovak"],AUTHORITY["EPSG","5514"]])",
        "jtsk", "(EPSG:5514)" },
    { "a WKT1 whose axes say east and north",
        R"(PROJCS["k",GEOGCS["g",DATUM["x",SPHEROID["Bessel 1841",6377397.155,299.1528128]]],PROJECTION["Krovak"],AXIS["Easting",EAST],AXIS["Northing",NORTH]])",
        "jtsk", "k" },
    { "a WKT1 whose axes say south and west",
        R"(PROJCS["k",GEOGCS["g",DATUM["x",SPHEROID["Bessel 1841",6377397.155,299.1528128]]],PROJECTION["Krovak"],AXIS["Southing",SOUTH],AXIS["Westing",WEST]])",
        "jtsk-yx", "k" },
    { "ESRI's code", R"(PROJCS["S-JTSK_Krovak_East_North",AUTHORITY["ESRI","102067"]])", "jtsk",
        "(ESRI:102067)" },
    { "a code of a part is not the system's",
        R"(PROJCS["UTM",GEOGCS["WGS 84",AUTHORITY["EPSG","4326"]],PROJECTION["Transverse_Mercator"]])",
        nullptr, "UTM" },
    { "a layer in S-JTSK [JTSK03] is not plain S-JTSK (ESRI's .prj of EPSG:8353)",
        R"(PROJCS["S-JTSK_[JTSK03]_Krovak_East_North",GEOGCS["S-JTSK_[JTSK03]",DATUM["S-JTSK_[JTSK03]",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Krovak"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],PARAMETER["Pseudo_Standard_Parallel_1",78.5],PARAMETER["Scale_Factor",0.9999],PARAMETER["Azimuth",30.2881397527778],PARAMETER["Longitude_Of_Center",24.8333333333333],PARAMETER["Latitude_Of_Center",49.5],PARAMETER["X_Scale",-1.0],PARAMETER["Y_Scale",1.0],PARAMETER["XY_Plane_Rotation",90.0],UNIT["Meter",1.0]])",
        "jtsk03", "JTSK03" },
    { "EPSG:3045 as ESRI names it, northing first",
        R"(PROJCS["ETRS_1989_ETRS-TM33",GEOGCS["GCS_ETRS_1989",DATUM["D_ETRS_1989",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",15.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])",
        "tm33", "TM33" },
    { "ETRS89 / UTM 34N, easting first",
        R"(PROJCS["ETRS_1989_UTM_Zone_34N",GEOGCS["GCS_ETRS_1989",DATUM["D_ETRS_1989",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",21.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])",
        "tm34-en", "UTM" },
    { "UTM on another central meridian is none of ours",
        R"(PROJCS["WGS_1984_UTM_Zone_32N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",9.0],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])",
        nullptr, "32N" },
    { "S-JTSK/05 east-north as ESRI names it",
        R"wkt(PROJCS["S-JTSK_05_Modified_Krovak_East_North",GEOGCS["GCS_S_JTSK/05",DATUM["D_S_JTSK_05",SPHEROID["Bessel_1841",6377397.155,299.1528128]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Krovak_Modified_(North_Orientated)"],UNIT["Meter",1.0]])wkt",
        "jtsk05", "05" },
    { "no WKT at all", "hello world", nullptr, "hello world" },
    { "an empty file", "", nullptr, "" },
    { "cut short", R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984")", nullptr, "GEOGCS" },
};

// Needs no outside tool, as the texts are in the table. Neighbouring rows differ in what must
// decide: the Krovak parameters of EPSG:5514 and EPSG:5513 differ only in X_Scale (-1 and 1) and
// XY_Plane_Rotation (90 and 0), and must give jtsk and jtsk-yx. Likewise a central meridian of 15
// on WGS84 gives utm33, while 9 gives none. A row added for a new system should have such a near
// miss beside it.
TEST(ClassifyCrs, TellsSystemsApartByTheirWkt)
{
    // The checks inside are EXPECTs, so one wrong row does not hide the results of the rows after
    // it.
    for (const CrsCase& c : kEsriCases) {
        SCOPED_TRACE(c.what);
        // For rows without a system this is the guard against false matches: Krovak on the WGS84
        // ellipsoid, degrees swapped for grads, or an EPSG:4326 that belongs only to the inner
        // GEOGCS must all give no system.
        EXPECT_EQ(SystemName(c.wkt), c.system != nullptr ? c.system : "");
        // The text is parsed a second time because SystemName returns only the short name and
        // drops the parsed CrsText.
        const CrsText text = ReadCrs(c.wkt);
        // A name is required even where the text is no WKT or is cut short: "hello world" comes
        // back as its own name, and the broken GEOGCS text still has a name holding GEOGCS.
        EXPECT_FALSE(text.Name.empty());
        EXPECT_NE(text.Name.find(c.nameHas), std::string::npos) << text.Name;
    }
}

// What GDAL writes for EPSG codes in each WKT form it knows, classified as
// the code says; where GDAL is missing the test is skipped.
TEST(ClassifyCrs, ReadsTheWktThatGdalWritesForEpsgCodes)
{
    // GTEST_SKIP returns from the test, so the loops below run only where the tool was found.
    if (!HaveTool("gdalsrsinfo"))
        GTEST_SKIP() << "gdalsrsinfo (GDAL) is not installed";
    // One code and the system it must give in every WKT form tried, both with its authority code
    // and without it.
    struct Code {
        // Goes into the shell command unquoted, so it must hold no spaces or characters special to
        // the shell.
        const char* code;
        const char* system; // "" for none of ours
    };
    // Several codes describe the same projection and differ in the order of axes: EPSG:3045 must
    // give tm33 and EPSG:25833 tm33-en, as EPSG:5514 gives jtsk and EPSG:5513 jtsk-yx. Others must
    // fall together: EPSG:4326 and its form with heights, EPSG:4979, are both wgs84. EPSG:4156 and
    // EPSG:32632 are well-formed systems that must match nothing.
    const Code codes[] = {
        { "EPSG:5514", "jtsk" },
        { "EPSG:5513", "jtsk-yx" },
        { "ESRI:102067", "jtsk" },
        { "EPSG:4326", "wgs84" },
        { "EPSG:4258", "etrs89" },
        { "EPSG:4979", "wgs84" },
        { "EPSG:4937", "etrs89" },
        { "EPSG:32633", "utm33" },
        { "EPSG:32634", "utm34" },
        { "EPSG:25833", "tm33-en" },
        { "EPSG:25834", "tm34-en" },
        { "EPSG:3045", "tm33" },
        { "EPSG:3046", "tm34" },
        { "EPSG:4156", "" },
        { "EPSG:4978", "xyz-wgs84" },
        { "EPSG:4936", "xyz" },
        { "EPSG:5516", "jtsk05" },
        { "EPSG:5515", "jtsk05-yx" },
        { "EPSG:8353", "jtsk03" },
        { "EPSG:8352", "jtsk03" },
        { "EPSG:32632", "" },
    };
    // Each form is tried with each of the 21 codes, so the tool is started 63 times.
    for (const char* form : { "wkt1", "wkt_esri", "wkt2" }) {
        for (const Code& code : codes) {
            // Names both the form and the code, for example "wkt_esri EPSG:3045", since the same
            // code may pass in one form and fail in another.
            SCOPED_TRACE(std::string(form) + " " + code.code);
            // The tool's standard error is discarded, so its warnings do not mix with the text to
            // be classified.
            const auto result = RunCommand(
                std::string("gdalsrsinfo --single-line -o ") + form + " " + code.code + " 2>/dev/null");
            // A zero exit status alone is not enough. Output without a bracket is no WKT; it would
            // fail the rows that expect a system and pass for nothing in the rows that expect
            // none.
            if (result.status != 0 || result.output.find('[') == std::string::npos)
                continue; // a form this GDAL cannot give for the code
            // First the text as GDAL gave it, with whatever authority codes it holds. The output
            // is printed on failure because it depends on the installed GDAL.
            EXPECT_EQ(SystemName(result.output), code.system) << result.output;
            // Without its code, by the definition alone: the axes and the
            // datum tell the same system (ESRI's texts name no axes, where
            // a layer's numbers are easting first either way).
            std::string bare = result.output;
            // The quotes belong to the search, so only a whole quoted authority is hit, not a name
            // that merely contains the letters. This covers both AUTHORITY["EPSG","5514"] of WKT1
            // and ID["EPSG",5514] of WKT2.
            for (const std::string_view authority : { "\"EPSG\"", "\"ESRI\"" }) {
                // Replaces the authorities of inner parts too, such as the datum's or the
                // ellipsoid's. Searching from the start again still ends, because "NONE" contains
                // neither of the sought texts.
                for (std::size_t at = bare.find(authority); at != std::string::npos;
                     at = bare.find(authority))
                    bare.replace(at, authority.size(), "\"NONE\"");
            }
            const std::string byDefinition = SystemName(bare);
            // Only the check by definition is passed over, for EPSG:25833 and EPSG:25834 in ESRI's
            // form; their unchanged output has already been checked above.
            if (std::string(form) == "wkt_esri" && std::string(code.system).ends_with("-en"))
                continue;
            // Shows that recognition does not lean on the code alone: EPSG:3045 in WKT2 must still
            // be tm33, not tm33-en, once its authority is gone.
            EXPECT_EQ(byDefinition, code.system) << bare;
        }
    }
}

} // namespace
} // namespace prevod
