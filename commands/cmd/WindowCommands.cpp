/*
 * Opens and closes document windows and builds the macro lines for window and image tool actions.
 * Pointers to models can outlive their objects, so both Execute methods pass them through IsLive
 * before calling into them.
 */
#include "commands/cmd/WindowCommands.h"

#include "automation/core/ModelViewsFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ModelView.h"
#include "commands/cmd/ApplicationModels.h"

namespace {

bool IsLive(const CModel* model) {
    return CLValidObject<0>::IsValid(model);
}

} // namespace

CCmdAddExperimentWindow::CCmdAddExperimentWindow() {
    m_sDescription = L"CCmdAddExperimentWindow";
}

void CCmdAddExperimentWindow::Execute(bool) {
    CModel* document = TheApplication().GetActiveDocument();
    // Must come before the cast, which reads the object's type information.
    if (!IsLive(document))
        return;
    auto* experiment = dynamic_cast<CModelExperiment*>(document);
    if (!experiment)
        return;
    if (auto* windows = dynamic_cast<CModelViewsFace*>(experiment->GetWindows()))
        windows->OpenImageWindow();
    // Asked again after the opening, so the refresh goes to the window that is active now.
    if (CModel* window = TheApplication().GetActiveView(); IsLive(window))
        window->UpdateGUI();
}

CCmdCloseWindow::CCmdCloseWindow(CModelView* window) : m_pWindow(window) {
    m_sDescription = L"CCmdCloseWindow";
    m_sMacro = L"ActiveWindow.Close";
}

void CCmdCloseWindow::Execute(bool) {
    // Comparing the addresses does not touch the window; Close is reached with a live, active one.
    if (m_pWindow && TheApplication().GetActiveView() == m_pWindow && IsLive(m_pWindow))
        m_pWindow->Close();
}

CCmdAddImageToolMacroLine::CCmdAddImageToolMacroLine(const CString& tool, const CString& statement) {
    m_sDescription = L"CCmdAddImageToolMacroLine";
    m_sMacro.Format(L"ImageTool.%s.%s", tool.GetString(), statement.GetString());
}

// Clone passes the finished line through here, so the "ImageTool." prefix is not added twice.
CCmdAddImageToolMacroLine::CCmdAddImageToolMacroLine(const CString& line) {
    m_sDescription = L"CCmdAddImageToolMacroLine";
    m_sMacro = line;
}
