/*
 * Feeds a LineBlockReader from a descriptor and counts the lines of each block handed out. A
 * failed read is kept as an errno and otherwise looks like the end of the input, so Error() tells
 * the two apart.
 */
#include "cli/input_blocks.h"

#include "core/base/file_io.h"
#include "core/base/text_encoding.h"

#include <cerrno>

namespace prevod::cli {

BlockReader::BlockReader(int descriptor, std::size_t blockBytes)
    : descriptor_(descriptor)
    , lines_([this](char* into, std::size_t count) { return ReadSome(into, count); }, blockBytes)
{
    lines_.SkipAtStart(kUtf8ByteOrderMark);
}

std::size_t BlockReader::ReadSome(char* into, std::size_t count)
{
    for (;;) {
        const std::int64_t got = ReadNext(descriptor_, into, count);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        // EINTR means a signal came before any data, so the read is tried again.
        if (errno != EINTR) {
            error_ = errno;
            return 0;
        }
    }
}

bool BlockReader::Next(InputBlock& block)
{
    const bool more = lines_.Next(block.text_);
    block.lines_ = CountLines(block.text_);
    return more;
}

} // namespace prevod::cli
