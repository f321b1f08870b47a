#pragma once
// The workspace of the main window: its panel descriptors (the docked tool-bar view and the menu view)
// and viewer descriptors, the user's bars through its UI-support part, the saved workspace layout of a
// profile, and the bus's messages to the main window: the wait that blocks the mouse while a long step
// runs, the end of the progress window, showing the main window or the hardware tree. As the program's
// workspace it gives every image-window model that appears on the bus a viewer descriptor with its frame;
// models come and go decoupled, on the GUI thread. A GUI update refreshes the frames of the models it
// names and applies every descriptor's visibility again, with the show commands of the running
// application.

#include "foundation/LSubscriber.h"
#include "workspace/core/DescriptorMirellViewer.h"
#include "workspace/core/UISupport.h"

#include <QPointer>
#include <vector>

class CDescriptorDockTab;
class CDescriptorDocumentTreeView;
class CModel;
class CSurfaceData;

// Where the main window is, as the workspace layout keeps it.
struct SMainWindowPlacement {
    static constexpr RECT kDefaultRect{100, 100, 900, 1100};
    bool minimized = false;
    bool maximized = false;
    // Written in place of the rectangle of a minimised or maximised window.
    RECT rect = kDefaultRect;
    // Set by loading when the main window is to move to the rectangle.
    bool move = false;
};

class CDescriptorSurface : public CLSubscriber, public CUISupport {
public:
    static constexpr WORD kVersion = 6;
    static constexpr WORD kButtonBarsVersion = 1;
    // Each new viewer lies this much further from the desktop's corner.
    static constexpr int kCascadeStep = 20;

    explicit CDescriptorSurface(CSurfaceData* surfaceData, CUISupportFrame* frame = nullptr);
    ~CDescriptorSurface() override;

    // The window kind whose show command the viewer frames take.
    static constexpr int kViewerPanelKind = 1;

    // The program's workspace, or null.
    static CDescriptorSurface* Get();
    // Subscribes, decoupled onto the GUI thread, to the GUI update, the models' arrival and departure,
    // the progress window, the wait and the main window's and hardware tree's show requests; the
    // surface becomes the program's. Once.
    bool Initialize();
    CSurfaceData* GetSurfaceData() const { return m_surfaceData; }
    // The viewer descriptors, one per open viewer window.
    DescriptorList& GetViewerDescriptorList() { return m_viewers; }
    bool HasViewers() const { return !m_viewers.empty(); }
    bool HasViewerDescriptor() const { return HasViewers(); }
    // The frame of the application's active view when it is an image window, or null.
    QWidget* GetActiveViewerWindow() const;
    // The frame of the application's active view of any kind: an image window, an annotation page or a
    // quantification; null without one.
    QWidget* GetActiveDocumentWindow() const;
    // Asks the active view's frame, of any kind, to close, with the save question of a changed document;
    // false when it stays or there is none.
    bool CloseActiveDocumentWindow();
    // Whether there is such a frame to close.
    bool CanCloseActiveDocumentWindow() const;
    // Closes every image window, the active one first, whatever window is in front; the save question of
    // every changed experiment comes before any of them closes. False as soon as one stays open.
    bool CloseAllViewers();
    // The two halves, for a close that asks more between them: each image window in turn comes in front
    // and asks about its changed experiment, once an experiment, and nothing closes; false as soon as
    // the operator keeps one. Then every image window closes, asking only about what is not answered.
    bool AskBeforeClosingAllViewers(AnsweredDocuments& answered);
    bool CloseAllViewers(const AnsweredDocuments& answered);
    // The window is going: removes and deletes the viewer descriptor whose frame it is, which lets go of
    // the window without destroying it; nothing when there is none.
    void RemoveViewerDescriptor(const QWidget* frame);
    bool IsMinimized() const { return m_bMinimized; }
    bool IsMaximized() const { return m_bMaximized; }
    void MarkStarted() { m_bStarted = true; }
    bool IsStarted() const { return m_bStarted; }
    CDescriptorDocumentTreeView* FindDocumentTreeDescriptor() const;
    // Id 37000 is the menu view; any other a bar found by FindButton.
    CDescriptorBaseClass* FindButtonBar(int id) const;
    // The menu view shows the applications' page, as the workflow bar's mode would.
    void ShowApplicationsPage() const;
    // The menu view left the page, or went to it; nothing of the workspace follows the page shown.
    void OnMenuPageHidden(const CDescriptorAbstractMenue&) const {}
    void OnMenuPageShown(const CDescriptorAbstractMenue&) const {}

