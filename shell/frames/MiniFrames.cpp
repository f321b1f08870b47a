/*
 * Implements the floating tool windows around panels, and the translation between Qt events and
 * the Windows-style messages that the panels speak. Create makes the window, then calls the
 * virtual OnCreate, where a frame places itself, takes its caption or builds its view. Incoming
 * messages and deactivations pass through event into the virtual WindowProc or OnNotify, whose
 * answer 0 from WindowProc means swallowed and 1 means carry on. A close is refused at the Qt
 * level and handed to the frame's own handling, which may notify a parent or owner, delete the
 * frame later or do nothing.
 */
#include "shell/frames/MiniFrames.h"

#include "foundation/gui/WindowMessage.h"
#include "shell/frames/FrameMain.h"
#include "workspace/core/ButtonBar.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DialogHelpReader.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <memory>

using namespace mini_frame_messages;

QWidget* CreateWindowByClassName(std::string_view className) {
    // The smart pointer owns the new object until the cast proves it a widget. An object of
    // another kind is destroyed on return, and null is the answer.
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(className));
    auto* window = dynamic_cast<QWidget*>(object.get());
    // From here on the caller owns the window.
    if (window != nullptr)
        object.release();
    return window;
}

IMPLEMENT_DYNAMIC(CMiniFrameWnd, CObject)

CMiniFrameWnd::CMiniFrameWnd() : QWidget(nullptr, Qt::Tool) {}

CMiniFrameWnd* CMiniFrameWnd::CreateByClassName(std::string_view className) {
    // Same hand-over as in CreateWindowByClassName, but a widget that is not a mini frame is
    // refused too.
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(className));
    auto* frame = dynamic_cast<CMiniFrameWnd*>(object.get());
    if (frame != nullptr)
        object.release();
    return frame;
}

// The flags are passed along with the parent because the one-argument setParent would clear them
// and embed the frame as a plain child. Changing the parent also hides a widget, and nothing here
// shows it, so the caller has to call show.
bool CMiniFrameWnd::Create(const QString& caption, const RECT& rect, QWidget* parent) {
    // The frame stays a tool window of its parent's window.
    setParent(parent, windowFlags() | Qt::Tool);
    setWindowTitle(caption);
    // Right and bottom are exclusive: {0, 0, 300, 320} gives a window of 300 x 320.
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Last, so that an override finds the caption and geometry in place and can replace them.
    return OnCreate();
}

LRESULT CMiniFrameWnd::WindowProc(UINT message, WPARAM, LPARAM) {
    // Without the guard every message is answered with 1, and the pass counter is left alone.
    if (!m_bGuard)
        return 1;
    // Arms the guard: the next kMessageNcActivate answers 0 and disarms it, the one after that
    // answers 1 again. The counter starts at 1, so nothing is swallowed before a first popup.
    if (message == kMessageBeforePopup) {
        m_activationPass = 0;
        return 0;
    }
    if (message == kMessageNcActivate && m_activationPass == 0) {
        // The popup of a control takes the activation once; the caption keeps its look.
        m_activationPass = 1;
        return 0;
    }
    return 1;
}

BOOL CMiniFrameWnd::OnNotify(WPARAM wParam, const NMHDR* header) {
    // The parent's answer is not passed back; the sender gets TRUE in any case.
    SendMessage(parentWidget(), WM_NOTIFY, wParam, PointerParam(header));
    return TRUE;
}

void CMiniFrameWnd::NotifyParent(UINT id, UINT code) {
    SendNotify(parentWidget(), this, id, code);
}

bool CMiniFrameWnd::event(QEvent* event) {
    // Qt's deactivation is offered to the virtual WindowProc as a caption activation with FALSE,
    // so derived frames see it too. On 0 the event ends here and QWidget never handles it.
    if (event->type() == QEvent::WindowDeactivate && WindowProc(kMessageNcActivate, FALSE, 0) == 0)
        return true;
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        // A notification carries its header's address in the LPARAM and goes to OnNotify; other
        // messages go to WindowProc. The result is written into the event, where the sender can
        // read it.
        if (message.Message() == WM_NOTIFY)
            message.SetResult(OnNotify(message.WParam(), ParamPointer<const NMHDR>(message.LParam())));
        else
            message.SetResult(WindowProc(message.Message(), message.WParam(), message.LParam()));
        return true;
    }
    return QWidget::event(event);
}

