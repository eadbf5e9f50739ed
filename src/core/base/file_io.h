#pragma once
// The binary and text files of the exchange formats: POSIX descriptors owned
// by small RAII classes, and the one place where a failing system call becomes
// the input/output error the user is shown.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <memory>
#include <new>

namespace prevod {

// The standard descriptors, on every system.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kFileAccessDenied = "File access denied";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kReadBeyondEndOfFile = "Read beyond end of file";
// A file that must be read twice, or written at chosen positions, named as a
// pipe, a device or the like.
inline constexpr const char* kNotRegularFile = "Not a regular file";
// Another run writes the same output; the text is followed by its path.
inline constexpr const char* kOutputInUse = "do výstupu právě zapisuje jiný převod";

// The longest line a line reader hands out whole: a longer one is read past
// in constant memory and handed out as its first bytes, marked too long.
inline constexpr std::size_t kMaxLineBytes = 1 << 20;

// The user's text for an errno value: ENOENT "File not found"; EACCES, EPERM,
// EISDIR, EROFS "File access denied"; ENOSPC, EFBIG "Disk full"; any other the
// system's short English description.
std::string InOutErrorText(int errorNumber);
[[noreturn]] void ThrowInOutError(int errorNumber);
[[noreturn]] void ThrowReadBeyondEndOfFile();

// True when the file exists and has the read-only attribute: on POSIX no
// write bit at all in its mode. Write access is refused to such a file even
// for root, who would otherwise pass every permission check.
bool HasReadOnlyMode(const std::string& path);

// True when both paths name the same file: the same inode when both exist,
// the same normalised absolute path otherwise. An output is refused when it
// would be its own input.
bool SameFile(const std::string& a, const std::string& b);

// Deletes a file; a failure is the input/output error.
void RemoveFile(const std::string& path);
// Deletes a file when it is there, on a best effort basis: what a failed
// run does to the files it made.
void RemoveIfThere(const std::string& path) noexcept;

// What a program that writes files does first: descriptors 0, 1 and 2 that
// are closed are opened on /dev/null, so that no file the program opens
// later becomes its standard input, output or error; and SIGINT, SIGTERM,
// SIGHUP and SIGQUIT remove every temporary file of the output files then
// open before the program ends by the signal, as it would have without us.
void GuardProcessFiles();

// Holds SIGINT, SIGTERM, SIGHUP and SIGQUIT for the calling thread while it
// lives: what puts a set of files in place is not cut by them. A signal that
// came meanwhile takes effect when the hold ends.
class SignalHold {
public:
    SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;
    ~SignalHold();

private:
    // The thread's signal mask as it was (a sigset_t on POSIX), kept here
    // as bytes so that this header names no system type.
    alignas(8) unsigned char saved_[128];
};

// True when the path names a file on which another program holds an
// advisory lock (flock), found without waiting and without keeping a lock.
bool IsLockedElsewhere(const std::string& path);

// Throws InOutError (kNotRegularFile) when the path names something that
// exists and is not a regular file (a pipe, a device), without opening it.
void RequireRegularFile(const std::string& path);

// pread/pwrite to the end, across interrupted and partial transfers, without
// throwing. A descriptor that cannot seek (a pipe, a terminal) is written in
// sequence, the offset then being where the stream stands. ReadUpTo gives the number of bytes read (fewer at
// the end of the file) or -1 with errno set; WriteAll gives false with errno set.
std::int64_t ReadUpTo(int fd, std::int64_t offset, void* data, std::size_t count);
// read(): the next bytes of a stream, up to `count`, across interrupted
// calls; 0 at its end, -1 with errno set.
std::int64_t ReadNext(int fd, void* data, std::size_t count);
bool WriteAll(int fd, std::int64_t offset, const void* data, std::size_t count);

// What a path names, links followed. `exists` is false when it names
// nothing (errno then tells why).
struct PathInfo {
    bool exists = false;
    bool directory = false;
    bool regular = false;
    bool readOnly = false; // the read-only attribute: no write bit at all
    std::int64_t size = 0;
};
PathInfo InfoOf(const std::string& path);

// An advisory lock on a whole open file, taken without waiting; false when
// another program holds one that excludes it, or the system refuses.
enum class LockKind { Shared, Exclusive };
bool TryLock(int fd, LockKind kind);

// The size of an open file, or -1 with errno set.
std::int64_t SizeOf(int fd);
// Cuts or extends an open file to `length` bytes; false with errno set.
bool Truncate(int fd, std::int64_t length);

// A fault of the tests' choosing, for a system that has no file size limit
// to set (Windows): once `bytes` more bytes have been written through
// WriteAll, every write fails as on a full disk (ENOSPC). Negative, the
// default, switches it off.
void FailWritesAfter(std::int64_t bytes);

// Owns one descriptor and closes it when it goes out of scope.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd)
        : fd_(fd)
    {
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    int Get() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }
    // Closes now; the errno of a failing close(), 0 on success or when empty.
    int Close();

private:
    int fd_ = -1;
};

