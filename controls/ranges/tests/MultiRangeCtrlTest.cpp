/*
 * Exercises the control that shows several whole-number ranges side by side on one scale, from
 * adding and validating ranges to dragging, the dialog and painting. The fixture creates it under
 * a recording parent and sets the scale to 0..100. Mouse events sent to the control change the
 * ranges, and the parent collects the WM_COMMAND messages that result. Several tests build on the
 * same layout: the first two ranges added take 0..40 and 40..80.
 */
#include "controls/ranges/MultiRangeCtrl.h"
#include "controls/tests/ControlsTest.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/DialogRecorder.h"

#include <memory>
#include <utility>

namespace {

using platform::DialogAnswer;
using platform::testing::DialogRecorder;

constexpr UINT kId = 35214;

// The range id goes in the high word and the control id in the low one. The two don't overlap
// because 35214 is below 65536: ParamOf(2) is 131072 + 35214 = 166286.
WPARAM ParamOf(int32_t rangeId) {
    return (WPARAM(rangeId) << 16) | kId;
}

// A control 102 pixels wide, so that on the scale 0..100 a value is its pixel.
class MultiRangeCtrlTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_parent = std::make_unique<RecordingParent>();
        m_control = std::make_unique<CLMultiRangeCtrl>();
        ASSERT_TRUE(m_control->Create(m_parent.get(), RECT{10, 10, 112, 30}, kId));
        m_control->SetScale(0, 100);
    }

    // The values start at -1, so a failed lookup also differs from the ranges the tests expect.
    std::pair<int32_t, int32_t> Range(int32_t id) const {
        std::pair<int32_t, int32_t> values{-1, -1};
        EXPECT_TRUE(m_control->GetRange(id, values.first, values.second));
        return values;
    }

    LPARAM Handle() const { return LPARAM(platform::HandleOf(m_control.get()).value); }

    void DoubleClick(QPoint point) {
        SendMouse(*m_control, QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton);
    }

    // The control is a child widget of m_parent. Members are destroyed in reverse order, so the
    // control goes first and detaches itself; the other way round the parent would delete it and
    // the unique_ptr would do so again.
    std::unique_ptr<RecordingParent> m_parent;
    std::unique_ptr<CLMultiRangeCtrl> m_control;
};

TEST_F(MultiRangeCtrlTest, AddedRangesFollowEachOtherUpToTheScaleMaximum) {
    for (int32_t id = 1; id <= 3; ++id)
        m_control->AddRange(id, 0, 200, 5);
    EXPECT_EQ(Range(1), std::pair(0, 40));
    EXPECT_EQ(Range(2), std::pair(40, 80));
    int32_t begin = 0, end = 0;
    // The third range would take 80..120, inside its own limit of 200 but past the scale's 100,
    // and is not added. With a limit of 100 it is added below with the 20 units that are left.
    EXPECT_FALSE(m_control->GetRange(3, begin, end));
    m_control->AddRange(3, 0, 100, 5);
    EXPECT_EQ(Range(3), std::pair(80, 100));
    EXPECT_FALSE(m_control->SetRange(9, 1, 2));
    EXPECT_EQ(m_control->GetRangeRect(9), (RECT{0, 0, 0, 0}));
}

TEST_F(MultiRangeCtrlTest, ValidateAppliesRequestsWithinLimitsAndNeighbours) {
    m_control->AddRange(1, 0, 100, 10);
    m_control->AddRange(2, 0, 100, 10);
    ASSERT_TRUE(m_control->SetRange(1, 5, 30));
    // Validate still returns true with this request pending, and range 2 keeps 40..80.
    ASSERT_TRUE(m_control->SetRange(2, 50, 55)); // narrower than its minimum width: ignored
    EXPECT_TRUE(m_control->Validate());
    EXPECT_EQ(Range(1), std::pair(5, 30));
    EXPECT_EQ(Range(2), std::pair(40, 80));
    // Both ends are out of bounds: -10 is raised to the limit 0 and 60 is cut to 40, where range 2
    // begins. Validate returns false but still applies the corrected values.
    ASSERT_TRUE(m_control->SetRange(1, -10, 60));
    EXPECT_FALSE(m_control->Validate());
    EXPECT_EQ(Range(1), std::pair(0, 40));
}

