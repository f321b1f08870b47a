#include "controls/ranges/MultiRange2Ctrl.h"
#include "controls/tests/ControlsTest.h"
#include "foundation/gui/ControlId.h"
#include "platform/testing/DialogRecorder.h"

#include <memory>
#include <utility>

namespace {

using MultiRange2::CMRRange;
using MultiRange2::CMultiRangeCtrl;
using platform::DialogAnswer;
using platform::testing::DialogRecorder;

constexpr UINT kId = 31;
constexpr COLORREF kGray = RGB(128, 128, 128);

// A control 103 pixels wide over a placeholder: its axis runs from pixel 1 (the minimum) to pixel 101
// (the maximum), so that on the scale 0..100 a value v lies at pixel v + 1. Ranges 10..20, 50..60 and
// 70..80, snapped to whole numbers.
class MultiRange2CtrlTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_parent = std::make_unique<RecordingParent>();
        auto* placeholder = new QWidget(m_parent.get());
        placeholder->setGeometry(10, 10, 103, 20);
        SetDlgCtrlID(*placeholder, kId);
        m_control = std::make_unique<CMultiRangeCtrl>();
        ASSERT_TRUE(m_control->SubclassOnDlgItem(m_parent.get(), kId));
        m_control->m_snapStep = 1.0;
        for (const auto& [begin, end] :
             {std::pair(10.0, 20.0), std::pair(50.0, 60.0), std::pair(70.0, 80.0)}) {
            CMRRange* range = m_control->GetRanges().Add();
            range->SetBegin(begin);
            range->SetEnd(end);
        }
    }

    CMRRange& At(size_t index) { return *m_control->GetRanges().GetAt(index); }
    std::pair<double, double> Values(size_t index) {
        std::pair<double, double> values;
        At(index).Get(values.first, values.second);
        return values;
    }
    void DoubleClick(QPoint point) {
        SendMouse(*m_control, QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton);
    }

    std::unique_ptr<RecordingParent> m_parent;
    std::unique_ptr<CMultiRangeCtrl> m_control;
};

TEST_F(MultiRange2CtrlTest, ABeginEdgeStopsAtTheEndOfARangeInBetween) {
    // The begin grip of 50..60 lies at pixels 51 to 54.
    Press(*m_control, QPoint(52, 10));
    Move(*m_control, QPoint(5, 10), Qt::LeftButton);
    EXPECT_EQ(Values(1), std::pair(20.0, 60.0));
    Release(*m_control, QPoint(5, 10));
    EXPECT_EQ(m_parent->codes, (std::vector<UINT>{1, 3}));
    // With overlapping allowed the begin goes on to the scale's minimum.
    m_control->m_noOverlap = false;
    m_control->DragBegin(At(1), -5);
    EXPECT_EQ(Values(1), std::pair(0.0, 60.0));
}

TEST_F(MultiRange2CtrlTest, EdgesKeepTheMinimumWidthAndRangesToTheRightDoNotStopABeginEdge) {
    m_control->m_minimumWidth = 4;
    m_control->DragBegin(At(1), 90);
    EXPECT_EQ(Values(1), std::pair(56.0, 60.0));
    m_control->DragEnd(At(1), 10);
    EXPECT_EQ(Values(1), std::pair(56.0, 60.0));
    m_control->DragEnd(At(1), 95);
    EXPECT_EQ(Values(1), std::pair(56.0, 70.0)); // stopped at the next range's begin
    m_control->DragBegin(At(2), 65);
    EXPECT_EQ(Values(2), std::pair(70.0, 80.0)); // 56..70 lies between
}

TEST_F(MultiRange2CtrlTest, AWholeRangeKeepsItsWidthAndStopsAtNeighboursAndTheScale) {
    // The body of 50..60 lies between its grips, at pixels 54 to 58.
    Press(*m_control, QPoint(56, 10));
    Move(*m_control, QPoint(200, 10), Qt::LeftButton);
    Release(*m_control, QPoint(200, 10));
    EXPECT_EQ(Values(1), std::pair(60.0, 70.0));
    m_control->DragWhole(At(1), -40);
    EXPECT_EQ(Values(1), std::pair(20.0, 30.0));
    m_control->DragWhole(At(2), 150);
    EXPECT_EQ(Values(2), std::pair(90.0, 100.0));
    m_control->DragWhole(At(0), -150);
    EXPECT_EQ(Values(0), std::pair(0.0, 10.0));
}

