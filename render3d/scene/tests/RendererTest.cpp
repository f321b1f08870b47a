/*
 * Checks the renderer, lights, raster texts and their cache by drawing into a small QImage and
 * reading back OpenGL state or pixels. The GL fixtures first need ASSERT_PICTURE, which attaches
 * the image to the scene processor; after that a probe passed to Render runs in the middle of a
 * picture, where the fixed state is set and the context is current. Pixels are inspected after
 * Render returns. One test paints through a real widget instead, and the plain RasterTextTest
 * cases work without a context.
 */
#include "render3d/scene/Light.h"
#include "render3d/scene/RasterText.h"
#include "render3d/scene/tests/SceneGL.h"

#include <GL/gl.h>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// A parameter with a single value, such as the spot cut-off, fills element 0 and leaves the other
// three at zero, so callers read [0] for those. The query needs a current context, hence its use
// inside probes.
std::array<float, 4> GetLight(GLenum light, GLenum what) {
    std::array<float, 4> values{};
    glGetLightfv(light, what, values.data());
    return values;
}

class RendererGLTest : public SceneGLTest {
protected:
    // The frame lives just for this call, so a probe may capture the test's locals by reference.
    // State set by the frame's own start, such as the projection, is in place when the probe runs.
    void Probe(std::function<void()> probe) {
        CProbeFrame frame(std::move(probe));
        m_processor.Render(frame);
    }
};

TEST_F(RendererGLTest, AnEmptyViewportIsRefusedAndKeepsTheOldOne) {
    ASSERT_PICTURE(64, 32);
    C3DRenderer& renderer = *m_processor.GetRenderer();
    EXPECT_FALSE(renderer.Resize(0, 100));
    EXPECT_FALSE(renderer.Resize(100, -1));
    // Both the OpenGL viewport and the camera must keep the values of the 64 x 32 picture: a
    // refused size that still reached the camera would show as an aspect other than 64 / 32 = 2.
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 64, 32}));
    EXPECT_EQ(renderer.GetCurrentCamera().aspect, 2.0f);
}

TEST_F(RendererGLTest, APictureStartsWithTheFixedLightingAndMaterial) {
    ASSERT_PICTURE(32, 32);
    Probe([] {
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        std::array<float, 4> value{};
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, value.data());
        EXPECT_EQ(value, (std::array<float, 4>{1, 1, 1, 1}));
        // Each of these four parameters returns four floats, so they share the array above;
        // shininess returns one and is read separately below.
        const std::pair<GLenum, std::array<float, 4>> material[] = {{GL_AMBIENT, {0, 0, 0, 1}},
                                                                    {GL_DIFFUSE, {0.5f, 0.5f, 0.5f, 1}},
                                                                    {GL_SPECULAR, {0.5f, 0.5f, 0.5f, 1}},
                                                                    {GL_EMISSION, {0.5f, 0.5f, 0.5f, 1}}};
        for (const auto& [what, expected] : material) {
            glGetMaterialfv(GL_FRONT, what, value.data());
            EXPECT_EQ(value, expected) << what;
        }
        float shininess = 0;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        EXPECT_EQ(shininess, 50.0f);
        GLint shading = 0;
        glGetIntegerv(GL_SHADE_MODEL, &shading);
        EXPECT_EQ(shading, GL_SMOOTH);
    });
}

