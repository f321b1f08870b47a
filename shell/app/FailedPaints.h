#pragma once
// A widget whose paint fails is drawn empty in its window's colour, and its error is shown once, after
// the paint, until the widget paints whole again: a box shown from within each failing paint would bring
// about the repaint that fails again as soon as it closes, one box after the other without end. Widgets
// failing while a failure is shown are not shown again.

#include <QPaintEvent>
#include <QWidget>
#include <functional>

// Runs paint, the widget's own paint for the event; an error out of it is handled as said above.
void PaintShowingFailureOnce(QWidget& widget, const QPaintEvent& event, const std::function<void()>& paint,
                             const char* file, int line);
