#pragma once
// The roughness of height maps by area: a table only, one block of three columns per ROI and channel
// with the ROI's pixel count and area, its average height, the amplitude parameters Pa, Pq, Pv and Pp
// and the height step from every earlier ROI in the same channel.

#include "Applications/core/QuantificationViews.h"
#include "platform/classlib/RuntimeClass.h"

class CMQVSurfaceArea : public CMQVQuantification {
    DECLARE_DYNCREATE(CMQVSurfaceArea)
public:
    CMQVSurfaceArea() = default;
    ~CMQVSurfaceArea() override = default;

    int32_t GetROISetIndex() const override;
    CString GetTitle() const override { return L"Area based Analysis of Roughness"; }
    // Rebuilds the whole table from the ROIs and images current now.
    void FillTable(CGXGridWnd& grid) override;
};
