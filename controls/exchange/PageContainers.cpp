/*
 * Keeps lists of page widgets and makes them child windows, shown one at a time or stacked in a
 * scrolling strip. Create also creates the pages that are already in the list. For tab pages,
 * having the container as parent is the test of being created, and selecting, resizing and
 * deleting depend on it. The tab control helper pairs tab i with page i: it passes a change to the
 * container, then Layout copies the container's current index to the tab bar. The scroll container
 * sets the cell size and the order of its views, and the grid's Refresh places them.
 */
#include "controls/exchange/PageContainers.h"

#include "foundation/gui/ControlId.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <algorithm>
#include <utility>

namespace {

RECT ClientRect(const QWidget& window) {
    return RECT{0, 0, window.width(), window.height()};
}

// Makes a container's window, once: false when it exists already.
bool CreateOnce(QWidget& window, bool& created, QWidget* parent, const RECT& rect, UINT id) {
    if (created)
        return false;
    // setParent comes first because the rectangle is in the parent's coordinates. It also leaves
    // the widget hidden until something shows it.
    window.setParent(parent);
    window.setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    SetDlgCtrlID(window, id);
    // Must be set before the caller goes through its pages: CreatePage does nothing while the flag
    // is false.
    created = true;
    return true;
}

template <class Page> Page* PageAt(const std::vector<Page*>& pages, int index) {
    // An index of -1, which IndexOf gives for an unknown page, ends as null here, so removing such
    // a page does nothing.
    return index >= 0 && index < int(pages.size()) ? pages[size_t(index)] : nullptr;
}

template <class Page> int IndexOf(const std::vector<Page*>& pages, const QWidget* page) {
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == page)
            return int(i);
    return -1;
}

bool HasWindow(const QWidget& page, const QWidget& container) {
    return page.parentWidget() == &container;
}

} // namespace

// WM_DESTROY goes out while the page is still whole, and hiding takes it off the screen until
// deleteLater has its turn. The containers erase the page from their list before they call this,
// so no later layout or selection touches it.
void EndPage(QWidget* page, bool created) {
    if (!created) {
        delete page;
        return;
    }
    SendMessage(page, WM_DESTROY, 0, 0);
    page->hide();
    page->deleteLater();
}

CLTabDialogContainer::CLTabDialogContainer(CPageCreator* creator) : m_creator(creator) {}

CLTabDialogContainer::~CLTabDialogContainer() {
    // Pages that are children go with the container; the others are deleted here.
    for (QWidget* page : m_pages)
        if (!HasWindow(*page, *this))
            delete page;
}

bool CLTabDialogContainer::Create(QWidget* parent, const RECT& rect, UINT id) {
    if (!CreateOnce(*this, m_created, parent, rect, id))
        return false;
    for (QWidget* page : m_pages)
        CreatePage(*page);
    return true;
}

// Does nothing before Create or without a creator. When the creator refuses, the page stays in the
// list without a window and SelectPage passes over it. The counter goes up with each attempt and
// never down, so a number is not given twice, even after pages are removed.
void CLTabDialogContainer::CreatePage(QWidget& page) {
    if (!m_created || !m_creator)
        return;
    const RECT client = ClientRect(*this);
    if (!m_creator->CreatePage(page, *this, client, ++m_counter))
        return;
    page.setGeometry(0, 0, width(), height());
    page.lower();
    // A new page stays hidden until SelectPage shows it.
    page.hide();
}

void CLTabDialogContainer::AddPage(QWidget* page) {
    if (!page || HasWindow(*page, *this))
        return;
    // Created before it joins the list, so that the selection of a first page below finds its
    // window.
    if (m_created)
        CreatePage(*page);
    m_pages.push_back(page);
    if (m_pages.size() == 1)
        SelectPage(0);
}

// Shows the page at the index and hides the other created pages in the same pass. An index with no
// created page hides them all, returns false and leaves m_current as it was.
bool CLTabDialogContainer::SelectPage(int index) {
    bool shown = false;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        QWidget* page = m_pages[i];
        if (!HasWindow(*page, *this))
            continue;
        if (int(i) == index) {
            page->setGeometry(0, 0, width(), height());
            page->raise();
            page->show();
            page->update();
            shown = true;
        } else {
            page->hide();
        }
    }
    if (shown)
        m_current = index;
    return shown;
}

