/*
 * Checks how a slider and an up-down control drive the number edit they are bound to. Each test
 * starts with a fresh dialog holding the three widgets, binds what it needs through the exchanger,
 * then moves a widget or sets a value. The outcome is read from the edit's value, the slider
 * position and dialog->reports. The delay before a report is run down by calling dialog->Tick, so
 * the number of ticks between two steps is part of what is tested.
 */
#include "ExchangeTest.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeScrollCtrls.h"
#include "controls/exchange/UpDownCtrl.h"

#include <QLineEdit>
#include <QSlider>

namespace {

constexpr UINT kEdit = 200;
constexpr UINT kSlider = 201;
constexpr UINT kUpDown = 202;

class ScrollCtrlTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        dialog = std::make_unique<ExchangeDialog>();
        edit = &dialog->AddItem<QLineEdit>(kEdit);
        slider = &dialog->AddItem<QSlider>(kSlider);
        // Against the 0 to 10 of AddNumEdit, one position is worth 0.1, so position 30 stands for
        // the value 3.
        slider->setRange(0, 100);
        upDown = &dialog->AddItem<CLUpDownCtrl>(kUpDown);
    }

    // Value and shown range 0 to 10, two decimals.
    CLExchangeNumEditCtrl& AddNumEdit(bool notifyImmediately = false, double step = 1) {
        CLDialogExchanger::SNumEditDesc desc;
        desc.editId = kEdit;
        desc.sliderId = kSlider;
        desc.upDownId = kUpDown;
        desc.shownMax = desc.valueMax = 10;
        desc.decimals = 2;
        desc.step = step;
        desc.notifyImmediately = notifyImmediately;
        return *dialog->Exchanger().AddNumEdit(desc);
    }
    double Value(const CLExchangeNumEditCtrl& numEdit) {
        // Starts outside the range 0 to 10, so that a result nobody wrote cannot pass for a real
        // value.
        double value = -1;
        EXPECT_TRUE(numEdit.GetValue(value));
        return value;
    }
    void Release() {
        // Qt signals a release only when the slider was down before, so it has to be pressed
        // first.
        slider->setSliderDown(true);
        slider->setSliderDown(false);
    }

    std::unique_ptr<ExchangeDialog> dialog;
    QLineEdit* edit = nullptr;
    QSlider* slider = nullptr;
    CLUpDownCtrl* upDown = nullptr;
};

TEST_F(ScrollCtrlTest, SliderWritesAtOnceAndReportsFiveTicksAfterTheLastMove) {
    CLExchangeNumEditCtrl& numEdit = AddNumEdit();
    ASSERT_TRUE(numEdit.SetValue(2.57));
    // 2.57 lies at 25.7 on the slider; the fraction is dropped, not rounded up to 26.
    EXPECT_EQ(slider->value(), 25);

    slider->setValue(30);
    dialog->Tick(2);
    // This move starts the count again: the four ticks below make six since the first move and
    // still bring no report, the fifth brings a single one for both moves.
    slider->setValue(40);
    EXPECT_EQ(edit->text(), "4.00");
    dialog->Tick(4);
    EXPECT_TRUE(dialog->reports.empty());
    dialog->Tick();
    ASSERT_EQ(dialog->reports.size(), 1u);
    EXPECT_EQ(dialog->reports[0].source, &numEdit);
    dialog->Tick(10);
    EXPECT_EQ(dialog->reports.size(), 1u);

    // Released: reported at once, and the countdown is over.
    slider->setValue(60);
    // The move to 60 is still waiting for its ticks here, so the release has to report it and end
    // the wait, or the ten ticks below would add a third report.
    Release();
    ASSERT_EQ(dialog->reports.size(), 2u);
    EXPECT_EQ(dialog->reports[1].code, int(kEdit));
    dialog->Tick(10);
    EXPECT_EQ(dialog->reports.size(), 2u);
    EXPECT_DOUBLE_EQ(Value(numEdit), 6);
}

TEST_F(ScrollCtrlTest, BackAtTheStartValueOnlyTheReleaseReports) {
    CLExchangeNumEditCtrl& numEdit = AddNumEdit();
    ASSERT_TRUE(numEdit.SetValue(3));
    slider->setValue(40);
    // Position 30 is the value 3 set above, so the countdown finds nothing changed to report.
    slider->setValue(30);
    dialog->Tick(10);
    EXPECT_TRUE(dialog->reports.empty());
    slider->setValue(40);
    slider->setValue(30);
    Release();
    EXPECT_EQ(dialog->reports.size(), 1u);
}

