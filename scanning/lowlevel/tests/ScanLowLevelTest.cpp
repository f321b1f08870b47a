/*
 * Drives the CScanLowLevel singleton against simulated shutters, AOTFs and a simulated frame
 * grabber, and checks what reaches the devices and the images. Tests that need shutters or AOTFs
 * add them first, then call the fixture's Initialize and after it LowLevel().Initialize(). An
 * acquisition goes through StartScan, one or more acquire calls and EndScan; stops come from the
 * test's thread or from a hook in the grabber. Outcomes are read from shutter states, the
 * grabber's frame and line counters, recorded messages and the image's samples and stamps.
 */
#include "scanning/lowlevel/ScanLowLevel.h"

#include "automation/core/ScannerSetting.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/tests/TestValues.h"
#include "imagetools/processing/core/NDRelativeTimeStamps.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using Axes = std::vector<std::pair<uint32_t, uint32_t>>;

class ScanLowLevelTest : public SimulatedInstrumentTest {
protected:
    ScanLowLevelTest() : SimulatedInstrumentTest(u"scanning_lowlevel_tests") {}
    void TearDown() override {
        // The singleton would carry its parameters and devices into the next test, so it goes
        // first, while the simulated instrument still stands.
        CScanLowLevel::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanLowLevel& LowLevel() const { return *CScanLowLevel::GetInstance(); }

    // One image of an x, y, ch target acquired as the engine acquires it.
    void StartScan(const CNDMultiDimImage& image) { LowLevel().StartScan(*image.GetDescription(), 1); }
    // Needs the channels as third dimension, since their number is read from dimension 2. A plane
    // is bytes per sample times x times y: 64 by 16 samples of one byte give 1024. The offset 0
    // makes repeated calls write into the same runs.
    bool Acquire(CNDMultiDimImage& image) {
        const CNDImageDescription& description = *image.GetDescription();
        const ULONG plane = ULONG(description.GetBytesPerSample()) * description.GetDimension(0)->GetSize() *
                            description.GetDimension(1)->GetSize();
        return LowLevel().AcquireImage(image, 0, plane, LONG(description.GetDimension(2)->GetSize()));
    }
};

// An AOTF's blanking as the simulator holds it: 0 blanked, 1 passing, 2 following the scan.
std::string Blanking(CDrvAotfSimulator& aotf) {
    // Being switched on is asked first and wins: such an AOTF gives "2" whatever its blanking
    // says.
    return aotf.IsSwitchedOn() ? "2" : aotf.IsBlankingEnabled() ? "1" : "0";
}

TEST_F(ScanLowLevelTest, OneCallAcquiresAtMostTwoScanDimensionsAndTheChannelsAfterThem) {
    // Counting starts at the first dimension and ends at a third scan dimension: x, z, y, ch gives
    // 2, because y cuts the channels off, while x, y, ch gives 3. A logical t counts in second
    // place, but as the first dimension it makes the result 0.
    const std::pair<Axes, int32_t> rows[] = {
        {{{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}}, 3},
        {{{NDKind::X, 8}, {NDKind::Z, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}}, 2},
        {{{NDKind::X, 8}, {NDKind::T, 8}, {NDKind::Channel, 2}}, 3},
        {{{NDKind::T, 8}, {NDKind::LogicalT, 8}, {NDKind::Channel, 2}}, 3},
        {{{NDKind::X, 8}, {NDKind::Channel, 2}}, 2},
        {{{NDKind::X, 8}, {NDKind::LogicalT, 8}}, 2},
        {{{NDKind::LogicalT, 8}, {NDKind::X, 8}}, 0},
    };
    for (const auto& [axes, expected] : rows) {
        CNDMultiDimImage image;
        for (const auto& [kind, size] : axes)
            image.AddDimension(Dimension(kind, size), 0);
        EXPECT_EQ(LowLevel().GetLowLevelDimensionCount(*image.GetDescription()), expected)
            << image.GetDescription()->GetDimensionCodeText().ToUtf8();
    }
}

TEST_F(ScanLowLevelTest, WithAMainShutterTheLaserGroupsFollowTheirTable) {
    CRecordingShutter* main = AddShutter(2);
    CRecordingShutter* visible = AddShutter(3);
    CRecordingShutter* uv = AddShutter(1);
    CDrvAotfSimulator* visibleAotf = AddAotf(10);
    CDrvAotfSimulator* uvAotf = AddAotf(20);
    Initialize();
    LowLevel().Initialize();
    // Reads the devices anew at each call, in the column order of the table below.
    const auto states = [&] {
        return visible->State() + " " + Blanking(*visibleAotf) + " " + main->State() + " " + uv->State() +
               " " + Blanking(*uvAotf);
    };
    // Rows of the table with both AOTFs: visible shutter, visible AOTF, main shutter, UV shutter, UV AOTF.
    const std::tuple<bool, bool, std::string> rows[] = {
        {false, false, "closed 0 closed closed 0"},
        {false, true, "closed 0 open open 2"},
        {true, false, "open 2 open closed 0"},
        {true, true, "open 2 open open 2"},
    };
    LowLevel().SetScanActive(true);
    // The rows run one after the other on the same devices, so changes are tested too: from the
    // second row to the third the UV group has to close again while the visible one opens. The
    // main shutter is open as soon as one group is in use.
    for (const auto& [useVisible, useUV, expected] : rows) {
        LowLevel().SetUseVisibleShutter(useVisible, false);
        // The state is compared after this second call, when both flags of the row are set.
        LowLevel().SetUseUVShutter(useUV, true);
        EXPECT_EQ(states(), expected) << useVisible << useUV;
    }
    // Not scanning, only closing acts.
    LowLevel().SetScanActive(false);
    // Both groups are still in use from the last row, so ApplyShutters would open them again if it
    // took no heed of the inactive scan.
    LowLevel().CloseAll();
    LowLevel().ApplyShutters();
    EXPECT_EQ(states(), "closed 0 closed closed 0");
}

TEST_F(ScanLowLevelTest, WithoutAnAotfTheShuttersFollowTheScan) {
    CRecordingShutter* main = AddShutter(2);
    // The 50 is this shutter's delay; as the largest of the three it is what GetShutterDelay gives
    // below.
    CRecordingShutter* visible = AddShutter(3, 50);
    CRecordingShutter* uv = AddShutter(1);
    Initialize();
    LowLevel().Initialize();
    const auto states = [&] { return visible->State() + " " + main->State() + " " + uv->State(); };
    // One shutter in the beam's way has to follow the scan ("auto"). With the visible group in use
    // the main shutter does so and the visible one stays open; with UV alone the main shutter
    // stays open and the UV shutter follows.
    const std::tuple<bool, bool, std::string> rows[] = {
        {false, true, "closed open auto"},
        {true, false, "open auto closed"},
        {true, true, "open auto auto"},
    };
    LowLevel().SetScanActive(true);
    for (const auto& [useVisible, useUV, expected] : rows) {
        LowLevel().SetUseVisibleShutter(useVisible, false);
        LowLevel().SetUseUVShutter(useUV, true);
        EXPECT_EQ(states(), expected) << useVisible << useUV;
    }
    // A frame shorter than the slowest shutter keeps the shutters open.
    EXPECT_EQ(LowLevel().GetShutterDelay(), 50);
    // 0.049 s is 49 ms, one less than the slowest shutter's 50, so no shutter may be left on
    // "auto".
    LowLevel().UpdateShutterMode(0.049);
    LowLevel().ApplyShutters();
    EXPECT_EQ(states(), "open open open");
}

TEST_F(ScanLowLevelTest, WithoutAMainShutterEachGroupSwitchesItsOwnShutterAndAotf) {
    CRecordingShutter* visible = AddShutter(3);
    CRecordingShutter* uv = AddShutter(1);
    CDrvAotfSimulator* visibleAotf = AddAotf(10);
    CDrvAotfSimulator* uvAotf = AddAotf(20);
    CDrvAotfSimulator* welvar = AddAotf(60);
    Initialize();
    LowLevel().Initialize();
    LowLevel().SetScanActive(true);
    // The UV group is taken into use and released again, so the closed state expected at the end
    // is the result of switching and not just the state it began with.
    LowLevel().SetUseUVShutter(true, true);
    LowLevel().SetUseUVShutter(false, false);
    LowLevel().SetUseVisibleShutter(true, true);
    // The AOTF added as 60 passes light together with the visible group, although it has no
    // shutter of its own here.
    EXPECT_EQ(visible->State() + " " + Blanking(*visibleAotf) + " " + Blanking(*welvar), "open 2 2");
    EXPECT_EQ(uv->State() + " " + Blanking(*uvAotf), "closed 0");
}

TEST_F(ScanLowLevelTest, AGroupWithoutShutterCannotBeUsed) {
    Initialize();
    LowLevel().Initialize();
    CMessageLog log;
    log.Record<TM_SCN_MPShutter>([](TM_SCN_MPShutter& m) { return std::to_string(m.GetValue()); });
    try {
        // No shutter was added, so the call has to throw; the line after it is reached only when
        // it does not.
        LowLevel().SetUseMPShutter(true, true);
        ADD_FAILURE() << "no error";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error.GetMessage()->GetText(), L"MP shutter not available");
    }
    // The refusal comes before any change: the flag stays false and no message tells listeners
    // otherwise.
    EXPECT_FALSE(LowLevel().GetUseShutter(CScanLowLevel::kMP));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ScanLowLevelTest, ClosingEveryDeviceGoesOnPastAFailureAndShowsOneBox) {
    CRecordingShutter* visible = AddShutter(3);
    CRecordingShutter* main = AddShutter(2);
    CRecordingShutter* uv = AddShutter(1);
    Initialize();
    LowLevel().Initialize();
    LowLevel().SetScanActive(true);
    LowLevel().SetUseVisibleShutter(true, false);
    LowLevel().SetUseUVShutter(true, true);
    // The failures are switched on after the groups were put to use, so they hit the closing
    // alone. Two shutters fail, yet the UV shutter still gets closed and both failures share one
    // box.
    visible->failClose = true;
    main->failClose = true;
    LowLevel().CloseAll();
    EXPECT_EQ(uv->State(), "closed");
    // Asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"Closing the shutters failed.\n Please switch off the scanner to close!");
}

