#include "imagetools/framework/core/ImageToolOperation.h"

#include "Applications/core/ImageToolControls.h"
#include "foundation/LErrorPtr.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "store/base/VeskException.h"

#include <exception>
#include <mutex>

namespace {

constexpr const wchar_t* kOutputFileName = L"ImageTool_OutputFileName";
constexpr const wchar_t* kProcessing = L"Image Processing";

struct SRegistry {
    std::mutex lock;
    std::map<CString, CImageToolOperationRegistry::Factory> factories;
};

SRegistry& Registry() {
    static SRegistry registry;
    return registry;
}

} // namespace

void CImageToolResult::Set(OwnedImage image, const CImageToolOperationParameter* parameters, bool complete) {
    if (image)
        image->SyncAccess(1);
    Clear();
    m_image = std::move(image);
    m_complete = complete;
    if (parameters)
        m_parameters = std::make_unique<CImageToolOperationParameter>(*parameters);
}

void CImageToolResult::Clear() {
    m_image.reset();
    m_parameters.reset();
}

CNDAImage* CImageToolResult::ReleaseImage() {
    m_parameters.reset();
    return m_image.release();
}

bool CImageToolResult::IsResultOf(const CImageToolOperationParameter* parameters) const {
    return m_complete && parameters && m_image && m_parameters && m_parameters->IsEqual(*parameters);
}

CImageToolOperation::CImageToolOperation(int32_t toolId, const CString& name)
    : m_name(name), m_parameters(toolId) {
    AddParameter(kOutputFileName, name);
}

bool CImageToolOperation::SetParameters(const CLSubject& parameters) {
    if (!m_parameters.HasSameStructure(parameters))
        return false;
    m_parameters.CLSubject::operator=(parameters);
    return true;
}

CString CImageToolOperation::GetOutputFileName() const {
    CString name;
    m_parameters.GetValueByName(kOutputFileName, name);
    return name;
}

bool CImageToolOperation::CheckParameters(CExperimentAnalyser& analyser, CImageToolResult& result) {
    m_errors.clear();
    m_warnings.clear();
    m_ready = false;
    m_failed = false;
    if (IsResultCurrent(result))
        return m_ready = true;
    // A check that reported an error is not passed, whatever it answered.
    m_ready = ValidateParameters(analyser, result) && m_errors.empty();
    m_failed = !m_ready;
    return m_ready;
}

bool CImageToolOperation::Run(CImageToolResult& result) {
    m_warnings.clear();
    if (!m_ready || m_failed)
        return false;
    if (IsResultCurrent(result))
        return true;
    m_ready = false;
    bool ran = false;
    try {
        ran = Execute(result);
    } catch (const KetraVessamo::CVeskException& error) {
        AddError(kProcessing, CString(error.GetDescription().ToWide()));
    } catch (const CLErrorPtr& error) {
        if (error.GetMessage())
            error->Show();
        AddError(kProcessing, L"Error");
    } catch (const std::exception& error) {
        AddError(kProcessing, CString(error.what()));
    }
    m_failed = !ran;
    return ran;
}

bool CImageToolOperation::TakeResultImage(CImageToolResult& result, OwnedImage image) const {
    const bool taken = image != nullptr;
    result.Set(std::move(image), &m_parameters, !IsAbortRequested());
    return taken;
}

bool CImageToolOperation::CheckImageHasDimension(const CNDMultiDimImage* image, uint32_t kind,
                                                 const CString& label) {
    if (CImageAnalyser(image).GetDimensionIndex(kind) >= 0)
        return true;
    AddError(label, L"Image has no " + CNDDegreeOfFreedom(kind).GetCode() + L"-Direction");
    return false;
}

bool CImageToolOperation::IsAbortRequested() const {
    return m_cancelTester && m_cancelTester->IsCancelRequested();
}

bool CImageToolOperation::GetErrors(CImageToolMessageList& errors) const {
    errors = m_errors;
    return !m_errors.empty();
}

void CImageToolOperationRegistry::Register(const CString& className, Factory factory) {
    SRegistry& registry = Registry();
    std::lock_guard lock(registry.lock);
    if (factory)
        registry.factories[className] = std::move(factory);
    else
        registry.factories.erase(className);
}

std::unique_ptr<CImageToolOperation> CImageToolOperationRegistry::Create(const CString& className,
                                                                         const SImageToolContext& context) {
    Factory factory;
    {
        SRegistry& registry = Registry();
        std::lock_guard lock(registry.lock);
        const auto found = registry.factories.find(className);
        if (found == registry.factories.end())
            return nullptr;
        factory = found->second;
    }
    return factory(context);
}
