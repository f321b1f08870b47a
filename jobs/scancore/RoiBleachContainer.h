#pragma once
// The container of the bleach ROIs: an ordinary ROI container whose ROIs are bleach ROIs, each given an
// identifier unique in the process when it is added, found again by it, and whose changes go to the bus
// as TM_SCN_RoiBleachModified.

#include "foundation/LPublisher.h"
#include "jobs/scancore/RoiBleach.h"
#include "roi/core/ROIContainer.h"

// The owner the container tells of every added ROI.
class CBleachRoiOwner {
public:
    virtual ~CBleachRoiOwner() = default;
    virtual void OnROIAdded() = 0;
};

class CRoiBleachContainer : public CROIContainer, public CLPublisher {
public:
    CRoiBleachContainer() = default;
    ~CRoiBleachContainer() override;

    void SetConfigurator(CBleachRoiOwner* owner) { m_owner = owner; }
    // A ROI that is no bleach ROI is refused: it is deleted, and nothing else happens.
    void AddROI(CROI* roi) override;
    // Publishes kind 0, then counts.
    void IncrementChangeCount() override;
    // A bleach container always counts as holding a valid list.
    bool HasROIs() override { return true; }
    bool HasROIList() override { return true; }
    bool CanSaveROIs() override { return true; }
    bool AllROIsRegular() override { return true; }

    // The first bleach ROI with that identifier, or null.
    CRoiBleach* FindByBleachId(ULONG id);
    // The ROI at that position as a bleach ROI; null past the list or for another kind of ROI.
    CRoiBleach* GetBleachROI(int index);
    // Whether the list holds at least one ROI (HasROIs answers true for an empty one).
    bool HoldsROIs() { return CROIContainer::HasROIs(); }

private:
    CBleachRoiOwner* m_owner = nullptr;
};
