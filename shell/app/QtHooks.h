#pragma once
// The Qt handlers of the user-interface hooks, installed by the program: message boxes (the program's
// own box for its own requests) and dialogs on the GUI thread, the wait cursor, the report window behind
// the help hook, the GUI queue drained from Qt's event loop, and the keyboard given back after a modal
// window. With a record file each box and dialog is written there as one line and answered with its
// default, so nothing blocks.

#include <filesystem>
#include <optional>

void InstallQtHooks(std::optional<std::filesystem::path> recordFile);
void RemoveQtHooks();
