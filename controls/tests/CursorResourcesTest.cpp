/*
 * Loads cursors by resource id and checks the pointing hand pixel by pixel, then the fallback to
 * the plain arrow for ids that have no picture.
 */
#include "controls/CursorResources.h"
#include "controls/tests/ControlsTest.h"

#include <QImage>
#include <QPixmap>

namespace {

class CursorResourcesTest : public ControlsTest {};

TEST_F(CursorResourcesTest, ThePointingHandIsDrawnWithItsFingertipAsTheHotSpot) {
    const QCursor hand = LoadCursorResource(IDC_POINTING_HAND);
    // Has to hold before the pixmap is read, since a cursor of a standard shape carries none.
    ASSERT_EQ(hand.shape(), Qt::BitmapCursor);
    const QImage picture = hand.pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(32, 32));
    EXPECT_EQ(hand.hotSpot(), QPoint(10, 1));
    // White inside the finger and the palm, black on the outline, nothing beside the finger.
    EXPECT_EQ(picture.pixelColor(10, 6), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(15, 19), QColor(Qt::white));
    // The hot spot itself lies on the dark outline at the fingertip.
    EXPECT_LT(picture.pixelColor(10, 1).lightness(), 128);
    EXPECT_EQ(picture.pixelColor(4, 4).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(28, 28).alpha(), 0);
}

TEST_F(CursorResourcesTest, AnIdWithoutAPictureGivesTheArrow) {
    for (const WORD id : {WORD(0), WORD(266), WORD(268), WORD(1208)})
        EXPECT_EQ(LoadCursorResource(id).shape(), Qt::ArrowCursor) << id;
}

} // namespace
