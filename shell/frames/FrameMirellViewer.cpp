#include "shell/frames/FrameMirellViewer.h"

#include "automation/core/MirellExperiment.h"
#include "automation/documents/ModelDocument.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelView.h"
#include "dialogs/DlgImageProperties.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDAImage.h"
#include "platform/dc/WindowHandles.h"
#include "shell/core/MyAppClass.h"
#include "shell/frames/FrameMain.h"
#include "shell/frames/FullScreenWnd.h"
#include "shell/frames/TitleBarCascade.h"
#include "shell/views/ViewViewer.h"
#include "shell/views/ViewViewerLUT.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/MessageBox.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <algorithm>
#include <array>

namespace {

constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT kInformationNotice = 0x840;

QRect Desktop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// A desktop of two monitors side by side, as the double-width sizes give it.
bool IsDualMonitorDesktop() {
    constexpr std::array<QSize, 6> kDoubleWidth{QSize(1280, 480), QSize(1600, 600),  QSize(2048, 768),
                                                QSize(2304, 864), QSize(2560, 1024), QSize(3200, 1200)};
    const QSize size = Desktop().size();
    return CFrameMain::GetMainFrame() &&
           std::find(kDoubleWidth.begin(), kDoubleWidth.end(), size) != kDoubleWidth.end();
}

RECT FullScreenRect(int mode) {
    const QRect desktop = Desktop();
    const int w = desktop.width();
    const int h = desktop.height();
    switch (mode) {
    case 1:
        return RECT{0, 0, w / 2, h};
    case 2:
        return RECT{w / 2, 0, w, h};
    default:
        return RECT{0, 0, w, h};
    }
}

// The cascade offset wrapped back to the start at the first step past the largest offset that the room
// left beside and below the window allows (none: every window at the start).
int CascadeInRoom(int offset, int roomAcross, int roomDown) {
    const int steps = std::max(0, std::min(roomAcross, roomDown)) / CDescriptorSurface::kCascadeStep + 1;
    return offset / CDescriptorSurface::kCascadeStep % steps * CDescriptorSurface::kCascadeStep;
}

// The image window that a new one cascades from, the area's active one; none when it lies maximised or
// as an icon.
// Whether the room for windows lies beside a page's controls, which take the area's left.
bool BesideAPagesControls(const QRect& desk, const QMdiArea& area) {
    return desk.left() > area.viewport()->rect().left();
}

const QMdiSubWindow* FrontWindow(const QMdiArea& area) {
    const QMdiSubWindow* active = area.activeSubWindow();
    if (active == nullptr || dynamic_cast<const CFrameMirellViewer*>(active->widget()) == nullptr ||
        !active->isVisible() || active->isMaximized() || active->isMinimized())
        return nullptr;
    return active;
}

// Whether the image window shows the model's experiment.
bool ShowsTheExperimentOf(const QMdiSubWindow& window, const CModel* model) {
    const auto documentOf = [](const CModel* shown) {
        const auto* view = dynamic_cast<const CModelView*>(shown);
        return view ? view->GetDocument() : nullptr;
    };
    const auto* viewer = static_cast<const CFrameMirellViewer*>(window.widget());
    return documentOf(model) != nullptr && documentOf(viewer->GetModel()) == documentOf(model);
}

// A new window of the copy's size a title bar down and right of it, so that the person sees the copy's
// title; moved left where it would reach past the room, or under the scroll bar that the area brings
// beside a window reaching below the room, but never up over that title.
QRect CascadedFrom(const QMdiSubWindow& copied, const QMdiArea& area, const QRect& room) {
    const int step = TitleBarStep(copied);
    QRect place = copied.geometry().translated(step, step);
    const QRect within = RoomBesideTheScrollBar(area, room, place);
    if (place.right() > within.right())
        place.moveLeft(std::max(within.left(), within.right() + 1 - place.width()));
    return place;
}

template <class Window> QWidget* NewChildOf(QWidget* parent) {
    auto* window = new Window();
    window->setParent(parent);
    return window;
}

template <class Window> void Place(Window* window, const QRect& rect) {
    if (window)
        window->setGeometry(rect);
}

} // namespace

