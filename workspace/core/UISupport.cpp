/*
 * Manages a workspace's button bars wherever they are: floating in CUISupport's own list, on the
 * tool bar view, on the menu view's pages, on the viewers' strips or in the hide pool. CUISupport
 * finds the views through the panel and viewer lists, searches and refreshes the containers
 * together and looks for free bar ids. In a drag, HitTestElement takes out an element of its own
 * for what was pressed, DropAtPoint inserts it, and the source is removed only after that
 * succeeded. The two views create their dock windows in Create and save placement and bars in
 * versioned blocks.
 */
#include "workspace/core/UISupport.h"

#include "controls/bars/BarMessages.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/DialogHook.h"
#include "workspace/core/BrowserBar.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockLegende.h"
#include "workspace/core/DockingBars.h"
#include "workspace/core/LayoutRecords.h"

#include <QEvent>
#include <QMainWindow>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr WORD kHidePoolVersion = 1;
// Bars placed without a point go down and right by this much; past the lowest top they start again.
constexpr int kStaggerStep = 10;
constexpr int kLowestStaggeredTop = 250;
constexpr RECT kStaggerRestart{100, 100, 170, 189};

CString FormatToolbarName(int number) {
    CString name;
    name.Format(L"Toolbar %i", number);
    return name;
}

// The first descriptor in list order wins, and one of a derived class matches too. A missing list
// and a list without a match both give null, so callers need one test only.
template <class Descriptor> Descriptor* FindIn(const DescriptorList* list) {
    if (list == nullptr)
        return nullptr;
    for (const auto& descriptor : *list)
        if (auto* found = dynamic_cast<Descriptor*>(descriptor.get()))
            return found;
    return nullptr;
}

constexpr WORD kPageVersion = 1;

// The orientation is left to the caller, here and in ReadPlacement, because the menu view skips
// that word in its blocks of version 4.
void WritePlacement(CArchive& archive, const SDockPlacement& placement) {
    archive << placement.floating << LONG(placement.floatingPosition.x) << LONG(placement.floatingPosition.y)
            << placement.dockBarId;
}

void ReadPlacement(CArchive& archive, SDockPlacement& placement) {
    LONG x = 0, y = 0;
    archive >> placement.floating >> x >> y >> placement.dockBarId;
    placement.floatingPosition = {x, y};
}

// Where the bar is now: floating in the floating dock bar at its frame's corner, or docked.
void TakePlacement(const CLControlBar* bar, int orientation, SDockPlacement& placement) {
    if (bar == nullptr)
        return;
    // A docked bar is recorded at corner (0, 0) with its own dock bar's id, a floating one with
    // kFloatingDockBar. The flag and the id have to agree: the menu view's Create discards a
    // placement that claims to float under another id.
    const bool floating = bar->IsFloating();
    const QPoint corner = floating ? bar->frameGeometry().topLeft() : QPoint(0, 0);
    placement.floating = floating ? 1 : 0;
    placement.floatingPosition = {corner.x(), corner.y()};
    placement.dockBarId = floating ? CDescriptorMirellMenuView::kFloatingDockBar : bar->GetDockBarId();
    placement.orientation = DWORD(orientation);
}

// The workspace is captured by reference, so the function must not outlive it. Each call searches
// anew and thereby counts the bars added since the last one.
NextBarId NextIdOf(const CUISupport& workspace) {
    return [&workspace] { return workspace.NextFreeBarId(); };
}

} // namespace

CDescriptorButtonBar* CButtonBarHidePool::Find(int id) const {
    return FindBarById(m_bars, id);
}

// The pool owns a new descriptor with the id, name and buttons of the given bar; the caller keeps
// its own and has to remove it from where it was.
void CButtonBarHidePool::AddBarCopy(const CDescriptorButtonBar& bar) {
    auto copy = std::make_unique<CDescriptorButtonBar>(bar.GetId(), bar.GetName());
    copy->SetButtons(bar.GetButtons());
    m_bars.push_back(std::move(copy));
}

// Compares addresses, not ids: a copy of a hidden bar does not match. The match is destroyed, so
// the pointer is of no use after true is answered.
bool CButtonBarHidePool::RemoveBar(const CDescriptorButtonBar* bar) {
    return std::erase_if(m_bars, [bar](const auto& hidden) { return hidden.get() == bar; }) != 0;
}

void CButtonBarHidePool::Serialize(CArchive& archive, const NextBarId& nextId) {
    if (archive.IsStoring()) {
        archive << kHidePoolVersion;
        WriteBarRecords(archive, m_bars);
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version != kHidePoolVersion)
        ThrowLayoutFormatError(L"ButtonBarHidePool", 85);
    // Cleared only once the version is accepted, so a refused block leaves the hidden bars as they
    // were.
    m_bars.clear();
    ReadBarRecords(archive, nextId, [this](auto bar) { m_bars.push_back(std::move(bar)); });
}

void CDescriptorToolBarView::Create(QWidget* parent) {
    auto* window = qobject_cast<QMainWindow*>(parent);
    // A second call does nothing, because the frame set by the first one is still there.
    if (window == nullptr || GetFrame() != nullptr)
        return;
    auto* container = new CDockContainer;
    container->drawGripper = false;
    container->edgeWidth = 4;
    if (!container->Create(window, kBarId, L"Toolbar Container", kCreatedExtent, kCreatedExtent,
                           kDockBarStyle)) {
        // SetFrame has not been called yet, so no other code here would delete the container.
        delete container;
        return;
    }
    container->setObjectName(QStringLiteral("ToolbarContainer"));
    container->SetFixedSize(true);
    container->setAllowedAreas(Qt::TopDockWidgetArea);
    auto* browser = new CBrowserBar(m_manager);
    browser->Create(container, {0, 0, 0, 0}, m_font);
    container->SetBrowserBar(browser);
    // GetContainer and GetBrowserBar find the two windows again by casting what SetFrame and
    // SetHost keep. Both have to be set before a notice or a relayout can make use of them.
    SetFrame(container);
    SetStart(kFirstBarLeft);
    SetHost(browser, dynamic_cast<CButtonBarEvents*>(parent));
    container->SetCloseNotice(CloseNoticeFor(*this));
    container->SetSecondNotice(ToolBarActivationNotice());
    // The notice looks the container up when it runs. Orientation 2 lays the bars out as a column,
    // any other value as a row, and the layout has to follow the new direction.
    container->SetPlacedNotice([this] {
        const CDockContainer* bar = GetContainer();
        SetDirection(bar != nullptr && bar->GetOrientation() == 2 ? Direction::Column : Direction::Row);
        Relayout();
    });
    // The tool bar always starts docked, in the dock bar it was saved in.
    window->addDockWidget(Qt::TopDockWidgetArea, container);
    container->setVisible(IsVisible());
}

void CDescriptorToolBarView::Relayout() {
    CButtonBarStrip::Relayout();
    if (CBrowserBar* browser = GetBrowserBar())
        browser->ArrangeButtons();
}

// Call this before Create, which hands both pointers to the new browser bar; a bar that already
// exists is not told of later values. The pointers are kept as they are, so they must stay valid
// until then.
void CDescriptorToolBarView::SetBrowserSource(CApp_ApplicationManager* manager, const CFont* font) {
    m_manager = manager;
    m_font = font;
}

void CDescriptorToolBarView::Refresh() {
    if (CBrowserBar* browser = GetBrowserBar())
        browser->RefreshPoolButtons();
}

