/*
 * Carries one list command from its parsed request to the exit status. The request is checked
 * first, InspectList tells the layout, and the kind it found is held against the one --from asked
 * for; the output is named and ConvertList run after that, so a refusal up to there has written
 * nothing. During the run two callbacks share one ProgressLine: progress draws it, and a failed
 * line clears it before its message. Refusals and file errors met while converting end as messages
 * and a status.
 */
#include "cli/list_command.h"

#include "cli/reporting.h"
#include "core/base/errors.h"
#include "core/base/file_io.h"
#include "core/base/system.h"
#include "core/convert/bulk_conversion.h"
#include "core/convert/report.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace prevod::cli {

namespace {

// The share of the input converted, shown on a terminal only and cleared
// before a message, so that a log of a piped run holds the messages alone.
class ProgressLine {
public:
    // When ConvertList throws, unwinding destroys the line before a catch block runs, so the
    // message starts on a cleared row.
    ~ProgressLine() { Clear(); }

    void Show(const ListProgress& progress)
    {
        // An empty input has no share to show, and the test keeps the division below from a zero
        // total.
        if (!terminal_ || progress.TotalBytes <= 0)
            return;
        const std::string text = std::to_string(progress.Lines) + " lines, "
            + std::to_string(100 * progress.Bytes / progress.TotalBytes) + " %";
        // A shorter text is padded over the longer one before it: after 20 characters, a text of
        // 17 gets 3 blanks.
        WriteStderr("\r" + text + std::string(text.size() < shown_ ? shown_ - text.size() : 0, ' '));
        // Keeps the widest text so far, so that Clear blanks all that was drawn.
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
    bool terminal_ = IsTerminal(kStandardError);
    std::size_t shown_ = 0;
};

// What to give, in the words of the options, where the lines do not decide.
std::string HintText(ListHint hint)
{
    switch (hint) {
    case ListHint::None:
        break;
    case ListHint::Columns:
        return "; zadejte sloupce volbou --columns (například --columns id,y,x,h)";
    case ListHint::DecimalMark:
        return "; zadejte desetinnou značku volbou --decimal-point nebo --decimal-comma";
    case ListHint::ToJtsk:
        return "; zvolte --to jtsk nebo --to jtsk-yx";
    case ListHint::ToWgs:
        return "; zvolte --to wgs nebo --to wgs-dms";
    case ListHint::Jtsk05:
        return " (například --from jtsk05-yx --columns id,a,b)";
    case ListHint::ClassicForm:
        return "; zvolte --to jtsk, jtsk-yx, wgs nebo wgs-dms, nebo výstup do textového souboru";
    }
    return {};
}

} // namespace

int RunListCommand(const ListCommand& command)
{
    if (command.Input == "-") {
        WriteMessage("list čte soubor, ne standardní vstup");
        return kExitUsage;
    }
    // Checked before the file is opened: such a system's coordinates are not told from the lines,
    // so without --columns there is nothing to go by.
    if (command.FromKind == ListInputKind::NamedSystem && !command.Overrides.Columns) {
        WriteMessage("a list in " + command.FromName
            + " is read from the columns that --columns gives as a and b (--columns id,a,b,h)");
        return kExitUsage;
    }
    ListInspection inspection;
    try {
        inspection = InspectList(command.Input, command.Overrides, command.Form, 0);
    } catch (const InOutError& e) {
        WriteMessage(AboutFile(command.Input, e.what()));
        return kExitUsage;
    }
    // Declared outside the try so that the InOutError handler below can name the file.
    std::string output;
    try {
        if (!inspection.Detection) {
            WriteMessage(AboutFile(command.Input,
                "rozložení seznamu nelze určit: " + inspection.Detection.Error
                    + HintText(inspection.Detection.Hint)));
            return kExitUsage;
        }
        // Columns were given, but the layout still came out as another kind, so they did not name
        // the system's own a and b.
        if (command.FromKind == ListInputKind::NamedSystem
            && inspection.Detection.Layout->Kind != ListInputKind::NamedSystem) {
            WriteMessage("a list in " + command.FromName
                + " is read from the columns that --columns gives as a and b (--columns id,a,b,h)");
            return kExitUsage;
        }
        // Without --from, FromKind is absent and whatever the lines told stands. With --from
        // jtsk-yx, a list told as OwnJtsk is refused here.
        if (command.FromKind && inspection.Detection.Layout->Kind != *command.FromKind) {
            WriteMessage("the list " + command.Input + " holds "
                + geo::SystemLabel(geo::SystemOf(SystemOfInput(*inspection.Detection.Layout))) + ", not "
                + command.FromName + "; --columns tells its columns");
            return kExitUsage;
        }
        // Leaves before an output is named, so showing a layout needs no writable folder.
        if (command.ShowLayout) {
            const std::string text = DescribeList(inspection, command.Method);
            std::fwrite(text.data(), 1, text.size(), stdout);
            // Text may still wait in the buffer of stdout, so the flush decides the status.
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
            WriteMessage(
                AboutFile(command.Input, "řádek " + std::to_string(failure.Line) + ": " + failure.Reason));
        };
        const ListResult result = ConvertList(command.Input, output, inspection, options);
        progress.Clear();
        // Which chain the points went by, when some went by GKÚ's.
        const std::string byGku = result.ByGku > 0
            ? " (z toho na Slovensku oficiální transformací GKÚ: " + std::to_string(result.ByGku) + ")"
            : "";
        WriteMessage("převedeno bodů: " + std::to_string(result.Converted) + byGku
            + ", řádků s chybou: " + std::to_string(result.Failed) + "; zapsáno do " + output);
        // The list is already written at this point; a report that fails changes the exit status
        // and leaves the output in place.
        if (command.Report && !result.Cancelled) {
            try {
                WriteReport(
                    ListReport("prevod-cli list", command.Input, output, inspection, command.Method, result),
                    *command.Report);
            } catch (const InOutError& e) {
                WriteMessage(AboutFile(*command.Report, std::string("protokol nelze zapsat: ") + e.what()));
                return kExitUsage;
            }
        }
        return result.Failed > 0 ? kExitFailed : kExitOk;
    } catch (const ListRefusal& e) {
        WriteMessage(e.what() + HintText(e.Hint()));
    } catch (const InOutError& e) {
        // The input was read a moment ago: a file error is most likely the output's.
        WriteMessage(AboutFile(output, e.what()));
    } catch (const std::exception& e) {
        WriteMessage(e.what());
    }
    // Reached from the handlers above, each of which has told its reason.
    return kExitUsage;
}

} // namespace prevod::cli