// How OpenDescriptor opens a file: binary, never inherited by a program
// started meanwhile.
enum class OpenFor {
    Read, // existing file, read only
    ReadWrite, // existing file, read and write
    CreateOrOpen, // read and write, made when missing, its bytes kept
    CreateNew, // read and write, made here: fails (EEXIST) when it exists
};
// Opens without throwing: an invalid descriptor with errno set on failure.
FileDescriptor OpenDescriptor(const std::string& path, OpenFor use);

// The first bytes of an open file mapped into memory, shared with the file:
// a store there is in the file at once, without a system call. Used for the
// record count that a table rewrites after every append.
class MappedPrefix {
public:
    MappedPrefix() = default;
    MappedPrefix(const MappedPrefix&) = delete;
    MappedPrefix& operator=(const MappedPrefix&) = delete;
    ~MappedPrefix() { Unmap(); }

    // False when the system refuses; the caller then writes as usual.
    bool Map(int fd, std::size_t length);
    void Unmap();
    std::uint8_t* Data() const { return data_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t length_ = 0;
};

enum class FileMode {
    Create, // create or replace, read and write
    ReadWrite, // existing file, read and write
    Read, // existing file, read only
};

// A binary file read and written at explicit offsets. Every failure throws
// InOutError with the user's text.
class BinaryFile {
public:
    BinaryFile() = default;
    BinaryFile(const std::string& path, FileMode mode);
    // Takes a descriptor already open.
    explicit BinaryFile(FileDescriptor fd)
        : fd_(std::move(fd))
    {
    }

    bool IsOpen() const { return fd_.IsValid(); }
    int Descriptor() const { return fd_.Get(); }
    std::int64_t Size() const;
    // Reads exactly `count` bytes; fewer available is "Read beyond end of file".
    void ReadAt(std::int64_t offset, void* data, std::size_t count) const;
    // Reads what is there, up to `count` bytes; returns how many.
    std::size_t ReadSomeAt(std::int64_t offset, void* data, std::size_t count) const;
    void WriteAt(std::int64_t offset, const void* data, std::size_t count);
    void Close();

private:
    FileDescriptor fd_;
};

class RunLock;

// How an output is written.
enum class OutputUse {
    // In sequence: anything that is not a regular file (a device, a pipe, a
    // terminal, /dev/stdout) is written straight.
    Stream,
    // At chosen positions, and put in place together with other files (the
    // files of a layer): only a regular file, or none yet, in a folder where
    // the temporary file can be made; anything else is refused.
    Layer,
};

// A file that a conversion writes whole, in place of what the user may have
// under that name; the dialog and prevod-cli name it, this class decides how
// it is written. A symbolic link is followed to the file it names; a loop of
// links is refused with the system's reason. A regular file is written under
// a temporary name beside it (removed by the signals GuardProcessFiles
// names), given the earlier file's mode and owner, and takes its place only
// at Commit, so that a conversion that fails half-way leaves the earlier
// file as it was. While it is written, a stream output holds its run lock
// (RunLock): a second run on it is refused, and the temporary files a killed
// run left beside it are removed when the lock is taken. An earlier file
// with more than one name (hard links), or whose owner we cannot give away,
// keeps its inode: at Commit the finished bytes, complete on disk, are copied
// into it after its own bytes have been saved beside it; a copy that fails
// puts them back, and one cut by a kill leaves them beside it
// (".NAME.NNNNNN.old"). A stream output that is not a regular file (a device,
// a pipe, a terminal, the standard output named as /dev/stdout) is written
// straight, as is a file whose folder does not let us create the temporary
// file.
class OutputFile {
public:
    // Opens the file to write into. Throws InOutError: a missing folder, a
    // folder, a target with the read-only attribute or without write access,
    // a loop of links, another run on it (FileRefusal, kOutputInUse); for a
    // layer, also anything but a regular file (kNotRegularFile) and a folder
    // where no file can be made. A layer's run lock is its OutputFileSet's.
    explicit OutputFile(const std::string& path, OutputUse use = OutputUse::Stream);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Without Commit the temporary file is removed.
    ~OutputFile();

