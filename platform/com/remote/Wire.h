#pragma once
// The bytes of calls between processes. A frame is a 4-byte length and a body; in a body, numbers are
// little-endian, a string is a 32-bit count of UTF-16 units and the units, and a VARIANT is its type
// word and then its value: scalars as they lie in memory, arrays with their dimensions and bounds,
// records by their type-library id and then field by field, objects as handles (see ObjectMapper).
// Every count is checked against what the frame still holds before anything is allocated, and all that
// one frame makes (values, elements, strings, at any depth) draws on one budget, a small multiple of the
// frame's size: reading a frame takes memory and time in proportion to its bytes.

#include "platform/com/SafeArray.h"
#include "platform/com/TypeLib.h"
#include "platform/com/remote/RemoteCodes.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform::com::wire {

constexpr size_t kMaxFrame = size_t(64) << 20;

// A body that cannot be read; hr says why (DISP_E_BADVARTYPE for a type word nothing carries).
class DecodeError : public std::runtime_error {
public:
    explicit DecodeError(HRESULT code, const char* what = "malformed frame")
        : std::runtime_error(what), hr(code) {}
    HRESULT hr;
};

// Bytes that are written over at once: growing them leaves the new ones uninitialised.
template <class T> struct UninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) {}
    template <class U> void construct(U* place) { ::new (static_cast<void*>(place)) U; }
    template <class U, class... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};
using FrameBytes = std::vector<BYTE, UninitialisedAllocator<BYTE>>;

// A frame being written. Large blocks of plain values are not copied into it: they are sent from where
// they lie, so they must stay unchanged until the frame is sent (see Keep).
class Writer {
public:
    // The bytes between the copied ones where a block goes.
    struct Block {
        size_t at;
        const BYTE* data;
        size_t size;
    };

    Writer() = default;
    // Writes into storage's memory, what it held dropped.
    explicit Writer(std::vector<BYTE> storage) : m_bytes(std::move(storage)) { m_bytes.clear(); }
    Writer(Writer&&) noexcept = default;
    Writer& operator=(Writer&&) = delete;
    ~Writer();
    template <class T> void Put(T value) { PutBytes(&value, sizeof value); }
    void PutBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    // As PutBytes; a large block is referred to rather than copied.
    void PutBlock(const void* data, size_t size);
    // Takes over the value when blocks written since the last Keep lie in its memory, so that they
    // outlive the caller's use of it; else leaves it to the caller.
    void Keep(VARIANT& value);
    // Whether Keep took over values, which the frame releases when it goes.
    bool KeepsValues() const { return !m_kept.empty(); }
    void PutString(std::u16string_view text);
    void PutGuid(const GUID& guid) { Put(guid); }
    // The copied bytes; the blocks go between them.
    std::vector<BYTE>& Bytes() { return m_bytes; }
    const std::vector<Block>& Blocks() const { return m_blocks; }
    // Bytes of the whole frame, blocks included.
    size_t Size() const { return m_bytes.size() + m_blockBytes; }
    // Drops all that was written after the first size bytes (a Size() taken earlier).
    void Truncate(size_t size);

private:
    static constexpr size_t kMinBlock = size_t(64) << 10;
    std::vector<BYTE> m_bytes;
    std::vector<Block> m_blocks;
    size_t m_blockBytes = 0;
    size_t m_keptBlocks = 0;
    std::vector<VARIANT> m_kept;
};

// Memory a frame may make per byte it holds, beyond a fixed allowance: arrays of plain values, strings
// and variants of a payload (a type word and at least one byte) fit; runs of empty variants do not.
constexpr size_t kMadePerFrameByte = 8;
constexpr size_t kMadeAllowance = size_t(64) << 10;

class Reader {
public:
    Reader(const BYTE* data, size_t size)
        : m_data(data), m_size(size), m_budget(size * kMadePerFrameByte + kMadeAllowance) {}
    // Over bytes that lie in frame, which a large array of plain values read from them may keep
    // rather than copy.
    Reader(const BYTE* data, size_t size, std::shared_ptr<FrameBytes> frame) : Reader(data, size) {
        m_frame = std::move(frame);
    }

    template <class T> T Get() {
        T value;
        std::memcpy(&value, Take(sizeof value), sizeof value);
        return value;
    }
    // The next size bytes; DecodeError when the frame ends first.
    const BYTE* Take(size_t size);
    std::u16string GetString();
    GUID GetGuid() { return Get<GUID>(); }
    size_t Remaining() const { return m_size - m_offset; }
    // Draws what decoding is about to make (count items of size bytes) from the frame's budget;
    // DecodeError with RPC_E_INVALID_DATA, before anything is made, when the budget does not hold it.
    void Charge(size_t count, size_t size);
    // The frame the bytes lie in; null when they lie in none a value may keep.
    const std::shared_ptr<FrameBytes>& Frame() const { return m_frame; }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_offset = 0;
    size_t m_budget;
    std::shared_ptr<FrameBytes> m_frame;
};

// How an object reference crosses: the writer names the object by a handle the peer can call, the
// reader turns a handle back into an object (a new reference, or null).
class ObjectMapper {
public:
    virtual void PutObject(Writer& writer, IUnknown* object) = 0;
    virtual IUnknown* GetObject(Reader& reader) = 0;

protected:
    ~ObjectMapper() = default;
};

// A by-reference variant goes as its type word (VT_BYREF kept) and the value it refers to.
void PutVariant(Writer& writer, const VARIANT& variant, ObjectMapper& objects);
// Reads a variant into an empty one, which then owns its value; returns the type word as sent. A
// by-reference word gives the value by value (for VT_BYREF | VT_VARIANT the referenced variant) and is
// allowed only where allowReference says so.
VARTYPE GetVariant(Reader& reader, VARIANT& variant, ObjectMapper& objects, bool allowReference = false);

} // namespace platform::com::wire
