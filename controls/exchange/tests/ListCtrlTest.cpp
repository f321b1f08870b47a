/*
 * Checks that the list box, combo box and button controls answer with the return values of the
 * matching window messages, and that they report the user's actions but not the program's. Calls
 * on a control change the Qt item quietly, while acting on the Qt item directly stands in for the
 * user and adds to the dialog's reports. Controls whose item is absent or of the wrong kind are
 * made all the same, but answer with failure values.
 */
#include "ExchangeTest.h"

#include "controls/exchange/ExchangeListCtrls.h"
#include "controls/exchange/ExchangeNotifications.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr UINT kList = 300;
constexpr UINT kCombo = 301;
constexpr UINT kButton = 302;
// No item gets this id.
constexpr UINT kMissing = 399;

class ListCtrlTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        dialog = std::make_unique<ExchangeDialog>();
        list = &dialog->AddItem<QListWidget>(kList);
        combo = &dialog->AddItem<QComboBox>(kCombo);
        button = &dialog->AddItem<QPushButton>(kButton);
        // Checkable, so that a click toggles the state that GetCheck reads.
        button->setCheckable(true);
    }

    // The cast also checks that the init info led to a control of its own class.
    template <class Control> Control& Add(const typename Control::SInitInfo& info) {
        auto* control = dynamic_cast<Control*>(dialog->Exchanger().AddControl(info));
        EXPECT_NE(control, nullptr);
        return *control;
    }

    std::unique_ptr<ExchangeDialog> dialog;
    QListWidget* list = nullptr;
    QComboBox* combo = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(ListCtrlTest, ListBoxAnswersAsTheListBoxMessagesDo) {
    auto& box = Add<CLExchangeListBox>(CLExchangeListBox::SInitInfo(kList));
    EXPECT_EQ(box.GetCurSel(), LB_ERR);
    EXPECT_EQ(box.AddString(L"alpha"), 0);
    EXPECT_EQ(box.AddString(L"gamma"), 1);
    // Inserting at 1 moves "gamma" to 2. Index 7 lies past the end and is refused, not clamped.
    EXPECT_EQ(box.InsertString(1, L"beta"), 1);
    EXPECT_EQ(box.InsertString(7, L"x"), LB_ERR);
    EXPECT_EQ(box.SetItemData(1, 42), 0);
    EXPECT_EQ(box.GetCount(), 3);
    EXPECT_TRUE(dialog->reports.empty()); // the program's own changes are quiet

    // The text is replaced in place: the call returns the same index, and the 42 set on the row
    // before is still there.
    EXPECT_EQ(box.ReplaceString(1, L"Beta"), 1);
    std::wstring text;
    EXPECT_EQ(box.GetText(1, text), 4);
    EXPECT_EQ(text, L"Beta");
    EXPECT_EQ(box.GetItemData(1), 42);
    // With three rows, index 3 is one past the end; replacing there must not append.
    EXPECT_EQ(box.ReplaceString(3, L"past"), LB_ERR);
    EXPECT_EQ(box.GetCount(), 3);
    EXPECT_EQ(box.GetTextLen(5), LB_ERR);
    // The result is the number of rows left, 3 - 1 = 2, not the index deleted.
    EXPECT_EQ(box.DeleteString(0), 2);

    // Selection of several items only in a list that allows it.
    EXPECT_EQ(box.SetSel(0, true), LB_ERR);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    EXPECT_EQ(box.SelItemRange(true, 0, 1), 0);
    std::vector<int> selected;
    EXPECT_EQ(box.GetSelItems(10, selected), 2);
    // Index -1 addresses all rows, so the selected count falls from 2 to 0.
    EXPECT_EQ(box.SetSel(-1, false), 0);
    EXPECT_EQ(box.GetSelItems(10, selected), 0);

    list->setCurrentRow(1); // as a user's click
    ASSERT_EQ(dialog->reports.size(), 1u);
    // The report's code is the id of the item that changed.
    EXPECT_EQ(dialog->reports[0].code, int(kList));
    EXPECT_EQ(box.ResetContent(), 1);
    EXPECT_EQ(box.GetCount(), 0);
}

