#pragma once

#include "platform/dc/DC.h"

#include <QWidget>

// Shows the widget's new face now, unless a widget is being painted: a repaint then flushed the window
// under that widget's painter, which ended it mid-paint; the widget is shown at the loop's next turn then.
inline void RepaintNowOrSoon(QWidget& widget) {
    if (CDC::PaintsAWidget())
        widget.update();
    else
        widget.repaint();
}
