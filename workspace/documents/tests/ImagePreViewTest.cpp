/*
 * Checks how the image preview keeps its grid of thumbnails in step with a list of entries. A
 * recording window supplies the entries, counts how often they are read and notes the selections
 * and hovers it is told of. Messages go through the subscription router: model changes post a
 * rebuild that runs with the Qt event queue, while the end of a scan refreshes texts at once.
 * Texts live as named parameters in the window's own subject, and a map owned by the fixture holds
 * the descriptions.
 */
#include "workspace/documents/tests/RecordingPreView.h"

#include "automation/core/ModelMessages.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/engine/ScanEngineMessages.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using documents_testing::RecordingPreView;

// The router and the queue exist before a window opens and go after it is destroyed, so the window
// has both for its whole life.
class ImagePreViewTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        platform::GuiQueue::SetMain(m_queue);
    }
    void TearDown() override {
        m_window.reset();
        CLSubscriptionRouter::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        WidgetsTest::TearDown();
    }
    // The entries are set before Create because creation builds the thumbnails from them. A second
    // call in one test destroys the earlier window before the new one is created, so the shared
    // description map then serves the new one.
    RecordingPreView& Open(std::vector<CWnd_ImagePreView::SImageInfo> entries, bool keepSources = false) {
        m_window = std::make_unique<RecordingPreView>(keepSources, &m_descriptions);
        m_window->entries = std::move(entries);
        m_window->Create(nullptr, QRect(0, 0, 520, 420));
        return *m_window;
    }
    CLSubject& Subject() { return m_window->GetOwnSubject(); }
    // A missing parameter is reported as a failure, but the test goes on.
    CString Value(const wchar_t* name) {
        CString value;
        EXPECT_TRUE(Subject().GetValueByName(name, value)) << CString(name).Str().size();
        return value;
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    // Declared before the window, which keeps a pointer to it, and so destroyed after it.
    CWindowDescriptionMap m_descriptions;
    std::unique_ptr<RecordingPreView> m_window;
};

TEST_F(ImagePreViewTest, CreationBuildsOneThumbnailPerEntryInTheGrid) {
    RecordingPreView& window =
        Open({RecordingPreView::Entry(L"a", L"Alpha"), RecordingPreView::Entry(L"b", L"Beta"),
              RecordingPreView::Entry(L"c", L"Gamma"), RecordingPreView::Entry(L"d", L"Delta")});
    // Stops the test on a wrong count, because the thumbnails are reached by index below.
    ASSERT_EQ(window.GetThumbnailCount(), 4);
    EXPECT_EQ(window.Label(2), CString(L"Gamma"));
    EXPECT_EQ(window.GetThumbnail(3)->GetSourceText(), CString(L"d"));
    // The entry's source is the name of its label parameter; the source itself is stored under
    // that name with "_Src" added.
    EXPECT_EQ(Value(L"b"), CString(L"Beta"));
    EXPECT_EQ(Value(L"b_Src"), CString(L"b"));
    // Cells of 160 x 185 with gaps of 10: three fit along 520 pixels, the fourth starts the second line.
    EXPECT_EQ(window.GetThumbnail(0)->geometry(), QRect(10, 10, 160, 185));
    // The second cell starts at 10 + 160 + 10 = 180. The third runs from 350 to 510 and leaves a
    // gap of 10 before the edge. The second line starts at 10 + 185 + 10 = 205.
    EXPECT_EQ(window.GetThumbnail(1)->geometry().left(), 180);
    EXPECT_EQ(window.GetThumbnail(3)->geometry().topLeft(), QPoint(10, 205));
    EXPECT_EQ(window.GetThumbnail(3)->GetId(), 3);
    EXPECT_EQ(m_descriptions.at(window.GetThumbnail(1)), std::make_pair(CString(L"Beta"), CString(L"b")));
}