TEST_F(RendererGLTest, TheProjectionFollowsTheCamera) {
    ASSERT_PICTURE(64, 32);
    C3DRenderer& renderer = *m_processor.GetRenderer();
    m_processor.SetOrthographic();
    // OpenGL returns the matrix column by column: m[0] and m[5] scale x and y, m[12] and m[13]
    // shift them.
    const auto projection = [] {
        std::array<float, 16> m{};
        glGetFloatv(GL_PROJECTION_MATRIX, m.data());
        return m;
    };
    Probe([&] {
        // glOrtho(-2, 2, -1, 1, near, far): view 2 x 2 widened by the aspect 2.
        const std::array<float, 16> m = projection();
        // An orthographic scale is 2 / (right - left), here 2 / 4 = 0.5, and 2 / 2 = 1 in height.
        // The shifts are zero because the view is symmetric about the axis.
        EXPECT_FLOAT_EQ(m[0], 0.5f);
        EXPECT_FLOAT_EQ(m[5], 1.0f);
        EXPECT_FLOAT_EQ(m[12], 0.0f);
        EXPECT_FLOAT_EQ(m[13], 0.0f);
    });
    renderer.Resize(100, 100);
    m_processor.SetPerspective();
    // Taken by reference, so the planes set here count for the next Render. With the near plane at
    // 1, m[0] is simply 1 / right.
    CCamera& camera = renderer.GetCurrentCamera();
    camera.nearPlane = 1;
    camera.farPlane = 10;
    Probe([&] {
        // At aspect exactly 1 the field of view spans the width: right = top = tan(10°).
        const std::array<float, 16> m = projection();
        EXPECT_NEAR(m[0], 1.0 / std::tan(10 * 3.14159265358979 / 180), 1e-4);
        EXPECT_NEAR(m[5], m[0], 1e-6);
    });
    // Doubling the width alone must leave the vertical scale at 1 / tan(10°), about 5.671, and
    // halve the horizontal one to about 2.836.
    renderer.Resize(200, 100);
    Probe([&] {
        // Wider than high: the field of view spans the height.
        const std::array<float, 16> m = projection();
        EXPECT_NEAR(m[5], 1.0 / std::tan(10 * 3.14159265358979 / 180), 1e-4);
        EXPECT_NEAR(m[0], m[5] / 2, 1e-5);
    });
}

TEST_F(RendererGLTest, ALightSendsItsValuesAndNothingWithoutANumberOrACutOff) {
    ASSERT_PICTURE(16, 16);
    Probe([] {
        // Read before any light is drawn, as the reference that shows whether the light without a
        // number wrote to OpenGL after all.
        const std::array<float, 4> defaultDiffuse = GetLight(GL_LIGHT1, GL_DIFFUSE);
        C3DLight none("None", -1);
        EXPECT_EQ(none.GetLightNumber(), -1);
        // OpenGL guarantees eight lights, numbered 0 to 7, so 8 is the first number out of range
        // and is turned into -1, the same as no number.
        EXPECT_EQ(C3DLight("Beyond", 8).GetLightNumber(), -1);
        none.SetIntensities(0.1f, 0.2f, 0.3f);
        none.Draw();
        EXPECT_EQ(GetLight(GL_LIGHT1, GL_DIFFUSE), defaultDiffuse);

        C3DLight light("Light", 1);
        // The three intensities are ambient, diffuse and specular in this order. Each becomes a
        // grey with alpha 1, so 0.25 is expected as {0.25, 0.25, 0.25, 1}.
        light.SetIntensities(0.25f, 0.5f, 0.75f);
        const float position[] = {1, 2, 3};
        light.SetPosition(position);
        light.SetSpot({0, 0, -1}, 0, 2);
        light.Draw();
        EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
        EXPECT_EQ(GetLight(GL_LIGHT1, GL_AMBIENT), (std::array<float, 4>{0.25f, 0.25f, 0.25f, 1}));
        EXPECT_EQ(GetLight(GL_LIGHT1, GL_DIFFUSE), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));
        EXPECT_EQ(GetLight(GL_LIGHT1, GL_SPECULAR), (std::array<float, 4>{0.75f, 0.75f, 0.75f, 1}));
        // 180 is OpenGL's own value for a light that shines in all directions.
        EXPECT_EQ(GetLight(GL_LIGHT1, GL_SPOT_CUTOFF)[0], 180.0f) << "a cut-off of 0 sends no spot";
        // A disabled light still sends its values: the new cut-off and exponent must arrive
        // although GL_LIGHT1 ends up off. Lighting as a whole has to stay on, since other lights
        // may need it.
        light.SetSpot({0, 0, -1}, 30, 2);
        light.SetEnabled(false);
        light.Draw();
        EXPECT_EQ(GetLight(GL_LIGHT1, GL_SPOT_CUTOFF)[0], 30.0f);
        EXPECT_EQ(GetLight(GL_LIGHT1, GL_SPOT_EXPONENT)[0], 2.0f);
        EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    });
}

