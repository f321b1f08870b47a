#include "render3d/scene/MIVPaneImaging.h"

#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVPaneWindow.h"
#include "render3d/scene/MIVOpenGLWnd.h"
#include "render3d/scene/TargetFinderMarker.h"
#include "viewer/core/TargetFinder.h"

#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(MIVPaneImagingTest, APrintedPaneGoesThroughABitmapOfAtMost2000PixelsASideAndThreeMillionInAll) {
    const std::array<std::array<int32_t, 4>, 6> cases{{
        {3000, 1000, 2000, 666},
        {1000, 3000, 666, 2000},
        {1500, 1500, 1500, 1500},
        {2000, 1500, 2000, 1500},
        {1900, 1900, 1732, 1732},
        {0, 100, 0, 0},
    }};
    for (const auto& c : cases) {
        const SIZE size = CMIVPaneImaging::PrintBitmapSize(c[0], c[1]);
        EXPECT_EQ((std::array{size.cx, size.cy}), (std::array{c[2], c[3]})) << c[0] << " x " << c[1];
    }
}

TEST(MIVPaneImagingTest, ThePictureKindFollowsTheRenderingMethodAndTheCytofluorogramFlag) {
    struct SCase {
        int32_t rendering;
        uint32_t flag;
        bool is3D;
    };
    for (const SCase& c :
         {SCase{eRender2D, 0, false}, SCase{eRender25D, 0, true}, SCase{eRender3D, 0, true},
          SCase{eRender2D, CMIVState::kFlagCyto3D, true}, SCase{eRender2D, CMIVState::kFlagCyto2D, false}}) {
        const CMIVPaneImaging pane(CMIVPaneDescr{0, 1, eCalcRawData, 1, c.flag, c.rendering});
        EXPECT_EQ(pane.Is3D(), c.is3D) << c.rendering << " " << c.flag;
    }
}

TEST(MIVPaneImagingTest, AFlatPaneDrawsTheTargetFinderOnlyWhileItIsSwitchedOnAndNotOnPaper) {
    CMIVState state;
    CMIVContext context;
    context.SetColors(0x202020, 0x00FF00);
    std::vector<std::unique_ptr<CMIVPane>> panes;
    panes.push_back(std::make_unique<CMIVPaneImaging>(CMIVPaneDescr{0, 1, eCalcRawData, 1, 0, eRender2D}));
    context.SetPanes(std::move(panes));
    CMIVPane& pane = context.GetPane(0);
    pane.SetRect({0, 0, 300, 200});
    pane.SetState(&state);
    const RECT inner = pane.GetInnerRect();
    const POINT centre{(inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2};
    // The cross-hair's arms, away from its open middle, and the ring beside the centre.
    const std::vector<POINT> marked{
        {inner.left + 3, centre.y},
        {centre.x, inner.bottom - 3},
        {centre.x + std::min(inner.right - inner.left, inner.bottom - inner.top) / 12, centre.y}};
    const auto draw = [&](bool shown, bool printing) {
        TargetFinderVisible = shown;
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Qt::black);
        CDC dc(picture);
        dc.SetPrinting(printing);
        pane.SetTarget(nullptr, &dc);
        pane.Draw(nullptr, nullptr);
        pane.SetTarget(nullptr, nullptr);
        TargetFinderVisible = false;
        std::vector<bool> found;
        for (const POINT& point : marked)
            found.push_back(dc.GetPixel(point.x, point.y) == kTargetFinderColour);
        found.push_back(dc.GetPixel(centre.x, centre.y) == kTargetFinderColour);
        return found;
    };
    EXPECT_EQ(draw(true, false), (std::vector<bool>{true, true, true, false})) << "the middle stays open";
    EXPECT_EQ(draw(false, false), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(draw(true, true), (std::vector<bool>{false, false, false, false}));
    context.Reset();
}

TEST(MIVPaneImagingTest, TheTargetFinderStaysInsideItsAreaAndAnEmptyAreaGetsNone) {
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    CDC dc(picture);
    DrawTargetFinderMarker(dc, RECT{20, 30, 60, 70});
    DrawTargetFinderMarker(dc, RECT{80, 80, 80, 95});
    int outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            outside += (x < 20 || x >= 60 || y < 30 || y >= 70) && dc.GetPixel(x, y) != RGB(0, 0, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(dc.GetPixel(20, 50), kTargetFinderColour);
    EXPECT_EQ(dc.GetPixel(40, 69), kTargetFinderColour);
}

// A shown viewer window with one imaging pane whose hidden window is the renderer's.
class MIVPaneImagingGLTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no OpenGL windows on this platform";
        CMIVOpenGLWnd::Install();
        m_viewer = std::make_unique<QWidget>();
        m_viewer->resize(300, 200);
        m_viewer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_viewer.get()));
        m_context.SetColors(0x202020, 0x00FF00);
        std::vector<std::unique_ptr<CMIVPane>> panes;
        panes.push_back(
            std::make_unique<CMIVPaneImaging>(CMIVPaneDescr{0, 1, eCalcRawData, 1, 0, eRender3D}));
        m_context.SetPanes(std::move(panes));
        Pane().SetRect({0, 0, 300, 200});
        Pane().SetState(&m_state);
    }
    void TearDown() override {
        m_context.Reset();
        m_viewer.reset();
        CMIVPaneWindowFactory::SetCreator(nullptr);
        WidgetsTest::TearDown();
    }
    CMIVPaneImaging& Pane() { return static_cast<CMIVPaneImaging&>(m_context.GetPane(0)); }
    void DrawOnto(QImage& picture, QWidget* parent) {
        CDC dc(picture);
        Pane().SetTarget(parent, &dc);
        Pane().Draw(nullptr, nullptr);
        Pane().SetTarget(parent, nullptr);
    }

    CMIVState m_state;
    CMIVContext m_context;
    std::unique_ptr<QWidget> m_viewer;
};

