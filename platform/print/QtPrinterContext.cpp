/*
 * Runs a print job on a Qt printer with two flags, document started and page open, so that a call
 * out of order gets SP_ERROR before it touches the printer. StartDoc sets the document name, and
 * the first StartPage creates the drawing context, which then serves the later pages until EndDoc
 * or AbortDoc drops it. The order is StartDoc, a StartPage and EndPage for each page, then EndDoc.
 */
#include "platform/print/QtPrinterContext.h"

#include "platform/dc/DC.h"

#include <QPrinter>
#include <QString>
#include <cmath>
#include <stdexcept>

namespace platform {

QtPrinterContext::QtPrinterContext(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}

QtPrinterContext::~QtPrinterContext() {
    // Without a DC no page was begun, so there is nothing on the printer to abort.
    if (m_dc)
        AbortDoc();
}

int QtPrinterContext::GetDeviceCaps(int index) const {
    // Both rectangles are the printable area inside the margins, not the whole sheet.
    const QRect page = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
    const QRectF millimetres = m_printer->pageLayout().paintRect(QPageLayout::Millimeter);
    switch (index) {
    case HORZSIZE:
        return int(std::lround(millimetres.width()));
    case VERTSIZE:
        return int(std::lround(millimetres.height()));
    case HORZRES:
        return page.width();
    case VERTRES:
        return page.height();
    case LOGPIXELSX:
    case LOGPIXELSY:
        return m_printer->resolution();
    default:
        return 0;
    }
}

int QtPrinterContext::StartDoc(const std::wstring& documentName) {
    if (m_documentStarted)
        return SP_ERROR;
    m_printer->setDocName(QString::fromStdWString(documentName));
    m_documentStarted = true;
    return 1;
}

int QtPrinterContext::StartPage() {
    if (!m_documentStarted || m_pageOpen)
        return SP_ERROR;
    // The printer needs newPage from the second page on; the first comes with the DC.
    if (!m_dc) {
        m_dc = std::make_unique<CDC>(*m_printer);
        m_dc->SetPrinting(true);
    } else if (!m_printer->newPage()) {
        return SP_ERROR;
    }
    m_pageOpen = true;
    return 1;
}

CDC& QtPrinterContext::GetDC() {
    if (!m_dc)
        throw std::logic_error("no page is open");
    return *m_dc;
}

int QtPrinterContext::EndPage() {
    if (!m_pageOpen)
        return SP_ERROR;
    m_pageOpen = false;
    return m_printer->printerState() == QPrinter::Error ? SP_ERROR : 1;
}

int QtPrinterContext::EndDoc() {
    if (!m_documentStarted)
        return SP_ERROR;
    // The flags are cleared after a failure too, so the context can take another StartDoc.
    const bool failed = m_printer->printerState() == QPrinter::Error;
    m_dc.reset();
    m_documentStarted = m_pageOpen = false;
    return failed ? SP_ERROR : 1;
}

int QtPrinterContext::AbortDoc() {
    if (!m_documentStarted)
        return SP_ERROR;
    m_printer->abort();
    m_dc.reset();
    m_documentStarted = m_pageOpen = false;
    return 1;
}

} // namespace platform
