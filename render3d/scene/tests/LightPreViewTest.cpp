/*
 * Checks the preview of a light on a hemisphere, from its geometry to a window on the screen. A
 * recording sink stands in for OpenGL and collects the primitives, so their counts and vertices
 * can be tested without a context. Further tests cover the circle points and the angles at which
 * the light counts as facing the viewer. The last ones render the preview and compare pixels with
 * the light on and off, then grab a real window.
 */
#include "render3d/scene/LightPreView.h"

#include "render3d/scene/tests/SceneGL.h"

#include <GL/gl.h>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

// Records each primitive's kind and vertices.
class CRecordingSink : public I3DVertexSink {
public:
    void Begin(uint32_t mode) override { primitives.push_back({mode, {}}); }
    // Appends to the primitive opened last, so Begin must have been called first.
    void Vertex(const C3DVector& position) override { primitives.back().second.push_back(position); }
    void End() override { ++ends; }

    std::vector<std::pair<uint32_t, std::vector<C3DVector>>> primitives;
    // Counted apart from the primitives, so a Begin without its End shows up as a difference.
    int ends = 0;
};

TEST(LightPreViewTest, TheHemisphereIsOneCapAndAFanPerPointOfEachInnerCircle) {
    CRecordingSink sink;
    C3DFrameLightPreView::SendHemisphere(sink);
    // One cap and 765 fans. 765 is 3 + 6 + 12 and so on up to 384: eight circles, each with twice
    // the points of the one before.
    ASSERT_EQ(sink.primitives.size(), 766u);
    EXPECT_EQ(sink.ends, 766);
    EXPECT_EQ(sink.primitives[0].first, uint32_t(GL_TRIANGLES));
    EXPECT_EQ(sink.primitives[0].second.size(), 3u);
    std::map<size_t, int> fansBySize;
    for (size_t i = 1; i < sink.primitives.size(); ++i) {
        EXPECT_EQ(sink.primitives[i].first, uint32_t(GL_TRIANGLE_FAN));
        ++fansBySize[sink.primitives[i].second.size()];
    }
    // A single map entry means that all fans have five vertices, hence three triangles each.
    EXPECT_EQ(fansBySize, (std::map<size_t, int>{{5, 765}}));
    for (const auto& [mode, vertices] : sink.primitives)
        for (const C3DVector& v : vertices) {
            EXPECT_NEAR(v.Length(), 1.0f, 1e-5);
            EXPECT_GE(v.z, -1e-6f);
        }
    // The last ring ends on the equator.
    EXPECT_NEAR(sink.primitives.back().second[1].z, 0.0f, 1e-6);
}

TEST(LightPreViewTest, CirclePointsWrapAroundAndANegativeLevelHasNone) {
    const CCirclePointDef circle(2, 30);
    EXPECT_EQ(circle.GetCount(), 12);
    EXPECT_EQ(circle.GetPoint(-1), circle.GetPoint(11));
    EXPECT_EQ(circle.GetPoint(12), circle.GetPoint(0));
    // Twelve points lie 30 degrees apart, so point 3 is at 90 degrees, where y equals the circle's
    // radius, sin 30 = 0.5.
    EXPECT_NEAR(circle.GetPoint(3).y, 0.5f, 1e-6);
    EXPECT_EQ(CCirclePointDef(-1, 30).GetCount(), 0);
}

TEST(LightPreViewTest, TheLightIsOnWhileItFacesTheViewer) {
    const struct {
        double x, y;
        bool on;
    } cases[] = {{0, 0, true},    {95.7, 0, true},   {95.8, 0, false},
                 {180, 0, false}, {0, -95.8, false}, {-90, 0, true}};
    // The switch lies a little past a right angle, near a cosine of -0.1: cos 95.7 is about -0.099
    // and cos 95.8 about -0.101. The third angle is 40 throughout.
    for (const auto& c : cases) {
        C3DFrameLightPreView preview("Preview");
        preview.SetLightAngles(c.x, c.y, 40);
        EXPECT_EQ(preview.GetLight().FacesViewer(), c.on) << c.x << ", " << c.y;
    }
    const C3DLightPreView light;
    EXPECT_EQ(light.GetName(), "Light");
    EXPECT_EQ(light.GetLightNumber(), 0);
}

class LightPreViewGLTest : public SceneGLTest {
protected:
    // The hemisphere, 7 units in front of the camera.
    void Place(C3DFrameLightPreView& preview) {
        C3DTransformation placement;
        placement.SetTranslation(0, 0, -6);
        preview.SetTransformation(&placement);
        preview.SetColor(C3DColor(0x808080, 1.0f));
    }
    static int Red(QRgb colour) { return qRed(colour); }
};

TEST_F(LightPreViewGLTest, TheHemisphereIsBrighterWhileTheLightFacesTheViewer) {
    ASSERT_PICTURE(64, 64);
    C3DFrameLightPreView preview("Preview");
    Place(preview);
    m_processor.Render(preview);
    const QRgb lit = Pixel(32, 32);
    EXPECT_NE(Pixel(0, 0), Pixel(32, 32)) << "the hemisphere covers the middle only";
    // 120 degrees is past the switch near 95.8, so the light is off.
    preview.SetLightAngles(120, 0, 0);
    m_processor.Render(preview);
    const QRgb unlit = Pixel(32, 32);
    EXPECT_GT(Red(lit), Red(unlit));
    EXPECT_GT(qBlue(unlit), qGreen(unlit)) << "the hemisphere is blue-violet";
}

TEST_F(LightPreViewGLTest, TheLightPreviewShowsInAWindow) {
    QWindow window;
    // Must be set before the window is shown, since the native window is created for this surface
    // type.
    window.setSurfaceType(QSurface::OpenGLSurface);
    window.resize(256, 256);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Declared after the window, so it is destroyed while the window still exists.
    C3DSceneProcessor processor;
    processor.SetWindow(&window);
    ASSERT_NE(processor.GetRenderer(), nullptr) << "no OpenGL context for the window";
    processor.SetViewportSize(256, 256);
    processor.SetBackgroundColor(C3DColor(0x202020, 1.0f));
    C3DFrameLightPreView preview("Preview");
    Place(preview);
    preview.SetLightAngles(20, -30, 0);
    processor.Render(preview);
    // What the X server shows of the window.
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_EQ(shown.size(), QSize(256, 256));
    // The mask drops the alpha byte, leaving only the background colour to compare.
    EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, 0x202020u);
    EXPECT_GT(qBlue(shown.pixel(128, 128)), 0x80);
    std::filesystem::create_directories(RENDER3D_SCENE_ARTIFACT_DIR);
    EXPECT_TRUE(
        shown.save(QString::fromStdString(std::string(RENDER3D_SCENE_ARTIFACT_DIR) + "/light-preview.png")));
}

} // namespace
