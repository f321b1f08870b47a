/*
 * Pins down how a pane names itself, places its inner rectangle, paints itself and manages its
 * hidden window. The title and geometry tests use bare panes, while the drawing tests take two
 * panes from a context and read back the pixels painted into an image. The hidden window tests
 * install a GUI queue, the subscription router and a window creator before the first pane exists.
 * A request made on a worker thread then travels through that queue to the test's own thread,
 * which plays the GUI thread. Teardown removes the pane before the services it relies on.
 */
#include "render3d/core/MIVPane.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVPaneWindow.h"

#include "foundation/LSubscriptionRouter.h"
#include "platform/dc/DC.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <future>

namespace {

struct STitleCase {
    uint32_t overlay;
    int32_t calculation;
    bool masked;
    const wchar_t* title;
};

TEST(MIVPaneTest, TheTitleNamesTheOverlayAndTheCalculation) {
    // An overlay flag can outrank the calculation: the ratio flag gives Physiology although the
    // calculation is raw data. The masked rows show that the prefix goes in front of the whole
    // name, so OverlayProjections becomes MaskedOverlayProjections.
    const STitleCase cases[] = {
        {CMIVState::kFlagOverlay, eCalcProjection, false, L"OverlayProjections"},
        {CMIVState::kFlagOverlay, eCalcProjection, true, L"MaskedOverlayProjections"},
        {0, eCalcRawData, false, L"Selection"},
        {0, eCalcRawData, true, L"MaskedSelection"},
        {0, eCalcDepthMap, false, L"DepthMap"},
        {CMIVState::kFlagRatio, eCalcRawData, false, L"Physiology"},
        {CMIVState::kFlagCytoOverlay, eCalcDepthMap, false, L"CytoOverlayDepthMaps"},
        {CMIVState::kFlagCyto2D, eCalcOrthoSection, false, L"Selection"},
    };
    for (const STitleCase& c : cases) {
        CMIVState state;
        state.SetMaskShown(c.masked);
        CMIVPane pane(CMIVPaneDescr{0, 1, c.calculation, 1, c.overlay});
        // The mask setting reaches the title through the state, not through the description. The
        // state is declared before the pane and so outlives it.
        pane.SetState(&state);
        EXPECT_EQ(pane.GetTitle().Str(), std::wstring(c.title));
    }
}

TEST(MIVPaneTest, TheInnerRectangleLiesTwoPixelsInsideAndTakesTheHits) {
    CMIVPane pane(CMIVPaneDescr{3, 1, eCalcProjection});
    pane.SetRect({10, 10, 110, 60});
    const RECT inner = pane.GetInnerRect();
    // Each edge moves inwards by two: 10 becomes 12 at the left and top, 110 becomes 108 and 60
    // becomes 58.
    EXPECT_EQ((std::array{inner.left, inner.top, inner.right, inner.bottom}), (std::array{12, 12, 108, 58}));
    EXPECT_FALSE(pane.HitTest(11, 11));
    EXPECT_TRUE(pane.HitTest(12, 12));
    // The right edge is exclusive. The height 30 lies well inside, so only the x value 108 can
    // cause the miss; 107 is the last column of the inner rectangle.
    EXPECT_FALSE(pane.HitTest(108, 30));

    // The new description carries an all-zero rectangle of its own, which must not replace the one
    // the pane already has.
    pane.SetDescr(CMIVPaneDescr{4, 2, eCalcDepthMap});
    EXPECT_EQ(pane.GetDescr().paneIndex, 4);
    EXPECT_EQ(pane.GetRect().right, 110) << "a new description keeps the rectangle";
}

class MIVPaneDrawingTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Two panes split the 80 by 40 picture in halves. The right edge 40 of pane 0 is the left
        // edge of pane 1, so painting beyond a pane's exclusive edge shows up in its neighbour.
        m_context.SetPaneDescrs({CMIVPaneDescr{0}, CMIVPaneDescr{1}});
        m_context.GetPane(0).SetRect({0, 0, 40, 40});
        m_context.GetPane(1).SetRect({40, 0, 80, 40});
        // Background first, then foreground. A COLORREF keeps red in its lowest byte, so 0x0000FF
        // is red and 0x00FF00 is green, the reverse of the order qRgb takes.
        m_context.SetColors(0x0000FF, 0x00FF00);
        m_picture.fill(Qt::black);
    }
    CMIVContext m_context;
    QImage m_picture{80, 40, QImage::Format_RGB32};
};

