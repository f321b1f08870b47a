#pragma once
// Tables held in subjects and shown as grids. A table is a nested subject with the int parameters
// "MaxRows" and "MaxColumns" and one cell record per cell, named "R%d_C%d" (row, then column, both
// from 1). CApp_BaseTable is the owner's side: it mirrors the owner's table parameter into a subject of
// its own and makes the grid view that follows it.

#include "foundation/LObserverWithSubject.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <memory>

class QWidget;
class CApp_ViewGridControl;

// One cell of a table.
struct CGridEntry {
    enum Alignment { kLeft = 0, kCentred = 1, kRight = 2 };

    CString m_text;
    // Columns covered from this one to the right; below 2 the cell is not merged.
    int16_t m_span = 1;
    int m_fontSize = 10; // points
    bool m_bold = true;
    int m_alignment = kLeft;
    COLORREF m_background = RGB(255, 255, 255);
    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_borderColour = 0;
    // A two-bit style field the grid passes on unchanged.
    uint8_t m_options = 0;
    // Line style of the border: 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot.
    uint8_t m_borderStyle = 0;

    friend bool operator==(const CGridEntry&, const CGridEntry&) = default;
};

class CApp_BaseTable : public CLObserverWithSubject {
public:
    CApp_BaseTable();
    ~CApp_BaseTable() override;

    // Mirrors the owner's table parameter; a non-zero enable id is connected to "IsEnabled".
    void ConnectTableData(uint32_t tableId, uint32_t enableId);
    // The grid view as a visible child of the parent; it fills itself at once. Replaces an earlier one.
    bool CreateView(QWidget* parent, UINT childId, const RECT& rect);
    virtual CApp_ViewGridControl* GetView() const { return m_view.get(); }
    void DestroyView();

    // Taken over by the next view. Header mode 1 shows the headers "Ch<column>" and "Dye<row>", 2 hides
    // them; any other leaves them as they are.
    void SetEditable(bool editable) { m_editable = editable; }
    void SetHeaderMode(int headerMode) { m_headerMode = headerMode; }
    CString& GetTitle() { return m_title; }

    // The name of the cell in the row and column, "R%d_C%d".
    static CString CellName(int row, int column);

private:
    std::unique_ptr<CApp_ViewGridControl> m_view;
    CString m_title;
    bool m_editable = false;
    int m_headerMode = 2;
    uint32_t m_isEnabledId = 0;
};