TEST_F(RendererGLTest, ATriangleShowsInTheCallersPictureOverTheBackground) {
    ASSERT_PICTURE(64, 64);
    m_processor.SetOrthographic();
    m_processor.SetBackgroundColor(C3DColor(0, 0, 1, 1));
    Probe([] {
        // With lighting on, the material and lights would decide the colour and glColor3f would
        // not give pure red.
        glDisable(GL_LIGHTING);
        glColor3f(1, 0, 0);
        glBegin(GL_TRIANGLES);
        glVertex3f(-0.5f, -0.5f, -1);
        glVertex3f(0.5f, -0.5f, -1);
        glVertex3f(0, 0.5f, -1);
        glEnd();
    });
    // The view is 2 units over 64 pixels, so 0.5 is 16 pixels: the apex lies at row 16 and the
    // base at row 48, counted from the top. Row 36 in the middle column is well inside, and the
    // four corners show background.
    EXPECT_EQ(Pixel(32, 36), 0xFF0000u);
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
        EXPECT_EQ(Pixel(x, y), 0x0000FFu) << x << ", " << y;
}

// A view that paints its scene through the processor.
class CSceneView : public QOpenGLWidget {
public:
    explicit CSceneView(C3DFrame& scene) : m_scene(scene) {
        // Qt creates the widget's context when it is first shown, so the format has to be set
        // before that.
        setFormat(C3DRendererOpenGL::SurfaceFormat());
        resize(80, 60);
    }
    // Lets the test tell a missing context from a wrong picture; it is written on each paint.
    bool attached = false;

protected:
    void paintGL() override {
        // Qt has made the widget's context current by the time paintGL runs, so the processor is
        // attached here rather than in the constructor.
        m_processor.SetWindow(this);
        attached = m_processor.GetRenderer() != nullptr;
        if (!attached)
            return;
        m_processor.SetViewportSize(width(), height());
        m_processor.SetOrthographic();
        m_processor.SetBackgroundColor(C3DColor(0, 1, 0, 1));
        m_processor.Render(m_scene);
    }

private:
    // Not owned: the scene must outlive the view, which the test ensures by declaring it first.
    C3DFrame& m_scene;
    C3DSceneProcessor m_processor;
};

