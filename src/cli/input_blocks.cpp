#include "cli/input_blocks.h"

#include "core/base/file_io.h"
#include "core/base/text_encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace prevod::cli {

BlockReader::BlockReader(int descriptor, std::size_t blockBytes)
    : descriptor_(descriptor)
    , blockBytes_(std::max<std::size_t>(blockBytes, 1))
{
}

bool BlockReader::Read(std::string& text, std::size_t count)
{
    const std::size_t start = text.size();
    text.resize(start + count);
    std::size_t used = start;
    while (used < text.size()) {
        const ssize_t got = ::read(descriptor_, text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                error_ = errno;
            ended_ = true;
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    text.resize(used);
    return !ended_;
}

void BlockReader::CapLine(std::string& text, std::size_t lineStart)
{
    if (text.size() - lineStart <= kMaxLineBytes + 1)
        return;
    text.resize(lineStart + kMaxLineBytes + 1);
    std::string rest;
    while (!ended_) {
        rest.clear();
        Read(rest, blockBytes_);
        const std::size_t feed = rest.find('\n');
        if (feed != std::string::npos) {
            text.append(rest, feed);
            return;
        }
    }
}

bool BlockReader::Next(InputBlock& block)
{
    std::string& text = block.text_;
    text.clear();
    text.swap(carried_); // the carried bytes, and the capacity of the block's last use for the next
    // Read until a line feed ends a block of at least blockBytes_ (or the input).
    std::size_t searched = 0;
    std::size_t lastFeed = std::string::npos;
    if (!started_) {
        started_ = true;
        Read(text, kUtf8ByteOrderMark.size());
        if (text == kUtf8ByteOrderMark)
            text.clear();
    }
    while (!ended_) {
        Read(text, blockBytes_);
        if (std::memchr(text.data() + searched, '\n', text.size() - searched) == nullptr)
            CapLine(text, lastFeed == std::string::npos ? 0 : lastFeed + 1);
        const auto* found
            = static_cast<const char*>(::memrchr(text.data() + searched, '\n', text.size() - searched));
        if (found != nullptr) {
            lastFeed = static_cast<std::size_t>(found - text.data());
            if (text.size() >= blockBytes_)
                break;
        }
        searched = text.size();
    }
    if (!ended_ && lastFeed != std::string::npos) {
        carried_.assign(text, lastFeed + 1);
        text.resize(lastFeed + 1);
    }
    block.lines_ = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (!text.empty() && text.back() != '\n')
        ++block.lines_;
    return !ended_;
}

} // namespace prevod::cli
