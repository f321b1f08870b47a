/*
 * Fits the content of dockable bars to where the bar stands: docked along the top or bottom,
 * docked at a side, or floating. A fitting bar answers a resize, a new dock area or a switch
 * between docked and floating with PlaceChild, which reads the place afresh, takes the insets for
 * it from a table and sets the child's geometry. Inside the bars, one window scrolls the dock
 * tab's panes and the view menu rebuilds its arrow bar to suit its shape. Notifications travel
 * upwards as window message events until a handler answers them. PlaceChild can run before the
 * child exists, so the implementations test for it.
 */
#include "workspace/core/DockingBars.h"

#include "Applications/core/FontFactory.h"
#include "controls/bars/ArrowBar.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/DockDescriptors.h"

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr UINT WM_SETCURSOR = 0x0020;
// The dock tab's panes keep this far from the dock bar window's edges.
constexpr int kTabMargin = 2;

} // namespace

// The result also serves as an index, into a ChildPlacement and into kModes of
// CDockMenu::PlaceChild, so the order of the enumerators and of those tables must change together.
EBarPlace BarPlaceOf(const CLControlBar& bar) {
    if (bar.IsHorzDocked())
        return EBarPlace::TopOrBottom;
    if (bar.IsVertDocked())
        return EBarPlace::LeftOrRight;
    return EBarPlace::Floating;
}

// Gives 1 for lying and 2 for standing. Docked, the place alone decides; floating, the child's
// shape does: 300 by 100 gives 1, while a square child or none gives 2.
int BarOrientation(const CLControlBar& bar, const QWidget* child) {
    switch (BarPlaceOf(bar)) {
    case EBarPlace::TopOrBottom:
        return 1;
    case EBarPlace::LeftOrRight:
        return 2;
    case EBarPlace::Floating:
        break;
    }
    return child != nullptr && child->width() > child->height() ? 1 : 2;
}

// The insets dw and dh are the whole amount taken off the bar's size, not a margin at the far
// edge. With x 4 and dw 10, a bar 200 wide gets a child from 4 that is 190 wide, which leaves 6 on
// the right.
QRect PlaceChild(const ChildPlacement& placement, EBarPlace place, QSize bar) {
    const SChildInsets& insets = placement[size_t(place)];
    return {insets.x, insets.y, bar.width() - insets.dw, bar.height() - insets.dh};
}

// True means that the event was a click on one of the two caption buttons and is finished.
// Everything else gives false, so that the caller can pass it on.
bool CCaptionNotices::Handle(QEvent* event) const {
    if (event->type() != CWindowMessageEvent::EventType())
        return false;
    auto* message = static_cast<CWindowMessageEvent*>(event);
    const auto* header =
        message->Message() == WM_NOTIFY ? ParamPointer<const NMHDR>(message->LParam()) : nullptr;
    if (header == nullptr)
        return false;
    // Both the button's id and its code must match; another notification from the same button
    // stays unhandled.
    const bool close =
        header->idFrom == CLControlBar::kHideButtonId && header->code == CLControlBar::kHideCode;
    const bool second =
        header->idFrom == CLControlBar::kToggleButtonId && header->code == CLControlBar::kToggleCode;
    if (!close && !second)
        return false;
    // A click counts as handled even where no notice is set, so the result below is TRUE either
    // way.
    if (const auto& notice = close ? m_close : m_second)
        notice();
    message->SetResult(TRUE);
    return true;
}