CFrameMirellViewer::CFrameMirellViewer(CModel* model)
    : m_leftHost(std::make_unique<CDescriptorMirellViewerLeftButtons>(model, CDescriptorSurface::Get())),
      m_bottomHost(std::make_unique<CDescriptorMirellViewerBottomButtons>(model, CDescriptorSurface::Get())),
      m_lut(std::make_unique<CDescriptorMirellLUT>(model)) {
    m_bottomHost->SetBeside(m_leftHost.get());
    SetModel(model);
    m_sizeMoveTimer.setSingleShot(true);
    m_sizeMoveTimer.setInterval(kSizeMoveSettle);
    QObject::connect(&m_sizeMoveTimer, &QTimer::timeout, this, [this] {
        m_sizingOrMoving = false;
        WindowProc(WM_EXITSIZEMOVE, 0, 0);
    });
    setFocusPolicy(Qt::StrongFocus);
}

CFrameMirellViewer::~CFrameMirellViewer() {
    // The full-screen window must not take the strips and the view along.
    if (m_fullScreen) {
        ReparentChildren(this);
        m_fullScreen.reset();
    }
    // Cleared while the workspace still finds them through this frame; a workspace that is going
    // itself takes no bars back.
    for (CDescriptorMirellViewerButtons* host : {GetLeftButtonHost(), GetBottomButtonHost()}) {
        host->SetWorkspace(CDescriptorSurface::Get());
        host->ClearBars();
    }
}

void CFrameMirellViewer::RegisterAsViewerFrames() {
    CDescriptorMirellViewer::SetFrameCreator([](CDescriptorMirellViewer& descriptor) -> QWidget* {
        const CFrameMain* main = CFrameMain::GetMainFrame();
        auto frame = std::make_unique<CFrameMirellViewer>(descriptor.GetModel());
        frame->SetCascadeOffset(descriptor.GetCascadeOffset());
        CViewerTemplate& shape = descriptor.GetTemplate();
        frame->TakeTemplateBars(shape);
        if (!frame->CreateInWorkspace(main ? main->GetMdiArea() : nullptr, shape.kind, int(shape.width),
                                      int(shape.height), SStripChoice{shape.left, shape.lut, shape.bottom}))
            return nullptr;
        return frame.release();
    });
}

void CFrameMirellViewer::TakeTemplateBars(CViewerTemplate& viewerTemplate) {
    m_leftHost->AddLoadedBars(std::move(viewerTemplate.leftBars));
    m_bottomHost->AddLoadedBars(std::move(viewerTemplate.bottomBars));
    viewerTemplate.leftBars.clear();
    viewerTemplate.bottomBars.clear();
}

void CFrameMirellViewer::CaptureTemplate(CViewerTemplate& viewerTemplate) const {
    const auto copies = [](const CDescriptorMirellViewerButtons& host) {
        ButtonBarList bars;
        for (const auto& bar : host.GetBars())
            bars.push_back(bar->CloneElement());
        return bars;
    };
    viewerTemplate.left = GetLeftButtons() != nullptr;
    viewerTemplate.bottom = GetBottomButtons() != nullptr;
    viewerTemplate.leftBars = copies(*m_leftHost);
    viewerTemplate.bottomBars = copies(*m_bottomHost);
    viewerTemplate.lut = m_lut->IsLUTShown();
    viewerTemplate.kind = m_creationId;
    // The size it was created with: the document area's sub-window where it has one.
    const QWidget* outer = qobject_cast<const QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    viewerTemplate.width = DWORD(outer->width());
    viewerTemplate.height = DWORD(outer->height());
}

