/*
 * Drives an exchanger through a real dialog and checks how it registers controls, times delayed
 * commits, applies element groups, tears down and handles radio groups. Items are added to the
 * dialog first, then controls are made for their ids, and messages sent to the dialog reach the
 * exchanger, whose handled results collect in the dialog's reports. Time passes only through Tick,
 * so delays are counted in timer messages and not in milliseconds.
 */
#include "ExchangeTest.h"

#include "controls/exchange/ExchangeListCtrls.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeScrollCtrls.h"
#include "controls/exchange/ItemMessages.h"
#include "controls/exchange/RadioGroup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

class ExchangerTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        dialog = std::make_unique<ExchangeDialog>();
    }

    // A numeric edit 0 to 10 with a delayed trackbar 0 to 100.
    CLExchangeNumEditCtrl* AddSliderEdit(UINT editId, UINT sliderId) {
        // Both items must exist before the call to AddNumEdit, which ties them together by id.
        dialog->AddItem<QLineEdit>(editId);
        dialog->AddItem<QSlider>(sliderId).setRange(0, 100);
        CLDialogExchanger::SNumEditDesc desc;
        desc.editId = int(editId);
        desc.sliderId = int(sliderId);
        desc.shownMax = desc.valueMax = 10;
        return dialog->Exchanger().AddNumEdit(desc);
    }
    // The cast is unchecked, so pass only ids that were added as a QSlider.
    QSlider& Slider(UINT id) { return *static_cast<QSlider*>(GetDlgItem(*dialog, id)); }

    std::unique_ptr<ExchangeDialog> dialog;
};

TEST_F(ExchangerTest, NumEditWithoutEditIdMakesNothing) {
    dialog->AddItem<QSlider>(11);
    CLDialogExchanger::SNumEditDesc desc;
    desc.editId = 0;
    desc.sliderId = 11;
    desc.upDownId = 12;
    EXPECT_EQ(dialog->Exchanger().AddNumEdit(desc), nullptr);
    // The refusal comes before any part is registered: neither the existing slider, nor the
    // up-down id without an item, nor id 0 gets a control.
    for (UINT id : {0u, 11u, 12u})
        EXPECT_EQ(dialog->Exchanger().GetControl(id), nullptr);
}

TEST_F(ExchangerTest, SecondControlForAnIdIsRefused) {
    dialog->AddItem<QPushButton>(20);
    CLDialogExchanger& exchanger = dialog->Exchanger();
    CLExchangeButton* first = exchanger.AddButton(20);
    ASSERT_NE(first, nullptr);
    // The id alone decides, so a list box control for 20 is refused as well, and the first control
    // stays registered.
    EXPECT_EQ(exchanger.AddButton(20), nullptr);
    EXPECT_EQ(exchanger.AddControl(CLExchangeListBox::SInitInfo(20)), nullptr);
    EXPECT_EQ(exchanger.GetControl(20), first);
}

TEST_F(ExchangerTest, CommitsDueInOneTickLandInConsecutiveTicksInListOrder) {
    CLExchangeNumEditCtrl* first = AddSliderEdit(30, 31);
    CLExchangeNumEditCtrl* second = AddSliderEdit(32, 33);
    // Both edits start their delay at the same tick count, so both fall due in the fifth tick. The
    // exchanger reports one commit per tick: the first edit in the fifth, the second in the sixth.
    Slider(31).setValue(50);
    Slider(33).setValue(70);
    dialog->Tick(4);
    EXPECT_TRUE(dialog->reports.empty());
    // Another timer's tick is not the exchanger's.
    SendMessage(dialog.get(), WM_TIMER, WPARAM(CLDialogExchanger::kTimerId + 1), 0);
    // Had the foreign timer's message counted, the first edit would have been reported by it and
    // the second here, giving two reports instead of one.
    dialog->Tick();
    ASSERT_EQ(dialog->reports.size(), 1u);
    EXPECT_EQ(dialog->reports[0].source, first);
    dialog->Tick();
    ASSERT_EQ(dialog->reports.size(), 2u);
    EXPECT_EQ(dialog->reports[1].source, second);
}