TEST_F(ScanLowLevelTest, TheFrameAverageReadsThatManyFramesAndAccumulationExcludesIt) {
    Initialize();
    LowLevel().Initialize();
    CMessageLog log;
    log.Record<TM_SCN_AverageFrame>([](TM_SCN_AverageFrame& m) { return std::to_string(m.GetValue()); });
    LowLevel().SetFrameAverage(3);
    const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 16}, {NDKind::Channel, 2}});
    // One Acquire call is enough for the three frames: the averaging happens inside it.
    StartScan(*image);
    Acquire(*image);
    EXPECT_EQ(frameGrabber->Frames(), 3);
    LowLevel().EndScan();

    // Accumulation sets the average back to 1, which publishes the first "1". Setting the average
    // to 1 afterwards publishes again, though the value is unchanged, and leaves the accumulation
    // at 4, since 1 means no averaging.
    LowLevel().SetFrameAccumulation(4);
    EXPECT_EQ(LowLevel().GetFrameAverage(), 1);
    LowLevel().SetFrameAverage(1);
    EXPECT_EQ(LowLevel().GetFrameAccumulation(), 4);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"3", "1", "1"}));
}

TEST_F(ScanLowLevelTest, TimedImagesCarryTheirFramesRelativeTimesInTheirDescription) {
    Initialize();
    LowLevel().Initialize();
    const auto image = TargetImage({{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Channel, 1}});
    // Called once before both scans, so their times count from one start and the frame numbers run
    // on from 0 to 1 across EndScan and StartScan.
    LowLevel().StartTiming();
    for (int frame = 0; frame < 2; ++frame) {
        StartScan(*image);
        ASSERT_TRUE(Acquire(*image)) << frame;
        LowLevel().EndScan();
    }
    CNDRelativeTimeStamps stamps(image.get());
    ASSERT_EQ(stamps.GetCount(), 2);
    CNDRelativeTimeStamps::STimeStamp first, second;
    ASSERT_TRUE(stamps.GetTimeStamp(0, first));
    ASSERT_TRUE(stamps.GetTimeStamp(1, second));
    EXPECT_EQ(first.frame, 0);
    EXPECT_EQ(second.frame, 1);
    EXPECT_GE(first.time, 0.0);
    // Equal times are accepted, as two short frames may fall on the same reading of the clock.
    EXPECT_GE(second.time, first.time);
}

