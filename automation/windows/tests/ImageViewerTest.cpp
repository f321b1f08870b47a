/*
 * Drives an image window against a strategy that records instead of drawing. The fixture installs
 * that strategy's creator before a test adds an experiment, so the window built with the
 * experiment reports its updates, cache clears, preparations and paints into one shared record.
 * Scan progress arrives as published messages: blocks come from a worker thread while the test
 * thread drains the main GUI queue by hand, and started and stopped notices are published on the
 * test thread itself. Tests that expect blocks to be drawn first paint the window once, then
 * publish a start, then the blocks. Settings, regions, movies, scanner modes and printing are
 * checked through the window's state and the models it hands out.
 */
#include "automation/core/HardwareFace.h"
#include "automation/core/ModelMessages.h"
#include "automation/core/PanelboxFace.h"
#include "automation/core/testing/NullHardwareFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "automation/windows/ModelViews.h"
#include "automation/windows/ViewerStrategyModel.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLookUpTable.h"
#include "jobs/core/ScannerViewFace.h"
#include "jobs/scancore/RoiBleach.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/MIVPaneWindow.h"
#include "render3d/core/RoiZoomIn.h"
#include "render3d/scene/MIVPaneImaging.h"
#include "roi/core/RoiAotf.h"
#include "roi/core/tests/ROIFixtures.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "viewer/miv/MIVROIRotationIndicator.h"

#include <QImage>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <tuple>

namespace {

using documents_testing::DocumentsTest;
using namespace std::chrono_literals;

struct SDrawn {
    std::vector<int32_t> begin;
    std::vector<int32_t> end;
    // Index of the window's current pane, or -1 when a range arrives before a test has named its
    // window.
    int32_t pane;
};

// What the window's strategy was asked to do; the pane is the one the window showed at the time.
struct SStrategyRecord {
    // Kept in the order of arrival, so entry n belongs to the nth block that reached the window
    // since the list was last cleared.
    std::vector<SDrawn> updates;
    int cacheClears = 0;
    int paints = 0;
    // Preparations asked for before each paint, counted at the paint.
    std::vector<int> preparesAtPaint;
    // A running total for the whole test. Showing an image may already add to it, so tests take
    // the value before a step and compare differences instead of absolute counts.
    int prepares = 0;
    // Set by ShowIn to the window shown last. With two windows in a test, an update of either
    // would be noted with the pane of the later one.
    CModelImageViewer* viewer = nullptr;
};

// Answers the strategy interface with the least that lets the window go on: no layout, no panes,
// no pixels. Tests that need panes must therefore give them to the context themselves.
class CRecordingStrategy : public CMIVStrategy {
public:
    // The record is held by reference and must outlive the strategy. The fixture owns it as a
    // member, so it lasts through teardown, when windows may still call their strategy.
    explicit CRecordingStrategy(SStrategyRecord& record) : m_record(record) {}
    void UpdateLayout(const RECT*) override {}
    // Reports success without touching the device. The preparation count is copied at this moment,
    // which lets a test tell a Prepare that came before the paint from one that followed it.
    bool Paint(HWND, CDC&, const RECT&, const CNDGenericRange*) override {
        ++m_record.paints;
        m_record.preparesAtPaint.push_back(m_record.prepares);
        return true;
    }
    void Prepare() override { ++m_record.prepares; }
    // Null here means that this strategy has no display range to offer.
    std::unique_ptr<CNDGenericRange> GetDisplayRange(CNDGenericRange&) override { return nullptr; }
    void ReleasePanes() override {}
    // Copies the coordinates out, since the range is only lent for the call. The pane is read
    // during the call as well, because the next block may make another one current.
    void UpdateRange(const CNDGenericRange& range, HWND) override {
        m_record.updates.push_back({range.Begin().Entries(), range.End().Entries(),
                                    m_record.viewer ? m_record.viewer->GetCurrentPaneIndex() : -1});
    }
    void ClearCache() override { ++m_record.cacheClears; }

private:
    // Shared by the strategies of a test, so counts from two windows add up in one place.
    SStrategyRecord& m_record;
};

// Builds a range from two inclusive corners. Range({0, 8, 0, 0}, {15, 11, 1, 0}) covers four
// lines, 8 to 11, and not three.
CNDGenericRange Range(std::initializer_list<int32_t> begin, std::initializer_list<int32_t> end) {
    return CNDGenericRange(CNDGenericCoordinate(begin), CNDGenericCoordinate(end));
}

// The test's thread is the GUI thread: it owns the main GUI queue and drains it by hand.
class ImageViewerTest : public DocumentsTest {
protected:
    // The order matters: the queue and the strategy creator must be in place before the test body
    // adds an experiment, because its window comes with it and would otherwise be built with the
    // usual strategies.
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(m_queue);
        // The creator belongs to the class and not to one window, so the one in force before is
        // kept for TearDown. The lambda captures the fixture and must not stay installed after it.
        m_previousCreator = CModelImageViewer::SetStrategyCreator([this](CMIVViewerModel&, CMIVContext&) {
            // Of the three strategies a window can hold only the middle one is filled, so the
            // drawing calls that the tests count go to the recorder.
            return CMIVStrategySelector::SStrategies{nullptr, std::make_unique<CRecordingStrategy>(m_record),
                                                     nullptr};
        });
    }
    // Undoes SetUp around the base's teardown. The creator goes back first, as it refers to this
    // fixture, and the queue is withdrawn last, so that the documents are still torn down with a
    // main queue present.
    void TearDown() override {
        CModelImageViewer::SetStrategyCreator(m_previousCreator);
        DocumentsTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }

    // The experiment's own window, showing the image of that name.
    CModelImageViewer& ShowIn(CModelExperiment& experiment, const wchar_t* name) {
        // Relies on a fresh experiment having its first window already, since no test opens window
        // 0 itself. Further windows come from OpenImageWindow and are reached by a higher index.
        CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
        viewer.SelectImage(name);
        // From here on the recorder can ask this window for its current pane. Updates made while
        // the image was being selected still carry the earlier window's pane, or -1.
        m_record.viewer = &viewer;
        return viewer;
    }
    // The view paints once, so the window knows where the scan's blocks go.
    void Paint(CModelImageViewer& viewer) {
        // The image only provides a device to paint into. Its 32 by 32 pixels are never looked at,
        // since the recording strategy leaves them alone.
        QImage image(32, 32, QImage::Format_RGB32);
        CDC dc(image);
        // Uses the handle of the fixture's one view object, so repeated paints in a test name the
        // same view to the window.
        EXPECT_TRUE(viewer.PaintView(dc, RECT{0, 0, 32, 32}, platform::HandleOf(&m_view)));
    }
    // Publishes the blocks from a worker thread, as the scan engine does, and delivers them here.
    void PublishFromWorker(CNDMultiDimImage& image, const std::vector<CNDGenericRange>& blocks) {
        // Runs the publishing on a second thread while this one keeps the queue moving. Joining
        // first would hang if a publish waits for the GUI thread to take its message. The lambda
        // captures by reference, which holds because the worker is joined before this method
        // returns.
        std::atomic<bool> done = false;
        std::thread worker([&] {
            for (const CNDGenericRange& block : blocks) {
                // Each update owns its own copy of the block, so the original stays available for
                // the comparison after the publishing.
                auto* update = new TM_SCN_Update(&image, std::make_unique<CNDGenericRange>(block),
                                                 TM_SCN_Update::kLines);
                // The extra reference keeps the update alive beyond its publishing, as its region
                // is read again below. The Release at the end of the loop body gives that
                // reference back, and leaving it out would leak the update.
                update->AddRef();
                CLPublisher::PublishNew(update);
                // The receivers leave the block as the engine made it.
                EXPECT_EQ(update->GetRegion()->Begin().Entries(), block.Begin().Entries());
                EXPECT_EQ(update->GetRegion()->End().Entries(), block.End().Entries());
                update->Release();
            }
            done = true;
        });
        // Waits in slices of 50 ms, so the loop notices a finished worker soon even when no
        // message arrives, and gives up draining after ten seconds.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            m_queue->WaitForMessage(50ms);
            m_queue->Drain();
        }
        worker.join();
        EXPECT_TRUE(done);
    }
    // A start carries no range, hence the null. Nothing is drained here: tests check the window
    // right after this call, so they count on a message published on the GUI thread having arrived
    // when the publish returns.
    static void PublishStarted(CNDMultiDimImage& image) {
        CLPublisher::PublishNew(new TM_SCN_Update(&image, nullptr, TM_SCN_Update::kStarted));
    }
    // Published by its own class, the topic the window subscribes to.
    template <class Message> void Deliver(Message* message) {
        // The template keeps the concrete message type up to the publisher. Taking a base pointer
        // here would lose the class by which subscribers are found.
        CLPublisher::PublishNew(message);
        // Draining after the publish means that work the message queued up is done as well before
        // the test looks at the window.
        m_queue->Drain();
    }

    // Referred to by the strategies as well as by the tests, so it has to live as long as the
    // fixture.
    SStrategyRecord m_record;
    // Has no behaviour of its own; it only supplies the view handle that paints are made for.
    QObject m_view;
    // Created with the fixture but made the main queue only in SetUp, and drained by the test
    // thread alone.
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    // What was installed before SetUp. A test may install yet another creator in between, and
    // TearDown still returns to this one.
    CModelImageViewer::StrategyCreator m_previousCreator;
};

