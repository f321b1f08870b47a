#pragma once
// Whether the system knows any printer, and what the operator is told when it knows none.

bool IsPrinterInstalled();
// "No default printer available.\nPlease install a printer !"
void ShowNoPrinterMessage();
