/*
 * Does arithmetic on lists of laser line settings and detector conditions, archives the
 * conditions, and keeps small lists of compensation entries and shutter flags. The templates at
 * the top do the shared work: a predicate decides which entries of two lists belong together, and
 * a table of member pointers per element type decides which values are touched. The list methods
 * mostly just choose the predicate and what is collected. Entries are paired by key rather than by
 * position, so two lists may hold the same entries in different orders.
 */
#include "jobs/core/ConditionLists.h"

#include "platform/classlib/Archive.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Rounds values from zero upwards to the nearest whole number, halves up: 5 with factor 0.5 gives
// 2.5, plus 0.5 is 3.0, so 3.
LONG ScaleValue(LONG value, double factor) {
    return LONG(double(value) * factor + 0.5);
}

// The line index and the value set play no part in a line's identity here.
bool SameLine(const SLaserLineSetting& a, const SLaserLineSetting& b) {
    return a.Wavelength == b.Wavelength && a.AotfKind == b.AotfKind;
}

bool SameLineAndSet(const SLaserLineSetting& a, const SLaserLineSetting& b) {
    return SameLine(a, b) && a.ValueSet == b.ValueSet;
}

bool SameChannel(const SDetectorCondition& a, const SDetectorCondition& b) {
    return a.Channel == b.Channel;
}

// The values that the arithmetic touches, per element type.
constexpr LONG SLaserLineSetting::*kLineValues[] = {
    &SLaserLineSetting::Intensity, &SLaserLineSetting::RoiIntensity, &SLaserLineSetting::WelvarValue,
    &SLaserLineSetting::RoiWelvarValue};
// The ExtDyn gain and offset are not in this table, so scaling, adding and differences leave them
// as they are. A field added here takes part in all three at once.
constexpr LONG SDetectorCondition::*kConditionValues[] = {&SDetectorCondition::HighVoltage,
                                                          &SDetectorCondition::Offset};

// The argument serves only to pick the overload; its values are not read.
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

// The first entry of the list that is the same as the entry; the list's end when none is.
template <class List, class Same>
auto FindMatch(const List& list, const typename List::value_type& entry, Same same) {
    // With duplicates in the list the first one wins and later ones are not reached.
    return std::find_if(list.begin(), list.end(),
                        [&](const auto& candidate) { return same(entry, candidate); });
}

template <class List> void ScaleList(List& list, double divisor) {
    // A zero divisor leaves the list unchanged instead of dividing by it.
    if (divisor == 0.0)
        return;
    const double factor = 1.0 / divisor;
    for (auto& entry : list)
        for (auto value : ValuesOf(entry))
            entry.*value = ScaleValue(entry.*value, factor);
}

// Entries without a match keep their values, and entries found only in the other list are not
// added, so the list keeps its length and order.
template <class List, class Same> void AddMatchingList(List& list, const List& other, Same same) {
    for (auto& entry : list) {
        const auto match = FindMatch(other, entry, same);
        if (match == other.end())
            continue;
        for (auto value : ValuesOf(entry))
            entry.*value += (*match).*value;
    }
}

// Empties the result; false unless both lists are as long and every entry of a has a match in b (it
// stops at the first that has none). The entry of a and its match are handed to append.
template <class List, class Same, class Append>
bool CollectMatches(List& result, const List& a, const List& b, Same same, Append append) {
    // The result must be neither a nor b, since this would empty the input before it is read.
    // After a false return it may still hold what was appended before the first entry without a
    // match.
    result.clear();
    // Equal lengths do not make the pairing one to one: two entries of a with the same key both
    // meet the same entry of b.
    if (a.size() != b.size())
        return false;
    for (const auto& entry : a) {
        const auto match = FindMatch(b, entry, same);
        if (match == b.end())
            return false;
        append(entry, *match);
    }
    return true;
}

