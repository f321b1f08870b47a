/*
 * Takes an application from its start through the commands it gets while open. SetManager has to
 * come before Start, since it registers the command ids to observe and gives Start the global
 * subject for the status. Later changes of that subject arrive in OnUpdate, which turns them into
 * OnApply or OnReset. Without a manager the status and the commands drop out, but Start still
 * creates the window.
 */
#include "Applications/core/App_Application.h"

#include "Applications/core/App_ApplicationManager.h"

#include <algorithm>

namespace {

bool Contains(const std::vector<uint32_t>& ids, uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

CApp_Application::CApp_Application(const SApplicationDescription& description)
    : CLObserverWithSubject(true), m_treeId(description.GetTreeId()), m_nodeId(description.GetNodeId()) {}

void CApp_Application::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLObserverWithSubject::OnUpdate(changedIds);
    if (m_manager == nullptr)
        return;
    const CApp_ApplicationManager::SParamIds& ids = m_manager->GetParamIds();
    // The id says only that the value changed, and it also changes when the command is set back to
    // 0, so the value is read. 1 applies as a preview, 2 applies in full, 0 does nothing. An apply
    // ends the update, so a reset that came with it isn't carried out.
    if (Contains(changedIds, ids.doProcessing)) {
        int processing = 0;
        if (const CLSubject* subject = GetParentSubject())
            subject->GetValue(ids.doProcessing, processing);
        if (processing > 0) {
            OnApply(processing == 1);
            return;
        }
    }
    if (Contains(changedIds, ids.resetCount))
        OnReset();
}

// The object must come from new, and the caller must not touch it afterwards.
void CApp_Application::Destroy() {
    delete this;
}

void CApp_Application::CloseApplication() {
    if (m_manager != nullptr)
        m_manager->CloseCurrentApplication();
}

void CApp_Application::OnApply(bool) {}

void CApp_Application::PublishStatus(CLSubject& target) {
    if (m_manager == nullptr)
        return;
    const CApp_ApplicationManager::SParamIds& ids = m_manager->GetParamIds();
    target.SetValue(ids.applicationName, GetDisplayName());
    target.SetValue(ids.doProcessing, 0);
    target.SetValue(ids.currentHelpId, int(m_nodeId));
    target.SetValue(ids.activeViewer, uint32_t(5));
    target.SetValue(ids.viewerMode, uint32_t(7));
    target.SetValue(ids.hardwareControl, uint32_t(0));
    target.SetValue(ids.hardwareStatus, uint32_t(0));
}

void CApp_Application::SetManager(CApp_ApplicationManager* manager) {
    m_manager = manager;
    if (manager != nullptr)
        AddObservedIDs({manager->GetParamIds().doProcessing, manager->GetParamIds().resetCount});
}

// The caption is set first, so it holds the tree id even without a manager; text and tip then stay
// as the caller passed them.
void CApp_Application::GetTexts(CString& caption, CString& text, CString& tip) const {
    caption = m_treeId;
    if (m_manager != nullptr)
        m_manager->GetApplicationTexts(m_treeId, caption, text, tip);
}

CString CApp_Application::GetDisplayName() const {
    CString caption, text, tip;
    GetTexts(caption, text, tip);
    return caption;
}

// On false the manager destroys the application, so a caller must not go on using it.
bool CApp_Application::Start() {
    SynchronizeConnectors({});
    if (m_manager != nullptr) {
        CLSubjectFullAccess access = m_manager->GetSubjectFullAccess();
        if (CLSubject* subject = access.GetSubject())
            PublishStatus(*subject);
    }
    return CreateAppWindow();
}
