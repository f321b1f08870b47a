/*
 * Shows a quantification's frame by the state of the image window it quantifies: the owner yields
 * that window's model, and the active view is compared with this model, not with the owner.
 */
#include "workspace/core/DescriptorMirellQuantification.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/Model.h"
#include "automation/core/ModelDependend.h"
#include "automation/core/QuantificationViewerFace.h"
#include "workspace/core/PanelModes.h"

void CDescriptorMirellQuantification::Show() {
    QWidget* frame = GetFrame();
    if (frame == nullptr)
        return;
    const auto* quantification = dynamic_cast<const CQuantificationViewerFace*>(GetOwner());
    const CModel* viewer = quantification != nullptr ? quantification->GetQuantifiedViewer() : nullptr;
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    const bool active = viewer != nullptr && application != nullptr && application->GetActiveView() == viewer;
    const int kind = active ? CPanelModeSource::kActiveViewerFrame : CPanelModeSource::kViewerFrames;
    // Apply stands first so that the command is given in every case. Only when it returns false do
    // the other tests run, and the last one leaves the image window's own frame active.
    if (!m_show.Apply(*frame, CPanelModeSource::PanelMode(kind)) && active && !IsActiveFrame(*frame) &&
        !IsFrameOf(ActiveFrameBeside(*frame), viewer))
        ActivateFrame(*frame);
}

bool CDescriptorMirellQuantification::IsFrameOf(const QWidget* frame, const CModel* viewer) {
    const auto* holder = dynamic_cast<const CModelDependend*>(frame);
    return holder != nullptr && holder->GetModel() == viewer;
}