// Follows blocks through the window's joining: a block is drawn together with the one before it, a
// join over two frames becomes a whole frame, and the pane is the first frame that the join
// completes.
TEST_F(ImageViewerTest, ScanBlocksFromAWorkerAreDrawnHereJoinedWithTheBlockBefore) {
    CModelExperiment& experiment = AddExperiment();
    // x, y, channel, time
    CNDMultiDimImage& scan = AddImage(
        experiment, L"Scan", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 2}, {NDKind::T, 4}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Scan");
    ASSERT_EQ(viewer.GetImage(), &scan);
    Paint(viewer);

    PublishStarted(scan);
    // The start alone empties the strategy's cache once, before a single block has come.
    EXPECT_EQ(m_record.cacheClears, 1);
    PublishFromWorker(scan, {Range({0, 4, 0, 0}, {15, 7, 1, 0}), Range({0, 8, 0, 0}, {15, 11, 1, 0}),
                             Range({0, 2, 0, 1}, {15, 3, 1, 1})});
    // An assertion and not an expectation, because the lines below index into the list and would
    // read past its end.
    ASSERT_EQ(m_record.updates.size(), 3u);
    EXPECT_EQ(m_record.updates[0].begin, (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(m_record.updates[0].end, (std::vector<int32_t>{15, 7, 1, 0}));
    EXPECT_EQ(m_record.updates[1].begin, (std::vector<int32_t>{0, 4, 0, 0}));
    EXPECT_EQ(m_record.updates[1].end, (std::vector<int32_t>{15, 11, 1, 0}));
    // The third block wrapped to the next frame: the join spans two frames, drawn whole in the first.
    EXPECT_EQ(m_record.updates[2].begin, (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(m_record.updates[2].end, (std::vector<int32_t>{15, 15, 1, 1}));
    EXPECT_EQ(m_record.updates[2].pane, 0);

    // A stopped scan forgets its last block.
    CLPublisher::PublishNew(new TM_SCN_ScanState(0));
    // If the stop had not cleared the memory, this would be joined with the block in frame 1. With
    // none remembered the range starts at the origin and runs to frame 2, and the pane is the
    // frame before the last, 2 - 1 = 1.
    PublishFromWorker(scan, {Range({0, 6, 0, 2}, {15, 9, 1, 2})});
    ASSERT_EQ(m_record.updates.size(), 4u);
    EXPECT_EQ(m_record.updates[3].begin, (std::vector<int32_t>{0, 0, 0, 0}));
    // The first block reaches down to frame 0, so the join spans three frames.
    EXPECT_EQ(m_record.updates[3].pane, 1);
}

// The frames a series has taken whole reach the window's measures while it runs; its stop lets them count
// every frame the image keeps, calculated afresh, as the stop may keep a frame it cut off.
TEST_F(ImageViewerTest, TheMeasuresCountTheFramesTakenUntilTheScanStops) {
    CModelExperiment& experiment = AddExperiment();
    // x, y, channel, time
    CNDMultiDimImage& scan = AddImage(
        experiment, L"Scan", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 2}, {NDKind::T, 4}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Scan");
    Paint(viewer);
    // An empty optional means that no scan limits the count. It differs from 0, which means that a
    // scan runs and has not yet finished a frame.
    EXPECT_EQ(viewer.GetContext().GetFramesTaken(), std::nullopt) << "before the scan";

    PublishStarted(scan);
    EXPECT_EQ(viewer.GetContext().GetFramesTaken(), 0) << "at the start";
    PublishFromWorker(scan, {Range({0, 0, 0, 0}, {15, 15, 1, 0}), Range({0, 0, 0, 1}, {15, 7, 1, 1})});
    EXPECT_EQ(viewer.GetContext().GetFramesTaken(), 1) << "the second frame half taken";

    // The scan goes on to the next image of its set: the window follows it and counts its frames.
    CNDMultiDimImage& next = AddImage(
        experiment, L"Next", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 2}, {NDKind::T, 4}});
    // The range belongs to the next image, while the list added below names both images of the
    // set. The window still shows the first of them and can tell from the list that this scan is
    // its own.
    auto* onward = new TM_SCN_Update(
        &next, std::make_unique<CNDGenericRange>(Range({0, 0, 0, 0}, {15, 7, 1, 0})), TM_SCN_Update::kLines);
    onward->AddImage(&scan);
    onward->AddImage(&next);
    Deliver(onward);
    ASSERT_EQ(viewer.GetImage(), &next);
    // The count starts again with the new image instead of carrying over the one frame of the
    // image before.
    EXPECT_EQ(viewer.GetContext().GetFramesTaken(), 0) << "the next image's first frame half taken";

    // Taken just before the stop, because the blocks and the change of image may have prepared the
    // panes already. Only an increase after this point speaks for the stop.
    const int32_t prepares = m_record.prepares;
    Deliver(new TM_SCN_ScanState(0));
    EXPECT_EQ(viewer.GetContext().GetFramesTaken(), std::nullopt) << "after the stop";
    EXPECT_GT(m_record.prepares, prepares) << "calculated afresh at the stop";
}

// Guards the other side of following a scan: start and blocks of an image that the window does not
// show, and that is not part of a set with it, must neither clear the cache nor draw nor change
// the selection.
TEST_F(ImageViewerTest, AScanIntoAnotherImageLeavesTheWindowAsItWas) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& shown = AddImage(experiment, L"Shown", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Shown");
    Paint(viewer);
    // Owned by the test and added to no experiment, so the window has no relation to it beyond
    // receiving the same published messages.
    std::unique_ptr<CNDMultiDimImage> elsewhere =
        MakeImage(L"Elsewhere", {{NDKind::X, 8}, {NDKind::Y, 8}}, 1, {});

    PublishStarted(*elsewhere);
    PublishFromWorker(*elsewhere, {Range({0, 0}, {7, 3})});
    EXPECT_EQ(m_record.cacheClears, 0);
    EXPECT_TRUE(m_record.updates.empty());
    EXPECT_EQ(viewer.GetImage(), &shown);
}

// Notes, as the workspace sees it when it takes a model's window away, whether the model's removal was
// published and which experiment was in front then.
class RemovalRecorder : public CLSubscriber {
public:
    // Only the address of the model is kept, and it must refer to a model that exists when the
    // recorder is made. The test never drains the queue, so the record depends on OnMessage being
    // called within the publishing.
    explicit RemovalRecorder(const CModel& model) : m_model(model) {
        Subscribe(typeid(TM_APPLOGIC_RemoveModel), kSubscribeDirect);
    }
    // Ends the subscription with the same message type it was made for, so that the publisher
    // keeps no pointer to a recorder that is gone.
    ~RemovalRecorder() override { Unsubscribe(typeid(TM_APPLOGIC_RemoveModel)); }
    void OnMessage(CLSubscriptive* message) override {
        const auto* removal = dynamic_cast<const TM_APPLOGIC_RemoveModel*>(message);
        // Compares addresses, so the removal of any other model, such as the image window's own,
        // passes without being noted.
        if (removal == nullptr || removal->GetModel() != &m_model)
            return;
        removed = true;
        // Must be read here and not after the close, since by then another experiment may already
        // be in front.
        inFront = CModelApplication::GetInstance()->GetActiveDocument();
    }

    // Stays false when the close never announces the model, which separates that case from a null
    // front document.
    bool removed = false;
    // Null until the removal was seen. It is compared by address only, as the document may be
    // closing.
    const CModel* inFront = nullptr;

private:
    const CModel& m_model;
};

// Closing an image window ends its quantification first, so that its window goes at once: before the
// next experiment comes in front when the last window of its own goes, and also while a client still
// holds the closed window, which is then released only later.
TEST_F(ImageViewerTest, AClosedImageWindowsQuantificationGoesBeforeAnythingElseOfTheClose) {
    constexpr int32_t kHistogram = 4;
    // Two ways for a window to go: as the last of its experiment, which takes the experiment
    // along, and as one of two with an extra reference that keeps the object alive beyond its
    // close.
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "one of two windows, held by a client" : "the experiment's last window");
        // This other experiment has to exist so that there is one that can come in front once the
        // closing one loses its last window.
        AddExperiment();
        CModelExperiment& closing = AddExperiment();
        AddImage(closing, L"Measured", {{NDKind::X, 8}, {NDKind::Y, 8}});
        auto& views = *dynamic_cast<CModelViews*>(closing.GetWindows());
        // A second window keeps the experiment open in the held case. The line below the block
        // then picks the newest window, index 1 of two here and index 0 of one otherwise.
        if (held) {
            ASSERT_TRUE(views.OpenImageWindow());
        }
        CModelImageViewer& viewer = *views.GetWindow(views.GetChildCount() - 1);
        viewer.SelectImage(L"Measured");
        viewer.SetQuantificationMethod(kHistogram);
        ASSERT_NE(viewer.GetQuantificationView(), nullptr);
        // The window must be the active view at this point, otherwise the check of who was in
        // front at the removal would prove nothing about the order.
        ASSERT_EQ(Root().GetActiveView(), &viewer);
        // Made after the quantification was opened, because it needs that view's model, and before
        // the close, whose messages it has to see.
        const RemovalRecorder recorder(*viewer.GetQuantificationView());
        if (held)
            viewer.AddRef();

        viewer.CloseModel();
        EXPECT_TRUE(recorder.removed);
        // The experiment being closed is still the active document when the quantification goes,
        // so nothing of the change to another experiment has happened yet.
        EXPECT_EQ(recorder.inFront, &closing);
        // Only the held window may be asked after its close, since the reference taken above keeps
        // it alive. Without one the object may be gone already, so the first pass leaves it alone.
        if (held) {
            EXPECT_EQ(viewer.GetQuantificationView(), nullptr);
            viewer.Release();
        }
    }
}

// A region belongs to the image it was drawn on, with its model; the window's profile line stays.
TEST_F(ImageViewerTest, TheRegionsOfAnImageLeaveTheWindowWithItAndComeBackWithIt) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"First", {{NDKind::X, 8}, {NDKind::Y, 8}});
    AddImage(experiment, L"Second", {{NDKind::X, 8}, {NDKind::Y, 8}});
    auto& views = *dynamic_cast<CModelViews*>(experiment.GetWindows());
    // The second window starts on the image added last, so the region drawn first belongs to the
    // second image.
    ASSERT_TRUE(views.OpenImageWindow());
    CModelImageViewer& viewer = *views.GetWindow(1);
    // The region models and the container below are two sides of the same set. Both are watched
    // through the whole test, because they have to change together.
    CModelROIs& models = *viewer.GetROISetsModel()->GetItemByID(e_ROISET_QUANTIFY_HISTOGRAMM)->GetROIsModel();
    CROIContainer& set = *viewer.GetContext().GetROISet(e_ROISET_QUANTIFY_HISTOGRAMM)->GetContainer();
    CROIContainer& line = *viewer.GetContext().GetROISet(e_ROISET_QUANTIFY_PROFILE)->GetContainer();
    // The profile set holds its line from the start, before anything was drawn. It serves as the
    // counterexample that a change of image must leave alone.
    ASSERT_EQ(line.GetROICount(), 1);
    // Releasing the smart pointer hands the region over: the set owns it from here, and the test
    // keeps only an address.
    viewer.AddROIToSet(e_ROISET_QUANTIFY_HISTOGRAMM,
                       roi_testing::ShapeROI<CPSRepSquare>(2, 2, 4, 4).release());
    // Remembered to check identity. When the image returns, the very same object must be back and
    // not a copy of equal shape.
    const CROI* drawn = set.GetROIs()->GetHead();
    // Selected so that leaving the image also has a selection to end. A selection left behind
    // would refer to a region that is no longer in the set.
    viewer.SelectROIsOfSet(e_ROISET_QUANTIFY_HISTOGRAMM, *set.GetROIs(), false);

    viewer.SelectImage(L"First");
    EXPECT_EQ(set.GetROICount(), 0);
    EXPECT_EQ(models.GetCount(), 0);
    EXPECT_FALSE(set.HasSelection());
    EXPECT_EQ(line.GetROICount(), 1);
    viewer.AddROIToSet(e_ROISET_QUANTIFY_HISTOGRAMM,
                       roi_testing::ShapeROI<CPSRepSquare>(1, 1, 2, 2).release());

    viewer.SelectImage(L"Second");
    ASSERT_EQ(set.GetROICount(), 1);
    EXPECT_EQ(set.GetROIs()->GetHead(), drawn);
    ASSERT_EQ(models.GetCount(), 1);
    EXPECT_EQ(models.GetROIModel(0)->GetROI(), drawn);
    // Selecting the image that is already shown takes the same path as a change, so it could store
    // the regions away or add them twice. The count must stay 1.
    viewer.SelectImage(L"Second");
    EXPECT_EQ(set.GetROICount(), 1) << "showing the shown image again keeps its regions";
    viewer.SelectImage(L"First");
    EXPECT_EQ(set.GetROICount(), 1) << "the region drawn on the first image";
    EXPECT_NE(set.GetROIs()->GetHead(), drawn);
}

