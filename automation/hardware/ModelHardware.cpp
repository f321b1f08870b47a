/*
 * Brings up the scan head's hardware and serves the automation calls, partly through sub-models
 * for the device groups and partly by asking the scan control unit, rotator or actuators directly.
 * The constructor creates the sub-models and one model per AOTF in the device tree; Initialize
 * then binds them to the devices and forgets the presence answers cached under a lock. Automation
 * methods that go through WhenAvailable or Answer give S_FALSE for an absent device. The
 * virtual-mode state is held here and handed on to those sub-models that keep their own.
 */
#include "automation/hardware/ModelHardware.h"

#include "automation/core/ApplicationFace.h"
#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelLaser.h"
#include "automation/hardware/ModelPinhole.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelSpectrophotometer.h"
#include "automation/hardware/ModelWelvar.h"
#include "commands/core/AiryDisc.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/PollThread.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/HardwareManipulation.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/ZDriveActuator.h"
#include "foundation/LMessageManager.h"
#include "platform/com/Bstr.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CModelHardware, CModel)

namespace {

constexpr const wchar_t* kSource = L"ModelHardware";
// The AOTF kind whose presence HasWelvar tests and which GetAotfTypes leaves out of its list.
constexpr LONG kWelvarKind = 60;
constexpr LONG kVisibleAotfKind = 10;
constexpr LONG kZAxis = 3;

// The model's interface of the IID into the out pointer, null first; E_FAIL without the model.
template <class I, class M> HRESULT HandOut(M* model, REFIID iid, I** out) {
    // The out pointer is nulled before the query, so after a failure the caller never holds a
    // stale pointer. A null out pointer itself is refused with E_POINTER.
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return model ? model->IdentityQueryInterface(iid, reinterpret_cast<void**>(out)) : E_FAIL;
}

// Sets the parent and hands the same pointer back, so that creating and linking fit into one
// member initialiser.
template <class T> T* MakeChild(CModel& parent, T* child) {
    child->SetParent(&parent);
    return child;
}

} // namespace

// The children get this object as their parent while it is still being built; its CModel base is
// already complete at that point. The store is passed to the sub-models that need it and kept for
// AOTF models made later.
CModelHardware::CModelHardware(CVirtualScannerSettingsStore* store)
    : m_pSettings(MakeChild(*this, new CModelSettings(store))),
      m_pSignal(MakeChild(*this, new CModelSignal(store))),
      m_pMicroscope(MakeChild(*this, new CModelMicroscope(store))),
      m_pSpectrophotometer(MakeChild(*this, new CModelSpectrophotometer(store))),
      m_pLaser(MakeChild(*this, new CModelLaser)), m_pPanelbox(MakeChild(*this, new CModelPanelbox)),
      m_pPinhole(MakeChild(*this, new CModelPinhole)), m_pWelvar(MakeChild(*this, new CModelWelvar(store))),
      m_pStore(store), m_virtualMode(store) {
    CAotfArray aotfs;
    GetAotfs(aotfs);
    // These models are not bound yet, so their type reads 0 until MatchAotfModels gives each its
    // kind.
    for (size_t i = 0; i < aotfs.size(); ++i)
        m_aotfModels.push_back(MakeAotfModel());
    m_pSettings->SetAotfModels(this);
    // Registering comes last, so whoever reaches this object through the face finds all sub-models
    // in place.
    CModelHardwareFace::Set(this);
}

CModelAotf* CModelHardware::MakeAotfModel() {
    return MakeChild(*this, new CModelAotf(m_pStore));
}

// Brings the number of AOTF models in line with the tree and then binds them by position. With
// three models and two AOTFs the last model is released; with one model and three AOTFs two are
// added. Models that stay keep their identity but may be bound to another kind than before.
void CModelHardware::MatchAotfModels() {
    CAotfArray aotfs;
    GetAotfs(aotfs);
    while (m_aotfModels.size() > aotfs.size()) {
        // The model leaves the list and the parent before its reference is given up, so neither
        // still points to it when it may be deleted. Pointers obtained earlier from FindAotfModel
        // must not be kept across this.
        CModelAotf* vanished = m_aotfModels.back();
        m_aotfModels.pop_back();
        RemoveChild(vanished);
        vanished->Release();
    }
    while (m_aotfModels.size() < aotfs.size()) {
        m_aotfModels.push_back(MakeAotfModel());
        // SetVirtualMode reaches only the models that exist when it is called, so a newcomer has
        // to be given the current state here. The context 0 does not matter, as the AOTF model
        // does not use it.
        m_aotfModels.back()->SetVirtualMode(m_virtualMode.IsVirtual(), 0);
    }
    // Both loops above leave the two lists equally long, so the index is valid in each.
    for (size_t i = 0; i < aotfs.size(); ++i)
        m_aotfModels[i]->BindDevice(aotfs[i]->GetAotfType());
}

void CModelHardware::GetAotfTypes(std::vector<LONG>& types) {
    types.clear();
    for (CModelAotf* model : m_aotfModels)
        if (const LONG type = model->GetAotfType(); type != 0 && type != kWelvarKind)
            types.push_back(type);
}

CAotfModelFace* CModelHardware::FindAotfModel(LONG type) {
    // The first match wins. Null means that no model has the type, which callers have to rule out
    // before they use the result.
    for (CModelAotf* model : m_aotfModels)
        if (model->GetAotfType() == type)
            return model;
    return nullptr;
}