// On the screen, in the viewer window, the current pane alone is framed; on paper, and in a picture drawn
// apart from any window (a snapshot), no pane is.
TEST_F(MIVPaneDrawingTest, TheSelectionFrameSurroundsOnlyTheCurrentPaneOnScreen) {
    QWidget view;
    struct Case {
        const char* name;
        QWidget* window;
        bool printing;
    };
    for (const Case& c : {Case{"on the screen", &view, false}, Case{"printing", &view, true},
                          Case{"apart from any window", nullptr, false}}) {
        SCOPED_TRACE(c.name);
        // The picture is shared by the three cases, so a frame left from the first would otherwise
        // be found in the later ones.
        m_picture.fill(Qt::black);
        CDC dc(m_picture);
        dc.SetPrinting(c.printing);
        m_context.SelectPane(&m_context.GetPane(1));
        for (int32_t p = 0; p < 2; ++p) {
            m_context.GetPane(p).SetTarget(c.window, &dc);
            m_context.GetPane(p).DrawSelectionFrame();
            // The device context lives for one round only, so the pane must let go of its address
            // before the round ends.
            m_context.GetPane(p).SetTarget(nullptr, nullptr);
        }
        const QRgb none = qRgb(0, 0, 0);
        if (c.printing || !c.window) {
            // Columns 40 and 41 are where the pen and the brush would have marked pane 1.
            EXPECT_EQ(m_picture.pixel(40, 20), none);
            EXPECT_EQ(m_picture.pixel(41, 20), none);
            continue;
        }
        // Pane 1 begins at column 40 and its inner rectangle at 42, so column 41 lies in the band
        // that only the brush fills.
        EXPECT_EQ(m_picture.pixel(41, 20), qRgb(0x37, 0x37, 0x37)) << "the brush between the rectangles";
        int pen = 0;
        for (int y = 0; y < 40; ++y)
            pen += m_picture.pixel(40, y) == qRgb(0x40, 0x40, 0x40);
        // A dotted pen colours just part of the 40 pixels along the edge. The bounds 10 and 30
        // rule out both a missing and a solid line without fixing the exact dot pattern.
        EXPECT_GT(pen, 10) << "the dotted pen on the full rectangle";
        EXPECT_LT(pen, 30);
        EXPECT_EQ(m_picture.pixel(42, 20), none) << "the inner rectangle is left alone";
        EXPECT_EQ(m_picture.pixel(1, 20), none) << "pane 0 is not current";
    }
}

