#pragma once
// Writes and reads the byte string of one data block: little-endian fields without padding, texts as
// UTF-16 with their terminating zero. Reading is bounded by the bytes given: nothing past them is
// ever touched, and a field that does not fit is refused.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <bit>
#include <concepts>
#include <type_traits>
#include <vector>

// The unsigned integer with the bytes of a field.
template <size_t N>
using UnsignedOfSize =
    std::conditional_t<N == 1, uint8_t,
                       std::conditional_t<N == 2, uint16_t, std::conditional_t<N == 4, uint32_t, uint64_t>>>;

class CIODataBlockGenerator {
public:
    CIODataBlockGenerator() = default;
    CIODataBlockGenerator(const CIODataBlockGenerator&) = delete;
    CIODataBlockGenerator& operator=(const CIODataBlockGenerator&) = delete;
    virtual ~CIODataBlockGenerator() = default;

    // Starts an empty byte string to write.
    void BeginWrite();
    // Reads from the caller's bytes, which the caller keeps and must keep alive while reading.
    void BeginRead(const BYTE* bytes, DWORD size);
    void Close();
    bool IsOpen() const { return m_open; }
    bool IsReadMode() const { return m_readMode; }

    // False in read mode or when nothing is open.
    bool Write(const void* bytes, DWORD count);
    // True only when all count bytes were there; otherwise nothing is read.
    bool Read(void* bytes, DWORD count);
    DWORD GetLength() const { return DWORD(m_written.size()); }
    DWORD GetRemaining() const { return m_readSize - m_readPosition; }
    // Hands the written bytes to the caller; read mode, nothing open.
    std::vector<BYTE> DetachBuffer();

    template <typename T>
    requires(std::integral<T> || std::floating_point<T>) && (!std::same_as<T, bool>)bool WriteValue(T value);
    template <typename T>
    requires(std::integral<T> || std::floating_point<T>) && (!std::same_as<T, bool>)bool ReadValue(T& value);

    // The UTF-16 units of the text and a terminating zero.
    bool WriteUtf16(const CString& text);
    // Reads exactly that many UTF-16 units; the text ends at the first zero among them.
    bool ReadUtf16(CString& text, DWORD units);
    // A 32-bit byte count ((units + 1) × 2), then the text as WriteUtf16 writes it.
    bool WriteText(const CString& text);
    // The form WriteText writes. A byte count that is odd, larger than maxBytes or larger than the
    // bytes left is refused, and nothing is read.
    bool ReadText(CString& text, DWORD maxBytes = 0xFFFFFFFF);

private:
    std::vector<BYTE> m_written;
    const BYTE* m_readBytes = nullptr;
    DWORD m_readSize = 0;
    DWORD m_readPosition = 0;
    bool m_readMode = true;
    bool m_open = false;
};

template <typename T>
requires(std::integral<T> || std::floating_point<T>) &&
    (!std::same_as<T, bool>)bool CIODataBlockGenerator::WriteValue(T value) {
    using Bits = UnsignedOfSize<sizeof(T)>;
    const Bits bits = std::bit_cast<Bits>(value);
    BYTE bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = BYTE(bits >> (8 * i));
    return Write(bytes, sizeof(T));
}

template <typename T>
requires(std::integral<T> || std::floating_point<T>) &&
    (!std::same_as<T, bool>)bool CIODataBlockGenerator::ReadValue(T& value) {
    using Bits = UnsignedOfSize<sizeof(T)>;
    BYTE bytes[sizeof(T)];
    if (!Read(bytes, sizeof(T)))
        return false;
    Bits bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits = Bits(bits | Bits(Bits(bytes[i]) << (8 * i)));
    value = std::bit_cast<T>(bits);
    return true;
}
