/*
 * Registers a filter operation during static initialisation and runs it in stages. Named
 * parameters are bound to members, validation resolves the source image, and execution builds a
 * symmetric five-entry kernel from the two weight and distance pairs. Execution depends on the
 * image pointer that validation stored.
 */
#include "numerics/ImageTool_4PIDeconvFilter.h"

#include "automation/core/ExperimentAnalyser.h"
#include "numerics/NDILToolCP4PIDeconvFilter.h"

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";

const bool kRegistered = [] {
    CImageToolOperationRegistry::Register(
        CImageTool_4PIDeconvFilter::kClassName,
        [](const SImageToolContext&) { return std::make_unique<CImageTool_4PIDeconvFilter>(); });
    return true;
}();

} // namespace

CImageTool_4PIDeconvFilter::CImageTool_4PIDeconvFilter() : CImageToolOperation(kToolId, L"4PIDeconvFilter") {
    InitParameters();
}

bool CImageTool_4PIDeconvFilter::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(L"Factor1", -0.4, &m_factor1);
    AddParameter(L"Distance1", int32_t(10), &m_distance1);
    AddParameter(L"Factor2", 0.0, &m_factor2);
    AddParameter(L"Distance2", int32_t(0), &m_distance2);
    return true;
}

bool CImageTool_4PIDeconvFilter::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_source = GetSourceImage(analyser, m_sourceName, kSourceImage, true);
    return m_source != nullptr;
}

bool CImageTool_4PIDeconvFilter::Execute(CImageToolResult& result) {
    // Without a successful validation there is no image to filter.
    if (!m_source)
        return false;
    CNDImageCollection source;
    source.Add(m_source);
    CNDILToolCP4PIDeconvFilter tool;
    tool.SetSource(&source);
    // The defaults give -0.4 at offsets -10 and 10 and 1.0 at the centre; the second pair then
    // falls on offset 0 with weight 0.
    tool.SetKernel({{-m_distance2, m_factor2},
                    {-m_distance1, m_factor1},
                    {0, 1.0},
                    {m_distance1, m_factor1},
                    {m_distance2, m_factor2}});
    PrepareTool(tool);
    return tool.Run() && TakeResultImage(result, tool);
}
