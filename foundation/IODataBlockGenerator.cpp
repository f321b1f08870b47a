/*
 * Handles one byte string at a time, either a growing vector to write or a caller's bytes with a
 * read position. BeginWrite or BeginRead picks the mode and drops what was open; values and texts
 * all pass through Write or Read, which check mode and bounds. Close keeps the mode but leaves
 * nothing open, so both directions then fail.
 */
#include "foundation/IODataBlockGenerator.h"

#include <algorithm>
#include <cstring>

void CIODataBlockGenerator::BeginWrite() {
    Close();
    m_readMode = false;
    m_open = true;
}

void CIODataBlockGenerator::BeginRead(const BYTE* bytes, DWORD size) {
    Close();
    m_readMode = true;
    m_readBytes = bytes;
    // Null bytes count as length 0, so a later non-empty Read fails before using the pointer.
    m_readSize = bytes ? size : 0;
    m_open = true;
}

void CIODataBlockGenerator::Close() {
    m_written.clear();
    m_readBytes = nullptr;
    m_readSize = 0;
    m_readPosition = 0;
    m_open = false;
}

bool CIODataBlockGenerator::Write(const void* bytes, DWORD count) {
    if (m_readMode || !m_open || (bytes == nullptr && count > 0))
        return false;
    const BYTE* first = static_cast<const BYTE*>(bytes);
    m_written.insert(m_written.end(), first, first + count);
    return true;
}

bool CIODataBlockGenerator::Read(void* bytes, DWORD count) {
    if (!m_readMode || !m_open || count > GetRemaining() || (bytes == nullptr && count > 0))
        return false;
    if (count > 0)
        std::memcpy(bytes, m_readBytes + m_readPosition, count);
    m_readPosition += count;
    return true;
}

std::vector<BYTE> CIODataBlockGenerator::DetachBuffer() {
    // Moved out first, because Close clears the vector.
    std::vector<BYTE> bytes = std::move(m_written);
    Close();
    m_readMode = true;
    return bytes;
}

bool CIODataBlockGenerator::WriteUtf16(const CString& text) {
    if (m_readMode || !m_open)
        return false;
    for (char16_t unit : text.ToUtf16())
        WriteValue(uint16_t(unit));
    return WriteValue(uint16_t(0));
}

bool CIODataBlockGenerator::ReadUtf16(CString& text, DWORD units) {
    if (!m_readMode || !m_open || units > GetRemaining() / 2)
        return false;
    std::u16string read;
    // All units are consumed even after a zero: A, 0, B, 0 yields the text A and advances 8 bytes.
    for (DWORD i = 0; i < units; ++i) {
        uint16_t unit = 0;
        ReadValue(unit);
        read += char16_t(unit);
    }
    text = CString::FromUtf16(read.substr(0, read.find(u'\0')));
    return true;
}

bool CIODataBlockGenerator::WriteText(const CString& text) {
    if (m_readMode || !m_open)
        return false;
    // The text AB gives the count (2 + 1) × 2 = 6, then six bytes.
    return WriteValue(DWORD((text.ToUtf16().size() + 1) * 2)) && WriteUtf16(text);
}

bool CIODataBlockGenerator::ReadText(CString& text, DWORD maxBytes) {
    if (!m_readMode || !m_open || GetRemaining() < sizeof(DWORD))
        return false;
    const DWORD start = m_readPosition;
    DWORD bytes = 0;
    ReadValue(bytes);
    if (bytes % 2 != 0 || bytes > maxBytes || bytes > GetRemaining()) {
        // Rewinds over the count already read.
        m_readPosition = start;
        return false;
    }
    return ReadUtf16(text, bytes / 2);
}
