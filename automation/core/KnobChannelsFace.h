#pragma once
// What the smart detector knobs need of the active window and the scanner model: the detectors the
// active image window shows, and in sequential scanning the detector of each sequence entry. The
// application registers its implementation; null before.

#include "platform/wintypes.h"

#include <vector>

class CKnobChannelsFace {
public:
    // Bit i set when detector i + 1 is shown; false when the active window is no image viewer whose
    // pane describes its channels.
    virtual bool GetShownChannelMask(DWORD& mask) const = 0;
    virtual bool IsSequentialScan() const = 0;
    // The channel of each sequential detector setting in order, 0 for an empty entry.
    virtual std::vector<LONG> GetSequentialDetectorChannels() const = 0;

    static CKnobChannelsFace* Get();
    static void Set(CKnobChannelsFace* face);

protected:
    ~CKnobChannelsFace() = default;
};
