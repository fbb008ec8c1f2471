/*
 * Text blocks with their raw texts: the tag scanner, blank and equal texts, load,
 * commit and delete in both record sizes, copies and the serial fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/data/NtvPIScoreCache.h"
#include "plugin/model/NtvPIText.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the two bytes out, so an odd or unaligned offset is fine. The offset is not checked
// against the size: assert the record's size before reading fields from it.
int16_t Word(const Bytes &b, size_t offset)
{
    int16_t v;
    std::memcpy(&v, b.data() + offset, 2);
    return v;
}

// The bytes of a raw text record as Commit writes them, with the closing zero counted: "Viola"
// gives six bytes.
Bytes Terminated(const std::string &s)
{
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

class NtvPITextTest : public NtvPluginFixture {
protected:
    // The buffer starts out full of 'X', so an empty result can only come from PlainText writing
    // the zero itself. The length must be at least 1.
    std::string Plain(const std::string &raw, int32_t length = 256)
    {
        NtvPIText text;
        text.RawText().SetText(raw.c_str());
        std::vector<char> buffer(static_cast<size_t>(length), 'X');
        text.PlainText(buffer.data(), length);
        return std::string(buffer.data());
    }
};

TEST_F(NtvPITextTest, TagsBecomePlainText)
{
    // Exactly kMaxTagPart letters after the '^' are already too many, so the whole string comes
    // back, its "(x)" included.
    const std::string longName = "^" + std::string(NtvPIText::kMaxTagPart, 'a') + "(x)y";
    // A tag needs its name and both parentheses, otherwise its characters stay in the text; upper
    // and lower case are the same. The nfx rows depend on what came before: 129 opens with '<',
    // 130 adds nothing while that is open, and 2 closes with '>'. A closing value with nothing
    // open, as in "^nfx(0)a", writes nothing.
    struct Case {
        std::string raw, plain;
    } cases[] = {
        {"^font(Arial)^size(12)Violin I", "Violin I"},
        {"B^flat()", "Bb"},
        {"^sharp(x)", "#"},
        {"C^value()D^control(1)E^pass()", "C#D#E#"},
        {"^cprsym()2026", "@2026"},
        {"^nfx(128)a^nfx(0)b", "<a>b"},
        {"^nfx(0)a", "a"},
        {"^nfx(129)a^nfx(130)b^nfx(2)c", "<ab>c"},
        {"^FONT(x)y^Flat()", "yb"},
        {"A^B", "A^B"},
        {"A^B(C", "A^B(C"},
        {longName, longName},      /* too long to be a tag name: kept */
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Plain(c.raw), c.plain) << c.raw;
}

