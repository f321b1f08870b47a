#pragma once
// An open kernel device and its I/O control requests. One thread may close the handle while another
// waits in a request: the pending request ends, as closing the last handle of a device ends it there.

#include "platform/deviceio/Device.h"

#include <mutex>

namespace platform {

class DeviceHandle {
public:
    DeviceHandle() = default;
    ~DeviceHandle();
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;

    // Opens the device of that name ("\\.\name"). False with errno ENOENT when no such device is there or
    // it refuses to open, EBUSY when this handle is already open.
    bool Open(const std::string& name);
    bool IsOpen() const;
    // One request (see DeviceChannel::Control); false with errno EBADF when the handle is not open, EIO
    // when the device refuses the request.
    bool Control(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                 uint32_t& returned);
    // The same for a request with a data buffer beside its block (see DeviceChannel::ControlWithData).
    bool Control(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                 std::span<uint8_t> data, uint32_t& returned);
    // Ends the pending requests of this handle as failed (false with errno EBADF when not open).
    bool Cancel();
    // False with errno EBADF when the handle was not open.
    bool Close();

private:
    std::shared_ptr<DeviceChannel> Channel() const;
    template <class Request> bool Run(uint32_t& returned, Request&& request);

    mutable std::mutex m_lock;
    std::shared_ptr<DeviceChannel> m_channel;
};

} // namespace platform
