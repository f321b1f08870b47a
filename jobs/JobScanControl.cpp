#include "jobs/JobScanControl.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LTime.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "store/client/VessamoClient.h"

#include <atomic>

namespace {

// The value that the trigger-input switch of the scan control unit is given with its flag.
constexpr LONG kTriggerInputSwitchValue = 100;

// The frame counter is the low-level scan's image counter. The scan settings hold back no hardware
// change and read no physiology flag yet: nothing is pending and the flag changes nothing.
class CProgramJobScanControl : public CJobScanControl {
public:
    void StartFrameCounter() override { LowLevel().StartTiming(); }
    LONG GetFrameCount() override { return LowLevel().GetImageCounter(); }
    LONG GetFrameTiming(double& frameStart, double& frameEnd) override {
        SScanTiming timing;
        LowLevel().GetTiming(timing);
        frameStart = timing.startSeconds;
        frameEnd = timing.endSeconds;
        return timing.imageCounter;
    }
    double GetElapsedSeconds() override {
        CLTime elapsed;
        return LowLevel().GetElapsedTime(elapsed) ? elapsed.GetSeconds() : 0.0;
    }
    void StopFrameCounter() override { LowLevel().StopTiming(); }
    void SetFrameLimit(LONG frames) override { Engine().SetStopAfterFrames(frames > 0, frames); }
    void SetTriggerInput(LONG qualifier) override { Engine().SetAotfTriggerMask(qualifier); }
    void EnableTriggerInputs(bool on) override {
        if (CScanCtrlUnit* unit = GetScanCtrlUnit())
            unit->ArmTrigger(on, kTriggerInputSwitchValue);
    }
    bool IsAlternativeTriggerMode() override { return Engine().GetResponder().IsAotfTriggerMaskSupported(); }
    void SetTriggerOutPair(LONG line, LONG value) override {
        Engine().GetResponder().SetAotfTriggerOut(line, value);
    }
    void SetPhysiologyFlag(bool /*on*/) override {}
    bool HandlePendingChange() override { return false; }
    std::unique_ptr<CNDImageDescription> DescribePresentScan() override {
        return DescribeScanSettings(nullptr);
    }
    bool GetFreeDiskSpace(uint64_t& bytes) override {
        KetraVessamo::CVessamoClient* client = KetraVessamo::CVessamoClient::GetInstance();
        ULARGE_INTEGER space{};
        if (!client || !client->GetFreeDiskSpace(space))
            return false;
        bytes = space.QuadPart;
        return true;
    }

private:
    static CScanND& Engine() { return *CScanND::GetInstance(); }
    static CScanLowLevel& LowLevel() { return *CScanLowLevel::GetInstance(); }
};

std::atomic<CJobScanControl*>& Installed() {
    static std::atomic<CJobScanControl*> control{nullptr};
    return control;
}

} // namespace

std::unique_ptr<CNDImageDescription> DescribeScanSettings(const SScanModes* mode) {
    CScanSettingsResponder& responder = CScanND::GetInstance()->GetResponder();
    auto description = std::make_unique<CNDImageDescription>();
    if (!responder.BuildImageDescription(*description, mode))
        return nullptr;
    CInstrumentSettingsMask every(CInstrumentSettingsMask::kInstrumentSetting);
    every.Initialize();
    every.SetAll();
    auto filter = std::make_unique<CFilterSetting>();
    SaveFilterSettingOfAllDevices(*filter, every);
    description->SetFilterSetting(std::move(filter));
    auto scanner = std::make_unique<CScannerSetting>();
    responder.WriteSetting(*scanner, -1);
    description->SetScannerSetting(std::move(scanner));
    return description;
}

CJobScanControl& CJobScanControl::Get() {
    if (CJobScanControl* control = Installed().load())
        return *control;
    static CProgramJobScanControl program;
    return program;
}

void CJobScanControl::Install(CJobScanControl* control) {
    Installed() = control;
}
