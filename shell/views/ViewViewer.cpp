/*
 * Connects a viewer frame's image window model to painting and input. The model is not stored:
 * each handler asks the frame for it, so a frame that changes its model needs no notice here.
 * Mouse, wheel and key events go to the model's interactor, created on first need, and a right
 * click it declines opens the Send To menu. Menu choices and command messages meet in one
 * dispatcher, which passes them to the frame, the ROI commands or the command logic. The host
 * widgets at the end only fill their background and forward notifications to their parent.
 */
#include "shell/views/ViewViewer.h"

#include "automation/ModelApplication.h"
#include "automation/core/Interactor.h"
#include "automation/core/ModelDependend.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/PrintCommands.h"
#include "commands/cmd/SnapshotCommands.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/ErrorBox.h"
#include "controls/Button.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDImageCollection.h"
#include "platform/DialogHook.h"
#include "platform/dc/DC.h"
#include "platform/dc/MouseKeys.h"
#include "shell/core/WindowMessage.h"
#include "viewer/miv/MIVInteractor.h"
#include "workspace/core/DescriptorSurface.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <mutex>

namespace {

constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr COLORREF kPanelTextColor = RGB(90, 90, 90);
constexpr uint32_t kThreeDimensionalCytofluorogram = 16;
// Panes of the two-dimensional and three-dimensional cytofluorograms show no raw image.
constexpr uint32_t kCytofluorogramPanes = 8 | 16;

// These ids are private to this view; the graph pane uses some of the same numbers for other
// commands. They must stay outside the frame's and the ROI menu's ranges, which OnCommand tests
// first.
enum : UINT {
    kSnapAll = 36129,
    kSnapSelection = 36130,
    kRememberRaw = 36131,
    kRememberPaneSnapshot = 36132,
    kRememberViewerSnapshot = 36133,
    kPrintSelection = 36134,
    kPrintAll = 36135,
};

// The command behind a Send To entry, or null.
CCommand* NewSendToCommand(UINT id) {
    switch (id) {
    case kRememberRaw:
        return new CCmdRememberActivePaneImage();
    case kRememberPaneSnapshot:
        return new CCmdRememberActivePaneSnapShot();
    case kRememberViewerSnapshot:
        return new CCmdRememberViewerSnapShot();
    case kPrintSelection:
        return new CCmdPrintActivePane();
    case kPrintAll:
        return new CCmdPrint();
    case kSnapAll:
        return new CCmdSnap();
    case kSnapSelection:
        return new CCmdSnapActivePane();
    default:
        return nullptr;
    }
}

POINT PointOf(const QPointF& position) {
    const QPoint point = position.toPoint();
    return POINT{point.x(), point.y()};
}

// Whether the rendering shown takes long enough to deserve the wait cursor.
bool DrawsSlowly(const CMIVState& state) {
    // Either bit is enough: method 3 contains bit 2 and counts as slow, method 1 does not.
    constexpr int32_t kSlowRendering = 2 | 4;
    return (state.GetRenderingMethod() & kSlowRendering) != 0 ||
           (state.GetOverlayFlags() & kThreeDimensionalCytofluorogram) != 0;
}

} // namespace

bool CViewViewer::Create(QWidget* frame, const RECT& rect) {
    m_frame = frame;
    // The answer object gets a lookup instead of a pointer, so it asks for the model that the
    // frame holds at that moment.
    m_clientRectAnswer = std::make_unique<CClientRectAnswer>(*this, [this] { return GetImageViewerModel(); });
    setParent(frame);
    setObjectName(QStringLiteral("ImageView"));
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Without tracking, Qt would send moves only while a button is down, and the interactor would
    // miss plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    show();
    return true;
}

CModelImageViewer* CViewViewer::GetImageViewerModel() const {
    // A cast across from the widget to another base of the frame's class. Before Create the frame
    // is null, the cast gives null, and so does this method.
    const auto* holder = dynamic_cast<const CModelDependend*>(m_frame);
    return holder ? dynamic_cast<CModelImageViewer*>(holder->GetModel()) : nullptr;
}

