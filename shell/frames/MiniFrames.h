#pragma once
// The small tool windows the floating panels sit in: one class per panel, each creatable by class name.
// A panel's frame never closes itself: its close box tells the owner of the panel, whose GUI action
// hides the panel. The frames pass their panels' notifications up and keep the activation guard.

#include "platform/NotifyHeader.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "shell/core/WindowMessage.h"
#include "workspace/core/DualMonitorPositioning.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>

class CDescriptorButtonBar;
class CUISupport;

// The messages the frames answer, numbered as Windows does.
namespace mini_frame_messages {
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT HTCAPTION = 2;
constexpr UINT HTBORDER = 18;
constexpr UINT WA_INACTIVE = 0;
} // namespace mini_frame_messages

// A new window of the registered class of that name; null when there is none or it is no window.
QWidget* CreateWindowByClassName(std::string_view className);

class CMiniFrameWnd : public QWidget, public CObject, public CMessageWindow {
    DECLARE_DYNAMIC(CMiniFrameWnd)

public:
    CMiniFrameWnd();

    // A new frame of the registered mini-frame class of that name, or null.
    static CMiniFrameWnd* CreateByClassName(std::string_view className);

    // Makes the tool window of the parent with the caption and the rectangle (screen coordinates),
    // then runs the frame's creation; false, with no window shown, when that fails.
    bool Create(const QString& caption, const RECT& rect, QWidget* parent);

    // The activation guard: 1087 makes the next caption activation be swallowed once.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A notification of the hosted panel: by default sent on to the parent; answers 1.
    virtual BOOL OnNotify(WPARAM wParam, const NMHDR* header);

protected:
    // The frame's own creation after the window exists; false fails the creation.
    virtual bool OnCreate() { return true; }
    // The close box or a close request; by default the frame goes.
    virtual void OnClose() { deleteLater(); }
    // Frames without the activation guard process every activation.
    void SetActivationGuard(bool guard) { m_bGuard = guard; }
    // Sends the parent the notification (this window, id, code) under wParam id.
    void NotifyParent(UINT id, UINT code);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    BYTE m_activationPass = 1;
    bool m_bGuard = true;
};

// A panel's frame: placed on the chosen monitor, its caption from its help entry, its close box
// reported to the parent as (panel id, closed code).
class CMiniFramePanel : public CMiniFrameWnd, public CDualMonitorPositioning {
    DECLARE_DYNAMIC(CMiniFramePanel)

public:
    struct SClosedNotice {
        UINT id;
        UINT code;
    };
    // The dialog help file's entry whose head replaces the caption (empty: the creator's caption stays),
    // and what the close box sends (none: nothing).
    CMiniFramePanel(CString helpEntry, std::optional<SClosedNotice> closed);

    const CString& GetHelpEntry() const { return m_helpEntry; }

protected:
    bool OnCreate() override;
    void OnClose() override;

private:
    CString m_helpEntry;
    std::optional<SClosedNotice> m_closed;
};

#define VARNOK_PANEL_MINI_FRAME(class_name)                                                                  \
    class class_name : public CMiniFramePanel {                                                              \
        DECLARE_DYNCREATE(class_name)                                                                        \
                                                                                                             \
    public:                                                                                                  \
        class_name();                                                                                        \
    };

// The phase panel's frame: its close box sends (35059, 35306).
VARNOK_PANEL_MINI_FRAME(CMiniFramePhase)
// The panels' frames whose actions take their closed notice by the panels' own ids.
VARNOK_PANEL_MINI_FRAME(CMiniFrameWelvar)
VARNOK_PANEL_MINI_FRAME(CMiniFrameExpansion)
VARNOK_PANEL_MINI_FRAME(CMiniFrameFormat)
VARNOK_PANEL_MINI_FRAME(CMiniFrameSpeed)
VARNOK_PANEL_MINI_FRAME(CMiniFramePinhole)
VARNOK_PANEL_MINI_FRAME(CMiniFrameSeriesScan)
VARNOK_PANEL_MINI_FRAME(CMiniFrameZoom)
VARNOK_PANEL_MINI_FRAME(CMiniFrameZPos)
VARNOK_PANEL_MINI_FRAME(CMiniFrameXYStage)
VARNOK_PANEL_MINI_FRAME(CMiniFrameReplications)
VARNOK_PANEL_MINI_FRAME(CMiniFrameIPSView)
VARNOK_PANEL_MINI_FRAME(CMiniFrameSequential)
VARNOK_PANEL_MINI_FRAME(CMiniFrameSignal)
VARNOK_PANEL_MINI_FRAME(CMiniFrameSignalExtDyn)

