#include "drivers/transport/ScsiCommandSet.h"

#include "drivers/transport/TransportText.h"

#include <algorithm>

namespace scsi {
namespace {

constexpr BYTE kWrite10 = 0x2A, kRead10 = 0x28;
constexpr BYTE kCommandChannel = 0x81, kBlockChannel = 0x80, kReplyChannel = 0x70, kReadChannel = 0x00;

Cdb Transfer(BYTE operation, BYTE channel, uint32_t length) {
    return {operation, 0, channel, 0, 0, 0, BYTE(length >> 16), BYTE(length >> 8), BYTE(length), 0};
}

CString Field(const BYTE* inquiry, size_t size, size_t from, size_t length, bool trimBlanks) {
    if (from >= size)
        return {};
    std::wstring text;
    for (size_t i = from; i < std::min(size, from + length) && inquiry[i] != 0; ++i)
        text += wchar_t(inquiry[i]);
    if (trimBlanks)
        while (!text.empty() && text.back() == L' ')
            text.pop_back();
    return CString(std::move(text));
}

} // namespace

Cdb CommandTextCdb(size_t lengthWithTerminator) {
    // The length goes in byte 8 alone.
    return Transfer(kWrite10, kCommandChannel, uint32_t(lengthWithTerminator & 0xFF));
}

Cdb BlockChunkCdb(BYTE position, size_t length) {
    Cdb cdb = Transfer(kWrite10, kBlockChannel, uint32_t(length));
    cdb[5] = position;
    return cdb;
}

Cdb ReplyTextCdb() {
    return Transfer(kRead10, kReplyChannel, uint32_t(kReplySize));
}

Cdb DataReadCdb(LONG block, LONG count) {
    Cdb cdb = Transfer(kRead10, kReadChannel, uint32_t(count));
    cdb[4] = BYTE(block >> 8);
    cdb[5] = BYTE(block);
    return cdb;
}

std::vector<Chunk> ChunksOf(size_t count) {
    if (count <= kChunkSize)
        return {{0, count, 2}};
    std::vector<Chunk> chunks;
    for (size_t offset = 0; offset < count; offset += kChunkSize)
        chunks.push_back({offset, std::min(kChunkSize, count - offset), BYTE(offset == 0 ? 0 : 1)});
    chunks.back().position = 2;
    return chunks;
}

std::vector<BYTE> CommandBytes(const CString& command) {
    std::vector<BYTE> bytes = SingleByteText(command);
    bytes.push_back(0);
    return bytes;
}

Identity IdentityOf(const BYTE* inquiry, size_t size) {
    return {Field(inquiry, size, 8, 8, true), Field(inquiry, size, 16, 16, true),
            Field(inquiry, size, 32, 4, false)};
}

bool IsScanner(const Identity& identity, const CString& vendor, const CString& product) {
    return identity.vendor.CompareNoCase(vendor.Str().c_str()) == 0 &&
           identity.product.CompareNoCase(product.Str().c_str()) == 0;
}

} // namespace scsi
