#pragma once
// Holders of one message parameter's value. A holder keeps the value itself, or is bound to a
// variable of its owner, so that a request sends the caller's values and its reply lands in the
// caller's variables.

#include "platform/wintypes.h"
#include "store/base/VeskString.h"
#include "store/base/VessamoExport.h"
#include "store/base/WireBytes.h"

#include <cstdint>

namespace KetraVessamo {

class VESSAMO_BASE_API CParamHolder {
public:
    CParamHolder() = default;
    CParamHolder(const CParamHolder&) = delete;
    CParamHolder& operator=(const CParamHolder&) = delete;
    virtual ~CParamHolder() = default;

    // A read-only holder is never written by reading a payload.
    bool IsReadOnly() const { return m_bReadOnly; }

protected:
    bool m_bReadOnly = false;
};

// A holder of a value of fixed size on the wire; the value travels in both directions.
class VESSAMO_BASE_API CParamHolder_StaticLength : public CParamHolder {
public:
    virtual int32_t GetValueSize() const = 0;
    // The value's little-endian bytes, GetValueSize() of them.
    virtual void WriteValue(uint8_t* position) const = 0;
    virtual void ReadValue(const uint8_t* position) = 0;
};

namespace wire_value {
// Wire form of each fixed-size type: its size and its little-endian bytes.
template <class T> struct Codec;
template <> struct Codec<uint32_t> {
    static constexpr int32_t kSize = 4;
    static void Write(uint8_t* p, uint32_t v) { wire::PutUInt32(p, v); }
    static uint32_t Read(const uint8_t* p) { return wire::GetUInt32(p); }
};
template <> struct Codec<int32_t> {
    static constexpr int32_t kSize = 4;
    static void Write(uint8_t* p, int32_t v) { wire::PutUInt32(p, uint32_t(v)); }
    static int32_t Read(const uint8_t* p) { return int32_t(wire::GetUInt32(p)); }
};
template <> struct Codec<bool> {
    static constexpr int32_t kSize = 1;
    static void Write(uint8_t* p, bool v) { p[0] = v ? 1 : 0; }
    // Any byte other than 0 is true, so that no byte on the wire yields an invalid bool.
    static bool Read(const uint8_t* p) { return p[0] != 0; }
};
template <> struct Codec<ULARGE_INTEGER> {
    static constexpr int32_t kSize = 8;
    static void Write(uint8_t* p, ULARGE_INTEGER v) {
        wire::PutUInt32(p, uint32_t(v.QuadPart));
        wire::PutUInt32(p + 4, uint32_t(v.QuadPart >> 32));
    }
    static ULARGE_INTEGER Read(const uint8_t* p) {
        ULARGE_INTEGER v;
        v.QuadPart = ULONGLONG(wire::GetUInt32(p)) | ULONGLONG(wire::GetUInt32(p + 4)) << 32;
        return v;
    }
};
} // namespace wire_value

// Holder of an int, long or unsigned long (all 32 bits on the wire), a bool or a ULARGE_INTEGER.
template <class T> class TCParamHolder : public CParamHolder_StaticLength {
public:
    TCParamHolder() = default;
    explicit TCParamHolder(T value) : m_value(value) {}

    T& Value() { return *m_pValue; }
    const T& Value() const { return *m_pValue; }
    void Bind(T& variable) {
        m_pValue = &variable;
        m_bReadOnly = false;
    }
    // The holder only reads the variable: a payload read leaves it alone, and Value() must not be
    // written through.
    void BindReadOnly(const T& variable) {
        m_pValue = const_cast<T*>(&variable);
        m_bReadOnly = true;
    }

    int32_t GetValueSize() const override { return wire_value::Codec<T>::kSize; }
    void WriteValue(uint8_t* position) const override { wire_value::Codec<T>::Write(position, *m_pValue); }
    void ReadValue(const uint8_t* position) override {
        if (!m_bReadOnly)
            *m_pValue = wire_value::Codec<T>::Read(position);
    }

private:
    T m_value{};
    T* m_pValue = &m_value;
};

// Holder of a UTF-16 text; on the wire it is a count of code units and the code units.
template <> class TCParamHolder<CVeskString> : public CParamHolder {
public:
    CVeskString& Value() { return *m_pValue; }
    const CVeskString& Value() const { return *m_pValue; }
    void Bind(CVeskString& variable) {
        m_pValue = &variable;
        m_bReadOnly = false;
    }
    void BindReadOnly(const CVeskString& variable) {
        m_pValue = const_cast<CVeskString*>(&variable);
        m_bReadOnly = true;
    }

private:
    CVeskString m_value;
    CVeskString* m_pValue = &m_value;
};

} // namespace KetraVessamo
