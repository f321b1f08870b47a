/*
 * Maps the viewers' cursor ids to Qt cursors, with the arrow as the default.
 */
#include "viewer/appviewer/App_ViewerCursors.h"

#include "controls/CursorResources.h"
#include "platform/Cursors.h"

#include <QPixmap>

QCursor AppViewerCursor(int id) {
    switch (id) {
    case IDC_APP_VIEWER_PICTURE: {
        const QPixmap picture(":/viewer/appviewer/cursor1208.xpm");
        // The hot spot lies at pixel 15, 15 of the picture; if the resource cannot be loaded, Qt's
        // own cross takes its place.
        return picture.isNull() ? QCursor(Qt::CrossCursor) : QCursor(picture, 15, 15);
    }
    case IDC_APP_VIEWER_AXIS:
        return LoadCursorResource(IDC_POINTING_HAND);
    case IDC_SIZEWE:
        return QCursor(Qt::SizeHorCursor);
    case IDC_SIZEALL:
        return QCursor(Qt::SizeAllCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}
