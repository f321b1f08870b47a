/*
 * Checks the coordinate-system frame at two levels. The plain tests feed PlanScales four corner
 * depths, ask for font sizes or set an extent, and compare the results without drawing. The
 * CoordinateSystemGLTest cases render the frame through the scene processor below a turned root,
 * then inspect the pixels and what the pass left in the frame.
 */
#include "render3d/scene/FrameCoordinateSystem.h"
#include "render3d/scene/RasterText.h"
#include "render3d/scene/WindowProjection.h"
#include "render3d/scene/tests/SceneGL.h"

#include <GL/gl.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using SPlan = C3DFrameCoordinateSystem::SScalePlan;

void ExpectPlaced(const SPlan::SPlaced& placed, const C3DVector& start, const C3DVector& end,
                  const C3DVector& direction) {
    EXPECT_TRUE(placed.shown);
    EXPECT_EQ(placed.start, start);
    EXPECT_EQ(placed.end, end);
    EXPECT_EQ(placed.direction, direction);
}

TEST(CoordinateSystemTest, WithTheOriginNearestTheMainAxesCarryTheBaseScales) {
    // Three different lengths, so an axis put on the wrong side changes the expected numbers.
    const C3DVector box(2, 1, 3);
    // z0, z1, z3, z2: P1 and P3 equally far, the second of the pair wins.
    const SPlan plan = C3DFrameCoordinateSystem::PlanScales({-1, -2, -2, -3}, box);
    EXPECT_EQ(plan.nearest, 0);
    EXPECT_EQ(plan.mainCarries, (std::array<bool, 3>{true, false, true}));
    EXPECT_FALSE(plan.scales[0].shown);
    EXPECT_FALSE(plan.scales[2].shown);
    ExpectPlaced(plan.scales[1], {0, 0, 3}, {0, 1, 3}, {-1, 0, 0});
    // P1 at depth -3 is now farther than P3 at -2, so the height scale moves to P1's corner, (2,
    // 0, 0).
    const SPlan nearerP1 = C3DFrameCoordinateSystem::PlanScales({-1, -3, -2, -3}, box);
    ExpectPlaced(nearerP1.scales[1], {2, 0, 0}, {2, 1, 0}, {0, 0, -1});
}

TEST(CoordinateSystemTest, WithTheFarCornerNearestOnlyScaleAxesAreDrawn) {
    const C3DVector box(2, 1, 3);
    // The last depth, -1, is the largest, which makes P2 at (2, 0, 3) the nearest corner; the x
    // and z scales both end there.
    const SPlan plan = C3DFrameCoordinateSystem::PlanScales({-4, -2, -3, -1}, box);
    EXPECT_EQ(plan.nearest, 2);
    EXPECT_EQ(plan.mainCarries, (std::array<bool, 3>{false, false, false}));
    ExpectPlaced(plan.scales[0], {0, 0, 3}, {2, 0, 3}, {0, 0, 1});
    ExpectPlaced(plan.scales[2], {2, 0, 0}, {2, 0, 3}, {1, 0, 0});
    // The height scale above the farther neighbour: P3 here.
    ExpectPlaced(plan.scales[1], {0, 0, 3}, {0, 1, 3}, {0, 0, 1});
    const SPlan p1Farther = C3DFrameCoordinateSystem::PlanScales({-4, -3, -2, -1}, box);
    ExpectPlaced(p1Farther.scales[1], {2, 0, 0}, {2, 1, 0}, {1, 0, 0});
}

TEST(CoordinateSystemTest, TheOtherCornersAndNoneAtAll) {
    const C3DVector box(1, 1, 1);
    const SPlan p1 = C3DFrameCoordinateSystem::PlanScales({-3, -1, -2, -2}, box);
    EXPECT_EQ(p1.nearest, 1);
    EXPECT_EQ(p1.mainCarries, (std::array<bool, 3>{true, true, false}))
        << "z0 < z2: the vertical one carries";
    // Stops the test here when empty, since the next line dereferences it.
    ASSERT_TRUE(p1.verticalSide);
    EXPECT_EQ(*p1.verticalSide, C3DVector(0, 0, -1));
    ExpectPlaced(p1.scales[2], {1, 0, 0}, {1, 0, 1}, {1, 0, 0});
    // The tie between z0 and z2 leaves the vertical main axis without a scale and puts the height
    // scale at P2, (1, 0, 1).
    const SPlan p3 = C3DFrameCoordinateSystem::PlanScales({-2, -3, -1, -2}, box);
    EXPECT_EQ(p3.nearest, 3);
    EXPECT_FALSE(p3.mainCarries[1]) << "z0 = z2";
    ExpectPlaced(p3.scales[1], {1, 0, 1}, {1, 1, 1}, {0, 0, 1});
    // At depths of -2e6 no corner qualifies as nearest; the plan reports -1 and no main axis
    // carries a scale.
    const SPlan none = C3DFrameCoordinateSystem::PlanScales({-2e6f, -2e6f, -2e6f, -2e6f}, box);
    EXPECT_EQ(none.nearest, -1);
    EXPECT_EQ(none.mainCarries, (std::array<bool, 3>{false, false, false}));
}

TEST(CoordinateSystemTest, TheFontGrowsWithTheBoxOnTheScreen) {
    // The pairs 149 and 150, and 899 and 900, sit on either side of a step and show that the limit
    // itself gets the larger font. A negative extent falls to the smallest.
    const std::pair<float, int32_t> cases[] = {{-10, 12}, {149, 12}, {150, 16},
                                               {299, 16}, {899, 20}, {900, 30}};
    for (const auto& [extent, size] : cases)
        EXPECT_EQ(C3DFrameCoordinateSystem::FontSizeFor(extent), size) << extent;
}

