/*
 * Staff styles: the 144- and 132-byte layouts behind one handle, finding a style by
 * name, comparing styles, the abbreviated-name position and deleting dependents.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPINamePos.h"
#include "plugin/model/NtvPIStaffStyle.h"
#include "plugin/model/NtvPIText.h"
#include "sdk/NtvRecords.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the object's bytes as they lie in memory, padding included, so it suits plain record
// structs and not types that own memory.
template <typename T>
Bytes BytesOf(const T &value)
{
    return Bytes(reinterpret_cast<const uint8_t *>(&value), reinterpret_cast<const uint8_t *>(&value) + sizeof(T));
}

EDTStaffStyle2010 Style(const char *name, uint16_t mask = 0)
{
    EDTStaffStyle2010 style{};
    // Gives the first 72 bytes the values 1 to 72, so a field read from or copied to the wrong
    // offset shows up as a different number.
    for (size_t i = 0; i < 72; ++i)
        reinterpret_cast<uint8_t *>(&style)[i] = static_cast<uint8_t>(i + 1);
    // These must be cleared after the pattern is laid down, or the style would refer to text
    // blocks and a fret instrument by numbers that merely come from the pattern.
    style.fullName = 0;
    style.abbrevName = 0;
    style.fretInstrument = 0;
    style.mask = mask;
    style.setting88 = 0x88;
    style.setting94 = 0x94;
    std::snprintf(style.name, sizeof(style.name), "%s", name);
    return style;
}

class NtvPIStaffStyleTest : public NtvPluginFixture {};

class NtvPIStaffStyleOldHostTest : public NtvPluginFixture {
protected:
    // The reported version decides the layout: under this one the handle reads and writes
    // TAG_STAFF_STYLE_2003 records, while the tests on the plain fixture find theirs under
    // TAG_STAFF_STYLE.
    uint32_t FixtureHostVersion() const override { return 0x0C000000; }
};

TEST_F(NtvPIStaffStyleOldHostTest, OlderHostsServeThe132ByteLayout)
{
    EDTStaffStyle2003 old{};
    // Each byte holds its own offset. At 132 bytes the values do not wrap, so no two positions
    // look alike until the name is written over its part.
    for (size_t i = 0; i < sizeof(old); ++i)
        reinterpret_cast<uint8_t *>(&old)[i] = static_cast<uint8_t>(i);
    std::snprintf(old.name, sizeof(old.name), "Strings");
    Put(TAG_STAFF_STYLE_2003, {3, 0}, BytesOf(old));

    NtvPIStaffStyle style(3);
    ASSERT_EQ(style.Load(), 1);
    // The first 72 bytes are the same in both layouts. The settings checked below sit 12 bytes
    // further on in the longer one, 76 becoming 88 and 82 becoming 94, which is also the
    // difference between 144 and 132.
    EXPECT_EQ(std::memcmp(style.DataPtr(), &old, 72), 0);
    EXPECT_EQ(style.staffFlags, old.staffFlags);
    EXPECT_EQ(style.mask, old.mask);
    EXPECT_EQ(style.setting88, old.setting76);
    EXPECT_EQ(style.setting94, old.setting82);
    EXPECT_STREQ(style.name, "Strings");

    style.mask = STYLE_MASK_ABBREV_NAME;
    ASSERT_EQ(style.Commit(), 1);
    EDTStaffStyle2003 saved;
    std::memcpy(&saved, Get(TAG_STAFF_STYLE_2003, {3, 0})->data(), sizeof(saved));
    EXPECT_EQ(saved.mask, STYLE_MASK_ABBREV_NAME);
    EXPECT_EQ(saved.notConverted78, old.notConverted78); /* not converted: kept */
    EXPECT_EQ(saved.notConverted80, old.notConverted80);

    NtvPIStaffStyle created;
    created.Record() = Style("New one", STYLE_MASK_FULL_NAME);
    ASSERT_EQ(created.Commit(), 1);
    // Style 3 is the highest in use, so the new one is given 4. The two checks that follow show it
    // was written in the host's own layout and not in the newer one as well.
    EXPECT_EQ(created.Cmper1(), 4);
    EXPECT_TRUE(Get(TAG_STAFF_STYLE_2003, {4, 0}).has_value());
    EXPECT_FALSE(Get(TAG_STAFF_STYLE, {4, 0}).has_value());

    /* The walk and the name search see the host's own records. */
    NtvPIStaffStyle finder;
    EXPECT_EQ(finder.FindByName("Strings", -1), 1);
    EXPECT_EQ(finder.Cmper1(), 3);
    // The style of that name is number 4 itself, and 4 is the number to pass over, so nothing is
    // found.
    EXPECT_EQ(finder.FindByName("New one", 4), 0);

    ASSERT_EQ(created.Delete(), 1);
    EXPECT_FALSE(Get(TAG_STAFF_STYLE_2003, {4, 0}).has_value());
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIStaffStyleTest, FindByNameSkipsTheGivenNumber)
{
    NtvPIStaffStyle none;
    // A search without a match leaves the handle as it was made: number 0 and not loaded.
    EXPECT_EQ(none.FindByName("Flute", -1), 0);
    EXPECT_EQ(none.Cmper1(), 0);
    EXPECT_FALSE(none.IsLoaded());

    Put(TAG_STAFF_STYLE, {1, 0}, BytesOf(Style("Flute")));
    // Guards against matching by prefix: "Flutes" must not answer to "Flute", so the second search
    // has to pass it and cross the gap in the numbers to reach 5.
    Put(TAG_STAFF_STYLE, {2, 0}, BytesOf(Style("Flutes")));
    Put(TAG_STAFF_STYLE, {5, 0}, BytesOf(Style("Flute")));
    NtvPIStaffStyle style;
    ASSERT_EQ(style.FindByName("Flute", -1), 1);
    EXPECT_EQ(style.Cmper1(), 1);
    ASSERT_EQ(style.FindByName("Flute", 1), 1);
    EXPECT_EQ(style.Cmper1(), 5);
    EXPECT_EQ(style.FindByName("flute", -1), 0); /* case matters */
}

