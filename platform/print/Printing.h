#pragma once
// Printing: the print dialog that chooses a printer and hands back its context, the printer context a
// job draws its pages into, and the window that shows a job in progress. The dialog and the window go
// through handlers that the GUI shell installs and that tests install to record and answer them;
// without a handler the dialog answers Cancel and the window shows nothing.

#include "platform/UiHooks.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class CDC;

namespace platform {

// The printer chosen (the device names) and its settings (the device mode), as the print dialog takes
// them in and gives them back; null before a printer was chosen.
struct PrinterNames {
    std::wstring driver{};
    std::wstring device{};
    std::wstring port{};
};
using PrinterSettings = std::map<std::wstring, std::wstring>;

// Device capabilities and print-dialog flags, with the numbers the Windows interfaces give them. The
// sizes are those of the printable area in millimetres.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr DWORD PD_NOSELECTION = 0x4;
constexpr DWORD PD_NOPAGENUMS = 0x8;
constexpr DWORD PD_PRINTSETUP = 0x40;
constexpr DWORD PD_RETURNDC = 0x100;
constexpr int SP_ERROR = -1;

// One print job on one printer: a document of pages drawn through the context. The abort procedure is
// asked while the job runs; the results are those of the Windows printing calls (above 0 done,
// SP_ERROR failed).
class PrinterContext {
public:
    using AbortProc = std::function<bool(int error)>;

    virtual ~PrinterContext() = default;
    virtual int GetDeviceCaps(int index) const = 0;
    virtual int StartDoc(const std::wstring& documentName) = 0;
    virtual int StartPage() = 0;
    // The page's drawing surface, between StartPage and EndPage.
    virtual CDC& GetDC() = 0;
    virtual int EndPage() = 0;
    virtual int EndDoc() = 0;
    virtual int AbortDoc() = 0;

    void SetAbortProc(AbortProc proc) { m_abortProc = std::move(proc); }
    // True to go on: the abort procedure's answer, true without one.
    bool QueryAbort(int error) const { return !m_abortProc || m_abortProc(error); }

private:
    AbortProc m_abortProc;
};

struct PrintDialogRequest {
    DWORD flags = 0;
    HWND owner{};
    std::shared_ptr<const PrinterSettings> settings{};
    std::shared_ptr<const PrinterNames> names{};
};

struct PrintDialogAnswer {
    int result = IDCANCEL;
    std::shared_ptr<const PrinterSettings> settings{};
    std::shared_ptr<const PrinterNames> names{};
    // The chosen printer's context when the request asked for one (PD_RETURNDC).
    std::unique_ptr<PrinterContext> printer{};
};

using PrintDialogHandler = std::function<PrintDialogAnswer(const PrintDialogRequest&)>;
PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler);
// Runs the dialog on the GUI thread; the Cancel answer without a handler or when the handler fails.
PrintDialogAnswer DoPrintDialog(const PrintDialogRequest& request);

// A modeless window shown while a job prints: its texts by item id and its Cancel button.
struct PrintingWindowRequest {
    UINT id = 0;
    std::map<UINT, std::wstring> texts{};
    std::wstring title{};
    // What the window's Cancel button does.
    std::function<void()> cancel{};
};

// What the handler gives back for the window it shows: what closes it, and what lets it handle the
// user's input that is waiting while the job keeps the GUI thread busy (either may be empty).
struct PrintingWindowControls {
    std::function<void()> close{};
    std::function<void()> pump{};
};

using PrintingWindowHandler = std::function<PrintingWindowControls(const PrintingWindowRequest&)>;
PrintingWindowHandler SetPrintingWindowHandler(PrintingWindowHandler handler);

// The window while it lives.
class PrintingWindow {
public:
    explicit PrintingWindow(PrintingWindowRequest request);
    ~PrintingWindow();
    PrintingWindow(const PrintingWindow&) = delete;
    PrintingWindow& operator=(const PrintingWindow&) = delete;

    // On the GUI thread: the window handles the input waiting for it.
    void Pump() const;

private:
    PrintingWindowControls m_controls;
};

} // namespace platform