bool CFrameMirellViewer::CreateInWorkspace(QMdiArea* area, UINT id, int cx, int cy, SStripChoice strips) {
    // Without a window there is nothing to build the strips and the view in.
    if (!Create(area, id, cx, cy))
        return false;
    ShowLeftButtons(strips.left);
    ShowLUT(strips.lut);
    ShowBottomButtons(strips.bottom);
    CreateImageView();
    // A document area too small for the strips leaves the window at its least size, reaching out.
    updateGeometry();
    QWidget* outer = Outer();
    outer->resize(outer->size().expandedTo(outer->minimumSizeHint()));
    GiveUpTheMarginBeforeTheStripFolds();
    Layout(SIZE_RESTORED);
    auto* sub = qobject_cast<QMdiSubWindow*>(outer);
    if (CFrameMain* main = CFrameMain::GetMainFrame(); main && sub && !m_placeWithoutThePage.isEmpty())
        main->MadeBesideTheControls(*sub,
                                    QRect(m_placeWithoutThePage.topLeft(),
                                          m_placeWithoutThePage.size().expandedTo(outer->minimumSizeHint())));
    return true;
}

void CFrameMirellViewer::GiveUpTheMarginBeforeTheStripFolds() {
    QWidget* outer = Outer();
    const int border = outer->width() - width();
    if (m_roomMadeIn.isEmpty() || outer->width() >= m_roomMadeIn.width())
        return;
    const RECT whole{0, 0, m_roomMadeIn.width() - border, height()};
    if (BottomStripHeight(whole) < BottomStripHeight(ClientRect()))
        outer->setGeometry(m_roomMadeIn.left(), outer->y(), m_roomMadeIn.width(), outer->height());
}

QSize CFrameMirellViewer::minimumSizeHint() const {
    if (GetLeftButtons() == nullptr && GetBottomButtons() == nullptr)
        return QWidget::minimumSizeHint();
    // The left column needs the length of its longest bar, and wraps its bars into further columns where
    // it is short; the bottom row beside it folds its bars into bands, the more the wider the column. The
    // least height is the lowest at which the row's bands fit beside the column that height leaves.
    const int column = GetLeftButtons() != nullptr ? m_leftHost->LeastLength() : 0;
    const auto rowDepth = [this](int height) {
        return BottomStripHeight(RECT{0, 0, kSmallestWidth, height});
    };
    int low = column, high = std::max(column, rowDepth(column));
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (rowDepth(middle) <= middle)
            high = middle;
        else
            low = middle + 1;
    }
    return {kSmallestWidth, high};
}

QRect CFrameMirellViewer::NewPlace(const QMdiArea* area, const QRect& desk, int cx, int cy) const {
    const int margin = IsDualMonitorDesktop() ? 0 : kDesktopMargin;
    // In the document area the window keeps the template's size as far as the area has room for it, so
    // that its strips and every channel are in sight; a size below the smallest window that still shows
    // strips and an image is kept, and reaches out. Every cascaded window keeps that size, the one its
    // strips are laid out whole in: the cascade starts again at the area's corner where the window would
    // reach past the area.
    if (area) {
        cx = std::min(cx, std::max(kSmallestWidth, desk.width() - margin));
        cy = std::min(cy, std::max(kSmallestHeight, desk.height() - margin));
    }
    const int cascade = area ? CascadeInRoom(m_cascadeOffset, desk.width() - cx, desk.height() - margin - cy)
                             : m_cascadeOffset;
    const int right = desk.x() + desk.width() - cascade - margin;
    const int top = desk.y() + cascade + margin;
    // Right-aligned, but a window wider than the desk keeps its title and left strip in view: it reaches
    // out on the right instead, still cascading.
    const QRect place(std::max(right - cx, desk.x() + cascade), top, cx, cy);
    if (!area)
        return place;
    // A window of the same experiment copies the one in front. One of another keeps its own size and
    // side, and goes below the title of the one in front where it still lies whole in the room, or beside
    // an application's controls, whose windows the area scrolls to.
    const QMdiSubWindow* front = FrontWindow(*area);
    if (front && ShowsTheExperimentOf(*front, GetModel()))
        return CascadedFrom(*front, *area, desk);
    if (front) {
        const QRect below = place.translated(0, std::max(0, front->y() + TitleBarStep(*front) - top));
        if (below.bottom() <= desk.bottom() || BesideAPagesControls(desk, *area))
            return below;
    }
    return place;
}

