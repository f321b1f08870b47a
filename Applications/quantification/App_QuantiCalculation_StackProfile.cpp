/*
 * Turns a region and the third dimension of an image into a curve and a list of measured values.
 * The input analyser runs first: it fixes the plane's two dimensions, the stack dimension and the
 * number of results, and the calculation reads the dimensions back through GetStackAnalyser.
 * CalculateImage then cuts out a volume that begins at stack position 0, fills the curve from it
 * and calls EvaluateResults. That step takes its amplitudes from the curve, but its pixel count
 * from the input plane at stack position 0.
 */
#include "Applications/quantification/App_QuantiCalculation_StackProfile.h"

#include "Applications/quantification/App_QuantiCalculation_Histogram.h"
#include "Applications/quantification/App_QuantiCalculation_Profile.h"
#include "Applications/quantification/App_QuantiResults.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/HistogramTools.h"
#include "imagetools/processing/core/MappedPlanes.h"
#include "imagetools/processing/core/ProfileTools.h"
#include "roi/analyses/PSFROIAnalyse.h"
#include "roi/core/ROI.h"

#include <deque>
#include <optional>

namespace {

// The parameters are keyed by the dimension's code, so this text is what finds or sets the stack
// position in them.
CString CodeOf(uint32_t kind) {
    return CNDDegreeOfFreedom(kind).GetCode();
}

// The samples of the plane under the region's mask that a histogram of the plane's depth counts; none
// for a depth without histogram or samples neither 1 nor 2 bytes wide.
std::optional<uint64_t> CountedPixels(const CNDMultiDimImage& plane, CROI& roi) {
    const std::optional<SSampleBinning> binning = SSampleBinning::OfHistogram(plane.GetBitsPerSample());
    CPointSet* mask = roi.GetPointSet();
    const CMappedPlanes samples(plane);
    if (!binning || !mask || !samples.IsValid() || samples.GetBytesPerSample() > 2)
        return std::nullopt;
    SMaskedSum counted;
    if (!samples.SumEveryPlane(CPlaneMaskRuns(*mask, samples.GetWidth(), samples.GetHeight()), counted,
                               *binning))
        return std::nullopt;
    return counted.count;
}

} // namespace

CApp_QuantiInputImageAnalyser_StackProfile::CApp_QuantiInputImageAnalyser_StackProfile(
    const std::vector<unsigned long>& eligible)
    : m_eligible(eligible.begin(), eligible.end()) {}

void CApp_QuantiInputImageAnalyser_StackProfile::BeginAnalysis() {
    CApp_QuantiInputImageAnalyser::BeginAnalysis();
    // Only the count is reset here; the plane and stack choices stay until an image replaces them.
    m_resultCount = 0;
}

void CApp_QuantiInputImageAnalyser_StackProfile::AnalyseImage(const CImageAnalyser& image) {
    std::array<uint32_t, 3> spatial{};
    // One image without two spatial dimensions spoils the whole run: the flag stays false until
    // the next BeginAnalysis, and the number of channels then reads 0.
    if (!image.GetSpatialDOFOrder(spatial, 2)) {
        m_consistent = false;
        return;
    }
    m_plane = {spatial[0], spatial[1]};
    uint32_t best = 0;
    for (const uint32_t kind : m_eligible) {
        uint32_t stride = 0, size = 0;
        if (kind == m_plane[0] || kind == m_plane[1] || !image.GetDimensionStrideAndSize(kind, stride, size))
            continue;
        // With eligible sizes 20, 50 and 50 the second is taken: 50 beats 20, and the third is not
        // larger. A dimension of size 0 cannot win, since best starts at 0.
        if (size > best) {
            best = size;
            m_stack = kind;
        }
    }
    uint32_t stride = 0, channels = 0;
    // A curve that runs across the channels uses them up, so there is one result instead of one
    // per channel. The test relies on the stack having been chosen above.
    if (m_stack == NDKind::Channel)
        m_resultCount = 1;
    else if (image.GetDimensionStrideAndSize(NDKind::Channel, stride, channels))
        m_resultCount = channels;
}

CApp_QuantiCalculation_StackProfile::CApp_QuantiCalculation_StackProfile(
    const std::vector<unsigned long>& eligible) {
    SetInputImageAnalyser(std::make_unique<CApp_QuantiInputImageAnalyser_StackProfile>(eligible));
}

// Null when no analyser is set or it is of another type, which is why the callers test the pointer
// before they use it.
CApp_QuantiInputImageAnalyser_StackProfile* CApp_QuantiCalculation_StackProfile::GetStackAnalyser() const {
    return dynamic_cast<CApp_QuantiInputImageAnalyser_StackProfile*>(GetInputImageAnalyser());
}

// Compares the new and current parameters after taking the stack position out of a copy of each.
// Going from stack position 3 to 7 with the rest equal gives false; a changed time point in a z
// stack gives true.
bool CApp_QuantiCalculation_StackProfile::IsParameterChangeRelevant(const CLSubject& parameters) {
    const CApp_QuantiInputImageAnalyser_StackProfile* analyser = GetStackAnalyser();
    if (!analyser)
        return false;
    const CString stack = CodeOf(analyser->GetStackDOF());
    CLSubject next = parameters, current = GetParameters();
    const CLParam* nextStack = next.FindParamByName(stack);
    const CLParam* currentStack = current.FindParamByName(stack);
    // With the stack position absent on either side the two sets cannot be compared without it, so
    // the change counts as relevant.
    if (!nextStack || !currentStack)
        return true;
    next.RemoveParam(nextStack->GetId());
    current.RemoveParam(currentStack->GetId());
    return !(next == current);
}

