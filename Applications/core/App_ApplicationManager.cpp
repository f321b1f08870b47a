/*
 * Keeps one application current at a time and switches between applications as the tree selection
 * in its own subject changes. OnOwnSubjectChanged finds the description for a new selection, while
 * the validator keeps the selection, the navigation commands and the step history in agreement. A
 * running application is hidden and put in m_closing, and its successor waits in m_pending until
 * the closing notice has gone through the message queue and come back to OnFrameNotify. With
 * nothing running, the new application is created at once. The status parameters return to their
 * defaults before each creation.
 */
#include "Applications/core/App_ApplicationManager.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "foundation/LObserver.h"
#include "platform/gui_queue/GuiQueue.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {

// The show commands while no application asks otherwise.
constexpr uint32_t kViewerModeDefault = 7;
// CApp_Application::PublishStatus writes the same numbers, 7, 5 and 0, so an application that
// doesn't override it leaves the show commands at these defaults.
constexpr uint32_t kShow = 5;
constexpr uint32_t kHide = 0;
// The application's message box: information, with its OK button.
constexpr UINT kCreateFailedStyle = 0x840;

// The manager constructed last. The destructor clears it only while it still points to the manager
// being destroyed, so an older one that goes later doesn't unset a newer one.
CApp_ApplicationManager* g_mainManager = nullptr;

// A local static is built on first use, so the box can be set before any manager exists. While it
// is empty, a failed creation shows no message.
CApp_ApplicationManager::MessageBox& TheMessageBox() {
    static CApp_ApplicationManager::MessageBox box;
    return box;
}

} // namespace

CApp_ApplicationManager* CApp_ApplicationManager::GetMainManager() {
    return g_mainManager;
}

void CApp_ApplicationManager::SetMessageBox(MessageBox box) {
    TheMessageBox() = std::move(box);
}

CApp_ApplicationManager::CApp_ApplicationManager(CApp_NotificationTarget* target,
                                                 CApplicationHost* background)
    : CLSubjectOwner(true), m_background(background), m_target(target),
      m_defaultsConnector(&m_statusDefaults, &GetOwnSubject()), m_validator(m_tree),
      m_chooserDescription(CApp_DescriptionMakers::Make(
          {kChooserClass, kChooserTreeId, CString(), SApplicationDescription::kApplication})) {
    g_mainManager = this;
    AddParameters();
    // Comes after AddParameters, which hands the validator the ids that its Check reads.
    GetOwnChangeManager().SetValidator(&m_validator);
    RestoreStatusDefaults();
    UpdateCycle();
}

// The position of a parameter matters. The eight added before the copy are the status, which
// RestoreStatusDefaults sets back; those added after it, such as the selections, the reset count
// and the steps, keep their values when an application changes. A new parameter belongs above or
// below the copy accordingly.
void CApp_ApplicationManager::AddParameters() {
    CLSubject& subject = GetOwnSubject();
    m_ids.applicationName = subject.AddParamTyped<CString>(L"ApplicationName", CString());
    m_ids.needResetButton = subject.AddParamTyped<bool>(L"NeedResetButton", false);
    m_ids.doProcessing = subject.AddParamTyped<int>(L"DoProcessing", 0);
    m_ids.viewerMode = subject.AddParamTyped<uint32_t>(L"Quorvel_Viewer_Mode", kViewerModeDefault);
    m_ids.activeViewer = subject.AddParamTyped<uint32_t>(L"Quorvel_ActiveViewer", kShow);
    m_ids.hardwareControl = subject.AddParamTyped<uint32_t>(L"Quorvel_HardareCtrl", kHide);
    m_ids.hardwareStatus = subject.AddParamTyped<uint32_t>(L"Quorvel_HardwareStatus", kHide);
    m_ids.currentHelpId = subject.AddParamTyped<int>(L"CurrentHelpID", 0);
    // What the status returns to whenever no application owns it.
    m_statusDefaults = subject;
    m_statusDefaults.SetLocked(true);
    m_defaultsConnector.ConnectByName();

    m_ids.documentTreeSel = subject.AddParamTyped<CString>(L"DocumentTreeSel", CString());
    m_ids.applicationTreeSel = subject.AddParamTyped<CString>(L"ApplicationTreeSel", CString());
    m_ids.globalApplicationTree = subject.AddParamTyped<CString>(L"GlobalApplicationTree", CString());
    m_ids.resetCount = subject.AddParamTyped<int>(L"ResetCount", 1);
    m_ids.stepValue = subject.AddParamTyped<int>(L"StepValue", 0);
    m_ids.stepValueMax = subject.AddParamTyped<int>(L"StepValueMax", 0);
    m_ids.stepValueMin = subject.AddParamTyped<int>(L"StepValueMin", 0);
    m_ids.globalButtonStatus = subject.AddParamTyped<int>(L"GlobalButtonStatus", 0);
    m_ids.navigationCommand = subject.AddParamTyped<ENavigationCommand>(L"NavigationCommand", eNavigateNone);
    subject.SetLocked(true);
    m_validator.SetIds(m_ids);
}