// Creates the default interactor when the model has none and points it at the model on each call.
// An interactor of another type is returned as it is.
CInteractor* CViewViewer::GetInteractor() const {
    CModelImageViewer* model = GetImageViewerModel();
    if (!model)
        return nullptr;
    if (!model->GetInteractor())
        model->SetInteractor(std::make_unique<CMIVInteractor>());
    // The window's interactor follows the model it shows now.
    if (auto* viewer = dynamic_cast<CMIVInteractor*>(model->GetInteractor()))
        viewer->SetModel(static_cast<CMIVInteractionModel*>(model));
    return model->GetInteractor();
}

std::vector<QRect> CViewViewer::PicturePlaces() const {
    std::vector<QRect> places;
    // Places are widened to whole pixels, and QRect's corner is inclusive, hence the subtracted 1:
    // from 10.4 to 20.2 the rectangle covers pixels 10 to 20.
    if (CModelImageViewer* model = GetImageViewerModel())
        for (const SROIRect& place : model->ImagePlacesInPanes())
            places.emplace_back(QPoint(int(std::floor(place.left)), int(std::floor(place.top))),
                                QPoint(int(std::ceil(place.right)) - 1, int(std::ceil(place.bottom)) - 1));
    return places;
}

CViewerPaintModel* CViewViewer::GetPaintModel() {
    return GetImageViewerModel();
}

void CViewViewer::SetDrawingEnabled(int flag) {
    m_drawingEnabled = flag;
    if (CModelImageViewer* model = GetImageViewerModel())
        model->SetDrawingEnabled(flag != 0);
    // Only the value 1 asks for a repaint. The model, by contrast, is told that drawing is enabled
    // for any value but 0.
    if (flag == 1)
        Invalidate();
}

void CViewViewer::OnDraw(CDC& dc, const RECT& client) {
    CModelImageViewer* model = GetImageViewerModel();
    if (!model) {
        // A paint event cannot pass an error on: it is logged and shown, and only the background drawn.
        ShowErrorBox(CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Internal Error (LLASSERT)",
                                                                                 L"ViewViewer", __LINE__)));
        dc.FillSolidRect(client, RGB(192, 192, 192));
        return;
    }
    if (m_drawingEnabled == 1 && !model->IsInError()) {
        // The wait cursor is left out while tracking and for direct rendering, where it would
        // flicker during interaction.
        const bool wait =
            DrawsSlowly(model->GetState()) && !model->IsTracking() && !model->GetState().IsDirectRender();
        // Qt keeps override cursors on a stack, so the one set here must be matched by exactly one
        // restore; the constant keeps both tests alike.
        if (wait)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The model paints its panes; what lies around them is the panel's black.
        dc.FillSolidRect(client, RGB(0, 0, 0));
        // The channel tables are committed before the panes are painted, so that this paint
        // already uses them.
        model->CommitChannelLUTs();
        model->PaintView(dc, client, GetHandle());
        if (wait)
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    // The model's error is tested first and so wins over the flag. Without an error, 0 gives the
    // resize text and a value such as 2 gives error 43.
    if (model->IsInError())
        DrawPanel(dc, client, L"Error 42 - Start new viewer window");
    else if (m_drawingEnabled != 0)
        DrawPanel(dc, client, L"Error 43 - Start new viewer window");
    else
        DrawPanel(dc, client, L"Resize");
}

void CViewViewer::DrawPanel(CDC& dc, const RECT& client, const wchar_t* text) {
    const int state = dc.SaveDC();
    dc.FillSolidRect(client, RGB(0, 0, 0));
    dc.SetTextColor(kPanelTextColor);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(0, 0, text);
    dc.RestoreDC(state);
}

void CViewViewer::PublishGUIUpdate() const {
    if (CModelImageViewer* model = GetImageViewerModel())
        model->UpdateGUI();
}

void CViewViewer::ActivateFrame() {
    if (CDescriptorSurface* surface = CDescriptorSurface::Get(); surface && m_frame)
        surface->ActivateViewer(m_frame);
}