void CMiniFrameWnd::closeEvent(QCloseEvent* event) {
    // An accepted close event would make Qt hide the window; ignoring it leaves the outcome to
    // OnClose alone.
    event->ignore();
    OnClose();
}

IMPLEMENT_DYNAMIC(CMiniFramePanel, CMiniFrameWnd)

CMiniFramePanel::CMiniFramePanel(CString helpEntry, std::optional<SClosedNotice> closed)
    : m_helpEntry(std::move(helpEntry)), m_closed(closed) {}

bool CMiniFramePanel::OnCreate() {
    // Placement runs after Create has set the rectangle, so it may move the frame away from the
    // caller's position.
    PlaceWindow(this);
    // With an empty help entry the caption given to Create stays; otherwise the entry's head
    // overwrites it.
    if (!m_helpEntry.IsEmpty()) {
        CString head;
        CDialogHelpReader::GetInstance().GetDialogHead(m_helpEntry, head);
        setWindowTitle(QString::fromStdWString(head.Str()));
    }
    return true;
}

void CMiniFramePanel::OnClose() {
    // Without a notice the close box has no effect, and the frame stays open.
    if (m_closed)
        NotifyParent(m_closed->id, m_closed->code);
}

// Defines a panel frame's class registration and its constructor. The L## pastes the wide prefix
// onto the literal, so "Dialog_Zoom" arrives as L"Dialog_Zoom"; the help entry must therefore be a
// plain string literal, not a variable.
#define VARNOK_IMPLEMENT_PANEL_MINI_FRAME(class_name, help_entry, closed)                                    \
    IMPLEMENT_DYNCREATE(class_name, CMiniFramePanel)                                                         \
    class_name::class_name() : CMiniFramePanel(CString(L##help_entry), closed) {}

namespace {
constexpr std::optional<CMiniFramePanel::SClosedNotice> kNoNotice;
}

// The parentheses around the notice are needed: the preprocessor would otherwise split the
// argument at the comma inside the braces.
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFramePhase, "Dialog_Phase",
                                  (CMiniFramePanel::SClosedNotice{35059, 35306}))
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameWelvar, "Dialog_Welvar", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameExpansion, "Dialog_Polarization_FW", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameFormat, "Dialog_Format", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameSpeed, "Dialog_Speed", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFramePinhole, "Dialog_Pinhole", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameSeriesScan, "Dialog_Series_Scan_Control", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameZoom, "Dialog_Zoom", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameZPos, "", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameXYStage, "Dialog_Stage_Control", kNoNotice)
// The replications' caption is chosen by its descriptor from the scanner's mode.
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameReplications, "", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameIPSView, "", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameSequential, "", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameSignal, "Dialog_Signal", kNoNotice)
VARNOK_IMPLEMENT_PANEL_MINI_FRAME(CMiniFrameSignalExtDyn, "Dialog_Signal_ExtDyn", kNoNotice)

#undef VARNOK_IMPLEMENT_PANEL_MINI_FRAME

IMPLEMENT_DYNCREATE(CMiniFrameViewerOptions, CMiniFramePanel)

CMiniFrameViewerOptions::CMiniFrameViewerOptions() : CMiniFramePanel(CString(), kNoNotice) {}

// The base's OnClose is not called, so no notice goes to the parent from here.
void CMiniFrameViewerOptions::OnClose() {
    // Every window inside, visible or not, handles its own close; the frame stays.
    for (QWidget* child : findChildren<QWidget*>())
        child->close();
}

IMPLEMENT_DYNCREATE(CMiniFrameProgressView, CMiniFramePanel)

CMiniFrameProgressView::CMiniFrameProgressView() : CMiniFramePanel(CString(), kNoNotice) {}

