// The live chart of a scan over a real image window context and the real message bus: its rings, the
// ROI values of the frames a scan thread publishes while the GUI thread edits the ROIs and analyses,
// and the curves each analysis copies the rings into.

#include "Applications/quantification/views/MQVOnLineCharting.h"
#include "Applications/quantification/views/tests/ViewFixtures.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/NDDimensionSingle.h"
#include "roi/core/ROIs.h"
#include "scanning/engine/ScanEngineMessages.h"

#include <atomic>
#include <thread>

namespace {

using namespace analysis_testing;
using namespace view_testing;

// Packages are numbered channel * kSlots + ROI, so package kSlots is the first ROI of the second
// channel.
constexpr int32_t kSlots = CMQVOnLineCharting::kROISlots;

// The capacity is set before the first push, so the result has exactly that many values, and
// places not yet filled read 0 at the old end.
std::vector<uint32_t> Ring(std::initializer_list<uint32_t> pushes, uint32_t capacity) {
    FIFOBuffer<uint32_t> ring;
    ring.SetCapacity(capacity);
    for (uint32_t value : pushes)
        ring.Push(value);
    return ring.GetValues();
}

// Resizes a full ring holding 1 to 5. Shrinking to 3 drops 1 and 2, growing to 7 puts two zeros
// before the 1, and capacity 0 leaves nothing.
TEST(FIFOBufferTest, ResizingKeepsTheNewestValuesNewestLast) {
    const struct {
        uint32_t capacity;
        std::vector<uint32_t> values;
    } cases[] = {
        {3, {3, 4, 5}},
        {7, {0, 0, 1, 2, 3, 4, 5}},
        {5, {1, 2, 3, 4, 5}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        FIFOBuffer<uint32_t> ring;
        ring.SetCapacity(5);
        for (uint32_t value = 1; value <= 5; ++value)
            ring.Push(value);
        ring.SetCapacity(c.capacity);
        EXPECT_EQ(ring.GetValues(), c.values);
        EXPECT_EQ(ring.GetCapacity(), c.capacity);
        // The ring goes on from there.
        ring.Push(9);
        // At capacity 0 the push above keeps nothing, and back() on an empty vector is undefined.
        if (c.capacity > 0) {
            EXPECT_EQ(ring.GetValues().back(), 9u);
        }
    }
}

TEST(FIFOBufferTest, PushesBeyondTheCapacityDropTheOldest) {
    EXPECT_EQ(Ring({1, 2, 3, 4, 5, 6, 7}, 5), (std::vector<uint32_t>{3, 4, 5, 6, 7}));
    EXPECT_EQ(Ring({1, 2}, 5), (std::vector<uint32_t>{0, 0, 0, 1, 2}));
    EXPECT_EQ(Ring({1, 2, 3}, 1), (std::vector<uint32_t>{3}));
    EXPECT_TRUE(Ring({1, 2}, 0).empty());
    // A target shorter than the ring gets nothing.
    FIFOBuffer<uint32_t> ring;
    ring.SetCapacity(3);
    uint32_t target[2] = {7, 7};
    EXPECT_FALSE(ring.CopyValues(target, 2));
    // The ring holds zeros here, so a 7 that survives shows that not even a partial copy was made.
    EXPECT_EQ(target[0], 7u);
}

// Tests put ROIs into the window's context, let the chart take them by Analyse or TakeROISnapshot,
// publish frames and then read the rings. Curves lag behind the rings until the next Analyse
// copies them.
class OnLineChartingTest : public ViewTest {
protected:
    // The router has to exist before the chart, which gets its frames over the message bus.
    void SetUp() override {
        ViewTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        chart = std::make_unique<CMQVOnLineCharting>();
        window->state.SetOnlineMeasurementLevel(kHistory);
    }
    // Reverse order of SetUp: the chart goes while the router still exists, and the base class
    // releases the window last, since SetOwners may have given it to the chart.
    void TearDown() override {
        chart.reset();
        CLSubscriptionRouter::DestroyInstance();
        ViewTest::TearDown();
    }

    // Channel c of the frame holds 10 (c + 1) + x at column x.
    static std::unique_ptr<CNDMultiDimImage> Frame(uint32_t channels) {
        auto frame = RawImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, channels}}, 1, 8);
        // A plane has 8 x 8 = 64 samples, so i / 64 is the channel and i % 8 the column: sample 66
        // is channel 1, column 2, and holds 10 * 2 + 2 = 22.
        WriteSamples<uint8_t>(*frame, [](size_t i) { return uint8_t(10 * (i / 64 + 1) + i % 8); });
        return frame;
    }
    // All zero, because the ROI values the tests expect come from the published frames; these
    // images only give the chart its panes.
    static std::unique_ptr<CNDMultiDimImage> Channel() {
        auto image = RawImage({{NDKind::X, 8}, {NDKind::Y, 8}}, 1, 8);
        WriteSamples<uint8_t>(*image, [](size_t) { return uint8_t(0); });
        return image;
    }
    // That many live and analysed channel images.
    void LiveChannels(int32_t count) {
        std::vector<std::unique_ptr<CNDMultiDimImage>> live, analysed;
        for (int32_t i = 0; i < count; ++i) {
            live.push_back(Channel());
            analysed.push_back(Channel());
        }
        Stages(std::move(live), std::move(analysed));
    }
    // ROI r covers columns 2r and 2r + 1 of rows 0 and 1: its mean in channel c is 10 (c + 1) + 2r + 0.5.
    void SetROIs(int32_t count) {
        // Clearing first makes a call replace the ROIs instead of adding to them. Four ROIs
        // already fill the frame's 8 columns.
        Context().GetROISet(e_ROISET_QUANTIFY_LIVECELL)->GetContainer()->DeleteAllROIs();
        for (int32_t r = 0; r < count; ++r)
            AddBox(e_ROISET_QUANTIFY_LIVECELL, L"r", RGB(255, 0, 0), 2 * r, 0, 2 * r + 2, 2);
    }
    // ROI values are counted in sixteenths, so the half in the mean is kept exactly: channel 1,
    // ROI 2 gives 16 * (20 + 4 + 0.5) = 392.
    static uint32_t Expected(int32_t channel, int32_t roi) {
        return uint32_t(16 * (10 * (channel + 1) + 2 * roi + 0.5));
    }
    static void Publish(CNDMultiDimImage& frame, LONG number) {
        // The message carries a bare pointer, so the caller keeps the frame alive. Tests read the
        // rings as soon as this returns and so rely on delivery within the call, on the publishing
        // thread.
        CLPublisher::PublishNew(new TM_SCN_FrameReady(number, &frame));
    }
    // back() needs a ring whose capacity is above 0.
    uint32_t Newest(int32_t package) const {
        return chart->GetPackage(package).GetValues().GetValues().back();
    }
    // The result has two levels, a collection of panes and in each pane a curve per ROI. A missing
    // level or an ROI without a curve gives null; the pane index is not checked, so it must exist.
    CNDMultiDimImage* CurveOf(int32_t pane, int32_t roi) const {
        CNDImageCollection* panes = CMQVQuantificationChart::CurvesOf(chart->GetResult());
        CNDImageCollection* curves = panes ? CMQVQuantificationChart::CurvesOf(panes->GetAt(pane)) : nullptr;
        return curves && roi < curves->GetCount() ? curves->GetAt(roi)->AsMultiDimImage() : nullptr;
    }

    // The history the window asks for in SetUp, and so the number of samples in each curve until a
    // test changes it.
    static constexpr int32_t kHistory = 10;
    std::unique_ptr<CMQVOnLineCharting> chart;
};

