/*
 * Draws slices from an in-memory array through a one-slice viewer into a small window and checks
 * the pixels, the image rectangle and the fetches that result. Show builds the chain: the preview
 * supplies samples, the viewer observes the host's parameters and paints the window's surface. A
 * test then changes a host parameter, which reaches the viewer through the change manager, and
 * compares pixels with fixed colours. The preview's record of renders is checked too, since a
 * needless fetch can leave the picture looking the same.
 */
#include "viewer/appviewer/App_Viewer.h"

#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/ArrayPreView.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include "foundation/gui/RectHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Blue and red occur nowhere in the preview's grey table, so a background or marker pixel can't be
// mistaken for a sample.
constexpr COLORREF kBackground = RGB(0, 0, 200);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMarker = RGB(255, 0, 0);

// One micrometre per element, so the physical aspect equals that of the element counts.
std::vector<CNDDimensionSingle> Micrometres(uint32_t width, uint32_t height) {
    return {MakeDimension(NDKind::X, width, width * 1e-6, L"m"),
            MakeDimension(NDKind::Y, height, height * 1e-6, L"m")};
}

class App_ViewerTest : public WindowFixture {
protected:
    // The viewer gets its parameter ids before it is added as an observer, so a change can't reach
    // it while it has none. Window, background and area follow, and the update comes last, when
    // all of them are in place.
    void Show(std::vector<CNDDimensionSingle> dimensions, int size, bool drawAtOnce = true,
              uint16_t value = 4095) {
        m_preview = std::make_unique<ArrayPreView>(std::move(dimensions), value);
        m_window.resize(size, size);
        m_viewer = std::make_unique<CApp_Viewer_OneSlice>(m_preview.get(), drawAtOnce, CLSubject());
        m_viewer->SetParameterIds(m_host.dataStatus, m_host.channels, m_host.position, m_host.progress,
                                  m_host.childSize, m_host.enabled);
        m_host.GetOwnChangeManager().AddObserver(m_viewer.get());
        m_viewer->SetWindow(&m_window);
        m_viewer->SetBackgroundColor(kBackground);
        m_viewer->SetClientRect(true, RECT{0, 0, size, size});
        m_viewer->UpdateWithoutIds();
    }
    COLORREF Pixel(int x, int y) const { return PixelAt(m_window.GetSurface(), x, y); }

    ViewerHost m_host;
    CApp_ViewerWnd m_window{false, false};
    std::unique_ptr<ArrayPreView> m_preview;
    // Declared last and so destroyed first, since it was given plain pointers to the preview and
    // the window.
    std::unique_ptr<CApp_Viewer_OneSlice> m_viewer;
};

TEST_F(App_ViewerTest, ASliceIsFittedWithItsPhysicalAspectAndCentredWithMarginsOfTheBackground) {
    Show(Micrometres(512, 256), 400);
    // 400 wide by 400 * 256 / 512 = 200 high; the 200 rows left over are split into 100 above and
    // 100 below.
    EXPECT_TRUE(m_viewer->GetImageRect() == (RECT{0, 100, 400, 300}));
    const CSize written = m_host.Get<CSize>(m_host.childSize);
    EXPECT_EQ(written.cx, 400);
    EXPECT_EQ(written.cy, 200);
    // Right and bottom are exclusive: rows 99 and 300 are margin, rows 100 and 299 picture.
    EXPECT_EQ(Pixel(200, 99), kBackground);
    EXPECT_EQ(Pixel(200, 300), kBackground);
    EXPECT_EQ(Pixel(200, 100), kWhite);
    EXPECT_EQ(Pixel(399, 299), kWhite);
    ASSERT_FALSE(m_preview->m_renders.empty());
    EXPECT_EQ(m_preview->m_renders.back().lastLine, 255);
    // Each render call must be paired with one release.
    EXPECT_EQ(m_preview->m_releases, int(m_preview->m_renders.size()));
}

TEST_F(App_ViewerTest, TheDisplaySizeFollowsTheUnitsAndLengthsOfTheSlice) {
    struct Case {
        std::vector<CNDDimensionSingle> dimensions;
        int area;
        SIZE shown;
    };
    // In the first case 100 elements against 512, spread over 1024 pixels, give a height of 1024 *
    // 100 / 512 = 200.
    const Case cases[] = {
        // Time against space: the element counts give the aspect.
        {{MakeDimension(NDKind::X, 512, 512e-6, L"m"), MakeDimension(NDKind::T, 100, 10.0, L"s")},
         1024,
         {1024, 200}},
        // A length of 0 takes the other's: square.
        {{MakeDimension(NDKind::X, 512, 0.0, L"m"), MakeDimension(NDKind::Y, 256, 10e-6, L"m")},
         400,
         {400, 400}},
        {Micrometres(300, 300), 200, {200, 200}},
    };
    for (const Case& c : cases) {
        Show(c.dimensions, c.area);
        EXPECT_EQ(m_viewer->GetDisplaySize().cx, c.shown.cx) << c.area;
        EXPECT_EQ(m_viewer->GetDisplaySize().cy, c.shown.cy) << c.area;
        // The next Show replaces the viewer, so this one leaves the observers while it still
        // exists.
        m_host.GetOwnChangeManager().RemoveObserver(m_viewer.get());
    }
}

