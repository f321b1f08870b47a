#pragma once
// The in-place tools over the packed histogram of a cytofluorogram: colours for its entries, the
// diagram itself, the mask of the pixels whose tuple lies in a selected entry, and the overlay that
// paints those pixels with their entry's colour. Colours are 32-bit values whose first three bytes are
// the components. Every pointer is borrowed; the caller sets the fields, runs Execute once and
// destroys the tool.

#include "imagetools/processing/core/NDILToolIP.h"
#include "platform/wintypes.h"

#include <cstdint>

class CNDIAPackedHistogram;
class CNDImageCollection;
class CNDMultiDimImage;

class CNDILToolPackedHistogramCLut : public CNDILToolIP {
public:
    enum EMode {
        kMarkSelection = 0,
        kChannelLUTs = 1,
        kColourTable = 2,
        kCountLinear = 3,
        kCountLogarithmic = 4,
        kChannelLUTsWeightedByCount = 5
    };

    // Writes one colour per entry into colourList; nothing for values of another width, a colour list
    // too short for the entries or the tables a mode needs missing.
    void Execute() override;

    CNDIAPackedHistogram* histogram = nullptr;
    CNDMultiDimImage* colourList = nullptr;
    // One LUT of 2^bits colours per channel.
    CNDImageCollection* channelLUTs = nullptr;
    BYTE interpolate = 1;
    // Both default to the first channel LUT.
    CNDMultiDimImage* colourTable = nullptr;
    CNDMultiDimImage* countLUT = nullptr;
    int32_t mode = kMarkSelection;
    uint32_t markColour = 0x00FFFFFF;
    // 0: the histogram's own largest value.
    uint32_t maxValue = 0;
};

// The diagram is the tool's target image: W x W pixels of three colour bytes.
class CNDILToolCytofluorogram : public CNDILToolIP {
public:
    // The scatter of the selected entries, for two or more channels: the entry with the largest third
    // value wins a pixel, at equal depth the later one; for one channel a bar per value.
    void Execute() override;

    CNDIAPackedHistogram* histogram = nullptr;
    CNDMultiDimImage* colourList = nullptr;
    // Ten channel indexes; null means 0, 1, ... 9.
    const int32_t* channelMap = nullptr;
    // Ten flags; null means only the second axis flipped, so that high values are at the top.
    const BYTE* axisFlip = nullptr;
    uint32_t reserved = 0;
    // 0: the histogram's largest pixel count.
    uint32_t maxCount = 0;
};

class CNDILToolCFMaskCreator : public CNDILToolIP {
public:
    // 1 for every pixel whose tuple lies in a selected entry, 0 elsewhere (swapped with invert).
    void Execute() override;

    CNDMultiDimImage* source = nullptr;
    // The channels as images of their own, in place of a source's channel dimension.
    CNDImageCollection* channels = nullptr;
    CNDMultiDimImage* mask = nullptr;
    CNDIAPackedHistogram* histogram = nullptr;
    BYTE invert = 0;
};

class CNDILToolCFOverlay : public CNDILToolIP {
public:
    // The colour of the pixel's entry when it is selected, black elsewhere.
    void Execute() override;

    CNDMultiDimImage* source = nullptr;
    // The channels as images of their own, in place of a source's channel dimension.
    CNDImageCollection* channels = nullptr;
    CNDMultiDimImage* overlay = nullptr;
    CNDIAPackedHistogram* histogram = nullptr;
    CNDMultiDimImage* colourList = nullptr;
};
