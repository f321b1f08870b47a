/*
 * Shows a report view in a modal dialog, with a placeholder widget between them that gives the
 * view its parent and its area.
 */
#include "Applications/quantification/gui/App_QuantReportDlg.h"

#include "Applications/quantification/gui/App_QuantView.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"

CApp_QuantReportDlg::CApp_QuantReportDlg(CApp_QuantView* view, QWidget* parent)
    : QDialog(parent), m_placeholder(new QWidget(this)), m_view(view) {
    setWindowTitle(QStringLiteral("Quantification Report"));
    SetDlgCtrlID(*m_placeholder, kPlaceholderId);
    resize(800, 600);
    m_placeholder->setGeometry(rect());
    if (m_view) {
        m_view->Create(m_placeholder);
        m_view->setGeometry(m_placeholder->rect());
        m_view->show();
    }
}

int CApp_QuantReportDlg::DoModal() {
    return RunDialog(*this, kTemplateId);
}

void CApp_QuantReportDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The placeholder is resized first, because the view takes its size from it. Without a view
    // the dialog just stays empty.
    m_placeholder->setGeometry(rect());
    if (m_view)
        m_view->setGeometry(m_placeholder->rect());
}
