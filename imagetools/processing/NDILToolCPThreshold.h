#pragma once
// Segmentation of gray images by thresholds. The global tool classes every channel's samples by a
// sorted list of thresholds between a lower and an upper bound (fractions of the full scale) into
// output levels, everything above the upper bound becoming 0; or it keeps the samples inside the
// bounds and clears the others. The local tool (NDILToolCPLocalThreshold.h) shares the run.

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class CMultiBlockIterator;

// The threshold settings of one channel, fractions of the full scale.
struct SThresholdRange {
    uint32_t channel = 0;
    // In any order.
    std::deque<double> thresholds;
    double lower = 0.0;
    double upper = 1.0;

    void Set(uint32_t channelIndex, double lowerBound, double upperBound);
    void Get(uint32_t& channelIndex, double& lowerBound, double& upperBound) const;
};
using SThresholdRangeList = std::deque<SThresholdRange>;

// The run shared by the global and the local threshold tool: one target of the source's shape and
// depth per source image, filled by Process.
class CNDILToolCPThresholdBase : public CNDILToolCP {
    DECLARE_DYNAMIC(CNDILToolCPThresholdBase)

public:
    // A source collection holding at least one image.
    bool CheckParameters() override;
    // True when at least one target was made.
    bool Run(int32_t targetMode) override;

protected:
    // Fills the current target from the current source.
    virtual void Process(CIToolCtrl_Progress* progress) = 0;
    // A copy of the source's description (strides kept) of the given depth; null for no valid source.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription(int32_t bits) const;
    // (stride, count) of the channel dimension, (0, 1) without one.
    static std::pair<uint32_t, uint32_t> ChannelRange(const CImageAnalyser& analyser);
    // The byte step between channels: the channel stride times the bytes per sample.
    static uint64_t ChannelStep(const CImageAnalyser& analyser);

    bool m_failed = true;
    int32_t m_bits = 0;
    CImageAnalyser m_targetAnalyser;
    CImageAnalyser m_sourceAnalyser;

private:
    CNDMultiDimImage* CreateTargetImage(int32_t bits);
};

// Classifies samples of one channel by the class table of a threshold record.
class CThresholdAlgo {
public:
    virtual ~CThresholdAlgo() = default;
    virtual void Prepare(const SThresholdRange& range) = 0;
    // count samples, each side advancing by its step in samples.
    virtual void Apply(const void* source, uint32_t sourceStep, void* target, uint32_t targetStep,
                       uint32_t count) = 0;
    void SetKeepOriginal(bool keep) { m_keepOriginal = keep; }

protected:
    bool m_keepOriginal = false;
};

template <typename TIn, typename TOut> class TCThresholdAlgo : public CThresholdAlgo {
public:
    TCThresholdAlgo(uint32_t sourceBits, uint32_t targetBits);

    // Bounds: the lower one when above 0, then the thresholds strictly between the bounds, sorted and
    // without repeats; class j of k bounds gets the level max × j / (k + 1).
    void Prepare(const SThresholdRange& range) override;
    // Contiguous samples of up to four classes are compared with the bounds in vector lanes; the others
    // are looked up in a table of the outputs of all sample values, made on the first such call after
    // Prepare or a change of the keep-original mode.
    void Apply(const void* source, uint32_t sourceStep, void* target, uint32_t targetStep,
               uint32_t count) override;

    struct SClass {
        TIn bound;
        TOut level;
    };
    const std::vector<SClass>& GetClasses() const { return m_classes; }
    TIn GetUpperLimit() const { return m_upperLimit; }
    // The output of one sample value.
    TOut Classify(TIn sample) const;

private:
    template <size_t K> void ApplyByComparison(const TIn* in, TOut* out, uint32_t count) const;
    void BuildTable();

    uint32_t m_maxIn;
    uint32_t m_maxOut;
    std::vector<SClass> m_classes;
    TIn m_upperLimit = 0;
    std::vector<TOut> m_table;
    bool m_tableKeepsOriginal = false;
};

// The global threshold tool.
class CNDILToolCPThreshold : public CNDILToolCPThresholdBase {
    DECLARE_DYNCREATE(CNDILToolCPThreshold)

public:
    static constexpr const char* kClassName = "CNDILToolCPThreshold";

    // The records (owned by the caller, alive through Run) and the keep-original mode.
    void SetParameters(const SThresholdRangeList* ranges, bool keepOriginal);
    using CNDILToolCPThresholdBase::Run;
    bool Run() { return Run(kTargetCollection); }

    // The record of the channel: the first with its index, else one of no thresholds with the bounds
    // of the last record (0 to 1 for none).
    static SThresholdRange FindRange(const SThresholdRangeList& ranges, uint32_t channel);

protected:
    void Process(CIToolCtrl_Progress* progress) override;

private:
    const SThresholdRangeList* m_ranges = nullptr;
    bool m_keepOriginal = false;
};
