#include "platform/deviceio/DeviceHandle.h"

#include <cerrno>

namespace platform {

DeviceHandle::~DeviceHandle() {
    Close();
}

bool DeviceHandle::Open(const std::string& name) {
    const std::lock_guard guard(m_lock);
    if (m_channel) {
        errno = EBUSY;
        return false;
    }
    const auto device = FindDevice(name);
    m_channel = device ? device->Open() : nullptr;
    if (!m_channel) {
        errno = ENOENT;
        return false;
    }
    return true;
}

bool DeviceHandle::IsOpen() const {
    return Channel() != nullptr;
}

std::shared_ptr<DeviceChannel> DeviceHandle::Channel() const {
    const std::lock_guard guard(m_lock);
    return m_channel;
}

bool DeviceHandle::Control(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                           uint32_t& returned) {
    returned = 0;
    // The request holds the channel itself, so that a Close on another thread does not pull it away.
    const auto channel = Channel();
    if (!channel) {
        errno = EBADF;
        return false;
    }
    if (!channel->Control(code, input, output, returned)) {
        errno = EIO;
        return false;
    }
    return true;
}

bool DeviceHandle::Close() {
    std::shared_ptr<DeviceChannel> channel;
    {
        const std::lock_guard guard(m_lock);
        channel.swap(m_channel);
    }
    if (!channel) {
        errno = EBADF;
        return false;
    }
    channel->Cleanup();
    return true;
}

} // namespace platform