// What the rings hold during the race depends on timing, so nothing is checked there. Only after
// both threads are done does one more frame, measured with a known set of ROIs, give values that
// can be compared.
TEST_F(OnLineChartingTest, FramesPublishedOnAScanThreadWhileTheROIsChangeEndWithTheMeansOfTheROIsNow) {
    LiveChannels(2);
    SetROIs(3);
    chart->SetOwners(window, nullptr);
    chart->Analyse(Context(), nullptr);
    const auto frame = Frame(2);

    constexpr int32_t kFrames = 300;
    // Ends the editing loop below, which thus runs for as long as frames are being published.
    std::atomic<bool> published{false};
    std::thread scan([&] {
        for (LONG number = 0; number < kFrames; ++number)
            Publish(*frame, number);
        published = true;
    });
    const double delta[2] = {1, 0};
    const double back[2] = {-1, 0};
    // Three edits in turn: four ROIs, the first one moved a column to the right, then moved back
    // and replaced by a set of three. SetROIs deletes ROIs and Translate changes one in place, so
    // both kinds of change happen while the scan thread measures.
    for (int32_t edit = 0; !published; ++edit) {
        CROIContainer* rois = Context().GetROISet(e_ROISET_QUANTIFY_LIVECELL)->GetContainer();
        switch (edit % 3) {
        case 0:
            SetROIs(4);
            break;
        case 1:
            rois->GetROIs()->GetHead()->Translate(delta);
            break;
        default:
            rois->GetROIs()->GetHead()->Translate(back);
            SetROIs(3);
            break;
        }
        chart->Analyse(Context(), nullptr);
        chart->UpdateDisplay(Context());
    }
    scan.join();

    // The loop can stop after any of its edits, with four ROIs or a shifted one, so the known
    // state is set and analysed again before the last frame.
    SetROIs(3);
    chart->Analyse(Context(), nullptr);
    std::thread last([&] { Publish(*frame, kFrames); });
    // The join makes sure that the frame's values are in the rings before this thread reads them.
    last.join();
    // Covers the slots of four channels although the frame has two. Slot 3 may have received
    // values while there were four ROIs; after a frame measured with three its newest value must
    // be 0 again.
    for (int32_t package = 0; package < 4 * kSlots; ++package) {
        const int32_t channel = package / kSlots, roi = package % kSlots;
        SCOPED_TRACE(package);
        EXPECT_EQ(Newest(package), channel < 2 && roi < 3 ? Expected(channel, roi) : 0u);
    }
    // The next analysis keeps its curves and copies the rings into them, the newest value last.
    const CNDAImage* result = chart->GetResult();
    // Nothing that shapes the curves has changed, so the same result object is expected. This call
    // is also what brings the last frame's values into the curves.
    chart->Analyse(Context(), nullptr);
    EXPECT_EQ(chart->GetResult(), result);
    for (int32_t pane = 0; pane < 2; ++pane)
        for (int32_t roi = 0; roi < 3; ++roi) {
            CNDMultiDimImage* curve = CurveOf(pane, roi);
            ASSERT_NE(curve, nullptr);
            const auto samples = ReadSamples<uint32_t>(*curve);
            ASSERT_EQ(samples.size(), size_t(kHistory));
            EXPECT_EQ(samples.back(), Expected(pane, roi));
        }
}