QWidget* CLTabDialogContainer::GetPage(int index) const {
    return PageAt(m_pages, index);
}

int CLTabDialogContainer::FindPage(const QWidget* page) const {
    return IndexOf(m_pages, page);
}

void CLTabDialogContainer::RemovePage(int index) {
    QWidget* page = GetPage(index);
    if (!page)
        return;
    m_pages.erase(m_pages.begin() + index);
    // Whether the page is a child decides how it ends: a child goes later through the event loop,
    // any other is deleted at once.
    EndPage(page, HasWindow(*page, *this));
    if (m_created)
        update();
}

void CLTabDialogContainer::RemovePageAndSelect(int index) {
    RemovePage(index);
    if (m_pages.empty())
        return;
    // Brings the index back into range after a removal at the end: with three pages and the last
    // one current, removing it leaves a count of 2, and m_current goes from 2 to 1.
    while (m_current >= GetPageCount())
        --m_current;
    SelectPage(m_current);
}

void CLTabDialogContainer::RemoveAllPages() {
    while (!m_pages.empty())
        RemovePage(0);
}

void CLTabDialogContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QWidget* page : m_pages)
        if (HasWindow(*page, *this))
            page->resize(width(), height());
}

CLTabDialogCtrl::CLTabDialogCtrl(CLTabDialogContainer::CPageCreator* creator)
    : m_container(new CLTabDialogContainer(creator)) {}

CLTabDialogCtrl::~CLTabDialogCtrl() {
    // The pointer is null when the parent has already deleted the container, and deleting null
    // does nothing.
    delete m_container.data();
}

bool CLTabDialogCtrl::Attach(QWidget* parent, QTabBar* tabs) {
    if (!parent || !tabs)
        return false;
    m_parent = parent;
    m_tabs = tabs;
    // The empty rectangle is a placeholder; Layout gives the container its real place.
    m_container->Create(parent, RECT{0, 0, 0, 0}, 1);
    m_container->raise();
    // Emptying the bar would otherwise emit currentChanged to its listeners as tabs go.
    const QSignalBlocker quiet(tabs);
    while (tabs->count() > 0)
        tabs->removeTab(0);
    tabs->lower();
    return true;
}

QTabBar* CLTabDialogCtrl::GetTabCtrl() const {
    return IsAttached() ? m_tabs.data() : nullptr;
}

int CLTabDialogCtrl::GetPageCount() const {
    // -1 tells a helper that is not attached from one with no pages.
    return IsAttached() ? m_container->GetPageCount() : -1;
}

QWidget* CLTabDialogCtrl::GetPage(int index) const {
    return IsAttached() ? m_container->GetPage(index) : nullptr;
}

void CLTabDialogCtrl::AddPage(const STabItem& item) {
    if (!IsAttached() || !item.page)
        return;
    {
        // The first tab inserted becomes current at once, which listeners should not take for a
        // user's choice.
        const QSignalBlocker quiet(m_tabs.data());
        m_tabs->insertTab(m_nextTab++, QString::fromStdWString(item.text));
    }
    m_container->AddPage(item.page);
    Layout();
}

bool CLTabDialogCtrl::SelectPage(int index) {
    if (!IsAttached())
        return false;
    const bool selected = m_container->SelectPage(index);
    Layout();
    return selected;
}

void CLTabDialogCtrl::RemovePage(int index) {
    if (!IsAttached() || index < 0 || index >= m_container->GetPageCount())
        return;
    // The container goes first, since it picks the page that is shown next. The tab bar picks a
    // current tab of its own in removeTab, and Layout then replaces it with the container's
    // choice.
    m_container->RemovePageAndSelect(index);
    {
        const QSignalBlocker quiet(m_tabs.data());
        m_tabs->removeTab(index);
    }
    // Keeps the next insertion at the end: with three tabs and m_nextTab 3, a removal leaves two
    // tabs and m_nextTab 2.
    m_nextTab = std::min(m_nextTab, m_tabs->count());
    Layout();
}

void CLTabDialogCtrl::RemovePage(QWidget* page) {
    if (!IsAttached())
        return;
    // An unknown page gives -1, which the overload by index turns away.
    RemovePage(m_container->FindPage(page));
    m_container->update();
}

