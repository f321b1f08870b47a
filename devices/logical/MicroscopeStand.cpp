/*
 * Runs the microscope stand as one device made of its child components and the stand driver.
 * Initialize brings up the driver, finds the children, initialises them in order and then starts
 * the background focus refresh; DeInitialize undoes this, ending the refresh first. The component
 * pointers link to children found by exact class and are null while a component is absent, so the
 * queries and setters test them and answer with a neutral value. Questions about the stand itself
 * go to the driver, and stage start-up lowers the focus or asks the operator to clear the way.
 */
#include "devices/logical/MicroscopeStand.h"

#include "devices/logical/DigitalCamera.h"
#include "devices/logical/DriverChoices.h"
#include "devices/logical/Joystick.h"
#include "devices/logical/Objective.h"
#include "devices/logical/StandComponents.h"
#include "devices/logical/Turret.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/ZDriveActuator.h"
#include "foundation/LMessageManager.h"
#include "platform/UiHooks.h"

IMPLEMENT_SERIAL(CMicroscopeStand, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"MicroscopeStand";

// The first direct child of exactly that class.
template <class T> T* FindChild(const CDevice& parent) {
    T* found = nullptr;
    ForEachChildOf<T>(parent, [&](T& child) {
        // The walk visits all matching children, so the first hit has to be held against later
        // ones. The exact class test leaves out children of a derived class.
        if (!found && child.GetRuntimeClass() == T::GetThisClass())
            found = &child;
    });
    return found;
}

template <class T> void InitializeLinked(T* component) {
    if (component)
        component->Initialize();
}

} // namespace

int CMicroscopeStand::ShowBox(const CString& text, UINT style) {
    // Returns the button pressed, which InitializeStage compares with IDYES.
    return platform::ShowMessageBox(text.Str(), platform::ApplicationName(), style);
}

CMicroscopeStand::CMicroscopeStand() = default;

CMicroscopeStand::~CMicroscopeStand() {
    // The refresh calls back into this object, so it has to end before the members are destroyed.
    m_zWideUpdate.Stop();
}

CXYZStage* CMicroscopeStand::GetStage() const {
    // Callers get null for a declined stage although the component is still linked;
    // IsStageDeclined tells the two cases apart.
    return m_bStageInUse ? m_pStage : nullptr;
}

bool CMicroscopeStand::GetStandModeFlag(bool checked) const {
    // With checked false the driver is asked without the initialisation check. Without a driver
    // the answer is false.
    if (checked)
        CheckInitialized(false);
    IDrvMicroscopeStandDevice* stand = StandDriver();
    return stand && stand->GetStandModeFlag();
}

bool CMicroscopeStand::IsTurretMover(bool checked) const {
    if (checked)
        CheckInitialized(false);
    IDrvMicroscopeStandDevice* stand = StandDriver();
    return stand && stand->IsTurretMover();
}

bool CMicroscopeStand::IsInverseZForTopography(bool checked) const {
    // True only when neither flag is set. Without a driver both are false, so the answer is then
    // true.
    return !IsTurretMover(checked) && !GetStandModeFlag(checked);
}

bool CMicroscopeStand::CanTurnTurret() const {
    CheckInitialized(false);
    IDrvMicroscopeStandDevice* stand = StandDriver();
    return stand && stand->CanTurnTurret();
}

LONG CMicroscopeStand::GetStandType() const {
    CheckInitialized(false);
    IDrvMicroscopeStandDevice* stand = StandDriver();
    return stand ? stand->GetStandType() : 0;
}

double CMicroscopeStand::GetMagnificationFactor() const {
    CheckInitialized(false);
    IDrvMicroscopeStandDevice* stand = StandDriver();
    // Without a driver the factor is 0.0, so a caller that divides by it has to test it first.
    return stand ? stand->GetMagnificationFactor() : 0.0;
}

