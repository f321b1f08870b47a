/*
 * Turns each change of a scan setting into a command that holds its arguments until it runs.
 * Constructors only store these arguments and build the description and, for some commands, the
 * macro line; the scanner is first reached in Execute, through ScannerModel(). The queries behind
 * buttons and menus use FindScanner() instead, which may give null, and then answer false. Except
 * for the scan mode command, errors thrown by the scanner pass through Execute to the caller.
 */
#include "commands/cmd/ScanSettingCommands.h"

#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/core/ErrorBox.h"
#include "commands/core/MacroText.h"
#include "foundation/LErrorPtr.h"
#include "workspace/core/MessageBox.h"

using namespace command_models;

// The raw mode is stored for the scanner, while the quoted form goes only into the texts, because
// the macro line puts it between quotation marks.
CCmdSetScanMode::CCmdSetScanMode(const CString& mode) : m_sMode(mode) {
    const CString quoted = QuoteMacroText(mode);
    m_sDescription.Format(L"CCmdSetScanMode:%s", quoted.GetString());
    m_sMacro.Format(L"Scanner.Scanmode = \"%s\"", quoted.GetString());
}

bool CCmdSetScanMode::CanExecute(const NMHDR*) {
    return !TheApplication().IsBusy();
}

// An error is handled here and does not reach the caller, so clearing the record flag is what
// tells that the mode was not set. Exceptions of other types still pass through.
void CCmdSetScanMode::Execute(bool) {
    try {
        ScannerModel().SetScanMode(m_sMode);
    } catch (CLErrorPtr& error) {
        ShowErrorBox(error);
        SetRecordMacro(false);
    }
}

CCmdSetScanSize::CCmdSetScanSize(LONG x, LONG y) : m_nX(x), m_nY(y) {
    m_sDescription.Format(L"CCmdSetScanSize:%i,%i", x, y);
    m_sMacro.Format(L"Scanner.SetScanSize %i, %i", x, y);
}

void CCmdSetScanSize::Execute(bool) {
    ScannerModel().SetScanFormat(m_nX, m_nY);
}

namespace {

// Hours (days counted in), minutes, seconds and milliseconds of a duration record.
CString DurationText(const SYSTEMTIME& time) {
    // wDay is a count of days here, not a calendar day, so 0 is valid and the hours may exceed 23:
    // 2 days, 3 h, 4 min, 5 s and 6 ms give 51:04:05.006.
    CString text;
    text.Format(L"%i:%02i:%02i.%03i", int(time.wDay) * 24 + time.wHour, time.wMinute, time.wSecond,
                time.wMilliseconds);
    return text;
}

} // namespace

CCmdTPeriode::CCmdTPeriode(const SYSTEMTIME& period, LONG replications, const SYSTEMTIME& complete,
                           LONG calculation)
    : m_period(period), m_nReplications(replications), m_complete(complete), m_nCalculation(calculation) {
    // Format takes plain pointers, hence GetString(); the temporary duration texts live until the
    // whole call has ended.
    m_sDescription.Format(L"CCmdTPeriode:DeltaT %s, Replications %i, Complete %s, Calculation %i",
                          DurationText(period).GetString(), replications, DurationText(complete).GetString(),
                          calculation);
}

void CCmdTPeriode::Execute(bool) {
    // The scanner gets local copies, so whatever it writes back while computing the dependent
    // value leaves the stored arguments as they were. A later run or a clone therefore starts from
    // the same input.
    SYSTEMTIME period = m_period;
    SYSTEMTIME complete = m_complete;
    LONG replications = m_nReplications;
    ScannerModel().SetTimePeriod(period, replications, complete, m_nCalculation);
}

CCmdTPeriodeXT::CCmdTPeriodeXT(const SYSTEMTIME& period, LONG lines, LONG linesPerPage,
                               const SYSTEMTIME& complete, LONG calculation)
    : m_period(period), m_nLines(lines), m_nLinesPerPage(linesPerPage), m_complete(complete),
      m_nCalculation(calculation) {
    // Only the two line counts are described; the durations and the calculation kind travel with
    // the command but appear in no text.
    m_sDescription.Format(L"CCmdTPeriodeXT: Lines:%i, LinesPerPage:%i", lines, linesPerPage);
}

