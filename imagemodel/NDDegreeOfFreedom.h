#pragma once
// What one dimension of an image runs along: a kind from a fixed table of 32, stored as its code of
// one or two UTF-16 letters (first letter low, second letter high). Also the map from kinds to the
// dimension identifiers of the experiment store.

#include "foundation/LValidObject.h"
#include "platform/classlib/CString.h"

#include <cstdint>
#include <optional>

namespace NDKind {
constexpr uint32_t Undefined = 0;
constexpr uint32_t Pack(wchar_t first, wchar_t second = 0) {
    return (uint32_t(second) << 16) | uint32_t(first);
}
constexpr uint32_t X = Pack(L'x');
constexpr uint32_t Y = Pack(L'y');
constexpr uint32_t Z = Pack(L'z');
constexpr uint32_t T = Pack(L't');
constexpr uint32_t Channel = Pack(L'c', L'h');
constexpr uint32_t Lambda = Pack(L'l', L'a');
constexpr uint32_t Angle = Pack(L'A', L'0');
constexpr uint32_t Intensity = Pack(L'I');
constexpr uint32_t LogicalT = Pack(L'N', L't');
constexpr uint32_t LogicalChannel = Pack(L'N', L'c');
constexpr uint32_t LogicalT2 = Pack(L'N', L'T');
} // namespace NDKind

class CNDDegreeOfFreedom : public CLValidObject<1> {
public:
    CNDDegreeOfFreedom() = default;
    CNDDegreeOfFreedom(uint32_t kind) : m_kind(kind) {}
    CNDDegreeOfFreedom(const CNDDegreeOfFreedom& other) : CLValidObject<1>(), m_kind(other.m_kind) {}
    CNDDegreeOfFreedom& operator=(const CNDDegreeOfFreedom& other) {
        m_kind = other.m_kind;
        return *this;
    }
    ~CNDDegreeOfFreedom() override = default;

    // The undefined kind or a kind of the table.
    bool IsValidObject() const override;

    uint32_t GetKind() const { return m_kind; }
    void SetKind(uint32_t kind) { m_kind = kind; }
    bool operator==(const CNDDegreeOfFreedom& other) const { return m_kind == other.m_kind; }
    bool operator<(const CNDDegreeOfFreedom& other) const { return m_kind < other.m_kind; }

    CString GetCode() const;
    // Packs the first two characters without a look at the table.
    bool SetFromCode(const CString& code);
    // The table kind with exactly this code, else the undefined kind.
    static uint32_t FromCode(const CString& code);
    static CString GetName(uint32_t kind);
    CString GetName() const { return GetName(m_kind); }
    // The first table kind with this display name, else the undefined kind.
    static uint32_t FromName(const CString& name);
    static CString GetNameOfCode(const CString& code) { return GetName(FromCode(code)); }
    static uint32_t GetRelatedKind(uint32_t kind);
    bool HasRelatedKind() const { return GetRelatedKind(m_kind) != NDKind::Undefined; }
    // Raises the internal-assertion error for a destroyed object or a kind outside the table.
    bool AssertValid() const;

    // The store's dimension identifier of the kind, when the kind has one.
    static std::optional<int32_t> FindDimensionIdentifier(uint32_t kind);

private:
    uint32_t m_kind = NDKind::Undefined;
};
