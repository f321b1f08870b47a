/*
 * Implements the operations that join or combine images, calculate with a constant, or build a
 * topography. Each check looks up the images by name and keeps their pointers, and the run gives
 * them to a processing tool and passes the tool's image to the result. The time merge also
 * prepares its list of dimensions and its amplitude ranges in the check, so its run works with
 * what the latest check left behind. The two calculations share one test of the operation, which
 * may also switch options off. No run tests the image pointers again, so a successful check must
 * come first.
 */
#include "imagetools/framework/ImageToolMultiImage.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagemodel/NDTimeStamp.h"
#include "imagetools/arithmetic/core/NDILToolCPCalculation.h"
#include "imagetools/framework/ImageToolDescriptorSupport.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/MultiBlockIterator.h"
#include "imagetools/processing/core/MergingTools.h"
#include "imagetools/processing/core/TopographyTools.h"

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";
constexpr const wchar_t* kSourceImage1 = L"Source_Image1";
constexpr const wchar_t* kSourceImage2 = L"Source_Image2";
constexpr const wchar_t* kNoValidImage = L"No Valid Image";
// The overlap operation of a time merge: the larger sample.
constexpr EITCalculationOperationTyp kTimeMergeOverlap = eITCMaximum;

const TImageToolRegistration<CImageTool_MultiMerging> s_multiMerging(L"CImageTool_MultiMerging");
const TImageToolRegistration<CImageTool_Merging_Time> s_timeMerging(L"CImageTool_Merging_Time");
const TImageToolRegistration<CImageTool_Calculation> s_calculation(L"CImageTool_Calculation");
const TImageToolRegistration<CImageTool_ConstCalculation> s_constCalculation(L"CImageTool_ConstCalculation");
const TImageToolRegistration<CImageTool_Topo> s_topo(L"CImageTool_Topo");

// Valid, with a first and a second dimension.
bool IsPlaneImage(const CNDMultiDimImage* image) {
    const CImageAnalyser analyser(image);
    uint32_t kind = 0;
    // The null test stands first in the chain, so none of these analyser calls is made for a null
    // image.
    return image && analyser.IsImageValid() && analyser.GetDimensionDOF(0, kind) &&
           analyser.GetDimensionDOF(1, kind);
}

// The frame's moment in days, milliseconds included; false without a stamp.
bool FirstMoment(const CNDMultiDimImage* image, double& days) {
    const CNDTimeStamp* stamp = CImageAnalyser(image).GetFirstTimeStamp();
    if (!stamp)
        return false;
    // A day has 86400000 milliseconds, so 864 of them add 0.00001 day. The divisor is a
    // floating-point number, which keeps the fraction that an integer division would lose.
    days = stamp->GetDayCount() + stamp->GetMilliseconds() / 86400000.0;
    return true;
}

uint32_t FrameCount(const CNDMultiDimImage* image) {
    uint32_t stride = 0, frames = 0;
    CImageAnalyser(image).GetDimensionStrideAndSize(NDKind::T, stride, frames);
    return frames;
}

int32_t StampCount(const CNDMultiDimImage* image) {
    const CNDImageDescription* description = CImageAnalyser(image).GetImageDescription();
    // An image without a description or without time information counts as having no stamps, which
    // HaveSameTimeLayout accepts if the other image has none either.
    const CNDTimeInfo* time = description ? description->GetTimeInfo() : nullptr;
    return time ? time->GetTimeStampCount() : 0;
}

} // namespace

// ---- mosaic

CImageTool_MultiMerging::CImageTool_MultiMerging() : CImageToolOperation(kToolId, L"MultiMerging") {
    InitParameters();
}

bool CImageTool_MultiMerging::RegisterParameters() {
    AddParameter(L"NameList", std::vector<CString>(), &m_names);
    AddParameter(L"LinTransMap", CLinearTransformMap(), &m_linearTransforms);
    AddParameter(L"PixelShiftMapList", std::vector<ShiftMap>(), &m_pixelShifts);
    return true;
}

