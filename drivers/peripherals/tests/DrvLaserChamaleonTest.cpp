/*
 * Runs the laser driver against a scripted serial peer and checks the lines it sends, the pauses
 * it takes, the boxes it shows and the state messages it publishes. A test queues the expected
 * lines with their replies, calls the driver, then waits for the script to run out; the script
 * must be queued first because a query blocks until its reply or a timeout. A queued line without
 * a reply plays a silent laser. Tests of a running laser begin with Start(), which clears the
 * recorded pauses but not the received text, so text is compared from a mark taken afterwards.
 */
#include "drivers/peripherals/DrvLaserChamaleon.h"

#include "drivers/peripherals/tests/SerialLaserFixture.h"
#include "foundation/LMessageBase.h"

#include <thread>

using namespace std::chrono_literals;
using peripherals::testing::SerialLaserTest;

namespace {

// Does nothing when polled; it only gives the poller a device to serve after the laser has been
// taken off it.
struct IdleDevice : CPollableDevice {
    void Poll(int32_t /*context*/) override {}
};

// The box must match this text exactly, while the log entry only has to contain it.
const std::wstring kShutterFailed = L"Closing laser shutter failed!\nPlease close shutter manually!";

class DrvLaserChamaleonTest : public SerialLaserTest {
protected:
    void SetUp() override {
        SerialLaserTest::SetUp();
        // Lines end in CR LF in both directions, as the direct calls to the peer in this file also
        // spell out.
        lineEnd = "\r\n";
        laser = AddLaser<CDrvLaserChamaleon>();
    }

    void ExpectStart(const std::string& faults = "0") {
        ExpectLine("ECHO=0");
        ExpectLine("PROMPT=0");
        // Goes to the peer directly so that an empty fault text still produces a reply: with
        // faults == "" the laser answers a bare "\r\n", which is not the same as staying silent.
        peer.Expect("?FH\r\n", faults + "\r\n");
        ExpectLine("?TMIN", "680");
        ExpectLine("?TMAX", "1080");
        ExpectLine("SHUTTER=0");
    }
    void Start() {
        ExpectStart();
        laser->Initialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
        ASSERT_TRUE(laser->IsInitialized());
        // Drops the pauses of the start, so that a later Count() sees only what the test itself
        // caused.
        clock->Clear();
    }
    // One successful poll: three queries in this fixed order. The replies are passed as text so
    // that a test can also send something that is not a number.
    void ExpectPoll(const std::string& modeLocked, const std::string& tuning, const std::string& power) {
        ExpectLine("PRINT MODELOCKED", modeLocked);
        ExpectLine("PRINT TUNING STATUS", tuning);
        ExpectLine("PRINT UF POWER", power);
    }

