/*
 * Checks scale bars, axes and the colour bar, first by plain arithmetic on spacings, labels and
 * rectangles, then by what they draw. The drawing tests mostly use OpenGL's feedback mode, which
 * counts lines, polygons and glyph bitmaps instead of judging pixels, so expected numbers can be
 * worked out from the tick spacing and the label texts. They need ASSERT_PICTURE and a projection
 * before anything is drawn. The colour bar alone is judged by its pixels.
 */
#include "render3d/core/Rect3D.h"
#include "render3d/scene/Axis.h"
#include "render3d/scene/RasterText.h"
#include "render3d/scene/ScaleBar.h"
#include "render3d/scene/tests/SceneGL.h"

#include <GL/gl.h>
#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ScaleBarTest, SpacingsAreOneTwoOrFiveTimesAPowerOfTen) {
    const struct {
        double range, major, minor;
    } cases[] = {{1, 0.2, 0.1}, {10, 2, 1}, {0, 1, 0.2}, {7, 2, 1}, {5, 1, 0.2}, {20, 5, 1}, {40, 10, 1}};
    for (const auto& c : cases) {
        double major = 0, minor = 0;
        // The range is divided by the 5 passed here and rounded up to the next step of 1, 2 or 5:
        // 7 / 5 = 1.4 gives 2, 20 / 5 = 4 gives 5, and 40 / 5 = 8 gives 10. A range of zero has no
        // such quotient and gets 1 and 0.2.
        C3DScaleBar::NiceSpacing(c.range, 5, major, minor);
        EXPECT_DOUBLE_EQ(major, c.major) << c.range;
        EXPECT_DOUBLE_EQ(minor, c.minor) << c.range;
    }
    C3DScaleBar bar;
    bar.SetMaximum(10);
    EXPECT_DOUBLE_EQ(bar.GetMajorSpacing(), 2) << "a new range recomputes the spacing";
    // With automatic spacing the range of 1 would bring the major spacing down to 0.2, so an
    // unchanged 2 shows that it is held.
    bar.SetAutomaticSpacing(false);
    bar.SetMaximum(1);
    EXPECT_DOUBLE_EQ(bar.GetMajorSpacing(), 2) << "unless the spacing is fixed";
}

