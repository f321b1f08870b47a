/*
 * Runs the scan engine against a simulated instrument and judges it by the messages it publishes,
 * the samples and description left in the target image, and the state it returns to. The fixture
 * turns messages into short texts such as "frame 0", so tests compare strings and their order.
 * RunScan blocks until the run has given its slot back, so the checks after it see a finished
 * scan. Small actions, stop conditions and viewers stop a scan or make it fail at a chosen point.
 * The log adds up over all runs of a test, so later runs are judged by differences or running
 * totals.
 */
#include "scanning/engine/ScanND.h"

#include "devices/logical/ScanDataSource.h"
#include "drivers/scanhead/core/ScanDataSourceMessages.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/NDDimensionArray.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeInfo.h"
#include "platform/ManualResetEvent.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "store/base/VeskException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

using Axes = std::vector<std::pair<uint32_t, uint32_t>>;

std::string Region(const CNDGenericRange* region) {
    if (!region)
        return "";
    std::string text;
    for (int32_t i = 0; i < region->Begin().GetSize(); ++i)
        text += " " + std::to_string(region->Begin()[i]) + ".." + std::to_string(region->End()[i]);
    return text;
}

// The engine is a singleton, so each test creates it in SetUp and destroys it in TearDown; stop
// counts, actions and settings of one test do not reach the next through it.
class ScanEngineTest : public SimulatedInstrumentTest {
protected:
    ScanEngineTest() : SimulatedInstrumentTest(u"scanning_engine_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        Initialize();
        // The instrument has to be up before the engine is initialized, and the recording starts
        // last, so the log holds what the test itself causes.
        engine = CScanND::GetInstance();
        engine->Initialize();
        log.Record<TM_SCN_ScanState>(
            [](TM_SCN_ScanState& m) { return "state " + std::to_string(m.GetState()); });
        // The tests take these texts apart with sscanf and compare them by prefix, so a change of
        // the format here has to be made in the patterns below as well.
        log.Record<TM_SCN_Update>(
            [](TM_SCN_Update& m) { return "update " + std::to_string(m.GetKind()) + Region(m.GetRegion()); });
        log.Record<TM_SCN_FrameReady>(
            [](TM_SCN_FrameReady& m) { return "frame " + std::to_string(m.GetFrame()); });
        log.Record<TM_SCN_IMAGESIZE_REDUCED>(
            [](TM_SCN_IMAGESIZE_REDUCED&) { return std::string("reduced"); });
    }
    // Reverse order of SetUp: the engine goes while the simulated instrument it works with still
    // exists.
    void TearDown() override {
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }

    // A scan of the kind as a job runs it: the slot taken, the stop cleared, the scan started and its
    // end awaited on the slot.
    void RunScan(LONG kind, const std::vector<CNDMultiDimImage*>& targets,
                 CScanND::TargetsGivenUp givenUp = {}) {
        engine->GetResponder().SetScanKind(kind);
        engine->AcquireScanSlot();
        engine->ClearStopFlag();
        // No event is handed over, as the end is awaited on the slot. Scan returns while the run
        // is still going on.
        engine->Scan(targets, nullptr, 0, 0, std::move(givenUp));
        // Blocks until the run returns the slot taken above. The release after it balances this
        // second taking; without it the next RunScan would wait at its first line.
        engine->AcquireScanSlot();
        engine->ReleaseScanSlot();
    }
    std::vector<std::string> Entries(const std::string& prefix) const {
        std::vector<std::string> found;
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // order of publication is kept, so front() and back() are the first and last message of
        // the kind.
        for (const std::string& entry : log.Entries())
            if (entry.rfind(prefix, 0) == 0)
                found.push_back(entry);
        return found;
    }

    // Not owned; valid from SetUp until TearDown destroys the instance.
    CScanND* engine = nullptr;
    CMessageLog log;
};