bool CImageTool_MultiMerging::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    if (!m_images)
        return false;
    if (m_names.size() < 2) {
        AddError(L"Name List", L"Not enough images");
        return false;
    }
    // The collection is emptied first, because the loop appends to it and the run hands over the
    // whole collection.
    m_images->RemoveAll();
    // The running start of the next image along the outermost dimension. Images with 10, 20 and 5
    // elements there get the offsets 0, 10 and 30, so they lie end to end without a gap.
    int32_t offset = 0;
    for (const CString& name : m_names) {
        // The image name is also passed where other lookups pass a parameter name, since all these
        // images come from one list parameter.
        CNDMultiDimImage* image = GetSourceImage(analyser, name, name, true);
        const CImageAnalyser imageAnalyser(image);
        if (!image || !imageAnalyser.IsImageValid())
            return false;
        m_images->Add(image);
        // Dimensions are counted from 0, so the last index is the outermost one. It is found for
        // each image separately.
        const int32_t outermost = imageAnalyser.GetDimensionCount() - 1;
        uint32_t kind = 0;
        std::pair<uint32_t, uint32_t> strideAndSize;
        imageAnalyser.GetDimensionDOF(outermost, kind);
        imageAnalyser.GetDimensionRangeAt(outermost, strideAndSize);
        m_pixelShifts.push_back({{CNDDegreeOfFreedom(kind), offset}});
        offset += int32_t(strideAndSize.second);
    }
    return true;
}

bool CImageTool_MultiMerging::Execute(CImageToolResult& result) {
    CNDILToolCPMultiMerging tool;
    tool.SetSource(m_images.get());
    tool.SetPixelShifts(m_pixelShifts);
    PrepareTool(tool);
    return tool.Run(CNDILToolCP::kTargetCollection) && TakeResultImage(result, tool);
}

// ---- time series

CImageTool_Merging_Time::CImageTool_Merging_Time() : CImageToolOperation(kToolId, L"Merging_Time") {
    // The block keeps a pointer to the merge list, so entries added by a later check reach the
    // tool without another assignment. The list object must therefore be emptied and refilled, not
    // replaced, or this pointer would refer to a destroyed list.
    m_block.dimensions = m_mergeList.get();
    InitParameters();
}

bool CImageTool_Merging_Time::RegisterParameters() {
    AddParameter(kSourceImage1, CString(), &m_firstName);
    AddParameter(kSourceImage2, CString(), &m_secondName);
    AddParameter(L"ResolutionOption", eITC__8_Bit, &m_block.resolution);
    return true;
}

bool CImageTool_Merging_Time::HaveSameTimeLayout(const CNDMultiDimImage* first,
                                                 const CNDMultiDimImage* second) {
    // Two images without stamps fit each other. Otherwise each image needs exactly one stamp per
    // frame: 10 frames with 10 stamps and 5 frames with 5 stamps fit, but if the second has no
    // stamps, 0 differs from 5 and the pair is refused.
    const int32_t stamps1 = StampCount(first), stamps2 = StampCount(second);
    if (stamps1 == 0 && stamps2 == 0)
        return true;
    return stamps1 == int32_t(FrameCount(first)) && stamps2 == int32_t(FrameCount(second));
}

// Lays the two series end to end along T, with starts and lengths counted in frames. For 10 and 5
// frames the first starts at 0, the second at 10, and the result has 15. If the second series was
// recorded earlier, it starts at 0 and the first at 5. The image members must be set before the
// call, as their first stamps decide the order.
SMergeDimensionEntry CImageTool_Merging_Time::TimeEntry(uint32_t frames1, uint32_t frames2) const {
    SMergeDimensionEntry entry;
    entry.name = CNDDegreeOfFreedom(NDKind::T).GetCode();
    entry.Start1 = 0.0;
    entry.Length1 = double(frames1);
    entry.Start2 = double(frames1);
    entry.Length2 = double(frames2);
    entry.ResultElements = int32_t(frames1 + frames2);
    double first = 0.0, second = 0.0;
    // The order changes only if both stamps exist and the second is strictly earlier. Equal
    // moments or a missing stamp keep the order in which the images were given.
    if (FirstMoment(m_firstImage, first) && FirstMoment(m_secondImage, second) && second < first) {
        entry.Start2 = 0.0;
        entry.Start1 = double(frames2);
    }
    return entry;
}

