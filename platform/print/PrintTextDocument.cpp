/*
 * Asks for a printer, lays a copy of the document out to the printer's page area in device pixels,
 * and draws it as one job, page by page, through the printer context.
 */
#include "platform/print/PrintTextDocument.h"

#include "platform/dc/DC.h"
#include "platform/print/Printing.h"

#include <QPainter>
#include <QTextDocument>
#include <memory>

namespace platform {

void PrintTextDocument(const QTextDocument& document, const wchar_t* jobName, HWND owner) {
    PrintDialogRequest request;
    request.flags = PD_NOSELECTION | PD_NOPAGENUMS | PD_RETURNDC;
    request.owner = owner;
    PrintDialogAnswer answer = DoPrintDialog(request);
    if (answer.result != IDOK || !answer.printer)
        return;
    PrinterContext& printer = *answer.printer;
    const int width = printer.GetDeviceCaps(HORZRES);
    const int height = printer.GetDeviceCaps(VERTRES);
    if (width <= 0 || height <= 0 || printer.StartDoc(jobName) <= 0)
        return;
    // Setting the page size lays the text out anew, which must not touch the caller's const
    // document.
    const std::unique_ptr<QTextDocument> pages(document.clone());
    pages->setPageSize(QSizeF(width, height));
    for (int page = 0; page < pages->pageCount(); ++page) {
        if (printer.StartPage() <= 0) {
            printer.AbortDoc();
            return;
        }
        QPainter& painter = printer.GetDC().Painter();
        painter.save();
        // The pages lie one below another in the document: with a height of 1000, page 2 covers y
        // 2000 to 3000 and is moved up by 2000 to the sheet's origin.
        painter.translate(0, -page * height);
        pages->drawContents(&painter, QRectF(0, page * height, width, height));
        painter.restore();
        if (printer.EndPage() < 0) {
            printer.AbortDoc();
            return;
        }
    }
    printer.EndDoc();
}

} // namespace platform
