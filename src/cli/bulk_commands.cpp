#include "cli/bulk_commands.h"

#include "core/base/notifier.h"
#include "core/exchange/bulk_conversion.h"
#include "core/exchange/class_dbf.h"
#include "core/exchange/file_io.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace prevod::cli {

namespace {

namespace fs = std::filesystem;

constexpr int kExitDone = 0;
constexpr int kExitNotDone = 1;

void WriteStderr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// Messages and the progress line share standard error. The progress line is
// shown only on a terminal, and cleared before a message and at the end, so
// that a log of a piped run holds the messages alone.
class StderrReport : public Notifier {
public:
    StderrReport()
        : terminal_(::isatty(STDERR_FILENO) == 1)
    {
    }
    StderrReport(const StderrReport&) = delete;
    StderrReport& operator=(const StderrReport&) = delete;
    ~StderrReport() override { ClearProgress(); }

    void ShowMessage(const std::string& text) override
    {
        ClearProgress();
        WriteStderr("prevod-cli: " + text + "\n");
    }

    ConversionProgress Progress()
    {
        if (!terminal_)
            return {};
        return [this](std::int64_t points) { ShowProgress(points); };
    }

    // Clears the progress line; the exit status of the result.
    int Finish(ConversionResult result)
    {
        ClearProgress();
        return result == ConversionResult::Done ? kExitDone : kExitNotDone;
    }

private:
    void ShowProgress(std::int64_t points)
    {
        const std::string text = std::to_string(points) + " points";
        shown_ = text.size();
        WriteStderr("\r" + text);
    }

    void ClearProgress()
    {
        if (shown_ == 0)
            return;
        WriteStderr("\r" + std::string(shown_, ' ') + "\r");
        shown_ = 0;
    }

    bool terminal_;
    std::size_t shown_ = 0;
};

struct FolderAndName {
    std::string Folder;
    std::string BaseName;
};

// Splits a path after its last '/'. A path without one lies in the current
// folder, which is "./" here: the dialog's file picker always gives a folder,
// and an empty one would be refused as missing.
FolderAndName SplitPath(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return { "./", std::string(path) };
    return { std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1)) };
}

// The folder and name the dialog proposes for a chosen file: its folder, and
// its file name up to the first '.', empty when the name holds no '.'.
FolderAndName ProposedFor(std::string_view path)
{
    FolderAndName proposed = SplitPath(path);
    const std::size_t dot = proposed.BaseName.find('.');
    proposed.BaseName.resize(dot == std::string::npos ? 0 : dot);
    return proposed;
}

// True when both paths name the same file: the same inode when both exist,
// the same normalised absolute path otherwise.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat infoA { };
    struct stat infoB { };
    if (::stat(a.c_str(), &infoA) == 0 && ::stat(b.c_str(), &infoB) == 0)
        return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
    std::error_code errorA, errorB;
    const fs::path canonicalA = fs::weakly_canonical(fs::absolute(a), errorA);
    const fs::path canonicalB = fs::weakly_canonical(fs::absolute(b), errorB);
    return !errorA && !errorB && canonicalA == canonicalB;
}

void RefuseToOverwrite(const std::string& output, const std::string& input)
{
    if (SameFile(output, input))
        throw UsageFailure("the output " + output + " would overwrite the input " + input);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The table's field holding the point names, given by its name in any case
// or by its number from 0, among the fields the dialog would list. A table
// that cannot be opened is reported as the dialog reports it: no value.
std::optional<int> NameFieldOf(const std::string& text, const std::string& tablePath, Notifier& messages)
{
    cdbf table;
    if (!table.OpenFile(tablePath)) {
        messages.ShowMessage(table.LastError);
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < table.FieldCount && static_cast<std::size_t>(i) < table.Fields.size(); ++i)
        names.push_back(table.Fields[static_cast<std::size_t>(i)].Name);
    table.CloseFile();

    const int count = static_cast<int>(names.size());
    for (int i = 0; i < count; ++i) {
        if (EqualIgnoringCase(names[static_cast<std::size_t>(i)], text))
            return i;
    }
    int number = -1;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, number);
    if (parsed.ec == std::errc() && parsed.ptr == end && number >= 0 && number < count)
        return number;

    std::string listed;
    for (int i = 0; i < count; ++i)
        listed += (i > 0 ? ", " : "") + std::to_string(i) + " " + names[static_cast<std::size_t>(i)];
    throw UsageFailure("no field " + text + " in " + tablePath + " (its fields: " + listed + ")");
}

