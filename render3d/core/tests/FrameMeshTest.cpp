/*
 * Loads small synthetic grids into C3DFrameMesh and checks the reduced point counts, the normals
 * and the coarser steps used while dragging. The fixture's Load fills the grid first and then
 * hands its address to the mesh. The timing tests set the draw seconds and time share, call
 * Update, and only then read the chosen steps. Expected sizes and steps are worked out from the
 * sample counts, so changing a grid's dimensions means recalculating them.
 */
#include "render3d/core/FrameMesh.h"
#include "render3d/core/GridData.h"
#include "render3d/core/tests/GridImages.h"

#include <gtest/gtest.h>

namespace {

class FrameMeshTest : public StoredGridTest {
protected:
    // An 8-bit grid of the samples sample(index).
    void Load(uint32_t width, uint32_t height, const std::function<uint32_t(size_t)>& sample) {
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(m_grid.Load(GridImage(width, height, 1, 8, sample).get()));
        ASSERT_TRUE(m_mesh.SetGridData(&m_grid));
    }

    // Declared before the mesh, so that it is destroyed after the mesh that was given its address.
    C3DGridData m_grid;
    C3DFrameMesh m_mesh{"Mesh"};
};

TEST_F(FrameMeshTest, AStepKeepsEverySampleOfThatDistanceAndTheLastOnlyWhenItFalls) {
    Load(9, 9, [](size_t) { return 0; });
    using S = C3DFrameMesh::SGridSize;
    // Step 4 over 9 samples lands on 0, 4 and 8, the last one, giving 3 points. With 10 samples
    // the last index, 9, is missed and only 10 / 4 = 2 points remain.
    EXPECT_EQ(m_mesh.GetReducedSize(4), (S{3, 3}));
    EXPECT_EQ(m_mesh.GetBaseSize(), (S{3, 3}));
    EXPECT_EQ(m_mesh.GetReducedSize(1), (S{9, 9}));
    EXPECT_EQ(m_mesh.GetReducedSize(0), (S{0, 0}));
    Load(10, 10, [](size_t) { return 0; });
    EXPECT_EQ(m_mesh.GetReducedSize(4), (S{2, 2}));
    // A step below 1 is raised to 1, so all 100 points get a normal of three floats.
    m_mesh.SetStep(-3, true);
    EXPECT_EQ(m_mesh.GetStep(), 1);
    EXPECT_EQ(m_mesh.GetBaseNormals().size(), 10u * 10u * 3u);
}

TEST_F(FrameMeshTest, ATiltedPlaneHasOneNormalEverywhereAndAFlatOneLooksUp) {
    // The highest sample is 8 * 20 + 6 * 10 = 220, which still fits 8 bits; an overflow would
    // break the plane.
    Load(9, 7, [](size_t i) { return uint32_t(i % 9 * 20 + i / 9 * 10); });
    for (const int32_t step : {1, 2, 3}) {
        m_mesh.SetStep(step, true);
        const std::vector<float>& normals = m_mesh.GetBaseNormals();
        ASSERT_EQ(normals.size(), m_mesh.GetBaseSize().Points() * 3) << step;
        // Rising with x and z, the plane faces back against both, and up.
        EXPECT_LT(normals[0], 0.0f);
        EXPECT_GT(normals[1], 0.0f);
        EXPECT_LT(normals[2], 0.0f);
        // Compares each component with the same one of the first normal, so border points must
        // agree with inner ones.
        for (size_t i = 3; i < normals.size(); ++i)
            EXPECT_NEAR(normals[i], normals[i % 3], 1e-5f) << step << " " << i;
    }

    Load(5, 5, [](size_t) { return 100; });
    m_mesh.SetStep(1, true);
    for (size_t i = 0; i < m_mesh.GetBaseNormals().size(); ++i)
        EXPECT_FLOAT_EQ(m_mesh.GetBaseNormals()[i], i % 3 == 1 ? 1.0f : 0.0f);
}

TEST_F(FrameMeshTest, ANewHeightScaleRecomputesTheNormalsAndTheCurrentOneChangesNothing) {
    Load(9, 9, [](size_t i) { return uint32_t(i % 9 * 20); });
    // A copy, so that it keeps the old values when the mesh recomputes its own.
    const std::vector<float> before = m_mesh.GetBaseNormals();
    EXPECT_FALSE(m_mesh.SetZScale(m_mesh.GetZScale()));
    EXPECT_EQ(m_mesh.GetBaseNormals(), before);
    // The grid slopes along x, so doubling the heights must tilt the normals; on a flat grid they
    // would stay the same.
    ASSERT_TRUE(m_mesh.SetZScale(2.0f));
    EXPECT_NE(m_mesh.GetBaseNormals(), before);
}

TEST_F(FrameMeshTest, TheLastPicturesTimeChoosesTheDragSteps) {
    // 101 x 101 samples: 26 x 26 points at the base step 4.
    const struct {
        int32_t mode;
        double seconds, share;
        int32_t surfaceStep, wireStep;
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
        // A new mesh for each case starts from the base steps, not from those an earlier case
        // chose.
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
        // Only a step coarser than the base has its normals counted here: step 7 needs 14 * 14 * 3
        // = 588 floats.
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
    // Set before Update, which must then leave the step at 4 although 0.25 s at full share gave a
    // surface step 7 above.
    m_mesh.SetInteractive(true);
    m_mesh.SetDrawSeconds(0.25);
    m_mesh.SetTimeShare(1.0);
    m_mesh.Update();
    EXPECT_EQ(m_mesh.GetInteractiveStep(), 4);
}

} // namespace