TEST_F(OnLineChartingTest, ROIValueIsSixteenTimesTheMeanRoundedOverSixtyFourBitSums) {
    auto bytes = RawImage({{NDKind::X, 8}, {NDKind::Y, 8}}, 1, 8);
    WriteSamples<uint8_t>(*bytes, [](size_t i) { return uint8_t(10 + i); });
    const auto three = Box(0, 0, 3, 1);
    // The three pixels hold 10, 11 and 12: 16 * 11 = 176.
    EXPECT_EQ(OnlineROIValue(*bytes, *three->GetPointSet()), 176u);

    // 262144 samples of 65535 sum beyond 32 bits.
    auto words = RawImage({{NDKind::X, 512}, {NDKind::Y, 512}}, 2, 16);
    WriteSamples<uint16_t>(*words, [](size_t) { return uint16_t(65535); });
    const auto all = Box(0, 0, 512, 512);
    // The sum is 17,179,607,040, about four times what 32 bits hold, while the value itself,
    // 1,048,560, fits easily.
    EXPECT_EQ(OnlineROIValue(*words, *all->GetPointSet()), 16u * 65535u);

    auto wide = RawImage({{NDKind::X, 8}, {NDKind::Y, 8}}, 4, 32);
    WriteSamples<uint32_t>(*wide, [](size_t) { return 5u; });
    // Samples of 32 bits are not measured: the value is 0 although every sample is 5.
    EXPECT_EQ(OnlineROIValue(*wide, *three->GetPointSet()), 0u);
    const auto outside = Box(20, 20, 24, 24);
    // A region that lies wholly off the image has no pixels to average and gives 0 as well.
    EXPECT_EQ(OnlineROIValue(*bytes, *outside->GetPointSet()), 0u);
}

TEST_F(OnLineChartingTest, AFrameWithoutChannelsIsChannelZeroAndWithoutROIsNothingIsPushed) {
    SetROIs(2);
    // Neither owners nor an analysis are needed: a snapshot of the ROIs is enough for published
    // frames to reach the rings.
    chart->TakeROISnapshot(Context());
    auto single = RawImage({{NDKind::X, 8}, {NDKind::Y, 8}}, 1, 8);
    WriteSamples<uint8_t>(*single, [](size_t i) { return uint8_t(10 + i % 8); });
    Publish(*single, 0);
    EXPECT_EQ(Newest(0), Expected(0, 0));
    EXPECT_EQ(Newest(1), Expected(0, 1));
    EXPECT_EQ(Newest(kSlots), 0u);

    SetROIs(0);
    chart->TakeROISnapshot(Context());
    // The whole ring is compared, not just its newest value, to show that a frame without ROIs
    // does not shift it by even a 0.
    const std::vector<uint32_t> before = chart->GetPackage(0).GetValues().GetValues();
    Publish(*single, 1);
    EXPECT_EQ(chart->GetPackage(0).GetValues().GetValues(), before);
}