template <class List, class Same>
bool CollectDifferenceList(List& result, const List& a, const List& b, Same same) {
    // Yields a minus b for entries whose values differ: 30 in a and 20 in b give 10. Equal entries
    // are left out, so true with an empty result means that nothing differs.
    return CollectMatches(result, a, b, same, [&](const auto& entry, const auto& match) {
        if (SameValues(entry, match))
            return;
        // Starting from the match takes the fields outside the value table from b.
        auto difference = match;
        for (auto value : ValuesOf(entry))
            difference.*value = entry.*value - match.*value;
        result.push_back(difference);
    });
}

// Offsets of the fields in a condition's archived form.
enum ConditionField : size_t {
    // These offsets are the stored layout, so changing one makes existing archives unreadable.
    // Bytes 26 and 27 belong to no field, and the last field ends at byte 32, which kArchivedSize
    // has to cover.
    kChannelAt = 0,
    kActiveAt = 4,
    kHighVoltageAt = 8,
    kOffsetAt = 12,
    kExtDynGainAt = 16,
    kExtDynOffsetAt = 20,
    kExtDynActiveAt = 24,
    kReferenceCorrectionAt = 25,
    kValueSetAt = 28,
};

// Writes the lowest byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02
// 01.
void PutLong(BYTE* record, size_t at, LONG value) {
    const auto bits = uint32_t(value);
    for (size_t i = 0; i < 4; ++i)
        record[at + i] = BYTE(bits >> (8 * i));
}

// Counterpart of PutLong. The bytes are gathered unsigned so that shifting the top one is well
// defined; four FF bytes come back as -1.
LONG GetLong(const BYTE* record, size_t at) {
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i)
        bits |= uint32_t(record[at + i]) << (8 * i);
    return LONG(bits);
}

} // namespace

void CLaserLineSettingArray::SetAtGrow(LONG index, const SLaserLineSetting& line) {
    if (index < 0)
        throw std::invalid_argument("CLaserLineSettingArray::SetAtGrow: negative index");
    // Growing past the end fills the gap with all-zero lines: index 3 in a list of one line makes
    // four, with 1 and 2 zero.
    if (size_t(index) >= size())
        resize(size_t(index) + 1, SLaserLineSetting{0, 0, 0, 0, 0, 0, 0, 0, 0});
    (*this)[size_t(index)] = line;
}

LONG CLaserLineSettingArray::Add(LONG wavelength, LONG lineIndex, LONG intensity, LONG roiIntensity,
                                 LONG welvarValue, LONG roiWelvarValue, BYTE doubleMode, LONG valueSet,
                                 LONG aotfKind) {
    // The current size is the first free index, so SetAtGrow lengthens the list by exactly one.
    const LONG index = LONG(size());
    SetAtGrow(index, SLaserLineSetting{wavelength, lineIndex, intensity, roiIntensity, welvarValue,
                                       roiWelvarValue, doubleMode, valueSet, aotfKind});
    return index;
}

void CLaserLineSettingArray::SetValueSet(LONG valueSet) {
    // A negative value set means no change.
    if (valueSet < 0)
        return;
    for (SLaserLineSetting& line : *this)
        line.ValueSet = valueSet;
}

void CLaserLineSettingArray::ClearIntensities(bool noWelvar) {
    for (SLaserLineSetting& line : *this) {
        line.Intensity = line.RoiIntensity = 0;
        line.DoubleMode = 0;
        // With noWelvar both values become -1, which keeps them distinct from a plain 0.
        line.WelvarValue = line.RoiWelvarValue = noWelvar ? -1 : 0;
    }
}

void CLaserLineSettingArray::ClearRoiValues(bool noWelvar) {
    // The ordinary intensity, its Welvar value and the double mode stay as they are.
    for (SLaserLineSetting& line : *this) {
        line.RoiIntensity = 0;
        line.RoiWelvarValue = noWelvar ? -1 : 0;
    }
}