CModelHardware::~CModelHardware() {
    // The hook holds a raw pointer to the pinhole model and must not outlive this object.
    RemoveAiryDiscHook();
    // The face is cleared only while it still names this object; a model registered later keeps
    // its place.
    if (CModelHardwareFace::Get() == this)
        CModelHardwareFace::Set(nullptr);
}

// May run repeatedly: cached answers and lookups are dropped first, then the scan path comes up,
// and only then are the sub-models initialised and bound, so that they work on the tree as it is
// now. A scan path error does not end the sequence; the remaining models are still initialised.
void CModelHardware::Initialize() {
    GetPollThread();
    {
        // The lock covers only the clearing and is released at the end of the block, before the
        // slow device work starts.
        std::lock_guard lock(m_cacheGuard);
        m_filterWheels.clear();
        m_welvar = Presence::unknown;
        m_rotator = Presence::unknown;
    }
    ResetDeviceLookups();
    try {
        InitializeScanPath();
    } catch (const CLErrorPtr&) {
        // The failed device stays uninitialised and its error in the message list; the root names it.
    }
    // Binds afresh each time, so a beam splitter gone from the tree leaves nothing bound.
    m_pWelvar->InitializeInterface();
    m_pMicroscope->Initialize();
    m_pSettings->RebuildFilterWheels();
    // Follows a possible change of the tree since the constructor counted the AOTFs, and gives the
    // models their kinds.
    MatchAotfModels();
    m_pPanelbox->Initialize();
    m_pLaser->Initialize();
    CModelPinhole* pinhole = m_pPinhole;
    // The hook captures the pinhole model, not this object, and asks it at the time of each call,
    // so the answer follows the pinhole's current state.
    SetAiryDiscHook([pinhole] { return pinhole->CanSetAiryDisc(); });
    m_airyDiscHookInstalled = true;
}

// The flag lets this run more than once, from DeInitialize and again from the destructor, and
// keeps a model that installed no hook from clearing one set elsewhere.
void CModelHardware::RemoveAiryDiscHook() {
    if (m_airyDiscHookInstalled)
        SetAiryDiscHook({});
    m_airyDiscHookInstalled = false;
}

void CModelHardware::ResetDeviceLookups() {
    ResetDeviceCache();
}

void CModelHardware::DeInitialize() {
    // The hook goes first, so nobody asks the pinhole model about Airy discs while the devices are
    // being taken down.
    RemoveAiryDiscHook();
    m_pPanelbox->DeInitialize();
    m_pLaser->DeInitialize();
    m_pMicroscope->DeInitialize();
    m_pWelvar->DeInitializeInterface();
    try {
        DeInitializeScanPath();
    } catch (const CLErrorPtr&) {
        // A tree without a scan path has nothing of it to take down.
    }
}

bool CModelHardware::IsInitialized() const {
    return AreAllHardwareDevicesInitialized();
}

void CModelHardware::UpdateHardwareTreeFromFile(const CString& path) {
    // The update inserts and replaces devices, also when it fails half-way: nothing looked up before may
    // still be in the tree.
    try {
        UpdateHardwareTree(path);
    } catch (...) {
        // The lookups are reset on both ways out, and the error is passed on unchanged to the
        // caller.
        ResetDeviceLookups();
        throw;
    }
    ResetDeviceLookups();
}

// Asks the tree once per wheel kind and remembers the answer, a negative one included, until
// Initialize empties the list. The lock is held over the lookup as well, so two threads cannot
// enter the same kind twice.
bool CModelHardware::IsFilterWheelAvailable(LONG kind) {
    std::lock_guard lock(m_cacheGuard);
    for (const FilterWheelPresence& entry : m_filterWheels)
        if (entry.kind == kind)
            return entry.available;
    const bool available = ::GetFilterWheel(kind) != nullptr;
    m_filterWheels.push_back({kind, available});
    return available;
}

// Three states are needed to tell "not asked yet" from "absent"; with a plain bool a missing
// device would be looked up on every call. The question is put under the lock, so it is asked once
// even when several threads come first together.
bool CModelHardware::CachedPresence(Presence& cache, bool (*ask)()) {
    std::lock_guard lock(m_cacheGuard);
    if (cache == Presence::unknown)
        cache = ask() ? Presence::present : Presence::absent;
    return cache == Presence::present;
}

bool CModelHardware::HasRotator() {
    // The lambda captures nothing and therefore converts to the plain function pointer that
    // CachedPresence takes.
    return CachedPresence(m_rotator, [] { return ::GetRotator() != nullptr; });
}

bool CModelHardware::HasWelvar() {
    return CachedPresence(m_welvar, [] { return ::GetAotf(kWelvarKind) != nullptr; });
}

LONG CModelHardware::GetTriggerInputCount() const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl ? scanCtrl->GetInputTriggerCount() : 0;
}

void CModelHardware::GetTriggerInputs(std::vector<LONG>& inputs) const {
    CTriggerQualifierList list;
    if (const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit())
        scanCtrl->GetInputTriggerQualifiers(list);
    // Without a scan control unit the local list is empty, so the assignment clears whatever the
    // caller's vector held.
    inputs.assign(list.begin(), list.end());
}

