#pragma once
// Sensitized-emission FRET: from an image of three or four channels (A the first, B the second, C the
// last) each pixel's FRET intensity B − b·A − (c − b·a)·C after background and threshold, kept as it is
// (emission mode) or over the corrected C (efficiency mode), into a one-channel grey image.

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <memory>

struct SFRETSensParameters {
    double factorA = 0.0;
    double factorB = 0.0;
    double factorC = 0.0;
    double backgroundA = 0.0;
    double backgroundB = 0.0;
    double backgroundC = 0.0;
    // Fractions of the largest sample value.
    double thresholdA = 0.0;
    double thresholdB = 0.0;
    double thresholdC = 0.0;
    double scale = 1.0;
    BYTE emissionMode = TRUE;
};

class CFRETSEMCalc {
public:
    virtual ~CFRETSEMCalc() = default;
    // count pixels from element index on, the bases the first samples of the line.
    virtual bool Calc(const void* sourceBase, void* targetBase, uint32_t index, uint32_t count) = 0;
    // Steps and the channel stride in samples.
    virtual void SetParameters(const SFRETSensParameters& parameters, int32_t sourceStep, int32_t targetStep,
                               int32_t channelStride, int32_t channelCount) = 0;
    // False, writing nothing, with fewer than three channels.
    virtual bool CalcLine(const void* source, void* target, uint32_t count) = 0;
};

template <typename TIn, typename TOut>
class TCFRETSEMCalc : public CFRETSEMCalc, public TCImageToolBaseTemplateTwoTypes<TIn, TOut> {
public:
    TCFRETSEMCalc(uint32_t inputBits, uint32_t outputBits)
        : TCImageToolBaseTemplateTwoTypes<TIn, TOut>(inputBits, outputBits) {}

    bool Calc(const void* sourceBase, void* targetBase, uint32_t index, uint32_t count) override;
    void SetParameters(const SFRETSensParameters& parameters, int32_t sourceStep, int32_t targetStep,
                       int32_t channelStride, int32_t channelCount) override;
    bool CalcLine(const void* source, void* target, uint32_t count) override;

private:
    int32_t m_sourceStep = 1;
    int32_t m_targetStep = 1;
    int32_t m_channelStride = 0;
    int32_t m_channelCount = 0;
    SFRETSensParameters m_parameters;
};

// The calculator between the depths; null above 16 bits on either side.
std::unique_ptr<CFRETSEMCalc> CreateFRETSEMCalc(uint32_t inputBits, uint32_t outputBits);

class CNDILToolCPFRETSensCalc : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPFRETSensCalc)

public:
    static constexpr const char* kClassName = "CNDILToolCPFRETSensCalc";
    using SParameters = SFRETSensParameters;

    CNDILToolCPFRETSensCalc();
    void SetParameters(const SParameters& parameters) { m_parameters = parameters; }

    bool CheckParameters() override;
    // A one-channel copy of the current source's description; null without three or four channels.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;
    bool Run(int32_t targetMode) override;
    bool Run() { return Run(kTargetCollection); }

private:
    void ProcessImage(CNDMultiDimImage& source, CNDMultiDimImage& target);

    SParameters m_parameters;
    uint32_t m_inputBits = 0;
    uint32_t m_outputBits = 0;
    CImageAnalyser m_sourceAnalyser;
    CImageAnalyser m_targetAnalyser;
};
