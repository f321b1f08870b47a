#include "devices/framework/Hardware.h"

#include "devices/framework/DeviceContainer.h"
#include "platform/classlib/RuntimeClass.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// Lookups and insertions come from the GUI, job and driver threads alike.
struct DeviceCache {
    std::mutex lock;
    std::map<CString, CDevice*> devices;
};

DeviceCache& Cache() {
    static DeviceCache cache;
    return cache;
}

std::unique_ptr<CDeviceTreeContainer>& TreeContainer() {
    static std::unique_ptr<CDeviceTreeContainer> container;
    return container;
}

} // namespace

CString CHardware::MakeCacheKey(const CRuntimeClass* type, std::optional<int> number) {
    CString key = CString(L"class ") + CString(type->m_lpszClassName);
    if (number)
        key.AppendFormat(L" %d", *number);
    return key;
}

CDevice* CHardware::LookupDevice(const CString& key) {
    std::lock_guard guard(Cache().lock);
    const auto found = Cache().devices.find(key);
    return found == Cache().devices.end() ? nullptr : found->second;
}

void CHardware::CacheDevice(const CString& key, CDevice* device) {
    std::lock_guard guard(Cache().lock);
    Cache().devices[key] = device;
}

void CHardware::ResetDeviceCache() {
    std::lock_guard guard(Cache().lock);
    Cache().devices.clear();
}

CDeviceTreeContainer* GetDeviceTreeContainer() {
    if (!TreeContainer())
        TreeContainer() = std::make_unique<CDeviceTreeContainer>();
    return TreeContainer().get();
}

void DeleteHardwareObjects() {
    TreeContainer().reset();
    CHardware::ResetDeviceCache();
}

void ResetDeviceCache() {
    CHardware::ResetDeviceCache();
}
