#pragma once
// A multiple-selection list whose selected block the operator drags to a new place inside the list,
// shown by a dotted red drop line, or onto a partner list; the dialogs also move the block one step up
// or down. Entries keep their text and item data when they move.

#include "foundation/gui/WindowMessage.h"

#include <QListWidget>
#include <string>

class CLMoveItemListBox : public QListWidget {
public:
    static constexpr UINT kDroppedOnPartner = 40118;
    static constexpr UINT kMovedInside = 40119;
    static constexpr UINT kNoDropPosition = UINT(-1);
    static constexpr WORD kDefaultCursor = 32513;
    static constexpr WORD kProgramDragCursor = 804;
    static constexpr COLORREF kDropLineColour = RGB(255, 0, 0);

    explicit CLMoveItemListBox(QWidget* parent = nullptr);

    int AddString(const std::wstring& text, DWORD data = 0);
    std::wstring GetText(int index) const;
    DWORD GetItemData(int index) const;

    void SetDragCursor(WORD resourceId);
    WORD GetDragCursor() const { return m_dragCursor; }
    void SetNotifyDropLine(bool notify) { m_notifyDropLine = notify; }
    void SetReorderAllowed(bool allowed) { m_reorderAllowed = allowed; }
    void SetPartnerDropAllowed(bool allowed) { m_partnerDropAllowed = allowed; }
    void SetPartner(CLMoveItemListBox* partner) { m_partner = partner; }

    int32_t GetDropIndex() const { return m_dropIndex; }
    void SetDropIndex(int32_t index) { m_dropIndex = index; }
    int32_t GetDropLineY() const { return m_dropLineY; }
    void SetDropLineY(int32_t y) { m_dropLineY = y; }
    bool IsDragging() const { return m_dragging; }
    bool IsDropLineShown() const { return m_dropLineShown; }

    // True also when nothing is selected.
    bool IsSelectionContiguous() const;
    bool IsFirstSelected() const;
    bool IsLastSelected() const;
    void MoveSelectionUp();
    void MoveSelectionDown();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct SEntry {
        QString text;
        QVariant data;
    };

    std::vector<int> SelectedRows() const;
    int RowAtOrBelow(QPoint point) const;
    // The partner's window in this list's viewport coordinates; empty without a partner.
    QRect PartnerRect() const;
    void DragMove(QPoint point);
    void ShowDropPosition(QPoint point);
    void ClearDropPosition();
    void EndDrag();
    void MoveBlockToDropIndex();
    SEntry TakeEntry(int row);
    void InsertEntry(int row, const SEntry& entry, bool selected);
    void NotifyDropLine(int32_t y);
    void RepaintLine(int32_t y);

    int32_t m_dropLineY = -1;
    int32_t m_dropIndex = -1;
    bool m_dragging = false;
    bool m_dropLineShown = false;
    bool m_notifyDropLine = false;
    bool m_reorderAllowed = true;
    bool m_partnerDropAllowed = false;
    CLMoveItemListBox* m_partner = nullptr;
    int32_t m_lastLineY = -1;
    WORD m_dragCursor = kDefaultCursor;
};
