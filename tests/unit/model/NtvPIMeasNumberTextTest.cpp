/*
 * Measure number texts: how a region writes and reads numbers, the digit reading, the
 * text of a measure, whether it is ambiguous, and the measure label built from them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/model/NtvPIMeas.h"
#include "plugin/model/NtvPIMeasNumberRegion.h"
#include "plugin/model/NtvPIMeasNumberText.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

// One way of writing numbers: digit base, first digit character, flags and the texts around the
// number. The affixes are pointers to string literals, so a constexpr Style works, and MakeRegion
// copies them into a record.
struct Style {
    int16_t base;
    char start;
    uint16_t flags;
    const char *prefix;
    const char *suffix;
};

constexpr Style kDecimal = {10, '0', MNR_FLAG_ZERO_BASED, "", ""};

// Builds a region record over measures first up to, but not including, end. A measure shows
// measure - first + 1 + offset, so with first 10 and offset 4 measure 10 shows 5.
EDTMeasNumberRegionCurrent MakeRegion(int16_t first, int16_t end, int16_t offset, const Style &style)
{
    EDTMeasNumberRegionCurrent r;
    // Zeroing first matters: strncpy below copies at most one byte less than each field, and the
    // last byte stays the terminator only because it is already zero.
    std::memset(&r, 0, sizeof(r));
    r.startMeas = first;
    r.endMeas = end;
    r.offset = offset;
    r.base = style.base;
    // The step through unsigned char keeps a character above 127 from becoming a negative start
    // character where char is signed.
    r.startChar = static_cast<int16_t>(static_cast<unsigned char>(style.start));
    r.flags = style.flags;
    std::strncpy(r.prefix, style.prefix, sizeof(r.prefix) - 1);
    std::strncpy(r.suffix, style.suffix, sizeof(r.suffix) - 1);
    return r;
}

/* A region handle that is not in any document, for the text functions alone. */
NtvPIMeasNumberRegion Handle(const Style &style, int16_t first = 1, int16_t end = 100, int16_t offset = 0)
{
    NtvPIMeasNumberRegion region;
    region.Record() = MakeRegion(first, end, offset, style);
    return region;
}

class NtvPIMeasNumberTextTest : public NtvPluginFixture {
protected:
    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        Doc().SetMeasureCount(30);
        Doc().SetStaffList(0, {1});
    }

    /* Stores region number n through the 96-byte layout the running host serves. */
    void PutRegion(int16_t n, const EDTMeasNumberRegionCurrent &r)
    {
        int16_t keys[4] = {n, 0, 0, 0};
        // ASSERT_TRUE leaves only this helper when the save fails; the calling test runs on and
        // then fails on its own expectations.
        ASSERT_TRUE(Doc().Save(NtvPIMeasNumberRegion::CurrentTag(), keys, &r, sizeof(r), 0x09000000));
    }

    // Text of a measure through the free function, with a buffer large enough that nothing is cut.
    // index receives the region number, or 0 for none; found receives the return value, 1 inside a
    // region and 0 outside.
    std::string Text(int16_t measure, int16_t *index = nullptr, int16_t *found = nullptr)
    {
        char buffer[64];
        const int16_t result = GetMeasureNumberText(measure, buffer, sizeof(buffer), index);
        if (found)
            *found = result;
        return buffer;
    }

    // The measure label as DisplayNumber writes it into the given length. The buffer is filled
    // with x first, so a missing terminator shows up as trailing x characters, and strnlen keeps
    // the read within the 64 bytes.
    std::string Label(int16_t measure, int32_t length = 32)
    {
        NtvPIMeas meas(measure);
        char buffer[64];
        std::memset(buffer, 'x', sizeof(buffer));
        meas.DisplayNumber(buffer, length);
        return std::string(buffer, strnlen(buffer, sizeof(buffer)));
    }
};

