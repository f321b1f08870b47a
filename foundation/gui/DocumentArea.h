#pragma once
// Where the program's document windows lie on the screen, so that a window of its own opens over them
// rather than over the main window's menu and tool bars.

#include <QRect>

#include <vector>

class QWidget;

// The shown main window's central widget in screen coordinates; the primary screen's available area
// while no main window is shown.
QRect DocumentAreaOnScreen();
// Where the document windows shown in that area lie on the screen (none minimised).
std::vector<QRect> DocumentWindowsOnScreen();

// The place moved into the area and, where it must, shrunk to it: a window that fits keeps its size.
QRect FittedInto(QRect place, const QRect& area);

// The document area that holds the widget scrolls as little as it must to bring the part of the widget
// (in its own coordinates) into sight; a part larger than the sight shows its top left. Nothing happens
// to a widget outside a document area.
void ScrollIntoSight(const QWidget& widget, const QRect& part);
