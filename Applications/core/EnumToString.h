/*
 * Turns numeric values into text by exact comparison with small constant tables, one inside each
 * lookup. Speeds and channels first test for runs of consecutive values, whose names are built
 * from a prefix and a number, and only then search their table. Filter wheels have a table of
 * their own, since each carries two texts. The class has no data members, so lookups can be called
 * in any order.
 */
#pragma once
// The names of the automation enumerations as macro lines and displays write them: each lookup gives
// the identifier of a value, or the table's fallback for a value outside it.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <span>
#include <utility>

// The fallback differs by lookup: directions, sequential modes, Z compensation and system types
// give an empty string, the others a name containing "Unknown". A caller that tests for failure
// must know which kind it gets.
class CEnumToString {
public:
    using Entry = std::pair<LONG, const wchar_t*>;

    virtual ~CEnumToString() = default;

    // The values combine bits: 1 right, 2 left, 4 bottom, 8 top.
    CString DirectionName(LONG direction) const {
        // The whole value is compared, not its bits: 9 (8 + 1) gives "eTopRight", while 3, right
        // and left together, has no entry and gives the empty string.
        static constexpr Entry kNames[] = {{0, L"eCenter"}, {1, L"eRight"},       {2, L"eLeft"},
                                           {4, L"eBottom"}, {5, L"eBottomRight"}, {6, L"eBottomLeft"},
                                           {8, L"eTop"},    {9, L"eTopRight"},    {10, L"eTopLeft"}};
        return Find(kNames, direction, L"");
    }
    CString SpeedName(LONG speed) const {
        // 100 gives "eSpeed1" and 109 gives "eSpeed10"; 99 and 110 go on to the table and end as
        // unknown.
        if (speed >= 100 && speed <= 109)
            return Numbered(L"eSpeed", speed - 99);
        static constexpr Entry kNames[] = {
            {1, L"eLow"}, {2, L"eMedium"}, {3, L"eHigh"}, {4, L"eResonant"}, {5, L"eHighResonant"}};
        return Find(kNames, speed, L"eUnknownSpeed");
    }
    CString ChannelName(LONG channel) const {
        // Here the value is the number itself, so 10 gives "eChannel10".
        if (channel >= 1 && channel <= 10)
            return Numbered(L"eChannel", channel);
        // This run is shifted to start at one: 1000 gives "eChannelNDD1" and 1003 gives
        // "eChannelNDD4".
        if (channel >= 1000 && channel <= 1003)
            return Numbered(L"eChannelNDD", channel - 999);
        static constexpr Entry kNames[] = {
            {100, L"eChannelTransmission"}, {1100, L"eChannelLPVis"}, {2000, L"eChannelCamera"}};
        return Find(kNames, channel, L"eUnknownChannel");
    }
    CString PreampModeName(LONG mode) const {
        // Zero is a real mode here, so a zero-initialised value reads as "eLowPreamp" and not as
        // unknown.
        static constexpr Entry kNames[] = {
            {0, L"eLowPreamp"}, {1, L"eMediumPreamp"}, {2, L"eStandardPreamp"}, {3, L"eExtendedPreamp"}};
        return Find(kNames, mode, L"eUnknownPreamp");
    }
    CString AotfQualifierName(LONG qualifier) const {
        // The values go in tens with a gap: 60 has no entry and gives "eUnknown".
        static constexpr Entry kNames[] = {{10, L"eVisible"},      {20, L"eUV"}, {30, L"eIR"},
                                           {40, L"eVisibleAndUV"}, {50, L"eMP"}, {70, L"eChaserVisible"},
                                           {80, L"eChaserUV"}};
        return Find(kNames, qualifier, L"eUnknown");
    }
    // Both wheel lookups read the same table row, so identifier and display text cannot drift
    // apart: 20 gives "eExcitationFilterVisible" here and "Ex Filter Vis" below.
    CString FilterWheelName(LONG wheel) const { return FindWheel(wheel).identifier; }
    CString FilterWheelDisplayName(LONG wheel) const { return FindWheel(wheel).display; }
    CString UserGroupName(LONG group) const {
        static constexpr Entry kNames[] = {{1, L"eCurrentUser"}, {2, L"eCompany"}};
        return Find(kNames, group, L"eUnknownUser");
    }
    CString TimeCalculationName(LONG calculation) const {
        static constexpr Entry kNames[] = {
            {1, L"ePeriodeCalculation"}, {2, L"eReplicationCalculation"}, {3, L"eCompleteTimeCalculation"}};
        return Find(kNames, calculation, L"eUnknownCalculation");
    }
    CString SequentialModeName(LONG mode) const {
        static constexpr Entry kNames[] = {
            {0, L"eSequentialLine"}, {1, L"eSequentialFrame"}, {2, L"eSequentialStack"}};
        return Find(kNames, mode, L"");
    }
    CString ZIntensityCompensationName(LONG mode) const {
        // 3 is the sum of 1 and 2 and names both compensations together, but it needs its own
        // entry because the lookup does not split bits.
        static constexpr Entry kNames[] = {{0, L"eZIntensityCompensationNone"},
                                           {1, L"eZIntensityCompensationLinearByAotf"},
                                           {2, L"eZIntensityCompensationLinearByGain"},
                                           {3, L"eZIntensityCompensationLinearByAotfAndGain"}};
        return Find(kNames, mode, L"");
    }
    // The display text of a system type.
    CString SystemTypeName(LONG type) const {
        // -1 is an entry with a text to show; a value missing from the table, such as 0, gives an
        // empty string instead.
        static constexpr Entry kNames[] = {
            {-1, L"not available"}, {1, L"Mirell Arvoka"}, {2, L"Mirell Arvoka2"}, {3, L"Mirell Belmor"},
            {4, L"Mirell Belmor2"}, {5, L"Lurvin 1000"},   {6, L"Mirell Cordelo"}, {7, L"Mirell Gorvan4"},
            {8, L"KORVATH"},        {100, L"SIMULATOR"}};
        return Find(kNames, type, L"");
    }

private:
    struct SWheel {
        LONG value;
        const wchar_t* identifier;
        const wchar_t* display;
    };

