#pragma once
// Grows one region from a seed in every spatial block of each source image and writes a label image of
// the source's bit depth: the region at the largest value, the rest 0. A selected channel and element
// of the first further dimension are grown alone and the target keeps only them; otherwise every
// channel and every element grows its own region from the same seed coordinates.

#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/processing/SeededRegionGrowingAlgo.h"

#include <array>
#include <cstdint>
#include <memory>

class CImageAnalyser;

struct SSeededRegionGrowingParameters {
    // 0 the threshold window, 1 the running means over channels, 2 the running mean; others as 0.
    int32_t method = 0;
    double tolerance = 0.5;
    // With method 1: the selected channel only, else all channels.
    bool separateChannels = true;
    // On the scale 0 to 4095.
    int32_t lowerThreshold = 123;
    int32_t upperThreshold = 4095;
    // Along the spatial axes in the order the image stores them.
    std::array<int32_t, 3> seed{-1, -1, -1};
    int32_t channelIndex = 0;
    int32_t fourthDimensionIndex = 0;
};

class CNDILToolCPSeededRegionGrowing : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPSeededRegionGrowing)

public:
    // A window given upside down is turned round.
    void SetParameters(const SSeededRegionGrowingParameters& parameters);
    const SSeededRegionGrowingParameters& GetParameters() const { return m_parameters; }
    bool CheckParameters() override { return GetSource() && GetSource()->GetCount() > 0; }
    // False when an image could not be processed or a seed lay outside a block (that block is then
    // all background).
    bool Run(int32_t targetMode = kTargetCollection) override;
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;

private:
    // Which channel and further element are grown alone, and their offset in samples.
    struct SSelection {
        bool channelCollapsed = false;
        bool fourthSelected = false;
        uint32_t fourthKind = 0;
        uint32_t offset = 0;
    };
    SSelection Select(const CImageAnalyser& source) const;
    bool ProcessImage(const CNDMultiDimImage& source, const CNDMultiDimImage& target);
    std::unique_ptr<CSeededRegionGrowingAlgo> CreateGrowingAlgo(const CImageAnalyser& source,
                                                                const CImageAnalyser& target,
                                                                const SSelection& selection) const;

    SSeededRegionGrowingParameters m_parameters;
    const CNDMultiDimImage* m_current = nullptr;
};
