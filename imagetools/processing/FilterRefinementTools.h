#pragma once
// The second stage of sharpening and high-pass filtering: the unfiltered source and its low-passed
// copy (the target, overwritten) are combined sample by sample, block by block.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"

#include <cstdint>
#include <memory>

class CNDMultiDimImage;

class CFilterRefinementTool {
public:
    virtual ~CFilterRefinementTool() = default;

    void SetImages(const CNDMultiDimImage* source, const CNDMultiDimImage* target);
    // Walks both images; false when a block cannot be mapped or the images do not walk together.
    bool Run();

protected:
    // Combines one block of m_blockLength samples, m_sourceStep and m_targetStep samples apart.
    virtual bool ProcessBlock(const void* source, void* target) = 0;

    uint32_t m_sourceStep = 0;
    uint32_t m_targetStep = 0;
    uint32_t m_blockLength = 0;

private:
    const CNDMultiDimImage* m_source = nullptr;
    const CNDMultiDimImage* m_target = nullptr;
};

// t := s - t + m / 2, limited to 0 .. m.
template <typename T>
class TCFilterHigthPassTemplate : public CFilterRefinementTool, public TCImageToolBaseTemplate<T> {
public:
    explicit TCFilterHigthPassTemplate(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}

protected:
    bool ProcessBlock(const void* source, void* target) override;
};

class CFilterImageSharper : public CFilterRefinementTool {
public:
    explicit CFilterImageSharper(double factor) : m_factor(factor) {}

protected:
    double m_factor;
};

// t := (f + 1) s - f t, limited to 0 .. m and truncated.
template <typename T>
class TCFilterSharperTemplate : public CFilterImageSharper, public TCImageToolBaseTemplate<T> {
public:
    TCFilterSharperTemplate(uint32_t bits, double factor)
        : CFilterImageSharper(factor), TCImageToolBaseTemplate<T>(bits) {}

protected:
    bool ProcessBlock(const void* source, void* target) override;
};

// The refinement of the filter type (1 sharpen, 2 high-pass) for samples of that many bits; null for
// another type or above 32 bits.
std::unique_ptr<CFilterRefinementTool> CreateFilterRefinement(int32_t filterType, int32_t bits,
                                                              double factor);
