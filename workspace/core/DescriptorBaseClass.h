#pragma once
// The workspace's persistent description of one window: whether it is to be visible, and the frame it
// creates on request and destroys again. The panel descriptors of the floating panels show a plain
// stand-in frame until the panels themselves exist.

#include "platform/wintypes.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class CModel;
class CUISupport;

// The documents whose save question was answered while every window closes at once.
using AnsweredDocuments = std::vector<const CModel*>;

// A document's frame as the workspace closes and refreshes it.
class CDocumentFrameFace {
public:
    // With the save question of a changed document; false when the frame stays open.
    virtual bool CloseWithConfirmation() = 0;
    // Closing every window at once asks every question before any window closes, so that a Cancel at
    // the last keeps them all. The first half asks the question of the frame's changed document unless
    // it is answered, and lists it there; false when the operator keeps it. A frame without a question
    // of its own has nothing to ask.
    virtual bool AskBeforeClosingAll(AnsweredDocuments& /*answered*/) { return true; }
    // The second half closes the frame, asking only about a changed document that is not answered.
    virtual bool CloseAnswered(const AnsweredDocuments& /*answered*/) { return CloseWithConfirmation(); }
    // The model changed.
    virtual void UpdateFromModel() = 0;

protected:
    ~CDocumentFrameFace() = default;
};

class CDockingRectInfo;

// Every descriptor made while the program's workspace exists is listed there until it goes, so that
// applying the workspace's windows reaches it.
class CDescriptorBaseClass {
public:
    // The window show commands the descriptors take.
    static constexpr int kHideCommand = 0;
    static constexpr int kShowCommand = 5;
    // The kind of window whose show command the floating panels take.
    static constexpr int kFloatingPanels = 5;

    CDescriptorBaseClass();
    CDescriptorBaseClass(const CDescriptorBaseClass&) = delete;
    CDescriptorBaseClass& operator=(const CDescriptorBaseClass&) = delete;
    // Leaves the workspaces' lists, then destroys the windows it still has.
    virtual ~CDescriptorBaseClass();

    // The object the descriptor belongs to: a viewer's model for the viewer's descriptors.
    void SetOwner(CModel* owner) { m_owner = owner; }
    CModel* GetOwner() const { return m_owner; }
    // The descriptor of a model's own window, which lives and goes with the model.
    virtual bool IsOwnedByModel() const { return false; }
    // Stores the flag, then the program's workspace applies every descriptor's visibility.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_bVisible; }
    // The frame, or null before it is created and after it is gone.
    QWidget* GetFrame() const { return m_frame.data(); }
    // The window the descriptor shows and hides: its frame unless a kind has none of its own.
    virtual QWidget* GetWindow() const { return GetFrame(); }
    // False without a window.
    virtual bool IsWindowVisible() const;
    // Destroys the frame when it is still a window and forgets it.
    virtual void DestroyWindows();
    // Forgets a frame that is being destroyed by its own owner.
    void ReleaseFrame() { m_frame = nullptr; }

    // The frame's rectangle in screen coordinates; empty without a frame.
    RECT GetWindowRect() const;
    // The rectangle a kind reports of its window; empty by default.
    virtual RECT GetRect() const { return {0, 0, 0, 0}; }
    // Where a kind's window stands; (0, 0) by default.
    virtual POINT GetPosition() const { return {0, 0}; }
    // Moves a kind's window to the rectangle; false by default.
    virtual bool MoveWindowTo(int, const RECT&) { return false; }
    // The places a dragged bar may dock at; null for every kind but the bars.
    virtual CDockingRectInfo* GetDockingInfo() { return nullptr; }
    // Shows the window as the descriptor's kind of window is to be shown now; nothing by default.
    virtual void Show() {}
    // 0 hides the window, any other command shows it; nothing without a window.
    virtual void ShowWindow(int command);
    // Shown when visible, else hidden.
    void ApplyVisibility();
    // The main window's client area changed to the rectangle (left, top, right, bottom).
    virtual void OnParentSized(int, int, int, int) {}
    virtual void Refresh() {}
    // The descriptor's record in the saved workspace, read or written; none by default. The workspace
    // numbers the bars a record brings.
    virtual void Serialize(CArchive&, CUISupport&) {}
    // Makes its windows in the parent once its record was read.
    virtual void Create(QWidget*) {}
    // Lays its windows out again, as after their creation.
    virtual void Relayout() {}

protected:
    // Takes over the frame.
    void SetFrame(QWidget* frame) { m_frame = frame; }
    // Stores the flag alone: while it is made or its record read, before windows are to be applied.
    void SetVisibleFlag(bool visible) { m_bVisible = visible; }

private:
    friend class CUISupport;

    CModel* m_owner = nullptr;
    bool m_bVisible = true;
    QPointer<QWidget> m_frame;
    // The workspaces whose lists hold it.
    std::vector<CUISupport*> m_lists;
};

// A floating panel's descriptor: its mini frame and the panel's view over the frame's client area. The
// panels' own code registers the makers of both by the descriptor's kind; until one is registered a
// plain stand-in frame with an empty view serves. The frame's close box does not close the frame: it
// only reports.
class CDescriptorPanelView : public CDescriptorBaseClass {
public:
    using CloseNotice = std::function<void()>;
    struct SWindows {
        QWidget* frame = nullptr;
        QWidget* view = nullptr;
    };
    // Makes the frame in the parent at the rectangle (the parent's coordinates) and the view in it.
    using WindowsCreator =
        std::function<SWindows(CDescriptorPanelView& descriptor, QWidget* parent, const RECT& rect)>;