TEST_F(NtvPIMeasNumberTextTest, FormatNumber)
{
    // Without the zero-based flag letters count from 1 and have no zero: a is 1, z is 26, aa is 27
    // and zz is 26 * 26 + 26 = 702. The repeated style adds a copy of the same letter after each
    // 26, so 28 is bb and 53 is aaa.
    const Style letters = {26, 'a', 0, "", ""};
    const Style repeated = {26, 'a', MNR_FLAG_REPEATED, "", ""};
    const Style marked = {10, '0', MNR_FLAG_ZERO_BASED, "m", "!"};
    const Style longSuffix = {10, '0', MNR_FLAG_ZERO_BASED, "m", "!!!!"};
    const Style threePrefix = {10, '0', MNR_FLAG_ZERO_BASED, "abc", ""};
    const Style noBase = {1, 'x', 0, "p", "s"};
    struct Case {
        Style style;
        int32_t length;
        int32_t number;
        const char *text;
    };
    // The length includes the terminator. A prefix longer than the room is dropped (abc in two
    // characters leaves 5), and # stands for a number that does not fit, such as m12 in two
    // characters. Repeated 30000 would need 1154 letters. Base 1 has no digits to count with, so
    // the start character alone stands between the affixes.
    const Case cases[] = {
        {kDecimal, 16, 123, "123"}, {kDecimal, 16, 0, "0"},     {kDecimal, 16, 2147483647, "2147483647"},
        {letters, 16, 1, "a"},      {letters, 16, 26, "z"},     {letters, 16, 27, "aa"},
        {letters, 16, 702, "zz"},   {letters, 16, 703, "aaa"},  {repeated, 16, 26, "z"},
        {repeated, 16, 27, "aa"},   {repeated, 16, 28, "bb"},   {repeated, 16, 53, "aaa"},
        {marked, 16, 5, "m5!"},     {marked, 16, -3, "m-3!"},   {kDecimal, 16, -2147483647 - 1, "-2147483648"},
        /* tight buffers: the suffix is cut, the digits never are */
        {longSuffix, 4, 5, "m5!"},  {marked, 3, 5, "m5"},       {marked, 3, 12, "#"},
        {threePrefix, 3, 5, "5"},   {threePrefix, 3, 123, "#"}, {kDecimal, 2, 12, "#"},
        {kDecimal, 2, 7, "7"},      {kDecimal, 1, 7, ""},       {repeated, 8, 30000, "#"},
        {noBase, 16, 42, "pxs"},
    };
    for (const Case &c : cases) {
        const NtvPIMeasNumberRegion region = Handle(c.style);
        char buffer[32];
        std::memset(buffer, 'q', sizeof(buffer));
        region.FormatNumber(buffer, c.length, c.number);
        EXPECT_STREQ(buffer, c.text) << c.number << " in " << c.length;
        // The last byte of the given length must be zero even for a short text: 123 in 16 bytes
        // ends at byte 3, yet byte 15 is checked too.
        EXPECT_EQ(buffer[c.length - 1], 0);
        EXPECT_EQ(buffer[c.length], 'q') << "wrote past the length";
    }
    // Length 0 leaves no room even for a terminator, so the buffer must stay as it was.
    char untouched[4] = "abc";
    Handle(kDecimal).FormatNumber(untouched, 0, 5);
    EXPECT_STREQ(untouched, "abc");
}

TEST_F(NtvPIMeasNumberTextTest, AffixesThatFillTheWholeFieldStayBounded)
{
    /* Prefix and suffix without a terminator in their 24-byte fields. */
    NtvPIMeasNumberRegion region = Handle(kDecimal);
    std::memset(region.prefix, 'P', sizeof(region.prefix));
    std::memset(region.suffix, 'S', sizeof(region.suffix));
    char buffer[64];
    region.FormatNumber(buffer, sizeof(buffer), 7);
    EXPECT_EQ(std::string(buffer), std::string(24, 'P') + "7" + std::string(24, 'S'));
    EXPECT_EQ(region.ParseNumber(buffer, static_cast<int32_t>(std::strlen(buffer)), nullptr), 7);

    // Length 25 leaves 24 characters, exactly the prefix, so no digit fits after it.
    region.FormatNumber(buffer, 25, 7); /* the prefix alone fills the label */
    EXPECT_STREQ(buffer, "#");
    // Starting from 1 proves that ParseNumber clears the flag itself when there are no digits
    // between the affixes.
    int16_t inRange = 1;
    const std::string affixesOnly = std::string(24, 'P') + std::string(24, 'S');
    EXPECT_EQ(region.ParseNumber(affixesOnly.c_str(), 48, &inRange), 0);
    EXPECT_EQ(inRange, 0);
}

