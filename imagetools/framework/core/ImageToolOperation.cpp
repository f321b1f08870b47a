/*
 * Drives an image tool through its life: creation by class name, building of the parameter set,
 * checking, running and storing the result. A derived constructor calls InitParameters; after that
 * a driver sets values, calls CheckParameters and then Run, which calls the tool's Execute. The
 * ready and failed flags link the two steps, so a run needs a check before it. The result keeps a
 * copy of the parameters it was made with, and comparing that copy with the live set lets both
 * steps skip work already done.
 */
#include "imagetools/framework/core/ImageToolOperation.h"

#include "Applications/core/ImageToolControls.h"
#include "automation/core/ExperimentAnalyser.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagetools/framework/core/ITParamManager.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "store/base/VeskException.h"

#include <exception>
#include <mutex>

namespace {

// Written by BuildParameterSet and looked up by GetOutputFileName, so both must use this one name.
constexpr const wchar_t* kOutputFileName = L"ImageTool_OutputFileName";
constexpr const wchar_t* kProcessing = L"Image Processing";

// The lock guards the factories map; Register and Create hold it whenever they touch the map.
struct SRegistry {
    std::mutex lock;
    std::map<CString, CImageToolOperationRegistry::Factory> factories;
};

SRegistry& Registry() {
    // Constructed on first use, so a tool that registers itself during static initialisation finds
    // the map ready, whatever the order of the translation units.
    static SRegistry registry;
    return registry;
}

} // namespace

void CImageToolResult::Set(OwnedImage image, const CImageToolOperationParameter* parameters, bool complete) {
    if (image)
        image->SyncAccess(1);
    // Comes after the wait, since it destroys the old image, and before the new values are stored.
    // Clear leaves the complete flag alone, so that is set separately below.
    Clear();
    m_image = std::move(image);
    m_complete = complete;
    // A copy, so later edits to the operation's live parameters show up as a difference in
    // IsResultOf.
    if (parameters)
        m_parameters = std::make_unique<CImageToolOperationParameter>(*parameters);
}

void CImageToolResult::Clear() {
    m_image.reset();
    m_parameters.reset();
}

CNDAImage* CImageToolResult::ReleaseImage() {
    // Without its parameters the result no longer matches any set, so the next check and run do
    // the work again.
    m_parameters.reset();
    return m_image.release();
}

// The complete flag can outlive Clear and ReleaseImage, so the image and the parameters are tested
// as well.
bool CImageToolResult::IsResultOf(const CImageToolOperationParameter* parameters) const {
    return m_complete && parameters && m_image && m_parameters && m_parameters->IsEqual(*parameters);
}

CImageToolOperation::CImageToolOperation(int32_t toolId, const CString& name)
    : m_parameters(toolId), m_name(name) {}

// Called from the derived constructor because a virtual call in the base constructor would not
// reach the tool's RegisterParameters. Registration comes first, as it fills the analyser and the
// manager list that the next steps read; the managers are connected last, once the set has its
// full contents.
void CImageToolOperation::InitParameters() {
    RegisterParameters();
    m_parameters = BuildParameterSet();
    for (CITParamManager* manager : m_managers)
        manager->ConnectToParent(m_parameters);
}

// The order of additions matters: SetParameters accepts only a subject of the same structure, so
// moving a parameter makes sets built in the old order unacceptable.
CImageToolOperationParameter CImageToolOperation::BuildParameterSet() const {
    CImageToolOperationParameter parameters(GetToolId());
    parameters.AddParamTyped(kOutputFileName, m_name);
    m_analyser.AddDefaults(parameters);
    return parameters;
}

// Only the pointer is kept and it is used again in each check that reads the parameters, so the
// manager must live as long as the operation is in use.
void CImageToolOperation::AddParamManager(CITParamManager* manager) {
    if (!manager)
        return;
    m_managers.push_back(manager);
    m_analyser.AddExtraParams(manager->CreateDefaultSubject());
}

bool CImageToolOperation::SetParameters(const CLSubject& parameters) {
    if (!m_parameters.HasSameStructure(parameters))
        return false;
    // Assigns the base part alone, so the operation's own tool id stays, whatever subject the
    // values come from.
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
    // This early success skips ReadValues, so the bound variables keep what an earlier check left
    // in them.
    if (IsResultCurrent(result))
        return m_ready = true;
    if (!m_analyser.ReadValues(m_parameters)) {
        m_failed = true;
        return false;
    }
    // Runs after the values are read and before validation, so that ValidateParameters sees
    // managers that match the current parameters.
    for (CITParamManager* manager : m_managers)
        manager->Synchronize();
    // A check that reported an error is not passed, whatever it answered.
    m_ready = ValidateParameters(analyser, result) && m_errors.empty();
    m_failed = !m_ready;
    return m_ready;
}

