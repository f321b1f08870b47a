/*
 * Implements six single-image corrections as operations that share one pattern: line phase,
 * baseline, wavelet denoising, gamma, levelling and bit depth. Each registers its parameters,
 * checks them and looks up the source image in ValidateParameters, then in Execute configures a
 * processing tool, runs it and hands over the result image. The image pointer and some derived
 * values pass from validation to execution through members, so Execute relies on a validation that
 * succeeded just before.
 */
#include "imagetools/framework/ImageToolCorrections.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/arithmetic/core/AritmeticOperator.h"
#include "imagetools/framework/ChannelStatistics.h"
#include "imagetools/framework/ImageToolDescriptorSupport.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/NDILToolCPBitConverter.h"
#include "imagetools/processing/NDILToolCPLUTConverter.h"
#include "imagetools/processing/NDILToolCPPhaseCorrection.h"
#include "imagetools/processing/NDILToolCPWavelet_Denoising.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";
constexpr const wchar_t* kNoValidValue = L"Parameter has no valid value";

// These static objects register the operations during static initialisation. The strings are the
// lookup names and need not equal the operation's own name: CImageTool_AmplitudeFitting calls
// itself "Leveling".
const TImageToolRegistration<CImageTool_PhaseCorrection> s_phase(L"CImageTool_PhaseCorrection");
const TImageToolRegistration<CImageTool_BaseLineCor> s_baseLine(L"CImageTool_BaseLineCor");
const TImageToolRegistration<CImageTool_Wavelet_Denoising> s_wavelet(L"CImageTool_Wavelet_Denoising");
const TImageToolRegistration<CImageTool_GammaCorrection> s_gamma(L"CImageTool_GammaCorrection");
const TImageToolRegistration<CImageTool_AmplitudeFitting> s_leveling(L"CImageTool_AmplitudeFitting");
const TImageToolRegistration<CImageTool_BitConverter> s_bits(L"CImageTool_BitConverter");

} // namespace

// ---- line phase

CImageTool_PhaseCorrection::CImageTool_PhaseCorrection() : CImageToolOperation(kToolId, L"PhaseCorrection") {
    InitParameters();
}

bool CImageTool_PhaseCorrection::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    // Both values are bound straight into the pair that Execute passes on: displacement first,
    // border option second.
    AddParameter(L"Displacement", int32_t(0), &m_block.first);
    AddParameter(L"BorderOptions", int32_t(0), &m_block.second);
    return true;
}

bool CImageTool_PhaseCorrection::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    const CImageAnalyser image(m_sourceImage);
    uint32_t kind = 0;
    // The null test comes first, so the dimension queries run only with an image. Dimensions 0 and
    // 1 must both exist; the kind they return is not used. A missing image and a missing dimension
    // end in the same error.
    if (m_sourceImage && image.IsImageValid() && image.GetDimensionDOF(0, kind) &&
        image.GetDimensionDOF(1, kind))
        return true;
    AddError(kSourceImage, L"No Valid Image");
    return false;
}

bool CImageTool_PhaseCorrection::Execute(CImageToolResult& result) {
    CNDILToolCPPhaseCorrection tool;
    // Declared after the tool and therefore destroyed before it, so the tool it was built on still
    // exists at that point. The other Execute methods keep the same order.
    const CSingleSource source(tool, m_sourceImage);
    tool.SetParameters(m_block);
    PrepareTool(tool);
    return tool.Run() && TakeResultImage(result, tool);
}

// ---- baseline

CImageTool_BaseLineCor::CImageTool_BaseLineCor() : CImageToolOperation(kToolId, L"BaseLineCor") {
    InitParameters();
}

bool CImageTool_BaseLineCor::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"OperationTyp", int32_t(kMinimum), &m_operationType);
    AddParameter(L"DoRescale", false, &m_rescale);
    return true;
}

bool CImageTool_BaseLineCor::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    // The test treats the operation types as one unbroken range from kMinimum to kThreshold.
    // Execute relies on it, since it takes whatever is neither minimum nor background mean as the
    // threshold.
    if (m_operationType < kMinimum || m_operationType > kThreshold) {
        AddError(L"OperationTyp", kNoValidValue);
        return false;
    }
    return true;
}

