#pragma once
// The names of the automation enumerations as macro lines write them: each lookup gives the
// enumeration name of a value, or the enumeration's name for an unknown value.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <span>
#include <utility>

class CEnumToString {
public:
    using Entry = std::pair<LONG, const wchar_t*>;

    CString Channel(LONG channel) const {
        if (channel >= 1 && channel <= 10)
            return Numbered(L"eChannel", channel);
        if (channel >= 1000 && channel <= 1003)
            return Numbered(L"eChannelNDD", channel - 999);
        static constexpr Entry kNames[] = {
            {100, L"eChannelTransmission"}, {1100, L"eChannelLPVis"}, {2000, L"eChannelCamera"}};
        return Find(kNames, channel, L"eUnknownChannel");
    }
    CString PreampMode(LONG mode) const {
        static constexpr Entry kNames[] = {
            {0, L"eLowPreamp"}, {1, L"eMediumPreamp"}, {2, L"eStandardPreamp"}, {3, L"eExtendedPreamp"}};
        return Find(kNames, mode, L"eUnknownPreamp");
    }
    CString AotfQualifier(LONG qualifier) const {
        static constexpr Entry kNames[] = {{10, L"eVisible"},      {20, L"eUV"}, {30, L"eIR"},
                                           {40, L"eVisibleAndUV"}, {50, L"eMP"}, {70, L"eChaserVisible"},
                                           {80, L"eChaserUV"}};
        return Find(kNames, qualifier, L"eUnknown");
    }
    CString FilterType(LONG type) const {
        static constexpr Entry kNames[] = {{10, L"eExcitationFilterUV"},
                                           {20, L"eExcitationFilterVisible"},
                                           {25, L"eExcitationFilterMP"},
                                           {30, L"eUVLensWheel"},
                                           {40, L"eExcitationBeamSplitter"},
                                           {50, L"eDetectionBeamSplitterChannel1"},
                                           {60, L"eDetectionBeamSplitterChannel2"},
                                           {70, L"eDetectionBeamSplitterChannel3"},
                                           {80, L"eBarrierFilterChannel1"},
                                           {90, L"eBarrierFilterChannel2"},
                                           {100, L"eBarrierFilterChannel3"},
                                           {110, L"eBarrierFilterChannel4"},
                                           {120, L"eBeamExpander"},
                                           {130, L"ePolarizationFW"},
                                           {140, L"eExternalDetectionFW"}};
        return Find(kNames, type, L"eUnknownFilter");
    }
    CString SettingOwner(LONG owner) const {
        static constexpr Entry kNames[] = {{1, L"eCurrentUser"}, {2, L"eCompany"}};
        return Find(kNames, owner, L"eUnknownUser");
    }
    CString TimeCalculation(LONG calculation) const {
        static constexpr Entry kNames[] = {
            {1, L"ePeriodeCalculation"}, {2, L"eReplicationCalculation"}, {3, L"eCompleteTimeCalculation"}};
        return Find(kNames, calculation, L"eUnknownCalculation");
    }
    CString SequentialMode(LONG mode) const {
        static constexpr Entry kNames[] = {
            {0, L"eSequentialLine"}, {1, L"eSequentialFrame"}, {2, L"eSequentialStack"}};
        return Find(kNames, mode, L"");
    }

private:
    static CString Find(std::span<const Entry> names, LONG value, const wchar_t* unknown) {
        for (const Entry& entry : names)
            if (entry.first == value)
                return CString(entry.second);
        return CString(unknown);
    }
    static CString Numbered(const wchar_t* prefix, LONG number) {
        CString name;
        name.Format(L"%s%d", prefix, int(number));
        return name;
    }
};
