#pragma once
// The ROI sets of an image window that edit the scanner's own regions: the ROI scan's, the zoom-in's
// (also for the surface-area set) and the bleach's. While a scanner model is registered a pane in one of
// these modes draws straight into the regions the scanner runs with, and a set of another kind has no
// container; without a scanner the set keeps regions of its own.

#include "render3d/core/MIVROISets.h"

class CMIVScannerbasedROISet : public CMIVROISet {
public:
    using CMIVROISet::CMIVROISet;

    CROIContainer* GetContainer() override;
    // Whether the set of that kind is one of the scanner's.
    static bool IsScannerSet(EROISet kind);
    // Every ROI set made from now on whose kind is a scanner set is of this kind.
    static void Install();

protected:
    CROIContainer* ExistingContainer() const override;

private:
    // The scanner's container of the set, or null.
    CROIContainer* ScannerContainer() const;
    bool HasNoContainer() const;
};
