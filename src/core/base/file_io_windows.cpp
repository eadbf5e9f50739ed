// The file layer on Windows: the same rules as file_io_posix.cpp through
// Win32. Paths arrive in UTF-8 and reach the system as UTF-16; descriptors
// are the C runtime's, over handles opened with every sharing flag, so that
// a file being written can still be removed or renamed (the signals' work
// here falls to a console control handler); locks are LockFileEx on a byte
// far past the end of any file, so that they bind only other lockers, as
// flock does.
#include "core/base/file_io.h"

#include "core/base/errors.h"
#include "core/base/file_io_system.h"
#include "core/base/paths.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <process.h>
#include <utility>
#include <vector>

namespace prevod {

using namespace files;

namespace {

// The locked byte: beyond the end of any file, so never one a reader needs.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int length
        = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

// The errno value of a Win32 failure, for the user's texts of InOutErrorText.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    default:
        return EIO;
    }
}

void SetErrnoFromLastError()
{
    errno = ErrnoOf(::GetLastError());
}

HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool IsDiskFile(int fd)
{
    const HANDLE handle = HandleOf(fd);
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK;
}

// Opens a file with every sharing flag and hands its handle to the C
// runtime as a binary descriptor, never inherited; -1 with errno set.
int OpenShared(const std::string& path, DWORD access, DWORD disposition)
{
    const HANDLE handle
        = ::CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return -1;
    }
    const int flags = _O_BINARY | _O_NOINHERIT | ((access & GENERIC_WRITE) != 0 ? 0 : _O_RDONLY);
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        ::CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    DWORD links = 0;
};

bool IdentityOfHandle(HANDLE handle, FileIdentity& identity)
{
    BY_HANDLE_FILE_INFORMATION information {};
    if (!::GetFileInformationByHandle(handle, &information))
        return false;
    identity = { information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow,
        information.nNumberOfLinks };
    return true;
}

bool IdentityOfPath(const std::string& path, FileIdentity& identity)
{
    const HANDLE handle
        = ::CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool known = IdentityOfHandle(handle, identity);
    ::CloseHandle(handle);
    return known;
}

bool SameIdentity(const FileIdentity& a, const FileIdentity& b)
{
    return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

// Threads now putting files in place (SignalHold): the handler waits for them.
std::atomic<int> holds { 0 };

// Ctrl+C, Ctrl+Break, a closed console window, a logoff or a shutdown: the
// temporary files go (the handles were opened to allow it), then the
// default handler ends the program. It runs on a thread of its own, so it
// waits for a set of files being put in place to be whole first.
BOOL WINAPI RemoveTemporariesOnControl(DWORD)
{
    while (holds.load() > 0)
        ::Sleep(1);
    for (TemporarySlot& slot : temporaries) {
        if (slot.state.load() == 2)
            ::DeleteFileW(Wide(slot.path).c_str());
    }
    return FALSE;
}

// The console and the null device, named as such: written straight.
bool NamesADevice(const std::string& path)
{
    std::string name = NameOf(path);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name == "CON" || name == "NUL" || name == "CONOUT$" || name == "CONIN$";
}

bool LockByte(int fd, DWORD flags)
{
    OVERLAPPED place {};
    place.Offset = kLockOffsetLow;
    place.OffsetHigh = kLockOffsetHigh;
    if (::LockFileEx(HandleOf(fd), flags | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place))
        return true;
    SetErrnoFromLastError();
    if (::GetLastError() == ERROR_LOCK_VIOLATION || ::GetLastError() == ERROR_IO_PENDING)
        errno = EWOULDBLOCK;
    return false;
}

} // namespace

