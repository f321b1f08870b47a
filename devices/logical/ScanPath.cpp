/*
 * Collects the devices of the scan path, starts them up and shuts them down as a group, and caches
 * the detection and spectrophotometer units. One structure with one lock holds all three lists.
 * Start-up initialises the devices in list order and then sees to steppers, micro-controllers and
 * filter wheels; shut-down walks the list backwards, and the status queries read it in between.
 * The unit lists are filled on demand and emptied through a hook registered with the device tree.
 * The scan actuator and chaser functions keep no state here and look their devices up on each
 * call.
 */
#include "devices/logical/ScanPath.h"

#include "devices/framework/DeviceTreeHooks.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DetectorRelinking.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Laser.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/PanelBox.h"
#include "devices/logical/PanelBoxEx.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/ReferenceUnit.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/Shutter.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrumAnalyzer.h"
#include "drivers/scanhead/core/StateMachineSteppers.h"
#include "drivers/transport/core/MicroControllerWait.h"
#include "foundation/LMessageManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr const wchar_t* kUnit = L"Hardware";
constexpr LONG kExternalLaser = 50;
constexpr LONG kReferenceUnit = 1100;
// Boards are found by these class names, so a further version has to be added here before start-up
// takes notice of it.
const CString kMicroControllers[] = {L"CDrvMicroControllerV1", L"CDrvMicroControllerV2"};
const CString kStateMachines[] = {L"CDrvStateMachineV1", L"CDrvStateMachineV2"};

// The mutex is recursive because InitializeScanPath and DeInitializeScanPath hold it while
// CollectScanPathDevices calls GetDetectionUnits, which locks it again; a plain mutex would
// deadlock there.
struct ScanPathLists {
    std::recursive_mutex lock;
    CDeviceArray scanPath;
    CDetectionUnitArray detectionUnits;
    CSpectrophotometerUnitArray spectrophotometerUnits;
};

ScanPathLists& Lists() {
    // Built on the first call, which the language makes thread-safe, so the lists do not depend on
    // the order in which static objects are initialised.
    static ScanPathLists lists;
    return lists;
}

// Does not return, so a caller can use the pointer it has just tested without another check.
[[noreturn]] void ThrowMissing(const CString& className) {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_CONFIGERROR, kUnit, __LINE__)
                         ->AddParam(className));
}

// Gives, for instance, "class CScanCtrlUnit", which becomes the parameter of the error.
CString ClassTypeName(const CRuntimeClass* type) {
    return CString(L"class ") + CString(type->m_lpszClassName);
}

template <class T> void AppendAll(CDeviceArray& devices, const std::vector<T*>& found) {
    devices.insert(devices.end(), found.begin(), found.end());
}

void AppendIfPresent(CDeviceArray& devices, CDevice* device) {
    if (device)
        devices.push_back(device);
}

// The tree hands out CDevice pointers, so each one is cast to the interface asked for. Devices
// that lack it or are not initialised yet are left out, which makes the result depend on when this
// is called.
template <class Interface> std::vector<Interface*> InitializedDrivers(std::span<const CString> classes) {
    CDeviceList devices;
    GetDeviceTreeContainer()->CollectByClassNames(classes, devices);
    std::vector<Interface*> drivers;
    for (CDevice* device : devices)
        if (auto* driver = dynamic_cast<Interface*>(device); driver && device->IsInitialized())
            drivers.push_back(driver);
    return drivers;
}

// Searches the container it is given, so the hooks act on the tree they were called for. The
// static_cast relies on CollectByType returning only scan control units.
CScanCtrlUnit* FirstScanCtrlUnit(const CDeviceContainer& container) {
    CDeviceList units;
    container.CollectByType(RUNTIME_CLASS(CScanCtrlUnit), units);
    return units.empty() ? nullptr : static_cast<CScanCtrlUnit*>(units.front());
}

void SetRootFolderTreeNumber(CDeviceContainer& container, LONG number) {
    // The scan control unit as its accessor finds it: the first activated one.
    if (number == 0 || !container.FindActivatedByType(RUNTIME_CLASS(CScanCtrlUnit)))
        return;
    // Only the first folder found gets the number; a tree without one is left as it is.
    CDeviceList folders;
    container.CollectByType(RUNTIME_CLASS(CFolderHardwareTree), folders);
    if (!folders.empty())
        static_cast<CFolderHardwareTree*>(folders.front())->SetSoftwareVersion(number);
}

// The tree container reaches the scan control unit and empties these lists through its hooks.
const bool kHooksInstalled = [] {
    // Runs as part of static initialisation; the bool carries no information and only gives the
    // call a place to run.
    InstallDeviceTreeHooks({
        .treeChanged = ResetScanPathLists,
        .setRootFolderTreeNumber = SetRootFolderTreeNumber,
        .setPhaseCalPoint =
            [](CDeviceContainer& container, LONG speed, LONG zoom, LONG phase) {
                // Without a scan control unit in the container the point is dropped silently.
                if (CScanCtrlUnit* scanCtrl = FirstScanCtrlUnit(container))
                    scanCtrl->SetPhaseCorrectionPoint(speed, zoom, phase);
            },
        .createPhaseArray =
            [](CDeviceContainer& container, LONG speedSize, LONG zoomSize) {
                if (CScanCtrlUnit* scanCtrl = FirstScanCtrlUnit(container))
                    scanCtrl->CreatePhaseTable(speedSize, zoomSize);
            },
        .relinkDetectors = RelinkDetectorsOf,
    });
    return true;
}();

} // namespace

