/*
 * Checks the link between a viewer, the decorator drawn over its picture and the window that shows
 * both. MakeViewer builds a viewer around a 100 x 100 preview and attaches a decorator, after
 * which the tests either count repaints or pass mouse events straight to the decorator. The
 * one-slice decorator turns a window point into a relative image point, asks the preview for the
 * values there and writes them to the host. The preview records each request, so both ends of that
 * path can be compared.
 */
#include "viewer/appviewer/App_ViewerDecorator.h"

#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_Viewer.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/ArrayPreView.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include "foundation/gui/RectHelpers.h"

#include <QPixmap>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The count lives with the test and not in the decorator, so it can still be read after the
// decorator is deleted.
struct CountingDecorator : CApp_ViewerDecorator {
    explicit CountingDecorator(int& draws) : m_draws(draws) {}
    void Draw(CDC&) override { ++m_draws; }
    void OnUpdate(const std::vector<uint32_t>&) override {}
    int& m_draws;
};

class App_ViewerDecoratorTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        m_preview = std::make_unique<ArrayPreView>(std::vector<CNDDimensionSingle>{
            MakeDimension(NDKind::X, 100, 100e-6, L"m"), MakeDimension(NDKind::Y, 100, 100e-6, L"m")});
        m_window.resize(400, 200);
        m_window.SetViewer(&m_layouter);
    }
    void TearDown() override {
        // The window lets go of the layouter here, before the fixture's members are destroyed.
        m_window.SetViewer(nullptr);
        WindowFixture::TearDown();
    }
    // A viewer with its picture in the square of that client area.
    std::unique_ptr<CApp_Viewer_OneSlice> MakeViewer(const RECT& client, CApp_ViewerDecorator* decorator) {
        auto viewer = std::make_unique<CApp_Viewer_OneSlice>(m_preview.get(), true, CLSubject());
        viewer->SetParameterIds(m_host.dataStatus, m_host.channels, 0, 0, 0, 0);
        m_host.GetOwnChangeManager().AddObserver(viewer.get());
        viewer->SetWindow(&m_window);
        viewer->SetDecorator(decorator);
        viewer->SetClientRect(true, client);
        viewer->UpdateWithoutIds();
        return viewer;
    }

    ViewerHost m_host;
    RecordingLayouter m_layouter;
    CApp_ViewerWnd m_window{false, false};
    std::unique_ptr<ArrayPreView> m_preview;
};

TEST_F(App_ViewerDecoratorTest, TwoViewersOfOneDecoratorBothRepaintOnAChange) {
    int draws = 0;
    CountingDecorator decorator(draws);
    auto left = MakeViewer(RECT{0, 0, 200, 200}, &decorator);
    auto right = MakeViewer(RECT{200, 0, 400, 200}, &decorator);
    // Forgets what was drawn while the viewers were built, so that only the repaints caused by
    // NotifyChanged are counted.
    m_layouter.drawnClips.clear();

    decorator.NotifyChanged();
    ASSERT_EQ(m_layouter.drawnClips.size(), 2u);
    // Either order of the two repaints passes. As the rectangles differ and there are exactly two
    // clips, each viewer must have repainted once.
    EXPECT_TRUE(m_layouter.drawnClips[0] == left->GetImageRect() ||
                m_layouter.drawnClips[1] == left->GetImageRect());
    EXPECT_TRUE(m_layouter.drawnClips[0] == right->GetImageRect() ||
                m_layouter.drawnClips[1] == right->GetImageRect());
}

TEST_F(App_ViewerDecoratorTest, ADeletedDecoratorIsNoLongerDrawn) {
    int draws = 0;
    auto decorator = std::make_unique<CountingDecorator>(draws);
    auto viewer = MakeViewer(RECT{0, 0, 200, 200}, decorator.get());
    // Shows that the decorator was drawn while it lived; otherwise an unchanged count after its
    // deletion would prove nothing.
    ASSERT_GT(draws, 0);
    decorator.reset();
    const int before = draws;
    m_window.DrawOnWindow([&](CDC& dc) { viewer->Paint(dc); });
    EXPECT_EQ(draws, before);
    EXPECT_EQ(viewer->GetInteractor(), nullptr);
}

