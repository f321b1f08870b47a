/*
 * Drives CDrvHadrel2AotfV2 against a recording controller and compares the command lines it sends,
 * their order and the errors it throws. A test plants replies and register values in the
 * controller, calls the driver directly or through its dispatch properties, then reads
 * controller->sent. The base fixture adds a poll thread on a manual clock; a second one starts a
 * visible AOTF with a known blanking window for the ROI mask, delay and timing cases. The TTL mask
 * and the blanking tables are shared between objects, so a value left there can reach another
 * driver.
 */
#include "drivers/transport/DrvHadrel2AotfV2.h"
#include "drivers/transport/DrvHadrel2GalvoV2.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PollThread.h"
#include "devices/framework/testing/ManualPollClock.h"
#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "drivers/transport/tests/Hadrel2TestController.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

using namespace std::chrono_literals;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

class DrvHadrel2AotfV2Test : public Hadrel2SubDeviceTest {
protected:
    void SetUp() override {
        Hadrel2SubDeviceTest::SetUp();
        // Poll time stands still until a test calls RunUntil on the clock, so the number of polls
        // is exact and does not depend on the machine's speed.
        InstallPollThread(std::make_unique<CPollThread>(clock));
    }
    // The kind is set before any start because it decides the channel offset, the blanking index
    // and whether temperatures are polled. For channel n of a line the controller's channel is n
    // for the visible kind, 8 + n for UV, 12 + n for the beam splitter and 20 + n for the
    // modulator, as the cases below show.
    CDrvHadrel2AotfV2* AddAotf(LONG type) {
        auto* aotf = AddSubDevice<CDrvHadrel2AotfV2>();
        EXPECT_EQ(aotf->put_Type(type), S_OK);
        return aotf;
    }
    CDrvHadrel2AotfV2* Started(LONG type) {
        CDrvHadrel2AotfV2* aotf = AddAotf(type);
        aotf->Initialize();
        // The start sends blanking commands of its own. Dropping them lets a test compare the
        // whole list with what it triggered itself.
        controller->sent.clear();
        return aotf;
    }
    // Picks this driver's entries out of the global poll thread. An empty result means the driver
    // is not polled, and a second entry would reveal a double registration.
    std::vector<int32_t> Periods(const CDrvHadrel2AotfV2* aotf) const {
        std::vector<int32_t> periods;
        for (const PollDeviceProps& props : GetPollThread()->GetRegistrations())
            if (props.device == aotf)
                periods.push_back(props.period);
        return periods;
    }

    // Shared with the poll thread, so the test moves the same time that the thread sees.
    std::shared_ptr<ManualPollClock> clock = std::make_shared<ManualPollClock>();
};

TEST_F(DrvHadrel2AotfV2Test, TheStartSetsUpBlankingAndTheWindowOfTheCurrentSpeed) {
    CDrvHadrel2AotfV2* aotf = AddAotf(CDrvHadrel2AotfV2::kVisible);
    // Word 4 of the x-blanking entry is the delay: the 12 comes back as saotfd 12. The speed 400
    // becomes the window number checked below.
    controller->xBlankWords[4] = 12;
    controller->xBlankSpeed = 400;
    aotf->Initialize();
    // The scale commands go out only while the controller's scales differ, as they do at a first start.
    std::vector<std::string> sent;
    // Filtering by prefix keeps the order of the other lines, and that order is part of the check:
    // GetXBlanking has to come before saotfd, because the delay is taken from the window just
    // read.
    std::copy_if(controller->sent.begin(), controller->sent.end(), std::back_inserter(sent),
                 [](const std::string& line) { return line.rfind("saotfscale", 0) != 0; });
    EXPECT_EQ(sent,
              (std::vector<std::string>{"SBLNK 15,1", "GetXBlanking", "saotfd 12", "saotfm 1", "SBLNKMASK 0",
                                        "SBLNKLMUX 0,0", "SBLNKLMUX 1,0", "SBLNKLMUX 2,0", "SBLNKLMUX 3,0",
                                        "SBLNKLMUX 4,0", "SBLNKLMUX 5,0", "SBLNKLMUX 6,0", "SBLNKLMUX 7,0"}));
    EXPECT_EQ(aotf->GetXBlankWindowNumber(), 400);
    EXPECT_EQ(aotf->GetState(), CDrvHadrel2AotfV2::kStateBase + 1);
    EXPECT_EQ(aotf->GetName(), CString(L"Visible AOTF-0 (Hadrel2)"));
}

