/*
 * Checks that coordinates written as text are read to exact numbers, and that text which cannot be
 * read whole is refused with a fitting Czech message. The tests climb from number conversion and
 * single angles, through pairing two angles into latitude and longitude, to metres and whole
 * pasted points. A reader hands back a Reading that is either true, with Value filled, or false,
 * with the reason in Error. The larger tests walk a table of rows and name the current row in the
 * failure trace. Expected angles are often computed by TextToReal and JoinDegrees themselves,
 * under the process-wide DecimalSeparator that TypedInDialog sets to a comma and puts back.
 */
#include "core/base/errors.h"
#include "core/base/notation.h"
#include "core/base/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace prevod {
namespace {

// What the WGS->JTSK dialog computes from a point typed in its rows, with the
// decimal comma it sets: the value every reading must give bit for bit.
class TypedInDialog {
public:
    // Saves the process-wide separator before overwriting it, so an object has to be created
    // before the first value is computed with it and must outlive the last one.
    TypedInDialog()
        : saved_(DecimalSeparator)
    {
        DecimalSeparator = ',';
    }
    // Puts the separator back on every way out of a test, including the early return of a failed
    // ASSERT, so the comma does not leak into tests that run later.
    ~TypedInDialog() { DecimalSeparator = saved_; }

