#pragma once
// The cursors of the application viewers, looked up by their resource ids.

#include <QCursor>

// The cross over a viewer's picture.
constexpr int IDC_APP_VIEWER_PICTURE = 1208;
// The program's pointing hand over a chart's axis, where a press opens the scaling.
constexpr int IDC_APP_VIEWER_AXIS = 267;

// The standard sizing cursors by their Windows numbers; the arrow for an id without a picture of its own.
QCursor AppViewerCursor(int id);
