#pragma once
// The volume below height of a depth map: its curve counts, for every one of 256 height bins, the
// pixels at that height or below, scaled by the volume of one voxel; its statistics compare the
// scanned area with the surface's true area and, measuring between two points, give the volumes below
// the two marked heights.

#include "Applications/quantification/views/MQVMaterialsChart.h"
#include "platform/classlib/RuntimeClass.h"

class CMQVMaterialsVolumeCurve : public CMQVMaterialsChart {
    DECLARE_DYNCREATE(CMQVMaterialsVolumeCurve)
public:
    CMQVMaterialsVolumeCurve() = default;
    ~CMQVMaterialsVolumeCurve() override = default;

    CString GetTitle() const override { return L"Volume below Height"; }

    // One 8-bit histogram per analysed image; null without analysed images.
    CNDAImage* CreateResult(CMIVContext& context) override;
    // Every analysed image builds the first curve.
    bool ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) override;
    void ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& curve, int32_t pane,
                           int32_t element) override;
};