CApp_ApplicationManager::~CApp_ApplicationManager() {
    if (g_mainManager == this)
        g_mainManager = nullptr;
    // The selections are emptied before the last UpdateCycle, because a group still set there with
    // no application running would make OnOwnSubjectChanged open the chooser again.
    ClearSelection(false);
    CLSubject& subject = GetOwnSubject();
    subject.SetValue(m_ids.applicationTreeSel, CString());
    subject.SetValue(m_ids.globalApplicationTree, CString());
    if (m_background != nullptr)
        m_background->ReleaseHostedWindow(false);
    m_pending = nullptr;
    // An application whose window goes on the event loop's next pass still points into the records
    // this manager keeps: it goes now, before them.
    const auto destroyNow = [this](CApp_Application* application) {
        // Destroy may delete the object at once or leave that to the event loop. In the first case
        // the QPointer has become null and the delete does nothing; in the second it deletes now,
        // and Qt drops the deferred deletion. The cast has to come before Destroy, while the
        // object surely lives.
        const QPointer<QObject> deferred(dynamic_cast<QObject*>(application));
        DestroyApplication(application);
        delete deferred.data();
    };
    if (CApp_Application* current = std::exchange(m_current, nullptr))
        destroyNow(current);
    for (CApp_Application* closing : std::exchange(m_closing, {}))
        destroyNow(closing);
    RestoreStatusDefaults();
    UpdateCycle();
    // A notice still queued must not reach a manager that has gone.
    if (const auto queue = platform::GuiQueue::Main())
        queue->Discard(this);
}

void CApp_ApplicationManager::AddObserver(CLObserver* observer) {
    if (CLObserver::IsValid(observer))
        GetOwnChangeManager().AddObserver(observer);
}

void CApp_ApplicationManager::RemoveObserver(CLObserver* observer) {
    if (CLObserver::IsValid(observer))
        GetOwnChangeManager().RemoveObserver(observer);
}

// The caption starts as the tree id and the tip as the caller's own. An empty tip becomes the
// caption: with caption "Bleach" and no tip, both read "Bleach".
bool CApp_ApplicationManager::GetApplicationTexts(const CString& treeId, CString& caption, CString& text,
                                                  CString& tip) const {
    CApp_ContextHelp_Reader::STexts texts{treeId, CString(), tip};
    const bool found = m_helpReader.GetApplicationTexts(treeId, texts);
    caption = texts.caption;
    text = texts.text;
    tip = texts.tip.IsEmpty() ? texts.caption : texts.tip;
    return found;
}

bool CApp_ApplicationManager::GetContextHelpText(const CString& key, CString& caption, CString& text) const {
    CApp_ContextHelp_Reader::STexts texts{key, CString(), CString()};
    const bool found = m_helpReader.GetElementTexts(key, texts);
    caption = texts.caption;
    text = texts.text;
    return found;
}

CApp_PersistentInformation*
CApp_ApplicationManager::FindPersistentInformation(const CApp_PersistentInformationDecription& description) {
    return m_persistentInformation.Find(description);
}

const CApp_Application_Tree::SNode* CApp_ApplicationManager::GetGlobalTreeNode() const {
    return m_tree.FindNode(Read<CString>(m_ids.globalApplicationTree));
}

const CApp_Application_Tree::SNode* CApp_ApplicationManager::GetSelectedTreeNode() const {
    return m_tree.FindNode(Read<CString>(m_ids.applicationTreeSel));
}

