/*
 * Keeps one process-wide map from device name to device behind a mutex. A registration adds its
 * entry on construction and erases it on destruction. Lookups hand out shared ownership, so a
 * device found just before its registration ends stays alive for the finder.
 */
#include "platform/deviceio/Device.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace platform {
namespace {

struct DeviceTable {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<Device>> devices;
};

DeviceTable& Table() {
    static DeviceTable table;
    return table;
}

} // namespace

DeviceRegistration::DeviceRegistration(std::string name, std::shared_ptr<Device> device)
    : m_name(std::move(name)) {
    if (!device)
        throw std::invalid_argument("no device to register under " + m_name);
    auto& table = Table();
    const std::lock_guard guard(table.lock);
    // When this throws, the destructor never runs, so a refused duplicate leaves the first
    // holder's entry in place.
    if (!table.devices.emplace(m_name, std::move(device)).second)
        throw std::invalid_argument("a device is already registered under " + m_name);
}

DeviceRegistration::~DeviceRegistration() {
    auto& table = Table();
    const std::lock_guard guard(table.lock);
    table.devices.erase(m_name);
}

std::shared_ptr<Device> FindDevice(const std::string& name) {
    auto& table = Table();
    const std::lock_guard guard(table.lock);
    const auto found = table.devices.find(name);
    return found == table.devices.end() ? nullptr : found->second;
}

} // namespace platform
