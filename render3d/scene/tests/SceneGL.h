#pragma once
// For the tests that draw: a picture of the given size that a scene processor renders into, on the test
// program's own X server, where OpenGL contexts exist.

#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/scene/SceneProcessor.h"

#include <GL/gl.h>
#include <QGuiApplication>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Runs its probe where a frame draws: between the start and the end of a picture.
class CProbeFrame : public C3DFrame {
public:
    explicit CProbeFrame(std::function<void()> probe) : C3DFrame("Probe"), m_probe(std::move(probe)) {}
    void Draw() override { m_probe(); }

private:
    std::function<void()> m_probe;
};

// What a drawing hands the rasteriser, read back through OpenGL's feedback mode: the points with their
// window positions, and how many lines, polygons and bitmaps (one per glyph of a raster text).
struct SFeedback {
    std::vector<std::array<float, 3>> points;
    // The window positions of the lines' and polygons' corners.
    std::vector<std::array<float, 3>> corners;
    int lines = 0;
    int polygons = 0;
    int bitmaps = 0;
    // The window positions the bitmaps are drawn at, in turn.
    std::vector<std::array<float, 3>> bitmapCorners;
};

inline SFeedback Feedback(const std::function<void()>& draw, size_t room = 1 << 22) {
    std::vector<GLfloat> buffer(room);
    glFeedbackBuffer(GLsizei(room), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "the feedback buffer overflowed";
    SFeedback feedback;
    for (GLint i = 0; i < used;) {
        const auto token = GLint(buffer[size_t(i++)]);
        switch (token) {
        case GL_POINT_TOKEN:
            feedback.points.push_back({buffer[size_t(i)], buffer[size_t(i + 1)], buffer[size_t(i + 2)]});
            i += 3;
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            ++feedback.lines;
            for (int k = 0; k < 2; ++k, i += 3)
                feedback.corners.push_back({buffer[size_t(i)], buffer[size_t(i + 1)], buffer[size_t(i + 2)]});
            break;
        case GL_POLYGON_TOKEN: {
            ++feedback.polygons;
            const auto count = GLint(buffer[size_t(i++)]);
            for (GLint k = 0; k < count; ++k, i += 3)
                feedback.corners.push_back({buffer[size_t(i)], buffer[size_t(i + 1)], buffer[size_t(i + 2)]});
            break;
        }
        case GL_BITMAP_TOKEN:
            ++feedback.bitmaps;
            feedback.bitmapCorners.push_back(
                {buffer[size_t(i)], buffer[size_t(i + 1)], buffer[size_t(i + 2)]});
            i += 3;
            break;
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            i += 3;
            break;
        default: // GL_PASS_THROUGH_TOKEN
            i += 1;
            break;
        }
    }
    return feedback;
}

// A widgets application on the X platform, so that the view widgets' tests run in the same program;
// the base fixture may bring more, such as a store for images.
template <typename Base> class TSceneGLTest : public platform::testing::TOpenGLTest<Base> {
protected:
    using platform::testing::TOpenGLTest<Base>::TOpenGLTest;
    // False where the scene processor makes no renderer for the picture.
    bool MakePicture(int width, int height) {
        m_image = QImage(width, height, QImage::Format_RGB32);
        m_image.fill(Qt::magenta);
        m_dc = std::make_unique<CDC>(m_image);
        m_processor.SetDC(m_dc.get());
        if (!m_processor.GetRenderer())
            return false;
        m_processor.SetViewportSize(width, height);
        return true;
    }
    // What the probe draws in a picture, as feedback.
    SFeedback FeedbackOf(const std::function<void()>& draw) {
        SFeedback feedback;
        CProbeFrame probe([&] { feedback = Feedback(draw); });
        m_processor.Render(probe);
        return feedback;
    }
    // The picture's colour at (x, y), y from the top.
    QRgb Pixel(int x, int y) const { return m_image.pixel(x, y) & 0xFFFFFF; }

    C3DSceneProcessor m_processor;
    QImage m_image;
    std::unique_ptr<CDC> m_dc;
};

using SceneGLTest = TSceneGLTest<platform::testing::WidgetsTest>;

#define ASSERT_PICTURE(width, height)                                                                        \
    ASSERT_TRUE(MakePicture(width, height)) << "the scene processor made no OpenGL renderer for the picture"
