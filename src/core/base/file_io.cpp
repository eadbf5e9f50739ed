// What the file layer does alike on every system: the user's texts of the
// failures, the buffered writer and the line reader over the descriptors
// that file_io_posix.cpp or file_io_windows.cpp open.
#include "core/base/file_io.h"

#include "core/base/errors.h"
#include "core/base/file_io_system.h"
#include "core/base/paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace prevod {

namespace {

constexpr std::size_t kWriteBufferSize = 256 * 1024;
constexpr std::size_t kReadBufferSize = 256 * 1024;

} // namespace

std::string InOutErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return kFileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return kFileAccessDenied;
    case ENOSPC:
    case EFBIG:
        return kDiskFull;
    default:
        return std::strerror(errorNumber);
    }
}

void ThrowInOutError(int errorNumber)
{
    throw InOutError(InOutErrorText(errorNumber));
}

void ThrowReadBeyondEndOfFile()
{
    throw InOutError(kReadBeyondEndOfFile);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(other.fd_)
{
    other.fd_ = -1;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileDescriptor::~FileDescriptor()
{
    Close();
}

std::int64_t BinaryFile::Size() const
{
    const std::int64_t size = SizeOf(fd_.Get());
    if (size < 0)
        ThrowInOutError(errno);
    return size;
}

std::size_t BinaryFile::ReadSomeAt(std::int64_t offset, void* data, std::size_t count) const
{
    const std::int64_t got = ReadUpTo(fd_.Get(), offset, data, count);
    if (got < 0)
        ThrowInOutError(errno);
    return static_cast<std::size_t>(got);
}

void BinaryFile::ReadAt(std::int64_t offset, void* data, std::size_t count) const
{
    if (offset < 0 || ReadSomeAt(offset, data, count) != count)
        ThrowReadBeyondEndOfFile();
}

void BinaryFile::WriteAt(std::int64_t offset, const void* data, std::size_t count)
{
    if (!WriteAll(fd_.Get(), offset, data, count))
        ThrowInOutError(errno);
}

void BinaryFile::Close()
{
    if (const int failure = fd_.Close(); failure != 0)
        ThrowInOutError(failure);
}

// ---------------------------------------------------------------------------

BufferedWriter::BufferedWriter(BinaryFile file, std::int64_t position)
    : file_(std::move(file))
    , position_(position)
    , buffer_(kWriteBufferSize)
{
}

BufferedWriter::~BufferedWriter()
{
    try {
        if (failed_ == 0)
            Flush();
    } catch (const Error&) {
        // Already on a failure path or closing without Close(); the first
        // error is the one the user sees.
    }
}

void BufferedWriter::Write(const void* data, std::size_t count)
{
    if (failed_ != 0)
        ThrowInOutError(failed_);
    const auto* bytes = static_cast<const char*>(data);
    if (count > buffer_.size() - used_) {
        Flush();
        if (count >= buffer_.size()) {
            WriteOrFail(bytes, count);
            return;
        }
    }
    std::memcpy(buffer_.data() + used_, bytes, count);
    used_ += count;
}

void BufferedWriter::Flush()
{
    if (failed_ != 0)
        ThrowInOutError(failed_);
    if (used_ == 0 || !file_.IsOpen())
        return;
    // Forget the bytes before writing them: a failed write is reported once,
    // not again by the destructor.
    const std::size_t count = used_;
    used_ = 0;
    WriteOrFail(buffer_.data(), count);
}

void BufferedWriter::WriteOrFail(const void* data, std::size_t count)
{
    // After a failed write no later one may succeed (a smaller one might on
    // a full disk): the file would have a gap where the failed bytes belong.
    if (!WriteAll(file_.Descriptor(), position_, data, count)) {
        failed_ = errno;
        ThrowInOutError(failed_);
    }
    position_ += static_cast<std::int64_t>(count);
}

void BufferedWriter::Close()
{
    try {
        Flush();
    } catch (...) {
        file_ = BinaryFile();
        throw;
    }
    file_.Close();
}

// ---------------------------------------------------------------------------

LineReader::LineReader(const std::string& path)
    : file_(path, FileMode::Read)
    , descriptor_(file_.Descriptor())
    , buffer_(kReadBufferSize)
{
}

LineReader::LineReader(int descriptor)
    : descriptor_(descriptor)
    , buffer_(kReadBufferSize)
{
}

// Fills the buffer as far as the stream goes, so that a pipe delivering
// little at a time still costs few calls per line.
bool LineReader::Fill()
{
    begin_ = 0;
    end_ = 0;
    while (!eof_ && end_ < buffer_.size()) {
        const std::int64_t got = ReadNext(descriptor_, buffer_.data() + end_, buffer_.size() - end_);
        if (got <= 0) {
            eof_ = true;
            if (got < 0)
                error_ = errno;
            break;
        }
        end_ += static_cast<std::size_t>(got);
    }
    return end_ > 0;
}

bool LineReader::SkipLine()
{
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        if (feed != nullptr) {
            begin_ += static_cast<std::size_t>(feed - start) + 1;
            return true;
        }
        if (!Fill())
            return false;
    }
}

std::string TooLongLineText(std::string_view line)
{
    constexpr std::size_t kQuoted = 40;
    return "line longer than " + std::to_string(kMaxLineBytes) + " bytes, beginning "
        + QuotedText(line.substr(0, kQuoted)) + "...";
}

std::string TooLongLineTextCzech(std::string_view line)
{
    constexpr std::size_t kQuoted = 40;
    return "řádek je delší než " + std::to_string(kMaxLineBytes) + " bajtů, začíná "
        + QuotedText(line.substr(0, kQuoted)) + "...";
}

void LineReader::Carry(const char* start, std::size_t length)
{
    const std::size_t room = kMaxLineBytes + 1 - std::min(carried_.size(), kMaxLineBytes + 1);
    carried_.append(start, std::min(room, length));
}

bool LineReader::TakeLine(std::string_view& line)
{
    carried_.clear();
    bool carrying = false;
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* feed = static_cast<const char*>(std::memchr(start, '\n', available));
        if (feed != nullptr) {
            const auto length = static_cast<std::size_t>(feed - start);
            begin_ += length + 1;
            if (carrying) {
                Carry(start, length);
                line = carried_;
            } else {
                line = std::string_view(start, length);
            }
            break;
        }
        Carry(start, available);
        carrying = true;
        if (!Fill()) {
            line = carried_;
            break;
        }
    }
    return true;
}

