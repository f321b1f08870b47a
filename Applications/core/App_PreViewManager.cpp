/*
 * Shows one viewer at a time behind a tab bar, with m_entries, kept sorted by id, as the state the
 * tabs are rebuilt from. Tab positions count only showable entries, so Select and OnTabChanged
 * walk the list with the same IsShowable test to turn an id into a tab index and back. Choosing
 * from code through SelectId and from the bar through OnTabChanged both end in Select. Before
 * Create there is no tab bar and FillTabs, Select and Relayout return at once, so viewers may be
 * added earlier.
 */
#include "Applications/core/App_PreViewManager.h"

#include "foundation/gui/DrawHelpers.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_ViewerLayouter.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QPaintEvent>
#include <QTabBar>
#include <algorithm>

namespace {

constexpr int kMinimumTabWidth = 35;
constexpr int kTabGap = 4;

bool IsValidViewer(const CApp_ViewerLayouter* viewer) {
    return CLValidObject<1>::IsValidChecked(viewer);
}

} // namespace

CApp_PreViewManager::CApp_PreViewManager() : m_viewerWindow(std::make_unique<CApp_ViewerWnd>(false, false)) {}

CApp_PreViewManager::~CApp_PreViewManager() {
    // The window lets go of its viewer and is destroyed before the viewers are, so it is not left
    // holding a deleted one.
    m_viewerWindow->SetViewer(nullptr);
    m_viewerWindow.reset();
    for (SEntry& entry : m_entries)
        if (IsValidViewer(entry.viewer))
            delete entry.viewer;
}

bool CApp_PreViewManager::Create(QWidget* parent, const RECT& rect) {
    if (m_tabs)
        return false;
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QString::number(kTabControlId));
    m_tabs->setExpanding(false);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(kMinimumTabWidth));
    QObject::connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
    m_viewerWindow->setParent(this);
    m_viewerWindow->setObjectName(QString::number(kViewerWindowId));
    m_viewerWindow->StartPlayTimer();
    m_viewerWindow->show();
    FillTabs();
    Relayout();
    SetActive(true);
    show();
    return true;
}

bool CApp_PreViewManager::IsShowable(const SEntry& entry) {
    return entry.shown && IsValidViewer(entry.viewer);
}

void CApp_PreViewManager::SetPreviewViewer(CApp_ViewerLayouter* viewer, const CString& title) {
    // The old preview goes first, so an invalid viewer simply clears the entry.
    RemoveEntry(kPreviewId);
    if (IsValidViewer(viewer))
        InsertEntry(kPreviewId, viewer, title.IsEmpty() ? CString(L"Preview") : title);
}

void CApp_PreViewManager::SetResultViewer(CApp_ViewerLayouter* viewer) {
    RemoveEntry(kResultId);
    if (IsValidViewer(viewer))
        InsertEntry(kResultId, viewer, L"Result");
}

int32_t CApp_PreViewManager::AddViewer(CApp_ViewerLayouter* viewer, const CString& title) {
    // The id is used up even when the insertion fails: after a failed first call the next viewer
    // gets 3.
    const int32_t id = m_nextId++;
    return InsertEntry(id, viewer, title) ? id : -1;
}

bool CApp_PreViewManager::InsertEntry(int32_t id, CApp_ViewerLayouter* viewer, const CString& title) {
    if (!IsValidViewer(viewer))
        return false;
    // Inserting before the first larger id keeps the tabs in id order: a result (1) lands between
    // 0 and 2 even when it arrives last.
    const auto place =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const SEntry& entry) { return entry.id > id; });
    m_entries.insert(place, SEntry{true, id, title, viewer});
    FillTabs();
    Select();
    Relayout();
    return true;
}

