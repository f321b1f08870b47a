#include "Applications/fcs/FcsPointOverlay.h"

#include "roi/core/ROI.h"

CFcsPointOverlay::~CFcsPointOverlay() {
    ClearNamedPoints();
}

void CFcsPointOverlay::ClearNamedPoints() {
    std::vector<CROI*> regions = Regions();
    RemoveExtraROIs();
    // The set no longer lists them; they are this overlay's to delete.
    for (size_t i = 1; i < regions.size(); ++i)
        delete regions[i];
}

std::vector<CString> CFcsPointOverlay::GetNamedPoints() const {
    std::vector<CString> names;
    const std::vector<CROI*> regions = Regions();
    for (size_t i = 1; i < regions.size(); ++i)
        names.push_back(regions[i]->GetName());
    return names;
}
