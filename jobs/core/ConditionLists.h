#pragma once
// The instrument's laser and detector values as plain lists, and those lists kept per z position for
// the intensity compensation along a stack. The operations here compare and combine lists; filling
// them from the hardware belongs to the layer that knows the devices.

#include "jobs/core/ScanSettingsRecords.h"
#include "platform/wintypes.h"

#include <memory>
#include <vector>

struct SDetectorCondition {
    LONG Channel = 0;
    BYTE Active = 0;
    // Device units.
    LONG HighVoltage = 0;
    LONG Offset = 0;
    LONG ExtDynGain = 0;
    LONG ExtDynOffset = 0;
    BYTE ExtDynActive = 0;
    BYTE ReferenceCorrection = 0;
    LONG ValueSet = 0;

    bool operator==(const SDetectorCondition&) const = default;
};

// Two lines match when wavelength and AOTF kind are equal; the four values are both intensities and
// both beam-splitter values. A search for a match takes the first one of the other list.
class CLaserLineSettingArray : public std::vector<SLaserLineSetting> {
public:
    using std::vector<SLaserLineSetting>::vector;

    // Each value becomes value x (1 / divisor) + 0.5, truncated; a divisor of 0 changes nothing.
    void Scale(double divisor);
    // Adds the values of each line's match; a line without one stays.
    void AddMatching(const CLaserLineSettingArray& other);
    // Empties the list; false unless both hold as many lines and each line of a has a match in b. Each
    // match whose values differ is appended with a's values minus b's.
    bool CollectDifference(const CLaserLineSettingArray& a, const CLaserLineSettingArray& b);
    void Copy(const CLaserLineSettingArray& other) { assign(other.begin(), other.end()); }
    bool IsEqual(const CLaserLineSettingArray& other) const { return *this == other; }
};

// Two conditions match when their channel is equal; the two values are high voltage and offset.
class CDetectorConditionArray : public std::vector<SDetectorCondition> {
public:
    using std::vector<SDetectorCondition>::vector;

    void ClearValues();
    void Scale(double divisor);
    void AddMatching(const CDetectorConditionArray& other);
    bool CollectDifference(const CDetectorConditionArray& a, const CDetectorConditionArray& b);
    void Copy(const CDetectorConditionArray& other) { assign(other.begin(), other.end()); }
    bool IsEqual(const CDetectorConditionArray& other) const { return *this == other; }
};

// The conditions taken at one z position, under the z-use mode that the position belongs to.
struct SIntensityCompensationInfo {
    LONG ZPosition = 0;
    LONG ZUseMode = 0;
    std::unique_ptr<CDetectorConditionArray> DetectorConditions;
    std::unique_ptr<CLaserLineSettingArray> LaserLineSettings;

    // Both lists present.
    bool IsValid() const { return DetectorConditions && LaserLineSettings; }
};

// Entries in ascending position; equal positions keep the order in which they came.
class CIntensityCompensationArray : public std::vector<SIntensityCompensationInfo> {
public:
    static constexpr LONG kAnyMode = -1;

    // The first entry of the position (and of the z-use mode unless any); -1 when there is none.
    LONG Find(LONG position, LONG zUseMode = kAnyMode) const;
    // Goes before the first entry of a greater position.
    void InsertSorted(SIntensityCompensationInfo entry);
    // False, changing nothing, for an index outside the list.
    bool RemoveEntry(LONG index);
};
