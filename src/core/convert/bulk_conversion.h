#pragma once
// The two bulk conversions: a waypoint file (CSV or GPX) into a WGS84 and an
// S-JTSK point layer, and an S-JTSK point layer back into a waypoint file. They
// are given the files they read and write, and report to the user only
// through Notifier; the platform's errors (files, numbers, floating point)
// leave them as exceptions once every file is closed and the outputs agree
// with each other.
//
// The front ends (the conversion dialog, prevod-cli) name the files from the
// user's choice of source, output folder and output name; the functions that
// propose and join those names live here too, so that both name them alike.

#include "core/base/notifier.h"
#include "core/geo/transform.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace prevod {

class cdbf;

inline constexpr const char* kMissingInformation = "Nejsou zadány všechny potřebné informace";
inline constexpr const char* kNotPointLayer = "Tento shapefile není bodový!";

enum class ConversionResult {
    Done, // ran to its end
    MissingInformation, // an empty text; nothing was touched
    TableFailed, // a table could not be created or opened; its text was shown
    NotPointLayer, // the layer was refused; the dialog empties its texts
    Refused, // the input cannot be converted (its coordinate system, no
             // waypoint in it); the reason was shown, no output written
};

// The waypoints of a run that lay outside the served territory
// (geo/territory.h: the Czech Republic and Slovakia with 10 km). The bulk
// conversions convert them like every other point; a front end tells them
// at the end.
struct OutsideTerritory {
    std::int64_t Count = 0;
    std::int64_t FirstPoint = 0; // the first one's number from 1; 0 when none
    std::int64_t FirstLine = 0; // its line in a waypoint CSV file; 0 in GPX
};

// What a front end tells of them: "Mimo Českou republiku a Slovensko leží 3
// body, první je 7. bod (řádek 8); převedeny jsou jako ostatní." Empty when
// there are none.
std::string OutsideTerritoryText(const OutsideTerritory& outside);

// Called now and then with the number of points converted so far.
using ConversionProgress = std::function<void(std::int64_t points)>;

// The files of one point layer.
struct LayerNames {
    std::string Main, Index, Table, Projection, CodePage;
};
// The layer whose files are `base` + ".shp", ".shx", ".dbf", ".prj", ".cpg".
LayerNames LayerFiles(const std::string& base);

// Waypoint CSV or GPX -> two point layers.
struct CsvToShpPaths {
    std::string Csv; // the waypoint file read: CSV, or GPX by its content
    std::string WgsLayer; // the layers written, as paths without a suffix
    std::string JtskLayer;
    // The S-JTSK layer's coordinates and its "vyska" come from this method:
    // with the official one, S-JTSK and the normal height H(Bpv).
    TransformMethod Method = TransformMethod::Own;
};

// S-JTSK point layer -> waypoint CSV or GPX.
struct ShpToCsvPaths {
    std::string Layer; // the layer's main file (.shp)
    std::string Table; // the layer's table (.dbf), which holds the names
    std::string Csv; // the waypoint file written: GPX when it ends with ".gpx"
    TransformMethod Method = TransformMethod::Own;
};

// Opens an existing table for reading (read-only, shared with other
// readers). A table that does not open is reported with its
// own text: every front end and conversion that opens a table does it here,
// so that a table's failure becomes the user's message in one place.
bool OpenTable(cdbf& table, const std::string& path, Notifier& messages);

// Both set the decimal mark to '.', the one the files use. `threads` 1 runs
// them as a single loop; more (by default, 0, as many as there are cores)
// transform a block of points on worker threads while the calling thread
// writes the one before: the same files to the byte, the same messages,
// notifications and progress, all on the calling thread.

// Where given, `points` receives the number of points a conversion that ran
// to its end wrote (into each layer, or into the waypoint file); when a bad
// waypoint ends CsvToShp, the number the layers put in place hold (0 when
// none were). It is left alone otherwise.
//
// A progress callback may end a run by throwing CancelledError: the outputs
// then go as after a kill, every earlier file staying as it was.

