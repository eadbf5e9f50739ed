#pragma once
// The bulk conversions with a GeoPackage in place of the shapefiles: a
// waypoint file (CSV or GPX) into the two point layers NAME_wgs (EPSG:4326)
// and NAME_jtsk (EPSG:5514) of one GeoPackage, and an S-JTSK point layer of a
// GeoPackage back into a waypoint file. They read, transform and report as
// the shapefile conversions do (bulk_conversion.h); what differs is told
// here.

#include "core/convert/bulk_conversion.h"
#include "core/convert/layer_system.h"
#include "core/formats/geopackage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace prevod {

struct CsvToGpkgPaths {
    std::string Csv; // the waypoint file read: CSV, or GPX by its content
    std::string GeoPackage; // the file written, new or existing
    std::string WgsLayer; // the names of the two layers
    std::string JtskLayer;
    TransformMethod Method = TransformMethod::Own;
};

// The layers "<NAME>_wgs" and "<NAME>_jtsk" of a GeoPackage, NAME its file
// name without the suffix ".gpkg" (in any case) and the folder.
CsvToGpkgPaths CsvToGpkgPathsFor(const std::string& csv, const std::string& geoPackage);
// NAME alone: a GeoPackage's file name without the folder and ".gpkg".
std::string GeoPackageBaseName(const std::string& geoPackage);
// The GeoPackage "<name>.gpkg" of the dialog's output folder and name.
std::string GeoPackageOutputPath(const OutputName& output);

// Both layers are written (a layer of the same name replaced, every other
// layer kept) in one transaction: a run that is refused, fails or is cut
// short leaves the GeoPackage as it was, and one it made goes again. Unlike
// the shapefiles, a bad waypoint line therefore leaves no layer at all; a
// file without a waypoint is refused (Refused) before the GeoPackage is
// opened. The
// fields are those of the shapefiles' tables, at full length: name (UTF-8,
// converted from code page 1250 where the waypoint file is in it), lat and
// longit or x and y, datum, cas (texts), typ (the symbol number; none when
// the symbol is no whole number) and vyska, the numbers as the doubles
// they are.
ConversionResult CsvToGpkg(const CsvToGpkgPaths& paths, Notifier& messages,
    const ConversionProgress& progress = {}, std::int64_t* points = nullptr, int threads = 0,
    OutsideTerritory* outside = nullptr);

// The coordinate system of a layer: by its organization's code where that is
// EPSG's or ESRI's, else by its WKT definition.
LayerSystem LayerCrs(const GeoPackageLayer& layer);
// True for a layer of points (geometry type POINT) in S-JTSK (either axis
// order), the layers a GeoPackage is looked through for first.
bool IsJtskPointLayer(const GeoPackageLayer& layer);
// True for a layer of points in any system the conversion takes (any of
// core/geo/systems.h but a refused one).
bool IsConvertiblePointLayer(const GeoPackageLayer& layer);
// "EPSG:5514" or the system's name, for lists and messages.
std::string LayerCrsText(const GeoPackageLayer& layer);

struct GpkgToCsvPaths {
    std::string GeoPackage;
    std::string Layer; // an S-JTSK point layer of it
    std::string Csv; // the waypoint file written: GPX when it ends with ".gpx"
    TransformMethod Method = TransformMethod::Own;
};

// The waypoints of the layer's features in the order of their ids, the names
// from field `nameField` (numbered as GeoPackageReader::FieldNames lists
// them; the first by default), taken as UTF-8, a PointZ point at its z as the
// height (as from a shapefile); a GPX file also gets the heights and times
// as from a shapefile (ShpToCsv). A layer that is missing, not
// of points, or not in S-JTSK is refused with a message before the waypoint
// file is created (Refused for another system, NotPointLayer for one not of
// points, TableFailed for a missing one). A
// feature without a point, or with a geometry that is no point, ends the run
// with GeoPackageError, the waypoints before it staying in the file (none
// before it: no file). An output that is the GeoPackage or one of SQLite's
// files beside it, or named as another format, is refused (FileRefusal).
ConversionResult GpkgToCsv(const GpkgToCsvPaths& paths, int nameField, Notifier& messages,
    const ConversionProgress& progress = {}, std::int64_t* points = nullptr, int threads = 0);

// The layers of `names` that the GeoPackage holds already, as it names
// them, for a dialog to ask before they are replaced; none when there is no
// such file or it is no GeoPackage (the run refuses it then, with the reason).
std::vector<std::string> ExistingGeoPackageLayers(
    const std::string& geoPackage, const std::vector<std::string>& names);

// The waypoint file "<layer>.csv" in the GeoPackage's folder.
std::string CsvOutputPathForLayer(const std::string& geoPackage, const std::string& layer);

// The Start action of the conversion dialog with a GeoPackage: CSV>>SHP
// writes the GeoPackage of the output folder and name, SHP>>CSV reads the
// layer of the GeoPackage texts.Source. As StartConversion: the decimal mark
// becomes '.', an empty text (the layer included) is refused with
// kMissingInformation.
ConversionResult StartGeoPackageConversion(ConversionDirection direction, const ConversionTexts& texts,
    const std::string& layer, int nameField, Notifier& messages, const ConversionProgress& progress = {},
    std::int64_t* points = nullptr);

} // namespace prevod
