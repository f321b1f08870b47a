#pragma once
// The cursors of the application viewers, looked up by their resource ids.

#include <QCursor>

// The cross over a viewer's picture.
constexpr int IDC_APP_VIEWER_PICTURE = 1208;

// The arrow for an id without a picture of its own.
QCursor AppViewerCursor(int id);
