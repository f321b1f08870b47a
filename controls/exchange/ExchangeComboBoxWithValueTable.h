#pragma once
// A combo box whose items each stand for a value: the value table keeps one owned entry (text, value)
// per item, and every item's data word points at its entry. Emptying the combo frees the entries.

#include "controls/exchange/ExchangeListCtrls.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>

template <class T> class TCLExchangeComboBoxWithValueTable : public CLExchangeComboBox {
public:
    using CLExchangeComboBox::CLExchangeComboBox;

    // Appends the item; its index, or -1 when the combo is not valid (nothing is kept then).
    int AddEntry(const std::wstring& text, T value) {
        const int index = AddString(text);
        if (index < 0)
            return -1;
        m_entries.push_back(std::make_unique<SEntry>(text, value));
        SetItemData(index, reinterpret_cast<LPARAM>(m_entries.back().get()));
        return index;
    }

    int ResetContent() override {
        const int result = CLExchangeComboBox::ResetContent();
        m_entries.clear();
        return result;
    }

    // Selects the first item whose entry holds the value; else item 0 and false.
    bool SelectByValue(T value) {
        for (int index = 0; index < GetCount(); ++index)
            if (const SEntry* entry = EntryAt(index); entry && entry->second == value) {
                SetCurSel(index);
                return true;
            }
        SetCurSel(0);
        return false;
    }

    // False when nothing is selected.
    bool GetSelectedValue(T& value) const {
        const SEntry* entry = EntryAt(GetCurSel());
        if (!entry)
            return false;
        value = entry->second;
        return true;
    }

private:
    using SEntry = std::pair<std::wstring, T>;

    const SEntry* EntryAt(int index) const {
        if (index < 0)
            return nullptr;
        const LPARAM data = GetItemData(index);
        for (const auto& entry : m_entries)
            if (reinterpret_cast<LPARAM>(entry.get()) == data)
                return entry.get();
        return nullptr;
    }

    std::deque<std::unique_ptr<SEntry>> m_entries;
};