TEST_F(DrvHadrel2AotfV2Test, IntensitiesGoToTheControllersChannelOfTheLine) {
    CDrvHadrel2AotfV2* visible = Started(CDrvHadrel2AotfV2::kVisible);
    // The visible kind adds no offset to channel 2, so the intensity 200 goes out as SAOTFH 2,200,
    // 0, where the last figure is the third argument.
    visible->SetLaserLine(0, 488, 2);
    visible->SetIntensity(0, 200, 0);
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"SAOTFH 2,200, 0"}));
    EXPECT_EQ(visible->GetIntensity(0, 0), 200);
    // A line without a channel checks its arguments and sends nothing.
    controller->sent.clear();
    visible->SetIntensity(1, 100, 3);
    EXPECT_TRUE(controller->sent.empty());
    EXPECT_EQ(ErrorOf([&] { visible->SetIntensity(1, 256, 0); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(ErrorOf([&] { visible->SetIntensity(8, 10, 0); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(ErrorOf([&] { visible->SetIntensity(0, 10, 8); })->code, E_VAL_OUTOFRANGE);

    CDrvHadrel2AotfV2* modulator = Started(CDrvHadrel2AotfV2::kModulator);
    modulator->SetLaserLine(0, 800, 1);
    modulator->SetIntensity(0, 50, 0);
    // For the modulator the call with 0 as third argument also sends SAOTFL and sets the low
    // intensity. This call with 1 sends the high value only, so the low one stays at 50.
    modulator->SetIntensity(0, 60, 1);
    EXPECT_EQ(controller->sent,
              (std::vector<std::string>{"SAOTFH 21,50, 0", "SAOTFL 21,50", "SAOTFH 21,60, 1"}));
    EXPECT_EQ(modulator->GetLowIntensity(0), 50);
    EXPECT_EQ(modulator->GetLaserLineUnit(), CString(L""));
    EXPECT_EQ(modulator->GetName(), CString(L"MP EOM (Hadrel2)"));

    visible->DeInitialize();
    // The arguments are valid, so the error comes from the stopped state alone.
    EXPECT_EQ(ErrorOf([&] { visible->SetIntensity(0, 10, 0); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvHadrel2AotfV2Test, TheOutputSwitchesWithTheKindsBlankingIndex) {
    // The first figure of SETBLNK is the index of the kind, 0 for UV; the second is 1 for
    // blanking, 2 for switched on and 0 for neither. A repeated EnableBlanking or SwitchOn sends
    // nothing, so these six calls give four commands.
    CDrvHadrel2AotfV2* uv = Started(CDrvHadrel2AotfV2::kUV);
    uv->EnableBlanking();
    uv->EnableBlanking();
    uv->DisableBlanking();
    uv->SwitchOn();
    uv->SwitchOn();
    uv->SwitchOff();
    EXPECT_EQ(controller->sent,
              (std::vector<std::string>{"SETBLNK 0,1", "SETBLNK 0,0", "SETBLNK 0,2", "SETBLNK 0,0"}));

    // External control keeps the output from being switched on, not off.
    controller->sent.clear();
    uv->SwitchOn();
    uv->SetBlankingMode(true, false);
    uv->SwitchOff();
    uv->SwitchOn();
    uv->EnableBlanking();
    uv->SetBlankingMode(true, true);
    uv->SetBlankingMode(false, true);
    uv->SetBlankingMode(false, false);
    // Eight calls give six commands, as a SwitchOn under external control sends nothing. The flags
    // checked below are no copy of the last command: that is 0,2, the one SwitchOn sends, yet
    // IsSwitchedOn is false and blanking still counts as enabled.
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"SETBLNK 0,2", "SETBLNK 0,0", "SETBLNK 0,0",
                                                          "SETBLNK 0,4", "SETBLNK 0,1", "SETBLNK 0,2"}));
    EXPECT_TRUE(uv->IsBlankingEnabled());
    EXPECT_FALSE(uv->IsSwitchedOn());
}

TEST_F(DrvHadrel2AotfV2Test, OnlyLeadingConfiguredLinesCountAndTheNameFollows) {
    CDrvHadrel2AotfV2* aotf = AddAotf(CDrvHadrel2AotfV2::kVisible);
    CComPtr<IDispatch> dispatch = Dispatch(*aotf);
    // The name is given before the line takes its channel.
    ASSERT_EQ(PutProperty(dispatch.Get(), u"LaserLine0", COleVariant(LONG(488))).hr, S_OK);
    EXPECT_EQ(aotf->GetName(), CString(L"Visible AOTF-0 (Hadrel2)"));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PhysicalChannel0").result.lVal, 0);
    // Builds the name again, now with one counted line. Setting the property alone left the 0 in
    // it.
    aotf->OnLinkChanged();
    EXPECT_EQ(aotf->GetName(), CString(L"Visible AOTF-1 (Hadrel2)"));

    aotf->SetLaserLine(1, -1, 2);
    aotf->SetLaserLine(2, 543, 3);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"NumberOfLaserLines").result.lVal, 1);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"Type", COleVariant(LONG(CDrvHadrel2AotfV2::kBeamSplitter))).hr,
              S_OK);
    EXPECT_EQ(aotf->GetLaserLineCount(), 3);
    EXPECT_EQ(aotf->GetName(), CString(L"Welvar (Hadrel2)"));
    EXPECT_EQ(aotf->GetControllerChannel(2), 15);
}

TEST_F(DrvHadrel2AotfV2Test, TheBeamSplitterPollsItsCrystalsEvery500ms) {
    CDrvHadrel2AotfV2* visible = AddAotf(CDrvHadrel2AotfV2::kVisible);
    // The visible kind answers S_OK but does not keep the value, so a caller has to read the
    // property back to learn whether it took effect.
    ASSERT_EQ(PutProperty(Dispatch(*visible).Get(), u"PollTempSensorFreq", COleVariant(LONG(5))).hr, S_OK);
    EXPECT_EQ(GetProperty(Dispatch(*visible).Get(), u"PollTempSensorFreq").result.lVal, 0);

    CDrvHadrel2AotfV2* splitter = AddAotf(CDrvHadrel2AotfV2::kBeamSplitter);
    ASSERT_EQ(PutProperty(Dispatch(*splitter).Get(), u"PollTempSensorFreq", COleVariant(LONG(5))).hr, S_OK);
    EXPECT_EQ(GetProperty(Dispatch(*splitter).Get(), u"PollTempSensorFreq").result.lVal, 5);
    auto* logical = Add<CAotf>(scanCtrl);
    logical->SetPhysicalDevice(splitter);
    std::vector<CTestCrystalDriver*> crystals;
    for (LONG sensor = 1; sensor <= 2; ++sensor) {
        auto* driver = Add<CTestCrystalDriver>(root);
        // The sensor number of the crystal's driver selects the TEMPERATURE query, and the reply
        // goes back to that same driver.
        driver->sensor = sensor;
        auto* crystal = Add<CAOTFCrystal>(logical);
        crystal->SetPhysicalDevice(driver);
        crystals.push_back(driver);
    }
    // Setting the frequency registers nothing yet; the registration comes with the start and goes
    // with the stop.
    EXPECT_TRUE(Periods(splitter).empty());
    // The logical AOTF starts its driver and its crystals.
    logical->Initialize();
    EXPECT_TRUE(splitter->IsInitialized());
    EXPECT_EQ(controller->SentStartingWith("LoadAotfCrystalCalibration").size(), 1u);
    // The property counts in units of 100 ms, so 5 gives a period of 500.
    EXPECT_EQ(Periods(splitter), (std::vector<int32_t>{500}));

    controller->sent.clear();
    controller->replies["TEMPERATURE 1"] = "24.5";
    controller->replies["TEMPERATURE 2"] = "25.25";
    GetPollThread()->StartPollThread();
    // After the start delay, 1000 ms hold two polls, and each asks both sensors in order, which
    // makes four queries. The values 24.5 and 25.25 have exact binary forms, so the doubles can be
    // compared for equality.
    clock->RunUntil(CPollThread::kStartDelay + 1000ms);
    EXPECT_EQ(controller->sent,
              (std::vector<std::string>{"TEMPERATURE 1", "TEMPERATURE 2", "TEMPERATURE 1", "TEMPERATURE 2"}));
    EXPECT_EQ(crystals[0]->temperatures, (std::vector<double>{24.5, 24.5}));
    EXPECT_EQ(crystals[1]->temperatures, (std::vector<double>{25.25, 25.25}));

    // A reply without a temperature leaves that crystal as it is, with a warning.
    controller->replies["TEMPERATURE 1"] = "n/a";
    const size_t messages = GeneralMessageCount();
    // RunUntil takes a point in time, not a step: 1500 ms after the start delay adds one poll to
    // the two already done. The failed first sensor does not keep the second from being read in
    // that poll.
    clock->RunUntil(CPollThread::kStartDelay + 1500ms);
    EXPECT_EQ(crystals[0]->temperatures.size(), 2u);
    EXPECT_EQ(crystals[1]->temperatures.size(), 3u);
    EXPECT_GT(GeneralMessageCount(), messages);
    // The thread stops before the driver does, so no poll can run while the driver takes its
    // registration out.
    GetPollThread()->Stop();

    splitter->DeInitialize();
    EXPECT_TRUE(Periods(splitter).empty());
}

TEST_F(DrvHadrel2AotfV2Test, EachStartedAotfHasItsBitInTheTtlMaskUntilItStops) {
    CDrvHadrel2AotfV2* visible = AddAotf(CDrvHadrel2AotfV2::kVisible);
    CDrvHadrel2AotfV2* uv = AddAotf(CDrvHadrel2AotfV2::kUV);
    ASSERT_EQ(visible->put_TTLBlanking(1), S_OK);
    ASSERT_EQ(uv->put_TTLBlanking(1), S_OK);
    visible->Initialize();
    uv->Initialize();
    // The visible kind has bit 2 and UV has bit 1. Each start sends the mask as it then stands, so
    // the second one sends 2 | 1 = 3.
    EXPECT_EQ(controller->SentStartingWith("SBLNKMASK"),
              (std::vector<std::string>{"SBLNKMASK 2", "SBLNKMASK 3"}));
    const auto lines = controller->SentStartingWith("SBLNKLMUX");
    ASSERT_EQ(lines.size(), 16u);
    // Each start sends eight entries, so index 8 is the first entry of the UV start and already
    // carries the common mask 3.
    EXPECT_EQ(lines[8], "SBLNKLMUX 0,3");
    EXPECT_EQ(lines[15], "SBLNKLMUX 7,3");
    // Starting again keeps the bit; stopping takes it out.
    visible->DeInitialize();
    EXPECT_EQ(CDrvHadrel2AotfV2::GetTtlBlankingMask(), 1u);
    visible->Initialize();
    visible->Initialize();
    EXPECT_EQ(controller->SentStartingWith("SBLNKMASK").back(), "SBLNKMASK 3");
    // Both drivers stop here because the mask belongs to the class and not to an object: a bit
    // left set would appear in the commands of later starts.
    uv->DeInitialize();
    visible->DeInitialize();
    EXPECT_EQ(CDrvHadrel2AotfV2::GetTtlBlankingMask(), 0u);

    CDrvHadrel2AotfV2* modulator = AddAotf(CDrvHadrel2AotfV2::kModulator);
    // Nothing was put before this read: the modulator reports TTL blanking as on by itself.
    EXPECT_EQ(GetProperty(Dispatch(*modulator).Get(), u"TTLBlanking").result.lVal, 1);
}

TEST_F(DrvHadrel2AotfV2Test, TheRecordKeepsTheConfigurationAndReadsOlderForms) {
    CDrvHadrel2AotfV2 writer;
    ASSERT_EQ(writer.put_Type(CDrvHadrel2AotfV2::kModulator), S_OK);
    writer.SetLaserLine(0, 800, 1);
    ASSERT_EQ(writer.put_TTLBlankOffset(3), S_OK);
    ASSERT_EQ(writer.put_TTLBlanking(1), S_OK);
    const std::vector<BYTE> stored = Store(writer);
    // The first byte is the version, which the altered copies below rely on. A new record version
    // fails here first.
    ASSERT_EQ(stored[0], 4);
    CDrvHadrel2AotfV2 loaded;
    Load(loaded, stored);
    // Storing the loaded driver again compares every field of the record at once.
    EXPECT_EQ(Store(loaded), stored);
    EXPECT_EQ(loaded.GetLaserLine(0), 800);
    // Version 1 held the kind only: a modulator's offset becomes 10.
    std::vector<BYTE> version1(stored.begin(), stored.end() - 12);
    // The writer's offset 3 is gone with the 12 bytes cut off, so the 10 read below is put there
    // by Load.
    version1[0] = 1;
    CDrvHadrel2AotfV2 old;
    Load(old, version1);
    EXPECT_EQ(old.GetKind(), CDrvHadrel2AotfV2::kModulator);
    LONG offset = 0;
    ASSERT_EQ(old.get_TTLBlankOffset(&offset), S_OK);
    EXPECT_EQ(offset, 10);
    std::vector<BYTE> newer = stored;
    newer[0] = 5;
    EXPECT_EQ(ErrorOf([&] { Load(old, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace

namespace {

class Hadrel2AotfXBlankingTest : public DrvHadrel2AotfV2Test {
protected:
    void SetUp() override {
        DrvHadrel2AotfV2Test::SetUp();
        aotf = AddAotf(CDrvHadrel2AotfV2::kVisible);
        // Before the start both ROI calls throw. The return value false of PrepareRoiMask is kept
        // for other cases, such as ROI mode being off.
        EXPECT_EQ(ErrorOf([&] { aotf->EnableRoiMask(true); })->code, E_HW_PERFORMACTIONERROR);
        EXPECT_EQ(ErrorOf([&] { aotf->PrepareRoiMask(400, 64, 16); })->code, E_HW_PERFORMACTIONERROR);
        aotf->SetLaserLine(0, 488, 1);
        controller->scanHeadKind = 2;
        controller->clock = 40000000;
        // The raw window runs from 100 to 300. Its span of 200 ticks is the length of a mask line
        // in the cases below.
        controller->replies["gaotfx"] = "100, 0, 300, 0";
        aotf->Initialize();
        controller->sent.clear();
    }
    CDrvHadrel2AotfV2* aotf = nullptr;
};

TEST_F(Hadrel2AotfXBlankingTest, TheMaskIsUploadedOnceAfterEachChange) {
    ASSERT_TRUE(aotf->PrepareRoiMask(400, 64, 16));
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"GetXBlanking", "gaotfx"}));
    ASSERT_TRUE(aotf->WriteRoiMaskEntry(0, 3, 10, 20, 1));
    controller->sent.clear();
    aotf->EnableRoiMask(true);
    // Linear: 200 ticks a line (the raw window's span), 16 lines.
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"SetBlankingShiftOff 1", "block 12800",
                                                          "copymask 200", "saotfm 2", "SendAotfBlanking"}));
    // 200 ticks x 16 lines x 4 bytes an entry make 12800 bytes.
    EXPECT_EQ(controller->lastBlock.size(), 12800u);
    controller->sent.clear();
    // Nothing changed since the upload, so block, copymask and saotfm are left out. The shift and
    // SendAotfBlanking still go out with each activation.
    aotf->EnableRoiMask(true);
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"SetBlankingShiftOff 1", "SendAotfBlanking"}));
    aotf->EnableRoiMask(false);
    // The figure of saotfm follows the state: 2 with the mask active, 1 in ROI mode without it, 0
    // with ROI mode off.
    EXPECT_EQ(controller->SentStartingWith("saotfm"), (std::vector<std::string>{"saotfm 1"}));

    // With the ROI mode off the mask is never activated.
    controller->sent.clear();
    aotf->SetRoiMode(false);
    aotf->EnableRoiMask(true);
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"saotfm 0"}));
    // The refusal comes from the ROI mode and not from the speed 0, because the same arguments
    // succeed once the mode is on again. A refused call sends nothing, so the list still holds one
    // command.
    EXPECT_FALSE(aotf->PrepareRoiMask(0, 64, 16));
    EXPECT_EQ(controller->sent.size(), 1u);
    aotf->SetRoiMode(true);
    EXPECT_TRUE(aotf->PrepareRoiMask(0, 64, 16));
}

