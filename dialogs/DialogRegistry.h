#pragma once
// Registers a maker for every dialog of this library that an opener below it asks for by its id alone.
// The program does it at start-up, the tests before they open a dialog so.

void RegisterDialogMakers();

#include <functional>

// How the dialogs made here save the hardware tree after a change they keep (the objectives window, the
// z-drive calibration): the application's own save; the tree's own file until the program sets it.
void SetHardwareTreeSaver(std::function<void()> save);
