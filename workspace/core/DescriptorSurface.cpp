#include "workspace/core/DescriptorSurface.h"

#include "Applications/core/GloWait.h"
#include "automation/core/Model.h"
#include "automation/core/ModelDependend.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ModelMessages.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "workspace/core/SurfaceData.h"

#include <algorithm>

namespace {

constexpr DWORD kBadVersion = 0x20005300;
constexpr RECT kFirstBarRect{100, 200, 170, 289};
// Each new viewer lies this much further from the desktop's corner, up to the limit.
constexpr int kCascadeStep = 20;
constexpr int kCascadeSteps = 10;

CDescriptorSurface* s_surface = nullptr;

[[noreturn]] void Fail(int line) {
    throw CLErrorPtr(
        CLMessageManager::GetInstance()->AddErrorGeneral(kBadVersion, L"Ui\\DescriptorSurface", line));
}

void Write(CArchive& archive, const RECT& rect) {
    archive << LONG(rect.left) << LONG(rect.top) << LONG(rect.right) << LONG(rect.bottom);
}

RECT ReadRect(CArchive& archive) {
    LONG left = 0, top = 0, right = 0, bottom = 0;
    archive >> left >> top >> right >> bottom;
    return {left, top, right, bottom};
}

} // namespace

CDescriptorSurface::CDescriptorSurface(CSurfaceData* surfaceData, CUISupportFrame* frame)
    : CUISupport(frame), m_surfaceData(surfaceData) {
    m_nextBarRect = kFirstBarRect;
    m_panels.push_back(std::make_unique<CDescriptorToolBarView>());
    m_panels.push_back(std::make_unique<CDescriptorMirellMenuView>());
    m_panels.front()->SetVisible(true);
    for (const auto& panel : m_panels)
        AddDescriptor(panel.get());
    SetPanelDescriptorList(&m_panels);
    SetViewerDescriptorList(&m_viewers);
}

CDescriptorSurface::~CDescriptorSurface() {
    if (m_bSubscribed)
        Unsubscribe(typeid(TM_GLO_Wait));
    if (m_bModelsSubscribed) {
        Unsubscribe(typeid(TM_APPLOGIC_NewModel));
        Unsubscribe(typeid(TM_APPLOGIC_RemoveModel));
    }
    if (s_surface == this)
        s_surface = nullptr;
    DeleteButtonBars();
}

CDescriptorSurface* CDescriptorSurface::Get() {
    return s_surface;
}

bool CDescriptorSurface::Initialize() {
    s_surface = this;
    m_bModelsSubscribed = Subscribe(typeid(TM_APPLOGIC_NewModel), kSubscribeDecoupled) &&
                          Subscribe(typeid(TM_APPLOGIC_RemoveModel), kSubscribeDecoupled);
    return m_bModelsSubscribed;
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
    for (const auto& descriptor : m_viewers)
        if (auto* viewer = dynamic_cast<CDescriptorMirellViewer*>(descriptor.get());
            viewer && viewer->GetModel() == model)
            return viewer;
    return nullptr;
}

void CDescriptorSurface::OnNewModel(CModel* model) {
    if (!dynamic_cast<CModelImageViewerFace*>(model) || FindViewer(model))
        return;
    auto viewer = std::make_unique<CDescriptorMirellViewer>(model);
    viewer->SetCascadeOffset(int(m_viewers.size() % kCascadeSteps) * kCascadeStep);
    CDescriptorMirellViewer& made = *viewer;
    m_viewers.push_back(std::move(viewer));
    AddDescriptor(&made);
    made.CreateFrame();
}

void CDescriptorSurface::OnRemoveModel(CModel* model) {
    CDescriptorMirellViewer* viewer = FindViewer(model);
    if (!viewer)
        return;
    // The descriptor leaves the lists first: the frame's destruction must not find it.
    RemoveDescriptor(viewer);
    const auto found = std::find_if(m_viewers.begin(), m_viewers.end(),
                                    [viewer](const auto& descriptor) { return descriptor.get() == viewer; });
    std::unique_ptr<CDescriptorBaseClass> gone = std::move(*found);
    m_viewers.erase(found);
}

void CDescriptorSurface::SubscribeMessages() {
    // Waits are announced from worker threads; the mouse is blocked on the GUI thread.
    m_bSubscribed = Subscribe(typeid(TM_GLO_Wait), kSubscribeDecoupled);
}

CDescriptorBaseClass* CDescriptorSurface::FindElement(int id) const {
    if (id == CDescriptorMirellMenuView::kId)
        return FindMenuViewDescriptor();
    return FindButton(id);
}

void CDescriptorSurface::RemoveFrameDescriptor(const QWidget* frame) {
    const auto found = std::find_if(m_viewers.begin(), m_viewers.end(), [frame](const auto& descriptor) {
        return frame != nullptr && descriptor->GetFrame() == frame;
    });
    if (found == m_viewers.end())
        return;
    RemoveDescriptor(found->get());
    m_viewers.erase(found);
}

void CDescriptorSurface::SerializeLayout(CArchive& archive, SMainWindowPlacement& placement,
                                         LONG desktopRight) {
    if (archive.IsStoring()) {
        archive << kVersion;
        SerializeButtonBars(archive, placement, desktopRight);
        GetHidePool().Serialize(archive);
        m_surfaceData->Serialize(archive);
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version >= 1 && version <= 3)
        return; // workspaces that old are ignored
    if (version < 4 || version > kVersion)
        Fail(524);
    SerializeButtonBars(archive, placement, desktopRight);
    GetHidePool().Serialize(archive);
    m_surfaceData->Serialize(archive);
    UpdateDescriptorWindows();
}

void CDescriptorSurface::SerializeButtonBars(CArchive& archive, SMainWindowPlacement& placement,
                                             LONG desktopRight) {
    if (archive.IsStoring()) {
        // The bars' own records do not exist yet: the section holds none.
        archive << kButtonBarsVersion << DWORD(placement.minimized) << DWORD(placement.maximized);
        Write(archive, placement.minimized || placement.maximized ? SMainWindowPlacement::kDefaultRect
                                                                  : placement.rect);
        archive << DWORD(0);
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version != kButtonBarsVersion)
        Fail(320);
    DWORD minimized = 0, maximized = 0, count = 0;
    archive >> minimized >> maximized;
    m_bMinimized = minimized != 0;
    m_bMaximized = maximized != 0;
    const RECT rect = ReadRect(archive);
    placement.move = false;
    if (rect.left < desktopRight && !m_bMinimized && !m_bMaximized) {
        placement.rect = rect;
        placement.move = true;
    }
    archive >> count;
    if (count != 0)
        Fail(320);
}

void CDescriptorSurface::OnMessage(CLSubscriptive* message) {
    if (const auto* added = dynamic_cast<const TM_APPLOGIC_NewModel*>(message))
        return OnNewModel(added->GetModel());
    if (const auto* removed = dynamic_cast<const TM_APPLOGIC_RemoveModel*>(message))
        return OnRemoveModel(removed->GetModel());
    auto* wait = dynamic_cast<TM_GLO_Wait*>(message);
    if (wait == nullptr)
        return;
    m_waitCount += wait->IsWait() ? 1 : -1;
    CUISupportFrame* frame = GetFrameFace();
    if (m_waitCount == 0) {
        if (frame != nullptr)
            frame->EndWait();
    } else if (m_waitCount == 1) {
        if (frame != nullptr)
            frame->BeginWait();
    } else {
        m_waitCount = 1; // waits are not nested
    }
}
