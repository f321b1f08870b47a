#include "render3d/scene/FrameIsolines.h"

#include "render3d/core/GridData.h"
#include "render3d/core/IsolineBuilder.h"
#include "render3d/core/tests/GridImages.h"
#include "render3d/scene/tests/SceneGL.h"

#include <gtest/gtest.h>

namespace {

class FrameIsolinesTest : public StoredGridTest {
protected:
    void SetUp() override {
        StoredGridTest::SetUp();
        // A ramp along x: one segment per row and level.
        ASSERT_TRUE(
            m_grid.Load(GridImage(11, 11, 1, 8, [](size_t i) { return uint32_t(i % 11 * 25); }).get()));
        m_builder.SetGridData(&m_grid);
        ASSERT_TRUE(m_frame.SetGridData(&m_grid));
    }

    C3DGridData m_grid;
    C3DIsolineBuilder m_builder;
    C3DFrameIsolines m_frame{"Isolines"};
};

TEST_F(FrameIsolinesTest, TheBuilderGetsTheSegmentsOfTheSpacingAndOnlyUsableSpacingsAreTaken) {
    EXPECT_FALSE(m_frame.SetBuilder(nullptr));
    ASSERT_TRUE(m_frame.SetBuilder(&m_builder));
    EXPECT_EQ(m_builder.GetState(), C3DIsolineBuilder::kSegmentsBuilt);
    // Levels 0.1 .. 0.9 cross the ten rows of cells; 0 and 1.0 lie beyond the ramp's steps.
    const int32_t tenths = m_builder.GetSegmentCount();
    EXPECT_EQ(tenths, 9 * 10);

    for (const float ignored : {0.01f, 1.0f, 0.1f, -0.5f}) {
        m_frame.SetSpacing(ignored);
        EXPECT_EQ(m_frame.GetSpacing(), 0.1f) << ignored;
    }
    m_frame.SetSpacing(0.25f);
    EXPECT_EQ(m_frame.GetSpacing(), 0.25f);
    EXPECT_LT(m_builder.GetSegmentCount(), tenths);
}

TEST_F(FrameIsolinesTest, AMinimumPointCountAboveOneChainsContours) {
    ASSERT_TRUE(m_frame.SetBuilder(&m_builder));
    m_frame.SetMinPointCount(0);
    EXPECT_EQ(m_frame.GetMinPointCount(), -1.0f);
    m_frame.SetMinPointCount(1.2f);
    EXPECT_EQ(m_builder.GetState(), C3DIsolineBuilder::kSegmentsBuilt) << "1.2 rounds to 1";
    m_frame.SetMinPointCount(3);
    EXPECT_EQ(m_builder.GetState(), C3DIsolineBuilder::kContoursBuilt);
    // One straight contour per level, from the top row to the bottom.
    ASSERT_EQ(m_builder.GetContours().size(), 9u);
    EXPECT_EQ(m_builder.GetContours()[0]->GetPointCount(), 11);
}

TEST_F(FrameIsolinesTest, TheDragStepThinsTheSegmentsToTheTimeLeft) {
    ASSERT_TRUE(m_frame.SetBuilder(&m_builder));
    const struct {
        bool dragging;
        double seconds, share;
        int32_t step;
    } cases[] = {
        {true, 0.05, 1.0, 1}, // in time
        {true, 0.3, 1.0, 3},  // 90 segments, 30 fit
        {true, 0.2, 0.5, 90}, // no time left: one segment of the first level
        {true, 0.0, 1.0, 1},  // not timed: the step stays
        {false, 0.3, 1.0, 1}, // only a drag changes it
    };
    for (const auto& c : cases) {
        C3DFrameIsolines frame("Isolines");
        ASSERT_TRUE(frame.SetBuilder(&m_builder));
        frame.SetInteractive(c.dragging);
        frame.SetDrawSeconds(c.seconds);
        frame.SetTimeShare(c.share);
        frame.Update();
        EXPECT_EQ(frame.GetDragStep(), c.step) << c.seconds << " " << c.share;
    }
}

} // namespace

namespace {

class FrameIsolinesGLTest : public TSceneGLTest<StoredGridTest> {
protected:
    // A ramp along x over the rows: each level one segment per row of cells.
    void Load(uint32_t rows) {
        ASSERT_TRUE(
            m_grid.Load(GridImage(11, rows, 1, 8, [](size_t i) { return uint32_t(i % 11 * 25); }).get()));
        m_builder.SetGridData(&m_grid);
        ASSERT_TRUE(m_frame.SetGridData(&m_grid));
        ASSERT_TRUE(m_frame.SetBuilder(&m_builder));
    }
    // The frame about the origin, as its placement puts it, seen from above and small enough to be seen
    // whole.
    int Lines() {
        return FeedbackOf([&] {
                   glScalef(0.1f, 0.1f, 0.1f);
                   glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
                   glTranslatef(-0.5f, -m_frame.GetExtent().y / 2, -0.5f);
                   m_frame.Draw();
               })
            .lines;
    }

    C3DGridData m_grid;
    C3DIsolineBuilder m_builder;
    C3DFrameIsolines m_frame{"Isolines"};
};

TEST_F(FrameIsolinesGLTest, SegmentsAreThinnedDuringADragAndContoursDrawnAsStripsOrCurves) {
    ASSERT_PICTURE(64, 64);
    m_processor.SetOrthographic();
    Load(11);
    EXPECT_EQ(Lines(), 90);
    m_frame.SetInteractive(true);
    m_frame.SetDrawSeconds(0.3);
    m_frame.SetTimeShare(1.0);
    m_frame.Update();
    ASSERT_EQ(m_frame.GetDragStep(), 3);
    EXPECT_EQ(Lines(), 9 * 4) << "segments 0, 3, 6 and 9 of every level";
    m_frame.SetInteractive(false);

    m_frame.SetMinPointCount(3);
    EXPECT_EQ(Lines(), 90) << "nine strips of ten lines";
    m_frame.SetSmooth(true);
    EXPECT_GT(Lines(), 90) << "curves of many short lines";
    m_frame.SetMinPointCount(11);
    EXPECT_EQ(Lines(), 0) << "no contour has more than 11 points";
}

TEST_F(FrameIsolinesGLTest, ContoursOfThreePointsStayStripsWhenSmooth) {
    ASSERT_PICTURE(64, 64);
    m_processor.SetOrthographic();
    Load(3);
    m_frame.SetMinPointCount(2);
    m_frame.SetSmooth(true);
    ASSERT_EQ(m_builder.GetContours().size(), 9u);
    EXPECT_EQ(m_builder.GetContours()[0]->GetPointCount(), 3);
    EXPECT_EQ(Lines(), 9 * 2);
}

} // namespace
