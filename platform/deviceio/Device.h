#pragma once
// Kernel devices that programs open by their Windows names ("\\.\name"). No such device exists on this
// system: a name opens only when a simulated device has been registered under it, so that a plain run
// behaves as a machine without the hardware.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

// One open of a device, as the device serves it. Requests may run at once on several threads.
class DeviceChannel {
public:
    virtual ~DeviceChannel() = default;

    // One I/O control request; it may block until the device completes it. `returned` gets the number of
    // bytes the device wrote to `output`. False when the device refuses or cancels the request.
    virtual bool Control(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                         uint32_t& returned) = 0;
    // A request whose block names a data buffer by a 32-bit address: the buffer travels beside the block
    // and the device reads or fills it. Devices without such requests refuse them.
    virtual bool ControlWithData(uint32_t /*code*/, std::span<const uint8_t> /*input*/,
                                 std::span<uint8_t> /*output*/, std::span<uint8_t> /*data*/,
                                 uint32_t& /*returned*/) {
        return false;
    }
    // Ends this opener's pending requests as failed; later ones are served again.
    virtual void Cancel() {}
    // The handle is closed: requests still pending end as failed and every later one fails at once.
    virtual void Cleanup() = 0;
};

class Device {
public:
    virtual ~Device() = default;
    // A new channel for one opener; null when the device refuses to open.
    virtual std::unique_ptr<DeviceChannel> Open() = 0;
};

// Keeps a device registered under its name until it is destroyed; handles opened before stay usable.
class DeviceRegistration {
public:
    // Throws std::invalid_argument when the name is already registered.
    DeviceRegistration(std::string name, std::shared_ptr<Device> device);
    ~DeviceRegistration();
    DeviceRegistration(const DeviceRegistration&) = delete;
    DeviceRegistration& operator=(const DeviceRegistration&) = delete;

    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

// The device registered under the name; null when there is none.
std::shared_ptr<Device> FindDevice(const std::string& name);

} // namespace platform
