// What the file layer does alike on every system: the user's texts of the
// failures, the buffered writer and the line reader over the descriptors
// that file_io_posix.cpp or file_io_windows.cpp open.
#include "core/base/file_io.h"

#include "core/base/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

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

} // namespace prevod