TEST_F(MultiRangeCtrlTest, ValueToPixelRoundsUpForAFactorWithAFractionOfAHalfOrMore) {
    struct Case {
        int width;
        int32_t minimum, maximum;
        RECT rect; // of the range 0..40 (or the scale's start)
        int32_t valueAt30;
    };
    // The factor is (width - 2) / span. At width 152 it is 1.5, and its fraction of a half adds
    // one pixel: 0 goes to 1 and 40 to 60 + 1 = 61. At width 122 it is 1.2, so 40 goes to 48 with
    // nothing added. The way back only divides: 30 / 1.5 = 20 and 30 / 1.2 = 25.
    const Case cases[] = {
        {152, 0, 100, {1, 1, 61, 19}, 20},                                // 1.5 pixels per unit
        {122, 0, 100, {0, 1, 48, 19}, 25},                                // 1.2
        {102, 0, 100, {0, 1, 40, 19}, 30}, {102, 0, 0, {0, 1, 0, 19}, 0}, // an empty scale
        {2, 0, 100, {0, 1, 0, 19}, 0},                                    // no width to draw on
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.width);
        CLMultiRangeCtrl control;
        ASSERT_TRUE(control.Create(m_parent.get(), RECT{0, 0, test.width, 20}, kId));
        // The range is added on 0..100 in each row, where it takes 0..40; the row's own scale,
        // which may be empty, is set after that.
        control.SetScale(0, 100);
        control.AddRange(1, 0, 100, 5);
        control.SetScale(test.minimum, test.maximum);
        EXPECT_EQ(control.GetRangeRect(1), test.rect);
        EXPECT_EQ(control.Engine()->Scaling().PixelToValue(30), test.valueAt30);
    }
}

TEST_F(MultiRangeCtrlTest, AMovedRangeIsPinnedAtItsNeighbourWithItsWidth) {
    m_control->AddRange(1, 0, 100, 5);
    m_control->AddRange(2, 0, 100, 5);
    m_control->SetRange(1, 0, 20);
    m_control->Validate();
    Press(*m_control, QPoint(60, 10));
    Move(*m_control, QPoint(10, 10), Qt::LeftButton);
    // The pointer moves by -50, which would put 40..80 at -10..30. The range stops at 20, the end
    // of range 1, and keeps its width of 40.
    EXPECT_EQ(Range(2), std::pair(20, 60));
    EXPECT_EQ(m_parent->commands, (std::vector<WPARAM>{ParamOf(2)}));
    Release(*m_control, QPoint(10, 10));
    // The move told the change once and the release tells it a second time.
    EXPECT_EQ(m_parent->commands, (std::vector<WPARAM>{ParamOf(2), ParamOf(2)}));
    Press(*m_control, QPoint(40, 10));
    Move(*m_control, QPoint(99, 10), Qt::LeftButton);
    Release(*m_control, QPoint(99, 10));
    EXPECT_EQ(Range(2), std::pair(60, 100));
}

TEST_F(MultiRangeCtrlTest, ChangesAreToldWithTheHandleAndTheReleaseFinallyWithTheLastParameter) {
    m_control->AddRange(1, 0, 100, 5);
    m_control->AddRange(7, 0, 100, 5);
    // m_parent->commands holds only WPARAMs, so this parent records the LPARAM too, which is what
    // tells a change from a release.
    class Recorder : public QWidget {
    public:
        std::vector<std::pair<WPARAM, LPARAM>> commands;

    protected:
        bool event(QEvent* event) override {
            if (event->type() != CWindowMessageEvent::EventType())
                return QWidget::event(event);
            const auto& message = static_cast<CWindowMessageEvent&>(*event);
            if (message.Message() == WM_COMMAND)
                commands.emplace_back(message.WParam(), message.LParam());
            return true;
        }
    } parent;
    m_control->setParent(&parent);
    Press(*m_control, QPoint(20, 10));
    Move(*m_control, QPoint(15, 10), Qt::LeftButton);
    Release(*m_control, QPoint(15, 10));
    EXPECT_EQ(Range(1), std::pair(0, 40)); // already at the scale's start
    Press(*m_control, QPoint(60, 10));
    Move(*m_control, QPoint(70, 10), Qt::LeftButton);
    Release(*m_control, QPoint(70, 10));
    // A drag that changes nothing still ends with the parameter told last.
    Press(*m_control, QPoint(20, 10));
    Move(*m_control, QPoint(20, 10), Qt::LeftButton);
    Release(*m_control, QPoint(20, 10));
    // A click alone tells nothing.
    Press(*m_control, QPoint(20, 10));
    Release(*m_control, QPoint(20, 10));
    const LPARAM handle = Handle();
    // In order: the first drag changed nothing and nothing had been told before, so its release
    // carries 0. Range 7 then tells its move with the handle and its release with 980. The last
    // drag was on range 1, yet its release repeats range 7's parameter.
    EXPECT_EQ(parent.commands, (std::vector<std::pair<WPARAM, LPARAM>>{
                                   {0, 980}, {ParamOf(7), handle}, {ParamOf(7), 980}, {ParamOf(7), 980}}));
    // The local parent would delete the control as its child at the end of the test, although
    // m_control owns it.
    m_control->setParent(m_parent.get());
}