// True when every channel plane holds the simulator's pattern, forward or end to end.
bool HoldsPattern(const std::vector<BYTE>& samples, size_t width, size_t lines, size_t channels) {
    // One orientation has to fit the whole image: a mirrored frame is reversed in x and y together
    // and in every channel, and a mix of both fails.
    for (const bool mirrored : {false, true}) {
        bool matches = true;
        // The flag stands in all three loop conditions, so the first wrong sample ends the pass
        // and the other orientation is tried.
        for (size_t c = 0; c < channels && matches; ++c)
            for (size_t y = 0; y < lines && matches; ++y)
                for (size_t x = 0; x < width && matches; ++x) {
                    const size_t px = mirrored ? width - 1 - x : x;
                    const size_t py = mirrored ? lines - 1 - y : y;
                    // Samples are single bytes, stored plane after plane. For x 10, y 20 in
                    // channel 1 the value is 30 | 5 = 31, so the channels can be told apart. The
                    // vector must hold width * lines * channels bytes, as nothing here checks its
                    // size.
                    matches = samples[(c * lines + y) * width + x] == BYTE(((px + py) % 256) | (5 * c));
                }
        if (matches)
            return true;
    }
    return false;
}

TEST_F(ScanEngineTest, ASingleScanWritesTheSimulatorsFrameIntoTheImageAndReportsItsCourse) {
    const auto image = TargetImage({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Channel, 2}});
    RunScan(CScanND::kSingle, {image.get()});

    EXPECT_TRUE(HoldsPattern(Samples(*image), 512, 512, 2));
    // The scan state comes once and the idle state twice at the end of a run.
    EXPECT_EQ(Entries("state"), (std::vector<std::string>{"state 2", "state 0", "state 0"}));
    const std::vector<std::string> updates = Entries("update");
    ASSERT_GE(updates.size(), 3u);
    EXPECT_EQ(updates.front(), "update 0");
    EXPECT_EQ(updates.back(), "update 3");
    // The first and last entries are the start and end notices without a line range, hence the
    // bounds. How many blocks lie between depends on the throttle, so each is checked by itself.
    for (size_t i = 1; i + 1 < updates.size(); ++i) {
        int kind = 0, first = 0, last = 0;
        // The literal 0..511 has to match before the line numbers are read, so three conversions
        // also show that the block spans the full width.
        ASSERT_EQ(std::sscanf(updates[i].c_str(), "update %d 0..511 %d..%d 0..1", &kind, &first, &last), 3)
            << updates[i];
        EXPECT_TRUE(0 <= first && first <= last && last <= 511) << updates[i];
        // The kind depends on whether the block reaches the last line: one ending at 511 is kind
        // 2, one ending at 300 is kind 1.
        EXPECT_EQ(kind, last == 511 ? 2 : 1) << updates[i];
    }
    EXPECT_EQ(Entries("frame"), std::vector<std::string>{"frame 0"});
    EXPECT_EQ(engine->GetScanState(), CScanND::kIdle);
    EXPECT_EQ(GetScanLockDepth(), 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ScanEngineTest, PendingNoticesArePublishedBeforeTheEndOfTheScan) {
    const auto image = TargetImage({{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Channel, 2}});
    RunScan(CScanND::kSingle, {image.get()});
    // The decoupler held the last block back; the image may go once the scan has ended.
    const std::vector<std::string> entries = log.Entries();
    // The end notice bounds both searches below; a match after it would mean a notice that
    // outlived the scan.
    const auto end = std::find(entries.begin(), entries.end(), "update 3");
    ASSERT_NE(end, entries.end());
    // The block that completes the frame, covering the lines that waited with it.
    EXPECT_NE(std::find_if(entries.begin(), end,
                           [](const std::string& entry) {
                               // A start of 510 or less means at least two lines, which tells a
                               // merged region from the last line alone.
                               int first = 0;
                               return std::sscanf(entry.c_str(), "update 2 0..511 %d..511 0..1", &first) ==
                                          1 &&
                                      first <= 510;
                           }),
              end);
    // Frame notices have a pending slot of their own, so their publication before the end is
    // checked separately.
    EXPECT_NE(std::find(entries.begin(), end, "frame 0"), end);
}

