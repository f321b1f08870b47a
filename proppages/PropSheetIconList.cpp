#include "proppages/PropSheetIconList.h"

#include "foundation/gui/ControlId.h"
#include "proppages/PropPageBase.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <vector>

namespace {

// What the tab widget's frame adds to its pages' size, and the room above the icons and the tabs.
constexpr int kTabsFrame = 4;
constexpr int kTop = 4;
// The room of an icon and its name in the column.
constexpr QSize kIconCell(CPropSheetIconList::kListWidth - 8, 64);

// The width a label, check box or radio button needs to show its text whole; 0 for another item.
int TextItemWidth(const QWidget& item) {
    const auto* label = qobject_cast<const QLabel*>(&item);
    if ((label && !label->wordWrap()) || qobject_cast<const QCheckBox*>(&item) ||
        qobject_cast<const QRadioButton*>(&item))
        return item.sizeHint().width();
    return 0;
}

bool InOneRow(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// Widens each text item of the page to its text, moves what follows it in its row along, widens the
// groups around them by what they need and grows the page to hold all its items.
void FitItemsToTexts(QWidget& page) {
    constexpr int kPageMargin = 6;
    struct SGroup {
        QGroupBox* box;
        std::vector<const QWidget*> members;
        int margin;
    };
    std::vector<QWidget*> items;
    std::vector<SGroup> groups;
    for (QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* box = qobject_cast<QGroupBox*>(child))
            groups.push_back({box, {}, 0});
        else
            items.push_back(child);
    for (SGroup& group : groups) {
        int right = group.box->geometry().left();
        for (const QWidget* item : items)
            if (group.box->geometry().contains(item->geometry())) {
                group.members.push_back(item);
                right = std::max(right, item->geometry().right());
            }
        group.margin = group.box->geometry().right() - right;
    }
    std::sort(items.begin(), items.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    for (QWidget* item : items) {
        const int grow = TextItemWidth(*item) - item->width();
        if (grow <= 0)
            continue;
        const QRect before = item->geometry();
        item->resize(before.width() + grow, before.height());
        for (QWidget* other : items)
            if (other->x() > before.right() && InOneRow(before, other->geometry()))
                other->move(other->x() + grow, other->y());
    }
    for (const SGroup& group : groups) {
        int right = group.box->geometry().right();
        for (const QWidget* member : group.members)
            right = std::max(right, member->geometry().right() + group.margin);
        group.box->resize(right - group.box->x() + 1, group.box->height());
    }
    const QRect content = page.childrenRect();
    page.resize(std::max(page.width(), content.right() + 1 + kPageMargin),
                std::max(page.height(), content.bottom() + 1 + kPageMargin));
}

} // namespace

CPropSheetIconList::CPropSheetIconList(const QString& title, QWidget* parent, int /*startPage*/)
    : QWidget(parent) {
    setWindowTitle(title);
    m_tabs = new QTabWidget(this);
    SetDlgCtrlID(*m_tabs, kTabId);
    m_list = new QListWidget(this);
    SetDlgCtrlID(*m_list, kIconListId);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(kIconSize, kIconSize));
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(false);
    m_list->setMovement(QListView::Static);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setGridSize(kIconCell);
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont small = m_list->font();
    small.setPointSize(8);
    m_list->setFont(small);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_rebuildFinished && SelectedSetId() != -1)
            ShowSelectedSet();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
    // The person's click on a tab, whether or not it changes the page, opens it; the icons' presses open
    // their sets (eventFilter).
    connect(m_tabs, &QTabWidget::tabBarClicked, this, [this] { TellOpened(*m_tabs); });
    m_list->viewport()->installEventFilter(this);
}

CPropSheetIconList::~CPropSheetIconList() {
    // The tabs let go of the pages before the sets' pages, children of the sheet, go with it.
    QSignalBlocker blocker(m_tabs);
    RemoveAllPages();
}

void CPropSheetIconList::AddPageSet(const CPropertyPageSet& set) {
    m_sets.push_back(set);
    for (CPropPageBase* page : set.pages) {
        page->setParent(this);
        page->hide();
    }
}

bool CPropSheetIconList::OnInitDialog() {
    if (m_initialised)
        return true;
    m_initialised = true;
    for (const CPropertyPageSet& set : m_sets)
        for (CPropPageBase* each : set.pages) {
            FitItemsToTexts(*each);
            m_pageFlows.emplace_back(*each);
        }
    PlaceBesideIcons();
    m_sheetSize = QSize(m_tabs->geometry().right() + 1, m_tabs->geometry().bottom() + 1);
    resize(m_sheetSize);
    Refresh();
    return true;
}

