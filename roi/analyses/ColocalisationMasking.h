#pragma once
// A colocalisation mask shown over its image, and measured per region: the masking tool renders a
// colour image from a source, the mask and a colour LUT; the mask analyser counts, for the whole image
// and for every region, the pixels inside the region and inside the mask, their area or volume, and
// per channel the intensity sums and means inside the region and inside the mask. Counts and sums
// are 64-bit.

#include "imagetools/processing/core/NDILToolIP.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <vector>

class CNDImageCollection;
class CNDMultiDimImage;
class CPointSet;
class CPointSets;

class CNDILToolCFMasking : public CNDILToolIP {
public:
    enum EMode { kMaskOnly = 0, kInsideMask = 1, kOutsideMask = 2, kTintedMask = 3 };

    // Raises the internal-assertion error for an 8-bit source that is neither grey nor colour. Other
    // modes and depths, and grey sources without a LUT outside mode 0, write nothing.
    void Execute() override;

    CNDMultiDimImage* target = nullptr;
    CNDMultiDimImage* source = nullptr;
    CNDMultiDimImage* mask = nullptr;
    CNDMultiDimImage* lut = nullptr;
    int32_t mode = kOutsideMask;
};

class CNDILToolCFMaskAnalyser {
public:
    struct CROIChannelAnalysis {
        double sum = 0;
        double maskedSum = 0;
        double intensityFraction = 0;
        double mean = 0;
        double maskedMean = 0;
        double meanRatio = 0;
    };
    struct CROIAnalysis {
        int32_t number = 0;
        CString name;
        COLORREF colour = 0;
        double pixelCount = 0;
        double maskedCount = 0;
        int32_t dimensionCount = 0;
        double size = 0;
        double maskedSize = 0;
        double maskedFraction = 0;
        std::vector<CROIChannelAnalysis> channels;
    };

    virtual ~CNDILToolCFMaskAnalyser() = default;

    // Empties results and appends the whole image ("Image", number 0, light grey) and then every
    // point set in order. Throws false when channels is null or empty or mask or results is null.
    void Run();

    CNDImageCollection* channels = nullptr;
    CNDMultiDimImage* mask = nullptr;
    CPointSets* pointSets = nullptr;
    std::vector<CROIAnalysis>* results = nullptr;

private:
    void Analyse(CPointSet& region, COLORREF colour);
};

using CCFMaskAnalyserResults = std::vector<CNDILToolCFMaskAnalyser::CROIAnalysis>;