TEST_F(MIVPaneImagingGLTest, AVolumePaneDrawsThroughItsHiddenWindowAndA2DPaneRemovesIt) {
    QImage picture(300, 200, QImage::Format_RGB32);
    DrawOnto(picture, m_viewer.get());
    auto* window = dynamic_cast<QOpenGLWidget*>(Pane().GetHiddenWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("Ostrel PaneWnd"));
    EXPECT_EQ(window->geometry(), QRect(2, 2, 296, 196));
    // Once the window has its context, the next draw renders the scene into it.
    window->grabFramebuffer();
    DrawOnto(picture, m_viewer.get());
    const QImage rendered = window->grabFramebuffer();
    ASSERT_FALSE(rendered.isNull());
    EXPECT_EQ(rendered.pixel(1, 1) & 0xFFFFFF, 0u) << "the opaque black background";
    int lit = 0;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x)
            lit += (rendered.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 0) << "the coordinate system's box";
    std::filesystem::create_directories(RENDER3D_SCENE_ARTIFACT_DIR);
    EXPECT_TRUE(rendered.save(
        QString::fromStdString(std::string(RENDER3D_SCENE_ARTIFACT_DIR) + "/imaging-pane-3d.png")));

    Pane().SetDescr(CMIVPaneDescr{0, 1, eCalcRawData, 1, 0, eRender2D});
    DrawOnto(picture, m_viewer.get());
    EXPECT_EQ(Pane().GetHiddenWindow(), nullptr);
    EXPECT_TRUE(m_viewer->findChildren<QOpenGLWidget*>().isEmpty());
}

TEST_F(MIVPaneImagingGLTest, APrintedVolumePaneTakesNoWindowAndFillsItsRectangleWithTheForeground) {
    Pane().SetRect({0, 0, 3004, 1004});
    QImage page(3004, 1004, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDC dc(page);
        dc.SetPrinting(true);
        Pane().SetTarget(m_viewer.get(), &dc);
        Pane().Draw(nullptr, nullptr);
        Pane().SetTarget(m_viewer.get(), nullptr);
    }
    EXPECT_EQ(Pane().GetHiddenWindow(), nullptr);
    EXPECT_EQ(page.pixel(3, 3) & 0xFFFFFF, 0x00FF00u) << "the foreground behind the printed scene";
    EXPECT_EQ(page.pixel(3000, 1000) & 0xFFFFFF, 0x00FF00u) << "stretched to the inner rectangle";
    EXPECT_EQ(page.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu) << "nothing outside it";
}

TEST_F(MIVPaneImagingGLTest, AVolumePanePrintedWithoutItsWindowKeepsItAndFillsThePrintersArea) {
    QImage screen(300, 200, QImage::Format_RGB32);
    DrawOnto(screen, m_viewer.get());
    QWidget* window = Pane().GetHiddenWindow();
    ASSERT_NE(window, nullptr);
    // A 3000 x 1000 area goes through a bitmap of 2000 x 666.
    QImage page(3004, 1004, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDC dc(page);
        dc.SetPrinting(true);
        Pane().DrawInto(dc, RECT{2, 2, 3002, 1002});
    }
    EXPECT_EQ(page.pixel(3, 3) & 0xFFFFFF, 0x00FF00u) << "the foreground behind the printed scene";
    EXPECT_EQ(page.pixel(3000, 1000) & 0xFFFFFF, 0x00FF00u) << "stretched over the whole area";
    EXPECT_EQ(page.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu) << "nothing outside it";
    EXPECT_EQ(Pane().GetHiddenWindow(), window) << "the screen keeps its window";
    EXPECT_EQ(window->geometry(), QRect(2, 2, 296, 196));
    EXPECT_EQ(Pane().GetRect().right, 300);
}

} // namespace
