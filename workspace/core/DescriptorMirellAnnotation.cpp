/*
 * Gives an annotation page's frame the panel mode of viewer frames, whatever Apply returns, then
 * activates that frame if its owner is the application's active view.
 */
#include "workspace/core/DescriptorMirellAnnotation.h"

#include "automation/core/ApplicationFace.h"
#include "workspace/core/PanelModes.h"

void CDescriptorMirellAnnotation::Show() {
    QWidget* frame = GetFrame();
    if (frame == nullptr)
        return;
    m_show.Apply(*frame, CPanelModeSource::PanelMode(CPanelModeSource::kViewerFrames));
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    if (application != nullptr && application->GetActiveView() == GetOwner() && !IsActiveFrame(*frame))
        ActivateFrame(*frame);
}
