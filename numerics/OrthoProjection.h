#pragma once
// The pixel work of the orthogonal projections: the source is walked in lock-step with its target
// over every position of the projected axis (where the target stays put) and of the other stepped
// axes (where both move), each position's plane combined into the target run by run.

#include "numerics/imagecore/ImageDimensionIterator.h"

#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <vector>

class CIToolCtrl_Progress;

class COrthoProjectionCalc {
public:
    COrthoProjectionCalc() = default;
    COrthoProjectionCalc(const COrthoProjectionCalc&) = delete;
    COrthoProjectionCalc& operator=(const COrthoProjectionCalc&) = delete;
    virtual ~COrthoProjectionCalc() = default;

    virtual void ProjectMaximum() {}
    virtual void ProjectTransparent() {}
    virtual void ProjectAverage() {}

    // Registers the images when the direction (an automation code) names an axis of the source; without
    // it nothing is projected and the target stays as it is.
    void Setup(const CNDMultiDimImage* source, int32_t direction, CNDMultiDimImage* target);

    bool m_rescale = false;
    double m_transparentFactor = 0.1;
    int32_t m_threshold = 0;
    bool m_invert = false;
    CIToolCtrl_Progress* m_progress = nullptr;
    // The tool whose abort word stops the work.
    const CNDILToolCP* m_abortHandler = nullptr;

protected:
    bool IsAbortRequested() const { return m_abortHandler && m_abortHandler->IsAborted(); }

    const CNDMultiDimImage* m_source = nullptr;
    CNDMultiDimImage* m_target = nullptr;
    uint32_t m_projectionKind = 0;
    uint32_t m_projectionSize = 0;
    int m_sourceIndex = -1;
    int m_targetIndex = -1;
    CImageDimensionIterator m_iterator;
};

template <typename T> class COrthoProjectionTemplateBase : public COrthoProjectionCalc {
public:
    explicit COrthoProjectionTemplateBase(uint32_t bits);

protected:
    uint32_t m_outputMaximum;
    uint32_t m_bits;
    T m_foundMaximum = 0;
    double m_rescaleFactor = 1.0;
};

template <typename T> class COrthoProjectionTemplate : public COrthoProjectionTemplateBase<T> {
public:
    explicit COrthoProjectionTemplate(uint32_t bits) : COrthoProjectionTemplateBase<T>(bits) {}

    void ProjectMaximum() override;
    void ProjectTransparent() override;
    void ProjectAverage() override;

    // The threshold as compared with the samples: read on a 12-bit scale for 8- and 32-bit samples,
    // saturated to the sample range.
    T PixelThreshold() const;

private:
    static constexpr uint32_t kShift = 8;
    static constexpr uint32_t kHalf = 128;
    static constexpr uint32_t kOne = 256;

    // Walks every position and calls combine(source sample, target sample, target sample index, largest
    // value) on every element of its runs, a position's runs in pieces on every core, each worker with a
    // largest value of its own (their maximum is left in m_foundMaximum); false after an abort.
    template <typename Combine> bool Walk(bool reversed, Combine combine);
    void Rescale();
    void Finish(const wchar_t* rescaleText);

    int32_t m_transparencyWeight = 0;
};

extern template class COrthoProjectionTemplateBase<uint8_t>;
extern template class COrthoProjectionTemplateBase<uint16_t>;
extern template class COrthoProjectionTemplateBase<uint32_t>;
extern template class COrthoProjectionTemplate<uint8_t>;
extern template class COrthoProjectionTemplate<uint16_t>;
extern template class COrthoProjectionTemplate<uint32_t>;