void CCmdTPeriodeXT::Execute(bool) {
    SYSTEMTIME period = m_period;
    SYSTEMTIME complete = m_complete;
    LONG lines = m_nLines;
    LONG linesPerPage = m_nLinesPerPage;
    // The scanner answers the pages it derived.
    LONG pages = 0;
    // The page count has to be passed as a variable, but nothing here uses the answer. As with the
    // time series, the other values are copies, so the command keeps its own.
    ScannerModel().SetLinePeriod(period, lines, linesPerPage, pages, complete, m_nCalculation);
}

CCmdMaxLinesXT::CCmdMaxLinesXT(bool on) : m_bOn(on) {
    m_sDescription.Format(L"CCmdMaxLinesXT:%i", int(on));
    m_sMacro = on ? L"Scanner.EnableMaxXTLines True" : L"Scanner.EnableMaxXTLines False";
}

void CCmdMaxLinesXT::Execute(bool) {
    ScannerModel().EnableMaxXTLines(m_bOn);
}

// The number is what reaches the scanner; the text serves the macro line alone, so the caller must
// pass two values that belong together.
CCmdSetScanSpeed::CCmdSetScanSpeed(LONG speed, const CString& speedText)
    : m_nSpeed(speed), m_sSpeedText(speedText) {
    m_sDescription.Format(L"CCmdSetScanSpeed:%d", speed);
    m_sMacro.Format(L"Scanner.Scanspeed = %s", QuoteMacroText(speedText).GetString());
}

bool CCmdSetScanSpeed::CanExecute(const NMHDR*) {
    CModelScanner* scanner = FindScanner();
    // The null test must come first, since the last condition calls the scanner.
    return scanner && !TheApplication().IsHardwareBusy() && scanner->CanChangeSettings();
}

void CCmdSetScanSpeed::Execute(bool) {
    ScannerModel().SetScanSpeed(m_nSpeed);
}

CCmdSetZoomValue::CCmdSetZoomValue(LONG zoom, double factor) : m_nZoom(zoom), m_dFactor(factor) {
    // The step and the factor are not compared here. Execute sends the step, while the macro line
    // shows the factor with one decimal, so 1.26 is recorded as 1.3.
    m_sDescription.Format(L"CCmdSetZoomValue:%i", zoom);
    m_sMacro.Format(L"Scanner.Zoom = %.1f", factor);
}

void CCmdSetZoomValue::Execute(bool) {
    ScannerModel().SetZoom(m_nZoom);
}

CCmdSetScanDi::CCmdSetScanDi(LONG direction) : m_nDirection(direction) {
    m_sDescription.Format(L"CCmdSetScanDi: %i", direction);
    m_sMacro.Format(L"Scanner.ScanDirection = %i", direction);
}

bool CCmdSetScanDi::CanExecute(const NMHDR*) {
    CModelScanner* scanner = FindScanner();
    // Being busy blocks the change only outside virtual mode. In virtual mode a busy application
    // still gets through to CanChangeScanDirection(), which then decides.
    if (!scanner || (TheApplication().IsBusy() && !scanner->IsVirtualMode()))
        return false;
    return scanner->CanChangeScanDirection();
}

void CCmdSetScanDi::Execute(bool) {
    ScannerModel().SetScanDirection(m_nDirection);
}

template <class T>
CCmdScannerValue<T>::CCmdScannerValue(const wchar_t* name, T value, Setter setter)
    : m_value(value), m_setter(setter) {
    // The text holds the value cut to an integer: true gives 1 and a step of 2.7 gives 2. The
    // setter still receives the full value from m_value.
    m_sDescription.Format(L"%s:%i", name, int32_t(value));
}

template <class T> void CCmdScannerValue<T>::Execute(bool) {
    (ScannerModel().*m_setter)(m_value);
}

