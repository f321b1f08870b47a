/*
 * Turns raw mouse and key input into calls on the owning settings view and leaves the remaining
 * input to QTreeWidget. A left press is remembered with its position, and a later move beyond the
 * drag distance turns it into a drag request. Label editing asks the owner twice: in edit before
 * the editor opens, and through the delegate when its text is committed.
 */
#include "panels/ips/TreeCtrlFS.h"

#include "foundation/gui/ControlId.h"
#include "panels/ips/IPSSettingsView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// Hands the edited label to the list in place of writing it into the tree.
class CLabelDelegate : public QStyledItemDelegate {
public:
    CLabelDelegate(CIPSSettingsView& owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}
    // The model is deliberately left untouched: until the owner accepts the text and sets it, the
    // item keeps its old label.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        if (const auto* line = qobject_cast<QLineEdit*>(editor))
            m_owner.OnEndLabelEdit(CString(line->text().toStdWString()));
    }

private:
    CIPSSettingsView& m_owner;
};

} // namespace

CTreeCtrlFS::CTreeCtrlFS(CIPSSettingsView& owner) : QTreeWidget(&owner), m_owner(owner) {
    SetDlgCtrlID(*this, kId);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIconSize(QSize(20, 20));
    setEditTriggers(SelectedClicked | EditKeyPressed);
    setItemDelegate(new CLabelDelegate(owner, this));
}

void CTreeCtrlFS::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // The base handler is skipped here, so loading does not also expand or collapse the item.
    if (item != nullptr && item == currentItem() && event->button() == Qt::LeftButton)
        m_owner.LoadSelected(true);
    else
        QTreeWidget::mouseDoubleClickEvent(event);
}

void CTreeCtrlFS::mousePressEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        if (item != nullptr) {
            // The menu's commands act on the selection, so the item has to be current before the
            // menu opens.
            setCurrentItem(item);
            m_owner.ShowContextMenu(event->globalPosition().toPoint());
        }
        return;
    }
    m_pressed = event->button() == Qt::LeftButton && item != nullptr;
    m_pressPoint = event->position().toPoint();
    QTreeWidget::mousePressEvent(event);
}

void CTreeCtrlFS::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before asking, so a refused drag is not asked for again until the next press.
        m_pressed = false;
        // Looks up the item under the press point, because the pointer may already be over a
        // neighbouring row.
        if (QTreeWidgetItem* item = itemAt(m_pressPoint))
            if (m_owner.BeginDrag(*item, event->globalPosition().toPoint()))
                return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CTreeCtrlFS::keyPressEvent(QKeyEvent* event) {
    // While a label is being edited these keys go to the base class, so Delete cannot remove the
    // setting.
    if (state() != EditingState && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        m_owner.LoadSelected(true);
    } else if (state() != EditingState && event->key() == Qt::Key_Delete) {
        m_owner.DeleteSelected();
    } else {
        QTreeWidget::keyPressEvent(event);
    }
}

bool CTreeCtrlFS::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only editing triggers ask the list; the view also calls this for every click.
    if ((trigger & editTriggers()) == 0 && trigger != AllEditTriggers)
        return QTreeWidget::edit(index, trigger, event);
    if (!m_owner.OnBeginLabelEdit())
        return false;
    return QTreeWidget::edit(index, trigger, event);
}
