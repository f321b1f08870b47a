#pragma once
// Exchange controls of list boxes, combo boxes and buttons: the list-box, combo-box and button
// operations on their widgets, with the list controls' answers (-1 for an index out of range, or when
// the control is not valid), and the report of a selection change or a click.

#include "controls/exchange/ExchangeDialogCtrl.h"

#include <string>
#include <vector>

class QListWidget;
class QComboBox;
class QAbstractButton;

class CLExchangeListBox : public CLExchangeDialogCtrl {
public:
    struct SInitInfo : SInitInfoBase {
        using SInitInfoBase::SInitInfoBase;
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
    };

    explicit CLExchangeListBox(const SInitInfo& info) : CLExchangeDialogCtrl(info.id) {}

    void OnCommand(SExchangeResult& result, UINT code) override;

    int GetCurSel() const;
    int GetCount() const;
    int AddString(const std::wstring& text);
    // index -1 appends.
    int InsertString(int index, const std::wstring& text);
    // The number of items left.
    int DeleteString(int index);
    int ResetContent();
    int GetTextLen(int index) const;
    // The text's length; the text is empty when the length is 0 or less.
    int GetText(int index, std::wstring& text) const;
    LPARAM GetItemData(int index) const;
    int SetItemData(int index, LPARAM data);
    // Multiple-selection lists only; index -1 names every item.
    int SetSel(int index, bool select);
    int SelItemRange(bool select, int first, int last);
    // At most maxCount indices of the selected items, in order; their number.
    int GetSelItems(int maxCount, std::vector<int>& indices) const;
    // Replaces the item's text and keeps its data; the new index.
    int ReplaceString(int index, const std::wstring& text);

private:
    QListWidget* List() const;
    bool IsMultipleSelection() const;
};

class CLExchangeComboBox : public CLExchangeDialogCtrl {
public:
    struct SInitInfo : SInitInfoBase {
        SInitInfo(UINT id, bool deferred) : SInitInfoBase(id), deferred(deferred) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        bool deferred;
    };

    explicit CLExchangeComboBox(const SInitInfo& info)
        : CLExchangeDialogCtrl(info.id), m_deferred(info.deferred) {}

    void OnCommand(SExchangeResult& result, UINT code) override;
    virtual int ResetContent();

    int GetCurSel() const;
    // index -1 clears the selection and answers -1.
    int SetCurSel(int index);
    int GetCount() const;
    int AddString(const std::wstring& text);
    int InsertString(int index, const std::wstring& text);
    // Selects the first item after start (-1: from the top, wrapping round) whose text begins with the
    // text, ignoring case.
    int SelectString(int start, const std::wstring& text);
    int GetLBTextLen(int index) const;
    int GetLBText(int index, std::wstring& text) const;
    LPARAM GetItemData(int index) const;
    int SetItemData(int index, LPARAM data);

private:
    QComboBox* Combo() const;

    bool m_deferred;
};

class CLExchangeButton : public CLExchangeDialogCtrl {
public:
    struct SInitInfo : SInitInfoBase {
        using SInitInfoBase::SInitInfoBase;
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
    };

    explicit CLExchangeButton(const SInitInfo& info) : CLExchangeDialogCtrl(info.id) {}

    void OnCommand(SExchangeResult& result, UINT code) override;

    int GetCheck() const;
    int SetCheck(int state);
};