// The pictures are drawn once, at the first call, and live until the program ends, since bars are
// given the address of this list. Their order is fixed: the cross, the window with its caption on
// top, the window with its caption on the left.
const CLImageList& CaptionButtonPictures() {
    static const CLImageList pictures = [] {
        constexpr int kSide = 13;
        const auto picture = [](const std::function<void(QPainter&)>& draw) {
            QImage image(kSide, kSide, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setPen(QPen(Qt::black, 2));
            draw(painter);
            return image;
        };
        const QRect window(3, 3, 7, 7);
        return CLImageList{picture([](QPainter& p) {
                               p.drawLine(3, 3, 9, 9);
                               p.drawLine(9, 3, 3, 9);
                           }),
                           // A window whose caption runs along the top: it floats from the side.
                           picture([&window](QPainter& p) {
                               p.drawRect(window);
                               p.fillRect(window.left(), window.top(), window.width(), 3, Qt::black);
                           }),
                           // Its caption along the left: it floats from the top or the bottom.
                           picture([&window](QPainter& p) {
                               p.drawRect(window);
                               p.fillRect(window.left(), window.top(), 3, window.height(), Qt::black);
                           })};
    }();
    return pictures;
}

// The notice keeps a reference, so the descriptor must outlive the bar that holds it. It hides
// only what is both marked visible and really on screen; a descriptor marked visible whose window
// is hidden is set visible again.
std::function<void()> CloseNoticeFor(CDescriptorBaseClass& descriptor) {
    return
        [&descriptor] { descriptor.SetVisible(!(descriptor.IsVisible() && descriptor.IsWindowVisible())); };
}

// Docking, floating or changing sides can leave the bar's size as it was, and then no resize event
// comes. The two signals therefore place the child as well, because the insets depend on the place
// and not just on the size.
CFittingBar::CFittingBar() {
    SetImageList(&CaptionButtonPictures());
    connect(this, &QDockWidget::dockLocationChanged, this, [this] { PlaceChild(); });
    connect(this, &QDockWidget::topLevelChanged, this, [this] { PlaceChild(); });
}

// The dock widget's own destruction may still tell of a new place; the child is gone by then.
CFittingBar::~CFittingBar() {
    disconnect(this, nullptr, this, nullptr);
}

void CFittingBar::resizeEvent(QResizeEvent* event) {
    CLControlBar::resizeEvent(event);
    PlaceChild();
}

// The caption buttons are tried first; only what Handle declines reaches the control bar.
bool CFittingBar::event(QEvent* event) {
    return Handle(event) || CLControlBar::event(event);
}

void CFittingBar::NotifyPlaced() const {
    if (m_placed)
        m_placed();
}

// The manager works from a pointer into one of the two member arrays, so both have to be built
// before m_map and m_winMgr. It starts with the map that has no sizer, which agrees with Create
// hiding the sizer.
CDockBarWnd::CDockBarWnd()
    : m_withoutSizer{WinMgrGroup(WRCF_TOPDOWN),
                     WinMgrEntry(WRCT_TOFIT, kTreeId),
                     WinMgrEntry(WRCT_REST, kLowerId),
                     WinMgrEndGroup(),
                     WinMgrEndOfMap(),
                     WinMgrEndOfMap()},
      m_withSizer{WinMgrGroup(WRCF_TOPDOWN),
                  WinMgrEntry(WRCT_TOFIT, kTreeId),
                  WinMgrEntry(WRCT_FIXED, kSizerId, kSizerThickness),
                  WinMgrEntry(WRCT_REST, kLowerId),
                  WinMgrEndGroup(),
                  WinMgrEndOfMap(),
                  WinMgrEndOfMap()},
      m_map(m_withoutSizer.data()), m_winMgr(m_map) {}

CDockBarWnd::~CDockBarWnd() = default;

bool CDockBarWnd::Create(QWidget& parent) {
    setParent(&parent);
    SetDlgCtrlID(*this, kId);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->hide();
    // Qt emits actionTriggered after the slider position has moved but before the value follows.
    // That is why a drag reads sliderPosition here: value would still be the old one.
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return OnVScroll(kLineUp, 0);
        case QAbstractSlider::SliderSingleStepAdd:
            return OnVScroll(kLineDown, 0);
        case QAbstractSlider::SliderPageStepSub:
            return OnVScroll(kPageUp, 0);
        case QAbstractSlider::SliderPageStepAdd:
            return OnVScroll(kPageDown, 0);
        case QAbstractSlider::SliderMove:
            return OnVScroll(kThumbTrack, m_scrollBar->sliderPosition());
        default:
            return;
        }
    });
    // The bar keeps the position the window scrolled to, not the one the slider computes.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        // Setting the value raises this signal once more, but then with m_scrollPos itself, so the
        // test ends the exchange after one round.
        if (value != m_scrollPos)
            m_scrollBar->setValue(m_scrollPos);
    });
    m_sizer = new CSizerBar;
    m_sizer->Create(*this, m_winMgr, kSizerId, {0, 0, 0, 0});
    m_sizer->hide();
    show();
    return true;
}

// Map and sizer change together, so the strip of kSizerThickness is reserved just while the sizer
// is there to fill it. This method makes no CalcLayout call of its own; OnSize does.
void CDockBarWnd::ShowSizer(bool show) {
    m_map = show ? m_withSizer.data() : m_withoutSizer.data();
    m_winMgr.SetWindowMap(m_map);
    if (m_sizer)
        m_sizer->setVisible(show);
}