TEST_F(MultiRangeCtrlTest, ABeginEdgeStopsAtTheMinimumWidthAndTheLimit) {
    m_control->AddRange(1, 10, 100, 10);
    EXPECT_EQ(Range(1), std::pair(10, 50));
    Move(*m_control, QPoint(11, 10));
    EXPECT_EQ(m_control->cursor().shape(), Qt::SizeHorCursor);
    Press(*m_control, QPoint(11, 10));
    Move(*m_control, QPoint(95, 10), Qt::LeftButton);
    // The end stays at 50 and the minimum width is 10, so the begin gets no further than 40. The
    // same drag then goes back to the range's lower limit of 10.
    EXPECT_EQ(Range(1), std::pair(40, 50));
    Move(*m_control, QPoint(-50, 10), Qt::LeftButton);
    EXPECT_EQ(Range(1), std::pair(10, 50));
    Release(*m_control, QPoint(-50, 10));
    Move(*m_control, QPoint(30, 10));
    EXPECT_NE(m_control->cursor().shape(), Qt::SizeHorCursor);
    Move(*m_control, QPoint(50, 10));
    Press(*m_control, QPoint(50, 10));
    Move(*m_control, QPoint(52, 10), Qt::LeftButton);
    Release(*m_control, QPoint(52, 10));
    EXPECT_EQ(Range(1), std::pair(10, 52));
}

TEST_F(MultiRangeCtrlTest, TheDialogChangesARangeOnlyWithWholeNumbersWithinItsBounds) {
    m_control->AddRange(1, 0, 100, 5);
    m_control->AddRange(2, 0, 100, 5);
    m_control->SetUnit(L"nm");
    DialogRecorder recorder;
    recorder.AnswerRecord({{44, L"12a"}, {45, L"30"}});
    DoubleClick(QPoint(20, 10));
    // The two fields are judged separately: "12a" is no whole number, so the begin stays 0, while
    // the end takes 30.
    EXPECT_EQ(Range(1), std::pair(0, 30));
    ASSERT_EQ(recorder.Asked().size(), 1u);
    EXPECT_EQ(recorder.Asked()[0].record, (platform::DialogRecord{{44, L"0"}, {45, L"40"}}));
    EXPECT_EQ(m_parent->commands, (std::vector<WPARAM>{ParamOf(1)}));
    recorder.AnswerRecord({{44, L"10"}, {45, L"12"}}); // narrower than the minimum width
    DoubleClick(QPoint(20, 10));
    EXPECT_EQ(Range(1), std::pair(0, 30));
    recorder.AnswerRecord({{44, L"35"}, {45, L"95"}}); // beyond the neighbour
    DoubleClick(QPoint(60, 10));
    EXPECT_EQ(Range(2), std::pair(35, 95));
    recorder.Answer(DialogAnswer{IDCANCEL, {{44, L"50"}, {45, L"60"}}});
    DoubleClick(QPoint(60, 10));
    EXPECT_EQ(Range(2), std::pair(35, 95));
    // Four dialogs were opened, but only the first and third changed a range; the one that was too
    // narrow and the cancelled one told nothing.
    EXPECT_EQ(m_parent->commands.size(), 2u);
}

TEST_F(MultiRangeCtrlTest, PaintsASunkenFieldWithRaisedRanges) {
    m_control->AddRange(1, 0, 100, 5);
    const QImage image = m_control->grab().toImage();
    // The range covers x 0 to 40, so x = 60 and 70 test the bare field and x = 20 the range. The
    // field is dark at the top and light at the bottom, the range the reverse, with its edges
    // sampled at rows 2 and 17.
    EXPECT_EQ(PixelAt(image, 60, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 60, 19), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 101, 5), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 70, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, 20, 10), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PixelAt(image, 20, 2), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(image, 20, 17), RGB(0, 0, 0));
}

} // namespace