// Calling it twice restores the list. The double mode is not part of either set and stays.
void CLaserLineSettingArray::SwapSets() {
    for (SLaserLineSetting& line : *this) {
        std::swap(line.Intensity, line.RoiIntensity);
        std::swap(line.WelvarValue, line.RoiWelvarValue);
    }
}

void CLaserLineSettingArray::CopySet(bool toRoi) {
    for (SLaserLineSetting& line : *this)
        if (toRoi) {
            line.RoiIntensity = line.Intensity;
            line.RoiWelvarValue = line.WelvarValue;
        } else {
            line.Intensity = line.RoiIntensity;
            line.WelvarValue = line.RoiWelvarValue;
        }
}

// Afterwards both sets are equal. A Welvar value of -1 survives only when both sides hold it,
// since the maximum of -1 and 0 is 0.
void CLaserLineSettingArray::MaxSets() {
    for (SLaserLineSetting& line : *this) {
        line.Intensity = line.RoiIntensity = std::max(line.Intensity, line.RoiIntensity);
        line.WelvarValue = line.RoiWelvarValue = std::max(line.WelvarValue, line.RoiWelvarValue);
    }
}

void CLaserLineSettingArray::Scale(double divisor) {
    ScaleList(*this, divisor);
}

void CLaserLineSettingArray::AddMatching(const CLaserLineSettingArray& other) {
    // The value set is ignored, so a line also takes values from a match that belongs to another
    // set.
    AddMatchingList(*this, other, SameLine);
}

bool CLaserLineSettingArray::CollectChanged(const CLaserLineSettingArray& a,
                                            const CLaserLineSettingArray& b) {
    // Collects the entries of b, whole and not as differences, wherever one of the four values
    // differs from a. A change in the double mode or value set alone is not noticed.
    return CollectMatches(*this, a, b, SameLine, [this](const auto& line, const auto& match) {
        if (!SameValues(line, match))
            push_back(match);
    });
}

bool CLaserLineSettingArray::CollectDifference(const CLaserLineSettingArray& a,
                                               const CLaserLineSettingArray& b) {
    return CollectDifferenceList(*this, a, b, SameLine);
}

bool CLaserLineSettingArray::CollectMaximum(const CLaserLineSettingArray& a,
                                            const CLaserLineSettingArray& b) {
    // Here the value set must match too, so the same line in two sets is treated as two entries.
    // Intensities 40 and 25 give 40, each value being compared on its own, so one result can mix
    // values from both lists.
    return CollectMatches(*this, a, b, SameLineAndSet, [this](const auto& line, const auto& match) {
        SLaserLineSetting maximum = match;
        for (auto value : kLineValues)
            maximum.*value = std::max(line.*value, match.*value);
        // Any nonzero mode on either side becomes exactly 1.
        maximum.DoubleMode = (line.DoubleMode || match.DoubleMode) ? 1 : 0;
        push_back(maximum);
    });
}

LONG CLaserLineSettingArray::CountCommonLines(const CLaserLineSettingArray& a,
                                              const CLaserLineSettingArray& b) {
    if (a.size() != b.size())
        return 0;
    // A line counts only with a positive wavelength and intensity; the ROI intensity is not
    // considered.
    const auto lit = [](const SLaserLineSetting& line) {
        return line.Wavelength >= 1 && line.Intensity >= 1;
    };
    LONG count = 0;
    // Counts pairs, not distinct lines: a line that is lit twice in both lists adds four.
    for (const SLaserLineSetting& line : a)
        for (const SLaserLineSetting& other : b)
            if (SameLine(line, other) && lit(line) && lit(other))
                ++count;
    return count;
}

// Wider than the value table: the ExtDyn gain and offset are zeroed as well, while the channel,
// the flags and the value set stay.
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

