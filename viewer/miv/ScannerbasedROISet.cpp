/*
 * Decides at each access whether a set edits the regions of the registered scanner face or those
 * of its base class. Both accessors first turn away kinds that have no container beside a scanner,
 * then ask the scanner, and last the base. Install hooks the class into the creation of sets, so
 * it has to run before the sets that should use it are made.
 */
#include "viewer/miv/ScannerbasedROISet.h"

#include "jobs/core/ScannerViewFace.h"

CROIContainer* CMIVScannerbasedROISet::ScannerContainer() const {
    const CScannerViewFace* scanner = CScannerViewFace::Get();
    if (!scanner)
        return nullptr;
    switch (GetKind()) {
    case e_ROISET_ROISCAN:
        return scanner->GetRoiScanRegions();
    case e_ROISET_QUANTIFY_SURFACEAREA:
    case e_ROISET_ZOOMIN:
        return scanner->GetZoomInRegions();
    case e_ROISET_BLEACH:
        return scanner->GetBleachRegions();
    default:
        return nullptr;
    }
}

bool CMIVScannerbasedROISet::HasNoContainer() const {
    // For a scanner kind this is false even when the scanner's own container is null, so such a
    // set still reaches the base container instead of ending up with none.
    return CScannerViewFace::Get() && !IsScannerSet(GetKind());
}

CROIContainer* CMIVScannerbasedROISet::GetContainer() {
    if (HasNoContainer())
        return nullptr;
    CROIContainer* scanner = ScannerContainer();
    return scanner ? scanner : CMIVROISet::GetContainer();
}

CROIContainer* CMIVScannerbasedROISet::ExistingContainer() const {
    if (HasNoContainer())
        return nullptr;
    CROIContainer* scanner = ScannerContainer();
    return scanner ? scanner : CMIVROISet::ExistingContainer();
}

bool CMIVScannerbasedROISet::IsScannerSet(EROISet kind) {
    return kind == e_ROISET_ROISCAN || kind == e_ROISET_QUANTIFY_SURFACEAREA || kind == e_ROISET_ZOOMIN ||
           kind == e_ROISET_BLEACH;
}

void CMIVScannerbasedROISet::Install() {
    CMIVROISets::SetSetCreator([](EROISet kind) -> std::unique_ptr<CMIVROISet> {
        return IsScannerSet(kind) ? std::make_unique<CMIVScannerbasedROISet>(kind) : nullptr;
    });
}
