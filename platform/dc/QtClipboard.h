#pragma once
// The clipboard backend over the desktop's clipboard: each format's bytes travel as the MIME data of
// the format's name, on the GUI thread.

namespace platform {

// Needs a QGuiApplication; the previous backend is replaced.
void InstallQtClipboard();

} // namespace platform
