#pragma once
// A check list whose entries can carry a colour swatch beside the check box and can hide their check
// box; a hidden check box of a coloured entry leaves its place to the swatch. Each entry's record
// (colour, switches and the caller's item data) lives and dies with the entry. A check the user
// toggles (click on the check box or the space key) is told to the parent as WM_COMMAND with code
// kCheckChange and the list's id; checks set by code are not.

#include "platform/wintypes.h"

#include <QListWidget>
#include <QStyledItemDelegate>
#include <memory>
#include <string>

struct SColorCheckRecord {
    COLORREF colour = 0;
    DWORD userData = 0;
    bool hasColour = false;
    bool checkShown = true;
};

class CLColorCheckListBox : public QListWidget {
public:
    static constexpr int kError = -1; // the list box's answer for an invalid index
    static constexpr COLORREF kDisabledText = RGB(128, 128, 128);
    static constexpr WORD kCheckChange = 40;

    // Without strings, the entries are added by their item data alone.
    explicit CLColorCheckListBox(bool hasStrings = true, QWidget* parent = nullptr);

    int AddString(const std::wstring& text);
    int InsertString(int index, const std::wstring& text);
    // For a list without strings: the data is wrapped in a new record.
    int AddItemData(DWORD data);
    int InsertItemData(int index, DWORD data);
    // The number of entries left, or kError.
    int DeleteString(int index);

    void SetItemColor(int index, COLORREF colour);
    void ShowItemCheck(int index, bool shown);
    COLORREF GetItemColor(int index) const;

    // 0 for an entry without a record, kError for an invalid index.
    DWORD GetItemData(int index) const;
    int SetItemData(int index, DWORD data);

    void SetCheck(int index, bool checked);
    bool GetCheck(int index) const;
    void Enable(int index, bool enabled);
    bool IsEnabled(int index) const;

    bool HasStrings() const { return m_hasStrings; }
    int CheckBoxWidth() const { return m_checkWidth; }
    // The entry's record, or null when it has none.
    const SColorCheckRecord* Record(int index) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class CItem;
    class CDelegate;

    CItem* Entry(int index) const;
    SColorCheckRecord& EnsureRecord(CItem& entry);
    int Insert(int index, std::unique_ptr<CItem> entry);
    void RepaintEntry(int index);
    // Toggles the check of an enabled entry whose check box is shown and tells the parent.
    void ToggleCheck(int index);

    bool m_hasStrings;
    int m_checkWidth;
};
