#pragma once
// The grid window of the applications: a nested subject of cells named "R%d_C%d" (row, then column,
// both from 1) with the int parameters "MaxRows" and "MaxColumns", shown with each cell's text, span,
// font, alignment and colours.

#include "foundation/LObserver.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QPointer>

class QTableWidget;
class QWidget;
class CLSubject;

struct CGridEntry {
    enum Alignment { kLeft = 0, kCentred = 1, kRight = 2 };

    CString m_text;
    uint16_t m_span = 1; // columns covered to the right, the cell included
    int m_fontSize = 10; // points
    bool m_bold = true;
    int m_alignment = kLeft;
    COLORREF m_background = RGB(255, 255, 255);
    int m_borderSides = 0;
    COLORREF m_borderColour = 0;
    uint8_t m_kind = 0;
    int m_lineStyle = 0;

    friend bool operator==(const CGridEntry&, const CGridEntry&) = default;
};

class CApp_BaseTable : public CLObserver {
public:
    CApp_BaseTable();
    ~CApp_BaseTable() override;

    // The nested subject of cells this grid shows.
    void SetTableId(uint32_t tableId);
    // The grid window over the rectangle as a child of the parent.
    bool CreateGridWindow(QWidget* parent, const RECT& rect, UINT controlId);
    void DestroyGridWindow();
    QTableWidget* GetGridWindow() const { return m_grid; }

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    static CString CellName(int row, int column);
    // The item-data role under which a cell keeps its border colour.
    static constexpr int kBorderColourRole = 0x0101;

    // Taken over by the next grid window. Header mode 1 shows headers "Ch<column>" and "Dye<row>",
    // 2 hides them; any other leaves them as they are.
    void SetEditable(bool editable) { m_editable = editable; }
    void SetHeaderMode(int headerMode) { m_headerMode = headerMode; }

private:
    void Show(const CLSubject& table);
    void ShowHeaders(int rows, int columns);

    uint32_t m_tableId = 0;
    bool m_editable = false;
    int m_headerMode = 2;
    QPointer<QTableWidget> m_grid;
};
