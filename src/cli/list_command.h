#pragma once
// list of prevod-cli: a point list converted as it stands (core/convert/
// list_conversion.h), its layout told from its first lines or given.

#include "core/convert/list_conversion.h"

#include <optional>
#include <string>

namespace prevod::cli {

struct ListCommand {
    std::string Input;
    std::optional<std::string> Output; // beside the input, "_jtsk" or "_wgs" before its suffix, when absent
    ListLayoutOverrides Overrides;
    std::optional<ListOutputForm> Form;
    // --from: the system the list's coordinates must be in (the list tells
    // WGS84/ETRS89 degrees, S-JTSK Y X and X Y apart itself).
    std::optional<ListInputKind> FromKind;
    std::string FromName;
    bool ShowLayout = false; // print what was told and convert nothing
    TransformMethod Method = TransformMethod::Own;
    int Threads = 0;
    bool Anywhere = false; // points outside the territory converted too
    std::optional<std::string> Report; // the run's HTML report (core/convert/report.h)
};

// The exit status: kExitOk every point line converted (or the layout shown),
// kExitFailed some line failed, kExitUsage a file that cannot be read or
// written, a layout that cannot be told, the input named as the output.
int RunListCommand(const ListCommand& command);

} // namespace prevod::cli
