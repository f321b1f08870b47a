/*
 * Draws a height grid as a lit surface, a wire grid or columns, and adds translucent walls along
 * the outlines of regions. Setting the grid, the height scale or the step refreshes the reduced
 * size or the normals that the surface needs, so these must be in step before Draw. Between drags,
 * Update works out from the time budget how coarse the next drag's picture has to be and prepares
 * its normals in advance. Draw then picks the base or the interactive grid and sets up the height
 * colours and the clipping band around it.
 */
#include "render3d/scene/FrameMesh.h"

#include "render3d/core/GridData.h"
#include "render3d/scene/ColorTexture.h"
#include "roi/core/ContourOutline.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

C3DFrameMesh::SDirections::SDirections(size_t count) : x(count), y(count), z(count) {}

void C3DFrameMesh::SDirections::Clear(size_t count) {
    std::fill_n(x.begin(), count, 0.0f);
    std::fill_n(y.begin(), count, 0.0f);
    std::fill_n(z.begin(), count, 0.0f);
}

// Needs room for count + 1 points. With 3 cells, point 0 gets cell 0, point 1 gets cells 0 and 1,
// point 2 gets cells 1 and 2, and point 3 gets cell 2.
void C3DFrameMesh::SDirections::AddCellsAround(const SDirections& cells, size_t count) {
    // The cell on the left of each point first, then the one on its right, as a point sums them.
    for (size_t j = 1; j <= count; ++j) {
        x[j] += cells.x[j - 1];
        y[j] += cells.y[j - 1];
        z[j] += cells.z[j - 1];
    }
    for (size_t j = 0; j < count; ++j) {
        x[j] += cells.x[j];
        y[j] += cells.y[j];
        z[j] += cells.z[j];
    }
}

void C3DFrameMesh::SDirections::Normalise(size_t count) {
    // Unit length, or straight up for no direction at all; written without branches, so that the
    // compiler can work on several directions at once.
    for (size_t j = 0; j < count; ++j) {
        const float length = std::sqrt(x[j] * x[j] + y[j] * y[j] + z[j] * z[j]);
        const bool some = length > 0;
        // A divisor of 1 avoids dividing by zero; the result for such a direction is replaced
        // below anyway.
        const float divisor = some ? length : 1.0f;
        const float a = x[j] / divisor, b = y[j] / divisor, c = z[j] / divisor;
        x[j] = some ? a : 0.0f;
        y[j] = some ? b : 1.0f;
        z[j] = some ? c : 0.0f;
    }
}

bool C3DFrameMesh::SetGridData(const C3DGridData* grid) {
    if (!C3DFrameGrid::SetGridData(grid))
        return false;
    m_baseSize = GetReducedSize(m_baseStep);
    m_heightTexture = grid->GetBitsPerSample() < 24;
    // Samples sit on both edges, so there is one gap fewer than samples: 5 samples over an extent
    // of 1 lie 0.25 apart.
    m_xSpacing = GetExtent().x / double(GetGridWidth() - 1);
    m_zSpacing = GetExtent().z / double(GetGridHeight() - 1);
    ComputeNormals(m_baseStep, m_baseNormals);
    return true;
}

bool C3DFrameMesh::SetZScale(float scale) {
    if (!C3DFrameGrid::SetZScale(scale))
        return false;
    // Scaling the heights tilts the faces, so the old normals no longer fit.
    ComputeNormals(m_baseStep, m_baseNormals);
    return true;
}

// Without recompute the old normals stay, and DrawSurface draws nothing as long as their number
// doesn't match the new size. A step below 1 is taken as 1.
void C3DFrameMesh::SetStep(int32_t step, bool recompute) {
    if (step == m_baseStep)
        return;
    m_baseStep = std::max(step, 1);
    m_baseSize = GetReducedSize(m_baseStep);
    if (recompute)
        ComputeNormals(m_baseStep, m_baseNormals);
}

C3DFrameMesh::SGridSize C3DFrameMesh::GetReducedSize(int32_t step) const {
    if (step < 1)
        return {};
    // Handled apart because the formula below would count one sample too many: every number is
    // divisible by 1.
    if (step == 1)
        return {GetGridWidth(), GetGridHeight()};
    const uint32_t s = uint32_t(step);
    const auto reduce = [s](uint32_t samples) {
        // Sample 0 is included, so 9 samples at step 4 give 2 + 1 = 3, at 0, 4 and 8. Index times
        // step never passes the last sample, which the drawing loops rely on when they read
        // heights.
        return samples / s + (samples > 0 && (samples - 1) % s == 0);
    };
    return {reduce(GetGridWidth()), reduce(GetGridHeight())};
}

