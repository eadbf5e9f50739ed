#pragma once
// What the file layer's shared part (file_io.cpp) asks of the system's part
// (file_io_posix.cpp or file_io_windows.cpp): the few steps of the output
// rule that each system takes its own way. Only the file layer includes it.

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace prevod::files {

// The temporary files that exist now, for a signal or console handler to
// remove: fixed slots of fixed size, since a signal handler may neither
// allocate nor lock. A slot is free (0), being filled (1) or names a file (2).
inline constexpr std::size_t kTemporarySlots = 64;
inline constexpr std::size_t kTemporaryPathBytes = 4096;
struct TemporarySlot {
    std::atomic<int> state { 0 };
    char path[kTemporaryPathBytes];
};
extern TemporarySlot temporaries[kTemporarySlots];
void RememberTemporary(const std::string& path);
void ForgetTemporary(const std::string& path);

// The suffixes of the files made beside a target: the new bytes, and the
// old bytes of a file kept by its inode, saved while the new ones are copied
// in (a kill then leaves them, and they are never removed for the user).
inline constexpr const char* kNewBytesSuffix = ".tmp";
inline constexpr const char* kOldBytesSuffix = ".old";

// The folder part of a path, up to and with its last separator; empty for
// none. The file name part.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// Removes what a killed run left beside `target`: its new bytes, never
// finished (".NAME.NNNNNN.tmp"). Only for a run that holds the target's run
// lock: no other run of ours is writing them.
void RemoveLeftNewBytes(const std::string& target);

// True, with errno ENOSPC, when FailWritesAfter's budget does not cover a
// write of `count` bytes; it spends the budget otherwise. WriteAll asks.
bool WriteFaultStrikes(std::size_t count);

// --- the system's part ---------------------------------------------------

// Where a path leads after its symbolic links, also when the last link names
// a file that does not exist yet.
std::string FollowLinks(const std::string& path);

// A new file beside `target`, made exclusively under a name that marks it as
// ours (".NAME.NNNNNN" and the suffix) and remembered as a temporary file
// before it exists; -1 with errno set when the folder refuses.
int CreateBeside(const std::string& target, std::string& path, const char* suffix = kNewBytesSuffix);

// An open file's bytes on disk; false with errno set.
bool FlushToDisk(int fd);
// A folder's entries on disk (the renames into it), on a best effort basis.
void FlushFolder(const std::string& folder);

// Whether the target could be replaced now: false, with errno set, when
// another program holds it against that (Windows: open without sharing its
// deletion). Asked of every file of a set before the first is moved.
bool MayReplace(const std::string& target);

// The written file takes the target's place; false with errno set.
bool MoveIntoPlace(const std::string& written, const std::string& target, bool targetExisted);

// The names of the files in a folder ("" is the current one); empty when it
// cannot be read.
std::vector<std::string> NamesInFolder(const std::string& folder);

} // namespace prevod::files
