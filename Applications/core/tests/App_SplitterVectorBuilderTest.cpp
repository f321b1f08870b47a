// The splitter layout in a real viewer window: the grid its groups give, the panes that close up over a
// destroyed viewer, the layout that waits for an area, the plain single pane and the limit of 50.
#include "Applications/core/App_SplitterVectorBuilder.h"

#include "foundation/gui/ControlId.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A viewer that can be destroyed in all but its memory.
struct TestViewer : CApp_ViewerLayouter {
    bool alive = true;
    bool IsValidObject() const override { return alive; }
};

using SEntry = CApp_SplitterFrameWnd::SEntry;

class SplitterVectorBuilderTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        window = std::make_unique<CApp_ViewerWnd>(false, false);
        window->resize(300, 450);
        window->show();
    }
    void TearDown() override {
        window->SetViewer(nullptr);
        window.reset();
        WidgetsTest::TearDown();
    }
    template <class Pane>
    static std::vector<CApp_ViewerLayouter*> ViewersOf(const std::vector<Pane*>& panes) {
        std::vector<CApp_ViewerLayouter*> viewers;
        for (CApp_ViewerWnd* pane : panes)
            viewers.push_back(pane->GetViewer());
        return viewers;
    }

    std::unique_ptr<CApp_ViewerWnd> window;
    TestViewer a, b, c;
};

TEST_F(SplitterVectorBuilderTest, ThreeViewersInTwoGroupsStackInGroupOrder) {
    CApp_SplitterVectorBuilder builder(2, true);
    builder.SetRowPanes(1, {&c}, false);
    builder.SetRowPanes(0, {&a, &b}, false);
    // No such group.
    builder.SetRowPanes(2, {&c}, false);
    window->SetViewer(&builder);
    QApplication::processEvents();

    CApp_SplitterFrameWnd* frame = builder.GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetRowCount(), 3);
    EXPECT_EQ(frame->GetColumnCount(), 1);
    const std::vector<CApp_ViewerWnd*> panes = builder.GetPanes();
    EXPECT_EQ(ViewersOf(panes), (std::vector<CApp_ViewerLayouter*>{&a, &b, &c}));
    ASSERT_EQ(panes.size(), 3u);
    for (size_t row = 0; row < panes.size(); ++row) {
        EXPECT_EQ(GetDlgCtrlID(*panes[row]), CApp_SplitterFrameWnd::kFirstPaneId + 16 * row) << row;
        EXPECT_GT(panes[row]->height(), 0) << row;
        EXPECT_EQ(panes[row]->width(), window->width()) << row;
    }
    QDir().mkpath(APPLICATIONS_CORE_ARTIFACT_DIR);
    EXPECT_TRUE(window->grab().save(QString(APPLICATIONS_CORE_ARTIFACT_DIR) + "/splitter-layout.png"));

    // The frame stays: the operator cannot close it.
    EXPECT_FALSE(frame->close());
    window->SetViewer(nullptr);
}

TEST_F(SplitterVectorBuilderTest, ADestroyedViewerTakesNoPlace) {
    b.alive = false;
    CApp_SplitterVectorBuilder builder(2, true);
    builder.SetRowPanes(0, {&a, &b}, false);
    builder.SetRowPanes(1, {&c}, false);
    window->SetViewer(&builder);
    ASSERT_NE(builder.GetFrame(), nullptr);
    EXPECT_EQ(builder.GetFrame()->GetRowCount(), 2);
    EXPECT_EQ(ViewersOf(builder.GetPanes()), (std::vector<CApp_ViewerLayouter*>{&a, &c}));
    window->SetViewer(nullptr);
    b.alive = true;
}

TEST_F(SplitterVectorBuilderTest, AFrameWithoutAreaLaysOutAtItsFirstSize) {
    CApp_SplitterFrameWnd frame(window.get());
    frame.setGeometry(0, 0, 0, 0);
    frame.show();
    frame.SetEntries({{0, 0, &a}, {0, 1, &b}});
    EXPECT_TRUE(frame.IsPending());
    EXPECT_TRUE(frame.GetPanes().empty());
    frame.resize(200, 100);
    EXPECT_FALSE(frame.IsPending());
    EXPECT_EQ(frame.GetColumnCount(), 2);
    EXPECT_EQ(ViewersOf(frame.GetPanes()), (std::vector<CApp_ViewerLayouter*>{&a, &b}));
}

// A frame first laid out without area on a hidden page, then given its size there, as an application's
// page is arranged before it is shown: a picture of the window, which delivers the hidden frame's late
// size while Qt holds the frame's painting, leaves no part of the layout held once the page shows.
TEST_F(SplitterVectorBuilderTest, AFramePlacedOnAHiddenPagePaintsAllItsPanesOnceThePageIsShown) {
    QWidget page(window.get());
    page.hide();
    CApp_ViewerWnd host(false, false, &page);
    host.setGeometry(0, 0, 0, 0);
    host.show();
    CApp_SplitterVectorBuilder builder(1, false);
    builder.SetRowPanes(0, {&a, &b}, false);
    host.SetViewer(&builder);
    ASSERT_TRUE(builder.GetFrame() && builder.GetFrame()->IsPending());
    host.MoveTo(RECT{0, 0, 200, 100});
    window->grab();
    page.resize(window->size());
    page.show();
    QApplication::processEvents();

    ASSERT_EQ(builder.GetPanes().size(), 2u);
    for (const QWidget* part : builder.GetFrame()->findChildren<QWidget*>())
        EXPECT_TRUE(part->updatesEnabled()) << part->metaObject()->className();
    host.SetViewer(nullptr);
}

TEST_F(SplitterVectorBuilderTest, OneEntryIsAPlainPaneAndMoreThanFiftyShowNothing) {
    CApp_SplitterFrameWnd frame(window.get());
    frame.resize(300, 200);
    frame.show();
    // A plain pane even for a viewer destroyed since the entries were made.
    a.alive = false;
    frame.SetEntries({{0, 0, &a}});
    ASSERT_EQ(frame.GetPanes().size(), 1u);
    EXPECT_EQ(GetDlgCtrlID(*frame.GetPanes()[0]), CApp_SplitterFrameWnd::kSinglePaneId);
    EXPECT_EQ(frame.GetPanes()[0]->GetViewer(), nullptr);
    EXPECT_EQ(frame.GetPanes()[0]->size(), frame.size());
    EXPECT_EQ(frame.GetRowCount(), 0);

    std::vector<TestViewer> many(51);
    std::vector<SEntry> entries;
    for (int32_t column = 0; column < 51; ++column)
        entries.push_back({0, column, &many[size_t(column)]});
    frame.SetEntries(entries);
    EXPECT_TRUE(frame.GetPanes().empty());
    entries.pop_back();
    frame.SetEntries(entries);
    EXPECT_EQ(frame.GetPanes().size(), 50u);
    EXPECT_EQ(frame.GetColumnCount(), 50);
}

} // namespace
