/*
 * Puts test operations in place of the image tools: they carry parameters of the same names and
 * types, but a run only copies the source image and notes itself in a log. CTestToolRegistration
 * enters a factory for each tool class in the operation registry and takes it out again when
 * destroyed. ValidateParameters has to come before Execute, as it finds the image that Execute
 * copies. The operations and factories refer to the registration's log, so the registration must
 * outlive them.
 */
#include "automation/imagetool/tests/ImageToolTestOperations.h"

#include "automation/core/ExperimentAnalyser.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolOperationList.h"
#include "imagetools/processing/core/ImageCopy.h"

namespace imagetool_testing {

namespace {

using V = EToolValue;

// Holds function pointers, which lets one table cover interfaces that are each a different
// template type.
struct STool {
    const wchar_t* name;
    std::span<const SToolProperty> (*properties)();
    const wchar_t* (*className)();
};

template <class I> constexpr STool Tool(const wchar_t* name) {
    return {name, &CImageToolInterface<I>::Properties, &CImageToolInterface<I>::OperationClass};
}

// The order of the rows has no effect, because ids are looked up by class name. The names do
// matter: RegisterParameters compares them to add the structured parameters.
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
    // Goes through the ids from kFirstToolId up to, but not including, kFirstToolId + kToolCount.
    // A class that is not among them gives 0.
    for (int32_t id = CImageToolOperationList::kFirstToolId;
         id < CImageToolOperationList::kFirstToolId + CImageToolOperationList::kToolCount; ++id) {
        if (CImageToolOperationList::ClassNameOf(id) == className)
            return id;
    }
    return 0;
}

bool IsSourceName(const CString& name) {
    // Compares just the first 12 characters, the length of the prefix, so Source_Image1 and
    // Source_Image2 count as sources too.
    return name.Left(12) == L"Source_Image";
}

} // namespace

CTestToolOperation::CTestToolOperation(int32_t toolId, const CString& name,
                                       std::span<const SToolProperty> properties, SRunLog& log)
    : CImageToolOperation(toolId, name), m_properties(properties), m_log(log) {
    // Called here and not by the base constructor, because RegisterParameters reads m_properties
    // and its override is reachable only once the base part is complete.
    InitParameters();
}

bool CTestToolOperation::RegisterParameters() {
    // Each property registers the parameter it stands for with the zero or empty value of its
    // type. That value also fixes the parameter's type, so each enumeration is registered as
    // itself and not as a plain number.
    for (const SToolProperty& property : m_properties) {
        switch (property.value) {
        case V::Text:
            Register(property.parameter, CString());
            break;
        case V::Bool:
            Register(property.parameter, false);
            break;
        case V::Double:
            Register(property.parameter, 0.0);
            break;
        case V::Int:
            Register(property.parameter, 0);
            break;
        case V::TopoMethod:
            Register(property.parameter, EITTopoMethod{});
            break;
        case V::TracingMethod:
            Register(property.parameter, ECIASAnalysisType{});
            break;
        case V::InterpolationTyp:
            Register(property.parameter, EITAmplitudeFittingInterpolationTyp{});
            break;
        case V::BitConverterOption:
            Register(property.parameter, EITBitConverterOptionTyp{});
            break;
        case V::RotationOption:
            Register(property.parameter, EITRotationOptionTyp{});
            break;
        case V::DegreeOfFreedom:
            Register(property.parameter, EITDegreeOfFreedom{});
            break;
        case V::ProjectionTyp:
            Register(property.parameter, EITProjectionTyp{});
            break;
        case V::FilterTyp:
            Register(property.parameter, EITLinearFilteringFilterTyp{});
            break;
        case V::ArithmeticTyp:
            Register(property.parameter, EITCalculationArithmeticTyp{});
            break;
        case V::OperationTyp:
            Register(property.parameter, EITCalculationOperationTyp{});
            break;
        case V::MatrixElement:
            Register(property.parameter, CChannelCrossTalkManipulationMatrix(2, 2));
            break;
        case V::FilterDirection:
            Register(property.parameter, std::vector<uint32_t>());
            break;
        case V::Unused:
            // Such a property has no parameter behind it, so nothing is registered.
            break;
        }
    }
    // The structured parameters of the tools that have methods.
    if (GetName() == L"GammaCorrection" || GetName() == L"BrightnessAndContrast")
        Register(L"Channels", CLSubject(true));
    if (GetName() == L"Separation" || GetName() == L"Merging")
        Register(L"Dimensions", CLSubject(true));
    return true;
}

