#pragma once
// The texts that every detector driver derives from its logical channel (1 to 10 descanned, 100
// transmission, 1000 to 1003 non-descanned, 1100 the laser-power reference): the device name with the
// driver family's suffix, the description, the short name of a non-descanned channel and the choice
// list of the LogicalChannel automation member.

#include "platform/classlib/CString.h"
#include "platform/com/Variant.h"
#include "platform/wintypes.h"

constexpr LONG kTransmissionChannel = 100;
constexpr LONG kFirstNonDescannedChannel = 1000;
constexpr LONG kLastNonDescannedChannel = 1003;

bool IsNonDescannedChannel(LONG channel);
// "Detector <number> (<family>)", or after the channel: "Detector Trans", "Detector NDD<1..4>",
// "Detector LP Visible", each with " (<family>)".
CString DetectorChannelName(LONG detectorNumber, LONG channel, const wchar_t* family);
// "PMT ?", "PMT Trans", "PMT NDD<1..4>", the reference text for 1100, "PMT <channel>" otherwise.
CString DetectorChannelDescription(LONG channel, const CString& reference);
// "RLD 1", "RLD 2", "TLD 1", "TLD 2" for the non-descanned channels; empty otherwise.
CString NonDescannedSecondName(LONG channel);
// Where a detector sits, as its second name begins: "RLD" (reflected light) or "TLD" (transmitted
// light); empty for any other name.
CString DetectorPosition(const CString& secondName);
// "Channel 1" (1) ... "Channel 10" (10), "Channel Transmission" (100), then, unless only the
// descanned ones are asked for, "Channel NDD1" (1000) ... "Channel NDD4" (1003), "Channel LP Visible".
void GetLogicalChannelChoices(VARIANT* choices, bool descannedOnly = false);