CMicLensSdkDB* CMicroscopeStand::GetLensDatabase() const {
    IDrvMicroscopeStandDevice* stand = StandDriver();
    return stand ? stand->GetLensDatabase() : nullptr;
}

bool CMicroscopeStand::HasAutofocus() const {
    IDrvMicroscopeStandDevice* stand = StandDriver();
    return stand && stand->HasAutofocus();
}

void CMicroscopeStand::StartAutofocus(LONG samples) {
    if (IDrvMicroscopeStandDevice* stand = StandDriver())
        stand->StartAutofocus(samples);
}

void CMicroscopeStand::SetCameraHostWindow(HWND window) {
    m_cameraHostWindow = window;
    // A null window is stored but not passed to the camera. Before initialisation the window is
    // only kept, and InitializeComponents hands it over.
    if (window == HWND{} || !IsInitialized() || !m_pCamera)
        return;
    m_pCamera->SetHostWindow(window);
    m_pCamera->Start();
}

bool CMicroscopeStand::HasComponent(LONG kind) const {
    switch (kind) {
    case kTube:
        return m_pTube;
    case kTubeOptic:
        return m_pTubeOptic;
    // Cube and shutter are both parts of the fluorescence module, so they are present or absent
    // together.
    case kFilterCube:
    case kFluorescenceShutter:
        return m_pFluorescence;
    case kLampManagement:
        return m_pTurret && m_pTurret->HasLampManagement();
    default:
        return false;
    }
}

LONG CMicroscopeStand::GetComponentState(LONG kind) const {
    switch (kind) {
    case kTube:
        return m_pTube ? m_pTube->GetPosition(1) : -1;
    case kTubeOptic:
        return m_pTubeOptic ? m_pTubeOptic->GetPosition() : -1;
    case kFilterCube:
        return m_pFluorescence ? m_pFluorescence->GetPosition() : -1;
    case kLampManagement:
        // Any turret gets an answer here, even one without lamp management; HasComponent tells
        // whether it has it.
        return m_pTurret ? LONG(m_pTurret->GetLampManagement()) : -1;
    case kFluorescenceShutter:
        // Shutter position 2 is reported as 1 and every other position as 0. SetComponentState
        // maps the values back the same way.
        return m_pFluorescence ? LONG(m_pFluorescence->GetShutterPosition() == 2) : -1;
    default:
        return -1;
    }
}

// Each case moves the component and then reads it back, so the result tells where it really
// stands, not just that the command was sent. The 1 passed to the tube selects its first prism.
bool CMicroscopeStand::SetComponentState(LONG kind, LONG value) {
    switch (kind) {
    case kTube:
        if (!m_pTube)
            return false;
        m_pTube->SetPosition(value, 1);
        return m_pTube->GetPosition(1) == value;
    case kTubeOptic:
        if (!m_pTubeOptic)
            return false;
        m_pTubeOptic->SetPosition(value);
        return m_pTubeOptic->GetPosition() == value;
    case kFilterCube:
        if (!m_pFluorescence)
            return false;
        m_pFluorescence->SetPosition(value);
        return m_pFluorescence->GetPosition() == value;
    case kLampManagement:
        if (!m_pTurret)
            return false;
        m_pTurret->SetLampManagement(value == 1);
        // Lamp management has only two states: 1 switches it on and any other value off, and the
        // read-back is compared in that form.
        return m_pTurret->GetLampManagement() == (value == 1);
    case kFluorescenceShutter: {
        if (!m_pFluorescence)
            return false;
        // 1 becomes shutter position 2 and any other value position 1, so a value of 7 also sets
        // position 1 and succeeds when it is read back.
        const LONG position = value == 1 ? 2 : 1;
        m_pFluorescence->SetShutterPosition(position);
        return m_pFluorescence->GetShutterPosition() == position;
    }
    default:
        return false;
    }
}

