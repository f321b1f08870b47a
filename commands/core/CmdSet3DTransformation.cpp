/*
 * Writes the stored transformation straight into the view given at construction or, without one,
 * into the active image viewer, which is looked up when the command runs, not when it is made.
 */
#include "commands/core/CmdSet3DTransformation.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/Model.h"
#include "automation/core/ModelImageViewerFace.h"

CCmdSet3DTransformation::CCmdSet3DTransformation(C3DTransformation* view,
                                                 const C3DTransformation& transformation)
    : m_view(view), m_transformation(transformation) {
    m_sDescription = L"CCmdSet3DTransformation";
}

void CCmdSet3DTransformation::Execute(bool) {
    if (m_view) {
        *m_view = m_transformation;
        return;
    }
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    CModelImageViewerFace* viewer = application ? application->GetActiveImageViewer() : nullptr;
    if (!viewer)
        return;
    viewer->Set3DTransformation(m_transformation);
    // A viewer that is not also a CModel still takes the transformation, only without this
    // refresh.
    if (auto* model = dynamic_cast<CModel*>(viewer))
        model->UpdateGUI();
}
