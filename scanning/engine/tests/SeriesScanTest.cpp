/*
 * Runs whole scan series on a simulated instrument and judges them by the frames taken, the
 * devices' positions and the finished images. A test first sets mode, period and positions, then
 * StartSeries runs the engine on a job thread while FinishSeries works off the GUI queue on the
 * test's own thread until the job is done. Derived fixtures add sequences of channels, or an XY
 * stage with one target image per position. Frame hooks and message handlers may run on other
 * threads than the test, so what they record is kept under a lock.
 */
#include "scanning/engine/ScanND.h"

#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/XYZStage.h"
#include "drivers/optics/DrvStageControllerSimulator.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDTimeInfo.h"
#include "jobs/scancore/ISAChangeSetting.h"
#include "platform/ManualResetEvent.h"
#include "platform/gui_queue/GuiQueue.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/XYStageConfigurator.h"
#include "scanning/settings/tests/SettingsTestSupport.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

namespace {

using namespace std::chrono_literals;

SYSTEMTIME Duration(double seconds) {
    SYSTEMTIME time{};
    CLTime(seconds).ToSystemTime(time);
    return time;
}

// Series scans as a job runs them, on the simulated instrument with x, y and z galvos and one channel.
class SeriesScanTest : public SimulatedInstrumentTest {
protected:
    SeriesScanTest() : SimulatedInstrumentTest(u"scanning_engine_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        // The queue is in place before the devices and the engine are set up, and TearDown takes
        // it away again.
        platform::GuiQueue::SetMain(m_queue);
        AddGalvo(0);
        AddGalvo(1);
        AddGalvo(2);
        AddDevices();
        Initialize();
        // Leaves one active channel, so a frame gives one time stamp. Tests that need two channels
        // activate unit 2 themselves.
        GetDetectionUnit(1)->Activate(false);
        GetDetectionUnit(2)->Deactivate(false);
        engine = CScanND::GetInstance();
        engine->Initialize();
        Responder().SetScanMode(L"xyt", true);
        // PlaneHoldsFrame has this size built in as kSide; change both together.
        Responder().SetScanSize(64, 64);
        scanCtrl->SetSpeed(1000, false);
        Responder().SetScanKind(CScanSettingsResponder::kSeries);
    }
    void TearDown() override {
        // The job's thread uses the engine and the images, so it has to end before they go. After
        // FinishSeries it is already joined and this does nothing.
        if (m_job.joinable())
            m_job.join();
        // The images' elements belong to the store, which goes with the instrument.
        image.reset();
        positions.clear();
        platform::GuiQueue::SetMain(nullptr);
        CScanND::DestroyInstance();
        RemoveDevices();
        SimulatedInstrumentTest::TearDown();
    }
    // Further devices of the instrument, added before it is initialised.
    virtual void AddDevices() {}
    // Called once the engine is gone but while the instrument still stands, so an override can
    // still reach its devices.
    virtual void RemoveDevices() {}
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    // The count is the number of time points and the period the time from one to the next. With a
    // period of 0 they follow one another without a planned pause.
    void SetPeriod(double seconds, LONG count) {
        SYSTEMTIME period = Duration(seconds);
        SYSTEMTIME total{};
        Responder().SetTimePeriod(period, count, total, 3);
    }
    // The series on the job's thread; the test runs the GUI thread's part. Without a finished event
    // the engine itself runs the end actions and completes the image. With positions, each of them is
    // a target prepared with its stage index, as a multi-position series has them; else the image.
    void StartSeries(bool finishedEvent = true) {
        m_job = std::thread([this, finishedEvent] {
            try {
                // The slot is taken before the targets are prepared and stays taken into the scan,
                // so no other scan can come between preparation and start.
                engine->AcquireScanSlot();
                std::vector<CNDMultiDimImage*> targets;
                for (size_t index = 0; index < positions.size(); ++index) {
                    engine->PrepareTargetImage(positions[index].get(), LONG(index));
                    targets.push_back(positions[index].get());
                }
                if (targets.empty()) {
                    engine->PrepareTargetImage(image.get(), -2);
                    targets.push_back(image.get());
                }
                // Both branches below wait for the end of the series after this call. Without
                // that, m_done could be set while the images are still being filled.
                engine->Scan(targets, finishedEvent ? &m_finished : nullptr);
                if (finishedEvent)
                    m_finished.Wait();
                else {
                    // The end of the scan gives the slot back, which the wait takes: return it.
                    engine->WaitUntilScanEnded();
                    engine->ReleaseScanSlot();
                }
            } catch (...) {
                // An exception leaving a thread's function would end the whole process, so it is
                // kept and reported by FinishSeries.
                m_failure = std::current_exception();
            }
            // Set after a failure too, because FinishSeries works off the queue until it sees this
            // flag.
            m_done = true;
        });
    }
    void DrainUntil(const std::function<bool()>& done) { DrainGuiQueueUntil(*m_queue, done); }
    void FinishSeries() {
        // The queue has to be served before the join: a job waiting for work on the GUI thread
        // would otherwise wait for a thread that is itself blocked.
        DrainUntil([this] { return m_done.load(); });
        m_job.join();
        // A failure here leaves only this helper; the checks that follow in the test still run.
        ASSERT_FALSE(m_failure);
    }

