/*
 * Checks the point cloud frame and the cytofluorogram built on it, first by reading their arrays
 * and budgets and then by drawing them. A cloud keeps three floats and four colour bytes for each
 * point, and the cytofluorogram fills these from the entries of a histogram. During a drag a large
 * cloud draws no more than a budget of points or cubes, which Update derives from the time of the
 * last picture. The GL tests count what was drawn through OpenGL feedback instead of judging
 * pixels, apart from the last picture.
 */
#include "render3d/scene/FramePixelCloud.h"

#include "imagetools/processing/core/NDIAPackedHistogram.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "render3d/scene/tests/SceneGL.h"
#include "store/client/testing/RealVessamoService.h"

#include <GL/gl.h>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A cloud of the count, point i at x = i / count along the middle of the view, red.
void Fill(C3DFramePixelCloud& cloud, int32_t count) {
    ASSERT_TRUE(cloud.Allocate(count, 0));
    for (int32_t i = 0; i < count; ++i) {
        // Three floats a point; the index is widened before the multiplication so that it cannot
        // overflow 32 bits.
        float* p = cloud.GetPositions() + size_t(i) * 3;
        // x grows with i, so points drawn in index order come out sorted. With 10 points the step
        // is 0.18 and x runs from -0.9 to 0.72.
        p[0] = -0.9f + 1.8f * float(i) / float(count);
        p[1] = 0.0f;
        p[2] = -1.0f;
        // The bytes are ordered blue, green, red, so offset 2 is the red one.
        cloud.GetColors()[size_t(i) * 4 + 2] = 255;
    }
}

// A histogram of the channels' value tuples, one count each unless given.
CNDIAPackedHistogram Histogram(int32_t channels, const std::vector<std::vector<uint16_t>>& tuples,
                               const std::vector<uint32_t>& counts = {}) {
    CNDIAPackedHistogram histogram;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(histogram.Allocate(int32_t(tuples.size()), channels, 8, 1));
    for (size_t i = 0; i < tuples.size(); ++i)
        EXPECT_TRUE(histogram.AddCount(counts.empty() ? 1 : counts[i], tuples[i].data()));
    return histogram;
}

TEST(PixelCloudTest, TheClassicGeneratorGivesTheClassicNumbers) {
    // A fixed seed gives a fixed sequence. The jitter check of the cytofluorogram further down
    // counts on these same three numbers.
    C3DLinearCongruential generator(0);
    EXPECT_EQ(generator.Rand(), 38);
    EXPECT_EQ(generator.Rand(), 7719);
    EXPECT_EQ(generator.Rand(), 21238);
}

TEST(PixelCloudTest, AllocationAndTheDrawCountDuringADrag) {
    C3DFramePixelCloud cloud("Cloud");
    EXPECT_TRUE(cloud.Allocate(10, 4));
    EXPECT_NE(cloud.GetExtraData(), nullptr);
    // A count of zero is refused and also drops the ten points allocated before.
    EXPECT_FALSE(cloud.Allocate(0, 4));
    EXPECT_EQ(cloud.GetPointCount(), 0);
    EXPECT_EQ(cloud.GetExtraData(), nullptr);

    cloud.Allocate(100000, 0);
    EXPECT_EQ(cloud.GetDrawCount(), 100000) << "without a drag every point";
    cloud.SetInteractive(true);
    // The starting budgets are 5000 points and 500 cubes, and the draw mode picks which of them
    // applies.
    EXPECT_EQ(cloud.GetDrawCount(), 5000);
    cloud.SetDrawMode(C3DFramePixelCloud::kCubes);
    EXPECT_EQ(cloud.GetDrawCount(), 500);
    cloud.SetCubeBudget(0);
    EXPECT_EQ(cloud.GetDrawCount(), 100000) << "a budget of 0 is no limit";
    // The cloud is still interactive here: its 10 points are within the budget, so none is left
    // out.
    cloud.Allocate(10, 0);
    cloud.SetDrawMode(C3DFramePixelCloud::kPoints);
    EXPECT_EQ(cloud.GetDrawCount(), 10) << "a small cloud is drawn whole while dragging";
}