// While a wizard evaluates a measurement's bleach regions, the panes of every window whose image is one
// of the measurement's show them at once, and those of any other image, another experiment's too, none.
TEST_F(ImageViewerTest, TheEvaluatedBleachRegionsShowOnTheWindowsOfTheMeasurementsImagesAlone) {
    CModelExperiment &evaluated = AddExperiment(), &other = AddExperiment();
    CNDMultiDimImage& series = AddImage(evaluated, L"FRAP Series_00", {{NDKind::X, 8}, {NDKind::Y, 8}});
    AddImage(other, L"Image001", {{NDKind::X, 8}, {NDKind::Y, 8}});
    // Only this image carries the kind and the measurement. The image of the other experiment has
    // none, so it can match no case below.
    ASSERT_TRUE(series.GetDescription()->SetExperimentInformation(L"FRAP", L"m1", 1));
    CModelImageViewer* windows[] = {&ShowIn(evaluated, L"FRAP Series_00"), &ShowIn(other, L"Image001")};
    for (CModelImageViewer* window : windows) {
        // Each window gets a single pane by hand, because the recording strategy lays out none and
        // the regions are shown by the panes.
        std::vector<std::unique_ptr<CMIVPane>> panes;
        panes.push_back(std::make_unique<CMIVPaneImaging>(CMIVPaneDescr{}));
        window->GetContext().SetPanes(std::move(panes));
    }
    // Reads the state of the first pane of each window in the order of the array, so the first
    // element speaks for the measured series and the second for the unrelated image.
    const auto shown = [&windows] {
        std::vector<EROISet> kinds;
        for (CModelImageViewer* window : windows)
            kinds.push_back(window->GetContext().GetPane(0).GetShownOnlyKind());
        return kinds;
    };
    // Kind and measurement have to match together: the same name under another kind shows nothing,
    // and neither does another name under the same kind. The repeated match shows that a mismatch
    // in between does not block a later one.
    const struct {
        const char* name;
        const wchar_t *kind, *measurement;
        std::vector<EROISet> shown;
    } cases[] = {
        {"the series' measurement", L"FRAP", L"m1", {e_ROISET_ROISCAN, e_ROISET_NONE}},
        {"another measurement", L"FRAP", L"m2", {e_ROISET_NONE, e_ROISET_NONE}},
        {"another wizard's measurement", L"FLIP", L"m1", {e_ROISET_NONE, e_ROISET_NONE}},
        {"the series' measurement again", L"FRAP", L"m1", {e_ROISET_ROISCAN, e_ROISET_NONE}},
        {"none", L"FRAP", L"", {e_ROISET_NONE, e_ROISET_NONE}},
    };
    for (const auto& c : cases) {
        // Set once at the root, with no call to a window: the windows are expected to have passed
        // it to their panes when this returns.
        Root().SetBleachRegionsEvaluatedOn(c.kind, c.measurement);
        EXPECT_EQ(shown(), c.shown) << c.name;
    }
}

// Covers the ways in which the shown image is chosen or lost: by default, by name, by a name
// nobody has, and by removing the image from its experiment.
TEST_F(ImageViewerTest, SelectImageByNameAndTheErrorForAnUnknownOne) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& first = AddImage(experiment, L"First", {{NDKind::X, 4}, {NDKind::Y, 4}});
    CNDMultiDimImage& second = AddImage(experiment, L"Second", {{NDKind::X, 4}, {NDKind::Y, 4}});
    // A new window shows the last image.
    auto& views = *dynamic_cast<CModelViews*>(experiment.GetWindows());
    ASSERT_TRUE(views.OpenImageWindow());
    CModelImageViewer& viewer = *views.GetWindow(1);
    EXPECT_EQ(viewer.GetImage(), &second);

    viewer.SelectImage(L"First");
    EXPECT_EQ(viewer.GetImage(), &first);
    // An unknown name is reported as a thrown error whose text repeats the name. The failure line
    // after the call catches the case that nothing is thrown, which would otherwise pass
    // unnoticed.
    try {
        viewer.SelectImage(L"x");
        ADD_FAILURE() << "no error";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetText(), CString(L"No image with name \"x\" found!"));
    }
    viewer.SelectImage(L"");
    EXPECT_EQ(viewer.GetImage(), nullptr);
    // The name is already taken by an image of the experiment, so a numbered suffix is added,
    // starting at 00.
    EXPECT_EQ(viewer.GetUniqueImageName(L"First"), CString(L"First_00"));

    // A deleted image is no longer shown.
    viewer.SelectImage(L"Second");
    // From here on the reference to the second image must not be used any more. The window has to
    // let go of the image by itself, as the test does not select another one.
    ASSERT_TRUE(experiment.RemoveImage(&second, true));
    EXPECT_EQ(viewer.GetImage(), nullptr);
}

TEST_F(ImageViewerTest, AWrittenBackChannelTableGrowsTheImageListToItsChannels) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& image =
        AddImage(experiment, L"Channels", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 4}});
    // The attachment begins with one table for an image of four channels, so that the later write
    // to channel 2 lies beyond its end.
    auto tables = std::make_unique<CNDLUTAttachment>();
    tables->SetKind(NDKind::Channel);
    tables->Add(CNDLUTDescription::FromName(L"Red"));
    image.GetDescription()->SetLUTAttachment(std::move(tables));
    // Attaching the tables may mark the image as changed. The mark is cleared so that the later
    // check speaks for the write alone.
    image.SetModified(false);
    CModelImageViewer& viewer = ShowIn(experiment, L"Channels");
    EXPECT_EQ(viewer.GetChannelLUT(0).GetName(), CString(L"Red"));

    const CNDLUTDescription blue = CNDLUTDescription::FromName(L"Blue");
    // Writing to channel 2 needs three entries at least, yet the list grows from one to four, the
    // image's channel count. Entry 3 then exists although nobody set it.
    viewer.SetChannelLUT(2, blue, true);
    const CNDLUTAttachment& written = *image.GetDescription()->GetLUTAttachment();
    ASSERT_EQ(written.GetSize(), 4);
    EXPECT_EQ(written.ElementAt(2).GetName(), CString(L"Blue"));
    // The entries in between are filled with the tables the window draws with, so the stored list
    // agrees with what is on the screen.
    EXPECT_EQ(written.ElementAt(1).GetFullName(), viewer.GetLUTForDrawing(1).GetFullName());
    EXPECT_TRUE(image.IsModified());
    // The first index past the fixed number of channel tables is refused, independent of how many
    // channels the image has.
    EXPECT_THROW(viewer.SetChannelLUT(CChannelLUTs::kChannelCount, blue, false), std::invalid_argument);
}

// A table fits the next image while the LUT and the sample depth stay; otherwise the image gets its own.
TEST_F(ImageViewerTest, TheDrawingTableStaysForTheNextImageOfTheSameDepthAndLUT) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"First", {{NDKind::X, 4}, {NDKind::Y, 4}});
    AddImage(experiment, L"Second", {{NDKind::X, 4}, {NDKind::Y, 4}});
    // The extra argument makes this image's samples deeper than those of the other two, which is
    // what forces a table of another size.
    CNDMultiDimImage& deep = AddImage(experiment, L"Deep", {{NDKind::X, 4}, {NDKind::Y, 4}}, 2);
    CModelImageViewer& viewer = ShowIn(experiment, L"First");
    CMIVViewerModel& drawing = viewer.GetStrategyModel();
    // Uses the last entry, the one of the brightest sample, as a fingerprint of the whole table.
    const auto lastEntry = [](const CNDLookUpTable& table) {
        BYTE r = 0, g = 0, b = 0;
        EXPECT_TRUE(table.GetEntryRGB(table.GetEntryCount() - 1, r, g, b));
        return std::tuple(r, g, b);
    };
    CNDLookUpTable* first = drawing.GetChannelLUT(0);
    ASSERT_NE(first, nullptr);
    const auto filled = lastEntry(*first);
    // Marked: a table filled anew for the next image would lose the mark.
    first->FillBlue();
    const auto marked = lastEntry(*first);
    // Guards the method itself: if the mark looked like the ordinary filling, a refilled table
    // could not be told from a kept one.
    ASSERT_NE(marked, filled);

    viewer.SelectImage(L"Second");
    // Same address and mark still present: the table was neither replaced nor filled again. The
    // address alone would not rule out a refill in place.
    ASSERT_EQ(drawing.GetChannelLUT(0), first);
    EXPECT_EQ(lastEntry(*first), marked);

    viewer.SelectImage(L"Deep");
    CNDLookUpTable* deeper = drawing.GetChannelLUT(0);
    ASSERT_NE(deeper, nullptr);
    // One entry per possible sample value: 8 bits need 256, and each further bit doubles that. A
    // table of the old size could not be indexed by the deeper samples.
    EXPECT_EQ(deeper->GetEntryCount(), 1u << uint32_t(deep.GetBitsPerSample()));
    EXPECT_NE(lastEntry(*deeper), marked);

    viewer.SelectImage(L"Second");
    // Returning to the shallower image and changing the table covers the other reason for a new
    // one. The pointer is fetched again afterwards, since the earlier one may no longer be valid.
    viewer.SetChannelLUT(0, CNDLUTDescription::FromName(L"Red"), false);
    viewer.CommitChannelLUTs();
    CNDLookUpTable* red = drawing.GetChannelLUT(0);
    ASSERT_NE(red, nullptr);
    const auto [r, g, b] = lastEntry(*red);
    // Red is only required to be bright, above 200, while green and blue must be exactly zero, so
    // the check does not depend on the exact top value.
    EXPECT_GT(r, 200);
    EXPECT_EQ(std::tuple(g, b), std::tuple(BYTE(0), BYTE(0)));
}

TEST_F(ImageViewerTest, PaintingUsesTheStrategyAndCommittedTablesReachTheDrawing) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Painted", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Painted");
    Paint(viewer);
    EXPECT_EQ(m_record.paints, 1);
    // The drawing mark covers the paint itself and must be cleared again once the paint has
    // returned.
    EXPECT_FALSE(viewer.IsDrawing());

    // The table is set without writing it into the image and then committed. The window's own
    // drawing table has to follow even though the image keeps none.
    viewer.SetChannelLUT(1, CNDLUTDescription::FromName(L"Blue"), false);
    viewer.CommitChannelLUTs();
    EXPECT_EQ(viewer.GetLUTForDrawing(1).GetName(), CString(L"Blue"));
}

} // namespace

namespace {

using ImageViewerDisplayTest = ImageViewerTest;

// Starts from settings that contradict orthogonal sections in rendering, layout, tiling and
// current pane, then checks that the one call puts each of them right.
TEST_F(ImageViewerDisplayTest,
       OrthoSectionsOnAThreeDimensionalGalleryTakeTheSingleUntiledTwoDimensionalDisplay) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Stack", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 5}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Stack");
    viewer.GetContext().SetPaneCount(5);
    viewer.SetLayoutMode(CMIVState::kLayoutGallery);
    viewer.SetRenderingMethod(eRender3D, true);
    // A pane other than the first, so that the expected 0 below is a real reset and not the value
    // it had before.
    viewer.SelectPane(3, false);
    // These two confirm the starting point. Without them the later checks could pass on a window
    // that never was a tiled gallery.
    ASSERT_EQ(viewer.GetState().GetLayoutMode(), CMIVState::kLayoutGallery);
    ASSERT_EQ(viewer.GetState().GetTilingFlags(), CMIVState::kTiled);

    viewer.SetCalculationMethod(eCalcOrthoSection, true);
    const CMIVState& state = viewer.GetState();
    EXPECT_EQ(state.GetCalculationMethod(), eCalcOrthoSection);
    EXPECT_EQ(state.GetRenderingMethod(), eRender2D);
    EXPECT_EQ(state.GetTilingFlags(), CMIVState::kNotTiled);
    EXPECT_EQ(state.GetLayoutMode(), CMIVState::kLayoutSingle);
    EXPECT_EQ(state.GetCurrentPane(), 0);
    EXPECT_EQ(state.GetQuantificationMethod(), CMIVState::kNoQuantification);
    // The mask covers the cytofluorogram flags together, so one comparison shows that none of them
    // is left over.
    EXPECT_EQ(state.GetOverlayFlags() & CMIVState::kCytoFlags, 0u);
    // Untiled without a display flag shows one channel.
    EXPECT_EQ(state.GetChannelMask(), 1u);
}