// Records the position it runs at, and stops the scan.
class CStopAction : public CNDInterScanActionBase {
public:
    // Keeps a reference, and a clone shares it, so whichever copy the engine runs writes to the
    // test's vector. That vector has to outlive the scan.
    explicit CStopAction(std::vector<std::vector<int32_t>>& positions) : m_positions(positions) {}
    std::unique_ptr<CNDInterScanActionBase> Clone() const override {
        return std::make_unique<CStopAction>(*this);
    }
    bool Execute(void* context) override {
        // The context arrives as a void pointer and the cast is unchecked; it relies on the engine
        // passing the coordinate of the current position.
        m_positions.push_back(static_cast<CNDGenericCoordinate*>(context)->Entries());
        return CScanND::GetInstance()->StopScan(false);
    }

private:
    std::vector<std::vector<int32_t>>& m_positions;
};

TEST_F(ScanEngineTest, ASeriesStoppedOnItsWayToTheThirdFrameKeepsTheTwoFramesAcquiredWithTheirTimeStamps) {
    // Five frames are planned, so a cut to two can be told from a series that ran through.
    const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 32}, {NDKind::Channel, 2}, {NDKind::T, 5}});
    engine->GetResponder().SetScanMode(L"xyt", false);
    std::vector<std::vector<int32_t>> positions;
    // The stop comes with the actions at the third position, before its acquisition.
    engine->AddAction(CNDGenericCoordinate{-1, -1, -1, 2}, std::make_unique<CStopAction>(positions));
    RunScan(CScanND::kSeries, {image.get()});

    // The entries of -1 leave x, y and channel open, so the action registered for time index 2
    // runs once, at 0, 0, 0, 2.
    EXPECT_EQ(positions, (std::vector<std::vector<int32_t>>{{0, 0, 0, 2}}));
    const CNDImageDescription& reduced = *image->GetDescription();
    // Frames 0 and 1 were acquired before the stop at index 2, which leaves 2 of 5 on the time
    // axis.
    EXPECT_EQ(reduced.GetDimension(3)->GetSize(), 2u);
    // One stamp per channel of each frame acquired; the time axis is cut as the image is.
    EXPECT_EQ(reduced.GetTimeInfo()->GetTimeStampCount(), 4);
    EXPECT_EQ(reduced.GetTimeInfo()->GetDimensionArray()->GetDimension(3)->GetSize(), 2u);
    EXPECT_EQ(Entries("reduced").size(), 1u);
    EXPECT_EQ(Entries("state").front(), "state 3");
    LONG frames, frame, steps, step;
    // After the end there is no progress to report: the call returns false and still sets the
    // frame count to 0.
    EXPECT_FALSE(engine->GetProgress(frames, frame, steps, step));
    EXPECT_EQ(frames, 0);
}

TEST_F(ScanEngineTest, ALiveScanRunsWithOneLineUntilItsStopAfterFramesOrScans) {
    CScanLowLevel& lowLevel = *CScanLowLevel::GetInstance();
    // A value other than 1 is needed here, or the switch to one line and the return to the old
    // setting could not be seen.
    lowLevel.SetLineAverage(2);
    CMessageLog lineAverages;
    // Reads the grabber's setting at each frame notice, while the scan still runs; after the run
    // it is back at 2.
    lineAverages.Record<TM_SCN_FrameReady>(
        [&](TM_SCN_FrameReady&) { return std::to_string(frameGrabber->GetLineAccumulation()); });
    const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 64}, {NDKind::Channel, 1}});

    engine->SetStopAfterFrames(true, 3);
    RunScan(CScanND::kContinuous, {image.get()});
    // Checks two things at once: three entries for the three frames asked for, and a line
    // accumulation of 1 in each.
    EXPECT_EQ(lineAverages.Entries(), (std::vector<std::string>(3, "1")));
    EXPECT_EQ(lowLevel.GetLineAverage(), 2);
    EXPECT_EQ(frameGrabber->GetLineAccumulation(), 2);

    engine->SetStopAfterScans(true, 2);
    RunScan(CScanND::kContinuous, {image.get()});
    // The log goes on from the first run: 3 frames plus 2 scans of one frame each make 5.
    EXPECT_EQ(lineAverages.Entries().size(), 5u);
    LONG mode, count;
    engine->GetStopAfter(mode, count);
    // The run has used up its limit; mode 0 with count -1 is how no limit reads.
    EXPECT_EQ(std::make_pair(mode, count), std::make_pair(LONG(0), LONG(-1)));
    // A count of 0 sets no limit, so the reading stays the same as after a finished run.
    engine->SetStopAfterFrames(true, 0);
    engine->GetStopAfter(mode, count);
    EXPECT_EQ(std::make_pair(mode, count), std::make_pair(LONG(0), LONG(-1)));
}

