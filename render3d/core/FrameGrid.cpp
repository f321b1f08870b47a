/*
 * Fits a frame around a grid, with its largest edge scaled to 1, and centres the view on it. It
 * also estimates how much can be drawn per picture during a drag.
 */
#include "render3d/core/FrameGrid.h"

#include "render3d/core/GridData.h"

#include <algorithm>

bool C3DFrameGrid::SetGridData(const C3DGridData* grid) {
    if (!grid)
        return false;
    m_grid = grid;
    m_width = grid->GetWidth();
    m_height = grid->GetHeight();
    const auto& lengths = grid->GetExtents();
    m_physicalExtent.Set(lengths[0], lengths[1], lengths[2]);
    const float maxLength = std::max(lengths[0], lengths[2]);
    const float maxSamples = float(std::max(m_width, m_height));
    float heightExtent = 0.0f;
    // For 512 x 256 samples measuring 100 x 50 with a height of 20, the extent is 512 * 20 / 100 =
    // 102.4.
    if (grid->IsMetric()) {
        // A value that is a length keeps its true proportion to x and y.
        heightExtent = lengths[1] < maxLength ? maxSamples * lengths[1] / maxLength
                                              : lengths[1] / lengths[0] * float(m_width);
        if (m_zScale < 0)
            m_zScale = 1.0f;
    } else {
        heightExtent = maxSamples * 0.5f;
        if (m_zScale < 0)
            m_zScale = 0.5f;
    }
    m_extent.Set(float(m_width), heightExtent, float(m_height));
    const float largest = std::max({m_extent.x, m_extent.y, m_extent.z});
    if (largest > 0)
        m_extent = m_extent.Scaled(1.0f / largest);
    Recenter();
    return true;
}

bool C3DFrameGrid::SetZScale(float scale) {
    if (scale == m_zScale)
        return false;
    // Dividing by the old scale first keeps changes from piling up: 0.5 at scale 0.5 becomes 1 at
    // scale 1.
    const float heightExtent = m_extent.y / m_zScale * scale;
    // Written as a negation so that NaN is refused too.
    if (!(heightExtent >= 0.001f))
        return false;
    m_extent.y = heightExtent;
    m_zScale = scale;
    Recenter();
    return true;
}

void C3DFrameGrid::Recenter() {
    SetTransformation(nullptr);
    CenterOn(m_extent.Scaled(0.5f));
}

// Subtracts the time spent outside drawing, then applies the measured rate: 1000 items in 0.02 s
// with 0.05 s left allow 2500. Without timings there is no estimate.
std::optional<uint64_t> C3DFrameGrid::DragBudget(uint64_t drawn) const {
    const double seconds = GetDrawSeconds();
    const double share = GetTimeShare();
    if (!(seconds > 0) || !(share > 0))
        return std::nullopt;
    const double left = kPictureSeconds - (1 - share) / share * seconds;
    return left > 0 ? uint64_t(double(drawn) / seconds * left) : 0;
}
