/*
 * Runs the laser driver against a scripted serial peer, with the lines queued before each call and
 * compared afterwards. Much of it turns on the warm-up: the driver asks for a percentage until it
 * reads 100 or has used up its queries, and start, switching on and setting a wavelength each
 * treat a laser that stays cold differently. The start shows a box and goes on, switching on
 * fails, and a wavelength is set all the same. Polling sends nothing until a wavelength has been
 * read once.
 */
#include "drivers/peripherals/DrvLaserMaiTai.h"

#include "drivers/peripherals/tests/SerialLaserFixture.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/FileText.h"

#include <algorithm>
#include <filesystem>

using peripherals::testing::SerialLaserTest;

namespace {

// A laser whose stop fails, as one on a line that has gone away would.
class LaserFailingToStop : public CDrvLaserMaiTai {
protected:
    // Takes the place of the whole stop sequence, so not even SHUTTER 0 goes out before the error.
    void StopLaser() override {
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"line gone", L"test", __LINE__));
    }
};

class DrvLaserMaiTaiTest : public SerialLaserTest {
protected:
    void SetUp() override {
        // The line end stays as the fixture sets it; the texts compared below end in a bare "\n".
        SerialLaserTest::SetUp();
        laser = AddLaser<CDrvLaserMaiTai>();
    }

    // The warm-up queries answered with the percentages, one each.
    void ExpectWarmUp(std::initializer_list<const char*> percentages) {
        for (const char* percent : percentages)
            ExpectLine("READ:PCTW?", percent);
    }
    // Answers every query the driver is willing to make. With fewer replies the last query would
    // run into a timeout, which is a different failure from a laser that stays cold.
    void ExpectNeverWarm() {
        for (int query = 0; query < CDrvLaserMaiTai::kWarmUpQueries; ++query)
            ExpectLine("READ:PCTW?", "40");
    }
    void ExpectStart() {
        ExpectLine("*IDN?", "Laser Inc,MT-1,123");
        // A single reply of 100 ends the wait at the first query.
        ExpectWarmUp({"100"});
        ExpectLine("WAV:MIN?", "690");
        ExpectLine("WAV:MAX?", "1040");
        ExpectLine("TIMER:WATCHDOG 0");
        ExpectLine("SHUTTER 0");
    }
    void Start() {
        ExpectStart();
        laser->Initialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
        ASSERT_TRUE(laser->IsInitialized());
        clock->Clear();
    }

    CDrvLaserMaiTai* laser = nullptr;
};

// The start overwrites the range, including a maximum set by hand before: 1100 becomes the 1040
// that the laser reports.
TEST_F(DrvLaserMaiTaiTest, TheStartRecordsTheIdentityAndTakesTheRangeOfTheLaser) {
    EXPECT_EQ(laser->GetName(), CString(L"Mai Tai Laser"));
    EXPECT_EQ(laser->GetDescription(), CString(L"MP Laser Control"));
    EXPECT_EQ(PutProperty(*laser, u"WavelengthMax", COleVariant(LONG(1100))), S_OK);
    EXPECT_EQ(laser->GetWavelengthMax(), 1100);
    EXPECT_EQ(laser->GetWavelengthMin(), 700);

    const std::filesystem::path logPath = Root() / "general.log";
    // The log has to be open before the start, because the identity is written during it.
    CLMessageManager::GetInstance()->OpenGeneralLog(CString(logPath.wstring()), 0);
    ExpectStart();
    laser->Initialize();
    ASSERT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(peer.Received(), "*IDN?\nREAD:PCTW?\nWAV:MIN?\nWAV:MAX?\nTIMER:WATCHDOG 0\nSHUTTER 0\n");
    // The identity is a plain notification of the general list.
    CLMessageManager::GetInstance()->FlushLogs();
    const std::string log = platform::testing::ReadFileText(logPath);
    CLMessageManager::GetInstance()->CloseLog(L"general");
    const size_t identity = log.find("Laser Inc,MT-1,123");
    ASSERT_NE(identity, std::string::npos) << log;
    // Searches backwards from the identity for the beginning of its own entry, so that the code of
    // a neighbouring entry cannot satisfy the check that follows.
    const size_t entry = log.rfind("MeNot", identity);
    ASSERT_NE(entry, std::string::npos);
    EXPECT_NE(log.substr(entry, identity - entry).find(" 20000000h"), std::string::npos) << log;
    EXPECT_EQ(laser->GetWavelengthMin(), 690);
    EXPECT_EQ(laser->GetWavelengthMax(), 1040);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(PollPeriods(laser), (std::vector<int32_t>{100}));
    // One pause for each of the four replies: identity, warm-up, minimum and maximum.
    EXPECT_EQ(clock->Count(50), 4u);
}

