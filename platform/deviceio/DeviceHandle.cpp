/*
 * Guards one device channel with a mutex that is held to open, copy or swap out the pointer, but
 * not while a request runs. Requests and cancels work on their own shared copy, so several can run
 * at once while another thread closes. Failures are told through errno.
 */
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

template <class Request> bool DeviceHandle::Run(uint32_t& returned, Request&& request) {
    // Cleared before the open check, so a call on a closed handle reports zero bytes instead of
    // the caller's old value.
    returned = 0;
    // The request holds the channel itself, so that a Close on another thread does not pull it away.
    const auto channel = Channel();
    if (!channel) {
        errno = EBADF;
        return false;
    }
    if (!request(*channel)) {
        errno = EIO;
        return false;
    }
    return true;
}

bool DeviceHandle::Control(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                           uint32_t& returned) {
    return Run(returned,
               [&](DeviceChannel& channel) { return channel.Control(code, input, output, returned); });
}

bool DeviceHandle::Control(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                           std::span<uint8_t> data, uint32_t& returned) {
    return Run(returned, [&](DeviceChannel& channel) {
        return channel.ControlWithData(code, input, output, data, returned);
    });
}

bool DeviceHandle::Cancel() {
    const auto channel = Channel();
    if (!channel) {
        errno = EBADF;
        return false;
    }
    channel->Cancel();
    return true;
}

bool DeviceHandle::Close() {
    std::shared_ptr<DeviceChannel> channel;
    {
        const std::lock_guard guard(m_lock);
        // Emptying the member under the lock lets just one of two concurrent Close calls reach
        // Cleanup; the other finds null and gets EBADF.
        channel.swap(m_channel);
    }
    if (!channel) {
        errno = EBADF;
        return false;
    }
    // Runs outside the lock; requests that still wait hold their own reference, so the channel is
    // destroyed when the last of them lets go.
    channel->Cleanup();
    return true;
}

} // namespace platform