// The default height serves until SetDockTab has been called, since the window can already be
// sized during creation.
int CDockBarWnd::GetContentHeight() const {
    return m_dockTab ? m_dockTab->GetContentSize().height() + kTreeContent : kDefaultContent;
}

// The test is isHidden and not isVisible: isVisible is also false while a parent is hidden, and
// the width would then be handed out without room for a bar that is about to appear.
QRect CDockBarWnd::ClientRect() const {
    const int bar = m_scrollBar && !m_scrollBar->isHidden() ? m_scrollBar->sizeHint().width() : 0;
    return {0, 0, std::max(0, width() - bar), height()};
}

void CDockBarWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    OnSize(width(), height());
}

// Each new size starts again at the top of the content. With 500 of content in a window 300 high,
// the page is 300 and the slider runs from 0 to 200; a window at least as high as the content
// hides the scroll bar and leaves the page at 0.
void CDockBarWnd::OnSize(int cx, int cy) {
    m_scrollPos = 0;
    m_page = 0;
    const int content = GetContentHeight();
    if (m_scrollBar) {
        const bool scrolls = cy < content;
        if (scrolls) {
            m_page = cy;
            // The slider's range leaves out the page: its last position shows the content's end.
            m_scrollBar->setRange(0, content - m_page);
            m_scrollBar->setPageStep(m_page);
            // m_scrollPos is already 0 at this point, so the valueChanged handler lets this value
            // stand.
            m_scrollBar->setValue(0);
            const int barWidth = m_scrollBar->sizeHint().width();
            m_scrollBar->setGeometry(cx - barWidth, 0, barWidth, cy);
        }
        m_scrollBar->setEnabled(scrolls);
        m_scrollBar->setVisible(scrolls);
    }
    // The client area is taken only after the scroll bar is shown or hidden, because its width is
    // subtracted there.
    const QRect client = ClientRect();
    m_winMgr.CalcLayout({0, 0, client.width(), client.height()}, *this);
}

// Turns a request into a signed step, positive towards the end of the content, and moves the panes
// by the part of it that fits.
void CDockBarWnd::OnVScroll(int request, int thumbPosition) {
    int step = 0;
    switch (request) {
    case kLineUp:
        step = -kLineStep;
        break;
    case kLineDown:
        step = kLineStep;
        break;
    case kPageUp:
        step = -m_page;
        break;
    case kPageDown:
        step = m_page;
        break;
    case kThumbTrack:
        step = thumbPosition - m_scrollPos;
        break;
    default:
        return;
    }
    // The target is limited first and the step worked out from it. With content 500, page 300 and
    // position 180, a page down aims at 480, is held at 200 and leaves a step of 20.
    step = std::clamp(m_scrollPos + step, 0, std::max(0, GetContentHeight() - m_page)) - m_scrollPos;
    if (step == 0)
        return;
    // The position changes before the scroll bar is told; the other way round, the valueChanged
    // handler would put the old position back.
    m_scrollPos += step;
    if (m_scrollBar)
        m_scrollBar->setValue(m_scrollPos);
    if (m_dockTab) {
        // QRect::right and bottom name the last pixel inside, so 1 is added to get the edges just
        // past the area.
        const QRect client = ClientRect();
        m_dockTab->Scroll(client.left() + kTabMargin, client.top(), client.right() + 1 - kTabMargin,
                          client.bottom() + 1, step);
    }
}

bool CDockBarWnd::OnWinMgr(CWinMgrEvent& message) {
    NMWINMGR& notification = message.Notification();
    if (notification.hdr.code == NMWINMGR::GET_SIZEINFO) {
        // The sizer keeps its thickness, and a fixed lower pane keeps the sizes the map gives.
        if (m_dockTab && (message.ControlId() == kSizerId || m_dockTab->IsOptionsShown()))
            message.SetResult(TRUE);
        // The query counts as handled even when the result was left alone.
        return true;
    }
    if (notification.hdr.code == NMWINMGR::SIZEBAR_MOVED) {
        // The dock tab lays its panes out over the map's: it keeps the split the person chose.
        if (m_dockTab) {
            m_dockTab->MoveSplit(notification.ptMoved.y);
        } else {
            // Without a dock tab the map itself holds the split: the splitter is moved in the map
            // first, then the windows are put where the map says.
            if (WINRECT* sizer = m_winMgr.FindWindowEntry(message.ControlId()))
                m_winMgr.MoveSplitter(sizer, notification.ptMoved.x, notification.ptMoved.y, *this);
            m_winMgr.SetWindowPositions(*this);
        }
        message.SetResult(TRUE);
        return true;
    }
    return false;
}