TEST_F(DrvLaserMaiTaiTest, ALaserNotWarmedUpAtTheStartIsShownAndTheStartGoesOn) {
    ExpectLine("*IDN?", "Laser Inc,MT-1,123");
    ExpectNeverWarm();
    ExpectLine("WAV:MIN?", "x");
    ExpectLine("WAV:MAX?", "x");
    ExpectLine("TIMER:WATCHDOG 0");
    ExpectLine("SHUTTER 0");
    laser->Initialize();
    ASSERT_TRUE(peer.WaitForScriptDone());
    EXPECT_TRUE(laser->IsInitialized());
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::wstring>{L"Laser system not warmed up, laser diode not turned on!"}));
    // There is a pause for each query, the last unsuccessful one included.
    EXPECT_EQ(clock->Count(100), size_t(CDrvLaserMaiTai::kWarmUpQueries));
    // Replies without a number keep the range.
    EXPECT_EQ(laser->GetWavelengthMin(), 700);
    EXPECT_EQ(laser->GetWavelengthMax(), 900);
}

// A start that fails at its first query still shuts the laser down before the error reaches the
// caller. The last two lines, SHUTTER 0 and OFF, are the pair that SetLaserOn(0) sends.
TEST_F(DrvLaserMaiTaiTest, AFailedStartLeavesTheLaserDownWithItsErrorFlag) {
    laser->SetTimeout(50);
    ExpectLine("*IDN?");
    ExpectLine("SHUTTER 0");
    ExpectLine("SHUTTER 0");
    ExpectLine("OFF");
    EXPECT_EQ(ErrorOf([&] { laser->Initialize(); })->code, E_HW_TIMEOUT);
    ASSERT_TRUE(peer.WaitForScriptDone());
    EXPECT_TRUE(laser->HasError());
    EXPECT_FALSE(laser->IsInitialized());
    EXPECT_TRUE(PollPeriods(laser).empty());
}

TEST_F(DrvLaserMaiTaiTest, AStopThatFailsStillTakesTheLaserOffThePollerAndThePort) {
    // The laser from SetUp() is never initialized here, so the checks on the port concern this one
    // alone.
    auto* failing = AddLaser<LaserFailingToStop>();
    ExpectStart();
    failing->Initialize();
    ASSERT_TRUE(peer.WaitForScriptDone());
    ASSERT_EQ(PollPeriods(failing), (std::vector<int32_t>{100}));
    // The error from StopLaser() must neither reach the caller nor keep the rest of the stop from
    // running: the poller would otherwise go on calling the device and the port would stay open.
    EXPECT_NO_THROW(failing->DeInitialize());
    EXPECT_FALSE(failing->IsInitialized());
    EXPECT_FALSE(port->IsInitialized());
    EXPECT_TRUE(PollPeriods(failing).empty());
}