    CScanND* engine = nullptr;
    std::unique_ptr<CNDMultiDimImage> image = std::make_unique<CNDMultiDimImage>();
    // Left empty, the series scans into the single image. Otherwise the index in this list is the
    // stage index, so the order has to match the points of the stage.
    std::vector<std::unique_ptr<CNDMultiDimImage>> positions;

private:
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::thread m_job;
    platform::ManualResetEvent m_finished;
    // Neither this flag nor the finished event is reset anywhere in the fixture, so a test runs
    // one series.
    std::atomic<bool> m_done{false};
    // Written by the job's thread and read after the join, which is why it needs no lock.
    std::exception_ptr m_failure;
};

TEST_F(SeriesScanTest, TimePointsStartNoSoonerThanOnePeriodApart) {
    SetPeriod(0.4, 3);
    StartSeries();
    FinishSeries();
    // Each start is measured against the first, so the bounds are 380 ms and 780 ms, one and two
    // periods less 20 ms. There is no upper bound, as a busy machine may delay a frame.
    const auto starts = frameGrabber->FrameStarts();
    ASSERT_EQ(starts.size(), 3u);
    // The clock starts just before the first frame; every later time point waits for its turn.
    for (size_t k = 1; k < starts.size(); ++k)
        EXPECT_GE(starts[k] - starts[0], std::chrono::milliseconds(400 * k - 20)) << k;
    // The dimensions are x, y, channel and time, so index 3 holds the time points.
    EXPECT_EQ(image->GetDescription()->GetDimension(3)->GetSize(), 3u);
}

TEST_F(SeriesScanTest, AStopEndsTheWaitForTheNextTimePointAtOnce) {
    // Fifty time points an hour apart: only a stop that wakes the wait lets the series end.
    SetPeriod(3600, 50);
    StartSeries();
    // Waits for a frame as well as for the state: a stop sent before the first frame could leave
    // nothing to count below.
    DrainUntil([this] { return frameGrabber->Frames() >= 1 && engine->GetScanState() == CScanND::kSeries; });
    engine->StopScan(false);
    FinishSeries();
    EXPECT_EQ(frameGrabber->Frames(), 1);
    EXPECT_EQ(engine->GetScanState(), CScanND::kIdle);
    // Fifty time points were planned; the image is cut down to the one that was scanned.
    EXPECT_EQ(image->GetDescription()->GetDimension(3)->GetSize(), 1u);
}

TEST_F(SeriesScanTest, TheControllerPeriodHoldsForTheScanAndIsClearedAfter) {
    controller->SetStorage(true, false);
    SetPeriod(0.5, 2);
    StartSeries();
    FinishSeries();
    EXPECT_EQ(frameGrabber->Frames(), 2);
    // The period belongs to one scan: afterwards the controller's is back at 0 and the responder
    // reports neither a time period nor the minimised one in force.
    EXPECT_EQ(controller->GetRealtimePeriod(), 0);
    EXPECT_FALSE(Responder().IsTimePeriodActive());
    EXPECT_FALSE(Responder().IsMinimizeInForce());
}

TEST_F(SeriesScanTest, FramesTheControllerTimesCarryTheTimesPlannedForThem) {
    // The controller takes the frames back to back, far sooner than their period of 2 s.
    controller->SetStorage(true, false);
    SetPeriod(2.0, 3);
    StartSeries();
    FinishSeries();
    const CNDTimeInfo& times = *image->GetDescription()->GetTimeInfo();
    ASSERT_EQ(times.GetTimeStampCount(), 3);
    for (int32_t k = 1; k < 3; ++k) {
        double seconds = 0.0;
        ASSERT_TRUE(times.GetTimeStamp(k)->GetSecondsSince(*times.GetTimeStamp(0), seconds));
        // Expected are 2 s and 4 s, to within 2 ms. Stamps taken from the clock as the frames
        // arrive would lie far closer together.
        EXPECT_NEAR(seconds, 2.0 * k, 0.002) << k;
    }
}

// Readers find each frame's stamps along the series' time dimension: one per channel, frame after frame.
TEST_F(SeriesScanTest, EachFrameStampsItsChannelsAlongTheTimeDimension) {
    GetDetectionUnit(2)->Activate(false);
    SetPeriod(0.2, 3);
    StartSeries();
    FinishSeries();
    const CNDImageDescription& description = *image->GetDescription();
    ASSERT_EQ(description.GetDimensionCount(), 4);
    ASSERT_EQ(description.GetDimension(2)->GetDegreeOfFreedom().GetKind(), NDKind::Channel);
    ASSERT_EQ(description.GetDimension(2)->GetSize(), 2u);
    ASSERT_EQ(description.GetDimension(3)->GetSize(), 3u);
    const CNDTimeInfo& times = *description.GetTimeInfo();
    // Three frames of two channels each. Channels run fastest, so frame 1, channel 1 is stamp 2 *
    // 1 + 1 = 3.
    ASSERT_EQ(times.GetTimeStampCount(), 6);
    for (int32_t frame = 0; frame < 3; ++frame)
        for (int32_t channel = 0; channel < 2; ++channel)
            EXPECT_EQ(times.GetTimeStampAt({0, 0, channel, frame}), times.GetTimeStamp(2 * frame + channel))
                << frame << " " << channel;
}

TEST_F(SeriesScanTest, TheCompletedImageCarriesTheRangesAndSettingsOfTheScan) {
    SetPeriod(0.2, 2);
    // Without a finished event the engine completes the image itself, and the checks below look at
    // the completed image.
    StartSeries(false);
    FinishSeries();
    const CNDImageDescription& description = *image->GetDescription();
    ASSERT_EQ(description.GetDimensionCount(), 4);
    EXPECT_EQ(description.GetDimension(3)->GetDegreeOfFreedom().GetKind(), NDKind::T);
    EXPECT_GT(description.GetDimension(3)->GetRange().GetSpan().GetValue(), 0.0);
    EXPECT_FALSE(description.GetFilterSetting()->empty());
    EXPECT_FALSE(description.GetScannerSetting()->empty());
}

TEST_F(SeriesScanTest, AStackVisitsEverySectionAndReturnsToTheMiddle) {
    Responder().SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    Responder().SetScanMode(L"xyz", true);
    ASSERT_EQ(Responder().GetScanMode().m_name, L"xyz");
    Responder().SetBegin(1000, true);
    Responder().SetEnd(2000, true);
    // Three sections over 1000 to 2000 lie (2000 - 1000) / (3 - 1) = 500 apart, at 1000, 1500 and
    // 2000.
    Responder().SetSections(3);
    // With this off the galvo goes back to the middle of the stack, (1000 + 2000) / 2 = 1500,
    // instead of resting at 2000.
    engine->GetScanProperties()->bStayAtLastSection = false;
    CScanActuator* z = Responder().GetZGalvo();
    ASSERT_NE(z, nullptr);
    std::vector<LONG> atFrames;
    std::mutex lock;
    frameGrabber->onAcquire = [&] {
        std::lock_guard guard(lock);
        atFrames.push_back(z->GetPosition());
    };
    StartSeries(false);
    FinishSeries();
    // The hook refers to local variables of this test, so it has to go before they do.
    frameGrabber->onAcquire = nullptr;
    EXPECT_EQ(atFrames, (std::vector<LONG>{1000, 1500, 2000}));
    EXPECT_EQ(z->GetPosition(), 1500);
}

// Sequential series on the simulated instrument: two sequences, "one" of channel 1 and "two" of
// channels 1 and 2, switched between frames or between stacks.
struct SSequentialCase {
    LONG mode;
    const wchar_t* scanMode;
    // The switches to each sequence and the frames taken, in order.
    std::vector<std::string> course;
};

// Collects sequence changes and frames in one list, since the test is about their order relative
// to each other.
class SequentialSeriesTest : public SeriesScanTest, public ::testing::WithParamInterface<SSequentialCase> {
protected:
    // The instrument's setting of the moment with the sequence's channels.
    void AddSequence(const wchar_t* name, LONG channelMask, LONG channels) {
        SSequenceInfo sequence;
        sequence.name = name;
        Responder().CaptureSetting(sequence.filterSetting, sequence.scannerSetting);
        // The captured setting already holds these two records for the channels active now. They
        // are removed first so that each identifier occurs once, with the sequence's own value.
        for (const wchar_t* identifier : {L"dwLogiChMask", L"nChannels"})
            sequence.scannerSetting.RemoveRecord(identifier);
        // The mask and the count have to agree: 0x1 has one bit set for one channel, 0x3 has two
        // for two.
        scanner_setting_values::Add(sequence.scannerSetting, L"dwLogiChMask", L"", CLVariant(channelMask));
        scanner_setting_values::Add(sequence.scannerSetting, L"nChannels", L"", CLVariant(channels));
        ASSERT_TRUE(Responder().GetSequentialConfigurator().AddSequenceFromSettings(sequence));
    }
    void Note(const std::string& entry) {
        std::lock_guard guard(m_lock);
        m_course.push_back(entry);
    }
    std::vector<std::string> Course() const {
        std::lock_guard guard(m_lock);
        return m_course;
    }

