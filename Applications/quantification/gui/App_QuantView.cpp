/*
 * Lays out, paints and folds a window made of a tool panel, an arrow and a view area. The fold
 * state is a parameter of the own subject, and the rectangles are derived from it and the client
 * size whenever they are needed; the non-hypothetical results are stored for painting. Create
 * brings the values over before the virtual CreateControls runs, then places everything. Later a
 * resize or a click on the arrow leads to LayoutControls, where a derived view can call
 * ArrangeControls. Panel controls are registered with the change manager and stacked by
 * SToolPanelLayout, which shrinks some of them when the panel is short.
 */
#include "Applications/quantification/gui/App_QuantView.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_HelpTipMap.h"
#include "Applications/framework/App_ObserverWidgets.h"
#include "controls/CursorResources.h"
#include "foundation/LSubjectConnector.h"
#include "foundation/gui/RectHelpers.h"
#include "panels/core/StageButton.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "workspace/core/ColorFactory.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kPanelLeft = 10;
constexpr int kPanelRight = 180;
// The open view area starts 15 pixels right of the panel's edge at 180, which is just the arrow's
// gap. Folded, it starts at 15, so the arrow fills 0 to 15. Change these values together.
constexpr int kViewLeftOpen = 195;
constexpr int kViewLeftClosed = 15;
constexpr int kEdge = 10;
constexpr int kArrowGap = 15;
constexpr int kArrowBoxHeight = 25;
constexpr int kFrameCorner = 20;
// Entries pushed past the panel stop this far inside its edge.
constexpr int kPanelClampInset = 5;
constexpr LONG kViewAreaInset = 10;
// A check list still shows its caption, two entries and its buttons: the graphs' panel of four entries
// besides two lists then fits the main window's first size.
constexpr int kLeastCheckListHeight = 90;

// The pointer leads into the caller's copy, so a change counts only once that copy is written back
// to the subject. A kind without a flag, such as the initial 0, gives null.
bool* ToggleByteOf(SViewToggleState& state, int kind) {
    switch (kind) {
    case CApp_QuantView::eViewer:
        return &state.viewer;
    case CApp_QuantView::eGraph:
        return &state.graph;
    case CApp_QuantView::eTable:
        return &state.table;
    case CApp_QuantView::eReport:
        return &state.report;
    default:
        return nullptr;
    }
}

} // namespace

bool SToolPanelLayout::AddControl(QWidget* window, int order, int inset, int height, int anchor,
                                  int minHeight) {
    if (!window)
        return false;
    // upper_bound relies on the entries being sorted already; inserting at its result keeps them
    // so.
    auto after =
        std::upper_bound(entries.begin(), entries.end(), order,
                         [](int value, const SToolPanelEntry& entry) { return value < entry.order; });
    entries.insert(after, SToolPanelEntry{window, order, inset, height, anchor, minHeight});
    return true;
}

bool SToolPanelLayout::SetEntryHeight(int order, int height) {
    auto found = std::find_if(entries.begin(), entries.end(),
                              [order](const SToolPanelEntry& entry) { return entry.order == order; });
    if (found == entries.end())
        return false;
    // Only stored here; the window moves at the next Arrange.
    found->height = height;
    return true;
}