TEST_F(ScrollCtrlTest, NotifyImmediatelyReportsEveryMessageWithoutCountdown) {
    CLExchangeNumEditCtrl& numEdit = AddNumEdit(true);
    slider->setValue(10);
    slider->setValue(20);
    // Position 20 made the value 2, and the default step of 1 takes it to 3.
    upDown->Step(true);
    ASSERT_EQ(dialog->reports.size(), 3u);
    for (const auto& report : dialog->reports)
        EXPECT_EQ(report.source, &numEdit);
    EXPECT_DOUBLE_EQ(Value(numEdit), 3);
    Release(); // the release reports only for a delayed slider
    dialog->Tick(20);
    EXPECT_EQ(dialog->reports.size(), 3u);
}

TEST_F(ScrollCtrlTest, UpDownStepsTheShownValueAndTheSliderFollows) {
    CLExchangeNumEditCtrl& numEdit = AddNumEdit(false, 0.5);
    ASSERT_TRUE(numEdit.SetValue(1.0));
    upDown->Step(true); // also sends SB_THUMBPOSITION and SB_ENDSCROLL, which change nothing
    EXPECT_DOUBLE_EQ(Value(numEdit), 1.5);
    EXPECT_EQ(slider->value(), 15);
    ASSERT_TRUE(numEdit.SetValue(1.0));
    upDown->Step(false);
    EXPECT_DOUBLE_EQ(Value(numEdit), 0.5);
    dialog->Tick(4);
    EXPECT_TRUE(dialog->reports.empty());
    dialog->Tick();
    // Two steps were made, but the second came before the first was reported, so one report covers
    // both.
    EXPECT_EQ(dialog->reports.size(), 1u);
}

TEST_F(ScrollCtrlTest, MultiPointSliderConvertsThroughItsScale) {
    CLDialogExchanger::SNumEditDesc desc;
    desc.editId = kEdit;
    // No sliderId is given, which leaves the slider free for the multi-point control bound below.
    desc.shownMax = desc.valueMax = 100;
    auto* numEdit = dialog->Exchanger().AddNumEdit(desc);
    CScaleCurve curve;
    for (double value : {1, 10, 100})
        curve.AddPoint(value);
    auto* multi =
        dialog->Exchanger().AddControl(CLExchangeMultiPointSlider::SInitInfo(kSlider, true, numEdit, curve));
    ASSERT_NE(multi, nullptr);
    ASSERT_TRUE(numEdit->SetValue(10));
    // The three points spread evenly over the slider: 1 at position 0, 10 at 50 and 100 at 100.
    EXPECT_EQ(slider->value(), 50);
    slider->setValue(75);
    // Position 75 is halfway between the points 10 and 100, hence 10 + 0.5 * 90 = 55.
    EXPECT_DOUBLE_EQ(Value(*numEdit), 55);
    EXPECT_EQ(dialog->reports.size(), 1u);

    // An empty curve, or one with equal neighbours, leaves the thumb where it is.
    CScaleCurve flat;
    for (double value : {1, 1, 100})
        flat.AddPoint(value);
    for (const CScaleCurve& refused : {CScaleCurve(), flat}) {
        // Drops the controls of the previous round before the same ids are bound again. The thumb
        // still stands at 75, and a usable curve would move it to 50 for the value 10.
        dialog->Exchanger().Dispatch(WM_DESTROY, 0, 0);
        numEdit = dialog->Exchanger().AddNumEdit(desc);
        dialog->Exchanger().AddControl(
            CLExchangeMultiPointSlider::SInitInfo(kSlider, true, numEdit, refused));
        ASSERT_TRUE(numEdit->SetValue(10));
        EXPECT_EQ(slider->value(), 75);
    }
}

TEST_F(ScrollCtrlTest, DestroyingTheEditFirstLeavesTheSliderHarmless) {
    CLExchangeNumEditCtrl& numEdit = AddNumEdit();
    // Lives on the test's stack and not in the exchanger, so it outlasts the edit that WM_DESTROY
    // removes.
    CLExchangeNumEditSlider sliderCtrl(CLExchangeNumEditSlider::SInitInfo(kSlider, false, &numEdit));
    EXPECT_EQ(sliderCtrl.GetMaster(), &numEdit);
    dialog->Exchanger().Dispatch(WM_DESTROY, 0, 0);
    EXPECT_EQ(sliderCtrl.GetMaster(), nullptr);
    double value = 0;
    EXPECT_FALSE(sliderCtrl.PositionValue(value, true));
}

} // namespace
