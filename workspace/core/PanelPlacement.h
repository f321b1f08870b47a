#pragma once
// Where a floating panel opens that the user never placed: inside the main window, so that its lower
// buttons are within reach wherever the main window stands, and where it covers least of the windows a
// person watches while he works in the panel (the document windows, the hardware legend): beside them
// when there is room.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// The top-left corner for a panel of the size in the first room that holds it whole (the last room when
// none does, its top-left part in it), where it covers least of the watched rectangles; among equally good
// places the first of: beside the first watched rectangle, then beside the others, then the room's
// corners from the top right. All in one coordinate system.
QPoint LeastCoveringCorner(QSize panel, const std::vector<QRect>& rooms, const std::vector<QRect>& watched);

// The same on the screen for a panel of the main window, the window given or the one it lies in: the rooms
// are the main window below its menu and tool bars, then the whole main window; watched are the shown
// document windows, the active one first, as far as they are in sight, and the hardware legend.
QPoint PanelCornerInMainWindow(QSize panel, const QWidget& mainWindow);