TEST_F(RendererGLTest, AViewWidgetShowsThePictureDrawnInItsOwnContext) {
    CProbeFrame square([] {
        glDisable(GL_LIGHTING);
        glColor3f(1, 0, 0);
        glRectf(-0.5f, -0.5f, 0.5f, 0.5f);
    });
    CSceneView view(square);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Grabbing renders the widget, so paintGL has run before attached is looked at. The grabbed
    // size equals the widget's 80 x 60 at a device pixel ratio of 1.
    const QImage shown = view.grabFramebuffer();
    ASSERT_TRUE(view.attached) << "no OpenGL context for the widget";
    ASSERT_EQ(shown.size(), QSize(80, 60));
    // At 30 pixels a unit the square reaches 15 pixels from the centre (40, 30), covering columns
    // 25 to 55 and rows 15 to 45; (2, 2) is background.
    EXPECT_EQ(shown.pixel(40, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, 0x00FF00u);
}

TEST(RasterTextTest, SetTextAppendsTheMissingGlyphsOnceAndKeepsAnEmptyTextOut) {
    // These cases use no fixture, so the application that fonts depend on is brought up here.
    platform::testing::EnsureWidgetsApplication();
    C3DRasterText text(L"Arial", 12, L"xy");
    EXPECT_FALSE(text.SetText(L""));
    EXPECT_TRUE(text.GetText().empty());
    EXPECT_TRUE(text.SetText(L"yx"));
    // An index is the character's position in the glyph set: in "xy", y is 1 and x is 0.
    EXPECT_EQ(text.GetGlyphIndices(), (std::vector<int32_t>{1, 0}));
    EXPECT_FALSE(text.SetText(L""));
    EXPECT_EQ(text.GetText(), L"yx") << "an empty text keeps the previous one";

    text.BuildLists();
    EXPECT_TRUE(text.AreListsBuilt()) << "also without a context";
    // Neither character is in the set, so both go to its end and take 2 and 3, while x and y keep
    // their indices. Lists built for the shorter set no longer cover it and count as not built.
    EXPECT_TRUE(text.SetText(L"ab"));
    EXPECT_EQ(text.GetGlyphSet(), L"xyab");
    EXPECT_EQ(text.GetGlyphIndices(), (std::vector<int32_t>{2, 3}));
    EXPECT_FALSE(text.AreListsBuilt()) << "the next Draw rebuilds";
    text.BuildLists();
    EXPECT_TRUE(text.SetText(L"yb"));
    EXPECT_TRUE(text.AreListsBuilt()) << "nothing new: the lists stay";

    C3DRasterText twice(L"Arial", 12, L"xy");
    // The missing character occurs twice but is appended once, so both places refer to index 2.
    twice.SetText(L"aa");
    EXPECT_EQ(twice.GetGlyphSet(), L"xya");
    EXPECT_EQ(twice.GetGlyphIndices(), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(twice.GetTextWidth(), -1) << "no context is current";
}

TEST(RasterTextTest, TheAnchorPointsWhereTheDirectionGoes) {
    // The expected anchors follow the signs of the direction: 1 for a negative x plus 2 for a
    // positive y, so (-5, 5) gives 3. A zero component adds nothing, which makes (0, 0) and (0,
    // -5) both 0.
    const struct {
        float to[2];
        int32_t anchor;
    } cases[] = {{{5, 5}, 2},  {{-5, 5}, 3}, {{5, -5}, 0}, {{-5, -5}, 1}, {{5, 0}, 0},
                 {{-5, 0}, 1}, {{0, 0}, 0},  {{0, 5}, 2},  {{0, -5}, 0},  {{0.5f, 5}, 2}};
    const float from[2] = {0, 0};
    for (const auto& c : cases) {
        C3DRasterText text(L"Arial", 12, L"");
        text.SetAnchorFromDirection(from, c.to);
        EXPECT_EQ(text.GetAnchor(), c.anchor) << c.to[0] << ", " << c.to[1];
    }
}

class RasterTextGLTest : public SceneGLTest {
protected:
    // The cache is one shared instance whose texts remember the context they were built in. It
    // goes before the base fixture is taken down, and the next test starts with an empty cache, on
    // which the exact count below relies.
    void TearDown() override {
        C3DRasterTextCache::DestroyInstance();
        SceneGLTest::TearDown();
    }
    // The pixels a text covers along one window axis, first and last.
    struct SSpan {
        // A negative first means that no pixel was taken; tests use it as their sign for "nothing
        // drawn". Both ends are inclusive.
        int first = -1, last = -1;
        void Take(int at) {
            first = first < 0 ? at : std::min(first, at);
            last = std::max(last, at);
        }
    };
    // The spans of the picture's white pixels in x and in y, window y upwards.
    std::pair<SSpan, SSpan> WhiteSpans() const {
        SSpan x, y;
        for (int row = 0; row < m_image.height(); ++row)
            for (int column = 0; column < m_image.width(); ++column)
                if (Pixel(column, row) == 0xFFFFFFu) {
                    x.Take(column);
                    // Image rows count from the top, window y from the bottom: in a 64 pixel
                    // picture row 0 becomes 63. The result can then be compared directly with
                    // points given to PlaceAt.
                    y.Take(m_image.height() - 1 - row);
                }
        return {x, y};
    }
};

TEST_F(RasterTextGLTest, TheCacheSharesOneTextPerSizeAndContextOnceDrawn) {
    ASSERT_PICTURE(16, 16);
    C3DRasterTextCache& cache = C3DRasterTextCache::GetInstance();
    CProbeFrame frame([&] {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        // A size of 2 and a null context are both refused, and neither leaves an entry behind.
        EXPECT_EQ(cache.GetText(2, context), nullptr);
        EXPECT_EQ(cache.GetText(12, nullptr), nullptr);
        C3DRasterText* text = cache.GetText(12, context);
        // A failed ASSERT here leaves only the probe; the count after Render is still checked.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(cache.GetText(12, context), text) << "not drawn yet, it is handed out again";
        text->SetText(L"1");
        text->Draw();
        EXPECT_EQ(text->GetBuildContext(), context);
        EXPECT_EQ(cache.GetText(12, context), text);
        EXPECT_EQ(cache.GetText(12, context), text);
        EXPECT_NE(cache.GetText(16, context), text);
        EXPECT_GT(text->GetTextWidth(), 0);
    });
    m_processor.Render(frame);
    // One text for size 12, however often it was asked for, and one for size 16.
    EXPECT_EQ(cache.GetCount(), 2u);
}

TEST_F(RasterTextGLTest, TheAnchorPlacesTheTextInItsQuadrantOfThePoint) {
    ASSERT_PICTURE(64, 64);
    m_processor.SetOrthographic();
    constexpr int kPoint = 32;
    const struct {
        int32_t anchor;
        int sx, sy; // the side of the point in x and y: -1, 0 (across it) or 1
    } cases[] = {{0, 1, -1}, {1, -1, -1}, {2, 1, 1}, {3, -1, 1}, {4, 0, 0}};
    for (const auto& c : cases) {
        int32_t placed[2] = {0, 0};
        CProbeFrame frame([&] {
            glDisable(GL_LIGHTING);
            C3DRasterText text(L"Arial", 12, L"0123456789");
            text.SetText(L"12");
            text.SetAnchor(c.anchor);
            const float point[3] = {kPoint, kPoint, 0.5f};
            text.PlaceAt(placed, point);
            text.Draw();
        });
        m_processor.Render(frame);
        const auto spans = WhiteSpans();
        const SSpan& x = spans.first;
        const SSpan& y = spans.second;
        // Must precede the side checks: an empty span has last = -1, which would pass for a text
        // left of or below the point.
        ASSERT_GE(x.first, 0) << "anchor " << c.anchor << ": no text drawn";
        // Which side of the point the text's pixels lie on, judged by where they start and end rather
        // than by their centre, which moves with the font's proportions; a glyph's bearing may reach a
        // pixel across the point.
        const auto side = [](const SSpan& span) {
            // With the point at 32, a span from 33 to 45 gives 1, one from 20 to 32 gives -1, and
            // one from 26 to 38 gives 0.
            return span.first >= kPoint - 1 ? 1 : span.last <= kPoint ? -1 : 0;
        };
        const auto where = [&] {
            return "anchor " + std::to_string(c.anchor) + ": x " + std::to_string(x.first) + " to " +
                   std::to_string(x.last) + ", y " + std::to_string(y.first) + " to " +
                   std::to_string(y.last);
        };
        EXPECT_EQ(side(x), c.sx) << where();
        EXPECT_EQ(side(y), c.sy) << where();
    }
}

TEST_F(RasterTextGLTest, CharactersAbove127ButMicroAreDrawnByTheirLowSevenBits) {
    ASSERT_PICTURE(64, 64);
    m_processor.SetOrthographic();
    const auto picture = [&](const std::wstring& shown) {
        CProbeFrame frame([&] {
            glDisable(GL_LIGHTING);
            C3DRasterText text(L"Arial", 16, L"");
            text.SetText(shown);
            int32_t placed[2] = {0, 0};
            const float point[3] = {32, 32, 0.5f};
            text.PlaceAt(placed, point);
            text.Draw();
        });
        m_processor.Render(frame);
        // The next call draws into the same image, so each picture is returned as a copy of its
        // own.
        return m_image.copy();
    };
    // 0xE1 is drawn as 0x61, 'a'; µ (0xB5) keeps its own glyph rather than that of 0x35, '5'.
    EXPECT_EQ(picture(L"\u00E1"), picture(L"a"));
    EXPECT_NE(picture(L"\u00B5"), picture(L"5"));
    // Guards the comparisons above: if nothing were drawn, all pictures would be equal and the
    // first check would pass for no reason.
    EXPECT_NE(picture(L"a"), picture(L"5"));
}

// A text placed in the view is drawn inside the place recorded for the check of texts a person cannot read
// whole, clear of the view's edges, moved in from them where its point lies on them; one that the view is
// too narrow or too low for, or that would run into a text drawn before it, is left out: neither drawn nor
// recorded.
TEST_F(RasterTextGLTest, APlacedTextIsDrawnWhereItIsRecordedOrLeftOutWithoutRoom) {
    constexpr int kSide = 64;
    ASSERT_PICTURE(kSide, kSide);
    m_processor.SetOrthographic();
    const std::wstring label = L"x [\u00B5m]";
    const struct {
        const char* name;
        int viewWidth, viewHeight;
        float at;
        bool textBefore, drawn;
    } cases[] = {{"room", kSide, kSide, 4, false, true},
                 {"at the view's lower left corner", kSide, kSide, 0, false, true},
                 {"at the view's upper right corner", kSide, kSide, kSide, false, true},
                 {"narrow view", 20, kSide, 4, false, false},
                 {"low view", kSide, 8, 4, false, false},
                 {"a text there before", kSide, kSide, 4, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeFrame frame([&] {
            glDisable(GL_LIGHTING);
            // Shrinks the view for the texts alone; the picture stays 64 x 64, and the full
            // viewport is put back before the frame ends.
            glViewport(0, 0, c.viewWidth, c.viewHeight);
            const float point[3] = {c.at, c.at, 0.5f};
            int32_t placed[2] = {0, 0};
            C3DRasterText before(L"Arial", 12, L"");
            // The earlier text takes the same point and anchor, so the label would run into it. It
            // is blue to keep it out of the white spans, though it is recorded like any other.
            if (c.textBefore && before.SetText(L"12")) {
                before.SetColor(0, 0, 1, 1);
                before.SetAnchor(C3DRasterText::kAboveRight);
                before.PlaceAt(placed, point);
                before.Draw();
            }
            C3DRasterText text(L"Arial", 12, L"");
            text.SetText(label);
            text.SetAnchor(C3DRasterText::kAboveRight);
            text.PlaceAt(placed, point);
            text.Draw();
            glViewport(0, 0, kSide, kSide);
        });
        m_processor.Render(frame);
        const auto [x, y] = WhiteSpans();
        const std::vector<C3DDrawnTexts::SText>& recorded = C3DDrawnTexts::Get();
        const auto labelled =
            std::find_if(recorded.begin(), recorded.end(),
                         [&](const C3DDrawnTexts::SText& text) { return text.text == label; });
        // The count is exact for each case, so the record must start afresh with each picture.
        // With a text there before, 0 + 1 = 1: the earlier text alone.
        EXPECT_EQ(recorded.size(), size_t(c.drawn) + size_t(c.textBefore));
        if (!c.drawn) {
            EXPECT_LT(x.first, 0) << "drawn from x " << x.first << " to " << x.last;
            EXPECT_EQ(labelled, recorded.end());
            continue;
        }
        ASSERT_NE(labelled, recorded.end());
        const QRect place = labelled->place;
        ASSERT_GE(x.first, 0) << "nothing drawn";
        // This rectangle covers pixels 1 to 62 both ways, one clear of each edge.
        EXPECT_TRUE(QRect(1, 1, kSide - 2, kSide - 2).contains(place))
            << place.x() << ", " << place.y() << " " << place.width() << " x " << place.height();
        EXPECT_GE(x.first, place.left());
        EXPECT_LE(x.last, place.right());
        // The recorded place counts y upwards, so QRect's top, its smallest y, is the lower edge
        // on screen. QRect's right and bottom are inclusive, as are the spans' ends.
        EXPECT_GE(y.first, place.top());
        EXPECT_LE(y.last, place.bottom());
    }
}

} // namespace
