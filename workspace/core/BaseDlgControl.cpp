/*
 * Carries the common behaviour of the control panels: creation, layout of the help pane, hover
 * help, close button and painting. Create sets the geometry and then runs OnCreate, which measures
 * the panel and loads its bitmaps. While tracking is on, a timer passes the cursor position to
 * TrackHelpHover, which picks a region, looks up its text and hands it to the pane. The pane
 * itself comes into being on its first drawing. The inner rectangle and the pane share one stored
 * extra height, so that the content area ends above the pane.
 */
#include "workspace/core/BaseDlgControl.h"

#include "controls/PressBtnCtrl.h"
#include "foundation/gui/BitmapDrawer.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/CursorProbe.h"
#include "platform/dc/WindowHandles.h"
#include "platform/texts/PaintedTexts.h"
#include "workspace/core/ColorFactory.h"

#include <QChildEvent>
#include <QFontMetrics>
#include <algorithm>
#include <climits>
#include <tuple>

namespace {

// Borrowed, not owned: whoever registers the factory must set null here before destroying it.
CFontFactory* g_mainFonts = nullptr;

constexpr COLORREF kHeaderColor = 0x505050;
constexpr COLORREF kBodyColor = 0x0000FF;
constexpr COLORREF kPaneFrameColor = 0x464646;

// The right and bottom edges are outside, so two regions that share an edge never both contain a
// point on it, and an empty rectangle contains none.
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

CBaseDlgControl::CBaseDlgControl() {
    // Only the interval is set here; the timer stands still until SetHelpTracking(true).
    m_helpTimer.setInterval(kHelpTimerMs);
    QObject::connect(&m_helpTimer, &QTimer::timeout, this, [this] { OnTimer(kHelpTimerId); });
}

CBaseDlgControl::~CBaseDlgControl() {
    m_helpPane.reset();
    // The button is a child widget as well as owned by the pointer. Deleting it here takes it off
    // the panel's child list, so that QWidget's destructor does not delete it a second time.
    m_closeButton.reset();
    m_regions.clear();
    CDialogHelpReader::DestroyInstance();
}

void CBaseDlgControl::SetMainFontFactory(CFontFactory* fonts) {
    g_mainFonts = fonts;
}

CFontFactory* CBaseDlgControl::GetMainFontFactory() {
    return g_mainFonts;
}

CFontFactory& CBaseDlgControl::GetMainOrSharedFontFactory() {
    if (g_mainFonts)
        return *g_mainFonts;
    // The static is initialised once, on the first call that finds no registered factory, and is
    // then kept for the rest of the process.
    static const std::unique_ptr<CFontFactory> shared = [] {
        auto fonts = std::make_unique<CFontFactory>();
        fonts->CreateFonts();
        return fonts;
    }();
    return *shared;
}

CFontFactory& CBaseDlgControl::Fonts() {
    if (g_mainFonts)
        return *g_mainFonts;
    // Made on first need and kept by the panel. A main factory registered later still takes
    // precedence, since it is asked for first on each call.
    if (!m_ownFonts) {
        m_ownFonts = std::make_unique<CFontFactory>();
        m_ownFonts->CreateFonts();
    }
    return *m_ownFonts;
}

bool CBaseDlgControl::Create(const RECT& rect, QWidget* parent, UINT id) {
    setParent(parent);
    setGeometry(ToQRect(NormalizedRect(rect)));
    SetDlgCtrlID(*this, id);
    // The geometry has to be set before this call, because OnCreate derives the inner rectangle
    // from the panel's size. When it fails the panel is not shown, but it keeps its parent and id.
    if (OnCreate() != 0)
        return false;
    show();
    return true;
}

int CBaseDlgControl::OnCreate() {
    // From here on event colours children as they are polished; the loop below covers those that
    // exist already.
    m_created = true;
    StoreClientRect();
    m_closeImage = QImage();
    const CColorFactory colors;
    const bool texture = m_look.Create(colors.GetLightBackgroundColor(), colors.GetFrameLineColor());
    m_helpIcon = LoadBitmapResource(kHelpIconId);
    for (QObject* child : children())
        ColourControl(child);
    return texture && !m_helpIcon.isNull() ? 0 : -1;
}

void CBaseDlgControl::StoreClientRect() {
    const RECT client = ClientRect();
    // The extra height is stored before the rectangle that uses it. A 600 x 400 panel without
    // extra gets {15, 15, 585, 330}; 13 extra lift the bottom to 317. The values are those of the
    // size at the call, so a resized panel needs another call.
    m_helpPaneExtra = HelpPaneExtra();
    m_innerRect =
        RECT{client.left + 15, client.top + 15, client.right - 15, client.bottom - 70 - m_helpPaneExtra};
}

void CBaseDlgControl::SetDialogName(const CString& name) {
    m_dialogName = name;
    StoreClientRect();
}

CBaseDlgControl::SHelpPaneRects CBaseDlgControl::HelpPaneRects(int extra) const {
    const RECT client = ClientRect();
    // For a 600 x 400 client without extra: pane {15, 340, 522, 392}, icon {18, 347, 52, 381},
    // header {57, 345, 517, 360}, body {57, 362, 517, 388}. Extra height moves the pane's top up
    // and leaves the bottom of the body at 388.
    const RECT pane{client.left + 15, client.bottom - 60 - extra, client.right - 78, client.bottom - 8};
    const RECT icon{pane.left + 3, pane.top + 7, pane.left + 37, pane.top + 41};
    const RECT header{icon.right + 5, pane.top + 5, pane.right - 5, pane.top + 20};
    const RECT body{header.left, header.bottom + 2, pane.right - 5, header.bottom + 28 + extra};
    return {pane, icon, header, body};
}

int CBaseDlgControl::HelpPaneExtra() {
    const RECT body = HelpPaneRects(0).body;
    const QRect room = ToQRect(body);
    // Without a dialog name there are no helps to measure, and a panel too narrow for a body has
    // no width to wrap in.
    if (m_dialogName.IsEmpty() || room.width() <= 0)
        return 0;
    const QFontMetrics metrics(Fonts().GetFontTahoma11()->GetQFont());
    // Starting from the two-line height keeps the result from going below 0 when all the helps are
    // short.
    int needed = room.height();
    for (const CString& text : CDialogHelpReader::GetInstance().GetHelpTexts(m_dialogName)) {
        // The height given is practically unlimited, so only the width forces line breaks. The
        // font must be the one DrawHelpPane sets for the body, or the measured height would not
        // fit the drawn text.
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, room.width(), INT_MAX / 2), Qt::TextWordWrap,
                                                   QString::fromStdWString(text.Str()));
        needed = std::max(needed, wrapped.height());
    }
    return needed - room.height();
}

