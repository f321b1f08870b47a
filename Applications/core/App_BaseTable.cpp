#include "Applications/core/App_BaseTable.h"

#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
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

// Frames every cell in its own border colour, in the line style the cell gives.
class CCellBorderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kLineStyleRole = CApp_BaseTable::kBorderColourRole + 1;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QVariant colour = index.data(CApp_BaseTable::kBorderColourRole);
        if (!colour.isValid())
            return;
        static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                   Qt::DashDotDotLine};
        const int style = index.data(kLineStyleRole).toInt();
        painter->save();
        painter->setPen(
            QPen(colour.value<QColor>(), 1, style >= 0 && style < 5 ? kStyles[style] : Qt::SolidLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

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
    m_grid->setItemDelegate(new CCellBorderDelegate(m_grid));
    m_grid->setShowGrid(false);
    m_grid->setEditTriggers(m_editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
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
        item->setData(kBorderColourRole, ToQColor(cell.m_borderColour));
        item->setData(CCellBorderDelegate::kLineStyleRole, cell.m_lineStyle);
        m_grid->setItem(row - 1, column - 1, item);
        const int span = std::min<int>(cell.m_span, columns - column + 1);
        if (span > 1)
            m_grid->setSpan(row - 1, column - 1, 1, span);
    }
    ShowHeaders(rows, columns);
}

void CApp_BaseTable::ShowHeaders(int rows, int columns) {
    if (m_headerMode == 2) {
        m_grid->horizontalHeader()->hide();
        m_grid->verticalHeader()->hide();
    } else if (m_headerMode == 1) {
        QStringList columnTexts;
        for (int c = 1; c <= columns; ++c)
            columnTexts << QStringLiteral("Ch%1").arg(c);
        QStringList rowTexts;
        for (int r = 1; r <= rows; ++r)
            rowTexts << QStringLiteral("Dye%1").arg(r);
        m_grid->setHorizontalHeaderLabels(columnTexts);
        m_grid->setVerticalHeaderLabels(rowTexts);
        m_grid->horizontalHeader()->show();
        m_grid->verticalHeader()->show();
    }
}