bool CImageTool_Merging_Time::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    if (!m_mergeList)
        return false;
    // Emptied before any image is looked up, so a check that fails later leaves no entries of an
    // earlier merge in the list.
    m_mergeList->RemoveAll();
    m_firstImage = GetSourceImage(analyser, m_firstName, kSourceImage1, true);
    m_secondImage = GetSourceImage(analyser, m_secondName, kSourceImage2, true);
    if (!IsPlaneImage(m_firstImage)) {
        AddError(kSourceImage1, kNoValidImage);
        return false;
    }
    if (!m_secondImage || !CImageAnalyser(m_secondImage).IsImageValid()) {
        AddError(kSourceImage2, kNoValidImage);
        return false;
    }
    // The flag delays the return until both images are tested, so each one without a time
    // dimension gets its own error.
    bool timed = true;
    for (const auto& [image, label] :
         {std::pair{m_firstImage, kSourceImage1}, std::pair{m_secondImage, kSourceImage2}}) {
        if (CImageAnalyser(image).GetDimensionIndex(NDKind::T) < 0) {
            AddError(label, L"Image has no Time Dimension");
            timed = false;
        }
    }
    if (!timed)
        return false;
    if (!HaveSameTimeLayout(m_firstImage, m_secondImage)) {
        AddError(kSourceImage1, L"Time Stamps not compatible");
        AddError(kSourceImage2, L"Time Stamps not compatible");
        return false;
    }
    CImageToolMergeDimensions time;
    time.SetEntry(TimeEntry(FrameCount(m_firstImage), FrameCount(m_secondImage)));
    // The time entry is added before BuildFromImages is called on the same list, so the placement
    // along T is already there when the images are worked through.
    m_mergeList->Add(time);
    if (!m_mergeList->BuildFromImages(m_firstImage, m_secondImage)) {
        AddError(kSourceImage1, L"Dimension Parameter are not valid");
        AddError(kSourceImage2, L"Dimension Parameter are not valid");
        return false;
    }
    const CNDSampleDescription& first = m_firstImage->GetDescription()->GetSampleDescription();
    const CNDSampleDescription& second = m_secondImage->GetDescription()->GetSampleDescription();
    // Each image brings its own amplitude range, as the two may differ, for example 0 to 255 in
    // one and 0 to 4095 in the other.
    m_block.amplitudeMin1 = first.GetMinimum().GetValue();
    m_block.amplitudeMax1 = first.GetMaximum().GetValue();
    m_block.amplitudeMin2 = second.GetMinimum().GetValue();
    m_block.amplitudeMax2 = second.GetMaximum().GetValue();
    m_block.overlap = kTimeMergeOverlap;
    return true;
}

bool CImageTool_Merging_Time::Execute(CImageToolResult& result) {
    CNDImageCollection source;
    // The order matches the numbers 1 and 2 in the merge entry and in the amplitude fields.
    // Swapping the images would apply the starts, lengths and ranges to the wrong one.
    source.Add(m_firstImage);
    source.Add(m_secondImage);
    CNDILToolCPMerging tool;
    tool.SetSource(&source);
    tool.SetParameters(m_block);
    PrepareTool(tool);
    return tool.Run() && TakeResultImage(result, tool);
}

// ---- calculations

bool CImageTool_CalculationBase::CheckOperation(bool& rescale, bool& absoluteValue) {
    bool valid = true;
    // The test relies on the order of the enumeration, with addition first and XOR last. An
    // operation added outside these two would be refused.
    if (m_operation < eITCAddition || m_operation > eITCXOR) {
        AddError(L"Operation", L"No Valid Operation");
        valid = false;
    }
    // The logical operations stand at the end of the enumeration, from AND on, and run without
    // rescaling or absolute value. The flags are references to the caller's settings, so an AND
    // requested with DoRescale set reaches the tool with it cleared, and no error is reported.
    if (m_operation >= eITCAND) {
        rescale = false;
        absoluteValue = false;
    }
    // 2 has no name in the enumeration; the tools compute it scaled.
    if (m_arithmeticType < 0 || m_arithmeticType > 2) {
        AddError(L"ArithmethicTyp", L"No Valid Arithmethic Typ");
        valid = false;
    }
    return valid;
}

CImageTool_Calculation::CImageTool_Calculation() : CImageTool_CalculationBase(kToolId, L"Calculation") {
    InitParameters();
}

bool CImageTool_Calculation::RegisterParameters() {
    AddParameter(kSourceImage1, CString(), &m_firstName);
    AddParameter(kSourceImage2, CString(), &m_secondName);
    AddParameter(L"Operation", eITCAddition, &m_operation);
    AddParameter(L"ArithmethicTyp", eITCRAW_Arithmetic, &m_arithmeticType);
    AddParameter(L"CutAtMaximum", true, &m_cutAtMaximum);
    AddParameter(L"DoRescale", false, &m_rescale);
    AddParameter(L"AbsoluteValue", false, &m_absoluteValue);
    AddParameter(L"UseHigherResolution", false, &m_higherResolution);
    return true;
}