CString CBaseDlgControl::GetHelpText(const CString& itemId) const {
    SHelpRegion help;
    help.id = itemId;
    CDialogHelpReader::GetInstance().GetHelp(m_dialogName, help);
    return help.text;
}

bool CBaseDlgControl::CreateCloseButton(UINT commandId) {
    const RECT client = ClientRect();
    return CreateCloseButtonAt(client.right - 63, client.bottom - 58, commandId);
}

bool CBaseDlgControl::CreateCloseButtonAt(int32_t x, int32_t y, UINT commandId) {
    // Loaded with the first button and kept for later ones, until OnCreate resets it.
    if (m_closeImage.isNull())
        m_closeImage = LoadBitmapResource(kCloseImageId);
    auto button = std::make_unique<CLButton>();
    // On failure the new button is dropped and a close button made earlier stays in place.
    if (!button->CreateAtPoint(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | BS_OWNERDRAW, 1, x, y,
                               CLButton::TypeToggle, 0, this, commandId))
        return false;
    button->show();
    button->SetText(L"Close");
    button->SetSubText(L"Close");
    button->SetTextFormat(3);
    button->SetTextColor(0);
    button->SetSubTextColor(0);
    button->SetBitmap(m_closeImage, 4, 4, 32, 31);
    button->SetFillColor(m_look.GetLightBackground());
    button->SetBorderColor(m_look.GetLightBackground());
    button->SetEnabled(true);
    button->SetAutoToggle(false);
    m_closeButton = std::move(button);
    return true;
}

void CBaseDlgControl::PlaceCloseButton() {
    if (!m_closeButton)
        return;
    const RECT client = ClientRect();
    // The same offsets as in CreateCloseButton. With a 48 x 48 button they leave 15 free on the
    // right and 10 below.
    m_closeButton->move(client.right - 63, client.bottom - 58);
    m_closeButton->update();
}