namespace files {

int CreateBeside(const std::string& target, std::string& path, const char* suffix)
{
    static std::atomic<unsigned> counter { 0 };
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned salt = counter.fetch_add(1) * 2654435761u ^ static_cast<unsigned>(std::time(nullptr))
            ^ static_cast<unsigned>(::_getpid()) << 16;
        path = FolderOf(target) + "." + NameOf(target) + "." + std::to_string(salt % 1000000u) + suffix;
        RememberTemporary(path);
        const int fd = OpenShared(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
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
    if (!IsDiskFile(fd))
        return true;
    if (!::FlushFileBuffers(HandleOf(fd))) {
        SetErrnoFromLastError();
        return false;
    }
    return true;
}

// Puts the written file in the target's place: ReplaceFileW keeps what the
// earlier file had besides its bytes (attributes, permissions, creation
// time); a target that did not exist is a plain move.
bool MoveIntoPlace(const std::string& written, const std::string& target, bool targetExisted)
{
    const std::wstring from = Wide(written);
    const std::wstring to = Wide(target);
    if (targetExisted
        && ::ReplaceFileW(
            to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    SetErrnoFromLastError();
    return false;
}

bool MayReplace(const std::string& target)
{
    const HANDLE handle
        = ::CreateFileW(Wide(target).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return true; // nothing there to hold
    errno = ErrnoOf(error);
    return false;
}

std::string FollowLinks(const std::string& path)
{
    // Links are rare on Windows, and ReplaceFileW keeps what a file has.
    return path;
}

void FlushFolder(const std::string&)
{
    // NTFS writes a folder's entries with the moves into it.
}

std::vector<std::string> NamesInFolder(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found {};
    const HANDLE search
        = ::FindFirstFileW(Wide((folder.empty() ? std::string(".\\") : folder) + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const int length
            = ::WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
        std::string name(static_cast<std::size_t>(std::max(length, 1) - 1), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name.data(), length, nullptr, nullptr);
        names.push_back(std::move(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

} // namespace files

bool SameFile(const std::string& a, const std::string& b)
{
    FileIdentity identityA, identityB;
    if (IdentityOfPath(a, identityA) && IdentityOfPath(b, identityB))
        return SameIdentity(identityA, identityB);
    namespace fs = std::filesystem;
    std::error_code errorA, errorB;
    const fs::path canonicalA = fs::weakly_canonical(fs::absolute(fs::path(Wide(a))), errorA);
    const fs::path canonicalB = fs::weakly_canonical(fs::absolute(fs::path(Wide(b))), errorB);
    // Names on Windows are told apart without regard to case.
    return !errorA && !errorB && ::_wcsicmp(canonicalA.c_str(), canonicalB.c_str()) == 0;
}

bool HasReadOnlyMode(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0
        && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void RemoveFile(const std::string& path)
{
    if (!::DeleteFileW(Wide(path).c_str()))
        ThrowInOutError(ErrnoOf(::GetLastError()));
}

void RemoveIfThere(const std::string& path) noexcept
{
    ::DeleteFileW(Wide(path).c_str());
}

void GuardProcessFiles()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (HandleOf(fd) == INVALID_HANDLE_VALUE) {
            const int opened = ::_wopen(L"NUL", _O_RDWR | _O_BINARY);
            if (opened >= 0 && opened != fd) {
                ::_dup2(opened, fd);
                ::_close(opened);
            }
        }
        // Bytes as they are: no carriage returns added, no Ctrl+Z end.
        ::_setmode(fd, _O_BINARY);
    }
    ::SetConsoleCtrlHandler(RemoveTemporariesOnControl, TRUE);
    // The messages are UTF-8, as the manifest makes every narrow string.
    ::SetConsoleOutputCP(CP_UTF8);
}

SignalHold::SignalHold()
{
    holds.fetch_add(1);
}

SignalHold::~SignalHold()
{
    holds.fetch_sub(1);
}

bool IsLockedElsewhere(const std::string& path)
{
    const FileDescriptor fd(OpenShared(path, GENERIC_READ, OPEN_EXISTING));
    return fd.IsValid() && IsDiskFile(fd.Get()) && !LockByte(fd.Get(), LOCKFILE_EXCLUSIVE_LOCK)
        && errno == EWOULDBLOCK;
}

void RequireRegularFile(const std::string& path)
{
    const PathInfo info = InfoOf(path);
    if (info.exists && !info.regular && !info.directory)
        throw InOutError(kNotRegularFile);
}

std::int64_t ReadUpTo(int fd, std::int64_t offset, void* data, std::size_t count)
{
    auto* bytes = static_cast<char*>(data);
    if (!IsDiskFile(fd)) {
        std::size_t done = 0;
        while (done < count) {
            const int got = ::_read(
                fd, bytes + done, static_cast<unsigned>(std::min<std::size_t>(count - done, 1 << 30)));
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        return static_cast<std::int64_t>(done);
    }
    const HANDLE handle = HandleOf(fd);
    std::size_t done = 0;
    while (done < count) {
        const std::int64_t at = offset + static_cast<std::int64_t>(done);
        OVERLAPPED place {};
        place.Offset = static_cast<DWORD>(at);
        place.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count - done, 1 << 30));
        if (!::ReadFile(handle, bytes + done, asked, &got, &place)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            SetErrnoFromLastError();
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t ReadNext(int fd, void* data, std::size_t count)
{
    const int got = ::_read(fd, data, static_cast<unsigned>(std::min<std::size_t>(count, 1 << 30)));
    if (got < 0 && errno == 0)
        errno = EIO;
    return got;
}

bool WriteAll(int fd, std::int64_t offset, const void* data, std::size_t count)
{
    if (WriteFaultStrikes(count))
        return false;
    const auto* bytes = static_cast<const char*>(data);
    const HANDLE handle = HandleOf(fd);
    const bool positioned = IsDiskFile(fd);
    std::size_t done = 0;
    while (done < count) {
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count - done, 1 << 30));
        DWORD put = 0;
        BOOL written;
        if (positioned) {
            const std::int64_t at = offset + static_cast<std::int64_t>(done);
            OVERLAPPED place {};
            place.Offset = static_cast<DWORD>(at);
            place.OffsetHigh = static_cast<DWORD>(at >> 32);
            written = ::WriteFile(handle, bytes + done, asked, &put, &place);
        } else {
            written = ::WriteFile(handle, bytes + done, asked, &put, nullptr);
        }
        if (!written) {
            SetErrnoFromLastError();
            return false;
        }
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        done += put;
    }
    return true;
}

int FileDescriptor::Close()
{
    if (fd_ < 0)
        return 0;
    const int fd = fd_;
    fd_ = -1;
    return ::_close(fd) == 0 ? 0 : errno;
}

BinaryFile::BinaryFile(const std::string& path, FileMode mode)
{
    if (mode != FileMode::Read && HasReadOnlyMode(path))
        ThrowInOutError(EACCES);
    const PathInfo info = InfoOf(path);
    if (info.directory)
        ThrowInOutError(EISDIR);
    int fd = -1;
    switch (mode) {
    case FileMode::Create:
        fd = OpenShared(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
        if (fd >= 0 && !Truncate(fd, 0)) {
            const int failure = errno;
            ::_close(fd);
            ThrowInOutError(failure);
        }
        break;
    case FileMode::ReadWrite:
        fd = OpenShared(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
        break;
    case FileMode::Read:
        fd = OpenShared(path, GENERIC_READ, OPEN_EXISTING);
        break;
    }
    if (fd < 0)
        ThrowInOutError(errno);
    fd_ = FileDescriptor(fd);
}

OutputFile::OutputFile(const std::string& path, OutputUse use)
    : target_(path)
{
    const PathInfo info = InfoOf(path);
    const bool exists = info.exists;
    const bool layer = use == OutputUse::Layer;
    if (NamesADevice(path) || (exists && !info.regular && !info.directory)) {
        if (layer)
            throw InOutError(kNotRegularFile);
        OpenStraight(path);
        return;
    }
    if (exists && info.directory)
        ThrowInOutError(EISDIR);
    targetExisted_ = exists;
    if (exists && info.readOnly)
        ThrowInOutError(EACCES);

    if (!layer) {
        // Before anything is made beside the target: the lock first, then
        // what a killed run left there goes.
        lock_ = std::make_unique<RunLock>(path, std::nothrow);
        if (const int failure = lock_->Failure(); failure != 0) {
            lock_.reset();
            if (failure == EWOULDBLOCK)
                throw FileRefusal(AboutFile(path, kOutputInUse));
            if (exists && failure == EACCES) {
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
        if (!layer && exists && failure == EACCES) {
            OpenStraight(target_);
            return;
        }
        ThrowInOutError(failure);
    }
    file_ = BinaryFile(FileDescriptor(fd));
    way_ = Way::Rename;
    FileIdentity identity;
    // A file with other names keeps them: its bytes are copied in.
    if (exists && IdentityOfPath(target_, identity) && identity.links > 1)
        way_ = Way::CopyBack;
}

void OutputFile::OpenStraight(const std::string& path)
{
    way_ = Way::Straight;
    written_ = path;
    if (HasReadOnlyMode(path))
        ThrowInOutError(EACCES);
    const int fd = OpenShared(path, GENERIC_WRITE, OPEN_ALWAYS);
    if (fd < 0)
        ThrowInOutError(errno);
    regular_ = IsDiskFile(fd);
    if (regular_ && !Truncate(fd, 0)) {
        const int failure = errno;
        ::_close(fd);
        ThrowInOutError(failure);
    }
    file_ = BinaryFile(FileDescriptor(fd));
}

RunLock::RunLock(const std::string& output, std::nothrow_t)
{
    path_ = FolderOf(output) + "." + NameOf(output) + ".lock";
    for (int attempt = 0; attempt < 100; ++attempt) {
        FileDescriptor fd(OpenShared(path_, GENERIC_READ, OPEN_ALWAYS));
        if (!fd.IsValid()) {
            failure_ = errno;
            return;
        }
        if (!LockByte(fd.Get(), LOCKFILE_EXCLUSIVE_LOCK)) {
            failure_ = errno;
            return;
        }
        // The lock holds only while the file is still the one under the name.
        FileIdentity held, named;
        if (IdentityOfHandle(HandleOf(fd.Get()), held) && IdentityOfPath(path_, named)
            && SameIdentity(held, named)) {
            ::SetFileAttributesW(Wide(path_).c_str(), FILE_ATTRIBUTE_HIDDEN);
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
    RemoveIfThere(path_);
    ForgetTemporary(path_);
    fd_.Close();
}

// A shared mapping would hold the table's file against renames and
// removals: the caller writes the record count as usual.
bool MappedPrefix::Map(int, std::size_t)
{
    return false;
}

void MappedPrefix::Unmap()
{
    data_ = nullptr;
    length_ = 0;
}

PathInfo InfoOf(const std::string& path)
{
    PathInfo info;
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
        SetErrnoFromLastError();
        return info;
    }
    info.exists = true;
    info.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.regular = !info.directory && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
    info.readOnly = !info.directory && (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    info.size = static_cast<std::int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    return info;
}

bool TryLock(int fd, LockKind kind)
{
    return LockByte(fd, kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
}

std::int64_t SizeOf(int fd)
{
    LARGE_INTEGER size {};
    if (!::GetFileSizeEx(HandleOf(fd), &size)) {
        SetErrnoFromLastError();
        return -1;
    }
    return size.QuadPart;
}

bool Truncate(int fd, std::int64_t length)
{
    FILE_END_OF_FILE_INFO end {};
    end.EndOfFile.QuadPart = length;
    if (!::SetFileInformationByHandle(HandleOf(fd), FileEndOfFileInfo, &end, sizeof end)) {
        SetErrnoFromLastError();
        return false;
    }
    return true;
}

FileDescriptor OpenDescriptor(const std::string& path, OpenFor use)
{
    switch (use) {
    case OpenFor::Read:
        return FileDescriptor(OpenShared(path, GENERIC_READ, OPEN_EXISTING));
    case OpenFor::ReadWrite:
        return FileDescriptor(OpenShared(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING));
    case OpenFor::CreateOrOpen:
        return FileDescriptor(OpenShared(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS));
    case OpenFor::CreateNew:
        return FileDescriptor(OpenShared(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW));
    }
    return FileDescriptor();
}

} // namespace prevod
