/*
 * Deletes a frame's QMdiSubWindow parent; a null frame or another parent changes nothing.
 */
#include "workspace/core/DescriptorModelFrame.h"

#include <QMdiSubWindow>

void DeleteDocumentSubWindow(QWidget* frame) {
    if (frame)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()))
            delete sub;
}
