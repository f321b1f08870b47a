/*
 * Implements grey-scale morphology, a local threshold and a deconvolution with a second image as
 * operations on source images. Each check turns image names into pointers kept as members and then
 * refuses or bounds the sizes. Each run hands a processing tool its source and parameter block,
 * and takes the result image only if the tool succeeds. The runs use the stored pointers untested,
 * so they depend on a successful check before them.
 */
#include "imagetools/framework/ImageToolMorphology.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/ImageToolDescriptorSupport.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";
constexpr const wchar_t* kPSFImage = L"PSF_Image";

// These constants are used only for their constructors, which enter the factories during static
// initialisation, so the operations can be made by class name.
const TImageToolRegistration<CImageTool_Morphology> s_morphology(L"CImageTool_Morphology");
const TImageToolRegistration<CImageTool_LocalThreshold> s_localThreshold(L"CImageTool_LocalThreshold");
const TImageToolRegistration<CImageTool_DeConvolution> s_deconvolution(L"CImageTool_DeConvolution");

// The element count of the image's dimension of the kind; 0 without one.
uint32_t ElementCount(const CImageAnalyser& image, uint32_t kind) {
    // Both start at 0 because the answer of the call is not looked at: a value it leaves untouched
    // reads as a count of 0.
    uint32_t stride = 0, size = 0;
    image.GetDimensionStrideAndSize(kind, stride, size);
    return size;
}

bool IsSpatial(uint32_t kind) {
    return kind == NDKind::X || kind == NDKind::Y || kind == NDKind::Z;
}

} // namespace

// ---- morphology

CImageTool_Morphology::CImageTool_Morphology() : CImageToolOperation(kToolId, L"Morphology") {
    InitParameters();
}

bool CImageTool_Morphology::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"OperationTyp", int32_t(0), &m_operationType);
    AddParameter(L"Count", int32_t(1), &m_count);
    AddParameter(L"xMaskSize", int32_t(5), &m_xMaskSize);
    AddParameter(L"yMaskSize", int32_t(5), &m_yMaskSize);
    AddParameter(L"zMaskSize", int32_t(1), &m_zMaskSize);
    AddParameter(L"MaskTyp", int32_t(0), &m_maskType);
    return true;
}

bool CImageTool_Morphology::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    const CImageAnalyser image(m_sourceImage);
    bool valid = true;
    // The lambda clears the shared flag but does not return from the method, so every axis with a
    // bad mask size gets its own error in one check.
    const auto check = [&](int32_t size, uint32_t kind, const wchar_t* name) {
        // An axis the image lacks is one element long.
        const int32_t limit = int32_t(std::max(ElementCount(image, kind), 1u));
        // On an axis of 512 elements, masks from 1 to 512 pass. On an image without Z the limit is
        // 1, so a zMaskSize of 1 passes and 3 is refused.
        if (size < 1 || size > limit) {
            CString text;
            text.Format(L"Parameter must be between 1 and %d", limit);
            AddError(name, text);
            valid = false;
        }
    };
    check(m_xMaskSize, NDKind::X, L"xMaskSize");
    check(m_yMaskSize, NDKind::Y, L"yMaskSize");
    check(m_zMaskSize, NDKind::Z, L"zMaskSize");
    return valid;
}

CNDILToolCPMorphology::SParameters CImageTool_Morphology::GetToolParameters() const {
    CNDILToolCPMorphology::SParameters block;
    block.maskSizeX = m_xMaskSize;
    block.maskSizeY = m_yMaskSize;
    block.maskSizeZ = m_zMaskSize;
    // Integer division gives a zero-based centre: a mask of 5 has it at 2, a mask of 1 at 0. An
    // even mask has no exact middle, and a size of 4 gets 2, the later of the two middle elements.
    block.centreX = m_xMaskSize / 2;
    block.centreY = m_yMaskSize / 2;
    block.centreZ = m_zMaskSize / 2;
    block.maskType = m_maskType;
    block.operation = m_operationType;
    block.iterations = m_count;
    return block;
}