bool CDockBarWnd::event(QEvent* event) {
    if (event->type() == WM_WINMGR())
        return OnWinMgr(*static_cast<CWinMgrEvent*>(event));
    return QWidget::event(event);
}

CDockingBar::~CDockingBar() {
    // The panes go before the window they lie in.
    if (m_dockTab)
        m_dockTab->Destroy();
    m_dockTab.reset();
}

// The order matters: the window must exist before the tab can be created in it, and the window
// learns of the tab only once the tab is complete. PlaceChild comes last, when there are panes to
// lay out.
bool CDockingBar::Create(QMainWindow* parent, UINT id, const std::wstring& title, int32_t width,
                         int32_t height, DWORD style) {
    if (!CLControlBar::Create(parent, id, title, width, height, style))
        return false;
    m_dockBarWnd = new CDockBarWnd;
    m_dockBarWnd->Create(*this);
    m_dockTab = std::make_unique<CDescriptorDockTab>();
    m_dockTab->Create(m_dockBarWnd);
    m_dockBarWnd->SetDockTab(m_dockTab.get());
    PlaceChild();
    return true;
}

void CDockingBar::PlaceChild() {
    if (m_dockBarWnd == nullptr)
        return;
    // The leading colons pick the free function, which the member of the same name would otherwise
    // hide. The geometry is set before ClientRect is read, as a resize can bring up or remove the
    // scroll bar.
    m_dockBarWnd->setGeometry(::PlaceChild(kPlacement, BarPlaceOf(*this), size()));
    m_dockBarWnd->update();
    if (m_dockTab) {
        const QRect client = m_dockBarWnd->ClientRect();
        m_dockTab->Layout(client.left() + kTabMargin, client.top() + kTabMargin,
                          client.right() + 1 - kTabMargin, client.bottom() + 1 - kTabMargin);
    }
}

// Qt holds back the resize events of hidden widgets until they are shown, so the scroll bar may be
// settled only now and the panes are laid out once more.
void CDockingBar::showEvent(QShowEvent* event) {
    CLControlBar::showEvent(event);
    PlaceChild();
}

void CDockContainer::SetBrowserBar(QWidget* browserBar) {
    m_browserBar = browserBar;
    if (browserBar == nullptr)
        return;
    // Qt hides a widget when it gets a new parent, hence the show that follows. The parent also
    // takes over ownership of the browser bar.
    browserBar->setParent(this);
    browserBar->show();
    PlaceChild();
}

// Window messages end here: the caption buttons are handled, other notifications go to the parent,
// whose answer is returned to the sender, and the rest are swallowed without reaching the base
// class. Ordinary Qt events take the usual way.
bool CDockContainer::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return CFittingBar::event(event);
    if (Handle(event))
        return true;
    auto* message = static_cast<CWindowMessageEvent*>(event);
    if (message->Message() == WM_NOTIFY && parentWidget() != nullptr)
        message->SetResult(SendMessage(parentWidget(), WM_NOTIFY, message->WParam(), message->LParam()));
    return true;
}

void CDockContainer::PlaceChild() {
    if (!m_browserBar)
        return;
    m_browserBar->setGeometry(::PlaceChild(kPlacement, BarPlaceOf(*this), size()));
    m_browserBar->update();
    NotifyPlaced();
}

// Passes notifications one level up with their parameters unchanged and hands back the parent's
// answer. Unlike the dock container, it leaves other window messages to QWidget.
bool CNoticeRelay::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() != WM_NOTIFY)
        return QWidget::event(event);
    if (parentWidget() != nullptr)
        message.SetResult(SendMessage(parentWidget(), WM_NOTIFY, message.WParam(), message.LParam()));
    return true;
}

CViewMenue::CViewMenue(QWidget* parent) : QWidget(parent) {
    // The page area is a relay so that notifications from windows inside it arrive in this menu's
    // own event method.
    m_pageArea = new CNoticeRelay(this);
}