    // Held while a page that the panels would cover shows, a wizard's: the panels open until then go out of
    // sight, those opened while it shows stay, and as the last holder goes the panels come back where they
    // stood, as the page then shown shows panels.
    class CStepAside {
    public:
        CStepAside();
        ~CStepAside();
        CStepAside(const CStepAside&) = delete;
        CStepAside& operator=(const CStepAside&) = delete;
    };
    // Whether a page keeps the panels aside now.
    static bool AreSteppedAside();

    CDescriptorPanelView(QString caption, QSize size, std::string kind = {});
    // Only deletes the windows: a kind with cleanup of its own runs it from its own destructor, where
    // its OnDestroyingWindows is still reached.
    ~CDescriptorPanelView() override;

    // The maker of the windows of the descriptors of the kind (their class name); returns the previous one.
    static WindowsCreator SetWindowsCreator(const std::string& kind, WindowsCreator creator);
    // Every panel descriptor alive, also those that the commands keeping their panels made before the
    // workspace existed: the workspace takes them into its list as it is made.
    static const std::vector<CDescriptorPanelView*>& GetAll();
    // Whether a panel of the kind has its windows: open, also while a page keeps it out of sight.
    static bool IsOpen(const std::string& kind);

    const std::string& GetWindowsKind() const { return m_kind; }
    const QString& GetCaption() const { return m_caption; }
    QSize GetSize() const { return m_size; }
    void SetCloseNotice(CloseNotice notice) { m_closeNotice = std::move(notice); }
    const CloseNotice& GetCloseNotice() const { return m_closeNotice; }
    // The frame with the view in it where the user last left a panel of its kind (kept across starts),
    // else at the corner given (screen coordinates for a frame of its own), else where it covers least of
    // what a person watches in the parent's main window; false when it cannot be made.
    bool CreateWindows(QWidget* parent, std::optional<POINT> corner = std::nullopt);
    // Shows or hides the frame, when there is one. A hidden frame placed where it covers least, and not
    // moved by the user since, shows at such a place anew: the main window may have changed meanwhile.
    // Shown while the page keeps the panels out of sight, it stays in sight until a page shows them.
    void ShowFrame(bool show);
    // The view, or null before it is made and after it is gone.
    QWidget* GetView() const { return m_view.data(); }
    // The kind's OnDestroyingWindows, then the windows go.
    void DestroyWindows() override;
    // Shown as the window manager shows floating panels now, or in sight where ShowFrame showed it.
    void Show() override;
    // Whether opening the panel shows it.
    virtual bool IsShownAsPanel() const;
    // The top-left corner of the frame on the screen, where the panel opens again; (0, 0) without one.
    POINT GetPosition() const override;
    // The same for a panel opened again, unless it still stands where it was placed to cover least: such
    // a panel finds its place anew for the main window as it is then. None without a frame.
    std::optional<POINT> PositionToOpenAgainAt() const;

protected:
    void SetCaption(QString caption) { m_caption = std::move(caption); }
    void SetSize(QSize size) { m_size = size; }
    void SetWindowsKind(std::string kind) { m_kind = std::move(kind); }
    // Whether the page shows floating panels now (the window manager shows them and no page keeps them
    // aside), or ShowFrame showed this one while the page kept them out of sight.
    bool IsToBeInSight();
    // What a kind does once its windows exist.
    virtual void OnWindowsCreated() {}
    // What a kind does before its windows go. A kind that overrides it calls DestroyWindows from its
    // own destructor.
    virtual void OnDestroyingWindows() {}

private:
    class CPanelFrame;

    // The view goes first, then the frame.
    void DeleteWindows();
    static bool PageShowsPanels();

    QString m_caption;
    QSize m_size;
    std::string m_kind;
    QPointer<QWidget> m_view;
    CloseNotice m_closeNotice;
    // Where the program last put the frame, and whether it chose that place itself.
    std::shared_ptr<QPoint> m_givenCorner = std::make_shared<QPoint>();
    bool m_placedWhereItCoversLeast = false;
    // Whether the frame was shown while the page kept the panels out of sight.
    bool m_openedWherePanelsHide = false;
};

class CDescriptorPhaseView : public CDescriptorPanelView {
public:
    CDescriptorPhaseView()
        : CDescriptorPanelView(QStringLiteral("Phase"), QSize(270, 320), "CDescriptorPhaseView") {}
};

class CDescriptorViewerOptionsView : public CDescriptorPanelView {
public:
    // The preferences flag chooses between the sheet's two modes.
    explicit CDescriptorViewerOptionsView(bool preferences)
        : CDescriptorPanelView(QStringLiteral("Viewer options"), QSize(295, 235),
                               "CDescriptorViewerOptionsView"),
          m_bPreferences(preferences) {}
    bool IsPreferences() const { return m_bPreferences; }
    // Frame and sheet are shown once, when they are made; applying the workspace leaves them.
    QWidget* GetWindow() const override { return nullptr; }
    void Show() override {}

private:
    bool m_bPreferences;
};

class CDescriptorProgressView : public CDescriptorPanelView {
public:
    explicit CDescriptorProgressView(int kind)
        : CDescriptorPanelView(QStringLiteral("Progress"), QSize(400, 170)), m_nKind(kind) {}
    int GetKind() const { return m_nKind; }
    bool MoveWindowTo(int, const RECT&) override { return true; }
    bool IsOwnedByModel() const override { return true; }
    // Always shown, whatever the window manager shows of other panels.
    void Show() override { ShowWindow(kShowCommand); }

private:
    int m_nKind;
};