bool CMicroscopeStand::GetComponentPositionRange(LONG kind, LONG& first, LONG& last) const {
    LONG count = 0;
    if (kind == kTube && m_pTube) {
        // The tube's count call also fills a text, which is not needed here.
        CString text;
        count = m_pTube->GetPositionCount(text);
    } else if (kind == kTubeOptic && m_pTubeOptic) {
        count = m_pTubeOptic->GetPositionCount();
    } else if (kind == kFilterCube && m_pFluorescence) {
        count = m_pFluorescence->GetPositionCount();
    } else {
        // The two-state kinds, lamp management and shutter, have no range. The outputs stay
        // untouched on this path.
        return false;
    }
    // Positions count from 1: a count of 6 gives 1 to 6. A count of 0 gives first 1 and last 0, an
    // empty range that still returns true.
    first = 1;
    last = count;
    return true;
}

bool CMicroscopeStand::GetComponentPositionName(LONG kind, LONG index, CString& name) const {
    // The value GetPortName answers for an index without a port. Only the tube reports a bad index
    // this way; the other kinds return true whatever name they get.
    constexpr LONG kNoSuchPort = 100;
    if (kind == kTube && m_pTube)
        return m_pTube->GetPortName(name, index, 1) != kNoSuchPort;
    if (kind == kTubeOptic && m_pTubeOptic)
        name = m_pTubeOptic->GetPositionName(index);
    else if (kind == kFilterCube && m_pFluorescence)
        name = m_pFluorescence->GetPositionName(index);
    else
        return false;
    return true;
}

bool CMicroscopeStand::IsComponentSimulated(LONG kind) const {
    if (kind == kTube && m_pTube)
        return m_pTube->IsSimulated();
    if (kind == kTubeOptic && m_pTubeOptic)
        return m_pTubeOptic->IsSimulated();
    if ((kind == kFilterCube || kind == kFluorescenceShutter) && m_pFluorescence)
        return m_pFluorescence->IsSimulated();
    return false;
}

bool CMicroscopeStand::IsTubeAtPositionOne() const {
    // A stand without a tube counts as being at position one.
    return !m_pTube || m_pTube->GetPosition(1) == 1;
}

bool CMicroscopeStand::HasTurretHomePosition() const {
    return m_pTurret && m_pTurret->HasHomePosition();
}

bool CMicroscopeStand::IsZWideMode() const {
    return m_pZDrive && m_pZDrive->IsZWideMode();
}

bool CMicroscopeStand::IsUpperThresholdSet() const {
    return m_pZDrive && m_pZDrive->IsUpperThresholdSet();
}

void CMicroscopeStand::StoreParfocalPosition(LONG hole, LONG z) {
    if (m_pZDrive && m_pTurret)
        m_pTurret->SetParfocality(z, hole);
}

void CMicroscopeStand::StoreFocusLowPosition(LONG hole, LONG z) {
    if (m_pZDrive && m_pTurret)
        m_pTurret->SetFocusLowering(z, hole);
}

void CMicroscopeStand::SetParfocalityFromCurrentZ(LONG hole) {
    if (!m_pZDrive || !m_pTurret)
        return;
    // Read once, so that the parfocal position and the lower threshold get the same value even if
    // the drive moves in between.
    const LONG z = m_pZDrive->GetPosition();
    StoreParfocalPosition(hole, z);
    SetLowerThreshold(z);
}

void CMicroscopeStand::SetFocusLoweringFromCurrentZ(LONG hole) {
    if (m_pZDrive && m_pTurret)
        StoreFocusLowPosition(hole, m_pZDrive->GetPosition());
}

bool CMicroscopeStand::GetFocusThresholds(LONG& lower, LONG& upper) const {
    return m_pZDrive && m_pZDrive->GetThresholds(lower, upper);
}

void CMicroscopeStand::SetLowerThreshold(LONG value) {
    ReplaceThreshold(value, true);
}

void CMicroscopeStand::SetUpperThreshold(LONG value) {
    ReplaceThreshold(value, false);
}

