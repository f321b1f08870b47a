/*
 * Stacks child windows in pages and puts such pages into tab or observer-driven containers. A
 * container calls CreatePage, which creates the CApp_PageWnd with the container's margins; the
 * page then holds a layout that positions each placed window and tracks the space used. The
 * containers ask their pages for that size to find the largest one. Margins therefore have to be
 * set before pages are created, and windows placed after that. The observer variant picks its page
 * from a parameter in its own subject instead of tabs.
 */
#include "Applications/framework/App_PageWnd.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_HelpTipMap.h"
#include "foundation/LSubject.h"
#include "foundation/gui/ControlId.h"

#include <QPainter>
#include <QTabBar>
#include <algorithm>

namespace {

QString ToQString(const CString& text) {
    return QString::fromStdWString(std::wstring(text.GetString()));
}

} // namespace

// The spacing doubles as the top margin, and the margin serves left and right: (10, 5) starts the
// first window at x 10, y 5.
CApp_PageLayout::CApp_PageLayout(int margin, int spacing)
    : CApp_PageLayout(margin, spacing, margin, spacing) {}

CApp_PageLayout::CApp_PageLayout(int left, int top, int rightMargin, int spacing)
    : m_left(left), m_top(top), m_y(top), m_x(left), m_usedHeight(top), m_rightMargin(rightMargin),
      m_spacing(spacing) {}

// Takes the window's present size, so it has to be sized beforehand. The window does not follow
// the common width, yet a wide one can raise it for those that do.
void CApp_PageLayout::AddWindow(QWidget* window) {
    if (window)
        Place(window, window->width(), window->height(), false, false);
}

// Puts the window below the previous one and keeps followers equally wide. With margin 10 and
// spacing 5, a follower of 100 by 20 lands at (10, 5). A second of 150 by 20 lands at (10, 30),
// raises the common width to 150 and widens the first to match. A third of 80 is placed at 150 at
// once.
void CApp_PageLayout::Place(QWidget* window, int width, int height, bool followCommonWidth,
                            bool keepCommonWidth) {
    if (!window)
        return;
    if (followCommonWidth) {
        m_following.push_back(window);
        width = std::max(width, m_commonWidth);
    }
    window->setGeometry(m_x, m_y, width, height);
    m_y += height + m_spacing;
    // With keepCommonWidth a wide window leaves the followers alone, though it still counts
    // towards m_largestWidth below.
    const bool commonWidthGrew = !keepCommonWidth && width > m_commonWidth;
    if (commonWidthGrew)
        m_commonWidth = width;
    m_largestWidth = std::max(m_largestWidth, width);
    // m_y already includes the spacing after this window, so the used height ends with one spacing
    // as the bottom margin.
    m_usedHeight = std::max(m_usedHeight, m_y);
    if (!commonWidthGrew)
        return;
    // Only widths change here, so the vertical positions given earlier stay valid.
    for (QWidget* follower : m_following)
        follower->resize(m_commonWidth, follower->height());
}

// Qt need not fill the background, because paintEvent paints the whole page itself.
CApp_PageWnd::CApp_PageWnd(int pageId) : m_pageId(pageId) {
    setAutoFillBackground(false);
}

CApp_PageWnd::~CApp_PageWnd() = default;

bool CApp_PageWnd::Create(const RECT& rect, QWidget* parent, UINT id, int margin, int spacing) {
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    SetDlgCtrlID(*this, id);
    // Each Create starts a fresh layout at the top. Before the first one there is none: AddWindow
    // and Place do nothing and GetLayoutSize gives 0 by 0.
    m_layout = std::make_unique<CApp_PageLayout>(margin, spacing);
    show();
    return true;
}

void CApp_PageWnd::AddWindow(QWidget* window) {
    if (m_layout)
        m_layout->AddWindow(window);
}

void CApp_PageWnd::Place(QWidget* window, int width, int height, bool followCommonWidth,
                         bool keepCommonWidth) {
    if (m_layout)
        m_layout->Place(window, width, height, followCommonWidth, keepCommonWidth);
}