TEST(PixelCloudTest, ADraggedLargeCloudDrawsTheSameIndicesBelowAPowerOfTwo) {
    C3DFramePixelCloud cloud("Cloud");
    cloud.Allocate(100000, 0);
    const std::vector<uint32_t> first = cloud.SelectPoints(5000);
    ASSERT_EQ(first.size(), 5000u);
    // 65536 is the largest power of two not above 100000, so a drag picks its points from the
    // first 65536 alone.
    EXPECT_LT(*std::max_element(first.begin(), first.end()), 65536u);
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 60000u) << "spread over 0 .. 65535";
    EXPECT_FALSE(std::is_sorted(first.begin(), first.end()));
    // The selection starts over at each call, so the points do not flicker from one picture of a
    // drag to the next.
    EXPECT_EQ(cloud.SelectPoints(5000), first) << "the same in every picture";
    cloud.Allocate(10, 0);
    // Asked for as many points as the cloud has, it gives plain index order without any
    // scattering.
    EXPECT_EQ(cloud.SelectPoints(10), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

class CytofluorogramTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    CytofluorogramTest() : RealVessamoServiceTest(u"render3d_scene_tests") {}
};

TEST_F(CytofluorogramTest, EntriesBecomePointsColouredByTheImageAndBlackBeyondIt) {
    CNDIAPackedHistogram histogram = Histogram(2, {{0, 0}, {128, 64}, {255, 255}}, {1, 5, 20});
    // Two colour entries for three histogram entries.
    const auto colors = StoredImage({{NDKind::X, 2}}, 4, 32, NDSampleKind::Rgba);
    // In memory 0x00112233 lies as 33 22 11 on a little-endian machine, which is the byte order
    // the colour checks below expect.
    WriteSamples<uint32_t>(*colors, [](size_t i) { return i == 0 ? 0x00112233u : 0x00445566u; });
    C3DFrameCytofluorogram cyto("Cyto");
    ASSERT_TRUE(cyto.SetData(&histogram, colors.get(), false, 10, 0));
    ASSERT_EQ(cyto.GetPointCount(), 3);
    const float* p = cyto.GetPositions();
    // The second point: 128 / 256 = 0.5 and 64 / 256 = 0.25. z stays 0, because with two channels
    // the count is kept apart as a height.
    EXPECT_EQ((std::array{p[3], p[4], p[5]}), (std::array{0.5f, 0.25f, 0.0f})) << "the values over 256";
    const uint8_t* c = cyto.GetColors();
    EXPECT_EQ((std::array{c[0], c[1], c[2]}), (std::array<uint8_t, 3>{0x33, 0x22, 0x11}));
    EXPECT_EQ((std::array{c[4], c[5], c[6]}), (std::array<uint8_t, 3>{0x66, 0x55, 0x44}));
    EXPECT_EQ((std::array{c[8], c[9], c[10]}), (std::array<uint8_t, 3>{0, 0, 0})) << "beyond the image";
    // The extra data holds one float a point, count / 10 * 0.5: a count of 1 gives 0.05, 5 gives
    // 0.25, and 20 is held at the maximum of 10 and gives 0.5.
    const auto* heights = reinterpret_cast<const float*>(cyto.GetExtraData());
    EXPECT_FLOAT_EQ(heights[0], 0.05f);
    EXPECT_FLOAT_EQ(heights[1], 0.25f);
    EXPECT_FLOAT_EQ(heights[2], 0.5f) << "a count above the maximum stands at 0.5";
    EXPECT_EQ(cyto.GetCubeSize(), 1.0f / 256);
    // The middle of a box of 1 x 1 x 0.5. The translation is its negative and brings that middle
    // to the origin; with three channels the box is a full cube.
    EXPECT_EQ(cyto.GetTransformation()->GetCenter(), C3DVector(0.5f, 0.5f, 0.25f));
    EXPECT_EQ(cyto.GetTransformation()->GetTranslation(), C3DVector(-0.5f, -0.5f, -0.25f));

    CNDIAPackedHistogram three = Histogram(3, {{10, 20, 30}});
    C3DFrameCytofluorogram cloud("Cyto");
    ASSERT_TRUE(cloud.SetData(&three, nullptr, true, 10, 0));
    EXPECT_EQ(cloud.GetExtraData(), nullptr) << "heights only for two channels";
    EXPECT_EQ(cloud.GetTransformation()->GetCenter(), C3DVector(0.5f, 0.5f, 0.5f));
    const float* jittered = cloud.GetPositions();
    const float cell = 1.0f / 256;
    // The first three numbers of the generator, 38, 7719 and 21238, spread the point over its cell.
    EXPECT_NEAR(jittered[0], 10 * cell + 38 % 256 * cell / 255 - cell / 2, 1e-7);
    EXPECT_NEAR(jittered[1], 20 * cell + 7719 % 256 * cell / 255 - cell / 2, 1e-7);
    EXPECT_NEAR(jittered[2], 30 * cell + 21238 % 256 * cell / 255 - cell / 2, 1e-7);
    CNDIAPackedHistogram empty;
    // A histogram without any allocated entries is refused.
    EXPECT_FALSE(C3DFrameCytofluorogram("Cyto").SetData(&empty, nullptr, false, 10, 0));
}

