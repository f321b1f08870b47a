/*
 * Drives a range slider with simulated mouse input and timer ticks, then compares its values,
 * mode, painted pixels and the codes its parent records. The expected positions follow from one
 * scale: a value v lies at x = 21 + 2v horizontally and at y = 220 - 2v vertically, so the
 * starting window 40..60 spans x 101..141 or y 100..140. The geometry is asked of the painter,
 * while interaction goes through the widget that the fixture puts over a placeholder. Among the
 * recorded codes, 1081 turns up during a bar drag, and 1080 comes with each step and when an
 * action ends.
 */
#include "controls/ranges/RangeSliderControl.h"
#include "controls/tests/ControlsTest.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"

#include <functional>
#include <memory>

namespace {

constexpr UINT kId = 21;

// A horizontal slider whose track is 200 pixels long (2 pixels per unit of the 0..100 scale), or a
// vertical one of the same track; both placed over a placeholder of the parent.
class RangeSliderTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_parent = std::make_unique<RecordingParent>();
    }

    // Assigning m_slider destroys the slider of an earlier call, so a reference to that one, or to
    // its painter, must not be used after calling this again. The placeholder sizes leave the same
    // track in both directions: 242 - 42 = 200 across and 240 - 40 = 200 down.
    CLRangeControl& Make(bool vertical) {
        auto* placeholder = new QWidget(m_parent.get());
        placeholder->setGeometry(vertical ? QRect(10, 10, 24, 240) : QRect(10, 10, 242, 24));
        SetDlgCtrlID(*placeholder, kId);
        m_slider = std::make_unique<CLRangeControl>();
        EXPECT_TRUE(m_slider->SubclassOnDlgItem(m_parent.get(), kId));
        return *m_slider;
    }

    // Sends the timer message straight to the slider, so a known number of repeats happens at
    // once, without waiting for a real timer.
    void Tick(int count) {
        for (int i = 0; i < count; ++i)
            SendMessage(m_slider.get(), WM_TIMER, CLRangeControl::kRepeatTimerId, 0);
    }

    std::unique_ptr<RecordingParent> m_parent;
    // Declared after m_parent and therefore destroyed before it: a Qt parent deletes the child
    // widgets it still has, which must not happen to one held by a unique_ptr.
    std::unique_ptr<CLRangeControl> m_slider;
};

struct NormaliseCase {
    const char* name;
    // A function rather than a value, so that a case can call several setters in a chosen order.
    std::function<void(CLRangeControl&)> change;
    double minimum, maximum, lower, upper;
};

TEST_F(RangeSliderTest, SettersKeepTheWindowOnTheScale) {
    // Every case starts from 0..100 with the window 40..60. The setters repair a bad state instead
    // of refusing it: SetLower(70) leaves 70..60, whose gap of 10 is then laid above the lower
    // end, giving 70..80. In the case with two setters, 130 is brought back to 100 before
    // SetLower(110) runs; 110..100 becomes 110..120 and is moved down to 90..100. Were the repair
    // put off to the end, the width would be 20.
    const NormaliseCase cases[] = {
        {"initial", [](CLRangeControl&) {}, 0, 100, 40, 60},
        {"window wider than the scale", [](CLRangeControl& c) { c.SetLower(-50); }, 0, 100, 0, 100},
        {"maximum below the minimum", [](CLRangeControl& c) { c.SetMaximum(-20); }, -20, 0, -20, 0},
        {"reversed window ends", [](CLRangeControl& c) { c.SetLower(70); }, 0, 100, 70, 80},
        {"window beyond the maximum keeps its width",
         [](CLRangeControl& c) { c.SetUpper(130), c.SetLower(110); }, 0, 100, 90, 100},
        {"empty scale", [](CLRangeControl& c) { c.SetMaximum(0); }, 0, 0, 0, 0},
    };
    for (const NormaliseCase& test : cases) {
        SCOPED_TRACE(test.name);
        // These rules need neither a parent nor a placeholder, and a new control per case keeps
        // one change from reaching the next.
        CLRangeControl control;
        test.change(control);
        EXPECT_DOUBLE_EQ(control.GetMinimum(), test.minimum);
        EXPECT_DOUBLE_EQ(control.GetMaximum(), test.maximum);
        EXPECT_DOUBLE_EQ(control.GetLower(), test.lower);
        EXPECT_DOUBLE_EQ(control.GetUpper(), test.upper);
    }
}

