#include "cli/list_command.h"

#include "cli/reporting.h"
#include "core/base/errors.h"
#include "core/convert/bulk_conversion.h"
#include "core/convert/report.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace prevod::cli {

namespace {

// The share of the input converted, shown on a terminal only and cleared
// before a message, so that a log of a piped run holds the messages alone.
class ProgressLine {
public:
    ~ProgressLine() { Clear(); }

    void Show(const ListProgress& progress)
    {
        if (!terminal_ || progress.TotalBytes <= 0)
            return;
        const std::string text = std::to_string(progress.Lines) + " lines, "
            + std::to_string(100 * progress.Bytes / progress.TotalBytes) + " %";
        WriteStderr("\r" + text + std::string(text.size() < shown_ ? shown_ - text.size() : 0, ' '));
        shown_ = std::max(shown_, text.size());
    }

    void Clear()
    {
        if (shown_ == 0)
            return;
        WriteStderr("\r" + std::string(shown_, ' ') + "\r");
        shown_ = 0;
    }

private:
    bool terminal_ = ::isatty(STDERR_FILENO) == 1;
    std::size_t shown_ = 0;
};

} // namespace

int RunListCommand(const ListCommand& command)
{
    if (command.Input == "-") {
        WriteMessage("list reads a file, not the standard input");
        return kExitUsage;
    }
    ListInspection inspection;
    try {
        inspection = InspectList(command.Input, command.Overrides, command.Form, 0);
    } catch (const InOutError& e) {
        WriteMessage("cannot open " + command.Input + ": " + e.what());
        return kExitUsage;
    }
    std::string output;
    try {
        if (!inspection.Detection) {
            WriteMessage("cannot tell the layout of " + command.Input + ": " + inspection.Detection.Error);
            return kExitUsage;
        }
        if (command.ShowLayout) {
            const std::string text = DescribeList(inspection, command.Method);
            std::fwrite(text.data(), 1, text.size(), stdout);
            return std::fflush(stdout) == 0 ? kExitOk : kExitUsage;
        }
        output
            = command.Output ? *command.Output : ProposedListOutput(command.Input, inspection.OutputForm());
        if (const std::string folder = MissingOutputFolder(output); !folder.empty()) {
            WriteMessage(MissingFolderMessage(folder));
            return kExitUsage;
        }
        ListRunOptions options;
        options.Method = command.Method;
        options.Threads = command.Threads;
        options.Anywhere = command.Anywhere;
        ProgressLine progress;
        options.Progress = [&](const ListProgress& p) { progress.Show(p); };
        options.Failure = [&](const ListFailure& failure) {
            progress.Clear();
            WriteMessage("line " + std::to_string(failure.Line) + ": " + failure.Reason);
        };
        const ListResult result = ConvertList(command.Input, output, inspection, options);
        progress.Clear();
        WriteMessage(std::to_string(result.Converted) + " points converted, " + std::to_string(result.Failed)
            + " failed; written to " + output);
        if (command.Report && !result.Cancelled) {
            try {
                WriteReport(
                    ListReport("prevod-cli list", command.Input, output, inspection, command.Method, result),
                    *command.Report);
            } catch (const InOutError& e) {
                WriteMessage("cannot write the report " + *command.Report + ": " + e.what());
                return kExitUsage;
            }
        }
        return result.Failed > 0 ? kExitFailed : kExitOk;
    } catch (const ListRefusal& e) {
        WriteMessage(e.what());
    } catch (const InOutError& e) {
        // The input was read a moment ago: a file error is most likely the output's.
        WriteMessage("cannot convert " + command.Input + " to " + output + ": " + e.what());
    } catch (const std::exception& e) {
        WriteMessage(e.what());
    }
    return kExitUsage;
}

} // namespace prevod::cli
