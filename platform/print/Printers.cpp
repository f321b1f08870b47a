/*
 * Lists printers by name and turns a listed name into a print context. EnumPrinters is the one
 * source of the list, from the installed handler or else from Qt, and both the default printer and
 * the check before a context is created rest on it. ApplySetup carries names and settings onto a
 * QPrinter.
 */
#include "platform/print/Printers.h"

#include "platform/print/QtPrintHandlers.h"
#include "platform/print/QtPrinterContext.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <mutex>

namespace platform {
namespace {

std::mutex g_lock;
PrinterListHandler g_listHandler;

// Puts the default printer first, which GetDefaultPrinter relies on, and skips it in the loop so
// that it is not listed twice.
std::vector<PrinterNames> SystemPrinters() {
    std::vector<PrinterNames> printers;
    const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
    if (!standard.isNull())
        printers.push_back({L"", standard.printerName().toStdWString(), L""});
    for (const QPrinterInfo& printer : QPrinterInfo::availablePrinters())
        if (printer.printerName() != standard.printerName())
            printers.push_back({L"", printer.printerName().toStdWString(), L""});
    return printers;
}

// The port counts only for the PDF driver; for other printers NamesOfPrinter may put an output
// file there, which must not hide the printer.
bool IsInstalled(const PrinterNames& names) {
    for (const PrinterNames& printer : EnumPrinters())
        if (printer.driver == names.driver && printer.device == names.device &&
            (names.driver != kPdfDriver || printer.port == names.port))
            return true;
    return false;
}

} // namespace

// Returns the handler installed before, so a caller can put it back.
PrinterListHandler SetPrinterListHandler(PrinterListHandler handler) {
    std::lock_guard lock(g_lock);
    std::swap(g_listHandler, handler);
    return handler;
}

std::vector<PrinterNames> EnumPrinters() {
    PrinterListHandler handler;
    {
        // Copies the handler and calls it after the lock is released, so a handler may itself use
        // these functions without deadlock.
        std::lock_guard lock(g_lock);
        handler = g_listHandler;
    }
    return handler ? handler() : SystemPrinters();
}

bool GetDefaultPrinter(PrinterNames& names, PrinterSettings& settings) {
    const std::vector<PrinterNames> printers = EnumPrinters();
    if (printers.empty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    // No settings are passed, so those read back below are the printer's own.
    ApplySetup(printer, nullptr, &printers.front());
    names = printers.front();
    settings = SettingsOfPrinter(printer);
    return true;
}

std::unique_ptr<PrinterContext> CreatePrinterContext(const PrinterNames& names,
                                                     const PrinterSettings* settings) {
    // Only a printer of the list: a file printer's port is the file it writes.
    if (!IsInstalled(names))
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ApplySetup(*printer, settings, &names);
    return std::make_unique<QtPrinterContext>(std::move(printer));
}

} // namespace platform
