#include "Applications/core/App_BaseTable.h"

#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"

#include <QHeaderView>
#include <QTableWidget>

#include <cwchar>

namespace {

QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

Qt::Alignment ToQtAlignment(int alignment) {
    const Qt::Alignment horizontal = alignment == CGridEntry::kCentred ? Qt::AlignHCenter
                                     : alignment == CGridEntry::kRight ? Qt::AlignRight
                                                                       : Qt::AlignLeft;
    return horizontal | Qt::AlignVCenter;
}

} // namespace

CApp_BaseTable::CApp_BaseTable() = default;

CApp_BaseTable::~CApp_BaseTable() {
    DestroyGridWindow();
}

CString CApp_BaseTable::CellName(int row, int column) {
    CString name;
    name.Format(L"R%d_C%d", row, column);
    return name;
}

void CApp_BaseTable::SetTableId(uint32_t tableId) {
    m_tableId = tableId;
    AddObservedID(tableId);
}

bool CApp_BaseTable::CreateGridWindow(QWidget* parent, const RECT& rect, UINT controlId) {
    DestroyGridWindow();
    m_grid = new QTableWidget(parent);
    m_grid->setObjectName(QString::number(controlId));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_grid->show();
    UpdateWithoutIds();
    return true;
}

void CApp_BaseTable::DestroyGridWindow() {
    delete m_grid.data();
}

void CApp_BaseTable::OnUpdate(const std::vector<uint32_t>&) {
    CLChangeManager* manager = GetChangeManager();
    CLSubject table;
    if (m_grid && manager && manager->GetSubject() && manager->GetSubject()->GetValue(m_tableId, table))
        Show(table);
}

void CApp_BaseTable::Show(const CLSubject& table) {
    int rows = 0;
    int columns = 0;
    table.GetValueByName(L"MaxRows", rows);
    table.GetValueByName(L"MaxColumns", columns);
    m_grid->clearSpans();
    m_grid->clear();
    m_grid->setRowCount(rows);
    m_grid->setColumnCount(columns);
    for (int i = 0; i < table.GetParamCount(); ++i) {
        const CString name = table.GetNameAt(i);
        int row = 0;
        int column = 0;
        CGridEntry cell;
        if (std::swscanf(name.GetString(), L"R%d_C%d", &row, &column) != 2 || row < 1 || column < 1 ||
            row > rows || column > columns || !table.GetValueByName(name, cell))
            continue;
        auto* item = new QTableWidgetItem(QString::fromWCharArray(cell.m_text.GetString()));
        QFont font = item->font();
        font.setPointSize(cell.m_fontSize);
        font.setBold(cell.m_bold);
        item->setFont(font);
        item->setTextAlignment(ToQtAlignment(cell.m_alignment));
        item->setBackground(ToQColor(cell.m_background));
        m_grid->setItem(row - 1, column - 1, item);
        const int span = std::min<int>(cell.m_span, columns - column + 1);
        if (span > 1)
            m_grid->setSpan(row - 1, column - 1, 1, span);
    }
}
