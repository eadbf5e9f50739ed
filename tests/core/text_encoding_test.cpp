// Which code page a waypoint file's names are in: the guess that decides the
// .cpg beside the layers.
#include "core/base/text_encoding.h"

#include "support/exchange_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace prevod {
namespace {

using testing::TempFolder;
using testing::WriteText;

struct GuessCase {
    const char* name;
    std::string text;
    bool utf8;
};

// The names of the region, in code page 1250 and in UTF-8, and texts that are
// valid UTF-8 only by chance or hold what no name here holds.
const GuessCase kGuessCases[] = {
    // "ÚŽLABINA" in code page 1250: DA 8E is valid UTF-8, the Arabic U+068E.
    { "1250 that forms an Arabic letter", "W,\xDA\x8ELABINA,50,14", false },
    { "the same name in UTF-8", "W,\xC3\x9A\xC5\xBDLABINA,50,14", true },
    { "1250 that is no UTF-8", "W,\xD8\xEDp,50,14", false },
    { "ASCII alone", "W,Kostel,50,14", false },
    { "no text", "", false },
    { "Latin Extended-B", "W,\xC8\x98tefan,50,14", true }, // U+0218
    { "en dash and Czech quotation marks",
        "W,A\xE2\x80\x93"
        "B \xE2\x80\x9E"
        "C\xE2\x80\x9C,50,14",
        true },
    { "euro and trade mark signs", "W,\xE2\x82\xAC \xE2\x84\xA2,50,14", true },
    { "caron and double acute alone", "W,\xCB\x87\xCB\x9D,50,14", true },
    { "Cyrillic", "W,\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0,50,14", false },
    { "Latin with one Greek letter", "W,\xC5\x99\xCE\xB1,50,14", false },
    { "Chinese", "W,\xE5\x8C\x97\xE4\xBA\xAC,50,14", false },
    { "the replacement character itself", "W,\xEF\xBF\xBD,50,14", false },
    { "a character cut at the end", "W,\xC5", false },
    { "byte-order mark and ASCII", "\xEF\xBB\xBFW,Kostel,50,14", true },
    { "byte-order mark and Latin", "\xEF\xBB\xBFW,\xC5\x99,50,14", true },
    { "byte-order mark not at the start", "W,\xEF\xBB\xBF,50,14", false },
};

TEST(CodePageGuess, Utf8OnlyWhenEveryCharacterSuitsNames)
{
    for (const GuessCase& c : kGuessCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LooksLikeUtf8Names(c.text), c.utf8);
    }
}

TEST(CodePageGuess, FileGivesTheSameAnswerAsItsText)
{
    TempFolder folder;
    for (const GuessCase& c : kGuessCases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "w.csv";
        WriteText(path, c.text);
        EXPECT_EQ(FileLooksLikeUtf8Names(path), c.utf8);
    }
}

TEST(CodePageGuess, FileCharacterAcrossThePiecesItIsReadIn)
{
    // The file is read a mebibyte at a time; a character across the border
    // is judged whole.
    constexpr std::size_t kPiece = 1 << 20;
    struct Case {
        const char* name;
        std::size_t before;
        std::string character;
        bool utf8;
    };
    const Case cases[] = {
        { "two bytes, one in each piece", kPiece - 1, "\xC5\x99", true }, // ř
        { "three bytes, two in the first", kPiece - 2, "\xE2\x80\x93", true }, // en dash
        { "three bytes, one in the first", kPiece - 1, "\xE2\x82\xAC", true }, // euro
        { "Arabic across the border", kPiece - 1, "\xDA\x8E", false },
        { "lead byte last in its piece, ASCII next", kPiece - 1, "\xC5", false },
        { "Latin just before the border", kPiece - 2, "\xC5\x99", true },
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "big.csv";
        WriteText(path, std::string(c.before, 'a') + c.character + "bc");
        EXPECT_EQ(FileLooksLikeUtf8Names(path), c.utf8);
    }
}

