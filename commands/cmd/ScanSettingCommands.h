#pragma once
// The commands that change one setting of the next scan: each hands its value to the scanner model,
// which writes it into the scan settings (or the virtual record in virtual mode) and refreshes.
// A clone copies every argument, also those that only the macro line shows.

#include "commands/core/Command.h"
#include "jobs/ModelScanner.h"

class CCmdSetScanMode : public CCommand {
public:
    explicit CCmdSetScanMode(const CString& mode);
    CCommand* Clone() override { return new CCmdSetScanMode(m_sMode); }
    // Not while the application is busy.
    bool CanExecute(const NMHDR* context) override;
    // Shows a mode the settings refuse itself; the command is then not recorded.
    void Execute(bool mode) override;

private:
    CString m_sMode;
};

class CCmdSetScanSize : public CCommand {
public:
    CCmdSetScanSize(LONG x, LONG y);
    CCommand* Clone() override { return new CCmdSetScanSize(m_nX, m_nY); }
    void Execute(bool mode) override;

private:
    LONG m_nX;
    LONG m_nY;
};

// The timing of a time series: Delta T, the replications and the complete time, of which the
// calculation (1 Delta T, 2 replications, 3 complete time) is computed from the other two. No macro
// statement takes the three durations, so the line recorded is the description as a comment.
class CCmdTPeriode : public CCommand {
public:
    CCmdTPeriode(const SYSTEMTIME& period, LONG replications, const SYSTEMTIME& complete, LONG calculation);
    CCommand* Clone() override {
        return new CCmdTPeriode(m_period, m_nReplications, m_complete, m_nCalculation);
    }
    void Execute(bool mode) override;

private:
    SYSTEMTIME m_period;
    LONG m_nReplications;
    SYSTEMTIME m_complete;
    LONG m_nCalculation;
};

// The xt line timing: the line period, the lines and lines per page, the complete time and how the
// scanner derives the rest (0, 1 or 2).
class CCmdTPeriodeXT : public CCommand {
public:
    CCmdTPeriodeXT(const SYSTEMTIME& period, LONG lines, LONG linesPerPage, const SYSTEMTIME& complete,
                   LONG calculation);
    CCommand* Clone() override {
        return new CCmdTPeriodeXT(m_period, m_nLines, m_nLinesPerPage, m_complete, m_nCalculation);
    }
    void Execute(bool mode) override;

private:
    SYSTEMTIME m_period;
    LONG m_nLines;
    LONG m_nLinesPerPage;
    SYSTEMTIME m_complete;
    LONG m_nCalculation;
};

class CCmdMaxLinesXT : public CCommand {
public:
    explicit CCmdMaxLinesXT(bool on);
    CCommand* Clone() override { return new CCmdMaxLinesXT(m_bOn); }
    void Execute(bool mode) override;

private:
    bool m_bOn;
};

class CCmdSetScanSpeed : public CCommand {
public:
    // The text is the speed's name as the automation interface knows it.
    CCmdSetScanSpeed(LONG speed, const CString& speedText);
    CCommand* Clone() override { return new CCmdSetScanSpeed(m_nSpeed, m_sSpeedText); }
    // Not while the instrument is busy, and only while the speed may change.
    bool CanExecute(const NMHDR* context) override;
    void Execute(bool mode) override;

private:
    LONG m_nSpeed;
    CString m_sSpeedText;
};

class CCmdSetZoomValue : public CCommand {
public:
    // The factor is what the macro line shows of the zoom step.
    CCmdSetZoomValue(LONG zoom, double factor);
    CCommand* Clone() override { return new CCmdSetZoomValue(m_nZoom, m_dFactor); }
    void Execute(bool mode) override;

private:
    LONG m_nZoom;
    double m_dFactor;
};

class CCmdSetScanDi : public CCommand {
public:
    // 1 or 2; another value fails when executed.
    explicit CCmdSetScanDi(LONG direction);
    CCommand* Clone() override { return new CCmdSetScanDi(m_nDirection); }
    bool CanExecute(const NMHDR* context) override;
    void Execute(bool mode) override;

private:
    LONG m_nDirection;
};

// A value that goes to one scanner setter and is recorded as the comment "<name>:<value as integer>".
template <class T> class CCmdScannerValue : public CCommand {
public:
    void Execute(bool) override;

protected:
    using Setter = void (CModelScanner::*)(T);
    CCmdScannerValue(const wchar_t* name, T value, Setter setter);

    T m_value;

private:
    Setter m_setter;
};

extern template class CCmdScannerValue<LONG>;
extern template class CCmdScannerValue<bool>;
extern template class CCmdScannerValue<float>;

class CCmdSetAspectRatio : public CCmdScannerValue<LONG> {
public:
    explicit CCmdSetAspectRatio(LONG ratio)
        : CCmdScannerValue(L"CCmdSetAspectRatio", ratio, &CModelScanner::SetAspectRatio) {}
    CCommand* Clone() override { return new CCmdSetAspectRatio(m_value); }
};