TEST_F(ImageViewerDisplayTest, ValuesOutsideTheirRangeFailWithTheirTextsAndChangeNothing) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Plane", {{NDKind::X, 4}, {NDKind::Y, 4}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Plane");
    // Moves this setting to a known value first, so that a refused 3 or -1 that still wrote
    // something would show at the end.
    viewer.Set25DMethod(1);
    // Pairs a call with its exact text, so the loop can treat setters of different kinds alike.
    struct SCase {
        std::function<void()> set;
        const wchar_t* text;
    };
    // The values lie just outside what is accepted, on both sides for some setters. The texts name
    // the setting at fault, which is why a swapped check would be noticed.
    const SCase cases[] = {
        {[&] { viewer.SetRenderingMethod(3, true); }, L"RenderingMethod not supported!"},
        {[&] { viewer.SetRenderingMethod(0, true); }, L"RenderingMethod not supported!"},
        {[&] { viewer.SetCalculationMethod(3, true); }, L"CalculationMethod not supported!"},
        {[&] { viewer.Set25DMethod(3); }, L"25DMethod not supported!"},
        {[&] { viewer.Set25DMethod(-1); }, L"25DMethod not supported!"},
        {[&] { viewer.SetOverlayMethod(5); }, L"OverlayMethod not supported!"},
        {[&] { viewer.SetTopoMethod(2); }, L"TopoMethod not supported!"},
        {[&] { viewer.Set3DProjectionType(-1); }, L"ProjectionType not supported!"},
    };
    for (const SCase& item : cases) {
        try {
            item.set();
            ADD_FAILURE() << "no error";
        } catch (const CLErrorPtr& error) {
            EXPECT_EQ(error->GetText(), CString(item.text));
        }
    }
    // From here on the state must look as before the refused calls. The overlay method is still 4
    // after 5 was refused, and the topographic one still 1 after 2 was, values that the test never
    // set itself.
    EXPECT_EQ(viewer.GetState().GetRenderingMethod(), eRender2D);
    EXPECT_EQ(viewer.GetState().GetCalculationMethod(), eCalcRawData);
    EXPECT_EQ(viewer.GetState().Get25DMethod(), 1);
    EXPECT_EQ(viewer.GetState().GetOverlayMethod(), 4);
    EXPECT_EQ(viewer.GetState().GetTopoMethod(), 1);
    EXPECT_EQ(viewer.GetState().Get3DProjectionType(), 0);
}

// On a display without OpenGL the panes of a 2.5-D or 3-D view get no windows: the settings that need
// them fail with a text for the person and leave the planes.
TEST_F(ImageViewerDisplayTest, WithoutOpenGLTheThreeDViewsFailAndLeaveThePlanes) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Stack", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 3}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Stack");
    // The answer is replaced for the whole class and not for this window, so the last line of the
    // test has to put the usual one back.
    CMIVPaneWindowFactory::SetAvailability([] { return false; });
    // Two rendering methods and one calculation method: free projection needs the same kind of
    // pane windows, although it is chosen through another setter.
    const std::function<void()> settings[] = {
        [&] { viewer.SetRenderingMethod(eRender25D, true); },
        [&] { viewer.SetRenderingMethod(eRender3D, true); },
        [&] { viewer.SetCalculationMethod(eCalcFreeProjection, true); },
    };
    for (const auto& set : settings) {
        try {
            set();
            ADD_FAILURE() << "no error";
        } catch (const CLErrorPtr& error) {
            // A result of 0 means that the text begins with these words; what follows may vary
            // with the cause.
            EXPECT_EQ(error->GetText().Find(L"The 3-D view needs OpenGL"), 0) << error->GetText().ToUtf8();
        }
    }
    EXPECT_EQ(viewer.GetState().GetRenderingMethod(), eRender2D);
    EXPECT_EQ(viewer.GetState().GetCalculationMethod(), eCalcRawData);
    // The planes need no such windows, so choosing them must work even while the others are
    // refused.
    EXPECT_NO_THROW(viewer.SetRenderingMethod(eRender2D, true));
    CMIVPaneWindowFactory::SetAvailability({});
}

// Shows how the channel mask decides which display flags are offered, first with tiled panes and
// then untiled.
TEST_F(ImageViewerDisplayTest, ShownChannelsAreCountedAndNumberedAndDecideTheDisplayFlags) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Channels", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 4}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Channels");
    EXPECT_EQ(viewer.GetChannelCount(), 4);
    EXPECT_TRUE(viewer.HasChannel(3));
    EXPECT_FALSE(viewer.HasChannel(4));
    // With four channels shown the ratio is offered but the two-channel cytofluorogram is not. It
    // becomes available once two channels remain.
    EXPECT_TRUE(viewer.CanShowDisplayFlags(CMIVState::kFlagRatio));
    EXPECT_FALSE(viewer.CanShowDisplayFlags(CMIVState::kFlagCyto2D));

    // Tiled, channels leave one by one: channels 1 and 2 stay.
    viewer.ToggleChannel(0);
    viewer.ToggleChannel(3);
    // Four channels start as 0b1111; taking away bits 0 and 3 leaves 0b0110. The mask is cut to
    // four bits, as the higher ones may be set without a channel behind them.
    EXPECT_EQ(viewer.GetState().GetChannelMask() & 0xF, 0b0110u);
    EXPECT_EQ(viewer.GetEnabledChannelCount(), 2);
    // The index counts the shown channels from 0, while the result numbers the image's channels
    // from 1. Channel indices 1 and 2 are shown, so the results are 2 and 3, and an index without
    // a shown channel gives -1.
    EXPECT_EQ(viewer.GetEnabledChannelNumber(0), 2);
    EXPECT_EQ(viewer.GetEnabledChannelNumber(1), 3);
    EXPECT_EQ(viewer.GetEnabledChannelNumber(4), -1);
    EXPECT_TRUE(viewer.CanShowDisplayFlags(CMIVState::kFlagCyto2D));

    // Untiled, a channel is shown alone and cytofluorograms are not offered.
    viewer.SetTilingMode(CMIVState::kNotTiled);
    viewer.ToggleChannel(2);
    // Untiled, the toggle replaces the mask instead of changing one bit: channel 2 alone gives
    // 0b0100, even though it was already shown together with channel 1.
    EXPECT_EQ(viewer.GetState().GetChannelMask(), 0b0100u);
    EXPECT_EQ(viewer.GetEnabledChannelCount(), 1);
    EXPECT_TRUE(viewer.CanShowDisplayFlags(CMIVState::kFlagOverlay));
    EXPECT_FALSE(viewer.CanShowDisplayFlags(CMIVState::kFlagRatio));
    EXPECT_FALSE(viewer.CanShowDisplayFlags(CMIVState::kFlagCytoOverlay));
}

// Walks one window through the flag rules: which flags exclude each other while tiled, what
// remains when tiling ends, and which calculation a cytofluorogram flag forces.
TEST_F(ImageViewerDisplayTest, DisplayFlagsToggleByTheTilingAndLeaveOrthoSectionsForCytofluorograms) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Channels", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Channels");
    const auto flags = [&] { return viewer.GetState().GetOverlayFlags(); };

    // Tiled, the overlay and the cytofluorogram overlay exclude each other.
    viewer.ToggleDisplayFlag(CMIVState::kFlagCytoOverlay);
    viewer.ToggleDisplayFlag(CMIVState::kFlagCyto2D);
    // Two cytofluorogram flags can stand together; only the plain overlay competes with the
    // cytofluorogram overlay.
    EXPECT_EQ(flags(), CMIVState::kFlagCytoOverlay | CMIVState::kFlagCyto2D);
    viewer.ToggleDisplayFlag(CMIVState::kFlagOverlay);
    // Switching the overlay on took the cytofluorogram overlay away and left the unrelated flag
    // where it was.
    EXPECT_EQ(flags(), CMIVState::kFlagCyto2D | CMIVState::kFlagOverlay);

    // Untiled keeps the overlay alone; a flag replaces the others and a second toggle clears it.
    viewer.SetTilingMode(CMIVState::kNotTiled);
    EXPECT_EQ(flags(), CMIVState::kFlagOverlay);
    viewer.ToggleDisplayFlag(CMIVState::kFlagRatio);
    EXPECT_EQ(flags(), CMIVState::kFlagRatio);
    // The same call as two lines above, now clearing what it set, which leaves no flag at all
    // instead of bringing the overlay back.
    viewer.ToggleDisplayFlag(CMIVState::kFlagRatio);
    EXPECT_EQ(flags(), 0u);

    // Orthogonal sections and cytofluorograms cannot be shown together. The flag toggled last wins
    // and takes the calculation back to the raw data.
    viewer.SetCalculationMethod(eCalcOrthoSection, true);
    viewer.ToggleDisplayFlag(CMIVState::kFlagCytoOverlay);
    EXPECT_EQ(viewer.GetState().GetCalculationMethod(), eCalcRawData);
}

TEST_F(ImageViewerDisplayTest, GreyScaleRangesAreKeptNormalisedToTheSampleDepth) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Bytes", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Bytes");
    ASSERT_EQ(viewer.GetBitsPerSample(), 8);
    // Stored as fractions of the largest sample value: 51 / 255 = 0.2 and 255 / 255 = 1. The
    // getter further down multiplies back and must return 51 exactly, without a rounding loss.
    viewer.SetCytoGrayScaleRange(0, 51, 255);
    EXPECT_DOUBLE_EQ(viewer.GetState().GetCytoGrayScaleRange(0).first, 0.2);
    EXPECT_DOUBLE_EQ(viewer.GetState().GetCytoGrayScaleRange(0).second, 1.0);
    // The -1 values lie outside any result, so a getter that writes nothing would be noticed.
    int32_t lower = -1;
    int32_t upper = -1;
    viewer.GetCytoGrayScaleRange(0, lower, upper);
    EXPECT_EQ(std::pair(lower, upper), std::pair(51, 255));
    // The other channel was never set and still has its full range, which shows that ranges are
    // held per channel.
    viewer.GetCytoGrayScaleRange(1, lower, upper);
    EXPECT_EQ(std::pair(lower, upper), std::pair(0, 255));
    // The first slot past the end is refused before it could write beside the array.
    EXPECT_THROW(viewer.SetCytoGrayScaleRange(CMIVState::kChannelSlots, 0, 1), std::invalid_argument);
}

TEST_F(ImageViewerDisplayTest, PanesWrapAroundAndTheCountRangeFollowsTheData) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Series", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 5}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Series");
    viewer.GetContext().SetPaneCount(5);
    // From pane 0 of five the step back arrives at 4, and the step forward returns to 0.
    viewer.SelectPreviousPane(true);
    EXPECT_EQ(viewer.GetCurrentPaneIndex(), 4);
    viewer.SelectNextPane(true);
    EXPECT_EQ(viewer.GetCurrentPaneIndex(), 0);

    int32_t lower = -1;
    int32_t upper = -1;
    // The asked range is kept as asked and cut to the data only on reading. Asked for 0 to 100,
    // data of 10 to 50 give 10 to 50, and data of 5 to 60 then give 5 to 60. If the cut range were
    // stored, the second answer would still be 10 to 50.
    viewer.GetContext().SetCytoFreqDataRange(10, 50);
    viewer.SetCytoFreqRange(0, 100);
    viewer.GetCytoFreqRange(lower, upper);
    EXPECT_EQ(std::pair(lower, upper), std::pair(10, 50));
    viewer.GetContext().SetCytoFreqDataRange(5, 60);
    viewer.GetCytoFreqRange(lower, upper);
    EXPECT_EQ(std::pair(lower, upper), std::pair(5, 60));
    // A range inside the data is returned unchanged, and wider data do not stretch it.
    viewer.SetCytoFreqRange(20, 40);
    viewer.GetContext().SetCytoFreqDataRange(0, 90);
    viewer.GetCytoFreqRange(lower, upper);
    EXPECT_EQ(std::pair(lower, upper), std::pair(20, 40));
}

} // namespace