#undef VARNOK_PANEL_MINI_FRAME

// The viewer options' frame: a close request goes to every window inside, which closes itself.
class CMiniFrameViewerOptions : public CMiniFramePanel {
    DECLARE_DYNCREATE(CMiniFrameViewerOptions)

public:
    CMiniFrameViewerOptions();

protected:
    void OnClose() override;
};

// The progress view's frame: centred on the chosen monitor; a close asks the main frame to hide it.
class CMiniFrameProgressView : public CMiniFramePanel {
    DECLARE_DYNCREATE(CMiniFrameProgressView)

public:
    CMiniFrameProgressView();

protected:
    bool OnCreate() override;
    void OnClose() override;
};

// The hardware-initialisation frame: it makes its view by class name over its client area and stands
// in the middle of the screen.
class CMiniFrameHWInit : public CMiniFramePanel {
    DECLARE_DYNCREATE(CMiniFrameHWInit)

public:
    static constexpr int kWidth = 300, kHeight = 320;

    CMiniFrameHWInit();
    QWidget* GetView() const { return m_view; }

    // Runs the hardware's initialisation while the frame, in the middle of the screen, lists the
    // devices as they report; the frame goes when the initialisation ends, also by an error.
    static void ShowWhile(const std::function<void()>& initialize);

protected:
    bool OnCreate() override;

private:
    QWidget* m_view = nullptr;
};

// The laser-control frame: with an owner it reports its close (35268) and its panel's notifications
// there; without one it goes on its close and on its panel's 35268.
class CMiniFrameMPControl : public CMiniFramePanel {
    DECLARE_DYNCREATE(CMiniFrameMPControl)

public:
    static constexpr UINT kClosedCode = 35268;

    CMiniFrameMPControl();
    void SetOwner(QWidget* owner) { m_owner = owner; }
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;

protected:
    void OnClose() override;

private:
    QPointer<QWidget> m_owner;
};

// The multiband test window: it makes its view by class name and closes as any window does.
class CMiniFrameMultiBand : public CMiniFramePanel {
    DECLARE_DYNCREATE(CMiniFrameMultiBand)

public:
    CMiniFrameMultiBand();
    QWidget* GetView() const { return m_view; }

protected:
    bool OnCreate() override;
    void OnClose() override { deleteLater(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_view = nullptr;
};

// A floating user button bar. Its close and context menu are ignored; only the system close (the
// close box) removes the bar, and not while the workspace is customised.
class CMiniFrameButtonBar : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameButtonBar)

public:
    void SetBarId(int id) { m_barId = id; }
    int GetBarId() const { return m_barId; }
    void SetDescriptor(CDescriptorButtonBar* descriptor) { m_descriptor = descriptor; }
    // The workspace the bar belongs to; the main frame's by default.
    void SetUISupport(CUISupport* support) { m_support = support; }
    // Every floating user bar from now on gets a frame of this class: a tool window of its own above
    // the main window, which the main window's docks and documents never cover.
    static void RegisterAsFloatingFrames();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;

protected:
    void OnClose() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    bool IsCustomizing() const;
    void RemoveBar();

    int m_barId = 0;
    CDescriptorButtonBar* m_descriptor = nullptr;
    CUISupport* m_support = nullptr;
};

// The pop-up a hardware panel opens beside a knob, kept on the screen; it tells its owner once when
// it loses the activation (35337, 35338).
class CMiniFramePanelHWCtrl : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMiniFramePanelHWCtrl)

public:
    static constexpr UINT kDeactivatedId = 35337, kDeactivatedCode = 35338;

    // 110 x 200 with its bottom edge at y.
    bool Create(QWidget* owner, int x, int y);
    // 200 x 110 with its bottom edge at y.
    void MoveTo(int x, int y);
    RECT GetRect() const { return m_rect; }
    // Moves the rectangle left so that it ends at the desktop's right edge when it crosses it.
    static RECT ClipToScreen(RECT rect, LONG desktopRight);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;

protected:
    void OnClose() override {}

private:
    void ApplyRect();

    RECT m_rect{0, 0, 0, 0};
    BYTE m_notifyOnDeactivation = 1;
    QPointer<QWidget> m_owner;
};