namespace {
void CentreOnScreen(QWidget& window) {
    // Without a screen the window keeps its place. The available area leaves out desktop bars, and
    // moveCenter keeps the size: 300 x 320 in an area of 1920 x 1040 at the origin lands at (810,
    // 360).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed = window.geometry();
        placed.moveCenter(screen->availableGeometry().center());
        window.setGeometry(placed);
    }
}
} // namespace

bool CMiniFrameProgressView::OnCreate() {
    // The base places the frame first; centring comes afterwards and overrides that position.
    CMiniFramePanel::OnCreate();
    CentreOnScreen(*this);
    return true;
}

IMPLEMENT_DYNCREATE(CMiniFrameHWInit, CMiniFramePanel)

CMiniFrameHWInit::CMiniFrameHWInit() : CMiniFramePanel(CString(), kNoNotice) {}

bool CMiniFrameHWInit::OnCreate() {
    CMiniFramePanel::OnCreate();
    // A second Create keeps the view made by the first. If the class name yields no window, the
    // frame stays empty but its creation still succeeds.
    if (m_view == nullptr) {
        m_view = CreateWindowByClassName("CViewHWInit");
        if (m_view != nullptr) {
            // The frame becomes the view's parent and deletes it with itself.
            m_view->setParent(this);
            m_view->setGeometry(rect());
            // Sent once the view has its parent and size, so that its creation handler can count
            // on both.
            SendMessage(m_view, WM_CREATE, 0, 0);
            m_view->show();
        }
    }
    CentreOnScreen(*this);
    return true;
}

