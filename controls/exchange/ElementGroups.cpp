#include "controls/exchange/ElementGroups.h"

#include "foundation/gui/ControlId.h"

bool CLElementGroup::IsEffectivelyActive() const {
    for (const CLElementGroup* group = this; group; group = group->m_parent)
        if (!group->m_active)
            return false;
    return true;
}

void CLElementGroup::Apply(bool show) const {
    if (!m_window)
        return;
    const bool active = IsEffectivelyActive();
    for (const UINT id : m_ids) {
        QWidget* item = GetDlgItem(*m_window, id);
        if (!item)
            continue;
        if (show)
            item->setVisible(active);
        else
            item->setEnabled(active);
    }
}

CLElementGroupList::CLElementGroupList(QWidget* window) : m_window(window) {
    CreateGroup(-1);
}

int CLElementGroupList::CreateGroup(int parent) {
    const int index = m_nextIndex++;
    m_groups.push_back(std::make_unique<CLElementGroup>(Find(parent), index, m_window));
    return index;
}

CLElementGroup* CLElementGroupList::Find(int index) const {
    for (const auto& group : m_groups)
        if (group->GetIndex() == index)
            return group.get();
    return nullptr;
}

void CLElementGroupList::Apply(bool show) const {
    for (const auto& group : m_groups)
        group->Apply(show);
}