bool CFrameMirellViewer::Create(QMdiArea* area, UINT id, int cx, int cy) {
    m_creationId = id;
    bool created = false;
    if (id == kCreationId) {
        const CFrameMain* main = CFrameMain::GetMainFrame();
        const bool inTheMainArea = area && main != nullptr && main->GetMdiArea() == area;
        const QRect desk = !area           ? Desktop()
                           : inTheMainArea ? main->GetRoomForWindows()
                                           : area->viewport()->rect();
        const QRect place = NewPlace(area, desk, cx, cy);
        // A window that copies the one in front of its experiment keeps that one's size.
        const QMdiSubWindow* front = area ? FrontWindow(*area) : nullptr;
        m_roomMadeIn = area && !(front && ShowsTheExperimentOf(*front, GetModel())) ? desk : QRect();
        // Made beside a page's controls, the window takes the place it would have been made at without
        // them once the page has gone, as those the page moved aside do.
        m_placeWithoutThePage = inTheMainArea && BesideAPagesControls(desk, *area)
                                    ? NewPlace(area, area->viewport()->rect(), cx, cy)
                                    : QRect();
        setWindowTitle(QStringLiteral("Mirell Viewer"));
        if (area) {
            QMdiSubWindow* sub = area->addSubWindow(this);
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            sub->setGeometry(place);
            sub->show();
        } else {
            setGeometry(place);
            show();
        }
        created = true;
    }
    Activate();
    if (created)
        UpdateFromModel();
    return created;
}

QWidget* CFrameMirellViewer::Outer() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    return sub ? static_cast<QWidget*>(sub) : this;
}

QWidget* CFrameMirellViewer::Container() {
    return m_fullScreen ? static_cast<QWidget*>(m_fullScreen.get()) : this;
}

CModelImageViewer* CFrameMirellViewer::GetImageViewerModel() const {
    return dynamic_cast<CModelImageViewer*>(GetModel());
}

CViewViewerLUT* CFrameMirellViewer::GetLUTView() const {
    return static_cast<CViewViewerLUT*>(m_lut->GetWindow());
}

int CFrameMirellViewer::GetLUTWidth() const {
    const CViewViewerLUT* lut = GetLUTView();
    return lut ? lut->GetWidth() : 0;
}

bool CFrameMirellViewer::ShowLeftButtons(bool show) {
    if (!show)
        return false;
    if (GetLeftButtons() == nullptr)
        m_leftHost->CreateHost(NewChildOf<CViewViewerButtons>(Container()), ClientRect(), true, 0, this);
    return true;
}

bool CFrameMirellViewer::ShowLUT(bool show) {
    if (!show)
        return false;
    if (m_lut->GetWindow() == nullptr)
        m_lut->CreateLUT(NewChildOf<CViewViewerLUT>(Container()), ClientRect());
    m_lut->ShowLUT(true);
    CViewViewerLUT& lut = *GetLUTView();
    lut.SetModel(GetModel());
    lut.UpdateInteractors();
    return true;
}

bool CFrameMirellViewer::ShowBottomButtons(bool show) {
    if (!show)
        return false;
    if (GetBottomButtons() == nullptr)
        m_bottomHost->CreateHost(NewChildOf<CViewViewerPlayer>(Container()), ClientRect(),
                                 GetLeftButtons() != nullptr, m_lut->IsLUTShown() ? GetLUTWidth() : 0, this);
    return true;
}

