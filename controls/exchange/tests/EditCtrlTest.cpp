/*
 * Checks the numeric edit together with its trackbar and up-down control inside a test dialog. The
 * tests type into the edit, then move the focus away or let ticks pass, and compare the edit's
 * text, the thumb and the dialog's reports. A second edit is there only to take the focus.
 */
#include "ExchangeTest.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeScrollCtrls.h"
#include "controls/exchange/UpDownCtrl.h"

#include <QLineEdit>
#include <QSlider>

namespace {

constexpr UINT kEdit = 100;
constexpr UINT kSlider = 101;
constexpr UINT kUpDown = 102;
constexpr UINT kOther = 103;

class EditCtrlTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        dialog = std::make_unique<ExchangeDialog>();
        edit = &dialog->AddItem<QLineEdit>(kEdit);
        other = &dialog->AddItem<QLineEdit>(kOther);
        slider = &dialog->AddItem<QSlider>(kSlider);
        slider->setRange(0, 100);
        dialog->AddItem<CLUpDownCtrl>(kUpDown);
    }

    // A numeric edit with a trackbar and an up-down control.
    CLExchangeNumEditCtrl& AddNumEdit(double shownMin, double shownMax, double valueMin, double valueMax,
                                      int decimals = 0, bool clip = false) {
        // The shown range is what the edit displays, the value range what SetValue and GetValue
        // use: 0 to 100 shown over values 0 to 1 turns 0.25 into "25".
        CLDialogExchanger::SNumEditDesc desc;
        desc.editId = kEdit;
        desc.sliderId = kSlider;
        desc.upDownId = kUpDown;
        desc.shownMin = shownMin;
        desc.shownMax = shownMax;
        desc.valueMin = valueMin;
        desc.valueMax = valueMax;
        desc.decimals = decimals;
        desc.clip = clip;
        CLExchangeNumEditCtrl* numEdit = dialog->Exchanger().AddNumEdit(desc);
        EXPECT_NE(numEdit, nullptr);
        return *numEdit;
    }

    // The user types into the edit, which has the focus.
    void Type(const char* text) {
        // The focus comes first, since Leave can trigger a commit only if the edit had it.
        edit->setFocus();
        edit->setText(text);
    }
    void Leave() { other->setFocus(); }
    double Value(const CLExchangeNumEditCtrl& numEdit) {
        double value = -1;
        EXPECT_TRUE(numEdit.GetValue(value));
        return value;
    }

    std::unique_ptr<ExchangeDialog> dialog;
    QLineEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    QSlider* slider = nullptr;
};

TEST_F(EditCtrlTest, MappedEntryCommitsOnLeavingWithOneRecordNamingTheEdit) {
    CLExchangeNumEditCtrl& numEdit = AddNumEdit(0, 100, 0, 1);
    ASSERT_TRUE(numEdit.SetValue(0.25));
    EXPECT_EQ(edit->text(), "25");
    EXPECT_EQ(slider->value(), 25);

    Type("50");
    // Typing alone reports nothing; the commit comes with the loss of focus.
    EXPECT_TRUE(dialog->reports.empty());
    Leave();
    EXPECT_DOUBLE_EQ(Value(numEdit), 0.5);
    EXPECT_EQ(slider->value(), 50);
    ASSERT_EQ(dialog->reports.size(), 1u);
    EXPECT_EQ(dialog->reports[0].code, int(kEdit));
    EXPECT_EQ(dialog->reports[0].source, &numEdit);
}

// Thirteen ticks pass after the first text without a report, which shows that the second text
// started the count again. The tick that sees "40" is not counted, nine more are not enough, and
// the tenth commits.
TEST_F(EditCtrlTest, TypingThenIdleCommitsAtTheTenthTickAfterTheLastChange) {
    CLExchangeNumEditCtrl& numEdit = AddNumEdit(0, 100, 0, 1);
    Type("4");
    dialog->Tick(3); // the first tick sees the change
    edit->setText("40");
    dialog->Tick(); // sees the next keystroke and starts the count again
    dialog->Tick(9);
    EXPECT_TRUE(dialog->reports.empty());
    EXPECT_EQ(slider->value(), 0);
    dialog->Tick();
    ASSERT_EQ(dialog->reports.size(), 1u);
    EXPECT_EQ(dialog->reports[0].source, &numEdit);
    EXPECT_EQ(slider->value(), 40);
    // With the text unchanged, further idle ticks must not commit again.
    dialog->Tick(20);
    EXPECT_EQ(dialog->reports.size(), 1u);
}