CBrowserBar* CDescriptorToolBarView::GetBrowserBar() const {
    return dynamic_cast<CBrowserBar*>(GetHost());
}

CDockContainer* CDescriptorToolBarView::GetContainer() const {
    return dynamic_cast<CDockContainer*>(GetFrame());
}

void CDescriptorToolBarView::Serialize(CArchive& archive, CUISupport& workspace) {
    // A live container replaces the remembered placement; without one, the values loaded or set
    // earlier are written back. When loading, versions 3 and 4 then overwrite it from the block,
    // while 1 and 2 hold no placement and leave it.
    if (const CDockContainer* container = GetContainer())
        TakePlacement(container, container->GetOrientation(), m_placement);
    if (archive.IsStoring()) {
        archive << kVersion << DWORD(IsVisible());
        WritePlacement(archive, m_placement);
        archive << m_placement.orientation;
        WriteBarRecords(archive, GetBars());
        WriteBuiltInButtons(archive, GetBars());
        return;
    }
    WORD version = 0;
    DWORD shown = 0;
    archive >> version;
    // Versions 3 and 4 hold the visibility, the placement and the orientation. Version 2 holds
    // just the visibility, and version 1 has the same after 20 bytes (4 + 16) that are passed
    // over.
    if (version == 3 || version == 4) {
        archive >> shown;
        ReadPlacement(archive, m_placement);
        archive >> m_placement.orientation;
    } else if (version == 1 || version == 2) {
        if (version == 1)
            SkipBytes(archive, 4 + 16);
        archive >> shown;
    } else {
        ThrowLayoutFormatError(L"Ui\\DescriptorToolBarView", 284);
    }
    SetVisibleFlag(shown != 0);
    // An unknown version has thrown by now, so the bars present are released only when a readable
    // block follows.
    ReleaseSavedBars();
    ReadBarRecords(archive, NextIdOf(workspace), [this](auto bar) { AddBar(std::move(bar)); });
    if (version == 4) {
        // The built-in buttons are read against the bars just added, so this has to follow the bar
        // records, in the order the storing branch writes them.
        ReadBuiltInButtons(archive, GetBars());
        Relayout();
    }
}