TEST_F(ScanLowLevelTest, AStopThatKeepsTheDataCompletesTheImageAndOneThatDoesNotAbortsIt) {
    Initialize();
    LowLevel().Initialize();
    for (const bool keep : {true, false}) {
        // The grabber's counters run on over both rounds, so each round compares differences.
        const LONG framesBefore = frameGrabber->Frames();
        const LONG linesBefore = frameGrabber->Lines();
        LowLevel().SetFrameAverage(2);
        // Slows the grabber down, so that the stop arrives while the first frame is still coming
        // in.
        frameGrabber->SetWaitTime(10);
        const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 64}, {NDKind::Channel, 1}});
        StartScan(*image);
        // Acquire returns only when the image is done or aborted, so it runs on a thread of its
        // own and the stop comes from this one.
        std::thread acquisition([&] { Acquire(*image); });
        ASSERT_TRUE(frameGrabber->WaitForLinesBeyond(linesBefore));
        EXPECT_TRUE(LowLevel().Stop(keep));
        acquisition.join();
        LowLevel().EndScan();
        if (keep) {
            // With the data kept, the stop still lets both averaged frames finish: 2 frames of 64
            // lines are 128 lines. Without it the first frame ends early and the second is never
            // asked for.
            EXPECT_EQ(frameGrabber->Frames() - framesBefore, 2);
            EXPECT_EQ(frameGrabber->Lines() - linesBefore, 128);
        } else {
            EXPECT_EQ(frameGrabber->Frames() - framesBefore, 1);
            EXPECT_LT(frameGrabber->Lines() - linesBefore, 64);
        }
        // After EndScan there is no scan left to stop, and Stop says so.
        EXPECT_FALSE(LowLevel().Stop(keep));
    }
}