void CLTabDialogCtrl::Layout() {
    if (!IsAttached())
        return;
    if (m_tabs->count() > 0 && m_container->GetCurrentPage() >= 0) {
        const QSignalBlocker quiet(m_tabs.data());
        m_tabs->setCurrentIndex(m_container->GetCurrentPage());
    }
    // One row of tabs: the pages go below it, inside the tab control's frame.
    const QRect tabs = m_tabs->geometry();
    const int itemHeight = m_tabs->count() > 0 ? m_tabs->tabRect(0).height() : 0;
    // The tab bar's rectangle spans the pages as well as the row of tabs. With a bar of 200 by 100
    // at the origin and tabs 20 high, the container gets x 2, y 26, width 196 and height 72.
    const QRect area = tabs.adjusted(2, (itemHeight + 4) + 2, -2, -2);
    if (m_container->geometry() != area)
        m_container->setGeometry(area);
    m_container->show();
    m_container->raise();
}

CLScrollDialogContainer::CLScrollDialogContainer(bool linesAlongX) : m_linesAlongX(linesAlongX) {}

CLScrollDialogContainer::~CLScrollDialogContainer() {
    // The grid does not own its windows, so views that never became children are deleted here; the
    // children go with the widget.
    for (QWidget* page : Windows())
        if (!HasWindow(*page, *this))
            delete page;
}

bool CLScrollDialogContainer::Create(QWidget* parent, const RECT& rect, UINT id) {
    if (!CreateOnce(*this, m_created, parent, rect, id))
        return false;
    for (QWidget* page : Windows())
        CreatePage(*static_cast<CLFormViewEx*>(page));
    Refresh();
    return true;
}

// Makes the view's window and fits the cell to the largest form created so far. Across the strip
// the cell leaves room for a scroll bar, which gives one page per line: at width 300 with a bar of
// 16 the cell is 284 wide, and one fits both in 300 and in the 284 left beside the bar.
void CLScrollDialogContainer::CreatePage(CLFormViewEx& view) {
    if (!m_created)
        return;
    view.Create(CLFormViewEx::WS_CHILD, ClientRect(*this), this, UINT(++m_counter));
    SIZE size{0, 0};
    GetFormSize(view, size);
    const int barExtent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (m_linesAlongX) {
        m_largestExtent = std::max(m_largestExtent, int(size.cy));
        SetLayout(std::max(width() - barExtent, 0), m_largestExtent, 0, 0, true);
    } else {
        m_largestExtent = std::max(m_largestExtent, int(size.cx));
        SetLayout(m_largestExtent, std::max(height() - barExtent, 0), 0, 0, false);
    }
    // Scrolling is left to the container, so the form gets no scroll size of its own.
    view.SetScrollSizes(SIZE{0, 0});
}

int CLScrollDialogContainer::AddPage(CLFormViewEx* view) {
    if (!view || view->IsWindowCreated())
        return -1;
    CreatePage(*view);
    Windows().push_back(view);
    Refresh();
    return GetPageCount() - 1;
}

CLFormViewEx* CLScrollDialogContainer::GetPage(int index) const {
    return static_cast<CLFormViewEx*>(PageAt(Windows(), index));
}

int CLScrollDialogContainer::FindPage(const CLFormViewEx* view) const {
    return IndexOf(Windows(), view);
}

void CLScrollDialogContainer::SwapPages(int i, int j) {
    if (i == j || !GetPage(i) || !GetPage(j))
        return;
    // Only the order in the list changes; Refresh then moves both windows to their new cells.
    std::swap(Windows()[size_t(i)], Windows()[size_t(j)]);
    Refresh();
}

void CLScrollDialogContainer::RemovePage(int index) {
    CLFormViewEx* page = GetPage(index);
    if (!page)
        return;
    // Erased before Refresh, because DrawItems shows each window in the list and would bring the
    // hidden page back.
    Windows().erase(Windows().begin() + index);
    EndPage(page, page->IsWindowCreated());
    update();
    Refresh();
}

void CLScrollDialogContainer::RemovePage(CLFormViewEx* view) {
    RemovePage(FindPage(view));
}