void CMicroscopeStand::ReplaceThreshold(LONG value, bool lower) {
    if (!m_pZDrive)
        return;
    // The drive takes both thresholds together, so the other one is read and written back. With
    // 100 and 900 set, a new upper value of 800 writes 100 and 800. When the drive has none, a
    // lower value of 500 writes 500 and 0.
    LONG thresholds[2] = {0, 0};
    if (!m_pZDrive->GetThresholds(thresholds[0], thresholds[1]))
        thresholds[0] = thresholds[1] = 0;
    thresholds[lower ? 0 : 1] = value;
    m_pZDrive->SetThresholds(thresholds[0], thresholds[1]);
}

LONG CMicroscopeStand::MoveFocusLowering(bool lower) {
    // Without a z-drive the answer is 0, which InitializeStageDevice treats as a manual
    // microscope.
    return m_pZDrive ? m_pZDrive->MoveFocusLowering(lower) : 0;
}

CObjective* CMicroscopeStand::GetCurrentObjective() const {
    // The link is null before Initialize and after DeInitialize, so the turret is then looked up
    // among the children.
    const CTurret* turret = m_pTurret ? m_pTurret : FindChild<CTurret>(*this);
    return turret ? turret->GetCurrentObjective() : nullptr;
}

void CMicroscopeStand::CheckTubeOpticForScan() {
    // The driver prepares for the scan in any case; the conditions below only decide about the
    // warning.
    if (IDrvMicroscopeStandDevice* stand = StandDriver())
        stand->PrepareForScan();
    // Only a manual tube optic needs the operator.
    if (!m_bHasShutter1 || !m_pTubeOptic || !m_pTubeOptic->IsInitialized() || !m_pTubeOptic->IsManual())
        return;
    if (m_pTubeOptic->GetScanPosition() != m_pTubeOptic->GetPosition())
        ShowBox(L"Please check position of tube optic lens for SCAN mode !", MB_OK | MB_ICONWARNING);
}

void CMicroscopeStand::WakeZWideUpdate() {
    m_zWideUpdate.Wake();
}

bool CMicroscopeStand::HasStandError() const {
    IDrvMicroscopeStandDevice* stand = StandDriver();
    return stand && stand->HasStandError();
}

bool CMicroscopeStand::IsInitialized() const {
    // The stand counts as initialised only when its own flag, the driver and every linked
    // component below agree.
    const CPhysicalDevice* driver = GetPhysicalDevice();
    if (!CDevice::IsInitialized() || !driver || !driver->IsInitialized())
        return false;
    // Stage, camera and joystick are left out: a declined stage or a camera without a host window
    // must not keep the whole stand from counting as initialised.
    const CDevice* components[] = {m_pZDrive,       m_pTurret,    m_pTube,     m_pTubeOptic,
                                   m_pFluorescence, m_pDICTurret, m_pCondenser};
    for (const CDevice* component : components)
        if (component && !component->IsInitialized())
            return false;
    return true;
}

void CMicroscopeStand::FindComponents() {
    m_pZDrive = FindChild<CZDriveActuator>(*this);
    m_pTurret = FindChild<CTurret>(*this);
    m_pTube = FindChild<CTube>(*this);
    m_pTubeOptic = FindChild<CTubeOptic>(*this);
    m_pFluorescence = FindChild<CFluorescenceModule>(*this);
    m_pStage = FindChild<CXYZStage>(*this);
    m_pCamera = FindChild<CDigitalCamera>(*this);
    m_pJoystick = FindChild<CJoystick>(*this);
    m_pDICTurret = FindChild<CDICTurret>(*this);
    m_pCondenser = FindChild<CCondenserTurret>(*this);
}

void CMicroscopeStand::ClearComponents() {
    m_pZDrive = nullptr;
    m_pTurret = nullptr;
    m_pTube = nullptr;
    m_pTubeOptic = nullptr;
    m_pFluorescence = nullptr;
    m_pStage = nullptr;
    m_pCamera = nullptr;
    m_pJoystick = nullptr;
    m_pDICTurret = nullptr;
    m_pCondenser = nullptr;
}

