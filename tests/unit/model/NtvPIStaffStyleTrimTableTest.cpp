/*
 * The trim table keeps one entry per style number, negative numbers and 0 included, and
 * tells a number it has never been given from one whose style did not load.
 */
#include <gtest/gtest.h>

#include "plugin/model/NtvPIStaffStyleTrimTable.h"

namespace {

NtvPIStaffStyleTrimTable::Bits BitsFor(int16_t number, bool loaded = true)
{
    NtvPIStaffStyleTrimTable::Bits bits;
    bits.loaded = loaded;
    bits.number = number;
    bits.staffFlags = static_cast<uint16_t>(number * 3);
    bits.mask = static_cast<uint16_t>(number * 5);
    bits.setting88 = static_cast<uint16_t>(number * 7);
    return bits;
}

TEST(NtvPIStaffStyleTrimTableTest, EachNumberKeepsItsOwnBitsUntilErased)
{
    NtvPIStaffStyleTrimTable table;
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_EQ(table.Find(-1), nullptr);

    const int16_t numbers[] = {1, 0, -1, 1000, -32768, 32767, 2};
    for (const int16_t n : numbers)
        table.Set(n, BitsFor(n));
    table.Set(7, BitsFor(7, false));
    for (const int16_t n : numbers) {
        const NtvPIStaffStyleTrimTable::Bits *found = table.Find(n);
        ASSERT_NE(found, nullptr) << n;
        EXPECT_TRUE(found->loaded) << n;
        EXPECT_EQ(found->number, n);
        EXPECT_EQ(found->mask, static_cast<uint16_t>(n * 5)) << n;
        EXPECT_EQ(found->setting88, static_cast<uint16_t>(n * 7)) << n;
    }
    /* Never set, between and beyond numbers that are. */
    for (const int16_t n : {3, 999, 1001, -2, -32767})
        EXPECT_EQ(table.Find(n), nullptr) << n;
    /* Kept, though its style did not load. */
    ASSERT_NE(table.Find(7), nullptr);
    EXPECT_FALSE(table.Find(7)->loaded);

    table.Set(1, BitsFor(9));
    EXPECT_EQ(table.Find(1)->number, 9);
    table.Erase(1);
    table.Erase(-1);
    table.Erase(20000); /* never set: nothing to forget */
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_EQ(table.Find(-1), nullptr);
    EXPECT_NE(table.Find(0), nullptr);
    EXPECT_NE(table.Find(2), nullptr);
}

} // namespace