TEST_F(ScanEngineTest, AContinuousBleachEndsAfterItsRepeatCountWhichTheNextLiveScanNoLongerHas) {
    const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 64}, {NDKind::Channel, 1}});
    engine->SetBleachFrames(true, 3);
    // A single scan leaves the count to the continuous scan it is meant for.
    RunScan(CScanND::kSingle, {image.get()});
    EXPECT_EQ(engine->GetBleachFrames(), 3);
    // The single scan's frames are already in the log, so the live scans are counted from here.
    const size_t single = Entries("frame").size();

    RunScan(CScanND::kContinuous, {image.get()});
    EXPECT_EQ(Entries("frame").size(), single + 3);
    EXPECT_EQ(engine->GetBleachFrames(), 0);

    engine->SetStopAfterFrames(true, 5);
    RunScan(CScanND::kContinuous, {image.get()});
    // 3 bleach frames and then 5 live ones make 8. Had the count of 3 stayed in force, the second
    // live scan would have ended at 6.
    EXPECT_EQ(Entries("frame").size(), single + 8);
}

// Met from the given frame on; counts the frames it is asked about.
class CMetFromFrame : public CScanStopCondition {
public:
    // The engine takes ownership of the condition, so the count lives in the test, where it can be
    // read after the run.
    CMetFromFrame(int firstMet, int& asked) : m_firstMet(firstMet), m_asked(asked) {}
    // Counts before it compares: with a first met frame of 2, the first question gives 1 >= 2,
    // false, and the second 2 >= 2, true.
    bool IsMet(CNDMultiDimImage&) override { return ++m_asked >= m_firstMet; }

private:
    int m_firstMet;
    int& m_asked;
};

TEST_F(ScanEngineTest, ARegulatedBleachEndsAtTheFirstFrameThatMeetsItsLevelOrAtItsRepeatCount) {
    const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 64}, {NDKind::Channel, 1}});
    // A null regulator is refused with false, unlike the real ones set below.
    EXPECT_FALSE(engine->SetBleachRegulator(nullptr));
    struct SCase {
        int firstMet;
        size_t frames;
    };
    // In the first case the level is met at frame 2, before the repeat count of 4; in the second
    // 1000 is never reached and the repeat count ends the run.
    for (const SCase c : {SCase{2, 2}, SCase{1000, 4}}) {
        int asked = 0;
        EXPECT_TRUE(engine->SetBleachRegulator(std::make_unique<CMetFromFrame>(c.firstMet, asked)));
        // Set anew for each case, because a continuous run uses the count up.
        engine->SetBleachFrames(true, 4);
        const size_t before = Entries("frame").size();
        RunScan(CScanND::kContinuous, {image.get()});
        EXPECT_EQ(Entries("frame").size() - before, c.frames) << c.firstMet;
        // The condition is asked once for each frame, the last one included.
        EXPECT_EQ(size_t(asked), c.frames) << c.firstMet;
    }
    // Used up: the next live scan runs until its stop-after count.
    engine->SetStopAfterFrames(true, 5);
    const size_t before = Entries("frame").size();
    RunScan(CScanND::kContinuous, {image.get()});
    EXPECT_EQ(Entries("frame").size() - before, 5u);
}