    // Returns a reference, which is valid after the call only because both the table and the
    // fallback row are static.
    static const SWheel& FindWheel(LONG wheel) {
        static constexpr SWheel kWheels[] = {{10, L"eExcitationFilterUV", L"Ex Filter UV"},
                                             {20, L"eExcitationFilterVisible", L"Ex Filter Vis"},
                                             {25, L"eExcitationFilterMP", L"Ex Filter MP"},
                                             {30, L"eUVLensWheel", L"UV Lens Wheel"},
                                             {40, L"eExcitationBeamSplitter", L"Ex BeamSplitter"},
                                             {50, L"eDetectionBeamSplitterChannel1", L"Det BeamSpl Ch1"},
                                             {60, L"eDetectionBeamSplitterChannel2", L"Det BeamSpl Ch2"},
                                             {70, L"eDetectionBeamSplitterChannel3", L"Det BeamSpl Ch3"},
                                             {80, L"eBarrierFilterChannel1", L"BarrierFilter Ch1"},
                                             {90, L"eBarrierFilterChannel2", L"BarrierFilter Ch2"},
                                             {100, L"eBarrierFilterChannel3", L"BarrierFilter Ch3"},
                                             {110, L"eBarrierFilterChannel4", L"BarrierFilter Ch4"},
                                             {120, L"eBeamExpander", L"Beam Expander"},
                                             {130, L"ePolarizationFW", L"Polarization FW"},
                                             {140, L"eExternalDetectionFW", L"Ex Detection FW"}};
        // The 0 in this row is never compared; wheel 0 arrives here like any other value that the
        // loop does not find.
        static constexpr SWheel kUnknown{0, L"eUnknownFilter", L"Unknown Filter"};
        for (const SWheel& entry : kWheels)
            if (entry.value == wheel)
                return entry;
        return kUnknown;
    }
    // The span lets tables of different lengths share one search. The first match wins, so a value
    // entered twice would only ever show its first name.
    static CString Find(std::span<const Entry> names, LONG value, const wchar_t* unknown) {
        for (const Entry& entry : names)
            if (entry.first == value)
                return CString(entry.second);
        return CString(unknown);
    }
    static CString Numbered(const wchar_t* prefix, LONG number) {
        CString name;
        // The cast gives %d the int it expects, whatever integer type LONG is.
        name.Format(L"%s%d", prefix, int(number));
        return name;
    }
};