bool CImageToolOperation::Run(CImageToolResult& result) {
    // Only the warnings start afresh; the error list is already empty, since a check passes only
    // without errors or with a current result, and it clears the list first.
    m_warnings.clear();
    if (!m_ready || m_failed)
        return false;
    if (IsResultCurrent(result))
        return true;
    // Reset before Execute, so that a run that fails or throws also uses up its check; a second
    // Run then answers false until CheckParameters succeeds again.
    m_ready = false;
    bool ran = false;
    // The three kinds of exception caught here become entries in the error list and leave ran
    // false; an exception of another type passes on to the caller.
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

void CImageToolOperation::PrepareTool(CNDILToolCP& tool) {
    tool.SetProgressHandler(m_progressHandler);
    tool.SetProgressContext(m_progressContext);
    tool.SetCancelTester(m_cancelTester);
    // The tool gets a pointer to this operation's own error list, so the operation must outlive
    // the tool's use of it.
    tool.SetNotifier(&m_errors);
}

bool CImageToolOperation::TakeResultImage(CImageToolResult& result, OwnedImage image) const {
    // Noted before the move, which leaves image empty.
    const bool taken = image != nullptr;
    // The cancel state is sampled here, at the end of the run. A cancelled run still stores its
    // image, but as incomplete, so IsResultOf refuses it and the next run computes again. A null
    // image also replaces the former result.
    result.Set(std::move(image), &m_parameters, !IsAbortRequested());
    return taken;
}

OwnedImage CImageToolOperation::TakeFirstImage(CNDAImage* target) {
    CNDImageCollection* images = target ? target->AsImageCollection() : nullptr;
    OwnedImage first;
    // Anything but an N-dimensional image stays in the target, to be destroyed with it.
    if (images && images->GetCount() > 0 && images->GetAt(0) && images->GetAt(0)->AsMultiDimImage()) {
        // The new owner takes the image first and the collection then drops its entry, so
        // destroying the target does not destroy this image too.
        first.reset(images->GetAt(0));
        images->RemoveAt(0);
    }
    return first;
}

namespace {

uint32_t ChannelCount(const CNDMultiDimImage& image) {
    uint32_t stride = 0, channels = 0;
    return CImageAnalyser(&image).GetDimensionStrideAndSize(NDKind::Channel, stride, channels) ? channels : 0;
}

// A result of as many channels as its source shows them in the source's colours, unless the tool gave it
// colours of its own.
void KeepSourceColours(const CNDImageCollection* sources, CNDMultiDimImage* result) {
    CNDImageDescription* description = result ? result->GetDescription() : nullptr;
    const CNDMultiDimImage* source = sources && sources->GetCount() > 0 && sources->GetAt(0)
                                         ? sources->GetAt(0)->AsMultiDimImage()
                                         : nullptr;
    const CNDLUTAttachment* colours =
        source && source->GetDescription() ? source->GetDescription()->GetLUTAttachment() : nullptr;
    // A colour table requires a source image, so past this point source is not null and may be
    // dereferenced below.
    if (!description || !colours ||
        (description->GetLUTAttachment() && description->GetLUTAttachment()->GetSize() > 0))
        return;
    const uint32_t channels = ChannelCount(*result);
    // All three counts must agree: a result reduced from 3 channels to 2 gets no colours, since
    // entries could not be matched to channels. The table is copied, so source and result do not
    // share one.
    if (channels > 0 && channels == ChannelCount(*source) && colours->GetSize() == int32_t(channels))
        description->SetLUTAttachment(std::make_unique<CNDLUTAttachment>(*colours));
}

} // namespace

bool CImageToolOperation::TakeResultImage(CImageToolResult& result, CNDILToolCP& tool) const {
    // Held until the function returns, so the target's remaining images live on while the first
    // one is taken out and given its colours.
    const OwnedImage target = tool.TakeTarget();
    OwnedImage image = TakeFirstImage(target.get());
    KeepSourceColours(tool.GetSource(), image ? image->AsMultiDimImage() : nullptr);
    return TakeResultImage(result, std::move(image));
}

bool CImageToolOperation::CheckImageHasDimension(const CNDMultiDimImage* image, uint32_t kind,
                                                 const CString& label) {
    if (CImageAnalyser(image).GetDimensionIndex(kind) >= 0)
        return true;
    AddError(label, L"Image has no " + CNDDegreeOfFreedom(kind).GetCode() + L"-Direction");
    return false;
}

CNDMultiDimImage* CImageToolOperation::GetSourceImage(CExperimentAnalyser& analyser, const CString& imageName,
                                                      const CString& parameterName, bool rawRequired) {
    CNDAImage* found = analyser.FindInExperiments(imageName);
    const CString& label = parameterName.IsEmpty() ? imageName : parameterName;
    if (!found)
        AddError(label, L"Image does not exist");
    CNDMultiDimImage* image = found ? found->AsMultiDimImage() : nullptr;
    const CImageAnalyser imageAnalyser(image);
    int32_t dataType = 0;
    // A missing image also arrives here, as null, with its error already recorded. Validity is
    // tested first, so the data type is asked only of a valid image.
    if (!imageAnalyser.IsImageValid() || !imageAnalyser.GetDataType(dataType))
        return nullptr;
    if (rawRequired && dataType != NDSampleKind::Single) {
        AddError(label, L"Image is not of Datatype RAW");
        return nullptr;
    }
    return image;
}

bool CImageToolOperation::IsAbortRequested() const {
    // Without a tester nothing counts as cancelled, and TakeResultImage marks the image complete.
    return m_cancelTester && m_cancelTester->IsCancelRequested();
}

bool CImageToolOperation::GetErrors(CImageToolMessageList& errors) const {
    errors = m_errors;
    return !m_errors.empty();
}

void CImageToolOperationRegistry::Register(const CString& className, Factory factory) {
    SRegistry& registry = Registry();
    std::lock_guard lock(registry.lock);
    // An empty std::function tests false, which selects removal; Create therefore never finds an
    // empty factory in the map.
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
        // Copied out so that the call below happens after the lock is released. The mutex is not
        // recursive: a factory that itself used the registry would otherwise block on it, and a
        // slow one would hold up other threads.
        factory = found->second;
    }
    return factory(context);
}