std::vector<int> SToolPanelLayout::FittedHeights(const RECT& panel) const {
    std::vector<int> heights;
    // Every entry adds its height and one spacing, so one spacing is taken off in advance: n
    // visible entries have n - 1 gaps between the two margins.
    int needed = 2 * margin - spacing;
    int slack = 0;
    for (const SToolPanelEntry& entry : entries) {
        // Qt also reports a control that was never shown as hidden. The attribute tells a
        // deliberate hide() from that state, so controls not yet shown keep their room.
        const bool hidden =
            entry.window->testAttribute(Qt::WA_WState_ExplicitShowHide) && entry.window->isHidden();
        heights.push_back(hidden ? 0 : entry.height);
        if (hidden)
            continue;
        needed += entry.height + spacing;
        if (entry.minHeight > 0)
            slack += std::max(0, entry.height - entry.minHeight);
    }
    // Zero or negative when all fit. Capped at the slack, so no entry goes below its minimum; what
    // is still missing is cut off by the clamps in GetEntryRect. A positive value also means slack
    // is not zero, which the division below needs.
    const int shortfall = std::min(slack, needed - int(Height(panel)));
    // Each shrinkable entry gives its share of the shortfall, rounded up.
    for (size_t i = 0; shortfall > 0 && i < entries.size(); ++i) {
        // Two lists of 175 with minimum 90 and a button of 25 need 415. In a panel of 314 the
        // shortfall is 101 and the slack 170, so each list gives (101 * 85 + 169) / 170 = 51 and
        // ends at 124. Hidden entries have nothing to give and stay at 0.
        const int own = entries[i].minHeight > 0 ? std::max(0, heights[i] - entries[i].minHeight) : 0;
        heights[i] -= std::min(own, (shortfall * own + slack - 1) / slack);
    }
    return heights;
}

RECT SToolPanelLayout::GetEntryRect(size_t index, const RECT& panel) const {
    if (index >= entries.size())
        return RECT{};
    const std::vector<int> heights = FittedHeights(panel);
    LONG topRun = panel.top + margin;
    LONG bottomRun = panel.bottom - margin;
    LONG top = 0;
    LONG bottom = 0;
    // Positions depend on the entries before, so the walk starts at 0. Top entries move topRun
    // down and bottom entries move bottomRun up, which puts the lowest order of the bottom group
    // nearest the edge. Only earlier entries are known here, so top controls need lower orders
    // than bottom ones for the overlap test to see them.
    for (size_t i = 0; i <= index; ++i) {
        const SToolPanelEntry& entry = entries[i];
        // A fitted height of 0 with a nominal height above 0 can only mean hidden, since shrinking
        // stops at a positive minimum.
        if (heights[i] == 0 && entry.height > 0) {
            // Hidden: it takes no room of the stack.
            top = bottom = entry.anchor == kAnchorBottom ? bottomRun : topRun;
            continue;
        }
        if (entry.anchor == kAnchorTop) {
            top = topRun;
            bottom = topRun + heights[i];
            topRun = bottom + spacing;
            // Once an entry is cut off, topRun stays at the clamp, so the top entries after it get
            // no height.
            if (bottom > panel.bottom - kPanelClampInset)
                bottom = topRun = panel.bottom - kPanelClampInset;
        } else if (entry.anchor == kAnchorBottom) {
            // In a panel from 10 to 490 the first bottom entry of height 25 takes 455 to 480, and
            // the next one ends at 445.
            bottom = bottomRun;
            top = bottomRun - heights[i];
            bottomRun = top - spacing;
            if (top < panel.top + kPanelClampInset)
                top = bottomRun = panel.top + kPanelClampInset;
            // Bottom controls never overlap the top stack.
            if (top < topRun)
                top = bottomRun = topRun;
        }
    }
    const SToolPanelEntry& entry = entries[index];
    if (entry.anchor != kAnchorTop && entry.anchor != kAnchorBottom)
        return RECT{};
    return RECT{panel.left + entry.inset, top, panel.right - entry.inset, bottom};
}

// The rectangles can come out with right before left or bottom before top, in a folded or very
// short panel; these are cut to size 0 before Qt gets them.
void SToolPanelLayout::Arrange(const RECT& panel) const {
    for (size_t i = 0; i < entries.size(); ++i) {
        const RECT rect = GetEntryRect(i, panel);
        // A folded panel leaves its controls a column of no width.
        entries[i].window->setGeometry(int(rect.left), int(rect.top), std::max(0, int(Width(rect))),
                                       std::max(0, int(Height(rect))));
        entries[i].window->update();
    }
}