bool CImageTool_Calculation::CheckImages() {
    if (!IsPlaneImage(m_firstImage)) {
        AddError(kSourceImage1, kNoValidImage);
        return false;
    }
    if (!m_secondImage || !CImageAnalyser(m_secondImage).IsImageValid()) {
        AddError(kSourceImage2, kNoValidImage);
        return false;
    }
    // Starting the block iterator over both images serves as the compatibility test. The sample
    // and block counts it returns are needed for the call only and are not used afterwards.
    CMultiBlockIterator blocks;
    blocks.AddImage(m_firstImage);
    blocks.AddImage(m_secondImage);
    uint32_t samples = 0;
    uint64_t count = 0;
    if (!blocks.Begin(0, samples, count)) {
        AddError(kSourceImage2, L"Source Images Are Not Compatible");
        return false;
    }
    return true;
}

bool CImageTool_Calculation::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_firstImage = GetSourceImage(analyser, m_firstName, kSourceImage1, true);
    m_secondImage = GetSourceImage(analyser, m_secondName, kSourceImage2, true);
    // Called on its own line so that it runs even when the images fail. Placed after CheckImages
    // in the && below, it would be skipped and its errors would be missing from the report. Null
    // images from the lookups are caught by CheckImages.
    const bool operation = CheckOperation(m_rescale, m_absoluteValue);
    return CheckImages() && operation;
}

bool CImageTool_Calculation::Execute(CImageToolResult& result) {
    CNDImageCollection source;
    source.Add(m_firstImage);
    source.Add(m_secondImage);
    CNDILToolCPCalculation tool;
    tool.SetSource(&source);
    // The options are filled by position, with the absolute value before rescaling, while the
    // parameters are registered the other way round. All four are flags, so a swap would compile
    // without a complaint.
    tool.SetParameters(m_operation, m_arithmeticType,
                       SCalculationOptions{m_cutAtMaximum, m_absoluteValue, m_rescale, m_higherResolution});
    PrepareTool(tool);
    tool.Run();
    return TakeResultImage(result, tool);
}

CImageTool_ConstCalculation::CImageTool_ConstCalculation()
    : CImageTool_CalculationBase(kToolId, L"ConstCalculation") {
    InitParameters();
}

bool CImageTool_ConstCalculation::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"ConstValue", 0.0, &m_constant);
    AddParameter(L"Operation", eITCAddition, &m_operation);
    AddParameter(L"ArithmethicTyp", eITCRAW_Arithmetic, &m_arithmeticType);
    AddParameter(L"CutAtMaximum", true, &m_block.cutAtMaximum);
    AddParameter(L"DoRescale", false, &m_block.rescale);
    AddParameter(L"AbsoluteValue", false, &m_block.absoluteValue);
    AddParameter(L"UseHigherResolution", false, &m_block.useHigherResolution);
    return true;
}

bool CImageTool_ConstCalculation::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    // The flags are passed straight from the block, so a logical operation clears them in the very
    // block that the run gives to the tool.
    return CheckOperation(m_block.rescale, m_block.absoluteValue);
}

bool CImageTool_ConstCalculation::Execute(CImageToolResult& result) {
    // The operation and the arithmetic type live in the base class, where CheckOperation tests
    // them for both calculations, and enter the block only here. The single constant becomes a
    // list of one entry and replaces the list of an earlier run.
    m_block.operation = m_operation;
    m_block.arithmeticType = m_arithmeticType;
    m_block.constants = {m_constant};
    CNDILToolCPConstCalculation tool;
    const CSingleSource source(tool, m_sourceImage);
    tool.SetParameters(m_block);
    PrepareTool(tool);
    tool.Run();
    return TakeResultImage(result, tool);
}

// ---- topography

CImageTool_Topo::CImageTool_Topo() : CImageToolOperation(kToolId, L"Topology") {
    InitParameters();
}

bool CImageTool_Topo::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"TopoMethod", eMaximumIntensity, &m_method);
    AddParameter(L"Threshold", int32_t(123), &m_threshold);
    AddParameter(L"InvertDirection", false, &m_invertDirection);
    return true;
}

bool CImageTool_Topo::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    // Only the image decides the answer. Method and threshold are not tested here and go to the
    // tool as they were given.
    return m_sourceImage != nullptr;
}

bool CImageTool_Topo::Execute(CImageToolResult& result) {
    CNDILToolCPTopo tool;
    const CSingleSource source(tool, m_sourceImage);
    // This tool takes its settings through public members instead of a parameter block, so each
    // one must be assigned before the run.
    tool.m_method = m_method;
    tool.m_threshold = m_threshold;
    tool.m_invertHeight = m_invertDirection;
    // This setting is not offered as a parameter, so it is the same for every run.
    tool.m_fourthByte = 0;
    PrepareTool(tool);
    tool.Run(CNDILToolCP::kTargetCollection);
    return TakeResultImage(result, tool);
}
