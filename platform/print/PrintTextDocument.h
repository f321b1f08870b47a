#pragma once
// Prints a text document page by page on the printer the operator chooses in the print dialog.

#include "platform/wintypes.h"

class QTextDocument;

namespace platform {

// Nothing is printed when the dialog is cancelled or the printer has no page area; a failed page
// aborts the job.
void PrintTextDocument(const QTextDocument& document, const wchar_t* jobName, HWND owner = {});

} // namespace platform
