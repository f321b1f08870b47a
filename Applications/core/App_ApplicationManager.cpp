#include "Applications/core/App_ApplicationManager.h"

#include "foundation/LObserver.h"

#include <QWidget>

namespace {

// The show commands while no application asks otherwise.
constexpr UINT kViewerModeDefault = 7;
constexpr UINT kShow = 5;
constexpr UINT kHide = 0;

} // namespace

CApp_ApplicationManager::CApp_ApplicationManager(CApplicationHost* host) : m_host(host) {
    m_ids.applicationName = m_subject.AddParamTyped<CString>(L"ApplicationName", CString());
    m_ids.viewerMode = m_subject.AddParamTyped<UINT>(L"Quorvel_Viewer_Mode", kViewerModeDefault);
    m_ids.activeViewer = m_subject.AddParamTyped<UINT>(L"Quorvel_ActiveViewer", kShow);
    m_ids.hardwareControl = m_subject.AddParamTyped<UINT>(L"Quorvel_HardareCtrl", kHide);
    m_ids.hardwareStatus = m_subject.AddParamTyped<UINT>(L"Quorvel_HardwareStatus", kHide);
}

CApp_ApplicationManager::~CApp_ApplicationManager() = default;

void CApp_ApplicationManager::RegisterObserver(CLObserver* observer) {
    if (CLObserver::IsValid(observer))
        m_changeManager.AddObserver(observer);
}

void CApp_ApplicationManager::SetApplicationName(const CString& name) {
    CLSubjectFullAccess access = GetSubjectFullAccess();
    access->SetValue(m_ids.applicationName, name);
}

void CApp_ApplicationManager::ShowApplication(const CString& name, QWidget* window, SIZE extent) {
    if (m_host == nullptr)
        return;
    if (QWidget* hosted = m_host->GetHostedWindow(); hosted != nullptr && hosted != window)
        hosted->hide();
    m_host->SetHostedWindow(window);
    m_host->SetHostedExtent(extent);
    SetApplicationName(name);
}

void CApp_ApplicationManager::CloseApplication() {
    if (m_host != nullptr)
        m_host->ReleaseHostedWindow(true);
    SetApplicationName(CString());
}
