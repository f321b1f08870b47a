/*
 * Runs the microscope stand for panels and automation clients: it finds the stand, brings it up
 * with turret, stage, camera and poll thread, and passes queries and commands on to it. Initialize
 * sets the stand link that the methods share and DeInitialize clears it. Without a stand many
 * queries answer a neutral default, while the turret operations go through Stand and Turret, which
 * raise a configuration error. Choosing or configuring a stand goes through RestartHardware, which
 * takes the hardware down, makes the change and brings it up again with the saved device settings.
 * A failed bring-up is kept as the last error for callers to fetch.
 */
#include "automation/hardware/ModelMicroscope.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/FilterSetting.h"
#include "automation/hardware/ModelCamera.h"
#include "automation/hardware/ModelStage.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/PollThread.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/DigitalCamera.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicLensSdkDB.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Turret.h"
#include "devices/logical/ZDriveActuator.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/ProgramStart.h"
#include "platform/UiHooks.h"
#include "platform/Utf.h"
#include "platform/com/Bstr.h"
#include "platform/registry/Registry.h"
#include "scanning/core/ScanMessages.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CModelMicroscope, CModel)

namespace {

constexpr const wchar_t* kSource = L"ModelMicroscope";

// Does nothing while there is no application face.
void RefreshUserInterface() {
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->UpdateGUI();
}

// The installation folder of the configuration program, when the registry names an absolute one.
std::optional<std::filesystem::path> ConfigurationFolder() {
    platform::RegistryKey key;
    if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, CModelMicroscope::kInstallKey,
                                    key) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring folder;
    // An empty value counts as no installation, like a missing one.
    if (key.QueryString(CModelMicroscope::kInstallValue, folder) != ERROR_SUCCESS || folder.empty())
        return std::nullopt;
    const std::filesystem::path path(folder);
    // A relative folder would depend on where the program happens to run.
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

// Why the configuration program did not start and what to do: without an installation there is no
// error code to give, which as 0 would read as none.
std::wstring ConfigurationStartFailure(const std::optional<std::filesystem::path>& folder, int error) {
    // Ends in a comma and without a verb because both messages below carry the sentence on.
    constexpr const char* kProgram =
        "Brevanta, its maker's configuration program with which the stand is configured,";
    constexpr const char* kRestarted = "\n\nThe stand is now initialized again as it was.";
    if (!folder)
        return platform::Utf8ToWide(
            fmt::format("Error starting Brevanta, check installation: {} is not installed here. "
                        "Install it, then press Configure again.{}",
                        kProgram, kRestarted));
    return platform::Utf8ToWide(fmt::format(
        "Error starting Brevanta, check installation (error code: {})!\n\n{} could not be started from its "
        "folder '{}': {}. Repair its installation, then press Configure again.{}",
        error, kProgram, folder->string(), std::generic_category().message(error), kRestarted));
}

// Starts the file when it is a regular executable file; 0 or the errno.
int StartProgramFile(const std::filesystem::path& file) {
    std::error_code error;
    // A folder of that name exists without any system error, so ENOENT is given instead; a 0 would
    // read as a successful start.
    if (!std::filesystem::is_regular_file(file, error))
        return error ? error.value() : ENOENT;
    if (access(file.c_str(), X_OK) != 0)
        return errno;
    pid_t pid = 0;
    const int started = platform::SpawnDetached(file.string(), {}, pid);
    if (started != 0)
        return started;
    // Nobody here waits for the program, so its process is handed over to be reaped when it ends
    // and does not stay behind as a zombie.
    platform::ReapWhenEnded(pid);
    CLMessageManager::GetInstance()
        ->AddNotify(E_GENERALMESSAGE, kSource, __LINE__)
        ->AppendText(L"Stand configuration started: " + platform::Utf8ToWide(file.string()));
    return 0;
}

// The stand driver's type code; -1 without a stand or while it cannot tell.
LONG StandTypeOf(const CMicroscopeStand* stand) {
    // Without a physical device the driver is not asked at all; an error it raises is turned into
    // the same -1.
    if (stand == nullptr || stand->GetPhysicalDevice() == nullptr)
        return -1;
    try {
        return stand->GetStandType();
    } catch (const CLErrorPtr&) {
        return -1;
    }
}

// The first camera found wins and further ones are ignored; null without a scan control unit or a
// camera below it.
CDigitalCamera* CameraBelowScanCtrlUnit() {
    CDigitalCamera* found = nullptr;
    if (const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit())
        ForEachChildOf<CDigitalCamera>(*scanCtrl, [&found](CDigitalCamera& camera) {
            if (!found)
                found = &camera;
        });
    return found;
}

} // namespace

