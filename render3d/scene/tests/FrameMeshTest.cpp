/*
 * Checks a height-field mesh in two stages. The first tests load small synthetic 8-bit grids and
 * read back the reduced sizes, the normals and the steps chosen for dragging, with no picture
 * drawn. The OpenGL tests then draw the same kind of grid through a unit box and count lines and
 * polygons or look at corner positions and pixels. Each fixture loads the grid first and then
 * hands it to the mesh by address, so the grid has to outlive the mesh. Drag steps are settled by
 * Update from the time set before it, and only outside a drag.
 */
#include "render3d/scene/FrameMesh.h"

#include "imagemodel/NDLookUpTable.h"
#include "render3d/core/GridData.h"
#include "render3d/core/tests/GridImages.h"
#include "render3d/scene/tests/SceneGL.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/tests/ROIFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class FrameMeshTest : public StoredGridTest {
protected:
    // An 8-bit grid of the samples sample(index).
    void Load(uint32_t width, uint32_t height, const std::function<uint32_t(size_t)>& sample) {
        ASSERT_TRUE(m_grid.Load(GridImage(width, height, 1, 8, sample).get()));
        // Handing the grid over after every load lets a test load twice, and the sizes and normals
        // it reads next belong to the new samples.
        ASSERT_TRUE(m_mesh.SetGridData(&m_grid));
    }

    // Declared before the mesh, so it is destroyed after the mesh that was given its address.
    C3DGridData m_grid;
    C3DFrameMesh m_mesh{"Mesh"};
};

TEST_F(FrameMeshTest, AStepKeepsEverySampleOfThatDistanceAndTheLastOnlyWhenItFalls) {
    Load(9, 9, [](size_t) { return 0; });
    using S = C3DFrameMesh::SGridSize;
    // Samples 0, 4 and 8 of the nine are kept. The last one, index 8, falls on the step, which
    // makes 3 points instead of 9 / 4 = 2.
    EXPECT_EQ(m_mesh.GetReducedSize(4), (S{3, 3}));
    EXPECT_EQ(m_mesh.GetBaseSize(), (S{3, 3}));
    EXPECT_EQ(m_mesh.GetReducedSize(1), (S{9, 9}));
    // A step of 0 is answered with an empty size instead of a division by zero.
    EXPECT_EQ(m_mesh.GetReducedSize(0), (S{0, 0}));
    Load(10, 10, [](size_t) { return 0; });
    // With ten samples the last one, index 9, is off the step, so the count is just 10 / 4 = 2.
    EXPECT_EQ(m_mesh.GetReducedSize(4), (S{2, 2}));
    // Steps below 1 become 1, so the normals cover the full grid, three floats for each of the 100
    // points.
    m_mesh.SetStep(-3, true);
    EXPECT_EQ(m_mesh.GetStep(), 1);
    EXPECT_EQ(m_mesh.GetBaseNormals().size(), 10u * 10u * 3u);
}

TEST_F(FrameMeshTest, ATiltedPlaneHasOneNormalEverywhereAndAFlatOneLooksUp) {
    // The largest sample is 8 * 20 + 6 * 10 = 220. It still fits into 8 bits; a value that wrapped
    // round would break the plane.
    Load(9, 7, [](size_t i) { return uint32_t(i % 9 * 20 + i / 9 * 10); });
    for (const int32_t step : {1, 2, 3}) {
        m_mesh.SetStep(step, true);
        const std::vector<float>& normals = m_mesh.GetBaseNormals();
        ASSERT_EQ(normals.size(), m_mesh.GetBaseSize().Points() * 3) << step;
        // Rising with x and z, the plane faces back against both, and up.
        EXPECT_LT(normals[0], 0.0f);
        EXPECT_GT(normals[1], 0.0f);
        EXPECT_LT(normals[2], 0.0f);
        // Every component is compared with the same component of the first point's normal, so i %
        // 3 picks x, y or z.
        for (size_t i = 3; i < normals.size(); ++i)
            EXPECT_NEAR(normals[i], normals[i % 3], 1e-5f) << step << " " << i;
    }

    Load(5, 5, [](size_t) { return 100; });
    m_mesh.SetStep(1, true);
    for (size_t i = 0; i < m_mesh.GetBaseNormals().size(); ++i)
        EXPECT_FLOAT_EQ(m_mesh.GetBaseNormals()[i], i % 3 == 1 ? 1.0f : 0.0f);
}

