#pragma once
// The base of the materials views, which evaluate one depth map along the profile ROIs: a single pane
// while the window shows exactly one image, unlinked, its colour bar along x, and the operator's two
// markers of pane 0 as the quantification window keeps them.

#include "Applications/core/QuantificationViews.h"

#include <optional>

class CMQVMaterialsChart : public CMQVQuantificationChart {
public:
    struct SMarkers {
        uint32_t first = 0;
        uint32_t second = 0;
        uint32_t scaleStart = 0;
        uint32_t scaleEnd = 0;
    };

    int32_t GetROISetIndex() const override;
    // 1 while the image window's current stage holds exactly one image, else 0.
    int32_t GetImagePaneCount() const override;
    bool ArePanesLinked() const override { return false; }
    int32_t GetPaneLayout(int32_t pane) const override { return pane == 0 ? kBarAlongY : kBarAlongX; }

protected:
    CMQVMaterialsChart() = default;

    // Whether the operator measures between two points now.
    bool IsTwoPointMeasurement() const;
    // Pane 0's markers; none without a quantification window.
    std::optional<SMarkers> ReadMarkers() const;
    // The marker's place on the axis range, or none on a scale of no length.
    static std::optional<double> MarkerFraction(const SMarkers& markers, uint32_t position);
};
