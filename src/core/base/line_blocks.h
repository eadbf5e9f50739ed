#pragma once
// An input cut into blocks of whole lines, so that a worker can convert a
// block without looking at the next. Lines are those of LineReader: a line
// ends at a line feed; the last line needs no line end; a line longer than
// kMaxLineBytes is cut where LineReader cuts one (IsTooLongLine) and the
// rest of it read past, so that a block never holds more of a line than
// that however long the line.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace prevod {

class LineBlockReader {
public:
    // Reads up to `count` bytes into `into` and gives how many it read: 0 at
    // the end of the input (and where it stops for good, as after an error).
    using ReadSome = std::function<std::size_t(char* into, std::size_t count)>;

    LineBlockReader(ReadSome read, std::size_t blockBytes);

    // Passes over `bytes` (a byte-order mark) when the input starts with
    // them; called before the first Next.
    void SkipAtStart(std::string_view bytes);

    // Replaces `text` with the next lines, about blockBytes of them: every
    // line ends with its line feed except, at the end of the input, the
    // last. A line longer than the block makes its block longer. False once
    // the input has ended (`text` then holds the last lines, or none).
    bool Next(std::string& text);
    // The bytes of too long lines read past while the last block was filled.
    std::int64_t Skipped() const { return skipped_; }

private:
    // Appends up to `count` bytes; false at the end of the input.
    bool Read(std::string& text, std::size_t count);
    // Cuts the unfinished line that starts at `lineStart` when it is too
    // long, and reads past the rest of it; the bytes after its line feed
    // join `text`.
    void CapLine(std::string& text, std::size_t lineStart);

    ReadSome read_;
    std::size_t blockBytes_;
    std::string carried_; // the start of a line the last block cut
    bool ended_ = false;
    std::int64_t skipped_ = 0;
};

// The lines of a block: its line feeds, and one more when the last line has
// none.
std::size_t CountLines(std::string_view text);

} // namespace prevod
