#include "jobs/ScanJobEngine.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDInterScanActions.h"
#include "jobs/JobScanControl.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/XYStageConfigurator.h"

#include <atomic>
#include <utility>

namespace {

// The program's scan engine. The auto-gain scan and the spectrum measurement are not among its settings
// yet: it reports no auto-gain capability and ignores the spectrum target. The spectrum analyser
// offers no availability query of its own yet: one in the hardware tree is available.
class CProgramScanEngine : public CScanJobEngine {
public:
    void WaitForScanLock() override { Engine().SyncScanLock(); }
    void WaitForScanEnd() override {
        Engine().AcquireScanSlot();
        Engine().ReleaseScanSlot();
    }
    void WaitForScanReady() override { Engine().AcquireScanSlot(); }
    void SignalScanReady() override { Engine().ReleaseScanSlot(); }
    bool PrepareImage(CNDMultiDimImage* image, LONG position) override {
        return Engine().PrepareTargetImage(image, position);
    }
    void Scan(const std::vector<CNDMultiDimImage*>& targets, platform::ManualResetEvent* finished,
              LONG callMode, LONG callVariant, TargetsGivenUp givenUp) override {
        Engine().Scan(targets, finished, callMode, callVariant, std::move(givenUp));
    }
    LONG GetScanState() override { return Engine().GetScanState(); }
    bool StopScan(bool keepData) override { return Engine().StopScan(keepData); }
    void PublishScanState() override { Engine().PublishScanState(); }
    CString GetImageName(LONG number) override { return Engine().GetImageName(number); }
    void SetScanMode(LONG mode) override { Engine().GetResponder().SetScanKind(mode); }
    LONG GetScanMode() override { return Engine().GetResponder().GetScanKind(); }
    CString WhyNotScan(LONG mode) override { return Engine().GetResponder().WhyNotScan(mode); }
    // A multi-position series scans one image per stage position.
    LONG GetStagePositionCount() override {
        LONG count = 0;
        return Engine().GetResponder().GetXYStageConfigurator().IsStageLoopActive(count) ? count : 0;
    }
    LONG GetScanFormatLines() override {
        LONG width = 0;
        LONG height = 0;
        Engine().GetResponder().GetScanFormat(width, height);
        return height;
    }
    void GetScanFormat(LONG& pixels, LONG& lines) override {
        Engine().GetResponder().GetScanFormat(pixels, lines);
    }
    LONG GetSections() override { return Engine().GetResponder().GetSections(); }
    void SetAotfTriggerOut(LONG qualifier, bool on) override {
        if (CScanCtrlUnit* unit = GetScanCtrlUnit())
            unit->SetAotfTriggerOut(qualifier, on, true);
    }
    bool HasAutoGainCapability() override { return false; }
    std::vector<LONG> GetDimensionLengths() override { return {}; }
    void SetAutoGainLines(LONG lines) override { Engine().SetAutoGainLines(lines); }
    void SetTimeBetweenFrames(const SYSTEMTIME& time) override {
        Engine().GetResponder().SetTimeBetweenFrames(time);
    }
    void AddTransfer(DWORD value, std::unique_ptr<CNDInterScanActionBase> action) override {
        Engine().AddTransfer(value, std::move(action));
    }
    // A prepared target holds nothing that the next scan's set-up does not give back.
    void ReleaseImage(CNDMultiDimImage* /*image*/) override {}
    bool IsSpectrumAnalyzerAvailable() override { return GetSpectrumAnalyzer() != nullptr; }
    std::unique_ptr<CNDImageDescription> DescribeImage(const SScanModes& mode) override {
        return DescribeScanSettings(&mode);
    }
    void SetSpectrumTarget(bool /*on*/, CNDMultiDimImage* /*image*/) override {}

private:
    static CScanND& Engine() { return *CScanND::GetInstance(); }
};

std::atomic<CScanJobEngine*>& Installed() {
    static std::atomic<CScanJobEngine*> engine{nullptr};
    return engine;
}

} // namespace

CScanJobEngine& CScanJobEngine::Get() {
    if (CScanJobEngine* engine = Installed().load())
        return *engine;
    // Never destroyed: a program ended by exit() stops its jobs from an exit handler that runs after
    // the function statics made later have gone.
    static CProgramScanEngine& program = *new CProgramScanEngine;
    return program;
}

void CScanJobEngine::Install(CScanJobEngine* engine) {
    Installed() = engine;
}