int CPropSheetIconList::TabBarHeight() const {
    const int height = m_tabs->tabBar()->sizeHint().height();
    return height > 0 ? height : 24;
}

QSize CPropSheetIconList::LargestPage(bool offeredOnly) const {
    // The pages share the tabs: the sheet takes the room of the largest.
    QSize page(240, 180);
    if (offeredOnly)
        page = QSize(0, 0);
    for (const CPropertyPageSet& set : m_sets)
        if (!offeredOnly || std::find(m_visibleIds.begin(), m_visibleIds.end(), set.id) != m_visibleIds.end())
            for (const CPropPageBase* each : set.pages)
                page = page.expandedTo(each->size());
    return page;
}

void CPropSheetIconList::PlaceBesideIcons() {
    for (CPageFlow& flow : m_pageFlows)
        flow.FitTo(flow.GetNaturalSize().width());
    const QSize page = LargestPage(false);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(false);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setGridSize(kIconCell);
    m_tabs->tabBar()->setStyleSheet(QString());
    m_tabs->setGeometry(kListWidth + 3, kTop, page.width() + kTabsFrame,
                        page.height() + TabBarHeight() + kTabsFrame);
    m_list->setGeometry(0, kTop, kListWidth, m_tabs->geometry().bottom() - kListBottomMargin - kTop);
    OnIconListPlaced();
}

int CPropSheetIconList::IconsPerRow(int width) const {
    return std::max(1, (width - 2 * m_list->frameWidth()) / kIconCell.width());
}

int CPropSheetIconList::IconRowsHeight(int width, size_t icons) const {
    const int perRow = IconsPerRow(width);
    const int rows = std::max(1, (int(icons) + perRow - 1) / perRow);
    return rows * kIconCell.height() + 2 * m_list->frameWidth();
}

void CPropSheetIconList::PlaceBelowIcons(int width) {
    for (CPageFlow& flow : m_pageFlows)
        flow.FitTo(width - kTabsFrame);
    // Only what the offered sets need, so that the sheet is no higher than their pages: rows of their
    // icons, which share the width and so give the names more room than the column, and the tabs as high
    // as the largest of their pages.
    const QSize page = LargestPage(true);
    const int frame = 2 * m_list->frameWidth();
    const int perRow = IconsPerRow(width);
    // A few pixels spare: a row as wide as the list's inside wraps its last icon.
    const QSize grid((width - frame) / perRow - 4, kIconCell.height());
    m_list->setGridSize(grid);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tabs with less room around their texts, so that a set's tabs fit the width side by side, yet 4 px
    // beside each text: a tab's outline reaches that far into it, and less runs the letters into its line.
    m_tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 4px; }"));
    m_list->setGeometry(0, kTop, width, IconRowsHeight(width, m_visibleIds.size()));
    m_tabs->setGeometry(0, m_list->geometry().bottom() + 1 + kListBottomMargin, width,
                        page.height() + TabBarHeight() + kTabsFrame);
    OnIconListPlaced();
}

int CPropSheetIconList::FitToWidth(int width) {
    if (m_fittedWidth != width) {
        m_fittedWidth = width;
        Place(width);
    }
    return m_mostHeight;
}

void CPropSheetIconList::Place(int width) {
    const bool beside = width >= m_sheetSize.width();
    if (beside)
        PlaceBesideIcons();
    else
        PlaceBelowIcons(width);
    const QRect taken = childrenRect();
    resize(std::max(width, taken.right() + 1), taken.bottom() + 1);
    // Below the icons the pages are flowed to the width already: every set's icons in rows above the
    // largest of them.
    const int most = beside ? m_sheetSize.height()
                            : kTop + IconRowsHeight(width, m_sets.size()) + kListBottomMargin +
                                  LargestPage(false).height() + TabBarHeight() + kTabsFrame;
    m_mostHeight = std::max(most, height());
}

void CPropSheetIconList::GrowSheet(int height) {
    m_sheetSize.rheight() += height;
    resize(m_sheetSize);
}

void CPropSheetIconList::Refresh() {
    if (RebuildIconList()) {
        ShowSelectedSet();
        if (m_fittedWidth)
            Place(*m_fittedWidth);
    }
    RefreshActivePage();
}

void CPropSheetIconList::RefreshActivePage() {
    if (CPropPageBase* page = GetActivePage())
        page->RefreshPage();
}

bool CPropSheetIconList::CollectVisibleSets() {
    std::vector<int32_t> visible;
    for (const CPropertyPageSet& set : m_sets)
        if (IsSetVisible(set))
            visible.push_back(set.id);
    const bool changed = visible != m_visibleIds;
    m_visibleIds = std::move(visible);
    return changed;
}