    // Activates the frame's image-window model unless the frame is already the active one.
    void ActivateViewer(QWidget* frame);
    QWidget* GetActiveViewFrame() const { return m_activeFrame.data(); }
    // The descriptor of the model's viewer, or null.
    CDescriptorMirellViewer* FindViewer(const CModel* model) const;
    // The descriptor of the model's window (an image viewer's, an annotation page's or a quantification's),
    // or null; a null model has none.
    CDescriptorBaseClass* FindWindowDescriptor(const CModel* model) const;
    // The frame of the model's window, or null.
    QWidget* GetViewerWindow(const CModel* model) const;
    // The frames of the viewer descriptors in creation order, those that have one.
    std::vector<QWidget*> GetViewerWindows() const;
    bool HasImageViewer() const;
    // Each frame of the model's windows refreshes from its model while viewer frames are shown; a refresh
    // that fails is logged and the next frame still refreshes.
    void UpdateViewerFrames(const CModel* model);
    // The template of the next image viewer, and whether it may only be a shipped one; both are used by
    // the next viewer and then cleared.
    void SetPendingTemplateName(const CString& name) { m_pendingTemplateName = name; }
    void SetShippedTemplateFlag() { m_bShippedTemplateOnly = true; }
    // The program's templates folder holds one of the name.
    static bool IsShippedTemplate(const CString& name);
    // Not empty, one plain file name, and not a shipped template's.
    static bool IsValidTemplateName(const CString& name);
    // Asks for a name (the suggested one first) and saves the active image viewer as the user's template
    // of that name; the name saved, or empty when nothing was.
    CString SaveViewerTemplate(const CString& suggested = L"Template");
    // 1 "Can't save template.", 2 "Wrong name for new template !", 3 "No Viewer active !".
    static void ShowTemplateMessage(int kind);
    // A descriptor with its frame for an image viewer's, an annotation page's or a quantification's
    // model; false for any other model.
    bool CreateViewerDescriptor(CModel* model);
    // The model's descriptor is made unless it has one; the Window menu is rebuilt either way.
    void OnNewModel(CModel* model);
    // The model's descriptor goes with its frame; the Window menu is rebuilt either way. False when there
    // was none.
    bool OnRemoveModel(CModel* model);

    // Writes version 6: the button-bar section, the hide pool, the surface data and the records of the
    // listed descriptors (none have one yet). Reads versions 4 to 6 back, ignores 1 to 3; a version,
    // section or count it cannot read throws CLErrorPtr (0x20005300). The desktop's right edge decides
    // whether a loaded rectangle is used.
    void SerializeWorkspace(CArchive& archive, SMainWindowPlacement& placement, LONG desktopRight);

    void OnMessage(CLSubscriptive* message) override;

private:
    // The overview's tab, which follows the menu's page; null without the overview.
    CDescriptorDockTab* OverviewTab() const;
    // The active image window; else, while another window (an annotation page, a quantification) is
    // active, the first image window, made active, so that its close asks about its own experiment. A
    // quantification goes with its image window. Null without an active window or when none is left
    // but those already closed.
    QWidget* ActivateNextWindowToClose(const std::vector<const QWidget*>& closed);
    // Each answers whether the message was its kind.
    bool OnUpdateGUI(CLSubscriptive* message);
    bool OnWait(CLSubscriptive* message);
    bool OnProgressDialog(CLSubscriptive* message);
    bool OnNewModel(CLSubscriptive* message);
    bool OnRemoveModel(CLSubscriptive* message);
    bool OnShowApplication(CLSubscriptive* message);
    bool OnShowHWTree(CLSubscriptive* message);
    bool CreateImageViewerDescriptor(CModel* model);
    // A descriptor of that kind for the model's document window, and its frame; false when the model is
    // not of the face's kind.
    template <class Descriptor, class Face> bool CreateModelFrameDescriptor(CModel* model);
    // The next frame's distance from the desktop's corner.
    int NextCascadeOffset();
    void SerializeButtonBars(CArchive& archive, SMainWindowPlacement& placement, LONG desktopRight);

    CSurfaceData* m_surfaceData;
    DescriptorList m_panels;
    DescriptorList m_viewers;
    bool m_bMinimized = false;
    bool m_bMaximized = false;
    bool m_bStarted = false;
    bool m_bSubscribed = false;
    QPointer<QWidget> m_activeFrame;
    int m_waitCount = 0;
    int m_cascadeOffset = 0;
    CString m_pendingTemplateName;
    bool m_bShippedTemplateOnly = false;
};
