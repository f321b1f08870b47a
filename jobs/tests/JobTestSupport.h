#pragma once
// What the job tests share: an experiment that keeps the images it is given, a scan engine that records
// what the jobs ask of it, and a log of the job messages.

#include "automation/core/MirellExperiment.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/JobScanControl.h"
#include "jobs/ModelBleach.h"
#include "jobs/ScanJobEngine.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Owns every image added to it.
class CTestExperiment : public CMirellExperiment {
public:
    ~CTestExperiment();
    bool Save() override { return true; }
    void SetNameAndDescription(const CString& newName, const CString& newDescription) override {
        name = newName;
        description = newDescription;
    }
    bool RemoveImage(CNDAImage* image, bool force) override;
    bool SetPathAndFormat(const CString& /*path*/, const SFileFormat& /*format*/) override { return true; }
    DWORD GetModifiedDataSize() override { return 0; }
    LONG GetImageCounter() override { return counter; }
    LONG NextImageCounter() override { return ++counter; }
    void GiveBackImageNumber(const CString& given) override { givenBack.push_back(given.GetString()); }
    bool IsImageNameFree(const CString& name) override;
    CString MakeUniqueImageName(const CString& base) override { return base; }
    CNDImageCollection* GetImageCollection() override { return &m_images; }
    bool AddImage(CNDAImage* image, LONG unused) override;
    void UpdateParentGUI() override {}
    CString GetPathName() override { return L""; }

    // A named placeholder that occupies the name.
    void AddNamed(const CString& name);
    std::vector<std::wstring> Names() const;

    LONG counter = 0;
    // The names whose numbers were given back, in turn.
    std::vector<std::wstring> givenBack;
    CString name;
    CString description;

private:
    CNDImageCollection m_images;
};

// Records each call as a line; a scan ends at once, setting its event, unless a test holds it.
class CRecordingScanEngine : public CScanJobEngine {
public:
    CRecordingScanEngine() { Install(this); }
    ~CRecordingScanEngine() override { Install(nullptr); }

    void WaitForScanLock() override { Record("lock"); }
    void WaitForScanEnd() override { Record("wait end"); }
    void WaitForScanReady() override;
    void SignalScanReady() override;
    bool PrepareImage(CNDMultiDimImage* image, LONG position) override;
    void Scan(const std::vector<CNDMultiDimImage*>& targets, platform::ManualResetEvent* finished,
              LONG callMode, LONG callVariant, TargetsGivenUp givenUp) override;
    LONG GetScanState() override { return scanState; }
    bool StopScan(bool keepData) override;
    void PublishScanState() override { Record("publish state"); }
    CString GetImageName(LONG number) override;
    void SetScanMode(LONG mode) override;
    LONG GetScanMode() override { return scanMode; }
    CString WhyNotScan(LONG /*mode*/) override { return canScan ? CString() : CString(L"cannot scan"); }
    LONG GetStagePositionCount() override { return stagePositions; }
    LONG GetScanFormatLines() override { return formatLines; }
    void GetScanFormat(LONG& pixels, LONG& lines) override {
        pixels = formatPixels;
        lines = formatLines;
    }
    LONG GetSections() override { return sections; }
    void SetAotfTriggerOut(LONG qualifier, bool on) override {
        Record("trigger out " + std::to_string(qualifier) + (on ? " on" : " off"));
    }
    bool HasAutoGainCapability() override { return autoGainCapable; }
    std::vector<LONG> GetDimensionLengths() override { return dimensionLengths; }
    void SetAutoGainLines(LONG lines) override { Record("auto-gain lines " + std::to_string(lines)); }
    void SetTimeBetweenFrames(const SYSTEMTIME& time) override;
    void AddTransfer(DWORD value, std::unique_ptr<CNDInterScanActionBase> action) override;
    void ReleaseImage(CNDMultiDimImage* image) override;
    bool IsSpectrumAnalyzerAvailable() override { return spectrumAnalyzer; }
    // The spectrum image of the test, when it gives one.
    std::unique_ptr<CNDImageDescription> DescribeImage(const SScanModes& mode) override;
    void SetSpectrumTarget(bool on, CNDMultiDimImage* image) override;