bool CImageTool_Morphology::Execute(CImageToolResult& result) {
    CNDILToolCPMorphology tool;
    // The tool is given the address of a collection inside this object, so it must be a named
    // local that outlasts the run. A temporary would be destroyed before the tool reads it.
    const CSingleSource source(tool, m_sourceImage);
    tool.SetParameters(GetToolParameters());
    PrepareTool(tool);
    return tool.RunDefault() && TakeResultImage(result, tool);
}

// ---- local threshold

CImageTool_LocalThreshold::CImageTool_LocalThreshold() : CImageToolOperation(kToolId, L"LocalThreshold") {
    InitParameters();
}

bool CImageTool_LocalThreshold::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"HistSize_X", int32_t(101), &m_windowSize[0]);
    AddParameter(L"HistSize_Y", int32_t(101), &m_windowSize[1]);
    AddParameter(L"HistSize_Z", int32_t(1), &m_windowSize[2]);
    AddParameter(L"Step_X", int32_t(30), &m_step[0]);
    AddParameter(L"Step_Y", int32_t(30), &m_step[1]);
    AddParameter(L"Step_Z", int32_t(1), &m_step[2]);
    AddParameter(L"AlgoOption", int32_t(0), &m_algorithmOption);
    return true;
}

bool CImageTool_LocalThreshold::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    const CImageAnalyser image(m_sourceImage);
    std::array<uint32_t, 3> kinds{};
    if (!image.GetSpatialDOFOrder(kinds, 2)) {
        AddError(kSourceImage, L"Image has no valid axis!");
        return false;
    }
    // A window longer than the image is shortened here, not refused as a morphology mask would be:
    // 101 on an axis of 64 elements becomes 64. The shortened value is written back to the member,
    // where GetToolParameters reads it. An entry whose dimension the image lacks keeps its size.
    for (size_t axis = 0; axis < kinds.size(); ++axis) {
        if (image.GetDimensionIndex(kinds[axis]) < 0)
            continue;
        const int32_t count = int32_t(std::max(ElementCount(image, kinds[axis]), 1u));
        m_windowSize[axis] = std::min(m_windowSize[axis], count);
    }
    return true;
}

SLocalThresholdParameters CImageTool_LocalThreshold::GetToolParameters() const {
    SLocalThresholdParameters block;
    for (size_t axis = 0; axis < m_windowSize.size(); ++axis) {
        // A negative size becomes 0 before the cast, since -1 as an unsigned number would be a
        // huge window. The cell is half the window by integer division: 101 gives 50, while 1
        // gives 0 and is raised to 1, so no cell size is ever 0.
        block.windowSize[axis] = uint32_t(std::max(m_windowSize[axis], 0));
        block.cellSize[axis] = uint32_t(std::max(m_windowSize[axis] / 2, 1));
    }
    block.method = 1;
    return block;
}

bool CImageTool_LocalThreshold::Execute(CImageToolResult& result) {
    CNDILToolCPLocalThreshold tool;
    const CSingleSource source(tool, m_sourceImage);
    tool.SetParameters(GetToolParameters());
    PrepareTool(tool);
    return tool.Run(CNDILToolCP::kTargetCollection) && TakeResultImage(result, tool);
}

// ---- deconvolution

CImageTool_DeConvolution::CImageTool_DeConvolution() : CImageToolOperation(kToolId, L"DeConvolution") {
    InitParameters();
}

bool CImageTool_DeConvolution::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(kPSFImage, CString(), &m_psfName);
    AddParameter(L"Regularisation1", 0.01, &m_block.regularisation[0]);
    AddParameter(L"Regularisation2", 0.1, &m_block.regularisation[1]);
    AddParameter(L"Regularisation3", 0.1, &m_block.regularisation[2]);
    AddParameter(L"Method", int32_t(0), &m_block.method);
    return true;
}

