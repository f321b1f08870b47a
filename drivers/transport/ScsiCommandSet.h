#pragma once
// The scan head's SCSI command set, common to both SCSI transports: WRITE(10) and READ(10) command
// blocks whose byte 2 picks the channel (command text, data block, reply text, data read), the cutting
// of blocks into 64 KiB chunks, and the identification read from a target's inquiry data.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <array>
#include <vector>

namespace scsi {

using Cdb = std::array<BYTE, 10>;

constexpr size_t kChunkSize = 65536;
constexpr size_t kReplySize = 4096;
// The text and its terminator fit the length byte of the command block.
constexpr int kMaxCommandLength = 254;

Cdb CommandTextCdb(size_t lengthWithTerminator);
Cdb BlockChunkCdb(BYTE position, size_t length);
Cdb ReplyTextCdb();
Cdb DataReadCdb(LONG block, LONG count);

struct Chunk {
    size_t offset;
    size_t length;
    // 0 first of several, 1 middle, 2 last or only.
    BYTE position;
};
// One chunk (position 2) up to 64 KiB, also for 0 bytes; else 64 KiB pieces, the last one shorter.
std::vector<Chunk> ChunksOf(size_t count);

// The command text with its terminating zero.
std::vector<BYTE> CommandBytes(const CString& command);

struct Identity {
    CString vendor;
    CString product;
    CString revision;
};
// Vendor (bytes 8-15) and product (16-31) without trailing blanks, revision (32-35); what lies beyond
// the data is empty.
Identity IdentityOf(const BYTE* inquiry, size_t size);
bool IsScanner(const Identity& identity, const CString& vendor, const CString& product);

} // namespace scsi
