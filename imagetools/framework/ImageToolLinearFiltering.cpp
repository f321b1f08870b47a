/*
 * Filters one source image along chosen dimensions and hands the filtered image to the result. A
 * static object enters the operation in the registry under its class name, and the constructor
 * sets up parameters that are bound to members. The check resolves the source name to an image
 * pointer and reduces the direction list to dimensions the image has. The run reads that pointer
 * and list without testing them, so a successful check must come before it.
 */
#include "imagetools/framework/ImageToolLinearFiltering.h"

#include "automation/core/ExperimentAnalyser.h"
#include "imagetools/processing/NDILToolCPLinearFiltering.h"

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";
constexpr const wchar_t* kDirections = L"Filter Directions";

const struct SRegistration {
    SRegistration() {
        CImageToolOperationRegistry::Register(L"CImageTool_LinearFiltering", [](const SImageToolContext&) {
            return std::make_unique<CImageTool_LinearFiltering>();
        });
    }
} s_registration;

} // namespace

CImageTool_LinearFiltering::CImageTool_LinearFiltering() : CImageToolOperation(kToolId, L"LinearFiltering") {
    InitParameters();
}

bool CImageTool_LinearFiltering::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"FilterTyp", eITCSmoothFilter, &m_filterType);
    AddParameter(L"KernelSize", int32_t(3), &m_kernelSize);
    AddParameter(L"FilterDimDOFs", std::vector<uint32_t>(), &m_directions);
    AddParameter(L"SharpFactor", 2.0, &m_sharpFactor);
    return true;
}

bool CImageTool_LinearFiltering::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, false);
    if (!m_sourceImage)
        return false;
    // Faults of the filter type and the kernel size are collected, so both errors appear after one
    // check. An empty direction list ends the check, as the loop below would have nothing to test.
    bool valid = true;
    if (m_filterType < eITCSmoothFilter || m_filterType > eITCHighPassFilter) {
        valid = false;
        AddError(L"FilterTyp", L"No Valid Filtertyp");
    }
    if (m_kernelSize <= 0) {
        valid = false;
        AddError(L"Kernel Size", L"Parameter must be greater than 0");
    }
    if (m_directions.empty()) {
        AddError(kDirections, L"No Filter Direction set");
        return false;
    }
    std::vector<uint32_t> kept;
    for (uint32_t direction : m_directions) {
        CNDDimensionSingle dimension;
        if (!m_sourceImage->GetDimensionByKind(direction, dimension))
            continue;
        const int64_t size = int64_t(dimension.GetSize());
        // With a kernel of 3, a size of 3 fails and the message asks for at least 4, or a kernel
        // smaller than 3. A size of 4 passes.
        if (size <= int64_t(m_kernelSize)) {
            valid = false;
            // The direction must be longer than the kernel: say both ways out, a longer direction or a
            // shorter kernel.
            CString text;
            text.Format(L"Size of %s-Dimension (%d) is too small for the kernel of %d: it needs a size of at "
                        L"least %d, or a kernel smaller than %d",
                        CNDDegreeOfFreedom::GetName(direction).GetString(), int32_t(size), int32_t(m_kernelSize),
                        int32_t(m_kernelSize) + 1, int32_t(size));
            AddError(kDirections, text);
        }
        kept.push_back(direction);
    }
    // The member is bound to the parameter, so the reduced list replaces the given one and the run
    // filters only along dimensions that were found.
    m_directions = kept;
    return valid;
}

bool CImageTool_LinearFiltering::Execute(CImageToolResult& result) {
    CNDImageCollection source;
    source.Add(m_sourceImage);
    CNDILToolCPLinearFiltering tool;
    tool.SetSource(&source);
    tool.SetFilterType(m_filterType);
    tool.SetKernelSize(m_kernelSize);
    tool.SetSharpFactor(m_sharpFactor);
    tool.SetFilterDOFs(m_directions);
    PrepareTool(tool);
    const bool run = tool.Run();
    source.RemoveAll();
    // The result image is taken only after a successful run, because && skips the second call
    // otherwise.
    return run && TakeResultImage(result, tool);
}
