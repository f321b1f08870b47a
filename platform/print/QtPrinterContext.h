#pragma once
// A print job on a Qt printer: a system printer that the print dialog chose, or a PDF file.

#include "platform/print/Printing.h"

#include <memory>

class QPrinter;

namespace platform {

class QtPrinterContext : public PrinterContext {
public:
    explicit QtPrinterContext(std::unique_ptr<QPrinter> printer);
    ~QtPrinterContext() override;

    int GetDeviceCaps(int index) const override;
    int StartDoc(const std::wstring& documentName) override;
    // The first page opens the document on the printer.
    int StartPage() override;
    CDC& GetDC() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

    QPrinter& GetPrinter() const { return *m_printer; }

private:
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<CDC> m_dc;
    bool m_documentStarted = false;
    bool m_pageOpen = false;
};

} // namespace platform
