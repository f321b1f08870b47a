#pragma once
// The SCSI pass-through requests of the kernel's SCSI devices ("\\.\scanner%d", "\\.\scsi%d:"): their
// control codes and the 32-bit layouts of their request blocks and of the adapters' inquiry data,
// written and read field by field. A direct request's data buffer travels beside its block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform::scsi {

constexpr uint32_t kPassThrough = 0x4D004;       // data inside the request buffer, after the block
constexpr uint32_t kPassThroughDirect = 0x4D014; // data in a buffer of its own
constexpr uint32_t kGetInquiryData = 0x4100C;    // the inquiry data of every bus of an adapter
constexpr uint32_t kRescanBus = 0x4101C;

constexpr size_t kBlockSize = 44;
constexpr size_t kSenseOffset = 48;
constexpr size_t kSenseSize = 24;
// Block, padding and sense area: what a request returns.
constexpr size_t kRequestSize = 80;
constexpr uint8_t kUnsetTarget = 0xFF;
constexpr uint8_t kStatusGood = 0;

inline std::string ScannerPath(int index) {
    return "\\\\.\\scanner" + std::to_string(index);
}
inline std::string AdapterPath(int index) {
    return "\\\\.\\scsi" + std::to_string(index) + ":";
}

// SCSI_PASS_THROUGH and SCSI_PASS_THROUGH_DIRECT of 32-bit Windows: one layout, whose word at offset 20
// is the data buffer's address (direct) or offset (not direct).
struct SPassThrough {
    uint16_t length = kBlockSize;
    uint8_t scsiStatus = 0;
    uint8_t pathId = 0;
    uint8_t targetId = 0;
    uint8_t lun = 0;
    uint8_t cdbLength = 0;
    uint8_t senseInfoLength = 0;
    uint8_t dataIn = 0;
    uint32_t dataTransferLength = 0;
    uint32_t timeOutValue = 0;
    uint32_t dataBuffer = 0;
    uint32_t senseInfoOffset = 0;
    std::array<uint8_t, 16> cdb{};

    void WriteTo(std::span<uint8_t> block) const {
        Put16(block, 0, length);
        block[2] = scsiStatus;
        block[3] = pathId;
        block[4] = targetId;
        block[5] = lun;
        block[6] = cdbLength;
        block[7] = senseInfoLength;
        block[8] = dataIn;
        Put32(block, 12, dataTransferLength);
        Put32(block, 16, timeOutValue);
        Put32(block, 20, dataBuffer);
        Put32(block, 24, senseInfoOffset);
        for (size_t i = 0; i < cdb.size(); ++i)
            block[28 + i] = cdb[i];
    }

    // A block shorter than the layout reads as an empty request.
    static SPassThrough ReadFrom(std::span<const uint8_t> block) {
        SPassThrough request;
        if (block.size() < kBlockSize)
            return request;
        request.length = uint16_t(block[0] | block[1] << 8);
        request.scsiStatus = block[2];
        request.pathId = block[3];
        request.targetId = block[4];
        request.lun = block[5];
        request.cdbLength = block[6];
        request.senseInfoLength = block[7];
        request.dataIn = block[8];
        request.dataTransferLength = Get32(block, 12);
        request.timeOutValue = Get32(block, 16);
        request.dataBuffer = Get32(block, 20);
        request.senseInfoOffset = Get32(block, 24);
        for (size_t i = 0; i < request.cdb.size(); ++i)
            request.cdb[i] = block[28 + i];
        return request;
    }

    static void Put16(std::span<uint8_t> bytes, size_t at, uint16_t value) {
        bytes[at] = uint8_t(value);
        bytes[at + 1] = uint8_t(value >> 8);
    }
    static void Put32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(value >> (8 * i));
    }
    static uint32_t Get32(std::span<const uint8_t> bytes, size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    }
};

// Adapter inquiry data: byte 0 the number of buses, from byte 4 one record per bus (logical units,
// initiator id, two bytes padding, offset of its first inquiry record); each inquiry record holds path,
// target, LUN, claimed flag, the inquiry data's length, the next record's offset (0 ends) and from byte
// 12 the inquiry data.
constexpr size_t kBusRecordsOffset = 4;
constexpr size_t kBusRecordSize = 8;
constexpr size_t kInquiryRecordHeader = 12;

} // namespace platform::scsi