void C3DFrameMesh::ComputeNormals(int32_t step, std::vector<float>& normals) const {
    const C3DGridData* grid = GetGridData();
    const SGridSize size = GetReducedSize(step);
    // A normal needs at least one whole cell; without one the empty list keeps the surface from
    // being drawn.
    if (!grid || grid->GetHeights().empty() || size.columns < 2 || size.rows < 2) {
        normals.clear();
        return;
    }
    const float* heights = grid->GetHeights().data();
    // Stepping one reduced row down skips step full rows of the grid.
    const size_t rowStride = size_t(step) * GetGridWidth();
    const float extent = GetExtent().y;
    const float dx = float(step * m_xSpacing);
    const float dz = float(step * m_zSpacing);
    const size_t columns = size.columns;
    const size_t cellColumns = columns - 1;
    const size_t cellRows = size.rows - 1;
    // Face normals of a row of cells, a component at a time: (p1 - p0) x (p2 - p0) with p1 a row on,
    // p2 a column on.
    const auto faceRow = [&](size_t i, SDirections& faces) {
        const float* upper = heights + i * rowStride;
        const float* lower = upper + rowStride;
        for (size_t j = 0; j < cellColumns; ++j) {
            const size_t column = j * size_t(step);
            const float h = extent * upper[column];
            const float alongZ = extent * lower[column] - h;
            const float alongX = extent * upper[column + size_t(step)] - h;
            // On level ground only y is left, so the normal points straight up. Where the height
            // rises by dx over one cell along x, it leans back to about (-0.71, 0.71, 0).
            faces.x[j] = -dz * alongX;
            faces.y[j] = dz * dx;
            faces.z[j] = -alongZ * dx;
        }
        // Unit length gives each cell the same weight in the mean, however steep it is.
        faces.Normalise(cellColumns);
    };
    // A point's normal is the mean direction of the cells around it, summed row by row and left to
    // right; edge points have fewer cells. Only the cell rows above and below the points' row are kept,
    // so that the faces stay in the cache.
    SDirections above(cellColumns), below(cellColumns), sums(columns);
    normals.resize(size.Points() * 3);
    for (size_t i = 0; i < size.rows; ++i) {
        if (i < cellRows)
            faceRow(i, below);
        sums.Clear(columns);
        if (i > 0)
            sums.AddCellsAround(above, cellColumns);
        if (i < cellRows)
            sums.AddCellsAround(below, cellColumns);
        sums.Normalise(columns);
        float* normal = &normals[i * columns * 3];
        for (size_t j = 0; j < columns; ++j, normal += 3) {
            normal[0] = sums.x[j];
            normal[1] = sums.y[j];
            normal[2] = sums.z[j];
        }
        // This row's lower cells are the next row's upper ones, so each row of faces is computed
        // once. After the swap the other buffer is overwritten before it is read again, except at
        // the last row, which doesn't read it.
        std::swap(above, below);
    }
}

