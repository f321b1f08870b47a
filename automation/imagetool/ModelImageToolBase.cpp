#include "automation/imagetool/ModelImageToolBase.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/MirellExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/windows/ModelImageViewer.h"
#include "foundation/LMessageManager.h"

#include <mutex>

namespace {

CModelImageViewer* ActiveImageWindow() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    return application ? dynamic_cast<CModelImageViewer*>(application->GetActiveImageViewer()) : nullptr;
}

// Waits until no other thread holds the image.
void PassImageLock(CNDMultiDimImage& image) {
    std::lock_guard lock(image.GetImageLock());
}

} // namespace

bool DeliverToImageWindow(CImageToolResult& result, const CString& baseName, bool activate) {
    CNDMultiDimImage* image = result.GetImage() ? result.GetImage()->AsMultiDimImage() : nullptr;
    CModelImageViewer* window = ActiveImageWindow();
    auto* experiment = window ? dynamic_cast<CMirellExperiment*>(window->GetDocument()) : nullptr;
    if (!image || !experiment)
        return false;
    PassImageLock(*image);
    const CString name = window->GetUniqueImageName(baseName);
    result.ReleaseImage();
    image->SetNameAndComment(name, L"");
    experiment->AddImage(image, 0);
    window->SelectImage(name);
    if (activate)
        window->Activate();
    PassImageLock(*image);
    return true;
}

CModelImageTool_ToolsBaseModel::CModelImageTool_ToolsBaseModel(std::unique_ptr<CImageToolOperation> operation)
    : m_operation(std::move(operation)),
      m_parameters(m_operation ? m_operation->BuildParameterSet() : CImageToolOperationParameter()) {}

CModelImageTool_ToolsBaseModel::~CModelImageTool_ToolsBaseModel() {
    m_operation.reset();
}

bool CModelImageTool_ToolsBaseModel::Run() {
    if (!m_operation)
        return false;
    CSpezExperimentsAnalyser analyser;
    m_operation->SetParameters(m_parameters);
    bool ran = m_operation->CheckParameters(analyser, m_result);
    if (ran)
        ran = m_operation->Run(m_result);
    if (m_operation->GetErrors(m_errors)) {
        CString text;
        for (const SImageToolMessage& error : m_errors)
            text += error.label, text += L": ", text += error.text, text += L"\r\n";
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddGenericError(text, L"ModelImageTool_ToolsBaseModel", 753));
    }
    if (ran)
        DeliverToImageWindow(m_result, m_operation->GetOutputFileName(), false);
    return ran;
}