TEST_F(Hadrel2AotfXBlankingTest, TheDelayIsSentOnceAndScaledWhileTheTableIsInUse) {
    aotf->SetAotfDelay(100);
    // The driver remembers the delay it last sent and holds back a repeated value. That memory
    // does not outlast a restart: the same 100 goes out again below.
    aotf->SetAotfDelay(100);
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"saotfd 100"}));
    aotf->DeInitialize();
    aotf->Initialize();
    controller->sent.clear();
    aotf->SetAotfDelay(100);
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"saotfd 100"}));

    // The sinusoidal table at a speed of 800 or more halves twice, toward zero.
    CHadrel2XBlanking calculator;
    calculator.Init(800, 64, 16, 3600);
    // The calculator is an object of its own, but its table is the one the driver looks at, so
    // this flag turns on the driver's scaling.
    calculator.Table().enabled = true;
    controller->sent.clear();
    aotf->SetAotfDelay(-7);
    // Integer division gives -7 / 2 = -3 and -3 / 2 = -1. A right shift would round down instead,
    // from -7 to -4 to -2.
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"saotfd -1"}));
    // The flag outlives this test; left on, it would scale the delays of later ones.
    calculator.Table().enabled = false;
}

TEST_F(Hadrel2AotfXBlankingTest, TimingsWithoutADivisorAreRefused) {
    EXPECT_EQ(ErrorOf([&] { aotf->GetRoiTiming(0, 64); })->code, E_DIVBYZERO);
    EXPECT_EQ(ErrorOf([&] { aotf->GetRoiTiming(400, 0); })->code, E_DIVBYZERO);
    // With so low a clock the integer calculation for speed 400 ends in a zero divisor, although
    // both arguments are valid.
    controller->clock = 100;
    EXPECT_EQ(ErrorOf([&] { aotf->GetRoiTiming(400, 64); })->code, E_DIVBYZERO);
    controller->clock = 40000000;
    // r = 312, w = ((8333 / 312) x 312 x 106 / 360) / 2.
    EXPECT_DOUBLE_EQ(aotf->GetRoiTiming(400, 64), 64.0 / (26LL * 312 * 106 / 360 / 2));
    EXPECT_EQ(aotf->GetXBlankLineClocks(400, 64), 200);

    aotf->SetRawXBlank(1, 2, 3, 4);
    aotf->SetXBlankWindow(7, {1, 2, 3, 4, 5, 6, 7});
    aotf->SaveToFlash();
    // The list was last cleared in SetUp, so its single gaotfx shows that all the timing calls
    // above sent one query between them.
    EXPECT_EQ(controller->sent, (std::vector<std::string>{"gaotfx", "saotfx 1, 2, 3, 4",
                                                          "WriteXBlanking 7 1 2 3 4 5 6 7", "SaveToFlash"}));
}

} // namespace

