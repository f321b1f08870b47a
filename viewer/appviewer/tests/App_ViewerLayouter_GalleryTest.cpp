/*
 * Tests the line gallery layouter as a whole: a host subject holds the parameters, a preview array
 * supplies the slices, and a viewer window gives the layouter its size. Show wires these together
 * for a given set of further dimensions. A test then writes the current position into the host, or
 * sends mouse and scroll calls straight to the gallery. Results are read back from the gallery,
 * the host's position parameter or the preview's list of renders. Show must run first in a test,
 * because the gallery does not exist before it.
 */
#include "viewer/appviewer/App_ViewerLayouter_Gallery.h"

#include "viewer/appviewer/App_Viewer.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/ArrayPreView.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Owns the parameters that the gallery observes. Each member keeps the id returned by
// AddParamTyped, and Show hands these ids on. The position starts as an empty subject.
struct GalleryHost : TestSubject {
    GalleryHost() {
        CLSubject& own = GetOwnSubject();
        dataStatus = own.AddParamTyped<uint32_t>(L"DataStatus", 0);
        channels = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
        coorPosition = own.AddParamTyped<CLSubject>(L"CoorPosition", CLSubject());
        progress = own.AddParamTyped<CLSubject>(L"Progress", CLSubject());
        enabled = own.AddParamTyped<bool>(L"Enabled", true);
    }
    uint32_t dataStatus, channels, coorPosition, progress, enabled;
};

// A 16 x 16 slice with the further dimensions given as (kind, size).
std::unique_ptr<ArrayPreView> Preview(std::initializer_list<std::pair<uint32_t, uint32_t>> others) {
    // X and Y come first and the others follow in the order given, which the odometer test relies
    // on.
    std::vector<CNDDimensionSingle> dimensions{MakeDimension(NDKind::X, 16, 16e-6, L"m"),
                                               MakeDimension(NDKind::Y, 16, 16e-6, L"m")};
    for (const auto& [kind, size] : others)
        dimensions.push_back(MakeDimension(kind, size, size * 1e-6, L"m"));
    return std::make_unique<ArrayPreView>(dimensions);
}

// Looks for the layouter's progress parameter among the ids the viewer observes, so it tests the
// subscription itself and not a progress value.
bool FollowsProgress(const CApp_Viewer_OneSlice* viewer, const CApp_ViewerLayouter& layouter) {
    const auto& ids = viewer->GetObservedIDs();
    return std::find(ids.begin(), ids.end(), layouter.GetProgressParamId()) != ids.end();
}

class LineGalleryTest : public WindowFixture {
protected:
    // Replaces the gallery of an earlier call. The gallery gets its ids and observes the host
    // before the window takes it as viewer, and the window already has its width by then.
    void Show(std::initializer_list<std::pair<uint32_t, uint32_t>> others, int width) {
        m_preview = Preview(others);
        m_gallery = std::make_unique<CApp_ViewerLayouter_LineGallery>(m_preview.get());
        m_gallery->SetParameterIds(m_host.dataStatus, m_host.channels, m_host.coorPosition, m_host.progress,
                                   m_host.enabled);
        m_host.GetOwnChangeManager().AddObserver(m_gallery.get());
        m_window.resize(width, 240);
        m_window.SetViewer(m_gallery.get());
    }
    // The window lets go of the gallery while both still exist, before the members are destroyed.
    void TearDown() override {
        m_window.SetViewer(nullptr);
        WindowFixture::TearDown();
    }
    CLSubject Current() { return m_host.Get<CLSubject>(m_host.coorPosition); }

    // Members are destroyed from the bottom up: the window, the gallery, the preview to which the
    // gallery was given a raw pointer, and the host last.
    GalleryHost m_host;
    std::unique_ptr<ArrayPreView> m_preview;
    std::unique_ptr<CApp_ViewerLayouter_LineGallery> m_gallery;
    CApp_ViewerWnd m_window{false, false};
};

