#pragma once
// wgs2jtsk and jtsk2wgs of prevod-cli: points converted one line at a time,
// through the same transformations and number text as the windowed program,
// streaming: memory stays constant however long the input. With more than
// one thread, blocks of lines are converted on worker threads and written in
// input order.

#include "core/geo/systems.h"
#include "core/geo/transform.h"

#include <optional>
#include <string>

namespace prevod::cli {

// wgs2jtsk, jtsk2wgs, or convert between any two systems (From, To).
enum class PointDirection { WgsToJtsk, JtskToWgs, Systems };

struct PointOptions {
    PointDirection Direction = PointDirection::WgsToJtsk;
    bool Fields = false; // every value the transformation stores, in place of the result
    // Threads converting at once: 0 the number of cores, 1 the single loop.
    // Any number writes the same bytes, messages and exit status.
    int Threads = 0;
    TransformMethod Method = TransformMethod::Own;
    // Points outside the Czech Republic and Slovakia (geo/territory.h) are
    // converted as well, instead of being failed lines.
    bool Anywhere = false;
    // convert: the systems the lines are in and go to.
    const geo::CoordinateSystem* From = nullptr;
    const geo::CoordinateSystem* To = nullptr;
    // convert: the HTML report of the run written there at its end.
    std::optional<std::string> Report;
};

// Converts the point lines of `file`, or of the standard input when there is
// none or it is "-", to the standard output; a bad line is reported and
// skipped; a missing or damaged grid of the official method ends the run.
// The exit status: kExitOk, kExitFailed when a line failed,
// kExitUsage when a file could not be opened, read or written or a grid is
// missing.
int RunPointCommand(const std::optional<std::string>& file, const PointOptions& options);

} // namespace prevod::cli