bool CBaseDlgControl::AddHelpRegion(const CString& id, const RECT& rect, HWND window) {
    m_regions.push_back(SHelpRegion{id, rect, window, id});
    return true;
}

bool CBaseDlgControl::AddHelpRect(const CString& id, const RECT& rect) {
    return AddHelpRegion(id, rect, HWND{});
}

bool CBaseDlgControl::AddHelpWindow(const CString& id, QWidget* window) {
    // The size is the one at registration; if the window changes its size, SetHelpRegionRect has
    // to follow. A null window gets an empty rectangle, which matches no point.
    const RECT client = window ? RECT{0, 0, window->width(), window->height()} : RECT{0, 0, 0, 0};
    return AddHelpRegion(id, client, platform::HandleOf(window));
}

bool CBaseDlgControl::SetHelpRegionRect(const CString& id, const RECT& rect) {
    for (SHelpRegion& region : m_regions) {
        if (region.id == id) {
            region.rectangle = rect;
            return true;
        }
    }
    return false;
}

bool CBaseDlgControl::RegionMatches(const SHelpRegion& region, POINT screenPoint) const {
    const QPoint point(screenPoint.x, screenPoint.y);
    // A region without a window is measured in the panel's own coordinates.
    if (!region.window) {
        const QPoint local = mapFromGlobal(point);
        return Contains(region.rectangle, POINT{local.x(), local.y()});
    }
    const auto* window = platform::WidgetOf<QWidget>(region.window);
    // The point must lie in the window's whole area before its rectangle is tested; a handle that
    // no longer leads to a widget matches nothing.
    if (!window || !QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(point) ||
        IsRectEmpty(region.rectangle))
        return false;
    const QPoint local = window->mapFromGlobal(point);
    return Contains(region.rectangle, POINT{local.x(), local.y()});
}

void CBaseDlgControl::TrackHelpHover(POINT screenPoint) {
    const QWidget* under = WindowFromPoint(screenPoint);
    const SHelpRegion* shown = nullptr;
    // Only the panel itself and its direct children count. Over a deeper descendant or another
    // window covering the panel no region is sought, and the help is cleared.
    if (under && (under == this || under->parentWidget() == this)) {
        // The last matching region wins where regions overlap; it is looked up and shown only when it
        // is not the one shown already.
        for (const SHelpRegion& region : m_regions)
            if (RegionMatches(region, screenPoint))
                shown = &region;
    }
    if (shown) {
        // Ids are compared, not regions: moving between two regions with the same id causes no new
        // lookup or redraw.
        if (shown->id != m_currentHelpId) {
            m_currentHelpId = shown->id;
            SHelpRegion help;
            help.id = shown->id;
            CDialogHelpReader::GetInstance().GetHelp(m_dialogName, help);
            ShowHelpText(help.text);
        }
        return;
    }
    // Clears once on leaving; the ticks after that find the id empty and do nothing.
    if (!m_currentHelpId.IsEmpty()) {
        m_currentHelpId = CString();
        ShowHelpText(CString());
    }
}

void CBaseDlgControl::ShowHelpText(const CString& text) {
    // A panel whose pane is not drawn yet (just shown, its first paint still to come) keeps the text for
    // that paint: the help of the control the pointer already rests on is not asked for again.
    m_helpText = text;
    if (m_helpPane)
        m_helpPane->SetBodyTextAndRedraw(*this, text.Str());
}

void CBaseDlgControl::SetHelpTracking(bool on) {
    if (on)
        m_helpTimer.start();
    else
        m_helpTimer.stop();
}

void CBaseDlgControl::OnTimer(UINT id) {
    if (id == kHelpTimerId)
        TrackHelpHover(GetCursorPos());
}

