#pragma once
// The tools that correct or filter one image: 42027 "PhaseCorrection" (line phase of bidirectional
// scans), 42022 "BaseLineCor" (a per-channel constant subtracted), 42021 "Wavelet_Denoising", 42001
// "GammaCorrection" (one gamma, or one per channel under "Channels"), 42011 "Leveling" (a fitted surface
// subtracted) and 42010 "BitConverter".

#include "imagetools/arithmetic/core/NDILToolCPConstCalculation.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/processing/core/TopographyTools.h"

#include <deque>
#include <utility>

class CImageTool_PhaseCorrection : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42027;

    CImageTool_PhaseCorrection();

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    CNDMultiDimImage* m_sourceImage = nullptr;
    // Displacement, border option.
    std::pair<int32_t, int32_t> m_block{0, 0};
};

class CImageTool_BaseLineCor : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42022;
    // What is subtracted from each channel, by operation type.
    static constexpr int32_t kMinimum = 0;
    static constexpr int32_t kBackgroundMean = 1;
    static constexpr int32_t kThreshold = 2;

    CImageTool_BaseLineCor();

protected:
    bool RegisterParameters() override;
    // An operation type without a constant is refused.
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    int32_t m_operationType = kMinimum;
    bool m_rescale = false;
    CNDMultiDimImage* m_sourceImage = nullptr;
    SConstCalculationParameters m_block;
};

class CImageTool_Wavelet_Denoising : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42021;

    CImageTool_Wavelet_Denoising();

    // 1 and every power of two; not 0.
    static bool IsPowerOfTwo(uint32_t count);

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    CNDMultiDimImage* m_sourceImage = nullptr;
    EITWaveletDenoisingFilterTyp m_basis = eITHaar;
    int32_t m_thresholdingOption = 0;
    int32_t m_multiDimensionalBasis = 0;
    double m_relativeThreshold = 1.0;
};

class CImageTool_GammaCorrection : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42001;

    CImageTool_GammaCorrection();

    double GetGamma() const { return m_gamma; }
    // One gamma per channel of the source, as the last check found them.
    const std::deque<double>& GetChannelGammas() const { return m_channelGammas; }

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    double m_gamma = 1.0;
    std::deque<double> m_channelGammas;
    CLSubject m_channels{true};
    CNDMultiDimImage* m_sourceImage = nullptr;
};

class CImageTool_AmplitudeFitting : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42011;

    CImageTool_AmplitudeFitting();

    // The threshold as a fraction of the 12-bit range, as the last check made it.
    double GetRelativeThreshold() const { return m_block.thresholdFraction; }

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    int32_t m_threshold = 0;
    EITAmplitudeFittingInterpolationTyp m_interpolationType = eITCLinear1;
    SAmplitudeFittingParameters m_block{0, 1, 0.0, nullptr};
    CNDMultiDimImage* m_sourceImage = nullptr;
};

class CImageTool_BitConverter : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42010;

    CImageTool_BitConverter();

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    CNDMultiDimImage* m_sourceImage = nullptr;
    EITBitConverterOptionTyp m_option = eITC__8_Bit;
};