    CMessageLog log;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_course;
};

// Whether a channel plane of 64 x 64 holds the simulator's frame, forward or end to end, with the mark
// the simulator gives the pass's channel of that number.
bool PlaneHoldsFrame(const std::vector<BYTE>& samples, size_t plane, size_t passChannel) {
    constexpr size_t kSide = 64;
    // A frame may lie in the image as generated or turned end to end, so either orientation is
    // accepted, but it has to hold for the whole plane.
    for (const bool mirrored : {false, true}) {
        bool matches = true;
        for (size_t y = 0; y < kSide && matches; ++y)
            for (size_t x = 0; x < kSide && matches; ++x) {
                // Mirroring turns both axes: the sample at (0, 0) is compared with the simulator's
                // value for (63, 63).
                const size_t px = mirrored ? kSide - 1 - x : x;
                const size_t py = mirrored ? kSide - 1 - y : y;
                // Planes lie one after the other, so plane 4 starts at sample 4 * 64 * 64 = 16384.
                // The mark is or-ed in: where x + y is 2, channel 0 gives 2 and channel 1 gives 2
                // | 5 = 7. A buffer that is too short makes at() throw.
                matches = samples.at((plane * kSide + y) * kSide + x) ==
                          BYTE(((px + py) % 256) | (5 * passChannel));
            }
        if (matches)
            return true;
    }
    return false;
}

TEST_P(SequentialSeriesTest, EachSequenceScansItsOwnPassIntoItsOwnChannels) {
    const SSequentialCase& c = GetParam();
    Responder().SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    Responder().SetScanMode(c.scanMode, true);
    ASSERT_EQ(Responder().GetScanMode().m_name, c.scanMode);
    Responder().SetBegin(1000, true);
    Responder().SetEnd(2000, true);
    // Two sections for the stack mode and, in the next line, two time points for the time mode, so
    // both cases give two frames per sequence.
    Responder().SetSections(2);
    SetPeriod(0.0, 2);
    AddSequence(L"one", 0x1, 1);
    AddSequence(L"two", 0x3, 2);
    CSequentialConfigurator& sequential = Responder().GetSequentialConfigurator();
    sequential.SetSequentialMode(c.mode);
    sequential.SetSequential(true);
    // The log serves here to get at the message. The name goes into the course next to the frames,
    // and the returned entry stays empty because nothing reads it.
    log.Record<TM_SCN_IPSNameChanged>([this](TM_SCN_IPSNameChanged& message) {
        Note(message.GetName().ToUtf8());
        return std::string();
    });
    frameGrabber->onAcquire = [this] { Note("frame"); };
    StartSeries(false);
    FinishSeries();
    frameGrabber->onAcquire = nullptr;

    EXPECT_EQ(Course(), c.course);
    const CNDImageDescription& description = *image->GetDescription();
    // One channel of the first sequence plus two of the second. Channel 1 is scanned by both and
    // has a plane for each.
    ASSERT_EQ(description.GetDimension(2)->GetSize(), 3u);
    // Each pass writes from the first channel of its sequence on, as its own channels 0 and 1.
    const std::vector<BYTE> samples = Samples(*image);
    // A frame here is a time point or a section, with three planes each: planes 0 to 2 belong to
    // the first and 3 to 5 to the second.
    for (const size_t frame : {0, 1}) {
        EXPECT_TRUE(PlaneHoldsFrame(samples, frame * 3, 0)) << frame;
        EXPECT_TRUE(PlaneHoldsFrame(samples, frame * 3 + 1, 0)) << frame;
        EXPECT_TRUE(PlaneHoldsFrame(samples, frame * 3 + 2, 1)) << frame;
    }
    // A message box during the series counts as a failure and its text is reported.
    for (const auto& box : boxes.Shown())
        ADD_FAILURE() << CString(box.text.c_str()).ToUtf8();
}

// Between frames, the sequences take turns at each time point. Between stacks, one sequence scans
// both sections before the other begins.
INSTANTIATE_TEST_SUITE_P(
    Modes, SequentialSeriesTest,
    ::testing::Values(SSequentialCase{CSequentialConfigurator::kBetweenFrames,
                                      L"xyt",
                                      {"one", "frame", "two", "frame", "one", "frame", "two", "frame"}},
                      SSequentialCase{CSequentialConfigurator::kBetweenStacks,
                                      L"xyz",
                                      {"one", "frame", "frame", "two", "frame", "frame"}}));

// Series over several positions of an XY stage on the stage controller simulator, one target image per
// position.
class StageSeriesScanTest : public SeriesScanTest {
protected:
    // Called from the base SetUp before the instrument is initialised. The stage is a child of the
    // stand and moves through the simulated controller.
    void AddDevices() override {
        CDrvStageControllerSimulator* controller = AddStageController();
        stand = Add<CMicroscopeStand>(root);
        stand->SetPhysicalDevice(Add<settings_testing::CPlainStandDriver>(root));
        stage = Add<CXYZStage>(stand);
        stage->SetPhysicalDevice(controller);
        stand->Initialize();
    }
    // Undoes the stand's Initialize from AddDevices.
    void RemoveDevices() override { stand->DeInitialize(); }
    void SetUp() override {
        SeriesScanTest::SetUp();
        ASSERT_TRUE(Stage().BindStage());
        // Kept so that a test can show that a refused series left the stage where it was.
        stage->GetPositionXY(startX, startY);
        // Tests compare against this count, so boxes from setting up the stand and stage are not
        // blamed on the series.
        setUpBoxes = boxes.Shown().size();
        Responder().SetZUseMode(CScanSettingsResponder::kZUseGalvo);
        frameGrabber->onAcquire = [this] {
            LONG x = 0;
            LONG y = 0;
            stage->GetPositionXY(x, y);
            // Turns the position back into the index of the point: x = 200 gives 200 / 100 - 1 =
            // 1.
            std::string visit = std::to_string(x / kPointSpacing - 1);
            if (m_recordZ)
                visit += " z" + std::to_string(Responder().GetZGalvo()->GetPosition());
            std::lock_guard guard(m_lock);
            m_visits.push_back(visit);
        };
    }
    void TearDown() override {
        frameGrabber->onAcquire = nullptr;
        SeriesScanTest::TearDown();
    }
    CXYStageConfigurator& Stage() const { return engine->GetResponder().GetXYStageConfigurator(); }
    void UseMode(const wchar_t* name, LONG placement, LONG stageMode = CXYStageConfigurator::kPositionsOnly) {
        Responder().SetScanMode(name, true);
        ASSERT_EQ(Responder().GetScanMode().m_name, name);
        // In a mode with z a visit reads "0 z1000", otherwise just "0". The expected lists depend
        // on this form.
        m_recordZ = Responder().GetScanMode().ContainsZ();
        Stage().SetStageMode(stageMode);
        Stage().SetPlacement(placement);
    }
    void UseStack(LONG begin, LONG end, LONG sections) {
        Responder().SetBegin(begin, true);
        Responder().SetEnd(end, true);
        Responder().SetSections(sections);
    }
    // Point i stands at x = (i + 1) x kPointSpacing.
    SStagePoint NextPoint() const {
        SStagePoint point;
        // Counts the points already added, so each point has to be added before the next one is
        // made; two made in a row would share one x.
        point.PosX = kPointSpacing * (Stage().GetPointCount() + 1);
        point.PosY = 50;
        point.ZMode = CScanSettingsResponder::kZUseGalvo;
        return point;
    }
    // Without a target the stage has one point more than there are images, which the test of
    // mismatched positions needs.
    void AddPoint(const SStagePoint& point, bool withTarget = true) {
        Stage().AddPoint(point);
        if (withTarget)
            positions.push_back(std::make_unique<CNDMultiDimImage>());
    }
    void AddPoints(int count) {
        for (int i = 0; i < count; ++i)
            AddPoint(NextPoint());
    }
    // Which point the stage stood at as each frame was taken, with the z galvo's position in a stack.
    std::vector<std::string> Visits() const {
        std::lock_guard guard(m_lock);
        return m_visits;
    }
    // The size of each target's last dimension, and how many of its frames were taken.
    std::vector<std::pair<uint32_t, int32_t>> Sizes() const {
        std::vector<std::pair<uint32_t, int32_t>> sizes;
        for (const auto& target : positions) {
            const CNDImageDescription& description = *target->GetDescription();
            // With one active channel a frame leaves one stamp, so the stamp count is the number
            // of frames taken. The size of the last dimension should equal it, also after a stop.
            sizes.emplace_back(description.GetDimension(description.GetDimensionCount() - 1)->GetSize(),
                               description.GetTimeInfo()->GetTimeStampCount());
        }
        return sizes;
    }

