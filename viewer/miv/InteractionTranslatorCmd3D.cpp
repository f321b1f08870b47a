/*
 * Routes the interactor's calls to the display state of the image window's model. The active flag
 * decides how a transformation travels, so the one that ends a drag must come after the flag is
 * cleared to become a command. Without a model the calls change no view, and the getters give null
 * or 0.
 */
#include "viewer/miv/InteractionTranslatorCmd3D.h"

#include "commands/core/CmdSet3DTransformation.h"
#include "commands/core/CommandLogic.h"
#include "render3d/core/MIVState.h"
#include "viewer/miv/MIVInteractionModel.h"

void CInteractionTranslatorCmd3D::SetInteractionActive(bool active) {
    C3DInteractionTranslator::SetInteractionActive(active);
    if (m_model)
        m_model->GetState().SetInteracting(active);
}

C3DTransformation* CInteractionTranslatorCmd3D::GetTransformation() {
    return m_model ? &m_model->GetState().Get3DTransformation() : nullptr;
}

void CInteractionTranslatorCmd3D::SetTransformation(const C3DTransformation& transformation) {
    if (!m_model)
        return;
    C3DTransformation& view = m_model->GetState().Get3DTransformation();
    // An active interaction and a missing command logic take the same direct path, so only
    // finished turns become commands.
    CCommandLogic* logic = IsInteractionActive() ? nullptr : GetCommandLogic();
    if (logic)
        logic->ExecuteAndRelease(new CCmdSet3DTransformation(&view, transformation));
    else
        view = transformation;
    // The view shows the turn while the mouse still moves.
    m_model->RefreshWindow();
}

// The two sides number the modes differently: 0 becomes 4, 1 stays 1 and 2 becomes 5. Any other
// value gives 0, as does a missing model.
int32_t CInteractionTranslatorCmd3D::GetNavigationMode() {
    if (!m_model)
        return 0;
    switch (m_model->GetState().GetViewOptions().navigationMode3D) {
    case 0:
        return 4;
    case 1:
        return 1;
    case 2:
        return 5;
    default:
        return 0;
    }
}

void CInteractionTranslatorCmd3D::Refresh() {
    if (m_model)
        m_model->UpdateGUI();
}