void CApp_PreViewManager::RemoveEntry(int32_t id) {
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [id](const SEntry& entry) { return entry.id == id; });
    if (found == m_entries.end())
        return;
    CApp_ViewerLayouter* viewer = found->viewer;
    m_entries.erase(found);
    if (IsValidViewer(viewer)) {
        if (m_viewerWindow->GetViewer() == viewer)
            m_viewerWindow->SetViewer(nullptr);
        delete viewer;
    }
    FillTabs();
}

bool CApp_PreViewManager::ShowEntries(const CString& title, bool shown) {
    bool changed = false;
    for (SEntry& entry : m_entries)
        if (entry.title == title && entry.shown != shown) {
            entry.shown = shown;
            changed = true;
        }
    if (changed) {
        FillTabs();
        Select();
        Relayout();
    }
    return changed;
}

void CApp_PreViewManager::FillTabs() {
    if (!m_tabs)
        return;
    // Emptying and refilling the bar changes its current tab; unblocked, that would reach
    // OnTabChanged and overwrite m_selectedId.
    const QSignalBlocker quiet(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (const SEntry& entry : m_entries)
        if (IsShowable(entry))
            m_tabs->addTab(QString::fromStdWString(entry.title.GetString()));
}

void CApp_PreViewManager::SelectId(int32_t id) {
    if (m_selectedId == id)
        return;
    // The id is kept even when no entry has it yet: SelectResult without a result falls back to
    // the first showable entry, and the result comes up once it is inserted.
    m_selectedId = id;
    Select();
}

void CApp_PreViewManager::Select() {
    if (!m_tabs || m_selecting)
        return;
    m_selecting = true;
    const SEntry* chosen = nullptr;
    int chosenIndex = -1;
    int index = 0;
    for (const SEntry& entry : m_entries) {
        if (!IsShowable(entry))
            continue;
        // The first showable entry is the fallback until the selected id turns up. With ids 0, 1
        // (hidden) and 2, and 2 selected, chosenIndex becomes 1.
        if (!chosen || entry.id == m_selectedId) {
            chosen = &entry;
            chosenIndex = index;
        }
        ++index;
    }
    if (chosen) {
        m_viewerWindow->SetViewer(chosen->viewer);
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(chosenIndex);
    }
    m_selecting = false;
}

void CApp_PreViewManager::OnTabChanged(int index) {
    if (index < 0)
        return;
    int shown = 0;
    for (const SEntry& entry : m_entries) {
        if (!IsShowable(entry))
            continue;
        if (shown++ == index) {
            m_selectedId = entry.id;
            break;
        }
    }
    Select();
}

void CApp_PreViewManager::Relayout() {
    if (!m_tabs)
        return;
    const int tabs = m_tabs->count();
    m_tabs->setVisible(tabs >= 2);
    m_tabs->setGeometry(0, 0, width(), m_tabs->sizeHint().height());
    m_tabs->lower();
    m_tabHeight = 0;
    // QRect::bottom is the last row inside the tab, hence the + 1: a bottom of 19 gives 19 + 1 + 4
    // = 24, so the viewer starts at 26. With fewer than two tabs the height stays 0 and the viewer
    // fills all but the margin.
    for (int i = 0; tabs > 1 && i < tabs; ++i)
        m_tabHeight = std::max(m_tabHeight, m_tabs->tabRect(i).bottom() + 1 + kTabGap);
    m_viewerWindow->setGeometry(kMargin, m_tabHeight + kMargin, std::max(width() - 2 * kMargin, 0),
                                std::max(height() - m_tabHeight - 2 * kMargin, 0));
    update();
}

void CApp_PreViewManager::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Create does not call Select; the resize event Qt sends before the first show brings up a
    // viewer added before it.
    Select();
    Relayout();
}

void CApp_PreViewManager::paintEvent(QPaintEvent*) {
    CDC dc(*this);
    const RECT client{0, 0, width(), height()};
    dc.FillSolidRect(client, RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(L"No Viewer available", client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawBevel(dc, client, 1, false, RGB(255, 255, 255), RGB(0, 0, 0));
}
