#pragma once
// The scan engine: turns the current scan settings into scanned images. A job hands it its target
// images; the engine's own "Scanner" thread runs the scan over every dimension of those images,
// drives the low-level scan frame by frame, runs the actions registered between scans and reports
// progress through scan messages. One engine lives for the rest of the process once it is first used.
//
// Lock order, outermost first: the global scan lock, the running section, the target lock, the
// progress lock; the decoupler's slot locks are innermost. The global scan lock is never held while
// waiting for an event.

#include "foundation/LPublisher.h"
#include "foundation/LTime.h"
#include "foundation/StopWatch.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDInterScanActions.h"
#include "imagemodel/VeskReleasing.h"
#include "platform/AutoResetEvent.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "scanning/core/ScanEngineFace.h"
#include "scanning/core/SeriesTimingFace.h"
#include "scanning/engine/PreparationGate.h"
#include "scanning/engine/ProcessSingleton.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CEngineThread;
class CImageDimensionIterator;
class CNDImageDescription;
class CNDMultiDimImage;
class CScanLowLevel;
class CScanProperties;
class CScanSettingsResponder;
class CScanStopCondition;
class CScanUIDecoupler;
namespace KetraVessamo {
class CVeskMemoryLock;
class CVeskObjectDataLock;
} // namespace KetraVessamo
namespace platform {
class ManualResetEvent;
}

// Copies the spectrum into the samples of a one-dimensional image, as many values as both hold; false
// for another image.
bool WriteSpectrum(const std::vector<LONG>& spectrum, CNDMultiDimImage& image);

// The process-wide global scan lock: re-entrant on one thread, with a depth that records nesting.
void EnterScanLock();
void LeaveScanLock();
LONG GetScanLockDepth();

class CScanLock {
public:
    CScanLock() { EnterScanLock(); }
    ~CScanLock() { LeaveScanLock(); }
    CScanLock(const CScanLock&) = delete;
    CScanLock& operator=(const CScanLock&) = delete;
};

class CScanND : public CLPublisher, public CScanEngineFace, public CSeriesTimingFace {
public:
    // Scan states.
    static constexpr LONG kIdle = 0;
    static constexpr LONG kContinuous = 1;
    static constexpr LONG kSingle = 2;
    static constexpr LONG kSeries = 3;

    struct STarget {
        CNDMultiDimImage* image = nullptr;
        std::unique_ptr<CImageDimensionIterator> iterator;
        CNDImageDescription* description = nullptr;
        std::unique_ptr<CNDGenericCoordinate> coordinate;
        // The first record uses the engine's start actions; every other record owns its own.
        CNDInterScanActions* actions = nullptr;
        std::unique_ptr<CNDInterScanActions> ownActions;
        VeskHeld<KetraVessamo::CVeskObjectDataLock> dataLock;
        VeskHeld<KetraVessamo::CVeskMemoryLock> memoryLock;
        int iteratorIndex = 0;
        // Bytes between successive channels, and the size of the channel dimension.
        ULONG channelStride = 0;
        LONG channelCount = 1;
        // Positions of the outermost dimension into which an acquisition has written.
        LONG outerPositionsAcquired = 0;
    };

    struct SIteration {
        LONG frameCount = 1;
        LONG outerStepCount = 1;
        LONG framesPerOuterStep = 0;
    };

    // How a sequential scan acquires its sequences: each frame, or each whole stack, once per
    // sequence, every pass writing that sequence's channels of the image. Without multi-pass sequences
    // there is one pass of every channel.
    struct SPasses {
        LONG stackPasses = 1;
        LONG framePasses = 1;
        bool multiPass = false;
        LONG channelModulus = 1;
        std::vector<LONG> sequenceChannels;
        // The first image channel of a group (the pass of a frame plus the pass of a stack), and the
        // channels its pass writes out of the target's channels.
        LONG FirstChannel(LONG group) const;
        LONG ChannelCount(LONG group, LONG targetChannels) const;
    };

    static CScanND* GetInstance();
    // Ends the scanner thread and deletes the engine with the low-level scan (the process's end, and
    // tests).
    static void DestroyInstance();