TEST_F(ScanEngineTest, LinesReportedOnTheBusDuringAScanBecomeAnUpdatedRegionAndAfterItNothing) {
    const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 512}, {NDKind::Channel, 1}});
    engine->GetResponder().SetScanKind(CScanND::kContinuous);
    engine->AcquireScanSlot();
    engine->ClearStopFlag();
    engine->Scan({image.get()}, nullptr);
    // A finished frame proves that the scan is running; lines reported earlier might not belong to
    // it.
    ASSERT_TRUE(log.WaitFor([](const std::string& entry) { return entry == "frame 0"; }));
    CLPublisher::PublishNew(new TM_HW_ScanDataSource(500, 24));
    engine->StopScan(false);
    // Waits for the end of the run, by which time held back updates have been published and can be
    // counted.
    engine->AcquireScanSlot();
    // The region ends at 511, the last line of the image, although 500 + 24 reaches past it. The
    // prefix leaves the channel range open.
    EXPECT_EQ(Entries("update 2 0..63 500..511").size(), 1u);

    // The test still holds the slot, so no new scan can add entries between the two counts.
    const size_t before = log.Entries().size();
    CLPublisher::PublishNew(new TM_HW_ScanDataSource(500, 24));
    EXPECT_EQ(log.Entries().size(), before);
    EXPECT_EQ(GetScanLockDepth(), 0);
    engine->ReleaseScanSlot();
}

// Fails the delivery of every line block, as a viewer that cannot take it would.
class CFailingViewer : public CLSubscriber {
public:
    CFailingViewer() { Subscribe(typeid(TM_SCN_Update), kSubscribeDirect); }
    ~CFailingViewer() override { Unsubscribe(typeid(TM_SCN_Update)); }
    void OnMessage(CLSubscriptive* message) override {
        // Start and end notices pass, so the failure is confined to the arrival of lines.
        if (static_cast<TM_SCN_Update*>(message)->GetKind() == TM_SCN_Update::kLines)
            throw std::runtime_error("no room");
    }
};

TEST_F(ScanEngineTest, AFailureOnLineArrivalIsShownOnceAndTheScanGoesOn) {
    const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 64}, {NDKind::Channel, 1}});
    // Declared after the image and local to the test, so it unsubscribes before the fixture takes
    // the engine down.
    CFailingViewer viewer;
    engine->SetStopAfterFrames(true, 2);
    RunScan(CScanND::kContinuous, {image.get()});
    EXPECT_EQ(Entries("frame").size(), 2u);
    // The viewer fails on every line block of both frames, yet a single box may appear.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find(L"no room"), std::wstring::npos);
}

// Fails its first run, as the store does that cannot take a frame's data.
class CFailingOnceAction : public CNDInterScanActionBase {
public:
    std::unique_ptr<CNDInterScanActionBase> Clone() const override {
        // A clone copies the flag as it stands, so a clone made before the first run fails once as
        // well.
        return std::make_unique<CFailingOnceAction>(*this);
    }
    bool Execute(void* /*context*/) override {
        // The flag is cleared before the throw; set afterwards it would never change, and each
        // later run would fail too.
        if (std::exchange(m_fails, false))
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"no room", L"test", 1));
        return true;
    }

private:
    bool m_fails = true;
};

// The actions of a run that failed go with it, as those of a run that ended do: the next scan runs
// none of them.
TEST_F(ScanEngineTest, TheActionsOfAFailedSeriesAreNotRunByTheNextScan) {
    engine->GetResponder().SetScanMode(L"xyt", false);
    const Axes frames{{NDKind::X, 64}, {NDKind::Y, 32}, {NDKind::Channel, 1}, {NDKind::T, 3}};
    const auto failed = TargetImage(frames);
    std::vector<std::vector<int32_t>> stops;
    engine->AddAction(CNDGenericCoordinate{-1, -1, -1, 0}, std::make_unique<CFailingOnceAction>());
    // Lies one frame behind the failing action, so it is still waiting when the first series
    // breaks off.
    engine->AddAction(CNDGenericCoordinate{-1, -1, -1, 1}, std::make_unique<CStopAction>(stops));
    RunScan(CScanND::kSeries, {failed.get()});
    ASSERT_EQ(engine->GetScanState(), CScanND::kIdle);

    const auto next = TargetImage(frames);
    RunScan(CScanND::kSeries, {next.get()});
    // An action left over would have stopped this series at time index 1 and cut its image to one
    // frame; an empty list and all 3 frames show that it ran undisturbed.
    EXPECT_TRUE(stops.empty());
    EXPECT_EQ(next->GetDescription()->GetDimension(3)->GetSize(), 3u);
}