CApp_QuantView::CApp_QuantView() : CLObserverWithSubject(true) {
    // Qt then does not clear the background, so paintEvent has to cover the whole client area.
    // Mouse tracking delivers moves without a pressed button, which the arrow's hover needs.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CApp_QuantView::~CApp_QuantView() = default;

// Only the subject's content is carried over. Controls, stored rectangles and the help map are
// not, and the new view has no controls until Create is called on it.
CApp_QuantView* CApp_QuantView::Clone() const {
    auto* clone = new CApp_QuantView();
    CopySubjectTo(*clone);
    return clone;
}

void CApp_QuantView::CopySubjectTo(CApp_QuantView& clone) const {
    clone.GetOwnSubject() = const_cast<CApp_QuantView*>(this)->GetOwnSubject();
}

bool CApp_QuantView::AddToReport(CApp_Report& /*report*/, KetraVessamo::CXML_DOMNode /*node*/) {
    return false;
}

bool CApp_QuantView::Create(QWidget* parent) {
    if (m_created)
        return false;
    m_created = true;
    setParent(parent);
    // The order matters: connected values come in first and the update cycle runs on them, so that
    // the controls are made on a subject that is already current. CreateControls is virtual and so
    // cannot be called from the constructor for a derived view.
    SynchronizeConnectors({});
    GetOwnChangeManager().Update();
    CreateControls();
    // A window made at its size hears of no size change until it changes again.
    m_toolPanel.Arrange(GetToolPanelRect(false));
    LayoutControls();
    return true;
}

bool CApp_QuantView::ConnectToSubject(CLSubject& other, bool parentToOwn) {
    CLSubjectConnector connector(&other, &GetOwnSubject());
    const bool connected = connector.ConnectByName();
    // Values are transferred even if connecting reported false; the result speaks of the
    // connecting alone.
    connector.Synchronize(parentToOwn);
    return connected;
}

SViewToggleState CApp_QuantView::ReadToggleState() const {
    SViewToggleState state;
    const_cast<CApp_QuantView*>(this)->GetOwnSubject().GetValue(m_ownIds.ToolBarToggleState, state);
    return state;
}

// A view kind without a flag counts as open, so its panel cannot be folded.
bool CApp_QuantView::IsPanelOpen() const {
    SViewToggleState state = ReadToggleState();
    const bool* open = ToggleByteOf(state, m_viewKind);
    return !open || *open;
}

RECT CApp_QuantView::ClientRect() const {
    return RECT{0, 0, width(), height()};
}

// For a client of 800 x 600 the open panel is 10, 10, 180, 590. Folded, it is the all-zero
// rectangle, which DrawFrame skips and Arrange turns into controls without width.
RECT CApp_QuantView::GetToolPanelRect(bool assumeOpen) {
    const RECT client = ClientRect();
    const bool open = assumeOpen || IsPanelOpen();
    const RECT rect = open ? RECT{client.left + kPanelLeft, client.top + kEdge, client.left + kPanelRight,
                                  client.bottom - kEdge}
                           : RECT{};
    if (!assumeOpen)
        m_toolPanelRect = rect;
    return rect;
}

RECT CApp_QuantView::GetViewAreaRect(bool assumeOpen) {
    const RECT client = ClientRect();
    const bool open = assumeOpen || IsPanelOpen();
    const RECT rect{client.left + (open ? kViewLeftOpen : kViewLeftClosed), client.top + kEdge,
                    client.right - kEdge, client.bottom - kEdge};
    if (!assumeOpen)
        m_viewAreaRect = rect;
    return rect;
}

// Also refreshes the stored view area, on which DrawToggleArrow depends. With a client height of
// 600 the view area is 580 high, so the box runs from 277 to 302.
RECT CApp_QuantView::GetToggleArrowRect() {
    const RECT view = GetViewAreaRect(false);
    // Centred on the view area's height, measured from the client's top.
    const LONG top = (Height(view) - kArrowBoxHeight) / 2;
    m_arrowRect = RECT{view.left - kArrowGap, top, view.left, top + kArrowBoxHeight};
    return m_arrowRect;
}

void CApp_QuantView::AddToggleStateParam() {
    m_ownIds.ToolBarToggleState = GetOwnSubject().AddParamTyped(L"ToolBarToggleState", SViewToggleState{});
}

void CApp_QuantView::DrawFrame(CDC& dc, const RECT& rect) const {
    if (Width(rect) > kFrameCorner && Height(rect) > kFrameCorner)
        dc.RoundRect(rect, POINT{kFrameCorner, kFrameCorner});
}

// With the view area at 195 the open arrow has its base at 192 and its tip at 182, pointing left
// to fold. Folded, with the area at 15, the base is at 2 and the tip at 12. The last point repeats
// the first to close the outline.
void CApp_QuantView::DrawToggleArrow(CDC& dc) const {
    const LONG left = m_viewAreaRect.left;
    const LONG y0 = (Height(m_viewAreaRect) - 21) / 2;
    const bool open = IsPanelOpen();
    const LONG baseX = open ? left - 3 : left - 13;
    const LONG apexX = open ? left - 13 : left - 3;
    const POINT points[4] = {{baseX, y0}, {baseX, y0 + 20}, {apexX, y0 + 10}, {baseX, y0}};
    dc.SelectPen(LogPen{PS_SOLID, 1, m_arrowHovered ? CColorFactory::kPaleBackground : kFramePen});
    dc.SelectBrush(LogBrush{false, m_arrowHovered ? kArrowHoverFill : kArrowFill});
    dc.Polygon(points, 4);
}

void CApp_QuantView::paintEvent(QPaintEvent* /*event*/) {
    const RECT client = ClientRect();
    // Both calls are made for the rectangles they store; the drawing below reads only the members.
    GetToolPanelRect(false);
    GetToggleArrowRect();
    CDC target(*this);
    CDC* dc =
        m_buffer.GetDC(target, int32_t(Width(client)), int32_t(Height(client)), CColorFactory::kMidGrey);
    if (!dc)
        return;
    dc->SelectBrush(LogBrush{false, CColorFactory::kPaleBackground});
    dc->SelectPen(LogPen{PS_SOLID, 1, kFramePen});
    DrawFrame(*dc, m_toolPanelRect);
    DrawFrame(*dc, m_viewAreaRect);
    DrawToggleArrow(*dc);
    m_buffer.Flush(target, client, true);
}

void CApp_QuantView::TogglePanel() {
    // The parameter holds the flags of all view kinds, so the whole state is read, one flag
    // flipped and the whole written back.
    SViewToggleState state = ReadToggleState();
    if (bool* open = ToggleByteOf(state, m_viewKind)) {
        *open = !*open;
        GetOwnSubject().SetValue(m_ownIds.ToolBarToggleState, state);
        GetOwnChangeManager().Update();
    }
    // The arrow jumps to the other side of the fold, away from the mouse. No resize event follows
    // a fold, and this method does not arrange the tool panel itself, so a LayoutControls override
    // has to do it, as ArrangeControls does.
    m_arrowHovered = false;
    repaint();
    LayoutControls();
}

void CApp_QuantView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && PtInRect(GetToggleArrowRect(), POINT{at.x(), at.y()}))
        TogglePanel();
}