TEST_F(ImagePreViewTest, ABurstOfModelMessagesRebuildsOnceAfterTheQueueRuns) {
    RecordingPreView& window = Open({RecordingPreView::Entry(L"a", L"Alpha")});
    // Creation has read the entries already, so the checks compare with this count and not with
    // zero.
    const int reads = window.countReads;
    window.entries.push_back(RecordingPreView::Entry(L"b", L"Beta"));
    CLPublisher::PublishNew(new TM_APPLOGIC_NewModel(nullptr));
    CLPublisher::PublishNew(new TM_APPLOGIC_RemoveModel(nullptr));
    CLPublisher::PublishNew(new TM_APPLOGIC_UpdateGUI());
    EXPECT_TRUE(window.IsRebuildPosted());
    // Publishing alone must not read the entries; the three messages share one pending rebuild.
    EXPECT_EQ(window.countReads, reads);
    // Runs the posted rebuild. It clears the pending mark, so a later message can post the next
    // one.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.countReads, reads + 1);
    EXPECT_FALSE(window.IsRebuildPosted());
    EXPECT_EQ(window.GetThumbnailCount(), 2);
}

TEST_F(ImagePreViewTest, AStoppedScanRefreshesTextsWithoutRebuildingAndOtherStatesDoNothing) {
    RecordingPreView& window = Open({RecordingPreView::Entry(L"a", L"Alpha")});
    const int reads = window.countReads;
    // Changes the parameter behind the thumbnail's back; the label shows the new text only after a
    // refresh.
    Subject().SetValueByName(L"a", CString(L"Renamed"));
    CLPublisher::PublishNew(new TM_SCN_ScanState(1));
    EXPECT_EQ(window.Label(0), CString(L"Alpha"));
    CLPublisher::PublishNew(new TM_SCN_ScanState(0));
    EXPECT_EQ(window.Label(0), CString(L"Renamed"));
    // Gives a rebuild that was posted by mistake the chance to run, so that the unchanged count
    // proves there was none.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.countReads, reads);
    EXPECT_FALSE(window.IsRebuildPosted());
}

TEST_F(ImagePreViewTest, ARebuildKeepsUnchangedAndRenamedEntriesAndDropsVanishedOnes) {
    // The two modes differ in one result here, the source parameter of an entry that has vanished.
    for (const bool keepSources : {false, true}) {
        RecordingPreView& window =
            Open({RecordingPreView::Entry(L"a", L"Alpha"), RecordingPreView::Entry(L"b", L"Beta"),
                  RecordingPreView::Entry(L"c", L"Gamma")},
                 keepSources);
        // The addresses show whether the rebuild reuses the windows: c moves from index 2 to 0,
        // and a moves from 0 to 1 with a new label.
        const std::vector<CThumbnailWnd*> before = window.Thumbnails();
        window.entries = {RecordingPreView::Entry(L"c", L"Gamma"), RecordingPreView::Entry(L"a", L"Alpha 2")};
        window.RebuildThumbnails();
        EXPECT_EQ(window.Thumbnails(), (std::vector<CThumbnailWnd*>{before[2], before[0]}));
        EXPECT_EQ(window.Label(1), CString(L"Alpha 2"));
        // The kept thumbnails keep their control ids; the grid follows the new order.
        EXPECT_EQ(window.GetThumbnail(0)->GetId(), 2);
        EXPECT_EQ(window.GetThumbnail(0)->geometry().topLeft(), QPoint(10, 10));
        // The label parameter of a vanished entry goes in both modes, while its source parameter
        // stays if sources are kept.
        EXPECT_FALSE(Subject().HasParam(L"b"));
        EXPECT_EQ(Subject().HasParam(L"b_Src"), keepSources);
        EXPECT_EQ(m_descriptions.size(), 2u);
    }
}

