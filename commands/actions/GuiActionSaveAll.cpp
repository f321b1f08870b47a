/*
 * Gathers the open experiments and annotations into one list and saves those that report a need
 * for it, one after the other. The button's enabled state and the run itself build that list
 * afresh each time, so both judge the documents by the same test. The saves are started from here,
 * and the command list handed in stays untouched.
 */
#include "commands/actions/GuiActionSaveAll.h"

#include "automation/ModelApplication.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "commands/cmd/FileCommands.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/ProgressView.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotations.h"

#include <vector>

namespace {

// Every open document in the order they are saved: the experiments, then the annotations. One run
// saves both collections.
std::vector<CModelDocument*> OpenDocuments() {
    std::vector<CModelDocument*> documents;
    CModelApplication* application = CModelApplication::GetInstance();
    // Either collection may be absent and then adds nothing. The entries are not checked here, so
    // both callers test each pointer for null.
    if (CModelExperiments* experiments = application->GetExperiments())
        for (int i = 0; i < experiments->GetChildCount(); ++i)
            documents.push_back(experiments->GetExperiment(i));
    if (CModelAnnotations* annotations = application->GetAnnotations())
        for (int i = 0; i < annotations->GetChildCount(); ++i)
            documents.push_back(annotations->GetAnnotation(i));
    return documents;
}

} // namespace

bool CGUIActionSaveAll::IsEnabled(const NMHDR*) {
    for (CModelDocument* document : OpenDocuments())
        if (document && document->NeedsSaving())
            return true;
    return false;
}

bool CGUIActionSaveAll::FillCommands(CCommands*, UINT, const NMHDR*) {
    CCommandLogic* logic = GetCommandLogic();
    if (!logic)
        return false;
    bool saved = false;
    for (CModelDocument* document : OpenDocuments()) {
        if (!document || !document->NeedsSaving())
            continue;
        if (document->CanSaveToOwnPath()) {
            ShowProgressView(kProgressSaving);
            logic->ExecuteAndRelease(new CCmdSaveFile(document));
            saved = true;
        } else {
            SetProgressKind(kProgressSaving);
            saved = SaveDocumentElsewhere(*document);
        }
        // Reached for each document that needed saving, whether or not its save went through.
        CModelApplication::GetInstance()->UpdateGUI();
    }
    return saved;
}
