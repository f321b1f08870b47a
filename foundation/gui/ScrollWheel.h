#pragma once
// The mouse wheel over a window that scrolls with scroll bars of its own.

class QScrollBar;
class QWheelEvent;
class QWidget;

// A turn over the window that none of its parts took scrolls it as a turn over its bar of that direction
// does; while that bar is hidden the turn is left to the window's parents.
void PassWheelToScrollBar(const QWidget& window, QWheelEvent& event, QScrollBar& vertical,
                          QScrollBar& horizontal);