void CBaseDlgControl::DrawHelpPane(CDC& dc) {
    const auto [pane, icon, header, body] = HelpPaneRects(m_helpPaneExtra);
    // The pane is 93 narrower than the client, so a panel less than 243 wide shows none.
    if (pane.right - pane.left < 150)
        return;
    if (!m_helpPane)
        m_helpPane = std::make_unique<CHeaderAndTipManager>(0);
    CString head;
    CDialogHelpReader::GetInstance().GetDialogHead(m_dialogName, head);
    CFontFactory& fonts = Fonts();
    const QFontMetrics metrics(fonts.GetFontTahoma12Heavy()->GetQFont());
    // A head too wide for its line gives way to the short general title instead of being cut.
    if (metrics.horizontalAdvance(QString::fromStdWString(head.Str())) > header.right - header.left)
        head = kHelpViewer;
    m_helpPane->SetPane(pane, head.Str(), true);
    m_helpPane->SetBodyText(m_helpText.Str());
    m_helpPane->SetHeaderFont(fonts.GetFontTahoma12Heavy());
    m_helpPane->SetTextFont(fonts.GetFontTahoma11());
    m_helpPane->SetColors(kHeaderColor, kBodyColor, kPaneFrameColor);
    m_helpPane->Draw(dc, m_helpIcon, icon, header, body);
    // The pane clips each of its texts to its rectangle; an empty body is no text.
    for (const auto& [rect, text, place] : {std::tuple{header, head, m_helpPane->GetHeaderPlace()},
                                            {body, m_helpText, m_helpPane->GetBodyPlace()}}) {
        QList<QPair<QString, QRect>> painted;
        // With no text the empty list is still recorded for the rectangle.
        if (!text.IsEmpty())
            painted.append({QString::fromStdWString(text.Str()), place});
        platform::RecordPaintedTexts(*this, ToQRect(rect), painted, ToQRect(rect));
    }
}

void CBaseDlgControl::DrawPanelBackground(CDC& dc) {
    m_look.TileBackground(dc, ClientRect());
    DrawContentArea(dc, m_innerRect, 10);
}

void CBaseDlgControl::DrawPanelBackgroundInset(CDC& dc, int32_t horizontalMargin, int32_t verticalMargin) {
    const RECT client = ClientRect();
    m_look.TileBackground(dc, client);
    DrawContentArea(dc,
                    RECT{client.left + horizontalMargin, client.top + verticalMargin,
                         client.right - horizontalMargin, client.bottom - verticalMargin},
                    5);
}

void CBaseDlgControl::DrawContentArea(CDC& dc, const RECT& rect, int32_t corner) {
    m_look.DrawContentArea(dc, rect, corner);
    platform::RecordPaintedFrame(*this, ToQRect(rect));
}

void CBaseDlgControl::DrawGroupBox(CDC& dc, const RECT& rect, const CString& title) {
    const CLBitmapDrawer::TitlePlaces places =
        CLBitmapDrawer(dc).DrawTitledBox(rect, title.Str(), Fonts().GetFontTahoma10Bold()->GetLogFont(),
                                         m_look.GetLightBackground(), m_look.GetFrameLine());
    platform::RecordPaintedFrame(*this, ToQRect(rect));
    if (title.IsEmpty())
        return;
    // The title stands in a gap of the top edge, no line through it; a new one replaces the one before.
    const QRect text = ToQRect(places.text);
    platform::RecordPaintedGap(*this, ToQRect(places.gap));
    platform::RecordPaintedTexts(*this, text, {{QString::fromStdWString(title.Str()), text}});
}

void CBaseDlgControl::DrawTransparentBitmap(CDC& dc, const QImage& bitmap, int32_t x, int32_t y, double scale,
                                            COLORREF transparent) {
    CLBitmapDrawer(dc).DrawTransparentScaled(bitmap, x, y, scale, transparent);
}

std::optional<COLORREF> CBaseDlgControl::OnCtlColor(QWidget&, int kind) {
    return m_look.ControlColor(kind);
}

void CBaseDlgControl::paintEvent(QPaintEvent*) {
    // The records of the previous paint go first, so that those OnDraw makes describe the present
    // picture only.
    platform::ForgetPaintedFrames(*this);
    CDC dc(*this);
    OnDraw(dc);
}

bool CBaseDlgControl::event(QEvent* event) {
    // Controls made after the creation ask when they are first polished.
    if (event->type() == QEvent::ChildPolished && m_created)
        ColourControl(static_cast<QChildEvent*>(event)->child());
    return QWidget::event(event);
}

void CBaseDlgControl::ColourControl(QObject* child) {
    // The call goes through the virtual OnCtlColor, so an override in a derived panel decides for
    // early and late children alike.
    CWindowBaseLook::ColourControl(child,
                                   [this](QWidget& control, int kind) { return OnCtlColor(control, kind); });
}