TEST_F(NtvPIStaffStyleTest, SameIgnoresUncomparedOffsets)
{
    NtvPIStaffStyle a, b;
    a.Record() = Style("S");
    b.Record() = Style("S");
    NtvPIScoreCache cache(static_cast<int16_t>(DocumentId()));
    auto *raw = static_cast<uint8_t *>(b.DataPtr());
    // Differences at these offsets are ones IsSame must overlook. They stay in b for the rest of
    // the test, so the later results of 1 are reached in spite of them.
    for (size_t offset : {4, 6, 72, 80, 83, 90, 92})
        raw[offset] ^= 0xFF;
    EXPECT_EQ(a.IsSame(b, cache), 1);
    // A fresh style is made for each offset so that it differs from a in a single bit, and the
    // offset printed on failure names the byte whose comparison is missing.
    for (size_t offset : {0, 2, 8, 28, 34, 44, 48, 70, 84, 86, 88, 94, 96}) {
        NtvPIStaffStyle c;
        c.Record() = Style("S");
        static_cast<uint8_t *>(c.DataPtr())[offset] ^= 0x01;
        EXPECT_EQ(a.IsSame(c, cache), 0) << offset;
    }

    /* With the full-name override in force the texts must be the same too. */
    a.mask = b.mask = STYLE_MASK_FULL_NAME;
    // The two names live in different text blocks, and here their texts differ too. After this one
    // side has no text, which also counts as different, and then neither has, which counts as the
    // same again.
    a.fullName = static_cast<uint16_t>(Doc().AddTextBlock("Violin"));
    b.fullName = static_cast<uint16_t>(Doc().AddTextBlock("Viola"));
    EXPECT_EQ(a.IsSame(b, cache), 0);
    b.fullName = 0;
    EXPECT_EQ(a.IsSame(b, cache), 0);
    a.fullName = 0;
    EXPECT_EQ(a.IsSame(b, cache), 1);

    // IsSame accepts other record types as an argument, so a wrong one is caught while running:
    // the answer is 0, with exception 29999 pending.
    NtvPINamePos notAStyle(TAG_STAFF_FULL_POS, 1);
    EXPECT_EQ(a.IsSame(notAStyle, cache), 0);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_EQ(NtvPIException::Pending()->MessageID(), 29999);
}

