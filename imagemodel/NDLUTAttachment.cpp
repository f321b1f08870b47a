/*
 * Keeps an image's list of LUT descriptions and moves it to and from one tagged data block.
 * Writing puts out the entry count, the kind of the degree of freedom and then the entries;
 * reading takes them back in that order and turns to the default channels when it ends up with no
 * entry.
 */
#include "imagemodel/NDLUTAttachment.h"

#include "numerics/core/Crc32.h"

#include <stdexcept>

namespace {

// The check value counts this many channels, missing ones as 0.
constexpr int32_t kCheckedChannels = 100;
// Version, inverted flag, three empty texts and the two counts.
constexpr DWORD kSmallestDescription = 4 + 1 + 3 * 6 + 8;

} // namespace

bool CNDLUTAttachment::operator==(const CNDLUTAttachment& other) const {
    if (!(m_degreeOfFreedom == other.m_degreeOfFreedom) || m_entries.size() != other.m_entries.size())
        return false;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].IsEqual(other.m_entries[i]))
            return false;
    return true;
}

CNDLUTDescription& CNDLUTAttachment::ElementAt(int32_t index) {
    if (index < 0 || index >= GetSize())
        throw std::invalid_argument("LUT index out of range");
    return m_entries[size_t(index)];
}

const CNDLUTDescription& CNDLUTAttachment::ElementAt(int32_t index) const {
    return const_cast<CNDLUTAttachment*>(this)->ElementAt(index);
}

void CNDLUTAttachment::SetDefault() {
    m_entries.clear();
    m_degreeOfFreedom.SetKind(NDKind::Channel);
    for (int32_t i = 0; i < 32; ++i)
        m_entries.push_back(CNDLUTDescription::FromID(i % 3));
}

uint32_t CNDLUTAttachment::GetCheckValue() const {
    CCrc32 crc;
    // Three entries still feed 100 values, so 400 bytes; 120 entries feed all 120. The bytes go in
    // lowest first, which keeps the result independent of the machine's byte order.
    for (int32_t i = 0; i < std::max(GetSize(), kCheckedChannels); ++i) {
        const uint32_t value = i < GetSize() ? m_entries[size_t(i)].GetCheckValue() : 0;
        const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
        crc.Update(bytes, 4);
    }
    return crc.GetValue();
}

bool CNDLUTAttachment::WriteToDataBlocks(CIODataAkkumulator& accumulator) const {
    CIODataBlockGenerator writer;
    writer.BeginWrite();
    bool written =
        writer.WriteValue(DWORD(m_entries.size())) && writer.WriteValue(m_degreeOfFreedom.GetKind());
    for (const CNDLUTDescription& entry : m_entries)
        written = written && entry.Write(writer);
    // The buffer is detached even after a failed entry, but only a complete one becomes a block.
    const std::vector<BYTE> bytes = writer.DetachBuffer();
    return written && accumulator.AddBlock(kBlockTag, kVersion, DWORD(bytes.size()), bytes.data());
}

bool CNDLUTAttachment::ReadFromDataBlocks(const CIODataAkkumulator& accumulator) {
    m_entries.clear();
    DWORD version = 0;
    DWORD size = 0;
    const BYTE* bytes = nullptr;
    if (accumulator.GetBlock(kBlockTag, version, size, bytes)) {
        if (version != kVersion)
            return false;
        CIODataBlockGenerator reader;
        reader.BeginRead(bytes, size);
        DWORD count = 0;
        uint32_t kind = 0;
        // The count is checked before the vector is sized by it: a description takes at least 31
        // bytes, so 310 bytes left allow 10 entries at most, and a damaged count cannot ask for a
        // huge allocation.
        if (!reader.ReadValue(count) || !reader.ReadValue(kind) ||
            count > reader.GetRemaining() / kSmallestDescription)
            return false;
        // Entries are read into a local list, so a failure halfway leaves the attachment empty
        // rather than partly filled, with its kind unchanged.
        std::vector<CNDLUTDescription> entries(count);
        for (CNDLUTDescription& entry : entries)
            if (!entry.Read(reader))
                return false;
        m_degreeOfFreedom.SetKind(kind);
        m_entries = std::move(entries);
    }
    if (m_entries.empty())
        SetDefault();
    return true;
}