// A frame command is sent on with its offset taken off: 36120 arrives as 36100. The id 36123 is
// excluded from that range and is not sent to the frame. An id that no branch knows does nothing.
void CViewViewer::OnCommand(UINT id) {
    if (id >= kFirstFrameCommand && id <= kLastFrameCommand && id != kFirstFrameCommand + 3) {
        SendWindowMessage(m_frame, WM_SYSCOMMAND, id - kFrameCommandOffset, 0);
        PublishGUIUpdate();
    } else if (id >= kROICopy && id <= kROIEnableAutoScaling) {
        OnROICommand(id);
    } else if (CCommandLogic* logic = GetCommandLogic()) {
        if (CCommand* command = NewSendToCommand(id))
            logic->ExecuteAndRelease(command);
    }
}

bool CViewViewer::event(QEvent* event) {
    if (event->type() == QEvent::UngrabMouse)
        OnCaptureChanged(QWidget::mouseGrabber());
    // The commands of the menus that the interactor shows for the view.
    if (event->type() == CWindowMessageEvent::EventType()) {
        const auto& message = static_cast<const CWindowMessageEvent&>(*event);
        // The low word of a WM_COMMAND parameter holds the command id; the high word carries other
        // data and is dropped.
        if (message.Message() == WM_COMMAND)
            OnCommand(UINT(LOWORD(message.WParam())));
        return true;
    }
    return CViewerView::event(event);
}

void CViewViewer::mousePressEvent(QMouseEvent* event) {
    CInteractor* interactor = GetInteractor();
    const POINT point = PointOf(event->position());
    const RECT client = ClientRect();
    // Any button activates the frame, as a click into an inactive window does.
    ActivateFrame();
    if (event->button() == Qt::LeftButton) {
        if (interactor)
            interactor->OnLButtonDown(this, client, MouseKeyFlags(*event), point);
    } else if (event->button() == Qt::RightButton) {
        // The menu is the fallback for a right click, shown when there is no interactor or it
        // reports the click as not handled.
        if (!interactor || !interactor->OnRButtonDown(this, client, MouseKeyFlags(*event), point))
            ShowSendToMenu(point);
    }
}

void CViewViewer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // While this flag is set, OnCaptureChanged returns at once. A capture released by the
    // interactor's own handling is thus not mistaken for a lost one, which would deliver a second
    // button release.
    m_inButtonHandler = true;
    ActivateFrame();
    if (CInteractor* interactor = GetInteractor())
        interactor->OnLButtonDblClk(this, ClientRect(), MouseKeyFlags(*event), PointOf(event->position()));
    m_inButtonHandler = false;
}

void CViewViewer::mouseReleaseEvent(QMouseEvent* event) {
    CInteractor* interactor = GetInteractor();
    if (!interactor)
        return;
    const POINT point = PointOf(event->position());
    if (event->button() == Qt::LeftButton) {
        m_inButtonHandler = true;
        interactor->OnLButtonUp(this, ClientRect(), MouseKeyFlags(*event), point);
        m_inButtonHandler = false;
    } else if (event->button() == Qt::RightButton) {
        interactor->OnRButtonUp(this, ClientRect(), MouseKeyFlags(*event), point);
    }
}

void CViewViewer::mouseMoveEvent(QMouseEvent* event) {
    if (CInteractor* interactor = GetInteractor())
        interactor->OnMouseMove(this, ClientRect(), MouseKeyFlags(*event), PointOf(event->position()));
}

void CViewViewer::wheelEvent(QWheelEvent* event) {
    CInteractor* interactor = GetInteractor();
    // The delta travels as an unsigned low word, without sign extension: -120 becomes 65416, and a
    // receiver gets the sign back by reading 16 bits as signed.
    const auto delta = int16_t(event->angleDelta().y());
    if (interactor &&
        interactor->OnMouseWheel(this, ClientRect(), 0, DWORD(uint16_t(delta)), PointOf(event->position()))) {
        event->accept();
        return;
    }
    CViewerView::wheelEvent(event);
}