CViewMenue::~CViewMenue() = default;

// The search starts at the parent and goes up through windows too, so it also works while the bar
// floats: a floating dock widget is a window of its own but keeps its parent.
QWidget* CViewMenue::MainWindow() const {
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (qobject_cast<QMainWindow*>(ancestor) != nullptr)
            return ancestor;
    return nullptr;
}

void CViewMenue::SetLayoutMode(int mode) {
    if (mode == m_layoutMode)
        return;
    // The old bar is about to be hidden and deleted, and the focus may be in it; the main window
    // takes the focus first.
    if (QWidget* main = MainWindow())
        main->setFocus();
    m_layoutMode = mode;
    RecreateBar();
}

void CViewMenue::SetBarAtBottom(bool atBottom) {
    if (atBottom == m_bBarAtBottom)
        return;
    m_bBarAtBottom = atBottom;
    RecreateBar();
}

// The arrow bar is built for a fixed size, so a new size needs a new bar while a mere move does
// not. The geometry is set first because RecreateBar reads width and height. While the layout is
// locked the existing bar stays.
void CViewMenue::MoveTo(int x, int y, int width, int height) {
    const QSize before = size();
    setGeometry(x, y, width, height);
    if (size() != before && !m_bLayoutLocked)
        RecreateBar();
    update();
}

// Translates the selected arrow into its page; -1 stands for no bar, no selection or an arrow
// without an entry in m_items.
int CViewMenue::GetSelectedPage() const {
    if (m_bar == nullptr)
        return -1;
    const int item = m_bar->GetSelected();
    return item >= 0 && item < int(m_items.size()) ? m_items[size_t(item)].page : -1;
}

void CViewMenue::SetSelectedPage(int page) {
    // The page is remembered even without a bar, and RecreateBar applies it once there is one.
    m_selectedPage = page;
    if (m_bar == nullptr)
        return;
    const auto found =
        std::find_if(m_items.begin(), m_items.end(), [page](const SMode& mode) { return mode.page == page; });
    m_bar->SetSelected(found != m_items.end() ? int(found - m_items.begin()) : -1);
    m_bar->setAccessibleName(found != m_items.end() ? QString::fromWCharArray(found->caption) : QString());
    RedrawBar();
}

void CViewMenue::RedrawBar() {
    if (m_bar != nullptr)
        m_bar->repaint();
}

void CViewMenue::RecreateBar() {
    // The mode goes over by its name: the bars offer different modes at the same places.
    if (m_bar != nullptr) {
        // The bar is asked, not the member: a click can have changed the selection without going
        // through SetSelectedPage.
        m_selectedPage = GetSelectedPage();
        // The bar may be telling of a choice right now: it goes once that is handled.
        m_bar->hide();
        m_bar->deleteLater();
        m_bar = nullptr;
    }
    m_items.clear();
    // A floating menu goes by its shape: 300 by 100 gets the horizontal bar, 100 by 100 the
    // vertical one. A mode that is none of the three gets no bar, and the page area then fills the
    // menu.
    const bool wide = width() > height();
    if (m_layoutMode == kHorizontal || (m_layoutMode == kFloating && wide))
        CreateHorizontalBar();
    else if (m_layoutMode == kVertical || m_layoutMode == kFloating)
        CreateVerticalBar();
    if (m_bar != nullptr)
        m_bar->SetSelectedClickedNotice([this](int32_t item) { TellModeListener(item); });
    SetSelectedPage(m_selectedPage);
    PlacePageArea();
}

// The item is an arrow's index, coming from the bar's callback or from a notification code, so it
// is checked before it is used on m_items.
void CViewMenue::TellModeListener(int item) const {
    if (m_modeListener && item >= 0 && item < int(m_items.size()))
        m_modeListener(m_items[size_t(item)].page);
}

