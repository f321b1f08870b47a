/*
 * Tells which show command a kind of window should use, as the running application's parameters
 * ask, and refreshes the interface when they change. GetPanelMode reads the parameters through
 * CWindowArrangementSource and falls back to showing the window. After ObserveApplicationManager
 * has registered the object, a change arrives in OnUpdate, which updates the GUI and puts the
 * active view back. The instance is reached through a global pointer that does not own it.
 */
#include "shell/views/WindowManager.h"

#include "Applications/core/App_ApplicationManager.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/Model.h"
#include "workspace/core/DualMonitorPositioning.h"

namespace {

CWindowManager* g_windowManager = nullptr;

} // namespace

std::optional<CString> CApplicationManagerArrangement::GetApplicationName() const {
    CString name;
    if (!m_manager.GetSubject().GetValue(m_manager.GetParamIds().applicationName, name))
        return std::nullopt;
    return name;
}

std::optional<UINT> CApplicationManagerArrangement::GetShowCommand(const wchar_t* parameter) const {
    UINT command = 0;
    if (!m_manager.GetSubject().GetValueByName(parameter, command))
        return std::nullopt;
    return command;
}

CWindowManager* CWindowManager::GetWindowManager() {
    return g_windowManager;
}

// The same object also becomes the panel mode source. It is not owned, so it must be replaced here
// before it is destroyed, or GetWindowManager would return a dangling pointer.
void CWindowManager::SetWindowManager(CWindowManager* manager) {
    g_windowManager = manager;
    CPanelModeSource::Register(manager);
}

// The source is kept by reference and must outlive the manager.
CWindowManager::CWindowManager(const CWindowArrangementSource& source, DesktopSize desktop)
    : m_source(source),
      m_desktop(desktop ? std::move(desktop) : DesktopSize(&CDualMonitorPositioning::PrimaryDesktopSize)) {}

int CWindowManager::GetPanelMode(int kind) const {
    const auto application = m_source.GetApplicationName();
    if (!application || application->IsEmpty())
        return kShow;
    const bool viewerKind = kind == kViewers || kind == kActiveViewer;
    const wchar_t* parameter = kind == kViewers           ? L"Quorvel_Viewer_Mode"
                               : kind == kActiveViewer    ? L"Quorvel_ActiveViewer"
                               : kind == kHardwareControl ? L"Quorvel_HardareCtrl"
                               : kind == kHardwareStatus  ? L"Quorvel_HardwareStatus"
                                                          : nullptr;
    // Both viewer kinds ignore the application's wish on a dual-monitor desktop; the hardware
    // panels follow it on any desktop.
    const SIZE desktop = m_desktop();
    if (!parameter || (viewerKind && CDualMonitorPositioning::IsDualMonitorSize(desktop.cx, desktop.cy)))
        return kShow;
    return int(m_source.GetShowCommand(parameter).value_or(kShow));
}

void CWindowManager::ObserveApplicationManager(CApp_ApplicationManager& manager) {
    const auto& ids = manager.GetParamIds();
    AddObservedIDs(
        {ids.applicationName, ids.viewerMode, ids.activeViewer, ids.hardwareControl, ids.hardwareStatus});
    manager.AddObserver(this);
    SetActive(true);
}

void CWindowManager::OnUpdate(const std::vector<uint32_t>&) {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    if (application == nullptr)
        return;
    // Re-arranging the windows must not change which window is active: an image window or an annotation
    // sheet.
    CModel* active = application->GetActiveView();
    application->UpdateGUI();
    if (active != nullptr && application->GetActiveView() != active)
        application->SetActiveView(active);
}
