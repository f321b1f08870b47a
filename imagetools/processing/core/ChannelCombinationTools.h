#pragma once
// The tools that combine the channels of a stage into one picture, as their callers set them up; the
// processing-tools issue implements and registers them under these class names.

#include "imagemodel/NDLUTDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "platform/wintypes.h"
#include "store/client/VeskMemoryAccess.h"

class CNDGenericRange;
class CNDLookUpTable;

// The colour overlay of the channels, each through its own table: the coloured channels are averaged,
// or ORed, into a colour target. The image-tool library registers the working tool under this class
// name, so that the viewers need no link to it.
class CNDILToolCPOverlay : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPOverlay";

    void SetLUTImages(CNDImageCollection* tables) { m_channelColours = tables; }
    void SetTargetBitsPerComponent(int32_t bits) { m_bitsPerComponent = bits; }
    void SetNormalize(bool normalize) { m_normalize = normalize; }
    void SetCombineByOr(bool combineByOr) { m_or = combineByOr; }
    void SetUseDefaultLUTs(bool useDefaults) { m_useDefaultLUTs = useDefaults; }
    void SetChannelMask(uint32_t mask) { m_channelMask = mask; }
    // The box to combine, ignored when normalising; with the flag it is cleared first.
    void SetRange(const CNDGenericRange* range, bool clearTarget) {
        m_range = range;
        m_rangeFlag = clearTarget;
    }
    // A source with a first image, and at least one overlay table.
    bool CheckParameters() override {
        return GetSource() && GetSource()->GetCount() > 0 && GetSource()->GetAt(0) &&
               GetSource()->GetAt(0)->AsMultiDimImage() && m_channelColours &&
               m_channelColours->GetCount() > 0;
    }

    // The tables of the channels, parallel to the source.
    CNDImageCollection* m_channelColours = nullptr;
    bool m_quick = false;
    int32_t m_bitsPerComponent = 8;
    // Complementary colours.
    bool m_comp = false;
    // Channel colours combined by bitwise OR instead of added.
    bool m_or = false;
    bool m_primaryColours = false;
    uint32_t m_channelMask = 0xFFFF;
    bool m_useSourceLUT = false;
    bool m_keepTargetLUT = false;
    BYTE m_option = 0;
    // The part of the source to combine, null for all; with the flag the target passed in is filled.
    const CNDGenericRange* m_range = nullptr;
    bool m_rangeFlag = false;
    // Brighten the target to full scale after combining.
    bool m_normalize = false;
    // Colour the channels green, red, blue by the channel mask instead of through the overlay tables.
    bool m_useDefaultLUTs = false;
    // A run with the flag keeps its target mapped until taken, so that a caller reading the result at
    // once reads it through the run's own view instead of locking the target again.
    bool m_keepTargetMemory = false;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> TakeTargetMemory() { return std::move(m_targetMemory); }

protected:
    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_targetMemory;
};

// What a ratio is calibrated with: the mode word and the description of its colour table.
struct SRatioCalibration {
    uint32_t mode = 0;
    CNDLUTDescription lut;
};

class CPhysMapSettings;

// The physiology ratio map of the first two source images (channel 1, channel 2) into a colour target.
// The image-tool library registers the working tool under this class name.
class CNDILToolCPPhysiology : public CNDILToolCP {
public:
    static constexpr const char* kClassName = "CNDILToolCPPhysiology";

    void SetTargetBitsPerSample(int32_t bits) { m_resultBits = bits; }
    // A table of the LUT catalogue, 256 entries.
    void SetLUT(CNDLookUpTable* lut) { m_lut = lut; }
    void SetRange(const CNDGenericRange* range) { m_range = range; }
    // A source with a valid first image.
    bool CheckParameters() override {
        CNDAImage* first = GetSource() && GetSource()->GetCount() > 0 ? GetSource()->GetAt(0) : nullptr;
        return first && first->AsMultiDimImage() && first->AsMultiDimImage()->GetDescription();
    }

    int32_t m_resultBits = 8;
    SRatioCalibration m_calibration;
    CNDLookUpTable* m_lut = nullptr;
    bool m_quick = false;
    // The part of the source to compute, null for all.
    const CNDGenericRange* m_range = nullptr;
    // Not owned; without settings the default calibration with the calibration's mode and LUT.
    CPhysMapSettings* m_settings = nullptr;
    COLORREF m_errorColour = 0;
};