class PixelCloudGLTest : public SceneGLTest {
protected:
    SFeedback Drawn(C3DFrame& cloud) {
        return FeedbackOf([&] {
            glDisable(GL_LIGHTING);
            cloud.Draw();
        });
    }
};

TEST_F(PixelCloudGLTest, PointsAreDrawnInOrderAlsoWhileDragging) {
    ASSERT_PICTURE(200, 50);
    m_processor.SetOrthographic();
    C3DFramePixelCloud cloud("Cloud");
    Fill(cloud, 10);
    for (const bool dragging : {false, true}) {
        cloud.SetInteractive(dragging);
        const SFeedback drawn = Drawn(cloud);
        ASSERT_EQ(drawn.points.size(), 10u) << dragging;
        // Fill lets x rise with the index, so sorted positions mean that the points were drawn in
        // index order.
        EXPECT_TRUE(std::is_sorted(drawn.points.begin(), drawn.points.end())) << dragging;
        EXPECT_EQ(cloud.GetDrawnCount(), 10);
    }
}

TEST_F(PixelCloudGLTest, ADraggedLargeCloudDrawsItsBudgetTheSameInEveryPicture) {
    ASSERT_PICTURE(64, 64);
    m_processor.SetOrthographic();
    C3DFramePixelCloud cloud("Cloud");
    Fill(cloud, 100000);
    cloud.SetInteractive(true);
    const SFeedback first = Drawn(cloud);
    EXPECT_EQ(first.points.size(), 5000u);
    // Compares the positions as well as the count, so a drag has to choose the same points each
    // time.
    EXPECT_EQ(Drawn(cloud).points, first.points);
    cloud.SetDrawMode(C3DFramePixelCloud::kCubes);
    const SFeedback cubes = Drawn(cloud);
    EXPECT_EQ(cubes.points.size(), 500u);
    EXPECT_GT(cubes.polygons, 500) << "a cube around each point";
}

TEST_F(PixelCloudGLTest, TheBudgetFollowsTheTimeOfTheLastPicture) {
    ASSERT_PICTURE(16, 16);
    m_processor.SetOrthographic();
    C3DFramePixelCloud cloud("Cloud");
    Fill(cloud, 100000);
    // This draw makes the last picture one of 100000 points, the count on which the budgets below
    // are based.
    Drawn(cloud);
    // In the first row 100000 points in 1 s leave 10000 for 0.1 s. In the third, 0.01 s would
    // allow more points than there are, so the cloud's size is the limit. In the last, 100 s would
    // leave 100 cubes, and the lower bound of 300 takes over.
    const struct {
        double seconds, share;
        int32_t mode, budget;
    } cases[] = {
        {1.0, 1.0, 0, 10000},   // 0.1 s of 100000 points a second
        {1.0, 0.5, 0, 5000},    // the others take all the time: the least budget
        {0.01, 0.5, 0, 100000}, // never more than the cloud
        {1.0, 1.0, 1, 10000},   {100.0, 1.0, 1, 300},
    };
    for (const auto& c : cases) {
        cloud.SetDrawMode(c.mode);
        // Time and share are set by hand before Update, so the expected budgets do not depend on
        // the speed of the machine.
        cloud.SetDrawSeconds(c.seconds);
        cloud.SetTimeShare(c.share);
        cloud.Update();
        EXPECT_EQ(c.mode == 0 ? cloud.GetPointBudget() : cloud.GetCubeBudget(), c.budget)
            << c.seconds << " " << c.share << " " << c.mode;
    }
    // From here on Update must not adapt anything: a drag draws a part of the cloud, and the
    // budget set by hand has to survive.
    cloud.SetInteractive(true);
    cloud.SetDrawSeconds(1.0);
    cloud.SetPointBudget(1234);
    cloud.SetDrawMode(0);
    cloud.Update();
    EXPECT_EQ(cloud.GetPointBudget(), 1234) << "a picture of a drag leaves the budget";
}