// Each point's normal as the sum of the unit face normals of the cells around it, in flat arrays.
std::vector<float> PlainNormals(const C3DFrameMesh& mesh, const C3DGridData& grid, int32_t step) {
    // Scales a vector to length 1 in place. It must not be zero; a face normal never is, because
    // its y part is dz * dx.
    const auto unit = [](float* v) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int k = 0; k < 3; ++k)
            v[k] /= length;
    };
    const C3DFrameMesh::SGridSize size = mesh.GetReducedSize(step);
    const size_t width = mesh.GetGridWidth(), s = size_t(step);
    const float extent = mesh.GetExtent().y;
    // The spacing is worked out in double and narrowed to float once, at the end. The caller
    // compares results exactly, so rounding at another place could fail the test.
    const float dx = float(step * (mesh.GetExtent().x / double(width - 1)));
    const float dz = float(step * (mesh.GetExtent().z / double(mesh.GetGridHeight() - 1)));
    // Point (i, j) of the reduced grid is sample (i * s, j * s) of the full one; width stays the
    // full row length.
    const auto height = [&](size_t i, size_t j) { return extent * grid.GetHeights()[i * s * width + j * s]; };
    // A row of n points has n - 1 cells. The step must leave at least two points each way, or
    // there is no face to sum.
    const size_t cellColumns = size.columns - 1, cellRows = size.rows - 1;
    std::vector<float> faces(cellColumns * cellRows * 3);
    for (size_t i = 0; i < cellRows; ++i)
        for (size_t j = 0; j < cellColumns; ++j) {
            float* face = &faces[(i * cellColumns + j) * 3];
            // This is the cross product of the cell's edges along z and x. Only three corners
            // count: (i, j), its right neighbour and the one in the next row. A height that grows
            // with x gives a negative x part, and one that grows with z a negative z part.
            face[0] = -dz * (height(i, j + 1) - height(i, j));
            face[1] = dz * dx;
            face[2] = -(height(i + 1, j) - height(i, j)) * dx;
            unit(face);
        }
    std::vector<float> normals(size.Points() * 3, 0.0f);
    for (size_t i = 0; i < size.rows; ++i)
        for (size_t j = 0; j < size.columns; ++j) {
            float* normal = &normals[(i * size.columns + j) * 3];
            // Visits the cells touching the point, cut off at the border: one at a corner, two on
            // an edge, four inside. The test for i > 0 keeps the unsigned index from wrapping
            // below zero.
            for (size_t ci = i > 0 ? i - 1 : 0; ci <= i && ci < cellRows; ++ci)
                for (size_t cj = j > 0 ? j - 1 : 0; cj <= j && cj < cellColumns; ++cj)
                    for (size_t k = 0; k < 3; ++k)
                        normal[k] += faces[(ci * cellColumns + cj) * 3 + k];
            // The sum needs no division by the number of cells, since only its direction is kept.
            unit(normal);
        }
    return normals;
}

TEST_F(FrameMeshTest, EveryPointsNormalIsTheSumOfItsCellsNormalsToTheLastBit) {
    // The multiplier scatters the heights, so neighbouring cells slope differently. On a smooth
    // plane a cell left out of a sum would go unnoticed.
    Load(23, 14, [](size_t i) { return uint32_t(i * 2654435761u >> 24); });
    for (const float scale : {1.0f, 3.5f}) {
        m_mesh.SetZScale(scale);
        for (const int32_t step : {1, 2, 3, 5}) {
            m_mesh.SetStep(step, true);
            // Vectors are compared with plain equality, with no tolerance. Changing the order of
            // the additions on either side can therefore fail this.
            EXPECT_EQ(m_mesh.GetBaseNormals(), PlainNormals(m_mesh, m_grid, step)) << scale << " " << step;
        }
    }
}

TEST_F(FrameMeshTest, ANewHeightScaleRecomputesTheNormalsAndTheCurrentOneChangesNothing) {
    // A slope is needed here: a flat grid has the same upright normals at any height scale.
    Load(9, 9, [](size_t i) { return uint32_t(i % 9 * 20); });
    const std::vector<float> before = m_mesh.GetBaseNormals();
    EXPECT_FALSE(m_mesh.SetZScale(m_mesh.GetZScale()));
    EXPECT_EQ(m_mesh.GetBaseNormals(), before);
    ASSERT_TRUE(m_mesh.SetZScale(2.0f));
    EXPECT_NE(m_mesh.GetBaseNormals(), before);
}