// Repaints just the arrow's box, and only on a change, as mouse moves arrive in quick succession.
// m_arrowRect must be current, which mouseMoveEvent sees to by calling GetToggleArrowRect first.
void CApp_QuantView::SetArrowHovered(bool hovered) {
    if (hovered == m_arrowHovered)
        return;
    m_arrowHovered = hovered;
    repaint(ToQRect(m_arrowRect));
}

void CApp_QuantView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool inside = PtInRect(GetToggleArrowRect(), POINT{at.x(), at.y()});
    if (inside)
        setCursor(LoadCursorResource(IDC_POINTING_HAND));
    else
        unsetCursor();
    SetArrowHovered(inside);
}

// No further move event comes once the mouse is outside, so the highlight has to be dropped here.
void CApp_QuantView::leaveEvent(QEvent* /*event*/) {
    unsetCursor();
    SetArrowHovered(false);
}

void CApp_QuantView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_toolPanel.Arrange(GetToolPanelRect(false));
    LayoutControls();
}

// The control must not be null. It is shown but not placed: Create arranges the panel after
// CreateControls, and a control added later waits for the next Arrange.
void CApp_QuantView::AddPanelControl(QWidget* control, int order, int inset, int height, int anchor,
                                     int minHeight) {
    m_toolPanel.AddControl(control, order, inset, height, anchor, minHeight);
    control->show();
}