TEST_F(MIVPaneDrawingTest, TheBaseDrawFillsThePaneWithTheBackgroundOrWhenPrintingTheForeground) {
    for (const bool printing : {false, true}) {
        CDC dc(m_picture);
        dc.SetPrinting(printing);
        CMIVPane& pane = m_context.GetPane(0);
        pane.SetTarget(nullptr, &dc);
        pane.Draw(nullptr, nullptr);
        // On the screen the pane turns red, the background; in the printing round the same pixels
        // must turn green, the foreground, which also proves that the second Draw painted over the
        // first.
        EXPECT_EQ(m_picture.pixel(0, 0), printing ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
        EXPECT_EQ(m_picture.pixel(39, 39), m_picture.pixel(0, 0));
        EXPECT_EQ(m_picture.pixel(40, 0), qRgb(0, 0, 0)) << "pane 1 stays";
    }
    CMIVPane alone(CMIVPaneDescr{0});
    alone.SetRect({0, 0, 10, 10});
    CDC dc(m_picture);
    alone.SetTarget(nullptr, &dc);
    alone.Draw(nullptr, nullptr);
    // The printing round left this pixel green, so the dark grey can only come from the pane's own
    // fallback colour.
    EXPECT_EQ(m_picture.pixel(5, 5), qRgb(0x10, 0x10, 0x10)) << "without a context";
}

// A viewer window with panes whose hidden windows are plain widgets, made on the GUI thread through
// the bus.
class HiddenPaneWindowTest : public platform::testing::WidgetsTest {
protected:
    // The queue, the router and the creator are in place before the pane is built, so that a
    // pane's request finds them.
    void SetUp() override {
        WidgetsTest::SetUp();
        m_viewerWindow = std::make_unique<QWidget>();
        platform::GuiQueue::SetMain(m_queue);
        CLSubscriptionRouter::CreateInstance();
        CMIVPaneWindowFactory::SetCreator([this](QWidget& parent, const RECT& rect, CMIVPane&) {
            auto window = std::make_unique<QWidget>(&parent);
            window->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
            // Remembers the calling thread, so that a test can tell whether the request really
            // moved from the worker to the GUI thread.
            m_madeOn = std::this_thread::get_id();
            return window;
        });
        m_pane = std::make_unique<CMIVPane>(CMIVPaneDescr{0});
        m_pane->SetRect({10, 10, 110, 60});
    }
    // The pane goes first, while the viewer window, router and queue it may need for removing its
    // hidden window still exist. The creator is cleared because it captured this fixture.
    void TearDown() override {
        m_pane.reset();
        m_viewerWindow.reset();
        CMIVPaneWindowFactory::SetCreator(nullptr);
        CLSubscriptionRouter::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        WidgetsTest::TearDown();
    }
    // Runs the work on a worker thread while this thread serves the GUI queue.
    void OnWorker(const std::function<void()>& work) {
        auto done = std::async(std::launch::async, work);
        // A zero wait only polls the worker. Waiting for a message is limited to 50 ms, so the
        // loop also notices a worker that ended without posting anything; blocking on the future
        // instead would leave a worker waiting for the GUI thread stuck.
        while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            if (m_queue->WaitForMessage(std::chrono::milliseconds(50)))
                m_queue->Drain();
        // Rethrows on the test thread whatever exception the work threw.
        done.get();
    }
    // QRect takes a width and a height, so the inner rectangle {12, 12, 108, 58} becomes 96 by 46
    // at (12, 12).
    static QRect Rect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<QWidget> m_viewerWindow;
    std::unique_ptr<CMIVPane> m_pane;
    std::thread::id m_madeOn;
};

TEST_F(HiddenPaneWindowTest, APaneWithoutAParentGetsNoWindow) {
    m_pane->EnsureHiddenWindow(true);
    EXPECT_EQ(m_pane->GetHiddenWindow(), nullptr);
    EXPECT_TRUE(m_viewerWindow->findChildren<QWidget*>().isEmpty());
}

TEST_F(HiddenPaneWindowTest, AWorkersRequestReturnsOnceTheGuiThreadMadeTheWindow) {
    m_pane->SetTarget(m_viewerWindow.get(), nullptr);
    // The call must not return to the worker before the window exists, which is why the pointer
    // can be checked directly afterwards.
    OnWorker([this] { m_pane->EnsureHiddenWindow(true); });
    ASSERT_NE(m_pane->GetHiddenWindow(), nullptr);
    EXPECT_EQ(m_madeOn, std::this_thread::get_id());
    EXPECT_EQ(m_pane->GetHiddenWindow()->parentWidget(), m_viewerWindow.get());
    EXPECT_EQ(m_pane->GetHiddenWindow()->geometry(), Rect(m_pane->GetInnerRect()));

    m_pane->SetRect({20, 30, 220, 130});
    // The window keeps to the inner rectangle: 20 + 2 and 30 + 2 for the corner, 200 - 4 and 100 -
    // 4 for the size.
    EXPECT_EQ(m_pane->GetHiddenWindow()->geometry(), QRect(22, 32, 196, 96)) << "the window follows";

    OnWorker([this] { m_pane->EnsureHiddenWindow(false); });
    EXPECT_EQ(m_pane->GetHiddenWindow(), nullptr);
    EXPECT_TRUE(m_viewerWindow->findChildren<QWidget*>().isEmpty());
}

TEST_F(HiddenPaneWindowTest, OnTheGuiThreadTheWindowComesAtOnceAndADeletedPaneLeavesNone) {
    auto pane = std::make_unique<CMIVPane>(CMIVPaneDescr{1});
    CMIVPane other{CMIVPaneDescr{2}};
    other.SetTarget(m_viewerWindow.get(), nullptr);
    pane->SetTarget(m_viewerWindow.get(), nullptr);
    // Nobody drains the queue during this direct call, so the window has to be made within the
    // call rather than posted and waited for.
    pane->EnsureHiddenWindow(true);
    ASSERT_NE(pane->GetHiddenWindow(), nullptr);
    EXPECT_EQ(other.GetHiddenWindow(), nullptr) << "a request names its pane";
    pane->ShowHiddenWindow(false);
    // The viewer window is never shown here, so plain visibility would be false in any case;
    // isVisibleTo asks whether the child would appear along with its parent.
    EXPECT_FALSE(pane->GetHiddenWindow()->isVisibleTo(m_viewerWindow.get()));
    // Deleting the pane on a worker still has to remove its widget, and must have done so by the
    // time the deletion returns.
    OnWorker([&pane] { pane.reset(); });
    EXPECT_TRUE(m_viewerWindow->findChildren<QWidget*>().isEmpty());

    // A viewer window that goes first takes the pane's window with it.
    other.EnsureHiddenWindow(true);
    ASSERT_NE(other.GetHiddenWindow(), nullptr);
    m_viewerWindow.reset();
    // Qt deletes child widgets with their parent, so the pane must notice this and report null
    // rather than a stale pointer.
    EXPECT_EQ(other.GetHiddenWindow(), nullptr);
    other.SetTarget(nullptr, nullptr);
}

} // namespace
