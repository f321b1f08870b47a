#pragma once
// A lapse of a time lapse: a series scan with its own captured instrument settings, preceded by a pause
// counted from the end of the lapse before it and optionally by a bleach-dialog hand-shake, and followed
// by the lapse it continues with. Starting one lapse runs it and its whole chain on the job thread; a
// chain that leads back to an earlier lapse repeats until it is stopped.

#include "automation/support/Waiter.h"
#include "jobs/MirellJobScan.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace KetraVessamo {
class CXML_DOMNode;
}

class CMirellJobTimeLapseScan : public CMirellJobScanSeries {
public:
    explicit CMirellJobTimeLapseScan(LONG number);
    ~CMirellJobTimeLapseScan() override;

    bool Run() override;
    bool Toggle() override;
    // Captures the settings and measures how long applying them and moving the scanned data take.
    void Define() override;
    void Undefine() override;
    void Apply() override;
    // From any thread: ends this lapse's pause or hand-shake at once, stops its scan, and stops every
    // lapse down its chain.
    void Stop(bool keepData) override;
    bool MeasureApplyTime() override;
    bool ComputeTransferTime() override;
    // The pause is raised to the time the next lapse needs to apply its settings; true when raised.
    bool UpdateMinimumPause() override;
    double GetMinimumPause() override { return m_dMinimumPause; }
    double GetApplyTime() override { return m_dApplyTime; }
    bool IsLapseRunning() override { return LapseRunning(); }
    // From a stop until the next run.
    bool IsStopped() const { return m_bStop; }
    virtual double GetTransferTime() { return m_dTransferTime; }

    bool IsDefined() const { return m_bDefined; }
    void SetInputTrigger(LONG qualifier) { m_lInTrigger = qualifier; }
    LONG GetInputTrigger() const { return m_lInTrigger; }
    void SetOutputTrigger(LONG qualifier) { m_lOutTrigger = qualifier; }
    LONG GetOutputTrigger() const { return m_lOutTrigger; }
    void SetPreBleachDialog(bool open) { m_bPreBleachDlg = open; }
    bool GetPreBleachDialog() const { return m_bPreBleachDlg; }
    void SetBleach(bool bleach) { m_bBleach = bleach; }
    bool GetBleach() const { return m_bBleach; }
    // False, storing the minimum pause instead, when the pause is shorter than it.
    bool SetPause(double value, ETUnit unit);
    void GetPause(double& value, ETUnit& unit) const;
    void SetContinueTo(CMirellJobTimeLapseScan* lapse);
    void SetContinuedFrom(CMirellJobTimeLapseScan* lapse);
    CMirellJobTimeLapseScan* GetContinueTo() const { return m_pContinueTo; }
    CMirellJobTimeLapseScan* GetContinuedFrom() const { return m_pContinuedFrom; }
    LONG GetContinueNumber() const;
    LONG GetContinuedFromNumber() const;
    // On with a non-empty name and a target experiment, which takes the name; off, answering false,
    // with an empty name.
    bool SetAutoSave(const CString& name, const CString& description);
    LONG GetAutoSaveResult() const { return m_lAutoSaveResult; }
    // Values of 0.1 bytes per second and below are ignored.
    static void SetThroughput(double bytesPerSecond);

    // While the lapse waits for the bleach dialog; the dialog calls BleachDialogDone when it closes.
    bool IsWaitingForBleachDialog() const { return !m_bBleachDlg; }
    void BleachDialogDone();

    // The lapse as attributes of the element; its settings go to the file that "IPSName" names, which
    // lies in the folder.
    bool WriteSettings(KetraVessamo::CXML_DOMNode& element, const CString& folder, const CString& prefix);
    // The lapse from the element, taking the number given; the continue number comes back shifted by
    // the difference to the stored "ID". False when an attribute is missing or unreadable, or the
    // settings file that "IPSName" names is not a plain name below the folder.
    bool ReadSettings(const KetraVessamo::CXML_DOMNode& element, const CString& folder, LONG& continueNumber,
                      LONG number);

private:
    // Steps of one lapse, up to its continuation: the next lapse to run and its pause, or null.
    CMirellJobTimeLapseScan* RunOne(double pause, double reference, double& nextPause, double& nextReference);
    // Waits until the bleach dialog has answered or a stop; false on a stop.
    bool WaitForBleachDialog();
    // The dialog and the bleach run before the scan, between a save and a restore of the instrument
    // settings; false when a stop came meanwhile.
    bool RunBleachStep();
    LONG TryAutoSave();
    void SaveExperimentAtEnd();
    static std::atomic<bool>& LapseRunning();

    CMirellJobTimeLapseScan* m_pContinueTo = nullptr;
    CMirellJobTimeLapseScan* m_pContinuedFrom = nullptr;
    std::unique_ptr<CMirellJobChangeSettings> m_pSettings;
    bool m_bDefined = false;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bBleachDlg{true};
    bool m_bPreBleachDlg = false;
    bool m_bBleach = false;
    CWaiter<double> m_Pause;
    LONG m_lInTrigger = -1;
    LONG m_lOutTrigger = -1;
    double m_dLastSaveDuration = 0.0;
    DWORD m_dwLastSavedSize = 0;
    bool m_bAutoSave = false;
    LONG m_lAutoSaveResult = 0;
    double m_dApplyTime = 0.0;
    double m_dTransferTime = 0.0;
    double m_dMinimumPause = 0.0;
    LONG m_lPixels = 0;
    LONG m_lLines = 0;
    LONG m_lSections = 0;
    // The hand-shake's wake: the dialog's answer and a stop notify it.
    std::mutex m_handshakeLock;
    std::condition_variable m_handshakeWake;
};