    // The open file, handed over once; whoever takes it closes it before
    // Commit.
    BinaryFile TakeFile() { return std::move(file_); }
    // The path the bytes end up under: the file links lead to.
    const std::string& TargetPath() const { return target_; }
    // The path the bytes go to: the temporary file, or the target itself.
    const std::string& WrittenPath() const { return written_; }
    // True when the bytes go to a temporary file and the user had an earlier
    // file under the name, which stays untouched until Commit.
    bool KeepsEarlierFile() const { return way_ != Way::Straight && targetExisted_; }
    // True when the bytes go to a regular file (the temporary one included).
    bool WritesRegularFile() const { return regular_; }
    // True when Commit copies into the earlier file rather than renaming.
    bool CopiesBack() const { return way_ == Way::CopyBack; }

    // The written file takes the target's place. Throws InOutError; the
    // target is then as it was.
    void Commit();
    // The temporary file is removed; the target stays as it was.
    void Discard() noexcept;
    // After a failure, once the writer has closed what it could: Commit
    // where nothing was under the name before and the writer finished what
    // it wrote whole (`whole`: the waypoints before a refused point, say),
    // else Discard; Discard as well when Commit fails. A write that failed
    // therefore never leaves a file where there was none.
    void KeepWhatIsWritten(bool whole) noexcept;

private:
    enum class Way { Straight, Rename, CopyBack };

    void OpenStraight(const std::string& path);

    std::string target_;
    std::string written_;
    Way way_ = Way::Straight;
    bool targetExisted_ = false;
    bool regular_ = true;
    bool done_ = false;
    BinaryFile file_;
    std::unique_ptr<RunLock> lock_; // of a stream output written beside its name
};

// Keeps a second run of the program off an output while this one writes it:
// an advisory lock taken without waiting on a hidden file beside the output
// (".NAME.lock" for NAME), made when missing and removed when the lock is
// let go. A lock file left by a killed run is taken over. The lock is the
// program's own agreement: other programs do not look at it.
class RunLock {
public:
    // Throws FileRefusal (the path and kOutputInUse) when another run holds
    // the lock, else InOutError with the reason the lock file cannot be made.
    explicit RunLock(const std::string& output);
    // The same without throwing: Failure() tells what kept the lock.
    RunLock(const std::string& output, std::nothrow_t);
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    ~RunLock();

    // 0 when the lock is held; EWOULDBLOCK when another run holds it; else
    // the errno of the lock file that could not be made.
    int Failure() const { return failure_; }

private:
    std::string path_;
    FileDescriptor fd_;
    int failure_ = 0;
};

// Files written together and put in place together: the five files of each
// of a conversion's two layers. Everything that can refuse is tried before
// any file of the user's is touched: the run locks first, then every output
// as OutputFile(path, OutputUse::Layer), each with its temporary file; the
// temporary files a killed run left beside the outputs go then. The
// writers write the temporary files by their paths; Commit flushes every
// temporary file to disk (a rename that replaces a file would otherwise wait
// for its bytes to be written, milliseconds for a large layer), then puts
// them all in place with the catchable signals held: the files that keep
// their inode copied in, then the renames back to back; the folders are
// flushed after them. Only between the first and the last rename are some
// of the user's files new and some old.
class OutputFileSet {
public:
    // `locked`: the outputs whose run lock is taken (a layer's main file).
    // Throws InOutError; nothing is left behind then.
    OutputFileSet(const std::vector<std::string>& paths, const std::vector<std::string>& locked);
    OutputFileSet(const OutputFileSet&) = delete;
    OutputFileSet& operator=(const OutputFileSet&) = delete;