TEST_F(DrvLaserMaiTaiTest, PollsWaitForAWavelengthThenReadTheStatusByte) {
    Start();
    const size_t mark = peer.Received().size();
    // No wavelength has been read yet, so the poll neither sends a line nor publishes.
    laser->Poll(1);
    EXPECT_EQ(ReceivedSince(mark), "");
    EXPECT_TRUE(states->Received().empty());

    ExpectLine("READ:WAVELENGTH?", "800");
    EXPECT_EQ(laser->GetWavelength(), 800);
    struct Case {
        const char* status;
        bool ready;
    };
    bool before = false;
    // Ready means that the two lowest bits of the status byte are both set: 3 and 7 are ready,
    // while 1, 2 and 0 are not. The higher bit in 7 makes no difference.
    for (const Case& poll :
         {Case{"3", true}, Case{"1", false}, Case{"7", true}, Case{"2", false}, Case{"0", false}}) {
        states->Clear();
        ExpectLine("*STB?", poll.status);
        // Stays below the 0.005 limit, so that a message in this loop can only come from the ready
        // state.
        ExpectLine("READ:POWER?", "0.002");
        laser->Poll(1);
        ASSERT_TRUE(peer.WaitForScriptDone());
        EXPECT_EQ(laser->GetLaserFlag(), poll.ready) << poll.status;
        // A message is due only on a change. The step from "2" to "0" leaves the state at false
        // and publishes nothing.
        EXPECT_EQ(states->Received(),
                  poll.ready != before ? std::vector<bool>{poll.ready} : std::vector<bool>{})
            << poll.status;
        before = poll.ready;
    }

    // Power above 0.005 that moves by more than 1 % publishes.
    states->Clear();
    // 0.005 is not above the limit, 1.5 is the first power that counts, 1.51 is only 0.7 % more,
    // and 1.6 is again beyond 1 %. That makes two messages, both carrying the unchanged false.
    for (const char* power : {"0.005", "1.5", "1.51", "1.6"}) {
        ExpectLine("*STB?", "0");
        ExpectLine("READ:POWER?", power);
        laser->Poll(1);
    }
    ASSERT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(states->Received(), (std::vector<bool>{false, false}));
}

// The percentage decides first: 0 gives state 2, and anything between 0 and 100 gives 0. Only at
// 100 is the power read as well, and it has to be above 0.005 for state 1; exactly 0.005 still
// gives 0.
TEST_F(DrvLaserMaiTaiTest, ThePowerStateFollowsWarmUpAndPower) {
    Start();
    struct Case {
        const char* percent;
        const char* power;
        LONG state;
    };
    for (const Case& reading : {Case{"1", nullptr, 0}, Case{"50", nullptr, 0}, Case{"99", nullptr, 0},
                                Case{"0", nullptr, 2}, Case{"100", "0.5", 1}, Case{"100", "0.005", 0}}) {
        ExpectLine("READ:PCTW?", reading.percent);
        // A null power means that the driver must not ask for it, so no such line is queued.
        if (reading.power)
            ExpectLine("READ:POWER?", reading.power);
        EXPECT_EQ(laser->GetLaserStatus(), reading.state)
            << reading.percent << " " << (reading.power ? reading.power : "");
        ASSERT_TRUE(peer.WaitForScriptDone());
    }
}

