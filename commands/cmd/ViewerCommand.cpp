#include "commands/cmd/ViewerCommand.h"

#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ApplicationModels.h"

CViewerCommand::CViewerCommand(const wchar_t* description, const CString& macro) {
    m_sDescription = description;
    m_sMacro = macro;
}

void CViewerCommand::Execute(bool) {
    if (CModelImageViewer* viewer = ActiveViewer())
        ExecuteOn(*viewer);
}

CModelImageViewer* CViewerCommand::ContextViewer(const NMHDR*) {
    return ActiveViewer();
}

CModelImageViewer* CViewerCommand::ActiveViewer() {
    return dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
}

bool CViewerCommand::IsApplicationBusy() {
    return TheApplication().IsBusy();
}
