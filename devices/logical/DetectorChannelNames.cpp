/*
 * Turns a logical channel number into the texts shown for a detector. The name, description and
 * second-name functions share one range test for non-descanned channels, and the choice list comes
 * from a constant table. No function keeps state, so they can be called in any order.
 */
#include "devices/logical/DetectorChannelNames.h"

#include "devices/framework/PropertyChoices.h"
#include "devices/logical/DrvDetectionDevice.h"

namespace {

CString Formatted(const wchar_t* format, LONG value) {
    // The cast matters because Format takes variable arguments: %d reads an int, while LONG may be
    // a different type.
    CString text;
    text.Format(format, int(value));
    return text;
}

struct SChannelChoice {
    const wchar_t* text;
    LONG channel;
};

constexpr SChannelChoice kChannelChoices[] = {
    {L"Channel 1", 1},
    {L"Channel 2", 2},
    {L"Channel 3", 3},
    {L"Channel 4", 4},
    {L"Channel 5", 5},
    {L"Channel 6", 6},
    {L"Channel 7", 7},
    {L"Channel 8", 8},
    {L"Channel 9", 9},
    {L"Channel 10", 10},
    {L"Channel Transmission", kTransmissionChannel},
    {L"Channel NDD1", 1000},
    {L"Channel NDD2", 1001},
    {L"Channel NDD3", 1002},
    {L"Channel NDD4", 1003},
    {L"Channel LP Visible", kReferenceChannel},
};
// Counts a prefix of the table: ten numbered channels plus transmission. A descanned row added or
// moved means adjusting this count, or the short list gains or loses the wrong entry.
constexpr size_t kDescannedChoices = 11;

} // namespace

bool IsNonDescannedChannel(LONG channel) {
    return channel >= kFirstNonDescannedChannel && channel <= kLastNonDescannedChannel;
}

CString DetectorChannelName(LONG detectorNumber, LONG channel, const wchar_t* family) {
    CString name = Formatted(L"Detector %d", detectorNumber);
    if (channel == kTransmissionChannel)
        name = L"Detector Trans";
    else if (IsNonDescannedChannel(channel))
        name = Formatted(L"Detector NDD%d", channel - 999);
    else if (channel == kReferenceChannel)
        name = L"Detector LP Visible";
    return name + L" (" + family + L")";
}

CString DetectorChannelDescription(LONG channel, const CString& reference) {
    if (channel == 0)
        return L"PMT ?";
    if (channel == kTransmissionChannel)
        return L"PMT Trans";
    if (IsNonDescannedChannel(channel))
        return Formatted(L"PMT NDD%d", channel - 999);
    if (channel == kReferenceChannel)
        return reference;
    return Formatted(L"PMT %d", channel);
}

CString NonDescannedSecondName(LONG channel) {
    // Indexed by channel minus 1000, so 1002 gives index 2, "TLD 1". The range test runs first and
    // keeps the index within the four names.
    constexpr const wchar_t* kNames[] = {L"RLD 1", L"RLD 2", L"TLD 1", L"TLD 2"};
    return IsNonDescannedChannel(channel) ? CString(kNames[channel - kFirstNonDescannedChannel]) : CString();
}

CString DetectorPosition(const CString& secondName) {
    // The trailing blank is part of the match: "RLD 2" gives "RLD", but "RLD2" gives an empty
    // string.
    for (const wchar_t* position : {L"RLD", L"TLD"})
        if (secondName == position || secondName.Left(4) == CString(position) + L" ")
            return position;
    return CString();
}

void GetLogicalChannelChoices(VARIANT* choices, bool descannedOnly) {
    CPropertyChoices list;
    const size_t count = descannedOnly ? kDescannedChoices : std::size(kChannelChoices);
    for (size_t i = 0; i < count; ++i)
        list.AddChoice(kChannelChoices[i].text, kChannelChoices[i].channel);
    list.GetAsVariant(choices);
}
