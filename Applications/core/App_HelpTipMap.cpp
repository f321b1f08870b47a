/*
 * Finds the help record for the window under the mouse by walking a tree of nodes that mirrors the
 * widgets' parent chains. SetRootWindow has to come first, because Register links each window to
 * the root and refuses it otherwise. A lookup descends from the root by screen rectangles and then
 * adapts the record to the window's present state: its shown name, a greyed reason or the tab that
 * was hit. Nodes hold their widgets by QPointer, so a destroyed widget reads as null and its node
 * is dropped after a lookup that meets it.
 */
#include "Applications/core/App_HelpTipMap.h"

#include "foundation/gui/CursorProbe.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace {

QRect ScreenRect(const QWidget& window) {
    return QRect(window.mapToGlobal(QPoint(0, 0)), window.size());
}

// Both sides at most the best's, or, with one larger and one smaller, a diagonal at most the best's.
bool NotLarger(const QSize& candidate, const QSize& best) {
    if (candidate.width() <= best.width() && candidate.height() <= best.height())
        return true;
    if (candidate.width() > best.width() && candidate.height() > best.height())
        return false;
    // A 30 by 10 candidate against a 20 by 20 best compares diagonals of about 31.6 and 28.3, so
    // the best stays.
    return std::hypot(candidate.width(), candidate.height()) <= std::hypot(best.width(), best.height());
}

// The name a person reads on the window: a button's or a label's text, a group's title, or the caption an
// owner-drawn button paints, which it gives as its accessible name. Empty for a window that shows none.
CString ShownName(const QWidget& window) {
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&window))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(&window))
        text = label->textFormat() == Qt::RichText ? QString() : label->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(&window))
        text = group->title();
    if (text.isEmpty() && !window.isWindow())
        text = window.accessibleName();
    // "&Save && Close" reads "Save & Close": doubled ampersands are parked as \x01 first, or
    // removing the single marks would take them too.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    return CString(text.simplified().toStdWString().c_str());
}

} // namespace

void CApp_HelpTipMap::SetRootWindow(QWidget* window, const SHelpRecord& record) {
    m_rootWindow = window;
    // Drops every node below the earlier root, so windows have to be added again after a change of
    // root.
    m_root = SNode();
    if (!window)
        return;
    m_root.m_window = window;
    m_root.m_record = record;
}

// Returns the window's node, creating it and any missing nodes for the parents between it and the
// root; those parents have empty records. The root window itself yields the root node, and an
// existing node is reused, so repeated calls add nothing.
CApp_HelpTipMap::SNode* CApp_HelpTipMap::Register(QWidget* window) {
    if (!m_rootWindow || !window)
        return nullptr;
    std::vector<QWidget*> chain;
    QWidget* step = window;
    for (; step && step != m_rootWindow; step = step->parentWidget())
        chain.push_back(step);
    if (!step)
        return nullptr;
    SNode* node = &m_root;
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        const auto found = std::find_if(node->m_children.begin(), node->m_children.end(),
                                        [link](const auto& child) { return child->m_window == *link; });
        if (found != node->m_children.end()) {
            node = found->get();
            continue;
        }
        node->m_children.push_back(std::make_unique<SNode>());
        node = node->m_children.back().get();
        node->m_window = *link;
    }
    return node;
}

bool CApp_HelpTipMap::AddWindow(QWidget* window, const SHelpRecord& record) {
    if (record.IsEmpty())
        return false;
    SNode* node = Register(window);
    if (!node)
        return false;
    node->m_record = record;
    return true;
}

bool CApp_HelpTipMap::AddTabBar(QTabBar* tabs, const std::vector<SHelpRecord>& tabRecords) {
    // An empty first record makes AddWindow fail, and then the whole bar is refused.
    if (tabRecords.empty() || !AddWindow(tabs, tabRecords.front()))
        return false;
    Register(tabs)->m_tabRecords = tabRecords;
    return true;
}