// The rows agree with a budget of 0.1 s for the whole picture. 676 points in 0.25 s leave room for
// 676 * 0.1 / 0.25 = 270. At 0.1 s and a share of 0.8 the picture took 0.125 s, its other parts
// 0.025 s, so 0.075 s remain, enough for 507 points. Step 5 with 21 x 21 = 441 points would fit,
// and the expected step is one coarser, 6.
TEST_F(FrameMeshTest, TheLastPicturesTimeChoosesTheDragSteps) {
    // 101 x 101 samples: 26 x 26 points at the base step 4.
    const struct {
        int32_t mode;
        double seconds, share;
        int32_t surfaceStep, wireStep;
        // Stays 0 x 0 in wire mode, without timing and when the surface falls back to the wire
        // grid. A surface drawn in time reports its base size.
        C3DFrameMesh::SGridSize size;
    } cases[] = {
        {C3DFrameMesh::kSurface, 0.01, 1.0, 4, 4, {26, 26}}, // in time: the base step
        {C3DFrameMesh::kSurface, 0.25, 1.0, 7, 4, {14, 14}}, // 256 points of step 6 fit 270, d = 3
        {C3DFrameMesh::kSurface, 0.1, 0.8, 6, 4, {16, 16}},  // the rest of the picture takes time too
        {C3DFrameMesh::kSurface, 0.1, 0.5, 103, 4, {0, 0}},  // no time left: the wire grid at 32
        {C3DFrameMesh::kSurface, 0.0, 1.0, 4, 4, {0, 0}},    // not timed: the steps stay
        {C3DFrameMesh::kWire, 0.25, 1.0, 4, 7, {0, 0}},      // 1352 drawn points for 540
        {C3DFrameMesh::kWire, 0.01, 1.0, 4, 4, {0, 0}},      // in time
        {C3DFrameMesh::kWire, 0.1, 0.5, 4, 33, {0, 0}},      // no time left: no wire grid while dragging
        {C3DFrameMesh::kWire, 0.1, 0.0, 4, 4, {0, 0}},       // no share: the steps stay
    };
    for (const auto& c : cases) {
        // A new mesh for each row, so that a step chosen by an earlier row cannot pass for one
        // that stayed.
        C3DFrameMesh mesh("Mesh");
        ASSERT_TRUE(m_grid.Load(GridImage(101, 101, 1, 8, [](size_t i) { return uint32_t(i % 7); }).get()));
        ASSERT_TRUE(mesh.SetGridData(&m_grid));
        mesh.SetDrawMode(c.mode);
        mesh.SetDrawSeconds(c.seconds);
        mesh.SetTimeShare(c.share);
        mesh.Update();
        EXPECT_EQ(mesh.GetInteractiveStep(), c.surfaceStep) << c.mode << " " << c.seconds << " " << c.share;
        EXPECT_EQ(mesh.GetWireInteractiveStep(), c.wireStep) << c.mode << " " << c.seconds << " " << c.share;
        EXPECT_EQ(mesh.GetInteractiveSize(), c.size) << c.mode << " " << c.seconds << " " << c.share;
        // Coarser than the base step but still drawn as a surface: this range has normals of its
        // own, three floats a point.
        if (c.surfaceStep != 4 && c.surfaceStep < C3DFrameMesh::kWireFallbackStep) {
            EXPECT_EQ(mesh.GetInteractiveNormals().size(), c.size.Points() * 3);
        }
        if (c.surfaceStep >= C3DFrameMesh::kWireFallbackStep) {
            EXPECT_TRUE(mesh.GetInteractiveNormals().empty());
        }
    }
}

TEST_F(FrameMeshTest, DuringADragTheStepsStay) {
    Load(101, 101, [](size_t) { return 0; });
    // Set before Update on purpose. The same time and share outside a drag lead to step 7 in the
    // table above, so a 4 here shows that the drag held the step.
    m_mesh.SetInteractive(true);
    m_mesh.SetDrawSeconds(0.25);
    m_mesh.SetTimeShare(1.0);
    m_mesh.Update();
    EXPECT_EQ(m_mesh.GetInteractiveStep(), 4);
}

} // namespace