void CViewViewer::keyPressEvent(QKeyEvent* event) {
    CInteractor* interactor = GetInteractor();
    // The platform's own key code is no virtual key off Windows, and keys the frame passes on carry none.
    if (interactor && interactor->OnKeyDown(this, ClientRect(), VirtualKeyOf(event->key()),
                                            event->isAutoRepeat() ? 2 : 1, 0))
        PublishGUIUpdate();
    // The frame hands its keys to the view: passed back up, a key would go round for good.
    event->accept();
}

// Finishes a drag whose button release will not arrive because another window took the mouse. It
// acts only while the model is tracking and outside the view's own button handlers.
void CViewViewer::OnCaptureChanged(QWidget* newOwner) {
    CModelImageViewer* model = GetImageViewerModel();
    if (m_inButtonHandler || !model || newOwner == this || !model->IsTracking())
        return;
    model->EndTracking();
    // Tracking has ended by now, and the interactor gets a made-up release at the cursor's present
    // position, with no buttons or keys held.
    if (CInteractor* interactor = GetInteractor())
        interactor->OnLButtonUp(this, ClientRect(), 0, PointOf(mapFromGlobal(QCursor::pos())));
}

void CViewViewer::ShowSendToMenu(POINT point) {
    using platform::MenuItem;
    CModelImageViewer* model = GetImageViewerModel();
    if (!model)
        return;
    std::vector<MenuItem> menu;
    {
        CMIVContext& context = model->GetContext();
        // The context stays locked while panes and input are read. The lock ends with this block,
        // before the menu opens, so it is not held while the operator chooses.
        const std::lock_guard lock(context);
        const int32_t paneIndex = model->GetCurrentPaneIndex();
        CNDImageCollection* input = context.GetCurrentStageInput();
        if (context.IsValidPaneIndex(paneIndex) && input) {
            const CMIVPaneDescr& pane = context.GetPane(paneIndex).GetDescr();
            // The pane needs an image of its own: with two images, pane index 1 gets the entries
            // and index 2 does not.
            if (input->GetCount() > pane.paneIndex) {
                MenuItem sendTo{0, L"Send &To"};
                if (CModelApplication::GetInstance()->GetCurrentAnnotations())
                    sendTo.subMenu.push_back(
                        {0, L"&Annotation", 0, {{kSnapSelection, L"&Selection"}, {kSnapAll, L"&All"}}});
                MenuItem experiment{0, L"&Experiment"};
                if ((pane.displayFlag & kCytofluorogramPanes) == 0)
                    experiment.subMenu.push_back({kRememberRaw, L"Selection (&raw image)"});
                experiment.subMenu.push_back({kRememberPaneSnapshot, L"Selection (s&napshot)"});
                experiment.subMenu.push_back({kRememberViewerSnapshot, L"All (&snapshot)"});
                sendTo.subMenu.push_back(std::move(experiment));
                if (IsPrintAvailable())
                    sendTo.subMenu.push_back(
                        {0, L"P&rinter", 0, {{kPrintSelection, L"S&election"}, {kPrintAll, L"Al&l"}}});
                menu.push_back(std::move(sendTo));
                menu.push_back({0, L"", platform::MF_SEPARATOR});
            }
        }
    }
    const QPoint global = mapToGlobal(QPoint(point.x, point.y));
    OnCommand(platform::TrackPopupMenu(menu, POINT{global.x(), global.y()}, GetHandle()));
}

bool CViewViewerHost::Create(QWidget* parent, const RECT& rect) {
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    show();
    return true;
}

bool CViewViewerHost::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        // The notification is passed on with both parameters unchanged. The sender is answered 0
        // whatever the parent returns, and messages of other kinds end here.
        if (message.Message() == WM_NOTIFY)
            SendMessage(parentWidget(), WM_NOTIFY, message.WParam(), message.LParam());
        message.SetResult(0);
        return true;
    }
    return QWidget::event(event);
}

void CViewViewerHost::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), palette().color(QPalette::Button));
}