bool CTestToolOperation::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    ++m_log.checks;
    // Forgets the image of an earlier check, so a run cannot copy a source that this check did not
    // find.
    m_source = nullptr;
    const CImageToolOperationParameter& parameters = GetParameters();
    for (int i = 0; i < parameters.GetParamCount(); ++i) {
        const CLParam* parameter = parameters.GetParam(i);
        CString imageName;
        // Leaves out parameters that are no source and those whose value cannot be read as text.
        if (!IsSourceName(parameter->GetName()) || !parameter->GetValue(imageName))
            continue;
        CNDAImage* image = analyser.FindInExperiments(imageName);
        CString text;
        text.Format(L"No image \"%s\" found", imageName.GetString());
        // Each source that is missing or not multidimensional gets its own error under its
        // parameter name. The first one found becomes the image to copy: with Source_Image1 and
        // Source_Image2 both open, that is Source_Image1.
        if (!image || !image->AsMultiDimImage())
            AddError(parameter->GetName(), text);
        else if (!m_source)
            m_source = image->AsMultiDimImage();
    }
    // False means a refusal without a message, which a test asks for through the log. Missing
    // images still give true here and are reported by the errors alone.
    return !m_log.refuseSilently;
}

bool CTestToolOperation::Execute(CImageToolResult& result) {
    // Counted before anything can fail, so runs that give no image are included.
    ++m_log.runs;
    // The log serves every tool: unlocked, it takes each set's own layout, not the first one's.
    m_log.lastRun.SetLocked(false);
    m_log.lastRun = GetParameters();
    // Lets a test have a run that succeeds but leaves no image in the result.
    if (m_log.runWithoutImage)
        return true;
    if (!m_source)
        return false;
    // The result gets a copy, so the source stays untouched in its experiment. Ownership passes
    // from the copy's pointer through OwnedImage to the result.
    return TakeResultImage(result, OwnedImage(CopyImage(*m_source).release()));
}

CTestToolRegistration::CTestToolRegistration() {
    for (const STool& tool : kTools) {
        const std::span<const SToolProperty> properties = tool.properties();
        const CString className = tool.className();
        const CString name = tool.name;
        // Remembered so that the destructor can take out exactly the classes entered here.
        m_classNames.push_back(className);
        CImageToolOperationRegistry::Register(
            className, [this, name, properties, className](const SImageToolContext&) {
                // Runs when a tool is made, long after the loop, so the name, properties and class
                // name are captured by value. The log is reached through this.
                return std::make_unique<CTestToolOperation>(ToolIdOf(className), name, properties, m_log);
            });
    }
    m_classNames.push_back(L"CImageTool_Threshold");
    CImageToolOperationRegistry::Register(L"CImageTool_Threshold", [this](const SImageToolContext&) {
        // Static because the operation keeps a span and not a copy; the table has to exist after
        // the factory has returned.
        static constexpr SToolProperty kSource[] = {{u"Source_Image", L"Source_Image", V::Text}};
        return std::make_unique<CTestToolOperation>(42016, L"Threshold", kSource, m_log);
    });
}

CTestToolRegistration::~CTestToolRegistration() {
    // An empty factory replaces each one, so none is left in the registry that points to this
    // destroyed object.
    for (const CString& className : m_classNames)
        CImageToolOperationRegistry::Register(className, {});
}

} // namespace imagetool_testing