TEST_F(NtvPITextTest, PlainTextIsBoundedByItsBuffer)
{
    // One byte leaves room for the zero alone. With four, the dropped font tag uses up no room, so
    // three letters of the name fit before the zero.
    EXPECT_EQ(Plain("^font(Arial)Violin", 1), "");
    EXPECT_EQ(Plain("^font(Arial)Violin", 4), "Vio");
    NtvPIText none;
    char buffer[3] = {'X', 'X', 'X'};
    // A block that was never given a string must still terminate the buffer.
    none.PlainText(buffer, 3);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(NtvPITextTest, BlankAndEqualTexts)
{
    NtvPIText text, other;
    EXPECT_EQ(text.IsWhiteSpace(), 1);
    // Blankness is judged on the text without its tags: here two spaces and a tab are left.
    text.RawText().SetText("^font(Arial)  \t");
    EXPECT_EQ(text.IsWhiteSpace(), 1);
    text.RawText().SetText(" x");
    EXPECT_EQ(text.IsWhiteSpace(), 0);

    NtvPIScoreCache cache(static_cast<int16_t>(DocumentId()));
    // Null takes the string away again, so that neither side has one for the next three
    // comparisons.
    text.RawText().SetText(nullptr);
    EXPECT_EQ(text.SameText(other), 1);
    EXPECT_EQ(text.IsSame(other, cache), 1) << "no text on either side, equal settings";
    EXPECT_EQ(text.IsSameExact(other, cache), 0) << "an exact match needs strings";

    text.RawText().SetText("^font(Times)Flute");
    EXPECT_EQ(text.SameText(other), 0);
    other.RawText().SetText("Flute");
    // IsSame compares the texts without tags, and both come down to "Flute"; IsSameExact compares
    // the raw strings, where the font tag makes the difference.
    EXPECT_EQ(text.IsSame(other, cache), 1);
    EXPECT_EQ(text.IsSameExact(other, cache), 0);
    other.RawText().SetText("^font(Times)Flute");
    EXPECT_EQ(text.IsSameExact(other, cache), 1);

    // The strings are equal by now, so each field changed below decides the result alone. It is
    // set back before the next one is tried.
    other.settings8[3] = 7;
    EXPECT_EQ(text.IsSame(other, cache), 0);
    other.settings8[3] = 0;
    other.shape = 2;
    EXPECT_EQ(text.IsSame(other, cache), 0);
    other.shape = 0;
    other.rawText = 9; /* the raw text number never takes part */
    EXPECT_EQ(text.IsSameExact(other, cache), 1);
}

TEST_F(NtvPITextTest, ATypeMismatchIsRaised)
{
    NtvPIText text;
    NtvPIRawText raw;
    NtvPIScoreCache cache;
    // A mismatch gives 0, the same as a plain difference; only the pending exception tells the two
    // apart. The expected location stops in the middle of a word, after 49 characters, and has to
    // be compared in that form.
    EXPECT_EQ(text.IsSame(raw, cache), 0);
    ASSERT_TRUE(NtvPIException::HasPending());
    EXPECT_STREQ(NtvPIException::Pending()->Location(), "NtvPIText::Compare(const NtvPIScoreData &, NtvPIS");
    // Without this the exception of IsSame would still be pending, and the last check would pass
    // even if CopyAttributes raised nothing.
    NtvPIException::DiscardPending();
    EXPECT_EQ(text.CopyAttributes(raw), 0);
    EXPECT_TRUE(NtvPIException::HasPending());
}

TEST_F(NtvPITextTest, CommitCreatesSavesAndDeletesTheBlockWithItsRawText)
{
    NtvPIText text;
    text.settings2 = 5;
    ASSERT_TRUE(text.RawText().SetText("^font(Arial)Oboe"));
    // The block has no number yet, so this commit creates both records and fills in Cmper1() and
    // rawText.
    ASSERT_EQ(text.Commit(), 1);
    const int16_t number = text.Cmper1();
    const int16_t raw = text.rawText;
    ASSERT_GT(number, 0);
    ASSERT_GT(raw, 0);
    EXPECT_EQ(*Get(TAG_RAW_TEXT_BL, {raw}), Terminated("^font(Arial)Oboe")) << "keyed by its number alone";
    const Bytes block = *Get(TAG_TEXT_BLOCK, {number, 0});
    ASSERT_EQ(block.size(), 26u);
    EXPECT_EQ(Word(block, 0), raw);
    EXPECT_EQ(static_cast<uint16_t>(Word(block, 24)), 0x626C);

    // The last argument of 1 makes the constructor load the block, so no call of Load follows. The
    // tests that read from a cache pass 0.
    NtvPIText again(TAG_RAW_TEXT_BL, number, 1);
    ASSERT_TRUE(again.IsLoaded());
    EXPECT_STREQ(again.RawText().String(), "^font(Arial)Oboe");
    ASSERT_TRUE(again.RawText().SetText("Cor anglais"));
    ASSERT_EQ(again.Commit(), 1);
    EXPECT_EQ(again.Cmper1(), number);
    EXPECT_EQ(*Get(TAG_RAW_TEXT_BL, {raw}), Terminated("Cor anglais"));
    EXPECT_EQ(Doc().RecordCount(TAG_TEXT_BLOCK), 1u);

    again.RawText().SetText("");
    // Committing an empty string deletes: the call still returns 1, but the block and its raw text
    // are both gone afterwards.
    ASSERT_EQ(again.Commit(), 1);
    EXPECT_FALSE(Get(TAG_RAW_TEXT_BL, {raw}));
    EXPECT_FALSE(Get(TAG_TEXT_BLOCK, {number, 0}));
    EXPECT_EQ(Host().WrongVersionCount(), 0);
}

TEST_F(NtvPITextTest, TheRawTextOfTheBlocksKindAndAMissingOne)
{
    // The block holds its kind in bytes 24 and 25, low byte first: 0x64, 0x6B reads as 0x6B64.
    // Joined with TAG_RAW_TEXT_HIGH it gives the tag the raw text is looked up under, whatever tag
    // the constructor was given.
    const uint32_t kind = TAG_RAW_TEXT_HIGH | 0x6B64;
    Put(kind, {3}, Terminated("Horn in F"));
    Bytes block(26, 0);
    block[0] = 3;
    block[24] = 0x64;
    block[25] = 0x6B;
    Put(TAG_TEXT_BLOCK, {1, 0}, block);
    NtvPIText text(TAG_RAW_TEXT_BL, 1, 1);
    ASSERT_TRUE(text.IsLoaded());
    EXPECT_EQ(text.RawText().Tag(), kind);
    EXPECT_STREQ(text.RawText().String(), "Horn in F");

    /* A block whose raw text is gone does not load, so no copy or rewrite takes it for
     * a block without text; the block stays as it is. */
    block[0] = 8;
    Put(TAG_TEXT_BLOCK, {2, 0}, block);
    NtvPIText orphan(TAG_RAW_TEXT_BL, 2, 1);
    EXPECT_FALSE(orphan.IsLoaded());
    EXPECT_EQ(orphan.Load(), 0);
    EXPECT_TRUE(Get(TAG_TEXT_BLOCK, {2, 0}));
}

TEST_F(NtvPITextTest, DeleteTakesTheRawTextToo)
{
    const int16_t number = Doc().AddTextBlock("Tuba");
    NtvPIText text(TAG_RAW_TEXT_BL, number, 1);
    const int16_t raw = text.rawText;
    ASSERT_EQ(text.Delete(), 1);
    EXPECT_FALSE(Get(TAG_RAW_TEXT_BL, {raw}));
    EXPECT_FALSE(Get(TAG_TEXT_BLOCK, {number, 0}));
}

// If the copy took over the source's raw text number, two blocks would share one raw record, and
// changing or deleting either would alter the other. The string is copied instead, and Commit
// writes it under the target's own number.
TEST_F(NtvPITextTest, CopyKeepsTheTargetsRawTextNumber)
{
    NtvPIText source(TAG_RAW_TEXT_BL, Doc().AddTextBlock("Viola"), 1);
    source.settings4 = 12;
    NtvPIText target(TAG_RAW_TEXT_BL, Doc().AddTextBlock("Cello"), 1);
    const int16_t ownRaw = target.rawText;
    ASSERT_EQ(target.CopyAttributes(source), 1);
    EXPECT_EQ(target.rawText, ownRaw);
    EXPECT_EQ(target.settings4, 12);
    EXPECT_STREQ(target.RawText().String(), "Viola");
    ASSERT_EQ(target.Commit(), 1);
    EXPECT_EQ(*Get(TAG_RAW_TEXT_BL, {ownRaw}), Terminated("Viola"));
}

TEST_F(NtvPITextTest, SerialFieldsCarryTheBlockAndItsString)
{
    NtvPIText text(TAG_RAW_TEXT_BL, Doc().AddTextBlock("^font(Arial)Harp"), 1);
    text.settings2 = 33;
    EXPECT_EQ(text.SerialVersion(), 1);
    EXPECT_EQ(text.SerializesFields(), 1);
    // Field 1 is the block record. Field 2 is the raw string with its zero: 16 characters and 1
    // make 17. A field number past these has size 0.
    ASSERT_EQ(text.GetFieldSize(1, 1), 26);
    ASSERT_EQ(text.GetFieldSize(2, 1), 17);
    EXPECT_EQ(text.GetFieldSize(3, 1), 0);
    Bytes one(26), two(17);
    ASSERT_EQ(text.GetField(1, 1, one.data(), 26), 1);
    ASSERT_EQ(text.GetField(2, 1, two.data(), 17), 1);

    NtvPIText copy;
    // Set beforehand to numbers of its own, so that PutField overwriting them would show.
    copy.rawText = 40;
    copy.shape = 4;
    ASSERT_EQ(copy.PutField(1, 1, one.data(), 26), 1);
    EXPECT_EQ(copy.settings2, 33);
    EXPECT_EQ(copy.rawText, 40) << "the raw text and shape numbers are the record's own";
    EXPECT_EQ(copy.shape, 4);
    ASSERT_EQ(copy.PutField(2, 1, two.data(), 17), 1);
    EXPECT_STREQ(copy.RawText().String(), "^font(Arial)Harp");
    /* A string field without its zero is read to the field's end. */
    ASSERT_EQ(copy.PutField(2, 1, "Lute!", 4), 1);
    EXPECT_STREQ(copy.RawText().String(), "Lute");

    NtvPIText empty;
    // Even without a string the field holds its zero, so its size is 1 and not 0.
    EXPECT_EQ(empty.GetFieldSize(2, 1), 1);
}

TEST_F(NtvPITextTest, AStoredStringWithoutItsZeroIsHandedOutTerminated)
{
    Put(TAG_RAW_TEXT_BL, {2}, Bytes{'H', 'a', 'r', 'p'});
    NtvPIRawText raw(TAG_RAW_TEXT_BL, 2);
    ASSERT_EQ(raw.Load(), 1);
    ASSERT_EQ(raw.DataSize(), 4);
    EXPECT_STREQ(raw.String(), "Harp");
    EXPECT_EQ(raw.DataSize(), 4) << "the record itself is left as stored";

    NtvPIText text;
    // The copy is made from the unterminated record, and PlainText must still stop after the
    // fourth letter.
    ASSERT_EQ(text.RawText().CopyAttributes(raw), 1);
    char plain[16];
    text.PlainText(plain, sizeof plain);
    EXPECT_STREQ(plain, "Harp");
}

class NtvPITextOldHost : public NtvPITextTest {
protected:
    // Below 0x09000000, so the tests of this fixture get the longer record that has no kind field.
    uint32_t FixtureHostVersion() const override { return 0x08000000; }
};

TEST_F(NtvPITextOldHost, BlocksAreFortyEightBytesWithoutAKind)
{
    NtvPIText text;
    text.RawText().SetText("Piccolo");
    text.rawKind = 0x6B64; /* no kind field below 0x09000000 */
    ASSERT_EQ(text.Commit(), 1);
    const Bytes block = *Get(TAG_TEXT_BLOCK, {text.Cmper1(), 0});
    ASSERT_EQ(block.size(), 48u);
    EXPECT_EQ(*Get(TAG_RAW_TEXT_BL, {text.rawText}), Terminated("Piccolo"));

    NtvPIText loaded(TAG_RAW_TEXT_BL, text.Cmper1(), 1);
    EXPECT_EQ(loaded.RawText().Tag(), TAG_RAW_TEXT_BL);
    EXPECT_STREQ(loaded.RawText().String(), "Piccolo");
    // A 48-byte record has no kind to read, so rawKind ends up 0 and the raw text stays under
    // TAG_RAW_TEXT_BL.
    loaded.SetStruct(block.data(), 48);
    EXPECT_EQ(loaded.rawKind, 0);
}

/* ---- another document through the record cache ---- */

class NtvPITextCacheTest : public NtvPITextTest {
protected:
    void SetUp() override
    {
        NtvPITextTest::SetUp();
        m_other = AddDocument();
    }
    // Looked up by number at each use; the fixture keeps no pointer to the document.
    NtvHostDocument &Other() { return *Host().Document(m_other); }
    /* A text block of the other document with a shape, cached with its raw text and shape. */
    int16_t CacheTextWithShape(NtvPIScoreCache &cache, const std::string &raw, uint8_t shapeByte)
    {
        // Loading, Commit and CacheThis work on the current document, so it is switched for this
        // block and must be switched back before returning.
        Host().SetCurrentDocument(m_other);
        /* A raw record with a stored drawing, so the shape is read from its record. */
        Other().RawPut(TAG_RAW_SHAPE, {shapeByte, 0}, Bytes(12, 1));
        // The shape's number is also its fill byte, so a copy can be recognised by content once it
        // has another number.
        Other().RawPut(TAG_SHAPE, {shapeByte, 0}, Bytes(70, shapeByte));
        const int16_t number = Other().AddTextBlock(raw);
        NtvPIText text(TAG_RAW_TEXT_BL, number, 1);
        text.shape = shapeByte;
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(text.Commit(), 1);
        EXPECT_EQ(text.CacheThis(cache, 1, 1), 1);
        Host().SetCurrentDocument(DocumentId());
        return number;
    }
    int32_t m_other = 0;
};

TEST_F(NtvPITextCacheTest, ACopyBringsItsStringAndShapeOnceAndComparesThroughTheCache)
{
    NtvPIScoreCache cache(static_cast<int16_t>(m_other));
    const int16_t first = CacheTextWithShape(cache, "^font(Arial)Glockenspiel", 5);

    // The number belongs to the other document while the fixture's own is current, so the block
    // has to come from the cache.
    NtvPIText source(TAG_RAW_TEXT_BL, first, 0);
    ASSERT_EQ(source.LoadFromCache(cache, nullptr, nullptr), 1);
    EXPECT_STREQ(source.RawText().String(), "^font(Arial)Glockenspiel") << "the raw text came through the cache too";

    NtvPIText copy;
    ASSERT_EQ(copy.CopyWithDependents(source, cache, 0, 1, nullptr, 1), 1);
    ASSERT_GT(copy.Cmper1(), 0);
    ASSERT_GT(copy.shape, 0);
    EXPECT_EQ(*Get(TAG_SHAPE, {copy.shape, 0}), Bytes(70, 5));
    EXPECT_EQ(Doc().TextBlockText(copy.Cmper1()), "^font(Arial)Glockenspiel");

    /* Compared with its source, the copy's shape is the source's noted copy. */
    EXPECT_EQ(copy.IsSameExact(source, cache), 1);
    // It has the same string as the source, so only shape 9, which is not the noted copy of the
    // source's shape, makes it differ.
    NtvPIText stranger(TAG_RAW_TEXT_BL, Doc().AddTextBlock("^font(Arial)Glockenspiel"), 1);
    stranger.shape = 9;
    EXPECT_EQ(stranger.IsSame(source, cache), 0);

    /* The same source again loads the copy; nothing new is made. */
    const size_t blocks = Doc().RecordCount(TAG_TEXT_BLOCK);
    // Given its number only and not loaded first: that is enough for the cache to find the copy
    // already made.
    NtvPIText again(TAG_RAW_TEXT_BL, first, 0);
    NtvPIText second;
    ASSERT_EQ(second.CopyWithDependents(again, cache, 0, 1, nullptr, 1), 1);
    EXPECT_EQ(second.Cmper1(), copy.Cmper1());
    EXPECT_EQ(Doc().RecordCount(TAG_TEXT_BLOCK), blocks);
    EXPECT_EQ(Doc().RecordCount(TAG_SHAPE), 1u);
    EXPECT_EQ(Host().WrongVersionCount(), 0);
}

TEST_F(NtvPITextCacheTest, ASerialBlockPutIntoACacheReadsBackWithItsString)
{
    NtvPIText text(TAG_RAW_TEXT_BL, Doc().AddTextBlock("^font(Times)Celesta"), 1);
    // Never committed, so 21 can reach the reader only through the serialized block.
    text.settings4 = 21;
    std::vector<uint8_t> block(static_cast<size_t>(text.GetSerializedSize()));
    ASSERT_EQ(text.GetSerialized(block.data(), static_cast<int32_t>(block.size())), 1);

    NtvPIScoreCache scratch(-1);
    // The block is filed under the number of the object that puts it, here 6, and must be read
    // back under the same one.
    NtvPIText put(TAG_RAW_TEXT_BL, 6, 0);
    ASSERT_EQ(put.PutSerializedToCache(block.data(), static_cast<int32_t>(block.size()), scratch), 1);
    EXPECT_EQ(scratch.Count(), 2u) << "the block and its raw text";

    NtvPIText read(TAG_RAW_TEXT_BL, 6, 0);
    ASSERT_EQ(read.LoadFromCache(scratch, nullptr, nullptr), 1);
    EXPECT_EQ(read.settings4, 21);
    EXPECT_STREQ(read.RawText().String(), "^font(Times)Celesta");
    // The one block is the one AddTextBlock made above.
    EXPECT_EQ(Doc().RecordCount(TAG_TEXT_BLOCK), 1u) << "nothing was put into the document";
}

} // namespace
