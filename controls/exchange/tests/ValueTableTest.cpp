/*
 * Checks a combo box whose items carry a typed value beside their text, for text and integer
 * values. Each test binds a ValueCombo to a fresh QComboBox, fills it through the control and
 * compares the control's answers with the index the widget shows.
 */
#include "ExchangeTest.h"

#include "controls/exchange/ExchangeComboBoxWithValueTable.h"
#include "platform/classlib/CString.h"

#include <QComboBox>

namespace {

constexpr UINT kCombo = 301;

template <typename T> class ValueCombo : public TCLExchangeComboBoxWithValueTable<T> {
public:
    struct SInitInfo : CLExchangeComboBox::SInitInfo {
        SInitInfo() : CLExchangeComboBox::SInitInfo(kCombo, false) {}
        // Creates the derived type, which the dynamic_cast in Add relies on.
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override {
            return std::make_unique<ValueCombo>(*this);
        }
    };
    explicit ValueCombo(const CLExchangeComboBox::SInitInfo& info)
        : TCLExchangeComboBoxWithValueTable<T>(info) {}
};

class ValueTableTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        dialog = std::make_unique<ExchangeDialog>();
        combo = &dialog->AddItem<QComboBox>(kCombo);
    }
    template <typename T> ValueCombo<T>& Add() {
        return *dynamic_cast<ValueCombo<T>*>(
            dialog->Exchanger().AddControl(typename ValueCombo<T>::SInitInfo()));
    }

    std::unique_ptr<ExchangeDialog> dialog;
    QComboBox* combo = nullptr;
};

TEST_F(ValueTableTest, TextValuesAreSelectedExactlyAndAMissOrADifferentCaseSelectsTheFirstItem) {
    auto& box = Add<CString>();
    box.AddEntry(L"First image", L"exp/a");
    box.AddEntry(L"Second image", L"exp/b");
    EXPECT_TRUE(box.SelectValue(L"exp/b"));
    EXPECT_EQ(combo->currentIndex(), 1);
    CString value;
    ASSERT_TRUE(box.GetSelectedValue(value));
    EXPECT_EQ(value, CString(L"exp/b"));

    // The call reports the miss, yet it also moves the selection from item 1 to item 0.
    EXPECT_FALSE(box.SelectValue(L"EXP/B"));
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(ValueTableTest, AnItemWithoutRecordEndsTheSearchAndKeepsTheSelection) {
    auto& box = Add<int>();
    box.AddEntry(L"1", 0);
    box.AddString(L"plain");
    box.AddEntry(L"2", 1);
    box.SetCurSel(2);
    // Item 2 does hold the value 1, but the search stops at item 1, which has no record. Unlike a
    // plain miss, this leaves the selection at 2 instead of moving it to 0.
    EXPECT_FALSE(box.SelectValue(1));
    EXPECT_EQ(combo->currentIndex(), 2);
    box.SetCurSel(1);
    int value = 7;
    EXPECT_FALSE(box.GetSelectedValue(value));
    // A failed read must leave the caller's variable as it was.
    EXPECT_EQ(value, 7);
}

TEST_F(ValueTableTest, ClearingTakesTheItemsAndTheirRecords) {
    auto& box = Add<uint32_t>();
    box.AddEntry(L"z", 0x7A);
    box.SelectValue(0x7A);
    box.ResetContent();
    EXPECT_EQ(box.GetCount(), 0);
    uint32_t value = 0;
    EXPECT_FALSE(box.GetSelectedValue(value));
    box.AddEntry(L"t", 0x74);
    // The list works as before after clearing, and the new value is found at the new item.
    EXPECT_TRUE(box.SelectValue(0x74));
}

} // namespace
