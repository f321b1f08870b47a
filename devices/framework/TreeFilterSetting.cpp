// The tree-wide walks of an instrument parameter setting and the entry to the detector relinking.

#include "automation/core/FilterSetting.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/framework/DeviceTreeHooks.h"
#include "devices/framework/LogicalDevice.h"
#include "drivers/transport/core/MotorReadyWait.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"

namespace {

constexpr const wchar_t* kUnit = L"DeviceTreeContainer";
constexpr std::chrono::milliseconds kMotorPause{10};
constexpr LONG kFirstRelinkingTreeNumber = 298;

// Errors that make the whole setting unusable here: applying the rest would leave a mixed state.
bool EndsTheRestore(DWORD code) {
    // For these codes LoadDevice rethrows, which abandons the walk: no further device is loaded,
    // no motor is waited for and no change message is published.
    return code == E_HW_FS_TYPE || code == E_PHD_TOVARO_CANNOTFINDOBJECTIVE;
}

// A logical device's records, merged: keys that earlier devices filed keep theirs.
void SaveDevice(CDevice& device, CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    if (auto* logical = dynamic_cast<CLogicalDevice*>(&device)) {
        CFilterSetting records;
        logical->SaveFilterSetting(records, mask);
        setting.MergeNewKeys(records);
    }
}

} // namespace

// Returns a copy of the child pointers, so a caller's loop does not depend on the container's
// indexes while it works on the devices.
std::vector<CDevice*> CDeviceContainer::Children(const CDevice& device) const {
    std::vector<CDevice*> children;
    for (LONG index = 0, count = GetChildCount(&device); index < count; ++index)
        children.push_back(GetChild(&device, index));
    return children;
}

// Tests activation for the direct children alone. The sub-tree walks below them use Children and
// so also reach devices that are not activated.
std::vector<CDevice*> CDeviceContainer::ActivatedLogicalChildren(const CDevice& device) const {
    std::vector<CDevice*> children;
    for (CDevice* child : Children(device))
        if (dynamic_cast<CLogicalDevice*>(child) && IsActivated(child))
            children.push_back(child);
    return children;
}

// ---- saving ------------------------------------------------------------------------------------------

void CDeviceContainer::SaveSubTree(CDevice& device, CFilterSetting& setting,
                                   const CInstrumentSettingsMask& mask) const {
    // Children go first, and MergeNewKeys keeps what is already filed, so where a device and its
    // descendant save the same key, the descendant's record stays. A device that is not logical
    // saves nothing itself, but its children are still visited.
    for (CDevice* child : Children(device))
        SaveSubTree(*child, setting, mask);
    SaveDevice(device, setting, mask);
}

void CDeviceContainer::SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    {
        // The old content goes even when there are no devices, so the caller then gets an empty
        // setting rather than a stale one.
        std::lock_guard lock(setting.GetLock());
        setting.clear();
    }
    const std::vector<CDevice*> devices = GetDevices();
    if (devices.empty())
        return;
    CDevice& root = *devices.front();
    // Levels 0 and 1 alone; sub-trees only from the activated logical devices of level 2 on.
    SaveDevice(root, setting, mask);
    for (CDevice* child : Children(root)) {
        SaveDevice(*child, setting, mask);
        for (CDevice* grandChild : ActivatedLogicalChildren(*child))
            SaveSubTree(*grandChild, setting, mask);
    }
}

// ---- restoring ---------------------------------------------------------------------------------------

bool CDeviceContainer::LoadDevice(CDevice& device, CFilterSetting& setting,
                                  const CInstrumentSettingsMask& mask) {
    // A device that is not logical has nothing to restore and counts as a success.
    auto* logical = dynamic_cast<CLogicalDevice*>(&device);
    if (!logical)
        return true;
    try {
        // Only motors whose load returned true are noted. WaitForMotors waits for them after the
        // whole walk, so one motor's movement does not hold up the loading of the next device.
        if (logical->LoadFilterSetting(setting, mask))
            if (auto* motor = dynamic_cast<CMotorState*>(logical))
                m_motorStates.push_back(motor);
        return true;
    } catch (const CLErrorPtr& error) {
        if (EndsTheRestore(error->GetCode()))
            throw;
        // Stays recorded in the message list where it was raised.
        return false;
    }
}

bool CDeviceContainer::LoadSubTree(CDevice& device, CFilterSetting& setting,
                                   const CInstrumentSettingsMask& mask) {
    // Leaves out the device together with everything below it, and reports no failure for it.
    if (!device.TakesPartInFilterSetting())
        return true;
    for (CDevice* child : Children(device))
        LoadSubTree(*child, setting, mask);
    return LoadDevice(device, setting, mask);
}

int CDeviceContainer::WaitForMotors() {
    int unsettled = 0;
    CMotorReadyWait wait;
    for (CMotorState* motor : m_motorStates) {
        if (wait.Wait(*motor, m_motorSettlePauses + 1, kMotorPause))
            continue;
        ++unsettled;
        CString name;
        // The list holds the CMotorState side of the device, so the name is reached by casting
        // across to CDevice; it stays empty if that cast fails.
        if (auto* device = dynamic_cast<CDevice*>(motor))
            name = device->GetName();
        CLMessageManager::GetInstance()->AddWarning(E_HW_FS_EXECUTION, kUnit, __LINE__)->AddParam(name);
    }
    return unsettled;
}

void CDeviceContainer::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    // Drops the motors noted by an earlier restore, which may have ended in an exception, so that
    // the wait covers this one alone.
    m_motorStates.clear();
    int failures = 0;
    const std::vector<CDevice*> devices = GetDevices();
    if (!devices.empty()) {
        CDevice& root = *devices.front();
        LoadDevice(root, setting, mask);
        const std::vector<CDevice*> children = Children(root);
        for (CDevice* child : children)
            LoadDevice(*child, setting, mask);
        // Starts once the root and all its children are loaded. Activation is asked only now, so a
        // change those loads made to it decides which sub-trees are restored.
        for (CDevice* child : children)
            for (CDevice* grandChild : ActivatedLogicalChildren(*child))
                failures += LoadSubTree(*grandChild, setting, mask) ? 0 : 1;
    }
    // A motor still moving after the wait leaves the setting unapplied just as a failed device does.
    failures += WaitForMotors();
    // Published before the throw below, so subscribers learn of the new state even when part of
    // the setting failed.
    CLPublisher::PublishNew(new TM_HW_FilterSettingChanged);
    // However many failures there were, the caller gets one error: two failed sub-trees and one
    // unsettled motor make 3 and still throw once.
    if (failures > 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddNotify(E_HW_FS_EXECUTION, kUnit, __LINE__));
}

void CDeviceContainer::RelinkDetectors() {
    // Tree number 297 returns here, 298 goes on to the hook; an unset hook means nothing is
    // relinked.
    if (GetProgramTreeNumber() < kFirstRelinkingTreeNumber)
        return;
    if (const auto& hook = GetDeviceTreeHooks().relinkDetectors)
        hook(*this);
}