namespace {

using ImageViewerMovieTest = ImageViewerTest;

TEST_F(ImageViewerMovieTest, StepsLoopOrRunBackAndForth) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Series", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 3}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Series");
    // The frame count is set by hand, because the recording strategy computes no panes from the
    // image.
    viewer.GetContext().SetFrameCount(3);
    // Steps the movie without the trigger or the queue, noting the frame after each step. The
    // position carries over between calls, so the second series begins where the first ended.
    const auto frames = [&](int steps) {
        std::vector<int32_t> shown;
        for (int i = 0; i < steps; ++i) {
            viewer.StepMovie();
            shown.push_back(viewer.GetCurrentSlice());
        }
        return shown;
    };
    viewer.SetMovieLoop(true);
    // From frame 0 the steps give 1 and 2, then wrap to 0 and go on to 1.
    EXPECT_EQ(frames(4), (std::vector<int32_t>{1, 2, 0, 1}));
    viewer.SetMovieLoop(false);
    // Continues from frame 1 going up: 2, then back over 1 to 0, then up again. The end frames are
    // shown once per turn and not twice.
    EXPECT_EQ(frames(5), (std::vector<int32_t>{2, 1, 0, 1, 2}));
}

TEST_F(ImageViewerMovieTest, TheTriggerStepsAPlayingWindowAndStopsWithTheLastWindow) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Series", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 3}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Series");
    viewer.GetContext().SetFrameCount(3);
    viewer.SetMovieLoop(true);
    // The trigger is there as soon as a window exists, before a movie plays. It is reached through
    // the class, so windows share it.
    ASSERT_NE(CModelImageViewer::GetMovieTrigger(), nullptr);

    viewer.ToggleMovie();
    ASSERT_TRUE(viewer.IsMoviePlaying());
    // Each step waits for the one before to be done, so seeing every frame means the steps were signalled.
    std::vector<bool> seen(3, false);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Ends when the three frames were seen or after ten seconds, so a trigger that never signals
    // fails the test instead of blocking it.
    while (std::count(seen.begin(), seen.end(), true) < 3 && std::chrono::steady_clock::now() < deadline) {
        m_queue->WaitForMessage(50ms);
        m_queue->Drain();
        // The steps run within the drain on this thread, so reading the slice afterwards cannot
        // race with them. Several steps may pass in one drain, and the loop simply goes round
        // until the missed frame comes again.
        seen[size_t(viewer.GetCurrentSlice())] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 3);

    // Closing the experiment while the movie plays ends the last window and with it the trigger.
    experiment.CloseModel();
    // Holds because this experiment's window is the only one in the test. Another open window
    // would keep the trigger going.
    EXPECT_EQ(CModelImageViewer::GetMovieTrigger(), nullptr);
}

} // namespace

namespace {

// Adds what region tests need beyond the recorder: a pane that shows a quantification's regions,
// and a quick way to fill a set with regions and models.
class ImageViewerROITest : public ImageViewerTest {
protected:
    // The window's only pane, an image's as its layout makes it, shows the regions of the
    // quantification's set beside its image.
    static void ShowQuantificationInPane(CModelImageViewer& viewer, int32_t method) {
        // The pane is complete before it moves into the context, which owns it from then on.
        std::vector<std::unique_ptr<CMIVPane>> panes;
        panes.push_back(std::make_unique<CMIVPaneImaging>(CMIVPaneDescr{}));
        // The pane gets the address of the window's own state, so it sees the method that is set
        // two lines later and needs no second call.
        panes.back()->SetState(&viewer.GetState());
        viewer.GetContext().SetPanes(std::move(panes));
        viewer.GetState().SetQuantificationMethod(method);
        viewer.SelectPane(0, false);
    }
    // Adds that many regions with their models to the set.
    static std::vector<CROI*> AddRegions(CModelROISet& set, int count) {
        // The new regions are handed to the set through its models. The returned pointers serve
        // for comparison and selection; a caller deletes one only after taking it out of the set.
        std::vector<CROI*> regions;
        for (int i = 0; i < count; ++i) {
            regions.push_back(new CROI);
            set.GetROIsModel()->AddROI(regions.back());
        }
        return regions;
    }
};

// Checks the bridge between two views of the same data: the context's region sets and the models
// that clients use. Both must lead to one container, or edits on one side would be lost on the
// other.
TEST_F(ImageViewerROITest, EveryContextSetHasAModelFoundByItsIdentifier) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Cells");
    CModelROISets& sets = *viewer.GetROISetsModel();

    // Identifiers run from 0 to 20. The samples below take both ends and two in between, and the
    // lookups past either end must give null instead of a neighbour.
    ASSERT_EQ(sets.GetChildCount(), 21);
    for (int32_t id : {0, 8, 16, 20}) {
        CModelROISet* set = sets.GetItemByID(id);
        ASSERT_NE(set, nullptr) << id;
        EXPECT_EQ(set->GetID(), id);
        EXPECT_EQ(set->GetContainer(), viewer.GetROISet(id)->GetContainer()) << id;
        EXPECT_EQ(set->GetROIsModel()->GetParent(), set);
    }
    EXPECT_EQ(sets.GetItemByID(e_ROISET_NUMENTRIES), nullptr);
    EXPECT_EQ(sets.GetItemByID(-1), nullptr);
}

// Region messages name no set, so the window has to decide by what its pane shows. Two filled sets
// tell whether the right one followed and the other was left alone.
TEST_F(ImageViewerROITest, RegionMessagesSynchroniseOrClearOnlyTheSetThePaneShows) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Cells");
    CModelROISet& liveCell = *viewer.GetROISetsModel()->GetItemByID(e_ROISET_QUANTIFY_LIVECELL);
    CModelROISet& histogram = *viewer.GetROISetsModel()->GetItemByID(e_ROISET_QUANTIFY_HISTOGRAMM);
    std::vector<CROI*> regions = AddRegions(liveCell, 3);
    AddRegions(histogram, 2);

    // Without a pane showing a set there is no active set: nothing follows.
    EXPECT_EQ(viewer.GetActiveROISetModel(), nullptr);
    // With no active set the message must not fall back to some other set, so the three regions
    // remain.
    Deliver(new TM_SCN_ROI_INVALID);
    EXPECT_EQ(liveCell.GetContainer()->GetROICount(), 3);

    constexpr int32_t kLiveCell = 1;
    ShowQuantificationInPane(viewer, kLiveCell);
    ASSERT_EQ(viewer.GetActiveROISetModel(), &liveCell);
    // A region leaves the set outside the models: its model goes, the others keep their order.
    liveCell.GetContainer()->GetROIs()->RemoveROI(regions[1]);
    // Taking a region out of the container leaves it to the caller, so it is deleted here. The set
    // now holds two regions while its models still stem from three.
    delete regions[1];
    // The message makes the window bring the models in line with the container. The checks below
    // go by address, so they also show that the remaining models were matched to regions 0 and 2.
    Deliver(new TM_SCN_ROI_CHANGED);
    CModelROIs& models = *liveCell.GetROIsModel();
    ASSERT_EQ(models.GetCount(), 2);
    EXPECT_EQ(models.GetROIModel(0)->GetROI(), regions[0]);
    EXPECT_EQ(models.GetROIModel(1)->GetROI(), regions[2]);

    // Unlike the change notice, this one empties the active set, regions and models both.
    Deliver(new TM_SCN_ROI_INVALID);
    EXPECT_EQ(liveCell.GetContainer()->GetROICount(), 0);
    EXPECT_EQ(models.GetCount(), 0);
    // The histogram's set kept its two regions and models, as no pane shows it.
    EXPECT_EQ(histogram.GetContainer()->GetROICount(), 2);
    EXPECT_EQ(histogram.GetROIsModel()->GetCount(), 2);
}

// Another scan-field selection switched on (zoom-in, the ROI scan, the y line) tells every window of
// every experiment, and each drops its region selection; the regions stay.
TEST_F(ImageViewerROITest, EveryWindowDropsItsRegionSelectionWhenAnotherScanFieldSelectionStarts) {
    CModelExperiment &first = AddExperiment(), &second = AddExperiment();
    AddImage(first, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    AddImage(second, L"Nuclei", {{NDKind::X, 8}, {NDKind::Y, 8}});
    std::vector<CROIContainer*> containers;
    // One window in each of two experiments, because the notice has to cross the border between
    // experiments.
    for (CModelImageViewer* viewer : {&ShowIn(first, L"Cells"), &ShowIn(second, L"Nuclei")}) {
        CModelROISet& set = *viewer->GetROISetsModel()->GetItemByID(e_ROISET_QUANTIFY_HISTOGRAMM);
        for (CROI* region : AddRegions(set, 2))
            set.GetContainer()->GetSelection()->SelectROI(region, true);
        // Keeps only the containers, so the check after the notice needs neither the windows nor
        // the models again.
        containers.push_back(set.GetContainer());
        ASSERT_EQ(containers.back()->GetSelection()->GetCount(), 2);
    }

    // A single call at the root. Dropping a selection must not delete what was selected, which is
    // why the region count is checked beside it.
    Root().NotifyAllWindows();
    for (CROIContainer* container : containers) {
        EXPECT_EQ(container->GetSelection()->GetCount(), 0);
        EXPECT_EQ(container->GetROICount(), 2);
    }
}

// The two modes replace each other in both directions. Each step starts with the other mode
// switched on, so a mode that merely failed to start would not pass.
TEST_F(ImageViewerROITest, QuantificationAndTopoLevelModeExcludeEachOther) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Cells");

    viewer.SetTopoLevelMode(1);
    EXPECT_TRUE(viewer.GetState().GetTopoViewFlag());
    // Switching the quantification on has to clear the view flag that the line above confirmed.
    viewer.SetQuantificationMethod(4);
    EXPECT_EQ(viewer.GetState().GetQuantificationMethod(), 4);
    EXPECT_FALSE(viewer.GetState().GetTopoViewFlag());
    // A negative value switches the mode off, after the exclusive modes were cleared.
    viewer.SetTopoLevelMode(-5);
    // Even a value that only switches the topographic mode off ends the quantification, because
    // the exclusive modes are cleared first, whatever value follows.
    EXPECT_EQ(viewer.GetState().GetQuantificationMethod(), CMIVState::kNoQuantification);
    EXPECT_FALSE(viewer.GetState().GetTopoViewFlag());

    // The direct call does the same without starting another mode afterwards.
    viewer.SetQuantificationMethod(1);
    viewer.ClearExclusiveModes();
    EXPECT_EQ(viewer.GetState().GetQuantificationMethod(), CMIVState::kNoQuantification);
}

TEST_F(ImageViewerROITest, TheRotatingInteractionGivesEverySelectionItsRotationHandles) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Cells");
    // Collects the draw modes of the selections into a set, so one remaining element means that
    // they agree. A selection that was missed would add a second element.
    const auto drawModes = [&] {
        std::set<int> modes;
        for (int32_t id = 0; id < e_ROISET_NUMENTRIES; ++id)
            modes.insert(viewer.GetROISet(id)->GetContainer()->GetSelection()->GetDrawMode());
        return modes;
    };
    viewer.SetInteractionMode(1);
    EXPECT_EQ(viewer.GetState().GetViewOptions().roiInteractionMode, 1);
    EXPECT_EQ(drawModes(), std::set<int>{CROISelection::kEdgeAndCornerHandles});
    // Rotation needs other handles than moving and resizing, so interaction mode 3 changes the
    // draw mode of each selection, including those with nothing selected.
    viewer.SetInteractionMode(3);
    EXPECT_EQ(drawModes(), std::set<int>{CROISelection::kFrameHandles});
}

