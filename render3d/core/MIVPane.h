#pragma once
// One pane of an image window: what it shows (its description and rectangle), where it draws (the
// viewer window and its device context), the viewer's context and state, and the hidden window that
// covers it while the 3-D renderer draws it. Windows live on the GUI thread only: a pane drawn on
// another thread has its window made or removed there through the bus, and waits for it.

#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptive.h"
#include "platform/classlib/CString.h"
#include "render3d/core/MIVROISets.h"
#include "render3d/core/MIVState.h"

#include <QPointer>

#include <memory>
#include <mutex>

class CDC;
class CIToolCtrl_Progress;
class CMIVContext;
class CNDGenericRange;
class QWidget;

class CMIVPane : public CLSubscriber, public CLPublisher {
public:
    explicit CMIVPane(const CMIVPaneDescr& descr);
    // Removes the hidden window first, on the GUI thread.
    ~CMIVPane() override;
    CMIVPane(const CMIVPane&) = delete;
    CMIVPane& operator=(const CMIVPane&) = delete;

    // The viewer window the pane lies in and the device context Draw paints; neither is owned.
    void SetTarget(QWidget* parent, CDC* dc);
    QWidget* GetParentWindow() const { return m_parent; }
    // Whether the pane draws into the view it lies in, where the marks for editing belong: a picture
    // drawn apart from any view (Snap, the snapshots) or a print goes without them.
    bool DrawsMarksOn(const CDC& dc) const;
    CDC* GetDeviceContext() const { return m_dc; }
    void SetContext(CMIVContext* context) { m_context = context; }
    CMIVContext* GetContext() const { return m_context; }
    void SetState(CMIVState* state) { m_state = state; }
    CMIVState* GetState() const { return m_state; }

    const CMIVPaneDescr& GetDescr() const { return m_descr; }
    // Takes the six words of the description; the rectangle stays.
    void SetDescr(const CMIVPaneDescr& descr) { m_descr = descr; }
    const RECT& GetRect() const { return m_descr.rect; }
    // Moves the hidden window onto the new inner rectangle.
    void SetRect(const RECT& rect);
    // The pane's rectangle shrunk by 2 pixels on each side.
    RECT GetInnerRect() const {
        const RECT& r = m_descr.rect;
        return RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    }
    // True inside the inner rectangle.
    bool HitTest(int32_t x, int32_t y) const;
    // What the pane shows in words: "Selection" for plain channel data.
    CString GetTitle() const;

    // The ROI set the pane shows beside its image; e_ROISET_NONE for none.
    EROISet GetAuxiliaryViewKind() const { return m_auxiliaryViewKind; }
    void SetAuxiliaryViewKind(EROISet kind) { m_auxiliaryViewKind = kind; }
    // The ROI set the pane draws over its image for the person to see, not to edit, under the one it
    // shows and edits; e_ROISET_NONE for none.
    EROISet GetShownOnlyKind() const { return m_shownOnlyKind; }
    void SetShownOnlyKind(EROISet kind) { m_shownOnlyKind = kind; }

    // Null while the pane has no parent window.
    QWidget* GetHiddenWindow() const;
    void ShowHiddenWindow(bool show);
    // Makes the hidden window when wanted and the pane has a parent, removes it when not wanted.
    void EnsureHiddenWindow(bool wanted);

    // Fills the full rectangle with the context's background (its foreground when printing) and
    // completes the progress; the update range names the part of the image that changed, null for all.
    virtual void Draw(const CNDGenericRange* updateRange, CIToolCtrl_Progress* progress);
    // The 2-pixel frame around the current pane (the state's, else the context's) in the viewer window;
    // nothing when printing or without a window.
    void DrawSelectionFrame();
    // Draws the pane without its window into the area of another context (a printer's, a bitmap's), the
    // area taking the place of the inner rectangle; the pane's rectangle and target stay. Called under
    // the context's lock, as the strategies paint.
    void DrawInto(CDC& dc, const RECT& area);

    // Makes or removes this pane's hidden window as the request asks; other messages pass.
    void OnMessage(CLSubscriptive* message) override;

protected:
    std::recursive_mutex& Lock() { return m_lock; }
    bool IsCurrentPane() const;

private:
    // Publish the request on the GUI thread and return once it is done there.
    void RequestHiddenWindow();
    void RequestDestroyHiddenWindow();
    template <class Request> void Request();
    void CreateHiddenWindow();
    void DestroyHiddenWindow();

    CMIVPaneDescr m_descr;
    QWidget* m_parent = nullptr;
    // The viewer window deletes its children when it goes first: the pointer then turns null.
    QPointer<QObject> m_hiddenWindow;
    CDC* m_dc = nullptr;
    CMIVContext* m_context = nullptr;
    CMIVState* m_state = nullptr;
    EROISet m_auxiliaryViewKind = e_ROISET_NONE;
    EROISet m_shownOnlyKind = e_ROISET_NONE;
    std::recursive_mutex m_lock;
};

// The requests a pane sends itself to have its hidden window made or removed on the GUI thread.
class TM_APPLOGIC_Local_ConstructHiddenPaneWindow : public CLSubscriptive {
public:
    explicit TM_APPLOGIC_Local_ConstructHiddenPaneWindow(CMIVPane* pane) : m_pane(pane) {}
    CMIVPane* m_pane;
};

class TM_APPLOGIC_Local_DestructHiddenPaneWindow : public CLSubscriptive {
public:
    explicit TM_APPLOGIC_Local_DestructHiddenPaneWindow(CMIVPane* pane) : m_pane(pane) {}
    CMIVPane* m_pane;
};