    CDrvLaserChamaleon* laser = nullptr;
};

TEST_F(DrvLaserChamaleonTest, TheStartSendsItsLinesAndTakesTheRangeOfTheLaser) {
    EXPECT_EQ(laser->GetName(), CString(L"Chameleon Laser"));
    EXPECT_EQ(laser->GetDescription(), CString(L"MP Laser Control"));
    EXPECT_EQ(laser->GetWavelengthMin(), 720);
    EXPECT_EQ(laser->GetWavelengthMax(), 930);
    ExpectStart();
    laser->Initialize();
    ASSERT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(peer.Received(), "ECHO=0\r\nPROMPT=0\r\n?FH\r\n?TMIN\r\n?TMAX\r\nSHUTTER=0\r\n");
    EXPECT_EQ(laser->GetWavelengthMin(), 680);
    EXPECT_EQ(laser->GetWavelengthMax(), 1080);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(PollPeriods(laser), (std::vector<int32_t>{100}));
    EXPECT_EQ(laser->GetState(), CDrvLaserChamaleon::kStateBase + 1);
    // 20 ms before each of the six writes, 50 ms before each of the three replies.
    EXPECT_EQ(clock->Count(20), 6u);
    // The three replies are those to ?FH, ?TMIN and ?TMAX; the ECHO, PROMPT and SHUTTER lines are
    // not answered.
    EXPECT_EQ(clock->Count(50), 3u);

    // Started once until stopped; the stop closes the shutter and leaves the poller.
    laser->Initialize();
    // Only the line of the stop is queued here, because the repeated Initialize() above has
    // nothing to send.
    ExpectLine("SHUTTER=0");
    laser->DeInitialize();
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_TRUE(PollPeriods(laser).empty());
    EXPECT_FALSE(laser->IsInitialized());
}

// A fault counts only if the reply starts with a number other than zero: "0", an empty line and
// "abc" show nothing, while "3 Diode overheated" is shown with its whole text. In each case the
// laser ends up initialized.
TEST_F(DrvLaserChamaleonTest, AFaultReportedAtTheStartIsShownAndTheStartGoesOn) {
    struct Case {
        const char* faults;
        const wchar_t* box;
    };
    for (const Case& start :
         {Case{"0", nullptr}, Case{"", nullptr}, Case{"abc", nullptr},
          Case{"3 Diode overheated", L"Chameleon Laser reports error code: 3 Diode overheated"}}) {
        // The boxes add up over the rounds, so each round compares with the count before its own
        // start.
        const size_t shown = boxes.Shown().size();
        ExpectStart(start.faults);
        laser->Initialize();
        EXPECT_TRUE(laser->IsInitialized()) << start.faults;
        const std::vector<std::wstring> texts = BoxTexts();
        if (start.box) {
            ASSERT_EQ(texts.size(), shown + 1) << start.faults;
            EXPECT_EQ(texts.back(), start.box);
            // Only the icon bits are compared; the button bits of the style are left open.
            EXPECT_EQ(boxes.Shown().back().style & MB_ICONMASK, MB_ICONEXCLAMATION);
        } else {
            EXPECT_EQ(texts.size(), shown) << start.faults;
        }
        // Each round has to stop the laser, since Initialize() does nothing on one that is already
        // started and the next fault text would never be asked for.
        ExpectLine("SHUTTER=0");
        laser->DeInitialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
    }
}

TEST_F(DrvLaserChamaleonTest, AFailedStartLeavesTheLaserDownWithItsErrorFlag) {
    // Without a port the start fails on the configuration, before any line could be exchanged.
    laser->SetPort(nullptr);
    EXPECT_EQ(ErrorOf([&] { laser->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(laser->HasError());

    // A laser that stops answering halfway.
    laser->SetPort(port);
    // Keeps the wait for the reply that never comes short.
    laser->SetTimeout(100);
    ExpectLine("ECHO=0");
    ExpectLine("PROMPT=0");
    ExpectLine("?FH", "0");
    // No reply is queued, so the start breaks off here, after three exchanges have already
    // succeeded.
    ExpectLine("?TMIN");
    EXPECT_EQ(ErrorOf([&] { laser->Initialize(); })->code, E_HW_TIMEOUT);
    EXPECT_TRUE(laser->HasError());
    EXPECT_FALSE(laser->IsInitialized());
    // A failed start has a state of its own: base + 2, against base + 1 after a good one.
    EXPECT_EQ(laser->GetState(), CDrvLaserChamaleon::kStateBase + 2);
    EXPECT_TRUE(PollPeriods(laser).empty());
}

TEST_F(DrvLaserChamaleonTest, WithoutAutoWaitAWavelengthIsOneLineAndOneMessage) {
    Start();
    EXPECT_EQ(PutProperty(*laser, u"AutoWait", COleVariant(LONG(0))), S_OK);
    const size_t mark = peer.Received().size();
    ExpectLine("WAVELENGTH=850");
    laser->SetWavelength(850);
    ASSERT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(ReceivedSince(mark), "WAVELENGTH=850\r\n");
    EXPECT_EQ(states->Received(), (std::vector<bool>{false}));
    // The 500 ms pause belongs to the wait for tuning, so none may occur with AutoWait off.
    EXPECT_EQ(clock->Count(500), 0u);
}

// The limit is checked from both sides. With 49 busy replies the 50th query reads "0" and the call
// succeeds after 49 pauses. With 50 busy replies no query is left, and the call fails after 50
// pauses.
TEST_F(DrvLaserChamaleonTest, AutoWaitQueriesTheTuningStatusFiftyTimesAtMost) {
    Start();
    struct Case {
        int busyQueries;
        bool fails;
    };
    for (const Case& tuning : {Case{49, false}, Case{50, true}}) {
        clock->Clear();
        states->Clear();
        ExpectLine("WAVELENGTH=900");
        for (int query = 0; query < tuning.busyQueries; ++query)
            ExpectLine("PRINT TUNING STATUS", "1");
        if (!tuning.fails)
            ExpectLine("PRINT TUNING STATUS", "0");
        const auto error = ErrorOf([&] { laser->SetWavelength(900); });
        ASSERT_TRUE(peer.WaitForScriptDone());
        EXPECT_EQ(clock->Count(500), size_t(tuning.busyQueries));
        if (tuning.fails) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->text, L"Laser could not set wavelength.\nPlease check tuning status.");
            // Fifty busy replies give fifty messages; the closing one of the successful case is
            // missing, which is why both cases count 50 (49 + 1 there).
            EXPECT_EQ(states->Received().size(), 50u);
        } else {
            EXPECT_FALSE(error);
            // One message while each busy status lasts, one at the end.
            EXPECT_EQ(states->Received().size(), 50u);
        }
    }
}

// A poll publishes when the ready state flips or when the power has moved far enough. The power is
// compared with the last published value, not the last one read: 101.1 is 1.1 % above 100.0 and is
// published, although it is only 0.2 % above the 100.9 read just before.
TEST_F(DrvLaserChamaleonTest, PollsPublishTheReadyStateAndPowerChangesAboveOnePercent) {
    Start();
    struct Case {
        const char* modeLocked;
        const char* tuning;
        const char* power;
        bool ready;
        bool published;
    };
    // The order of the rows matters, since each is judged against the state and the power left by
    // those before it. From the fifth row on the power stays at 101.1, so only the ready state can
    // cause a message.
    const Case polls[] = {
        {"0", "0", "4.0", false, false},   // below 5.0: never a change
        {"0", "0", "100.0", false, true},  // the first power above 5.0
        {"0", "0", "100.9", false, false}, // within 1 %
        {"0", "0", "101.1", false, true},  // beyond 1 %
        {"1", "0", "101.1", true, true},   // mode-locked and tuned
        {"1", "1", "101.1", false, true},  // tuning again
        {"x", "0", "101.1", false, false}, // no number: not mode-locked
    };
    // Running total, because the received messages are not cleared between the polls.
    size_t expected = 0;
    for (const Case& poll : polls) {
        ExpectPoll(poll.modeLocked, poll.tuning, poll.power);
        laser->Poll(1);
        ASSERT_TRUE(peer.WaitForScriptDone());
        EXPECT_EQ(laser->GetLaserFlag(), poll.ready) << poll.power;
        expected += poll.published ? 1 : 0;
        ASSERT_EQ(states->Received().size(), expected) << poll.modeLocked << " " << poll.power;
        if (poll.published) {
            EXPECT_EQ(states->Received().back(), poll.ready);
        }
    }
}

// Failures count only when they follow each other directly. A good poll in between starts the
// count again, so the two silent polls in the first half are both dropped without a box.
TEST_F(DrvLaserChamaleonTest, ASingleFailedPollIsDroppedTwoInARowEndThePolling) {
    Start();
    laser->SetTimeout(50);
    // A silent laser: the poll's query, then the fault history, time out.
    const auto silentPoll = [&] {
        ExpectLine("PRINT MODELOCKED");
        ExpectLine("?FH");
    };
    silentPoll();
    EXPECT_NO_THROW(laser->Poll(1));
    ExpectPoll("1", "0", "50.0");
    laser->Poll(1);
    silentPoll();
    EXPECT_NO_THROW(laser->Poll(1));
    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_TRUE(peer.WaitForScriptDone());

    // The poller's own two polls in a row: one box, and the laser is no longer polled. Another
    // registration keeps the poller going meanwhile.
    ExpectPoll("1", "0", "50.0");
    // Resets the count after the silent poll above; otherwise the poller's first failure would
    // already be the second in a row.
    laser->Poll(1);
    silentPoll();
    silentPoll();
    IdleDevice idle;
    RegisterPollableDevice(&idle, 7, 100);
    GetPollThread()->StartPollThread();
    // With a period of 100 ms this leaves time for a third poll, so a laser still registered after
    // its second failure would go beyond the script.
    pollClock->RunUntil(CPollThread::kStartDelay + 300ms);
    ASSERT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"Break in communication - lost connection to Laser!\n\n"
                                                     L"Please restart Quorvel to continue safe operation!"}));
    EXPECT_EQ(boxes.Shown().front().style & MB_ICONMASK, MB_ICONERROR);
    EXPECT_TRUE(PollPeriods(laser).empty());
    // The poller was given the address of a local object, so it has to let go of it before the
    // test returns.
    UnregisterPollableDevice(&idle, 7);
}