void CModelHardware::GetTriggerOutputs(std::vector<LONG>& outputs) const {
    CTriggerQualifierList list;
    if (const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit())
        scanCtrl->GetOutputTriggerQualifiers(list);
    outputs.assign(list.begin(), list.end());
}

void CModelHardware::SetTriggerInputUsed(LONG input, bool used) {
    // Removing the input before adding it keeps it from being listed twice: marking input 3 as
    // used two times leaves one entry, and a single call with false removes it.
    std::erase(m_usedTriggerInputs, input);
    if (used)
        m_usedTriggerInputs.push_back(input);
}

bool CModelHardware::IsTriggerInputUsed(LONG input) const {
    return std::find(m_usedTriggerInputs.begin(), m_usedTriggerInputs.end(), input) !=
           m_usedTriggerInputs.end();
}

void CModelHardware::SetTriggersActive(bool active, LONG period) {
    if (CScanCtrlUnit* scanCtrl = GetScanCtrlUnit())
        scanCtrl->ArmTrigger(active, period);
}

bool CModelHardware::AreTriggersActive() const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl && scanCtrl->IsTriggerArmed();
}

bool CModelHardware::IsSafetyInterlockActive() const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl && scanCtrl->IsInterlockActive();
}

LONG CModelHardware::GetSystemType() const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    // Without a scan control unit the type is -1, not 0, and get_SystemType passes that value on
    // with S_OK.
    return scanCtrl ? scanCtrl->GetSystemType() : -1;
}

bool CModelHardware::HasFCSDevice() const {
    return GetFCSDevice() != nullptr;
}

bool CModelHardware::HasSpectrumAnalyzer() const {
    return GetSpectrumAnalyzer() != nullptr;
}

bool CModelHardware::IsScanFieldRotationAvailable() {
    return HasRotator();
}

// The Z galvo automation methods use the actuator without a null test of their own and rely on
// this check having passed just before.
bool CModelHardware::IsZGalvoAvailable() const {
    const CScanActuator* actuator = GetScanActuator(kZAxis);
    return actuator && actuator->IsInitialized();
}

bool CModelHardware::IsZDriveAvailable() const {
    const CMicroscopeStand* stand = GetMicroscopeStand();
    // The tests run from the outside in, stand before drive, so no pointer is used before it is
    // known. A true answer means that both exist and are initialised, which the Z drive methods
    // depend on.
    return stand && stand->IsInitialized() && stand->GetZDrive() && stand->GetZDrive()->IsInitialized();
}

// Sorts the active detection units by channel number: 1 to 10 are confocal, 100 is transmission,
// 1000 to 1003 are non-descanned. Channels 1, 2, 50, 100 and 1001 give 2, 1 and 1 with a result of
// 4, as channel 50 falls into no group.
LONG CModelHardware::CountDetectionUnitsByKind(LONG& confocal, LONG& transmission, LONG& nonDescanned) const {
    try {
        const CDetectionUnitArray units = GetDetectionUnits();
        // Counting goes into locals and the caller's variables are written only at the end. If the
        // lookup throws, the result is 0 and those variables keep their former values.
        LONG counts[3] = {0, 0, 0};
        // Active units are numbered from 1. The array size is only the upper bound, and the first
        // number without a unit ends the loop.
        for (LONG n = 1; n <= LONG(units.GetSize()); ++n) {
            const CDetectionUnit* unit = units.GetActiveUnit(n);
            if (!unit)
                break;
            const LONG channel = unit->GetChannel();
            if (channel >= 1 && channel <= 10)
                ++counts[0];
            else if (channel == 100)
                ++counts[1];
            else if (channel >= 1000 && channel <= 1003)
                ++counts[2];
        }
        confocal = counts[0];
        transmission = counts[1];
        nonDescanned = counts[2];
        return counts[0] + counts[1] + counts[2];
    } catch (const CLErrorPtr&) {
        return 0;
    }
}

LONG CModelHardware::GetActiveDetectionUnitChannel(LONG n) const {
    try {
        const CDetectionUnit* unit = GetDetectionUnits().GetActiveUnit(n);
        // Channel 0 stands for no unit, both for a number beyond the active units and for a failed
        // lookup; the counted channels above start at 1.
        return unit ? unit->GetChannel() : 0;
    } catch (const CLErrorPtr&) {
        return 0;
    }
}

// Gives the rotator or throws, so the callers can use the reference without a test. The line
// number recorded is the one in this helper, whoever called, so the text in need is what tells the
// callers apart in the message list.
CRotator& CModelHardware::Rotator(const wchar_t* need) const {
    CRotator* rotator = ::GetRotator();
    if (!rotator)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(need, kSource, __LINE__));
    return *rotator;
}

LONG CModelHardware::GetRotationDevMin() const {
    return Rotator(L"Need rotator to get rotation angle min").GetDevMin();
}

LONG CModelHardware::GetRotationDevMax() const {
    return Rotator(L"Need rotator to get rotation angle max").GetDevMax();
}

void CModelHardware::SetRotationAngleDev(LONG position) {
    // Without a rotator this throws, and the GUI update below is not reached. The application face
    // may be absent, in which case only the rotator moves.
    Rotator(L"Need rotator to set rotation angle").SetDevPosition(position, true);
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->UpdateGUI();
}

double CModelHardware::GetRotationAngle() const {
    CRotator& rotator = Rotator(L"Need rotator to get rotation angle");
    // The stored position is in device units; the rotator itself converts it to an angle.
    return rotator.DevToPhysicalAngle(rotator.GetDevPosition());
}

