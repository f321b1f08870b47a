/*
 * Serves the jobs' scan requests by passing each one to the scan engine, the low-level scan, the
 * scan control unit, the bleach interface or the store client. The program's implementation keeps
 * no state of its own: each call fetches the singleton it needs, so the effects live in those
 * objects. Jobs reach it through Get, which prefers an installed replacement over the built-in
 * object. DescribeScanSettings does the one longer piece of work, joining the scan description
 * with the device and scanner settings read at that moment.
 */
#include "jobs/JobScanControl.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LTime.h"
#include "imagemodel/NDImageDescription.h"
#include "jobs/Bleacher.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/configurators/BleachConfigurator.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "store/client/VessamoClient.h"

#include <atomic>

namespace {

// The value that the trigger-input switch of the scan control unit is given with its flag.
constexpr LONG kTriggerInputSwitchValue = 100;

// The pointer lives inside a function so that it is initialised even when another static object
// asks for it during start-up. It is atomic because Install and Get may run on different threads.
std::atomic<CJobScanControl*>& Installed() {
    static std::atomic<CJobScanControl*> control{nullptr};
    return control;
}

CScanND& Engine() {
    return *CScanND::GetInstance();
}

CScanLowLevel& LowLevel() {
    return *CScanLowLevel::GetInstance();
}

} // namespace

void CProgramJobScanControl::StartFrameCounter() {
    LowLevel().StartTiming();
}

LONG CProgramJobScanControl::GetFrameCount() {
    return LowLevel().GetImageCounter();
}

// The count and both times come from one GetTiming call, so they are read together; separate calls
// could straddle a frame change.
LONG CProgramJobScanControl::GetFrameTiming(double& frameStart, double& frameEnd) {
    SScanTiming timing;
    LowLevel().GetTiming(timing);
    frameStart = timing.startSeconds;
    frameEnd = timing.endSeconds;
    return timing.imageCounter;
}

// Answers 0.0 when the low-level scan has no elapsed time to give, so a caller cannot tell that
// case from a clock just started.
double CProgramJobScanControl::GetElapsedSeconds() {
    CLTime elapsed;
    return LowLevel().GetElapsedTime(elapsed) ? elapsed.GetSeconds() : 0.0;
}

void CProgramJobScanControl::StopFrameCounter() {
    LowLevel().StopTiming();
}

// The limit is switched by the sign: 12 gives (true, 12), while 0 or -1 gives false and so no
// limit.
void CProgramJobScanControl::SetFrameLimit(LONG frames) {
    Engine().SetStopAfterFrames(frames > 0, frames);
}

void CProgramJobScanControl::SetTriggerInput(LONG qualifier) {
    Engine().SetAotfTriggerMask(qualifier);
}

void CProgramJobScanControl::EnableTriggerInputs(bool on) {
    if (CScanCtrlUnit* unit = GetScanCtrlUnit())
        unit->ArmTrigger(on, kTriggerInputSwitchValue);
}

// The mode is derived from the responder: support for the AOTF trigger mask means the alternative
// way.
bool CProgramJobScanControl::IsAlternativeTriggerMode() {
    return Engine().GetResponder().IsAotfTriggerMaskSupported();
}

void CProgramJobScanControl::SetTriggerOutPair(LONG line, LONG value) {
    Engine().GetResponder().SetAotfTriggerOut(line, value);
}

void CProgramJobScanControl::SaveInstrumentSettings() {
    CBleacher::GetInstance()->GetInterface().SaveCurrentSetting();
}

// Relies on an earlier SaveInstrumentSettings, since the state given back is the one held by the
// same bleach interface.
void CProgramJobScanControl::RestoreInstrumentSettings() {
    CBleacher::GetInstance()->GetInterface().RestoreCurrentSetting();
}

void CProgramJobScanControl::SetPhysiologyFlag(bool on) {
    Engine().GetResponder().SetPhysiologyFlag(on);
}

bool CProgramJobScanControl::HandlePendingChange() {
    return Engine().GetResponder().HandlePendingHardwareChange();
}

std::unique_ptr<CNDImageDescription> CProgramJobScanControl::DescribePresentScan() {
    return DescribeScanSettings(nullptr);
}

// On failure the caller's variable keeps its old value, so the result must be checked before it is
// used.
bool CProgramJobScanControl::GetFreeDiskSpace(uint64_t& bytes) {
    KetraVessamo::CVessamoClient* client = KetraVessamo::CVessamoClient::GetInstance();
    ULARGE_INTEGER space{};
    if (!client || !client->GetFreeDiskSpace(space))
        return false;
    bytes = space.QuadPart;
    return true;
}

std::unique_ptr<CNDImageDescription> DescribeScanSettings(const SScanModes* mode) {
    CScanSettingsResponder& responder = CScanND::GetInstance()->GetResponder();
    auto description = std::make_unique<CNDImageDescription>();
    // Built first, so a mode that cannot be described returns null before the settings of the
    // devices are collected.
    if (!responder.BuildImageDescription(*description, mode))
        return nullptr;
    // The mask selects every group, so the attached filter setting is not narrowed by the masks
    // used for loading settings.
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

// The built-in object is created on the first call that finds nothing installed, and then lasts
// until the program ends.
CJobScanControl& CJobScanControl::Get() {
    if (CJobScanControl* control = Installed().load())
        return *control;
    static CProgramJobScanControl program;
    return program;
}

// Ownership stays with the caller, who must keep the object alive while it is installed and while
// references obtained from Get are still in use.
void CJobScanControl::Install(CJobScanControl* control) {
    Installed() = control;
}