TEST_F(NtvPIStaffStyleTest, TheAbbreviatedNamePositionSetsItsMaskBit)
{
    // The bit is set from the start, so that the first call below, with 0 as its second argument,
    // has something to clear.
    Put(TAG_STAFF_STYLE, {2, 0}, BytesOf(Style("S", STYLE_MASK_ABBREV_POS)));
    NtvPIStaffStyle style(2);
    ASSERT_EQ(style.Load(), 1);
    NtvPINamePos source(TAG_STAFF_FULL_POS, 1);
    source.horizontal = -40;

    ASSERT_EQ(style.SetAbbrevNamePos(source, 0), 1);
    EXPECT_EQ(style.mask & STYLE_MASK_ABBREV_POS, 0);

    ASSERT_EQ(style.SetAbbrevNamePos(source, 1), 1);
    EXPECT_EQ(style.mask & STYLE_MASK_ABBREV_POS, STYLE_MASK_ABBREV_POS);
    // The position is a record of its own under the style's number 2. It gets NAMEPOS_FLAG_OWN
    // even though the source has no flags, so the flag is added to a copy on the way.
    MyEDTNamePos stored;
    std::memcpy(&stored, Get(TAG_STYLE_ABBREV_POS, {2, 0})->data(), sizeof(stored));
    EXPECT_EQ(stored.horizontal, -40);
    EXPECT_EQ(stored.flags & NAMEPOS_FLAG_OWN, NAMEPOS_FLAG_OWN);
    EXPECT_EQ(source.flags, 0); /* the source is not changed */
}

TEST_F(NtvPIStaffStyleTest, TheAbbreviatedNameTakesTheRawStringOfAnotherText)
{
    Put(TAG_STAFF_STYLE, {2, 0}, BytesOf(Style("S")));
    NtvPIStaffStyle style(2);
    ASSERT_EQ(style.Load(), 1);
    NtvPIText full(TAG_RAW_TEXT_BL, Doc().AddTextBlock("^font(Times)Horn in F"), 1);
    ASSERT_EQ(style.SetAbbrevNameText(full), 1);
    EXPECT_EQ(style.mask & STYLE_MASK_ABBREV_NAME, STYLE_MASK_ABBREV_NAME);
    ASSERT_NE(style.abbrevName, 0);
    // If the style shared the full name's block, a later change to one name would alter the other
    // as well.
    EXPECT_NE(style.abbrevName, static_cast<uint16_t>(full.Cmper1())); /* a block of its own */
    EXPECT_EQ(Doc().TextBlockText(static_cast<int16_t>(style.abbrevName)), "^font(Times)Horn in F");
    // The text block is already in the document, but the style's reference to it and the new mask
    // bit exist only in the object until the caller commits it.
    EXPECT_EQ(Get(TAG_STAFF_STYLE, {2, 0}), BytesOf(Style("S"))) << "the style itself is not committed";

    /* Set again: the same block takes the new text. */
    const uint16_t block = style.abbrevName;
    NtvPIText other(TAG_RAW_TEXT_BL, Doc().AddTextBlock("Cor"), 1);
    ASSERT_EQ(style.SetAbbrevNameText(other), 1);
    EXPECT_EQ(style.abbrevName, block);
    EXPECT_EQ(Doc().TextBlockText(static_cast<int16_t>(block)), "Cor");
}