TEST_F(ImageViewerROITest, ARunningScanTakesTheSinglePaneAndAStoppedOneReappliesTheLineSelection) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Cells");
    CModelHardwareFace* hardware = CModelHardwareFace::Get();
    // The window asks this hardware model when a scan stops, so the second half of the test would
    // mean nothing without it.
    ASSERT_NE(hardware, nullptr);

    // A live or a single scan shows its frame in the single pane; a series keeps the gallery.
    const struct {
        LONG scan;
        int32_t layout;
    } starts[] = {
        {1, CMIVState::kLayoutSingle}, {2, CMIVState::kLayoutSingle}, {3, CMIVState::kLayoutGallery}};
    for (const auto& start : starts) {
        // Set again for each case, because the case before may have left the single layout, and
        // the series could then pass or fail for the wrong reason.
        viewer.GetState().SetLayoutMode(CMIVState::kLayoutGallery);
        Deliver(new TM_SCN_ScanState(start.scan));
        EXPECT_EQ(viewer.GetState().GetLayoutMode(), start.layout) << "scan state " << start.scan;
    }
    // With the line selection off, a stop leaves the interaction mode at 0. This is the
    // counterpart to the same message further down.
    Deliver(new TM_SCN_ScanState(0));
    EXPECT_EQ(viewer.GetState().GetViewOptions().roiInteractionMode, 0);
    hardware->EnableYLineSelection(true);
    Deliver(new TM_SCN_ScanState(0));
    // The stop switched the window to mode 1, the one that edits regions, because the hardware
    // still has its line selection on.
    EXPECT_EQ(viewer.GetState().GetViewOptions().roiInteractionMode, 1);
    EXPECT_TRUE(hardware->IsYLineSelectionEnabled());
    // The hardware model is reached through a global access point and not made by this test, so
    // the setting is taken back.
    hardware->EnableYLineSelection(false);
}

} // namespace

namespace {

// An image whose samples cannot be read, as when the store cannot map them any more.
class CUnreadableImage : public CNDMultiDimImage {
public:
    CString GetName() const override { return L"Unreadable"; }
    // Fails just where the viewer asks whether the samples have changed, with the exception of an
    // exhausted memory.
    uint32_t GetCheckSum(uint32_t) const override { throw std::bad_alloc(); }
};

// Follows the question whether the panes must be calculated again. Each reason, regions, samples
// or a failed read, is raised alone or together, and the question is asked twice to see whether it
// was acknowledged.
TEST_F(ImageViewerTest, ChangedRegionsOrSamplesAskForOneRecalculationAndAnUnreadableImageWarnsOfLowMemory) {
    CMIVViewerModel* model = nullptr;
    // Replaces the fixture's creator in order to get hold of the model a strategy works with. It
    // must happen before the experiment is added, since the creator runs while the window is
    // built. TearDown puts back the one from before the fixture.
    CModelImageViewer::SetStrategyCreator([&](CMIVViewerModel& strategyModel, CMIVContext&) {
        model = &strategyModel;
        return CMIVStrategySelector::SStrategies{nullptr, std::make_unique<CRecordingStrategy>(m_record),
                                                 nullptr};
    });
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& cells = AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Cells");
    ASSERT_NE(model, nullptr);
    // As a strategy leaves the context after computing the panes.
    CMIVContext& context = viewer.GetContext();
    context.PushStage(std::make_unique<CMIVContext::SStage>());
    // The checksum of the samples is stored with the same number of parts that the model uses for
    // its comparison. Another number would make equal samples look changed.
    context.SetImageCheckSum(cells.GetCheckSum(CViewerStrategyModel::kSignatureParts));
    model->RefreshImageReference();
    CROIContainer& regions = *viewer.GetROISet(e_ROISET_QUANTIFY_LIVECELL)->GetContainer();
    regions.AddROI(new CROI);
    // Asking with true also acknowledges, so the region added above is no longer news and the
    // following question is answered with no.
    context.GetROISets().HasChanged(true);
    EXPECT_FALSE(model->NeedsRecalculation());

    regions.DeleteAllROIs();
    // The first question finds the deleted region and acknowledges it, so the second, with nothing
    // changed in between, is answered with no.
    EXPECT_TRUE(model->NeedsRecalculation());
    EXPECT_FALSE(model->NeedsRecalculation());

    // Changed regions beside another reason are acknowledged by the same recalculation.
    regions.AddROI(new CROI);
    regions.DeleteAllROIs();
    // A wrong checksum gives a second reason on top of the changed regions.
    context.SetImageCheckSum(0);
    EXPECT_TRUE(model->NeedsRecalculation());
    // Only the checksum is put right here. If the region change had not been acknowledged together
    // with it, the next answer would still be yes.
    context.SetImageCheckSum(cells.GetCheckSum(CViewerStrategyModel::kSignatureParts));
    EXPECT_FALSE(model->NeedsRecalculation());

    // The frames a scan writes into the shown image change its samples alone.
    cells.NoteSamplesWritten();
    // The noted write changes the checksum although no region and no image reference changed.
    EXPECT_TRUE(model->NeedsRecalculation());
    context.SetImageCheckSum(cells.GetCheckSum(CViewerStrategyModel::kSignatureParts));
    EXPECT_FALSE(model->NeedsRecalculation());

    // Lives on the stack, and the collection holds only its address. It has to leave the
    // collection before the test ends, as the experiment is torn down later than this object.
    CUnreadableImage unreadable;
    experiment.GetImageCollection()->Add(&unreadable);
    viewer.SelectImage(L"Unreadable");
    // Must exist before the question is asked, so that the warning is recorded instead of waiting
    // for a person to close it.
    platform::testing::MessageBoxRecorder boxes;
    // Samples that cannot be read count as changed. The exception does not reach the caller and
    // turns into the one message below.
    EXPECT_TRUE(model->NeedsRecalculation());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"System is running low on memory resources (Viewer). \nPlease save and close all your images");
    viewer.SelectImage(L"Cells");
    // The image was added last, so the last index is its own. The window was moved to another
    // image first and no longer refers to it.
    experiment.GetImageCollection()->RemoveAt(experiment.GetImageCollection()->GetCount() - 1);
}

} // namespace

namespace {

using ImageViewerSettingsTest = ImageViewerTest;

// Two settings with a fallback: the mask changes the rendering only when it is 2.5-D, and the
// scale follows the data until a value of one's own is set.
TEST_F(ImageViewerSettingsTest, TheCytofluorogramMaskLeaves25DAndTheAutomaticScaleFollowsTheData) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 3}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Cells");

    viewer.SetRenderingMethod(eRender25D, true);
    viewer.ToggleCytoMaskEnabled();
    EXPECT_TRUE(viewer.IsCytoMaskEnabled());
    EXPECT_EQ(viewer.GetState().GetRenderingMethod(), eRender2D);
    viewer.SetRenderingMethod(eRender3D, true);
    viewer.ToggleCytoMaskEnabled();
    EXPECT_FALSE(viewer.IsCytoMaskEnabled());
    // The 3-D rendering can stay, which shows that the switch to planes above belongs to 2.5-D and
    // not to the toggle as such.
    EXPECT_EQ(viewer.GetState().GetRenderingMethod(), eRender3D);

    viewer.GetContext().SetCytoFreqDataScale(40);
    EXPECT_TRUE(viewer.IsCytoFreqAutoScale());
    EXPECT_EQ(viewer.GetCytoFreqScale(), 40);
    // Setting a scale also ends the automatic one, so the data's new 90 is ignored and 7 remains.
    // Toggling back takes the latest data value, 90, and not the 40 from before.
    viewer.SetCytoFreqScale(7);
    viewer.GetContext().SetCytoFreqDataScale(90);
    EXPECT_FALSE(viewer.IsCytoFreqAutoScale());
    EXPECT_EQ(viewer.GetCytoFreqScale(), 7);
    viewer.ToggleCytoFreqAutoScale();
    EXPECT_EQ(viewer.GetCytoFreqScale(), 90);
}

TEST_F(ImageViewerSettingsTest, BinaryTablesAreKeptPerNumberOfShownChannels) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 3}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Cells");
    // Sets the mask directly in the state, so the tests can also reach combinations, such as no
    // channel at all, that toggling might not allow.
    const auto showChannels = [&](uint32_t mask) { viewer.GetState().SetChannelMask(mask); };
    showChannels(0b011);
    viewer.SetCytoBinaryCLutName(L"Two");
    showChannels(0b111);
    viewer.SetCytoBinaryCLutName(L"Three");
    showChannels(0b000);
    viewer.SetCytoBinaryCLutName(L"One");

    // The number of set bits selects the table, not which bits they are: 0b101 finds the name
    // stored under 0b011. No channel and one channel share an entry, so the name stored with mask
    // 0 is found with mask 1.
    const std::pair<uint32_t, const wchar_t*> cases[] = {
        {0b001, L"One"}, {0b000, L"One"}, {0b101, L"Two"}, {0b111, L"Three"}};
    for (const auto& [mask, name] : cases) {
        showChannels(mask);
        EXPECT_EQ(viewer.GetCytoBinaryCLutName(), CString(name)) << mask;
    }
}

TEST_F(ImageViewerSettingsTest, ANewWindowTakesTheCataloguesFirstTablesOfOneTwoAndThreeChannels) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 4}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Cells");
    // One shown channel starts with a table of one colour, two with a pair and three with a
    // triple, without a name having been set in this window.
    const std::pair<uint32_t, const wchar_t*> cases[] = {
        {0b0001, L"Green"}, {0b0011, L"Red Green"}, {0b0111, L"Red Green Blue"}, {0b1111, L""}};
    for (const auto& [mask, name] : cases) {
        viewer.GetState().SetChannelMask(mask);
        EXPECT_EQ(viewer.GetCytoBinaryCLutName(), CString(name)) << mask;
    }
}

// A hardware model whose panel box counts its full refreshes.
class CHardwareWithPanelbox : public CNullHardwareFace {
public:
    // Counts the full refreshes alone. Updates of the values are accepted and ignored, so they
    // cannot blur the count.
    struct SPanelbox : CPanelboxFace {
        void UpdateDisplay() override { ++refreshes; }
        void UpdateDisplayValues() override {}
        bool HasPanelBox() const override { return true; }
        int refreshes = 0;
    };
    CPanelboxFace* GetPanelbox() const override { return &panelbox; }
    // Mutable because the const getter hands out a pointer that may be written through, and the
    // count has to change.
    mutable SPanelbox panelbox;
};

TEST_F(ImageViewerSettingsTest, ThePanelBoxIsRefreshedByTheWindowsRefreshAPaneClickAndTheWindowsEnd) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Series", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 3}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Series");
    // Made after the window was shown, so the refreshes of building and selecting are not counted
    // and the first expected value is 1.
    CHardwareWithPanelbox hardware;
    int& refreshes = hardware.panelbox.refreshes;

    viewer.UpdateGUI();
    EXPECT_EQ(refreshes, 1);
    // Only the click after this adds to the count: it goes from 1 to 2, with nothing for setting
    // the number of panes.
    viewer.GetContext().SetPaneCount(3);
    viewer.SelectPaneById(2);
    EXPECT_EQ(refreshes, 2);

    // Not part of the experiment's windows, so the test holds its first reference and the Release
    // below ends it at once. The count is taken after the making, which leaves the end as the one
    // source of the increase.
    auto* unattached = new CModelImageViewer(&experiment);
    const int beforeEnd = refreshes;
    unattached->Release();
    EXPECT_EQ(refreshes, beforeEnd + 1);
}

// The first argument says whether the overlay shows, the second is stored as the option. The
// window only has a toggle for the overlay, so it must compare first.
TEST_F(ImageViewerSettingsTest, TheAdditionOverlaySwitchesTheOverlayOnlyWhenItsShowingDiffers) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Cells");
    const auto overlayShown = [&] {
        return bool(viewer.GetState().GetOverlayFlags() & CMIVState::kFlagOverlay);
    };

    viewer.SetAdditionOverlay(true, true);
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(viewer.GetState().GetViewOptions().additionOverlay);
    // The overlay is already on. A toggle without a comparison would switch it off here, while
    // only the option should change.
    viewer.SetAdditionOverlay(true, false);
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(viewer.GetState().GetViewOptions().additionOverlay);
    viewer.SetAdditionOverlay(false, false);
    EXPECT_FALSE(overlayShown());
}