    bool Initialize();
    bool Shutdown();
    bool IsLowLevelInitialized();

    // Takes the images of the targets that a failed run gave up before a frame of theirs was acquired.
    // It is called on the scanner thread once the run has let go of them and before the next scan may
    // start: it must not wait for the GUI thread, where a scan may be waiting for the scan slot.
    using TargetsGivenUp = std::function<void(const std::vector<CNDMultiDimImage*>&)>;
    // Starts a scan of the targets and returns once the scanner thread has set it up; the finished
    // event, when given, is set after the scan. An empty list raises "unknown scan".
    void Scan(const std::vector<CNDMultiDimImage*>& targets, platform::ManualResetEvent* finished,
              LONG callMode = 0, LONG callVariant = 0, TargetsGivenUp givenUp = {});
    bool StopScan(bool keepData);
    // Target preparation clears a stop asked for while idle.
    void ClearStopFlag();
    // Before a scan, once per target after the scan slot was taken: the stage position index in a
    // stage loop, else -2 (-1 leaves the scan state and call mode alone). Builds the image's
    // description from the scan settings, creates its data and attaches the settings of the moment.
    // A failure throws with the engine idle and the preparation gate given back.
    bool PrepareTargetImage(CNDMultiDimImage* image, LONG stageIndex);
    LONG GetScanState() const { return m_scanState; }
    LONG SetScanState(LONG state, bool publish);
    void PublishScanState();
    bool IsStopRequested() const { return m_stop; }

    void AcquireScanSlot();
    void ReleaseScanSlot();
    void WaitUntilScanEnded();
    // Returns once no scan runs.
    void WaitUntilIdle();
    void SyncScanLock();

    bool GetProgress(LONG& frameCount, LONG& currentFrame, LONG& outerStepCount, LONG& outerStep) const;
    bool GetRemainingTime(CLTime& remaining) const;
    LONG GetSeriesLength() const;
    CString GetImageName(LONG number) const;
    // The coordinate of a new action is copied.
    bool AddAction(const CNDGenericCoordinate& coordinate, std::unique_ptr<CNDInterScanActionBase> action);
    bool AddStartAction(std::unique_ptr<CNDInterScanActionBase> action);
    bool AddEndAction(std::unique_ptr<CNDInterScanActionBase> action);
    void SetStopAfterScans(bool on, LONG count);
    void SetStopAfterFrames(bool on, LONG count);
    void GetStopAfter(LONG& mode, LONG& count) const;
    bool SetAotfTriggerMask(LONG mask);
    // On only with a spectrum analyzer: each frame then also measures a spectrum into the image.
    void SetSpectrumAcquisition(bool on, CNDMultiDimImage* image);
    bool IsSpectrumAcquisitionOn() const { return m_spectrumImage != nullptr; }
    void CountTimingProblem() override { ++m_timingProblems; }
    // The timing actions of a series wait here; a stop wakes them at once.
    bool WaitForStop(double seconds) override;

    // Line arrival on the data source's delivery thread, and frame-ready on the scanner thread.
    void OnLinesReady(LONG firstLine, LONG lineCount);
    void PostFrameReady(CNDMultiDimImage* image);
    LONG GetFrameCounter() const { return m_frameCounter; }
    // The low-level scan's time since its timing started; false while it is not timing.
    bool GetElapsedTime(CLTime& elapsed) const;
    // Hands a transfer to the next scan under the scan lock; a null action is refused. The value is the
    // frame of that scan, counted from 0, before which the action runs once; transfers whose frame the
    // scan does not reach end with it.
    bool AddTransfer(DWORD value, std::unique_ptr<CNDInterScanActionBase> action);
    // Those waiting for the next scan.
    LONG GetTransferCount() const;
    // The next scan is an auto-gain scan; it is done once that scan has run to its end, and not done
    // again until the next one has. The scan keeps the format's lines: no controller here shortens it.
    void SetAutoGainLines(LONG lines);
    bool IsAutoGainDone() const { return m_autoGainDone; }
    // Set only when on with a count above 0, else cleared to 0. The next continuous scan ends after
    // that many frames and uses the count up, so that a later live scan runs until it is stopped.
    void SetBleachFrames(bool on, LONG count);
    LONG GetBleachFrames() const { return m_bleachFrames; }
    // The next continuous scan ends after the first frame that meets the regulator, and uses it up;
    // null clears it and answers false.
    bool SetBleachRegulator(std::unique_ptr<CScanStopCondition> regulator);
    // Where a series' start time goes, as a count of the monotonic clock.
    int64_t* GetScanStartCounter() { return &m_scanStartCounter; }

