#include "automation/imagetool/tests/ImageToolTestOperations.h"

#include "automation/core/ExperimentAnalyser.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolOperationList.h"
#include "imagetools/processing/core/ImageCopy.h"

namespace imagetool_testing {

namespace {

using V = EToolValue;

struct STool {
    const wchar_t* name;
    std::span<const SToolProperty> (*properties)();
    const wchar_t* (*className)();
};

template <class I> constexpr STool Tool(const wchar_t* name) {
    return {name, &CImageToolInterface<I>::Properties, &CImageToolInterface<I>::OperationClass};
}

const STool kTools[] = {
    Tool<ParallelProjection>(L"ParallelProjection"),
    Tool<OrthoProjection>(L"OrthoProjection"),
    Tool<StereoProjection>(L"StereoProjection"),
    Tool<SFP_Projection>(L"SFP_Projection"),
    Tool<LinearFiltering>(L"LinearFiltering"),
    Tool<GammaCorrection>(L"GammaCorrection"),
    Tool<ChannelCrossTalk>(L"ChannelCrossTalk"),
    Tool<Calculation>(L"Calculation"),
    Tool<ConstCalculation>(L"ConstCalculation"),
    Tool<BitConverter>(L"BitConverter"),
    Tool<BrightnessAndContrast>(L"BrightnessAndContrast"),
    Tool<Leveling>(L"Leveling"),
    Tool<Separation>(L"Separation"),
    Tool<Merging>(L"Merging"),
    Tool<Topology>(L"Topology"),
};

int32_t ToolIdOf(const CString& className) {
    for (int32_t id = CImageToolOperationList::kFirstToolId;
         id < CImageToolOperationList::kFirstToolId + CImageToolOperationList::kToolCount; ++id) {
        if (CImageToolOperationList::ClassNameOf(id) == className)
            return id;
    }
    return 0;
}

bool IsSourceName(const CString& name) {
    return name.Left(12) == L"Source_Image";
}

} // namespace

CTestToolOperation::CTestToolOperation(int32_t toolId, const CString& name,
                                       std::span<const SToolProperty> properties, SRunLog& log)
    : CImageToolOperation(toolId, name), m_log(log) {
    for (const SToolProperty& property : properties) {
        switch (property.value) {
        case V::Text:
            AddParameter(property.parameter, CString());
            break;
        case V::Bool:
            AddParameter(property.parameter, false);
            break;
        case V::Double:
            AddParameter(property.parameter, 0.0);
            break;
        case V::Int:
            AddParameter(property.parameter, 0);
            break;
        case V::TopoMethod:
            AddParameter(property.parameter, EITTopoMethod{});
            break;
        case V::TracingMethod:
            AddParameter(property.parameter, ECIASAnalysisType{});
            break;
        case V::InterpolationTyp:
            AddParameter(property.parameter, EITAmplitudeFittingInterpolationTyp{});
            break;
        case V::BitConverterOption:
            AddParameter(property.parameter, EITBitConverterOptionTyp{});
            break;
        case V::RotationOption:
            AddParameter(property.parameter, EITRotationOptionTyp{});
            break;
        case V::DegreeOfFreedom:
            AddParameter(property.parameter, EITDegreeOfFreedom{});
            break;
        case V::ProjectionTyp:
            AddParameter(property.parameter, EITProjectionTyp{});
            break;
        case V::FilterTyp:
            AddParameter(property.parameter, EITLinearFilteringFilterTyp{});
            break;
        case V::ArithmeticTyp:
            AddParameter(property.parameter, EITCalculationArithmeticTyp{});
            break;
        case V::OperationTyp:
            AddParameter(property.parameter, EITCalculationOperationTyp{});
            break;
        case V::MatrixElement:
            AddParameter(property.parameter, CChannelCrossTalkManipulationMatrix(2, 2));
            break;
        case V::FilterDirection:
            AddParameter(property.parameter, std::vector<uint32_t>());
            break;
        case V::Unused:
            break;
        }
    }
    // The structured parameters of the tools that have methods.
    if (name == L"GammaCorrection" || name == L"BrightnessAndContrast")
        AddParameter(L"Channels", CLSubject(true));
    if (name == L"Separation" || name == L"Merging")
        AddParameter(L"Dimensions", CLSubject(true));
}

bool CTestToolOperation::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    ++m_log.checks;
    m_source = nullptr;
    const CImageToolOperationParameter& parameters = GetParameters();
    for (int i = 0; i < parameters.GetParamCount(); ++i) {
        const CLParam* parameter = parameters.GetParam(i);
        CString imageName;
        if (!IsSourceName(parameter->GetName()) || !parameter->GetValue(imageName))
            continue;
        CNDAImage* image = analyser.FindInExperiments(imageName);
        CString text;
        text.Format(L"No image \"%s\" found", imageName.GetString());
        if (!image || !image->AsMultiDimImage())
            AddError(parameter->GetName(), text);
        else if (!m_source)
            m_source = image->AsMultiDimImage();
    }
    return !m_log.refuseSilently;
}

bool CTestToolOperation::Execute(CImageToolResult& result) {
    ++m_log.runs;
    m_log.lastRun = GetParameters();
    if (m_log.runWithoutImage)
        return true;
    if (!m_source)
        return false;
    return TakeResultImage(result, OwnedImage(CopyImage(*m_source).release()));
}

CTestToolRegistration::CTestToolRegistration() {
    for (const STool& tool : kTools) {
        const std::span<const SToolProperty> properties = tool.properties();
        const CString className = tool.className();
        const CString name = tool.name;
        m_classNames.push_back(className);
        CImageToolOperationRegistry::Register(
            className, [this, name, properties, className](const SImageToolContext&) {
                return std::make_unique<CTestToolOperation>(ToolIdOf(className), name, properties, m_log);
            });
    }
    m_classNames.push_back(L"CImageTool_Threshold");
    CImageToolOperationRegistry::Register(L"CImageTool_Threshold", [this](const SImageToolContext&) {
        static constexpr SToolProperty kSource[] = {{u"Source_Image", L"Source_Image", V::Text}};
        return std::make_unique<CTestToolOperation>(42016, L"Threshold", kSource, m_log);
    });
}

CTestToolRegistration::~CTestToolRegistration() {
    for (const CString& className : m_classNames)
        CImageToolOperationRegistry::Register(className, {});
}

} // namespace imagetool_testing
