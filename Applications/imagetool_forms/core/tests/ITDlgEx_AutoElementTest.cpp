/*
 * Tests how dialog items are bound to named parameters of a subject, in both directions. A test
 * adds parameters and Qt widgets, binds them through the automatic list, then either writes the
 * parameter and looks at the widget or acts on the widget and reads the parameter. Both must exist
 * before they are bound, since binding shows the current value at once. Combo boxes and edits
 * report through WM_COMMAND messages sent to the dialog, while buttons are simply clicked.
 */
#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/tests/ExchangeTest.h"
#include "foundation/LSubjectOwner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Radio buttons take consecutive ids from here, so the ranges are spaced to keep them clear of the
// other items.
constexpr UINT kFirstRadio = 100;
constexpr UINT kCombo = 200;
constexpr UINT kEdit = 300;
constexpr UINT kCheck = 400;

// Holds the parameters under test. Values are changed through the full access, the route by which
// bound controls learn of a change.
class Subject : public CLSubjectOwner {
public:
    Subject() : CLSubjectOwner(true) {}
    template <typename T> uint32_t Add(const wchar_t* name, const T& value) {
        return GetOwnSubject().AddParamTyped(name, value);
    }
    template <typename T> T Read(const wchar_t* name) {
        T value{};
        GetOwnSubject().GetValueByName(name, value);
        return value;
    }
    template <typename T> void Write(const wchar_t* name, const T& value) {
        GetFullAccess()->SetValueByName(name, value);
    }
};

class AutoElementTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        dialog = std::make_unique<ExchangeDialog>();
    }
    // Created at first use, after the test has added its parameters and widgets.
    CITDlgEx_AutoElement_List& List() {
        if (!list)
            list = std::make_unique<CITDlgEx_AutoElement_List>(&dialog->Exchanger(),
                                                               &subject.GetOwnChangeManager());
        return *list;
    }
    std::vector<QRadioButton*> AddRadios(int count) {
        std::vector<QRadioButton*> radios;
        for (int i = 0; i < count; ++i)
            radios.push_back(&dialog->AddItem<QRadioButton>(kFirstRadio + UINT(i)));
        return radios;
    }

    // As the operator's choice in the list: the item's selection message.
    void Choose(QComboBox& combo, int index) {
        combo.setCurrentIndex(index);
        SendMessage(dialog.get(), WM_COMMAND, MAKEWPARAM(WORD(kCombo), WORD(CBN_SELCHANGE)), 0);
    }

    // The order matters: members are destroyed in reverse, so the list goes before the dialog and
    // the subject it points into.
    Subject subject;
    std::unique_ptr<ExchangeDialog> dialog;
    std::unique_ptr<CITDlgEx_AutoElement_List> list;
};

TEST_F(AutoElementTest, ARadioGroupWritesItsPositionPlusTheOffsetAndAnOutsideValueChecksNone) {
    subject.Add(L"Method", 2);
    const std::vector<QRadioButton*> radios = AddRadios(3);
    // The offset 1 maps position to value: the value 2 checks the button at position 1, and
    // clicking position 0 writes 1.
    List().AddRadioButtons(L"Method", 1, -1, 100, 101, 102);
    EXPECT_TRUE(radios[1]->isChecked());
    for (int i = 0; i < 3; ++i) {
        radios[size_t(i)]->click();
        EXPECT_EQ(subject.Read<int>(L"Method"), i + 1);
    }
    // Less the offset this is position -1, which no button has, so the whole group is cleared.
    subject.Write(L"Method", 0);
    for (QRadioButton* radio : radios)
        EXPECT_FALSE(radio->isChecked());
}

TEST_F(AutoElementTest, ASingleRadioIdCreatesNothing) {
    subject.Add(L"Method", 1);
    AddRadios(1);
    // One id makes no group, so the exchanger must know no control under it.
    List().AddRadioButtons(L"Method", {100}, 1);
    EXPECT_EQ(dialog->Exchanger().GetControl(100), nullptr);
}

TEST_F(AutoElementTest, AComboBoxOfTextsSelectsTheItemEqualToTheValueIgnoringCase) {
    subject.Add(L"Filter", CString(L"gauss 3d"));
    auto& combo = dialog->AddItem<QComboBox>(kCombo);
    // The value also starts with the first item, "Gauss", but only the second equals it when case
    // is ignored.
    ASSERT_TRUE(List().AddComboBox(L"Filter", kCombo, -1, {L"Gauss", L"Gauss 3D", L"Median"}, false));
    EXPECT_EQ(combo.currentIndex(), 1);

    // No item begins with the value: the first is shown and the parameter is left as it is.
    subject.Write(L"Filter", CString(L"Sobel"));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(subject.Read<CString>(L"Filter"), CString(L"Sobel"));

    // The operator's choice is written back.
    Choose(combo, 2);
    EXPECT_EQ(subject.Read<CString>(L"Filter"), CString(L"Median"));
}

