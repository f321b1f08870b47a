/*
 * Makes, shows and destroys the frame of an image viewer. CreateFrame loads a template, has the
 * registered creator build the frame from it and ends with the first Show; later Show calls
 * compare the owner with the application's active view to choose the command and the stacking. The
 * button row and template methods reach the frame through its CViewerTemplateFrame side and cope
 * with a frame that is absent or lacks it.
 */
#include "workspace/core/DescriptorMirellViewer.h"

#include "automation/core/ApplicationFace.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/PanelModes.h"
#include "workspace/core/ViewerButtonHosts.h"

#include <QMdiSubWindow>
#include <algorithm>

namespace {

CDescriptorMirellViewer::FrameCreator s_frameCreator;

// The null test keeps a null model from matching an application without an active view.
bool IsActiveView(const CModel* model) {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    return model != nullptr && application != nullptr && application->GetActiveView() == model;
}

// Can hold nulls, for viewers whose frame was not made, so a null must not be searched for in it.
std::vector<QWidget*> ViewerFrames() {
    std::vector<QWidget*> frames;
    if (CDescriptorSurface* surface = CDescriptorSurface::Get())
        for (const auto& descriptor : surface->GetViewerDescriptorList())
            if (dynamic_cast<const CDescriptorMirellViewer*>(descriptor.get()) != nullptr)
                frames.push_back(descriptor->GetFrame());
    return frames;
}

} // namespace

CDescriptorMirellViewer::~CDescriptorMirellViewer() {
    if (QWidget* frame = GetFrame())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()))
            delete sub;
}

CDescriptorMirellViewer::FrameCreator CDescriptorMirellViewer::SetFrameCreator(FrameCreator creator) {
    // After the swap the parameter holds the previous creator.
    std::swap(creator, s_frameCreator);
    return creator;
}

bool CDescriptorMirellViewer::CreateFrame(const CString& defaultTemplateName, const NextBarId& nextId) {
    if (!s_frameCreator)
        return false;
    // Copied before the member is cleared: a set name serves one frame, and the next one falls
    // back to the default.
    const CString name = m_templateName.IsEmpty() ? defaultTemplateName : m_templateName;
    m_templateName.Empty();
    // The template's bars are numbered after the workspace's own, one after the other: none of them is
    // in the workspace's lists before the frame takes them.
    const int firstId = nextId();
    int read = 0;
    // With a first id of 40 the bars get 40, 41, 42 and so on, counted by read within this one
    // load.
    LoadViewerTemplate(m_template, FindViewerTemplateFile(name, m_shippedOnly),
                       [firstId, &read] { return firstId + read++; });
    SetFrame(s_frameCreator(*this));
    if (GetFrame() == nullptr)
        return false;
    m_show.SetLast(-1);
    Show();
    return true;
}

void CDescriptorMirellViewer::SerializeTemplate(CArchive& archive, const NextBarId& nextId) {
    // Only storing captures the frame's present state; without a template frame the template
    // already held is written.
    if (archive.IsStoring())
        if (const auto* frame = dynamic_cast<const CViewerTemplateFrame*>(GetFrame()))
            frame->CaptureTemplate(m_template);
    m_template.Serialize(archive, nextId);
}

const CViewerTemplateFrame* CDescriptorMirellViewer::FrameFace() const {
    return dynamic_cast<const CViewerTemplateFrame*>(GetFrame());
}

CButtonContainer* CDescriptorMirellViewer::GetLeftButtons() {
    const CViewerTemplateFrame* frame = FrameFace();
    return frame != nullptr ? frame->GetLeftButtonHost() : nullptr;
}

CButtonContainer* CDescriptorMirellViewer::GetBottomButtons() {
    const CViewerTemplateFrame* frame = FrameFace();
    return frame != nullptr ? frame->GetBottomButtonHost() : nullptr;
}

void CDescriptorMirellViewer::SetCustomizeMode(bool on) {
    if (const CViewerTemplateFrame* frame = FrameFace())
        for (CDescriptorMirellViewerButtons* host :
             {frame->GetLeftButtonHost(), frame->GetBottomButtonHost()})
            if (host != nullptr)
                host->SetEditMode(on);
}

void CDescriptorMirellViewer::RefreshStrips() {
    if (const CViewerTemplateFrame* frame = FrameFace())
        if (CDescriptorMirellViewerButtons* left = frame->GetLeftButtonHost())
            left->RefreshStates();
}

void CDescriptorMirellViewer::Show() {
    QWidget* frame = GetFrame();
    if (frame == nullptr)
        return;
    const bool active = IsActiveView(GetOwner());
    const int kind = active ? CPanelModeSource::kActiveViewerFrame : CPanelModeSource::kViewerFrames;
    if (m_show.Apply(*frame, CPanelModeSource::PanelMode(kind))) {
        if (active && !IsActiveFrame(*frame))
            ActivateFrame(*frame);
        return;
    }
    if (!active || IsActiveFrame(*frame))
        return;
    // Here the viewer is the active view but its frame is not the active one. It takes activation
    // only from another viewer's frame; if a window of another kind is active, or none, it is
    // stacked above the viewers instead.
    const std::vector<QWidget*> viewers = ViewerFrames();
    const QWidget* current = ActiveFrameBeside(*frame);
    if (current != nullptr && std::find(viewers.begin(), viewers.end(), current) != viewers.end())
        ActivateFrame(*frame);
    else
        StackAboveFrames(*frame, viewers);
}
