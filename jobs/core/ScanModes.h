#pragma once
// A scan mode: its name and the kinds of the dimensions a scan in that mode fills, in the order it
// fills them. The channel kind stands third in every mode the scan settings build, which the
// position queries rely on.

#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/classlib/CString.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

struct SScanModes {
    SScanModes() = default;
    SScanModes(const CString& name, std::initializer_list<uint32_t> dimensions)
        : m_name(name), m_dimensions(dimensions) {}

    bool operator==(const SScanModes&) const = default;

    // Names are not compared.
    bool HasSameDimensions(const SScanModes& other) const { return m_dimensions == other.m_dimensions; }
    // Appends the code of every kind in order; false, appending nothing, without dimensions.
    bool GetDimensionCodes(std::vector<CString>& codes) const;

    bool ContainsT() const { return Contains(NDKind::T); }
    bool ContainsZ() const { return Contains(NDKind::Z); }
    bool ContainsLambda() const { return Contains(NDKind::Lambda); }
    // Exactly t, Nt and two more.
    bool IsT() const;
    bool IsXY() const { return KindAt(1) == NDKind::Y; }
    bool IsXZ() const { return KindAt(1) == NDKind::Z; }
    bool IsXYT() const { return KindAt(1) == NDKind::Y && KindAt(3) == NDKind::T; }
    bool IsXYZT() const;
    bool IsXT() const { return ContainsT() && FindDimension(NDKind::T, true) == 1; }
    // The first position of the kind, -1 without one; unless raw, positions after the channel's
    // are counted without it.
    int32_t FindDimension(uint32_t kind, bool raw = false) const;

    int32_t GetDimensionCount() const { return int32_t(m_dimensions.size()); }
    // The undefined kind outside the dimensions.
    uint32_t KindAt(int32_t index) const;

    CString m_name;
    std::vector<uint32_t> m_dimensions;

private:
    bool Contains(uint32_t kind) const { return FindDimension(kind, true) >= 0; }
};

// The modes the scan settings offer, in their order: "xyz", "xzy", "t", "xt", "xyt", "xzt", "xyzt",
// "xyλ", "xzλ", "xyλt", "xyλz".
const std::vector<SScanModes>& GetStandardScanModes();
