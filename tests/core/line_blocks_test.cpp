// The blocks of whole lines the threaded conversions share: joined again
// they are the input, with a too long line cut where LineReader cuts it.

#include "core/base/file_io.h"
#include "core/base/line_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace prevod {
namespace {

// The result of one full read: the non-empty blocks in the order they came, and the sum of what
// Skipped reported after the calls of Next.
struct Blocks {
    std::vector<std::string> texts;
    std::int64_t skipped = 0;
};

// The blocks of `input` read `step` bytes at a time at the most, as a pipe
// gives them.
Blocks ReadBlocks(
    const std::string& input, std::size_t blockBytes, std::size_t step, std::string_view skip = {})
{
    std::size_t at = 0;
    LineBlockReader reader(
        [&](char* into, std::size_t count) {
            // The smallest of three limits: the room offered, the step, and the bytes left. Once
            // the input is used up this gives 0, which is how the reader learns of the end.
            const std::size_t n = std::min({ count, step, input.size() - at });
            input.copy(into, n, at);
            at += n;
            return n;
        },
        blockBytes);
    if (!skip.empty())
        reader.SkipAtStart(skip);
    Blocks blocks;
    bool more = true;
    while (more) {
        std::string text;
        more = reader.Next(text);
        // Added up after each Next, and the text is looked at whatever Next returned, because the
        // last block can come together with false.
        blocks.skipped += reader.Skipped();
        if (!text.empty())
            blocks.texts.push_back(text);
    }
    return blocks;
}

std::string Joined(const Blocks& blocks)
{
    std::string all;
    for (const std::string& text : blocks.texts)
        all += text;
    return all;
}

TEST(LineBlocks, BlocksEndAtLineEndsAndJoinToTheInputHoweverItIsRead)
{
    std::string input;
    for (int i = 0; i < 500; ++i)
        input += std::to_string(i) + " -743000." + std::to_string(i) + " -1043000.5\r\n";
    input += "last line without an end";
    for (const std::size_t step : { std::size_t { 1 }, std::size_t { 7 }, std::size_t { 4096 } }) {
        SCOPED_TRACE(step);
        const Blocks blocks = ReadBlocks(input, 1000, step);
        EXPECT_EQ(Joined(blocks), input);
        EXPECT_GT(blocks.texts.size(), 5u);
        std::size_t lines = 0;
        for (std::size_t i = 0; i < blocks.texts.size(); ++i) {
            const std::string& text = blocks.texts[i];
            // The last block is left out, as the input ends without a line end. The longest line
            // is 28 bytes, so the 40 allowed below covers a line carried on to the next block.
            if (i + 1 < blocks.texts.size()) {
                EXPECT_EQ(text.back(), '\n');
                EXPECT_GT(text.size(), 1000u - 40); // a block less the line it carried on
            }
            lines += CountLines(text);
        }
        // The 500 ended lines and the unended one, which CountLines has to count too.
        EXPECT_EQ(lines, 501u);
    }
}

TEST(LineBlocks, ATooLongLineIsCutWhereLineReaderCutsItAndTheRestReadPast)
{
    const std::string longLine(3 * kMaxLineBytes + 5, 'x');
    const std::string input = "first\n" + longLine + "\nnext\n" + std::string(kMaxLineBytes + 9, 'z');
    const Blocks blocks = ReadBlocks(input, 4096, 65536);
    const std::string all = Joined(blocks);
    EXPECT_EQ(all,
        "first\n" + std::string(kMaxLineBytes + 1, 'x') + "\nnext\n" + std::string(kMaxLineBytes + 1, 'z'));
    EXPECT_EQ(blocks.skipped, static_cast<std::int64_t>(longLine.size() - (kMaxLineBytes + 1) + 8));
    for (const std::string& text : blocks.texts)
        EXPECT_LE(text.size(), kMaxLineBytes + 1 + 4096 + 6);
}

TEST(LineBlocks, AByteOrderMarkIsPassedOverOnlyAtTheStart)
{
    const std::string bom = "\xEF\xBB\xBF";
    EXPECT_EQ(Joined(ReadBlocks(bom + "1 2 3\n" + bom + "4\n", 64, 5, bom)), "1 2 3\n" + bom + "4\n");
    EXPECT_EQ(Joined(ReadBlocks("1 2 3\n", 64, 5, bom)), "1 2 3\n");
    // Two of the mark's three bytes are not the mark, so they come back as text.
    EXPECT_EQ(Joined(ReadBlocks("\xEF\xBB", 64, 5, bom)), "\xEF\xBB");
    EXPECT_TRUE(ReadBlocks("", 64, 5, bom).texts.empty());
}

} // namespace
} // namespace prevod
