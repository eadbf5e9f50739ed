#include "cli/list_command.h"

#include "cli/reporting.h"
#include "core/base/errors.h"

#include <cstdio>
#include <string>

namespace prevod::cli {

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
        const std::string output
            = command.Output ? *command.Output : ProposedListOutput(command.Input, inspection.OutputForm());
        ListRunOptions options;
        options.Method = command.Method;
        options.Threads = command.Threads;
        options.Failure = [](const ListFailure& failure) {
            WriteMessage("line " + std::to_string(failure.Line) + ": " + failure.Reason);
        };
        const ListResult result = ConvertList(command.Input, output, inspection, options);
        WriteMessage(std::to_string(result.Converted) + " points converted, " + std::to_string(result.Failed)
            + " failed; written to " + output);
        return result.Failed > 0 ? kExitFailed : kExitOk;
    } catch (const ListRefusal& e) {
        WriteMessage(e.what());
    } catch (const std::exception& e) {
        WriteMessage(e.what());
    }
    return kExitUsage;
}

} // namespace prevod::cli