// A live scan acquires its frames into the same runs, and the simulator scans them one way and back in
// turn. A stop that keeps the data completes the frame; one that does not leaves the frame before it,
// whole, rather than the two torn together.
TEST_F(ScanLowLevelTest, AFrameThatAStopCutsOffGivesWayToTheWholeFrameBeforeIt) {
    Initialize();
    LowLevel().Initialize();
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 64}, {NDKind::Channel, 2}});
        // The first frame comes in without delay and whole; the wait is raised for the second one,
        // which is to be caught half way.
        frameGrabber->SetWaitTime(0);
        StartScan(*image);
        ASSERT_TRUE(Acquire(*image));
        const std::vector<BYTE> before = Samples(*image);
        frameGrabber->SetWaitTime(10);
        const LONG lines = frameGrabber->Lines();
        // Written by the acquiring thread and read here after join, which orders the two accesses.
        bool acquired = false;
        std::thread acquisition([&] { acquired = Acquire(*image); });
        // Kept and asserted after join: a failed ASSERT returns at once, and destroying a thread
        // that is not joined ends the process.
        const bool linesCame = frameGrabber->WaitForLinesBeyond(lines);
        EXPECT_TRUE(LowLevel().Stop(keep));
        acquisition.join();
        LowLevel().EndScan();
        ASSERT_TRUE(linesCame);
        EXPECT_EQ(acquired, keep);
        if (keep) {
            EXPECT_EQ(frameGrabber->Lines() - lines, 64);
            // Consecutive frames differ because the scan direction alternates. That makes this
            // comparison tell a new frame from an old one, and the equality in the other case
            // proof that no line of the cut-off frame is left.
            EXPECT_FALSE(Samples(*image) == before) << "no new frame";
        } else {
            EXPECT_LT(frameGrabber->Lines() - lines, 64);
            EXPECT_TRUE(Samples(*image) == before) << "not the whole frame before";
        }
    }
}

