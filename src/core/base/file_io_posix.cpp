// The file layer on POSIX systems: descriptors, the output rule with its
// temporary files and renames, advisory locks (flock) and the signals that
// remove what a cut run leaves.
#include "core/base/file_io.h"

#include "core/base/errors.h"
#include "core/base/file_io_system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace prevod {

using namespace files;

namespace {

// No write bit at all: the read-only attribute.
bool IsReadOnlyMode(mode_t mode)
{
    return (mode & 0222) == 0;
}

static_assert(sizeof(sigset_t) <= 128 && alignof(sigset_t) <= 8, "SignalHold keeps a sigset_t");

sigset_t& SavedMask(unsigned char* bytes)
{
    return *reinterpret_cast<sigset_t*>(bytes);
}

// Removes the temporary files and lets the signal do what it would have done
// without us (SA_RESETHAND has put the default action back; the signal,
// raised again, is delivered once the handler returns). Only unlink and
// raise: both async-signal-safe.
void RemoveTemporariesOnSignal(int signalNumber)
{
    const int savedErrno = errno;
    for (TemporarySlot& slot : temporaries) {
        if (slot.state.load() == 2)
            ::unlink(slot.path);
    }
    errno = savedErrno;
    ::raise(signalNumber);
}

constexpr int kCleanedSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };

// Paths that name a descriptor the program already has (the standard output
// above all): they are written straight even when the descriptor is a
// regular file, since that is what the user pointed us at.
bool NamesADescriptor(const std::string& path)
{
    return path == "/dev/stdout" || path == "/dev/stderr" || path.rfind("/dev/fd/", 0) == 0
        || path.rfind("/proc/self/fd/", 0) == 0;
}

} // namespace

namespace files {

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
// that marks it as ours (".NAME.NNNNNN" and the suffix); its mode is the one
// a new file gets (umask applied). -1 with errno set when the folder refuses.
int CreateBeside(const std::string& target, std::string& path, const char* suffix)
{
    static std::atomic<unsigned> counter { 0 };
    const std::string name = NameOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned salt = counter.fetch_add(1) * 2654435761u ^ static_cast<unsigned>(std::time(nullptr))
            ^ static_cast<unsigned>(::getpid()) << 16;
        path = FolderOf(target) + "." + name + "." + std::to_string(salt % 1000000u) + suffix;
        // Remembered before it exists, so that no instant has it unknown to
        // the signal handler.
        RememberTemporary(path);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        const int failure = errno;
        ForgetTemporary(path);
        errno = failure;
        if (errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool FlushToDisk(int fd)
{
    return ::fsync(fd) == 0;
}

void FlushFolder(const std::string& folder)
{
    const FileDescriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.IsValid())
        ::fsync(fd.Get());
}

bool MayReplace(const std::string&)
{
    return true; // a rename replaces a file whoever has it open
}

bool MoveIntoPlace(const std::string& written, const std::string& target, bool)
{
    return ::rename(written.c_str(), target.c_str()) == 0;
}

std::vector<std::string> NamesInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr)
        return names;
    while (const dirent* entry = ::readdir(listing))
        names.emplace_back(entry->d_name);
    ::closedir(listing);
    return names;
}

} // namespace files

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

void RemoveIfThere(const std::string& path) noexcept
{
    ::unlink(path.c_str());
}

