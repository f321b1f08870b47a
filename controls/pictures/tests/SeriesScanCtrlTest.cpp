/*
 * Checks a control that shows a box in oblique projection with movable planes: its geometry, its
 * painting, the placing of its texts and the messages of a drag. The fixture creates the control
 * under a recording parent and computes the same layout for itself, so that expected pixels follow
 * from the helper's mapping and not from the drawing. Painting tests render into an image and look
 * at its colours; drag tests send mouse events and compare the recorded messages, decoded by
 * Events. The kept layout belongs to the size set at creation and has to be computed again if the
 * control is resized.
 */
#include "controls/pictures/SeriesScanCtrl.h"
#include "controls/lists/tests/MessageRecorder.h"
#include "controls/pictures/tests/PictureTest.h"
#include "foundation/gui/RectHelpers.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace {

using Helper = CLSeriesScanCtrlHelper;

constexpr COLORREF kOutline = RGB(0, 0, 0);
constexpr COLORREF kBackground = RGB(128, 128, 128);
// Ticks get a colour of their own so that counting its pixels tells whether ticks were drawn.
constexpr COLORREF kTicks = RGB(0, 0, 255);
constexpr COLORREF kLabels = RGB(255, 0, 255);

class SeriesScanCtrlTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        parent.emplace();
        control = new CLSeriesScanCtrl;
        // The size divides evenly by three, which keeps the expected coordinates whole numbers.
        ASSERT_TRUE(control->Create(RECT{0, 0, 300, 240}, &*parent, 12)); // w3 100, h3 80, margin 30
        control->SetTickColour(kTicks);
        control->SetLabelTextColour(kLabels);
        box = Helper::Layout(control->ClientRect(), 30);
    }

    static int Count(const QImage& image, COLORREF colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += FromQColor(image.pixelColor(x, y)) == colour;
        return count;
    }
    // The row of a value in the range 0 to 255, which spans 130 pixels: 128 gives 80 + 128 * 130 /
    // 255 = 145. For another range ValueToPoint has to be called with its limits.
    int PlaneY(int32_t value) const { return Helper::ValueToPoint(box, Helper::kVertical, value, 0, 255).y; }
    // Splits each wParam into the low word, which names the plane, and the high word, which holds
    // the event code. The value itself travels in lParam and is checked separately.
    std::vector<std::pair<WORD, WORD>> Events() const {
        std::vector<std::pair<WORD, WORD>> events;
        for (const auto& m : parent->messages) {
            EXPECT_EQ(m.message, WM_SERIES_SCAN);
            events.emplace_back(LOWORD(DWORD(m.wParam)), HIWORD(DWORD(m.wParam)));
        }
        return events;
    }

    std::optional<MessageRecorder> parent;
    CLSeriesScanCtrl* control = nullptr;
    Helper::SBox box{};
};

// The front face runs from (30, 80) to (200, 210), and depth shifts a point by 70 to the right and
// 50 up. The full depth value therefore takes the lower right corner (200, 210) to (270, 160).
TEST_F(SeriesScanCtrlTest, BoxIsLaidOutInObliqueProjection) {
    EXPECT_EQ(box.frontTopLeft.x, 30);
    EXPECT_EQ(box.frontTopLeft.y, 80);
    EXPECT_EQ(box.frontBottomRight.x, 200);
    EXPECT_EQ(box.frontBottomRight.y, 210);
    EXPECT_EQ(box.backTopRight.x, 270);
    EXPECT_EQ(box.backTopRight.y, 30);
    EXPECT_EQ(PlaneY(0), 80);
    EXPECT_EQ(PlaneY(255), 210);
    const POINT depth = Helper::ValueToPoint(box, Helper::kDepth, 255, 0, 255);
    EXPECT_EQ(depth.x, 270);
    EXPECT_EQ(depth.y, 160);
    EXPECT_EQ(Helper::ValueToPoint(box, Helper::kHorizontal, 255, 0, 255).x, 200);
}

TEST_F(SeriesScanCtrlTest, OrientationZeroPaintsTheBoxAndFrontEdgesOnly) {
    control->SetOrientation(Helper::kNone);
    control->SetBackgroundColour(kBackground);
    control->SetMarkersShown(false);
    // The lone marker and the ticks are switched on deliberately: without an orientation neither
    // may add a colour.
    control->SetFirstMarkerAlone(true);
    control->SetTicksShown(true);
    control->SetSections(4);
    const QImage image = Render(*control);
    std::set<COLORREF> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(FromQColor(image.pixelColor(x, y)));
    // Render fills the image with magenta beforehand, so this equality also shows that the control
    // painted the whole area.
    EXPECT_EQ(colours, (std::set<COLORREF>{kBackground, kOutline}));
    EXPECT_EQ(FromQColor(image.pixelColor(100, 80)), kOutline);  // front top edge
    EXPECT_EQ(FromQColor(image.pixelColor(200, 150)), kOutline); // front right edge
}

