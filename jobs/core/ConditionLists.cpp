#include "jobs/core/ConditionLists.h"

#include <algorithm>

namespace {

LONG ScaleValue(LONG value, double factor) {
    return LONG(double(value) * factor + 0.5);
}

template <class List, class Match> auto FindMatch(const List& list, const Match& match) {
    return std::find_if(list.begin(), list.end(), match);
}

bool SameLine(const SLaserLineSetting& a, const SLaserLineSetting& b) {
    return a.Wavelength == b.Wavelength && a.AotfKind == b.AotfKind;
}

bool SameChannel(const SDetectorCondition& a, const SDetectorCondition& b) {
    return a.Channel == b.Channel;
}

// The values that the arithmetic touches, per element type.
constexpr LONG SLaserLineSetting::*kLineValues[] = {
    &SLaserLineSetting::Intensity, &SLaserLineSetting::RoiIntensity, &SLaserLineSetting::WelvarValue,
    &SLaserLineSetting::RoiWelvarValue};
constexpr LONG SDetectorCondition::*kConditionValues[] = {&SDetectorCondition::HighVoltage,
                                                          &SDetectorCondition::Offset};

const auto& ValuesOf(const SLaserLineSetting&) {
    return kLineValues;
}
const auto& ValuesOf(const SDetectorCondition&) {
    return kConditionValues;
}

template <class Entry> bool SameValues(const Entry& a, const Entry& b) {
    for (auto value : ValuesOf(a))
        if (a.*value != b.*value)
            return false;
    return true;
}

template <class List> void ScaleList(List& list, double divisor) {
    if (divisor == 0.0)
        return;
    const double factor = 1.0 / divisor;
    for (auto& entry : list)
        for (auto value : ValuesOf(entry))
            entry.*value = ScaleValue(entry.*value, factor);
}

template <class List, class Same> void AddMatchingList(List& list, const List& other, Same same) {
    for (auto& entry : list) {
        const auto match = FindMatch(other, [&](const auto& candidate) { return same(entry, candidate); });
        if (match == other.end())
            continue;
        for (auto value : ValuesOf(entry))
            entry.*value += (*match).*value;
    }
}

template <class List, class Same>
bool CollectDifferenceList(List& result, const List& a, const List& b, Same same) {
    result.clear();
    if (a.size() != b.size())
        return false;
    for (const auto& entry : a) {
        const auto match = FindMatch(b, [&](const auto& candidate) { return same(entry, candidate); });
        if (match == b.end())
            return false;
        if (SameValues(entry, *match))
            continue;
        auto difference = *match;
        for (auto value : ValuesOf(entry))
            difference.*value = entry.*value - (*match).*value;
        result.push_back(difference);
    }
    return true;
}

} // namespace

void CLaserLineSettingArray::Scale(double divisor) {
    ScaleList(*this, divisor);
}

void CLaserLineSettingArray::AddMatching(const CLaserLineSettingArray& other) {
    AddMatchingList(*this, other, SameLine);
}

bool CLaserLineSettingArray::CollectDifference(const CLaserLineSettingArray& a,
                                               const CLaserLineSettingArray& b) {
    return CollectDifferenceList(*this, a, b, SameLine);
}

void CDetectorConditionArray::ClearValues() {
    for (SDetectorCondition& condition : *this)
        condition.HighVoltage = condition.Offset = condition.ExtDynGain = condition.ExtDynOffset = 0;
}

void CDetectorConditionArray::Scale(double divisor) {
    ScaleList(*this, divisor);
}

void CDetectorConditionArray::AddMatching(const CDetectorConditionArray& other) {
    AddMatchingList(*this, other, SameChannel);
}

bool CDetectorConditionArray::CollectDifference(const CDetectorConditionArray& a,
                                                const CDetectorConditionArray& b) {
    return CollectDifferenceList(*this, a, b, SameChannel);
}

LONG CIntensityCompensationArray::Find(LONG position, LONG zUseMode) const {
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].ZPosition == position && (zUseMode == kAnyMode || (*this)[i].ZUseMode == zUseMode))
            return LONG(i);
    return -1;
}

void CIntensityCompensationArray::InsertSorted(SIntensityCompensationInfo entry) {
    const auto greater = std::find_if(begin(), end(), [&](const SIntensityCompensationInfo& held) {
        return held.ZPosition > entry.ZPosition;
    });
    insert(greater, std::move(entry));
}

bool CIntensityCompensationArray::RemoveEntry(LONG index) {
    if (index < 0 || size_t(index) >= size())
        return false;
    erase(begin() + index);
    return true;
}
