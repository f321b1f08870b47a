#pragma once
// Whether a window manager looks after the program's top-level windows, so that a window asked to
// maximise is laid over the screen by it. On X11 a display may run without one: a window is then as
// large as the program or the person makes it, whatever state was asked for.

namespace platform {

// On X11, whether a window manager announces itself on the screen's root window (and its announcing
// window names itself, so that one that ended leaves none); on other window systems the platform
// maximises by itself.
bool WindowManagerRuns();

} // namespace platform