bool LineReader::NextLine(std::string_view& line)
{
    if (begin_ == end_ && !Fill())
        return false;
    ++lineNumber_;
    return TakeLine(line);
}

bool LineReader::NextLineStartingWith(char first, std::string_view& line)
{
    for (;;) {
        if (begin_ == end_ && !Fill())
            return false;
        ++lineNumber_;
        if (buffer_[begin_] == first)
            return TakeLine(line);
        if (!SkipLine())
            return false;
    }
}

bool LineReader::SkipAtStart(std::string_view bytes)
{
    // Fill reads on until the buffer is full or the stream ends, so the
    // start of the stream is all there.
    if (begin_ == end_ && !Fill())
        return false;
    if (!std::string_view(buffer_.data() + begin_, end_ - begin_).starts_with(bytes))
        return false;
    begin_ += bytes.size();
    return true;
}

void LineReader::Close()
{
    file_.Close();
}

// --- The output rule's shared steps ------------------------------------------

namespace files {

TemporarySlot temporaries[kTemporarySlots];

namespace {
std::atomic<std::int64_t> writeBudget { -1 };
} // namespace

bool WriteFaultStrikes(std::size_t count)
{
    const std::int64_t left = writeBudget.load(std::memory_order_relaxed);
    if (left < 0)
        return false;
    if (static_cast<std::int64_t>(count) > left) {
        writeBudget.store(0);
        errno = ENOSPC;
        return true;
    }
    writeBudget.fetch_sub(static_cast<std::int64_t>(count));
    return false;
}

void RememberTemporary(const std::string& path)
{
    if (path.size() >= kTemporaryPathBytes)
        return;
    for (TemporarySlot& slot : temporaries) {
        int expected = 0;
        if (slot.state.compare_exchange_strong(expected, 1)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(2);
            return;
        }
    }
}

void ForgetTemporary(const std::string& path)
{
    for (TemporarySlot& slot : temporaries) {
        if (slot.state.load() == 2 && path == slot.path) {
            slot.state.store(0);
            return;
        }
    }
}

std::string FolderOf(const std::string& path)
{
    const std::size_t separator = LastSeparator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string NameOf(const std::string& path)
{
    const std::size_t separator = LastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Removes what a killed run left beside `target`: its new bytes, never
// finished (".NAME.NNNNNN.tmp"). Only a run that holds the target's run lock
// may call it: no other run of ours is writing them.
void RemoveLeftNewBytes(const std::string& target)
{
    const std::string folder = FolderOf(target);
    // Built by appending: GCC 12 warns of "." + std::string&& (-Wrestrict).
    std::string start = ".";
    start += NameOf(target);
    start += '.';
    const std::string_view suffix = kNewBytesSuffix;
    for (const std::string& name : NamesInFolder(folder)) {
        if (name.size() <= start.size() + suffix.size() || !name.starts_with(start)
            || !name.ends_with(suffix))
            continue;
        const std::string_view digits
            = std::string_view(name).substr(start.size(), name.size() - start.size() - suffix.size());
        if (digits.size() <= 6
            && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            std::string path = folder;
            path += name;
            RemoveIfThere(path);
        }
    }
}

} // namespace files

namespace {

using namespace files;

// The copy of a file kept by its inode goes through a buffer of this size.
constexpr std::size_t kCopyBufferSize = 256 * 1024;

// Copies the whole of one open file over another, which keeps its inode and
// ends where the copy ends. -1 with errno set on failure.
int CopyContents(int from, int to)
{
    std::vector<char> buffer(kCopyBufferSize);
    std::int64_t at = 0;
    for (;;) {
        const std::int64_t got = ReadUpTo(from, at, buffer.data(), buffer.size());
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        if (!WriteAll(to, at, buffer.data(), static_cast<std::size_t>(got)))
            return -1;
        at += got;
    }
    if (!Truncate(to, at) || !FlushToDisk(to))
        return -1;
    return 0;
}

// The finished bytes of `from` into the file `to`, which keeps its inode
// (its other names, its owner). Its own bytes are saved beside it first, on
// disk: a disk too full for that refuses the copy before `to` is touched, and
// a copy that fails half-way puts them back. Signals are held meanwhile; a
// kill leaves the saved bytes beside it.
void CopyInto(const std::string& from, const std::string& to)
{
    BinaryFile source(from, FileMode::ReadWrite); // ours: written for this
    if (!FlushToDisk(source.Descriptor()))
        ThrowInOutError(errno);
    FileDescriptor target = OpenDescriptor(to, OpenFor::ReadWrite);
    if (!target.IsValid())
        ThrowInOutError(errno);

    std::string savedPath;
    FileDescriptor saved(CreateBeside(to, savedPath, kOldBytesSuffix));
    if (!saved.IsValid())
        ThrowInOutError(errno);
    const auto removeSaved = [&savedPath, &saved] {
        saved.Close();
        RemoveIfThere(savedPath);
        ForgetTemporary(savedPath);
    };
    if (CopyContents(target.Get(), saved.Get()) != 0) {
        const int failure = errno;
        removeSaved();
        ThrowInOutError(failure);
    }
    {
        SignalHold hold;
        if (CopyContents(source.Descriptor(), target.Get()) != 0) {
            const int failure = errno;
            // The saved bytes need no more room than they took before.
            if (CopyContents(saved.Get(), target.Get()) == 0)
                removeSaved();
            ThrowInOutError(failure);
        }
        if (const int failure = target.Close(); failure != 0)
            ThrowInOutError(failure);
    }
    removeSaved();
    source.Close();
}

} // namespace

void FailWritesAfter(std::int64_t bytes)
{
    files::writeBudget.store(bytes);
}

OutputFile::~OutputFile()
{
    Discard();
}

void OutputFile::Commit()
{
    if (done_)
        return;
    file_ = BinaryFile(); // in case it was never taken
    if (way_ == Way::Straight) {
        done_ = true;
        return;
    }
    try {
        if (way_ == Way::Rename) {
            if (!MoveIntoPlace(written_, target_, targetExisted_))
                ThrowInOutError(errno);
            ForgetTemporary(written_);
            done_ = true;
            lock_.reset();
            return;
        }
        CopyInto(written_, target_);
    } catch (...) {
        Discard();
        throw;
    }
    Discard();
}

void OutputFile::Discard() noexcept
{
    if (done_)
        return;
    done_ = true;
    file_ = BinaryFile();
    if (way_ != Way::Straight) {
        RemoveIfThere(written_);
        ForgetTemporary(written_);
    }
    lock_.reset();
}

void OutputFile::KeepWhatIsWritten(bool whole) noexcept
{
    if (KeepsEarlierFile() || !whole) {
        Discard();
        return;
    }
    try {
        Commit();
    } catch (...) {
        Discard();
    }
}

RunLock::RunLock(const std::string& output)
    : RunLock(output, std::nothrow)
{
    if (failure_ == EWOULDBLOCK)
        throw FileRefusal(AboutFile(output, kOutputInUse));
    if (failure_ != 0)
        ThrowInOutError(failure_);
}

OutputFileSet::OutputFileSet(const std::vector<std::string>& paths, const std::vector<std::string>& locked)
{
    for (const std::string& path : locked) {
        try {
            locks_.push_back(std::make_unique<RunLock>(path));
        } catch (const FileRefusal&) {
            throw; // another run's lock, named with the output already
        } catch (const InOutError& e) {
            // A lock that cannot be made is the output's folder refusing it.
            throw InOutError(AboutFile(path, e.what()));
        }
    }
    for (const std::string& path : paths)
        RemoveLeftNewBytes(FollowLinks(path));
    for (const std::string& path : paths) {
        try {
            files_.push_back(std::make_unique<OutputFile>(path, OutputUse::Layer));
        } catch (const FileRefusal& e) {
            throw FileRefusal(AboutFile(path, e.what())); // which of the files refused the run
        } catch (const InOutError& e) {
            throw InOutError(AboutFile(path, e.what()));
        }
        files_.back()->TakeFile().Close(); // the writers open it by its path
    }
}

void OutputFileSet::Commit()
{
    try {
        // Every file on disk first: a rename that replaces a file would
        // otherwise wait for its bytes, milliseconds for a large layer, and
        // the renames follow back to back. A signal meanwhile still removes
        // the temporary files.
        for (const auto& file : files_) {
            const FileDescriptor fd = OpenDescriptor(file->WrittenPath(), OpenFor::ReadWrite);
            if (!fd.IsValid() || !FlushToDisk(fd.Get()))
                ThrowInOutError(errno);
        }
        // A file another program holds would stop the moves half-way, some
        // files new and some old: every one is asked first.
        for (const auto& file : files_) {
            if (!file->CopiesBack() && !MayReplace(file->TargetPath()))
                ThrowInOutError(errno);
        }
    } catch (...) {
        Discard();
        throw;
    }
    {
        const SignalHold hold;
        try {
            for (const bool copies : { true, false }) {
                for (const auto& file : files_) {
                    if (file->CopiesBack() == copies)
                        file->Commit();
                }
            }
        } catch (...) {
            Discard();
            throw;
        }
    }
    std::vector<std::string> folders;
    for (const auto& file : files_) {
        const std::string folder = FolderOf(file->WrittenPath());
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const std::string& folder : folders)
        FlushFolder(folder);
}

void OutputFileSet::Discard() noexcept
{
    for (const auto& file : files_)
        file->Discard();
}

} // namespace prevod