TEST_F(SeriesScanCtrlTest, NegativeMarkersAreHiddenUnlessTheFirstMarkerStandsAlone) {
    control->SetOrientation(Helper::kVertical);
    // The three bytes are equal, so the order of red and blue in a COLORREF makes no difference.
    constexpr COLORREF kMarker = 0xB4B4B4;
    EXPECT_EQ(Count(Render(*control), kMarker), 0);
    control->SetMarkerValue(2, 100);
    const int withSecond = Count(Render(*control), kMarker);
    EXPECT_GT(withSecond, 0);
    control->SetMarkersShown(false);
    EXPECT_EQ(Count(Render(*control), kMarker), 0);
    // This switch outweighs both the negative value and the hidden markers, which were each enough
    // to leave marker 1 out before.
    control->SetFirstMarkerAlone(true);
    EXPECT_GT(Count(Render(*control), kMarker), 0); // marker 1 at -1, drawn all the same
}

TEST_F(SeriesScanCtrlTest, TicksNeedSeveralSectionsAndDistinctPlanes) {
    control->SetOrientation(Helper::kVertical);
    control->SetTicksShown(true);
    control->SetSections(5);
    const QImage image = Render(*control);
    EXPECT_GT(Count(image, kTicks), 0);
    EXPECT_EQ(FromQColor(image.pixelColor(32, PlaneY(30))), kTicks); // drawn over plane 2
    control->SetSections(1);
    EXPECT_EQ(Count(Render(*control), kTicks), 0);
    // Back to five sections, so that only the coinciding planes can explain the missing ticks:
    // plane 3 moves to 30, where plane 2 already stands.
    control->SetSections(5);
    control->SetPlaneValue(3, 30);
    EXPECT_EQ(Count(Render(*control), kTicks), 0);
}

// Planes on one pixel, at either end of the range: their texts stand apart in the order of their values,
// inside the control.
TEST_F(SeriesScanCtrlTest, ValueTextsOfPlanesTooCloseStandApartInsideTheControl) {
    control->SetOrientation(Helper::kVertical);
    control->SetRange(0, 255);
    control->SetPlane2Shown(true);
    control->SetPlane3Shown(true);
    const bool risesDownwards = PlaneY(255) > PlaneY(0);
    // 1 and 254 are the outermost values whose neighbours, 0 and 255, still lie in the range. One
    // step is about half a pixel, so the texts would cover each other if they stayed at their
    // planes.
    for (const int32_t at : {1, 128, 254}) {
        SCOPED_TRACE(at);
        control->SetPlaneValue(1, at);
        control->SetPlaneValue(2, at + 1);
        control->SetPlaneValue(3, at - 1);
        const std::vector<std::pair<int, RECT>> places = control->ValueTextPlaces();
        ASSERT_EQ(places.size(), 3u);
        for (size_t k = 0; k < places.size(); ++k) {
            EXPECT_GE(places[k].second.top, 0);
            EXPECT_LE(places[k].second.bottom, 240);
            if (k > 0) {
                EXPECT_LE(places[k - 1].second.bottom, places[k].second.top);
            }
        }
        // From the top down: the highest value first where values rise upwards.
        const std::vector<int> order{places[0].first, places[1].first, places[2].first};
        // The numbers are plane indexes from zero: index 2 holds at - 1, index 0 holds at, index 1
        // holds at + 1. Where values rise downwards the lowest stands on top, which gives 2, 0, 1.
        EXPECT_EQ(order, risesDownwards ? (std::vector<int>{2, 0, 1}) : (std::vector<int>{1, 0, 2}));
    }
}

TEST_F(SeriesScanCtrlTest, YLabelIsTurnedToTheRecedingEdge) {
    control->SetOrientation(Helper::kDepth);
    // The angle is in tenths of a degree: the edge climbs 50 over 70 pixels, about 35.5 degrees.
    EXPECT_EQ(control->GetYLabelEscapement(), 355); // asin(50 / sqrt(50² + 70²))
    control->SetAxisLabels(L"X width", L"Y height of the field", L"Z depth");
    const QImage image = Render(*control);
    RECT yRect{}, zRect{};
    control->GetLabelRects(yRect, zRect);
    EXPECT_EQ(yRect, (RECT{25, -20, 225, 80}));
    EXPECT_EQ(zRect, (RECT{15, 80, 30, 235}));
    // A turned label climbs along the edge: label pixels stand well above the front face near its left.
    bool climbs = false;
    // The front face begins at row 80; stopping at row 60 keeps text lying along its top edge from
    // counting as climbing.
    for (int y = 0; y < 80 - 20; ++y)
        for (int x = 25; x < 130; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed letters blend with the ground, so the test asks for a magenta tint, red and
            // blue both well above green, and not for the exact label colour.
            climbs |= c.red() - c.green() > 60 && c.blue() - c.green() > 60;
        }
    EXPECT_TRUE(climbs);
}

