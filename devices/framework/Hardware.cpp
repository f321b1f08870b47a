#include "devices/framework/Hardware.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceTreeHooks.h"
#include "devices/framework/PollThread.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/RuntimeClass.h"

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace {

// Lookups and insertions come from the GUI, job, knob and driver threads alike.
struct DeviceCache {
    std::shared_mutex lock;
    std::map<CString, CDevice*> devices;
    uint64_t generation = 0;
};

// The process's hardware objects in one place, so that they go in one order however the process ends:
// the tree's devices unregister from the poller and clear the cache as they go, so the tree goes first.
// Members are destroyed in reverse order of declaration.
struct HardwareObjects {
    DeviceCache cache;
    SDeviceTreeHooks hooks;
    std::unique_ptr<CPollThread> poller;
    std::unique_ptr<CDeviceTreeContainer> tree;
    ~HardwareObjects() {
        // What the hooks reach is gone by now.
        hooks = {};
        DeleteHardwareObjects();
    }
};

HardwareObjects& Objects() {
    static HardwareObjects objects;
    return objects;
}

DeviceCache& Cache() {
    return Objects().cache;
}

std::unique_ptr<CDeviceTreeContainer>& TreeContainer() {
    return Objects().tree;
}

SDeviceTreeHooks& Hooks() {
    return Objects().hooks;
}

std::unique_ptr<CPollThread>& PollThread() {
    return Objects().poller;
}

} // namespace

CString CHardware::MakeCacheKey(const CRuntimeClass* type, std::optional<int> number) {
    CString key = CString(L"class ") + CString(type->m_lpszClassName);
    if (number)
        key.AppendFormat(L" %d", *number);
    return key;
}

CDevice* CHardware::LookupDevice(const CString& key) {
    std::shared_lock guard(Cache().lock);
    const auto found = Cache().devices.find(key);
    return found == Cache().devices.end() ? nullptr : found->second;
}

uint64_t CHardware::GetCacheGeneration() {
    std::shared_lock guard(Cache().lock);
    return Cache().generation;
}

void CHardware::CacheDevice(const CString& key, CDevice* device, uint64_t generation) {
    std::lock_guard guard(Cache().lock);
    if (generation == Cache().generation)
        Cache().devices[key] = device;
}

void CHardware::ResetDeviceCache() {
    {
        std::lock_guard guard(Cache().lock);
        Cache().devices.clear();
        ++Cache().generation;
    }
    if (Hooks().treeChanged)
        Hooks().treeChanged();
}

void InstallDeviceTreeHooks(SDeviceTreeHooks hooks) {
    Hooks() = std::move(hooks);
}

const SDeviceTreeHooks& GetDeviceTreeHooks() {
    return Hooks();
}

void SaveFilterSettingOfAllDevices(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    GetDeviceTreeContainer()->SaveFilterSetting(setting, mask);
}

void LoadFilterSettingOfAllDevices(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    GetDeviceTreeContainer()->LoadFilterSetting(setting, mask);
}

CDeviceTreeContainer* GetDeviceTreeContainer() {
    if (!TreeContainer())
        TreeContainer() = std::make_unique<CDeviceTreeContainer>();
    return TreeContainer().get();
}

CPollThread* GetPollThread() {
    if (!PollThread())
        PollThread() = std::make_unique<CPollThread>();
    return PollThread().get();
}

void InstallPollThread(std::unique_ptr<CPollThread> poller) {
    PollThread() = std::move(poller);
}

void RegisterPollableDevice(CPollableDevice* device, int32_t context, int32_t period) {
    GetPollThread()->AddDevice(device, context, period);
}

void UnregisterPollableDevice(CPollableDevice* device, int32_t context) {
    GetPollThread()->RemoveDevice(device, context);
}

void DeleteHardwareObjects() {
    // The poller must not poll devices the tree is deleting: stop it first, delete it last.
    if (PollThread())
        PollThread()->Stop();
    TreeContainer().reset();
    PollThread().reset();
    CHardware::ResetDeviceCache();
}

void ResetDeviceCache() {
    CHardware::ResetDeviceCache();
}

void InitializeAllDevices() {
    for (CDevice* device : GetDeviceTreeContainer()->GetDevices()) {
        try {
            device->Initialize();
        } catch (const CLErrorPtr&) {
            // Recorded in the message list when it was raised.
        } catch (const std::exception& error) {
            CLMessageManager::GetInstance()->AddGenericError(CString::FromUtf8(error.what()), L"Hardware",
                                                             __LINE__);
        }
    }
}

bool GetFailedDeviceNames(CString& names) {
    names.Empty();
    const std::vector<CDevice*> devices = GetDeviceTreeContainer()->GetDevices();
    bool failed = devices.empty();
    for (const CDevice* device : devices) {
        if (device->IsInitialized())
            continue;
        if (!names.IsEmpty())
            names += L"\n";
        names += device->GetName();
        failed = true;
    }
    return failed;
}

bool AreAllHardwareDevicesInitialized() {
    CString names;
    return !GetFailedDeviceNames(names);
}