// Each departure from the plain view is switched on alone and taken back before the next, so a
// failing line points to one setting.
TEST_F(ImageViewerSettingsTest, PlainAndNon2DViews) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 3}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Cells");
    EXPECT_TRUE(viewer.IsPlainView());
    EXPECT_FALSE(viewer.IsNon2DView());

    viewer.SetScaleBarMode(true);
    EXPECT_FALSE(viewer.IsPlainView());
    viewer.SetScaleBarMode(false);
    viewer.SetQuantificationMethod(4);
    EXPECT_FALSE(viewer.IsPlainView());
    viewer.SetQuantificationMethod(CMIVState::kNoQuantification);
    viewer.ToggleCytoMaskEnabled();
    EXPECT_FALSE(viewer.IsPlainView());
    // Takes the mask off again, since the loop below would otherwise start with two settings
    // changed.
    viewer.ToggleCytoMaskEnabled();

    for (int32_t rendering : {eRender25D, eRender3D}) {
        viewer.SetRenderingMethod(rendering, true);
        EXPECT_TRUE(viewer.IsNon2DView()) << rendering;
    }
    viewer.SetRenderingMethod(eRender2D, true);
    // The rendering is back to planes, so the 3-D cytofluorogram flag alone must be enough to make
    // the view count as not two-dimensional.
    viewer.GetState().SetOverlayFlags(CMIVState::kFlagCyto3D);
    EXPECT_TRUE(viewer.IsNon2DView());
}

TEST_F(ImageViewerSettingsTest, PanesAreFoundByIndexAndPointAndFramesBrowsedOnlyInTheSinglePaneLayout) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Series", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 3}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Series");
    CMIVContext& context = viewer.GetContext();
    // Three panes side by side, each ten wide: pane i covers x from 10 * i up to 10 * i + 10.
    context.SetPaneCount(3);
    for (int32_t i = 0; i < 3; ++i)
        context.GetPane(i).SetRect(RECT{i * 10, 0, i * 10 + 10, 10});

    EXPECT_EQ(viewer.GetPane(-1), nullptr);
    EXPECT_EQ(viewer.GetPane(3), nullptr);
    // The point 15 lies in the pane from 10 to 20. The next check takes 30, the right edge of the
    // last pane, which no longer belongs to it.
    EXPECT_EQ(viewer.GetPaneAt(15, 5), &context.GetPane(1));
    EXPECT_EQ(viewer.GetPaneAt(30, 5), nullptr);

    viewer.SelectPane(2, false);
    EXPECT_EQ(viewer.FindCurrentPaneIndex(), 2);
    EXPECT_TRUE(viewer.CanBrowsePanes());
    // The panes of one frame are no frames to step through.
    const auto offered = [&] {
        return std::vector<bool>{viewer.CanGoToFirstFrame(), viewer.CanGoToPreviousFrame(),
                                 viewer.CanGoToNextFrame(),  viewer.CanGoToLastFrame(),
                                 viewer.CanSelectSlice(),    viewer.CanPlayMovie()};
    };
    // Three panes remain while there is one frame, so the answers must come from the frame count
    // and not from the number of panes.
    context.SetFrameCount(1);
    EXPECT_EQ(offered(), std::vector<bool>(6, false));
    viewer.GoToLastFrame();
    EXPECT_EQ(viewer.GetCurrentPaneIndex(), 2) << "the panes stay as they were";

    context.SetFrameCount(3);
    viewer.GetState().SetSelectedFrame(2);
    // On the last of three frames the two ways back are offered and the two ways forward are not.
    // On the first frame it is the reverse, while selecting and playing stay offered.
    EXPECT_EQ(offered(), (std::vector<bool>{true, true, false, false, true, true}));
    viewer.GoToFirstFrame();
    EXPECT_EQ(viewer.GetCurrentSlice(), 0);
    EXPECT_EQ(offered(), (std::vector<bool>{false, false, true, true, true, true}));
    viewer.GoToLastFrame();
    EXPECT_EQ(viewer.GetCurrentSlice(), 2);

    // The gallery shows every pane: there is nothing to browse.
    viewer.GetState().SetLayoutMode(CMIVState::kLayoutGallery);
    EXPECT_FALSE(viewer.CanGoToPreviousFrame());
    EXPECT_FALSE(viewer.CanBrowsePanes());
    EXPECT_FALSE(viewer.IsSinglePaneLayout());
    // Playing does not depend on the layout, in contrast to browsing.
    EXPECT_TRUE(viewer.CanPlayMovie());

    // A pane index outside the panes has no current pane.
    viewer.SelectPane(7, false);
    // The index is accepted although there are only three panes. Asking for the pane then gives
    // null, and the search for an index answers 0 so that callers have a valid one.
    EXPECT_EQ(viewer.GetCurrentPane(), nullptr);
    EXPECT_EQ(viewer.FindCurrentPaneIndex(), 0);
}

} // namespace

namespace {

// The scanner model as the windows read it, in place of the application's scanner for one test.
class CScannerStandIn : public CScannerViewFace {
public:
    // Remembers the model in force before and puts itself in its place. The initialiser runs
    // before the body, so the old one is read before it is replaced.
    CScannerStandIn() : m_previous(CScannerViewFace::Get()) { CScannerViewFace::Set(this); }
    // Restores the former model and clears the ROI scan flag, which belongs to the class of states
    // and would otherwise carry over into the next test.
    ~CScannerStandIn() {
        CScannerViewFace::Set(m_previous);
        CMIVState::SetROIScanActive(false);
    }
    LONG GetScanDirectionY() const override { return directionY; }
    bool IsRoiScanEnabled() const override { return roiScan; }
    // A simple rule that is easy to recognise in the result: a zoom of 2.5 gives 250.
    LONG GetZoomDisplayValue(double zoom) const override { return LONG(zoom * 100); }
    bool IsZoomInEnabled() const override { return zoomIn; }
    bool IsBleachEnabled() const override { return bleach; }
    bool IsScanActive() const override { return scanning; }

    // The value 1 stands for scanning in one direction and 2 for back and forth in y. Tests change
    // these fields directly while the model is in place.
    LONG directionY = 1;
    bool roiScan = false;
    bool zoomIn = false;
    bool bleach = false;
    bool scanning = false;

private:
    // May be null when no scanner model was set before. It is put back as it was.
    CScannerViewFace* m_previous;
};

using ImageViewerScannerTest = ImageViewerTest;

// The histogram opened while the scan already runs goes on with it into its image, though a busy machine
// brings the scan's start to the window only after the press; one opened before the scan ends with its start.
TEST_F(ImageViewerScannerTest, AHistogramOpenedDuringAScanWhoseStartComesLaterGoesOnWithIt) {
    constexpr int32_t kHistogram = 4;
    for (const bool scanning : {true, false}) {
        SCOPED_TRACE(scanning ? "opened during the scan" : "opened before it");
        // Made anew in each pass and gone at its end, so the second pass does not see the first
        // one's scan as running.
        CScannerStandIn scanner;
        scanner.scanning = scanning;
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Earlier", {{NDKind::X, 8}, {NDKind::Y, 8}});
        CModelImageViewer& viewer = ShowIn(experiment, L"Earlier");
        CNDMultiDimImage& scan =
            AddImage(experiment, L"Scan", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::T, 4}});
        // Pressed before the start message is published. The scanner model alone can tell the
        // window at this moment that a scan already runs.
        viewer.SetQuantificationMethod(kHistogram);
        ASSERT_NE(viewer.GetQuantificationView(), nullptr);

        PublishStarted(scan);
        EXPECT_EQ(viewer.GetImage(), &scan);
        // In both passes the window moves on to the scan's image. Only the quantification opened
        // during the scan survives the start.
        EXPECT_EQ(viewer.GetState().GetQuantificationMethod(),
                  scanning ? kHistogram : CMIVState::kNoQuantification);
        EXPECT_EQ(viewer.GetQuantificationView() != nullptr, scanning);
        // Ends the scan for the window, so that the next pass begins without one.
        CLPublisher::PublishNew(new TM_SCN_ScanState(0));
    }
}

// Gall. pressed while the live scan already runs stays, though a busy machine brings the scan's running
// state and its start to the window only after the press; a gallery chosen before the scan gives way to
// the single view the running scan shows.
TEST_F(ImageViewerScannerTest, AGalleryChosenDuringAScanWhoseRunningStateComesLaterStays) {
    constexpr LONG kContinuousScan = 1;
    for (const bool scanning : {true, false}) {
        SCOPED_TRACE(scanning ? "chosen during the scan" : "chosen before it");
        CScannerStandIn scanner;
        scanner.scanning = scanning;
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Earlier", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::T, 4}});
        CModelImageViewer& viewer = ShowIn(experiment, L"Earlier");
        CNDMultiDimImage& scan =
            AddImage(experiment, L"Scan", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::T, 4}});
        // Chosen before either message arrives. The window must note now whether the scanner is
        // active, because the messages that follow are the same in both passes.
        viewer.SetLayoutMode(CMIVState::kLayoutGallery);

        // The running state comes first and the start after it. Both may set the layout, so the
        // chosen gallery has to survive the two of them.
        Deliver(new TM_SCN_ScanState(kContinuousScan));
        PublishStarted(scan);
        EXPECT_EQ(viewer.GetImage(), &scan);
        EXPECT_EQ(viewer.GetState().GetLayoutMode(),
                  scanning ? CMIVState::kLayoutGallery : CMIVState::kLayoutSingle);
        Deliver(new TM_SCN_ScanState(0));
    }
}

TEST_F(ImageViewerScannerTest, TheScannersYDirectionAtTheStartDecidesTheFrameABlockShows) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& scan = AddImage(experiment, L"Series",
                                      {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 1}, {NDKind::T, 8}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Series");
    Paint(viewer);
    CScannerStandIn scanner;
    // The block runs from frame 0 to the last frame given, and the pane is the frame expected to
    // be shown for it.
    struct SCase {
        LONG directionY;
        int32_t lastFrame;
        int32_t pane;
    };
    // Scanned back and forth in y, the frame before the last complete one may still be half old.
    for (const SCase& c : {SCase{1, 7, 6}, SCase{2, 7, 5}, SCase{2, 6, 5}}) {
        // Must be set before the start, which is when the window reads it. In one direction, last
        // frame 7 shows 6. Back and forth, last frame 7 shows 5, and last frame 6 shows 5 as well.
        scanner.directionY = c.directionY;
        PublishStarted(scan);
        // The list is emptied for each case, so entry 0 is always the block published next.
        m_record.updates.clear();
        PublishFromWorker(scan, {Range({0, 0, 0, 0}, {7, 7, 0, c.lastFrame})});
        ASSERT_EQ(m_record.updates.size(), 1u);
        EXPECT_EQ(m_record.updates[0].pane, c.pane) << c.directionY << " " << c.lastFrame;
    }
}

