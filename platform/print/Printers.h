#pragma once
// The printers the system offers and the contexts that print on one of them by its names, as the
// Windows printer list, the print dialog's defaults and CreateDC give them. The list is Qt's list of
// installed printers unless a handler stands in for it (a test's printer that writes PDF files).

#include "platform/print/Printing.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The driver of a printer that writes a PDF document into the file its port names.
constexpr const wchar_t* kPdfDriver = L"PDF";

// The installed printers, the default one first.
using PrinterListHandler = std::function<std::vector<PrinterNames>()>;
PrinterListHandler SetPrinterListHandler(PrinterListHandler handler);
std::vector<PrinterNames> EnumPrinters();

// The default printer's names and its set-up; false when the system has no printer.
bool GetDefaultPrinter(PrinterNames& names, PrinterSettings& settings);

// A context on the printer the names give, set up as the settings say (none: the printer's own);
// null when there is no such printer.
std::unique_ptr<PrinterContext> CreatePrinterContext(const PrinterNames& names,
                                                     const PrinterSettings* settings);

} // namespace platform