SIZE CApp_PageWnd::GetLayoutSize() const {
    return m_layout ? m_layout->GetSize() : SIZE{0, 0};
}

void CApp_PageWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.save();
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.restore();
}

// Takes width and height separately, so the result may match no single page: 200 by 100 and 150 by
// 180 give 200 by 180. Null entries and widgets of other types are skipped, and no pages give 0 by
// 0.
SIZE LargestPageSize(const std::vector<QWidget*>& pages) {
    SIZE largest{0, 0};
    for (QWidget* window : pages)
        if (const auto* page = dynamic_cast<const CApp_PageWnd*>(window)) {
            const SIZE size = page->GetLayoutSize();
            largest.cx = std::max(largest.cx, size.cx);
            largest.cy = std::max(largest.cy, size.cy);
        }
    return largest;
}

namespace {

// Fails for a page that is not a CApp_PageWnd. The counter becomes the page's control id.
bool CreatePageWnd(QWidget& page, QWidget& container, const RECT& client, int counter, int margin,
                   int spacing) {
    auto* pageWnd = dynamic_cast<CApp_PageWnd*>(&page);
    return pageWnd && pageWnd->Create(client, &container, UINT(counter), margin, spacing);
}

// The caption and tip of a help key from the main frame's context help; the key itself when it has none.
void HelpTexts(const CString& key, CString& caption, CString& tip) {
    // Without a main manager both texts stay as passed in. Callers pass empty strings, so the
    // caption falls back to the key and the tip stays empty.
    if (const CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager())
        manager->GetContextHelpText(key, caption, tip);
    if (caption.IsEmpty())
        caption = key;
}

std::vector<QWidget*> PagesOf(const CLTabDialogContainer& container) {
    std::vector<QWidget*> pages;
    for (int i = 0; i < container.GetPageCount(); ++i)
        pages.push_back(container.GetPage(i));
    return pages;
}

} // namespace

CApp_TabDialogCtrl_PageWnd::CApp_TabDialogCtrl_PageWnd() : m_tabs(this) {}

bool CApp_TabDialogCtrl_PageWnd::CreatePage(QWidget& page, QWidget& container, const RECT& client,
                                            int counter) {
    return CreatePageWnd(page, container, client, counter, m_margin, m_spacing);
}

// Affects pages created from now on; existing pages keep the layout they were built with.
void CApp_TabDialogCtrl_PageWnd::SetPageMargins(int margin, int spacing) {
    m_margin = margin;
    m_spacing = spacing;
}

// The item's text is used as a help key here, not shown as it is. AddPage takes a finished caption
// instead.
void CApp_TabDialogCtrl_PageWnd::InsertTab(const CLTabDialogCtrl::STabItem& item) {
    CString caption;
    CString tip;
    HelpTexts(CString(item.text), caption, tip);
    m_tabs.AddPage(CLTabDialogCtrl::STabItem{std::wstring(caption.GetString()), item.page});
    m_tips.push_back(tip);
}

void CApp_TabDialogCtrl_PageWnd::AddPage(QWidget* page, const CString& caption, const CString& tip) {
    m_tabs.AddPage(CLTabDialogCtrl::STabItem{std::wstring(caption.GetString()), page});
    AppendTip(tip);
}

// Adds a tab to the tab bar only; no page is passed to m_tabs. Does nothing before the bar exists.
// Qt appends the tab when the index is out of range.
void CApp_TabDialogCtrl_PageWnd::InsertTab(int index, const CString& caption, const CString& tip) {
    QTabBar* tabs = m_tabs.GetTabCtrl();
    if (!tabs)
        return;
    tabs->insertTab(index, ToQString(caption));
    AppendTip(tip);
}

void CApp_TabDialogCtrl_PageWnd::InsertTabByKey(int index, const CString& helpKey) {
    CString caption;
    CString tip;
    HelpTexts(helpKey, caption, tip);
    InsertTab(index, caption, tip);
}

