/*
 * Reads and builds parameter blocks: a header followed by records of one size, with numbers and
 * UTF-16 text stored low byte first. The reader walks the records in place by name and decodes the
 * value or text of the match, so the block must outlive it. The writer collects zero-filled
 * records one at a time, and Release joins them behind a header into a single allocation that the
 * reader can walk.
 */
#include "platform/plugins/tiff/ParameterBlock.h"

#include "platform/plugins/FileAdapterInterface.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace tiffadapter {
namespace {

using namespace fileadapter;

// Byte by byte, so the address needs no alignment and the host's byte order does not matter: 10 01
// 00 00 (hex) gives 272.
uint32_t GetDword(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

void PutDword(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

// A field filled to its end has no terminator.
std::u16string GetField(const uint8_t* in, size_t units) {
    std::u16string text;
    for (size_t i = 0; i < units; ++i) {
        const char16_t unit = char16_t(in[2 * i] | in[2 * i + 1] << 8);
        if (unit == 0)
            break;
        text += unit;
    }
    return text;
}

// Keeps one unit for the terminating zero.
void PutField(uint8_t* out, std::u16string_view text, size_t units) {
    // Longer text is cut: a field of 32 units takes 31. The terminator is not written, so the
    // field must already be zero, and units must be at least 1 or the subtraction wraps.
    for (size_t i = 0; i < std::min(text.size(), units - 1); ++i) {
        out[2 * i] = uint8_t(text[i]);
        out[2 * i + 1] = uint8_t(text[i] >> 8);
    }
}

} // namespace

ParameterBlockReader::ParameterBlockReader(const uint8_t* block) : m_block(block) {}

const uint8_t* ParameterBlockReader::Find(std::u16string_view name) const {
    if (!m_block)
        return nullptr;
    const uint32_t recordSize = GetDword(m_block + kBlockRecordSizeOffset);
    const uint32_t count = GetDword(m_block + kBlockCountOffset);
    // Smaller records would put the fixed field offsets past a record's end. Larger ones are
    // accepted, since the walk steps by the block's own size.
    if (recordSize < kRecordSize)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        // The 64-bit product keeps a large index times the record size from wrapping at 32 bits.
        // With duplicate names the first record wins.
        const uint8_t* record = m_block + kBlockHeaderSize + uint64_t(i) * recordSize;
        if (GetField(record + kRecordNameOffset, kRecordNameUnits) == name)
            return record;
    }
    return nullptr;
}

std::optional<int32_t> ParameterBlockReader::GetLong(std::u16string_view name) const {
    const uint8_t* record = Find(name);
    if (!record)
        return std::nullopt;
    // The type is not looked at, unlike in GetFloat; the cast restores negative values that
    // AddLong stored.
    return int32_t(GetDword(record + kRecordValueOffset));
}

std::optional<double> ParameterBlockReader::GetFloat(std::u16string_view name) const {
    const uint8_t* record = Find(name);
    if (!record)
        return std::nullopt;
    const uint16_t type = uint16_t(record[kRecordTypeOffset] | record[kRecordTypeOffset + 1] << 8);
    const uint8_t* value = record + kRecordValueOffset;
    if (type == kTypeFloat)
        return double(std::bit_cast<float>(GetDword(value)));
    // The low half comes first, in the four bytes where a 32-bit float would lie.
    if (type == kTypeDouble)
        return std::bit_cast<double>(uint64_t(GetDword(value)) | uint64_t(GetDword(value + 4)) << 32);
    return std::nullopt;
}

std::optional<std::u16string> ParameterBlockReader::GetText(std::u16string_view name) const {
    const uint8_t* record = Find(name);
    if (!record)
        return std::nullopt;
    return GetField(record + kRecordTextOffset, kRecordTextUnits);
}

// The reference points into m_records and is valid only until the next record is added, so callers
// fill in the value at once.
std::vector<uint8_t>& ParameterBlockWriter::AddRecord(std::u16string_view name, uint16_t type,
                                                      std::u16string_view label) {
    std::vector<uint8_t>& record = m_records.emplace_back(kRecordSize, 0);
    PutField(record.data() + kRecordNameOffset, name, kRecordNameUnits);
    PutField(record.data() + kRecordLabelOffset, label, kRecordLabelUnits);
    record[kRecordTypeOffset] = uint8_t(type);
    record[kRecordTypeOffset + 1] = uint8_t(type >> 8);
    return record;
}

void ParameterBlockWriter::AddLong(std::u16string_view name, int32_t value, std::u16string_view label) {
    PutDword(AddRecord(name, kTypeLong, label).data() + kRecordValueOffset, uint32_t(value));
}

void ParameterBlockWriter::AddText(std::u16string_view name, std::u16string_view text,
                                   std::u16string_view label) {
    PutField(AddRecord(name, kTypeText, label).data() + kRecordTextOffset, text, kRecordTextUnits);
}

void ParameterBlockWriter::AddFloat(std::u16string_view name, float value, std::u16string_view label) {
    PutDword(AddRecord(name, kTypeFloat, label).data() + kRecordValueOffset, std::bit_cast<uint32_t>(value));
}

// Copies the records and leaves the writer unchanged, so a second call gives a separate block.
// Without records the block is a header with count 0.
uint8_t* ParameterBlockWriter::Release() const {
    const size_t size = kBlockHeaderSize + m_records.size() * kRecordSize;
    auto* block = static_cast<uint8_t*>(std::calloc(1, size));
    if (!block)
        return nullptr;
    PutDword(block + kBlockRecordSizeOffset, kRecordSize);
    PutDword(block + kBlockFirstRecordOffset, kBlockHeaderSize);
    PutDword(block + kBlockCountOffset, uint32_t(m_records.size()));
    for (size_t i = 0; i < m_records.size(); ++i)
        std::memcpy(block + kBlockHeaderSize + i * kRecordSize, m_records[i].data(), kRecordSize);
    return block;
}

} // namespace tiffadapter
