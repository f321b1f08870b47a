#pragma once
// Acceptor-bleach FRET: from pairs of images (pre-bleach, post-bleach) the efficiency image
// (post − pre) / post of their first channels, dim samples masked out, optionally median-filtered first.
// The bleach-level check tells while bleaching whether the mean inside the bleach regions has fallen to
// a fraction of its pre-bleach mean.

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <memory>

class CROI;
class CROIs;

class CNDILToolCPFRETCalc : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPFRETCalc)

public:
    static constexpr const char* kClassName = "CNDILToolCPFRETCalc";
    static constexpr int32_t kResultLUT = 13; // "P.Color 4"

    struct SParameters {
        // A fraction of the full scale: dimmer samples count as 0.
        double threshold = 0.0;
        // Only the low byte is tested.
        uint32_t medianFilter = 0;
        int32_t medianSize = 5;
    };

    void SetParameters(SParameters parameters) { m_parameters = parameters; }
    bool CheckParameters() override;
    // Targets come from the calculation tool.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override { return nullptr; }
    // False for an odd number of sources or a pair without a result (earlier results stay).
    bool Run(int32_t targetMode) override;
    bool Run() { return Run(kTargetCollection); }

private:
    // The efficiency image of the current pair; null when none can be made.
    OwnedImage Calculate();
    OwnedImage MedianFiltered(CNDMultiDimImage& image) const;
    OwnedImage Masked(CNDMultiDimImage& image) const;

    SParameters m_parameters;
    CImageAnalyser m_preBleach;
    CImageAnalyser m_postBleach;
    CImageAnalyser m_result;
};

// Sums samples reduced to an 8-bit scale.
class CCalcPreBleachAverage {
public:
    virtual ~CCalcPreBleachAverage() = default;
    // count samples a step apart; always true.
    virtual bool Accumulate(const void* samples, int32_t step, uint32_t count, uint64_t& sum,
                            uint64_t& n) = 0;
};

template <typename T>
class TCCalcPreBleachAverage : public CCalcPreBleachAverage, public TCImageToolBaseTemplate<T> {
public:
    explicit TCCalcPreBleachAverage(uint32_t bits);
    bool Accumulate(const void* samples, int32_t step, uint32_t count, uint64_t& sum, uint64_t& n) override;
    void SetMinimum(uint32_t minimum) { m_minimum = minimum; }
    uint32_t GetShift() const { return m_shift; }
    uint32_t GetRounding() const { return m_rounding; }

private:
    uint32_t m_minimum = 0;
    // 0 for 8 bits and fewer: shallow samples are summed as they are.
    uint32_t m_shift;
    uint32_t m_rounding;
};

// The accumulator for the bit depth; null above 32 bits or for none.
std::unique_ptr<CCalcPreBleachAverage> CreatePreBleachAverage(int32_t bits);

class CNDILAlgorithmBleachLevelCheck {
public:
    enum EStatus : int32_t {
        kNone = 0,
        kNoBleachRegion = 1,
        kImageNotValid = 3,
        kFractionOutOfRange = 4,
        kNothingToAverage = 5,
        kNoAccumulatorOrRegion = 6
    };

    CNDILAlgorithmBleachLevelCheck();
    ~CNDILAlgorithmBleachLevelCheck();
    CNDILAlgorithmBleachLevelCheck(const CNDILAlgorithmBleachLevelCheck&) = delete;
    CNDILAlgorithmBleachLevelCheck& operator=(const CNDILAlgorithmBleachLevelCheck&) = delete;

    // The reference: the mean inside all regions times the fraction, from 0 up to but not including 1.
    bool SetReference(const CNDMultiDimImage* image, const CROIs* regions, double fraction);
    // True once the mean inside the regions is at most the reference; false, status 5, when the regions
    // cover no sample.
    bool IsBleached(const CNDMultiDimImage* image);
    void ReleaseROI();
    int32_t GetStatus() const { return m_status; }
    double GetReferenceLevel() const { return m_referenceLevel; }

private:
    bool SumInROI(const CNDMultiDimImage* image, uint64_t& sum, uint64_t& count);

    std::unique_ptr<CROI> m_region;
    double m_referenceLevel = 0.0;
    int32_t m_status = kNone;
};