// The template's members are defined in this source file, so other sources link against these
// three instantiations. A command with another value type needs a line here and the matching
// extern line in the header.
template class CCmdScannerValue<LONG>;
template class CCmdScannerValue<bool>;
template class CCmdScannerValue<float>;

bool CCmdEnableLineAverageCont::CanExecute(const NMHDR*) {
    return !TheApplication().IsBusy();
}

bool CCmdSetROIScan::CanExecute(const NMHDR*) {
    CModelScanner* scanner = FindScanner();
    return scanner && !TheApplication().IsBusy() && scanner->CanScanRois();
}

void CCmdSetROIScan::Execute(bool) {
    CModelScanner& scanner = ScannerModel();
    // The new state is worked out when the command runs, not when it is built, so running it twice
    // restores the first state. The zoom-in command differs: it carries its target state.
    scanner.EnableRoiScan(!scanner.IsRoiScanEnabled());
    TheApplication().UpdateGUI();
}

bool CCmdSetROIScan::IsChecked(const NMHDR*) {
    CModelScanner* scanner = FindScanner();
    return scanner && scanner->IsRoiScanEnabled();
}

CCmdEnableZoomIn::CCmdEnableZoomIn(bool on) : m_bOn(on) {
    m_sDescription.Format(L"CCmdEnableZoomIn:%i", int(on));
}

bool CCmdEnableZoomIn::CanExecute(const NMHDR*) {
    CModelScanner* scanner = FindScanner();
    if (!scanner || TheApplication().IsBusy())
        return false;
    // Switching off passes at once. Switching on also passes when zoom-in is already on, even if
    // CanZoomIn() has since become false; only a real change from off to on depends on that check.
    return !m_bOn || scanner->IsZoomInEnabled() || scanner->CanZoomIn();
}

void CCmdEnableZoomIn::Execute(bool) {
    ScannerModel().EnableZoomIn(m_bOn);
    TheApplication().UpdateGUI();
}

bool CCmdEnableZoomIn::IsChecked(const NMHDR*) {
    CModelScanner* scanner = FindScanner();
    // Shows the scanner's state and ignores m_bOn, so the command for on and the one for off both
    // appear checked while zoom-in is enabled.
    return scanner && scanner->IsZoomInEnabled();
}

CCmdTellWhatZoomInNeeds::CCmdTellWhatZoomInNeeds() {
    m_sDescription = L"CCmdTellWhatZoomInNeeds";
}

void CCmdTellWhatZoomInNeeds::Execute(bool) {
    // While a scan runs, that alone greys Z.In: format and mode may already be right.
    std::wstring text = StopTheRunningScanFirst();
    // The general explanation is used only when there is no running scan to report, so the
    // operator reads one reason at a time.
    if (text.empty())
        text = L"Z.In zooms into a detail of a square scan format in an xy scan mode, below the largest zoom "
               L"and while nothing is bleached.\n\nChoose a square format (Format, for example 512 x 512) "
               L"and an xy mode (Mode) to zoom in.";
    ShowMessageBox(text, nullptr, SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kIconInformation);
}

CCmdUndoZoomIn::CCmdUndoZoomIn() {
    m_sDescription = L"CCmdUndoZoomIn";
}

bool CCmdUndoZoomIn::CanExecute(const NMHDR*) {
    CModelScanner* scanner = FindScanner();
    if (!scanner || TheApplication().IsBusy())
        return false;
    // This choice must match the one in Execute: CanUndoZoomIn() belongs to UndoRoiZoomIn(), and
    // CanUndoZoomInStep() to UndoZoomIn(). Changing the condition in one place only would enable
    // the button for the wrong undo.
    return scanner->IsRoiScanEnabled() ? scanner->CanUndoZoomIn() : scanner->CanUndoZoomInStep();
}

void CCmdUndoZoomIn::Execute(bool) {
    CModelScanner& scanner = ScannerModel();
    if (scanner.IsRoiScanEnabled())
        scanner.UndoRoiZoomIn();
    else
        scanner.UndoZoomIn();
    // Refreshes the interface after the undo, so that buttons depending on the zoom state are
    // asked again with the new state in place.
    TheApplication().UpdateGUI();
}