CLSubject CApp_QuantiCalculation_StackProfile::StackStartParameters(uint32_t stack) const {
    CLSubject parameters = GetParameters();
    parameters.SetValueByName<unsigned long>(CodeOf(stack), 0);
    return parameters;
}

bool CApp_QuantiCalculation_StackProfile::CalculateImage(const CImageAnalyser& input, uint32_t element,
                                                         uint32_t channel, CResultImageAnalyser& resultImage,
                                                         CNDLUTDescription& lut, CLSubject& values,
                                                         SQuantCalcSettings& settings) {
    CROI* roi = GetElementROI(element);
    const CApp_QuantiInputImageAnalyser_StackProfile* analyser = GetStackAnalyser();
    if (!input.IsImageValid() || !roi || !analyser)
        return false;
    CopyChannelLUT(input, channel, lut);
    const uint32_t stack = analyser->GetStackDOF();
    uint32_t offset = 0;
    // The offset is that of stack position 0, whatever position the current parameters hold, so
    // the volume cut out below starts at the beginning of the stack.
    if (!ComputeImageOffset(input, channel, StackStartParameters(stack), offset))
        return false;
    std::deque<CNDDimensionSingle> volumeDimensions;
    // The plane's dimensions go first and the stack last. A kind that the image does not have is
    // left out of the list.
    for (const uint32_t kind : {analyser->GetPlaneDOFs()[0], analyser->GetPlaneDOFs()[1], stack}) {
        CNDDimensionSingle dimension;
        if (input.FindDimension(kind, dimension))
            volumeDimensions.push_back(dimension);
    }
    const std::unique_ptr<CNDMultiDimImage> volume = input.CreateSubImage(int32_t(offset), volumeDimensions);
    if (!volume)
        return false;
    // The previous profile is written over when it has this one's layout; its samples stay mapped with it.
    resultImage.Attach(CreateResultCurve(DescribeZProfileImage(volume.get()), L"Z Profile",
                                         resultImage.GetReusableImages(), true));
    bool profiled = false;
    if (resultImage.IsImageValid()) {
        // The input stays mapped until the results are evaluated, so that every step shares the mapping
        // instead of asking the store for the memory again.
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> inputSamples(
            volume->GetDataPointer(KetraVessamo::VeskFlushNone));
        profiled = CalculateZProfile(volume.get(), resultImage.GetResultImage(), roi, nullptr);
        // The outcome of the evaluation is not tested here: the curve is kept even when its values
        // could not be worked out.
        if (profiled)
            EvaluateResults(input, channel, element, resultImage, values, settings);
    }
    // Reached both when the curve could not be created and when it could not be filled, so a
    // failed run leaves no partly written curve attached.
    if (!profiled) {
        resultImage.Release();
        return false;
    }
    return resultImage.IsImageValid();
}

bool CApp_QuantiCalculation_StackProfile::EvaluateResults(const CImageAnalyser& input, uint32_t channel,
                                                          uint32_t element, const CImageAnalyser& resultImage,
                                                          CLSubject& values, SQuantCalcSettings& settings) {
    SStatisticValues statistics;
    ComputeProfileStatistics(resultImage.GetImage(), statistics);
    CROI* roi = GetElementROI(element);
    const CApp_QuantiInputImageAnalyser_StackProfile* analyser = GetStackAnalyser();
    if (!input.IsImageValid() || !roi || !analyser)
        return false;
    const std::unique_ptr<CNDMultiDimImage> plane =
        CreateInputPlane(input, channel, StackStartParameters(analyser->GetStackDOF()), nullptr);
    if (!plane)
        return false;
    // The mask is the same at each stack position, so counting one plane is enough. Failing here
    // also skips the two-point measurement further down.
    const std::optional<uint64_t> counted = CountedPixels(*plane, *roi);
    if (!counted)
        return false;
    CQuantity pixelArea;
    ComputePixelArea(input, pixelArea);
    const double pixels = double(*counted);
    CQuantity pixelCount;
    pixelCount.SetFromUnitText(pixels, L"");
    const CQuantity length = GetCurveLength(resultImage);
    // The indexes follow the order of SStatisticValues, with the mean at 1 and the minimum's
    // position at 8; the sample count at 0 and the centroid are not reported. The area is the
    // pixel area times the count, so 40 pixels of 0.25 give 10.
    const std::pair<const wchar_t*, CQuantity> entries[] = {
        {L"#Pixel(ROI)", pixelCount},
        {L"Area", pixelArea.Multiply(pixels)},
        {L"Length", length},
        {L"Mean Amplitude", statistics[1]},
        {L"Max. Amplitude", statistics[5]},
        {L"Pos. Max. Ampl.", statistics[6]},
        {L"Min. Amplitude", statistics[7]},
        {L"Pos. Min. Ampl.", statistics[8]},
        {L"Average Deviation", statistics[4]},
        {L"Standard Deviation", statistics[3]},
        {L"Variance", statistics[2]},
    };
    // A position of 0 reads in the unit of the profile's length.
    for (const auto& [name, value] : entries)
        AddResultValue(values, name, value, length);
    AddTwoPointMeasurement(resultImage, channel, statistics, ETwoPointForm::StackProfile, values, settings);
    return true;
}
