#include "core/base/file_io.h"

#include "core/base/errors.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace prevod {

namespace {

constexpr std::size_t kWriteBufferSize = 256 * 1024;
constexpr std::size_t kReadBufferSize = 256 * 1024;

// Paths that name a descriptor the program already has (the standard output
// above all): they are written straight even when the descriptor is a
// regular file, since that is what the user pointed us at.
bool NamesADescriptor(const std::string& path)
{
    return path == "/dev/stdout" || path == "/dev/stderr" || path.rfind("/dev/fd/", 0) == 0
        || path.rfind("/proc/self/fd/", 0) == 0;
}

// The folder part of a path, up to and with its last '/'; empty for none.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where a path leads after its symbolic links, also when the last link names
// a file that does not exist yet (the file is created there then).
std::string FollowLinks(const std::string& path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info { };
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        const ssize_t length = ::readlink(current.c_str(), resolved, sizeof resolved);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof resolved)
            return current;
        std::string next(resolved, static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : FolderOf(current) + next;
    }
    return current; // a loop of links: opening it reports the error
}

// A new file beside `target`, created exclusively, under a name of dot files
// that marks it as ours; its mode is the one a new file gets (umask applied).
// -1 with errno set when the folder refuses.
int CreateBeside(const std::string& target, std::string& path)
{
    static std::atomic<unsigned> counter { 0 };
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned salt = counter.fetch_add(1) * 2654435761u ^ static_cast<unsigned>(std::time(nullptr))
            ^ static_cast<unsigned>(::getpid()) << 16;
        path = FolderOf(target) + "." + name + "." + std::to_string(salt % 1000000u) + ".tmp";
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Copies the whole of one file over another, which keeps its inode.
void CopyInto(const std::string& from, const std::string& to)
{
    BinaryFile source(from, FileMode::Read);
    const int fd = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        ThrowInOutError(errno);
    FileDescriptor target(fd);
    std::vector<char> buffer(kWriteBufferSize);
    std::int64_t at = 0;
    for (;;) {
        const std::size_t got = source.ReadSomeAt(at, buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (!WriteAll(target.Get(), at, buffer.data(), got))
            ThrowInOutError(errno);
        at += static_cast<std::int64_t>(got);
    }
    if (::ftruncate(target.Get(), at) != 0)
        ThrowInOutError(errno);
    if (const int failure = target.Close(); failure != 0)
        ThrowInOutError(failure);
    source.Close();
}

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

bool IsReadOnlyMode(mode_t mode)
{
    return (mode & 0222) == 0;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat infoA { };
    struct stat infoB { };
    if (::stat(a.c_str(), &infoA) == 0 && ::stat(b.c_str(), &infoB) == 0)
        return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
    namespace fs = std::filesystem;
    std::error_code errorA, errorB;
    const fs::path canonicalA = fs::weakly_canonical(fs::absolute(a), errorA);
    const fs::path canonicalB = fs::weakly_canonical(fs::absolute(b), errorB);
    return !errorA && !errorB && canonicalA == canonicalB;
}

bool HasReadOnlyMode(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && IsReadOnlyMode(info.st_mode);
}

void RemoveFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        ThrowInOutError(errno);
}

std::int64_t ReadUpTo(int fd, std::int64_t offset, void* data, std::size_t count)
{
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, bytes + done, count - done, offset + static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool WriteAll(int fd, std::int64_t offset, const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < count) {
        ssize_t put = ::pwrite(fd, bytes + done, count - done, offset + static_cast<off_t>(done));
        if (put < 0 && errno == ESPIPE)
            put = ::write(fd, bytes + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// ---------------------------------------------------------------------------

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

int FileDescriptor::Close()
{
    if (fd_ < 0)
        return 0;
    const int fd = fd_;
    fd_ = -1;
    // The descriptor is gone even when close() reports a failure; retrying
    // could close a descriptor another part of the program has just opened.
    return ::close(fd) == 0 ? 0 : errno;
}

// ---------------------------------------------------------------------------

BinaryFile::BinaryFile(const std::string& path, FileMode mode)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case FileMode::Create:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case FileMode::ReadWrite:
        flags |= O_RDWR;
        break;
    case FileMode::Read:
        flags |= O_RDONLY;
        break;
    }
    if (mode != FileMode::Read && HasReadOnlyMode(path))
        ThrowInOutError(EACCES);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        ThrowInOutError(errno);
    fd_ = FileDescriptor(fd);

    struct stat info { };
    if (::fstat(fd, &info) != 0)
        ThrowInOutError(errno);
    if (S_ISDIR(info.st_mode))
        ThrowInOutError(EISDIR);
}

std::int64_t BinaryFile::Size() const
{
    struct stat info { };
    if (::fstat(fd_.Get(), &info) != 0)
        ThrowInOutError(errno);
    return info.st_size;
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

OutputFile::OutputFile(const std::string& path)
    : target_(path)
{
    struct stat info { };
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (NamesADescriptor(path) || (exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))) {
        OpenStraight(path);
        return;
    }
    if (exists && S_ISDIR(info.st_mode))
        ThrowInOutError(EISDIR);
    target_ = FollowLinks(path);
    targetExisted_ = exists;
    // The rename would replace a file that we may not write; refuse it as an
    // open for writing would, root included for the read-only attribute.
    if (exists && (HasReadOnlyMode(target_) || ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0))
        ThrowInOutError(EACCES);

    const int fd = CreateBeside(target_, written_);
    if (fd < 0) {
        const int failure = errno;
        // A file the user may write in a folder where we may not create one:
        // written straight, as the only way left.
        if (exists && (failure == EACCES || failure == EPERM || failure == EROFS)) {
            OpenStraight(target_);
            return;
        }
        ThrowInOutError(failure);
    }
    file_ = BinaryFile(FileDescriptor(fd));
    way_ = Way::Rename;
    if (exists) {
        // Owner first: fchown clears set-user-ID bits, which fchmod sets again.
        const bool owned = ::fchown(fd, info.st_uid, info.st_gid) == 0
            || (info.st_uid == ::geteuid() && info.st_gid == ::getegid());
        if (::fchmod(fd, info.st_mode & 07777) != 0 || !owned || info.st_nlink > 1)
            way_ = Way::CopyBack;
    }
}

void OutputFile::OpenStraight(const std::string& path)
{
    way_ = Way::Straight;
    written_ = path;
    if (HasReadOnlyMode(path))
        ThrowInOutError(EACCES);
    // Write only: a named pipe then waits for its reader, rather than taking
    // the bytes into a pipe nobody reads.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        ThrowInOutError(errno);
    file_ = BinaryFile(FileDescriptor(fd));
    struct stat info { };
    regular_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

void OutputFile::Commit()
{
    if (done_)
        return;
    done_ = true;
    file_ = BinaryFile(); // in case it was never taken
    if (way_ == Way::Straight)
        return;
    try {
        if (way_ == Way::Rename) {
            if (::rename(written_.c_str(), target_.c_str()) != 0)
                ThrowInOutError(errno);
            return;
        }
        CopyInto(written_, target_);
    } catch (...) {
        ::unlink(written_.c_str());
        throw;
    }
    ::unlink(written_.c_str());
}

void OutputFile::Discard() noexcept
{
    if (done_)
        return;
    done_ = true;
    file_ = BinaryFile();
    if (way_ != Way::Straight)
        ::unlink(written_.c_str());
}

void OutputFile::KeepWhatIsWritten() noexcept
{
    if (KeepsEarlierFile()) {
        Discard();
        return;
    }
    try {
        Commit();
    } catch (...) {
        Discard();
    }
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
        Flush();
    } catch (const Error&) {
        // Already on a failure path or closing without Close(); the first
        // error is the one the user sees.
    }
}

void BufferedWriter::Write(const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const char*>(data);
    if (count > buffer_.size() - used_) {
        Flush();
        if (count >= buffer_.size()) {
            file_.WriteAt(position_, bytes, count);
            position_ += static_cast<std::int64_t>(count);
            return;
        }
    }
    std::memcpy(buffer_.data() + used_, bytes, count);
    used_ += count;
}

void BufferedWriter::Flush()
{
    if (used_ == 0 || !file_.IsOpen())
        return;
    // Forget the bytes before writing them: a failed write is reported once,
    // not again by the destructor.
    const std::size_t count = used_;
    used_ = 0;
    file_.WriteAt(position_, buffer_.data(), count);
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
        const ssize_t got = ::read(descriptor_, buffer_.data() + end_, buffer_.size() - end_);
        if (got < 0 && errno == EINTR)
            continue;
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
                carried_.append(start, length);
                line = carried_;
            } else {
                line = std::string_view(start, length);
            }
            break;
        }
        carried_.append(start, available);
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

bool MappedPrefix::Map(int fd, std::size_t length)
{
    Unmap();
    void* data = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED)
        return false;
    data_ = static_cast<std::uint8_t*>(data);
    length_ = length;
    return true;
}

void MappedPrefix::Unmap()
{
    if (data_ != nullptr)
        ::munmap(data_, length_);
    data_ = nullptr;
    length_ = 0;
}

} // namespace prevod