// The stage and camera models exist from here on, with or without a stand; only the devices
// attached to them change. That is why other methods use them without a null test.
CModelMicroscope::CModelMicroscope(CVirtualScannerSettingsStore* store) : m_pStore(store) {
    m_pStage = new CModelStage(store);
    m_pStage->SetParent(this);
    m_pCamera = new CModelCamera;
    m_pCamera->SetParent(this);
}

// The object has two automation faces, Microscope and PFN. IDispatch leads to the Microscope one,
// so a client that wants the PFN members must ask for IID_PFN.
HRESULT CModelMicroscope::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    static constexpr platform::com::ComInterfaceEntry<CModelMicroscope> map[] = {
        ComInterface<CModelMicroscope, CLComAutomationHelper<Microscope>>(IID_IDispatch),
        ComInterface<CModelMicroscope, CLComAutomationHelper<Microscope>>(IID_Microscope),
        ComInterface<CModelMicroscope, CLComAutomationHelper<PFN>>(IID_PFN),
        ComInterface<CModelMicroscope, ISupportErrorInfo>(IID_ISupportErrorInfo),
    };
    return QueryFromMap<CModelMicroscope>(this, map, iid, result);
}

// The caller passes its own line, so that the logged error points to the check that failed and not
// to this helper.
void CModelMicroscope::ThrowConfigError(int32_t line) {
    throw CLErrorPtr(
        CLMessageManager::GetInstance()->AddErrorGeneral(E_LHR_MICROSCOPECONFIGERROR, kSource, line));
}

// Slots count from 0 here: with six holes 0 to 5 pass and 6 raises the slot error. For a slot that
// is not negative, a missing stand or turret raises the configuration error from GetSlotCount
// instead.
void CModelMicroscope::CheckSlot(LONG slot) const {
    if (slot < 0 || slot >= GetSlotCount())
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_AL_INVALID_OBJECTIVESLOTINDEX,
                                                                          kSource, __LINE__));
}

CMicroscopeStand& CModelMicroscope::Stand() const {
    if (!m_pStand)
        ThrowConfigError(__LINE__);
    return *m_pStand;
}

// A missing stand and a missing turret end in the same configuration error, so callers can use the
// reference without a test.
CTurret& CModelMicroscope::Turret() const {
    CTurret* turret = Stand().GetTurret();
    if (!turret)
        ThrowConfigError(__LINE__);
    return *turret;
}

CStageFace* CModelMicroscope::GetStage() const {
    return m_pStage;
}

// A later successful Initialize does not remove the error; it stays until someone fetches it with
// clear set.
void CModelMicroscope::GetLastError(CLErrorPtr& error, bool clear) {
    error = m_lastError;
    if (clear)
        m_lastError = CLErrorPtr();
}

// Works before and after the bring-up: a stand in use gets the window at once, a later one gets it
// from BringUpStand.
void CModelMicroscope::SetStandMessageWindow(HWND window) {
    m_messageWindow = window;
    if (m_pStand)
        m_pStand->SetCameraHostWindow(window);
}

void CModelMicroscope::SetVirtualMode(bool on, LONG /*context*/) {
    m_bVirtualMode = on;
    m_pStage->SetVirtualMode(on);
}

// Device errors do not leave this method; callers learn of them from GetLastError or
// IsInitialized. If the failure comes after the stand was found, m_pStand stays set, so a stand
// link alone does not mean a working stand.
void CModelMicroscope::Initialize() {
    try {
        BringUpStand();
    } catch (const CLErrorPtr& error) {
        m_lastError = error;
        // An instrument without a stand keeps its camera below the scan control unit.
        if (!m_pStand)
            m_pCamera->SetCamera(CameraBelowScanCtrlUnit());
    }
}

