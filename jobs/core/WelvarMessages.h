#pragma once
// Bus messages of the beam splitter's channel bookkeeping: the scan engine's crystal lines and the
// virtual scanner settings publish them, the beam-splitter panel and the ROI scan listen.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

// The intensity of a line's main channel (normal value set), in the beam splitter's device units.
class TM_SCN_WELVARIntensity : public CLSubscriptive {
public:
    TM_SCN_WELVARIntensity(LONG line, LONG intensity) : Line(line), Intensity(intensity) {}
    LONG Line;
    LONG Intensity;
};

// A line's mode: 1 single, 2 double, -1 when it lost its channels.
class TM_SCN_WELVARMode : public CLSubscriptive {
public:
    TM_SCN_WELVARMode(LONG line, LONG mode) : Line(line), Mode(mode) {}
    LONG Line;
    LONG Mode;
};

// Which configuration serves which line changed; set when the virtual scanner settings changed it.
class TM_SCN_WELVARLaserConfigs : public CLSubscriptive {
public:
    explicit TM_SCN_WELVARLaserConfigs(bool fromVirtualSettings) : FromVirtualSettings(fromVirtualSettings) {}
    bool FromVirtualSettings;
};

// No free beam-splitter channel is left (true), or one is free again (false).
class TM_SCN_WELVARChannelsEmpty : public CLSubscriptive {
public:
    explicit TM_SCN_WELVARChannelsEmpty(bool exhausted) : Exhausted(exhausted) {}
    bool Exhausted;
};

class TM_SCN_WELVARSecondCrystal : public CLSubscriptive {
public:
    explicit TM_SCN_WELVARSecondCrystal(bool on) : On(on) {}
    bool On;
};