TEST_F(LineGalleryTest, OneViewerPerPositionWithoutTheChannels) {
    struct Case {
        std::initializer_list<std::pair<uint32_t, uint32_t>> others;
        size_t viewers;
        int32_t contentWidth;
        int32_t extent;
    };
    // The width is 10 + 140 per cell, so 5 cells give 710 and one gives 150. The extent is 150 +
    // 20 per captioned dimension; Channel adds neither a cell nor extent.
    const Case cases[] = {
        {{{NDKind::Z, 5}, {NDKind::Channel, 2}}, 5, 710, 170},
        {{{NDKind::Channel, 2}}, 1, 150, 150},
        {{}, 1, 150, 150},
    };
    for (const Case& c : cases) {
        Show(c.others, 800);
        EXPECT_EQ(m_gallery->GetViewers().size(), c.viewers);
        EXPECT_EQ(m_gallery->GetCaptions().size(), c.viewers);
        EXPECT_EQ(m_gallery->GetContentWidth(), c.contentWidth);
        EXPECT_EQ(m_gallery->GetPreferredExtent(), c.extent);
        // The next pass destroys this gallery in Show, so the window must drop it first.
        m_window.SetViewer(nullptr);
    }
}

TEST_F(LineGalleryTest, PositionsRunLikeAnOdometerTheFirstDimensionFastest) {
    Show({{NDKind::Z, 3}, {NDKind::T, 2}}, 800);
    // The pairs are (z, t). Index 4 has z = 4 % 3 = 1 and t = 4 / 3 = 1.
    const std::pair<uint32_t, uint32_t> expected[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    ASSERT_EQ(m_gallery->GetPositions().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_TRUE(m_gallery->GetPositions()[i] ==
                    Coordinates({{L"z", expected[i].first}, {L"t", expected[i].second}}))
            << i;
    EXPECT_EQ(m_gallery->GetPreferredExtent(), 190);
    // The z line opens the caption and t starts a new line, in step with the 20 of extent per
    // dimension.
    EXPECT_EQ(m_gallery->GetCaptions()[4].Find(L"z: "), 0);
    EXPECT_NE(m_gallery->GetCaptions()[4].Find(L"\r\nt: "), -1);
}

TEST_F(LineGalleryTest, AClickMakesTheCellsPositionTheCurrentOne) {
    Show({{NDKind::Z, 5}}, 800);
    // Starting at 3 means the first click has to change the position.
    m_host.Set(m_host.coorPosition, Coordinates({{L"z", 3}}));
    ASSERT_EQ(m_gallery->GetScrollOffset(), 0);
    m_gallery->OnMouse(1, 0, 5, 50);
    EXPECT_TRUE(Current() == Coordinates({{L"z", 0}}));
    // x is 310, which is 20 past 10 + 2 * 140 and so falls into the cell at index 2.
    m_gallery->OnMouse(1, 0, 10 + 140 * 2 + 20, 50);
    EXPECT_TRUE(Current() == Coordinates({{L"z", 2}}));
    // Beyond the last cell and a release change nothing.
    m_gallery->OnMouse(1, 0, 790, 50);
    m_gallery->OnMouse(2, 0, 5, 50);
    EXPECT_TRUE(Current() == Coordinates({{L"z", 2}}));
}

TEST_F(LineGalleryTest, TheCurrentCellIsCentredAndScrollingIsClamped) {
    Show({{NDKind::Z, 10}}, 300);
    ASSERT_EQ(m_gallery->GetRect().right, 300);
    m_host.Set(m_host.coorPosition, Coordinates({{L"z", 3}}));
    // The middle of the 300 wide window is then at content x 335 + 150 = 485, inside the cell at
    // index 3.
    EXPECT_EQ(m_gallery->GetScrollOffset(), 335);
    EXPECT_EQ(m_gallery->GetActiveViewer(), m_gallery->GetViewers()[3]);
    CApp_ViewerWnd::SScrollInfo info;
    m_window.GetScrollInfo(false, info);
    EXPECT_EQ(info.nPos, 335);
    // The range is the whole content, 10 + 10 * 140, and not the largest offset, which is 1110.
    EXPECT_EQ(info.nMax, 1410);

    for (int i = 0; i < 50; ++i)
        m_gallery->Scroll(false, CApp_ViewerWnd::kPageDown);
    EXPECT_EQ(m_gallery->GetScrollOffset(), 1410 - 300);
    // One line is 30, so the offset goes from 1110 to 1080.
    m_gallery->Scroll(false, CApp_ViewerWnd::kLineUp);
    EXPECT_EQ(m_gallery->GetScrollOffset(), 1410 - 330);
    // The first argument now names the other direction, in which the gallery does not move.
    m_gallery->Scroll(true, CApp_ViewerWnd::kLineUp);
    EXPECT_EQ(m_gallery->GetScrollOffset(), 1410 - 330);
    // 50 lines of 30 make 1500, more than the 1080 left, so the offset has to stop at 0.
    for (int i = 0; i < 50; ++i)
        m_gallery->Scroll(false, CApp_ViewerWnd::kLineUp);
    EXPECT_EQ(m_gallery->GetScrollOffset(), 0);
}

TEST_F(LineGalleryTest, OnlyTheCurrentPositionsViewerFollowsTheProgress) {
    Show({{NDKind::Z, 4}}, 800);
    m_host.Set(m_host.coorPosition, Coordinates({{L"z", 1}}));
    CApp_Viewer_OneSlice* first = m_gallery->GetViewers()[1];
    EXPECT_EQ(m_gallery->GetActiveViewer(), first);
    m_window.RedrawNow();
    // A draw between two changes keeps the active viewer: the next change moves the progress on.
    m_host.Set(m_host.coorPosition, Coordinates({{L"z", 2}}));
    EXPECT_EQ(m_gallery->GetActiveViewer(), m_gallery->GetViewers()[2]);
    // Checking the old viewer too shows that it gave up its subscription, not just that the new
    // one gained one.
    EXPECT_FALSE(FollowsProgress(first, *m_gallery));
    EXPECT_TRUE(FollowsProgress(m_gallery->GetActiveViewer(), *m_gallery));
}

TEST_F(LineGalleryTest, OneViewerFetchesPerTickTheVisibleCellsFirst) {
    Show({{NDKind::Z, 10}}, 300);
    // The last position scrolls the end of the gallery into view, so a queue in plain position
    // order would have a hidden cell in front.
    m_host.Set(m_host.coorPosition, Coordinates({{L"z", 9}}));
    m_window.RedrawNow();
    // This is a reference, so the size checks below see the queue shrink.
    const auto& queue = m_gallery->GetDrawingQueue();
    ASSERT_EQ(queue.size(), 10u);
    ASSERT_TRUE(m_gallery->IsDrawingPending());
    const size_t renders = m_preview->m_renders.size();
    CApp_Viewer_OneSlice* front = queue.front();
    EXPECT_TRUE(front->IsVisible());
    m_gallery->DrawPending();
    EXPECT_EQ(m_preview->m_renders.size(), renders + 1);
    EXPECT_FALSE(front->NeedsData());
    EXPECT_EQ(queue.size(), 9u);
    // Ends only because each call takes a viewer off the queue.
    while (!queue.empty())
        m_gallery->DrawPending();
    EXPECT_FALSE(m_gallery->IsDrawingPending());
    for (CApp_Viewer_OneSlice* viewer : m_gallery->GetViewers())
        EXPECT_FALSE(viewer->NeedsData());
    m_window.RedrawNow();
    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    EXPECT_TRUE(m_window.grab().save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/line-gallery.png"));
}

} // namespace