    // Where the bytes of paths[i] go until Commit.
    const std::string& WrittenPath(std::size_t i) const { return files_[i]->WrittenPath(); }
    // Throws InOutError; the outputs not yet in place are then discarded.
    void Commit();
    void Discard() noexcept;

private:
    std::vector<std::unique_ptr<RunLock>> locks_;
    std::vector<std::unique_ptr<OutputFile>> files_;
};

// Writes a file sequentially from a given position through a buffer, so that
// a million small records cost a few hundred system calls. Close (or Flush)
// reports a failing write; the destructor writes what is pending on a best
// effort basis, so an error that ends an action early leaves in the file what
// had been written before it.
class BufferedWriter {
public:
    BufferedWriter(BinaryFile file, std::int64_t position);
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;
    ~BufferedWriter();

    // After a write that failed, every later Write, Flush and Close throws
    // that failure again and writes nothing: the file never has a gap.
    void Write(const void* data, std::size_t count);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    void Flush();
    void Close();
    // The file position of the next byte written.
    std::int64_t Position() const { return position_ + static_cast<std::int64_t>(used_); }

private:
    void WriteOrFail(const void* data, std::size_t count);

    BinaryFile file_;
    std::int64_t position_; // of the first buffered byte
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    int failed_ = 0; // the errno of a write that failed: no later byte is written
};

// True for a line that a reader handed out cut, because it is longer than
// kMaxLineBytes: such a line is kMaxLineBytes + 1 bytes long.
inline bool IsTooLongLine(std::string_view line)
{
    return line.size() > kMaxLineBytes;
}
// The reason a too long line is a bad one, quoting its first bytes; the
// same in Czech, as the bulk conversions and lists tell it ("řádek je delší
// než 1048576 bajtů, začíná '...'...").
std::string TooLongLineText(std::string_view line);
std::string TooLongLineTextCzech(std::string_view line);

// Reads a text file or stream line by line, in large blocks and constant
// memory per line. A line ends at a line feed, which it is handed out
// without; any other byte, a carriage return before the feed included, is
// the line's. The last line needs no line end. A line longer than
// kMaxLineBytes is handed out as its first kMaxLineBytes + 1 bytes
// (IsTooLongLine), the rest read past. A read that fails ends the
// lines as the end of the file would, the last one cut where the failure
// struck; Error then tells it apart.
class LineReader {
public:
    // Opens the file; throws InOutError when it cannot be opened.
    explicit LineReader(const std::string& path);
    // Reads from the descriptor's position on, the standard input or a pipe
    // as well as a file. The caller keeps the descriptor open meanwhile.
    explicit LineReader(int descriptor);

    // The next line; false at the end of the file. The view stays valid
    // until the next call.
    bool NextLine(std::string_view& line);
    // The next line whose first byte is `first`; the others are passed over
    // without being collected, however long they are.
    bool NextLineStartingWith(char first, std::string_view& line);
    // Passes over `bytes` when the stream begins with them, such as a
    // byte-order mark; true when it did. Called before the first line.
    bool SkipAtStart(std::string_view bytes);
    // The errno of the read that failed, 0 while none has.
    int Error() const { return error_; }
    // The number of the line given last, from 1, skipped lines counted.
    std::int64_t LineNumber() const { return lineNumber_; }
    void Close();

private:
    bool Fill();
    bool SkipLine();
    bool TakeLine(std::string_view& line);
    void Carry(const char* start, std::size_t length);

    BinaryFile file_; // open when the reader opened the file itself
    int descriptor_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0; // first unread byte in the buffer
    std::size_t end_ = 0;
    bool eof_ = false;
    int error_ = 0;
    std::string carried_; // a line that spans buffer refills
    std::int64_t lineNumber_ = 0;
};

} // namespace prevod