TEST_F(PixelCloudGLTest, TwoChannelsDrawHeightLinesAndThreeChannelsPoints) {
    ASSERT_PICTURE(256, 256);
    CNDIAPackedHistogram two = Histogram(2, {{10, 10}, {100, 200}, {200, 50}});
    C3DFrameCytofluorogram heights("Cyto");
    ASSERT_TRUE(heights.SetData(&two, nullptr, false, 1, 0));
    // Four entries against three above, so the two frames cannot be mistaken for each other in the
    // counts.
    CNDIAPackedHistogram three =
        Histogram(3, {{10, 10, 10}, {100, 200, 30}, {200, 50, 250}, {128, 128, 128}});
    C3DFrameCytofluorogram points("Cyto");
    ASSERT_TRUE(points.SetData(&three, nullptr, false, 1, 0));
    // Placed as the scene places them: centred, in front of the camera.
    C3DFrame view("DataGroup");
    C3DTransformation placement;
    placement.SetTranslation(0, 0, -4);
    placement.SetRotation(30, -20, 0);
    view.SetTransformation(&placement);
    for (C3DFrameCytofluorogram* frame : {&heights, &points}) {
        // The probe runs its function while the processor renders it, so the feedback is taken
        // with the camera and placement of a real scene.
        CProbeFrame probe([&] {
            const SFeedback drawn = Feedback([&] { frame->Draw(); });
            EXPECT_EQ(drawn.lines, frame == &heights ? 3 : 0);
            EXPECT_EQ(drawn.points.size(), frame == &heights ? 0u : 4u);
        });
        // The frame itself is not in the scene, only drawn by the probe, so the probe has to carry
        // the frame's transformation.
        probe.SetTransformation(frame->GetTransformation());
        // Each round has a probe of its own, so the last round's child is removed before the new
        // one is added.
        view.RemoveAllChildren();
        view.AddChild(&probe);
        m_processor.Render(view);
    }

    // The picture: a cloud of a hundred coloured points.
    std::vector<std::vector<uint16_t>> tuples;
    // The factors are odd and so share no divisor with 256: a hundred different values on each
    // axis, well scattered.
    for (uint16_t i = 0; i < 100; ++i)
        tuples.push_back({uint16_t(i * 37 % 256), uint16_t(i * 91 % 256), uint16_t(i * 53 % 256)});
    CNDIAPackedHistogram cloudData = Histogram(3, tuples);
    C3DFrameCytofluorogram cloud("Cyto");
    ASSERT_TRUE(cloud.SetData(&cloudData, nullptr, true, 1, 1));
    for (int32_t i = 0; i < cloud.GetPointCount(); ++i) {
        uint8_t* color = cloud.GetColors() + size_t(i) * 4;
        // Third channel to blue, second to green, first to red, so that a point's colour tells its
        // place. This relies on the points keeping the order of the tuples.
        color[0] = uint8_t(tuples[size_t(i)][2]);
        color[1] = uint8_t(tuples[size_t(i)][1]);
        color[2] = uint8_t(tuples[size_t(i)][0]);
    }
    // Nearly eight times the 1 / 256 that an 8-bit histogram gives, to make a hundred cubes large
    // enough to see.
    cloud.SetCubeSize(0.03f);
    view.RemoveAllChildren();
    view.AddChild(&cloud);
    // With a black background a pixel other than zero counts as covered by a cube.
    m_processor.SetBackgroundColor(C3DColor(0, 0, 0, 1));
    m_processor.Render(view);
    int lit = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            lit += Pixel(x, y) != 0;
    EXPECT_GT(lit, 500) << "the cubes show";
    std::filesystem::create_directories(RENDER3D_SCENE_ARTIFACT_DIR);
    EXPECT_TRUE(m_image.save(
        QString::fromStdString(std::string(RENDER3D_SCENE_ARTIFACT_DIR) + "/cytofluorogram-3d.png")));
}

} // namespace