TEST_F(ExchangerTest, GroupsFollowTheirAncestorsAtTheNextPass) {
    CLDialogExchanger& exchanger = dialog->Exchanger();
    for (UINT id : {40u, 41u, 42u})
        dialog->AddItem<QPushButton>(id);
    // Group 0 exists from the start, so the first group created is number 1.
    const int child = exchanger.CreateElementGroup(0);
    EXPECT_EQ(child, 1);
    const int grandchild = exchanger.CreateElementGroup(child);
    // No group 99 exists, so the new group stands beside group 0 and not below it; button 42
    // therefore keeps its state when group 0 is turned off.
    const int rootLevel = exchanger.CreateElementGroup(99);
    EXPECT_TRUE(exchanger.AddToElementGroup(child, 40));
    // Id 0 and an id without an item do not make the call fail, and 41 is still grouped.
    EXPECT_TRUE(exchanger.AddIdsToElementGroup(grandchild, {41, 0, 777}));
    EXPECT_TRUE(exchanger.AddToElementGroup(rootLevel, 42));
    EXPECT_FALSE(exchanger.AddToElementGroup(50, 40));
    EXPECT_FALSE(exchanger.SetElementGroupActive(50, false));

    // Button 40 depends on group 0 through child, and 41 through grandchild and child. The call
    // only stores the state; the two passes below carry it to the items.
    EXPECT_TRUE(exchanger.SetElementGroupActive(0, false));
    EXPECT_TRUE(GetDlgItem(*dialog, 40)->isEnabled()); // not before the pass
    exchanger.EnableElementGroups();
    exchanger.ShowElementGroups();
    for (UINT id : {40u, 41u}) {
        EXPECT_FALSE(GetDlgItem(*dialog, id)->isEnabled()) << id;
        EXPECT_TRUE(GetDlgItem(*dialog, id)->isHidden()) << id;
    }
    EXPECT_TRUE(GetDlgItem(*dialog, 42)->isEnabled());
    EXPECT_FALSE(GetDlgItem(*dialog, 42)->isHidden());

    // Only the enabling pass runs after this, so only the enabled state is checked.
    exchanger.SetElementGroupActive(0, true);
    exchanger.EnableElementGroups();
    EXPECT_TRUE(GetDlgItem(*dialog, 41)->isEnabled());

    // A control made anew under a grouped id between passes is the one the next pass sets.
    delete GetDlgItem(*dialog, 41);
    QWidget& again = dialog->AddItem<QPushButton>(41);
    // Turning off the grandchild alone disables the new 41, while 40 in its parent group stays
    // enabled.
    exchanger.SetElementGroupActive(grandchild, false);
    exchanger.EnableElementGroups();
    EXPECT_FALSE(again.isEnabled());
    EXPECT_TRUE(GetDlgItem(*dialog, 40)->isEnabled());
}

TEST_F(ExchangerTest, DestroyDeletesEveryControlAndUnreportedCodesStayUnhandled) {
    auto& button = dialog->AddItem<QPushButton>(60);
    CLDialogExchanger& exchanger = dialog->Exchanger();
    ASSERT_NE(exchanger.AddButton(60), nullptr);
    SendMessage(dialog.get(), WM_COMMAND, MAKEWPARAM(60, WORD(BN_DOUBLECLICKED)), PointerParam(&button));
    EXPECT_TRUE(dialog->reports.empty());
    button.click();
    EXPECT_EQ(dialog->reports.size(), 1u);

    // Only the message is sent; the dialog and its button live on. That lets the next click show
    // that the item is no longer connected: the report count stays at 1.
    SendMessage(dialog.get(), WM_DESTROY, 0, 0);
    EXPECT_EQ(exchanger.GetControl(60), nullptr);
    EXPECT_FALSE(exchanger.IsTimerRunning());
    button.click();
    EXPECT_EQ(dialog->reports.size(), 1u);
    // The same exchanger object can start again: the timer runs, and group 0 is there to take a
    // child numbered 1.
    SendMessage(dialog.get(), WM_CREATE, 0, 0);
    EXPECT_TRUE(exchanger.IsTimerRunning());
    EXPECT_EQ(exchanger.CreateElementGroup(0), 1);
}

TEST_F(ExchangerTest, RadioGroupRunsFromItsGroupStartToTheNextGroup) {
    for (UINT id : {70u, 71u, 72u, 73u})
        dialog->AddItem<QRadioButton>(id);
    // Starts at 70 and 73 bound the group to 70, 71 and 72. Id 71 is inside it and not a start, so
    // AddRadioGroup refuses it.
    SetGroupStart(*GetDlgItem(*dialog, 70), true);
    SetGroupStart(*GetDlgItem(*dialog, 73), true);
    CLDialogExchanger& exchanger = dialog->Exchanger();
    EXPECT_FALSE(exchanger.AddRadioGroup(71));
    EXPECT_TRUE(exchanger.AddRadioGroup(70, 0));
    for (UINT id : {70u, 71u, 72u})
        EXPECT_NE(dynamic_cast<CLExchangeButton*>(exchanger.GetControl(id)), nullptr) << id;
    EXPECT_EQ(exchanger.GetControl(73), nullptr);

    // Writing checks one position and unchecks the others, exclusive buttons too.
    const std::vector<UINT> ids = CollectRadioGroup(*dialog, 70);
    ASSERT_EQ(ids, (std::vector<UINT>{70, 71, 72}));
    // The starting 5 shows that a failed read overwrites the index with -1.
    int index = 5;
    EXPECT_FALSE(ReadRadioGroup(*dialog, ids, index));
    EXPECT_EQ(index, -1);
    WriteRadioGroup(*dialog, ids, 2);
    EXPECT_TRUE(ReadRadioGroup(*dialog, ids, index));
    EXPECT_EQ(index, 2);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so clearing the
    // whole group takes more than unchecking its buttons one by one.
    WriteRadioGroup(*dialog, ids, -1);
    EXPECT_FALSE(ReadRadioGroup(*dialog, ids, index));
    EXPECT_FALSE(ReadRadioGroup(*dialog, {}, index));

    // The rectangle starts at ones so that the 0 afterwards proves it was cleared for the unknown
    // id.
    RECT rect{1, 1, 1, 1};
    exchanger.GetItemRect(999, rect);
    EXPECT_EQ(rect.right, 0);
    // The bottom edge is exclusive, as in a RECT: 6 + 10 = 16, where QRect::bottom() would give
    // 15.
    GetDlgItem(*dialog, 70)->setGeometry(5, 6, 20, 10);
    exchanger.GetItemRect(70, rect);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.bottom, 16);
}

} // namespace