// A fresh folder beside a file, removed with what it holds (links are
// removed, never followed).
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& besideFile)
    {
        std::string pattern = SplitPath(besideFile).Folder + ".prevod-cli-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            ThrowInOutError(errno);
        path_ = pattern + "/";
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

    const std::string& Path() const { return path_; } // ends with '/'

private:
    std::string path_;
};

// Moves a file that the conversion wrote, if it wrote one.
void MoveWritten(const std::string& from, const std::string& to)
{
    if (::access(from.c_str(), F_OK) == 0 && std::rename(from.c_str(), to.c_str()) != 0)
        ThrowInOutError(errno);
}

// The shapefile conversion writes its CSV beside the layer's table under the
// layer's name. To write another file instead, without touching a file of
// that name the user may have, it runs in a scratch folder beside the output
// that holds only a link to the table; the CSV it writes there, complete or
// not, is then moved to the output, as it would have stayed in place.
ConversionResult ShpToCsvInto(const ConversionTexts& texts, const std::string& output, int nameField,
    cdbf& DbfWgs, cdbf& DbfJtsk, StderrReport& report)
{
    ScratchFolder scratch(output);
    const ConversionTexts scratchTexts { texts.Source, scratch.Path(), texts.BaseName };
    const std::string table = fs::absolute(TableOfLayer(texts)).string();
    if (::symlink(table.c_str(), TableOfLayer(scratchTexts).c_str()) != 0)
        ThrowInOutError(errno);
    const std::string written = CsvOutputName(scratchTexts);
    ConversionResult result;
    try {
        result = StartConversion(false, scratchTexts, nameField, DbfWgs, DbfJtsk, report, report.Progress());
    } catch (...) {
        std::rename(written.c_str(), output.c_str()); // the error that ended it is the one to report
        throw;
    }
    MoveWritten(written, output);
    return result;
}

} // namespace

int RunCsvToShp(const std::string& input, const std::optional<std::string>& outputPrefix)
{
    FolderAndName output = ProposedFor(input);
    if (outputPrefix) {
        // A prefix that ends in '/' is a folder: the files keep the input's name.
        const FolderAndName prefix = SplitPath(*outputPrefix);
        output.Folder = prefix.Folder;
        if (!prefix.BaseName.empty())
            output.BaseName = prefix.BaseName;
    }
    const ConversionTexts texts { input, output.Folder, output.BaseName };
    if (!texts.BaseName.empty()) {
        for (const LayerNames& layer : { WgsLayerNames(texts), JtskLayerNames(texts) }) {
            for (const std::string* name :
                { &layer.Main, &layer.Index, &layer.Table, &layer.Projection, &layer.CodePage })
                RefuseToOverwrite(*name, input);
        }
    }

    StderrReport report;
    cdbf DbfWgs;
    cdbf DbfJtsk;
    try {
        return report.Finish(StartConversion(true, texts, 0, DbfWgs, DbfJtsk, report, report.Progress()));
    } catch (const std::exception& e) {
        report.ShowMessage(e.what());
        return kExitNotDone;
    }
}

int RunShpToCsv(const std::string& input, const std::optional<std::string>& output,
    const std::optional<std::string>& nameField)
{
    const FolderAndName proposed = ProposedFor(input);
    const ConversionTexts texts { input, proposed.Folder, proposed.BaseName };
    const std::string proposedCsv = CsvOutputName(texts);
    const std::string csv = output.value_or(proposedCsv);

    StderrReport report;
    cdbf DbfWgs;
    cdbf DbfJtsk;
    try {
        // Without a name the conversion refuses the run before it reads anything.
        if (texts.BaseName.empty())
            return report.Finish(StartConversion(false, texts, 0, DbfWgs, DbfJtsk, report));

        const std::string table = TableOfLayer(texts);
        for (const std::string& source : { input, table })
            RefuseToOverwrite(csv, source);
        int field = 0;
        if (nameField) {
            const std::optional<int> found = NameFieldOf(*nameField, table, report);
            if (!found)
                return kExitNotDone;
            field = *found;
        }
        if (SameFile(csv, proposedCsv))
            return report.Finish(
                StartConversion(false, texts, field, DbfWgs, DbfJtsk, report, report.Progress()));
        return report.Finish(ShpToCsvInto(texts, csv, field, DbfWgs, DbfJtsk, report));
    } catch (const UsageFailure&) {
        throw;
    } catch (const std::exception& e) {
        report.ShowMessage(e.what());
        return kExitNotDone;
    }
}

} // namespace prevod::cli
