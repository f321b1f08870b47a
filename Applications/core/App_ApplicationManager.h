#pragma once
// The one owner of the floating applications. Its global subject is the shared state between the main
// window, the views of the tree of operations and the current application: which node is selected,
// the navigation history, the processing and reset commands, and the status the application
// publishes. A new selection closes the current application and creates the selected one; closing is
// deferred through a notice posted to the main frame, so that an application may ask for its own
// closing from inside its handlers. The manager also owns the tree of operations, the context help and
// the records applications keep for the run.

#include "Applications/core/App_Application.h"
#include "Applications/core/App_Application_Tree.h"
#include "Applications/core/App_ContextHelp_Reader.h"
#include "Applications/core/App_ManagerFaces.h"
#include "Applications/core/App_PersistentInformation.h"
#include "foundation/LSubjectConnector.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/LSubjectValidator.h"
#include "platform/wintypes.h"

#include <deque>
#include <functional>
#include <map>
#include <string>

class CApp_ApplicationManager : public CLSubjectOwner {
public:
    enum ENavigationCommand { eNavigateNone = 0, eNavigateUp = 1, eNavigateBack = 2, eNavigateForward = 3 };

    // The closing notice: WM_NOTIFY from the main frame with this control id and code.
    static constexpr UINT kMessageNotify = 0x004E;
    static constexpr UINT kNotifyId = 35262;
    static constexpr UINT kClosingNotice = 10;
    // The longest history of one top-level group.
    static constexpr size_t kHistoryLimit = 300;
    // The image-tool chooser's tree id and class.
    static constexpr const wchar_t* kChooserTreeId = L"__ProcessSelection";
    static constexpr const wchar_t* kChooserClass = L"CApp_Application_ImageToolSelection";

    // The IDs of the global subject's parameters, in the order they are kept.
    struct SParamIds {
        uint32_t applicationName = 0;
        uint32_t stepValue = 0;
        uint32_t stepValueMax = 0;
        uint32_t stepValueMin = 0;
        uint32_t doProcessing = 0;
        uint32_t documentTreeSel = 0;
        uint32_t globalApplicationTree = 0;
        uint32_t applicationTreeSel = 0;
        uint32_t resetCount = 0;
        uint32_t needResetButton = 0;
        uint32_t viewerMode = 0;
        uint32_t activeViewer = 0;
        uint32_t hardwareControl = 0;
        uint32_t hardwareStatus = 0;
        uint32_t currentHelpId = 0;
        uint32_t globalButtonStatus = 0;
        uint32_t navigationCommand = 0;
    };

    // Back, forward and up through one history per top-level group, in every update cycle.
    class CValidator : public CLSubjectValidator {
    public:
        explicit CValidator(const CApp_Application_Tree& tree) : m_tree(tree) {}
        void SetIds(const SParamIds& ids) { m_ids = ids; }
        // Forgets the last selection and the history.
        void Clear();

    protected:
        void Check() override;

    private:
        static CString ParentPath(const CString& path);
        void EnterGroup(const CString& group, CString& selection, int& step);

        const CApp_Application_Tree& m_tree;
        SParamIds m_ids;
        CString m_lastTreeSelection;
        CString m_lastGlobalTree;
        int m_historyPosition = 0;
        std::map<CString, std::deque<CString>> m_savedHistories;
        std::map<CString, int> m_savedPositions;
        std::deque<CString> m_history;
    };

    // Shows an error to the operator: the program's message box with its style word.
    using MessageBox = std::function<void(const std::wstring& text, UINT style)>;
    static void SetMessageBox(MessageBox box);
    // The program's one manager, the main frame's: the one made last while it lives; null without one.
    // Forms ask it for their controls' help texts.
    static CApp_ApplicationManager* GetMainManager();

    // The target is the main frame, the host its document area; either may be null.
    CApp_ApplicationManager(CApp_NotificationTarget* target, CApplicationHost* background);
    CApp_ApplicationManager(const CApp_ApplicationManager&) = delete;
    CApp_ApplicationManager& operator=(const CApp_ApplicationManager&) = delete;
    ~CApp_ApplicationManager() override;

    const SParamIds& GetParamIds() const { return m_ids; }
    CLSubjectFullAccess GetSubjectFullAccess() { return GetFullAccess(); }
    const CLSubject& GetSubject() const { return *GetOwnChangeManager().GetSubject(); }
    // Ignored for an invalid observer.
    void AddObserver(CLObserver* observer);
    void RemoveObserver(CLObserver* observer);

    // Without a help entry the caption is the tree id; an empty tip becomes the caption.
    bool GetApplicationTexts(const CString& treeId, CString& caption, CString& text, CString& tip) const;
    bool GetContextHelpText(const CString& key, CString& caption, CString& text) const;
    CApp_PersistentInformation*
    FindPersistentInformation(const CApp_PersistentInformationDecription& description);

    const CApp_Application_Tree& GetTree() const { return m_tree; }
    const CApp_Application_Tree::SNode* GetGlobalTreeNode() const;
    const CApp_Application_Tree::SNode* GetSelectedTreeNode() const;
    CApp_Application* GetCurrentApplication() const { return m_current; }

    // The parent of application windows: the main frame's document area, or null.
    QWidget* GetBackgroundWindow() const;
    // The background window hides the window it shows and shows this one.
    void ShowApplicationWindow(QWidget* window);
    void SetApplicationSize(SIZE size);

    void SelectApplication(const SApplicationDescription* description);
    void CloseCurrentApplication();
    // The main frame's notices of id 35262.
    void OnFrameNotify(UINT code);
    // WM_NOTIFY to the main frame, posted on the GUI queue; nothing without a target or a queue.
    void PostFrameNotice(UINT controlId, UINT code);
    void ResetApplications();
    void ClearSelection(bool update);

    // Hosts a window that is no application and names it as the running one.
    void ShowApplication(const CString& name, QWidget* window, SIZE extent);
    // Releases the hosted window with a repaint; no application is named any more.
    void CloseApplication();

protected:
    void OnSubjectUpdated() override { OnOwnSubjectChanged(); }
    virtual void OnOwnSubjectChanged();

private:
    void AddParameters();
    void CreatePendingApplication();
    // False without a current application.
    bool HideCurrentWindow();
    void DestroyApplication(CApp_Application* application);
    void RestoreStatusDefaults();
    void UpdateCycle() { GetOwnChangeManager().Update(); }
    template <typename T> T Read(uint32_t id, T fallback = T()) const {
        GetSubject().GetValue(id, fallback);
        return fallback;
    }
    bool IsChooser(const CApp_Application* application) const;
    // The description's answer, given the caption the overview shows for it.
    bool MayOpen(const SApplicationDescription& description) const;

    SParamIds m_ids;
    CApp_Application_Tree m_tree;
    CString m_lastSelection;
    CApp_Application* m_current = nullptr;
    // Every application closed before its notice arrived; the notice destroys them all.
    std::vector<CApp_Application*> m_closing;
    const SApplicationDescription* m_pending = nullptr;
    CApp_PersistentInformationVector m_persistentInformation;
    CApplicationHost* m_background;
    CApp_NotificationTarget* m_target;
    CLSubject m_statusDefaults{true};
    CLSubjectConnector m_defaultsConnector;
    CValidator m_validator;
    std::unique_ptr<SApplicationDescription> m_chooserDescription;
    CApp_ContextHelp_Reader m_helpReader;
};