// The order matters: each step relies on the ones before it, and a throw skips the rest, so
// polling begins only once stand, turret, stage and camera are in place.
void CModelMicroscope::BringUpStand() {
    m_pStand = GetMicroscopeStand();
    if (!m_pStand)
        ThrowConfigError(__LINE__);
    // Handed over before the stand's own Initialize, so that the stand knows the window during its
    // bring-up.
    if (m_messageWindow != HWND{})
        m_pStand->SetCameraHostWindow(m_messageWindow);
    m_pStand->Initialize();
    CTurret& turret = Turret();
    // Makes the hole the turret reports the current one, so that the current objective agrees with
    // the hardware; nothing is turned.
    turret.SetCurrentHole(turret.GetPosition());
    m_pStage->AttachStage(m_pStand->GetStage());
    m_pCamera->SetCamera(m_pStand->GetCamera());
    CPollThread* poller = GetPollThread();
    // DeInitialize pauses a running poll thread instead of ending it, so a restart has to resume
    // that thread and not start one.
    if (poller->GetState() == CPollThread::Paused)
        poller->Resume();
    else
        poller->StartPollThread();
}

bool CModelMicroscope::IsStageDeclined() const {
    return m_pStand != nullptr && m_pStand->IsStageDeclined();
}

void CModelMicroscope::InitializeDeclinedStage() {
    if (!IsStageDeclined())
        return;
    m_pStand->InitializeDeclinedStage();
    // BringUpStand attached what the stand offered while the stage was declined, so the stage
    // model needs the stand's stage once more.
    m_pStage->AttachStage(m_pStand->GetStage());
}

void CModelMicroscope::DeInitialize() {
    CPollThread* poller = GetPollThread();
    // Polling stops first, so that the poll thread is not asked to go on querying devices that are
    // being taken down.
    if (poller->GetState() == CPollThread::Running)
        poller->Pause();
    if (m_pStand) {
        m_pStand->DeInitialize();
        m_pStand = nullptr;
    }
    // Done without a stand too, so the stage model does not keep a link to a stage that is down.
    m_pStage->AttachStage(nullptr);
}

CString CModelMicroscope::GetStandName() const {
    return m_pStand != nullptr ? m_pStand->GetName() : CString();
}

// The z drive answers in micrometres and the division gives metres: 2500 micrometres become
// 0.0025. The 0 for a missing stand or drive looks the same as a drive standing at 0.
double CModelMicroscope::GetZWidePosition() const {
    constexpr double kMicronsPerMetre = 1e6;
    const CZDriveActuator* zDrive = m_pStand != nullptr ? m_pStand->GetZDrive() : nullptr;
    return zDrive != nullptr ? zDrive->ControlToMicrons(zDrive->GetPosition(), true) / kMicronsPerMetre : 0.0;
}

bool CModelMicroscope::IsInitialized() const {
    return m_pStand && m_pStand->IsInitialized();
}

LONG CModelMicroscope::GetTurretSlot() const {
    return Turret().GetPosition();
}

LONG CModelMicroscope::GetSlotCount() const {
    return Turret().GetHoleCount();
}

CObjective* CModelMicroscope::GetCurrentObjective() const {
    return Turret().GetCurrentObjective();
}

void CModelMicroscope::GetObjectives(std::vector<CObjective*>& objectives) const {
    Turret().GetHoleObjectives(objectives);
}

// The slot counts from 0 and is passed to the turret without CheckSlot.
void CModelMicroscope::SetObjectiveAtSlot(LONG slot, CObjective* objective, LONG selector) {
    Turret().SetHoleObjective(slot, objective, selector);
}

// The leading :: is needed: inside the class the plain name finds the member GetObjectives, which
// reads the turret's holes.
void CModelMicroscope::GetAllObjectives(std::vector<CObjective*>& objectives) {
    ::GetObjectives(objectives);
}

