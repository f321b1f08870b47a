/*
 * Moves regions between a window's ROI sets and a store keyed by image, then by set kind. Hide and
 * Show hand over the region objects themselves, while KeepCopies leaves the originals in place.
 * Only the sets listed in kImageSets take part, and a set without a model is passed over.
 */
#include "automation/windows/HiddenImageRegions.h"

#include "automation/windows/ModelROISets.h"
#include "render3d/core/MIVROISets.h"
#include "roi/core/ROI.h"

namespace {

// The sets whose regions are drawn on the shown image: not the scanner's, not the window's profile
// line, scan-field dial or calibration marks.
constexpr EROISet kImageSets[] = {
    e_ROISET_CF1D,
    e_ROISET_CF2D,
    e_ROISET_CF3D,
    e_ROISET_IMAGESELECTION1D,
    e_ROISET_IMAGESELECTION2D,
    e_ROISET_IMAGESELECTION3D,
    e_ROISET_QUANTIFY_LIVECELL,
    e_ROISET_QUANTIFY_SUM_PROFILE,
    e_ROISET_QUANTIFY_HISTOGRAMM,
    e_ROISET_CFMASK,
    e_ROISET_QUANTIFY_AREAANALYSIS,
    e_ROISET_TOPOLEVEL,
    e_ROISET_SCALEBAR,
};

CModelROIs* RegionsModel(CModelROISets& sets, EROISet kind) {
    CModelROISet* set = sets.GetItemByID(kind);
    return set ? set->GetROIsModel() : nullptr;
}

} // namespace

// Defined here, where CROI is a complete type, because destroying the kept unique_ptrs needs its
// destructor.
CHiddenImageRegions::CHiddenImageRegions() = default;
CHiddenImageRegions::~CHiddenImageRegions() = default;

void CHiddenImageRegions::Hide(CModelROISets& sets, uint32_t image) {
    SetRegions& kept = m_kept[image];
    for (const EROISet kind : kImageSets)
        if (CModelROIs* regions = RegionsModel(sets, kind)) {
            std::vector<std::unique_ptr<CROI>> taken = regions->TakeAll();
            // An empty set stores nothing, so regions already kept for that kind survive a second
            // Hide; a set with regions replaces them.
            if (!taken.empty())
                kept[kind] = std::move(taken);
        }
    if (kept.empty())
        m_kept.erase(image);
}

void CHiddenImageRegions::Show(CModelROISets& sets, uint32_t image) {
    const auto found = m_kept.find(image);
    if (found == m_kept.end())
        return;
    for (auto& [kind, regions] : found->second)
        if (CModelROIs* model = RegionsModel(sets, EROISet(kind)))
            model->Restore(std::move(regions));
    // The regions have been moved out, so the entry must go, or a later Show would restore null
    // pointers.
    m_kept.erase(found);
}

void CHiddenImageRegions::KeepCopies(CModelROISets& sets, uint32_t image) {
    for (const EROISet kind : kImageSets)
        if (CModelROIs* regions = RegionsModel(sets, kind))
            if (std::vector<std::unique_ptr<CROI>> copies = regions->CopyAll(); !copies.empty())
                m_kept[image][kind] = std::move(copies);
}

void CHiddenImageRegions::Forget(uint32_t image) {
    m_kept.erase(image);
}
