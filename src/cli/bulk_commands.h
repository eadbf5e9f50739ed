#pragma once
// csv2shp and shp2csv of prevod-cli: the two bulk conversions of the windowed
// program's conversion dialog, run on files named on the command line. The
// output folder and name are proposed from the input as the dialog proposes
// them; the user is told what the dialog would show, on standard error.

#include "core/geo/transform.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace prevod::cli {

// A command line that asks for something the command cannot do; main shows
// the message with the synopsis and exits with 2.
class UsageFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Both return the exit status: 0 when the conversion ran to its end, 1 when
// it was refused or ended early. Throw UsageFailure. `threads` as the core's
// conversions take it: 0 one per core, 1 a single loop.
// With `reportPath`, a run that ran to its end writes its HTML report there
// (core/convert/report.h); one that cannot be written is exit status 2.
int RunCsvToShp(const std::string& input, const std::optional<std::string>& outputPrefix,
    TransformMethod method = TransformMethod::Own, int threads = 0,
    const std::optional<std::string>& reportPath = std::nullopt);
// An output whose name ends with ".gpkg" (any case) is a GeoPackage: both
// layers go into it, named after it. An input GeoPackage gives its layer
// `layer`, or without one its only S-JTSK point layer; with several, they
// are listed and UsageFailure thrown.
int RunShpToCsv(const std::string& input, const std::optional<std::string>& output,
    const std::optional<std::string>& nameField, TransformMethod method = TransformMethod::Own,
    int threads = 0, const std::optional<std::string>& layer = std::nullopt,
    const std::optional<std::string>& reportPath = std::nullopt);

} // namespace prevod::cli