void CModelMicroscope::DeleteObjectiveDevice(CObjective* objective) {
    GetDeviceTreeContainer()->RemoveDevice(objective);
}

// Tests the pointers itself instead of calling Turret, so that a missing turret answers false and
// does not throw.
bool CModelMicroscope::IsTurretManual() const {
    const CTurret* turret = m_pStand ? m_pStand->GetTurret() : nullptr;
    return turret && turret->IsManual();
}

// False means that the operator should be asked first, with the reason in the message. An empty
// hole on either side passes, and so does a manual turret, since the program does not turn that
// one.
bool CModelMicroscope::CheckObjectiveChange(const CObjective* current, const CObjective* next,
                                            CString& message) const {
    if (!current || !next || IsTurretManual())
        return true;
    return current->CheckImmersion(next, message);
}

bool CModelMicroscope::IsInvertedStand() const {
    return m_pStand != nullptr && m_pStand->GetStandModeFlag(false);
}

// Answers whether the stand can turn the turret. ChooseObjectiveSlot leaves out its request to
// turn by hand when this is true.
bool CModelMicroscope::IsManualStand() const {
    return m_pStand && m_pStand->CanTurnTurret();
}

bool CModelMicroscope::HasContrastSubModes() const {
    return m_pStand && m_pStand->HasContrastSubModes();
}

CMicCS_SubModesArray CModelMicroscope::GetContrastSubModes(bool transmitted) const {
    return m_pStand ? m_pStand->GetContrastSubModes(transmitted) : CMicCS_SubModesArray();
}

LONG CModelMicroscope::GetContrastSubMode(bool transmitted) const {
    return m_pStand ? m_pStand->GetContrastMode(transmitted) : 0;
}

void CModelMicroscope::SetContrastSubMode(bool transmitted, LONG subMode) {
    if (m_pStand)
        m_pStand->SetContrastMode(subMode, transmitted, false);
}

// Without a scanner model nothing can be scanning, so the choice is free.
bool CModelMicroscope::CanSelectObjective() const {
    return !(m_pScanner && m_pScanner->IsScanRunning());
}

