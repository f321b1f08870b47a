#include "render3d/core/MIVROISets.h"

CROIContainer* CMIVROISet::GetContainer() {
    if (!m_container)
        m_container = std::make_unique<CROIContainer>();
    return m_container.get();
}

namespace {

CMIVROISets::SetCreator& SetCreatorSlot() {
    static CMIVROISets::SetCreator creator;
    return creator;
}

} // namespace

void CMIVROISets::SetSetCreator(SetCreator creator) {
    SetCreatorSlot() = std::move(creator);
}

CMIVROISets::CMIVROISets() {
    const SetCreator& create = SetCreatorSlot();
    for (int32_t i = 0; i < kCount; ++i) {
        std::unique_ptr<CMIVROISet> set = create ? create(EROISet(i)) : nullptr;
        m_sets[size_t(i)] = set ? std::move(set) : std::make_unique<CMIVROISet>(EROISet(i));
    }
}

CMIVROISet* CMIVROISets::GetSet(int32_t index) {
    return index >= 0 && index < kCount ? m_sets[size_t(index)].get() : nullptr;
}

void CMIVROISets::ClearSelections() {
    for (const auto& set : m_sets)
        if (set->HasContainer())
            set->GetContainer()->ClearSelection();
}

bool CMIVROISets::HasChanged(bool acknowledge) {
    bool changed = false;
    // Every container is asked, so that acknowledging reaches all of them.
    for (const auto& set : m_sets)
        if (set->HasContainer() && set->GetContainer()->HasChanged(acknowledge))
            changed = true;
    return changed;
}

bool CMIVROISets::SetSelectionMode(int32_t mode) {
    bool changed = false;
    for (const auto& set : m_sets)
        if (set->GetContainer()->GetSelection()->SetDrawMode(mode))
            changed = true;
    return changed;
}