// ---- lists -----------------------------------------------------------------------------------------

CDetectionUnitArray GetDetectionUnits() {
    // Held from the size test until the return value has been copied, so two threads cannot both
    // fill the list and none sees it half filled.
    std::lock_guard guard(Lists().lock);
    CDetectionUnitArray& units = Lists().detectionUnits;
    // An empty list counts as not filled yet, so without a scan control unit or detection units
    // the search is repeated on the next call.
    if (units.GetSize() != 0)
        return units;
    CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    if (!scanCtrl)
        return units;
    InsertChildrenByChannel<CDetectionUnit>(
        *scanCtrl, units.GetUnits(),
        [&](size_t index, CDetectionUnit* unit) { units.InsertAt(LONG(index), unit); });
    return units;
}

CSpectrophotometerUnitArray GetSpectrophotometerUnits() {
    std::lock_guard guard(Lists().lock);
    CSpectrophotometerUnitArray& units = Lists().spectrophotometerUnits;
    if (!units.empty())
        return units;
    CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    if (CSpectrophotometer* spectrophotometer = scanCtrl ? scanCtrl->GetSpectrophotometer() : nullptr)
        spectrophotometer->GetSpectrophotometerUnits(units);
    return units;
}

void ResetScanPathLists() {
    // Copies handed out earlier are not touched and keep their old pointers, so callers have to
    // fetch the lists again after a tree change.
    std::lock_guard guard(Lists().lock);
    Lists().detectionUnits.RemoveAll();
    Lists().spectrophotometerUnits.clear();
}

void CollectScanPathDevices(CDeviceArray& devices) {
    // Emptied before the checks, so a throw does not leave the devices of an earlier run in the
    // list.
    devices.clear();
    CScanDataSource* dataSource = GetScanDataSource();
    if (!dataSource)
        ThrowMissing(ClassTypeName(RUNTIME_CLASS(CScanDataSource)));
    CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    if (!scanCtrl)
        ThrowMissing(ClassTypeName(RUNTIME_CLASS(CScanCtrlUnit)));
    // The order of the calls from here on is the order of initialisation, and its reverse that of
    // shut-down, so moving a line changes both.
    devices.push_back(dataSource);
    devices.push_back(scanCtrl);
    AppendIfPresent(devices, GetReferenceUnit(kReferenceUnit));
    // The copy from GetDetectionUnits lives until the end of this statement, long enough for its
    // pointers to be appended.
    AppendAll(devices, GetDetectionUnits().GetUnits());
    CScanActuatorArray actuators;
    GetScanActuators(actuators);
    AppendAll(devices, actuators);
    CShutterArray shutters;
    GetShutters(shutters);
    AppendAll(devices, shutters);
    CAotfArray aotfs;
    GetAotfs(aotfs);
    AppendAll(devices, aotfs);
    AppendIfPresent(devices, GetPinhole());
    AppendIfPresent(devices, scanCtrl->GetSpectrophotometer());
    CFilterWheelArray wheels;
    GetFilterWheels(wheels);
    AppendAll(devices, wheels);
    AppendIfPresent(devices, GetPanelBox());
    AppendIfPresent(devices, GetPanelBoxEx());
    AppendIfPresent(devices, GetRotator());
    AppendIfPresent(devices, GetSpectrumAnalyzer());
    AppendIfPresent(devices, GetLaser(kExternalLaser));
}

void InitializeScanPath() {
    // Empties the detection-unit list too.
    ResetDeviceCache();
    // Held through the whole start-up, so other threads that ask for the state or the unit lists
    // wait until it has finished or failed.
    std::lock_guard guard(Lists().lock);
    CDeviceArray& scanPath = Lists().scanPath;
    try {
        CollectScanPathDevices(scanPath);
        for (CDevice* device : scanPath)
            device->Initialize();
        // This call and the next consider only drivers that are already initialised, so they come
        // after the loop.
        InitStateMachineSteppers();
        WaitForMicroControllers();
        CFilterWheelArray wheels;
        GetFilterWheels(wheels);
        for (CFilterWheel* wheel : wheels)
            wheel->SetPosition(0);
    } catch (const CLErrorPtr&) {
        // With the list empty, AreScanPathDevicesInitialized gives false, and a later
        // DeInitializeScanPath collects the devices afresh and so still reaches those that had
        // been started.
        scanPath.clear();
        throw;
    }
}