TEST_F(AutoElementTest, AnEditableComboBoxShowsAValueThatOnlyBeginsAnItemAndWritesItsEditText) {
    subject.Add(L"Filter", CString(L"Gau"));
    auto& combo = dialog->AddItem<QComboBox>(kCombo);
    combo.setEditable(true);
    ASSERT_TRUE(List().AddComboBox(L"Filter", kCombo, -1, {L"Median", L"Gauss", L"Gauss 3D"}, true));
    // Both Gauss items begin with the value and neither equals it: the last one found stays.
    EXPECT_EQ(combo.currentIndex(), 2);
    // The edit field keeps the parameter's own text; selecting the item must not complete it to
    // "Gauss 3D".
    EXPECT_EQ(combo.currentText(), "Gau");
    combo.setEditText("Sobel");
    // Typed text is announced by CBN_EDITCHANGE, not by the selection message, and need not match
    // an item.
    SendMessage(dialog.get(), WM_COMMAND, MAKEWPARAM(WORD(kCombo), WORD(CBN_EDITCHANGE)), 0);
    EXPECT_EQ(subject.Read<CString>(L"Filter"), CString(L"Sobel"));
}

TEST_F(AutoElementTest, AComboBoxOfTextsOnAnIntParameterKeepsThePosition) {
    subject.Add(L"Kind", 2);
    auto& combo = dialog->AddItem<QComboBox>(kCombo);
    // The parameter's type decides what is exchanged: an int holds the item's index, so 2 selects
    // "C" and choosing "A" writes 0.
    ASSERT_TRUE(List().AddComboBox(L"Kind", kCombo, -1, {L"A", L"B", L"C"}, false));
    EXPECT_EQ(combo.currentIndex(), 2);
    Choose(combo, 0);
    EXPECT_EQ(subject.Read<int>(L"Kind"), 0);
}

TEST_F(AutoElementTest, AnEditOnAnIntParameterTruncatesWhatTheOperatorTypes) {
    subject.Add(L"Size", 5);
    auto& edit = dialog->AddItem<QLineEdit>(kEdit);
    ASSERT_NE(List().AddControledEditRange(L"Size", kEdit, 0, 0, false, 0, 10, 1, 1), nullptr);
    edit.setFocus();
    // Plays a whole visit to the field: focus gained, text changed, focus lost. The parameter is
    // read only after the field is left, when 2.9 has become 2 and not 3.
    SendMessage(dialog.get(), WM_COMMAND, MAKEWPARAM(WORD(kEdit), WORD(EN_SETFOCUS)), 0);
    edit.setText("2.9");
    SendMessage(dialog.get(), WM_COMMAND, MAKEWPARAM(WORD(kEdit), WORD(EN_KILLFOCUS)), 0);
    EXPECT_EQ(subject.Read<int>(L"Size"), 2);
}

TEST_F(AutoElementTest, RaisingTheMaximumParameterWidensTheEditUntouched) {
    subject.Add(L"Value", 8.0);
    subject.Add(L"Limit", 10.0);
    dialog->AddItem<QLineEdit>(kEdit);
    CITDlgEx_AutoElement_List::SNumEditDesc desc;
    desc.name = L"Value";
    desc.editId = kEdit;
    desc.max1 = 10;
    desc.rangeCheck = true;
    // The second of the four names binds the maximum to a parameter; the empty ones bind nothing.
    CITDlgEx_Auto_ControledEdit* edit = List().AddControledEdit(desc, 0, {L"", L"Limit", L"", L""});
    ASSERT_NE(edit, nullptr);
    CLExchangeNumEditCtrl::SNumEditInfo info;
    edit->GetNumEditInfo(info);
    EXPECT_EQ(info.valueMax, 10.0);
    subject.Write(L"Limit", 50.0);
    edit->GetNumEditInfo(info);
    EXPECT_EQ(info.valueMax, 50.0);
    // 40 lies above the first maximum of 10, so showing it proves that the wider range is in
    // force.
    subject.Write(L"Value", 40.0);
    double shown = 0;
    ASSERT_TRUE(edit->GetValue(shown));
    EXPECT_EQ(shown, 40.0);
    // A maximum below the value is not taken while the range is checked.
    subject.Write(L"Limit", 20.0);
    edit->GetNumEditInfo(info);
    // The edit now holds 40, so a maximum of 20 would put it out of range and the former 50 stays.
    EXPECT_EQ(info.valueMax, 50.0);
}

TEST_F(AutoElementTest, ACheckBoxFollowsItsBoolBothWaysAndAnotherTypeIsLeftAlone) {
    subject.Add(L"Invert", false);
    subject.Add(L"Count", 3);
    auto& check = dialog->AddItem<QRadioButton>(kCheck);
    // An auto-exclusive radio button cannot be unchecked by clicking it; switched off, it behaves
    // like a check box and is independent of the second one.
    check.setAutoExclusive(false);
    ASSERT_TRUE(List().AddCheckBox(L"Invert", kCheck));
    EXPECT_FALSE(check.isChecked());
    subject.Write(L"Invert", true);
    EXPECT_TRUE(check.isChecked());
    check.click();
    EXPECT_FALSE(subject.Read<bool>(L"Invert"));

    auto& other = dialog->AddItem<QRadioButton>(kCheck + 1);
    other.setAutoExclusive(false);
    // Binding to an int succeeds, but a click must not overwrite the number with a bool.
    ASSERT_TRUE(List().AddCheckBox(L"Count", kCheck + 1));
    other.click();
    EXPECT_EQ(subject.Read<int>(L"Count"), 3);
}

} // namespace