// The window hosted before is only hidden, since it still belongs to its application. Passing the
// window already hosted hides nothing.
void CApp_ApplicationManager::ShowApplicationWindow(QWidget* window) {
    if (window == nullptr || m_background == nullptr)
        return;
    if (QWidget* hosted = m_background->GetHostedWindow(); hosted != nullptr && hosted != window)
        hosted->hide();
    m_background->SetHostedWindow(window);
}

// The host is an interface and need not be a widget; the result is null if it isn't one or if
// there is no background.
QWidget* CApp_ApplicationManager::GetBackgroundWindow() const {
    return dynamic_cast<QWidget*>(m_background);
}

void CApp_ApplicationManager::SetApplicationSize(SIZE size) {
    if (m_background != nullptr)
        m_background->SetHostedExtent(size);
}

void CApp_ApplicationManager::OnOwnSubjectChanged() {
    // The command is one-shot; the observers hear of the 0 with the next change, as no command.
    GetOwnSubject().SetValue(m_ids.doProcessing, 0);
    const CString selection = Read<CString>(m_ids.applicationTreeSel);
    // Other parameters change too, so an application is opened only when the selection differs
    // from the one last acted on.
    if (selection != m_lastSelection) {
        const CString previous = std::exchange(m_lastSelection, selection);
        const CApp_Application_Tree::SNode* node = m_tree.FindNode(selection);
        // A node without a description is a group and shows the chooser. A chooser already running
        // stays, and is not closed and created anew.
        if (node->data.description == nullptr) {
            if (!IsChooser(m_current))
                SelectApplication(m_chooserDescription.get());
        } else if (MayOpen(*node->data.description)) {
            SelectApplication(node->data.description);
        } else {
            // The page the person came from stays, and the overview marks its entry again.
            m_lastSelection = previous;
            // The refused entry is already in the history, so a step back leaves it. With the
            // history G, G\A at step 1, Back gives step 0 and the selection G. That equals
            // m_lastSelection, which was put back first, so nothing is opened again.
            GetOwnSubject().SetValue(m_ids.navigationCommand, eNavigateBack);
            UpdateCycle();
            return;
        }
    }
    // A group is set but nothing runs or waits, as after an application has closed itself: the
    // chooser takes its place.
    if (!Read<CString>(m_ids.globalApplicationTree).IsEmpty() && m_pending == nullptr && m_current == nullptr)
        SelectApplication(m_chooserDescription.get());
}

bool CApp_ApplicationManager::MayOpen(const SApplicationDescription& description) const {
    CString caption, text, tip;
    GetApplicationTexts(description.GetTreeId(), caption, text, tip);
    return description.MayOpen(caption);
}

bool CApp_ApplicationManager::IsChooser(const CApp_Application* application) const {
    return CLObserver::IsValid(application) && application->GetTreeId() == m_chooserDescription->GetTreeId();
}

// m_pending must be set before CloseCurrentApplication, which reads it to tell a switch from a
// plain close. A running application delays the creation until OnFrameNotify; otherwise it happens
// here.
void CApp_ApplicationManager::SelectApplication(const SApplicationDescription* description) {
    if (!SApplicationDescription::IsValid(description))
        return;
    const bool running = HideCurrentWindow();
    m_pending = description;
    if (running) {
        CloseCurrentApplication();
        return;
    }
    m_current = nullptr;
    RestoreStatusDefaults();
    CreatePendingApplication();
}

// The result tells whether an application is running, even one that has no window to hide.
bool CApp_ApplicationManager::HideCurrentWindow() {
    if (!CLObserver::IsValid(m_current))
        return false;
    if (QWidget* window = m_current->GetAppWindow())
        window->hide();
    return true;
}

// The application is not destroyed here, because the call can come from its own CloseApplication
// and would delete the object under the running method. It waits in m_closing for the notice, and
// m_current is free at once.
void CApp_ApplicationManager::CloseCurrentApplication() {
    if (m_background != nullptr)
        m_background->ReleaseHostedWindow(m_pending == nullptr);
    if (CLObserver::IsValid(m_current)) {
        m_closing.push_back(m_current);
        PostFrameNotice(kNotifyId, kClosingNotice);
    }
    m_current = nullptr;
}

