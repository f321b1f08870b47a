#pragma once
// The program's report-view list: grid lines, full-row selection, header sections that can be dragged
// into a new order, and, when switched on, in-place editing of the cells of the focused row. An edit's
// end reaches the list's parent as the end-of-label-edit notification.

#include "foundation/gui/WindowMessage.h"

#include <QLineEdit>
#include <QTableWidget>
#include <string>
#include <vector>

constexpr UINT LVN_ENDLABELEDITW = UINT(-176);
constexpr UINT LVIF_TEXT = 0x0001;

struct LVITEMW {
    UINT mask = 0;
    int32_t iItem = 0;
    int32_t iSubItem = 0;
    const wchar_t* pszText = nullptr; // null: the edit was cancelled
    int32_t cchTextMax = 0;
};

struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};

class CLListControl;

// The bordered edit box over one cell; it belongs to itself and goes when its edit ends.
class CInPlaceEdit : public QLineEdit {
public:
    static constexpr UINT kControlId = 4711;

    CInPlaceEdit(int32_t row, int32_t column, const std::wstring& initialText);

    // Shows the box over the rectangle of the list's viewport and takes the focus.
    void Start(CLListControl& list, const QRect& rect, Qt::Alignment alignment);

    int32_t Row() const { return m_row; }
    int32_t Column() const { return m_column; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void GrowToText();
    void End();

    CLListControl* m_list = nullptr;
    int32_t m_row;
    int32_t m_column;
    std::wstring m_initialText;
    bool m_cancelled = false;
    bool m_ended = false;
};

class CLListControl : public QTableWidget {
public:
    static constexpr UINT kEditCells = 2;
    static constexpr int32_t kColumnWidth = 100;
    static constexpr int32_t kNarrowestEditable = 5;

    explicit CLListControl(QWidget* parent = nullptr);

    bool AddColumns(const std::vector<std::wstring>& headings);
    // Only the cell-editing bit counts, and it is never switched off again.
    void SetEditOptions(UINT flags);
    bool IsCellEditing() const { return m_cellEditing; }

    // The row under a viewport point, or -1, and its column.
    int32_t CellFromPoint(QPoint point, int32_t& column) const;
    // Opens the editor over the cell; null when the cell cannot be edited.
    CInPlaceEdit* EditCell(int32_t row, int32_t column);

    std::wstring GetItemText(int32_t row, int32_t column) const;
    void SetItemText(int32_t row, int32_t column, const std::wstring& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_cellEditing = false;
};