// Compares the two images from both sides, leaving out dimensions of one element. The first pass
// refuses a PSF dimension whose count differs from the image's, the second looks for image
// dimensions the PSF does not cover. For an image of 512 x 512 x 20, a PSF of 512 x 512 fails at
// Z, because its count there reads as 1 and Z is spatial. It reads m_source and m_psf, which must
// be set beforehand.
bool CImageTool_DeConvolution::DoesPSFFitImage() {
    std::vector<uint32_t> imageKinds;
    for (int32_t i = 0; i < m_source.GetDimensionCount(); ++i) {
        uint32_t kind = 0;
        if (m_source.GetDimensionDOF(i, kind) && ElementCount(m_source, kind) > 1)
            imageKinds.push_back(kind);
    }
    size_t psfKinds = 0;
    for (int32_t i = 0; i < m_psf.GetDimensionCount(); ++i) {
        uint32_t kind = 0;
        if (!m_psf.GetDimensionDOF(i, kind) || ElementCount(m_psf, kind) <= 1)
            continue;
        if (ElementCount(m_source, kind) != ElementCount(m_psf, kind))
            return false;
        ++psfKinds;
    }
    if (imageKinds.size() < psfKinds)
        return false;
    for (const uint32_t kind : imageKinds) {
        const uint32_t imageCount = ElementCount(m_source, kind);
        // A kind the PSF lacks counts as 1. That is enough for a kind that is not spatial, so a
        // PSF without time fits an image of 10 frames.
        const uint32_t psfCount = m_psf.GetDimensionIndex(kind) >= 0 ? ElementCount(m_psf, kind) : 1;
        if (psfCount != imageCount && psfCount > 1)
            return false;
        if (!IsSpatial(kind))
            continue;
        double imageVoxel = 0.0, psfVoxel = 0.0;
        // The voxel sizes are compared exactly, without a tolerance, so 0.1 and 0.1000001 do not
        // fit. An axis whose voxel size cannot be read on either side fails too.
        if (psfCount != imageCount || !m_source.GetVoxelSize(kind, imageVoxel) ||
            !m_psf.GetVoxelSize(kind, psfVoxel) || imageVoxel != psfVoxel)
            return false;
    }
    return true;
}

bool CImageTool_DeConvolution::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    if (!m_sourceImage)
        return false;
    m_psfImage = GetSourceImage(analyser, m_psfName, kPSFImage, true);
    if (!m_psfImage)
        return false;
    // Both analysers must be set before DoesPSFFitImage, which takes no arguments and works on
    // these members.
    m_source.SetImage(m_sourceImage);
    m_psf.SetImage(m_psfImage);
    if (!DoesPSFFitImage()) {
        AddError(kPSFImage, L"PSF does not fit current image");
        return false;
    }
    return true;
}

bool CImageTool_DeConvolution::Execute(CImageToolResult& result) {
    std::unique_ptr<CNDILToolCPDeConvolutionBase> tool =
        CreateToolByClassName<CNDILToolCPDeConvolutionBase>(CNDILToolCPDeConvolutionBase::kClassName);
    // The tool is made by class name at run time, so it may be missing. That ends the run with an
    // error entry before the pointer is used.
    if (!tool) {
        AddError(kProcessingLabel, kToolNotAvailable);
        return false;
    }
    CNDImageCollection source;
    // The image goes first and the PSF second. Nothing else passed to the tool tells it which is
    // which, so the order must stay.
    source.Add(m_sourceImage);
    source.Add(m_psfImage);
    tool->SetSource(&source);
    // The axis switches are not parameters: each run turns on all three, while the regularisation
    // values and the method come from the bound parameters.
    m_block.useX = m_block.useY = m_block.useZ = true;
    tool->SetParameters(m_block);
    // The notifier is cleared after this call, so one that the preparation may set does not stay
    // in place during the run.
    PrepareTool(*tool);
    // The deconvolution reports its faults by its answer alone.
    tool->SetNotifier(nullptr);
    return tool->Run(CNDILToolCP::kTargetCollection) && TakeResultImage(result, *tool);
}
