/*
 * Gives the rest of the program typed access to the devices of the hardware tree. Single devices
 * are mostly looked up through the hardware cache, with a search of the activated devices or of
 * the scan control unit's children as the fallback. Lists are collected anew on each call and
 * replace what the caller's array held. Lookups return null when nothing fits, so callers must
 * test the result. A few functions also change the tree: adding a stain, selecting a stand and
 * saving.
 */
#include "devices/logical/DeviceAccess.h"

#include "devices/framework/Hardware.h"
#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/FCSDevice.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Laser.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/PanelBox.h"
#include "devices/logical/PanelBoxEx.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/ReferenceUnit.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/Shutter.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "devices/logical/SpectrumAnalyzer.h"
#include "devices/logical/Stain.h"
#include "foundation/LMessageManager.h"
#include "platform/com/Bstr.h"

namespace {

// The AOTF type that GetWelvar looks for and that GetAotfs leaves out of its list.
constexpr LONG kWelvarKind = 60;

template <class T> T* FindActivated() {
    // The cast gives null both when the tree finds nothing and when the device found is not a T.
    return dynamic_cast<T*>(GetDeviceTreeContainer()->FindActivatedByType(T::GetThisClass()));
}

// A cached entry is used, a search is not stored.
template <class T> T* ActivatedFromCache() {
    // A cache entry of another type fails the cast and leads to the search, just like a missing
    // entry.
    if (T* cached = dynamic_cast<T*>(CHardware::LookupDevice(CHardware::MakeCacheKey(T::GetThisClass()))))
        return cached;
    return FindActivated<T>();
}

// The empty number marks a device looked up by type alone. The lambda is the search handed to the
// cache.
template <class T> T* CachedActivated() {
    return CHardware::GetCachedDevice<T>(std::nullopt, [] { return FindActivated<T>(); });
}

// The first child of the scan control unit that is a T and passes the test.
template <class T, class Matches> T* FindScanChild(Matches&& matches) {
    CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    if (!scanCtrl)
        return nullptr;
    T* found = nullptr;
    ForEachChildOf<T>(*scanCtrl, [&](T& child) {
        // The callback has no way to stop the walk, so the test on found makes the first match win
        // and skips the remaining comparisons.
        if (!found && matches(child))
            found = &child;
    });
    return found;
}

// Number 0 is what a device without its driver reports: it names no device.
constexpr bool NamesADevice(LONG number) {
    return number != 0;
}

// The same number serves as cache key and as search criterion. Zero is refused before either is
// used; otherwise a search for 0 could pick a device that merely lacks its driver.
template <class T, class NumberOf> T* CachedScanChild(LONG number, NumberOf&& numberOf) {
    if (!NamesADevice(number))
        return nullptr;
    return CHardware::GetCachedDevice<T>(
        number, [&] { return FindScanChild<T>([&](const T& child) { return numberOf(child) == number; }); });
}

template <class T> T* CachedScanChild() {
    return CHardware::GetCachedDevice<T>(std::nullopt,
                                         [] { return FindScanChild<T>([](const T&) { return true; }); });
}

// The children of the scan control unit that are a T.
template <class T> void CollectScanChildren(std::vector<T*>& devices) {
    devices.clear();
    if (CScanCtrlUnit* scanCtrl = GetScanCtrlUnit())
        ForEachChildOf<T>(*scanCtrl, [&](T& child) { devices.push_back(&child); });
}

template <class T> void CollectExactly(std::vector<T*>& devices) {
    devices.clear();
    CDeviceList found;
    GetDeviceTreeContainer()->CollectByType(T::GetThisClass(), found);
    // The static cast checks nothing. It relies on CollectByType returning only devices of the
    // class asked for.
    for (CDevice* device : found)
        devices.push_back(static_cast<T*>(device));
}

} // namespace

CScanDataSource* GetScanDataSource() {
    return CachedActivated<CScanDataSource>();
}

