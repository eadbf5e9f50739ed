#include "core/base/line_blocks.h"

#include "core/base/file_io.h"

#include <algorithm>
#include <cstring>

namespace prevod {

LineBlockReader::LineBlockReader(ReadSome read, std::size_t blockBytes)
    : read_(std::move(read))
    , blockBytes_(std::max<std::size_t>(blockBytes, 1))
{
}

void LineBlockReader::SkipAtStart(std::string_view bytes)
{
    Read(carried_, bytes.size());
    if (carried_ == bytes)
        carried_.clear();
}

bool LineBlockReader::Read(std::string& text, std::size_t count)
{
    const std::size_t start = text.size();
    text.resize(start + count);
    std::size_t used = start;
    while (used < text.size() && !ended_) {
        const std::size_t got = read_(text.data() + used, text.size() - used);
        if (got == 0)
            ended_ = true;
        used += got;
    }
    text.resize(used);
    return !ended_;
}

void LineBlockReader::CapLine(std::string& text, std::size_t lineStart)
{
    if (text.size() - lineStart <= kMaxLineBytes + 1)
        return;
    skipped_ += static_cast<std::int64_t>(text.size() - (lineStart + kMaxLineBytes + 1));
    // One byte beyond kMaxLineBytes stays, so the cut line still measures as too long.
    text.resize(lineStart + kMaxLineBytes + 1);
    std::string rest;
    while (!ended_) {
        rest.clear();
        Read(rest, blockBytes_);
        const std::size_t feed = rest.find('\n');
        if (feed != std::string::npos) {
            skipped_ += static_cast<std::int64_t>(feed);
            // Appends from the feed itself onward, so the cut line keeps its line end.
            text.append(rest, feed);
            return;
        }
        skipped_ += static_cast<std::int64_t>(rest.size());
    }
}

bool LineBlockReader::Next(std::string& text)
{
    text.clear();
    text.swap(carried_); // the carried bytes, and the capacity of the block's last use for the next
    skipped_ = 0;
    // Read until a line feed ends a block of at least blockBytes_ (or the input).
    std::size_t searched = 0;
    std::size_t lastFeed = std::string::npos;
    while (!ended_) {
        Read(text, blockBytes_);
        if (std::memchr(text.data() + searched, '\n', text.size() - searched) == nullptr)
            CapLine(text, lastFeed == std::string::npos ? 0 : lastFeed + 1);
        // The last line feed lies near the end, lines being short: a search
        // from the back finds it at once.
        const std::size_t found = std::string_view(text).rfind('\n');
        if (found != std::string_view::npos && found >= searched) {
            lastFeed = found;
            if (text.size() >= blockBytes_)
                break;
        }
        searched = text.size();
    }
    if (!ended_ && lastFeed != std::string::npos) {
        carried_.assign(text, lastFeed + 1);
        text.resize(lastFeed + 1);
    }
    return !ended_;
}

std::size_t CountLines(std::string_view text)
{
    const auto feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

} // namespace prevod
