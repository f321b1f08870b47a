/*
 * Checks the drawn 30 by 30 tool pictures by id, that each differs from the others, and how the
 * general bitmap loader uses them. The loader falls back to a drawing only where there is no
 * shipped bitmap.
 */
#include "controls/ROIToolPictures.h"

#include "controls/PressBtnCtrl.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr std::array<WORD, 11> kToolPictures{501, 502, 503, 504, 640, 642, 645, 692, 776, 1191, 1246};

// Counts the pixels that are not pure white; each comparison adds 0 or 1.
int DrawnPixels(const QImage& picture) {
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn += picture.pixel(x, y) != qRgb(255, 255, 255);
    return drawn;
}

} // namespace

TEST(ROIToolPicturesTest, EveryToolHasItsOwnPictureOnTheTransparentWhite) {
    for (size_t i = 0; i < kToolPictures.size(); ++i) {
        SCOPED_TRACE(kToolPictures[i]);
        const QImage picture = ROIToolPicture(kToolPictures[i]);
        ASSERT_EQ(picture.size(), QSize(30, 30));
        EXPECT_EQ(picture.pixel(0, 29), qRgb(255, 255, 255));
        // Rules out a blank or nearly blank picture among its 900 pixels.
        EXPECT_GT(DrawnPixels(picture), 40);
        // What the buttons load is the drawn picture.
        EXPECT_EQ(LoadBitmapResource(kToolPictures[i]), picture);
        // Comparing with the earlier ids only covers each pair once, 55 in all.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(picture, ROIToolPicture(kToolPictures[j])) << kToolPictures[j];
    }
}

TEST(ROIToolPicturesTest, OtherIdsHaveNoDrawnPictureAndShippedBitmapsStayFirst) {
    EXPECT_TRUE(ROIToolPicture(500).isNull());
    EXPECT_TRUE(LoadBitmapResource(500).isNull());
    // A shipped bitmap is not replaced by a drawing.
    EXPECT_FALSE(LoadBitmapResource(914).isNull());
    EXPECT_TRUE(ROIToolPicture(914).isNull());
}