CScanCtrlUnit* GetScanCtrlUnit() {
    return CachedActivated<CScanCtrlUnit>();
}

CScanActuator* GetScanActuator(LONG axis) {
    if (!NamesADevice(axis))
        return nullptr;
    return CHardware::GetCachedDevice<CScanActuator>(axis, [axis]() -> CScanActuator* {
        CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
        if (!scanCtrl)
            return nullptr;
        CScanActuator* found = nullptr;
        const CDeviceContainer* container = scanCtrl->GetContainer();
        ForEachChildOf<CScanActuator>(*scanCtrl, [&](CScanActuator& actuator) {
            // Several actuators may share an axis. The first match is kept until an activated one
            // replaces it, and a later activated match replaces that again. For matches A
            // (inactive), B (activated) and C (inactive) the result is B; if none is activated, it
            // is A.
            if (actuator.GetActuatorAxis() == axis && (!found || container->IsActivated(&actuator)))
                found = &actuator;
        });
        return found;
    });
}

CDetectionUnit* GetDetectionUnit(LONG channel) {
    return CachedScanChild<CDetectionUnit>(channel,
                                           [](const CDetectionUnit& unit) { return unit.GetChannel(); });
}

CSpectrophotometerUnit* GetSpectrophotometerUnit(LONG channel) {
    return CHardware::GetCachedDevice<CSpectrophotometerUnit>(
        channel, [channel]() -> CSpectrophotometerUnit* {
            // Searches the array from GetSpectrophotometerUnits instead of the scan control unit's
            // children. The array is local, but the pointer returned is one of its elements, not
            // an address inside it.
            const CSpectrophotometerUnitArray units = GetSpectrophotometerUnits();
            const auto found =
                std::find_if(units.begin(), units.end(), [channel](const CSpectrophotometerUnit* unit) {
                    return unit->GetChannel() == channel;
                });
            return found == units.end() ? nullptr : *found;
        });
}

CShutter* GetShutter(LONG number) {
    return CachedScanChild<CShutter>(number,
                                     [](const CShutter& shutter) { return shutter.GetShutterNumber(); });
}

CReferenceUnit* GetReferenceUnit(LONG number) {
    return CachedScanChild<CReferenceUnit>(
        number, [](const CReferenceUnit& unit) { return unit.GetReferenceChannel(); });
}

CAotf* GetAotf(LONG kind) {
    return CachedScanChild<CAotf>(kind, [](const CAotf& aotf) { return aotf.GetAotfType(); });
}

CAotf* GetWelvar() {
    return GetAotf(kWelvarKind);
}

LONG GetDetectionUnitCount() {
    // Counted on each call, so the result follows the tree; it is 0 without a scan control unit.
    LONG count = 0;
    if (CScanCtrlUnit* scanCtrl = GetScanCtrlUnit())
        ForEachChildOf<CDetectionUnit>(*scanCtrl, [&](CDetectionUnit&) { ++count; });
    return count;
}

CRotator* GetRotator() {
    return CachedScanChild<CRotator>();
}

CPinhole* GetPinhole() {
    return CachedScanChild<CPinhole>();
}

CFilterWheel* GetFilterWheel(LONG kind) {
    return CachedScanChild<CFilterWheel>(
        kind, [](const CFilterWheel& wheel) { return wheel.GetFilterWheelType(); });
}

CLaser* GetLaser(LONG number) {
    return CHardware::GetCachedDevice<CLaser>(number, [number]() -> CLaser* {
        // Only the one activated laser that the tree returns is compared. If its type differs from
        // the number, the result is null and no other laser is tried.
        CLaser* first = FindActivated<CLaser>();
        return first && first->GetLaserType() == number ? first : nullptr;
    });
}

CSpectrumAnalyzer* GetSpectrumAnalyzer() {
    return ActivatedFromCache<CSpectrumAnalyzer>();
}