void GuardProcessFiles()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor: this one.
            const int opened = ::open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd)
                ::close(opened);
        }
    }
    struct sigaction action { };
    action.sa_handler = RemoveTemporariesOnSignal;
    action.sa_flags = SA_RESETHAND;
    ::sigemptyset(&action.sa_mask);
    for (const int signalNumber : kCleanedSignals) {
        // A signal the caller's parent told us to ignore stays ignored.
        struct sigaction earlier { };
        if (::sigaction(signalNumber, nullptr, &earlier) == 0 && earlier.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

SignalHold::SignalHold()
{
    sigset_t held;
    ::sigemptyset(&held);
    for (const int signalNumber : kCleanedSignals)
        ::sigaddset(&held, signalNumber);
    new (saved_) sigset_t;
    ::pthread_sigmask(SIG_BLOCK, &held, &SavedMask(saved_));
}

SignalHold::~SignalHold()
{
    ::pthread_sigmask(SIG_SETMASK, &SavedMask(saved_), nullptr);
}

bool IsLockedElsewhere(const std::string& path)
{
    // Without waiting for a writer, should the path name a pipe.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return fd.IsValid() && ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

void RequireRegularFile(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        throw InOutError(kNotRegularFile);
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

std::int64_t ReadNext(int fd, void* data, std::size_t count)
{
    for (;;) {
        const ssize_t got = ::read(fd, data, count);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool WriteAll(int fd, std::int64_t offset, const void* data, std::size_t count)
{
    if (WriteFaultStrikes(count))
        return false;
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

// ---------------------------------------------------------------------------

OutputFile::OutputFile(const std::string& path, OutputUse use)
    : target_(path)
{
    struct stat info { };
    const bool exists = ::stat(path.c_str(), &info) == 0;
    // A loop of links or a file where a folder should be: the system's reason,
    // never a new file in place of the link.
    if (!exists && errno != ENOENT)
        ThrowInOutError(errno);
    const bool layer = use == OutputUse::Layer;
    if (NamesADescriptor(path) || (exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))) {
        if (layer)
            throw InOutError(kNotRegularFile);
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

    if (!layer) {
        // Before anything is made beside the target: the lock first, then
        // what a killed run left there goes.
        lock_ = std::make_unique<RunLock>(path, std::nothrow);
        if (const int failure = lock_->Failure(); failure != 0) {
            lock_.reset();
            if (failure == EWOULDBLOCK)
                throw FileRefusal(AboutFile(path, kOutputInUse));
            if (exists && (failure == EACCES || failure == EPERM || failure == EROFS)) {
                OpenStraight(target_);
                return;
            }
            ThrowInOutError(failure);
        }
        RemoveLeftNewBytes(target_);
    }
    const int fd = CreateBeside(target_, written_);
    if (fd < 0) {
        const int failure = errno;
        // A file the user may write in a folder where we may not create one:
        // written straight, as the only way left to a stream.
        if (!layer && exists && (failure == EACCES || failure == EPERM || failure == EROFS)) {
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

RunLock::RunLock(const std::string& output, std::nothrow_t)
{
    const std::string target = FollowLinks(output);
    path_ = FolderOf(target) + "." + NameOf(target) + ".lock";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Read-only: a lock file another user made may be locked all the same.
        FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666));
        if (!fd.IsValid()) {
            failure_ = errno;
            return;
        }
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            failure_ = errno;
            return;
        }
        // The lock holds only while the file is still the one under the
        // name: a run that has just let go removed it, and the next run
        // locks the file that is there now. Only a lock file we hold is
        // one a signal may remove.
        struct stat held { };
        struct stat named { };
        if (::fstat(fd.Get(), &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino) {
            RememberTemporary(path_);
            fd_ = std::move(fd);
            failure_ = 0;
            return;
        }
    }
    failure_ = EWOULDBLOCK;
}

RunLock::~RunLock()
{
    if (!fd_.IsValid())
        return;
    // Removed while still held, so that no other run locks it in between.
    ::unlink(path_.c_str());
    ForgetTemporary(path_);
    fd_.Close();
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

PathInfo InfoOf(const std::string& path)
{
    PathInfo info;
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return info;
    info.exists = true;
    info.directory = S_ISDIR(status.st_mode);
    info.regular = S_ISREG(status.st_mode);
    info.readOnly = IsReadOnlyMode(status.st_mode);
    info.size = status.st_size;
    return info;
}

bool TryLock(int fd, LockKind kind)
{
    return ::flock(fd, (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
}

std::int64_t SizeOf(int fd)
{
    struct stat status { };
    if (::fstat(fd, &status) != 0)
        return -1;
    return status.st_size;
}

bool Truncate(int fd, std::int64_t length)
{
    return ::ftruncate(fd, length) == 0;
}

FileDescriptor OpenDescriptor(const std::string& path, OpenFor use)
{
    int flags = O_CLOEXEC;
    switch (use) {
    case OpenFor::Read:
        flags |= O_RDONLY;
        break;
    case OpenFor::ReadWrite:
        flags |= O_RDWR;
        break;
    case OpenFor::CreateOrOpen:
        flags |= O_RDWR | O_CREAT;
        break;
    case OpenFor::CreateNew:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    }
    return FileDescriptor(::open(path.c_str(), flags, 0666));
}

} // namespace prevod