void CMicroscopeStand::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        // The driver comes first, since the steps below ask it about the stand. A repeated call
        // initialises only the driver again and leaves at the next test.
        driver.Initialize();
        if (CDevice::IsInitialized())
            return;
        // The own flag is set before the components start. DeInitialize returns at once without
        // it, so a failure further down could otherwise not be cleaned up.
        CDevice::Initialize();
        IDrvMicroscopeStandDevice* stand = StandDriver();
        CObjectiveArray objectives;
        if (CDeviceContainer* container = GetContainer())
            for (CDevice* device : container->GetDevices())
                if (device->GetRuntimeClass() == RUNTIME_CLASS(CObjective))
                    objectives.push_back(static_cast<CObjective*>(device));
        // The objectives get their data before the turret and the other components are
        // initialised.
        if (stand)
            stand->FillObjectives(&objectives);
        FindComponents();
        m_bStageInUse = true;
        if (stand) {
            stand->SetStopOnStandError(false);
            stand->SetComponentsOffline(false);
        }
        InitializeComponents();
        DetectSwitchableComponents();
        if (!m_bModesSwitchable && m_pTurret)
            m_pTurret->SetLampAdjustOnMove(true);
        m_bHasShutter1 = GetShutter(1) != nullptr;
        // A table that was loaded is kept. Otherwise it is built here, after the switchable
        // components are detected and before SetMode needs it.
        if (!m_bModeTableLoaded)
            BuildModeTable();
        if (m_bModesSwitchable)
            SetMode(kVisual);
        // Started last, so no refresh runs while the components are coming up. The position read
        // is dropped; the reading itself is the purpose.
        m_zWideUpdate.Start([this] {
            if (m_pZDrive)
                m_pZDrive->GetPosition();
        });
    });
}

void CMicroscopeStand::InitializeComponents() {
    // The z-drive has to be ready before the stage, because InitializeStageDevice lowers the focus
    // through it.
    InitializeLinked(m_pZDrive);
    InitializeLinked(m_pTurret);
    InitializeLinked(m_pTube);
    InitializeLinked(m_pTubeOptic);
    InitializeLinked(m_pDICTurret);
    InitializeLinked(m_pCondenser);
    if (m_pFluorescence) {
        m_pFluorescence->Initialize();
        // The cube in place at start is the one a mode with cube 0 returns to until another is
        // remembered.
        m_nRememberedCube = m_pFluorescence->GetPosition();
    }
    InitializeStage();
    InitializeLinked(m_pJoystick);
    // Without a host window the camera is not started here; SetCameraHostWindow does it later.
    if (m_pCamera && m_cameraHostWindow != HWND{}) {
        m_pCamera->SetHostWindow(m_cameraHostWindow);
        m_pCamera->Start();
    }
}

void CMicroscopeStand::InitializeStage() {
    if (!m_pStage)
        return;
    if (m_bKeepStageAnswer) {
        if (m_bStageInUse)
            InitializeStageDevice();
        return;
    }
    CString question;
    // Both texts hold one %s for the stage name, and a changed text must keep it. The stand mode
    // flag decides which parts the operator is warned about.
    question.Format(
        GetStandModeFlag(true)
            ? L"Initialize Stage: %s ?\n\nIf yes, please protect microscope condenser by limiting "
              L"stage working area !"
            : L"Initialize Stage: %s ?\n\nIf yes, please protect turret by limiting stage working "
              L"area\nand watch out for condenser before microscope stage\nis moved to lower limit !",
        m_pStage->GetName().GetString());
    if (ShowBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // The stage stays linked, so InitializeDeclinedStage can still bring it up later.
        m_bStageInUse = false;
        return;
    }
    InitializeStageDevice();
}

void CMicroscopeStand::InitializeDeclinedStage() {
    // The test also ensures that there is a stage, which InitializeStageDevice uses without
    // checking.
    if (IsStageDeclined())
        InitializeStageDevice();
}