CPanelBox* GetPanelBox() {
    return ActivatedFromCache<CPanelBox>();
}

CPanelBoxEx* GetPanelBoxEx() {
    return ActivatedFromCache<CPanelBoxEx>();
}

CFCSDevice* GetFCSDevice() {
    CDeviceList found;
    GetDeviceTreeContainer()->CollectByType(RUNTIME_CLASS(CFCSDevice), found);
    // Takes the first device collected without looking at its activation, and does not use the
    // cache.
    return found.empty() ? nullptr : static_cast<CFCSDevice*>(found.front());
}

CMicroscopeStand* GetMicroscopeStand() {
    // Searched on every call instead of cached, so the result follows a change made by
    // SelectMicroscopeStand.
    return FindActivated<CMicroscopeStand>();
}

CString GetSystemSerial() {
    const CFolderHardwareTree* root = CachedActivated<CFolderHardwareTree>();
    // The question marks stand in when no activated hardware tree root is found, so callers get a
    // text in either case.
    return root ? root->GetSerial() : CString(L"???.???");
}

void GetShutters(CShutterArray& shutters) {
    CollectScanChildren(shutters);
}

void GetFilterWheels(CFilterWheelArray& wheels) {
    CollectScanChildren(wheels);
}

void GetAotfs(CAotfArray& aotfs) {
    aotfs.clear();
    if (CScanCtrlUnit* scanCtrl = GetScanCtrlUnit())
        ForEachChildOf<CAotf>(*scanCtrl, [&](CAotf& aotf) {
            if (aotf.GetAotfType() != kWelvarKind)
                aotfs.push_back(&aotf);
        });
}

void GetObjectives(CObjectiveArray& objectives) {
    CollectExactly(objectives);
}

void GetStains(CStainArray& stains) {
    CollectExactly(stains);
}

CStain* AddStain() {
    CDevice* folder = GetDeviceTreeContainer()->FindByType(CFolderStains::GetThisClass());
    // A missing stain folder is reported by an exception, while a failed Add below gives null.
    // Callers have to handle both.
    if (!folder)
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddErrorGeneral(E_HW_NOOBJECTIVEFOLDER, L"Hardware", __LINE__));
    BSTR className = platform::AllocBstr(L"CStain");
    CComPtr<IDispatch> added;
    const HRESULT result = folder->Add(className, added.Put());
    // The string was allocated here and is freed right after the call, before the result is
    // examined, so success and failure both release it.
    SysFreeString(className);
    return SUCCEEDED(result) ? dynamic_cast<CStain*>(CDevice::FromDispatch(added.Get())) : nullptr;
}

void GetMicroscopeStands(CMicroscopeStandArray& stands) {
    CollectExactly(stands);
}

void SelectMicroscopeStand(CMicroscopeStand* stand) {
    CMicroscopeStandArray stands;
    GetMicroscopeStands(stands);
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    // All stands are deactivated before the chosen one is activated; in the reverse order the loop
    // would switch it off again. A null stand leaves none of them activated.
    for (CMicroscopeStand* each : stands)
        tree->SetActivated(each, false);
    if (stand)
        tree->SetActivated(stand, true);
}

void GetWelvarCrystals(CAOTFCrystalArray& crystals) {
    // Cleared before the lookup, so the caller gets an empty array and no old entries when there
    // is no Welvar.
    crystals.clear();
    if (CAotf* welvar = GetWelvar())
        crystals.CollectChildrenOf(*welvar);
}

void GetChildDevices(const CDevice& device, CDeviceArray& children) {
    children.clear();
    ForEachChildOf<CDevice>(device, [&](CDevice& child) { children.push_back(&child); });
}

void SaveHardwareTree() {
    // AddStain and SelectMicroscopeStand do not call this themselves, so a caller that wants their
    // changes in the file has to call it afterwards.
    GetDeviceTreeContainer()->SaveToCurrentFile();
}
