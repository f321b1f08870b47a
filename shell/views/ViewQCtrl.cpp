/*
 * Hosts one grid that fills the widget and lets the attached model write its cells. Construction
 * subscribes to the GUI update message, and an update that contains this pane's model repeats the
 * initial fill, after which the stored handler is called. The width functions measure the grid as
 * it stands, so their answers hold only until its columns change.
 */
#include "shell/views/ViewQCtrl.h"

#include "automation/core/ModelMessages.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "controls/lists/GXGridTable.h"
#include "foundation/gui/ControlId.h"
#include "shell/views/GuardedHandler.h"

#include <QHeaderView>
#include <QStyle>

CViewQCtrl::CViewQCtrl(QWidget* parent) : QWidget(parent), m_grid(new CGXGridTable(this)) {
    SetDlgCtrlID(*m_grid, kGridId);
    m_grid->setObjectName(QStringLiteral("QuantificationTable"));
    // The grid covers the whole pane, and its own scroll bars reach the channels and rows that a narrow
    // pane leaves out: the values of wide samples take wide columns.
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setGeometry(rect());
    Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDecoupled);
}

CViewQCtrl::~CViewQCtrl() {
    Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI));
}

void CViewQCtrl::OnInitialUpdate() {
    Guarded([this] {
        if (const auto* model = dynamic_cast<CModelQuantificationViewer*>(GetModel()))
            model->FillTable(m_grid);
        if (m_filled)
            m_filled();
    });
}

int CViewQCtrl::WidthBesideTheColumns() const {
    const int header = m_grid->verticalHeader()->isVisibleTo(m_grid) ? m_grid->verticalHeader()->width() : 0;
    // The bar's extent is counted whether or not the bar shows at the moment.
    const int rowsBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    return header + rowsBar + 2 * m_grid->frameWidth();
}

int CViewQCtrl::WidthShowingEveryColumn() const {
    int columns = 0;
    for (int column = 0; column < m_grid->columnCount(); ++column)
        columns += m_grid->columnWidth(column);
    return columns + WidthBesideTheColumns();
}

// With 30 beside the columns, columns of 100 and names at columns 0 and 3, a width of 400 gives
// 330: three columns fit, and the fourth would reach 430.
int CViewQCtrl::WidthShowingWholeGroupsWithin(int width) const {
    // Names are read from the first row not hidden. If there is none, item() gives null and no
    // column starts a group.
    int naming = 0;
    while (naming < m_grid->rowCount() && m_grid->isRowHidden(naming))
        ++naming;
    const auto namesAGroup = [&](int column) {
        const QTableWidgetItem* name = m_grid->item(naming, column);
        return name != nullptr && !name->text().isEmpty();
    };
    int shown = 0, whole = WidthBesideTheColumns();
    for (int column = 0; column < m_grid->columnCount(); ++column) {
        // Column 0 is left out because no complete group lies before it.
        if (column > 0 && namesAGroup(column))
            shown = whole;
        whole += m_grid->columnWidth(column);
        if (whole > width)
            return shown;
    }
    return width;
}

void CViewQCtrl::OnMessage(CLSubscriptive* message) {
    const auto* update = dynamic_cast<const TM_APPLOGIC_UpdateGUI*>(message);
    if (update && update->ContainsModel(GetModel()))
        OnInitialUpdate();
}

void CViewQCtrl::resizeEvent(QResizeEvent*) {
    m_grid->setGeometry(rect());
}