TEST(CodePageGuess, ValidityAloneStillTakesEveryCharacter)
{
    // The check of a name's bytes as UTF-8, where any character is fine.
    EXPECT_TRUE(IsUtf8WithNonAscii("\xDA\x8E"));
    EXPECT_TRUE(IsUtf8WithNonAscii("\xE5\x8C\x97"));
    EXPECT_FALSE(IsUtf8WithNonAscii("\xD8\xEDp"));
    EXPECT_FALSE(IsUtf8WithNonAscii("Kostel"));
    EXPECT_FALSE(IsUtf8WithNonAscii("\xC5"));
}

TEST(CpgCodePage, TheNamesGisSoftwareWritesBecomeIconvNames)
{
    const std::pair<const char*, const char*> cases[] = {
        { "UTF-8", "UTF-8" },
        { "utf8\r\n", "UTF-8" },
        { "65001", "UTF-8" },
        { "1250", "CP1250" },
        { "ANSI 1250", "CP1250" },
        { "Windows-1250", "CP1250" },
        { "cp1252", "CP1252" },
        { "852", "CP852" },
        { "IBM852", "CP852" },
        { "88592", "ISO-8859-2" },
        { "8859-2", "ISO-8859-2" },
        { "ISO 8859-2", "ISO-8859-2" },
        { "iso_8859-2", "ISO-8859-2" },
        { "ISO-8859-15", "ISO-8859-15" },
        { "latin2", "LATIN2" },
        { "ANSI", "CP1250" },
        { "System", "CP1250" },
        { "OEM", "CP852" },
        { " \r\n", "" },
    };
    for (const auto& [cpg, name] : cases)
        EXPECT_EQ(CodePageOfCpg(cpg), name) << cpg;
}

TEST(CpgCodePage, TextsAreConvertedAndWhatCannotBeIsMarked)
{
    // "Žižkov věž" in ISO 8859-2, DOS 852 and 1250.
    const std::pair<const char*, std::string> czech[] = {
        { "ISO-8859-2", "\xAEi\xBEkov v\xEC\xBE" },
        { "CP852", "\xA6i\xA7kov v\xD8\xA7" },
        { "CP1250", "\x8Ei\x9Ekov v\xEC\x9E" },
    };
    for (const auto& [codePage, bytes] : czech) {
        SCOPED_TRACE(codePage);
        CodePageConverter decode(codePage, "UTF-8");
        EXPECT_EQ(decode.Convert(bytes), "Žižkov věž");
        CodePageConverter encode(codePage, "CP1250");
        EXPECT_EQ(encode.Convert(bytes), czech[2].second);
    }
    // A character 1250 lacks, and bytes that are no UTF-8.
    CodePageConverter toCp1250("UTF-8", "CP1250");
    EXPECT_EQ(toCp1250.Convert("Noël à Zürich"), "No\xEBl ? Z\xFCrich");
    EXPECT_EQ(toCp1250.Convert("a\xFF"
                               "b"),
        "a?b");
    CodePageConverter fromUtf8("UTF-8", "UTF-8");
    EXPECT_EQ(fromUtf8.Convert("a\xC5"), "a\xEF\xBF\xBD");

    EXPECT_THROW(CodePageConverter("X-NEZNAMA", "UTF-8"), std::invalid_argument);
    EXPECT_THROW(CodePageConverter("UTF-16", "UTF-8"), std::invalid_argument); // no table's text
}

TEST(LowerLatin, CzechAndSlovakCapitalsBecomeSmall)
{
    EXPECT_EQ(LowerLatinUtf8("VÝŠKA ŽLUŤOUČKÝ ĽŔĹÔÄ Ů"), "výška žluťoučký ľŕĺôä ů");
    EXPECT_EQ(LowerLatinUtf8("İ × ẞ"), "İ × ẞ");
}

} // namespace
} // namespace prevod