TEST_F(RangeSliderTest, PlacesTheBarAndHandlesOnTheTrack) {
    CLSliderDrawStrategy& x = *Make(false).Painter();
    ASSERT_NE(dynamic_cast<CLSliderDrawStrategyX*>(&x), nullptr);
    EXPECT_EQ(x.GetTrackLength(), 200);
    // The handles are 20 pixels wide and centred on the ends of the bar: 40 lies at 21 + 80 = 101,
    // which gives 91..111. One free column separates each handle from its paging area, column 90
    // on the low side and 151 on the high side.
    EXPECT_EQ(x.Bar(), (RECT{101, 1, 141, 23}));
    EXPECT_EQ(x.LowerHandle(), (RECT{91, 1, 111, 23}));
    EXPECT_EQ(x.UpperHandle(), (RECT{131, 1, 151, 23}));
    EXPECT_EQ(x.LowPage(), (RECT{22, 1, 90, 23}));
    EXPECT_EQ(x.HighPage(), (RECT{152, 1, 220, 23}));
    // This call replaces the slider, so x refers to a destroyed painter from here on.
    CLSliderDrawStrategy& y = *Make(true).Painter();
    ASSERT_NE(dynamic_cast<CLSliderDrawStrategyY*>(&y), nullptr);
    // The vertical scale grows upwards: 60 lies at 220 - 120 = 100 and makes the top edge, 40 at
    // 140 the bottom one.
    EXPECT_EQ(y.Bar(), (RECT{1, 100, 23, 140}));
    EXPECT_EQ(y.HighArrow(), (RECT{0, 0, 24, 20}));
    EXPECT_EQ(y.LowArrow(), (RECT{0, 220, 24, 240}));
}

TEST_F(RangeSliderTest, AnEmptyScaleOrTrackMapsToTheTrackStart) {
    CLRangeControl& slider = Make(false);
    slider.SetMaximum(0);
    slider.UpdateControl();
    EXPECT_EQ(slider.Painter()->Bar().left, 21);
    EXPECT_EQ(slider.Painter()->PixelsToValue(50, 0), 0.0);
    slider.SetMaximum(100);
    slider.resize(42, 24); // the arrows take the whole width
    slider.UpdateControl();
    // With a track of 42 - 42 = 0 pixels, a conversion by units per pixel would divide by zero;
    // the answer has to be 0 instead.
    EXPECT_EQ(slider.Painter()->GetTrackLength(), 0);
    EXPECT_EQ(slider.Painter()->PixelsToValue(50, 0), 0.0);
    // Without an owner there is no scale or window to read, yet the strategy must still answer.
    CLSliderDrawStrategyX ownerless(nullptr);
    ownerless.SetClientRect(RECT{0, 0, 242, 24});
    EXPECT_EQ(ownerless.Bar().left, 31);
    EXPECT_EQ(ownerless.PixelsToValue(50, 0), 0.0);
}

TEST_F(RangeSliderTest, ADraggedBarIsPinnedToTheEndWithItsWidth) {
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        CLRangeControl& slider = Make(vertical);
        const QPoint bar = vertical ? QPoint(12, 120) : QPoint(121, 12);
        const QPoint beyondMaximum = vertical ? QPoint(12, -300) : QPoint(500, 12);
        // The bar is taken at its middle, the value 50: x = 21 + 100 = 121, or y = 220 - 100 =
        // 120.
        Press(slider, bar);
        EXPECT_EQ(slider.GetMode(), CLRangeControl::ModeBar);
        Move(slider, beyondMaximum, Qt::LeftButton);
        // The values change only at the release.
        EXPECT_DOUBLE_EQ(slider.GetLower(), 40);
        EXPECT_EQ(m_parent->codes, (std::vector<UINT>{1081}));
        // A window 20 wide can start at 80 at the latest, so the far drag ends at 80..100 and does
        // not squeeze the window against the end.
        Release(slider, beyondMaximum);
        EXPECT_EQ(m_parent->codes, (std::vector<UINT>{1081, 1081, 1080}));
        EXPECT_DOUBLE_EQ(slider.GetLower(), 80);
        EXPECT_DOUBLE_EQ(slider.GetUpper(), 100);
        // The middle of 80..100 is 90, which lies at x = 201 or y = 40.
        const QPoint newBar = vertical ? QPoint(12, 40) : QPoint(201, 12);
        const QPoint belowMinimum = vertical ? QPoint(12, 600) : QPoint(-400, 12);
        Press(slider, newBar);
        // No move comes in between, so the release itself has to take its own position into
        // account.
        Release(slider, belowMinimum);
        EXPECT_DOUBLE_EQ(slider.GetLower(), 0);
        EXPECT_DOUBLE_EQ(slider.GetUpper(), 20);
        // The next direction compares the whole list again and needs it empty.
        m_parent->codes.clear();
    }
}

