#pragma once
// A combo box whose items each carry a value: every item's data word points at a record of its text
// and value, which the control owns until it is cleared or destroyed. Selecting by value picks the
// first item whose value equals it (texts compared exactly).

#include "controls/exchange/ExchangeListCtrls.h"

#include <deque>
#include <memory>

template <typename T> class TCLExchangeComboBoxWithValueTable : public CLExchangeComboBox {
public:
    struct SRecord {
        std::wstring text;
        T value;
    };

    using CLExchangeComboBox::CLExchangeComboBox;

    // The items go with their records.
    int ResetContent() override {
        const int result = CLExchangeComboBox::ResetContent();
        m_records.clear();
        return result;
    }

    // The item's index, or CB_ERR when the control has no item to add to.
    int AddEntry(const std::wstring& text, const T& value) {
        const int index = AddString(text);
        if (index < 0)
            return index;
        m_records.push_back(std::make_unique<SRecord>(SRecord{text, value}));
        SetItemData(index, reinterpret_cast<LPARAM>(m_records.back().get()));
        return index;
    }

    // False, with item 0 selected, when no item carries the value; false at once, the selection left
    // as it is, at an item without record.
    bool SelectValue(const T& value) {
        for (int i = 0; i < GetCount(); ++i) {
            const SRecord* record = RecordAt(i);
            if (!record)
                return false;
            if (record->value == value) {
                SetCurSel(i);
                return true;
            }
        }
        SetCurSel(0);
        return false;
    }

    bool GetSelectedRecord(SRecord& record) const {
        const SRecord* selected = GetCurSel() < 0 ? nullptr : RecordAt(GetCurSel());
        if (!selected)
            return false;
        record = *selected;
        return true;
    }

    bool GetSelectedValue(T& value) const {
        SRecord record;
        if (!GetSelectedRecord(record))
            return false;
        value = record.value;
        return true;
    }

private:
    // Null for an item whose data word names no record of this control.
    const SRecord* RecordAt(int index) const {
        const auto* record = reinterpret_cast<const SRecord*>(GetItemData(index));
        for (const auto& owned : m_records)
            if (owned.get() == record)
                return record;
        return nullptr;
    }

    std::deque<std::unique_ptr<SRecord>> m_records;
};