void C3DFrameMesh::Update() {
    // The steps are chosen before a drag and stay fixed while it lasts.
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
            // Finds the first coarser step that fits, and one more is added below as a margin. For
            // 1000 x 1000 points and a budget of 300000, step 2 fits with 250000, k is 1, extra
            // becomes 2 and the drag uses step 3.
            while (GetReducedSize(m_baseStep + k).Points() > budget)
                ++k;
            extra = k + 1;
        }
        const int32_t step = m_baseStep + extra;
        if (step >= kWireFallbackStep) {
            // No normals are needed at this step, since DrawSurface falls back to the wire grid.
            m_interactiveNormals.clear();
            m_interactiveStep = step;
        } else if (extra == 1) {
            m_interactiveStep = m_baseStep;
            m_interactiveSize = m_baseSize;
        } else if (std::abs(m_interactiveStep - step) > 1) {
            m_interactiveStep = step;
            m_interactiveSize = GetReducedSize(step);
            ComputeNormals(step, m_interactiveNormals);
        }
    } else if (m_drawMode == kWire) {
        // Each point is drawn twice, once in its row's line and once in its column's.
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

// Takes positions in the full grid; callers on a reduced grid multiply by their step first. There
// is no range check.
float C3DFrameMesh::HeightAt(uint32_t row, uint32_t column) const {
    return GetExtent().y * GetGridData()->GetHeights()[size_t(row) * GetGridWidth() + column];
}

void C3DFrameMesh::Draw() {
    const C3DGridData* grid = GetGridData();
    if (!grid || grid->GetHeights().empty())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT);
    GLuint texture = 0;
    const float heightExtent = GetExtent().y;
    if (m_heightTexture && grid->GetColorTable() && heightExtent > 0) {
        texture = BindColorTexture1D(grid->GetColorTable()->GetEntries(), GL_NEAREST);
        // The colour follows the height.
        const GLdouble plane[4] = {0.0, 1.0 / heightExtent, 0.0, 0.0};
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGendv(GL_S, GL_OBJECT_PLANE, plane);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glEnable(GL_TEXTURE_1D);
    }
    glEnable(GL_LIGHTING);
    if (m_clipping) {
        // The band is given in fractions of the height.
        const GLdouble low[4] = {0.0, 1.0, 0.0, -double(m_clipLow) * heightExtent};
        const GLdouble high[4] = {0.0, -1.0, 0.0, double(m_clipHigh) * heightExtent};
        glClipPlane(GL_CLIP_PLANE0, low);
        glClipPlane(GL_CLIP_PLANE1, high);
        glEnable(GL_CLIP_PLANE0);
        glEnable(GL_CLIP_PLANE1);
    }
    if (m_wireFrame)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    switch (m_drawMode) {
    case kSurface:
        DrawSurface();
        break;
    case kWire:
        DrawWire(IsInteractive() ? m_wireInteractiveStep : m_baseStep);
        break;
    case kColumns:
        // Columns have no coarser form, so a drag leaves them out and shows just the region walls.
        if (!IsInteractive())
            DrawColumns();
        break;
    default:
        break;
    }
    // The walls that follow must be neither coloured by height nor cut by the band. A line polygon
    // mode stays on and applies to them too.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_CLIP_PLANE1);
    DrawRegionWalls();
    glPopAttrib();
    if (texture)
        glDeleteTextures(1, &texture);
}

void C3DFrameMesh::DrawSurface() {
    int32_t step = m_baseStep;
    const SGridSize* size = &m_baseSize;
    const std::vector<float>* normals = &m_baseNormals;
    if (IsInteractive() && m_interactiveStep != m_baseStep) {
        if (m_interactiveStep >= kWireFallbackStep) {
            // One below the limit is the coarsest step DrawWire still draws.
            DrawWire(kWireFallbackStep - 1);
            return;
        }
        // Normals of another step than the interactive one are not kept: the base grid serves.
        if (m_interactiveNormals.size() == m_interactiveSize.Points() * 3) {
            step = m_interactiveStep;
            size = &m_interactiveSize;
            normals = &m_interactiveNormals;
        }
    }
    // Normals that are missing or belong to another size would be read past their end.
    if (normals->size() != size->Points() * 3)
        return;
    const float dx = float(step * m_xSpacing);
    const float dz = float(step * m_zSpacing);
    const auto vertex = [&](uint32_t i, uint32_t j) {
        // Normals are stored for the reduced grid and indexed without the step, while heights are
        // read from the full grid with it.
        glNormal3fv(&(*normals)[(size_t(i) * size->columns + j) * 3]);
        glVertex3f(float(j) * dx, HeightAt(i * step, j * step), float(i) * dz);
    };
    // Adding 1 on the left keeps a grid of 0 rows from wrapping around, as rows - 1 would.
    for (uint32_t i = 0; i + 1 < size->rows; ++i) {
        glBegin(GL_QUAD_STRIP);
        for (uint32_t j = 0; j < size->columns; ++j) {
            vertex(i, j);
            vertex(i + 1, j);
        }
        glEnd();
    }
}