void CApp_TabDialogCtrl_PageWnd::AppendTip(const CString& tip) {
    if (!tip.IsEmpty())
        m_tips.push_back(tip);
}

SIZE CApp_TabDialogCtrl_PageWnd::GetPagesSize() const {
    std::vector<QWidget*> pages;
    for (int i = 0; i < m_tabs.GetPageCount(); ++i)
        pages.push_back(m_tabs.GetPage(i));
    SIZE size = LargestPageSize(pages);
    if (const QTabBar* tabs = m_tabs.GetTabCtrl(); tabs && tabs->count() > 0) {
        // The tab bar shows its tabs in one row.
        const int rows = 1;
        // Adds the tab row and 4 pixels to the page height. Pages of 300 by 200 with tabs 24 high
        // give 300 by 228.
        size.cy += (tabs->tabRect(0).height() + 4) * rows;
    }
    return size;
}

// Reads the captions from the bar as they are now, so call it after the tabs have been added.
void CApp_TabDialogCtrl_PageWnd::RegisterTabTips(CApp_HelpTipMap* tipOwner) const {
    QTabBar* tabs = m_tabs.GetTabCtrl();
    if (!tipOwner || !tabs)
        return;
    std::vector<SHelpRecord> records;
    // Bounds the loop by both lists, so neither is read past its end.
    const int count = std::min(tabs->count(), int(m_tips.size()));
    for (int i = 0; i < count; ++i)
        records.push_back({CString(tabs->tabText(i).toStdWString()), m_tips[size_t(i)]});
    tipOwner->AddTabBar(tabs, records);
}

// The bases are constructed before m_activePageId, so the own subject exists when the parameter is
// added. It starts at page id 0.
CApp_ObserverDialogCtrl_PageWnd::CApp_ObserverDialogCtrl_PageWnd()
    : CLTabDialogContainer(this), CLObserverWithSubject(true),
      m_activePageId(GetOwnSubject().AddParamTyped<uint32_t>(L"MyActivePage", 0)) {}

bool CApp_ObserverDialogCtrl_PageWnd::Create(QWidget* parent, const RECT& rect, UINT id) {
    if (!CLTabDialogContainer::Create(parent, rect, id))
        return false;
    show();
    // Comes after the container's own Create has succeeded; a failed one returns before any
    // update.
    UpdateWithoutIds();
    return true;
}

bool CApp_ObserverDialogCtrl_PageWnd::CreatePage(QWidget& page, QWidget& container, const RECT& client,
                                                 int counter) {
    return CreatePageWnd(page, container, client, counter, m_margin, m_spacing);
}

void CApp_ObserverDialogCtrl_PageWnd::SetPageMargins(int margin, int spacing) {
    m_margin = margin;
    m_spacing = spacing;
}

// Drops the earlier observed ids first, so a second call does not leave the widget reacting to the
// former parent parameter as well.
void CApp_ObserverDialogCtrl_PageWnd::ConnectActivePage(uint32_t parentId) {
    ClearObservedIDs();
    ConnectSubjectID(parentId, m_activePageId);
}

SIZE CApp_ObserverDialogCtrl_PageWnd::GetPagesSize() const {
    return LargestPageSize(PagesOf(*this));
}

// The base runs first so that the own subject can take over the parent's change before the value
// is read. The parameter holds a page id, not an index: with page ids 7 and 9, a value of 9
// selects index 1. The first match wins, and without a match the current page stays.
void CApp_ObserverDialogCtrl_PageWnd::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLObserverWithSubject::OnUpdate(changedIds);
    uint32_t activePage = 0;
    GetOwnSubject().GetValue(m_activePageId, activePage);
    for (int i = 0; i < GetPageCount(); ++i)
        if (const auto* page = dynamic_cast<const CApp_PageWnd*>(GetPage(i));
            page && uint32_t(page->GetPageId()) == activePage) {
            SelectPage(i);
            return;
        }
}
