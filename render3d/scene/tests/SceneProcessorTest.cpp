/*
 * Checks how a scene processor walks a tree of nodes and frames: where it puts the clipping
 * planes, which frames it draws, updates and times, and what state it hands them. Recording frames
 * count the calls made on them, and the tests compare those counts after one or two passes of
 * Render. Tests that need no picture create a processor of their own, while those that depend on
 * matrices or pixels use the GL fixture's processor and read back what was drawn.
 */
#include "render3d/scene/SceneProcessor.h"

#include "render3d/scene/FrameBoundingBox.h"
#include "render3d/scene/tests/SceneGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// Counts its drawings and updates and keeps the model-view matrix it was drawn with.
class CRecordingFrame : public C3DFrame {
public:
    using C3DFrame::C3DFrame;
    void Draw() override {
        ++draws;
        // Read only on request, because glGetFloatv needs a current GL context and the tests with
        // their own processor set none up.
        if (readMatrix)
            glGetFloatv(GL_MODELVIEW_MATRIX, matrix.data());
    }
    void Update() override { ++updates; }

    int draws = 0;
    int updates = 0;
    bool readMatrix = false;
    std::array<float, 16> matrix{};
};

C3DTransformation Translation(float x, float y, float z) {
    C3DTransformation t;
    t.SetTranslation(x, y, z);
    return t;
}

