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

#include <sys/types.h>

namespace prevod {

inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kFileAccessDenied = "File access denied";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kReadBeyondEndOfFile = "Read beyond end of file";

// The user's text for an errno value: ENOENT "File not found"; EACCES, EPERM,
// EISDIR, EROFS "File access denied"; ENOSPC, EFBIG "Disk full"; any other the
// system's short English description.
std::string InOutErrorText(int errorNumber);
[[noreturn]] void ThrowInOutError(int errorNumber);
[[noreturn]] void ThrowReadBeyondEndOfFile();

// True when a mode carries no write bit at all: the read-only attribute.
// Write access is refused to such a file even for root, who would otherwise
// pass every permission check.
bool IsReadOnlyMode(mode_t mode);
// True when the file exists and its mode is read-only.
bool HasReadOnlyMode(const std::string& path);

// True when both paths name the same file: the same inode when both exist,
// the same normalised absolute path otherwise. An output is refused when it
// would be its own input.
bool SameFile(const std::string& a, const std::string& b);

// Deletes a file; a failure is the input/output error.
void RemoveFile(const std::string& path);

// pread/pwrite to the end, across interrupted and partial transfers, without
// throwing. A descriptor that cannot seek (a pipe, a terminal) is written in
// sequence, the offset then being where the stream stands. ReadUpTo gives the number of bytes read (fewer at
// the end of the file) or -1 with errno set; WriteAll gives false with errno set.
std::int64_t ReadUpTo(int fd, std::int64_t offset, void* data, std::size_t count);
bool WriteAll(int fd, std::int64_t offset, const void* data, std::size_t count);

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

// A file that a conversion writes whole, in place of what the user may have
// under that name; the dialog and prevod-cli name it, this class decides how
// it is written. A symbolic link is followed to the file it names. A regular
// file is written under a temporary name beside it, given the earlier file's
// mode and owner, and takes its place only at Commit, so that a conversion
// that fails half-way leaves the earlier file as it was. An earlier file with
// more than one name (hard links), or whose owner we cannot give away, keeps
// its inode: at Commit the finished bytes are copied into it. Anything that is
// not a regular file (a device, a pipe, a terminal, the standard output named
// as /dev/stdout) is written straight, as is a file whose folder does not let
// us create the temporary file.
class OutputFile {
public:
    // Opens the file to write into. Throws InOutError: a missing folder, a
    // folder, a target with the read-only attribute or without write access.
    explicit OutputFile(const std::string& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Without Commit the temporary file is removed.
    ~OutputFile() { Discard(); }

    // The open file, handed over once; whoever takes it closes it before
    // Commit.
    BinaryFile TakeFile() { return std::move(file_); }
    // The path the bytes go to: the temporary file, or the target itself.
    const std::string& WrittenPath() const { return written_; }
    // True when the bytes go to a temporary file and the user had an earlier
    // file under the name, which stays untouched until Commit.
    bool KeepsEarlierFile() const { return way_ != Way::Straight && targetExisted_; }
    // True when the bytes go to a regular file (the temporary one included).
    bool WritesRegularFile() const { return regular_; }

    // The written file takes the target's place. Throws InOutError.
    void Commit();
    // The temporary file is removed; the target stays as it was.
    void Discard() noexcept;
    // After a failure, once the writer has closed what it could: Commit
    // where nothing was under the name before (what was written is the
    // user's to keep), else Discard; Discard as well when Commit fails.
    void KeepWhatIsWritten() noexcept;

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

    void Write(const void* data, std::size_t count);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    void Flush();
    void Close();
    // The file position of the next byte written.
    std::int64_t Position() const { return position_ + static_cast<std::int64_t>(used_); }

private:
    BinaryFile file_;
    std::int64_t position_; // of the first buffered byte
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// Reads a text file or stream line by line, in large blocks and constant
// memory per line. A line ends at a line feed, which it is handed out
// without; any other byte, a carriage return before the feed included, is
// the line's. The last line needs no line end. A read that fails ends the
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
