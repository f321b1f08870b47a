/*
 * Carries the active flags of a tree of groups over to the widgets of a window. The list owns the
 * groups and maps the window's items by id once per pass; each group then works out its state from
 * its ancestors and applies it to its own ids.
 */
#include "controls/exchange/ElementGroups.h"

#include "foundation/gui/ControlId.h"

bool CLElementGroup::IsEffectivelyActive() const {
    for (const CLElementGroup* group = this; group; group = group->m_parent)
        if (!group->m_active)
            return false;
    return true;
}

void CLElementGroup::Apply(bool show, const std::unordered_map<UINT, QWidget*>& items) const {
    const bool active = IsEffectivelyActive();
    for (const UINT id : m_ids) {
        const auto found = items.find(id);
        if (found == items.end())
            continue;
        QWidget* item = found->second;
        if (show)
            item->setVisible(active);
        else
            item->setEnabled(active);
    }
}

CLElementGroupList::CLElementGroupList(QWidget* window) : m_window(window) {
    // Index -1 matches no group, so this first group gets no parent and index 0.
    CreateGroup(-1);
}

int CLElementGroupList::CreateGroup(int parent) {
    const int index = m_nextIndex++;
    // Groups are allocated one by one, so parent pointers stay valid when the vector grows.
    m_groups.push_back(std::make_unique<CLElementGroup>(Find(parent), index));
    return index;
}

CLElementGroup* CLElementGroupList::Find(int index) const {
    for (const auto& group : m_groups)
        if (group->GetIndex() == index)
            return group.get();
    return nullptr;
}

void CLElementGroupList::Apply(bool show) const {
    if (!m_window)
        return;
    // Found once for all groups: each lookup by id would walk the window's children.
    const std::unordered_map<UINT, QWidget*> items = MapDlgItems(*m_window);
    for (const auto& group : m_groups)
        group->Apply(show, items);
}