void CApp_ApplicationManager::PostFrameNotice(UINT controlId, UINT code) {
    const auto queue = platform::GuiQueue::Main();
    if (!queue || m_target == nullptr)
        return;
    // The last argument marks the notice as this manager's, which lets the destructor discard it
    // from the queue.
    queue->Post(
        kMessageNotify,
        [this, controlId, code] {
            // Static, so the address stays valid after the call; the next notice overwrites the
            // contents.
            static NMHDR notice{};
            notice = {dynamic_cast<QWidget*>(m_target), controlId, code};
            m_target->OnNotify(controlId, &notice);
        },
        this);
}

void CApp_ApplicationManager::OnFrameNotify(UINT code) {
    if (code != kClosingNotice)
        return;
    // The list is emptied before the loop, so an application that closes meanwhile enters a new
    // list and waits for its own notice.
    for (CApp_Application* closing : std::exchange(m_closing, {}))
        DestroyApplication(closing);
    // The successor is created only after the old applications are gone. The defaults come first,
    // since its Start publishes its own status over them.
    if (m_pending != nullptr) {
        RestoreStatusDefaults();
        CreatePendingApplication();
    }
    // Reached with nothing pending and also when the creation just failed; the update then lets
    // the chooser come back.
    if (m_current == nullptr) {
        RestoreStatusDefaults();
        UpdateCycle();
    }
}

void CApp_ApplicationManager::CreatePendingApplication() {
    const SApplicationDescription* description = std::exchange(m_pending, nullptr);
    if (!SApplicationDescription::IsValid(description))
        return;
    CApp_Application* application = description->CreateApplication();
    if (!CLObserver::IsValid(application))
        return;
    // The manager is set before Start, which publishes through it. The application is also current
    // by then, so a close requested during Start finds it.
    application->SetManager(this);
    AddObserver(application);
    m_current = application;
    if (application->Start())
        return;
    // The application may have closed itself during Start and be waiting in m_closing. It is taken
    // out, or the notice would destroy it a second time. m_current is cleared only if it is still
    // this one.
    std::erase(m_closing, application);
    if (m_current == application)
        m_current = nullptr;
    DestroyApplication(application);
    if (const MessageBox& box = TheMessageBox())
        box(L"Can't create the application window.", kCreateFailedStyle);
}

// The observer is removed while its pointer is still valid; after Destroy it may be gone.
void CApp_ApplicationManager::DestroyApplication(CApp_Application* application) {
    RemoveObserver(application);
    application->Destroy();
}

void CApp_ApplicationManager::RestoreStatusDefaults() {
    m_defaultsConnector.Synchronize(true);
}

// m_lastSelection is emptied along with both selections, so the update sees no new choice, and
// without a group it doesn't call up the chooser.
void CApp_ApplicationManager::ResetApplications() {
    HideCurrentWindow();
    CloseCurrentApplication();
    CLSubject& subject = GetOwnSubject();
    subject.SetValue(m_ids.globalApplicationTree, CString());
    subject.SetValue(m_ids.applicationTreeSel, CString());
    m_lastSelection.Empty();
    RestoreStatusDefaults();
    UpdateCycle();
}

void CApp_ApplicationManager::ClearSelection(bool update) {
    m_lastSelection.Empty();
    m_validator.Clear();
    if (update)
        UpdateCycle();
}

// Hosts a window that doesn't run as the current application: m_current is left alone, and
// CloseApplication releases the window and clears the name again.
void CApp_ApplicationManager::ShowApplication(const CString& name, QWidget* window, SIZE extent) {
    if (m_background == nullptr)
        return;
    ShowApplicationWindow(window);
    SetApplicationSize(extent);
    GetSubjectFullAccess()->SetValue(m_ids.applicationName, name);
}

void CApp_ApplicationManager::CloseApplication() {
    if (m_background != nullptr)
        m_background->ReleaseHostedWindow(true);
    GetSubjectFullAccess()->SetValue(m_ids.applicationName, CString());
}

// Drops the current history only. Those saved for the groups stay and return in EnterGroup.
void CApp_ApplicationManager::CValidator::Clear() {
    m_lastTreeSelection.Empty();
    m_history.clear();
}

// "A\B\C" gives "A\B", and "A", having no separator, gives an empty path.
CString CApp_ApplicationManager::CValidator::ParentPath(const CString& path) {
    const int separator = path.ReverseFind(L'\\');
    return separator < 0 ? CString() : path.Left(separator);
}