    static constexpr LONG kPointSpacing = 100;
    CMicroscopeStand* stand = nullptr;
    CXYZStage* stage = nullptr;
    LONG startX = 0;
    LONG startY = 0;
    // What the stand and the stage asked while they were set up.
    size_t setUpBoxes = 0;

private:
    bool m_recordZ = false;
    mutable std::mutex m_lock;
    std::vector<std::string> m_visits;
};

// One row runs both time and stack modes: steps is given as the number of sections and as the
// number of time points, and the mode decides which one counts.
struct SStageLoopCase {
    const wchar_t* mode;
    LONG placement;
    // Time points, or sections of a stack.
    LONG steps;
    std::vector<std::string> visits;
};

class StageLoopOrderTest : public StageSeriesScanTest,
                           public ::testing::WithParamInterface<SStageLoopCase> {};

TEST_P(StageLoopOrderTest, EveryPositionIsScannedCompletelyInTheOrderOfThePlacement) {
    const SStageLoopCase& c = GetParam();
    UseMode(c.mode, c.placement);
    UseStack(1000, 2000, c.steps);
    AddPoints(2);
    SetPeriod(0.0, c.steps);
    StartSeries(false);
    FinishSeries();
    EXPECT_EQ(Visits(), c.visits);
    // Whatever the order of the visits, each image must end up with the full number of steps.
    const std::pair<uint32_t, int32_t> complete{uint32_t(c.steps), c.steps};
    EXPECT_EQ(Sizes(), (std::vector<std::pair<uint32_t, int32_t>>{complete, complete}));
    EXPECT_EQ(boxes.Shown().size(), setUpBoxes);
}

// With the positions as last dimension, one position is finished before the stage moves on. Before
// t or before z, the stage visits both positions at each time point or section.
INSTANTIATE_TEST_SUITE_P(
    Placements, StageLoopOrderTest,
    ::testing::Values(SStageLoopCase{L"xyt", CXYStageConfigurator::kLastDimension, 2, {"0", "0", "1", "1"}},
                      SStageLoopCase{L"xyt", CXYStageConfigurator::kBeforeT, 2, {"0", "1", "0", "1"}},
                      SStageLoopCase{L"xyz",
                                     CXYStageConfigurator::kBeforeZ,
                                     3,
                                     {"0 z1000", "1 z1000", "0 z1500", "1 z1500", "0 z2000", "1 z2000"}},
                      SStageLoopCase{L"xyz",
                                     CXYStageConfigurator::kLastDimension,
                                     2,
                                     {"0 z1000", "0 z2000", "1 z1000", "1 z2000"}}));

TEST_F(StageSeriesScanTest, EachPositionScansItsOwnStack) {
    UseMode(L"xyz", CXYStageConfigurator::kLastDimension, CXYStageConfigurator::kPositionsWithStacks);
    // The second stack has its own limits and count: 500 to 1500 in 3 sections gives 500, 1000 and
    // 1500. No common stack is set, so the sections come from the points.
    for (const auto& [begin, end, sections] : {std::tuple{1000, 2000, 2}, std::tuple{500, 1500, 3}}) {
        SStagePoint point = NextPoint();
        point.PosZNonStage = 1000;
        point.ValidStack = true;
        point.Begin = begin;
        point.End = end;
        point.Sections = sections;
        AddPoint(point);
    }
    StartSeries(false);
    FinishSeries();
    EXPECT_EQ(Visits(), (std::vector<std::string>{"0 z1000", "0 z2000", "1 z500", "1 z1000", "1 z1500"}));
    EXPECT_EQ(Sizes(), (std::vector<std::pair<uint32_t, int32_t>>{{2u, 2}, {3u, 3}}));
}

TEST_F(StageSeriesScanTest, PositionsWithTheirOwnZScanEverySectionThereAndDropTheMarkedStack) {
    UseMode(L"xyz", CXYStageConfigurator::kLastDimension, CXYStageConfigurator::kPositionsWithZ);
    UseStack(1000, 2000, 2);
    // Each position's z takes the place of the marked limits: both sections are scanned at 1200,
    // then at 1800. Of the stack set above just the number of sections, 2, is left.
    for (const LONG z : {1200, 1800}) {
        SStagePoint point = NextPoint();
        point.PosZNonStage = z;
        AddPoint(point);
    }
    StartSeries(false);
    FinishSeries();
    EXPECT_EQ(Visits(), (std::vector<std::string>{"0 z1200", "0 z1200", "1 z1800", "1 z1800"}));
    // The marked begin and end no longer count after such a series.
    EXPECT_FALSE(Responder().IsBeginValid());
    EXPECT_FALSE(Responder().IsEndValid());
    EXPECT_EQ(Sizes(), (std::vector<std::pair<uint32_t, int32_t>>{{2u, 2}, {2u, 2}}));
}

TEST_F(StageSeriesScanTest, EachPositionWithItsOwnCycleRunsItsOwnTimePoints) {
    UseMode(L"xyt", CXYStageConfigurator::kLastDimension);
    ASSERT_TRUE(Stage().SetCyclePerPosition(true));
    for (const LONG cycles : {2, 3}) {
        // The number of time points and their spacing come from the point here, so the test sets
        // no common period. 2 and 3 cycles give images of 2 and 3 time points.
        SStagePoint point = NextPoint();
        point.CycleCount = cycles;
        point.CycleTime = 0.05;
        AddPoint(point);
    }
    StartSeries(false);
    FinishSeries();
    EXPECT_EQ(Visits(), (std::vector<std::string>{"0", "0", "1", "1", "1"}));
    EXPECT_EQ(Sizes(), (std::vector<std::pair<uint32_t, int32_t>>{{2u, 2}, {3u, 3}}));
}

TEST_F(StageSeriesScanTest, AStopPartWayKeepsWhatEachPositionScanned) {
    // The second time point is an hour away: the stop comes while the series waits for it.
    UseMode(L"xyt", CXYStageConfigurator::kBeforeT);
    AddPoints(2);
    SetPeriod(3600, 5);
    StartSeries();
    // With the positions before t, the first time point takes one frame at each of the two
    // positions; the second frame therefore completes it.
    DrainUntil([this] { return frameGrabber->Frames() >= 2; });
    engine->StopScan(false);
    FinishSeries();
    EXPECT_EQ(Visits(), (std::vector<std::string>{"0", "1"}));
    // Five time points were planned, and each image is cut down to the one it received.
    EXPECT_EQ(Sizes(), (std::vector<std::pair<uint32_t, int32_t>>{{1u, 1}, {1u, 1}}));
    EXPECT_EQ(engine->GetScanState(), CScanND::kIdle);
}

TEST_F(StageSeriesScanTest, PositionsThatDoNotMatchTheTargetsScanNothingAndMoveNothing) {
    UseMode(L"xyt", CXYStageConfigurator::kLastDimension);
    AddPoint(NextPoint());
    // Two points but one target: the engine has to notice before it moves the stage or takes a
    // frame.
    AddPoint(NextPoint(), false);
    SetPeriod(0.0, 2);
    StartSeries();
    FinishSeries();
    EXPECT_EQ(frameGrabber->Frames(), 0);
    // The refusal shows as exactly one further message box, and the job still comes to its end.
    EXPECT_EQ(boxes.Shown().size(), setUpBoxes + 1);
    LONG x = 0;
    LONG y = 0;
    stage->GetPositionXY(x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(startX, startY));
    EXPECT_EQ(engine->GetScanState(), CScanND::kIdle);
}

} // namespace