namespace {

// Runs the action after every resize of the watched window; it goes with the window.
class CResizeWatch : public QObject {
public:
    CResizeWatch(QWidget& watched, std::function<void()> action)
        : QObject(&watched), m_action(std::move(action)) {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A resize event arrives when the widget already has its new size, so the action can read
        // it. Answering false lets the widget handle the event as well.
        if (event->type() == QEvent::Resize)
            m_action();
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

CDescriptorAbstractMenue::CDescriptorAbstractMenue() : CButtonBarStrip(Direction::Row) {
    SetBarGap(kBarGap);
}

// The window starts hidden and waits for ShowPage. A page that has its window is left alone, which
// lets CreatePages run again after a load and create only the windows still lacking.
void CDescriptorAbstractMenue::CreatePage(QWidget* parent, const RECT& rect, CButtonBarEvents* events) {
    if (GetPageWindow() != nullptr || parent == nullptr)
        return;
    auto* page = new CNoticeRelay(parent);
    page->setObjectName(QStringLiteral("MenuPage"));
    page->hide();
    page->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    SetFrame(page);
    SetHost(page, events);
}

void CDescriptorAbstractMenue::SetOrientation(int orientation) {
    SetDirection(orientation == 2 ? Direction::Column : Direction::Row);
}

bool CDescriptorAbstractMenue::MoveWindowTo(int, const RECT& rect) {
    QWidget* page = GetPageWindow();
    if (page == nullptr)
        return false;
    page->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    page->update();
    return true;
}

void CDescriptorAbstractMenue::Relayout() {
    CButtonBarStrip::Relayout();
    if (QWidget* page = GetPageWindow())
        page->update();
}

void CDescriptorAbstractMenue::AdjustWidth() {
    QWidget* page = GetPageWindow();
    if (page == nullptr)
        return;
    int width = kMinimumWidth;
    // The last bar's right edge counts as the width of the whole content. With the last bar ending
    // at 340, a page 300 wide is widened to at least 340.
    if (!GetBars().empty())
        width = std::max<int>(width, GetBars().back()->GetRect().right);
    // The page is only widened here; it gets narrower again when MovePages sets it to the size of
    // the page area.
    if (page->width() < width)
        page->resize(width, page->height());
}

// Lays the page out again after a removal, so that the remaining bars close the gap; a bar that is
// not on this page changes nothing.
bool CDescriptorAbstractMenue::RemoveBar(const CDescriptorButtonBar* bar) {
    if (!CButtonBarStrip::RemoveBar(bar))
        return false;
    Relayout();
    return true;
}

void CDescriptorAbstractMenue::Serialize(CArchive& archive, CUISupport& workspace) {
    if (archive.IsStoring()) {
        archive << kVersion;
        WriteBarRecords(archive, GetBars());
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version != kVersion)
        ThrowLayoutFormatError(L"Ui\\DescriptorAbstractMenue", 124);
    ReleaseSavedBars();
    ReadBarRecords(archive, NextIdOf(workspace), [this](auto bar) { AddBar(std::move(bar)); });
}

// m_removed runs beside m_pages, one flag for each page at the same index. Code that adds, erases
// or reloads pages has to change both, since the flags are read by page index without a check of
// their own.
CDescriptorMirellMenuView::CDescriptorMirellMenuView() : m_removed(kFreshPages, false) {
    for (int page = 0; page < kFreshPages; ++page)
        m_pages.push_back(std::make_unique<CDescriptorAbstractMenue>());
    m_placement.dockBarId = SDockPlacement::kDockBottom;
}

CDescriptorMirellMenuView::~CDescriptorMirellMenuView() = default;

void CDescriptorMirellMenuView::Relayout() {
    for (const auto& page : m_pages)
        page->Relayout();
}

CDescriptorAbstractMenue* CDescriptorMirellMenuView::GetPageDescriptor(int index) const {
    // Null for an index outside the list, including the -1 that m_current holds when no entry is
    // left to show. Callers use this as their range check.
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)].get() : nullptr;
}

const ButtonBarList& CDescriptorMirellMenuView::GetPage(int index) const {
    // Gives callers a reference that stays valid for a page that does not exist.
    static const ButtonBarList kNone;
    const CDescriptorAbstractMenue* page = GetPageDescriptor(index);
    return page != nullptr ? page->GetBars() : kNone;
}

void CDescriptorMirellMenuView::AddBar(std::unique_ptr<CDescriptorButtonBar> bar) {
    if (CDescriptorAbstractMenue* page = CurrentPage())
        page->AddBar(std::move(bar));
}

// A removed entry keeps its page in m_pages and only has its flag set, so the number of entries
// can be less than the number of pages, and an entry's position can differ from its page index.
int CDescriptorMirellMenuView::GetEntryCount() const {
    return int(std::count(m_removed.begin(), m_removed.end(), false));
}

CDescriptorButtonBar* CDescriptorMirellMenuView::Find(int id) const {
    const auto bars = CollectButtonBars();
    const auto found =
        std::find_if(bars.begin(), bars.end(), [id](const auto* bar) { return bar->GetId() == id; });
    return found != bars.end() ? *found : nullptr;
}

// Counts bars, not the buttons on them. NextFreeBarId starts its search from a sum that includes
// this number.
int CDescriptorMirellMenuView::CountButtons() const {
    return int(CollectButtonBars().size());
}

// Takes in hidden pages and those of removed entries, so the ids of their bars still count as
// used. The pages keep ownership: the pointers are valid only until a bar or a page goes.
std::vector<CDescriptorButtonBar*> CDescriptorMirellMenuView::CollectButtonBars() const {
    std::vector<CDescriptorButtonBar*> bars;
    for (const auto& page : m_pages)
        for (const auto& bar : page->GetBars())
            bars.push_back(bar.get());
    return bars;
}

std::unique_ptr<CDescriptorButtonBar> CDescriptorMirellMenuView::ElementAt(POINT screen) const {
    const CDescriptorAbstractMenue* page = CurrentPage();
    return page != nullptr ? page->ElementAt(screen) : nullptr;
}

// An id already present on one of the pages is refused, not just one on the current page. The page
// receives a copy, so the caller still has to remove the element from where it came.
bool CDescriptorMirellMenuView::Take(const CDescriptorButtonBar& element) {
    if (Find(element.GetId()) != nullptr || CurrentPage() == nullptr)
        return false;
    AddBarCopyToCurrentPage(element);
    return true;
}

// The bar is looked up by id, so a copy of it serves as well as the bar itself. The fit follows
// because the content has become smaller.
bool CDescriptorMirellMenuView::GiveUp(const CDescriptorButtonBar& element) {
    if (!RemoveBar(Find(element.GetId())))
        return false;
    RecalcLayout(true);
    return true;
}

bool CDescriptorMirellMenuView::RemoveButton(const CDescriptorButtonBar& bar,
                                             const CDescriptorControl& button) {
    for (const auto& page : m_pages)
        if (page->RemoveButton(bar, button)) {
            RecalcLayout(true);
            return true;
        }
    return false;
}

bool CDescriptorMirellMenuView::RemoveBar(const CDescriptorButtonBar* bar) {
    for (const auto& page : m_pages)
        if (page->RemoveBar(bar))
            return true;
    return false;
}

void CDescriptorMirellMenuView::SetCustomizeMode(bool on) {
    m_bCustomize = on;
    for (const auto& page : m_pages)
        page->SetCustomizeMode(on);
}

RECT CDescriptorMirellMenuView::GetScreenRect() const {
    const CDescriptorAbstractMenue* page = CurrentPage();
    return page != nullptr ? page->GetScreenRect() : RECT{0, 0, 0, 0};
}

// Only the current page is told, since the other pages are hidden and can take no drop.
void CDescriptorMirellMenuView::DragOver(UINT sizeCode, POINT screen) {
    BroadcastToCurrentPage(WPARAM(sizeCode), PackedPoint(screen));
    if (CDescriptorAbstractMenue* page = CurrentPage())
        page->ShowDragOver(screen);
}

void CDescriptorMirellMenuView::RefreshStates() {
    for (const auto& page : m_pages)
        page->RefreshStates();
}

CDescriptorControl* CDescriptorMirellMenuView::ButtonFromPoint(POINT screen) const {
    const CDescriptorAbstractMenue* page = CurrentPage();
    return page != nullptr ? page->ButtonFromPoint(screen) : nullptr;
}

bool CDescriptorMirellMenuView::DropOnCurrentPage(int x, int y, const CDescriptorControl& button) {
    CDescriptorAbstractMenue* page = CurrentPage();
    if (page == nullptr || !page->DropButton(x, y, button))
        return false;
    RecalcLayout(true);
    return true;
}

void CDescriptorMirellMenuView::AddBarCopyToCurrentPage(const CDescriptorButtonBar& bar) {
    if (CDescriptorAbstractMenue* page = CurrentPage()) {
        page->AddBarCopy(bar);
        RecalcLayout(true);
    }
}

void CDescriptorMirellMenuView::BroadcastToCurrentPage(WPARAM wParam, LPARAM lParam) {
    if (CDescriptorAbstractMenue* page = CurrentPage())
        page->BroadcastMessage(wParam, lParam);
}

// An index that matches no page, such as -1, hides all of them. This is the bare switch: the
// surface and the page listener hear of a change through SelectPage only.
void CDescriptorMirellMenuView::ShowPage(int index) {
    m_current = index;
    for (int page = 0; page < int(m_pages.size()); ++page) {
        if (page == index)
            m_pages[size_t(page)]->ShowPage();
        else
            m_pages[size_t(page)]->HidePage();
    }
}

void CDescriptorMirellMenuView::RemoveEntry(int position) {
    // The position counts only the entries still shown and is turned into a page index here. With
    // pages 0, 1, 2 and page 1 removed, position 1 means page 2. A position beyond the entries
    // leaves -1, and nothing happens.
    int page = -1;
    for (int i = 0, shown = 0; i < int(m_pages.size()) && page < 0; ++i)
        if (!m_removed[size_t(i)] && shown++ == position)
            page = i;
    if (page < 0)
        return;
    m_removed[size_t(page)] = true;
    // When the shown page goes, the first page not removed takes its place; with none left,
    // ShowPage(-1) hides everything.
    if (page == m_current) {
        const auto next = std::find(m_removed.begin(), m_removed.end(), false);
        ShowPage(next != m_removed.end() ? int(next - m_removed.begin()) : -1);
    }
    ShowCurrentMode();
}

// A removed or unknown page is ignored without any notice. Choosing the page already shown skips
// the switch and the fitting, but still marks the mode and calls the listener.
void CDescriptorMirellMenuView::SelectPage(int index) {
    if (GetPageDescriptor(index) == nullptr || m_removed[size_t(index)])
        return;
    if (index != m_current) {
        // The order matters: ShowPage changes what CurrentPage answers, so the page being left is
        // reported before it and the page being entered after it.
        const CDescriptorSurface* surface = CDescriptorSurface::Get();
        if (surface != nullptr && CurrentPage() != nullptr)
            surface->OnMenuPageHidden(*CurrentPage());
        ShowPage(index);
        if (surface != nullptr)
            surface->OnMenuPageShown(*CurrentPage());
        FitExtentToCurrentPage();
    }
    ShowCurrentMode();
    // The overview follows the page chosen, the shown one too: two modes may share a page, and the
    // first page is shown before any choice.
    if (m_pageListener)
        m_pageListener(index);
}

void CDescriptorMirellMenuView::ShowStartPage(int index) {
    if (GetPageDescriptor(index) == nullptr)
        return;
    ShowPage(index);
    // The start page keeps the extent the bar has at this moment. FitExtentToCurrentPage resets
    // the value to 0, so the room lasts until a page is next fitted.
    m_startRoom = m_extent;
    ShowCurrentMode();
}

void CDescriptorMirellMenuView::KeepTheFirstPagesRoom(bool keep) {
    m_keepsFirstPagesRoom = keep;
    const int extent = CurrentPageExtent();
    // The bar is touched only when the extent comes out different, which makes repeated calls with
    // the same setting harmless to its size.
    if (std::exchange(m_extent, extent) != extent)
        ApplyExtent();
}

void CDescriptorMirellMenuView::DeletePage(int index) {
    if (GetPageDescriptor(index) == nullptr)
        return;
    // The page and its flag go together, or the flags after it would belong to the wrong pages.
    m_pages.erase(m_pages.begin() + index);
    m_removed.erase(m_removed.begin() + index);
    // If the shown page is deleted, the one that moved into its index is shown, or the new last
    // one: deleting index 3 of four pages shows 2, and deleting the only page gives -1. A shown
    // page behind the deleted one stays shown, and only its index moves down.
    if (m_current == index)
        ShowPage(std::min(index, int(m_pages.size()) - 1));
    else if (m_current > index)
        --m_current;
    ShowCurrentMode();
}

// Hidden pages are sized too, so a page already fills the area when it is switched to.
void CDescriptorMirellMenuView::MovePages() {
    CDockMenu* bar = GetBar();
    const QWidget* area = bar != nullptr ? bar->GetView()->GetPageArea() : nullptr;
    if (area == nullptr)
        return;
    for (const auto& page : m_pages)
        page->MoveWindowTo(0, {0, 0, area->width(), area->height()});
}

// Measures the pages, optionally fits the bar to them, then spreads the pages over the area. The
// resize watch on the page area passes false: resizing the bar from there would change the area
// and set off the watch again.
void CDescriptorMirellMenuView::RecalcLayout(bool resizeBar) {
    int width = kFittedPageExtent, height = kFittedPageExtent;
    for (const auto& page : m_pages) {
        // Done before measuring, because the widths compared below are those of the page windows.
        page->AdjustWidth();
        if (const QWidget* window = page->GetPageWindow()) {
            width = std::max(width, window->width());
            height = std::max(height, window->height());
        }
    }
    CDockMenu* bar = GetBar();
    if (resizeBar && bar != nullptr && bar->IsFloating()) {
        // A floating bar is fitted along its long side to the largest of all pages, not just the
        // current one, and keeps its other side. With orientation 1 and a width of 300 it becomes
        // 310 wide at its old height.
        const bool row = bar->GetOrientation() == 1;
        const QSize fixed = row ? QSize(width + 10, bar->height()) : QSize(bar->width(), height + 10);
        bar->SetHoldSize(true);
        bar->SetFixedSize(fixed.width(), fixed.height());
        bar->resize(fixed);
    } else if (resizeBar) {
        FitExtentToCurrentPage();
    }
    // Comes last, when the bar has been asked to take its new size; it also undoes the widening by
    // AdjustWidth.
    MovePages();
}

void CDescriptorMirellMenuView::FitExtentToCurrentPage() {
    // Reset first, since CurrentPageExtent would otherwise answer with the start page's room.
    m_startRoom = 0;
    m_extent = CurrentPageExtent();
    ApplyExtent();
}

int CDescriptorMirellMenuView::CurrentPageExtent() const {
    // Where the menu keeps its first page's room, the first page shows the large menu and the start page
    // that room until a page is fitted; elsewhere the bar is a strip, grown as far as the bars put on the
    // page need to show whole.
    int room = kPageExtent;
    if (m_keepsFirstPagesRoom && m_startRoom != 0)
        room = m_startRoom;
    else if (m_keepsFirstPagesRoom && m_current == 0)
        room = kNormalExtent;
    // The room is a lower limit: content that needs 120 in a room of 90 gives 120.
    return std::max(room, ContentExtent());
}

void CDescriptorMirellMenuView::ApplyExtent() {
    if (CDockMenu* bar = GetBar()) {
        bar->SetDockedHeight(m_extent);
        GiveWayToTheDocumentArea();
    }
}

int CDescriptorMirellMenuView::ContentExtent() const {
    const CDockMenu* bar = GetBar();
    // Before the bar exists there is nothing to measure, so the plain strip's extent is the
    // answer.
    if (bar == nullptr)
        return kPageExtent;
    const CViewMenue* view = bar->GetView();
    // Lying wide, the strip shows the mode bar at its full height, the same on every page.
    int extent = kPageExtent;
    const int frame = bar->ViewFrameHeight();
    if (bar->GetOrientation() == 1)
        extent = std::max(extent, frame + CViewMenue::kHorizontalBarHeight);
    const QWidget* area = view->GetPageArea();
    if (const CDescriptorAbstractMenue* page = CurrentPage(); page != nullptr && area != nullptr) {
        int bottom = 0;
        for (const auto& placed : page->GetBars())
            bottom = std::max<int>(bottom, placed->GetRect().bottom);
        // The view's height less the area's is what the view uses around the page. With a frame of
        // 6, a view of 100, an area of 70 and the lowest bar ending at 80, the need is 6 + 30 + 80
        // = 116 plus kPageMargin. A page without bars leaves the strip's extent.
        if (bottom > 0)
            extent = std::max(extent, frame + view->height() - area->height() + bottom + kPageMargin);
    }
    return extent;
}

void CDescriptorMirellMenuView::GiveWayToTheDocumentArea() {
    CDockMenu* bar = GetBar();
    auto* frame = bar != nullptr ? qobject_cast<QMainWindow*>(bar->parentWidget()) : nullptr;
    // Sharing heights makes sense only for a shown bar docked in a main window that has a central
    // widget; otherwise the sizes are left alone.
    if (frame == nullptr || bar->IsFloating() || bar->isHidden() || frame->centralWidget() == nullptr ||
        frame->dockWidgetArea(bar) == Qt::NoDockWidgetArea)
        return;
    // The room the bar asks for (its extent, or the height a person dragged it to) beyond what the page
    // and the mode bar need goes before the document area gets lower than its least height, and comes
    // back as the area grows. The bar and the area share their heights also while a new extent waits for
    // the main window's next layout pass.
    const int asked = bar->GetHorzSize().cy, shared = bar->height() + frame->centralWidget()->height();
    // m_pageHeight can raise the document area's least height above kDocumentAreaHeight but not
    // lower it.
    const int least = std::max(kDocumentAreaHeight, m_pageHeight);
    // With 600 shared, a least height of 480, 180 asked and 90 needed by the content, the bar gets
    // 120. With a least height of 560 only 40 would remain, and the bar stops at 90. Taking the
    // smaller of need and request as lower bound keeps it from exceeding the upper one, which
    // std::clamp requires.
    frame->resizeDocks({bar}, {std::clamp(shared - least, std::min(ContentExtent(), asked), asked)},
                       Qt::Vertical);
}

void CDescriptorMirellMenuView::SetPageHeight(int height) {
    if (std::exchange(m_pageHeight, height) != height)
        GiveWayToTheDocumentArea();
}

void CDescriptorMirellMenuView::Serialize(CArchive& archive, CUISupport& workspace) {
    if (const CDockMenu* bar = GetBar())
        TakePlacement(bar, bar->GetOrientation(), m_placement);
    if (archive.IsStoring()) {
        archive << kVersion << DWORD(IsVisible());
        WritePlacement(archive, m_placement);
        archive << m_placement.orientation << DWORD(m_pages.size());
        for (const auto& page : m_pages)
            page->Serialize(archive, workspace);
        return;
    }
    WORD version = 0;
    // These values stand where a block has none: version 1 stores no visibility, and versions 1
    // and 2 store no page count.
    DWORD visible = 1, count = kFreshPages;
    archive >> version;
    if (version < 1 || version > kVersion)
        ThrowLayoutFormatError(L"Ui\\DescriptorMirellMenuView", 308);
    if (version >= 4) {
        archive >> visible;
        ReadPlacement(archive, m_placement);
        // Version 4 has a word in the orientation's place that is passed over; the orientation
        // then keeps its present value.
        if (version == 5)
            archive >> m_placement.orientation;
        else
            SkipBytes(archive, 4);
        archive >> count;
    } else {
        // Versions 1 to 3 begin with 24 bytes (16 + 2 * 4) that are not used, and they leave the
        // placement as it is.
        SkipBytes(archive, 16 + 2 * 4);
        if (version >= 2)
            archive >> visible;
        if (version == 3)
            archive >> count;
    }
    SetVisibleFlag(visible != 0);
    ReadPages(archive, count, workspace);
    // A block of version 2 or later with exactly kFreshPages pages gets one empty page more. It
    // has to be added before the flags are assigned and the windows created, so that both include
    // it.
    if (version >= 2 && count == kFreshPages)
        m_pages.push_back(std::make_unique<CDescriptorAbstractMenue>());
    // The flags are not part of the block: after a load, each page has its entry again.
    m_removed.assign(m_pages.size(), false);
    CreatePages();
    ShowPage(0);
    ShowCurrentMode();
}

void CDescriptorMirellMenuView::ReadPages(CArchive& archive, DWORD count, CUISupport& workspace) {
    m_pages.clear();
    m_current = 0;
    // A page is put into m_pages before it reads its bars, so a search for a free id through the
    // workspace can already find the bars read so far.
    for (DWORD page = 0; page < count; ++page)
        m_pages.emplace_back(std::make_unique<CDescriptorAbstractMenue>())->Serialize(archive, workspace);
}

void CDescriptorMirellMenuView::CreatePages() {
    // A view without pages starts with the fresh ones.
    if (m_pages.empty()) {
        for (int page = 0; page < kFreshPages; ++page)
            m_pages.push_back(std::make_unique<CDescriptorAbstractMenue>());
        m_removed.assign(m_pages.size(), false);
    }
    // While there is no bar, the pages are only set up; their windows wait until Create calls this
    // again.
    CDockMenu* bar = GetBar();
    QWidget* area = bar != nullptr ? bar->GetView()->GetPageArea() : nullptr;
    for (const auto& page : m_pages) {
        page->SetOrientation(int(m_placement.orientation));
        page->SetCustomizeMode(m_bCustomize);
        if (area != nullptr)
            page->CreatePage(area, {0, 0, area->width(), area->height()}, m_events);
    }
    // New page windows are created hidden, so the current page has to be shown again.
    ShowPage(m_current);
}

void CDescriptorMirellMenuView::Create(QWidget* parent) {
    // A placement that claims to float but names another dock bar contradicts itself, so the bar
    // starts docked at the bottom with orientation 1.
    if (m_placement.floating != 0 && m_placement.dockBarId != kFloatingDockBar)
        m_placement = {0, {0, 0}, SDockPlacement::kDockBottom, 1};
    auto* window = qobject_cast<QMainWindow*>(parent);
    if (window == nullptr || GetFrame() != nullptr)
        return;
    auto* bar = new CDockMenu;
    if (!bar->Create(window, kBarId, L"Mirell Menu", kNormalExtent, kNormalExtent, kDockBarStyle)) {
        delete bar;
        return;
    }
    bar->setObjectName(QStringLiteral("MirellMenu"));
    bar->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    m_extent = kNormalExtent;
    // The frame and the events have to be set before CreatePages runs, which reaches the page area
    // through GetBar and hands m_events to each page it creates a window for.
    SetFrame(bar);
    m_events = dynamic_cast<CButtonBarEvents*>(parent);
    CViewMenue& view = *bar->GetView();
    CreatePages();
    ShowCurrentMode();
    // A mode whose page is not offered leaves the bar showing the current one.
    view.SetModeListener([this](int page) {
        // Taken before SelectPage changes m_current; compared afterwards, a first press on a page
        // would look like a second one.
        const bool shownAlready = page == m_current;
        SelectPage(page);
        ShowCurrentMode();
        if (shownAlready && m_modePressedAgainListener)
            m_modePressedAgainListener(page);
    });
    bar->SetCloseNotice(CloseNoticeFor(*this));
    bar->SetSecondNotice(ToolBarActivationNotice());
    // A press on the floating menu's caption takes part in customising.
    bar->SetCustomizeModeQuery([] {
        const CDescriptorSurface* surface = CDescriptorSurface::Get();
        return surface != nullptr && surface->IsCustomizeMode();
    });
    // The pages follow the bar's orientation and fill the view wherever it goes.
    bar->SetPlacedNotice([this] {
        if (const CDockMenu* menu = GetBar())
            for (const auto& page : m_pages)
                page->SetOrientation(menu->GetOrientation());
    });
    // Wherever the bar goes the pages fit the space it leaves them, the bar keeping its size.
    new CResizeWatch(*view.GetPageArea(), [this] { RecalcLayout(false); });
    window->addDockWidget(m_placement.dockBarId == SDockPlacement::kDockTop ? Qt::TopDockWidgetArea
                                                                            : Qt::BottomDockWidgetArea,
                          bar);
    // The bar is added to a dock area first and floated afterwards, so it has a place in the main
    // window to go back to. The saved corner is applied once it floats.
    if (m_placement.floating != 0) {
        bar->setFloating(true);
        bar->move(m_placement.floatingPosition.x, m_placement.floatingPosition.y);
    }
    bar->setVisible(IsVisible());
    Relayout();
}

void CDescriptorMirellMenuView::ShowCurrentMode() {
    CDockMenu* bar = GetBar();
    if (bar == nullptr)
        return;
    // With no page left, m_current is -1 and the view is given 0.
    bar->GetView()->SetSelectedPage(std::max(m_current, 0));
}

CDockMenu* CDescriptorMirellMenuView::GetBar() const {
    return dynamic_cast<CDockMenu*>(GetFrame());
}

CUISupport::CUISupport(CUISupportFrame* frame) : m_frame(frame) {
    m_buttonPool.Build();
}

CUISupport::~CUISupport() {
    // Descriptors that outlive the list must not reach it as they go.
    for (CDescriptorBaseClass* descriptor : m_descriptors)
        std::erase(descriptor->m_lists, this);
}

CDescriptorToolBarView* CUISupport::FindToolBarViewDescriptor() const {
    return FindIn<CDescriptorToolBarView>(m_panelList);
}

CDescriptorMirellMenuView* CUISupport::FindMenuViewDescriptor() const {
    return FindIn<CDescriptorMirellMenuView>(m_panelList);
}

CDescriptorDockLegende* CUISupport::FindDockLegendDescriptor() const {
    return FindIn<CDescriptorDockLegende>(m_panelList);
}

CViewerButtonStrips* CUISupport::FindViewerDescriptor(const QWidget* frame) const {
    // The null test keeps a search for a null frame from matching a viewer that has no window yet.
    for (CViewerButtonStrips* viewer : GetViewerDescriptors())
        if (viewer->GetViewFrame() != nullptr && viewer->GetViewFrame() == frame)
            return viewer;
    return nullptr;
}

std::vector<CViewerButtonStrips*> CUISupport::GetViewerDescriptors() const {
    std::vector<CViewerButtonStrips*> viewers;
    if (m_viewerList != nullptr)
        for (const auto& descriptor : *m_viewerList)
            if (auto* viewer = dynamic_cast<CViewerButtonStrips*>(descriptor.get()))
                viewers.push_back(viewer);
    return viewers;
}

void CUISupport::DeleteButtonBars() {
    if (m_buttonBars)
        m_buttonBars->clear();
}

QWidget* CUISupport::GetToolBarViewWindow() const {
    const CDescriptorToolBarView* view = FindToolBarViewDescriptor();
    return view != nullptr ? view->GetFrame() : nullptr;
}

void CUISupport::ActivateToolBarView() const {
    const CDescriptorToolBarView* view = FindToolBarViewDescriptor();
    CBrowserBar* browser = view != nullptr ? view->GetBrowserBar() : nullptr;
    if (browser == nullptr)
        return;
    QWidget* mainWindow = m_frame != nullptr ? m_frame->GetFrameWindow() : browser->window();
    // Sends the browser bar the message a left press in its client area would cause: the main
    // window as the top-level window, the hit code in the low word and the mouse message in the
    // high word.
    SendMessage(browser, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(mainWindow),
                LPARAM(MAKELONG(HTCLIENT, WM_LBUTTONDOWN)));
}

void CUISupport::CloseHardwareTree() const {
    if (m_frame != nullptr)
        m_frame->CloseHardwareTree();
}

std::vector<SShownPagePart> CUISupport::GetShownPageParts() const {
    return m_frame != nullptr ? m_frame->GetShownPageParts() : std::vector<SShownPagePart>{};
}

std::function<void()> ToolBarActivationNotice() {
    // The surface is looked up when the notice runs, not captured, so a notice kept by a bar may
    // outlive the surface it was made under.
    return [] {
        if (const CDescriptorSurface* surface = CDescriptorSurface::Get())
            surface->ActivateToolBarView();
    };
}

// The link is kept on both sides, the workspace's list and the descriptor's m_lists, and both have
// to change together. A descriptor added twice is refused, so one removal is enough to undo it.
bool CUISupport::AddDescriptor(CDescriptorBaseClass* descriptor) {
    if (std::find(m_descriptors.begin(), m_descriptors.end(), descriptor) != m_descriptors.end())
        return false;
    m_descriptors.push_back(descriptor);
    descriptor->m_lists.push_back(this);
    return true;
}

bool CUISupport::RemoveDescriptor(CDescriptorBaseClass* descriptor) {
    if (std::erase(m_descriptors, descriptor) == 0)
        return false;
    std::erase(descriptor->m_lists, this);
    return true;
}

void CUISupport::UpdateDescriptorWindows() {
    // A descriptor's visibility changed while the windows are applied: the running pass goes once more.
    if (m_bUpdatingWindows) {
        m_bUpdateAgain = true;
        return;
    }
    {
        // Cleared however the pass ends: a descriptor's failure must not stop every later update.
        struct SPassGuard {
            bool& running;
            ~SPassGuard() { running = false; }
        } guard{m_bUpdatingWindows};
        m_bUpdatingWindows = true;
        // Two passes at most: a change asked for during the second one starts no third, so
        // descriptors that keep changing each other's visibility cannot hold the loop.
        for (int pass = 0; pass < 2; ++pass) {
            m_bUpdateAgain = false;
            // By index: showing a window may make or delete descriptors.
            for (size_t index = 0; index < m_descriptors.size(); ++index) {
                CDescriptorBaseClass* descriptor = m_descriptors[index];
                descriptor->ApplyVisibility();
                // Applying the visibility may have deleted this descriptor. Only its address is
                // compared with the list here, and it is used again only if it still stands at the
                // same index.
                if (index < m_descriptors.size() && m_descriptors[index] == descriptor)
                    descriptor->Refresh();
            }
            if (!m_bUpdateAgain)
                break;
        }
    }
    // The buttons of every bar show their commands' states, those of a workspace that lists no bars too.
    for (CButtonContainer* container : Containers())
        container->RefreshStates();
    if (m_buttonBars)
        for (auto& bar : *m_buttonBars)
            bar->Refresh();
}

void CUISupport::ArrangeDescriptorWindows(const RECT& rect) {
    if (m_panelList != nullptr)
        for (const auto& descriptor : *m_panelList)
            descriptor->OnParentSized(rect.left, rect.top, rect.right, rect.bottom);
}

void CUISupport::SetCustomizeMode(bool on) {
    m_bCustomize = on;
    for (CButtonContainer* container : Containers())
        container->SetCustomizeMode(on);
    if (m_buttonBars)
        for (auto& bar : *m_buttonBars)
            bar->SetEditMode(on);
    for (CViewerButtonStrips* viewer : GetViewerDescriptors())
        if (viewer->GetViewFrame() != nullptr)
            viewer->SetCustomizeMode(on);
}

// Compares without regard to case, so "tools" clashes with "Tools". Floating and hidden bars, the
// tool bar view and all menu pages are searched; bars on the viewers' strips are not.
bool CUISupport::HasBarCaption(const CString& caption) const {
    const auto inList = [&caption](const auto& bars) {
        return std::any_of(bars.begin(), bars.end(), [&caption](const auto& bar) {
            return bar->GetName().CompareNoCase(caption.Str().c_str()) == 0;
        });
    };
    if (m_buttonBars && inList(*m_buttonBars))
        return true;
    if (inList(m_hidePool.GetBars()))
        return true;
    if (const CDescriptorToolBarView* toolBar = FindToolBarViewDescriptor();
        toolBar && inList(toolBar->GetBars()))
        return true;
    const CDescriptorMirellMenuView* menu = FindMenuViewDescriptor();
    return menu != nullptr && inList(menu->CollectButtonBars());
}

void CUISupport::RefreshViewerStrips() {
    for (CViewerButtonStrips* viewer : GetViewerDescriptors())
        viewer->RefreshStrips();
}

std::vector<CButtonContainer*> CUISupport::ViewerStrips() const {
    std::vector<CButtonContainer*> strips;
    for (CViewerButtonStrips* viewer : GetViewerDescriptors())
        for (CButtonContainer* strip : {viewer->GetBottomButtons(), viewer->GetLeftButtons()})
            if (strip != nullptr)
                strips.push_back(strip);
    return strips;
}

// The order sets the precedence in hit tests and drops, where the first container that answers
// wins: tool bar view, menu view, then each viewer's bottom and left strip. Null entries are left
// out, so callers need no test.
std::vector<CButtonContainer*> CUISupport::Containers() const {
    std::vector<CButtonContainer*> containers;
    if (CDescriptorToolBarView* toolBar = FindToolBarViewDescriptor())
        containers.push_back(toolBar);
    if (CDescriptorMirellMenuView* menu = FindMenuViewDescriptor())
        containers.push_back(menu);
    const auto strips = ViewerStrips();
    containers.insert(containers.end(), strips.begin(), strips.end());
    return containers;
}

// Finds a bar by its id. If an id occurs twice, a floating bar comes before one in a container,
// and the hide pool is asked last.
CDescriptorButtonBar* CUISupport::FindButton(int id) const {
    if (m_buttonBars)
        if (CDescriptorButtonBar* bar = FindBarById(*m_buttonBars, id))
            return bar;
    // The menu view is asked before the tool-bar view here.
    std::vector<CButtonContainer*> containers{FindMenuViewDescriptor(), FindToolBarViewDescriptor()};
    const auto strips = ViewerStrips();
    containers.insert(containers.end(), strips.begin(), strips.end());
    // The list above may start with null views, unlike the one from Containers.
    for (CButtonContainer* container : containers)
        if (container != nullptr)
            if (CDescriptorButtonBar* bar = container->Find(id))
                return bar;
    return m_hidePool.Find(id);
}

int CUISupport::CountButtons() const {
    int count = GetButtonBarCount() + m_hidePool.GetBarCount();
    for (const CButtonContainer* container : Containers())
        count += container->CountButtons();
    return count;
}

int CUISupport::NextFreeBarId() const {
    // The count is just the starting point; taken ids are skipped upwards. Three bars with ids 0,
    // 1 and 3 start at 3 and give 4, so the gap at 2 is not filled. The id is not reserved: until
    // a bar with it is added, the next call gives the same one.
    int id = CountButtons();
    while (FindButton(id) != nullptr)
        ++id;
    return id;
}

// Starts a drag. m_dragged owns the element picked up, while m_dragSource only points to the bar
// it came from. Containers are asked before floating bars, and null means that nothing was hit.
CDescriptorButtonBar* CUISupport::HitTestElement(int x, int y) {
    m_dragged.reset();
    m_dragSource = nullptr;
    // A press beside the buttons of a bar picks up the whole bar.
    m_bDragWholeBar = false;
    const POINT point{x, y};
    for (const CButtonContainer* container : Containers())
        if ((m_dragged = container->ElementAt(point))) {
            // The picked element is an object of its own, so the bar it came from is found again
            // by id in the same container.
            m_dragSource = container->Find(m_dragged->GetId());
            m_bDragWholeBar = container->ButtonFromPoint(point) == nullptr;
            break;
        }
    if (!m_dragged && m_buttonBars)
        for (const auto& bar : *m_buttonBars)
            if (bar->ContainsScreenPoint(point)) {
                m_dragged = bar->ElementAt(point);
                m_dragSource = bar.get();
                m_bDragWholeBar = bar->ButtonFromPoint(point) == nullptr;
                break;
            }
    // 0 can also be a real bar's id, so code that asks whether there is a source has to test
    // m_dragSource.
    m_dragSourceId = m_dragged ? m_dragged->GetId() : 0;
    return m_dragged.get();
}

// The source bar may have been deleted since the drag began. Its pointer is therefore compared
// with the bars that exist now and used only after a match. A floating bar comes back without a
// container, and two nulls mean that there is no source.
std::pair<CDescriptorButtonBar*, CButtonContainer*> CUISupport::DragSource() const {
    if (m_dragSource == nullptr)
        return {nullptr, nullptr};
    if (m_buttonBars)
        for (const auto& bar : *m_buttonBars)
            if (bar.get() == m_dragSource)
                return {bar.get(), nullptr};
    for (CButtonContainer* container : Containers())
        if (CDescriptorButtonBar* bar = container->Find(m_dragSourceId); bar == m_dragSource)
            return {bar, container};
    return {nullptr, nullptr};
}

void CUISupport::RemoveDraggedFromSource() {
    const auto [source, container] = DragSource();
    if (source == nullptr || !m_dragged)
        return;
    if (m_bDragWholeBar) {
        // The source is destroyed by this call, so nothing may use it afterwards.
        RemoveElement(*source);
        return;
    }
    // A bar whose last button left stays, empty, where it was.
    for (const auto& button : m_dragged->GetButtons()) {
        if (container != nullptr)
            container->RemoveButton(*source, *button);
        else
            source->RemoveButton(source->FindButton(*button));
    }
}

bool CUISupport::DropDraggedElementAt(POINT screen) {
    const CDescriptorButtonBar* source = DragSource().first;
    // A drop on the bar the element came from is refused. The removal follows only after a
    // successful insertion, so a failed drop leaves the source whole. RemoveDraggedFromSource
    // looks the source up again, since the caption dialog may have run in between.
    const bool dropped = m_dragged && (source == nullptr || !source->ContainsScreenPoint(screen)) &&
                         DropAtPoint(screen.x, screen.y, *m_dragged);
    if (dropped)
        RemoveDraggedFromSource();
    CancelDrag();
    return dropped;
}

bool CUISupport::RemoveDraggedElement() {
    const bool removed = m_dragged && DragSource().first != nullptr;
    if (removed)
        RemoveDraggedFromSource();
    CancelDrag();
    return removed;
}

void CUISupport::CancelDrag() {
    m_dragged.reset();
    m_dragSource = nullptr;
    m_dragSourceId = 0;
    m_bDragWholeBar = false;
    EndDragOver();
}

// Size class 0 drags as large and 1 as small. The 0 for other classes is also the code EndDragOver
// sends.
UINT CUISupport::DragCode(const CDescriptorButtonBar& element) {
    switch (element.GetSizeClass()) {
    case 0:
        return kLargeDrag;
    case 1:
        return kSmallDrag;
    default:
        return 0;
    }
}

// All containers and floating bars are told, not just the one under the point, so one that the
// drag has left learns of it too.
void CUISupport::DragOver(UINT sizeCode, POINT screen) {
    for (CButtonContainer* container : Containers())
        container->DragOver(sizeCode, screen);
    if (m_buttonBars)
        for (auto& bar : *m_buttonBars)
            bar->DragOver(sizeCode, screen);
}

void CUISupport::EndDragOver() {
    // No window lies this far out.
    DragOver(0, POINT{std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::min()});
}

// Tries the floating bars, then the containers, then a new floating bar. The point is in screen
// coordinates.
bool CUISupport::DropAtPoint(int x, int y, const CDescriptorButtonBar& element) {
    const POINT point{x, y};
    if (m_buttonBars)
        for (auto& bar : *m_buttonBars)
            if (bar->ContainsScreenPoint(point)) {
                bar->DropButtons(point, element);
                return true;
            }
    for (CButtonContainer* container : Containers())
        if (container->InsertAt(point, element))
            return true;
    QWidget* parent = m_frame != nullptr ? m_frame->GetFrameWindow() : nullptr;
    // The new bar is a window inside the frame: the point becomes one of the frame's client area.
    const QPoint at = parent != nullptr ? parent->mapFromGlobal(QPoint(x, y)) : QPoint(x, y);
    CDescriptorButtonBar* bar = CreateToolBar(parent, true, at.x(), at.y());
    // No bar was created, as when the caption dialog is not confirmed. False makes the caller keep
    // the source.
    if (bar == nullptr)
        return false;
    // Still the screen point: only the new window's position needed the frame's client
    // coordinates.
    bar->DropButtons(point, element);
    return true;
}

void CUISupport::DropElement(const CDescriptorButtonBar* element) {
    if (element != nullptr) {
        bool taken = false;
        // Stops at the first container that accepts, so the element does not end up in two places.
        for (CButtonContainer* container : Containers())
            if ((taken = container->Take(*element)))
                break;
        // With no taker, the buttons are copied one by one to the first floating bar; without such
        // a bar nothing is added.
        if (!taken && m_buttonBars && !m_buttonBars->empty())
            for (const auto& button : element->GetButtons())
                m_buttonBars->front()->AddButtonCopy(*button);
    }
    m_dragged.reset();
}

void CUISupport::DropDraggedElement() {
    // Moved out first, so this function owns the element for the whole call and the reset in
    // DropElement finds nothing to destroy.
    const std::unique_ptr<CDescriptorButtonBar> dragged = std::move(m_dragged);
    DropElement(dragged.get());
}

void CUISupport::RearrangeDocked() {
    if (m_frame == nullptr)
        return;
    ArrangeDescriptorWindows(m_frame->GetFreeClientRect());
    m_frame->RecalcLayout();
}

// Removes one bar at most. A floating bar is matched by address, whereas the containers are asked
// through GiveUp, which in the menu view goes by id. The element may be the removed bar itself, so
// callers copy what they still need beforehand.
bool CUISupport::RemoveElement(const CDescriptorButtonBar& element) {
    if (m_buttonBars) {
        const auto found = std::find_if(m_buttonBars->begin(), m_buttonBars->end(),
                                        [&element](const auto& bar) { return bar.get() == &element; });
        if (found != m_buttonBars->end()) {
            m_buttonBars->erase(found);
            return true;
        }
    }
    if (CDescriptorToolBarView* toolBar = FindToolBarViewDescriptor(); toolBar && toolBar->GiveUp(element)) {
        RearrangeDocked();
        return true;
    }
    if (CDescriptorMirellMenuView* menu = FindMenuViewDescriptor(); menu && menu->GiveUp(element))
        return true;
    for (CButtonContainer* strip : ViewerStrips())
        if (strip->GiveUp(element))
            return true;
    return false;
}

void CUISupport::PlaceDescriptor(const RECT& rect, const CDescriptorButtonBar& element, int position) {
    // The element may belong to the container it leaves: it is copied before it goes.
    auto moveInto = [this, &element](CButtonContainer* target) {
        const auto copy = element.CloneElement();
        // Removed before it is taken: the menu view's Take refuses an id it already has, so a move
        // within the same view would fail the other way round.
        RemoveElement(element);
        target->Take(*copy);
    };
    CDescriptorToolBarView* toolBar = FindToolBarViewDescriptor();
    CDescriptorMirellMenuView* menu = FindMenuViewDescriptor();
    // Positions follow the order of GetDockingSlots: 0 is the tool bar view, 1 the menu view, and
    // from 2 on the viewers' strips. A position whose view is missing, or beyond the strips, makes
    // the element float at the rectangle.
    if (position == 0 && toolBar != nullptr) {
        moveInto(toolBar);
        RearrangeDocked();
    } else if (position == 1 && menu != nullptr) {
        moveInto(menu);
    } else if (!DockAtViewerStrip(rect, element, position)) {
        FloatElement(rect, element);
    }
    UpdateDescriptorWindows();
}

bool CUISupport::DockAtViewerStrip(const RECT&, const CDescriptorButtonBar& element, int position) {
    // Each viewer takes two positions, bottom then left. Position 5 gives p = 3, the left strip of
    // viewer 1; position 4 gives p = 2, its bottom strip.
    const int p = position - 2;
    const std::vector<CViewerButtonStrips*> viewers = GetViewerDescriptors();
    if (p < 0 || p >= 2 * int(viewers.size()))
        return false;
    CViewerButtonStrips* viewer = viewers[size_t(p / 2)];
    CButtonContainer* strip = p % 2 != 0 ? viewer->GetLeftButtons() : viewer->GetBottomButtons();
    // Tested before the element is removed, so a missing strip leaves it in place for
    // FloatElement.
    if (strip == nullptr)
        return false;
    const auto copy = element.CloneElement();
    RemoveElement(element);
    strip->Take(*copy);
    UpdateDescriptorWindows();
    return true;
}

// The index of a rectangle is the position PlaceDescriptor expects. A missing container gets an
// empty rectangle and is not skipped, or the slots after it would shift.
std::vector<RECT> CUISupport::GetDockingSlots() const {
    auto rectOf = [](const CButtonContainer* container) {
        return container != nullptr ? container->GetScreenRect() : RECT{0, 0, 0, 0};
    };
    std::vector<RECT> positions{rectOf(FindToolBarViewDescriptor()), rectOf(FindMenuViewDescriptor())};
    for (CViewerButtonStrips* viewer : GetViewerDescriptors()) {
        positions.push_back(rectOf(viewer->GetBottomButtons()));
        positions.push_back(rectOf(viewer->GetLeftButtons()));
    }
    return positions;
}

// The rectangle is in the parent's client coordinates and goes to the frame in screen coordinates
// with its size kept. If (100, 100) maps to (300, 250), then {100, 100, 170, 189} becomes {300,
// 250, 370, 339}. Without a parent the bar stays a description without windows.
void CUISupport::CreateBarWindows(CDescriptorButtonBar& bar, QWidget* parent, const RECT& rect) {
    if (parent == nullptr)
        return;
    const QPoint corner = parent->mapToGlobal(QPoint(rect.left, rect.top));
    if (bar.CreateFloatingFrame(parent, {corner.x(), corner.y(), corner.x() + rect.right - rect.left,
                                         corner.y() + rect.bottom - rect.top}))
        bar.CreateBar(parent, false, CButtonBar::kHorizontal, m_frame);
}

// Creates the list on first use; until then a null m_buttonBars reads as no floating bars.
ButtonBarList& CUISupport::BarList() {
    if (!m_buttonBars)
        m_buttonBars = std::make_unique<ButtonBarList>();
    return *m_buttonBars;
}

CDescriptorButtonBar& CUISupport::AddButtonBar(std::unique_ptr<CDescriptorButtonBar> bar) {
    if (m_frame != nullptr)
        CreateBarWindows(*bar, m_frame->GetFrameWindow(), bar->GetRect());
    bar->SetEditMode(m_bCustomize);
    // The list holds pointers, so the returned reference stays valid as the list grows, until the
    // bar itself is removed.
    return *BarList().emplace_back(std::move(bar));
}

void CUISupport::FloatElement(const RECT& rect, const CDescriptorButtonBar& element) {
    auto bar = std::make_unique<CDescriptorButtonBar>(element.GetId(), element.GetName());
    bar->SetButtons(element.GetButtons());
    bar->SetBuiltIn(element.IsBuiltIn());
    bar->SetRect(rect);
    AddButtonBar(std::move(bar)).SetEditMode(true);
    // Comes after the new bar has copied the element. The new bar has the same id, but floating
    // bars are matched by address, so it is not the one removed.
    RemoveElement(element);
}

CDescriptorButtonBar* CUISupport::CreateToolBar(QWidget* parent, bool atPoint, int x, int y) {
    // Customising is off while the dialog is open and on at the end, whether or not a bar was
    // created and whatever the mode was before.
    SetCustomizeMode(false);
    BarList();
    // One number serves as the new bar's id and in the proposed caption: 4 proposes "Toolbar 4".
    // Changing the caption in the dialog leaves the id alone.
    const int number = NextFreeBarId();
    platform::DialogRecord record{{kCaptionItem, FormatToolbarName(number).GetString()}};
    CDescriptorButtonBar* created = nullptr;
    if (platform::DoModalDialog(kCaptionDialogId, record) == IDOK) {
        if (atPoint) {
            // Also stored as the last place, so the next bar created without a point is staggered
            // from here.
            m_nextBarRect = {x, y, x + kNewBarWidth, y + kNewBarHeight};
        } else {
            m_nextBarRect = {m_nextBarRect.left + kStaggerStep, m_nextBarRect.top + kStaggerStep,
                             m_nextBarRect.right + kStaggerStep, m_nextBarRect.bottom + kStaggerStep};
            // From a top of 250 the step gives 260, which is past the limit, and the bar goes to
            // the restart rectangle with its top at 100.
            if (m_nextBarRect.top > kLowestStaggeredTop)
                m_nextBarRect = kStaggerRestart;
        }
        auto bar = std::make_unique<CDescriptorButtonBar>(number, CString(record[kCaptionItem].c_str()));
        CreateBarWindows(*bar, parent, m_nextBarRect);
        bar->SetRect(m_nextBarRect);
        created = bar.get();
        BarList().push_back(std::move(bar));
    }
    SetCustomizeMode(true);
    return created;
}
