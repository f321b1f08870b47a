#pragma once
// How the command layer shows an error it does not pass on: the application's message box with the
// error's text, no caption and the error style; and the log entry for an exception of unknown type.

#include "foundation/LErrorPtr.h"

#include <exception>

void ShowErrorBox(const CLErrorPtr& error);
// Logs E_UNSPECIFIC as a critical error of that source position and shows it.
void ShowUnspecificError(const char* file, int line);
