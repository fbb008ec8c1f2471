/*
 * Staff styles by name: one walk over the styles serves every look-up of a name that
 * begins with the prefix; other names are looked up by a walk of their own. Styles the
 * user adds or removes are found or no longer found.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "plugin/model/NtvPIStaffStyle.h"
#include "plugin/model/NtvPIStaffStyleNames.h"
#include "sdk/NtvRecords.h"
#include "tests/support/NtvPluginFixture.h"

namespace {

class NtvPIStaffStyleNamesTest : public NtvPluginFixture {
protected:
    void PutStyle(int16_t number, const char *name)
    {
        EDTStaffStyle2010 style{};
        std::snprintf(style.name, sizeof(style.name), "%s", name);
        const auto *bytes = reinterpret_cast<const uint8_t *>(&style);
        Put(TAG_STAFF_STYLE, {number, 0}, std::vector<uint8_t>(bytes, bytes + sizeof(style)));
    }

    static std::vector<int16_t> Found(NtvPIStaffStyleNames &names, const char *name, int16_t except = 0)
    {
        std::vector<int16_t> found;
        names.ForEachNamed(name, except, [&](const NtvPIStaffStyle &style) {
            found.push_back(style.Cmper1());
            return true;
        });
        return found;
    }
};

TEST_F(NtvPIStaffStyleNamesTest, NamesWithAndWithoutThePrefixAreFound)
{
    PutStyle(1, "$$$Own Violin");
    PutStyle(2, "Violin");
    PutStyle(3, "$$$Own Violin");
    PutStyle(4, "$$$Own Viola");
    NtvPIStaffStyleNames names("$$$Own ");

    EXPECT_EQ(Found(names, "$$$Own Violin"), (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(Found(names, "$$$Own Violin", 3), (std::vector<int16_t>{1}));
    EXPECT_EQ(Found(names, "Violin"), (std::vector<int16_t>{2}));
    EXPECT_TRUE(Found(names, "$$$Own Cello").empty());

    /* The walk is made once: a style put in behind its back is found once it is added. */
    PutStyle(5, "$$$Own Cello");
    EXPECT_TRUE(Found(names, "$$$Own Cello").empty());
    names.Add(5, "$$$Own Cello");
    EXPECT_EQ(Found(names, "$$$Own Cello"), (std::vector<int16_t>{5}));
    names.Remove(1, "$$$Own Violin");
    EXPECT_EQ(Found(names, "$$$Own Violin"), (std::vector<int16_t>{3}));

    /* A number once known as a style that did not load is asked again once a style of
     * that number is added. */
    names.TrimBits().Set(6, NtvPIStaffStyleTrimTable::Bits{});
    PutStyle(6, "$$$Own Harp");
    names.Add(6, "$$$Own Harp");
    EXPECT_EQ(names.TrimBits().Find(6), nullptr);
}

} // namespace