void CFrameMirellViewer::CreateImageView() {
    m_imageView = std::make_unique<CViewViewer>();
    RECT rect = ClientRect();
    rect.left += LeftStripWidth(ClientRect());
    rect.right -= m_lut->IsLUTShown() ? GetLUTWidth() : 0;
    rect.bottom -= BottomStripHeight(ClientRect());
    m_imageView->Create(this, rect);
}

int CFrameMirellViewer::LeftStripWidth(const RECT& client) const {
    if (GetLeftButtons() == nullptr)
        return 0;
    const RECT strip = m_leftHost->HostRect(client, true, 0);
    return strip.right - strip.left;
}

int CFrameMirellViewer::BottomStripLUTWidth(const RECT& client) const {
    const int lut = m_lut->IsLUTShown() ? GetLUTWidth() : 0;
    if (GetBottomButtons() == nullptr || lut == 0)
        return lut;
    // A bar wider than the row between the strips would reach over the LUT strip: the row runs on below
    // the LUT strip instead, which then stands beside the image only.
    const int room = client.right - client.left - LeftStripWidth(client) - lut;
    return m_bottomHost->LeastLength() > room ? 0 : lut;
}

int CFrameMirellViewer::BottomStripHeight(const RECT& client) const {
    if (GetBottomButtons() == nullptr)
        return 0;
    const RECT strip =
        m_bottomHost->HostRect(client, GetLeftButtons() != nullptr, BottomStripLUTWidth(client));
    return strip.bottom - strip.top;
}