// Fails the start of a scan and every notice after it, as a window does that cannot make the colour tables
// it draws the new image with, because the store's folder has gone.
class CViewerWithoutStore : public CLSubscriber {
public:
    CViewerWithoutStore() {
        Subscribe(typeid(TM_SCN_Update), kSubscribeDirect);
        Subscribe(typeid(TM_SCN_ScanState), kSubscribeDirect);
    }
    ~CViewerWithoutStore() override {
        Unsubscribe(typeid(TM_SCN_Update));
        Unsubscribe(typeid(TM_SCN_ScanState));
    }
    void OnMessage(CLSubscriptive* message) override {
        // Both message types arrive here, so the cast yields null for a scan state, and the kind
        // is read only from an update.
        const auto* update = dynamic_cast<TM_SCN_Update*>(message);
        if (update && update->GetKind() == TM_SCN_Update::kStarted)
            m_started = true;
        // The flag is set just above, so the start notice itself already throws. States published
        // before it pass.
        if (m_started)
            throw KetraVessamo::CVeskException(1010, ENOTDIR);
    }

private:
    bool m_started = false;
};

TEST_F(ScanEngineTest, ARunThatFailsGivesUpTheTargetsWithoutAFrameOfTheirOwnAndSaysSoOnce) {
    const Axes plane{{NDKind::X, 64}, {NDKind::Y, 32}, {NDKind::Channel, 1}};
    const Axes frames{{NDKind::X, 64}, {NDKind::Y, 32}, {NDKind::Channel, 1}, {NDKind::T, 3}};
    struct SCase {
        const char* name;
        LONG kind;
        // Refers to one of the two lists above, which therefore have to outlive the table.
        const Axes& axes;
        bool windowWithoutStore;
        // The frame whose acquisition fails; -1 for none.
        int32_t failingFrame;
        // Whether the target is expected in the list of images given up. A series failing at its
        // second frame keeps its image, as the first frame is already in it.
        bool givenUp;
    };
    // The single scans come first: the series need the time series mode.
    const SCase cases[] = {
        {"a single scan that ends", CScanND::kSingle, plane, false, -1, false},
        {"a start that a window fails, and the end too", CScanND::kSingle, plane, true, -1, true},
        {"a series whose first frame fails", CScanND::kSeries, frames, false, 0, true},
        {"a series whose second frame fails", CScanND::kSeries, frames, false, 1, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == CScanND::kSeries)
            engine->GetResponder().SetScanMode(L"xyt", false);
        const auto image = TargetImage(c.axes);
        // Optional, so that cases without the failing window run with no such subscriber at all.
        std::optional<CViewerWithoutStore> viewer;
        if (c.windowWithoutStore)
            viewer.emplace();
        // Index 0 fails before any frame exists, index 1 after the first one.
        if (c.failingFrame >= 0)
            engine->AddAction(CNDGenericCoordinate{-1, -1, -1, c.failingFrame},
                              std::make_unique<CFailingOnceAction>());
        std::vector<CNDMultiDimImage*> givenUp;
        const size_t shown = boxes.Shown().size();
        // The run returns the slot it took.
        RunScan(c.kind, {image.get()},
                [&](const std::vector<CNDMultiDimImage*>& images) { givenUp = images; });
        // The window has to go before the next case, whose scan it would otherwise be able to
        // fail.
        viewer.reset();
        // The vector stays empty when the callback is not called, so this also covers the runs
        // that give nothing up.
        EXPECT_EQ(givenUp,
                  c.givenUp ? std::vector<CNDMultiDimImage*>{image.get()} : std::vector<CNDMultiDimImage*>{});
        // Boxes add up over the cases, hence the difference. The window fails the start and the
        // end, but that still has to make one box.
        EXPECT_EQ(boxes.Shown().size() - shown, c.windowWithoutStore || c.failingFrame >= 0 ? 1u : 0u);
        EXPECT_EQ(engine->GetScanState(), CScanND::kIdle);
        EXPECT_EQ(Entries("state").back(), "state 0");
        EXPECT_EQ(GetScanLockDepth(), 0);
    }
}

