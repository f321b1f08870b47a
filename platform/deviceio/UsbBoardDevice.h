#pragma once
// The kernel device of the USB micro-controller board: its name, its one control code (device type
// 0x22, function 0x802, buffered) and the 12-byte vendor request block passed as the input buffer,
// little-endian, written field by field. Bytes 0 to 7 are a USB setup packet; a request that receives
// data gets an output buffer of the block's length.

#include <array>
#include <cstdint>
#include <span>

namespace platform::usbboard {

constexpr const char* kDevicePath = "\\\\.\\MITSUUSB0";
constexpr uint32_t kVendorRequest = 0x222008;
constexpr uint8_t kHostToDevice = 0x40;
constexpr uint8_t kDeviceToHost = 0xC0;
constexpr size_t kBlockSize = 12;

struct SRequest {
    uint8_t requestType = kHostToDevice;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    // The number of bytes to receive; 0 for a request without data.
    uint16_t length = 0;
    uint32_t reserved = 0;

    std::array<uint8_t, kBlockSize> Bytes() const {
        return {requestType,
                request,
                uint8_t(value),
                uint8_t(value >> 8),
                uint8_t(index),
                uint8_t(index >> 8),
                uint8_t(length),
                uint8_t(length >> 8),
                uint8_t(reserved),
                uint8_t(reserved >> 8),
                uint8_t(reserved >> 16),
                uint8_t(reserved >> 24)};
    }

    // A block of another size reads as an empty request.
    static SRequest FromBytes(std::span<const uint8_t> block) {
        SRequest request;
        if (block.size() != kBlockSize)
            return request;
        request.requestType = block[0];
        request.request = block[1];
        request.value = uint16_t(block[2] | block[3] << 8);
        request.index = uint16_t(block[4] | block[5] << 8);
        request.length = uint16_t(block[6] | block[7] << 8);
        request.reserved = uint32_t(block[8]) | uint32_t(block[9]) << 8 | uint32_t(block[10]) << 16 |
                           uint32_t(block[11]) << 24;
        return request;
    }
};

} // namespace platform::usbboard