void CFrameMirellViewer::PlaceChildren(const RECT& client) {
    const bool leftShown = GetLeftButtons() != nullptr;
    const int left = LeftStripWidth(client);
    const int lut = m_lut->IsLUTShown() ? GetLUTWidth() : 0;
    const int besideBottom = BottomStripLUTWidth(client);
    const int bottom = BottomStripHeight(client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    m_leftHost->MoveHost(client, leftShown, lut);
    if (m_lut->IsLUTShown())
        m_lut->MoveLUT(besideBottom == lut
                           ? client
                           : RECT{client.left, client.top, client.right, client.bottom - bottom},
                       lut, false);
    m_bottomHost->MoveHost(client, leftShown, besideBottom);
    Place(m_imageView.get(), QRect(client.left + left, client.top, width - left - lut, height - bottom));
}

void CFrameMirellViewer::Layout(UINT) {
    if (m_fullScreenMode == 0)
        PlaceChildren(ClientRect());
    else
        EnterFullScreen(FullScreenRect(m_fullScreenMode));
}

void CFrameMirellViewer::Relayout() {
    Layout(SIZE_RESTORED);
    if (!m_fullScreen)
        Outer()->show();
    if (m_imageView)
        m_imageView->Invalidate();
    Container()->update();
}

void CFrameMirellViewer::EnterFullScreen(const RECT& rect) {
    if (!m_fullScreen) {
        m_fullScreen = std::make_unique<CFullScreenWnd>();
        m_fullScreen->Create(CFrameMain::GetMainFrame(), ToQRect(rect));
        m_fullScreen->SetOwnerFrame(this);
    } else {
        m_fullScreen->MoveTo(ToQRect(rect));
    }
    Outer()->hide();
    ReparentChildren(m_fullScreen.get());
    PlaceChildren(RECT{0, 0, m_fullScreen->width(), m_fullScreen->height()});
}

void CFrameMirellViewer::LeaveFullScreen() {
    m_fullScreenMode = 0;
    ReparentChildren(this);
    m_fullScreen.reset();
    Outer()->show();
    Layout(SIZE_RESTORED);
}

void CFrameMirellViewer::ReparentChildren(QWidget* parent) {
    m_leftHost->SetParentWindow(parent);
    m_bottomHost->SetParentWindow(parent);
    m_lut->SetParentWindow(parent);
    if (m_imageView) {
        m_imageView->setParent(parent);
        m_imageView->show();
    }
}

void CFrameMirellViewer::ToggleFullScreen(int mode) {
    if (m_fullScreenMode == mode) {
        LeaveFullScreen();
        return;
    }
    m_fullScreenMode = mode;
    EnterFullScreen(FullScreenRect(mode));
}

void CFrameMirellViewer::ToggleStrip(UINT id) {
    QWidget* outer = Outer();
    QRect rect = outer->geometry();
    const auto grow = [&](int dx, int dy) { rect.setSize(QSize(rect.width() + dx, rect.height() + dy)); };
    switch (id) {
    case kToggleLeftStrip:
        if (GetLeftButtons() != nullptr) {
            m_leftHost->DestroyWindows();
            grow(-kLeftStripWidth, 0);
        } else {
            ShowLeftButtons(true);
            grow(kLeftStripWidth, 0);
        }
        break;
    case kToggleBottomStrip:
        if (GetBottomButtons() != nullptr) {
            m_bottomHost->DestroyWindows();
            grow(0, -kBottomStripHeight);
        } else {
            ShowBottomButtons(true);
            grow(0, kBottomStripHeight);
        }
        break;
    default:
        if (m_lut->IsLUTShown()) {
            const int width = GetLUTWidth();
            m_lut->ShowLUT(false);
            grow(-width, 0);
        } else {
            ShowLUT(true);
            grow(GetLUTWidth(), 0);
        }
        Relayout();
        break;
    }
    updateGeometry();
    outer->setGeometry(rect);
    Layout(SIZE_RESTORED);
}

void CFrameMirellViewer::OnSysCommand(UINT id) {
    switch (id) {
    case SC_CLOSE:
        CloseFrame();
        break;
    case kToggleLeftStrip:
    case kToggleBottomStrip:
    case kToggleLUTStrip:
        ToggleStrip(id);
        break;
    case kFullScreenDesktop:
        ToggleFullScreen(3);
        break;
    case kFullScreenLeftHalf:
        ToggleFullScreen(1);
        break;
    case kFullScreenRightHalf:
        ToggleFullScreen(2);
        break;
    case kImageProperties:
        ShowImageProperties();
        break;
    default:
        break;
    }
}

void CFrameMirellViewer::ShowImageProperties() {
    CModelImageViewer* model = GetImageViewerModel();
    CNDAImage* image = model ? model->GetImage() : nullptr;
    if (!image)
        return;
    CDlgImageProperties dialog(*image, dynamic_cast<CMirellExperiment*>(model->GetDocument()));
    if (dialog.DoModal(platform::HandleOf(this)) == IDOK)
        UpdateTitle();
}

void CFrameMirellViewer::UpdateTitle() {
    CModelImageViewer* model = GetImageViewerModel();
    if (!model)
        return;
    const auto* document = dynamic_cast<const CModelDocument*>(model->GetDocument());
    const QString name = document ? QString::fromStdWString(document->GetName().Str()) : QString();
    const int number = model->GetWindowNumber();
    QString title = number < 1 ? QStringLiteral("Experiment: %1").arg(name)
                               : QStringLiteral("Experiment: %1:%2").arg(name).arg(number);
    const CNDAImage* image = model->GetImage();
    title += QStringLiteral("  (") +
             (image ? QString::fromStdWString(image->GetName().Str()) : QStringLiteral("Empty")) +
             QStringLiteral(")");
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CFrameMirellViewer::UpdateFromModel() {
    UpdateTitle();
    Relayout();
}

void CFrameMirellViewer::Activate() {
    if (CDescriptorSurface* surface = CDescriptorSurface::Get())
        surface->ActivateViewer(this);
    else if (CModelImageViewer* model = GetImageViewerModel())
        model->ActivateView();
}

bool CFrameMirellViewer::CloseFrame() {
    const CMyAppClass* app = CMyAppClass::GetApp();
    if (GetModel() && app && app->IsScanRunning()) {
        const std::wstring caption = QCoreApplication::applicationName().toStdWString();
        ShowMessageBox(L"Please stop the scan before closing this Viewer", caption.c_str(),
                       kInformationNotice);
        return false;
    }
    return CloseDocumentWindow(false);
}

void CFrameMirellViewer::SetDrawingEnabled(bool enabled) {
    if (m_imageView)
        m_imageView->SetDrawingEnabled(enabled ? 1 : 0);
    if (CViewViewerLUT* lut = GetLUTView())
        lut->SetDrawingEnabled(enabled);
}

LRESULT CFrameMirellViewer::WindowProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case kMessageBeforePopup:
        m_activationPass = 0;
        return 0;
    case kMessageNcActivate:
        if (m_activationPass == 0) {
            // The popup of a control takes the activation once; the caption keeps its look.
            m_activationPass = 1;
            return 0;
        }
        return 1;
    case WM_SYSCOMMAND:
        OnSysCommand(UINT(wParam));
        return 0;
    case WM_SIZING:
    case WM_MOVING:
        SetDrawingEnabled(false);
        return 0;
    case WM_EXITSIZEMOVE:
        SetDrawingEnabled(true);
        Relayout();
        return 0;
    case WM_CLOSE:
        CloseFrame();
        return 0;
    case WM_SIZE:
        Layout(UINT(wParam));
        return 0;
    default:
        return 0;
    }
}