void CViewMenue::CreateHorizontalBar() {
    const int barHeight = std::min(height(), kHorizontalBarHeight);
    // In a menu 100 high with a bar 40 high, the bar at the bottom starts at 60. The rectangle for
    // the arrows does not include this offset, since it counts from the bar's own corner.
    const int top = m_bBarAtBottom ? height() - barHeight : 0;
    const RECT bar{0, top, width(), top + barHeight};
    // The arrows end as far inside the bar's right edge as they start inside its left one.
    const RECT items{bar.left + 20, 5, bar.right - 10, barHeight - 5};
    m_bar = new CLArrowBar;
    m_bar->SetLayoutNumber(12);
    m_bar->SetTextShift(6);
    m_bar->Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, bar, items, this, 1, kControlId);
    m_bar->setObjectName(QStringLiteral("WorkflowBar"));
    InsertModes(kWideModes);
    CColorFactory colors;
    colors.Initialize();
    m_bar->SetBackground(colors.GetButtonFaceColor());
    // Without a usable font handle the bar keeps the font it has.
    if (const CFont* font = CBaseDlgControl::GetMainOrSharedFontFactory().GetFontTahoma14Bold();
        font != nullptr && font->HasHandle())
        m_bar->SetFont(font->GetLogFont());
    m_bar->show();
}

void CViewMenue::CreateVerticalBar() {
    // A menu narrower than the usual bar gets a bar of its own full width, which GetFreeRect has
    // to cope with.
    const RECT bar{0, 0, std::min(width(), kVerticalBarWidth), height()};
    const RECT items{bar.left + 5, bar.top + 20, bar.right - 5, bar.bottom - bar.top - 40};
    m_bar = new CLArrowBar;
    m_bar->SetLayoutNumber(16);
    m_bar->SetTextShift(8);
    m_bar->Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, bar, items, this, 0, kControlId);
    m_bar->setObjectName(QStringLiteral("WorkflowBar"));
    InsertModes(kTallModes);
    m_bar->SetBackground(RGB(0, 0, 0), RGB(110, 110, 110));
    m_bar->show();
}

// Arrows and m_items grow in step, so an arrow's index is also the index of its mode.
// GetSelectedPage, SetSelectedPage and TellModeListener all rely on this.
template <size_t count> void CViewMenue::InsertModes(const std::array<SMode, count>& modes) {
    for (const SMode& mode : modes) {
        m_bar->InsertArrow(m_bar->GetArrowCount(), mode.caption);
        m_items.push_back(mode);
    }
}

QRect CViewMenue::GetFreeRect() const {
    if (m_bar == nullptr)
        return rect();
    // A bar as wide as the menu is taken as horizontal. In a menu of 400 by 300, a bar 40 high at
    // the bottom leaves 400 by 260 from the top, and a vertical bar 120 wide leaves 280 by 300
    // from x 120. A vertical bar that fills a narrow menu also lands here, and its full height
    // leaves a free height of 0.
    if (m_bar->width() >= width())
        return QRect(0, m_bBarAtBottom ? 0 : m_bar->height(), width(),
                     std::max(0, height() - m_bar->height()));
    return QRect(m_bar->width(), 0, std::max(0, width() - m_bar->width()), height());
}

void CViewMenue::PlacePageArea() {
    m_pageArea->setGeometry(GetFreeRect());
}

bool CViewMenue::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    const auto* header =
        message.Message() == WM_NOTIFY ? ParamPointer<const NMHDR>(message.LParam()) : nullptr;
    if (header == nullptr)
        return QWidget::event(event);
    // A click on the arrow bar carries the arrow's index as its code. It goes to the listener and
    // then, like notifications from other controls, on to the main window; the sender gets 0
    // whatever the main window answers.
    if (header->idFrom == kControlId)
        TellModeListener(int(header->code));
    SendMessage(MainWindow(), WM_NOTIFY, message.WParam(), message.LParam());
    message.SetResult(0);
    return true;
}

void CViewMenue::paintEvent(QPaintEvent*) {
    CColorFactory colors;
    colors.Initialize();
    CDC dc(*this);
    dc.FillSolidRect(RECT{0, 0, width() + 3, height() + 3}, colors.GetButtonFaceColor());
}

void CViewMenue::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Needed apart from RecreateBar: while the layout is locked no bar is rebuilt, yet the page
    // area still has to follow the new size.
    PlacePageArea();
}