// Stores a count followed by one fixed-size record per condition. Fields are placed one by one at
// their offsets, so the archived form does not depend on how the compiler lays out the struct.
void CDetectorConditionArray::Serialize(CArchive& archive) {
    BYTE record[kArchivedSize];
    if (archive.IsStoring()) {
        archive.WriteCount(DWORD(size()));
        for (const SDetectorCondition& condition : *this) {
            // Gives the bytes that no field fills a defined zero instead of leftover stack
            // content.
            std::memset(record, 0, sizeof record);
            PutLong(record, kChannelAt, condition.Channel);
            record[kActiveAt] = condition.Active;
            PutLong(record, kHighVoltageAt, condition.HighVoltage);
            PutLong(record, kOffsetAt, condition.Offset);
            PutLong(record, kExtDynGainAt, condition.ExtDynGain);
            PutLong(record, kExtDynOffsetAt, condition.ExtDynOffset);
            record[kExtDynActiveAt] = condition.ExtDynActive;
            record[kReferenceCorrectionAt] = condition.ReferenceCorrection;
            PutLong(record, kValueSetAt, condition.ValueSet);
            archive.Write(record, kArchivedSize);
        }
        return;
    }
    const DWORD count = archive.ReadCount();
    // Reading goes into a local list that is swapped in at the end, so an exception on short data
    // leaves the present conditions untouched.
    CDetectorConditionArray conditions;
    for (DWORD i = 0; i < count; ++i) {
        if (archive.Read(record, kArchivedSize) != kArchivedSize)
            throw CArchiveException(CArchiveException::endOfFile, "detector conditions beyond the data");
        SDetectorCondition condition;
        condition.Channel = GetLong(record, kChannelAt);
        condition.Active = record[kActiveAt];
        condition.HighVoltage = GetLong(record, kHighVoltageAt);
        condition.Offset = GetLong(record, kOffsetAt);
        condition.ExtDynGain = GetLong(record, kExtDynGainAt);
        condition.ExtDynOffset = GetLong(record, kExtDynOffsetAt);
        condition.ExtDynActive = record[kExtDynActiveAt];
        condition.ReferenceCorrection = record[kReferenceCorrectionAt];
        condition.ValueSet = GetLong(record, kValueSetAt);
        conditions.push_back(condition);
    }
    swap(conditions);
}

// Returns the first entry at exactly this position, or -1. With kAnyMode the mode is not compared,
// so the earliest of several entries at one position is found.
LONG CIntensityCompensationArray::Find(LONG position, LONG zUseMode) const {
    for (size_t i = 0; i < size(); ++i)
        if ((*this)[i].ZPosition == position && (zUseMode == kAnyMode || (*this)[i].ZUseMode == zUseMode))
            return LONG(i);
    return -1;
}

void CIntensityCompensationArray::InsertSorted(SIntensityCompensationInfo entry) {
    // Relies on the list already being in ascending order. The new entry goes before the first
    // greater one and so after its equals: 20 put into 10, 20, 30 lands at index 2.
    const auto greater = std::find_if(begin(), end(), [&](const SIntensityCompensationInfo& held) {
        return held.ZPosition > entry.ZPosition;
    });
    insert(greater, std::move(entry));
}

bool CIntensityCompensationArray::RemoveEntry(LONG index) {
    // The sign is tested first because a negative index cast to size_t would become a huge number.
    if (index < 0 || size_t(index) >= size())
        return false;
    erase(begin() + index);
    return true;
}

// Merging can only switch flags on. A flag already set stays when the other side has it clear, so
// the order in which several uses are merged does not affect which flags end up set.
void SShutterUse::Merge(const SShutterUse& other) {
    for (BYTE SShutterUse::*flag :
         {&SShutterUse::UseVisibleShutter, &SShutterUse::UseUVShutter, &SShutterUse::UseMPShutter,
          &SShutterUse::UseChaserVisibleShutter, &SShutterUse::UseChaserUVShutter})
        if (other.*flag)
            this->*flag = 1;
}