TEST_F(App_ViewerTest, TheEnabledParameterAloneNeitherFetchesNorBlanksThePicture) {
    Show(Micrometres(400, 400), 400);
    const size_t renders = m_preview->m_renders.size();
    m_host.Set(m_host.enabled, false);
    EXPECT_EQ(m_preview->m_renders.size(), renders);
    EXPECT_TRUE(m_viewer->IsPictureValid());
    EXPECT_EQ(Pixel(200, 200), kWhite);
}

TEST_F(App_ViewerTest, WithoutDrawingAtOnceAPositionChangeShowsTheBackgroundUntilThePendingDraw) {
    Show(Micrometres(400, 400), 400, false);
    EXPECT_TRUE(m_preview->m_renders.empty());
    EXPECT_EQ(Pixel(200, 200), kBackground);
    m_window.DrawOnWindow([&](CDC& dc) { m_viewer->DrawUpdate(dc, true); });
    EXPECT_EQ(Pixel(200, 200), kWhite);

    m_host.Set(m_host.position, Coordinates({{L"z", 3}}));
    EXPECT_EQ(Pixel(200, 200), kBackground);
    // The change has only blanked the picture: the one render is still that of the first
    // DrawUpdate.
    EXPECT_EQ(m_preview->m_renders.size(), 1u);
    m_window.DrawOnWindow([&](CDC& dc) { m_viewer->DrawUpdate(dc, true); });
    EXPECT_EQ(m_preview->m_renders.size(), 2u);
    EXPECT_EQ(Pixel(200, 200), kWhite);
}

TEST_F(App_ViewerTest, ProgressForTheShownPositionAddsRowsBelowWithoutClearingThemOrTheMargins) {
    std::vector<CNDDimensionSingle> dimensions = Micrometres(400, 200);
    // Set before Show, so that z 0 is the shown position from the first draw.
    m_host.Set(m_host.position, Coordinates({{L"z", 0}}));
    Show(dimensions, 400, true, 0);
    ASSERT_TRUE(m_viewer->GetImageRect() == (RECT{0, 100, 400, 300}));
    // Paints the upper margin without the viewer's knowledge; the red survives only if the partial
    // draws leave the margin alone.
    m_window.DrawOnWindow([](CDC& dc) { dc.FillSolidRect(RECT{0, 0, 400, 100}, kMarker); });

    m_preview->SetRows(0, 49, 4095);
    m_host.Set(m_host.progress, Coordinates({{L"z", 0}, {L"y", 50}}));
    EXPECT_EQ(m_preview->m_renders.back().firstLine, 0);
    EXPECT_EQ(m_preview->m_renders.back().lastLine, 49);
    EXPECT_EQ(Pixel(200, 120), kWhite);
    EXPECT_EQ(Pixel(200, 160), kBlack);

    m_preview->SetRows(0, 199, 4095);
    m_host.Set(m_host.progress, Coordinates({{L"z", 0}, {L"y", 100}}));
    // The fetch begins at 49, the last line already drawn, not at 50.
    EXPECT_EQ(m_preview->m_renders.back().firstLine, 49);
    EXPECT_EQ(m_preview->m_renders.back().lastLine, 99);
    EXPECT_EQ(Pixel(200, 120), kWhite);
    EXPECT_EQ(Pixel(200, 190), kWhite);
    EXPECT_EQ(Pixel(200, 260), kBlack);
    EXPECT_EQ(Pixel(200, 50), kMarker);

    // Progress of another position changes nothing shown.
    const size_t renders = m_preview->m_renders.size();
    m_host.Set(m_host.progress, Coordinates({{L"z", 1}, {L"y", 200}}));
    EXPECT_EQ(m_preview->m_renders.size(), renders);
    EXPECT_EQ(Pixel(200, 260), kBlack);
}

TEST_F(App_ViewerTest, ARefusedSliceLeavesTheViewerBlank) {
    Show(Micrometres(400, 400), 400);
    ASSERT_EQ(Pixel(200, 200), kWhite);
    const int releases = m_preview->m_releases;
    m_preview->m_refuse = true;
    m_host.Set(m_host.dataStatus, 1u);
    EXPECT_FALSE(m_viewer->IsPictureValid());
    EXPECT_EQ(Pixel(200, 200), kBackground);
    // A refused render is released as well.
    EXPECT_EQ(m_preview->m_releases, releases + 1);
}

} // namespace
