#pragma once
// The messages of the scan field's real-world extents and voxel sizes.

#include "foundation/LSubscriptive.h"
#include "jobs/core/ScanModes.h"
#include "platform/wintypes.h"

#include <utility>
#include <vector>

// The real-world extent of every dimension of the scan mode but the channels (at least three).
class TM_SCN_ImageSize : public CLSubscriptive {
public:
    TM_SCN_ImageSize(std::vector<double> extents, SScanModes mode)
        : m_extents(std::move(extents)), m_mode(std::move(mode)) {}
    const std::vector<double>& GetExtents() const { return m_extents; }
    const SScanModes& GetScanMode() const { return m_mode; }

private:
    std::vector<double> m_extents;
    SScanModes m_mode;
};

class TM_SCN_VoxelSize : public CLSubscriptive {
public:
    TM_SCN_VoxelSize(double x, double y, double z) : m_x(x), m_y(y), m_z(z) {}
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    double GetZ() const { return m_z; }

private:
    double m_x;
    double m_y;
    double m_z;
};
