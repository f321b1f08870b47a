/*
 * Finds the image window a command works with. The enabled and checked tests start at the sending
 * widget and climb its parents, while execution asks the application and ignores the sender.
 */
#include "commands/cmd/ViewerCommand.h"

#include "automation/core/ModelDependend.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ApplicationModels.h"

#include <QWidget>

CViewerCommand::CViewerCommand(const wchar_t* description, const CString& macro) {
    m_sDescription = description;
    m_sMacro = macro;
}

void CViewerCommand::Execute(bool) {
    if (CModelImageViewer* viewer = ActiveViewer())
        ExecuteOn(*viewer);
}

CModelImageViewer* CViewerCommand::ContextViewer(const NMHDR* context) {
    // A button in an image window's strip shows the state of the window it lies in.
    for (const QWidget* widget = context != nullptr ? context->hwndFrom : nullptr; widget != nullptr;
         widget = widget->parentWidget())
        if (const auto* shown = dynamic_cast<const CModelDependend*>(widget))
            if (auto* viewer = dynamic_cast<CModelImageViewer*>(shown->GetModel()))
                return viewer;
    // Reached with a null context, a null sender or no image window among the parents; the result
    // can still be null, so callers test it.
    return ActiveViewer();
}

// The cast also gives null when the application has no viewer.
CModelImageViewer* CViewerCommand::ActiveViewer() {
    return dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
}

bool CViewerCommand::IsApplicationBusy() {
    return TheApplication().IsBusy();
}