void CFrameMirellViewer::OnButtonPressed(UINT id) {
    if (IsInFront())
        Activate();
    if (CFrameMain* main = CFrameMain::GetMainFrame())
        main->OnButtonPressed(id);
}

void CFrameMirellViewer::OnStripNotify(WPARAM wParam, LPARAM lParam) {
    // The command a strip's button runs acts on this viewer, unless its press brought another in front.
    if (IsInFront())
        Activate();
    if (CFrameMain* main = CFrameMain::GetMainFrame())
        SendMessage(main, WM_NOTIFY, wParam, lParam);
}

void CFrameMirellViewer::OnGripperPressed(int barId, POINT screen) {
    if (CFrameMain* main = CFrameMain::GetMainFrame())
        main->OnGripperPressed(barId, screen);
}

void CFrameMirellViewer::OnSizeMoveStep() {
    // A size or place taken while no mouse button is held is the program's own placement, not a person's
    // drag of the edge or title: the picture stays.
    if (!m_sizingOrMoving && QGuiApplication::mouseButtons() == Qt::NoButton)
        return;
    if (!m_sizingOrMoving) {
        m_sizingOrMoving = true;
        WindowProc(WM_SIZING, 0, 0);
    }
    m_sizeMoveTimer.start();
}

bool CFrameMirellViewer::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY) {
            OnStripNotify(message.WParam(), message.LParam());
            return true;
        }
    }
    switch (event->type()) {
    case QEvent::WindowActivate:
        // The main window's activation reaches every image window of the document area: only the one in
        // front is the active one. A window pressed comes in front through the area's own activation.
        if (IsInFront())
            Activate();
        WindowProc(kMessageNcActivate, TRUE, 0);
        break;
    case QEvent::WindowDeactivate:
        WindowProc(kMessageNcActivate, FALSE, 0);
        break;
    default:
        break;
    }
    return CMirellFrameWnd::event(event);
}

void CFrameMirellViewer::resizeEvent(QResizeEvent* event) {
    CMirellFrameWnd::resizeEvent(event);
    if (isVisible())
        OnSizeMoveStep();
    Layout(SIZE_RESTORED);
}

void CFrameMirellViewer::moveEvent(QMoveEvent* event) {
    CMirellFrameWnd::moveEvent(event);
    if (isVisible())
        OnSizeMoveStep();
}

void CFrameMirellViewer::keyPressEvent(QKeyEvent* event) {
    SendKeyTo(m_imageView.get(), *event);
    CMirellFrameWnd::keyPressEvent(event);
}
