/* Layout views (measure number regions) and the derived staff-at-a-measure record. */
#include "tests/unit/host/NtvHostFixture.h"

#include <string>

namespace {

/* Where one layout of a measure number region keeps the fields the module names. */
struct RegionLayout {
    const char *name;
    uint32_t tag;
    // The three layouts share one tag, so this word is what selects the layout in a load or save.
    int32_t version;
    int32_t size;
    // Byte offsets into the record. The end measure has no field of its own here: it sits two
    // bytes after startMeas.
    size_t startMeas, prefix, flags, identifier, left, right;
    size_t bracketWidth; /* 2 or 4 */
    size_t partLeft;     /* 0: none in this layout */
    size_t selector;     /* 0: none */
};

// The shortest layout keeps its two-byte brackets at the very end, at 88 and 90, and has neither a
// part bracket nor a selector.
const RegionLayout kView96 = {"96", TAG_MEAS_NUMBER_REGION_OLD, 0x09000000, 96, 6, 22, 82, 86, 88, 90, 2, 0, 0};
// Here the brackets sit at 54 and 56, ahead of the flags, which move from 82 to 86.
const RegionLayout kView196 = {"196", TAG_MEAS_NUMBER_REGION_OLD, 0x0F000000, 196, 6, 22, 86, 90, 54, 56, 2, 120, 190};
// Brackets are four bytes wide here, so the right one follows the left at 54 + 4 = 58, and the
// flags move on to 90.
const RegionLayout kView350 = {"350", TAG_MEAS_NUMBER_REGION_OLD, 0x11000000, 350, 6, 22, 90, 94, 54, 58, 4, 124, 344};

// Lets one test body write brackets of both widths; a width of 2 keeps the low 16 bits of the
// value.
void WriteBracket(Bytes &b, size_t offset, size_t width, int32_t v)
{
    if (width == 2)
        Write16(b, offset, static_cast<int16_t>(v));
    else
        Write32(b, offset, v);
}

// Widens a two-byte bracket to 32 bits, so both widths compare with the same character.
int32_t ReadBracket(const Bytes &b, size_t offset, size_t width)
{
    return width == 2 ? Read16(b, offset) : Read32(b, offset);
}

class HostRegionViews : public HostFixture, public ::testing::WithParamInterface<RegionLayout> {};

// The parameter is the layout written, and the loop reads back in all three, so the three runs
// cover nine pairs of writer and reader.
TEST_P(HostRegionViews, ARegionWrittenInOneLayoutReadsTheSameInEveryOther)
{
    const RegionLayout &w = GetParam();
    Bytes region(static_cast<size_t>(w.size), 0);
    Write16(region, w.startMeas, 5);
    Write16(region, w.startMeas + 2, 9);
    std::memcpy(region.data() + w.prefix, "m", 2);
    Write16(region, w.flags, MNR_FLAG_ZERO_BASED);
    Write16(region, w.identifier, 33);
    WriteBracket(region, w.left, w.bracketWidth, '[');
    WriteBracket(region, w.right, w.bracketWidth, ']');
    // Offset 0 means the layout lacks the field; writing anyway would overwrite the start of the
    // record.
    if (w.partLeft)
        WriteBracket(region, w.partLeft, w.bracketWidth, '(');
    if (w.selector)
        Write16(region, w.selector, MNR_SELECTOR_PARTS_USE_SCORE);
    int16_t keys[2] = {1, 0};
    ASSERT_EQ(FX_SaveEData(w.tag, keys, region.data(), w.size, w.version), 1);

    for (const RegionLayout &r : {kView96, kView196, kView350}) {
        const Bytes got = LoadBytes(r.tag, {1, 0}, r.version);
        ASSERT_EQ(got.size(), static_cast<size_t>(r.size)) << w.name << " read as " << r.name;
        EXPECT_EQ(Read16(got, r.startMeas), 5) << r.name;
        EXPECT_EQ(Read16(got, r.startMeas + 2), 9) << r.name;
        EXPECT_STREQ(reinterpret_cast<const char *>(got.data() + r.prefix), "m") << r.name;
        EXPECT_EQ(Read16(got, r.flags), MNR_FLAG_ZERO_BASED) << r.name;
        EXPECT_EQ(Read16(got, r.identifier), 33) << r.name;
        EXPECT_EQ(ReadBracket(got, r.left, r.bracketWidth), '[') << r.name;
        EXPECT_EQ(ReadBracket(got, r.right, r.bracketWidth), ']') << r.name;
        // A part bracket can be compared only if both layouts have it: written as 196 it is
        // checked in 196 and 350, but not in 96.
        if (w.partLeft && r.partLeft) {
            EXPECT_EQ(ReadBracket(got, r.partLeft, r.bracketWidth), '(') << r.name;
        }
        if (w.selector && r.selector) {
            EXPECT_EQ(Read16(got, r.selector), MNR_SELECTOR_PARTS_USE_SCORE) << r.name;
        }
    }
    EXPECT_EQ(Doc().RecordCount(TAG_MEAS_NUMBER_REGION_OLD), 1u); /* stored once */
}

INSTANTIATE_TEST_SUITE_P(Layouts, HostRegionViews, ::testing::Values(kView96, kView196, kView350),
                         [](const auto &info) { return std::string("Layout") + info.param.name; });

// A plain TEST_F on a parameterized fixture runs once and has no parameter, so the offsets are
// spelled out instead of taken from GetParam().
TEST_F(HostRegionViews, SavingOneLayoutKeepsTheFieldsOnlyAnotherHas)
{
    Bytes full(350, 0);
    Write32(full, 124, '(');
    Write16(full, 344, MNR_SELECTOR_PARTS_USE_SCORE);
    // Byte 200 lies past the end of both the 96-byte and the 196-byte layout.
    full[200] = 0x5A; /* seen only in the 350-byte layout */
    int16_t keys[2] = {1, 0};
    ASSERT_EQ(FX_SaveEData(TAG_MEAS_NUMBER_REGION_OLD, keys, full.data(), 350, 0x11000000), 1);
    Bytes current(96, 0);
    Write16(current, 6, 2);
    // This save has the same keys but the short layout. It must merge into the stored region:
    // replacing it would lose the bytes at 124, 200 and 344 that are checked below.
    ASSERT_EQ(FX_SaveEData(TAG_MEAS_NUMBER_REGION_OLD, keys, current.data(), 96, 0x09000000), 1);
    const Bytes got = LoadBytes(TAG_MEAS_NUMBER_REGION_OLD, {1, 0}, 0x11000000);
    EXPECT_EQ(Read16(got, 6), 2);
    EXPECT_EQ(Read32(got, 124), '(');
    EXPECT_EQ(Read16(got, 344), MNR_SELECTOR_PARTS_USE_SCORE);
    EXPECT_EQ(got[200], 0x5A);
}

TEST_F(HostRegionViews, OlderHostsCreateFromEightyEightBytesAndServeTheOldTag)
{
    Open(NTV_VERSION_0E00);
    Bytes old(88, 0);
    Write16(old, 6, 3);
    Write16(old, 82, MNR_FLAG_KEEP_BRACKETS);
    // A first key of -1 asks the host to pick the number, which it writes back into keys; the
    // first region gets 1.
    int16_t keys[2] = {-1, 0};
    ASSERT_EQ(FX_CreateEData(TAG_MEAS_NUMBER_REGION_OLD, keys, old.data(), 88, 0x09000000), 1);
    EXPECT_EQ(keys[0], 1);
    // The same region read under the other tag is 96 bytes long, with the fields of the 88-byte
    // record at the same offsets.
    Bytes current = LoadBytes(TAG_MEAS_NUMBER_REGION, {1, 0});
    ASSERT_EQ(current.size(), 96u);
    EXPECT_EQ(Read16(current, 6), 3);
    EXPECT_EQ(Read16(current, 82), MNR_FLAG_KEEP_BRACKETS);
    // Offset 88 is the first byte past the old record, so this bracket can be stored only through
    // the 96-byte form.
    Write16(current, 88, '<');
    ASSERT_EQ(FX_SaveEData(TAG_MEAS_NUMBER_REGION, keys, current.data(), 96, 0x09000000), 1);
    EXPECT_EQ(Read16(LoadBytes(TAG_MEAS_NUMBER_REGION, {1, 0}), 88), '<');
    EXPECT_EQ(LoadBytes(TAG_MEAS_NUMBER_REGION_OLD, {1, 0}).size(), 88u);
    /* Such a host knows no newer layout: SOMN is the 88-byte one whatever the word. */
    EXPECT_EQ(LoadBytes(TAG_MEAS_NUMBER_REGION_OLD, {1, 0}, 0x11000000).size(), 88u);

    // On the newer host the tag that just worked is refused, even with the same data and word.
    Open(NTV_VERSION_1100);
    EXPECT_EQ(FX_CreateEData(TAG_MEAS_NUMBER_REGION, keys, current.data(), 96, 0x09000000), 0);
}

TEST_F(HostRegionViews, DeletingARegionTakesItsExtraStorageAndShufflingRemovesTheLast)
{
    for (int16_t n = 1; n <= 4; ++n) {
        Bytes r(350, 0);
        // Start measures 10, 20, 30 and 40 mark the regions, so it shows later which one ended up
        // under which number.
        Write16(r, 6, static_cast<int16_t>(10 * n));
        Doc().RawPut(TAG_MEAS_NUMBER_REGION_OLD, {n, 0}, r);
        Doc().RawPut(TAG_MEAS_NUMBER_EXTRA, {n, 0}, Filled(12, static_cast<uint8_t>(n)));
    }
    /* Delete region 2 and close the gap as the module does. */
    int16_t keys[2] = {2, 0};
    ASSERT_EQ(FX_DeleteEData(TAG_MEAS_NUMBER_REGION_OLD, keys, 0x11000000), 1);
    EXPECT_FALSE(Doc().RawGet(TAG_MEAS_NUMBER_EXTRA, {2, 0}));
    // Regions 3 and 4 are copied down to 2 and 3, lowest first so that none is overwritten before
    // it is read. Number 4 is left as a duplicate.
    for (int16_t i = 3; i <= 4; ++i) {
        Bytes r = LoadBytes(TAG_MEAS_NUMBER_REGION_OLD, {i, 0}, 0x11000000);
        int16_t to[2] = {static_cast<int16_t>(i - 1), 0};
        ASSERT_EQ(FX_SaveEData(TAG_MEAS_NUMBER_REGION_OLD, to, r.data(), 350, 0x11000000), 1);
    }
    int16_t last[2] = {4, 0};
    int deletes = 0;
    // A delete through the extra-storage tag falls through to the region once the extra record is
    // gone, and the next call returns 0 and ends the loop. The limit of 10 keeps a host that never
    // returns 0 from hanging the test.
    while (FX_DeleteEData(TAG_MEAS_NUMBER_EXTRA, last, 0x09000000) && deletes < 10)
        ++deletes;
    EXPECT_EQ(deletes, 2); /* its extra record, then the region itself */
    EXPECT_EQ(Doc().RecordCount(TAG_MEAS_NUMBER_REGION_OLD), 3u);
    EXPECT_EQ(Read16(LoadBytes(TAG_MEAS_NUMBER_REGION_OLD, {2, 0}, 0x11000000), 6), 30);
    EXPECT_EQ(Read16(LoadBytes(TAG_MEAS_NUMBER_REGION_OLD, {3, 0}, 0x11000000), 6), 40);
}

/* The staff-at-a-measure record in both staff layouts. */
struct StaffLayout {
    const char *name;
    // The document version given to Open, not the word of a record call.
    uint32_t version;
    size_t staffSize;
    uint32_t styleTag;
    // The mask offset is in the style record, while the two link offsets are in the staff record.
    size_t styleSize, mask, fullLink, abbrevLink;
};

class HostStaffAtMeasure : public HostFixture, public ::testing::WithParamInterface<StaffLayout> {
protected:
    // Stores a style whose names sit at 30 and 32, the offsets they also have in the staff record.
    // The mask decides which of them take effect.
    void Style(int16_t number, uint16_t mask, int16_t full, int16_t abbrev)
    {
        const StaffLayout &p = GetParam();
        Bytes s(p.styleSize, 0);
        Write16(s, 30, full);
        Write16(s, 32, abbrev);
        Write16(s, p.mask, static_cast<int16_t>(mask));
        Doc().RawPut(p.styleTag, {number, 0}, s);
    }
    // Assigns a style to staff 1 from the start of measure from to the end of measure to, both
    // included. The inci sets the order in which assignments apply.
    void Assign(int16_t inci, int16_t style, int16_t from, int16_t to)
    {
        Bytes a(24, 0);
        Write16(a, 0, style);
        Write16(a, 12, from);
        Write32(a, 14, 0);
        Write16(a, 18, to);
        Write32(a, 20, NTV_END_OF_MEASURE);
        Doc().RawPut(TAG_STYLE_ASSIGN, {1, inci}, a);
    }
    Bytes At(int16_t measure) { return LoadBytes(TAG_STAFF_AT_MEASURE, {1, measure, 0, 0}); }
};

TEST_P(HostStaffAtMeasure, AppliesOverlappingAssignmentsInOrderTheLaterWinning)
{
    const StaffLayout &p = GetParam();
    // Opening comes first because the version decides the staff size and the style tag used below.
    Open(p.version);
    Bytes staff = Filled(p.staffSize, 1);
    Write16(staff, 30, 11);
    Write16(staff, 32, 12);
    // The links start at zero, so a nonzero link in the result has to come from a style.
    Write32(staff, p.fullLink, 0);
    Write32(staff, p.abbrevLink, 0);
    Doc().RawPut(TAG_STAFF, {1, 0}, staff);
    // The mask leaves out the abbreviated name, so 52 must not show up: measure 2 keeps the
    // staff's own 12.
    Style(5, STYLE_MASK_FULL_NAME | STYLE_MASK_ABBREV_POS, 51, 52);
    Style(6, STYLE_MASK_FULL_NAME | STYLE_MASK_ABBREV_NAME | STYLE_MASK_FULL_POS, 61, 62);
    Assign(0, 5, 1, 4);
    // Measure 3 lies in both ranges, 1 to 4 and 3 to 3, while measure 2 has style 5 alone.
    Assign(1, 6, 3, 3);

    const Bytes m2 = At(2);
    ASSERT_EQ(m2.size(), p.staffSize);
    EXPECT_EQ(Read16(m2, 30), 51);
    EXPECT_EQ(Read16(m2, 32), 12);
    EXPECT_EQ(Read32(m2, p.fullLink), 0);
    EXPECT_EQ(static_cast<uint16_t>(Read16(m2, p.abbrevLink)), 0x4E59);
    // A link is two 16-bit halves, the second being the number of the style that supplied the
    // position.
    EXPECT_EQ(Read16(m2, p.abbrevLink + 2), 5);

    const Bytes m3 = At(3);
    EXPECT_EQ(Read16(m3, 30), 61);
    EXPECT_EQ(Read16(m3, 32), 62);
    EXPECT_EQ(static_cast<uint16_t>(Read16(m3, p.fullLink)), 0x4E79);
    EXPECT_EQ(Read16(m3, p.fullLink + 2), 6);
    // Style 6 does not mask the abbreviated position, so the link set by style 5 survives under
    // the later assignment.
    EXPECT_EQ(Read16(m3, p.abbrevLink + 2), 5);
    /* Everything else is the staff record's. */
    Bytes expected = staff;
    // The fields checked above are copied over, so the full comparison catches a change to any
    // other byte.
    std::memcpy(expected.data() + 30, m3.data() + 30, 4);
    std::memcpy(expected.data() + p.fullLink, m3.data() + p.fullLink, 4);
    std::memcpy(expected.data() + p.abbrevLink, m3.data() + p.abbrevLink, 4);
    EXPECT_EQ(m3, expected);

    // Measure 5 is past the end of both assignments, so the plain staff record comes back; a staff
    // without a record gives nothing.
    EXPECT_EQ(At(5), staff);
    EXPECT_TRUE(LoadBytes(TAG_STAFF_AT_MEASURE, {2, 1, 0, 0}).empty());
    EXPECT_EQ(Doc().RawGet(TAG_STAFF, {1, 0}), staff); /* never stored */
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, HostStaffAtMeasure,
    ::testing::Values(StaffLayout{"Staff102", NTV_VERSION_1100, 102, TAG_STAFF_STYLE, 144, 86, 82, 86},
                      StaffLayout{"Staff66", 0x07000000, 66, TAG_STAFF_STYLE_2003, 132, 74, 46, 50}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HostFixture, StylesLiveUnderTheTagOfTheDocumentsVersion)
{
    // One buffer serves both tags, as the 132-byte saves use just its first part.
    const Bytes s(144, 1);
    int16_t keys[2] = {1, 0};
    EXPECT_EQ(FX_SaveEData(TAG_STAFF_STYLE_2003, keys, s.data(), 132, 0x0C000000), 0);
    EXPECT_EQ(FX_SaveEData(TAG_STAFF_STYLE, keys, s.data(), 144, 0x0F000000), 1);
    // After the version changes the two tags swap roles: the one accepted before is refused, and
    // the other way round.
    Open(NTV_VERSION_0E00);
    EXPECT_EQ(FX_SaveEData(TAG_STAFF_STYLE, keys, s.data(), 144, 0x0F000000), 0);
    EXPECT_EQ(FX_SaveEData(TAG_STAFF_STYLE_2003, keys, s.data(), 132, 0x0C000000), 1);
    EXPECT_TRUE(LoadBytes(TAG_STAFF_STYLE, {1, 0}).empty());
}

TEST_F(HostFixture, TextBlocksFollowTheVersionsLayoutAndRawKind)
{
    const int16_t block = Doc().AddTextBlock("^font(Times)Oboe");
    const Bytes b = LoadBytes(TAG_TEXT_BLOCK, {block, 0});
    ASSERT_EQ(b.size(), 26u);
    EXPECT_EQ(static_cast<uint16_t>(Read16(b, 24)), 0x626C);
    EXPECT_EQ(Doc().TextBlockText(block), "^font(Times)Oboe");
    Bytes custom = b;
    // The word at offset 24 picks the raw text kind and becomes the low half of the raw tag:
    // 0x4142 gives 0x74784142.
    Write16(custom, 24, 0x4142);
    int16_t keys[2] = {block, 0};
    ASSERT_EQ(FX_SaveEData(TAG_TEXT_BLOCK, keys, custom.data(), 26, 0x09000000), 1);
    EXPECT_EQ(Doc().TextBlockRawTag(block), 0x74784142u);

    // In this older version the block is 48 bytes instead of 26, and its text is found under the
    // fixed tag checked below.
    Open(0x08000000);
    const int16_t old = Doc().AddTextBlock("Fl.");
    EXPECT_EQ(LoadBytes(TAG_TEXT_BLOCK, {old, 0}).size(), 48u);
    EXPECT_EQ(Doc().TextBlockRawTag(old), TAG_RAW_TEXT_BL);
    EXPECT_EQ(Doc().TextBlockText(old), "Fl.");
}

} // namespace