// Switching on asks for the key first and sends LASER=1 only if the answer is 1. Switching off
// sends its line without asking, and a value other than 0 or 1 sends nothing.
TEST_F(DrvLaserChamaleonTest, SwitchingOnNeedsTheKeySwitch) {
    Start();
    const size_t mark = peer.Received().size();
    ExpectLine("?K", "0");
    const auto error = ErrorOf([&] { laser->SetLaserOn(1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Please turn keyswitch to position -ON-");
    ExpectLine("?K", "1");
    ExpectLine("LASER=1");
    laser->SetLaserOn(1);
    ExpectLine("LASER=0");
    laser->SetLaserOn(0);
    laser->SetLaserOn(2);
    ASSERT_TRUE(peer.WaitForScriptDone());
    // The first ?K belongs to the refused call and has no LASER=1 after it; SetLaserOn(2) has left
    // no trace.
    EXPECT_EQ(ReceivedSince(mark), "?K\r\n?K\r\nLASER=1\r\nLASER=0\r\n");

    // Reading the status also asks for the key before it asks for the laser.
    ExpectLine("?K", "1");
    ExpectLine("PRINT LASER", "0");
    EXPECT_EQ(laser->GetLaserStatus(), 0);
    ExpectLine("?K", "1");
    ExpectLine("PRINT LASER", "1");
    EXPECT_EQ(laser->GetLaserStatus(), 1);
}

// After a timeout the driver asks for the fault history, then whether the laser is on, and if so
// switches it on again. The caller still gets the timeout's code; only the text is replaced, and
// only by a history that starts with a number other than zero.
TEST_F(DrvLaserChamaleonTest, AFailedExchangeTakesTheFaultHistoryAsItsTextAndSwitchesOnAgain) {
    Start();
    laser->SetTimeout(50);
    ExpectLine("PRINT WAVELENGTH");
    ExpectLine("?FH", "12 Pump current low");
    ExpectLine("?K", "1");
    ExpectLine("PRINT LASER", "1");
    // The second ?K comes with the switching on, which checks the key on its own account.
    ExpectLine("?K", "1");
    ExpectLine("LASER=1");
    const auto error = ErrorOf([&] { laser->GetWavelength(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_TIMEOUT);
    EXPECT_EQ(error->text, L"12 Pump current low");
    EXPECT_TRUE(peer.WaitForScriptDone());

    // A history without a fault keeps the error's own text; a laser that is off is left off.
    ExpectLine("PRINT WAVELENGTH");
    ExpectLine("?FH", "0 no faults");
    ExpectLine("?K", "1");
    ExpectLine("PRINT LASER", "0");
    EXPECT_NE(ErrorOf([&] { laser->GetWavelength(); })->text, L"0 no faults");
    EXPECT_TRUE(peer.WaitForScriptDone());
    // The search starts at the last PRINT WAVELENGTH, since the first half of the test did send a
    // LASER=1.
    EXPECT_EQ(peer.Received().find("LASER=1", peer.Received().rfind("PRINT WAVELENGTH")), std::string::npos);
}

TEST_F(DrvLaserChamaleonTest, ALockHeldTooLongFailsTheExchangeAndAShutterFailureIsShownAndLogged) {
    Start();
    // Queued without a reply, so that the exchange stays open and keeps the lock until the test
    // pushes the answer.
    ExpectLine("PRINT WAVELENGTH");
    LONG wavelength = 0;
    std::thread holder([&] { wavelength = laser->GetWavelength(); });
    // Once the query has arrived, the other thread is known to be inside its exchange and to hold
    // the lock.
    ASSERT_TRUE(peer.WaitForReceived("PRINT WAVELENGTH\r\n"));
    laser->SetLockTimeout(10ms);

    EXPECT_EQ(ErrorOf([&] { laser->GetShutter(); })->code, E_PHD_LOCKTIMEOUT);
    // Runs into the same lock as GetShutter(), but the failure ends in a box and a log entry
    // instead of an error for the caller.
    laser->SetShutter(1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{kShutterFailed}));
    const CLMessageBase* logged = LastGeneralMessage();
    EXPECT_EQ(logged->GetCode(), E_GENERALMESSAGE);
    EXPECT_NE(logged->GetText().Find(kShutterFailed.c_str()), -1);

    peer.Push("790\r\n");
    // The join has to come before wavelength is read, as the other thread writes it.
    holder.join();
    EXPECT_EQ(wavelength, 790);
}

TEST_F(DrvLaserChamaleonTest, PropertiesAndRecords) {
    EXPECT_EQ(PutProperty(*laser, u"PollFrequency", COleVariant(LONG(3))), S_OK);
    // The property counts in units of 100 ms, so 3 becomes a period of 300 ms.
    EXPECT_EQ(laser->GetPollPeriod(), 300);
    EXPECT_EQ(Property(*laser, u"PollFrequency").lVal, 3);
    EXPECT_EQ(platform::BstrToWide(Property(*laser, u"PollFrequency_Unit").bstrVal), L"100ms");
    EXPECT_EQ(PutProperty(*laser, u"AutoWait", COleVariant(LONG(5))), S_OK);
    // Any value other than zero is kept as 1.
    EXPECT_EQ(Property(*laser, u"AutoWait").lVal, 1);
    EXPECT_EQ(PutProperty(*laser, u"LaserName", COleVariant(L"Ti")), S_OK);
    EXPECT_EQ(laser->GetLaserName(), CString(L"Ti"));
    // Unlike in the plain CDrvLaser, the laser name has no influence on the device name.
    EXPECT_EQ(laser->GetName(), CString(L"Chameleon Laser"));
    EXPECT_EQ(PutProperty(*laser, u"WavelengthMin", COleVariant(LONG(690))), S_OK);
    EXPECT_EQ(PutProperty(*laser, u"WavelengthMax", COleVariant(LONG(1040))), S_OK);

    // The next start registers with the new period.
    ExpectStart();
    laser->Initialize();
    EXPECT_EQ(PollPeriods(laser), (std::vector<int32_t>{300}));
    ExpectLine("SHUTTER=0");
    laser->DeInitialize();
    ASSERT_TRUE(peer.WaitForScriptDone());

    // The serial device's members stand in the same interface.
    EXPECT_EQ(PutProperty(*laser, u"Timeout", COleVariant(LONG(1234))), S_OK);
    EXPECT_EQ(Property(*laser, u"AutoWait_Choices").vt, VARTYPE(VT_ARRAY | VT_VARIANT));
    CDrvLaserChamaleon copy;
    Load(copy, Store(*laser));
    copy.SetContainer(&container);
    // The start replaced the 690 and 1040 set above with the laser's own range, and that is what
    // the record holds.
    EXPECT_EQ(copy.GetWavelengthMin(), 680);
    EXPECT_EQ(copy.GetWavelengthMax(), 1080);
    EXPECT_EQ(copy.GetPollPeriod(), 300);
    EXPECT_EQ(copy.GetTimeout(), 1234);
    EXPECT_EQ(copy.GetPort(), port);

    // Version 0 ends after the serial device's part.
    std::vector<BYTE> old = ArchiveBytes().Dword(0).Get();
    const std::vector<BYTE> serial = StoreAs<CDrvV24Device>(*laser);
    old.insert(old.end(), serial.begin(), serial.end());
    CDrvLaserChamaleon fromOld;
    Load(fromOld, old);
    // The fields missing from the old record keep the defaults of a new object, not the 680 and
    // 300 of the laser it was built from.
    EXPECT_EQ(fromOld.GetWavelengthMin(), 720);
    EXPECT_EQ(fromOld.GetPollPeriod(), 100);

    std::vector<BYTE> later = Store(*laser);
    // The record starts with its version, low byte first. Only that byte is changed, so the
    // refusal can come from nothing but the version.
    later[0] = 2;
    CDrvLaserChamaleon refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, later); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
