/*
 * Keeps a tree's single column as wide as its contents and shows tips for entries that are cut.
 * Expanding, collapsing, model changes and font changes all end in FitColumnSoon, which queues one
 * resize for however many changes arrive before the event loop runs it.
 */
#include "workspace/core/TreeControl.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <utility>

CTreeControl::CTreeControl() {
    setHeaderHidden(true);
    // A stretched last section would take the viewport's width in place of the one
    // resizeColumnToContents sets.
    header()->setStretchLastSection(false);
    const auto refit = [this] { FitColumnSoon(); };
    connect(this, &QTreeView::expanded, this, refit);
    connect(this, &QTreeView::collapsed, this, refit);
    QAbstractItemModel* entries = model();
    connect(entries, &QAbstractItemModel::rowsInserted, this, refit);
    connect(entries, &QAbstractItemModel::rowsRemoved, this, refit);
    connect(entries, &QAbstractItemModel::dataChanged, this, refit);
    connect(entries, &QAbstractItemModel::layoutChanged, this, refit);
    connect(entries, &QAbstractItemModel::modelReset, this, refit);
}

void CTreeControl::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int sideways = horizontalScrollBar()->value();
    QTreeWidget::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

void CTreeControl::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitColumnSoon();
}

bool CTreeControl::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QTreeWidgetItem* item = itemFromIndex(index);
    if (item == nullptr || !item->toolTip(0).isEmpty())
        return QTreeWidget::viewportEvent(event);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect place = visualRect(index);
    const int needed = itemDelegateForIndex(index)->sizeHint(option, index).width();
    // An entry starting at 40 and needing 180 ends at 220, so a viewport 200 wide cuts it. The
    // second test covers a column still narrower than the text.
    if (place.left() + needed > viewport()->width() || needed > place.width())
        QToolTip::showText(help->globalPos(), item->text(0), viewport(), place);
    else
        QToolTip::hideText();
    return true;
}

void CTreeControl::FitColumnSoon() {
    if (std::exchange(m_fitPending, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the resize, so that a change raised by it can queue another fit.
            m_fitPending = false;
            resizeColumnToContents(0);
        },
        Qt::QueuedConnection);
}