bool CPropSheetIconList::RebuildIconList() {
    if (!CollectVisibleSets())
        return false;
    const int32_t remembered = SelectedSetId();
    m_rebuildFinished = false;
    m_list->clear();
    QListWidgetItem* selected = nullptr;
    for (int32_t id : m_visibleIds) {
        const CPropertyPageSet* set = FindSet(id);
        auto* item = new QListWidgetItem(set->icon, set->name, m_list);
        item->setData(Qt::UserRole, id);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        if (id == remembered)
            selected = item;
    }
    if (selected == nullptr && m_list->count() > 0)
        selected = m_list->item(m_list->count() - 1);
    if (selected != nullptr) {
        selected->setSelected(true);
        m_list->setCurrentItem(selected);
        m_list->scrollToItem(selected);
    }
    m_rebuildFinished = true;
    return true;
}

void CPropSheetIconList::ShowSelectedSet() {
    const int32_t id = SelectedSetId();
    if (id == m_currentSetId)
        return;
    m_currentSetId = id;
    setEnabled(false);
    {
        QSignalBlocker blocker(m_tabs);
        RemoveAllPages();
        if (CPropertyPageSet* set = FindSet(id)) {
            for (CPropPageBase* page : set->pages)
                // A caption's "&" is shown as it is, not taken as a shortcut mark.
                m_tabs->addTab(page, QString(page->windowTitle()).replace(u'&', QStringLiteral("&&")));
            m_tabs->setCurrentIndex(std::clamp(set->activePage, 0, int32_t(set->pages.size()) - 1));
        }
    }
    setEnabled(true);
    if (CPropPageBase* page = GetActivePage())
        ActivatePage(*page);
}

std::vector<int32_t> CPropSheetIconList::GetVisibleSetIds() const {
    return m_visibleIds;
}

bool CPropSheetIconList::SelectSet(int32_t id) {
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->data(Qt::UserRole).toInt() == id) {
            m_list->setCurrentRow(row);
            m_list->item(row)->setSelected(true);
            ShowSelectedSet();
            return true;
        }
    return false;
}

CPropPageBase* CPropSheetIconList::GetActivePage() const {
    return dynamic_cast<CPropPageBase*>(m_tabs->currentWidget());
}

int32_t CPropSheetIconList::SelectedSetId() const {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : selected.front()->data(Qt::UserRole).toInt();
}

const CPropSheetIconList::CPropertyPageSet* CPropSheetIconList::FindSet(int32_t id) const {
    const auto found =
        std::find_if(m_sets.begin(), m_sets.end(), [id](const auto& set) { return set.id == id; });
    return found == m_sets.end() ? nullptr : &*found;
}

CPropSheetIconList::CPropertyPageSet* CPropSheetIconList::FindSet(int32_t id) {
    return const_cast<CPropertyPageSet*>(std::as_const(*this).FindSet(id));
}

void CPropSheetIconList::RemoveAllPages() {
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(0);
        m_tabs->removeTab(0);
        page->setParent(this);
        page->hide();
    }
}

void CPropSheetIconList::ActivatePage(CPropPageBase& page) {
    page.OnSetActive();
    // A page makes some items on its first showing.
    for (CPageFlow& flow : m_pageFlows)
        if (&flow.GetPage() == &page)
            flow.Refit();
}

void CPropSheetIconList::OnTabChanged(int index) {
    if (CPropertyPageSet* set = FindSet(m_currentSetId))
        set->activePage = index;
    if (CPropPageBase* page = GetActivePage())
        ActivatePage(*page);
}

bool CPropSheetIconList::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched != m_list->viewport() ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
         type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    // The list itself would choose each icon the held button passes over and none between them, which
    // leaves no icon chosen. A press chooses the icon under it, as does its release; one that ends off the
    // icons leaves the icon pressed chosen. Either opens the chosen set, as a click does.
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (type == QEvent::MouseMove)
        return (mouse->buttons() & Qt::LeftButton) != 0;
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QListWidgetItem* item = m_list->itemAt(mouse->position().toPoint());
    if (item != nullptr)
        SelectSet(item->data(Qt::UserRole).toInt());
    if (type == QEvent::MouseButtonRelease) {
        if (item != nullptr || m_iconPressed)
            TellOpened(*m_tabs);
        m_iconPressed = false;
    } else {
        m_iconPressed = item != nullptr;
        m_list->setFocus(Qt::MouseFocusReason);
    }
    return true;
}

void CPropSheetIconList::TellOpened(QWidget& part) const {
    if (m_openedNotice)
        m_openedNotice(part);
}
