/*
 * Prints one page for a print object and lets the user cancel while it runs. Either PrintJob
 * overload sets up the members, Print asks for a printer, and PrintPage draws between StartDoc and
 * EndDoc. Cancel travels through the file-wide flag s_userAbort: the progress window sets it,
 * PrintAbortProc reads it, and a false answer there ends the job. PrintAbortProc also finds the
 * window through s_printingDialog, so creating the dialog has to come before the document starts.
 */
#include "automation/ModelPrinter.h"

#include "automation/core/ApplicationFace.h"
#include "platform/gui_queue/GuiQueue.h"
#include "render3d/core/PrintItem.h"

#include <algorithm>
#include <atomic>

IMPLEMENT_DYNAMIC(CModelPrinter, CModel)

namespace {

// Set by the Cancel button of the printing dialog; the spooler learns it from the abort procedure.
std::atomic<bool> s_userAbort = false;

// The progress window of the job that prints; one at a time, on the GUI thread.
class CPrintingDialog;
CPrintingDialog* s_printingDialog = nullptr;

class CPrintingDialog {
public:
    explicit CPrintingDialog(const platform::PrinterNames* names) : m_window(Request(names)) {
        // Set only once m_window is built, so PrintAbortProc cannot pump a window that is still
        // under construction.
        s_printingDialog = this;
    }
    ~CPrintingDialog() { s_printingDialog = nullptr; }
    // A copy's destructor would clear s_printingDialog while the first dialog is still on screen.
    CPrintingDialog(const CPrintingDialog&) = delete;
    CPrintingDialog& operator=(const CPrintingDialog&) = delete;

    void Pump() const { m_window.Pump(); }

private:
    // Runs while m_window is being initialised, so it is static and clears the flag before there
    // is a button to press. Null names give empty device and port texts.
    static platform::PrintingWindowRequest Request(const platform::PrinterNames* names) {
        // A new dialog has not been cancelled yet.
        s_userAbort = false;
        platform::PrintingWindowRequest request;
        request.id = CModelPrinter::kPrintingDialogId;
        request.title = platform::ApplicationName();
        request.texts = {{CModelPrinter::kDocumentItem, CModelPrinter::kDocumentName},
                         {CModelPrinter::kDeviceItem, names ? names->device : std::wstring()},
                         {CModelPrinter::kPortItem, names ? names->port : std::wstring()}};
        request.cancel = [] { s_userAbort = true; };
        return request;
    }

    platform::PrintingWindow m_window;
};

// Keeps the GUI thread's messages and the printing dialog's input flowing while the page prints, so
// that Cancel can be pressed; false ends the job.
bool PrintAbortProc(int /*error*/) {
    const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main();
    if (!s_userAbort && queue && queue->IsOwnerThread()) {
        // A posted quit ends the job without touching s_userAbort.
        if (queue->IsQuitPosted())
            return false;
        queue->Drain();
    }
    // The flag is read again here and at the return, since Drain and Pump can each run the cancel
    // handler.
    if (!s_userAbort && s_printingDialog)
        s_printingDialog->Pump();
    return !s_userAbort;
}

// An inch is 254 tenths of a millimetre; adding 0.5 before the cast rounds sizes from zero up to
// the nearest pixel. 2100 at 300 pixels per inch is 2480.3 and gives 2480.
int ToPixels(int32_t tenthsOfMillimetre, int pixelsPerInch) {
    return static_cast<int>(tenthsOfMillimetre * (pixelsPerInch * (1.0 / 254)) + 0.5);
}

} // namespace

// Without an object, Print finds m_pPrintObject null and merely refreshes the user interface; the
// handle's set-up stays as it was.
void CModelPrinter::PrintJob(CPrintObjectHandle& handle) {
    if (handle.printObject)
        PrintJob(*handle.printObject, handle.deviceMode, handle.deviceNames);
    else
        Print();
}

void CModelPrinter::PrintJob(CMirellPrintObject& object,
                             std::shared_ptr<const platform::PrinterSettings>& deviceMode,
                             std::shared_ptr<const platform::PrinterNames>& deviceNames) {
    m_pPrintObject = &object;
    m_deviceMode = deviceMode;
    m_deviceNames = deviceNames;
    Print();
    // After a dismissed dialog the members still hold what came in, so the caller gets its own
    // set-up back.
    deviceMode = m_deviceMode;
    deviceNames = m_deviceNames;
    m_pPrintObject = nullptr;
}

// Only the right and bottom edges are capped. With a left margin of 100, a width of 2000, 300
// pixels per inch and 2400 printable pixels, left is 118 and right is min(118 + 2362, 2400) =
// 2400.
RECT CModelPrinter::PageRectangle(const CMirellPrintObject& object, int pixelsPerInchX, int pixelsPerInchY,
                                  int printableWidth, int printableHeight) {
    const int left = ToPixels(object.GetLeftMargin(), pixelsPerInchX);
    const int top = ToPixels(object.GetTopMargin(), pixelsPerInchY);
    return RECT{left, top, std::min(left + ToPixels(object.GetPrintWidth(), pixelsPerInchX), printableWidth),
                std::min(top + ToPixels(object.GetPrintHeight(), pixelsPerInchY), printableHeight)};
}

void CModelPrinter::Print() {
    // Declared ahead of the first check, so its destructor runs on the early returns too.
    struct RefreshAtEnd {
        ~RefreshAtEnd() {
            if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
                application->UpdateGUI();
        }
    } refresh;
    if (!m_pPrintObject)
        return;
    platform::PrintDialogRequest request;
    request.flags = platform::PD_NOSELECTION | platform::PD_NOPAGENUMS | platform::PD_RETURNDC;
    request.settings = m_deviceMode;
    request.names = m_deviceNames;
    platform::PrintDialogAnswer answer = platform::DoPrintDialog(request);
    if (answer.result != IDOK || !answer.printer)
        return;
    // Stored before printing, so the choice is kept even if the job is then cancelled or refused.
    m_deviceMode = answer.settings;
    m_deviceNames = answer.names;
    PrintPage(*answer.printer);
}

void CModelPrinter::PrintPage(platform::PrinterContext& printer) {
    printer.SetAbortProc(PrintAbortProc);
    const RECT target =
        PageRectangle(*m_pPrintObject, printer.GetDeviceCaps(platform::LOGPIXELSX),
                      printer.GetDeviceCaps(platform::LOGPIXELSY), printer.GetDeviceCaps(platform::HORZRES),
                      printer.GetDeviceCaps(platform::VERTRES));
    // Lives to the end of the function, so each return takes the window down and clears
    // s_printingDialog.
    CPrintingDialog dialog(m_deviceNames.get());
    // A document or page the printer refused has nothing to draw on.
    if (printer.StartDoc(kDocumentName) <= 0 || printer.StartPage() <= 0) {
        printer.AbortDoc();
        return;
    }
    const RECT source = m_pPrintObject->GetSourceRect();
    m_pPrintObject->Print(printer.GetDC(), target, source);
    // Asks once more, so that a Cancel pressed since the spooler's last call still discards the
    // page instead of completing the document.
    if (printer.EndPage() < 0 || !PrintAbortProc(0))
        printer.AbortDoc();
    else
        printer.EndDoc();
}