TEST_F(MultiRange2CtrlTest, TheScaleEndsMapToTheAxisEndsOnEitherScale) {
    MultiRange2::CMRDrawStrategy& strategy = m_control->Strategy();
    m_control->SetMaximum(1000);
    for (const int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        m_control->m_scaleKind = kind;
        EXPECT_DOUBLE_EQ(strategy.ValueToPixel(0), 1.0);
        EXPECT_DOUBLE_EQ(strategy.ValueToPixel(1000), 101.0);
        EXPECT_NEAR(strategy.PixelToValue(1), 0.0, 1e-9);
        EXPECT_NEAR(strategy.PixelToValue(102), 1000.0, 1e-9);
    }
    // Between them the logarithmic scale gives the first decade a third of the axis.
    EXPECT_NEAR(strategy.ValueToPixel(9), 1 + 100 * std::log10(10.0) / std::log10(1001.0), 1e-9);
    // An empty scale and an axis without length map to the start and give the minimum.
    m_control->m_scaleKind = 0;
    m_control->SetMaximum(0);
    EXPECT_DOUBLE_EQ(strategy.ValueToPixel(5), 1.0);
    EXPECT_DOUBLE_EQ(strategy.PixelToValue(50), 0.0);
    m_control->SetMaximum(100);
    m_control->resize(2, 20);
    EXPECT_DOUBLE_EQ(strategy.PixelToValue(50), 0.0);
}

TEST_F(MultiRange2CtrlTest, AClickWithoutMovementTellsNothing) {
    Press(*m_control, QPoint(56, 10));
    Move(*m_control, QPoint(56, 10), Qt::LeftButton);
    Release(*m_control, QPoint(56, 10));
    Press(*m_control, QPoint(30, 10)); // between ranges
    Release(*m_control, QPoint(31, 10));
    EXPECT_TRUE(m_parent->codes.empty());
    EXPECT_EQ(Values(1), std::pair(50.0, 60.0));
}

TEST_F(MultiRange2CtrlTest, ANarrowRangeShowsItsArrowsOutside) {
    At(0).SetEnd(40); // 32 pixels wide: room for its arrows
    At(1).SetEnd(52); // 3 pixels wide, less than twice the arrow size and 2
    EXPECT_NE(PixelAt(m_control->grab().toImage(), 49, 10), kGray);
    m_control->m_showArrows = true;
    const QImage image = m_control->grab().toImage();
    EXPECT_EQ(PixelAt(image, 49, 10), kGray);              // left of the narrow range
    EXPECT_EQ(PixelAt(image, 55, 10), kGray);              // right of it
    EXPECT_EQ(PixelAt(image, 15, 10), kGray);              // inside the wide range
    EXPECT_EQ(PixelAt(image, 52, 10), RGB(192, 192, 192)); // the narrow body
    EXPECT_EQ(m_control->cursor().shape(), Qt::ArrowCursor);
    Move(*m_control, QPoint(49, 10));
    EXPECT_EQ(m_control->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(MultiRange2CtrlTest, ADoubleClickOpensTheDialogWhenTheParentLeavesIt) {
    DialogRecorder recorder;
    m_control->m_snapStep = 0.0;
    m_control->m_unit = L"nm";
    recorder.AnswerRecord({{44, L"45.5"}, {45, L"65"}});
    DoubleClick(QPoint(56, 10));
    EXPECT_EQ(Values(1), std::pair(45.5, 65.0));
    EXPECT_EQ(m_parent->codes, (std::vector<UINT>{2, 1, 1, 1, 3}));
    ASSERT_EQ(recorder.Asked().size(), 1u);
    EXPECT_EQ(recorder.Asked()[0].record, (platform::DialogRecord{{44, L"50"}, {45, L"60"}}));
    // Cancel applies nothing and tells nothing more.
    m_parent->codes.clear();
    recorder.Answer(DialogAnswer{IDCANCEL, {{44, L"47"}, {45, L"66"}}});
    DoubleClick(QPoint(56, 10));
    EXPECT_EQ(Values(1), std::pair(45.5, 65.0));
    EXPECT_EQ(m_parent->codes, (std::vector<UINT>{2}));
}

TEST_F(MultiRange2CtrlTest, AParentThatAnswersTheDoubleClickKeepsTheDialogClosed) {
    class AnsweringParent : public QWidget {
    protected:
        bool event(QEvent* event) override {
            if (event->type() != CWindowMessageEvent::EventType())
                return QWidget::event(event);
            static_cast<CWindowMessageEvent*>(event)->SetResult(1);
            return true;
        }
    } parent;
    m_control->setParent(&parent);
    DialogRecorder recorder;
    DoubleClick(QPoint(56, 10));
    EXPECT_TRUE(recorder.Asked().empty());
    m_control->setParent(m_parent.get());
}

} // namespace
