/*
 * Answers from the platform's printer list, read anew on each call, and shows the message box.
 */
#include "commands/cmd/Printers.h"

#include "platform/print/Printers.h"
#include "workspace/core/MessageBox.h"

bool IsPrinterInstalled() {
    return !platform::EnumPrinters().empty();
}

void ShowNoPrinterMessage() {
    ShowMessageBox(L"No default printer available.\nPlease install a printer !", nullptr, 0x800);
}
