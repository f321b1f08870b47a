/*
 * Runs the bleaching of ROIs and offers their settings to the rest of the program. Bleach and
 * RunPointBleach collect the ROI IDs and hand a per-ROI step to ExecuteRun, which frames it with
 * state messages, saved mirror positions and their restoring, also on errors. Abort works through
 * a shared stop flag: it ends the wait in BleachRoi, the wait for the FCS trigger and the loop
 * over the ROIs. Most other methods forward to the interface or the configurator.
 */
#include "jobs/Bleacher.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ProgramSingleton.h"
#include "automation/support/BleachMessages.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LErrorPtr.h"
#include "scanning/configurators/BleachConfigurator.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <chrono>
#include <thread>

namespace {

// Closes the scan path of a ROI on every way out of its bleach, so that no error leaves it open.
class CScanPathCloser {
public:
    CScanPathCloser(CBleachConfigurator& configurator, ULONG id) : m_configurator(configurator), m_id(id) {}
    CScanPathCloser(const CScanPathCloser&) = delete;
    CScanPathCloser& operator=(const CScanPathCloser&) = delete;
    // Destructors are noexcept by default, so an error that left this one would end the program.
    // Hence it is caught here.
    ~CScanPathCloser() {
        try {
            m_configurator.CloseShutters(m_id);
        } catch (const CLErrorPtr&) {
            // Filed in the general message list when it was raised; the run's own error goes on.
        }
    }

private:
    CBleachConfigurator& m_configurator;
    ULONG m_id;
};

// Sets the controller's AOTF trigger output line while it lives.
class CAotfTriggerLine {
public:
    // The unit is looked up once and kept, so the line is cleared on the same unit that set it.
    // Without a unit both ends do nothing.
    explicit CAotfTriggerLine(LONG line) : m_line(line), m_unit(GetScanCtrlUnit()) {
        if (m_unit)
            m_unit->SetAotfTriggerOut(m_line, true, true);
    }
    CAotfTriggerLine(const CAotfTriggerLine&) = delete;
    CAotfTriggerLine& operator=(const CAotfTriggerLine&) = delete;
    ~CAotfTriggerLine() {
        try {
            if (m_unit)
                m_unit->SetAotfTriggerOut(m_line, false, true);
        } catch (const CLErrorPtr&) {
            // Filed in the general message list when it was raised.
        }
    }

private:
    LONG m_line;
    CScanCtrlUnit* m_unit;
};

// Between two reads of the FCS trigger while a point waits for it.
constexpr auto kFcsTriggerPoll = std::chrono::milliseconds(1);

// Goes through the singleton and not through the object whose method is running, so the forwarding
// methods below act on the singleton's interface.
CBleachInterface& Interface() {
    return CBleacher::GetInstance()->GetInterface();
}

CScanSettingsResponder& Responder() {
    return CScanND::GetInstance()->GetResponder();
}

} // namespace

// Members are built in the order the class declares them, so m_pConfigurator has to be declared
// before m_pInterface, which receives its raw pointer.
CBleacher::CBleacher()
    : m_pActuators(std::make_unique<CBleachActuators>()),
      m_pConfigurator(std::make_unique<CBleachConfigurator>()),
      m_pInterface(std::make_unique<CBleachInterface>(m_pConfigurator.get())) {}

CBleacher::~CBleacher() = default;

CBleacher* CBleacher::GetInstance() {
    return &CProgramSingleton<CBleacher>::Get();
}

bool CBleacher::ReleaseInstance() {
    CProgramSingleton<CBleacher>::Release();
    return true;
}

bool CBleacher::Initialize() {
    m_pActuators->Attach();
    // The waiter gets the flag's address and can see a stop request while it waits.
    m_Waiter.SetStopFlag(&m_bStopRequested);
    return true;
}

void CBleacher::Abort() {
    // The flag is set before the wake-up; the other way round, a woken waiter could find it still
    // false and go on waiting.
    m_bStopRequested = true;
    m_Waiter.Wake();
}

bool CBleacher::Bleach() {
    std::vector<ULONG> ids;
    m_pConfigurator->GetBleachIDs(ids);
    // The lambda refers to the local ids, which is fine because ExecuteRun calls it before
    // returning. The outcome of ExecuteRun is not passed on: true also comes back when the
    // container holds no ROIs and nothing ran.
    ExecuteRun(
        m_pConfigurator->GetContainer().HoldsROIs(), int32_t(ids.size()), false,
        [&](int32_t index) { BleachRoi(ids[size_t(index)]); }, [] { Responder().ReapplyScanMode(); });
    return true;
}

