#pragma once
// The tool that joins many images into one, registered by class name for the callers that create it so;
// the scan settings use it directly.

#include "imagetools/framework/core/LinearTransform.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

class CNDImageDescription;

// Where each source image goes and what range the result gets, by degree of freedom.
struct SMultiMergingParameters {
    // One map per source image, in source order: the pixel offsets along degrees of freedom; one the
    // image does not have stacks the images along a new dimension.
    std::vector<std::map<CNDDegreeOfFreedom, int32_t>> shiftMaps;
    // The physical range of the result's dimension of each degree of freedom.
    CLinearTransformMap transformMap;
};

// Joins the images of its source collection into one image of its target collection: each source at
// its offsets, the larger sample kept where sources overlap.
class CNDILToolCPMultiMerging : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPMultiMerging)

public:
    static constexpr const char* kClassName = "CNDILToolCPMultiMerging";

    using ShiftMap = std::map<CNDDegreeOfFreedom, int32_t>;

    // Offsets below 0 move every source along that degree of freedom until the smallest is 0.
    void SetParameters(const SMultiMergingParameters& parameters);
    // The shift maps alone, made not negative likewise; the transform map stays.
    void SetPixelShifts(const std::vector<ShiftMap>& shiftMaps);
    const SMultiMergingParameters& GetParameters() const { return m_parameters; }

    // At least two sources of one sample kind and depth, with one offset record each.
    bool CheckParameters() override;
    // Samples of 8 to 16 bits; false, with no target image, otherwise, when a source does not fit, or
    // when the memory budget does not hold one row of the result.
    bool Run(int32_t targetMode) override;
    // The bytes a run maps of an image at a time: a third of the free memory, at most the limit.
    uint32_t GetMemoryBudget() const { return m_memoryBudget; }
    void SetMemoryBudgetLimit(uint32_t bytes) { m_memoryBudgetLimit = bytes; }
    // The bytes to map from offset on: the budget unless a row needs more or the image ends sooner.
    static uint64_t ClampWindow(uint64_t offset, uint64_t needed, uint64_t total, uint64_t budget);
    // The samples from the target's start to a source placed at the shifts; false when the target lacks
    // a shifted degree of freedom.
    static bool ComputeShiftOffset(const ShiftMap& shifts, const CNDImageDescription& target,
                                   uint64_t& offset);
    // The sources' sample kind and bits; every dimension of a source, and one for every shift along a
    // degree of freedom no source has, as far as the shifted sources reach; a LUT per channel (the first
    // source's, else the catalogue's in turn); the ranges of the transform map.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;

private:
    SMultiMergingParameters m_parameters;
    uint32_t m_memoryBudget = 0;
    uint32_t m_memoryBudgetLimit = std::numeric_limits<uint32_t>::max();
};
