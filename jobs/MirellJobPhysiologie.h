#pragma once
// A physiology measurement: a chain of virtual scanner settings records, each scanned as a time series
// of frames into a live image of its own, record after record along their follow-on links, paused and
// resumed by the physiology application, waiting for triggers where a record asks, until it is told
// to stop; then every scanned image goes to the target experiment. The application steers it from the
// GUI thread while it runs on the job thread; the flags and record identifiers are guarded by one
// process-wide lock, never held while the job thread waits or scans.

#include "jobs/MirellJobScan.h"
#include "platform/ManualResetEvent.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CNDImageDescription;
class CNDMultiDimImage;
class CVirtualScannerSettings;

// Gives the time dimension of the description as many time points as the budget allows after the
// dimensions before it, and every dimension the stride of a dense layout: the budget is half the free
// disk space when that is below 2^32 bytes, else 2097152000. The time points; 0 when not even one fits
// or the description has no time dimension.
uint32_t FitTimeDimension(CNDImageDescription& description, bool freeSpaceKnown, uint64_t freeBytes);

class CMirellJobPhysiologie : public CMirellJobScan {
public:
    // States of TM_JobPhysiologieChanged.
    static constexpr LONG kPausedWithRecord = 1;
    static constexpr LONG kScanning = 2;
    static constexpr LONG kPausedWithoutRecord = 3;
    static constexpr LONG kFinished = 4;
    static constexpr LONG kWaitingForTrigger = 5;
    static constexpr LONG kResumed = 6;

    explicit CMirellJobPhysiologie(LONG number);
    ~CMirellJobPhysiologie() override;

    // Passes over the current record until stopped, then hands the images over. Always true.
    bool Run() override;

    // For the physiology application, from the GUI thread.
    bool IsRunning() const;
    // Pausing stops the running scan. Ending a pause while a scan still runs stops that scan and
    // answers false; else the job thread wakes.
    bool TogglePause();
    // Stops the scan and the measurement; a paused job wakes to end.
    bool StopMeasurement();
    // The texts and number that name the experiment in the images; a new second text restarts the
    // image number at 0.
    void SetExperimentInformation(const CString& name, const CString& text, DWORD number);
    // 0 changes nothing; false when the store holds no record of that identifier.
    bool SetRecord(DWORD id);
    // The store's current record: applied at once while no scan runs, else taken into account by
    // the running measurement, by a paused one when its pause ends. False without a current record.
    bool ApplyCurrentRecord();
    // Moves the measurement on to that record; false when the store holds none.
    bool SwitchToRecord(DWORD id);

    DWORD GetCurrentRecord() const;
    LONG GetImageNumber() const;

private:
    // One pass over the current record; false when the live image could not be prepared.
    bool RunPass(bool& firstPass);
    // Arms the record's triggers, scans into the live image and waits for the scan's end.
    void ScanRecordPass(CVirtualScannerSettings& record);
    void MoveOnAfterPass(CVirtualScannerSettings& record);
    // True when a stop or a pause came for the pass: before its scan or while the scan starts.
    bool IsPassCancelled() const;
    bool PrepareLiveImage();
    std::unique_ptr<CNDMultiDimImage> CreateLiveImage();
    void MarkPhysiologyRecord(CNDMultiDimImage& image);
    void CutLiveImage();
    void HandOverImages();
    void PublishState(LONG state);
    // Under the lock: the decisions of TogglePause; true when the running scan is to stop.
    bool TogglePauseLocked(bool& result);
    void StopRunningScan();

    static std::recursive_mutex& Lock();

    DWORD m_currentId = 0;
    DWORD m_previousId = 0;
    LONG m_startFrameCount = 0;
    LONG m_frameCapacity = 0;
    bool m_bApplyAll = false;
    LONG m_cutFrameCount = 0;
    platform::ManualResetEvent m_scanComplete;
    platform::ManualResetEvent m_resume;
    // The interval the running frames are spaced by, for Apply to tell a new one.
    double m_frameInterval = 1.0;
    bool m_bStop = false;
    bool m_bPause = false;
    bool m_bStarted = false;
    bool m_bApply = false;
    bool m_bResetFrames = false;
    bool m_bResumed = false;
    bool m_bRunning = false;
    CString m_experimentName;
    CString m_experimentText;
    DWORD m_experimentNumber = 0;
    CNDMultiDimImage* m_pLiveImage = nullptr;
    std::vector<CNDMultiDimImage*> m_finishedImages;
    LONG m_imageNumber = 0;
};