bool CBleacher::RunPointBleach(LONG aotfTriggerLine, LONG triggerInputLine, double offsetX, double offsetY) {
    std::vector<ULONG> ids;
    m_pConfigurator->GetBleachIDs(ids);
    for (ULONG id : ids)
        m_pConfigurator->SetPointOffset(id, offsetX, offsetY);
    // Lives until the function is left, so the trigger line stays set through the whole run
    // including the restoring, and is cleared when the run throws as well.
    const CAotfTriggerLine trigger(aotfTriggerLine);
    ExecuteRun(
        m_pConfigurator->GetContainer().HoldsROIs(), int32_t(ids.size()), true,
        [&](int32_t index) {
            BleachRoi(ids[size_t(index)]);
            AwaitFcsTrigger(triggerInputLine);
        },
        [] { Responder().ReapplyScanMode(); });
    return true;
}

// Called after each point, the last one included. Without a unit or an FCS trigger it returns at
// once; otherwise it blocks until the trigger reads exactly the expected value or a stop is
// requested.
void CBleacher::AwaitFcsTrigger(LONG triggerInputLine) {
    CScanCtrlUnit* unit = GetScanCtrlUnit();
    if (!unit || !unit->HasFcsTrigger())
        return;
    const LONG expected = TriggerQualifierBit(triggerInputLine, eInTrigger1);
    while (!m_bStopRequested && unit->ReadFcsTrigger() != expected)
        std::this_thread::sleep_for(kFcsTriggerPoll);
}

// The settings and the mirror position are applied before the shutters open, so light is let
// through only once the point has been set.
void CBleacher::BleachRoi(ULONG id) {
    SBleachRecord record;
    record.ID = id;
    m_pConfigurator->GetBleachPoint(id, record);
    m_pConfigurator->ApplyPointSetting(id);
    // Before Initialize there are no mirrors to park.
    if (m_pActuators->GetX() && m_pActuators->GetY())
        m_pConfigurator->BleachPoint(id, *m_pActuators->GetX(), *m_pActuators->GetY());
    // Built before the shutters open, so a failure while opening them still closes the path. On
    // the normal way out it closes them after the wait.
    const CScanPathCloser closer(*m_pConfigurator, id);
    m_pConfigurator->OpenShutters(id);
    // The bleach time is the length of this wait; Abort cuts it short.
    m_Waiter.Set(record.Time, ETUnit(record.TimeUnit));
    m_Waiter.Wait();
}

bool CBleacher::LoadBleachFile(const CString& path, LONG imageWidth, LONG imageHeight) {
    m_pConfigurator->LoadBleachFile(path, imageWidth, imageHeight);
    return true;
}

bool CBleacher::EnableBleach(bool on) {
    const bool previous = Interface().EnableBleach(on);
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->UpdateGUI();
    return previous;
}

bool CBleacher::IsBleachEnabled() {
    return Interface().IsBleachEnabled();
}

bool CBleacher::CanBleach() {
    CScanSettingsResponder& responder = Responder();
    return Interface().CanBleach() && responder.CanMoveInDirection(15) &&
           !responder.GetRoiInterface().IsRoiScanEnabled();
}

// Each step allows for a missing one before it: no application means no viewer, and no viewer
// means no image.
bool CBleacher::HasActiveImage() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    CModelImageViewerFace* viewer = application ? application->GetActiveImageViewer() : nullptr;
    return viewer && viewer->GetImage();
}

CROIContainer* CBleacher::GetBleachRois() {
    return Interface().GetBleachRois();
}

bool CBleacher::DeleteBleachRois() {
    return Interface().DeleteBleachRois();
}

bool CBleacher::SetBleachRois(const CROIs& rois) {
    return Interface().SetBleachRois(rois);
}

bool CBleacher::AddBleachRois(const CROIs& rois) {
    return Interface().AddBleachRois(rois);
}

// The result is true whatever the selection is; callers have to look at the records.
bool CBleacher::GetSelectedBleachRecords(std::vector<SBleachRecord>& records) {
    Interface().GetSelectedBleachRecords(records);
    return true;
}