TEST_F(NtvPIStaffStyleTest, DeletingAStyleDeletesItsDependentsWhateverTheMask)
{
    // Style leaves the mask at 0 here, so no override is in force. The name, positions and drum
    // staff must go all the same, or they would be left under a number that a new style may be
    // given.
    EDTStaffStyle2010 record = Style("S");
    record.fullName = static_cast<uint16_t>(Doc().AddTextBlock("Horn"));
    Put(TAG_STAFF_STYLE, {2, 0}, BytesOf(record));
    MyEDTNamePos pos{};
    pos.flags = NAMEPOS_FLAG_OWN;
    Put(TAG_STYLE_FULL_POS, {2, 0}, BytesOf(pos));
    Put(TAG_STYLE_ABBREV_POS, {2, 0}, BytesOf(pos));
    Put(TAG_DRUM_STAFF_STYLE, {2, 0}, Bytes(sizeof(EDTDrumStaff), 1));

    NtvPIStaffStyle style(2);
    ASSERT_EQ(style.Load(), 1);
    ASSERT_EQ(style.Delete(), 1);
    EXPECT_FALSE(Get(TAG_STAFF_STYLE, {2, 0}).has_value());
    EXPECT_FALSE(Get(TAG_STYLE_FULL_POS, {2, 0}).has_value());
    EXPECT_FALSE(Get(TAG_STYLE_ABBREV_POS, {2, 0}).has_value());
    EXPECT_FALSE(Get(TAG_DRUM_STAFF_STYLE, {2, 0}).has_value());
    EXPECT_FALSE(Get(TAG_TEXT_BLOCK, {static_cast<int16_t>(record.fullName), 0}).has_value());
}

/* A style overriding the abbreviated name and both positions, with its records. */
class NtvPIStaffStyleCopyTest : public NtvPluginFixture {
protected:
    void PutStyleWithDependents(int16_t number) { PutStyleWithDependentsIn(DocumentId(), number); }
    // Writes straight into the document named, whichever one is current, so a second document can
    // be filled without going through the handles under test.
    void PutStyleWithDependentsIn(int32_t document, int16_t number)
    {
        NtvHostDocument &doc = *Host().Document(document);
        EDTStaffStyle2010 record = Style("Winds", STYLE_MASK_ABBREV_NAME | STYLE_MASK_FULL_POS | STYLE_MASK_ABBREV_POS);
        record.abbrevName = static_cast<uint16_t>(doc.AddTextBlock("^font(Times)Fl."));
        doc.RawPut(TAG_STAFF_STYLE, {number, 0}, BytesOf(record));
        MyEDTNamePos pos{};
        // The full-name position gets 11 and the abbreviated one 22, so a copy that mixes up the
        // two is noticed.
        pos.horizontal = 11;
        pos.flags = NAMEPOS_FLAG_OWN;
        doc.RawPut(TAG_STYLE_FULL_POS, {number, 0}, BytesOf(pos));
        pos.horizontal = 22;
        doc.RawPut(TAG_STYLE_ABBREV_POS, {number, 0}, BytesOf(pos));
        if (document != DocumentId()) {
            /* A drum staff whose map (number 3 there) has one named note. */
            record.staffFlags = STAFF_FLAG_DRUM_STAFF;
            // Replaces the record put above, this time with the drum flag. The map number, 3, goes
            // into the low byte at the start of the drum record.
            doc.RawPut(TAG_STAFF_STYLE, {number, 0}, BytesOf(record));
            PutKit(document, 3);
            Bytes drum(sizeof(EDTDrumStaff), 0);
            drum[0] = 3;
            drum[5] = 9;
            doc.RawPut(TAG_DRUM_STAFF_STYLE, {number, 0}, drum);
        }
    }
    // The contents do not depend on the map's number, so kits put under 3 in one document and 7 in
    // another are equal and the copy can recognise them as such.
    void PutKit(int32_t document, int16_t map)
    {
        NtvHostDocument &doc = *Host().Document(document);
        doc.RawPut(TAG_PERCUSSION_MAP, {map, 0}, Bytes{'K', 'i', 't', 0});
        doc.RawPut(TAG_PERCUSSION_NOTE_NAME, {map, 36, 0}, Bytes{'K', 'i', 'c', 'k', 0});
        doc.RawPut(TAG_PERCUSSION_NOTE_DEF, {map, 36, 0}, Bytes(10, 3));
    }
    // Returns -1 when there is no record, a value that cannot be taken for the 11 or 22 stored
    // above.
    int16_t Horizontal(uint32_t tag, int16_t number)
    {
        const auto bytes = Get(tag, {number, 0});
        return bytes ? static_cast<int16_t>((*bytes)[0] | (*bytes)[1] << 8) : int16_t{-1};
    }
};