void CApp_QuantView::AddHelp(QWidget* control, const CString& key) {
    AddHelp(m_helpTips, control, key);
}

void CApp_QuantView::AddHelp(CApp_HelpTipMap* helpTips, QWidget* control, const CString& key) {
    const CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager();
    SHelpRecord help;
    // A missing map, control, manager or help text just means no help, so callers need not check.
    if (helpTips && control && manager && manager->GetContextHelpText(key, help.m_caption, help.m_text))
        helpTips->AddWindow(control, help);
}

CApp_Observer_CheckListBox* CApp_QuantView::AddPanelCheckList(uint32_t id, const wchar_t* caption,
                                                              UINT controlId, int order) {
    auto* list = new CApp_Observer_CheckListBox;
    list->SetParamId(id);
    GetOwnChangeManager().AddObserver(list);
    if (!list->Create(caption, RECT{}, this, controlId,
                      CApp_Observer_CheckListBox::kCaption | CApp_Observer_CheckListBox::kButtons)) {
        // The change manager was given the pointer before Create, so it must let go of it before
        // the delete.
        GetOwnChangeManager().RemoveObserver(list);
        delete list;
        return nullptr;
    }
    // Made with an empty rectangle; Arrange gives it its place. It is 175 high and may shrink to
    // 90 in a short panel, while the buttons pass no minimum and keep their height.
    AddPanelControl(list, order, 5, 175, SToolPanelLayout::kAnchorTop, kLeastCheckListHeight);
    return list;
}

CApp_Observer_Button* CApp_QuantView::AddPanelButton(uint32_t id, const wchar_t* caption, int32_t kind,
                                                     UINT controlId, int order, int inset, int height,
                                                     int anchor) {
    auto* button = new CApp_Observer_Button;
    button->SetIds(id, 0);
    GetOwnChangeManager().AddObserver(button);
    if (!button->Create(caption, kind, RECT{}, this, controlId)) {
        GetOwnChangeManager().RemoveObserver(button);
        delete button;
        return nullptr;
    }
    AddPanelControl(button, order, inset, height, anchor);
    return button;
}

CApp_Observer_Button* CApp_QuantView::AddReportCheckBox(uint32_t id, UINT controlId, int order) {
    CApp_Observer_Button* box =
        AddPanelButton(id, L"Add view to report", CApp_Observer_Button::kCheckBoxKind, controlId, order,
                       SToolPanelLayout::kCheckBoxInset, 25, SToolPanelLayout::kAnchorBottom);
    // The box may be null after a failed creation; AddHelp passes over that.
    AddHelp(box, L"_QuantAddViewToReport");
    return box;
}

CApp_ViewerWnd* CApp_QuantView::CreateViewAreaWindow(CApp_ViewerLayouter* layouter) {
    // The window goes with this view and takes the layouter with it.
    auto* window = new CApp_ViewerWnd(false, true, this);
    // The negative inflation shrinks the area: 195, 10, 790, 590 becomes 205, 20, 780, 580, which
    // leaves the frame drawn by this view visible around the window.
    window->MoveTo(InflatedRect(GetViewAreaRect(false), -kViewAreaInset, -kViewAreaInset));
    window->SetViewer(layouter);
    window->show();
    return window;
}

void CApp_QuantView::ArrangeControls(CApp_ViewerWnd* viewAreaWindow) {
    m_toolPanel.Arrange(GetToolPanelRect(false));
    // The tool panel is arranged even while there is no view area window.
    if (!viewAreaWindow)
        return;
    viewAreaWindow->MoveTo(InflatedRect(GetViewAreaRect(false), -kViewAreaInset, -kViewAreaInset));
    viewAreaWindow->RedrawNow();
}