    // The comma comes from the global the constructor set, not from a member, so texts passed here
    // are written "50,0875231" even where the row under test has a point.
    long double Decimal(const char* text) const { return TextToReal(text); }
    // The sign is not spread over the parts here: a negative angle is passed with a minus on each
    // of them, as in "-50", "-5", "-15,083".
    long double Dms(const char* d, const char* m, const char* s) const { return JoinDegrees(d, m, s); }

private:
    char saved_;
};

// Turns a mark into a word, so a failed comparison prints "North" against "South" instead of bare
// enum values. A new enumerator needs its own case: without one it falls through to "?", and two
// different new marks would then compare equal.
std::string Name(HemisphereMark mark)
{
    switch (mark) {
    case HemisphereMark::None:
        return "None";
    case HemisphereMark::North:
        return "North";
    case HemisphereMark::South:
        return "South";
    case HemisphereMark::East:
        return "East";
    case HemisphereMark::West:
        return "West";
    case HemisphereMark::LetterS:
        return "LetterS";
    case HemisphereMark::CzechJ:
        return "CzechJ";
    case HemisphereMark::CzechV:
        return "CzechV";
    case HemisphereMark::CzechZ:
        return "CzechZ";
    }
    return "?";
}

TEST(TextToRealWithMark, ReadsTheGivenMarkWhateverTheProcessWideOne)
{
    const char saved = DecimalSeparator;
    // In both halves the global holds the opposite of the mark passed in. A conversion that looked
    // at the global instead of its argument would refuse the text it should read and accept the
    // one it should refuse.
    DecimalSeparator = ',';
    EXPECT_EQ(TextToReal("50.0875231", '.'), 50.0875231L);
    EXPECT_THROW(TextToReal("50,0875231", '.'), ConvertError);
    DecimalSeparator = '.';
    EXPECT_EQ(TextToReal("50,0875231", ','), 50.0875231L);
    EXPECT_THROW(TextToReal("50.0875231", ','), ConvertError);
    // The same digits give the same bits, whichever mark separates them.
    EXPECT_EQ(TextToReal("1,2345678901234567891", ','), TextToReal("1.2345678901234567891", '.'));
    DecimalSeparator = saved;
}

// Ties the overload taking numbers to the one taking texts: 50, 5 and 15.083 must join to the same
// bits either way, about 50.0875230556 degrees.
TEST(JoinDegreesOfNumbers, IsTheSumTheTextsGive)
{
    const TypedInDialog typed;
    EXPECT_EQ(JoinDegrees(50.0L, 5.0L, 15.083L), typed.Dms("50", "5", "15,083"));
    // All three parts carry the minus. With only the degrees negated, the minutes and seconds
    // would pull the result towards zero, to about -49.91 instead of -50.09.
    EXPECT_EQ(JoinDegrees(-50.0L, -5.0L, -15.083L), -typed.Dms("50", "5", "15,083"));
}

// Each row: the text, its form and mark, and the value as the dialog
// computes the same angle typed (decimal degrees into "fi", degrees, minutes
// and seconds into the degrees row). Compared bit for bit.
TEST(ReadAngle, ReadsEveryWrittenFormExactlyAsTyped)
{
    const TypedInDialog typed;
    // Here value is the size of the angle with its written sign only. A hemisphere never changes
    // it: "50,1 j.š." expects plus 50.1 together with the mark South.
    struct Case {
        const char* name;
        const char* text;
        AngleForm form;
        HemisphereMark mark;
        long double value;
    };
    // The rows call typed while the table is being built, so it must stand after that object.
    // Decimal minutes are expected as seconds: 25.27512' is 25' and 0.27512 × 60 = 16.5072".
    // Literals with byte escapes are cut in pieces because a hex escape swallows every hex digit
    // after it: "\x92" directly followed by "14.5" would be read as one longer, invalid escape.
    // The unescaped signs and Czech letters rely on this source being stored and compiled as
    // UTF-8.
    const Case cases[] = {
        { "decimal point", "50.0875231", AngleForm::Degrees, HemisphereMark::None,
            typed.Decimal("50,0875231") },
        { "decimal comma", "50,0875231", AngleForm::Degrees, HemisphereMark::None,
            typed.Decimal("50,0875231") },
        { "whole degrees", "50", AngleForm::Degrees, HemisphereMark::None, 50.0L },
        { "degree sign", "14.4212547°", AngleForm::Degrees, HemisphereMark::None,
            typed.Decimal("14,4212547") },
        { "masculine ordinal as degree", "14º", AngleForm::Degrees, HemisphereMark::None, 14.0L },
        { "negative", "-14.5", AngleForm::Degrees, HemisphereMark::None, -14.5L },
        { "unicode minus",
            "\xE2\x88\x92"
            "14.5",
            AngleForm::Degrees, HemisphereMark::None, -14.5L },
        { "plus", "+14.5", AngleForm::Degrees, HemisphereMark::None, 14.5L },
        { "no leading digit", ".5", AngleForm::Degrees, HemisphereMark::None, 0.5L },
        { "letter after", "50.0875231N", AngleForm::Degrees, HemisphereMark::North,
            typed.Decimal("50,0875231") },
        { "letter before, lower case", "e 14.42", AngleForm::Degrees, HemisphereMark::East,
            typed.Decimal("14,42") },
        { "DMS ascii", "50°5'15.083\"", AngleForm::DegreesMinutesSeconds, HemisphereMark::None,
            typed.Dms("50", "5", "15,083") },
        { "DMS typographic with spaces", "50° 05′ 15,083″ N", AngleForm::DegreesMinutesSeconds,
            HemisphereMark::North, typed.Dms("50", "05", "15,083") },
        { "DMS acute accents as the dialog labels them", "50°05´15,083´´", AngleForm::DegreesMinutesSeconds,
            HemisphereMark::None, typed.Dms("50", "05", "15,083") },
        { "DMS two apostrophes", "14°25'16.517''E", AngleForm::DegreesMinutesSeconds, HemisphereMark::East,
            typed.Dms("14", "25", "16,517") },
        { "DMS curly quotes", "14°25’16.517”", AngleForm::DegreesMinutesSeconds, HemisphereMark::None,
            typed.Dms("14", "25", "16,517") },
        { "DMS left quotes", "14°25‘16.517“", AngleForm::DegreesMinutesSeconds, HemisphereMark::None,
            typed.Dms("14", "25", "16,517") },
        { "DMS separate numbers", "50 05 15.083", AngleForm::DegreesMinutesSeconds, HemisphereMark::None,
            typed.Dms("50", "05", "15,083") },
        { "DMS no-break spaces",
            "50\xC2\xA0"
            "05\xE2\x80\xAF"
            "15.083",
            AngleForm::DegreesMinutesSeconds, HemisphereMark::None, typed.Dms("50", "05", "15,083") },
        { "DMS negative keeps every part's sign", "-50°5'15.083\"", AngleForm::DegreesMinutesSeconds,
            HemisphereMark::None, typed.Dms("-50", "-5", "-15,083") },
        { "degrees and seconds", "50° 15\"", AngleForm::DegreesMinutesSeconds, HemisphereMark::None,
            typed.Dms("50", "0", "15") },
        // Decimal minutes are the seconds they are exactly: 0.251' = 15.06".
        { "DM letter before", "N 50°05.251'", AngleForm::DegreesMinutes, HemisphereMark::North,
            typed.Dms("50", "05", "15,06") },
        { "DM comma", "50°05,5′", AngleForm::DegreesMinutes, HemisphereMark::None,
            typed.Dms("50", "5", "30") },
        { "DM whole minutes", "50°05'", AngleForm::DegreesMinutes, HemisphereMark::None,
            typed.Dms("50", "5", "0") },
        { "DM separate numbers", "14 25.27512", AngleForm::DegreesMinutes, HemisphereMark::None,
            typed.Dms("14", "25", "16,5072") },
        { "Czech north phrase", "50°05'15\" s. š.", AngleForm::DegreesMinutesSeconds, HemisphereMark::North,
            typed.Dms("50", "5", "15") },
        { "Czech phrase without dots", "50,1 sš", AngleForm::Degrees, HemisphereMark::North,
            typed.Decimal("50,1") },
        { "Czech south phrase", "50,1 j.š.", AngleForm::Degrees, HemisphereMark::South,
            typed.Decimal("50,1") },
        { "Czech east phrase", "14,5 v. d.", AngleForm::Degrees, HemisphereMark::East,
            typed.Decimal("14,5") },
        { "Czech west phrase before", "Z. D. 14,5", AngleForm::Degrees, HemisphereMark::West,
            typed.Decimal("14,5") },
        { "letter S", "50,1 S", AngleForm::Degrees, HemisphereMark::LetterS, typed.Decimal("50,1") },
        { "letter before a no-break space",
            "N\xC2\xA0"
            "50,1",
            AngleForm::Degrees, HemisphereMark::North, typed.Decimal("50,1") },
        { "letter J", "J 50,1", AngleForm::Degrees, HemisphereMark::CzechJ, typed.Decimal("50,1") },
        { "letter V", "14,5V", AngleForm::Degrees, HemisphereMark::CzechV, typed.Decimal("14,5") },
        { "letter Z", "14,5 z", AngleForm::Degrees, HemisphereMark::CzechZ, typed.Decimal("14,5") },
        { "surrounding spaces", "  50.5\t", AngleForm::Degrees, HemisphereMark::None, 50.5L },
        { "Windows-1250 marks",
            "50\xB0"
            "05\xB4"
            "15,083\x94 s. \x9A.",
            AngleForm::DegreesMinutesSeconds, HemisphereMark::North, typed.Dms("50", "05", "15,083") },
        { "Windows-1250 quotes",
            "14\xB0"
            "25\x92"
            "16,517\x92\x92 V",
            AngleForm::DegreesMinutesSeconds, HemisphereMark::CzechV, typed.Dms("14", "25", "16,517") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No decimal mark is passed, so a point and a comma are both accepted and the text itself
        // decides which one is meant.
        const Reading<AngleText> r = ReadAngle(c.text);
        // ASSERT and not EXPECT, because the lines below dereference Value, which a refused text
        // does not fill. A failure leaves the test at once, so later rows are not tried.
        ASSERT_TRUE(r) << r.Error;
        // Exact equality of long double is intended: a reader that summed the parts in another
        // order or went through double could differ in the last bits and fail here.
        EXPECT_EQ(r.Value->Degrees, c.value);
        EXPECT_EQ(r.Value->Form, c.form);
        EXPECT_EQ(Name(r.Value->Mark), Name(c.mark));
    }
}

// The table above takes its expected values from the program's own conversion, so an error shared
// by both would stay hidden. These numbers are independent of it, and the casts are there because
// EXPECT_NEAR compares doubles.
TEST(ReadAngle, HandValuesOfTheWrittenForms)
{
    // Hand computations, to 1e-12 degree (3.6e-9"): the forms mean what they say.
    EXPECT_NEAR(static_cast<double>(ReadAngle("50°5'15.083\"").Value->Degrees), 50.087523055555556, 1e-12);
    // The minutes are divided by sixty: 5.251 / 60 = 0.0875167, added to 50.
    EXPECT_NEAR(static_cast<double>(ReadAngle("N 50°05.251'").Value->Degrees), 50.087516666666667, 1e-12);
    // The minus stands on a zero, so it has to be kept apart from the number of degrees. Taken
    // from the value of the degrees alone it would be lost, and 30 minutes would give +0.5.
    EXPECT_NEAR(static_cast<double>(ReadAngle("-0 30").Value->Degrees), -0.5, 1e-12);
}

TEST(ReadAngle, RefusesWhatItCannotReadWhole)
{
    // Only a fragment of the message is compared, so the wording around it may change freely, but
    // rewording the fragment itself breaks the row.
    struct Case {
        const char* name;
        const char* text;
        const char* reason; // a part of the message
    };
    // The limits are tested at the edge: 60 minutes or seconds are refused, not carried into the
    // next unit. A fraction may stand only in the last number, which is why "50.5°10'" fails. Text
    // mixing both marks, such as "1,050.5", is refused instead of being guessed as a thousands
    // separator, and "5e1" stops after the 5 because exponents are not part of the notation.
    const Case cases[] = {
        { "empty", "", "nemá číslo" },
        { "letters", "abc", "nemá číslo" },
        { "garbage after the number", "50.1x", "za úhlem" },
        { "garbage after DMS", "50°5'15\" foo", "za úhlem" },
        { "minutes of 60", "50°60'", "60 nebo více minut" },
        { "seconds of 60", "50°5'60\"", "60 nebo více vteřin" },
        { "seconds over 60", "50°5'60.5\"", "60 nebo více vteřin" },
        { "decimal minutes of 60", "50 60.5", "60 nebo více minut" },
        { "both marks", "1,050.5", "desetinnou tečku i čárku" },
        { "two points", "50.1.2", "dvě desetinné značky" },
        { "fraction before the last number", "50.5°10'", "desetinnou část před posledním číslem" },
        { "minutes with fraction and seconds", "50°5.5'10\"", "desetinnou část před posledním číslem" },
        { "four numbers", "50 5 15 3", "za vteřinami" },
        { "v pořadí", "50'5°", "nezačíná stupni" },
        { "minutes twice", "50°5'6'", "v pořadí" },
        { "sign and hemisphere", "-50.1N", "znaménko i polokouli" },
        { "hemisphere before and after", "N 50.1 N", "dvě polokoule" },
        { "exponent", "5e1", "za úhlem" },
        { "a word", "50.1 North", "za úhlem" },
        { "space after the sign", "- 50", "nemá číslo" },
        { "a letter before a decimal mark", "S.5", "nemá číslo" },
        { "too many digits of degrees", "1234567890°5'", "příliš mnoho číslic" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading<AngleText> r = ReadAngle(c.text);
        EXPECT_FALSE(r);
        // Being refused is not enough. "50°60'" has to fail on its minutes, so a row also catches
        // a reader that gives up earlier for an unrelated reason.
        EXPECT_NE(r.Error.find(c.reason), std::string::npos) << r.Error;
    }
}

// Naming a mark narrows the reader to it. The same two texts are tried under both settings, so
// each one is accepted once and refused once.
TEST(ReadAngle, ForcedMarkRefusesTheOther)
{
    EXPECT_TRUE(ReadAngle("50.5", DecimalMark::Point));
    EXPECT_FALSE(ReadAngle("50,5", DecimalMark::Point));
    EXPECT_TRUE(ReadAngle("50,5", DecimalMark::Comma));
    EXPECT_FALSE(ReadAngle("50.5", DecimalMark::Comma));
}

TEST(ReadAngle, RefusalQuotesOnlyTheBeginningOfALongText)
{
    // 205 bytes in all: a readable angle followed by a tail that cannot belong to it.
    const std::string text = "50.1 " + std::string(200, 'x');
    const Reading<AngleText> r = ReadAngle(text);
    ASSERT_FALSE(r);
    // The bound is below the 205 bytes of the input, so a message quoting the whole text cannot
    // pass. The size counts bytes, and accented Czech letters take two each in UTF-8.
    EXPECT_LT(r.Error.size(), 120u) << r.Error;
    EXPECT_NE(r.Error.find("'50.1 xxx"), std::string::npos) << r.Error;
}

// Covers the split into texts: no sign, a point as the decimal mark whatever was typed, and
// decimal minutes turned into whole minutes and seconds.
TEST(ReadAngleParts, GivesTheTextsADialogRowTakes)
{
    struct Case {
        const char* text;
        const char* degrees;
        const char* minutes;
        const char* seconds;
        // Counts the components that were written, not those filled in: "50° ,5\"" gives 2
        // although its minutes come out as "0".
        int components;
        // The sign travels here alone, the texts stay unsigned: "-,5" gives "0.5" and true.
        bool negative;
    };
    // Decimal minutes become seconds without rounding noise or trailing zeros: 59.999' is 59' and
    // 0.999 × 60 = 59.94", and 0.275 × 60 gives "16.5". Leading zeros that were typed stay ("05"),
    // and a missing zero before the mark is added. Decimal degrees alone leave minutes and seconds
    // empty, while degrees with minutes only get seconds of "0".
    const Case cases[] = {
        { "50,0875231", "50.0875231", "", "", 1, false },
        { "-,5", "0.5", "", "", 1, true },
        { "50°05'15,083\"", "50", "05", "15.083", 3, false },
        { "N 50°05.251'", "50", "05", "15.06", 2, false },
        { "50 0.0001", "50", "0", "0.006", 2, false },
        { "50 59.999", "50", "59", "59.94", 2, false },
        { "14 25.275", "14", "25", "16.5", 2, false },
        { "-50 5", "50", "5", "0", 2, true },
        { "50° ,5\"", "50", "0", "0.5", 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Reading<AngleParts> r = ReadAngleParts(c.text);
        ASSERT_TRUE(r) << r.Error;
        EXPECT_EQ(r.Value->Degrees, c.degrees);
        EXPECT_EQ(r.Value->Minutes, c.minutes);
        EXPECT_EQ(r.Value->Seconds, c.seconds);
        EXPECT_EQ(r.Value->Components, c.components);
        EXPECT_EQ(r.Value->Negative, c.negative);
    }
}

// Builds an angle directly, so the pairing rules are tested without going through the text reader.
// The form is fixed to Degrees, and the rows below differ only in value and mark.
AngleText Angle(long double degrees, HemisphereMark mark)
{
    return AngleText { degrees, AngleForm::Degrees, mark };
}

// A pair written with J, V or Z is Czech (S is sever, north); otherwise
// English (S is south).
TEST(ResolveLatLon, CzechAndEnglishLettersAndTheOrderTheyGive)
{
    using H = HemisphereMark;
    struct Case {
        const char* name;
        AngleText first, second;
        long double latitude, longitude;
    };
    // One mark is enough to place both angles: with 14 East first and 50 unmarked, the first is
    // the longitude and the second has to be the latitude. The mark then sets the sign, so 14 West
    // becomes -14. The letter S depends on its partner: beside V it leaves 50 positive, beside E
    // it makes it -50. With no marks at all, the written order and the written signs hold.
    const Case cases[] = {
        { "no marks: latitude first", Angle(50, H::None), Angle(14, H::None), 50, 14 },
        { "N E", Angle(50, H::North), Angle(14, H::East), 50, 14 },
        { "E N: longitude written first", Angle(14, H::East), Angle(50, H::North), 50, 14 },
        { "English S is south", Angle(50, H::LetterS), Angle(14, H::East), -50, 14 },
        { "English S W", Angle(50, H::LetterS), Angle(14, H::West), -50, -14 },
        { "Czech S V: S is sever", Angle(50, H::LetterS), Angle(14, H::CzechV), 50, 14 },
        { "Czech V S, longitude first", Angle(14, H::CzechV), Angle(50, H::LetterS), 50, 14 },
        { "Czech S Z", Angle(50, H::LetterS), Angle(14, H::CzechZ), 50, -14 },
        { "Czech J V", Angle(50, H::CzechJ), Angle(14, H::CzechV), -50, 14 },
        { "one mark orders both", Angle(14, H::East), Angle(50, H::None), 50, 14 },
        { "one latitude mark second", Angle(14, H::None), Angle(50, H::North), 50, 14 },
        { "phrases", Angle(14, H::West), Angle(50, H::South), -50, -14 },
        { "written signs stay", Angle(-50, H::None), Angle(-14, H::None), -50, -14 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading<LatLon> r = ResolveLatLon(c.first, c.second);
        ASSERT_TRUE(r) << r.Error;
        // Plain equality is enough here, since whole degrees are represented exactly and a change
        // of sign does not round.
        EXPECT_EQ(r.Value->Latitude, c.latitude);
        EXPECT_EQ(r.Value->Longitude, c.longitude);
    }
}

TEST(ResolveLatLon, RefusesContradictingMarksAndImpossibleAngles)
{
    using H = HemisphereMark;
    struct Case {
        const char* name;
        AngleText first, second;
        const char* reason;
    };
    // The ranges are checked once the roles are known. An unmarked 120 would do as a longitude,
    // but the East on its partner makes it the latitude, and so it exceeds 90.
    const Case cases[] = {
        { "N N", Angle(50, H::North), Angle(14, H::North), "oba úhly jsou označeny jako zeměpisná šířka" },
        { "E W", Angle(50, H::East), Angle(14, H::West), "oba úhly jsou označeny jako zeměpisná délka" },
        { "Czech S J", Angle(50, H::LetterS), Angle(14, H::CzechJ), "šířka" },
        { "latitude beyond the pole", Angle(91, H::None), Angle(14, H::None), "přesahuje 90" },
        { "longitude beyond the antimeridian", Angle(50, H::None), Angle(-180.5L, H::None), "přesahuje 180" },
        { "unmarked first taken as the longitude", Angle(120, H::None), Angle(50, H::East), "přesahuje 90" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading<LatLon> r = ResolveLatLon(c.first, c.second);
        EXPECT_FALSE(r);
        EXPECT_NE(r.Error.find(c.reason), std::string::npos) << r.Error;
    }
}

TEST(ReadMetres, ReadsMarksAndGroupsOfThousands)
{
    struct Case {
        const char* text;
        DecimalMark mark;
        long double value;
        // The digits as the reader hands them on: groups joined, a point as the mark, a plain
        // ASCII minus and no plus sign.
        const char* plain;
    };
    // Thousands may be grouped by an ordinary space, a no-break space or a narrow no-break space;
    // the last two are written as UTF-8 bytes. A missing zero is supplied, so ",5" becomes "0.5".
    const Case cases[] = {
        { "1043000.45", DecimalMark::Any, 1043000.45L, "1043000.45" },
        { "1043000,45", DecimalMark::Any, 1043000.45L, "1043000.45" },
        { "1 043 000,45", DecimalMark::Any, 1043000.45L, "1043000.45" },
        { "1\xC2\xA0"
          "043\xC2\xA0"
          "000,45",
            DecimalMark::Comma, 1043000.45L, "1043000.45" },
        { "1\xE2\x80\xAF"
          "043\xE2\x80\xAF"
          "000.45",
            DecimalMark::Point, 1043000.45L, "1043000.45" },
        { "-743000.12", DecimalMark::Any, -743000.12L, "-743000.12" },
        { "\xE2\x88\x92"
          "743 000,12",
            DecimalMark::Any, -743000.12L, "-743000.12" },
        { "+312", DecimalMark::Any, 312.0L, "312" },
        { " 312,5 ", DecimalMark::Comma, 312.5L, "312.5" },
        { ",5", DecimalMark::Any, 0.5L, "0.5" },
        { "743 000", DecimalMark::Any, 743000.0L, "743000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Reading<MetresText> r = ReadMetresText(c.text, c.mark);
        ASSERT_TRUE(r) << r.Error;
        // As TextToReal reads the same digits: the value typed in a dialog.
        EXPECT_EQ(r.Value->Value, TextToReal(c.plain, '.'));
        // The literal is converted by the compiler, so this also catches an error that TextToReal
        // and the reader would have in common.
        EXPECT_EQ(r.Value->Value, c.value);
        EXPECT_EQ(r.Value->Text, c.plain);
        // The variant without the text has to agree with the one that keeps it.
        EXPECT_EQ(*ReadMetres(c.text, c.mark).Value, c.value);
    }
}

TEST(ReadMetres, RefusesWhatItCannotReadWhole)
{
    struct Case {
        const char* text;
        DecimalMark mark;
        const char* reason;
    };
    // After a first group of one to three digits each further group has exactly three, so "1043
    // 000", "1 04 000" and "1 0430" all fail. Points and commas never group: "1.043.000" counts as
    // two decimal marks. With a forced mark the number ends at the other one, and the rest is
    // reported as text after the number. A unit is refused too, although ReadGeographicPoint
    // accepts "m" after a height.
    const Case cases[] = {
        { "", DecimalMark::Any, "není počet metrů" },
        { "1,043.45", DecimalMark::Any, "desetinnou tečku i čárku" },
        { "1,043,000.45", DecimalMark::Any, "dvě desetinné značky" },
        { "1.043.000", DecimalMark::Any, "dvě desetinné značky" },
        { "1043000,45", DecimalMark::Point, "za číslem" },
        { "1043000.45", DecimalMark::Comma, "za číslem" },
        { "1043 000", DecimalMark::Any, "jiné než po třech" },
        { "1 04 000", DecimalMark::Any, "za číslem" },
        { "1 0430", DecimalMark::Any, "za číslem" },
        { "312 m", DecimalMark::Any, "za číslem" },
        { "1e3", DecimalMark::Any, "za číslem" },
        { "12a", DecimalMark::Any, "za číslem" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Reading<long double> r = ReadMetres(c.text, c.mark);
        EXPECT_FALSE(r);
        EXPECT_NE(r.Error.find(c.reason), std::string::npos) << r.Error;
    }
}

// The texts a user copies from a web map, a protocol or a spreadsheet.
TEST(ReadGeographicPoint, ReadsTheNotationsPeoplePaste)
{
    const TypedInDialog typed;
    // A single form serves both angles of a row. Where hasHeight is false the height is only a
    // filler and is not compared.
    struct Case {
        const char* text;
        long double latitude, longitude;
        AngleForm form;
        bool hasHeight;
        long double height;
    };
    // A comma may separate values or decimals, and the rest of the text settles which: in
    // "50.087523,14.421255" the points are decimal, so the comma divides the pair, while in
    // "50,087523 14,421255 312,5" the spaces divide. Bare numbers are shared out by count and
    // fractions: six make two triples, a seventh is the height, "50 05.251 14 25.275" is two
    // pairs, and "50 14 300" is two angles in degrees with a height.
    const Case cases[] = {
        { "50.0875231N, 14.4212547E", typed.Decimal("50,0875231"), typed.Decimal("14,4212547"),
            AngleForm::Degrees, false, 0 },
        { "50°5'15.083\"N 14°25'16.517\"E", typed.Dms("50", "5", "15,083"), typed.Dms("14", "25", "16,517"),
            AngleForm::DegreesMinutesSeconds, false, 0 },
        { "N 50°05.251', E 14°25.275'", typed.Dms("50", "5", "15,06"), typed.Dms("14", "25", "16,5"),
            AngleForm::DegreesMinutes, false, 0 },
        { "50.087523, 14.421255", typed.Decimal("50,087523"), typed.Decimal("14,421255"), AngleForm::Degrees,
            false, 0 },
        { "50.087523,14.421255", typed.Decimal("50,087523"), typed.Decimal("14,421255"), AngleForm::Degrees,
            false, 0 },
        { "50,087523 14,421255 312,5", typed.Decimal("50,087523"), typed.Decimal("14,421255"),
            AngleForm::Degrees, true, 312.5L },
        { "50,087523;14,421255;312,5 m", typed.Decimal("50,087523"), typed.Decimal("14,421255"),
            AngleForm::Degrees, true, 312.5L },
        { "50,087523\t14,421255\n", typed.Decimal("50,087523"), typed.Decimal("14,421255"),
            AngleForm::Degrees, false, 0 },
        { "50° 05′ 15,083″ N 14° 25′ 16,517″ E", typed.Dms("50", "05", "15,083"),
            typed.Dms("14", "25", "16,517"), AngleForm::DegreesMinutesSeconds, false, 0 },
        { "50 05 15.083 14 25 16.517", typed.Dms("50", "05", "15,083"), typed.Dms("14", "25", "16,517"),
            AngleForm::DegreesMinutesSeconds, false, 0 },
        { "50 05 15.083 14 25 16.517 312.5", typed.Dms("50", "05", "15,083"), typed.Dms("14", "25", "16,517"),
            AngleForm::DegreesMinutesSeconds, true, 312.5L },
        { "50 05.251 14 25.275", typed.Dms("50", "05", "15,06"), typed.Dms("14", "25", "16,5"),
            AngleForm::DegreesMinutes, false, 0 },
        { "50 14 300", 50, 14, AngleForm::Degrees, true, 300 },
        { "14.4212547E 50.0875231N", typed.Decimal("50,0875231"), typed.Decimal("14,4212547"),
            AngleForm::Degrees, false, 0 },
        { "50,0875 s. š., 14,4212 v. d.", typed.Decimal("50,0875"), typed.Decimal("14,4212"),
            AngleForm::Degrees, false, 0 },
        { "S 50,0875 V 14,4212", typed.Decimal("50,0875"), typed.Decimal("14,4212"), AngleForm::Degrees,
            false, 0 },
        { "S 50.0875 E 14.4212", -typed.Decimal("50,0875"), typed.Decimal("14,4212"), AngleForm::Degrees,
            false, 0 },
        { "-33.8568, 151.2153", -typed.Decimal("33,8568"), typed.Decimal("151,2153"), AngleForm::Degrees,
            false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Reading<GeographicPoint> r = ReadGeographicPoint(c.text);
        ASSERT_TRUE(r) << r.Error;
        EXPECT_EQ(r.Value->Position.Latitude, c.latitude);
        EXPECT_EQ(r.Value->Position.Longitude, c.longitude);
        EXPECT_EQ(r.Value->Latitude.Angle.Form, c.form);
        EXPECT_EQ(r.Value->Longitude.Angle.Form, c.form);
        // ASSERT again: the height is dereferenced below, which is allowed only once its presence
        // is confirmed.
        ASSERT_EQ(r.Value->Height.has_value(), c.hasHeight);
        if (c.hasHeight) {
            EXPECT_EQ(r.Value->Height->Value, c.height);
        }
    }
}

// When the longitude comes first, the part texts must change places together with the numbers.
// Otherwise Position would be right while the degrees texts, "14" and "50", sat under the wrong
// names.
TEST(ReadGeographicPoint, LongitudeWrittenFirstGivesItsPartsInLatitudeOrder)
{
    const Reading<GeographicPoint> r = ReadGeographicPoint("E 14°25'16.517\" N 50°5'15.083\"");
    ASSERT_TRUE(r) << r.Error;
    EXPECT_EQ(r.Value->Latitude.Degrees, "50");
    EXPECT_EQ(r.Value->Longitude.Degrees, "14");
    EXPECT_EQ(r.Value->Longitude.Seconds, "16.517");
}

TEST(ReadGeographicPoint, RefusesWhatIsNotOnePoint)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    // Faults found at different stages must still surface with their own message: a bad angle (61
    // minutes), two marks of the same axis, a latitude over 90, a fourth value. Text left over is
    // quoted from where the unreadable value begins, so the trailing x is reported as '300 m x'.
    const Case cases[] = {
        { "", "prázdném textu" },
        { "50.1", "nejsou dva úhly" },
        { "50.1 abc", "'abc'" },
        { "50.1 14.5x", "za úhlem" },
        { "50°61' 14°", "60 nebo více minut" },
        { "50.1N 14.5N", "oba úhly jsou označeny jako zeměpisná šířka" },
        { "95.1 14.5", "přesahuje 90" },
        { "50.1, 14.5, 300, 7", "víc než zeměpisná šířka, délka a výška" },
        { "50.1 14.5 300 m x", "'300 m x'" },
        { "1,050.5 14.5", "desetinnou tečku i čárku" },
        { "50.1 14.5 https://mapy.cz", "mapy" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Reading<GeographicPoint> r = ReadGeographicPoint(c.text);
        EXPECT_FALSE(r);
        EXPECT_NE(r.Error.find(c.reason), std::string::npos) << r.Error;
    }
}

// The dialog's X and Y are the program's own: negative, X growing east.
TEST(ReadJtskPoint, ReadsTheSurveyorsAndTheProgramsConventions)
{
    struct Case {
        const char* text;
        const char* x;
        const char* y;
        const char* height; // "" when none
    };
    // Positive pairs follow the surveyors' naming, so the names swap and the signs turn: Y
    // 743000,12 becomes x "-743000.12" and X 1043000,45 becomes y "-1043000.45". Negative pairs
    // already use the program's naming, and "x = -743000.12" stays x. Unlabelled values of this
    // size are told apart by magnitude, the smaller one becoming x in either order. Small values
    // such as 100.5 and 200.5 keep their order and only get the minus. The height keeps its sign.
    const Case cases[] = {
        { "Y: 743000,12, X: 1043000,45", "-743000.12", "-1043000.45", "" },
        { "X: 1043000,45; Y: 743000,12; H: 312,5", "-743000.12", "-1043000.45", "312.5" },
        { "Y=743000.12 X=1043000.45", "-743000.12", "-1043000.45", "" },
        { "-743000.12 -1043000.45", "-743000.12", "-1043000.45", "" },
        { "-743000.12, -1043000.45, 312.5", "-743000.12", "-1043000.45", "312.5" },
        { "743 000,12 1 043 000,45", "-743000.12", "-1043000.45", "" },
        { "743 000,12 1 043 000,45 312,5", "-743000.12", "-1043000.45", "312.5" },
        { "743000,12\t1043000,45", "-743000.12", "-1043000.45", "" },
        { "x = -743000.12, y = -1043000.45", "-743000.12", "-1043000.45", "" },
        // The values say the order where the writer did not keep it.
        { "1043000.45 743000.12", "-743000.12", "-1043000.45", "" },
        { "-1043000.45 -743000.12", "-743000.12", "-1043000.45", "" },
        // Beyond the territory the written order holds.
        { "-100 -200", "-100", "-200", "" },
        { "100.5 200.5 5", "-100.5", "-200.5", "5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Reading<JtskPoint> r = ReadJtskPoint(c.text);
        ASSERT_TRUE(r) << r.Error;
        EXPECT_EQ(r.Value->X.Text, c.x);
        EXPECT_EQ(r.Value->Y.Text, c.y);
        // The point is passed explicitly, so the check does not depend on the process-wide
        // separator, which this test leaves alone.
        EXPECT_EQ(r.Value->X.Value, TextToReal(c.x, '.'));
        EXPECT_EQ(r.Value->Y.Value, TextToReal(c.y, '.'));
        // An absent height becomes an empty string, so one comparison covers both its presence and
        // its text.
        EXPECT_EQ(r.Value->Height ? r.Value->Height->Text : std::string(), c.height);
    }
}

TEST(ReadJtskPoint, RefusesWhatIsNotOnePoint)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    // One positive and one negative value fit neither naming, so the pair is refused. Labels are
    // all or nothing, and none may repeat. The same four numbers fail differently by separator:
    // after spaces the lone 4 cannot continue 300 as a group of three digits and is left over,
    // while commas make it a fourth value. Angles with hemisphere letters are refused here, not
    // converted.
    const Case cases[] = {
        { "", "prázdném textu" },
        { "743000,12", "nejsou dvě souřadnice" },
        { "743000,12 -1043000,45", "jedna souřadnice je kladná a druhá záporná" },
        { "Y: 743000 1043000", "některé hodnoty jsou označené a jiné ne" },
        { "Y: 743000 Y: 1043000", "označení je zapsáno dvakrát" },
        { "Y: 743000 H: 1043000", "chybí X nebo Y" },
        { "743000.12 1043000.45 300 4", "za číslem '4'" },
        { "743000.12, 1043000.45, 300, 4", "víc než dvě souřadnice" },
        { "743000.12 1043000.45x", "za číslem" },
        { "1.043,45 743000", "desetinnou tečku i čárku" },
        { "50.0875231N 14.4212547E", "'50.0875231N'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Reading<JtskPoint> r = ReadJtskPoint(c.text);
        EXPECT_FALSE(r);
        EXPECT_NE(r.Error.find(c.reason), std::string::npos) << r.Error;
    }
}

} // namespace
} // namespace prevod