// A live scan writes every frame over the one before into the same runs: the image carries the time of
// the frame it holds, one stamp a channel. Frames into other runs, as a series takes them, add theirs.
TEST_F(ScanLowLevelTest, AFrameAcquiredAgainIntoTheSameRunsTakesOverTheStampsOfTheOneBefore) {
    Initialize();
    LowLevel().Initialize();
    // Stamped over the image's own dimensions, as a scan's target image is.
    const auto stamped = [&](const Axes& axes) {
        auto image = TargetImage(axes);
        CNDImageDescription& description = *image->GetDescription();
        description.GetTimeInfo()->SetDimensionArray(description.GetDimensionArray());
        return image;
    };
    const auto stamps = [](const CNDMultiDimImage& image) {
        return image.GetDescription()->GetTimeInfo()->GetTimeStampCount();
    };
    const auto live = stamped({{NDKind::X, 64}, {NDKind::Y, 16}, {NDKind::Channel, 2}});
    StartScan(*live);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(Acquire(*live)) << frame;
    LowLevel().EndScan();
    // Three frames of two channels leave 2 stamps and not 6.
    EXPECT_EQ(stamps(*live), 2);

    const auto series = stamped({{NDKind::X, 64}, {NDKind::Y, 16}, {NDKind::Channel, 2}, {NDKind::T, 3}});
    constexpr ULONG kPlane = 64 * 16;
    StartScan(*series);
    // Each frame starts two planes after the one before, at 0, 2048 and 4096, so no run is written
    // twice and 3 frames of 2 channels give 6 stamps.
    for (ULONG frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(LowLevel().AcquireImage(*series, 2 * kPlane * frame, kPlane, 2)) << frame;
    LowLevel().EndScan();
    EXPECT_EQ(stamps(*series), 6);
}

// The simulated grabber marks channel c's samples with 5 c: each plane holds the frame with its own mark.
TEST_F(ScanLowLevelTest, EachChannelIsAcquiredIntoItsOwnPlaneOfTheImage) {
    Initialize();
    LowLevel().Initialize();
    constexpr size_t kPlane = 64 * 16;
    const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 16}, {NDKind::Channel, 3}});
    StartScan(*image);
    ASSERT_TRUE(Acquire(*image));
    LowLevel().EndScan();

    const std::vector<BYTE> samples = Samples(*image);
    // Guards the indexing below and shows that a sample takes one byte.
    ASSERT_EQ(samples.size(), 3 * kPlane);
    // The first plane must hold something: if it were all zero, the marks alone would satisfy the
    // loop below.
    EXPECT_NE(std::count(samples.begin(), samples.begin() + kPlane, BYTE(0)), ptrdiff_t(kPlane));
    // Channel 0 has the mark 0, so its plane is the bare frame. A sample of 16 there has to be 16
    // | 5 = 21 in channel 1 and 16 | 10 = 26 in channel 2.
    for (size_t channel = 1; channel < 3; ++channel)
        for (size_t i = 0; i < kPlane; ++i)
            ASSERT_EQ(samples[channel * kPlane + i], BYTE(samples[i] | 5 * channel)) << channel << " " << i;
}

// A live scan keeps the channels mapped from image to image; each acquired image still tells its
// readers that it holds new samples.
TEST_F(ScanLowLevelTest, EveryAcquiredImageRaisesItsSampleStampWhileTheMappingsStay) {
    Initialize();
    LowLevel().Initialize();
    const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 16}, {NDKind::Channel, 2}});
    StartScan(*image);
    // Read after StartScan, so that a change made by starting the scan is not taken for one made
    // by the acquisition.
    uint32_t stamp = image->GetSampleStamp();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Acquire(*image)) << round;
        EXPECT_NE(image->GetSampleStamp(), stamp) << round;
        // Taken over each round, so the second image has to change the stamp once more; only the
        // change counts, not its size.
        stamp = image->GetSampleStamp();
    }
    LowLevel().EndScan();
}

TEST_F(ScanLowLevelTest, AnImageStoppedBeforeItsFirstFrameIsNotAcquired) {
    Initialize();
    LowLevel().Initialize();
    const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 16}, {NDKind::Channel, 2}});
    StartScan(*image);
    EXPECT_TRUE(Acquire(*image));
    LowLevel().EndScan();
    EXPECT_EQ(frameGrabber->Frames(), 1);

    StartScan(*image);
    // The stop falls between StartScan and Acquire and has to be remembered: the grabber is not
    // asked at all, and its count stays at 1.
    EXPECT_TRUE(LowLevel().Stop(false));
    EXPECT_FALSE(Acquire(*image));
    LowLevel().EndScan();
    EXPECT_EQ(frameGrabber->Frames(), 1);

    // A stop while the first frame is asked for, before any line came.
    const LONG lines = frameGrabber->Lines();
    StartScan(*image);
    // The hook stops the scan from within the grabber's own acquire call. The frame has then been
    // asked for and counts, giving 2, but brings no line. That it was asked for also shows that
    // the stop of the scan before no longer holds.
    frameGrabber->onAcquire = [this] { LowLevel().Stop(false); };
    EXPECT_FALSE(Acquire(*image));
    frameGrabber->onAcquire = nullptr;
    LowLevel().EndScan();
    EXPECT_EQ(frameGrabber->Frames(), 2);
    EXPECT_EQ(frameGrabber->Lines(), lines);
}