TEST_F(DrvLaserMaiTaiTest, SwitchingOffClosesTheShutterFirstAndSwitchingOnNeedsTheWarmUp) {
    Start();
    size_t mark = peer.Received().size();
    ExpectLine("SHUTTER 0");
    ExpectLine("OFF");
    laser->SetLaserOn(0);
    ASSERT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(ReceivedSince(mark), "SHUTTER 0\nOFF\n");

    mark = peer.Received().size();
    ExpectNeverWarm();
    const auto error = ErrorOf([&] { laser->SetLaserOn(1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Laser system not warmed up, cannot turn on Laser!");
    ASSERT_TRUE(peer.WaitForScriptDone());
    // The warm-up queries do go out, so the check looks only for the missing ON.
    EXPECT_EQ(ReceivedSince(mark).find("ON\n"), std::string::npos);

    // A reply without a number counts as not yet warm and does not end the wait.
    ExpectWarmUp({"97", "warming", "100"});
    ExpectLine("ON");
    laser->SetLaserOn(1);
    ASSERT_TRUE(peer.WaitForScriptDone());

    ExpectLine("SHUTTER 1");
    laser->SetShutter(1);
    ExpectLine("SHUTTER?", "1");
    EXPECT_TRUE(laser->GetShutter());
    ExpectLine("SHUTTER?", "0");
    EXPECT_FALSE(laser->GetShutter());
}

// The new wavelength is sent before the warm-up wait, and a laser that stays cold does not stop
// the call. The driver then reads the wavelength back until it matches, pausing 500 ms after a
// mismatch: 849, pause, 850.
TEST_F(DrvLaserMaiTaiTest, AWavelengthWaitsForTheWarmUpThenForTheLaserToReportIt) {
    Start();
    // A laser that never reports 100 %: the whole warm-up wait comes first.
    ExpectLine("WAVELENGTH 850");
    ExpectNeverWarm();
    ExpectLine("READ:WAVELENGTH?", "849");
    ExpectLine("READ:WAVELENGTH?", "850");
    laser->SetWavelength(850);
    ASSERT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(clock->Count(100), size_t(CDrvLaserMaiTai::kWarmUpQueries));
    EXPECT_EQ(clock->Count(500), 1u);
    const std::vector<long> pauses = clock->Pauses();
    // The read-back's pause comes after the last of the warm-up.
    const auto afterWarmUp = std::find(pauses.rbegin(), pauses.rend(), 100).base();
    EXPECT_NE(std::find(afterWarmUp, pauses.end(), 500), pauses.end());
    EXPECT_EQ(states->Received().size(), 2u);

    // One the laser never reports is an error after the last re-read.
    clock->Clear();
    // Lies above the reported maximum of 1040 and is sent regardless; the driver notices only
    // because the laser goes on reporting 1040.
    ExpectLine("WAVELENGTH 1200");
    ExpectWarmUp({"100"});
    // The limit is included because the first read is not a re-read: n re-reads make n + 1 queries
    // but only n pauses.
    for (int read = 0; read <= CDrvLaserMaiTai::kWavelengthReReads; ++read)
        ExpectLine("READ:WAVELENGTH?", "1040");
    const auto error = ErrorOf([&] { laser->SetWavelength(1200); });
    ASSERT_TRUE(peer.WaitForScriptDone());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Laser could not set wavelength.\nPlease check tuning status.");
    EXPECT_EQ(clock->Count(500), size_t(CDrvLaserMaiTai::kWavelengthReReads));
}

TEST_F(DrvLaserMaiTaiTest, PropertiesAndRecords) {
    EXPECT_EQ(PutProperty(*laser, u"PollFrequency", COleVariant(LONG(3))), S_OK);
    EXPECT_EQ(laser->GetPollPeriod(), 300);
    EXPECT_EQ(PutProperty(*laser, u"AutoWait", COleVariant(LONG(0))), S_OK);
    EXPECT_EQ(Property(*laser, u"AutoWait").lVal, 0);
    // A tenth of the largest LONG, 214748364, no longer fits once multiplied by 100 ms. The value
    // is refused and the old period of 300 stays.
    EXPECT_NE(PutProperty(*laser, u"PollFrequency", COleVariant(LONG(std::numeric_limits<LONG>::max() / 10))),
              S_OK);
    EXPECT_EQ(laser->GetPollPeriod(), 300);
    // Differs from the default of 900, so the copy below shows that the maximum is not in the
    // record.
    EXPECT_EQ(PutProperty(*laser, u"WavelengthMax", COleVariant(LONG(1040))), S_OK);

    CDrvLaserMaiTai copy;
    Load(copy, Store(*laser));
    EXPECT_EQ(copy.GetPollPeriod(), 300);
    // The range is not kept.
    EXPECT_EQ(copy.GetWavelengthMax(), 900);

    std::vector<BYTE> later = Store(*laser);
    // Changes just the low byte of the version at the start of the record; the rest remains
    // readable.
    later[0] = 2;
    CDrvLaserMaiTai refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, later); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