namespace {

TEST_F(Hadrel2AotfXBlankingTest, AWindowThatCannotBeReadIsNoWindowWithoutDelay) {
    controller->xBlankWords[4] = 30;
    controller->xBlankingRead = false;
    // Sending 5 first makes the 0 expected below a new value; a repeated delay would be held back
    // and leave no command to check.
    aotf->SetAotfDelay(5);
    controller->sent.clear();
    // Preparing succeeds even when the window cannot be read: the number becomes -1 and the delay
    // 0. Once reading works, the same call takes up the speed 1400 and the planted delay 30.
    ASSERT_TRUE(aotf->PrepareRoiMask(1400, 64, 16));
    EXPECT_EQ(aotf->GetXBlankWindowNumber(), -1);
    EXPECT_EQ(controller->SentStartingWith("saotfd"), (std::vector<std::string>{"saotfd 0"}));

    controller->xBlankingRead = true;
    ASSERT_TRUE(aotf->PrepareRoiMask(1400, 64, 16));
    EXPECT_EQ(aotf->GetXBlankWindowNumber(), 1400);
    EXPECT_EQ(controller->SentStartingWith("saotfd").back(), "saotfd 30");
}

TEST_F(Hadrel2AotfXBlankingTest, MaskEntriesAreTheLinesChannelShiftedByTheTtlOffset) {
    ASSERT_EQ(aotf->put_TTLBlankOffset(5), S_OK);
    ASSERT_TRUE(aotf->PrepareRoiMask(400, 100, 4));
    ASSERT_TRUE(aotf->WriteRoiMaskEntry(0, 0, 10, 20, 1));
    // A separate object sees the entries the driver wrote, because the table is shared.
    CHadrel2XBlankingNew view;
    const SHadrel2XBlankTable& table = view.Table();
    // 200 ticks over 100 pixels: pixels 15 to 25 are ticks 30 to 50; line 0 is on channel 1.
    EXPECT_EQ(table.GetEntry(29), 0x300000u);
    // Bit 1 stands for channel 1 and 0x2000000 is the same bit 24 places higher, while 0x300000 is
    // in marked and unmarked entries alike. The four indexes pin both ends: 30 is the first marked
    // tick, 50 the first unmarked one after it.
    EXPECT_EQ(table.GetEntry(30), 0x300000u | 0x2 | 0x2000000);
    EXPECT_EQ(table.GetEntry(49), 0x300000u | 0x2 | 0x2000000);
    EXPECT_EQ(table.GetEntry(50), 0x300000u);
    // A line without a channel has no bit to mark.
    EXPECT_FALSE(aotf->WriteRoiMaskEntry(3, 0, 10, 20, 1));
    // An index beyond the lines is an error, unlike the line without a channel, which only returns
    // false.
    EXPECT_EQ(ErrorOf([&] { aotf->WriteRoiMaskEntry(8, 0, 10, 20, 1); })->code, E_VAL_OUTOFRANGE);
}

TEST_F(DrvHadrel2AotfV2Test, ATreeFileKeepsTheSubDevicesAndTheirLinks) {
    CDeviceOwner created = CreateDeviceByClassName(L"CDrvHadrel2GalvoV2");
    ASSERT_TRUE(created);
    auto* galvo =
        static_cast<CDrvHadrel2GalvoV2*>(GetDeviceTreeContainer()->AddDevice(root, std::move(created)));
    galvo->SetController(controller);
    ASSERT_EQ(galvo->put_Type(CDrvHadrel2GalvoV2::kY), S_OK);
    CDrvHadrel2AotfV2* aotf = AddAotf(CDrvHadrel2AotfV2::kUV);
    aotf->SetLaserLine(0, 364, 1);
    // Gives the AOTF the name UV AOTF-1, under which it is looked up in the loaded tree.
    aotf->OnLinkChanged();
    // The galvanometer's dispatch interface reaches the controller link too.
    auto linked = GetProperty(Dispatch(*galvo).Get(), u"Controller");
    ASSERT_EQ(linked.hr, S_OK);
    EXPECT_EQ(CDevice::FromDispatch(linked.result.pdispVal), controller);

    const std::filesystem::path path = Root() / "MACHINE.KZF";
    GetDeviceTreeContainer()->SaveToFile(CString(path.c_str()));
    CDeviceTreeContainer loaded;
    loaded.LoadFromFile(CString(path.c_str()));
    auto* galvoCopy = dynamic_cast<CDrvHadrel2GalvoV2*>(loaded.FindByName(galvo->GetName()));
    auto* aotfCopy = dynamic_cast<CDrvHadrel2AotfV2*>(loaded.FindByName(L"UV AOTF-1 (Hadrel2)"));
    ASSERT_TRUE(galvoCopy);
    ASSERT_TRUE(aotfCopy);
    EXPECT_EQ(galvoCopy->GetType(), CDrvHadrel2GalvoV2::kY);
    EXPECT_EQ(aotfCopy->GetLaserLine(0), 364);
    EXPECT_EQ(aotfCopy->GetControllerChannel(0), 9);
    // The link has to lead to the controller inside the loaded container. The original has the
    // same name but belongs to the other tree, so a pointer to it would fail here.
    EXPECT_EQ(galvoCopy->GetController(), loaded.FindByName(controller->GetName()));
    EXPECT_EQ(aotfCopy->GetController(), galvoCopy->GetController());
    loaded.DeleteAllDevices();
}

} // namespace