TEST(SceneProcessorTest, TheClippingPlanesAreFittedAroundTheDataGroup) {
    // The planes are expected at the group's distance minus and plus the square root of 3:
    // distance 2 gives 0.268 and 3.732. At distance 1 the near plane would be negative, so 0.01
    // takes its place. The distance is the length of the translation, not its depth, as the shift
    // along y shows.
    const struct {
        const char* name;
        bool dataGroup;
        bool placed;
        C3DVector translation;
        float nearPlane;
        float farPlane;
    } cases[] = {
        {"distance 2", true, true, {0, 2, 0}, 0.26794919f, 3.7320508f},
        {"distance 1", true, true, {0, 0, -1}, 0.01f, 2.7320508f},
        {"no placement counts as the default", true, false, {}, 0.01f, 1.7320508f},
        {"no data group", false, false, {}, 0.0001f, 1000000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C3DSceneProcessor processor(C3DSceneProcessor::kDirect3D);
        C3DNode root("Root");
        C3DFrame group(c.dataGroup ? "DataGroup" : "Volume");
        root.AddChild(&group);
        if (c.placed) {
            const C3DTransformation placement =
                Translation(c.translation.x, c.translation.y, c.translation.z);
            group.SetTransformation(&placement);
        }
        processor.Render(root);
        const CCamera& camera = processor.GetRenderer()->GetCurrentCamera();
        EXPECT_NEAR(camera.nearPlane, c.nearPlane, 1e-6);
        EXPECT_NEAR(camera.farPlane, c.farPlane, 1e-4);
    }
}

TEST(SceneProcessorTest, AnInvisibleFrameIsSkippedButItsVisibleChildIsDrawnAndTimed) {
    C3DSceneProcessor processor(C3DSceneProcessor::kDirect3D);
    CRecordingFrame root("Root"), hidden("Hidden"), child("Child");
    root.AddChild(&hidden);
    hidden.AddChild(&child);
    hidden.SetVisible(false);
    processor.Render(root);
    processor.Render(root);
    EXPECT_EQ(root.draws, 2);
    EXPECT_EQ(hidden.draws, 0);
    EXPECT_EQ(hidden.updates, 0);
    EXPECT_EQ(child.draws, 2);
    EXPECT_EQ(child.updates, 2);
    EXPECT_GT(processor.GetLastPassSeconds(), 0.0);
    EXPECT_GE(child.GetTimeShare(), 0.0);
    // Shares are fractions of one pass, so two frames together cannot exceed 1. The hidden frame
    // is not timed and stays at exactly 0.
    EXPECT_LE(child.GetTimeShare() + root.GetTimeShare(), 1.0);
    EXPECT_EQ(hidden.GetTimeShare(), 0.0);
}

TEST(SceneProcessorTest, EveryFrameLearnsWhetherADragIsUnderWay) {
    C3DSceneProcessor processor(C3DSceneProcessor::kDirect3D);
    CRecordingFrame root("Root"), hidden("Hidden");
    root.AddChild(&hidden);
    // Hidden on purpose: the drag flag has to reach frames that are not drawn as well.
    hidden.SetVisible(false);
    processor.SetInteractive(true);
    processor.Render(root);
    EXPECT_TRUE(root.IsInteractive());
    EXPECT_TRUE(hidden.IsInteractive());
    processor.SetInteractive(false);
    processor.Render(root);
    EXPECT_FALSE(root.IsInteractive());
}

TEST(SceneProcessorTest, AnUnknownRendererKindGivesNoRendererAndDrawsNothing) {
    C3DSceneProcessor processor(7);
    CRecordingFrame root("Root");
    EXPECT_EQ(processor.GetRenderer(), nullptr);
    // Neither this call nor Render may reach for the renderer, which is null here.
    processor.SetViewportSize(10, 10);
    processor.Render(root);
    EXPECT_EQ(root.draws, 0);
}

class SceneProcessorGLTest : public SceneGLTest {};

TEST_F(SceneProcessorGLTest, EachFrameIsDrawnInItsAccumulatedPlacementAndAPlainNodeStartsAfresh) {
    ASSERT_PICTURE(32, 32);
    CRecordingFrame root("Root"), child("Child"), belowPlain("BelowPlain");
    C3DNode plain("Plain");
    for (CRecordingFrame* frame : {&root, &child, &belowPlain})
        frame->readMatrix = true;
    const C3DTransformation rootPlacement = Translation(1, 0, 0);
    const C3DTransformation childPlacement = Translation(0, 2, 0);
    root.SetTransformation(&rootPlacement);
    child.SetTransformation(&childPlacement);
    belowPlain.SetTransformation(&childPlacement);
    root.AddChild(&child);
    root.AddChild(&plain);
    plain.AddChild(&belowPlain);
    m_processor.Render(root);
    // GL stores matrices column by column, so elements 12 and 13 are the x and y translation. The
    // child adds its (0, 2) to the root's (1, 0) and lands at (1, 2). The frame below the plain
    // node has (0, 2) alone, since the root's shift does not pass through that node.
    EXPECT_EQ((std::array{root.matrix[12], root.matrix[13]}), (std::array{1.0f, 0.0f}));
    EXPECT_EQ((std::array{child.matrix[12], child.matrix[13]}), (std::array{1.0f, 2.0f}));
    EXPECT_EQ((std::array{belowPlain.matrix[12], belowPlain.matrix[13]}), (std::array{0.0f, 2.0f}));
}

TEST_F(SceneProcessorGLTest, TheBoxIsDrawnDottedInItsColourOverTheBackground) {
    ASSERT_PICTURE(64, 64);
    m_processor.SetBackgroundColor(C3DColor(0.0f, 0.0f, 0.5f, 1.0f));
    m_processor.SetOrthographic();
    C3DFrameBoundingBox box("Box");
    box.SetColor(C3DColor(1, 1, 0, 1));
    box.SetSize({1.5f, 1.5f, 1.5f});
    const C3DTransformation placement = Translation(0, 0, -5);
    box.SetTransformation(&placement);
    C3DRenderer& renderer = *m_processor.GetRenderer();
    // The box reaches from z = -5.75 to -4.25, well inside the depths 1 to 10.
    renderer.GetCurrentCamera().nearPlane = 1;
    renderer.GetCurrentCamera().farPlane = 10;
    m_processor.Render(box);
    EXPECT_EQ(Pixel(32, 32), 0x000080u) << "the inside stays the background";
    int yellow = 0, gaps = 0;
    // The left edge near x = 8 of 64 (the box spans -0.75..0.75 of -1..1).
    for (int y = 16; y < 48; ++y) {
        // Three columns are tried because rounding may put the edge beside x = 8. Rows 16 to 47
        // lie within the edge's span of about 8 to 56, so a row without yellow is a gap between
        // dots and not the end of the edge.
        const bool onEdge = Pixel(7, y) == 0xFFFF00u || Pixel(8, y) == 0xFFFF00u || Pixel(9, y) == 0xFFFF00u;
        (onEdge ? yellow : gaps)++;
    }
    EXPECT_GT(yellow, 4);
    EXPECT_GT(gaps, 4) << "the edge is stippled";
}

} // namespace