CString CModelHardware::GetRotationAngleUnit() const {
    return Rotator(L"Need rotator to get rotation angle unit").GetAngleUnit();
}

double CModelHardware::RotationDevToAngle(LONG position) const {
    return Rotator(L"Need rotator to get rotation angle min").DevToPhysicalAngle(position);
}

LONG CModelHardware::RotationAngleToDev(double angle) const {
    return Rotator(L"Need rotator to get rotation angle min").PhysicalToDevAngle(angle);
}

// Switching on goes through SetYLineSelectionActive and so also clears the previous selection and
// updates the GUI. Switching off only drops the two flags, without touching the application.
void CModelHardware::EnableYLineSelection(bool on) {
    m_bYLineSelectionEnabled = on;
    if (on)
        SetYLineSelectionActive(true);
    else
        m_bYLineSelectionActive = false;
}

void CModelHardware::SetYLineSelectionActive(bool on) {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    if (on && application) {
        // An old selection is cleared, and the windows are told, before the new one becomes
        // active. Deactivating skips this and keeps the selection.
        application->ClearYLineSelection();
        application->NotifyAllWindows();
    }
    m_bYLineSelectionActive = on;
    // The update follows the change of the flag, so a GUI that asks for the state during the
    // update gets the new value.
    if (application)
        application->UpdateGUI();
}

// Hands the switch to the AOTF models and to the spectrophotometer, microscope, settings, signal
// and Welvar models. The laser, panelbox and pinhole models are not told. A new sub-model with a
// virtual mode of its own has to be added to this list.
void CModelHardware::SetVirtualMode(bool on, LONG context) {
    // The state kept here decides whether anything changes, so the sub-models are not told the
    // same state twice through this method.
    if (on == m_virtualMode.IsVirtual())
        return;
    for (CModelAotf* aotf : m_aotfModels)
        aotf->SetVirtualMode(on, context);
    m_virtualMode.SetVirtualMode(on, context);
    m_pSpectrophotometer->SetVirtualMode(on, context);
    m_pMicroscope->SetVirtualMode(on, context);
    m_pSettings->SetVirtualMode(on, context);
    m_pSignal->SetVirtualMode(on, context);
    m_pWelvar->SetVirtualMode(on, context);
}

CPinholeFace* CModelHardware::GetPinhole() const {
    return m_pPinhole;
}

LONG CModelHardware::GetPhaseDev() const {
    LONG phase = 0;
    // The virtual mode has the first say: when OnRecord answers true, the value it left in phase
    // is final and the scan control unit is not asked.
    if (m_virtualMode.OnRecord(phase, 0,
                               [](const CVirtualScannerSettings& record) { return record.GetPhase(); }))
        return phase;
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl ? scanCtrl->GetPhase() : 0;
}

void CModelHardware::SetPhaseDev(LONG phase, bool publish) {
    // When OnRecord answers true the phase does not reach the scan control unit, and publish plays
    // no part.
    if (m_virtualMode.OnRecord([&](CVirtualScannerSettings& record) { record.SetPhase(phase); }))
        return;
    if (CScanCtrlUnit* scanCtrl = GetScanCtrlUnit())
        scanCtrl->SetPhase(phase, publish);
}

bool CModelHardware::IsPhaseYSupported() const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl && scanCtrl->UsesPhaseY();
}

void CModelHardware::SetPhaseYDev(LONG phase, bool publish) {
    if (IsPhaseYSupported())
        GetScanCtrlUnit()->SetPhaseY(phase, publish);
}

LONG CModelHardware::GetPhaseYDev() const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl ? scanCtrl->GetPhaseY() : 0;
}

LONG CModelHardware::GetPhaseDevMin() const {
    CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    if (!scanCtrl)
        return 0;
    // The read comes before the getter, so that the getter hands out the limit as the read has
    // left it in the unit. This also means that every call goes to the unit again.
    scanCtrl->ReadPhaseDevMin();
    return scanCtrl->GetPhaseDevMin();
}

LONG CModelHardware::GetPhaseDevMax() const {
    CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    if (!scanCtrl)
        return 0;
    scanCtrl->ReadPhaseDevMax();
    return scanCtrl->GetPhaseDevMax();
}

LONG CModelHardware::GetPhaseStepCount() const {
    // Both limits count as steps: -10 to 10 gives 21. The case without a unit is separate because
    // both limits would then read 0 and the formula would give 1.
    return GetScanCtrlUnit() ? GetPhaseDevMax() - GetPhaseDevMin() + 1 : 0;
}

double CModelHardware::PhaseToUnits(LONG phase) const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl ? scanCtrl->PhaseToDisplay(phase) : 0.0;
}

double CModelHardware::PhaseYToUnits(LONG phase) const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl ? scanCtrl->PhaseYToDisplay(phase) : 0.0;
}

LONG CModelHardware::UnitsToPhase(double value) const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl ? scanCtrl->DisplayToPhase(value) : 0;
}

LONG CModelHardware::GetLaserDiodePower() const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl ? scanCtrl->GetLaserDiodeValue() : 0;
}

double CModelHardware::LaserDiodePowerToUnits(LONG power) const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl ? scanCtrl->GetLaserDiodeReal(power) : 0.0;
}