TEST_F(RangeSliderTest, DraggedHandlesStopAtTheOtherHandleAndTheScale) {
    CLRangeControl& slider = Make(false);
    Press(slider, QPoint(101, 12));
    EXPECT_EQ(slider.GetMode(), CLRangeControl::ModeLowerHandle);
    Release(slider, QPoint(131, 12)); // 15 units right
    EXPECT_DOUBLE_EQ(slider.GetLower(), 55);
    Press(slider, QPoint(141, 12));
    EXPECT_EQ(slider.GetMode(), CLRangeControl::ModeUpperHandle);
    // This is 121 pixels to the left, far past the lower handle, so the upper end stops at 55 and
    // the window becomes empty.
    Release(slider, QPoint(20, 12));
    EXPECT_DOUBLE_EQ(slider.GetUpper(), 55);
    // Both handles now lie at 21 + 110 = 131. Their common middle is beyond the first quarter, so
    // the press takes the upper handle and the window can be opened again.
    Press(slider, QPoint(131, 12));
    Release(slider, QPoint(900, 12));
    EXPECT_DOUBLE_EQ(slider.GetUpper(), 100);
}

TEST_F(RangeSliderTest, EqualHandlesAreGrabbedByTheQuarterOfTheHandle) {
    // A quarter of a 20 pixel handle is 5 pixels. Horizontally the first quarter, up to x 115,
    // takes the lower handle and the rest the upper one. Vertically the top quarter takes the
    // upper handle, the bottom quarter the lower one and the half between them the bar. The points
    // lie on both sides of each border.
    struct Grab {
        bool vertical;
        QPoint point;
        int32_t mode;
    };
    // Both handles at 50: horizontally at x 111..131, vertically at y 110..130.
    const Grab grabs[] = {
        {false, {112, 12}, CLRangeControl::ModeLowerHandle},
        {false, {115, 12}, CLRangeControl::ModeLowerHandle},
        {false, {116, 12}, CLRangeControl::ModeUpperHandle},
        {false, {130, 12}, CLRangeControl::ModeUpperHandle},
        {true, {12, 111}, CLRangeControl::ModeUpperHandle},
        {true, {12, 114}, CLRangeControl::ModeUpperHandle},
        {true, {12, 115}, CLRangeControl::ModeBar},
        {true, {12, 124}, CLRangeControl::ModeBar},
        {true, {12, 125}, CLRangeControl::ModeLowerHandle},
        {true, {12, 129}, CLRangeControl::ModeLowerHandle},
    };
    for (const Grab& grab : grabs) {
        SCOPED_TRACE(testing::Message() << grab.point.x() << "," << grab.point.y());
        CLRangeControl& slider = Make(grab.vertical);
        slider.SetLower(50);
        slider.SetUpper(50);
        slider.UpdateControl();
        Press(slider, grab.point);
        EXPECT_EQ(slider.GetMode(), grab.mode);
        Release(slider, grab.point);
    }
}

TEST_F(RangeSliderTest, AHeldArrowStepsAtOnceAndAtEveryTickUntilLeft) {
    CLRangeControl& slider = Make(false);
    const QRect highArrow = ToQRect(slider.Painter()->HighArrow());
    const QImage idle = slider.grab().toImage().copy(highArrow);
    // The press alone makes the first step of 1, from 40..60 to 41..61; the two ticks below bring
    // the window to 43..63, with one code for each step.
    Press(slider, QPoint(230, 12));
    EXPECT_DOUBLE_EQ(slider.GetLower(), 41);
    EXPECT_TRUE(slider.IsRepeating());
    const QImage held = slider.grab().toImage().copy(highArrow);
    EXPECT_NE(held, idle);
    Tick(2);
    EXPECT_DOUBLE_EQ(slider.GetUpper(), 63);
    EXPECT_EQ(m_parent->codes, (std::vector<UINT>{1080, 1080, 1080}));
    // Leaving the arrow with the button still down ends the repeat and sends one more code,
    // although the values stay as they are.
    Move(slider, QPoint(121, 12), Qt::LeftButton);
    EXPECT_FALSE(slider.IsRepeating());
    EXPECT_EQ(m_parent->codes.back(), 1080u);
    EXPECT_EQ(m_parent->codes.size(), 4u);
    // A tick that arrives late must not step any more, and the arrow keeps its held look until the
    // button is released.
    Tick(1);
    EXPECT_DOUBLE_EQ(slider.GetUpper(), 63);
    EXPECT_EQ(slider.grab().toImage().copy(highArrow), held);
    Release(slider, QPoint(121, 12));
    EXPECT_EQ(slider.grab().toImage().copy(highArrow), idle);
}

