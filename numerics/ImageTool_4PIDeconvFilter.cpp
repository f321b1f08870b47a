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
    AddParameter(kSourceImage, CString());
    AddParameter(L"Factor1", -0.4);
    AddParameter(L"Distance1", int32_t(10));
    AddParameter(L"Factor2", 0.0);
    AddParameter(L"Distance2", int32_t(0));
}

bool CImageTool_4PIDeconvFilter::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    CString name;
    GetParameters().GetValueByName(kSourceImage, name);
    CNDAImage* image = analyser.FindInExperiments(name);
    m_source = image ? image->AsMultiDimImage() : nullptr;
    if (!image)
        AddError(kSourceImage, L"Image does not exist");
    else if (!m_source)
        AddError(kSourceImage, L"Image is not of Datatype RAW");
    return m_source != nullptr;
}

bool CImageTool_4PIDeconvFilter::Execute(CImageToolResult& result) {
    if (!m_source)
        return false;
    const CImageToolOperationParameter& parameters = GetParameters();
    double factor1 = 0.0, factor2 = 0.0;
    int32_t distance1 = 0, distance2 = 0;
    parameters.GetValueByName(L"Factor1", factor1);
    parameters.GetValueByName(L"Distance1", distance1);
    parameters.GetValueByName(L"Factor2", factor2);
    parameters.GetValueByName(L"Distance2", distance2);
    CNDImageCollection source;
    source.Add(m_source);
    CNDILToolCP4PIDeconvFilter tool;
    tool.SetSource(&source);
    tool.SetKernel(
        {{-distance2, factor2}, {-distance1, factor1}, {0, 1.0}, {distance1, factor1}, {distance2, factor2}});
    tool.SetProgressContext(GetProgress());
    if (!tool.Run())
        return false;
    OwnedImage targets = tool.TakeTarget();
    CNDImageCollection* collection = targets ? targets->AsImageCollection() : nullptr;
    if (!collection || collection->GetCount() == 0)
        return false;
    OwnedImage first(collection->GetAt(0));
    collection->RemoveAt(0);
    return TakeResultImage(result, std::move(first));
}