void C3DFrameMesh::DrawWire(int32_t step) const {
    // A step this coarse shows too little to be worth the time.
    if (step >= kWireFallbackStep)
        return;
    const SGridSize size = GetReducedSize(step);
    const float dx = float(step * m_xSpacing);
    const float dz = float(step * m_zSpacing);
    const auto vertex = [&](uint32_t i, uint32_t j) {
        glVertex3f(float(j) * dx, HeightAt(i * step, j * step), float(i) * dz);
    };
    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    for (uint32_t i = 0; i < size.rows; ++i) {
        glBegin(GL_LINE_STRIP);
        for (uint32_t j = 0; j < size.columns; ++j)
            vertex(i, j);
        glEnd();
    }
    // The second pass joins the same points the other way, which completes the mesh.
    for (uint32_t j = 0; j < size.columns; ++j) {
        glBegin(GL_LINE_STRIP);
        for (uint32_t i = 0; i < size.rows; ++i)
            vertex(i, j);
        glEnd();
    }
    glPopAttrib();
}

// Works at full resolution whatever the base step is. A grid of 5 x 4 samples gives 4 x 3 columns,
// each as high as the sample at its corner nearest the origin.
void C3DFrameMesh::DrawColumns() const {
    const float dx = float(m_xSpacing);
    const float dz = float(m_zSpacing);
    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT);
    // The last row and column of samples get no column of their own; the faces towards the previous
    // row and column are the neighbours' to draw.
    float z = 0.0f;
    for (uint32_t r = 0; r + 1 < GetGridHeight(); ++r, z += dz) {
        float x = 0.0f;
        for (uint32_t c = 0; c + 1 < GetGridWidth(); ++c, x += dx) {
            const float t = HeightAt(r, c);
            const float tz = HeightAt(r + 1, c);
            const float tx = HeightAt(r, c + 1);
            // The tops are drawn unlit and the sides lit. Lighting can't be switched between
            // glBegin and glEnd, so each column needs two batches.
            glDisable(GL_LIGHTING);
            glBegin(GL_QUADS);
            glNormal3f(0.0f, 1.0f, 0.0f);
            glVertex3f(x, t, z);
            glVertex3f(x + dx, t, z);
            glVertex3f(x + dx, t, z + dz);
            glVertex3f(x, t, z + dz);
            glEnd();
            glEnable(GL_LIGHTING);
            glBegin(GL_QUADS);
            // The wall between two columns faces the lower one: with this column at 2 and the next
            // at 5 the normal points back along -z. Equal heights give a wall of no height.
            glNormal3f(0.0f, 0.0f, t < tz ? -1.0f : 1.0f);
            glVertex3f(x, t, z + dz);
            glVertex3f(x + dx, t, z + dz);
            glVertex3f(x + dx, tz, z + dz);
            glVertex3f(x, tz, z + dz);
            glNormal3f(t < tx ? -1.0f : 1.0f, 0.0f, 0.0f);
            glVertex3f(x + dx, t, z);
            glVertex3f(x + dx, t, z + dz);
            glVertex3f(x + dx, tx, z + dz);
            glVertex3f(x + dx, tx, z);
            glEnd();
        }
    }
    glPopAttrib();
}

void C3DFrameMesh::DrawRegionWalls() const {
    if (!m_regions)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    // Lighting is still on here, so the colour set for each region counts only because it is fed
    // into the material.
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Region coordinates are divided by the full number of samples, unlike the mesh spacing with
    // its one gap fewer: a point at x = width lies exactly on the far side.
    const float toX = GetExtent().x / float(GetGridWidth());
    const float toZ = GetExtent().z / float(GetGridHeight());
    const float top = GetExtent().y;
    for (CROI* roi : *m_regions->GetROIs()) {
        const COLORREF colour = roi->GetColour();
        glColor4f(GetRValue(colour) / 255.0f, GetGValue(colour) / 255.0f, GetBValue(colour) / 255.0f, 0.2f);
        CPointSet* shapes = roi->GetPointSet();
        for (int contour = 0; shapes && contour < roi->GetContourCount(); ++contour) {
            CPSRepContour* outline = shapes->GetContour(contour);
            if (!outline)
                continue;
            glBegin(GL_QUAD_STRIP);
            // Each outline point gives one vertex on the floor and one at the full height, and
            // neighbouring pairs form a panel of the wall.
            for (const SROIPoint& point : ContourOutline(*outline)) {
                const float x = float(point.x) * toX;
                const float z = float(point.y) * toZ;
                glVertex3f(x, 0.0f, z);
                glVertex3f(x, top, z);
            }
            glEnd();
        }
    }
    glPopAttrib();
}