    CScanSettingsResponder& GetResponder() const { return *m_responder; }
    CScanProperties* GetScanProperties() const { return m_properties.get(); }
    // How many pixels a chaser AOTF's light lags behind the scan; its ROI segments start that much
    // earlier.
    LONG GetChaserOffset() const { return m_chaserOffset; }
    void SetChaserOffset(LONG pixels) { m_chaserOffset = pixels; }
    CScanUIDecoupler* GetDecoupler() const { return m_decoupler.get(); }

    // CScanEngineFace.
    DWORD GetWelvarSettingsValue() const override { return 0; }
    CObjective* GetCurrentObjective() const override;
    void RefreshCurrentObjective() override;

private:
    friend class CProcessSingleton<CScanND>;
    CScanND();
    ~CScanND() override;

    void ScanThreadProc();
    bool RunScan();
    void SetUpRun(std::vector<SIteration>& iterations);
    void StartHardware(const std::function<void()>& signalSetUp);
    // False when the scan was aborted.
    bool RunPasses(const std::vector<SIteration>& iterations);
    // The frames of one stage position, or of the whole scan when the stage loop is not outside, in
    // one stack pass.
    bool RunFrames(const SIteration& plan, bool multiDimensional, LONG stackPass);
    bool AcquireFramePass(STarget& target, LONG group);
    // Line arrival reads the current target: it changes only under the scan and target locks.
    void SetCurrentTarget(size_t index);
    // The stage loop's actions and the frames between its moves, for each target.
    void SetUpStageLoop();
    void OnLinesReadyLocked(LONG firstLine, LONG lineCount);
    // A single or live scan takes one frame, whatever the mode moves between frames.
    bool ScansOneFrame() const;
    void FinishRun(std::unique_lock<std::mutex>& running);
    void AbortRun(std::unique_lock<std::mutex>& running);
    // What every end of a run gives back: pending notices, the targets' helpers and locks, the
    // paused poller, the counters, the images of the targets given up and at last the scan slot.
    void ReleaseRun(const std::vector<CNDMultiDimImage*>& givenUp = {});
    // Late line blocks are ignored from here on, and what the decoupler holds is published.
    void StopLineArrival();
    // With the stage loop every target is a stage position: nothing is planned when their numbers
    // differ.
    bool BuildIterationPlan(LONG& frameCount, bool stageLoop, std::vector<SIteration>& iterations);
    bool AdjustSeriesIteration(SIteration& entry, const CNDImageDescription& description) const;
    void ReleaseTargetHelpers();
    void ReleaseTargetLocks();
    void ExecuteActions(const std::vector<CNDInterScanActionBase*>& actions,
                        CNDGenericCoordinate& coordinate);
    // The current target's start or end actions, collected under the scan lock and run outside it.
    void ExecuteListedActions(const CNDInterScanActions::ActionList& (CNDInterScanActions::*list)() const);
    void ExecuteStartActions();
    void ExecuteEndActions();
    void ExecuteActionsAtPosition();
    void ExecuteStageActions(size_t index);
    // The transfers of the run due before the frame about to be taken, each once.
    void ExecuteDueTransfers(CNDGenericCoordinate& coordinate);
    // The expected time stamp of every frame, for a series that the controller times itself.
    void PrepareTimeInfo(const SIteration& plan);
    bool ReduceStoppedSeries();
    bool PublishTimingProblem();
    void PublishUpdate(CNDMultiDimImage* image, std::unique_ptr<CNDGenericRange> region, LONG kind,
                       LONG frame);
    void ReleaseFirstTarget();
    bool ReadSpectrum();
    // Shows what escaped a scan on the scanner thread.
    static void ReportException(std::exception_ptr error);
    // The box of a scan the experiment store failed: an error's, with its icon and red area.
    static void ShowStoreFailure(const std::wstring& text);

