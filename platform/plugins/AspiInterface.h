#pragma once
// What an ASPI library and its callers share: the two entry points, the request blocks in their 32-bit
// layouts (read and written field by field; a SCSI command's data buffer travels beside its block), and
// the status values. A SCSI command completes on the library's own thread: it sets the block's status
// and signals the eventfd whose number the block's post-procedure field holds. The caller keeps the
// block and its buffer until then.

#include <atomic>
#include <cstddef>
#include <cstdint>

extern "C" {
// Bits 8-15 the status, bits 0-7 the number of host adapters.
using GetASPI32SupportInfoFunction = uint32_t (*)();
// The status: pending (0) for SCSI commands, the outcome for the other requests.
using SendASPI32CommandFunction = uint32_t (*)(uint8_t* block, uint8_t* data);
}

namespace aspi {

constexpr size_t kBlockSize = 80;

// Request codes.
constexpr uint8_t kHostAdapterInquiry = 0, kExecScsiCommand = 2, kRescanPort = 7, kSetTimeouts = 8;
// Status values.
constexpr uint8_t kPending = 0, kComplete = 1, kCompletedWithError = 4, kInvalidHostAdapter = 0x81,
                  kNoDevice = 0x82, kNoHostAdapters = 0xE8;
// Flags of SCSI commands: data out or in, event notification, residual count; of time-outs: set.
constexpr uint8_t kFlagsDataOut = 0x50, kFlagsInquiry = 0x4C, kFlagsDataIn = 0x48, kFlagsSet = 0x10;
constexpr uint8_t kTargetCheckCondition = 2;

// Every block: code, status, host adapter, flags.
constexpr size_t kCode = 0, kStatus = 1, kHostAdapter = 2, kFlags = 3;
// Host adapter inquiry: the adapter count, and the unique parameters whose byte 3 is the target count.
constexpr size_t kAdapterCount = 8, kUniqueParameters = 42;
// SCSI command and time-out blocks.
constexpr size_t kTarget = 8, kLun = 9, kDataLength = 12, kSenseLength = 20, kCdbLength = 21,
                 kHostAdapterStatus = 22, kTargetStatus = 23, kPostProcedure = 24, kCdb = 48, kSense = 64;
// Time-out block: half seconds.
constexpr size_t kTimeout = 12;

inline void Put32(uint8_t* block, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        block[at + i] = uint8_t(value >> (8 * i));
}
inline uint32_t Get32(const uint8_t* block, size_t at) {
    return uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16 |
           uint32_t(block[at + 3]) << 24;
}
// The status byte is written by the library's thread while the caller may look at it.
inline uint8_t LoadStatus(uint8_t* block) {
    return std::atomic_ref<uint8_t>(block[kStatus]).load(std::memory_order_acquire);
}
inline void StoreStatus(uint8_t* block, uint8_t status) {
    std::atomic_ref<uint8_t>(block[kStatus]).store(status, std::memory_order_release);
}

} // namespace aspi
