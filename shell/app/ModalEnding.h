#pragma once
// Ends the program from outside the loops that modal dialogs run: a dialog on a handler's stack whose parent
// window the ending deletes would be deleted under its own loop, and the handler would go on in a deleted
// window.

#include <functional>

// Runs the ending at once when no modal window shows. Else closes them (a dialog as its
// Cancel does), and a dialog run beside live windows too, and runs it once the loops nested in handlers
// have returned; a window that opens or stays open meanwhile is closed the same way.
void EndOutsideModalLoops(std::function<void()> end);

// Waits while lasting says so (a question the person answers, left open; a scan or a computation coming
// to its end), then ends as above.
void EndOnceOver(std::function<bool()> lasting, std::function<void()> end);
