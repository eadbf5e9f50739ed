#pragma once
// The two bulk conversions: a waypoint CSV file into a WGS84 and an S-JTSK
// point layer, and an S-JTSK point layer back into a waypoint CSV file. They
// take the three texts of the conversion dialog and report to the user only
// through Notifier; the platform's errors (files, numbers, floating
// point) leave them as exceptions once every file is closed and the outputs
// agree with each other.

#include "core/base/notifier.h"

#include <cstdint>
#include <functional>
#include <string>

namespace prevod {

class cdbf;

inline constexpr const char* kMissingInformation = "Nejsou zadány všechny potřebné informace";
inline constexpr const char* kNotPointLayer = "Tento shapefile není bodový!";

// The dialog's three texts. Output names are Folder + BaseName + suffix,
// joined as they stand, so Folder normally ends with '/'.
struct ConversionTexts {
    std::string Source; // the CSV file, or the S-JTSK layer's main file
    std::string Folder;
    std::string BaseName;
};

enum class ConversionResult {
    Done, // ran to its end
    MissingInformation, // an empty text; nothing was touched
    TableFailed, // a table could not be created or opened; its text was shown
    NotPointLayer, // the layer was refused; the dialog empties its texts
};

// Called now and then with the number of points converted so far.
using ConversionProgress = std::function<void(std::int64_t points)>;

// What the two layers are called.
struct LayerNames {
    std::string Main, Index, Table, Projection, CodePage;
};
LayerNames WgsLayerNames(const ConversionTexts& texts);
LayerNames JtskLayerNames(const ConversionTexts& texts);
std::string CsvOutputName(const ConversionTexts& texts);
std::string TableOfLayer(const ConversionTexts& texts);

// Waypoint CSV -> "<name>_wgs" and "<name>_jtsk" layers (.shp, .shx, .dbf,
// .prj, .cpg). Points outside the country are converted without a word.
ConversionResult CsvToShp(const ConversionTexts& texts, cdbf& DbfWgs, cdbf& DbfJtsk, Notifier& messages,
    const ConversionProgress& progress = {});

// S-JTSK layer -> "<name>.csv", the names taken from field `nameField` of the
// layer's table "<Folder><BaseName>.dbf". One waypoint per table record.
ConversionResult ShpToCsv(const ConversionTexts& texts, int nameField, cdbf& DbfJtsk, Notifier& messages,
    const ConversionProgress& progress = {});

// The Start action shared by both directions: the decimal mark becomes '.',
// an empty text is refused with kMissingInformation, then the chosen
// conversion runs.
ConversionResult StartConversion(bool csvToShp, const ConversionTexts& texts, int nameField, cdbf& DbfWgs,
    cdbf& DbfJtsk, Notifier& messages, const ConversionProgress& progress = {});

} // namespace prevod
