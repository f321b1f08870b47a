/*
 * Spreads an update over a widget tree by shifting the region by each inner widget's offset from
 * the root.
 */
#include "shell/views/WidgetTreeUpdate.h"

#include <QWidget>

void UpdateWidgetTree(QWidget& root, const QRegion& region) {
    if (region.isEmpty())
        return;
    root.update(region);
    for (QWidget* inner : root.findChildren<QWidget*>())
        if (inner->isVisible() && inner->window() == root.window())
            inner->update(region.translated(-inner->mapTo(&root, QPoint(0, 0))));
}
