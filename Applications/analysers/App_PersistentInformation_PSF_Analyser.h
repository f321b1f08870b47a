#pragma once
// What the PSF analyser keeps between two openings while the program runs: the ROIs drawn, the peak
// finder's settings and the graph options.

#include "Applications/core/App_PersistentInformation.h"

#include <memory>

class CApp_ROISet;

class CApp_PersistentInformation_PSF_Analyser : public CApp_PersistentInformation {
public:
    explicit CApp_PersistentInformation_PSF_Analyser(const CString& name);
    ~CApp_PersistentInformation_PSF_Analyser() override;

    CApp_ROISet& GetROISet() { return *m_roiSet; }
    // The id under which the ROI set is registered in the ROI-set manager.
    int32_t GetROISetId() const { return m_roiSetId; }

    int32_t directionOption = 0;
    double threshold = 0.2;
    int32_t width = 3;
    bool showTableView = false;
    bool showThresholds = true;
    bool showHalfMaxima = false;
    bool showWeight = true;

private:
    std::unique_ptr<CApp_ROISet> m_roiSet;
    int32_t m_roiSetId = 0;
};