TEST_F(NtvPIStaffStyleCopyTest, APutBackStyleFindsItsPositionsUnderItsOwnNumber)
{
    PutStyleWithDependents(2);
    NtvPIStaffStyle source(2);
    ASSERT_EQ(source.Load(), 1);
    std::vector<uint8_t> block(static_cast<size_t>(source.GetSerializedSize()));
    ASSERT_EQ(source.GetSerialized(block.data(), static_cast<int32_t>(block.size())), 1);

    NtvPIStaffStyle copy;
    copy.SetName("placeholder");
    // The copy is committed under a placeholder name first so that it has a number. The positions
    // in the block can then be stored under that number instead of the source's 2.
    ASSERT_EQ(copy.Commit(), 1);
    const int16_t number = copy.Cmper1();
    ASSERT_EQ(copy.PutAndCommitSerialized(block.data(), static_cast<int32_t>(block.size()), 0, 1, 0, nullptr, 0), 1);
    EXPECT_EQ(copy.Cmper1(), number);
    EXPECT_STREQ(copy.name, "Winds");
    EXPECT_NE(copy.abbrevName, source.abbrevName); /* a text block of its own */
    EXPECT_EQ(Doc().TextBlockText(static_cast<int16_t>(copy.abbrevName)), "^font(Times)Fl.");
    EXPECT_EQ(Horizontal(TAG_STYLE_FULL_POS, number), 11);
    EXPECT_EQ(Horizontal(TAG_STYLE_ABBREV_POS, number), 22);
    EXPECT_EQ(Horizontal(TAG_STYLE_ABBREV_POS, 2), 22); /* the source keeps its own */
    EXPECT_FALSE(NtvPIException::HasPending());
}

TEST_F(NtvPIStaffStyleCopyTest, AStyleCopiedToAnotherDocumentTakesItsDependents)
{
    const int32_t here = DocumentId();
    const int32_t there = AddDocument();
    Host().SetCurrentDocument(there);
    PutStyleWithDependentsIn(there, 4);
    NtvPIStaffStyle source(4);
    ASSERT_EQ(source.Load(), 1);
    NtvPIScoreCache cache(static_cast<int16_t>(there));
    ASSERT_EQ(source.CacheThis(cache, 1, 1), 1);
    Host().SetCurrentDocument(here);

    // Occupies number 1, so the copy must become 2. That differs from the source's 4 and shows
    // that the number is newly assigned.
    Put(TAG_STAFF_STYLE, {1, 0}, BytesOf(Style("Other")));
    PutKit(DocumentId(), 7); /* an equal map is here already */
    NtvPIStaffStyle target;
    ASSERT_EQ(target.CopyWithDependents(source, cache, 0, 1, nullptr, 1), 1);
    const int16_t number = target.Cmper1();
    EXPECT_EQ(number, 2);
    EXPECT_STREQ(target.name, "Winds");
    EXPECT_EQ(Doc().TextBlockText(static_cast<int16_t>(target.abbrevName)), "^font(Times)Fl.");
    EXPECT_EQ(Horizontal(TAG_STYLE_FULL_POS, number), 11);
    EXPECT_EQ(Horizontal(TAG_STYLE_ABBREV_POS, number), 22);

    const auto drum = Get(TAG_DRUM_STAFF_STYLE, {number, 0});
    ASSERT_TRUE(drum.has_value()) << "the drum staff under the copy's number";
    // The source's drum staff names map 3 of its own document. The copy must name 7, the equal map
    // here, and the count of one shows that no second map was made.
    EXPECT_EQ((*drum)[0] | (*drum)[1] << 8, 7) << "the equal map of this document is reused";
    EXPECT_EQ(Doc().RecordCount(TAG_PERCUSSION_MAP), 1u);

    /* Copied again through the same cache: the first copy is found, nothing is made. */
    const size_t styles = Doc().RecordCount(TAG_STAFF_STYLE);
    NtvPIStaffStyle again;
    ASSERT_EQ(again.CopyWithDependents(source, cache, 0, 1, nullptr, 1), 1);
    EXPECT_EQ(again.Cmper1(), number);
    EXPECT_EQ(Doc().RecordCount(TAG_STAFF_STYLE), styles);
    EXPECT_FALSE(NtvPIException::HasPending());
}

} // namespace
