#include "viewer/appviewer/App_ViewerCursors.h"

#include <QPixmap>

QCursor AppViewerCursor(int id) {
    if (id != IDC_APP_VIEWER_PICTURE)
        return QCursor(Qt::ArrowCursor);
    const QPixmap picture(":/viewer/appviewer/cursor1208.xpm");
    return picture.isNull() ? QCursor(Qt::CrossCursor) : QCursor(picture, 15, 15);
}