void CMicroscopeStand::InitializeStageDevice() {
    switch (MoveFocusLowering(true)) {
    // The focus was lowered, so the stage can move without the operator's help, and the objectives
    // go back afterwards.
    case 1:
        m_pStage->Initialize();
        MoveFocusLowering(false);
        break;
    case 2:
        // The box comes before the stage is initialised, since the operator has to clear the way
        // before it moves. The same holds for the manual microscope below.
        ShowBox(L"Attention: Microscope stage cannot reach lower limit.\n\nPlease move objective(s) "
                L"manually out of stage working area !",
                MB_OK | MB_ICONWARNING);
        m_pStage->Initialize();
        break;
    default:
        ShowBox(L"Attention: This is a manual microscope.\n\nPlease move objective(s) manually out of "
                L"stage working area !",
                MB_OK | MB_ICONWARNING);
        m_pStage->Initialize();
        break;
    }
    // Set only after the initialisation returned: if it throws, a declined stage stays declined.
    m_bStageInUse = true;
}

void CMicroscopeStand::DeInitialize() {
    // The own flag is tested, not the full IsInitialized, so a stand whose start broke off halfway
    // is still taken down.
    if (!CDevice::IsInitialized())
        return;
    // The refresh reads the z-drive: it ends before any component goes.
    m_zWideUpdate.Stop();
    if (IDrvMicroscopeStandDevice* stand = StandDriver()) {
        try {
            if (!stand->HasContrastSubModes()) {
                stand->SetStopOnStandError(true);
                // Goes back to Visual mode while the components are still initialised. The error
                // is asked for again after GetCurrentMode, because reading the positions can bring
                // one up.
                if (m_bModesSwitchable && !HasStandError() && GetCurrentMode() != kVisual && !HasStandError())
                    SetMode(kVisual);
            }
        } catch (const CLErrorPtr&) {
            // Already in the error list; shutting down goes on.
        }
    }
    CDevice* components[] = {m_pZDrive,       m_pTurret,    m_pStage,     m_pTube,     m_pTubeOptic,
                             m_pFluorescence, m_pDICTurret, m_pCondenser, m_pJoystick, m_pCamera};
    for (CDevice* component : components)
        if (component)
            component->DeInitialize();
    // The driver goes after the components, and its failure does not stop the rest of the
    // shutdown.
    try {
        if (CPhysicalDevice* driver = GetPhysicalDevice())
            driver->DeInitialize();
    } catch (const CLErrorPtr&) {
    }
    m_bUseFluorescence = m_bUseTube = m_bUseTubeOptic = m_bModesSwitchable = false;
    CLogicalDevice::DeInitialize();
    // Last, so that the loop above still had its pointers. The next Initialize finds the children
    // anew.
    ClearComponents();
}

void CMicroscopeStand::OnDeviceRemoved(CDevice* device) {
    // The refresh holds the z-drive; it ends before the drive goes.
    if (device == m_pZDrive)
        m_zWideUpdate.Stop();
    // Clears a link only when it points to the removed device. Going through all ten links avoids
    // asking for the device's class, and no link is left to a device that is about to go.
    const auto forget = [device](auto*& component) {
        if (static_cast<CDevice*>(component) == device)
            component = nullptr;
    };
    forget(m_pZDrive);
    forget(m_pTurret);
    forget(m_pTube);
    forget(m_pTubeOptic);
    forget(m_pFluorescence);
    forget(m_pStage);
    forget(m_pCamera);
    forget(m_pJoystick);
    forget(m_pDICTurret);
    forget(m_pCondenser);
    CLogicalDevice::OnDeviceRemoved(device);
}

void CMicroscopeStand::GetPhysicalDeviceChoices(VARIANT* choices) {
    // Offers the drivers in the container that provide the stand interface.
    GetDriverChoices<IDrvMicroscopeStandDevice>(GetContainer(), choices);
}