bool CApp_HelpTipMap::SetGreyedReason(QWidget* window, const CString& reason) {
    // A window not added before gets its node here, so a reason alone is enough for a tip while
    // the window is greyed.
    SNode* node = Register(window);
    if (!node)
        return false;
    node->m_greyedReason = reason;
    return true;
}

void CApp_HelpTipMap::RemoveWindow(QWidget* window) {
    // The search compares children only, so the root's own node is not removed here; SetRootWindow
    // replaces it.
    std::vector<SNode*> open{&m_root};
    while (!open.empty()) {
        SNode* node = open.back();
        open.pop_back();
        auto& children = node->m_children;
        const auto found = std::find_if(children.begin(), children.end(),
                                        [window](const auto& child) { return child->m_window == window; });
        if (found != children.end()) {
            children.erase(found);
            return;
        }
        for (const auto& child : children)
            open.push_back(child.get());
    }
}

void CApp_HelpTipMap::Purge(SNode& node) {
    std::erase_if(node.m_children, [](const auto& child) { return !child->m_window; });
    for (const auto& child : node.m_children)
        Purge(*child);
}

void CApp_HelpTipMap::PurgeDestroyedWindows() {
    Purge(m_root);
}

const CApp_HelpTipMap::SNode* CApp_HelpTipMap::HitTest(const SNode& node, const QPoint& screen,
                                                       bool& sawDestroyed) const {
    if (!node.m_window || !ScreenRect(*node.m_window).contains(screen))
        return nullptr;
    const SNode* best = nullptr;
    for (const auto& child : node.m_children) {
        if (!child->m_window) {
            // The walk leaves the tree unchanged and only reports destroyed windows; the caller
            // purges once the loops over the children have ended.
            sawDestroyed = true;
            continue;
        }
        if (!child->m_window->isVisible() || !ScreenRect(*child->m_window).contains(screen))
            continue;
        // The smallest window wins; of equal ones the later.
        if (!best || NotLarger(child->m_window->size(), best->m_window->size()))
            best = child.get();
    }
    // Descends into the best child only and does not return to an overlapped sibling; when nothing
    // deeper matches, that child itself answers.
    return best ? HitTest(*best, screen, sawDestroyed) : &node;
}

bool CApp_HelpTipMap::GetRecordAtCursor(SHelpRecord& record, bool* greyed) {
    const POINT cursor = GetCursorPos();
    // When the window under the cursor is neither the root nor one of its descendants, the climb
    // ends at null and there is no tip. A map without a root window ends the same way, before
    // m_rootWindow is dereferenced.
    QWidget* under = WindowFromPoint(cursor);
    while (under && under != m_rootWindow)
        under = under->parentWidget();
    if (!under || !m_rootWindow->isVisible())
        return false;
    const QPoint screen(cursor.x, cursor.y);
    bool sawDestroyed = false;
    const SNode* found = HitTest(m_root, screen, sawDestroyed);
    if (found) {
        record = found->m_record;
        const bool isGreyed = !found->m_window->isEnabled();
        if (greyed)
            *greyed = isGreyed;
        if (isGreyed && !found->m_greyedReason.IsEmpty())
            record.m_text = found->m_greyedReason;
        // The tip names the window as it reads now: a button's caption changes from step to step.
        if (found != &m_root && !record.IsEmpty())
            if (const CString shown = ShownName(*found->m_window); !shown.IsEmpty())
                record.m_caption = shown;
        // A tab's own record replaces all that was set above, the greyed reason included; beside
        // the tabs tabAt gives -1 and the record stays.
        if (const auto* tabs = qobject_cast<const QTabBar*>(found->m_window.data())) {
            const int tab = tabs->tabAt(tabs->mapFromGlobal(screen));
            if (tab >= 0 && size_t(tab) < found->m_tabRecords.size())
                record = found->m_tabRecords[size_t(tab)];
        }
    }
    if (sawDestroyed)
        PurgeDestroyedWindows();
    return found != nullptr;
}
