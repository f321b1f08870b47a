/*
 * Points the ROI sets of the ROI scan, the zoom-in and the bleach at the regions the registered
 * scanner face holds, and falls back to the base set's own container when no face is registered or
 * it hands out null. The face is looked up anew on each call, so a set follows a scanner that
 * comes or goes.
 */
#include "viewer/miv/ScannerROISet.h"

#include "jobs/core/ScannerViewFace.h"

CROIContainer* CMIVScannerROISet::ScannerContainer() const {
    const CScannerViewFace* scanner = CScannerViewFace::Get();
    if (!scanner)
        return nullptr;
    switch (GetID()) {
    case e_ROISET_ROISCAN:
        return scanner->GetRoiScanRegions();
    case e_ROISET_ZOOMIN:
        return scanner->GetZoomInRegions();
    case e_ROISET_BLEACH:
        return scanner->GetBleachRegions();
    default:
        return nullptr;
    }
}

CROIContainer* CMIVScannerROISet::GetContainer() {
    CROIContainer* scanner = ScannerContainer();
    return scanner ? scanner : CMIVROISet::GetContainer();
}

CROIContainer* CMIVScannerROISet::ExistingContainer() const {
    CROIContainer* scanner = ScannerContainer();
    return scanner ? scanner : CMIVROISet::ExistingContainer();
}

bool CMIVScannerROISet::IsScannerSet(EROISet id) {
    // Has to name the same ids as the switch in ScannerContainer, because the creator below makes
    // this class for these ids alone.
    return id == e_ROISET_ROISCAN || id == e_ROISET_ZOOMIN || id == e_ROISET_BLEACH;
}

void CMIVScannerROISet::Install() {
    CMIVROISets::SetSetCreator([](EROISet id) -> std::unique_ptr<CMIVROISet> {
        return IsScannerSet(id) ? std::make_unique<CMIVScannerROISet>(id) : nullptr;
    });
}