void CModelHardware::GetLaserDiodePowerUnit(CString& unit) const {
    const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    unit = scanCtrl ? scanCtrl->GetLaserDiodeUnit() : CString(L"?");
}

CString CModelHardware::GetPhaseUnit() const {
    // The phase has an empty unit text while a scan control unit exists; the question mark stands
    // for its absence, as with the laser diode power.
    return GetScanCtrlUnit() ? CString() : CString(L"?");
}

// Converts a display value to device steps, limits it to the device range and publishes it. With
// limits of -100 and 100, a converted 250 becomes 100, -300 becomes -100, and 40 passes unchanged.
void CModelHardware::SetPhaseInUnits(double value) {
    CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    if (!scanCtrl)
        return;
    LONG phase = scanCtrl->DisplayToPhase(value);
    const LONG lowest = GetPhaseDevMin();
    const LONG highest = GetPhaseDevMax();
    if (phase >= highest)
        phase = highest;
    else if (phase <= lowest)
        phase = lowest;
    scanCtrl->SetPhase(phase, true);
}

void CModelHardware::SetPhaseYInUnits(double value) {
    // Uses the conversion for Y, which is separate from that of the X phase. Without phase Y the
    // call has no effect; SetPhaseY reports that case to its caller as S_FALSE.
    if (IsPhaseYSupported()) {
        CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
        scanCtrl->SetPhaseY(scanCtrl->DisplayToPhaseY(value), true);
    }
}

// Answers S_OK also without a scan control unit, when the value goes nowhere.
HRESULT CModelHardware::SetPhase(double value) {
    return AutomationCall([&] {
        SetPhaseInUnits(value);
        return S_OK;
    });
}

HRESULT CModelHardware::GetPhase(double* value) {
    return AutomationCall([&] {
        if (!value)
            return E_POINTER;
        // A missing scan control unit reads as 0.0 with S_OK, so the caller cannot tell it from a
        // real phase of 0.
        const CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
        *value = scanCtrl ? scanCtrl->PhaseToDisplay(scanCtrl->GetPhase()) : 0.0;
        return S_OK;
    });
}

HRESULT CModelHardware::SetPhaseY(double value) {
    return AutomationCall([&] {
        if (!IsPhaseYSupported())
            return S_FALSE;
        SetPhaseYInUnits(value);
        return S_OK;
    });
}

HRESULT CModelHardware::GetPhaseY(double* value) {
    return AutomationCall([&] {
        if (!value)
            return E_POINTER;
        // On S_FALSE the caller's variable is not written. The pointer is tested first, so a null
        // pointer gives E_POINTER even without phase Y.
        if (!IsPhaseYSupported())
            return S_FALSE;
        *value = PhaseYToUnits(GetPhaseYDev());
        return S_OK;
    });
}

HRESULT CModelHardware::get_Microscope(Microscope** microscope) {
    return HandOut(m_pMicroscope, IID_Microscope, microscope);
}

HRESULT CModelHardware::get_Spectrophotometer(Spectrophotometer** spectrophotometer) {
    return HandOut(m_pSpectrophotometer, IID_Spectrophotometer, spectrophotometer);
}

HRESULT CModelHardware::get_Laser(Laser** laser) {
    return HandOut(m_pLaser, IID_Laser, laser);
}

HRESULT CModelHardware::get_Panelbox(Panelbox** panelbox) {
    return HandOut(m_pPanelbox, IID_Panelbox, panelbox);
}

HRESULT CModelHardware::get_Welvar(Welvar** welvar) {
    return HandOut(m_pWelvar, IID_Welvar, welvar);
}

HRESULT CModelHardware::get_PFN(PFN** pfn) {
    // There is no separate model for this interface; the microscope model is asked for it.
    return HandOut(m_pMicroscope, IID_PFN, pfn);
}

// Runs the body only if the device is there. S_FALSE counts as success for the SUCCEEDED macro, so
// callers must compare with S_OK to learn whether anything was done. The availability test sits
// inside AutomationCall as well, so it runs under the same wrapper as the body.
template <class Available, class Body>
HRESULT CModelHardware::WhenAvailable(Available&& available, Body&& body) {
    return AutomationCall([&]() -> HRESULT { return available() ? body() : S_FALSE; });
}

// Does not look at out pointers: a method that returns a value tests its pointer before it calls
// this, or uses Answer instead.
template <class Body> HRESULT CModelHardware::WithFilterWheel(LONG kind, Body&& body) {
    return WhenAvailable([&] { return IsFilterWheelAvailable(kind); }, body);
}

HRESULT CModelHardware::SetFilter(LONG filterWheel, LONG filterIndex) {
    return WithFilterWheel(filterWheel, [&] {
        // Automation counts filters from 1, the settings model from 0, so filter 1 is passed on as
        // 0.
        m_pSettings->SetFilter(filterWheel, filterIndex - 1);
        // The wait belongs to the call: a script that goes on after S_OK expects the wheel to have
        // been waited for.
        m_pSettings->WaitForFilterWheel(filterWheel);
        return S_OK;
    });
}

HRESULT CModelHardware::SetFilterName(LONG filterWheel, BSTR filterName) {
    return WithFilterWheel(filterWheel, [&] {
        // The converted text is a temporary that lives until the end of this statement, so its
        // pointer is valid during the call but no longer.
        m_pSettings->SetFilterName(filterWheel, platform::BstrToWide(filterName).c_str());
        return S_OK;
    });
}

