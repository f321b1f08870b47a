/*
 * Lists the template names found in the program's and the user's folders as icons and hands back
 * one of them by name. OnInitDialog fills the list through two AddTemplates calls, which also
 * colour the current template and remember its row. The event filter and the selection signal
 * remove that colour once the operator acts elsewhere, while the remembered row stays for OnOK.
 * Double click and OK both end with IDOK, so a caller has to check whether the name is empty.
 */
#include "dialogs/DlgNewTemplateViewer.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "dialogs/FileTreeImages.h"
#include "foundation/gui/ControlId.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/TemplateFolders.h"

#include <QGridLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

namespace {

constexpr int kIconSize = 32;
const QColor kMarkColour(200, 220, 255);

QIcon TemplateIcon(int image) {
    return FileTreeIcon(image == CDlgNewTemplateViewer::kUserImage ? 525 : 528);
}

} // namespace

CDlgNewTemplateViewer::CDlgNewTemplateViewer(QWidget* parent)
    : CDialogWindow(kId, parent), m_list(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Choose Viewer Template"));
    SetDlgCtrlID(*m_list, kItemList);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(kIconSize, kIconSize));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setGridSize(QSize(110, 64));
    // Qt delivers a list's mouse events to its viewport but focus events to the list itself, so
    // the filter has to sit on both.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    Grid().addWidget(m_list, 0, 0, 1, 2);
    AddButton(IDOK, QStringLiteral("OK"), 1, 0)->setDefault(true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 1, 1);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_templateName = CString(item->text().toStdWString().c_str());
        done(IDOK);
    });
    // Mouse presses reach Unmark through the event filter; this catches a selection moved by
    // keyboard. With the current template in row 3, moving to row 2 clears the mark here and
    // moving to row 5 does not; at position -1 no row qualifies.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = m_list->selectedItems();
        if (!selected.isEmpty() && m_list->row(selected.front()) <= m_currentPosition)
            Unmark();
    });
    resize(420, 300);
}

void CDlgNewTemplateViewer::OnInitDialog() {
    m_list->clear();
    m_currentPosition = -1;
    m_marked = false;
    CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData();
    const CString current = data != nullptr ? data->GetTemplateName() : CString();
    AddTemplates(CAppEnvironment::GetInstance().GetTemplatesPath(), kProgramImage, current);
    AddTemplates(CUserEnvironment::GetInstance().GetTemplatesFolder(), kUserImage, current);
}

void CDlgNewTemplateViewer::AddTemplates(const CString& folder, int image, const CString& current) {
    const QIcon icon = TemplateIcon(image);
    for (const CString& name : TemplateNames(folder, CAppEnvironment::GetInstance().GetPrtExtension())) {
        // The constructor appends the item to m_list, which then owns it, so its row is known
        // right away.
        auto* item = new QListWidgetItem(icon, QString::fromStdWString(name.Str()), m_list);
        item->setData(Qt::UserRole, image);
        if (!current.IsEmpty() && name == current) {
            // The last namesake is the current one, as the list's numbering counts on.
            if (QListWidgetItem* earlier = CurrentTemplateItem())
                earlier->setBackground(QBrush());
            item->setBackground(kMarkColour);
            // A name in row 1 from the program's folder and again in row 4 from the user's ends
            // with row 4 marked.
            m_currentPosition = m_list->row(item);
            m_marked = true;
        }
    }
}

QListWidgetItem* CDlgNewTemplateViewer::CurrentTemplateItem() const {
    return m_currentPosition >= 0 ? m_list->item(m_currentPosition) : nullptr;
}

QListWidgetItem* CDlgNewTemplateViewer::GetMarkedItem() const {
    return m_marked ? CurrentTemplateItem() : nullptr;
}

// The position is kept, so OnOK can still fall back to the current template once its colour is
// gone.
void CDlgNewTemplateViewer::Unmark() {
    if (QListWidgetItem* item = CurrentTemplateItem())
        item->setBackground(QBrush());
    m_marked = false;
}

bool CDlgNewTemplateViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        Unmark();
    } else if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // Beside the items: no choice, and the dialog stays.
        if (m_list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == nullptr)
            m_templateName.Empty();
    } else if (watched == m_list && event->type() == QEvent::FocusOut) {
        Unmark();
    }
    // Handled or not, the event travels on, so the list still selects and reports double clicks.
    return CDialogWindow::eventFilter(watched, event);
}

void CDlgNewTemplateViewer::OnOK() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // With nothing selected the current template is taken, marked or not; with neither, the name
    // is empty.
    QListWidgetItem* chosen = !selected.isEmpty() ? selected.front() : CurrentTemplateItem();
    m_templateName = chosen != nullptr ? CString(chosen->text().toStdWString().c_str()) : CString();
    // The list's current entry is what a caller reading the items by id takes.
    m_list->setCurrentItem(chosen, QItemSelectionModel::NoUpdate);
    done(IDOK);
}
