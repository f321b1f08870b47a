/*
 * Answers the print dialog and printing window requests with Qt widgets once
 * InstallQtPrintHandlers has run. Names and settings make a round trip: ApplySetup puts them on a
 * QPrinter before the dialog opens, and NamesOfPrinter and SettingsOfPrinter read the user's
 * choice back. The printing window is handed out as two functions, one to close it and one to
 * process waiting input.
 */
#include "platform/print/QtPrintHandlers.h"

#include "platform/print/Printers.h"
#include "platform/print/QtPrinterContext.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {
namespace {

// Keys and values of the settings map; SettingsOfPrinter writes them and ApplySetup reads them, so
// both must use the same ones.
constexpr const wchar_t* kPageSize = L"PageSize";
constexpr const wchar_t* kOrientation = L"Orientation";
constexpr const wchar_t* kLandscape = L"Landscape";
constexpr const wchar_t* kPortrait = L"Portrait";

PrintDialogAnswer ShowQtPrintDialog(const PrintDialogRequest& request) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ApplySetup(*printer, request.settings.get(), request.names.get());
    QPrintDialog dialog(printer.get());
    // The flags switch options off. The flags 0x4, 0x8 and 0x100 together disable both selection
    // and page range and ask for a context.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, !(request.flags & PD_NOSELECTION));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, !(request.flags & PD_NOPAGENUMS));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    PrintDialogAnswer answer;
    answer.result = IDOK;
    // Settings and names are read before the printer is moved into the context below; afterwards
    // the pointer is null.
    answer.settings = std::make_shared<PrinterSettings>(SettingsOfPrinter(*printer));
    answer.names = std::make_shared<PrinterNames>(NamesOfPrinter(*printer));
    if (request.flags & PD_RETURNDC)
        answer.printer = std::make_unique<QtPrinterContext>(std::move(printer));
    return answer;
}

} // namespace

// Stores the page size by Qt's key, such as A4, which ApplySetup turns back into an id.
PrinterSettings SettingsOfPrinter(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    return {{kPageSize, layout.pageSize().key().toStdWString()},
            {kOrientation, layout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait}};
}

PrinterNames NamesOfPrinter(const QPrinter& printer) {
    // A printer that writes a file names the file where the system names a port.
    const std::wstring file = printer.outputFileName().toStdWString();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return {kPdfDriver, kPdfDriver, file};
    return {L"", printer.printerName().toStdWString(), file};
}

// Chooses the printer first and then lays the settings over it. A null argument, or names without
// a device, leaves that side of the printer as it is.
void ApplySetup(QPrinter& printer, const PrinterSettings* settings, const PrinterNames* names) {
    if (names && names->driver == kPdfDriver) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdWString(names->port));
    } else if (names && !names->device.empty()) {
        printer.setPrinterName(QString::fromStdWString(names->device));
    }
    if (!settings)
        return;
    // Searches the ids for the one with the stored key; an unknown key leaves the page size
    // unchanged.
    if (const auto size = settings->find(kPageSize); size != settings->end())
        for (int id = 0; id <= QPageSize::LastPageSize; ++id)
            if (QPageSize::key(QPageSize::PageSizeId(id)).toStdWString() == size->second) {
                printer.setPageSize(QPageSize(QPageSize::PageSizeId(id)));
                break;
            }
    // Any stored value other than Landscape means portrait.
    if (const auto orientation = settings->find(kOrientation); orientation != settings->end())
        printer.setPageOrientation(orientation->second == kLandscape ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait);
}

PrintingWindowControls ShowQtPrintingWindow(const PrintingWindowRequest& request) {
    // The pointer turns null when the dialog is deleted, so the close function can run later
    // without deleting it twice.
    QPointer<QDialog> window = new QDialog;
    window->setWindowTitle(QString::fromStdWString(request.title));
    auto* layout = new QVBoxLayout(window);
    for (const auto& [id, text] : request.texts)
        layout->addWidget(new QLabel(QString::fromStdWString(text), window));
    auto* cancel = new QPushButton(QObject::tr("Cancel"), window);
    cancel->setObjectName("cancel");
    layout->addWidget(cancel);
    // Cancel only hides the window; deleting it is left to the close function. The callback is
    // copied, as the request need not outlive this call.
    QObject::connect(cancel, &QPushButton::clicked, window, [window, onCancel = request.cancel] {
        if (onCancel)
            onCancel();
        window->hide();
    });
    window->show();
    // Paints at once, because the job may keep the GUI thread from its event loop.
    window->repaint();
    // The second function processes the waiting events of the whole application, not just this
    // window's, so other handlers can run during a call to Pump.
    return {[window] { delete window.data(); },
            [] { QCoreApplication::processEvents(QEventLoop::AllEvents); }};
}

void InstallQtPrintHandlers() {
    SetPrintDialogHandler(&ShowQtPrintDialog);
    SetPrintingWindowHandler(&ShowQtPrintingWindow);
}

// With empty handlers the print dialog answers Cancel again and new printing windows show nothing.
void RemoveQtPrintHandlers() {
    SetPrintDialogHandler({});
    SetPrintingWindowHandler({});
}

} // namespace platform
