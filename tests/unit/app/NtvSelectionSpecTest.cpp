// The --select parser and its region on a document of 8 measures and 3 slots.
#include <gtest/gtest.h>

#include "app/NtvAppError.h"
#include "app/NtvSelectionSpec.h"

namespace {

struct RegionCase {
    const char *text;
    int16_t list, startSlot, startMeasure, endSlot, endMeasure;
};

class SelectionRegion : public ::testing::TestWithParam<RegionCase> {};

TEST_P(SelectionRegion, BecomesTheHostRegion) {
    const RegionCase &c = GetParam();
    NtvHostRegion region = NtvSelectionSpec::Parse(c.text).ToRegion(8, 3);
    // Packed fields are compared through copies (gtest binds its arguments by reference).
    EXPECT_EQ(+region.start.list, c.list);
    EXPECT_EQ(+region.end.list, c.list);
    EXPECT_EQ(+region.start.slot, c.startSlot);
    EXPECT_EQ(+region.start.measure, c.startMeasure);
    EXPECT_EQ(+region.start.position, 0);
    EXPECT_EQ(+region.end.slot, c.endSlot);
    EXPECT_EQ(+region.end.measure, c.endMeasure);
    EXPECT_EQ(+region.end.position, NTV_END_OF_MEASURE);
}

INSTANTIATE_TEST_SUITE_P(Forms, SelectionRegion,
                         ::testing::Values(RegionCase{"3", 0, 1, 3, 3, 3},          // one measure, every slot
                                           RegionCase{"2-8", 0, 1, 2, 3, 8},        // a run of measures
                                           RegionCase{"5:2", 0, 2, 5, 2, 5},        // one slot
                                           RegionCase{"2:1-4:3", 0, 1, 2, 3, 4},    // slots at both ends
                                           RegionCase{"5:2@3", 3, 2, 5, 2, 5},      // another staff list
                                           RegionCase{"1:1@2-2:3", 2, 1, 1, 3, 2},  // the end takes the list
                                           RegionCase{"1:1@2-2:3@2", 2, 1, 1, 3, 2}));

// The host hands over selections whose ends lie in different staff lists; each end
// keeps its own list and slot.
TEST(SelectionLists, EndsInTwoListsKeepTheirOwn) {
    NtvHostRegion region = NtvSelectionSpec::Parse("5:3@2-6:1@0").ToRegion(8, 3);
    EXPECT_EQ(+region.start.list, 2);
    EXPECT_EQ(+region.start.slot, 3);
    EXPECT_EQ(+region.end.list, 0);
    EXPECT_EQ(+region.end.slot, 1);
    EXPECT_EQ(+region.end.measure, 6);
}

class SelectionRefused : public ::testing::TestWithParam<const char *> {};

TEST_P(SelectionRefused, NamesTheText) {
    try {
        NtvSelectionSpec::Parse(GetParam()).ToRegion(8, 3);
        ADD_FAILURE() << "accepted " << GetParam();
    } catch (const NtvAppError &error) {
        EXPECT_NE(std::string(error.what()).find(GetParam()), std::string::npos) << error.what();
        EXPECT_EQ(error.Status(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Malformed, SelectionRefused,
                         ::testing::Values("", "x", "0", "3-", "3:", "3:0", "-3", "4-2", "2:3-4:1", "2:1-4",
                                           "3:1@", "3 ", "99999", "9", "1:4", "1-9"));

} // namespace
