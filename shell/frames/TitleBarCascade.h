#pragma once
// The one rule by which document windows cascade: each a title bar below the one before, so that every
// title stays in sight, and never up over that title; a window that then reaches below the room keeps
// clear of the scroll bar that the area brings for it, which scrolls to the rest.

#include <QRect>

class QMdiArea;
class QWidget;

// The height of the window's title bar: the step from one window to the next.
int TitleBarStep(const QWidget& window);
// The room less the vertical scroll bar that the area brings beside a place reaching below the room
// (the room as it is while the bar shows already).
QRect RoomBesideTheScrollBar(const QMdiArea& area, QRect room, const QRect& place);