TEST_F(ScanEngineTest, TwoTargetsWithoutAStageLoopFailToSetUpAndGiveEverythingBack) {
    const auto first = TargetImage({{NDKind::X, 64}, {NDKind::Y, 64}, {NDKind::Channel, 1}});
    const auto second = TargetImage({{NDKind::X, 64}, {NDKind::Y, 64}, {NDKind::Channel, 1}});
    platform::ManualResetEvent finished;
    engine->GetResponder().SetScanKind(CScanND::kSeries);
    engine->AcquireScanSlot();
    engine->ClearStopFlag();
    // The setup error does not come out of this call; it shows as a box, and the run ends by the
    // usual way.
    engine->Scan({first.get(), second.get()}, &finished);
    // Returns only if the event is set after a failed setup too; a job waiting on it would
    // otherwise hang.
    finished.Wait();
    engine->AcquireScanSlot();
    EXPECT_EQ(engine->GetScanState(), CScanND::kIdle);
    EXPECT_EQ(Entries("state").back(), "state 0");
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(GetScanLockDepth(), 0);
    engine->ReleaseScanSlot();

    // Nothing stayed held: the next scan runs.
    RunScan(CScanND::kSingle, {first.get()});
    EXPECT_EQ(Entries("frame").size(), 1u);
}

TEST_F(ScanEngineTest, AnEmptyTargetListIsAnUnknownScanAndAStopWhileIdleOnlyMarksTheStop) {
    try {
        // An empty list is refused in the call itself, so the error can be caught here, and no
        // slot was taken beforehand.
        engine->Scan({}, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error.GetMessage()->GetText(), L"unknown scan");
    }
    EXPECT_TRUE(engine->StopScan(true));
    // The request stays set with no scan to end it, which is why RunScan clears the flag before
    // each start.
    EXPECT_TRUE(engine->IsStopRequested());
    EXPECT_EQ(engine->GetScanState(), CScanND::kIdle);
    // Neither the refused scan nor the idle stop may publish anything.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ScanEngineTest, ASpectrumFillsAsMuchOfItsImageAsBothHold) {
    const auto image = TargetImage({{NDKind::Lambda, 4}}, 16);
    // Ten values meet an image of four samples; the surplus is dropped and the call still
    // succeeds.
    EXPECT_TRUE(WriteSpectrum({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, *image));
    // Reads the image anew at each call and copies the bytes into words, two bytes to a sample.
    const auto words = [&] {
        const std::vector<BYTE> bytes = Samples(*image);
        std::vector<WORD> values(bytes.size() / 2);
        std::memcpy(values.data(), bytes.data(), bytes.size());
        return values;
    };
    EXPECT_EQ(words(), (std::vector<WORD>{1, 2, 3, 4}));
    EXPECT_TRUE(WriteSpectrum({7, 8}, *image));
    // A shorter spectrum overwrites the first two samples and leaves 3 and 4 from the previous
    // write.
    EXPECT_EQ(words(), (std::vector<WORD>{7, 8, 3, 4}));
    const auto plane = TargetImage({{NDKind::X, 4}, {NDKind::Y, 2}});
    // An image with x and y axes in place of lambda is refused with false.
    EXPECT_FALSE(WriteSpectrum({1}, *plane));
    // Without a spectrum analyzer the acquisition stays off.
    engine->SetSpectrumAcquisition(true, image.get());
    EXPECT_FALSE(engine->IsSpectrumAcquisitionOn());
}

TEST_F(ScanEngineTest, ImageNamesFollowTheScanKind) {
    // The number is padded to three digits, so 7 gives 007. Idle shares the name of the continuous
    // scan.
    const std::pair<LONG, const wchar_t*> rows[] = {{CScanND::kSeries, L"Series007"},
                                                    {CScanND::kSingle, L"Image007"},
                                                    {CScanND::kContinuous, L"Preview007"},
                                                    {CScanND::kIdle, L"Preview007"}};
    for (const auto& [kind, name] : rows) {
        engine->GetResponder().SetScanKind(kind);
        EXPECT_EQ(engine->GetImageName(7), name) << kind;
    }
}

} // namespace