TEST_F(ScanLowLevelTest, AFrameThatDoesNotFitTheImageIsRefusedBeforeTheDriverWrites) {
    Initialize();
    LowLevel().Initialize();
    // A setting read back a bit depth the image was not made for.
    CScannerSetting setting;
    LowLevel().WriteSetting(setting);
    // The record is taken out before its replacement goes in, so the setting holds a single nBit.
    setting.RemoveRecord(L"nBit");
    CScannerSettingRecord bits;
    bits.Set(L"nBit", COleVariant(LONG(16)), 0, L"", L"Resolution");
    setting.AddRecord(bits);
    CInstrumentSettingsMask mask;
    mask.Initialize();
    for (int group : {9000, 10000, 11000, 12000, 13000, 24000})
        mask.SetGroup(group, true);
    LowLevel().ReadSetting(setting, mask);
    // Makes sure that the setting took effect; otherwise the frame would fit and the test would
    // prove nothing.
    EXPECT_EQ(LowLevel().GetBitDepth(), 16);

    const auto image = TargetImage({{NDKind::X, 64}, {NDKind::Y, 16}, {NDKind::Channel, 1}});
    StartScan(*image);
    // At 16 bits a frame of 64 by 16 samples needs 2048 bytes, while the plane of the image has
    // 1024. StartScan still passes; the refusal comes from the acquisition, before a frame is
    // counted or a sample changed.
    EXPECT_THROW(Acquire(*image), CLErrorPtr);
    LowLevel().EndScan();
    EXPECT_EQ(frameGrabber->Frames(), 0);
    EXPECT_EQ(Samples(*image), std::vector<BYTE>(64 * 16, 0));
}

TEST_F(ScanLowLevelTest, ASettingGivesBackTheParametersItWasWrittenWith) {
    CRecordingShutter* visible = AddShutter(3);
    Initialize();
    LowLevel().Initialize();
    LowLevel().SetScanDirectionY(2);
    LowLevel().SetLineAverage(4);
    LowLevel().SetUseVisibleShutter(true, false);
    CScannerSetting setting;
    LowLevel().WriteSetting(setting);
    EXPECT_EQ(setting.size(), 11u);

    // Sets values other than the written ones, so that the expectations below can be met only by
    // reading the setting.
    LowLevel().SetScanDirectionY(1);
    LowLevel().SetLineAverage(1);
    LowLevel().SetUseVisibleShutter(false, false);
    CInstrumentSettingsMask mask;
    mask.Initialize();
    for (int group : {9000, 10000, 13000})
        mask.SetGroup(group, true);
    // Shutters are switched only while a scan is active, so this has to come before the setting is
    // read.
    LowLevel().SetScanActive(true);
    LowLevel().ReadSetting(setting, mask);
    EXPECT_EQ(LowLevel().GetScanDirectionY(), 2);
    EXPECT_EQ(LowLevel().GetLineAverage(), 4);
    EXPECT_TRUE(LowLevel().GetUseShutter(CScanLowLevel::kVisible));
    // The changed use flag switched the shutters.
    EXPECT_EQ(visible->State(), "auto");
}

TEST_F(ScanLowLevelTest, WithoutAScanControlUnitNoDeviceIsActive) {
    // The fixture's Initialize is left out here; the low level meets a device tree whose scan
    // control unit is switched off.
    GetDeviceTreeContainer()->SetActivated(scanCtrl, false);
    try {
        LowLevel().Initialize();
        ADD_FAILURE() << "no error";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error.GetMessage()->GetCode(), E_SCAN_NO_ACTIVE_DEVICE);
    }
    EXPECT_FALSE(LowLevel().IsInitialized());
    // Puts the device tree back as the fixture set it up before the teardown runs.
    GetDeviceTreeContainer()->SetActivated(scanCtrl, true);
}

} // namespace
