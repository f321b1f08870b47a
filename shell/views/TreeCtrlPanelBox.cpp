/*
 * Opens the templates dialog's context menu on a right click, provided the click hits the current
 * item.
 */
#include "shell/views/TreeCtrlPanelBox.h"

#include "controls/PanelBoxTemplateMenu.h"

#include <QMouseEvent>

IMPLEMENT_DYNCREATE(CTreeCtrlPanelBox, CObject)

void CTreeCtrlPanelBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        const QTreeWidgetItem* selected = currentItem();
        const QPoint point = event->position().toPoint();
        // The whole line of the item counts, not only its text.
        const bool inside = selected != nullptr && itemAt(point) == selected;
        if (auto* dialog = dynamic_cast<CPanelBoxTemplateMenu*>(parentWidget());
            dialog != nullptr && inside) {
            const QPoint screen = viewport()->mapToGlobal(point);
            dialog->OnContextMenu(screen.x(), screen.y());
        }
    }
    // Comes last, so the test above sees the item that was current before this press:
    // right-clicking another item opens no menu.
    QTreeWidget::mousePressEvent(event);
}