bool CImageTool_BaseLineCor::Execute(CImageToolResult& result) {
    std::vector<SChannelStatistics> statistics;
    ComputeChannelStatistics(m_sourceImage, statistics);
    // Starts from a fresh block; otherwise the constants of an earlier run would stay in the list
    // and shift the channels' values.
    m_block = SConstCalculationParameters();
    m_block.operation = kArithmeticSubtraction;
    m_block.arithmeticType = 0;
    for (const SChannelStatistics& channel : statistics) {
        // One constant per channel, in the order of the statistics. With the background mean
        // chosen, a channel whose mean is 12 has 12.0 subtracted.
        const uint32_t constant = m_operationType == kMinimum          ? channel.minimum
                                  : m_operationType == kBackgroundMean ? channel.backgroundMean
                                                                       : channel.threshold;
        m_block.constants.push_back(double(constant));
    }
    m_block.cutAtMaximum = true;
    m_block.rescale = m_rescale;
    m_block.absoluteValue = false;
    m_block.useHigherResolution = false;
    CNDILToolCPConstCalculation tool;
    const CSingleSource source(tool, m_sourceImage);
    tool.SetParameters(m_block);
    PrepareTool(tool);
    tool.Run();
    return TakeResultImage(result, tool);
}

// ---- wavelet denoising

CImageTool_Wavelet_Denoising::CImageTool_Wavelet_Denoising()
    : CImageToolOperation(kToolId, L"Wavelet_Denoising") {
    InitParameters();
}

bool CImageTool_Wavelet_Denoising::IsPowerOfTwo(uint32_t count) {
    // A power of two has a single bit set, and subtracting 1 clears it and sets the lower ones:
    // 512 & 511 is 0, while 640 & 639 is 512. Zero needs its own test because it would pass the
    // mask; 1 counts as a power of two.
    return count != 0 && (count & (count - 1)) == 0;
}

bool CImageTool_Wavelet_Denoising::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"Thresholding_Option", int32_t(0), &m_thresholdingOption);
    AddParameter(L"MD_Basis", int32_t(0), &m_multiDimensionalBasis);
    AddParameter(L"rel_Threshold", 1.0, &m_relativeThreshold);
    AddParameter(L"Basis", eITHaar, &m_basis);
    return true;
}

bool CImageTool_Wavelet_Denoising::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    std::array<std::pair<uint32_t, uint32_t>, 3> ranges{};
    if (!CImageAnalyser(m_sourceImage).GetXYZRanges(ranges, 2)) {
        AddError(kSourceImage, L"Image has no valid dimensions.");
        return false;
    }
    // Only the first two ranges are tested, so a 512 by 640 slice is refused whatever the third
    // range holds.
    if (!IsPowerOfTwo(ranges[0].second) || !IsPowerOfTwo(ranges[1].second)) {
        AddError(kSourceImage, L"The slice dimensions need to have a size of 2^n .");
        return false;
    }
    return true;
}

bool CImageTool_Wavelet_Denoising::Execute(CImageToolResult& result) {
    CNDILToolCPWavelet_Denoising tool;
    const CSingleSource source(tool, m_sourceImage);
    CNDILToolCPWavelet_Denoising::SParameters block;
    block.axes = {true, true, true};
    block.basis = m_basis;
    block.threshold = m_relativeThreshold;
    block.option = m_thresholdingOption;
    block.multiDimensionalBasis = m_multiDimensionalBasis;
    tool.SetParameters(block);
    // Comes before the notifier is cleared, so that the null notifier is the last setting made
    // before the run.
    PrepareTool(tool);
    // The denoising reports its faults by its answer alone.
    tool.SetNotifier(nullptr);
    return tool.Run() && TakeResultImage(result, tool);
}

// ---- gamma

CImageTool_GammaCorrection::CImageTool_GammaCorrection() : CImageToolOperation(kToolId, L"GammaCorrection") {
    InitParameters();
}

bool CImageTool_GammaCorrection::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"Gamma", 1.0, &m_gamma);
    AddParameter(L"Channels", CLSubject(true), &m_channels);
    return true;
}