TEST_F(ImageViewerScannerTest, ScanStatesShowTheRoiScanAndRefreshingTakesTheImagesZoom) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& image = AddImage(experiment, L"Zoomed", {{NDKind::X, 4}, {NDKind::Y, 4}});
    // The zoom reaches the window through the image's stored scanner settings, under the name of
    // this record, and not from the scanner itself.
    auto settings = std::make_unique<CScannerSetting>();
    CScannerSettingRecord zoom;
    zoom.Set(L"dblZoom", COleVariant(2.5), 0, L"", L"Zoom");
    settings->AddRecord(zoom);
    image.GetDescription()->SetScannerSetting(std::move(settings));
    CModelImageViewer& viewer = ShowIn(experiment, L"Zoomed");

    // Without a scanner model nothing is converted.
    viewer.UpdateGUI();
    EXPECT_EQ(viewer.GetState().GetViewOptions().zoomDisplayValue, 0);

    CScannerStandIn scanner;
    viewer.UpdateGUI();
    // The scanner model converts the stored 2.5 into 250 at the refresh. Putting the model in
    // place was not enough; the window had to be refreshed again.
    EXPECT_EQ(viewer.GetState().GetViewOptions().zoomDisplayValue, 250);

    // On and then off, since a flag that is only ever set would pass the first half.
    for (const bool roiScan : {true, false}) {
        scanner.roiScan = roiScan;
        CLPublisher::PublishNew(new TM_SCN_ScanState(roiScan ? 1 : 0));
        m_queue->Drain();
        EXPECT_EQ(CMIVState::IsROIScanActive(), roiScan);
    }
}

TEST_F(ImageViewerScannerTest, DrawingPreparesThePanesAndLowMemoryKeepsTheImage) {
    CModelExperiment& experiment = AddExperiment();
    // Each sample holds its own index as a byte, so a buffer that was lost or exchanged would
    // differ from the copy taken below.
    CNDMultiDimImage& image = AddImage(experiment, L"Filled", {{NDKind::X, 4}, {NDKind::Y, 4}}, 1,
                                       [](uint64_t i) { return BYTE(i); });
    const std::vector<BYTE> samples = Samples(image);
    CModelImageViewer& viewer = ShowIn(experiment, L"Filled");
    // Reports very little free memory to the window. The reader belongs to the class, so the
    // former one is returned here and put back at the end.
    const auto previous = CModelImageViewer::SetFreeMemoryReader([] { return 5.0; });

    // Showing the image may have prepared the panes already, so the count starts from here.
    const int before = m_record.prepares;
    Paint(viewer);
    ASSERT_EQ(m_record.preparesAtPaint.size(), 1u);
    // The value noted at the paint is one higher than before, so the preparation came first and
    // happened once. A refresh afterwards adds the second.
    EXPECT_EQ(m_record.preparesAtPaint[0], before + 1);
    viewer.UpdateGUI();
    EXPECT_EQ(m_record.prepares, before + 2);

    // Asked to give memory back, the image still shows and keeps its samples.
    EXPECT_EQ(viewer.GetImage(), &image);
    EXPECT_EQ(Samples(image), samples);
    CModelImageViewer::SetFreeMemoryReader(previous);
}

TEST_F(ImageViewerScannerTest, OneFrameCannotPlayAMovieWhateverItsPanes) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Series", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 2}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Series");
    // Two panes but one frame: panes alone must not make a movie, and the toggle then leaves the
    // window standing still.
    viewer.GetContext().SetPaneCount(2);
    viewer.GetContext().SetFrameCount(1);
    viewer.ToggleMovie();
    EXPECT_FALSE(viewer.IsMoviePlaying());
    viewer.GetContext().SetFrameCount(2);
    viewer.ToggleMovie();
    EXPECT_TRUE(viewer.IsMoviePlaying());
    // Stops the movie, so that no more steps are asked for while the test is being torn down.
    viewer.StopMovie();
}

TEST_F(ImageViewerSettingsTest, PanesAreSelectedByIdentifierAndAdvancedInTheirOrder) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Series", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 3}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Series");
    CMIVContext& context = viewer.GetContext();
    context.SetPaneCount(3);
    EXPECT_EQ(context.GetPaneIds(), (std::vector<int32_t>{0, 1, 2}));
    // The identifiers now differ from the positions, in value and in order, so a mix-up of the two
    // would show: identifier 3 is at index 1.
    context.SetPaneIds({7, 3, 5});
    CROIContainer& regions = *viewer.GetROISet(e_ROISET_IMAGESELECTION1D)->GetContainer();
    regions.AddROI(new CROI);
    regions.SelectROIs(*regions.GetROIs(), false);
    ASSERT_TRUE(regions.HasSelection());

    // A click into a pane ends every selection.
    viewer.SelectPaneById(3);
    EXPECT_EQ(viewer.GetCurrentPaneIndex(), 1);
    EXPECT_FALSE(regions.HasSelection());
    EXPECT_TRUE(context.IsChanged());

    // Stepping keeps the selections and runs from the last identifier to the first.
    regions.SelectROIs(*regions.GetROIs(), false);
    // Starts at index 1, so the steps go to 2, wrap to 0 and return to 1. The order follows the
    // list of identifiers and not their size.
    std::vector<int32_t> panes;
    for (int i = 0; i < 3; ++i) {
        viewer.AdvancePane();
        panes.push_back(viewer.GetCurrentPaneIndex());
    }
    EXPECT_EQ(panes, (std::vector<int32_t>{2, 0, 1}));
    EXPECT_TRUE(regions.HasSelection());

    viewer.SelectPaneById(4);
    // An unknown identifier leaves no current pane, given as -1, and raises no error. Advancing
    // with no identifiers at all has nowhere to go and throws.
    EXPECT_EQ(viewer.GetCurrentPaneIndex(), -1);
    context.SetPaneIds({});
    EXPECT_THROW(viewer.AdvancePane(), std::invalid_argument);
}

TEST_F(ImageViewerSettingsTest, TheTransformationHandedOutIsTheStatesOwnAndSettingItCopies) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Stack", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 3}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Stack");
    // A new window starts with a view of its own that is not the default transformation, so the
    // comparisons below do not rest on equal defaults.
    EXPECT_NE(viewer.Get3DTransformation(), C3DTransformation());

    C3DTransformation turned;
    turned.Rotate(90.0, 0.0);
    viewer.Set3DTransformation(turned);
    // Turning the local object after it was set must not turn the window with it. If the setter
    // kept a reference, the two would still be equal.
    turned.Rotate(90.0, 0.0);
    EXPECT_NE(viewer.Get3DTransformation(), turned);
    // Assigning through the getter writes into the state itself, so no setter call is needed. A
    // caller who wants a value to keep has to copy it.
    viewer.Get3DTransformation() = turned;
    EXPECT_EQ(viewer.GetState().Get3DTransformation(), turned);
}

} // namespace

namespace {

using ImageViewerPrintTest = ImageViewerTest;

TEST_F(ImageViewerPrintTest, TheWindowPrintsAtItsPanesInnerSizeWithoutForgettingItsView) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& scan = AddImage(experiment, L"Printed", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Printed");
    Paint(viewer);

    // The border takes 4 off each dimension: 40 by 30 leaves 36 by 26. By the same sum 4 by 4
    // leaves nothing, which is why that size gives no print object further down.
    viewer.SetViewRect(RECT{0, 0, 40, 30});
    CPrintItem* item = viewer.GetPrintObject();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::pair(item->GetWidth(), item->GetHeight()), std::pair(36, 26));
    const int paints = m_record.paints;
    // Printing goes through the strategy's paint once more, onto an image of the print's size and
    // not onto the view.
    const QImage printed = item->RenderToImage();
    EXPECT_EQ(printed.size(), QSize(36, 26));
    EXPECT_EQ(m_record.paints, paints + 1);

    // Panes without room print nothing.
    viewer.SetViewRect(RECT{0, 0, 4, 4});
    EXPECT_EQ(viewer.GetPrintObject(), nullptr);

    // Scan blocks still go to the view painted last.
    PublishStarted(scan);
    PublishFromWorker(scan, {Range({0, 0}, {7, 3})});
    // The block is still drawn, so neither the print nor the failed attempt replaced the view that
    // was remembered at the first paint.
    EXPECT_EQ(m_record.updates.size(), 1u);
}

TEST_F(ImageViewerPrintTest, TheQuantificationViewFollowsTheMethodAsAChildOfTheWindow) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Measured", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Measured");
    EXPECT_EQ(viewer.GetQuantificationView(), nullptr);

    // The value 0 is a real method and must open a view; having none is a value of its own. The
    // step from 0 to 2 checks that the view follows a change as well.
    for (const int32_t method : {0, 2}) {
        viewer.SetQuantificationMethod(method);
        CModelQuantificationViewer* view = viewer.GetQuantificationView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetQuantificationMethod(), method);
        EXPECT_EQ(view->GetParent(), &viewer);
        EXPECT_EQ(view->GetDocument(), &experiment);
    }
    viewer.SetQuantificationMethod(CMIVState::kNoQuantification);
    EXPECT_EQ(viewer.GetQuantificationView(), nullptr);
    // Leaves a quantification open on purpose of the last step, so the teardown has to close a
    // window that still has its child.
    viewer.SetQuantificationMethod(1);
}

TEST_F(ImageViewerScannerTest, TheInteractorsEditTheWindowsROISetsThroughTheirModels) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Plane", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 1}});
    CModelImageViewer& viewer = ShowIn(experiment, L"Plane");
    CScannerStandIn scanner;
    // The first mode that is on decides: ROI scan, zoom-in, bleaching.
    const struct {
        // The flags are listed in their order of precedence. The second row has the three of them
        // on and must give the kind for the ROI scan.
        bool roiScan, zoomIn, bleach;
        const std::type_info& region;
    } modes[] = {{false, false, false, typeid(CROI)},
                 {true, true, true, typeid(CRoiAotf)},
                 {false, true, true, typeid(CROIZoomIn)},
                 {false, false, true, typeid(CRoiBleach)}};
    for (const auto& mode : modes) {
        scanner.roiScan = mode.roiScan;
        scanner.zoomIn = mode.zoomIn;
        scanner.bleach = mode.bleach;
        // Compares the dynamic type of the new region. Each is owned by the temporary or the
        // caller of that expression and joins no set, so the counts below start clean of it.
        EXPECT_EQ(typeid(*viewer.NewRegionForScannerMode()), mode.region) << mode.region.name();
    }
    scanner.roiScan = true;
    scanner.zoomIn = scanner.bleach = false;

    // This set holds its one indicator from the start, like the profile line, without a region
    // having been added.
    CROIContainer& dial = *viewer.GetContext().GetROISet(e_ROISET_SCANFIELDDIRECTION)->GetContainer();
    ASSERT_EQ(dial.GetROICount(), 1);
    EXPECT_NE(dynamic_cast<CMIVROIRotationIndicator*>(dial.GetROIs()->GetHead()), nullptr);

    CModelROIs& models = *viewer.GetROISetsModel()->GetItemByID(e_ROISET_IMAGESELECTION2D)->GetROIsModel();
    CROIContainer& set = *viewer.GetContext().GetROISet(e_ROISET_IMAGESELECTION2D)->GetContainer();
    // Ownership passes to the window's set, and a model for the region must appear with it, which
    // the interactors do not create themselves.
    viewer.AddROIToSet(e_ROISET_IMAGESELECTION2D, roi_testing::ShapeROI<CPSRepSquare>(2, 2, 4, 4).release());
    EXPECT_EQ(models.GetCount(), 1) << "the region got its model";
    viewer.SelectROIsOfSet(e_ROISET_IMAGESELECTION2D, *set.GetROIs(), false);
    // A negative index means no pane. It is stored as given and still ends the selections, as any
    // choice of a pane does.
    viewer.MakePaneCurrent(-1);
    EXPECT_EQ(viewer.GetState().GetCurrentPane(), -1);
    EXPECT_FALSE(set.HasSelection()) << "choosing a pane ends the selections";
    // Selected again, since choosing the pane dropped the selection and the deletion below acts on
    // selected regions only.
    viewer.SelectROIsOfSet(e_ROISET_IMAGESELECTION2D, *set.GetROIs(), false);
    viewer.DeleteSelectedROIsOfSet(e_ROISET_IMAGESELECTION2D);
    // The region and its model must go together. A model left behind would refer to a deleted
    // region.
    EXPECT_EQ(set.GetROICount(), 0);
    EXPECT_EQ(models.GetCount(), 0);
}

} // namespace
