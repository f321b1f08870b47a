#include "commands/cmd/Printers.h"

#include "workspace/core/MessageBox.h"

#include <QPrinterInfo>

bool IsPrinterInstalled() {
    return !QPrinterInfo::availablePrinters().isEmpty();
}

void ShowNoPrinterMessage() {
    ShowMessageBox(L"No default printer available.\nPlease install a printer !", nullptr, 0x800);
}
