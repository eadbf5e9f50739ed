#pragma once
// The input of the threaded point conversions, cut into blocks of whole
// lines (LineBlockReader), so that a worker can convert a block without
// looking at the next. A carriage return before a line feed is the line's;
// a failing read ends the input where it struck.

#include "core/base/line_blocks.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace prevod::cli {

// Whole lines: every one ends with its line feed except, at the end of the
// input, the last.
class InputBlock {
public:
    // Calls each(index, line) for the lines in order, index from 0.
    template <class Each> void ForEachLine(Each&& each) const
    {
        std::size_t index = 0;
        std::size_t start = 0;
        while (start < text_.size()) {
            const std::size_t feed = text_.find('\n', start);
            const std::size_t end = feed == std::string::npos ? text_.size() : feed;
            each(index++, std::string_view(text_).substr(start, end - start));
            start = end + 1;
        }
    }

    // The number of lines, as ForEachLine counts them.
    std::size_t Lines() const { return lines_; }

private:
    friend class BlockReader;
    std::string text_;
    std::size_t lines_ = 0;
};

// Reads a descriptor in blocks of about `blockBytes`. A UTF-8 byte-order
// mark at the start of the input is passed over, as LineReader::SkipAtStart
// does for the single loop.
class BlockReader {
public:
    BlockReader(int descriptor, std::size_t blockBytes);

    // Fills `block` with the next lines; false once the input has ended (the
    // block then holds the last lines, or none).
    bool Next(InputBlock& block);
    // The errno of the read that failed, 0 while none has.
    int Error() const { return error_; }

private:
    std::size_t ReadSome(char* into, std::size_t count);

    int descriptor_;
    int error_ = 0;
    LineBlockReader lines_;
};

} // namespace prevod::cli
