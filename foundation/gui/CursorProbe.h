#pragma once
// Where the cursor is on the screen and which window lies under a screen point: the mouse by default;
// tests install a probe of their own to stand in for it.

#include "platform/wintypes.h"

#include <functional>

class QWidget;

struct SCursorProbe {
    std::function<POINT()> position;
    std::function<QWidget*(POINT)> windowAt;
};

// Installs the probe and returns the previous one; a probe without functions restores the mouse.
SCursorProbe SetCursorProbe(SCursorProbe probe);
POINT GetCursorPos();
// The deepest visible widget at the screen point, or null.
QWidget* WindowFromPoint(POINT point);
