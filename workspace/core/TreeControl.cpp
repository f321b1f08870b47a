#include "workspace/core/TreeControl.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <utility>

CTreeControl::CTreeControl() {
    setHeaderHidden(true);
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

void CTreeControl::FitColumnSoon() {
    if (std::exchange(m_fitPending, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fitPending = false;
            resizeColumnToContents(0);
        },
        Qt::QueuedConnection);
}