// While the menu floats, a press on its floating frame's caption in customise mode starts a drag of the
// bar with the program's drag cursor; everything else passes on.
class CDockMenu::CCaptionFilter : public QObject {
public:
    CCaptionFilter(CDockMenu& bar, QWidget& caption) : m_bar(bar), m_caption(&caption) {
        caption.installEventFilter(this);
    }
    ~CCaptionFilter() override {
        // The caption widget can be destroyed before the filter; the QPointer is null then and
        // there is nothing to remove.
        if (m_caption)
            m_caption->removeEventFilter(this);
    }
    bool IsCaptionPressed() const { return m_bCaptionPressed; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The first move after a taken press uses up the flag, so the drag cursor is set once per
        // press and later moves pass straight through.
        if (event->type() == QEvent::MouseMove && m_bCaptionPressed) {
            m_bCaptionPressed = false;
            m_bar.setCursor(Qt::DragMoveCursor);
            return false;
        }
        if (event->type() == QEvent::MouseButtonRelease)
            m_bar.unsetCursor();
        if (event->type() != QEvent::MouseButtonPress ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // Outside customise mode, or with no callback to ask, the press goes on to the caption and
        // the usual dragging of the floating bar works.
        if (!m_bar.m_customizeMode || !m_bar.m_customizeMode() || !m_bar.IsFloating())
            return false;
        m_bCaptionPressed = true;
        // The low word of the parameter is the hit-test code and the high word the mouse message
        // behind the request, as WM_SETCURSOR expects.
        if (QWidget* frame = m_bar.parentWidget())
            SendMessage(frame, WM_SETCURSOR, 0, LPARAM(MAKELONG(0, WM_LBUTTONDOWN)));
        // Swallowing the press keeps it from the caption, so the ordinary move of the window does
        // not begin as well.
        return true;
    }

private:
    CDockMenu& m_bar;
    QPointer<QWidget> m_caption;
    bool m_bCaptionPressed = false;
};

CDockMenu::CDockMenu() = default;

// The filter goes with the bar, also when the bar is destroyed while it floats.
CDockMenu::~CDockMenu() = default;

bool CDockMenu::Create(QMainWindow* parent, UINT id, const std::wstring& title, int32_t width, int32_t height,
                       DWORD style) {
    if (!CLControlBar::Create(parent, id, title, width, height, style))
        return false;
    m_view = new CViewMenue(this);
    m_view->show();
    PlaceChild();
    return true;
}

// The rectangle is in the view's coordinates, not the bar's; the view itself lies inset in the
// bar.
QRect CDockMenu::GetViewFreeRect() const {
    return m_view ? m_view->GetFreeRect() : QRect();
}

// More than a query: any call while the bar is docked ends the held size, so a bar that floats
// again afterwards no longer returns to m_fixedSize by itself.
QSize CDockMenu::CalcFixedLayout() {
    if (IsFloating() && m_bHoldSize)
        return m_fixedSize;
    m_bHoldSize = false;
    return CLControlBar::sizeHint();
}

// PlaceChild calls this each time, so the filter is made only when there is none yet. It exists
// just while the bar floats and goes at the first call after docking.
void CDockMenu::WatchFloatingFrame() {
    QWidget* caption = titleBarWidget();
    if (IsFloating() && !m_captionFilter && caption != nullptr)
        m_captionFilter = std::make_unique<CCaptionFilter>(*this, *caption);
    else if (!IsFloating() && m_captionFilter)
        m_captionFilter.reset();
}

void CDockMenu::PlaceChild() {
    WatchFloatingFrame();
    const QSize fixed = CalcFixedLayout();
    // The resize event brings control back into this method with the held size in place, so this
    // pass stops before laying out the view for a size that is about to change.
    if (IsFloating() && m_bHoldSize && size() != fixed) {
        resize(fixed);
        return;
    }
    if (m_view == nullptr)
        return;
    // Indexed by EBarPlace: floating, top or bottom, left or right.
    static constexpr int kModes[] = {CViewMenue::kFloating, CViewMenue::kHorizontal, CViewMenue::kVertical};
    const EBarPlace place = BarPlaceOf(*this);
    m_view->SetLayoutMode(kModes[size_t(place)]);
    const auto* frame = qobject_cast<const QMainWindow*>(parentWidget());
    // EBarPlace does not tell top from bottom, so the main window is asked for the dock area.
    m_view->SetBarAtBottom(place == EBarPlace::TopOrBottom && frame != nullptr &&
                           frame->dockWidgetArea(this) == Qt::BottomDockWidgetArea);
    const QRect rect = ::PlaceChild(kPlacement, place, size());
    // The mode and the side are set before the move, so a rebuild caused by the new size already
    // uses them. Each of the three calls rebuilds nothing when its own value is unchanged.
    m_view->MoveTo(rect.x(), rect.y(), rect.width(), rect.height());
    NotifyPlaced();
}