TEST_F(RangeSliderTest, PagingAreasStepByTheLargeStepAndStopAtTheScale) {
    CLRangeControl& slider = Make(false);
    Press(slider, QPoint(60, 12));
    EXPECT_EQ(slider.GetMode(), CLRangeControl::ModePageDown);
    EXPECT_DOUBLE_EQ(slider.GetLower(), 30);
    // The ticks go 20, 10, 0 and then stay at 0 with the width kept. At 20 the lower handle covers
    // x 51..71 and so lies under the resting pointer at 60, yet the paging goes on.
    Tick(5);
    EXPECT_DOUBLE_EQ(slider.GetLower(), 0);
    EXPECT_DOUBLE_EQ(slider.GetUpper(), 20);
    Release(slider, QPoint(60, 12));
    EXPECT_FALSE(slider.IsRepeating());
}

TEST_F(RangeSliderTest, ADisabledControlIgnoresTheMouseAndShowsTheArrow) {
    CLRangeControl& slider = Make(false);
    // x 95 is on the lower handle (91..111) and 121 on the bar, so the two cursors differ before
    // the control is disabled.
    Move(slider, QPoint(95, 12));
    EXPECT_EQ(slider.cursor().shape(), Qt::SizeHorCursor);
    Move(slider, QPoint(121, 12));
    EXPECT_EQ(slider.cursor().shape(), Qt::CrossCursor);
    slider.EnableControl(false);
    Move(slider, QPoint(95, 12));
    EXPECT_EQ(slider.cursor().shape(), Qt::ArrowCursor);
    Press(slider, QPoint(230, 12));
    Move(slider, QPoint(231, 12), Qt::LeftButton);
    Release(slider, QPoint(231, 12));
    EXPECT_EQ(slider.GetMode(), CLRangeControl::ModeNone);
    EXPECT_FALSE(slider.IsRepeating());
    EXPECT_DOUBLE_EQ(slider.GetLower(), 40);
    EXPECT_TRUE(m_parent->codes.empty());
}

TEST_F(RangeSliderTest, PaintsTheCheckerboardTheBevelsAndTheGrips) {
    const QImage image = Make(false).grab().toImage();
    const COLORREF menu = GetSysColor(COLOR_MENU);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // With equal colours the checkerboard checks below would prove nothing.
    ASSERT_NE(menu, highlight);
    // The low paging area shows the checkerboard, alternating along rows and columns.
    EXPECT_EQ(PixelAt(image, 40, 12), menu);
    EXPECT_EQ(PixelAt(image, 41, 12), highlight);
    EXPECT_EQ(PixelAt(image, 40, 13), highlight);
    // Raised arrow box: white inside the grey rim at the top left, black at the bottom right.
    EXPECT_EQ(PixelAt(image, 222, 2), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 240, 22), RGB(0, 0, 0));
    // The bar: face inside, shadow at the bottom; the lower handle's grip line.
    EXPECT_EQ(PixelAt(image, 121, 12), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PixelAt(image, 121, 22), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 100, 12), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(PixelAt(image, 101, 12), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(PixelAt(image, 102, 12), GetSysColor(COLOR_BTNFACE));
}

TEST_F(RangeSliderTest, CreatingOverAMissingPlaceholderDoesNothing) {
    CLRangeControl slider;
    slider.CreateOnDlgItem(m_parent.get(), 99, kId);
    EXPECT_EQ(slider.parentWidget(), nullptr);
    EXPECT_FALSE(slider.SubclassOnDlgItem(m_parent.get(), 99));
    auto* placeholder = new QWidget(m_parent.get());
    placeholder->setGeometry(5, 5, 100, 20);
    SetDlgCtrlID(*placeholder, 98);
    // The slider takes its place from item 98 but its own id from the last argument; the painter's
    // rectangle starts at 0, 0 because it is relative to the slider.
    slider.CreateOnDlgItem(m_parent.get(), 98, kId);
    EXPECT_EQ(slider.geometry(), QRect(5, 5, 100, 20));
    EXPECT_EQ(GetDlgCtrlID(slider), kId);
    EXPECT_EQ(slider.Painter()->ClientRect(), (RECT{0, 0, 100, 20}));
}

} // namespace