// The layers are written beside their names and put in place at the end:
// when the input has been read to its end, or when a bad waypoint or point
// ends the run (the layers then hold the points before it; one that ends
// before its first point leaves the earlier layers). A run that is
// refused (a missing grid, an input that is not a regular file, an output
// that cannot be written, another run on the same layers: InOutError or
// DataFileError before any file is touched), whose files fail (a full disk)
// or that is killed leaves the earlier files of both layers as they were.
//
// Points outside the country are converted without a word (counted in
// `outside`); a latitude or
// longitude that is no position ends the conversion with PositionError. A file whose
// root element is gpx is read as GPX whatever its name: its waypoints, route
// points and track points in file order (see GpxReader for the names of
// unnamed route and track points), the names in UTF-8 with a .cpg that says
// so. A fault of either file ends the run with its error, the layers holding
// the points before it. The official method refuses a point outside ČÚZK's
// table: its OutsideTableError, with the point's number ("3. bod: ..."), ends
// the run alike.
// Where given, `outside` receives the waypoints outside the territory of a
// run that ended (OutsideTerritory).
ConversionResult CsvToShp(const CsvToShpPaths& paths, cdbf& DbfWgs, cdbf& DbfJtsk, Notifier& messages,
    const ConversionProgress& progress = {}, std::int64_t* points = nullptr, int threads = 0,
    OutsideTerritory* outside = nullptr);

// The layer's coordinate system is read from the .prj beside it: S-JTSK
// (EPSG:5514; 5513's southing and westing turned into the program's X and Y)
// is transformed, WGS84 or ETRS89 latitude and longitude are written as they
// stand, any other system is refused (Refused, ForeignCrsMessage). Without a
// .prj the layer is taken as S-JTSK, and refused when a point cannot be one
// (NotJtskPointsMessage). Point, PointZ and PointM layers are read; a PointZ
// point is transformed at its z as the height. A GPX file also gets each
// point's WGS84 height (from its z, else from a numeric "vyska" field, which
// it is then transformed at) and its time (from "datum" and "cas",
// GpxTimeOfTexts) where the layer has them.
//
// The names are taken from field `nameField` of the table, one waypoint per
// table record that is not marked deleted. A waypoint file keeps the first 10 characters of a name; a GPX
// file (GPX 1.1 waypoints in UTF-8) the whole name, converted from the code
// page the .cpg beside the table names (1250 without a .cpg; a waypoint file
// gets names of another code page than UTF-8 and 1250 in 1250). A code page
// that cannot be converted is refused (Refused) by its name. With the official method the fixed height of the
// points is taken as H(Bpv), and a point outside ČÚZK's table ends the run,
// the waypoints before it staying in the file (with none before it, no file
// is made). A layer that is not a point layer, whose files disagree on its
// records (CheckLayerRecords), or a table that does not open, is refused
// before the waypoint file is created, and so is an output that is one of
// the layer's files (FilesOfLayer) or named as another format
// (NamesAnotherFormat): a refused run never costs the user a file of that
// name they already have.
ConversionResult ShpToCsv(const ShpToCsvPaths& paths, int nameField, cdbf& DbfJtsk, Notifier& messages,
    const ConversionProgress& progress = {}, std::int64_t* points = nullptr, int threads = 0);

// ---------------------------------------------------------------------------
// Naming the files from the user's choice.

// Where the output goes and what it is called: names are Folder + BaseName +
// suffix, joined as they stand, so Folder normally ends with '/'.
struct OutputName {
    std::string Folder;
    std::string BaseName;
};

// The output proposed for a chosen source file: its folder (up to and with
// its last '/', empty when the path has none) and its file name up to the
// first '.' (empty when the name holds no '.').
OutputName ProposedOutput(std::string_view source);

// The layers "<name>_wgs" and "<name>_jtsk" made from a waypoint file.
CsvToShpPaths CsvToShpPathsFor(const std::string& csv, const OutputName& output);
// The waypoint file "<name>.csv"; a name that ends with ".gpx" or ".csv"
// (in any case) is the file's whole name, and ".gpx" writes GPX.
std::string CsvOutputPath(const OutputName& output);
// The table of a layer: the ".dbf" beside its main file with the same name,
// whatever the output is called ("moje.body_jtsk.shp" has
// "moje.body_jtsk.dbf", never "moje.dbf"). An upper-case suffix gives ".DBF".
std::string TableOfLayer(std::string_view layer);

// The .prj beside a layer's main file, cased as TableOfLayer cases the table.
std::string ProjectionOfLayer(std::string_view layer);
// The .shx beside a layer's main file, cased alike.
std::string IndexOfLayer(std::string_view layer);