// Saves the history and step of the group being left and brings back those of the one entered.
// m_historyPosition and m_lastTreeSelection are set together with the step and selection;
// otherwise Check would take the return for a move or a new choice. A group not seen before gets
// step 0 and an empty history, which Check then fills.
void CApp_ApplicationManager::CValidator::EnterGroup(const CString& group, CString& selection, int& step) {
    if (!m_lastGlobalTree.IsEmpty()) {
        m_savedHistories[m_lastGlobalTree] = m_history;
        m_savedPositions[m_lastGlobalTree] = step;
    }
    m_history.clear();
    if (group.IsEmpty())
        return;
    if (const auto saved = m_savedHistories.find(group); saved != m_savedHistories.end())
        m_history = saved->second;
    const auto position = m_savedPositions.find(group);
    step = m_historyPosition = position == m_savedPositions.end() ? 0 : position->second;
    if (step >= 0 && size_t(step) < m_history.size())
        selection = m_lastTreeSelection = m_history[size_t(step)];
}

// Brings step, selection and history into agreement. A step that differs from m_historyPosition is
// a move within the history and decides the selection; otherwise a selection that differs from the
// last one is a new choice and is added. If both changed, the step wins.
void CApp_ApplicationManager::CValidator::Check() {
    CLSubject* subject = GetSubject();
    if (subject == nullptr)
        return;
    int step = 0, minimum = 0, maximum = 0;
    CString selection, group;
    ENavigationCommand command = eNavigateNone;
    subject->GetValue(m_ids.stepValue, step);
    subject->GetValue(m_ids.stepValueMin, minimum);
    subject->GetValue(m_ids.stepValueMax, maximum);
    subject->GetValue(m_ids.applicationTreeSel, selection);
    subject->GetValue(m_ids.globalApplicationTree, group);
    subject->GetValue(m_ids.navigationCommand, command);
    // Cleared as soon as it is read, so that one command acts in one check only.
    subject->SetValue(m_ids.navigationCommand, eNavigateNone);

    switch (command) {
    case eNavigateUp:
        // Up passes over application leaves to the group above them.
        do
            selection = ParentPath(selection);
        while (!selection.IsEmpty() && m_tree.FindNode(selection)->data.description != nullptr);
        break;
    case eNavigateBack:
        if (step > minimum)
            --step;
        break;
    case eNavigateForward:
        if (step < maximum)
            ++step;
        break;
    case eNavigateNone:
        break;
    }

    if (group != m_lastGlobalTree)
        EnterGroup(group, selection, step);
    // A new history begins with the group itself, so Back from the first application chosen leads
    // to the group's own page.
    if (m_history.empty()) {
        m_lastTreeSelection = group;
        m_history.push_back(group);
        m_historyPosition = 0;
        selection = group;
    }
    const int last = int(m_history.size()) - 1;
    // The history holds at least one entry here, so last is 0 or more and both values are valid
    // indexes after the clamp.
    step = std::clamp(step, 0, last);
    m_historyPosition = std::clamp(m_historyPosition, 0, last);
    if (step != m_historyPosition) {
        selection = m_history[size_t(step)];
    } else if (selection != m_lastTreeSelection) {
        // A new choice cuts off the entries ahead. With G, G\A, G\B at step 1, choosing G\C gives
        // step 2 and the history G, G\A, G\C.
        ++step;
        m_history.erase(m_history.begin() + step, m_history.end());
        m_history.push_back(selection);
        // Dropping the oldest entry moves the others down by one, so the step goes down with them
        // and still names the new last entry.
        if (m_history.size() > kHistoryLimit) {
            m_history.pop_front();
            --step;
        }
    }
    m_historyPosition = step;
    // The settled values are remembered, so the selection written back below doesn't count as a
    // new choice in the next check.
    m_lastTreeSelection = selection;
    m_lastGlobalTree = group;
    subject->SetValue(m_ids.stepValue, step);
    subject->SetValue(m_ids.stepValueMin, 0);
    subject->SetValue(m_ids.stepValueMax, int(m_history.size()) - 1);
    subject->SetValue(m_ids.applicationTreeSel, selection);
}