TEST(CoordinateSystemTest, TheExtentSetsTheAxesAndCentresTheFrameOnTheBox) {
    C3DFrameCoordinateSystem frame("Coord");
    EXPECT_EQ(frame.GetFlags(), 255);
    EXPECT_EQ(frame.GetCenter(), C3DVector(0.5f, 0.5f, 0.5f));
    const float extent[3] = {2, 1, 1};
    frame.SetExtent(extent);
    EXPECT_EQ(frame.GetMainAxis(0).GetEnd(), C3DVector(2, 0, 0));
    EXPECT_EQ(frame.GetScaleAxis(0).GetEnd(), C3DVector(2, 0, 0));
    EXPECT_EQ(frame.GetMainAxis(1).GetLength(), 1.0f);
    EXPECT_EQ(frame.GetCenter(), C3DVector(1, 0.5f, 0.5f));
    ASSERT_NE(frame.GetTransformation(), nullptr);
    EXPECT_EQ(frame.GetTransformation()->GetCenter(), C3DVector(1, 0.5f, 0.5f));
    // The translation is minus the centre, which puts the middle of the box on the parent's
    // origin.
    EXPECT_EQ(frame.GetTransformation()->GetTranslation(), C3DVector(-1, -0.5f, -0.5f));
}

class CoordinateSystemGLTest : public SceneGLTest {
protected:
    void TearDown() override {
        // The cache is a single shared instance that would outlive the test, so it goes before the
        // base class takes its own state down.
        C3DRasterTextCache::DestroyInstance();
        SceneGLTest::TearDown();
    }
    // The frame below a placement that puts the box's centre 6 units in front of the camera, turned so
    // that the corner (0, 0, Lz) is nearest.
    void Show(C3DFrameCoordinateSystem& frame) {
        C3DTransformation view;
        view.SetTranslation(0, 0, -6);
        view.SetRotation(20, 30, 0);
        m_root.SetTransformation(&view);
        m_root.AddChild(&frame);
        m_processor.SetBackgroundColor(C3DColor(0, 0, 0, 1));
        m_processor.Render(m_root);
    }
    // Pixel value 0 stands for the black that Show sets as background.
    bool AllBackground() const {
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                if (Pixel(x, y) != 0)
                    return false;
        return true;
    }

    C3DFrame m_root{"DataGroup"};
};

TEST_F(CoordinateSystemGLTest, WithoutFlagsNothingIsDrawnAndTheFrameKeepsItsPlacement) {
    ASSERT_PICTURE(100, 100);
    C3DFrameCoordinateSystem frame("Coord");
    frame.SetFlags(0);
    Show(frame);
    EXPECT_TRUE(AllBackground());
    EXPECT_EQ(frame.GetTransformation()->GetTranslation(), C3DVector(-0.5f, -0.5f, -0.5f));
}

TEST_F(CoordinateSystemGLTest, ASmallWindowUsesTheSmallestFont) {
    ASSERT_PICTURE(100, 100);
    C3DFrameCoordinateSystem frame("Coord");
    Show(frame);
    // In a 100 x 100 picture the box spans less than 150 pixels, so the pass sets size 12 on main
    // and scale axes alike.
    for (int32_t axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(frame.GetMainAxis(axis).GetFontSize(), 12) << axis;
        EXPECT_EQ(frame.GetScaleAxis(axis).GetFontSize(), 12) << axis;
    }
    EXPECT_FALSE(AllBackground());
}

TEST_F(CoordinateSystemGLTest, AUnitBoxShowsItsAxesInTheirColour) {
    ASSERT_PICTURE(400, 400);
    C3DFrameCoordinateSystem frame("Coord");
    frame.SetColor(1, 1, 0, 1);
    frame.SetName(0, L"x");
    frame.SetUnit(0, L"µm");
    // Where the middle of each main axis lands in the picture, in the frame's own placement.
    std::array<std::array<float, 3>, 3> middles{};
    // The projection reads the matrices current at its construction, so it is made inside the
    // callback, during the pass, and not here.
    CProbeFrame probe([&] {
        const C3DWindowProjection window;
        for (int32_t axis = 0; axis < 3; ++axis) {
            const C3DVector end = frame.GetMainAxis(axis).GetEnd();
            middles[size_t(axis)] = window.Projected(end.Scaled(0.5));
        }
    });
    // Sharing the frame's placement gives the probe the same model-view matrix as the frame.
    probe.SetTransformation(frame.GetTransformation());
    m_root.AddChild(&probe);
    Show(frame);
    for (int32_t axis = 0; axis < 3; ++axis) {
        // Window y counts from the bottom and image rows from the top: at height 400, y = 150 is
        // row 249.
        const int cx = int(middles[size_t(axis)][0]),
                  cy = m_image.height() - 1 - int(middles[size_t(axis)][1]);
        bool yellow = false;
        // A 5 x 5 patch allows for rounding and line rasterisation, and the loose colour limits
        // allow for blended edges.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QRgb c = Pixel(cx + dx, cy + dy);
                yellow = yellow || (qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) < 80);
            }
        EXPECT_TRUE(yellow) << "axis " << axis << " at " << cx << ", " << cy;
    }
    // Saving does not create a missing directory and would return false.
    std::filesystem::create_directories(RENDER3D_SCENE_ARTIFACT_DIR);
    EXPECT_TRUE(m_image.save(
        QString::fromStdString(std::string(RENDER3D_SCENE_ARTIFACT_DIR) + "/coordinate-system.png")));
}

} // namespace
