#pragma once
// The instrument's laser and detector values as plain lists, and those lists kept per z position for
// the intensity compensation along a stack. The operations here compare and combine lists; filling
// them from the hardware belongs to the layer that knows the devices.

#include "jobs/core/ScanSettingsRecords.h"
#include "platform/wintypes.h"

#include <memory>
#include <vector>

class CArchive;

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

    // An index at or beyond the size grows the list with zero lines up to it; a negative index throws
    // std::invalid_argument.
    void SetAtGrow(LONG index, const SLaserLineSetting& line);
    // Appends a line of the nine values in field order; its index.
    LONG Add(LONG wavelength, LONG lineIndex, LONG intensity, LONG roiIntensity, LONG welvarValue,
             LONG roiWelvarValue, BYTE doubleMode, LONG valueSet, LONG aotfKind);
    // A negative value set changes nothing.
    void SetValueSet(LONG valueSet);
    // Both intensities and the double mode to 0; both beam-splitter values to -1 (none) when asked,
    // else to 0.
    void ClearIntensities(bool noWelvar);
    void ClearRoiValues(bool noWelvar);
    // Exchanges the normal and the ROI intensity, and the normal and the ROI beam-splitter value.
    void SwapSets();
    // Copies the normal values onto the ROI values, or the other way.
    void CopySet(bool toRoi);
    void CopyNormalToRoi() { CopySet(true); }
    void CopyRoiToNormal() { CopySet(false); }
    // Both intensities become the larger of the two, and both beam-splitter values likewise.
    void MaxSets();
    // Each value becomes value x (1 / divisor) + 0.5, truncated; a divisor of 0 changes nothing.
    void Scale(double divisor);
    // Adds the values of each line's match; a line without one stays.
    void AddMatching(const CLaserLineSettingArray& other);
    void Copy(const CLaserLineSettingArray& other) { assign(other.begin(), other.end()); }
    bool IsEqual(const CLaserLineSettingArray& other) const { return *this == other; }

    // These empty the list first and answer false unless a and b hold as many lines and every line of
    // a has a match in b; they stop at the first line of a without one.
    // Appends b's match of every line whose values differ.
    bool CollectChanged(const CLaserLineSettingArray& a, const CLaserLineSettingArray& b);
    // Appends b's match of every line whose values differ, with a's values minus b's.
    bool CollectDifference(const CLaserLineSettingArray& a, const CLaserLineSettingArray& b);
    // The match must also have the same value set; appends it with the larger of each value and the
    // double mode of either.
    bool CollectMaximum(const CLaserLineSettingArray& a, const CLaserLineSettingArray& b);
    // 0 unless both hold as many lines; else the pairs of matching lines that both have a wavelength
    // and an intensity of at least 1.
    static LONG CountCommonLines(const CLaserLineSettingArray& a, const CLaserLineSettingArray& b);
};

// Two conditions match when their channel is equal; the two values are high voltage and offset.
class CDetectorConditionArray : public std::vector<SDetectorCondition> {
public:
    // A condition's size in the archive: the layout of 32-bit Windows, padded after Active and after
    // ReferenceCorrection.
    static constexpr UINT kArchivedSize = 32;

    using std::vector<SDetectorCondition>::vector;

    void ClearValues();
    void Scale(double divisor);
    void AddMatching(const CDetectorConditionArray& other);
    bool CollectDifference(const CDetectorConditionArray& a, const CDetectorConditionArray& b);
    void Copy(const CDetectorConditionArray& other) { assign(other.begin(), other.end()); }
    bool IsEqual(const CDetectorConditionArray& other) const { return *this == other; }

    // The element count, then each condition field by field. Loading reads condition by condition, so
    // a count beyond the data ends in CArchiveException (endOfFile) with the list unchanged, never in
    // an allocation of the count's size.
    void Serialize(CArchive& archive);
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
    // False, changing nothing, for an index outside the list; else the entry goes with its lists.
    bool RemoveEntry(LONG index);
};

// Which shutters a scan opens, merged over the settings it runs.
struct SShutterUse {
    BYTE UseVisibleShutter = 0;
    BYTE UseUVShutter = 0;
    BYTE UseMPShutter = 0;
    BYTE UseChaserVisibleShutter = 0;
    BYTE UseChaserUVShutter = 0;

    void Clear() { *this = SShutterUse{}; }
    // Sets every flag that the other has set; leaves the rest.
    void Merge(const SShutterUse& other);

    bool operator==(const SShutterUse&) const = default;
};
