#pragma once
// The profile of a depth map along the first profile ROI, levelled as the surface-measurement page
// chooses (not, automatically along its least-squares line, or through the two points the operator
// marks, frozen or not), with the roughness of the evaluation length and, measuring between two
// points, the heights at the markers, their step, distance and slope, which "Remember" keeps.

#include "Applications/quantification/views/MQVMaterialsChart.h"
#include "platform/classlib/RuntimeClass.h"

class CROI;

class CMQVMaterialsProfile : public CMQVMaterialsChart {
    DECLARE_DYNCREATE(CMQVMaterialsProfile)
public:
    CMQVMaterialsProfile() = default;
    ~CMQVMaterialsProfile() override = default;

    CString GetTitle() const override { return L"Profile of Depth Map"; }
    // The last two-point values: "  h(...)" twice and the signed " dh(...,...)".
    void RememberResult() override;

    // A collection of one profile per analysed image; null without a profile ROI or analysed images.
    CNDAImage* CreateResult(CMIVContext& context) override;
    bool ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) override;
    void ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& profile, int32_t pane,
                           int32_t element) override;

    uint32_t GetLevellingIndex(int32_t which) const { return which == 0 ? m_markerIndex1 : m_markerIndex2; }

private:
    CROI* ProfileROI(CMIVContext& context) const;
    // The result's profile replaced by the levelled one the state chooses.
    void Level(CNDImageCollection& result);

    uint32_t m_markerIndex1 = 0;
    uint32_t m_markerIndex2 = 0;
    CQuantity m_position1;
    CQuantity m_position2;
    CQuantity m_height1;
    CQuantity m_height2;
};
