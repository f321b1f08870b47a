#pragma once
// The cytofluorogram computation of an image window: the scatter of two or three channels' intensities,
// the mask of the pixels whose intensities lie in the selected part of it, the overlay of the selection
// on the image, the 2-D tiles and the 3-D data. Made by class name, so that the window links no
// implementation; without a registered one the window shows no cytofluorogram.

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/OwnedImage.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CNDIAPackedHistogram;
class CNDImageCollection;
class CNDLookUpTable;
struct SCytofluorogramData;

// Everything a computation reads; the pointers are borrowed for one open-close bracket.
struct SCytofluorogramSetup {
    CNDImageCollection* images = nullptr;
    CNDImageCollection* luts = nullptr;
    // In each region's image coordinates: the outlines in the image whose pixels the cytofluorogram
    // counts (all without one), and those on the diagram whose entries make the mask.
    std::vector<std::vector<POINT>> cytofluorogramROIs;
    std::vector<std::vector<POINT>> maskROIs;
    // Per channel, the sample values shown.
    std::vector<std::pair<int64_t, int64_t>> grayScaleRanges;
    int32_t frequencyLow = 0;
    int32_t frequencyHigh = 0x7FFFFFFF;
    int32_t colourMode = 0;
    CNDLookUpTable* binaryLUT = nullptr;
    CNDLookUpTable* frequencyLUT = nullptr;
    bool smoothing = false;
    bool maskInverted = false;
    // 0: follow the data.
    int32_t frequencyScale = 0;
    // The holder's shared record, through which the computation fetches what panes and views share;
    // a computation without one keeps a record of its own. It must outlive the computation's use.
    SCytofluorogramData* record = nullptr;
};

// The pixel counts of the computed cytofluorogram: the lowest and the highest count of its entries, and
// the scale that its entries inside the frequency range suggest (their highest count). All 0 before a
// computation and for a cytofluorogram without entries.
struct SCytofluorogramFrequencies {
    int32_t lower = 0;
    int32_t upper = 0;
    int32_t scale = 0;
};

// What the 3-D pane draws, owned by the calculator until the next set-up: the entries inside the
// frequency range (the histogram's selection), one colour per entry and the scale of their counts.
struct SCytofluorogram3D {
    CNDIAPackedHistogram* entries = nullptr;
    CNDMultiDimImage* colours = nullptr;
    uint32_t frequencyScale = 0;
};

class CCytofluorogramCalculator : public CObject {
public:
    static constexpr const char* kClassName = "CCytofluorogramCalculator";

    // The registered implementation, or null.
    static std::unique_ptr<CCytofluorogramCalculator> Create() {
        std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(kClassName));
        if (auto* calculator = dynamic_cast<CCytofluorogramCalculator*>(object.get())) {
            object.release();
            return std::unique_ptr<CCytofluorogramCalculator>(calculator);
        }
        return nullptr;
    }

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void SetUp(const SCytofluorogramSetup& setup) = 0;
    virtual void ComputeMask() = 0;
    virtual bool HasMask() const = 0;
    // The image shown through the mask in that mode; null when masking gives nothing.
    virtual OwnedImage ApplyMask(CNDMultiDimImage& image, CNDAImage* lut, int32_t mode) = 0;
    // Owned by the calculator until the next computation; null for none.
    virtual CNDMultiDimImage* GetOverlayImage() = 0;
    // The diagram of one channel-pair tile, fitted into the tile's rectangle; null for none.
    virtual OwnedImage Make2DTile(int32_t tile, const RECT& tileRect, bool masked) = 0;
    // The histogram and the 3-D data of the cytofluorogram, kept for the 3-D pane.
    virtual void Compute3D() = 0;
    // Null members before Compute3D.
    virtual SCytofluorogram3D Get3DData() { return {}; }
    // Of the last computation since the set-up.
    virtual SCytofluorogramFrequencies GetFrequencies() const { return {}; }
    // The colour bars and axes of the tiles, kept for painting.
    virtual void PrepareElementImages() = 0;
    // Per channel, the histogram strip beside the tiles in thousandths of its depth, as the last
    // preparation left it; null for none. Owned by the calculator.
    virtual CNDImageCollection* GetElementImages() { return nullptr; }
};