class SeriesScanDragTest : public SeriesScanCtrlTest {
protected:
    void SetUp() override {
        SeriesScanCtrlTest::SetUp();
        control->SetOrientation(Helper::kVertical);
    }
    QPoint OnPlane1() const { return QPoint(60, PlaneY(128)); }
    // Hovers first, so that the plane is hot before the button goes down. A failed ASSERT leaves
    // only this helper, and the calling test goes on to its own checks.
    void DragPlane1By(int dy) {
        Hover(*control, OnPlane1());
        ASSERT_EQ(control->GetHotPlane(), 31);
        Press(*control, OnPlane1());
        Drag(*control, OnPlane1() + QPoint(0, dy));
        Release(*control, OnPlane1() + QPoint(0, dy));
    }
};

TEST_F(SeriesScanDragTest, DragReportsItsStartValuesAndEndWithLowWordThirty) {
    DragPlane1By(13);
    // Start, value and end of the drag. The end carries 30 in place of the plane's 31, so a
    // receiver can't tell from it which plane was moved.
    EXPECT_EQ(Events(), (std::vector<std::pair<WORD, WORD>>{{31, 0x24}, {31, 0x22}, {30, 0x25}}));
    // 13 pixels are 13 * 255 / 130 = 25 steps in whole numbers, so the value is 153.
    EXPECT_EQ(parent->messages[1].lParam, LPARAM(128 + 13 * 255 / 130));
    EXPECT_EQ(control->GetHotPlane(), CLSeriesScanCtrl::kNoPlane);
    EXPECT_FALSE(control->IsDragging());
}

TEST_F(SeriesScanDragTest, ReportOnReleaseSendsTheValueBeforeTheEnd) {
    control->SetReportOnRelease(true);
    DragPlane1By(-26);
    // With the report on release the final value, 128 - 51 = 77, comes once more under its own
    // code, ahead of the end.
    EXPECT_EQ(Events(), (std::vector<std::pair<WORD, WORD>>{{31, 0x24}, {31, 0x22}, {31, 0x23}, {30, 0x25}}));
    EXPECT_EQ(parent->messages[2].lParam, LPARAM(128 - 26 * 255 / 130));
}

TEST_F(SeriesScanDragTest, WithDraggingOffOnlyStartAndEndArrive) {
    control->SetDraggingAllowed(false);
    control->SetReportOnRelease(true);
    DragPlane1By(13);
    // Neither the running value nor the one on release is sent, even though the latter is switched
    // on.
    EXPECT_EQ(Events(), (std::vector<std::pair<WORD, WORD>>{{31, 0x24}, {30, 0x25}}));
}

TEST_F(SeriesScanDragTest, RangeMinimumIsTakenOffOnceAndAnEmptyRangeStaysUsable) {
    control->SetRange(100, 355);
    control->SetPlaneValue(1, 228);
    box = Helper::Layout(control->ClientRect(), 30);
    const int y = Helper::ValueToPoint(box, Helper::kVertical, 228, 100, 355).y;
    // 228 - 100 = 128, so the row must match; taking the minimum off twice, or not at all, would
    // move it.
    EXPECT_EQ(y, PlaneY(128)); // the same place as 128 in 0 to 255
    Hover(*control, QPoint(60, y));
    Press(*control, QPoint(60, y));
    Drag(*control, QPoint(60, y + 13));
    EXPECT_EQ(parent->messages.back().lParam, LPARAM(228 + 13 * 255 / 130));
    Release(*control, QPoint(60, y + 13));

    control->SetRange(50, 50);
    // Minimum and maximum are equal, so scaling by the range would divide by zero. The points fall
    // back to where a range begins, row 80 and column 200, even for the value 70 outside it.
    EXPECT_EQ(Helper::ValueToPoint(box, Helper::kVertical, 70, 50, 50).y, box.h3);
    EXPECT_EQ(Helper::ValueToPoint(box, Helper::kDepth, 70, 50, 50).x, box.R - box.w3);
    // Nothing is compared here; drawing with the empty range only has to come to an end.
    Render(*control);
}

TEST_F(SeriesScanDragTest, GrabRectanglesFollowThePlanesAndHoverTrackingDropsALeftPlane) {
    RECT p2{}, p1{}, p3{};
    // The rectangles come in the order plane 2, plane 1, plane 3. Each reaches 5 pixels above and
    // below its plane's row.
    control->GetPlaneRects(p2, p1, p3);
    EXPECT_EQ(p1, (RECT{30, PlaneY(128) - 5, 200, PlaneY(128) + 5}));
    EXPECT_EQ(p2.top, PlaneY(30) - 5);
    EXPECT_EQ(p3.bottom, PlaneY(200) + 5);
    control->SetPlane2Shown(false);
    Hover(*control, QPoint(60, PlaneY(30)));
    EXPECT_EQ(control->GetHotPlane(), CLSeriesScanCtrl::kNoPlane);
    Hover(*control, QPoint(60, PlaneY(200)));
    EXPECT_EQ(control->GetHotPlane(), 33);
    control->SetHoverTracking(true);
    // Puts the real cursor near the corner, away from the planes, without a Hover call. With
    // tracking on, plane 33 must no longer be hot once the control has been drawn.
    QCursor::setPos(control->mapToGlobal(QPoint(5, 5)));
    Render(*control);
    EXPECT_EQ(control->GetHotPlane(), CLSeriesScanCtrl::kNoPlane);
}

} // namespace