LONG CBleacher::GetBleachIDs(std::vector<ULONG>& ids) {
    return Interface().GetBleachIDs(ids);
}

// The caller fills in record.ID beforehand: it selects the ROI, and the same record is passed on
// to receive the data.
bool CBleacher::GetBleachRecord(SBleachRecord& record) {
    return Interface().GetBleachRecord(record.ID, record);
}

bool CBleacher::SetBleachRecord(const SBleachRecord& record) {
    return Interface().SetBleachRecord(record);
}

bool CBleacher::StoreCurrentSettingsInRois(const std::vector<ULONG>& ids) {
    return Interface().StoreCurrentSettingsInRois(ids);
}

bool CBleacher::ApplyRoiSettings(ULONG id) {
    return Interface().ApplyRoiSettings(id);
}

bool CBleacher::HasOwnSettings(ULONG id) {
    return Interface().HasOwnSettings(id);
}

void CBleacher::MarkBleachRoisChanged() {
    Interface().MarkBleachRoisChanged();
}

bool CBleacher::WriteSetting(CScannerSetting& setting) {
    m_pConfigurator->WriteSetting(setting);
    return true;
}

bool CBleacher::ReadSetting(CScannerSetting& setting, const CInstrumentSettingsMask& mask) {
    m_pConfigurator->ReadSetting(setting, mask);
    return true;
}

bool CBleacher::SaveBleachFile(const CString& path) {
    return m_pConfigurator->SaveBleachFile(path);
}

// Reference and saved positions are taken before Activate, so that RestoreActuators returns to
// where the mirrors stood before the run.
void CBleacher::PrepareActuators() {
    m_pConfigurator->StoreReferencePosition(m_pActuators->GetX(), m_pActuators->GetY());
    m_pActuators->SavePositions();
    m_pActuators->Activate();
}

void CBleacher::RestoreActuators() {
    m_pActuators->RestorePositions();
}

// Sends the flag as it is at this moment, so it has to be changed before the call.
void CBleacher::PublishState() {
    PublishNew(new TM_SCN_BleachState(m_bBleaching));
}

void CBleacher::PublishRoiState(int32_t index) {
    PublishNew(new TM_SCN_BleachROIState(index));
}

// The outer try makes sure that every started run ends with EndRun. The inner one begins after
// PrepareActuators, so RestoreAfterFailure runs only once positions have been saved. Errors reach
// the caller after the cleanup.
bool CBleacher::ExecuteRun(bool mayStart, int32_t roiCount, bool announceRois,
                           const std::function<void(int32_t)>& bleachRoi,
                           const std::function<void()>& restoreScan) {
    // Clears a stop request left from before, so Abort only affects a run that is already under
    // way.
    m_bStopRequested = false;
    if (!mayStart)
        return false;
    m_bBleaching = true;
    try {
        PublishState();
        PrepareActuators();
        try {
            // The stop flag is read before each ROI. If Abort comes during index 1 of 3, that ROI
            // ends early, index 2 is not started, and the normal restoring follows with true as
            // the result.
            for (int32_t index = 0; index < roiCount && !m_bStopRequested; ++index) {
                if (announceRois)
                    PublishRoiState(index);
                bleachRoi(index);
            }
        } catch (...) {
            RestoreAfterFailure(restoreScan);
            throw;
        }
        // Calling an empty std::function would throw, so a run without a scan to restore may pass
        // none.
        if (restoreScan)
            restoreScan();
        RestoreActuators();
    } catch (...) {
        EndRun();
        throw;
    }
    EndRun();
    return true;
}

// Runs inside the caller's catch block. Errors caught here are finished before it returns, so the
// caller's rethrow still carries the first error.
void CBleacher::RestoreAfterFailure(const std::function<void()>& restoreScan) {
    // Each restore is tried even when the one before failed: errors were filed in the general message
    // list when they were raised, and the run's own error goes on.
    try {
        if (restoreScan)
            restoreScan();
    } catch (const CLErrorPtr&) {
    }
    try {
        RestoreActuators();
    } catch (const CLErrorPtr&) {
    }
}

void CBleacher::EndRun() {
    // Cleared before publishing, so that listeners are told the run is over.
    m_bBleaching = false;
    PublishState();
}