void CMiniFrameHWInit::ShowWhile(const std::function<void()>& initialize) {
    // Lives on the stack, so it also goes when initialize throws. That depends on this class
    // keeping the panel's OnClose, which does nothing without a notice; the base frame's
    // deleteLater must not reach a stack object.
    CMiniFrameHWInit frame;
    if (frame.Create(QStringLiteral("Hardware Initialization"), RECT{0, 0, kWidth, kHeight}, nullptr)) {
        // User input is left out of this round of events, so no click or key can start a command
        // before the initialisation has run.
        frame.show();
        // On the screen before the initialisation holds the GUI thread; the view paints each line itself.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Outside the test above: the initialisation runs even if the frame could not be made.
    initialize();
}

void CMiniFrameProgressView::OnClose() {
    // The main frame destroys this frame: later, so that the close has ended first.
    if (CFrameMain* main = CFrameMain::GetMainFrame())
        QTimer::singleShot(0, main, [main] { main->CloseProgressWindow(); });
}

IMPLEMENT_DYNCREATE(CMiniFrameMPControl, CMiniFramePanel)

CMiniFrameMPControl::CMiniFrameMPControl() : CMiniFramePanel(CString(L"MPControl_Dialog"), kNoNotice) {}

BOOL CMiniFrameMPControl::OnNotify(WPARAM wParam, const NMHDR* header) {
    // The owner pointer clears itself when the owner is destroyed, and the frame then behaves as
    // one without an owner. Deletion is deferred because the panel inside may still be in the
    // middle of sending this notification.
    if (m_owner)
        SendMessage(m_owner, WM_NOTIFY, wParam, PointerParam(header));
    else if (header != nullptr && header->code == kClosedCode)
        deleteLater();
    return TRUE;
}

void CMiniFrameMPControl::OnClose() {
    // With an owner the frame only reports and stays; removing it is left to the owner.
    if (m_owner)
        SendNotify(m_owner, this, 0, kClosedCode);
    else
        deleteLater();
}

IMPLEMENT_DYNCREATE(CMiniFrameMultiBand, CMiniFramePanel)

CMiniFrameMultiBand::CMiniFrameMultiBand() : CMiniFramePanel(CString(), kNoNotice) {
    // Guard off: deactivations reach QWidget unfiltered.
    SetActivationGuard(false);
}

bool CMiniFrameMultiBand::OnCreate() {
    CMiniFramePanel::OnCreate();
    if (m_view == nullptr) {
        m_view = CreateWindowByClassName("CViewMultiband");
        if (m_view != nullptr) {
            m_view->setParent(this);
            m_view->setGeometry(rect());
            m_view->show();
        }
    }
    return true;
}

void CMiniFrameMultiBand::resizeEvent(QResizeEvent* event) {
    // The view is null until OnCreate has made it, and stays null if its class gives no window.
    if (m_view != nullptr)
        m_view->setGeometry(rect());
    CMiniFramePanel::resizeEvent(event);
}

IMPLEMENT_DYNCREATE(CMiniFrameButtonBar, CMiniFrameWnd)

void CMiniFrameButtonBar::RegisterAsFloatingFrames() {
    CDescriptorButtonBar::SetFloatingFrameCreator(
        [](QWidget* parent, const RECT& screen, CDescriptorButtonBar& bar) -> QWidget* {
            auto frame = std::make_unique<CMiniFrameButtonBar>();
            // If the creation fails, the smart pointer destroys the frame. The id and descriptor
            // are set only after success, so they still hold their defaults while OnCreate runs.
            if (!frame->Create(QString::fromStdWString(bar.GetName().GetString()), screen, parent))
                return nullptr;
            frame->SetBarId(bar.GetId());
            frame->SetDescriptor(&bar);
            return frame.release();
        });
}

bool CMiniFrameButtonBar::IsCustomizing() const {
    const CUISupport* support = m_support;
    // A workspace set by SetUISupport wins over the main frame's. With neither, the bar counts as
    // not being customised.
    if (support == nullptr)
        if (CFrameMain* main = CFrameMain::GetMainFrame())
            support = main->GetDescriptorSurface();
    return support != nullptr && support->IsCustomizeMode();
}

void CMiniFrameButtonBar::RemoveBar() {
    CUISupport* support = m_support;
    if (support == nullptr)
        if (CFrameMain* main = CFrameMain::GetMainFrame())
            support = main->GetDescriptorSurface();
    // Without a workspace or a descriptor there is nothing to remove, and the frame stays.
    if (support == nullptr || m_descriptor == nullptr)
        return;
    // The bar's descriptor owns this frame: it goes after the close has ended.
    QPointer<CMiniFrameButtonBar> self(this);
    QTimer::singleShot(0, qApp, [self, support] {
        // Both are tested again because the frame may have been destroyed, or its descriptor
        // cleared, before the timer fires.
        if (self && self->m_descriptor != nullptr)
            support->RemoveElement(*self->m_descriptor);
    });
}

LRESULT CMiniFrameButtonBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // These cases hold in both modes; what falls through to the default is decided by whether the
    // workspace is being customised.
    switch (message) {
    case WM_CONTEXTMENU:
    case WM_CLOSE:
        return 0;
    case kMessageBeforePopup:
    case kMessageNcActivate:
        return CMiniFrameWnd::WindowProc(message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        if (wParam == HTBORDER)
            return 0;
        // A press on the caption does not start a move here: the parent gets the bar's id and the
        // cursor position in lParam and takes over.
        if (wParam == HTCAPTION) {
            activateWindow();
            SendWindowMessage(parentWidget(), kMessageMoveDocked, WPARAM(m_barId), lParam);
            return 0;
        }
        return 1;
    default:
        break;
    }
    if (!IsCustomizing()) {
        // The low four bits of a system command are reserved for Windows, so they are masked off:
        // 0xF063 & 0xFFF0 is 0xF060, SC_CLOSE.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
            RemoveBar();
            return 0;
        }
        return 1;
    }
    if (message == WM_SETCURSOR) {
        // The main frame picks up the button under the cursor.
        if (HIWORD(lParam) == WM_LBUTTONDOWN)
            SendWindowMessage(CFrameMain::GetMainFrame(), WM_SETCURSOR, wParam, lParam);
        return 0;
    }
    return 1;
}

