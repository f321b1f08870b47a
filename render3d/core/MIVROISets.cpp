/*
 * Keeps one ROI set per identifier and passes window-wide questions and commands on to the sets'
 * containers. The constructor fills every slot, with the installed creator's set or a plain one,
 * so the loops need no null test. Containers come later, on the first GetContainer; the queries
 * ask HasContainer first, so that a mere look creates none.
 */
#include "render3d/core/MIVROISets.h"

#include <algorithm>
#include <iterator>

#include "platform/dc/DC.h"

bool IsSinglePaneMeasurementSet(EROISet kind) {
    constexpr EROISet kSinglePane[] = {e_ROISET_QUANTIFY_LIVECELL,     e_ROISET_QUANTIFY_SUM_PROFILE,
                                       e_ROISET_QUANTIFY_HISTOGRAMM,   e_ROISET_QUANTIFY_SURFACEAREA,
                                       e_ROISET_QUANTIFY_AREAANALYSIS, e_ROISET_CFMASK};
    return std::find(std::begin(kSinglePane), std::end(kSinglePane), kind) != std::end(kSinglePane);
}

CROIContainer* CMIVROISet::GetContainer() {
    if (!m_container)
        m_container = std::make_unique<CROIContainer>();
    return m_container.get();
}

int32_t CMIVROISet::GetCount() {
    CROIContainer* container = ExistingContainer();
    if (!container)
        return 0;
    // A held container is not asked; the last count noted stands in, which is 0 if none was taken
    // before.
    if (!container->IsHeld())
        m_cachedCount = container->GetROICount();
    return m_cachedCount;
}

void CMIVROISet::Draw(CDC& dc, const CROIContext& context, bool withHandles, std::vector<SROILabel>& labels) {
    const int saved = dc.SaveDC();
    if (CROIContainer* container = ExistingContainer()) {
        container->SetContext(context, true);
        container->Draw(dc, withHandles);
        // The labels are read after drawing, so they belong to the context just set; hidden ROIs
        // and empty texts add none.
        for (const CROI* roi : *container->GetROIs())
            if (roi->IsVisible() && !roi->GetDrawnLabel().text.empty())
                labels.push_back(roi->GetDrawnLabel());
    }
    dc.RestoreDC(saved);
}

void CMIVROISet::Invalidate() {
    if (CROIContainer* container = ExistingContainer())
        container->IncrementChangeCount();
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
        // Slot i is made for identifier i, so GetSet can take an EROISet value as its index.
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
    // Unlike the queries, this calls GetContainer without asking HasContainer, so a set still
    // lacking its container gets one here. There is no early exit, so a change in one set does not
    // keep the mode from the rest.
    for (const auto& set : m_sets)
        if (set->GetContainer()->GetSelection()->SetDrawMode(mode))
            changed = true;
    return changed;
}

bool CMIVROISets::AnyContainerReports(int32_t query) {
    // Stops at the first container that answers; a set without one counts as a no.
    for (const auto& set : m_sets)
        if (set->HasContainer() && set->GetContainer()->AnswersQuery(query))
            return true;
    return false;
}

bool CMIVROISets::AnySelectionReports(int32_t query) {
    for (const auto& set : m_sets)
        if (set->HasContainer() && set->GetContainer()->GetSelection()->AnswersQuery(query))
            return true;
    return false;
}

void CMIVROISets::InvalidateAll() {
    for (const auto& set : m_sets)
        set->Invalidate();
}
