#pragma once
// The commands that start and stop acquisitions: each scan command selects its job, makes sure an image
// window with an experiment exists and starts the job list, or stops the scan that runs; it only
// signals the job thread and never waits for the scan. A job command selects and starts any job by name.

#include "commands/core/Command.h"

class CMirellJobTimeLapseScan;
class CModelExperiment;

// A panel that runs a series of its own while it is set up for one (the XY stage panel's tile scan):
// the Series command hands its start and stop to it. GUI thread only.
class CSeriesTakeoverFace {
public:
    virtual ~CSeriesTakeoverFace() = default;
    // True when it took the series.
    virtual bool TakeSeries() = 0;
};
// Null: the Series command runs the series job. A panel that registered itself clears it as it goes.
void SetSeriesTakeover(CSeriesTakeoverFace* face);
CSeriesTakeoverFace* GetSeriesTakeover();

class CCmdScan : public CCommand {
public:
    // The scanner's states while a scan runs.
    static constexpr LONG kContinuousScan = 1, kSingleScan = 2, kSeriesScan = 3;

    CCmdScan();
    CCommand* Clone() override { return new CCmdScan(); }
    // Stops a running scan, else starts the job its subclass selected. An error is shown here and the
    // command is then not recorded.
    void Execute(bool mode) final;
    // The experiment that received the scan; null when the captured document is none.
    virtual CModelExperiment* GetScannedExperiment();
    // The scanner state while the command's own scan runs; 0 for a command of no such kind.
    virtual LONG ScanKind() const { return 0; }
    // Whether, while it cannot start, the command stays usable to say why.
    virtual bool TellsWhyNot() const { return false; }

protected:
    // The start line, or the stop line while a scan runs: what the command will do when run at once.
    void ChooseMacro(const wchar_t* startLine);
    // Runs before the scan body, also when that body stops a scan.
    virtual void SelectScanJob() {}
    // True when another part took the scan over; the command then does nothing more and is not recorded.
    virtual bool HandOver() { return false; }
    // False when the operator, asked, keeps the scan from starting.
    virtual bool MayStart() { return true; }
    // The series scan leaves the objective alone: reading the turret would hold up its start.
    virtual bool RefreshesObjective() const { return true; }
    // Fails with an error naming the job when the job list has no such job.
    static void SelectJob(const wchar_t* jobName, const wchar_t* displayName);

private:
    void ScanOrStop();
};

class CCmdScanSingle : public CCmdScan {
public:
    CCmdScanSingle();
    CCommand* Clone() override { return new CCmdScanSingle(); }
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;
    LONG ScanKind() const override { return kSingleScan; }

protected:
    void SelectScanJob() override;
};

class CCmdScanSeries : public CCmdScan {
public:
    CCmdScanSeries();
    CCommand* Clone() override { return new CCmdScanSeries(); }
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;
    LONG ScanKind() const override { return kSeriesScan; }
    // With one mark only, it stays usable to say that a stack needs both.
    bool TellsWhyNot() const override;

protected:
    // Stores the series start time for the engine, then selects the series job.
    void SelectScanJob() override;
    bool HandOver() override;
    // A stack with one mark is refused, said so; a λ series without its bounds scans one band, which
    // the operator is asked for.
    bool MayStart() override;
    bool RefreshesObjective() const override { return false; }
};

class CCmdScanCont : public CCmdScan {
public:
    CCmdScanCont();
    CCommand* Clone() override { return new CCmdScanCont(); }
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;
    LONG ScanKind() const override { return kContinuousScan; }

protected:
    // Unless a continuous scan runs, puts the stand's tube exit to the scan port and the stand into
    // scan mode first.
    void SelectScanJob() override;
};

// What a scan command's button and menu entry show: latched while its own kind of scan runs; usable
// while it may start its scan or stop the one that runs; greyed, what keeps it from starting.
struct SScanCommandState {
    bool running = false;
    bool usable = false;
    CString whyGreyed;
};
SScanCommandState ScanCommandStateOf(CCmdScan& command);

// Whether a time-lapse may start now, as a series scan would: not while a physiology measurement runs,
// not while another scan runs (that scan is stopped, as a scan command stops it), not on a stack with one
// mark alone. When not, the operator has been told why.
bool MayStartTimeLapse();

// A time-lapse runs series after series, with pauses between them in which no scan runs; null while none
// runs or once it was told to stop. Another job that keeps the job list busy, such as a physiology
// measurement, is no time-lapse.
CMirellJobTimeLapseScan* RunningTimeLapse();

// The automatic gain: the auto-gain job finds the gain and offset with a scan of reduced lines, then
// scans once with them.
class CCmdScanAutoGain : public CCmdScan {
public:
    CCmdScanAutoGain();
    CCommand* Clone() override { return new CCmdScanAutoGain(); }
    bool CanExecute(const NMHDR* context) override;

protected:
    void SelectScanJob() override;
};

class CCmdSpectrumAnalyser : public CCmdScan {
public:
    CCmdSpectrumAnalyser();
    CCommand* Clone() override { return new CCmdSpectrumAnalyser(); }
    bool CanExecute(const NMHDR* context) override;
    bool IsChecked(const NMHDR* context) override;

protected:
    // Creates the analyser's job the first time.
    void SelectScanJob() override;
};

class CCmdJob : public CCommand {
public:
    CCmdJob(const CString& jobName, const CString& displayName);
    CCommand* Clone() override { return new CCmdJob(m_sJobName, m_sDisplayName); }
    // Only while the job list holds no job.
    bool CanExecute(const NMHDR* context) override;
    // Fails with an error naming the job when there is none of that name.
    void Execute(bool mode) override;

private:
    CString m_sJobName;
    CString m_sDisplayName;
};
