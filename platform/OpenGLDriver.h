#pragma once
// The software OpenGL driver leaks a little at exit and unloads itself before the leak check, which then
// cannot name it for its suppression. Kept loaded to the process's end, its leaks carry its name.

namespace platform {

// Call once a context has been made current, so that the driver is loaded.
void KeepOpenGLDriverLoaded();

} // namespace platform