class CCmdSetPanePercentage : public CCmdScannerValue<LONG> {
public:
    explicit CCmdSetPanePercentage(LONG percent)
        : CCmdScannerValue(L"CCmdSetPanePercentage", percent, &CModelScanner::SetPanPercentage) {}
    CCommand* Clone() override { return new CCmdSetPanePercentage(m_value); }
};

class CCmdSetCareAspect : public CCmdScannerValue<bool> {
public:
    explicit CCmdSetCareAspect(bool care)
        : CCmdScannerValue(L"CCmdSetCareAspect", care, &CModelScanner::SetCareAspect) {}
    CCommand* Clone() override { return new CCmdSetCareAspect(m_value); }
};

class CCmdEnableFastExecution : public CCmdScannerValue<bool> {
public:
    explicit CCmdEnableFastExecution(bool on)
        : CCmdScannerValue(L"CCmdEnableFastExecution", on, &CModelScanner::EnableFastExecution) {}
    CCommand* Clone() override { return new CCmdEnableFastExecution(m_value); }
};

class CCmdEnableZoom0_7 : public CCmdScannerValue<bool> {
public:
    explicit CCmdEnableZoom0_7(bool on)
        : CCmdScannerValue(L"CCmdEnableZoom0_7", on, &CModelScanner::EnableZoom0_7) {}
    CCommand* Clone() override { return new CCmdEnableZoom0_7(m_value); }
};

class CCmdEnableTimingError : public CCmdScannerValue<bool> {
public:
    explicit CCmdEnableTimingError(bool on)
        : CCmdScannerValue(L"CCmdEnableTimingError", on, &CModelScanner::EnableTimingError) {}
    CCommand* Clone() override { return new CCmdEnableTimingError(m_value); }
};

class CCmdEnableLineAverageCont : public CCmdScannerValue<bool> {
public:
    explicit CCmdEnableLineAverageCont(bool on)
        : CCmdScannerValue(L"CCmdEnableLineAverageCont", on, &CModelScanner::EnableLineAverageCont) {}
    CCommand* Clone() override { return new CCmdEnableLineAverageCont(m_value); }
    // Not while the application is busy.
    bool CanExecute(const NMHDR* context) override;
};

class CCmdSetOversamplingStepSizer : public CCmdScannerValue<float> {
public:
    explicit CCmdSetOversamplingStepSizer(float step)
        : CCmdScannerValue(L"CCmdSetOversamplingStepSizer", step, &CModelScanner::SetOversamplingStepSizer) {}
    CCommand* Clone() override { return new CCmdSetOversamplingStepSizer(m_value); }
};

class CCmdChangeFormatZoomIn : public CCmdScannerValue<bool> {
public:
    explicit CCmdChangeFormatZoomIn(bool on)
        : CCmdScannerValue(L"CCmdChangeFormatZoomIn", on, &CModelScanner::SetChangeFormatZoomIn) {}
    CCommand* Clone() override { return new CCmdChangeFormatZoomIn(m_value); }
};

class CCmdAutoUVScanFieldRotation : public CCmdScannerValue<bool> {
public:
    explicit CCmdAutoUVScanFieldRotation(bool on)
        : CCmdScannerValue(L"CCmdAutoUVScanFieldRotation", on,
                           &CModelScanner::EnableAutoUVScanFieldRotation) {}
    CCommand* Clone() override { return new CCmdAutoUVScanFieldRotation(m_value); }
};

// Switches ROI scanning to the opposite of its present state; no texts.
class CCmdSetROIScan : public CCommand {
public:
    CCommand* Clone() override { return new CCmdSetROIScan(); }
    bool CanExecute(const NMHDR* context) override;
    void Execute(bool mode) override;
    bool IsChecked(const NMHDR* context) override;
};

// Zoom-in scanning on or off: while on, the rectangle the operator marks in the image window is where
// the next scan zooms into. Switching on is possible only where the scanner can zoom in; off always.
class CCmdEnableZoomIn : public CCommand {
public:
    explicit CCmdEnableZoomIn(bool on);
    CCommand* Clone() override { return new CCmdEnableZoomIn(m_bOn); }
    bool CanExecute(const NMHDR* context) override;
    void Execute(bool mode) override;
    bool IsChecked(const NMHDR* context) override;

private:
    bool m_bOn;
};

// Says what zooming in needs, for a click on the greyed Z.In: a greyed button alone does not tell why.
class CCmdTellWhatZoomInNeeds : public CCommand {
public:
    CCmdTellWhatZoomInNeeds();
    CCommand* Clone() override { return new CCmdTellWhatZoomInNeeds(); }
    bool CanExecute(const NMHDR*) override { return true; }
    void Execute(bool mode) override;
};

// Goes back on the last zoom: the ROI zoom's while ROI scanning is on, else the operator's zoom-in.
class CCmdUndoZoomIn : public CCommand {
public:
    CCmdUndoZoomIn();
    CCommand* Clone() override { return new CCmdUndoZoomIn(); }
    bool CanExecute(const NMHDR* context) override;
    void Execute(bool mode) override;
};