// The operator's way to change the objective, with questions and hints; SelectObjectiveSlot does
// the change without them. False means that the operator refused and nothing was changed.
bool CModelMicroscope::ChooseObjectiveSlot(LONG slot) {
    CheckSlot(slot);
    CObjectiveArray objectives;
    GetObjectives(objectives);
    // An empty hole and a list shorter than the slot count both give null, which
    // CheckObjectiveChange lets pass.
    CObjective* next = size_t(slot) < objectives.size() ? objectives[size_t(slot)] : nullptr;
    CString warning;
    // The box appears only when the check fails, and any answer but Yes leaves the turret where it
    // is.
    if (!CheckObjectiveChange(GetCurrentObjective(), next, warning) &&
        platform::ShowMessageBox(std::wstring(warning.Str()) +
                                     L"\n\nDo you want to turn turret automatically ?",
                                 platform::ApplicationName(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    SelectObjectiveSlot(slot, true);
    if (IsTurretManual() && !IsManualStand())
        platform::ShowMessageBox(L"Please turn turret manually to selected objective.",
                                 platform::ApplicationName(), MB_OK | MB_ICONINFORMATION);
    return true;
}

// The current hole is set even when the turret is not turned, so without turn the program's
// objective changes while the hardware stays. Turret has thrown by then if there is no stand, so
// m_pStand needs no test below.
void CModelMicroscope::SelectObjectiveSlot(LONG slot, bool turn) {
    CTurret& turret = Turret();
    if (turn && turret.IsInitialized())
        turret.SetPosition(slot);
    turret.SetCurrentHole(slot);
    // Comes after the hole is set, so that the contrast modes are applied with the new objective
    // as the current one.
    m_pStand->ReapplyContrastModes();
}

void CModelMicroscope::RefreshTurretSlot() {
    // Keeps Turret from throwing when this is called without an initialised stand.
    if (IsInitialized())
        Turret().UpdateCurrentHole();
}

bool CModelMicroscope::HasTubeExitSwitch() const {
    return m_pStand && m_pStand->HasComponent(CMicroscopeStand::kTube);
}

bool CModelMicroscope::IsTubeExitAtScanPort() const {
    return HasTubeExitSwitch() && m_pStand->IsTubeAtPositionOne();
}

bool CModelMicroscope::SwitchTubeExitTo(LONG exit) {
    return m_pStand && m_pStand->SetMode(exit);
}

void CModelMicroscope::SetScanMode() {
    if (m_pStand)
        m_pStand->CheckTubeOpticForScan();
}

// Parfocal positions join a z position to a turret slot, so both devices must be there.
bool CModelMicroscope::CanSetParfocality() const {
    return m_pStand && m_pStand->GetZDrive() && m_pStand->GetTurret();
}

void CModelMicroscope::SetParfocality(LONG slot, LONG focus) {
    if (m_pStand)
        m_pStand->StoreParfocalPosition(slot, focus);
}

void CModelMicroscope::SetParfocalityOnCurrentPos(LONG slot) {
    if (m_pStand)
        m_pStand->SetParfocalityFromCurrentZ(slot);
}

bool CModelMicroscope::StandKeepsObjectiveData() const {
    const CTurret* turret = m_pStand != nullptr ? m_pStand->GetTurret() : nullptr;
    if (turret == nullptr)
        return false;
    CObjectiveArray objectives;
    turret->GetHoleObjectives(objectives);
    // One objective with stand data is enough; empty holes are skipped.
    return std::any_of(objectives.begin(), objectives.end(), [](const CObjective* objective) {
        return objective != nullptr && objective->IsStandData();
    });
}

// The lens database is asked for only when the stand has its physical device; otherwise null.
CMicLensSdkDB* CModelMicroscope::GetObjectiveData() const {
    return m_pStand != nullptr && m_pStand->GetPhysicalDevice() != nullptr ? m_pStand->GetLensDatabase()
                                                                           : nullptr;
}

bool CModelMicroscope::FindObjectiveData(CObjective& objective) const {
    const CMicLensSdkDB* database = GetObjectiveData();
    if (database == nullptr || !database->IsDatabaseOpen())
        return false;
    bool failed = false;
    // Only a probe: the magnification is dropped and the flag tells whether the order number was
    // found. Without this step FillObjective would be called for numbers the database does not
    // know.
    database->GetMagnification(objective.GetOrderNumber(), failed);
    return !failed && database->FillObjective(&objective);
}

// A missing folder and a failed Add raise the same error.
CObjective* CModelMicroscope::CreateObjective() {
    CDevice* folder = GetDeviceTreeContainer()->FindByType(CFolderObjectives::GetThisClass());
    if (folder == nullptr)
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddErrorGeneral(E_HW_NOOBJECTIVEFOLDER, L"Hardware", __LINE__));
    BSTR className = platform::AllocBstr(L"CObjective");
    CComPtr<IDispatch> added;
    const HRESULT result = folder->Add(className, added.Put());
    // Freed before the result is tested, so that the string is not leaked when the error is
    // thrown.
    SysFreeString(className);
    if (FAILED(result))
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddErrorGeneral(E_HW_NOOBJECTIVEFOLDER, L"Hardware", __LINE__));
    // The local reference ends on return, so the caller gets a plain pointer that it does not own;
    // null if the added device is no CObjective.
    return dynamic_cast<CObjective*>(CDevice::FromDispatch(added.Get()));
}

void CModelMicroscope::SetSlotObjective(LONG slot, CObjective* objective) {
    CTurret& turret = Turret();
    // Uses the turret's active identity as the selector, which SetObjectiveAtSlot leaves to its
    // caller.
    turret.SetHoleObjective(slot, objective, turret.GetActiveIdentity());
}

bool CModelMicroscope::HasDipIn() const {
    return Turret().HasDipIn();
}

LONG CModelMicroscope::GetDipIn(LONG slot) const {
    return Turret().GetDipIn(slot);
}

bool CModelMicroscope::SetDipIn(LONG slot, LONG value) {
    return Turret().SetDipIn(slot, value);
}

bool CModelMicroscope::HasFocusLowering() const {
    return m_pStand != nullptr && m_pStand->GetZDrive() != nullptr && m_pStand->HasTurretHomePosition();
}

void CModelMicroscope::SetFocusLowering(LONG slot, LONG value) {
    if (m_pStand != nullptr)
        m_pStand->StoreFocusLowPosition(slot, value);
}

bool CModelMicroscope::HasFocusThresholds() const {
    // Only the success of the query counts here; the two values are dropped.
    LONG lower = 0, upper = 0;
    return m_pStand != nullptr && m_pStand->GetFocusThresholds(lower, upper);
}

bool CModelMicroscope::CanSetZThresholds() const {
    return HasFocusThresholds();
}

bool CModelMicroscope::GetFocusThresholds(LONG& upper, LONG& lower) const {
    // The stand takes the lower threshold first and this method the upper one, so the arguments
    // have to change places.
    return m_pStand != nullptr && m_pStand->GetFocusThresholds(lower, upper);
}

void CModelMicroscope::SetUpperThreshold(LONG value) {
    if (m_pStand != nullptr)
        m_pStand->SetUpperThreshold(value);
}

void CModelMicroscope::SetLowerThreshold(LONG value) {
    if (m_pStand != nullptr)
        m_pStand->SetLowerThreshold(value);
}

LONG CModelMicroscope::GetZDrivePosition() const {
    const CZDriveActuator* zDrive = m_pStand != nullptr ? m_pStand->GetZDrive() : nullptr;
    return zDrive != nullptr ? zDrive->GetPosition() : 0;
}

// The type code is the stand's, given only when it has a z drive.
LONG CModelMicroscope::GetZDriveType() const {
    return m_pStand != nullptr && m_pStand->GetZDrive() != nullptr ? StandTypeOf(m_pStand) : -1;
}

// Turns a distance in micrometres into drive steps without a sign. With 10 steps per micrometre
// and the scale's zero at 200, both 5 and -5 give |250 - 200| = 50. A missing drive and a distance
// that is not finite give 0.
LONG CModelMicroscope::ZDistanceToControl(double distance) const {
    const CZDriveActuator* zDrive = m_pStand != nullptr ? m_pStand->GetZDrive() : nullptr;
    if (zDrive == nullptr || !std::isfinite(distance))
        return 0;
    // The absolute value also covers a drive whose range runs backwards. With a range from -5000
    // to 5000 the travel is 10000, so a distance of 12000 answers 0 and is not cut to the travel.
    const double travel = std::abs(zDrive->GetMaxMicrons() - zDrive->GetMinMicrons());
    if (std::abs(distance) > travel)
        return 0;
    // The difference of two positions, so that an offset of the scale's zero cancels.
    return std::abs(zDrive->MicronsToControl(std::abs(distance)) - zDrive->MicronsToControl(0.0));
}

// Asks the selected stand and not m_pStand, so the answer does not depend on Initialize having
// run.
LONG CModelMicroscope::GetStandType() const {
    return StandTypeOf(GetMicroscopeStand());
}

bool CModelMicroscope::HasStandComponent(LONG kind) const {
    return m_pStand != nullptr && m_pStand->HasComponent(kind);
}

LONG CModelMicroscope::GetComponentPosition(LONG kind) const {
    return m_pStand != nullptr ? m_pStand->GetComponentState(kind) : -1;
}

bool CModelMicroscope::SwitchStandComponent(LONG kind, LONG value) {
    return m_pStand != nullptr && m_pStand->SetComponentState(kind, value);
}

bool CModelMicroscope::GetComponentPositionRange(LONG kind, LONG& first, LONG& last) const {
    return m_pStand != nullptr && m_pStand->GetComponentPositionRange(kind, first, last);
}

bool CModelMicroscope::GetComponentPositionName(LONG kind, LONG position, CString& name) const {
    return m_pStand != nullptr && m_pStand->GetComponentPositionName(kind, position, name);
}

bool CModelMicroscope::GetSwitchConfig(LONG mode, SMicSwitchConfig& config) const {
    return m_pStand != nullptr && m_pStand->GetSwitchConfig(mode, config);
}

bool CModelMicroscope::SetSwitchConfig(LONG mode, const SMicSwitchConfig& config) {
    return m_pStand != nullptr && m_pStand->SetSwitchConfig(mode, config);
}

LONG CModelMicroscope::GetTubeExit() const {
    return m_pStand != nullptr ? m_pStand->GetCurrentMode() : LONG(CMicroscopeStand::kUnknown);
}

bool CModelMicroscope::IsTubeExitAvailable(LONG mode) const {
    return m_pStand != nullptr && m_pStand->IsModeAvailable(mode);
}

// The name of the selected stand, also while it is down; GetStandName answers only for the stand
// this model has brought up.
CString CModelMicroscope::GetMicroscopeStandName() const {
    const CMicroscopeStand* stand = GetMicroscopeStand();
    return stand != nullptr ? stand->GetName() : CString();
}

std::vector<CString> CModelMicroscope::GetMicroscopeStandNames() const {
    CMicroscopeStandArray stands;
    GetMicroscopeStands(stands);
    std::vector<CString> names;
    for (const CMicroscopeStand* stand : stands)
        names.push_back(stand->GetName());
    return names;
}

// Success is judged by the result, as SelectMicroscopeStand reports nothing. A name that no stand
// has restarts nothing and ends in the kept error or, without one, the configuration error.
void CModelMicroscope::InitializeStand(const CString& name) {
    SelectMicroscopeStand(name);
    if (IsInitialized() && GetStandName() == name)
        return;
    CLErrorPtr error;
    GetLastError(error, true);
    // ThrowConfigError does not return, so the last line throws only an error that has a message.
    if (error.GetMessage() == nullptr)
        ThrowConfigError(__LINE__);
    throw error;
}

// The change runs while the hardware is down: it must not use m_pStand, which is null by then, and
// must not throw, since nothing here would bring the hardware up again.
void CModelMicroscope::RestartHardware(const std::function<void()>& change) {
    CFilterSetting setting;
    CInstrumentSettingsMask mask;
    mask.Initialize();
    mask.SetAllGroups();
    // Has to come before DeInitialize, while the devices still hold their settings; all groups are
    // marked so that the whole instrument can be restored.
    SaveFilterSettingOfAllDevices(setting, mask);
    CMicroscopeStand* const before = m_pStand;
    DeInitialize();
    change();
    // The same stand comes up with its stage as the operator left it; another one asks anew.
    CMicroscopeStand* const again = before == GetMicroscopeStand() ? before : nullptr;
    // The answer is kept only across this Initialize, which holds back device errors, so the flag
    // is taken off again after a failed bring-up too.
    if (again)
        again->KeepStageAnswer(true);
    Initialize();
    if (again)
        again->KeepStageAnswer(false);
    LoadFilterSettingOfAllDevices(setting, mask);
    // Listeners get a null stand when none was found.
    PublishNew(new TM_HW_CurrentMicroscopeStand(m_pStand));
    PublishNew(new TM_HW_Objective);
    RefreshUserInterface();
    // A stand that failed to come up may have left the controller in the wrong stand mode.
    if (m_lastError.GetMessage())
        if (CScanCtrlUnit* scanCtrl = GetScanCtrlUnit())
            scanCtrl->SetStandMode();
}

void CModelMicroscope::SelectMicroscopeStand(const CString& name) {
    CMicroscopeStandArray stands;
    GetMicroscopeStands(stands);
    CMicroscopeStand* chosen = nullptr;
    // The first stand of that name is taken; with an unknown name the hardware is left running
    // untouched.
    for (CMicroscopeStand* stand : stands)
        if (stand->GetName() == name) {
            chosen = stand;
            break;
        }
    if (!chosen)
        return;
    // Switching between the take-down and the bring-up lets the old stand close first and
    // BringUpStand find the new one.
    RestartHardware([chosen] { ::SelectMicroscopeStand(chosen); });
}

CModelMicroscope::SConfigurationStart CModelMicroscope::StartConfigurationProgram() {
    SConfigurationStart start{ConfigurationFolder()};
    // Returns without an error code; ConfigurationStartFailure picks its text by the empty folder.
    if (!start.folder)
        return start;
    platform::ShowMessageBox(L"Brevanta is now started for you to configure microscope.",
                             platform::ApplicationName(), MB_OK | MB_ICONINFORMATION);
    start.error = StartProgramFile(*start.folder / "Framework" / "Framework.exe");
    // The program may lie in the subfolder or directly in the installation folder. After two
    // failures the code of the second try is the one reported.
    if (start.error != 0)
        start.error = StartProgramFile(*start.folder / "Framework.exe");
    return start;
}

void CModelMicroscope::ConfigureMicroscopeStand() {
    CMicroscopeStandArray stands;
    GetMicroscopeStands(stands);
    if (stands.empty())
        return;
    RestartHardware([this] {
        const SConfigurationStart start = StartConfigurationProgram();
        // The box holds up the restart: Initialize runs only after OK, so the stand stays down
        // while the operator configures it.
        if (start.Started())
            platform::ShowMessageBox(L"After configuring, close Brevanta and click on OK.\n\nThank you.",
                                     platform::ApplicationName(), MB_OK | MB_ICONINFORMATION);
        else
            platform::ShowMessageBox(ConfigurationStartFailure(start.folder, start.error),
                                     platform::ApplicationName(), MB_OK | MB_ICONWARNING);
    });
}

HRESULT CModelMicroscope::get_Stage(Stage** stage) {
    if (!stage)
        return E_POINTER;
    *stage = nullptr;
    // The stage model is handed out even while no stage is attached to it.
    return m_pStage ? m_pStage->IdentityQueryInterface(IID_Stage, reinterpret_cast<void**>(stage)) : E_FAIL;
}

// Clients count slots from 1, so hole 0 is reported as 1.
HRESULT CModelMicroscope::GetActiveSlot(LONG* slot) {
    return AutomationCall([&]() -> HRESULT {
        if (!slot)
            return E_POINTER;
        *slot = GetTurretSlot() + 1;
        return S_OK;
    });
}

HRESULT CModelMicroscope::SetActiveSlot(LONG slot, BOOL turn) {
    return AutomationCall([&]() -> HRESULT {
        // Slot 1 becomes hole 0, and a client's 0 becomes -1, which CheckSlot refuses.
        CheckSlot(slot - 1);
        // Only VARIANT_TRUE, which is -1, turns the turret; a plain 1 just changes the current
        // hole.
        SelectObjectiveSlot(slot - 1, turn == VARIANT_TRUE);
        return S_OK;
    });
}

HRESULT CModelMicroscope::get_SlotCount(LONG* count) {
    return AutomationCall([&]() -> HRESULT {
        if (!count)
            return E_POINTER;
        *count = GetSlotCount();
        return S_OK;
    });
}

HRESULT CModelMicroscope::StartFastAF(LONG numberOfSamples) {
    return AutomationCall([&] {
        Stand().StartAutofocus(numberOfSamples);
        return S_OK;
    });
}

HRESULT CModelMicroscope::SwitchTubeExit(EMicroscopeTubeExitType exit) {
    return AutomationCall([&] {
        // The stand's answer is dropped, so S_OK does not tell whether the exit was switched.
        SwitchTubeExitTo(exit);
        return S_OK;
    });
}

// Errors of the z drive reach the client as every member's do.
HRESULT CModelMicroscope::SetEnv(BSTR inCommand, BSTR* outCommand) {
    return AutomationCall([&]() -> HRESULT {
        if (!outCommand)
            return E_POINTER;
        // Without a stand the call succeeds and leaves the out string unwritten; a stand without a
        // z drive gives E_FAIL.
        if (!m_pStand)
            return S_OK;
        CZDriveActuator* zDrive = m_pStand->GetZDrive();
        if (!zDrive)
            return E_FAIL;
        CString text(platform::BstrToWide(inCommand));
        // The same string carries the command to the drive and is then read back as the reply.
        zDrive->SendRawCommand(text);
        *outCommand = platform::AllocBstr(text.Str());
        return *outCommand ? S_OK : E_OUTOFMEMORY;
    });
}