// The files of the layer whose main file is `layer`: the main file, and its
// index, table, .prj and .cpg beside it in either case. A conversion never
// writes its output over one of them.
std::vector<std::string> FilesOfLayer(const std::string& layer);
// A GeoPackage and the files SQLite keeps beside it (-journal, -wal, -shm).
std::vector<std::string> FilesOfGeoPackage(const std::string& geoPackage);
// The refusal of an output that is one of the input's files.
std::string OverwritesInputMessage(const std::string& output, const std::string& input);
// Throws FileRefusal (OverwritesInputMessage) when `output` is one of
// `inputs` (SameFile: the same device and inode, or the same path).
void RefuseOutputOverInputs(const std::string& output, const std::vector<std::string>& inputs);

// True when the name of a waypoint file to be written names a format that
// the shapefile-to-waypoints direction cannot write (".gpkg", ".shp", ".shx",
// ".dbf", ".prj", ".cpg", in any case): such an output is refused before
// anything is touched, never written over with waypoints.
bool NamesAnotherFormat(std::string_view output);
// The refusal of such an output.
std::string NotWaypointOutputMessage(const std::string& output);

// A layer whose main file, index (where there is one) and table do not hold
// the same number of records is no layer to read: another program wrote it
// only in part, or a run was cut between its renames, and its names would
// be paired with other points. Throws FileRefusal naming each file's count.
void CheckLayerRecords(const std::string& layer, const std::string& table, std::int64_t tableRecords);

// Opens the table of the layer whose main file is `layer`, as OpenTable
// does, and refuses a layer whose files disagree (CheckLayerRecords): the
// message is shown and the table closed. What the dialog lists the fields
// of a layer from.
bool OpenLayerTable(cdbf& table, const std::string& layer, Notifier& messages);

// The refusal of a waypoint file that holds no waypoint; `gzip` when the
// file is compressed.
std::string NoWaypointsMessage(const std::string& path, bool gzip);

// The refusal of an input whose file name has no '.', so that no output name
// can be proposed from it.
std::string NoOutputNameMessage(const std::string& input);

// The refusal of a file named as a layer's main file that is no shapefile.
std::string NotShapefileMessage(const std::string& path);
// The refusal of a layer of another shape type than points: kNotPointLayer,
// the type, and what to do with a multipoint layer.
std::string NotPointLayerMessage(const std::string& path, std::int32_t shapeType);

// The refusal of a layer in a coordinate system the program does not convert,
// named as the .prj names it.
std::string ForeignCrsMessage(const std::string& name);
// The refusal of a layer without a .prj whose point `record` (from 1), at x
// and y, cannot be S-JTSK.
std::string NotJtskPointsMessage(std::int64_t record, const std::string& x, const std::string& y);

// The dialog's three texts: the source and the output folder and name.
struct ConversionTexts {
    std::string Source; // the CSV file, or the S-JTSK layer's main file
    std::string Folder;
    std::string BaseName;
    TransformMethod Method = TransformMethod::Own;

    OutputName Output() const { return { Folder, BaseName }; }
};

// The output the texts name; a folder typed without its final '/' gets it.
OutputName OutputOf(const ConversionTexts& texts);

enum class ConversionDirection { CsvToShp, ShpToCsv };

// The files of the chosen conversion's outputs that exist already, for the
// dialog to ask before it replaces them.
std::vector<std::string> ExistingOutputs(ConversionDirection direction, const ConversionTexts& texts);

// Whether the conversions read a waypoint file as GPX (by its content).
bool ReadsAsGpx(const std::string& path);

// The refusal of an output folder that does not exist.
std::string MissingFolderMessage(const std::string& folder);

// The folder of an output path, up to its last '/', when it does not exist
// or is no folder; empty when it does, or when the path names none (the
// current folder). A missing folder is named by it before anything is
// read: the system's "File not found" would seem to say the input.
std::string MissingOutputFolder(const std::string& output);

// The Start action of the conversion dialog: the decimal mark becomes '.',
// an empty text is refused with kMissingInformation, then the chosen
// conversion runs on the files named by the texts.
ConversionResult StartConversion(ConversionDirection direction, const ConversionTexts& texts, int nameField,
    cdbf& DbfWgs, cdbf& DbfJtsk, Notifier& messages, const ConversionProgress& progress = {},
    std::int64_t* points = nullptr);

} // namespace prevod
