/*
 * Checks the format list helpers on plain width and height pairs, without an instrument: reduction
 * to line formats, fitting a height to the offered formats, and the ratio of width to height.
 */
#include "scanning/settings/ScanFormats.h"

#include <gtest/gtest.h>

namespace {

TEST(ScanFormatsTest, LineFormatsHaveNoHeightAndEachWidthOnce) {
    CScanFormatList formats{{512, 512}, {1024, 1024}, {512, 256}, {256, 256}, {1024, 512}};
    // The result is the last index, not the size: three widths remain in order of first
    // appearance, giving 2, and an empty list gives -1.
    EXPECT_EQ(scan_formats::ReduceToLineFormats(formats), 2);
    EXPECT_EQ(formats, (CScanFormatList{{512, 0}, {1024, 0}, {256, 0}}));

    CScanFormatList none;
    EXPECT_EQ(scan_formats::ReduceToLineFormats(none), -1);
}

TEST(ScanFormatsTest, FittingTakesTheLastOfferedFormatOfTheWidth) {
    const CScanFormatList offered{{512, 512}, {1024, 512}, {1024, 256}, {2048, 2048}};
    struct Case {
        LONG width, height, fitted;
    } cases[] = {
        {1024, 1024, 256}, // not offered: the last entry of the width wins
        {1024, 512, 512},  // offered: kept
        {768, 768, 768},   // no format of the width: kept
        {512, 100, 512},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan_formats::FitHeight(c.width, c.height, offered), c.fitted)
            << c.width << " x " << c.height;
}

TEST(ScanFormatsTest, RatioIsInWholeNumbers) {
    // The quotient is cut to a whole number: 1000 / 300 gives 3, 512 / 1024 gives 0. A height of 0
    // also yields 0.
    EXPECT_DOUBLE_EQ(scan_formats::FormatRatio(1024, 512), 2.0);
    EXPECT_DOUBLE_EQ(scan_formats::FormatRatio(512, 1024), 0.0);
    EXPECT_DOUBLE_EQ(scan_formats::FormatRatio(1000, 300), 3.0);
    EXPECT_DOUBLE_EQ(scan_formats::FormatRatio(512, 0), 0.0);
}

} // namespace