namespace {

// The mesh seen along -z through a unit box: window x is 64 times the frame's x, window y 64 times its
// height.
class FrameMeshGLTest : public TSceneGLTest<StoredGridTest> {
protected:
    static constexpr int kSide = 64;

    void Load(uint32_t width, uint32_t height, const std::function<uint32_t(size_t)>& sample) {
        ASSERT_TRUE(m_grid.Load(GridImage(width, height, 1, 8, sample).get()));
        ASSERT_TRUE(m_mesh.SetGridData(&m_grid));
    }
    // The frame drawn through the unit box, from the front or from above.
    void DrawFrame(bool fromAbove) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // The depth range is wider than the box, so the near and far planes cut nothing off, seen
        // from the front or from above.
        glOrtho(0.0, 1.0, 0.0, 1.0, -4.0, 4.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        if (fromAbove) {
            // Image y runs down the window, the height towards the viewer, lit by the default light.
            glEnable(GL_LIGHT0);
            glTranslatef(0.0f, 1.0f, 0.0f);
            // OpenGL applies the rotation to a vertex before the translation: (x, height, z) turns
            // into (x, -z, height) and then (x, 1 - z, height).
            glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        }
        m_mesh.Draw();
        // The modelview matrix is popped while its stack is still the current one, then the
        // projection; the last call leaves modelview current again.
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    SFeedback Drawn() {
        return FeedbackOf([&] { DrawFrame(false); });
    }
    void Picture() {
        // Feedback yields primitives but no pixels, so tests that read colours render through the
        // processor instead.
        CProbeFrame probe([&] { DrawFrame(true); });
        m_processor.SetBackgroundColor(C3DColor(0.0f, 0.0f, 0.0f, 1.0f));
        m_processor.Render(probe);
    }

    C3DGridData m_grid;
    C3DFrameMesh m_mesh{"Mesh"};
};

TEST_F(FrameMeshGLTest, EachDrawModeDrawsItsPrimitivesAndColumnsWaitForTheDragToEnd) {
    ASSERT_PICTURE(kSide, kSide);
    // 9 x 9 samples, 3 x 3 points at the base step 4.
    Load(9, 9, [](size_t i) { return uint32_t(i % 9 * 30); });
    const struct {
        int32_t mode;
        bool dragging;
        // Wire: three rows and three columns of two lines each, 12 in all. Columns ignore the base
        // step and use the full grid, 8 * 8 cells with three quads each, or 384 triangles.
        int lines, polygons;
    } cases[] = {
        // Each quad reaches the rasteriser as two triangles.
        {C3DFrameMesh::kSurface, false, 0, 2 * 2 * 2},
        {C3DFrameMesh::kWire, false, 3 * 2 + 3 * 2, 0},
        {C3DFrameMesh::kColumns, false, 0, 8 * 8 * 3 * 2},
        {C3DFrameMesh::kColumns, true, 0, 0},
        {2, false, 0, 0},
    };
    for (const auto& c : cases) {
        m_mesh.SetDrawMode(c.mode);
        m_mesh.SetInteractive(c.dragging);
        const SFeedback drawn = Drawn();
        EXPECT_EQ(drawn.lines, c.lines) << c.mode << " " << c.dragging;
        EXPECT_EQ(drawn.polygons, c.polygons) << c.mode << " " << c.dragging;
    }
    m_mesh.SetDrawMode(C3DFrameMesh::kSurface);
    m_mesh.SetInteractive(false);
    m_mesh.SetWireFrame(true);
    EXPECT_GT(Drawn().lines, 0) << "the surface's outlines";
}

TEST_F(FrameMeshGLTest, ClippingDrawsOnlyTheBandOfHeights) {
    ASSERT_PICTURE(kSide, kSide);
    // A ramp along x from 0 to the full height.
    Load(11, 11, [](size_t i) { return uint32_t(i % 11 * 25.5); });
    // At the base step 4 the sample at index 10, where the ramp reaches 255, would be skipped and
    // the surface would end below the full height.
    m_mesh.SetStep(1, true);
    const float top = m_mesh.GetExtent().y * kSide;
    // Gives the lowest and highest corner drawn, as fractions of the full height.
    const auto heights = [&] {
        const SFeedback drawn = Drawn();
        EXPECT_FALSE(drawn.corners.empty());
        const auto [low, high] =
            std::minmax_element(drawn.corners.begin(), drawn.corners.end(),
                                [](const auto& a, const auto& b) { return a[1] < b[1]; });
        return std::pair{(*low)[1] / top, (*high)[1] / top};
    };
    auto [low, high] = heights();
    EXPECT_NEAR(low, 0.0f, 1e-3f);
    EXPECT_NEAR(high, 1.0f, 1e-3f);
    m_mesh.SetClipping(true);
    // The limits meet the ramp at samples 2 and 6: 51 / 255 = 0.2 and 153 / 255 = 0.6.
    m_mesh.SetClipRange(0.2f, 0.6f);
    std::tie(low, high) = heights();
    EXPECT_NEAR(low, 0.2f, 1e-3f);
    EXPECT_NEAR(high, 0.6f, 1e-3f);
}

TEST_F(FrameMeshGLTest, WithoutTimeLeftADragDrawsTheSurfaceAsACoarseWireGridAndTheWireGridNotAtAll) {
    ASSERT_PICTURE(kSide, kSide);
    Load(101, 101, [](size_t i) { return uint32_t(i % 7); });
    for (const int32_t mode : {C3DFrameMesh::kSurface, C3DFrameMesh::kWire}) {
        m_mesh.SetDrawMode(mode);
        m_mesh.SetDrawSeconds(0.1);
        m_mesh.SetTimeShare(0.5);
        // Has to run before the drag starts, and the drag is ended again below, because Update
        // leaves the steps alone while one is on.
        m_mesh.Update();
        m_mesh.SetInteractive(true);
        const SFeedback drawn = Drawn();
        m_mesh.SetInteractive(false);
        EXPECT_EQ(drawn.polygons, 0) << mode;
        // Step 32 keeps 3 x 3 of the 101 x 101 samples.
        EXPECT_EQ(drawn.lines, mode == C3DFrameMesh::kSurface ? 3 * 2 + 3 * 2 : 0) << mode;
    }
}

TEST_F(FrameMeshGLTest, RegionsStandOnTheGridAsWallsOverTheWholeHeight) {
    ASSERT_PICTURE(kSide, kSide);
    Load(20, 20, [](size_t) { return 100; });
    CROIContainer regions;
    regions.AddROI(roi_testing::PolygonROI(roi_testing::Square(5, 5, 15, 10)).release());
    // This mode draws nothing of the grid itself, so the polygons counted later belong to the
    // regions.
    m_mesh.SetDrawMode(2);
    EXPECT_EQ(Drawn().polygons, 0);
    m_mesh.SetRegionContainer(&regions);
    const SFeedback drawn = Drawn();
    ASSERT_GT(drawn.polygons, 0);
    const float top = m_mesh.GetExtent().y * kSide;
    for (const auto& corner : drawn.corners) {
        EXPECT_TRUE(std::abs(corner[1]) < 1e-3f || std::abs(corner[1] - top) < 1e-3f) << corner[1];
        // The square spans columns 5 to 15 of 20, which is 16 to 48 in window pixels.
        EXPECT_GE(corner[0], 5.0f / 20 * kSide - 1e-3f);
        EXPECT_LE(corner[0], 15.0f / 20 * kSide + 1e-3f);
    }
    // The container is local to the test while the mesh belongs to the fixture, so the mesh must
    // let go of it before it is destroyed.
    m_mesh.SetRegionContainer(nullptr);
}

TEST_F(FrameMeshGLTest, TheSurfaceTakesItsColourFromTheHeightThroughTheLongestColourTable) {
    ASSERT_PICTURE(kSide, kSide);
    Load(16, 16, [](size_t i) { return uint32_t(i % 16 * 17); });
    m_mesh.SetStep(1, true);
    CNDLookUpTable lut;
    lut.SetEntryCount(65536);
    lut.FillGreen();
    ASSERT_TRUE(m_grid.LoadColorTable(&lut));
    Picture();
    const int row = kSide / 2;
    const QRgb low = Pixel(4, row);
    const QRgb high = Pixel(kSide - 4, row);
    // The table holds shades of green only, so any red or blue would come from somewhere else.
    EXPECT_EQ(qRed(low) + qBlue(low) + qRed(high) + qBlue(high), 0);
    EXPECT_GT(qGreen(high), qGreen(low) + 100);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
