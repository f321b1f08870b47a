#pragma once
// The tools that combine the channels of a stage into one picture, as their callers set them up; the
// processing-tools issue implements and registers them under these class names.

#include "imagemodel/NDLUTDescription.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "platform/wintypes.h"

class CNDGenericRange;
class CNDLookUpTable;

// The colour overlay of the channels, each through its own table.
class CNDILToolCPOverlay : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPOverlay";

    // The tables of the channels, parallel to the source.
    CNDImageCollection* m_channelColours = nullptr;
    bool m_quick = false;
    int32_t m_bitsPerComponent = 8;
    // Complementary colours.
    bool m_comp = false;
    // Channel colours combined by bitwise OR instead of added.
    bool m_or = false;
    bool m_primaryColours = false;
    uint32_t m_channelMask = 0;
    bool m_useSourceLUT = false;
    bool m_keepTargetLUT = false;
    BYTE m_option = 0;
    // The part of the source to combine, null for all; with the flag the target passed in is filled.
    const CNDGenericRange* m_range = nullptr;
    bool m_rangeFlag = false;
};

// What a ratio is calibrated with: the mode word and the description of its colour table.
struct SRatioCalibration {
    uint32_t mode = 0;
    CNDLUTDescription lut;
};

// The ratio of the channels.
class CNDILToolCPPhysiology : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPPhysiology";

    int32_t m_resultBits = 8;
    SRatioCalibration m_calibration;
    CNDLookUpTable* m_lut = nullptr;
    bool m_quick = false;
    // The part of the source to compute, null for all.
    const CNDGenericRange* m_range = nullptr;
};