HRESULT CModelHardware::GetFilter(LONG filterWheel, LONG* filterIndex) {
    // Tested ahead of the wheel, so a null pointer is reported as such even when the wheel is
    // missing.
    if (!filterIndex)
        return E_POINTER;
    return WithFilterWheel(filterWheel, [&] {
        *filterIndex = m_pSettings->GetFilter(filterWheel) + 1;
        return S_OK;
    });
}

HRESULT CModelHardware::GetFilterName(LONG filterWheel, BSTR* filterName) {
    if (!filterName)
        return E_POINTER;
    return WithFilterWheel(filterWheel, [&] {
        *filterName = platform::AllocBstr(m_pSettings->GetFilterName(filterWheel).GetString());
        // The caller receives a newly allocated string and has to free it; a null from the
        // allocation becomes E_OUTOFMEMORY.
        return *filterName ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CModelHardware::EnableDevicePolling(BOOL enable) {
    return AutomationCall([&] {
        // VARIANT_TRUE is -1, and only that value resumes the thread; any other value pauses it.
        if (enable == VARIANT_TRUE)
            GetPollThread()->Resume();
        else
            GetPollThread()->Pause();
        return S_OK;
    });
}

HRESULT CModelHardware::EnableBeamParking() {
    return AutomationCall([] {
        if (CScanCtrlUnit* scanCtrl = GetScanCtrlUnit())
            scanCtrl->EnableBeamParking();
        return S_OK;
    });
}

HRESULT CModelHardware::get_SystemType(ESystemType* systemType) {
    return AutomationCall([&] {
        if (!systemType)
            return E_POINTER;
        *systemType = ESystemType(GetSystemType());
        return S_OK;
    });
}

HRESULT CModelHardware::SetDetectorGain(EChannel channel, double value) {
    return AutomationCall([&] {
        // The caller's value is in physical units and is first converted for this very channel, so
        // the same number can mean different device values on two channels. GetDetectorGain goes
        // the opposite way.
        m_pSignal->SetDetectorGain(m_pSignal->PhysicalToHighVoltage(value, channel), channel, true);
        return S_OK;
    });
}

HRESULT CModelHardware::GetDetectorGain(EChannel channel, double* value) {
    return AutomationCall([&] {
        if (!value)
            return E_POINTER;
        *value = m_pSignal->HighVoltageToPhysical(m_pSignal->GetDetectorGain(channel), channel);
        return S_OK;
    });
}

HRESULT CModelHardware::SetDetectorOffset(EChannel channel, double value) {
    return AutomationCall([&] {
        // Follows the same path as the gain: convert for the channel, then set the device value.
        m_pSignal->SetDetectorOffset(m_pSignal->PhysicalToVideoOffset(value, channel), channel, true);
        return S_OK;
    });
}

HRESULT CModelHardware::GetDetectorOffset(EChannel channel, double* value) {
    return AutomationCall([&] {
        if (!value)
            return E_POINTER;
        *value = m_pSignal->VideoOffsetToPhysical(m_pSignal->GetDetectorOffset(channel), channel);
        return S_OK;
    });
}

HRESULT CModelHardware::SetDetUnitPreampMode(EChannel channel, LONG preampMode) {
    // A unit without preamp modes is answered with S_FALSE and the mode is not passed on.
    return WhenAvailable([&] { return m_pSignal->HasPreampModes(channel); },
                         [&] {
                             m_pSignal->SetPreampMode(channel, preampMode);
                             return S_OK;
                         });
}

HRESULT CModelHardware::GetDetUnitPreampMode(EChannel channel, LONG* preampMode) {
    if (!preampMode)
        return E_POINTER;
    return WhenAvailable([&] { return m_pSignal->HasPreampModes(channel); },
                         [&] {
                             *preampMode = m_pSignal->GetPreampMode(channel);
                             return S_OK;
                         });
}

HRESULT CModelHardware::AutoCalibrateDetectionUnit(EChannel channel) {
    return WhenAvailable([&] { return m_pSignal->CanAutoCalibrate(channel); },
                         [&] {
                             m_pSignal->AutoCalibrateDetectionUnit(channel);
                             return S_OK;
                         });
}

HRESULT CModelHardware::SetRefCorrection(EChannel channel, BOOL on) {
    return WhenAvailable([&] { return m_pSignal->HasReferenceCorrection(channel); },
                         [&] {
                             // VARIANT_TRUE switches the correction on and any other value
                             // switches it off. The GUI is updated after either change, if an
                             // application is registered.
                             if (on == VARIANT_TRUE)
                                 m_pSignal->EnableReferenceCorrection(channel);
                             else
                                 m_pSignal->DisableReferenceCorrection(channel);
                             if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
                                 application->UpdateGUI();
                             return S_OK;
                         });
}

HRESULT CModelHardware::GetRefCorrection(EChannel channel, BOOL* on) {
    if (!on)
        return E_POINTER;
    return WhenAvailable([&] { return m_pSignal->HasReferenceCorrection(channel); },
                         [&] {
                             *on = m_pSignal->GetReferenceCorrection(channel) ? VARIANT_TRUE : VARIANT_FALSE;
                             return S_OK;
                         });
}

// The common form of the reading methods: null pointer first, then availability, then the value.
// The caller's variable is written only after the body has delivered, so on S_FALSE or an
// exception from the body it keeps its old content.
template <class T, class Available, class Body>
HRESULT CModelHardware::Answer(T* out, Available&& available, Body&& body) {
    if (!out)
        return E_POINTER;
    return WhenAvailable(available, [&] {
        *out = body();
        return S_OK;
    });
}

HRESULT CModelHardware::ActivateDetectionUnit(EChannel channel) {
    return AutomationCall([&] {
        m_pSignal->SetDetectionUnitActive(true, channel);
        return S_OK;
    });
}

HRESULT CModelHardware::DeactivateDetectionUnit(EChannel channel) {
    return AutomationCall([&] {
        m_pSignal->SetDetectionUnitActive(false, channel);
        return S_OK;
    });
}

HRESULT CModelHardware::SetScanFieldRotation(double angle) {
    // The check comes first because the rotation functions throw without a rotator; an absent one
    // thus becomes S_FALSE instead of an error in the message list.
    return WhenAvailable([&] { return IsScanFieldRotationAvailable(); },
                         [&] {
                             SetRotationAngleDev(RotationAngleToDev(angle));
                             return S_OK;
                         });
}

// Gives the angle that belongs to the lowest device position; the conversion decides the value,
// and no angles are compared. The maximum works alike from the highest position.
HRESULT CModelHardware::get_ScanFieldRotationMin(double* angle) {
    return Answer(
        angle, [&] { return IsScanFieldRotationAvailable(); },
        [&] { return RotationDevToAngle(GetRotationDevMin()); });
}

HRESULT CModelHardware::get_ScanFieldRotationMax(double* angle) {
    return Answer(
        angle, [&] { return IsScanFieldRotationAvailable(); },
        [&] { return RotationDevToAngle(GetRotationDevMax()); });
}

HRESULT CModelHardware::get_ZPosZGalvo(double* position) {
    return Answer(
        position, [&] { return IsZGalvoAvailable(); },
        [] {
            // The pointer is used untested because IsZGalvoAvailable has just found the actuator
            // within the same call.
            const CScanActuator* actuator = GetScanActuator(kZAxis);
            return actuator->DevToPhysicalPosition(actuator->GetPosition());
        });
}

HRESULT CModelHardware::put_ZPosZGalvo(double position) {
    return WhenAvailable([&] { return IsZGalvoAvailable(); },
                         [&] {
                             CScanActuator* actuator = GetScanActuator(kZAxis);
                             // The position arrives in physical units and the actuator converts it
                             // itself before it is set.
                             actuator->SetPosition(actuator->PhysicalToDevPosition(position), true);
                             return S_OK;
                         });
}

HRESULT CModelHardware::get_ZPosZDrive(double* position) {
    return Answer(
        position, [&] { return IsZDriveAvailable(); },
        [] {
            // Stand and drive are used untested; IsZDriveAvailable has confirmed both just before.
            const CZDriveActuator* zDrive = GetMicroscopeStand()->GetZDrive();
            return zDrive->ControlToMicrons(zDrive->GetPosition(), false);
        });
}

HRESULT CModelHardware::put_ZPosZDrive(double position) {
    return WhenAvailable([&] { return IsZDriveAvailable(); },
                         [&] {
                             CZDriveActuator* zDrive = GetMicroscopeStand()->GetZDrive();
                             // The drive takes control units, so the microns are converted by the
                             // same drive that is then moved.
                             zDrive->SetPosition(zDrive->MicronsToControl(position), true, false, false);
                             return S_OK;
                         });
}

// Shared by the three shutters, which differ only in the pair of settings members passed in. The
// explicit BOOL casts give the lambda a result of the same type as the caller's variable, and an
// open shutter reads as VARIANT_TRUE, that is -1.
template <class Has, class Reader> HRESULT CModelHardware::GetShutter(BOOL* open, Has has, Reader get) {
    CModelSettings* settings = m_pSettings;
    return Answer(
        open, [settings, has] { return (settings->*has)(); },
        [settings, get] { return (settings->*get)() ? BOOL(VARIANT_TRUE) : BOOL(VARIANT_FALSE); });
}

// The counterpart for writing: the shutter opens for VARIANT_TRUE and closes for any other value.
// An absent shutter gives S_FALSE without a write.
template <class Has, class Writer> HRESULT CModelHardware::PutShutter(BOOL open, Has has, Writer set) {
    CModelSettings* settings = m_pSettings;
    return WhenAvailable([settings, has] { return (settings->*has)(); },
                         [settings, set, open] {
                             (settings->*set)(open == VARIANT_TRUE);
                             return S_OK;
                         });
}

HRESULT CModelHardware::get_VisibleShutter(BOOL* open) {
    return GetShutter(open, &CModelSettings::HasVisibleShutter, &CModelSettings::GetVisibleShutter);
}

HRESULT CModelHardware::put_VisibleShutter(BOOL open) {
    return PutShutter(open, &CModelSettings::HasVisibleShutter, &CModelSettings::SetVisibleShutter);
}

HRESULT CModelHardware::get_UVShutter(BOOL* open) {
    return GetShutter(open, &CModelSettings::HasUVShutter, &CModelSettings::GetUVShutter);
}

HRESULT CModelHardware::put_UVShutter(BOOL open) {
    return PutShutter(open, &CModelSettings::HasUVShutter, &CModelSettings::SetUVShutter);
}

HRESULT CModelHardware::get_MPShutter(BOOL* open) {
    return GetShutter(open, &CModelSettings::HasMPShutter, &CModelSettings::GetMPShutter);
}

HRESULT CModelHardware::put_MPShutter(BOOL open) {
    return PutShutter(open, &CModelSettings::HasMPShutter, &CModelSettings::SetMPShutter);
}

HRESULT CModelHardware::SetLaserLineIntensity(LONG qualifier, LONG laserLine, double intensity) {
    return WhenAvailable([&] { return m_pSettings->HasAotfModel(qualifier); },
                         [&] {
                             // The intensity is converted by the AOTF model of the same qualifier,
                             // since the device range belongs to that AOTF. HasAotfModel has to be
                             // true before the found model is used without a test.
                             const LONG value = FindAotfModel(qualifier)->PhysicalToDevIntensity(intensity);
                             m_pSettings->SetLaserLineIntensity(qualifier, laserLine - 1, value, 0);
                             return S_OK;
                         });
}

HRESULT CModelHardware::GetLaserLineIntensity(LONG qualifier, LONG laserLine, double* intensity) {
    return Answer(
        intensity, [&] { return m_pSettings->HasAotfModel(qualifier); },
        [&] {
            CAotfModelFace* aotf = FindAotfModel(qualifier);
            // Reads the device value of the line and converts it with the same model, the reverse
            // of the setter.
            return aotf->DevToPhysicalIntensity(aotf->GetLaserLineIntensity(laserLine - 1, 0));
        });
}

HRESULT CModelHardware::SetLUT(EChannel channel, BSTR lutName) {
    return AutomationCall([&] {
        m_pSettings->SetChannelLut(channel, platform::BstrToWide(lutName).c_str());
        return S_OK;
    });
}

// Reads through Answer rather than WithFilterWheel, because Answer also tests the out pointer; the
// two limits below do the same.
HRESULT CModelHardware::GetFilterSpectrum(LONG filterWheel, double* degrees) {
    return Answer(
        degrees, [&] { return IsFilterWheelAvailable(filterWheel); },
        [&] { return m_pSettings->GetFilterSpectrum(filterWheel); });
}

HRESULT CModelHardware::SetFilterSpectrum(LONG filterWheel, double degrees) {
    return WithFilterWheel(filterWheel, [&] {
        m_pSettings->SetFilterSpectrum(filterWheel, degrees);
        return S_OK;
    });
}

HRESULT CModelHardware::GetFilterSpectrumMin(LONG filterWheel, double* degrees) {
    return Answer(
        degrees, [&] { return IsFilterWheelAvailable(filterWheel); },
        [&] { return m_pSettings->GetFilterSpectrumMin(filterWheel); });
}

HRESULT CModelHardware::GetFilterSpectrumMax(LONG filterWheel, double* degrees) {
    return Answer(
        degrees, [&] { return IsFilterWheelAvailable(filterWheel); },
        [&] { return m_pSettings->GetFilterSpectrumMax(filterWheel); });
}

HRESULT CModelHardware::EnableXBlanking(BOOL on) {
    return AutomationCall([&] {
        // Reaches the AOTF of kind 10 directly, not through its model. Without such an AOTF
        // nothing is switched, yet the answer is S_OK.
        if (CAotf* visible = ::GetAotf(kVisibleAotfKind))
            visible->EnableXBlanking(on == VARIANT_TRUE);
        return S_OK;
    });
}

HRESULT CModelHardware::SetPinholeMicrons(double value) {
    return WhenAvailable([&] { return m_pPinhole->IsAvailable(); },
                         [&] {
                             // The pinhole model expects metres: 50 microns become 0.00005 before
                             // the conversion to a device position.
                             m_pPinhole->SetPosition(m_pPinhole->FromPhysical(value * 1e-6));
                             return S_OK;
                         });
}

// Multiplies the metres from the pinhole model by a million, so 0.00005 reads as 50 microns, the
// reverse of the setter.
HRESULT CModelHardware::GetPinholeMicrons(double* value) {
    return Answer(
        value, [&] { return m_pPinhole->IsAvailable(); },
        [&] { return m_pPinhole->ToPhysical(m_pPinhole->GetPinholePosition()) * 1e6; });
}

HRESULT CModelHardware::SetPinholeDev(LONG value) {
    return WhenAvailable([&] { return m_pPinhole->IsAvailable(); },
                         [&] {
                             // The value is already a device position and is passed on without
                             // conversion, unlike microns and Airy units.
                             m_pPinhole->SetPosition(value);
                             return S_OK;
                         });
}

HRESULT CModelHardware::GetPinholeDev(LONG* value) {
    return Answer(
        value, [&] { return m_pPinhole->IsAvailable(); }, [&] { return m_pPinhole->GetPinholePosition(); });
}

HRESULT CModelHardware::SetPinholeAiryDisc(double airyDisc) {
    // Asks for IsReady, where the other pinhole methods ask for IsAvailable.
    return WhenAvailable([&] { return m_pPinhole->IsReady(); },
                         [&] {
                             // The position depends on the current objective as well as on the
                             // Airy value, and it is worked out once, at this call. After a change
                             // of objective the same Airy value can mean another position, so the
                             // caller has to set it again.
                             m_pPinhole->SetPosition(
                                 m_pPinhole->FromAiryUnits(airyDisc, m_pMicroscope->GetCurrentObjective()));
                             return S_OK;
                         });
}
