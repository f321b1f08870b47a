/*
 * Runs an image tool's operation on the open experiments and hands the image it makes to an
 * experiment and its window. The check looks up its images through an analyser that notes the
 * first path it finds; after the run that path picks the experiment, and so the window, that takes
 * the result. Errors the operation reports are raised as one exception before any delivery is
 * tried.
 */
#include "automation/imagetool/ModelImageToolBase.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/MirellExperiment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/LMessageManager.h"

#include <mutex>

namespace {

CModelImageViewer* ActiveImageWindow() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    return application ? dynamic_cast<CModelImageViewer*>(application->GetActiveImageViewer()) : nullptr;
}

// The window that shows the result: the one in front when it shows the source's experiment, else that
// experiment's first; without a source, the one in front. Null, with the reason, when there is none.
CModelImageViewer* ResultWindow(const CString& source, CString& refusal) {
    CModelImageViewer* front = ActiveImageWindow();
    if (source.IsEmpty()) {
        if (!front)
            refusal = L"The result was not kept: no image window is in front to take it.";
        return front;
    }
    CModelExperiment* experiment = nullptr;
    if (!CSpezExperimentsAnalyser().FindImageByPath(source, experiment)) {
        refusal = L"The result was not kept: its source image \"" + source + L"\" is no longer open.";
        return nullptr;
    }
    // Compares the document objects themselves, so a second window on the same experiment is
    // preferred to the first when it is in front.
    if (front && front->GetDocument() == static_cast<CModel*>(experiment))
        return front;
    auto* windows = dynamic_cast<CModelViews*>(experiment->GetWindows());
    CModelImageViewer* first = windows ? windows->GetWindow(0) : nullptr;
    if (!first)
        refusal = L"The result was not kept: the experiment of its source image has no image window.";
    return first;
}

// Waits until no other thread holds the image.
void PassImageLock(CNDMultiDimImage& image) {
    // The lock is released again at the closing brace; the caller does not hold it afterwards.
    std::lock_guard lock(image.GetImageLock());
}

} // namespace

CNDAImage* CSourceFindingAnalyser::FindInExperiments(const CString& path) {
    CNDAImage* found = CSpezExperimentsAnalyser::FindInExperiments(path);
    // Only the first hit is kept: a check that finds "A/1" and then "B/2" leaves "A/1" as the
    // source, and a failed lookup changes nothing.
    if (found && m_source.IsEmpty())
        m_source = path;
    return found;
}

CString DeliverToImageWindow(CImageToolResult& result, const CString& baseName, const CString& source,
                             bool activate) {
    CNDMultiDimImage* image = result.GetImage() ? result.GetImage()->AsMultiDimImage() : nullptr;
    if (!image)
        return L"The result was not kept: the run made no image.";
    CString refusal;
    CModelImageViewer* window = ResultWindow(source, refusal);
    auto* experiment = window ? dynamic_cast<CMirellExperiment*>(window->GetDocument()) : nullptr;
    if (!experiment)
        return refusal.IsEmpty() ? CString(L"The result was not kept: the image window shows no experiment.")
                                 : refusal;
    PassImageLock(*image);
    const CString name = window->GetUniqueImageName(baseName);
    // Each refusal has returned by now, so the result gives up its image only when there is an
    // experiment to take it. The name is set before the image is added, because SelectImage is
    // then given that name.
    result.ReleaseImage();
    image->SetNameAndComment(name, L"");
    experiment->AddImage(image, 0);
    window->SelectImage(name);
    if (activate)
        window->Activate();
    PassImageLock(*image);
    return {};
}

// The parameters are built from m_operation, not from the argument, which is already empty after
// the move; this relies on m_operation being declared first.
CModelImageTool_ToolsBaseModel::CModelImageTool_ToolsBaseModel(std::unique_ptr<CImageToolOperation> operation)
    : m_operation(std::move(operation)),
      m_parameters(m_operation ? m_operation->BuildParameterSet() : CImageToolOperationParameter()) {}

// Destroys the operation while the parameters, result and errors still exist; the implicit order,
// the reverse of declaration, would destroy it last.
CModelImageTool_ToolsBaseModel::~CModelImageTool_ToolsBaseModel() {
    m_operation.reset();
}

bool CModelImageTool_ToolsBaseModel::Run() {
    if (!m_operation)
        return false;
    CSourceFindingAnalyser analyser;
    m_operation->SetParameters(m_parameters);
    bool ran = m_operation->CheckParameters(analyser, m_result);
    if (ran)
        ran = m_operation->Run(m_result);
    // Asked even when the run succeeded: entries left by a successful run also throw, and its
    // image is then not delivered.
    if (m_operation->GetErrors(m_errors)) {
        CString text;
        for (const SImageToolMessage& error : m_errors)
            text += error.label, text += L": ", text += error.text, text += L"\r\n";
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddGenericError(text, L"ModelImageTool_ToolsBaseModel", 753));
    }
    if (ran)
        DeliverToImageWindow(m_result, m_operation->GetOutputFileName(), analyser.GetSource(), false);
    return ran;
}