TEST_F(ListCtrlTest, ComboBoxSelectsAndReportsTheUsersChoice) {
    auto& box = Add<CLExchangeComboBox>(CLExchangeComboBox::SInitInfo(kCombo, false));
    for (const wchar_t* text : {L"Red", L"Green", L"Grey"})
        box.AddString(text);
    // The search matches the start of the text without regard to case, begins after the given
    // index and wraps round. From -1 it finds Green at 1, after 1 it finds Grey at 2, and after 2
    // it passes Red and returns to Green.
    EXPECT_EQ(box.SelectString(-1, L"gr"), 1);
    EXPECT_EQ(box.SelectString(1, L"gr"), 2);
    EXPECT_EQ(box.SelectString(2, L"gr"), 1);
    EXPECT_EQ(box.SelectString(-1, L"blue"), CB_ERR);
    EXPECT_EQ(box.SetCurSel(5), CB_ERR);
    EXPECT_EQ(box.SetCurSel(0), 0);
    EXPECT_EQ(box.GetCurSel(), 0);
    EXPECT_EQ(box.SetItemData(2, 7), 0);
    EXPECT_EQ(box.GetItemData(2), 7);
    EXPECT_EQ(box.GetItemData(3), CB_ERR);
    EXPECT_TRUE(dialog->reports.empty());

    // Qt emits activated for a user's choice, not for setCurrentIndex, so the signal is raised by
    // hand here.
    emit combo->activated(2);
    ASSERT_EQ(dialog->reports.size(), 1u);
    EXPECT_EQ(dialog->reports[0].source, &box);
}

TEST_F(ListCtrlTest, DeferredComboBoxReportsOnceThroughItsPostedMessage) {
    auto& box = Add<CLExchangeComboBox>(CLExchangeComboBox::SInitInfo(kCombo, true));
    box.AddString(L"one");
    box.AddString(L"two");
    emit combo->activated(1);
    EXPECT_TRUE(dialog->reports.empty());
    // No event loop runs in the test, so the posted message is delivered here, and only messages
    // of this type.
    QCoreApplication::sendPostedEvents(dialog.get(), CWindowMessageEvent::EventType());
    ASSERT_EQ(dialog->reports.size(), 1u);
    EXPECT_EQ(dialog->reports[0].source, &box);
}

TEST_F(ListCtrlTest, ButtonReportsClicksAndWrappersOfAMissingItemAnswerFailure) {
    auto& ctrl = Add<CLExchangeButton>(CLExchangeButton::SInitInfo(kButton));
    EXPECT_EQ(ctrl.SetCheck(BST_CHECKED), 0);
    EXPECT_EQ(ctrl.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(dialog->reports.empty());
    // The click toggles the button from checked to unchecked and is reported, unlike SetCheck
    // above.
    button->click();
    ASSERT_EQ(dialog->reports.size(), 1u);
    EXPECT_EQ(ctrl.GetCheck(), BST_UNCHECKED);

    auto& missingList = Add<CLExchangeListBox>(CLExchangeListBox::SInitInfo(kMissing));
    EXPECT_EQ(missingList.GetCount(), LB_ERR);
    EXPECT_EQ(missingList.AddString(L"x"), LB_ERR);
    EXPECT_EQ(missingList.ResetContent(), 0);
    // An id holds one control at a time, so the controls are destroyed to free kMissing for the
    // combo box. The references ctrl and missingList must not be used from here on.
    dialog->Exchanger().Dispatch(WM_DESTROY, 0, 0);
    auto& missingCombo = Add<CLExchangeComboBox>(CLExchangeComboBox::SInitInfo(kMissing, false));
    EXPECT_EQ(missingCombo.GetCount(), CB_ERR);
    EXPECT_EQ(missingCombo.ResetContent(), 0);
    // A list box's control on a combo box's item is not valid either.
    auto& wrongKind = Add<CLExchangeListBox>(CLExchangeListBox::SInitInfo(kCombo));
    EXPECT_EQ(wrongKind.GetCount(), LB_ERR);
}

} // namespace
