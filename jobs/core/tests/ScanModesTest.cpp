/*
 * Checks dimension lookups and shape queries on the standard scan modes, fetched by name from
 * their shared table. Many expectations turn on the channel, which takes up a slot in a mode but
 * is left out when positions are counted.
 */
#include "jobs/core/ScanModes.h"

#include <gtest/gtest.h>

namespace {

// The reference points into the table of GetStandardScanModes and is valid only as long as that
// table; a misspelled name throws.
const SScanModes& Mode(const wchar_t* name) {
    for (const SScanModes& mode : GetStandardScanModes())
        if (mode.m_name == name)
            return mode;
    throw std::invalid_argument("no such mode");
}

TEST(ScanModesTest, ADefaultModeAnswersNoToEveryQuery) {
    const SScanModes mode;
    EXPECT_FALSE(mode.ContainsT() || mode.ContainsZ() || mode.ContainsLambda() || mode.IsT() || mode.IsXY() ||
                 mode.IsXZ() || mode.IsXYT() || mode.IsXYZT() || mode.IsXT());
    EXPECT_EQ(mode.FindDimension(NDKind::X), -1);
    // The preset code shows that a refused query leaves the output untouched.
    std::vector<CString> codes{L"kept"};
    EXPECT_FALSE(mode.GetDimensionCodes(codes));
    EXPECT_EQ(codes, std::vector<CString>{L"kept"});
}

TEST(ScanModesTest, PositionsAfterTheChannelAreCountedWithoutItUnlessRaw) {
    // The slots are x 0, y 1, ch 2, z 3. Z is reported as 3 - 1 = 2 unless raw is asked for. The
    // channel itself is reported as 1, the same answer as Y.
    const SScanModes& xyz = Mode(L"xyz");
    EXPECT_EQ(xyz.FindDimension(NDKind::Z), 2);
    EXPECT_EQ(xyz.FindDimension(NDKind::Z, true), 3);
    EXPECT_EQ(xyz.FindDimension(NDKind::Channel), 1);
    EXPECT_EQ(xyz.FindDimension(NDKind::Y), 1);
    std::vector<CString> codes;
    EXPECT_TRUE(xyz.GetDimensionCodes(codes));
    EXPECT_EQ(codes, (std::vector<CString>{L"x", L"y", L"ch", L"z"}));
}

TEST(ScanModesTest, TheShapeQueriesOfEveryStandardMode) {
    struct Row {
        const wchar_t* name;
        bool t, xy, xz, xyt, xyzt, xt;
    };
    const Row rows[] = {
        {L"xyz", false, true, false, false, false, false},
        {L"xzy", false, false, true, false, false, false},
        {L"t", true, false, false, false, false, false},
        {L"xt", false, false, false, false, false, true},
        {L"xyt", false, true, false, true, false, false},
        {L"xzt", false, false, true, false, false, false},
        {L"xyzt", false, true, false, false, true, false},
        {L"xy\u03bb", false, true, false, false, false, false},
        {L"xz\u03bb", false, false, true, false, false, false},
        {L"xy\u03bbt", false, true, false, false, false, false},
        {L"xy\u03bbz", false, true, false, false, false, false},
    };
    for (const Row& row : rows) {
        const SScanModes& mode = Mode(row.name);
        EXPECT_EQ(mode.IsT(), row.t) << row.name;
        EXPECT_EQ(mode.IsXY(), row.xy) << row.name;
        EXPECT_EQ(mode.IsXZ(), row.xz) << row.name;
        EXPECT_EQ(mode.IsXYT(), row.xyt) << row.name;
        EXPECT_EQ(mode.IsXYZT(), row.xyzt) << row.name;
        EXPECT_EQ(mode.IsXT(), row.xt) << row.name;
        // Even t and xt keep the channel in slot 2.
        EXPECT_EQ(mode.KindAt(2), NDKind::Channel) << row.name;
    }
}

TEST(ScanModesTest, SameDimensionsIgnoreTheName) {
    // A copy, so that renaming does not alter the shared table.
    SScanModes renamed = Mode(L"xyt");
    renamed.m_name = L"other";
    EXPECT_TRUE(renamed.HasSameDimensions(Mode(L"xyt")));
    EXPECT_FALSE(renamed == Mode(L"xyt"));
    EXPECT_FALSE(renamed.HasSameDimensions(Mode(L"xzt")));
}

} // namespace