TEST(ScaleBarTest, LabelsDropTrailingZeros) {
    const std::pair<double, const wchar_t*> cases[] = {{0.5, L"0.5"}, {3.0, L"3"}, {1.25, L"1.25"},
                                                       {-2.0, L"-2"}, {10, L"10"}, {0.05, L"0.05"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(C3DScaleBar::FormatLabel(value), text) << value;
}

TEST(ScaleBarTest, ARectangleHasEdgesTranslationsAndASignedDistance) {
    const C3DRect rect({0, 0, 0}, {2, 0, 0}, {0, 0, 1});
    EXPECT_EQ(rect.corners[2], C3DVector(2, 0, 1)) << "the corner plus both edges";
    EXPECT_EQ(rect.GetEdge(0, false), C3DVector(2, 0, 0));
    // The flag asks for the edge at unit length: (2, 0, 0) becomes (1, 0, 0).
    EXPECT_EQ(rect.GetEdge(0, true), C3DVector(1, 0, 0));
    // Edge 3 closes the outline, from the fourth corner (0, 0, 1) back to the first. An index past
    // it gives the zero vector.
    EXPECT_EQ(rect.GetEdge(3, false), C3DVector(0, 0, -1));
    EXPECT_EQ(rect.GetEdge(4, false), C3DVector(0, 0, 0));
    EXPECT_EQ(rect.Translated({0, 1, 0}).TranslatedBack({0, 1, 0}).corners, rect.corners);
    // The rectangle lies in the plane y = 0, so the distance is 3 on either side. Which side is
    // positive is left open; the two must merely have opposite signs.
    EXPECT_DOUBLE_EQ(std::abs(rect.DistanceToPlane({5, 3, 5})), 3.0);
    EXPECT_DOUBLE_EQ(rect.DistanceToPlane({5, 3, 5}), -rect.DistanceToPlane({5, -3, 5}));
}

TEST(ScaleBarTest, AnArrowSizeMustBePositiveInBoth) {
    C3DAxis axis;
    // One bad value rejects the whole call, so the valid 1 beside it must not be taken over and
    // both defaults remain.
    axis.SetArrowSize(0, 1);
    axis.SetArrowSize(1, -1);
    EXPECT_EQ(axis.GetArrowLength(), 0.05f);
    EXPECT_EQ(axis.GetArrowDiameter(), 0.025f);
    axis.SetArrowSize(0.2f, 0.1f);
    EXPECT_EQ(axis.GetArrowLength(), 0.2f);
}

class ScaleBarGLTest : public SceneGLTest {
protected:
    void TearDown() override {
        C3DRasterTextCache::DestroyInstance();
        SceneGLTest::TearDown();
    }
    // The bar upright in the middle of an orthographic view of 2 x 2 units, 200 pixels a unit.
    SFeedback DrawnBar(float length) {
        C3DScaleBar bar;
        bar.SetEnd({0, length, 0});
        bar.SetMinimum(0);
        bar.SetMaximum(1);
        bar.SetLabels(true);
        bar.SetFontSize(12);
        return FeedbackOf([&] {
            // Moves the bar down by half a unit, which centres a bar of length 1, and back to a
            // depth inside the view.
            glTranslatef(0, -0.5f, -1);
            bar.Draw();
        });
    }
};

TEST_F(ScaleBarGLTest, FromZeroToOneFiveMajorTicksAndTheEndLabelled) {
    ASSERT_PICTURE(400, 400);
    m_processor.SetOrthographic();
    const SFeedback drawn = DrawnBar(1);
    EXPECT_EQ(drawn.lines, 5 + 10 + 1) << "five major, ten minor and the end tick";
    EXPECT_EQ(drawn.bitmaps, 4 * 3 + 1) << "0.2 to 0.8, then 1; the start has no label";
    // At 0.1 units the bar is 20 pixels long and its major ticks stand 4 pixels apart, too close
    // for labels 12 pixels high. The ticks themselves are all still drawn.
    const SFeedback crowded = DrawnBar(0.1f);
    EXPECT_EQ(crowded.lines, 16);
    EXPECT_EQ(crowded.bitmaps, 0) << "labels that would overlap are left out";
}

TEST_F(ScaleBarGLTest, AnAxisOfLengthZeroDrawsNothingAndAnotherItsLineArrowScaleAndName) {
    ASSERT_PICTURE(400, 400);
    m_processor.SetOrthographic();
    C3DAxis axis;
    axis.SetEnd({0, 0, 0});
    axis.SetMaximum(1);
    const SFeedback none = FeedbackOf([&] {
        glTranslatef(0, 0, -1);
        axis.Draw();
    });
    EXPECT_EQ(none.lines + none.polygons + none.bitmaps, 0);

    axis.SetEnd({0, 1, 0});
    // The name stands beyond the scale's end label, as in the coordinate system.
    axis.SetExtension(0.1f);
    axis.SetFontSize(12);
    axis.SetName(L"z");
    axis.SetUnit(L"µm");
    axis.SetNameShown(true);
    axis.GetScaleBar().SetLabels(true);
    const SFeedback drawn = FeedbackOf([&] {
        glTranslatef(0, -0.5f, -1);
        axis.Draw();
    });
    EXPECT_EQ(drawn.lines, 1 + 16) << "the line and its scale";
    // A lower bound, as the number of facets is not fixed by this test.
    EXPECT_GE(drawn.polygons, 8) << "the cone and its base";
    // Each character is one bitmap, the blank included: 13 for the scale and 6 for the name with
    // its unit.
    EXPECT_EQ(drawn.bitmaps, 13 + 6) << "the scale's labels and \"z [µm]\"";

    // The texts share one raster text: a name of nothing writes nothing, not the label drawn before.
    axis.SetName(L"");
    axis.SetUnit(L"");
    const SFeedback bare = FeedbackOf([&] {
        glTranslatef(0, -0.5f, -1);
        axis.Draw();
    });
    EXPECT_EQ(bare.bitmaps, 13) << "the scale's labels alone";
}

// An axis whose end lies near an edge of the view, its label running towards that edge: the label is
// drawn whole inside the view, every glyph of "x [µm]", the last one ending before the edge.
TEST_F(ScaleBarGLTest, AnAxisNameNearAnEdgeOfTheViewIsDrawnWholeInsideIt) {
    constexpr int kSide = 400;
    ASSERT_PICTURE(kSide, kSide);
    m_processor.SetOrthographic();
    const std::wstring label = L"x [\u00B5m]";
    QFont face(QStringLiteral("Arial"));
    face.setPixelSize(12);
    // Same face and pixel size as the axis name, to learn how far glyphs reach above and below the
    // baseline, which the feedback doesn't tell.
    const QFontMetrics font(face);
    const struct {
        const char* edge;
        C3DVector end;
    } cases[] = {{"right", {0.95f, -0.1f, 0}},
                 {"left", {-0.95f, -0.1f, 0}},
                 {"top", {0.1f, 0.95f, 0}},
                 {"bottom", {0.1f, -0.95f, 0}}};
    for (const auto& at : cases) {
        SCOPED_TRACE(at.edge);
        C3DAxis axis;
        axis.SetEnd(at.end);
        axis.SetArrow(false);
        axis.SetScale(false);
        axis.SetFontSize(12);
        axis.SetName(L"x");
        axis.SetUnit(L"\u00B5m");
        axis.SetNameShown(true);
        ASSERT_EQ(axis.GetLabel(), label);
        int width = 0;
        const SFeedback drawn = FeedbackOf([&] {
            // Measured inside the probe because the width is -1 without a current context. The
            // text is not drawn, so it adds no bitmaps to the count.
            C3DRasterText measure(L"Arial", 12, label);
            measure.SetText(label);
            width = measure.GetTextWidth();
            glTranslatef(0, 0, -1);
            axis.Draw();
        });
        // OpenGL ignores a bitmap whose raster position is clipped, so a full count shows that no
        // glyph was lost at the edge. It also has to hold before front() is used on the list.
        ASSERT_EQ(drawn.bitmapCorners.size(), label.size()) << "a glyph for each character";
        // The glyphs stand on the baseline at the first one's raster position, their descenders below.
        const float left = drawn.bitmapCorners.front()[0];
        const float baseline = drawn.bitmapCorners.front()[1];
        EXPECT_GE(left, 0.0f);
        EXPECT_LE(left + float(width), float(kSide));
        EXPECT_GE(baseline - float(font.descent()), 0.0f);
        EXPECT_LE(baseline + float(font.ascent()), float(kSide));
    }
}

TEST_F(ScaleBarGLTest, TheColourBarRunsFromTheFirstEntryAtTheStartToTheLastAtTheEnd) {
    ASSERT_PICTURE(100, 100);
    m_processor.SetOrthographic();
    std::vector<uint32_t> entries(256);
    for (uint32_t i = 0; i < 256; ++i)
        entries[i] = i < 128 ? 0x000000FFu : 0x00FF0000u; // blue, then red (bytes blue, green, red)
    C3DColorTable table;
    // A table of other than 256 entries is refused, and so is a null pointer.
    EXPECT_FALSE(table.Load(255, entries.data()));
    EXPECT_FALSE(table.Load(256, nullptr));
    ASSERT_TRUE(table.Load(256, entries.data()));
    // The entry was given as 0x000000FF; loading sets its top byte to 0xFF.
    EXPECT_EQ(table.GetEntries()[0], 0xFF0000FFu) << "opaque";
    table.SetRect(C3DRect({0.5f, 0.8f, -1}, {-0.5f, 0.8f, -1}, {-0.5f, -0.8f, -1}, {0.5f, -0.8f, -1}));
    CProbeFrame frame([&] { table.Draw(); });
    m_processor.Render(frame);
    // At 50 pixels a unit the bar spans rows 10 to 90. Row 80 lies about 12% along it, near entry
    // 30 and so blue; row 20 lies about 87% along, near entry 222, past the change to red at 128.
    EXPECT_EQ(Pixel(50, 80), 0x0000FFu) << "the start (fourth corner, bottom) shows the first entry";
    EXPECT_EQ(Pixel(50, 20), 0xFF0000u) << "the end (first corner, top) the last";
}

} // namespace