TEST_F(App_ViewerDecoratorTest,
       TheOneSliceDecoratorWritesTheValuesUnderTheMouseAndOutsideThePictureThoseOfNoPoint) {
    CApp_ViewerDecorator_OneSlice decorator;
    decorator.SetDataAtMouseId(m_host.dataAtMouse);
    m_host.GetOwnChangeManager().AddObserver(&decorator);
    auto viewer = MakeViewer(RECT{0, 0, 200, 200}, &decorator);
    ASSERT_TRUE(viewer->GetImageRect() == (RECT{0, 0, 200, 200}));
    ASSERT_EQ(viewer->GetInteractor(), &decorator);
    const RECT client = m_window.GetClientRect();

    decorator.OnMouseMove(&m_window, client, 0, POINT{50, 100});
    ASSERT_EQ(m_preview->m_axesCalls.size(), 1u);
    // The picture is 200 pixels wide and high, so (50, 100) becomes 50 / 200 = 0.25 and 100 / 200
    // = 0.5.
    EXPECT_DOUBLE_EQ(m_preview->m_axesCalls[0].x, 0.25);
    EXPECT_DOUBLE_EQ(m_preview->m_axesCalls[0].y, 0.5);
    EXPECT_TRUE(m_preview->m_axesCalls[0].withCoordinates);
    auto written = m_host.Get<CApp_StatusBarWnd::SPositionalData>(m_host.dataAtMouse);
    ASSERT_EQ(written.m_positionalValues.size(), 1u);
    EXPECT_DOUBLE_EQ(written.m_positionalValues[0].m_value, 0.25);

    // The right edge lies outside the picture.
    decorator.OnMouseMove(&m_window, client, 0, POINT{200, 100});
    ASSERT_EQ(m_preview->m_axesCalls.size(), 2u);
    EXPECT_DOUBLE_EQ(m_preview->m_axesCalls[1].x, 0.0);
    EXPECT_DOUBLE_EQ(m_preview->m_axesCalls[1].y, 0.0);
    EXPECT_FALSE(m_preview->m_axesCalls[1].withCoordinates);
    written = m_host.Get<CApp_StatusBarWnd::SPositionalData>(m_host.dataAtMouse);
    EXPECT_EQ(written, decorator.GetDataAtMouse());
    EXPECT_DOUBLE_EQ(written.m_positionalValues[0].m_value, -1.0);
}

TEST_F(App_ViewerDecoratorTest, ThePointerLeavingTheWindowWritesTheValuesOfNoPoint) {
    CApp_ViewerDecorator_OneSlice decorator;
    decorator.SetDataAtMouseId(m_host.dataAtMouse);
    m_host.GetOwnChangeManager().AddObserver(&decorator);
    auto viewer = MakeViewer(RECT{0, 0, 200, 200}, &decorator);
    ASSERT_EQ(viewer->GetInteractor(), &decorator);
    decorator.OnMouseMove(&m_window, m_window.GetClientRect(), 0, POINT{50, 100});
    ASSERT_DOUBLE_EQ(
        m_host.Get<CApp_StatusBarWnd::SPositionalData>(m_host.dataAtMouse).m_positionalValues[0].m_value,
        0.25);

    decorator.OnMouseLeave();
    // Leaving takes the same way as a point outside the picture: one more request without
    // coordinates, whose -1 replaces the 0.25.
    ASSERT_EQ(m_preview->m_axesCalls.size(), 2u);
    EXPECT_FALSE(m_preview->m_axesCalls[1].withCoordinates);
    EXPECT_DOUBLE_EQ(
        m_host.Get<CApp_StatusBarWnd::SPositionalData>(m_host.dataAtMouse).m_positionalValues[0].m_value,
        -1.0);
}

TEST_F(App_ViewerDecoratorTest, TheOneSliceDecoratorShowsItsCursorOverThePictureOnly) {
    CApp_ViewerDecorator_OneSlice decorator;
    auto viewer = MakeViewer(RECT{0, 0, 200, 200}, &decorator);
    viewer->GetInteractor();
    const RECT client = m_window.GetClientRect();
    // Checks the resource by itself, so that a cursor picture missing from the build shows up as
    // such.
    EXPECT_FALSE(QPixmap(":/viewer/appviewer/cursor1208.xpm").isNull());
    EXPECT_TRUE(decorator.OnSetCursor(&m_window, client, 1, 0x200, POINT{100, 100}));
    EXPECT_EQ(m_window.cursor().shape(), Qt::BitmapCursor);
    EXPECT_NE(m_window.cursor().shape(), Qt::ArrowCursor);
    // The window is 400 wide and the picture fills its left half, so x = 300 is inside the window
    // but off the picture. The decorator still answers true there, having set the arrow itself.
    EXPECT_TRUE(decorator.OnSetCursor(&m_window, client, 1, 0x200, POINT{300, 100}));
    EXPECT_EQ(m_window.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
