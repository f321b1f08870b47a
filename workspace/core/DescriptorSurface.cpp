#include "workspace/core/DescriptorSurface.h"

#include "Applications/core/GloWait.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "workspace/core/SurfaceData.h"

#include <algorithm>

namespace {

constexpr DWORD kBadVersion = 0x20005300;
constexpr RECT kFirstBarRect{100, 200, 170, 289};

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
    DeleteButtonBars();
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