bool CImageTool_GammaCorrection::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    // A zero or negative global gamma is replaced by 1.0, the exponent that changes nothing. This
    // happens before the channel loop, which uses the value as its fallback.
    if (m_gamma <= 0.0)
        m_gamma = 1.0;
    m_channelGammas.clear();
    // Both start at zero, so if the query finds no channel dimension and leaves them alone, the
    // loop is skipped and the empty list is reported as an error.
    uint32_t stride = 0, channels = 0;
    CImageAnalyser(m_sourceImage).GetDimensionStrideAndSize(NDKind::Channel, stride, channels);
    for (uint32_t channel = 0; channel < channels; ++channel) {
        double gamma = m_gamma;
        // The fallback is assigned again after a failed lookup, so the result does not depend on
        // what the lookup did to the variable. With a global gamma of 0.5 and 2.0 stored for
        // channel 1 of three, the list becomes 0.5, 2.0, 0.5.
        if (!m_channels.GetValueByName(ChannelGroupName(int32_t(channel)), gamma))
            gamma = m_gamma;
        m_channelGammas.push_back(gamma);
    }
    if (m_channelGammas.empty()) {
        AddError(L"Gamma", L"No gamma value specified");
        return false;
    }
    return true;
}

bool CImageTool_GammaCorrection::Execute(CImageToolResult& result) {
    CNDILToolCPGammaCorrection tool;
    const CSingleSource source(tool, m_sourceImage);
    tool.SetChannelGammas(m_channelGammas);
    PrepareTool(tool);
    tool.Run(CNDILToolCP::kTargetCollection);
    return TakeResultImage(result, tool);
}

// ---- levelling

CImageTool_AmplitudeFitting::CImageTool_AmplitudeFitting() : CImageToolOperation(kToolId, L"Leveling") {
    InitParameters();
}

bool CImageTool_AmplitudeFitting::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    // The interpolation type and the threshold are bound to members of their own and enter the
    // block later, in Execute and ValidateParameters; the step width is bound to the block
    // directly.
    AddParameter(L"InterpolationTyp", eITCLinear2, &m_interpolationType);
    AddParameter(L"SampleStepWidth", int32_t(10), &m_block.sampleStepWidth);
    AddParameter(L"Threshold", int32_t(0), &m_threshold);
    return true;
}

bool CImageTool_AmplitudeFitting::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    // Scales the integer threshold to a fraction: 819 gives 0.2 and 4095 gives 1.0. Negative
    // values end at 0 and larger ones at 1, so no error is needed for them.
    m_block.thresholdFraction = std::clamp(double(m_threshold) * 0.0002442002442002442, 0.0, 1.0);
    return true;
}

bool CImageTool_AmplitudeFitting::Execute(CImageToolResult& result) {
    // This tool is created by class name at run time instead of as a local object, so it may be
    // absent; the null test has to precede the first dereference.
    std::unique_ptr<CNDILToolCPAmplitudeFitting> tool =
        CreateToolByClassName<CNDILToolCPAmplitudeFitting>(CNDILToolCPAmplitudeFitting::kClassName);
    if (!tool) {
        AddError(kProcessingLabel, kToolNotAvailable);
        return false;
    }
    const CSingleSource source(*tool, m_sourceImage);
    m_block.surfaceType = m_interpolationType;
    m_block.regions = nullptr;
    tool->SetParameters(m_block);
    PrepareTool(*tool);
    // The result is taken only after a successful run, because && stops at the first false.
    return tool->Run(CNDILToolCP::kTargetCollection) && TakeResultImage(result, *tool);
}

// ---- bit depth

CImageTool_BitConverter::CImageTool_BitConverter() : CImageToolOperation(kToolId, L"BitConverter") {
    InitParameters();
}

bool CImageTool_BitConverter::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"ConverterOption", eITC__8_Bit, &m_option);
    return true;
}

bool CImageTool_BitConverter::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    // Both ends are accepted. The comparison relies on the option values lying between the 8-bit
    // and 16-bit enumerators.
    if (m_option < eITC__8_Bit || m_option > eITC_16_Bit) {
        AddError(L"ConverterOption", kNoValidValue);
        return false;
    }
    return true;
}

bool CImageTool_BitConverter::Execute(CImageToolResult& result) {
    CNDILToolCPBitConverter tool;
    const CSingleSource source(tool, m_sourceImage);
    // Passed on unchanged, since ValidateParameters has already confined the option to its range.
    tool.SetConverterOption(m_option);
    PrepareTool(tool);
    return tool.Run() && TakeResultImage(result, tool);
}
