#include "render3d/core/FrameMesh.h"

#include "render3d/core/GridData.h"

#include <cmath>
#include <cstdlib>

namespace {

C3DVector Normalised(const C3DVector& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0 ? C3DVector(v.x / length, v.y / length, v.z / length) : C3DVector(0, 1, 0);
}

} // namespace

bool C3DFrameMesh::SetGridData(const C3DGridData* grid) {
    if (!C3DFrameGrid::SetGridData(grid))
        return false;
    m_baseSize = GetReducedSize(m_baseStep);
    m_heightTexture = grid->GetBitsPerSample() < 24;
    m_xSpacing = GetExtent().x / double(GetGridWidth() - 1);
    m_zSpacing = GetExtent().z / double(GetGridHeight() - 1);
    m_baseNormals = ComputeNormals(m_baseStep);
    return true;
}

bool C3DFrameMesh::SetZScale(float scale) {
    if (!C3DFrameGrid::SetZScale(scale))
        return false;
    m_baseNormals = ComputeNormals(m_baseStep);
    return true;
}

void C3DFrameMesh::SetStep(int32_t step, bool recompute) {
    if (step == m_baseStep)
        return;
    m_baseStep = std::max(step, 1);
    m_baseSize = GetReducedSize(m_baseStep);
    if (recompute)
        m_baseNormals = ComputeNormals(m_baseStep);
}

C3DFrameMesh::SGridSize C3DFrameMesh::GetReducedSize(int32_t step) const {
    if (step < 1)
        return {};
    if (step == 1)
        return {GetGridWidth(), GetGridHeight()};
    const uint32_t s = uint32_t(step);
    const auto reduce = [s](uint32_t samples) {
        return samples / s + (samples > 0 && (samples - 1) % s == 0);
    };
    return {reduce(GetGridWidth()), reduce(GetGridHeight())};
}

std::vector<float> C3DFrameMesh::ComputeNormals(int32_t step) const {
    const C3DGridData* grid = GetGridData();
    const SGridSize size = GetReducedSize(step);
    if (!grid || grid->GetHeights().empty() || size.columns < 2 || size.rows < 2)
        return {};
    const std::vector<float>& heights = grid->GetHeights();
    const float extent = GetExtent().y;
    const auto h = [&](uint32_t row, uint32_t column) {
        return extent * heights[size_t(row) * step * GetGridWidth() + size_t(column) * step];
    };
    const float dx = float(step * m_xSpacing);
    const float dz = float(step * m_zSpacing);
    // Face normals of the cells: (p1 - p0) x (p2 - p0) with p1 a row on, p2 a column on.
    const uint32_t cellColumns = size.columns - 1;
    std::vector<C3DVector> faces(size_t(cellColumns) * (size.rows - 1));
    for (uint32_t i = 0; i + 1 < size.rows; ++i)
        for (uint32_t j = 0; j < cellColumns; ++j) {
            const float alongZ = h(i + 1, j) - h(i, j);
            const float alongX = h(i, j + 1) - h(i, j);
            faces[size_t(i) * cellColumns + j] = Normalised(C3DVector(-dz * alongX, dz * dx, -alongZ * dx));
        }
    // A point's normal is the mean direction of the cells around it; edge points have fewer cells.
    std::vector<float> normals;
    normals.reserve(size.Points() * 3);
    for (uint32_t i = 0; i < size.rows; ++i)
        for (uint32_t j = 0; j < size.columns; ++j) {
            C3DVector sum(0, 0, 0);
            for (uint32_t ci = i > 0 ? i - 1 : 0; ci <= i && ci + 1 < size.rows; ++ci)
                for (uint32_t cj = j > 0 ? j - 1 : 0; cj <= j && cj < cellColumns; ++cj)
                    sum.Add(faces[size_t(ci) * cellColumns + cj]);
            const C3DVector normal = Normalised(sum);
            normals.insert(normals.end(), {normal.x, normal.y, normal.z});
        }
    return normals;
}

void C3DFrameMesh::Update() {
    if (IsInteractive())
        return;
    if (m_drawMode == kSurface) {
        // Without a timed picture there is nothing to go by: the steps stay.
        const std::optional<uint64_t> timed = DragBudget(m_baseSize.Points());
        if (!timed)
            return;
        const uint64_t budget = *timed;
        int32_t extra = 1;
        if (m_baseSize.Points() > budget) {
            int32_t k = 1;
            while (GetReducedSize(m_baseStep + k).Points() > budget)
                ++k;
            extra = k + 1;
        }
        const int32_t step = m_baseStep + extra;
        if (step >= kWireFallbackStep) {
            m_interactiveNormals.clear();
            m_interactiveStep = step;
        } else if (extra == 1) {
            m_interactiveStep = m_baseStep;
            m_interactiveSize = m_baseSize;
        } else if (std::abs(m_interactiveStep - step) > 1) {
            m_interactiveStep = step;
            m_interactiveSize = GetReducedSize(step);
            m_interactiveNormals = ComputeNormals(step);
        }
    } else if (m_drawMode == kWire) {
        const uint64_t drawn = 2 * m_baseSize.Points();
        const std::optional<uint64_t> timed = DragBudget(drawn);
        if (!timed || *timed >= drawn)
            return;
        const uint64_t budget = *timed;
        // With no time left at all the drag shows no wire grid.
        m_wireInteractiveStep =
            budget == 0 ? kWireFallbackStep : int32_t(double(drawn) / double(budget) + 0.5) + m_baseStep;
    }
}