BOOL CMiniFrameButtonBar::OnNotify(WPARAM wParam, const NMHDR* header) {
    // While customising, a button's notification is not run as a command. It is turned into the
    // same WM_SETCURSOR that WindowProc forwards, with the press in the high word: MAKELONG(0,
    // 0x0201) is 0x02010000.
    if (IsCustomizing())
        SendWindowMessage(CFrameMain::GetMainFrame(), WM_SETCURSOR, wParam,
                          LPARAM(MAKELONG(0, WM_LBUTTONDOWN)));
    else
        SendMessage(parentWidget(), WM_NOTIFY, wParam, PointerParam(header));
    return FALSE;
}

void CMiniFrameButtonBar::closeEvent(QCloseEvent* event) {
    // The frame stays for now in either case; a removal comes later through RemoveBar's timer.
    event->ignore();
    // The close box is the system close; a close asked for by code is WM_CLOSE, which the bar ignores.
    WindowProc(event->spontaneous() ? WM_SYSCOMMAND : WM_CLOSE, event->spontaneous() ? SC_CLOSE : 0, 0);
}

IMPLEMENT_DYNCREATE(CMiniFramePanelHWCtrl, CMiniFrameWnd)

RECT CMiniFramePanelHWCtrl::ClipToScreen(RECT rect, LONG desktopRight) {
    const LONG width = rect.right - rect.left;
    // With the edge at 1920, left 1850 and right 1960 become 1810 and 1920, the width staying 110.
    // A rectangle that starts at or beyond the edge is left alone, as are the top and bottom.
    if (rect.right > desktopRight && rect.left < desktopRight) {
        rect.right = desktopRight;
        rect.left = desktopRight - width;
    }
    return rect;
}

namespace {
LONG DesktopRight() {
    // The width serves as the right edge's coordinate, which fits a primary desktop starting at x
    // = 0.
    return CDualMonitorPositioning::PrimaryDesktopSize().cx;
}
} // namespace

bool CMiniFramePanelHWCtrl::Create(QWidget* owner, int x, int y) {
    // For x = 100 and y = 500 this is {100, 300, 210, 500}, before any clipping.
    m_rect = ClipToScreen(RECT{x, y - 200, x + 110, y}, DesktopRight());
    m_owner = owner;
    const bool created = CMiniFrameWnd::Create(QString(), m_rect, owner);
    ApplyRect();
    return created;
}

void CMiniFramePanelHWCtrl::MoveTo(int x, int y) {
    // Changes the shape as well as the place: x = 100 and y = 500 now give {100, 390, 300, 500}.
    m_rect = ClipToScreen(RECT{x, y - 110, x + 200, y}, DesktopRight());
    ApplyRect();
}

void CMiniFramePanelHWCtrl::ApplyRect() {
    // The pop-up keeps exactly its rectangle's size.
    const QRect placed(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    // The fixed size must change before the geometry, or the limits of the old 110 x 200 shape
    // would constrain the new 200 x 110 one.
    setFixedSize(placed.size());
    setGeometry(placed);
    update();
}

LRESULT CMiniFramePanelHWCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE) {
        // The flag is cleared before the send, so a further deactivation caused by the owner's
        // handler sends no second notice. Nothing in this class sets it again.
        if (m_owner && LOWORD(wParam) == WA_INACTIVE && m_notifyOnDeactivation == 1) {
            m_notifyOnDeactivation = 0;
            SendNotify(m_owner, this, kDeactivatedId, kDeactivatedCode);
        }
        return 0;
    }
    // Qt's deactivation arrives in this form from event. The base's guard answers first, then the
    // same loss of activation is replayed as WM_ACTIVATE, so the owner is told even when the guard
    // swallows the message.
    if (message == kMessageNcActivate && wParam == FALSE) {
        const LRESULT answer = CMiniFrameWnd::WindowProc(message, wParam, lParam);
        WindowProc(WM_ACTIVATE, WA_INACTIVE, 0);
        return answer;
    }
    return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL CMiniFramePanelHWCtrl::OnNotify(WPARAM wParam, const NMHDR* header) {
    // Goes to the owner kept by Create; once that is destroyed, notifications are dropped.
    if (m_owner)
        SendMessage(m_owner, WM_NOTIFY, wParam, PointerParam(header));
    return TRUE;
}
