/*
 * Classifies a scan mode by the dimension kinds at fixed positions and builds the shared table of
 * standard modes. The mode tests go through KindAt, whose undefined kind makes a list that is too
 * short fail to match.
 */
#include "jobs/core/ScanModes.h"

#include <algorithm>

bool SScanModes::GetDimensionCodes(std::vector<CString>& codes) const {
    for (uint32_t kind : m_dimensions)
        codes.push_back(CNDDegreeOfFreedom(kind).GetCode());
    return !m_dimensions.empty();
}

bool SScanModes::IsT() const {
    return m_dimensions.size() == 4 && KindAt(0) == NDKind::T && KindAt(1) == NDKind::LogicalT;
}

bool SScanModes::IsXYZT() const {
    // Position 2 goes unchecked, and {X, Z, Channel, Y, T} passes as well as "xyzt".
    const bool yz = KindAt(1) == NDKind::Y && KindAt(3) == NDKind::Z;
    const bool zy = KindAt(1) == NDKind::Z && KindAt(3) == NDKind::Y;
    return KindAt(0) == NDKind::X && KindAt(4) == NDKind::T && (yz || zy);
}

int32_t SScanModes::FindDimension(uint32_t kind, bool raw) const {
    const auto found = std::find(m_dimensions.begin(), m_dimensions.end(), kind);
    if (found == m_dimensions.end())
        return -1;
    const auto position = int32_t(found - m_dimensions.begin());
    // For "xyzt", Z at position 3 answers 2 and T at 4 answers 3; raw keeps 3 and 4.
    return !raw && position >= 2 ? position - 1 : position;
}

uint32_t SScanModes::KindAt(int32_t index) const {
    return index >= 0 && index < GetDimensionCount() ? m_dimensions[size_t(index)] : NDKind::Undefined;
}

const std::vector<SScanModes>& GetStandardScanModes() {
    using namespace NDKind;
    // Built on the first call and shared by all callers, so the returned reference stays valid.
    static const std::vector<SScanModes> modes = {
        {L"xyz", {X, Y, Channel, Z}},
        {L"xzy", {X, Z, Channel, Y}},
        {L"t", {T, LogicalT, Channel, LogicalT2}},
        {L"xt", {X, T, Channel, LogicalT}},
        {L"xyt", {X, Y, Channel, T}},
        {L"xzt", {X, Z, Channel, T}},
        {L"xyzt", {X, Y, Channel, Z, T}},
        {L"xy\u03bb", {X, Y, Channel, Lambda}},
        {L"xz\u03bb", {X, Z, Channel, Lambda}},
        {L"xy\u03bbt", {X, Y, Channel, Lambda, T}},
        {L"xy\u03bbz", {X, Y, Channel, Lambda, Z}},
    };
    return modes;
}
