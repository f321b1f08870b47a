#pragma once
// The GUI shell's answers to the printing hooks: the system print dialog over a Qt printer, and a small
// window with the job's texts and a Cancel button.

#include "platform/print/Printing.h"

class QPrinter;

namespace platform {

void InstallQtPrintHandlers();
void RemoveQtPrintHandlers();

// The set-up that the hooks carry, taken from a printer and put on one.
PrinterSettings SettingsOfPrinter(const QPrinter& printer);
PrinterNames NamesOfPrinter(const QPrinter& printer);
void ApplySetup(QPrinter& printer, const PrinterSettings* settings, const PrinterNames* names);

// The printing window's handler; its Cancel button is the push button named "cancel".
PrintingWindowControls ShowQtPrintingWindow(const PrintingWindowRequest& request);

} // namespace platform
