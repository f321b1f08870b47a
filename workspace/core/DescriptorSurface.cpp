#include "workspace/core/DescriptorSurface.h"

#include "automation/core/Model.h"
#include "automation/core/ModelDependend.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ModelMessages.h"

#include <QMdiSubWindow>
#include <algorithm>

namespace {

CDescriptorMirellViewer::FrameCreator s_frameCreator;
CDescriptorSurface* s_surface = nullptr;
// Each new viewer lies this much further from the desktop's corner, up to the limit.
constexpr int kCascadeStep = 20;
constexpr int kCascadeSteps = 10;

} // namespace

CDescriptorMirellViewer::~CDescriptorMirellViewer() {
    QWidget* frame = m_frame.data();
    if (!frame)
        return;
    // A frame in the document area goes with its sub-window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()))
        delete sub;
    else
        delete frame;
}

CDescriptorMirellViewer::FrameCreator CDescriptorMirellViewer::SetFrameCreator(FrameCreator creator) {
    std::swap(creator, s_frameCreator);
    return creator;
}

bool CDescriptorMirellViewer::CreateFrame() {
    if (!s_frameCreator)
        return false;
    m_frame = s_frameCreator(*this);
    return m_frame != nullptr;
}

CDescriptorSurface::~CDescriptorSurface() {
    if (m_subscribed) {
        Unsubscribe(typeid(TM_APPLOGIC_NewModel));
        Unsubscribe(typeid(TM_APPLOGIC_RemoveModel));
    }
    if (s_surface == this)
        s_surface = nullptr;
}

CDescriptorSurface* CDescriptorSurface::Get() {
    return s_surface;
}

bool CDescriptorSurface::Initialize() {
    s_surface = this;
    m_subscribed = Subscribe(typeid(TM_APPLOGIC_NewModel), kSubscribeDecoupled) &&
                   Subscribe(typeid(TM_APPLOGIC_RemoveModel), kSubscribeDecoupled);
    return m_subscribed;
}

void CDescriptorSurface::ActivateViewFrame(QWidget* frame) {
    const auto* holder = dynamic_cast<const CModelDependend*>(frame);
    auto* viewer = holder ? dynamic_cast<CModelImageViewerFace*>(holder->GetModel()) : nullptr;
    if (!viewer || frame == m_activeFrame)
        return;
    m_activeFrame = frame;
    viewer->ActivateView();
}

CDescriptorMirellViewer* CDescriptorSurface::FindViewer(const CModel* model) const {
    const auto found = std::find_if(m_viewers.begin(), m_viewers.end(),
                                    [model](const auto& viewer) { return viewer->GetModel() == model; });
    return found == m_viewers.end() ? nullptr : found->get();
}

void CDescriptorSurface::OnNewModel(CModel* model) {
    if (!dynamic_cast<CModelImageViewerFace*>(model) || FindViewer(model))
        return;
    auto viewer = std::make_unique<CDescriptorMirellViewer>(model);
    viewer->SetCascadeOffset(int(m_viewers.size() % kCascadeSteps) * kCascadeStep);
    CDescriptorMirellViewer& made = *viewer;
    m_viewers.push_back(std::move(viewer));
    made.CreateFrame();
}

void CDescriptorSurface::OnRemoveModel(CModel* model) {
    const auto found = std::find_if(m_viewers.begin(), m_viewers.end(),
                                    [model](const auto& viewer) { return viewer->GetModel() == model; });
    if (found == m_viewers.end())
        return;
    // The descriptor goes first: the frame's destruction must not find it.
    std::unique_ptr<CDescriptorMirellViewer> gone = std::move(*found);
    m_viewers.erase(found);
}

void CDescriptorSurface::OnMessage(CLSubscriptive* message) {
    if (const auto* added = dynamic_cast<const TM_APPLOGIC_NewModel*>(message))
        OnNewModel(added->GetModel());
    else if (const auto* removed = dynamic_cast<const TM_APPLOGIC_RemoveModel*>(message))
        OnRemoveModel(removed->GetModel());
}