TEST_F(ImagePreViewTest, AnEmptyListLeavesAnEmptyGridAndANameTakenTwiceGivesOneThumbnail) {
    RecordingPreView& window =
        Open({RecordingPreView::Entry(L"a", L"Alpha"), RecordingPreView::Entry(L"a", L"Again")});
    EXPECT_EQ(window.GetThumbnailCount(), 1);
    // Both entries have the source "a" and so share one label parameter; the later label replaces
    // the earlier one.
    EXPECT_EQ(window.Label(0), CString(L"Again"));
    window.entries.clear();
    window.RebuildThumbnails();
    EXPECT_EQ(window.GetThumbnailCount(), 0);
    EXPECT_FALSE(Subject().HasParam(L"a"));
    EXPECT_TRUE(m_descriptions.empty());
}

TEST_F(ImagePreViewTest, AnEntryThatCannotBeReadEndsTheRebuildThere) {
    RecordingPreView& window =
        Open({RecordingPreView::Entry(L"a", L"Alpha"), RecordingPreView::Entry(L"b", L"Beta"),
              RecordingPreView::Entry(L"c", L"Gamma")});
    // The entry at index 1 fails, so the rebuild keeps a and never gets to c. That one was shown
    // after creation, and its parameter has to go with its thumbnail.
    window.failAt = 1;
    window.RebuildThumbnails();
    ASSERT_EQ(window.GetThumbnailCount(), 1);
    EXPECT_EQ(window.Label(0), CString(L"Alpha"));
    EXPECT_FALSE(Subject().HasParam(L"c"));
}

TEST_F(ImagePreViewTest, SelectionAndHoveringMoveBetweenThumbnailsAndTellTheDerivedClass) {
    RecordingPreView& window =
        Open({RecordingPreView::Entry(L"a", L"Alpha"), RecordingPreView::Entry(L"b", L"Beta")});
    CThumbnailWnd& first = *window.GetThumbnail(0);
    CThumbnailWnd& second = *window.GetThumbnail(1);
    window.SelectThumbnail(first.GetLabelId());
    // Both ways of selecting move one shared selection, so this deselects the first thumbnail, but
    // they report to the derived class separately.
    window.SelectThumbnailFromGallery(second.GetLabelId());
    EXPECT_FALSE(first.IsSelected());
    EXPECT_TRUE(second.IsSelected());
    EXPECT_EQ(window.selected, std::vector<uint32_t>{first.GetLabelId()});
    EXPECT_EQ(window.gallery, std::vector<uint32_t>{second.GetLabelId()});
    // Again, or none: nothing, nobody told.
    window.SelectThumbnail(second.GetLabelId());
    window.SelectThumbnail(0);
    // One record from each way of selecting; the two calls above added none.
    EXPECT_EQ(window.selected.size() + window.gallery.size(), 2u);

    window.SetHoveredThumbnail(first.GetLabelId(), first.GetSourceId(), true);
    // Hovering the second ends the hover of the first without a separate call for leaving it.
    window.SetHoveredThumbnail(second.GetLabelId(), second.GetSourceId(), true);
    EXPECT_FALSE(first.IsHovered());
    EXPECT_TRUE(second.IsHovered());
    window.SetHoveredThumbnail(second.GetLabelId(), second.GetSourceId(), false);
    window.SetHoveredThumbnail(0, 0, true);
    EXPECT_FALSE(second.IsHovered());
    // The id of the last hovered thumbnail stays after the hover has ended; whether one is hovered
    // now is told by the thumbnail itself.
    EXPECT_EQ(window.GetHoveredLabelId(), second.GetLabelId());
    using Hover = std::pair<uint32_t, uint32_t>;
    // Four calls leave three records: leaving the second thumbnail and hovering none count as one
    // change to {0, 0}.
    EXPECT_EQ(window.hovered, (std::vector<Hover>{{first.GetLabelId(), first.GetSourceId()},
                                                  {second.GetLabelId(), second.GetSourceId()},
                                                  {0, 0}}));
}

} // namespace