    std::vector<std::string> Calls() const;
    // The calls that start with one of the prefixes, in order.
    std::vector<std::string> CallsOf(const std::vector<std::string>& prefixes) const;
    void Record(const std::string& call);

    // The preparation of the target with that 0-based index in one scan fails (-1 none).
    int failPreparationAt = -1;
    LONG stagePositions = 0;
    LONG scanMode = 2;
    std::atomic<LONG> scanState{0};
    bool canScan = true;
    LONG formatLines = 512;
    LONG formatPixels = 512;
    LONG sections = 1;
    bool autoGainCapable = false;
    std::vector<LONG> dimensionLengths;
    // Runs at each scan's start, before its end is reported.
    std::function<void(const std::vector<CNDMultiDimImage*>&)> onScan;
    // What the last scan was given to take the targets it gives up.
    TargetsGivenUp givenUp;
    // Runs in each stop of a scan, before the stop returns, as an engine's stop waits for its scan's end.
    std::function<void()> onStop;
    // Each scan runs on after its start until a stop ends it, as a time series without an end does; a
    // stop before the start, onScan's time included, leaves it running.
    bool scansUntilStopped = false;
    bool scanReady = true;
    bool spectrumAnalyzer = false;
    const CNDMultiDimImage* spectrumSource = nullptr;

private:
    mutable std::recursive_mutex m_lock;
    std::vector<std::string> m_calls;
    int m_preparedInScan = 0;
    platform::ManualResetEvent* m_running = nullptr;
};

// Records its calls in the engine's log. The frame counter is a field that the test moves, for instance
// from the engine's onScan; the present scan is x, y and t of the given sizes, 8 bits.
class CRecordingScanControl : public CJobScanControl {
public:
    explicit CRecordingScanControl(CRecordingScanEngine& engine) : m_engine(engine) { Install(this); }
    ~CRecordingScanControl() override { Install(nullptr); }

    void StartFrameCounter() override;
    LONG GetFrameCount() override { return frames; }
    LONG GetFrameTiming(double& frameStart, double& frameEnd) override;
    double GetElapsedSeconds() override { return double(frames); }
    void StopFrameCounter() override { m_engine.Record("frame counter stop"); }
    void SetFrameLimit(LONG count) override;
    void SetTriggerInput(LONG qualifier) override;
    void EnableTriggerInputs(bool on) override;
    bool IsAlternativeTriggerMode() override { return alternativeTriggerMode; }
    void SetTriggerOutPair(LONG line, LONG value) override;
    void SaveInstrumentSettings() override { m_engine.Record("settings saved"); }
    void RestoreInstrumentSettings() override { m_engine.Record("settings restored"); }
    void SetPhysiologyFlag(bool on) override;
    bool HandlePendingChange() override { return pendingChange.exchange(false); }
    std::unique_ptr<CNDImageDescription> DescribePresentScan() override;
    bool GetFreeDiskSpace(uint64_t& bytes) override;

    std::atomic<LONG> frames{0};
    std::atomic<LONG> frameLimit{0};
    bool alternativeTriggerMode = false;
    std::atomic<bool> pendingChange{false};
    uint32_t width = 8;
    uint32_t height = 8;
    // Unknown, the budget is the default one.
    bool freeSpaceKnown = true;
    uint64_t freeBytes = 2 * 8 * 8 * 16;

private:
    CRecordingScanEngine& m_engine;
};

std::string Narrow(const CString& text);

// TM_OpenBleach's flag as the bleach action reads it during delivery, in order.
class COpenRequests : public CLSubscriber {
public:
    COpenRequests() { Subscribe(typeid(TM_OpenBleach), kSubscribeDirect); }
    ~COpenRequests() override { Unsubscribe(typeid(TM_OpenBleach)); }
    void OnMessage(CLSubscriptive* message) override {
        requests.push_back(*static_cast<TM_OpenBleach*>(message)->GetOpen());
    }
    std::vector<bool> requests;
};

class CMessageLog;
class CModelJobs;
// The course of a scan job: "before scan", "prepare ready", "finished" and "finished final".
void RecordJobMessages(CMessageLog& log);
// A job list after Initialize, with its job thread running; ended before the bus goes.
CModelJobs* CreateJobList();
void DeleteJobList(CModelJobs* jobs);