TEST_F(OnLineChartingTest, CurvesSpanTheHistoryUpToNowAndAChangedHistoryRebuildsThemKeepingTheNewest) {
    LiveChannels(1);
    SetROIs(1);
    chart->SetOwners(window, nullptr);
    EXPECT_FALSE(chart->SupportsStatistics());
    EXPECT_FALSE(chart->SupportsMeasurement());
    EXPECT_FALSE(chart->ShowsIntervalMarks());
    chart->Analyse(Context(), nullptr);
    CNDMultiDimImage* curve = CurveOf(0, 0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetName(), CString(L"Online Timelapse"));
    CNDDimensionSingle axis;
    ASSERT_TRUE(curve->GetDimension(0, axis));
    EXPECT_EQ(axis.GetSize(), uint32_t(kHistory));
    EXPECT_EQ(axis.GetDegreeOfFreedom().GetCode(), CString(L"No"));
    // The axis counts frames back from the newest at 0, so a history of 10 starts at -10.
    EXPECT_EQ(axis.GetRange().GetMinimum().GetValue(), -kHistory);
    EXPECT_EQ(axis.GetRange().GetMaximum().GetValue(), 0);
    // 8-bit samples: the curve's range reaches 255 times (2^32 - 1) / (2^12 - 1).
    EXPECT_NEAR(curve->GetDescription()->GetSampleDescription().GetMaximum().GetValue(),
                255.0 * 4294967295.0 / 4095.0, 1e-3);

    const auto frame = Frame(1);
    for (LONG number = 0; number < 3; ++number)
        Publish(*frame, number);
    // Shortening the history from 10 to 4 leaves room for the three frames, each 16 * 10.5 = 168,
    // behind a single 0.
    window->state.SetOnlineMeasurementLevel(4);
    const CNDAImage* before = chart->GetResult();
    chart->Analyse(Context(), nullptr);
    EXPECT_NE(chart->GetResult(), before);
    EXPECT_EQ(chart->GetPackage(0).GetValues().GetCapacity(), 4u);
    const uint32_t value = Expected(0, 0);
    EXPECT_EQ(ReadSamples<uint32_t>(*CurveOf(0, 0)), (std::vector<uint32_t>{0, value, value, value}));

    // A history of 0 still keeps the newest frame.
    window->state.SetOnlineMeasurementLevel(0);
    // The length follows the window's state at once, without another analysis, and does not fall
    // below 1.
    EXPECT_EQ(chart->GetHistoryLength(), 1u);
    // Without a window there is no setting to read, so the default length applies, and the next
    // analysis leaves no result.
    chart->SetOwners(nullptr, nullptr);
    EXPECT_EQ(chart->GetHistoryLength(), CMQVOnLineCharting::kDefaultHistory);
    chart->Analyse(Context(), nullptr);
    EXPECT_EQ(chart->GetResult(), nullptr);
}

TEST_F(OnLineChartingTest, PanesBeyondTheFourChannelsGetCurvesThatStayEmpty) {
    LiveChannels(5);
    SetROIs(1);
    chart->SetOwners(window, nullptr);
    // The first analysis takes the ROI so that the frame can be measured; the second, after the
    // frame, copies the rings into the curves.
    chart->Analyse(Context(), nullptr);
    const auto frame = Frame(4);
    Publish(*frame, 0);
    chart->Analyse(Context(), nullptr);
    ASSERT_EQ(CMQVQuantificationChart::CurvesOf(chart->GetResult())->GetCount(), 5);
    for (int32_t pane = 0; pane < 4; ++pane)
        EXPECT_EQ(ReadSamples<uint32_t>(*CurveOf(pane, 0)).back(), Expected(pane, 0)) << pane;
    // The fifth pane still has a curve for its ROI, but no channel of the frame feeds it.
    const auto fifth = ReadSamples<uint32_t>(*CurveOf(4, 0));
    EXPECT_EQ(fifth, std::vector<uint32_t>(fifth.size(), 0u));
}

} // namespace