TEST_F(EditCtrlTest, CommitReadsLeadingNumbersReplacesTextsAndClipsWhenAsked) {
    struct Case {
        bool clip;
        const char* typed;
        const char* shown;
        int thumb; // 1 to 50 on 0 to 100, truncated, and held in the trackbar's range
    };
    // The thumb for 12 is (12 - 1) * 100 / 49 = 22.4, cut to 22. An unclipped 70 stays in the edit
    // while its thumb stops at 100. Text without a number shows the minimum.
    const Case cases[] = {{false, "abc", "1", 0},
                          {false, "12abc", "12", 22},
                          {true, "70", "50", 100},
                          {false, "70", "70", 100},
                          {true, "-3", "1", 0}};
    for (const Case& c : cases) {
        // Each case adds its own control for the same edit, so WM_DESTROY is dispatched first.
        dialog->Exchanger().Dispatch(WM_DESTROY, 0, 0);
        AddNumEdit(1, 50, 1, 50, 0, c.clip);
        Type(c.typed);
        Leave();
        EXPECT_EQ(edit->text(), c.shown) << c.typed;
        EXPECT_EQ(slider->value(), c.thumb) << c.typed;
    }
    double value = 0;
    // No commit follows this text, so GetValue has to take the leading number from the edit as it
    // stands.
    edit->setText("12abc");
    auto* numEdit = static_cast<CLExchangeNumEditCtrl*>(dialog->Exchanger().GetControl(kEdit));
    ASSERT_TRUE(numEdit->GetValue(value));
    EXPECT_EQ(value, 12);
}

TEST_F(EditCtrlTest, SpecialTextsShowOnlyWhileTheEditHasNoFocus) {
    CLExchangeNumEditCtrl& numEdit = AddNumEdit(0, 10, 0, 10);
    // The two texts stand for the ends of the shown range, here 0 and 10. GetValue still gives the
    // number while one of them is displayed.
    numEdit.SetSpecialTexts(L"Off", L"Max");
    ASSERT_TRUE(numEdit.SetValue(0));
    EXPECT_EQ(edit->text(), "Off");
    EXPECT_EQ(Value(numEdit), 0);
    ASSERT_TRUE(numEdit.SetValue(10));
    EXPECT_EQ(edit->text(), "Max");

    // Getting the focus shows the number; a value that reads back as typed keeps the typing.
    edit->setFocus();
    EXPECT_EQ(edit->text(), "10");
    edit->setText("0.0");
    ASSERT_TRUE(numEdit.SetValue(0));
    EXPECT_EQ(edit->text(), "0.0");
    Leave();
    EXPECT_EQ(edit->text(), "Off");
}

TEST_F(EditCtrlTest, EqualTextIsNotRewrittenNorCommitted) {
    CLExchangeNumEditCtrl& numEdit = AddNumEdit(0, 100, 0, 100);
    ASSERT_TRUE(numEdit.SetValue(30));
    // With its signals blocked, the slider moves to 77 without the control hearing of it. A commit
    // would overwrite the 77, so its survival shows that setting 30 again did none.
    slider->blockSignals(true);
    slider->setValue(77);
    slider->blockSignals(false);
    ASSERT_TRUE(numEdit.SetValue(30));
    EXPECT_EQ(slider->value(), 77); // no commit, so the listeners were not told
    ASSERT_TRUE(numEdit.SetValue(31));
    EXPECT_EQ(slider->value(), 31);
}

TEST_F(EditCtrlTest, RangeChangeKeepsTheValueAndControlWithoutItemIsNotValid) {
    CLExchangeNumEditCtrl& numEdit = AddNumEdit(0, 100, 0, 1);
    ASSERT_TRUE(numEdit.SetValue(0.5));
    // The value 0.5 stays and its text is worked out anew: half of 0 to 1000 is 500.
    numEdit.SetRange(0, 1000, true);
    EXPECT_EQ(edit->text(), "500");
    EXPECT_DOUBLE_EQ(Value(numEdit), 0.5);

    // No item has the id 999. The control is still made, but it is not valid and its calls report
    // failure.
    auto* missing = static_cast<CLExchangeNumEditCtrl*>(
        dialog->Exchanger().AddControl(CLExchangeNumEditCtrl::SInitInfo(999, {})));
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->IsValid());
    double value = 0;
    EXPECT_FALSE(missing->GetValue(value));
    EXPECT_FALSE(missing->SetValue(1));
    EXPECT_EQ(missing->SetText(L"x"), 0);
}

} // namespace