    std::unique_ptr<CScanSettingsResponder> m_responder;
    std::unique_ptr<CScanProperties> m_properties;
    LONG m_chaserOffset = 0;
    CScanLowLevel* m_lowLevel;
    std::unique_ptr<CScanUIDecoupler> m_decoupler;

    CNDMultiDimImage* m_firstTarget = nullptr;
    CNDImageDescription* m_firstDescription = nullptr;
    std::atomic<LONG> m_scanState{kIdle};
    std::atomic<bool> m_stop{false};
    std::mutex m_stopLock;
    std::condition_variable m_stopWake;
    int32_t m_lowLevelDimensionCount = 0;
    int32_t m_dimensionCount = 0;
    CNDInterScanActions m_startActions;
    std::vector<STarget> m_targets;
    size_t m_currentTarget = 0;
    SPasses m_passes;
    // The stage loop of a series run: where it runs, its actions (one coordinate entry per target),
    // the frames between two of its moves per target, and the position it is at.
    enum class EStageLoop { kNone, kInside, kOutside };
    EStageLoop m_stageLoop = EStageLoop::kNone;
    CNDInterScanActions m_stageActions;
    std::vector<LONG> m_stageFrameCounts;
    size_t m_stageIndex = 0;
    LONG m_framesUntilStageMove = 0;
    std::vector<CNDMultiDimImage*> m_targetImages;

    std::mutex m_runningSection;
    mutable std::recursive_mutex m_targetLock;
    mutable std::mutex m_progressLock;
    platform::AutoResetEvent m_startEvent;
    platform::AutoResetEvent m_setUpEvent;
    platform::AutoResetEvent m_scanEndedEvent{true};
    std::atomic<bool> m_run{true};
    platform::ManualResetEvent* m_finishedEvent = nullptr;
    TargetsGivenUp m_targetsGivenUp;
    LONG m_callMode = 0;
    LONG m_callVariant = 0;
    std::atomic<LONG> m_timingProblems{0};
    LONG m_stopAfterMode = 0;
    LONG m_stopAfterCount = -1;
    bool m_lineAverageChanged = false;
    LONG m_savedLineAverage = 1;

    std::atomic<LONG> m_currentOuterStep{1};
    std::atomic<LONG> m_outerStepCount{1};
    std::atomic<LONG> m_scanFrameCount{0};
    std::atomic<LONG> m_currentFrame{0};
    std::atomic<LONG> m_frameCounter{0};
    int64_t m_scanStartCounter = 0;
    CStopWatch m_scanWatch;
    CLTime m_scanDuration;

    struct STransfer {
        DWORD value = 0;
        std::unique_ptr<CNDInterScanActionBase> action;
    };
    std::vector<STransfer> m_transfers;
    // Taken from the waiting ones when a run is set up; only the scanner thread touches them then.
    std::vector<STransfer> m_runTransfers;
    std::atomic<LONG> m_bleachFrames{0};
    // Frames the running continuous scan still bleaches; 0 when it runs until stopped.
    LONG m_bleachFramesLeft = 0;
    std::mutex m_regulatorLock;
    std::unique_ptr<CScanStopCondition> m_bleachRegulator;
    // Taken from the waiting one by a continuous scan; only the scanner thread touches it then.
    std::unique_ptr<CScanStopCondition> m_runRegulator;
    std::atomic<bool> m_autoGainScan{false};
    std::atomic<bool> m_autoGainDone{false};

    CNDMultiDimImage* m_spectrumImage = nullptr;
    double m_spectrumSeconds = 0.0;
    bool m_linesErrorReported = false;
    bool m_acceptLines = false;
    LONG m_savedHeight = 32;
    CPreparationGate m_preparationGate;
    std::unique_ptr<CEngineThread> m_scannerThread;
};