void DeInitializeScanPath() {
    ResetDeviceCache();
    std::lock_guard guard(Lists().lock);
    CDeviceArray& scanPath = Lists().scanPath;
    // The list is empty when start-up failed or has not run. Collecting throws if the data source
    // or the scan control unit is missing, before any device is shut down.
    if (scanPath.empty())
        CollectScanPathDevices(scanPath);
    for (auto device = scanPath.rbegin(); device != scanPath.rend(); ++device)
        (*device)->DeInitialize();
    scanPath.clear();
    // The stand is not in the list, so it is shut down separately, after the scan path.
    if (CMicroscopeStand* stand = GetMicroscopeStand())
        stand->DeInitialize();
}

bool AreScanPathDevicesInitialized() {
    std::lock_guard guard(Lists().lock);
    const CDeviceArray& scanPath = Lists().scanPath;
    // The test for an empty list is needed because all_of gives true for an empty range, which
    // would report an uncollected path as initialised.
    return !scanPath.empty() && std::all_of(scanPath.begin(), scanPath.end(),
                                            [](const CDevice* device) { return device->IsInitialized(); });
}

bool GetScanPathErrorText(CString& text) {
    text = CString();
    std::lock_guard guard(Lists().lock);
    const CDeviceArray& scanPath = Lists().scanPath;
    // The text stays empty here although the result is true, so an empty text does not mean that
    // there is no error.
    if (scanPath.empty())
        return true;
    bool anyError = false;
    const auto append = [&](const CDevice& device) {
        if (!text.IsEmpty())
            text += L"\n";
        text += device.GetName();
    };
    for (const CDevice* device : scanPath) {
        if (!device->HasError())
            continue;
        anyError = true;
        append(*device);
        // Children are asked only below a device that is itself in error.
        ForEachChildOf<const CDevice>(*device, [&](const CDevice& child) {
            if (child.HasError())
                append(child);
        });
    }
    return anyError;
}

// ---- scan actuators --------------------------------------------------------------------------------

void GetXScanActuators(CScanActuatorArray& actuators) {
    // Appends without emptying the array first, unlike GetScanActuators, so callers pass an empty
    // one to get only these.
    if (CScanCtrlUnit* scanCtrl = GetScanCtrlUnit())
        ForEachChildOf<CScanActuator>(*scanCtrl, [&](CScanActuator& actuator) {
            if (actuator.GetActuatorAxis() == 1)
                actuators.push_back(&actuator);
        });
}

void SelectXScanActuator(CScanActuator* actuator) {
    CScanActuatorArray actuators;
    GetXScanActuators(actuators);
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    // All x actuators are deactivated before the chosen one is activated, so no earlier choice
    // stays active; null leaves them all deactivated.
    for (CScanActuator* each : actuators)
        tree->SetActivated(each, false);
    if (actuator)
        tree->SetActivated(actuator, true);
}

void GetScanActuators(CScanActuatorArray& actuators) {
    actuators.clear();
    for (LONG axis = 1; axis <= 3; ++axis)
        if (CScanActuator* actuator = GetScanActuator(axis))
            actuators.push_back(actuator);
}

void SetZActuatorsPositionInverted(LONG standFlag) {
    CScanActuatorArray actuators;
    GetScanActuators(actuators);
    // Axes 1 and 2 are left alone. A flag of 0 inverts the position and any other value sets it to
    // not inverted.
    for (CScanActuator* actuator : actuators)
        if (actuator->GetActuatorAxis() == 3)
            actuator->SetPositionInverted(standFlag == 0);
}

LONG GetChaserLineOffset(LONG pixelsPerLine, double time) {
    CAotfArray aotfs;
    GetAotfs(aotfs);
    const bool chaser =
        std::any_of(aotfs.begin(), aotfs.end(), [](const CAotf* aotf) { return aotf->IsChaserAotf(); });
    CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    if (!chaser || !scanCtrl || !scanCtrl->IsInitialized())
        return 0;
    const double factor = scanCtrl->GetChaserLeadPercent() * 0.01;
    // Adding 0.5 before cutting off rounds results from 0 upwards to the nearest line: 512 pixels,
    // a lead of 2 percent and a time of 1.5 give 15.36, then 15.86 and finally 15.
    return LONG(std::trunc(pixelsPerLine * factor * time + 0.5));
}

// ---- start-up of the scan electronics --------------------------------------------------------------

void InitStateMachineSteppers() {
    // One initialised micro-controller is enough to skip the steppers of all state-machine boards.
    if (!InitializedDrivers<CDevice>(kMicroControllers).empty())
        return;
    for (IStateMachineSteppers* board : InitializedDrivers<IStateMachineSteppers>(kStateMachines)) {
        GetDeviceTreeContainer()->ReportDeviceInitialization(L"StateMachine Stepper", kInitStarting);
        board->InitSteppers();
    }
}

void WaitForMicroControllers() {
    // The controllers are waited for one after the other.
    for (IMicroControllerWait* controller : InitializedDrivers<IMicroControllerWait>(kMicroControllers))
        controller->WaitWhileBusy();
}