TEST_F(NtvPIMeasNumberTextTest, ParseNumber)
{
    const Style marked = {10, '0', MNR_FLAG_ZERO_BASED, "m", "!"};
    const Style repeated = {26, 'a', MNR_FLAG_REPEATED, "", ""};
    const Style letters = {26, 'a', 0, "", ""};
    struct Case {
        Style style;
        const char *text;
        int32_t number;
        int16_t inRange; /* region over measures 1 .. 9 */
    };
    // A text that cannot be read gives 0: a missing affix, no digits, a foreign character or an
    // overflow. A readable number outside the region is still returned, with inRange 0, as for
    // m10!.
    const Case cases[] = {
        {marked, "m5!", 5, 1},   {marked, "m9!", 9, 1},        {marked, "m10!", 10, 0},
        {marked, "5", 0, 0},     {marked, "m5", 0, 0},         {marked, "m!", 0, 0},
        {marked, "mx!", 0, 0},   {marked, "m-3!", -3, 0},      {marked, "m99999999999!", 0, 0},
        {repeated, "aa", 27, 0}, {repeated, "bb", 28, 0},      {repeated, "c", 3, 1},
        {letters, "zz", 702, 0}, {letters, "i", 9, 1},         {letters, "A", 0, 0},
        /* Measures past the 16-bit range are in no region (65541 is not measure 5). */
        {marked, "m65541!", 65541, 0}, {marked, "m2147483647!", 2147483647, 0},
    };
    for (const Case &c : cases) {
        const NtvPIMeasNumberRegion region = Handle(c.style, 1, 10);
        int16_t inRange = -1;
        EXPECT_EQ(region.ParseNumber(c.text, static_cast<int32_t>(std::strlen(c.text)), &inRange), c.number)
            << c.text;
        EXPECT_EQ(inRange, c.inRange) << c.text;
    }
    /* The offset shifts which measure a text stands for: "5" is measure 24 here. */
    int16_t inRange = 0;
    // The region starts at measure 20, so 5 means 20 + 5 - 1 = 24, inside 20 .. 29. Testing the
    // number itself against the range would wrongly give 0.
    EXPECT_EQ(Handle(kDecimal, 20, 30, 0).ParseNumber("5", 1, &inRange), 5);
    EXPECT_EQ(inRange, 1);
}

TEST_F(NtvPIMeasNumberTextTest, MeasureTextAndRegionIndex)
{
    // Both start at -1 so that the zeros expected below must have been written by the call.
    int16_t index = -1;
    int16_t found = -1;
    EXPECT_EQ(Text(7, &index, &found), "7");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(IsMeasureNumberTextAmbiguous("7", 0), 0); /* no regions: never ambiguous */

    PutRegion(1, MakeRegion(1, 10, 0, {10, '0', MNR_FLAG_ZERO_BASED, "m", "!"}));
    EXPECT_EQ(Text(5, &index, &found), "m5!");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(found, 1);
    // Measure 10 is the exclusive end of region 1, so it falls back to its plain number and region
    // index 0.
    EXPECT_EQ(Text(10, &index, &found), "10");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(found, 0);
    // A null buffer with length 0 and a null index are accepted: the caller can ask only whether
    // the measure lies in a region.
    EXPECT_EQ(GetMeasureNumberText(5, nullptr, 0, nullptr), 1);

    // One character of room is taken up by the prefix m, so the digit does not fit.
    char tiny[2];
    GetMeasureNumberText(5, tiny, sizeof(tiny), nullptr);
    EXPECT_STREQ(tiny, "#");
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIMeasNumberTextTest, AmbiguousLabels)
{
    /* Region 1 shows measures 1 .. 4 plainly; region 2 shows measures 10 .. 19 as 5 .. 14,
     * and measures 5 .. 9 lie in no region and show their plain numbers. */
    PutRegion(1, MakeRegion(1, 5, 0, kDecimal));
    PutRegion(2, MakeRegion(10, 20, 4, kDecimal));
    // An ambiguous text gets its region number and a colon in front, or # when the measure is in
    // no region. Measure 10 shows 10 - 10 + 1 + 4 = 5.
    EXPECT_EQ(Label(10), "2:5"); /* measure 5 shows 5 as well */
    EXPECT_EQ(Label(5), "#5");   /* region 2 shows 5 as well */
    EXPECT_EQ(Label(3), "3");
    EXPECT_EQ(Label(25), "25");
    // A short length cuts the label from the right: one character leaves the region number, and
    // length 1 holds just the terminator.
    EXPECT_EQ(Label(10, 2), "2");
    EXPECT_EQ(Label(10, 1), "");
    NtvPIMeas meas(10);
    char untouched[4] = "abc";
    meas.DisplayNumber(untouched, 0);
    EXPECT_STREQ(untouched, "abc");
}

TEST_F(NtvPIMeasNumberTextTest, ATextIsPlainWhenItsNumberIsAMeasureShownOtherwise)
{
    /* Measure 5 lies in region 1 and shows m5, so region 2's 5 (measure 10) is unique. */
    PutRegion(1, MakeRegion(1, 10, 0, {10, '0', MNR_FLAG_ZERO_BASED, "m", ""}));
    PutRegion(2, MakeRegion(10, 20, 4, kDecimal));
    // Ambiguity depends on the text a measure shows, not on its number: m5 and 5 differ, so
    // neither label needs a region in front.
    EXPECT_EQ(Label(10), "5");
    EXPECT_EQ(Label(5), "m5");

    /* A third region that also shows 5 makes it ambiguous again. */
    PutRegion(3, MakeRegion(25, 30, 4, kDecimal)); /* measure 25 shows 5 */
    EXPECT_EQ(Label(10), "2:5");
    EXPECT_EQ(Label(25), "3:5");
}

} // namespace
