/*
 * Checks the second-generation Hadrel2 controller against a scripted head, from start-up and its
 * version check to scan commands, trigger polling, archives and automation members. Replies are
 * set before Initialize where start-up reads them, such as the storage size, the clock and the
 * realtime tick, because later results depend on them. Tests then discard the start-up lines with
 * NewLines and compare the exact lines of the calls that follow. Some also bring in neighbouring
 * devices, a microscope stand in the program's tree or a crystal driver, to see what the
 * controller tells them or takes from them.
 */
#include "drivers/scanhead/DrvHadrel2ControllerV2.h"

#include "devices/framework/Hardware.h"
#include "devices/logical/MicroscopeStand.h"
#include "drivers/optics/DrvWelvarController.h"

#include "drivers/scanhead/Hadrel2FlashBlocks.h"
#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"
#include "platform/profile/Profile.h"

#include <fstream>

namespace {

// The threads of this process whose kernel name is the given one.
int ThreadsNamed(const std::string& name) {
    // Each entry below /proc/self/task is one thread, and its comm file holds the name. The kernel
    // keeps at most 15 characters of it, so a longer name would never match; "Hadrel2TrigIn" has
    // 13. A thread that ends during the walk leaves an empty line and is not counted.
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        std::getline(comm, line);
        count += line == name ? 1 : 0;
    }
    return count;
}

// Fixture with the two sides of the version check: AnswerVersions sets what the head reports,
// ExpectVersions writes what the program's version file demands.
class DrvHadrel2ControllerV2Test : public Hadrel2ControllerTest<CDrvHadrel2ControllerV2> {
protected:
    // Version 0 is the controller's own, 1 to 3 are the three FPGAs. A reply of 0 for an FPGA
    // stands for a missing board.
    void AnswerVersions(int controllerVersion, int fpga0, int fpga1, int fpga2) {
        head.Answer("INIT", "0\r");
        head.Answer("version 0", std::to_string(controllerVersion) + "\r");
        head.Answer("version 1", std::to_string(fpga0) + "\r");
        head.Answer("version 2", std::to_string(fpga1) + "\r");
        head.Answer("version 3", std::to_string(fpga2) + "\r");
    }
    void ExpectVersions(const wchar_t* check) {
        // The file demands 7, 1, 2 and 3, which AnswerVersions(7, 1, 2, 3) satisfies. The Check
        // entry decides whether the comparison is made at all. The folder has to exist before the
        // first entry is written.
        const auto file = platform::DataDir() / "Version.ini";
        std::filesystem::create_directories(file.parent_path());
        platform::WritePrivateProfileString(L"Microcontroller", L"Version", L"7", file);
        platform::WritePrivateProfileString(L"FPGA0", L"Version", L"1", file);
        platform::WritePrivateProfileString(L"FPGA1", L"Version", L"2", file);
        platform::WritePrivateProfileString(L"FPGA2", L"Version", L"3", file);
        platform::WritePrivateProfileString(L"General", L"Check", check, file);
    }
};

TEST_F(DrvHadrel2ControllerV2Test, StartUpSendsItsLinesInOrderAndLeavesTheThreadWaiting) {
    AnswerVersions(7, 1, 2, 3);
    head.Answer("fpgakey 0,-1", "key0\r");
    head.Answer("GStorage", "67108864\r");
    head.Answer("GCLK", "40000000\r");
    head.Answer("RPeriod", "0.0001\r");
    // The message list belongs to a shared manager and may hold earlier entries, so the test
    // compares the growth and not the total.
    const size_t messages = GeneralMessageCount();
    controller->Initialize();

    // The order is part of the check. Each FPGA's version is followed by its key request, whose
    // index is one lower: version 1 goes with fpgakey 0.
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"INIT", "version 0", "version 1", "fpgakey 0,-1", "version 2",
                                        "fpgakey 1,-1", "version 3", "fpgakey 2,-1", "GStorage", "GCLK",
                                        "schannels 1", "sformat 512,512", "mhome -1", "RPeriod"}));
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_EQ(controller->GetState(), 34);
    EXPECT_EQ(controller->GetRevision(), CString(L"Version 7"));
    EXPECT_EQ(controller->GetClock(), 40000000);
    EXPECT_TRUE(controller->HasRealtimePeriod());
    EXPECT_EQ(CDrvHadrel2ControllerV2::GetInstanceCount(), 1);
    EXPECT_GE(GeneralMessageCount(), messages + 4);
    const CLMessageBase* last = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    ASSERT_TRUE(last);
    EXPECT_NE(last->GetText().Str().find(L"Versions \u00b5C 7, FPGA0 1, FPGA1 2, FGPA2 3"),
              std::wstring::npos);

    // Initializing a controller that is already up sends nothing.
    controller->Initialize();
    EXPECT_TRUE(NewLines().empty());

    // Waiting on its event, the thread ends as soon as the device goes down.
    controller->DeInitialize();
    EXPECT_FALSE(controller->IsInitialized());
    EXPECT_FALSE(transport->IsInitialized());
    EXPECT_EQ(CDrvHadrel2ControllerV2::GetInstanceCount(), 0);
    // No trigger was armed in this test, so the thread must not have asked for the input even
    // once.
    EXPECT_EQ(head.Count("gaotftrigin"), 0u);
}

TEST_F(DrvHadrel2ControllerV2Test, TheStorageItReportsDecidesItsSeriesTimingAndMinimizeMode) {
    struct SCase {
        const char* storage;
        bool large;
        bool extended;
    };
    // The values sit on both sides of two limits. Extended storage starts above 12582912 (12 times
    // 1048576), so that value itself does not count; large storage starts at 67108864 (64 times
    // 1048576), which does.
    for (const SCase& c : {SCase{"12582912\r", false, false}, SCase{"12582913\r", false, true},
                           SCase{"67108863\r", false, true}, SCase{"67108864\r", true, true}}) {
        head.Answer("GStorage", c.storage);
        controller->Initialize();
        EXPECT_EQ(controller->IsLargeStorageB(), c.large) << c.storage;
        EXPECT_EQ(controller->IsExtendedStorage(), c.extended) << c.storage;
        // The size is read at start-up, so the controller has to go down before the next reply can
        // take effect.
        controller->DeInitialize();
    }
}

TEST_F(DrvHadrel2ControllerV2Test, ThePollingThreadAsksForTheTriggerInputUntilStopped) {
    controller->Initialize();
    // The reply is a bit mask: 5 is binary 101, so inputs 1 and 3 are set and input 2 is clear. It
    // is in place before arming, so that the first poll already finds it.
    head.Answer("gaotftrigin", "5\r");
    controller->ArmTrigger(true, 1);
    // Polling runs on its own thread. Waiting for three requests gives the first replies time to
    // be taken over before the inputs are looked at.
    ASSERT_TRUE(head.WaitForCount("gaotftrigin", 3));
    EXPECT_EQ(ThreadsNamed("Hadrel2TrigIn"), 1);
    EXPECT_TRUE(controller->IsTriggerArmed());
    EXPECT_EQ(controller->GetTriggerInput(eInTrigger1), 1);
    EXPECT_EQ(controller->GetTriggerInput(eInTrigger2), 0);
    EXPECT_EQ(controller->GetTriggerInput(eInTrigger3), 1);
    // An output trigger has no input state, which is reported as -1 and so differs from a clear
    // input.
    EXPECT_EQ(controller->GetTriggerInput(eOutTrigger1), -1);
    controller->DeInitialize();
    // Taken after DeInitialize has returned: from then on the count must stand still and the named
    // thread must be gone.
    const size_t polls = head.Count("gaotftrigin");
    EXPECT_FALSE(controller->IsInitialized());
    EXPECT_EQ(head.Count("gaotftrigin"), polls);
    EXPECT_EQ(ThreadsNamed("Hadrel2TrigIn"), 0);
}

TEST_F(DrvHadrel2ControllerV2Test, ScanOperationsSendTheControllersCommands) {
    head.Answer("GStorage", "67108864\r");
    controller->Initialize();
    // Two pairs of positions, 100 to 200 and 300 to 400, followed by three further words, stored
    // for speed 400. Expected on the saotfx lines are the pairs widened by 6 on each side: 94 to
    // 206 and 294 to 406.
    const LONG words[7] = {100, 200, 300, 400, 0, 5, 6};
    controller->WriteXBlanking(words, 7, 400);
    NewLines();

    // Setting the speed reads the stored block back, ten words in all, and sends the first pair
    // with -1,-1 for the second.
    controller->SetSpeed(400);
    // Scanning in both directions needs the second pair too, so the blanking line is sent again
    // with all four positions.
    controller->SetScanDirection(2);
    controller->SetScanCount(3);
    controller->StartScan();
    // The first argument goes out one higher and a negative second one as 0: (-1, 0) becomes "0,
    // 0" and (4, -2) becomes "5, 0".
    controller->SetTriggerFirst(-1, 0);
    controller->SetTriggerFirst(4, -2);
    // With false as last argument the change is kept but not sent. The next call sends both
    // outputs in one mask: 2 for the second plus 8 for the fourth makes 10. The input trigger
    // after that sends nothing.
    controller->SetAotfTriggerOut(eOutTrigger2, true, false);
    controller->SetAotfTriggerOut(eOutTrigger4, true, true);
    controller->SetAotfTriggerOut(eInTrigger1, true, true);
    // The third input is bit value 4; eNoTrigger clears the mask.
    controller->SetAotfTriggerMask(eInTrigger3);
    controller->SetAotfTriggerMask(eNoTrigger);
    // The flag is inverted on the wire: true is sent as 0.
    controller->SetPhaseCorrectionMode(true);
    controller->SetScanDirectionY(2);
    controller->SetAutoMode(5);
    controller->EnableBeamParking();
    controller->SendRealtimePeriod();
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"sfreq 400",       "FLASHrd 0",
                                                    "FLASHrd 1",       "FLASHrd 2",
                                                    "FLASHrd 3",       "FLASHrd 4",
                                                    "FLASHrd 5",       "FLASHrd 6",
                                                    "FLASHrd 7",       "FLASHrd 8",
                                                    "FLASHrd 9",       "saotfx 94,206,-1,-1",
                                                    "bidir 1",         "saotfx 94,206,294,406",
                                                    "scan 3,1",        "STrigFirst 0, 0",
                                                    "STrigFirst 5, 0", "saotftrigout 10",
                                                    "SAOTFTRIGMSK 4",  "SAOTFTRIGMSK 0",
                                                    "SPhaseCMode 0",   "bidiry 1",
                                                    "SAUTO 1",         "sgalvogain 0,0",
                                                    "sgalvogain 1,0",  "SPeriod 0"}));
    LONG read[7] = {};
    LONG speed = 0;
    // Answered from what the controller already holds, as the empty line list below shows.
    EXPECT_TRUE(controller->GetXBlanking(read, speed));
    EXPECT_EQ(speed, 400);
    EXPECT_EQ(read[6], 6);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(controller->SetOutputTrigger(eInTrigger4, true), 8);
    EXPECT_TRUE(controller->HasTriggerFirst());
}

TEST_F(DrvHadrel2ControllerV2Test, ANegativeInitReplyNamesTheFaultAndLeavesTheControllerDown) {
    // Three kinds of ending: a code with a name, a code without one, which is shown as a number,
    // and a code whose name carries the part it concerns.
    struct Case {
        const char* reply;
        const wchar_t* ending;
    } cases[] = {{"-51\r", L"ERROR_FPGA_NO_CHIP"},
                 {"-7\r", L"Unspecified code: -7 !"},
                 {"-4\r", L"GALVO: ERROR_BAD_CALIBRATION"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        head.Answer("INIT", c.reply);
        const auto error = ErrorOf([&] { controller->Initialize(); });
        ASSERT_TRUE(error);
        const std::wstring text = error->text;
        // Searching backwards from position 0 can match at the very start only, so this tests that
        // the text begins with the phrase.
        EXPECT_EQ(text.rfind(L"Microcontroller Init Error!\nPlease restart.\nError Code: ", 0), 0u);
        EXPECT_EQ(text.substr(text.size() - std::wcslen(c.ending)), c.ending);
        EXPECT_FALSE(controller->IsInitialized());
        EXPECT_TRUE(controller->HasError());
        EXPECT_EQ(controller->GetState(), 35);
        // A failed start-up has to undo what it opened. The link is closed and the instance count
        // is back at 0, so the next case can start again on the same controller.
        EXPECT_FALSE(transport->IsInitialized());
        EXPECT_EQ(CDrvHadrel2ControllerV2::GetInstanceCount(), 0);
        EXPECT_EQ(ErrorOf([&] { controller->StartScan(); })->code, E_HW_PERFORMACTIONERROR);
    }
    // Start-up stops at the bad INIT reply and goes no further in any of the three cases.
    EXPECT_EQ(head.Count("version 0"), 0u);
}

TEST_F(DrvHadrel2ControllerV2Test, WithoutATransportLinkStartUpFails) {
    // Without a link the failure comes before anything is sent, and with a configuration error
    // rather than a transport one.
    controller->SetTransport(nullptr);
    EXPECT_EQ(ErrorOf([&] { controller->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(head.Lines().empty());
}

TEST_F(DrvHadrel2ControllerV2Test, TheVersionCheckRunsOnlyWhenTheVersionFileSwitchesItOn) {
    // Off: a board reporting 0 does not stop the start-up.
    ExpectVersions(L"0");
    // FPGA0 reports 9 instead of 1 and FPGA1 reports 0, so both a mismatch and a missing board go
    // unmentioned while the check is off.
    AnswerVersions(7, 9, 0, 3);
    controller->Initialize();
    EXPECT_TRUE(boxes.Shown().empty());
    controller->DeInitialize();

    // On: the first mismatch is shown once, and the start-up goes on.
    ExpectVersions(L"1");
    // Two boards differ here, 9 against 1 and 8 against 2, yet a single box is expected.
    AnswerVersions(7, 9, 8, 3);
    controller->Initialize();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Critical Quorvel Error");
    EXPECT_TRUE(controller->IsInitialized());
    controller->DeInitialize();

    // On, all matching but a board missing.
    AnswerVersions(7, 1, 0, 3);
    const auto error = ErrorOf([&] { controller->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"FPGA Board(s) not found !\nPlease restart electronics.");
    // The box of the previous start-up is still counted, so this one added exactly one before it
    // failed.
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_FALSE(controller->IsInitialized());
}

TEST_F(DrvHadrel2ControllerV2Test, TheScanHeadKindRebuildsTheSpeedsAndSetsTheDefault) {
    controller->Initialize();
    // The head reports measured values near the nominal ones: for 4010 the speed set as default is
    // 4000.
    head.SetSpeeds({225, 398, 4010, 7990});
    head.Answer("GGalvoFreq 0", "3990.5\r");
    NewLines();
    controller->SetScanHeadKind(5);
    CDiscreteSpeedArray speeds;
    controller->GetDiscreteSpeeds(speeds);
    ASSERT_EQ(speeds.size(), 4u);
    EXPECT_EQ(speeds[2].scanSpeedCode, 4);
    EXPECT_EQ(controller->GetSpeed(), 4000);
    EXPECT_EQ(controller->GetPhaseDevMin(), 0);
    EXPECT_EQ(controller->GetPhaseDevMax(), 10000);
    // NewLines empties its list, so the lines are kept in a variable for several checks. Just the
    // first line, the last two and the presence of others are fixed, not the whole sequence.
    const auto lines = NewLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GGalvoFreq 0"), 1);
    EXPECT_EQ(lines.front(), "bidir 0");
    EXPECT_EQ(lines.back(), "saotfx 0,0,-1,-1");
    // No blanking was written in this test, so reading ends after one flash word and the line sent
    // after it carries zeros and -1.
    EXPECT_EQ(lines[lines.size() - 2], "FLASHrd 0");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "sfreq 4000"), lines.end());

    // Kind 2 keeps five of the six speeds reported and chooses 400 as its default, while the phase
    // limit drops from 10000 to 3072.
    head.SetSpeeds({200, 400, 800, 1000, 1200, 1400});
    controller->SetScanHeadKind(2);
    controller->GetDiscreteSpeeds(speeds);
    EXPECT_EQ(speeds.size(), 5u);
    EXPECT_EQ(head.Count("sethighspeed 0"), 1u);
    EXPECT_EQ(controller->GetSpeed(), 400);
    EXPECT_EQ(controller->GetPhaseDevMax(), 3072);
}

TEST_F(DrvHadrel2ControllerV2Test, FormatsChannelsAndSpeedsFollowTheCapacityOfTheStorage) {
    head.Answer("GCLK", "1000000000\r");
    controller->Initialize();
    CScanFormatList formats;
    // Fills the shared list for one speed and looks for 512 by 32. The list keeps the result of
    // the last call, which the check for 4096 by 4096 relies on.
    const auto hasShortFrames = [&](LONG speed) {
        controller->GetPossibleFormats(formats, speed, 1, 8, 1);
        return std::find(formats.begin(), formats.end(), CScanFormat(512, 32)) != formats.end();
    };
    EXPECT_FALSE(hasShortFrames(1400));
    EXPECT_TRUE(hasShortFrames(400));
    EXPECT_TRUE(hasShortFrames(4000));
    EXPECT_EQ(std::find(formats.begin(), formats.end(), CScanFormat(4096, 4096)), formats.end());
    EXPECT_EQ(controller->GetStandardFormats(formats), 16);

    LONG lines = 0;
    // Even a request for no lines gives a transfer of one line.
    EXPECT_EQ(controller->LimitLinesPerTransfer(512, lines, 8, 1), 1);
    // A request above the limit is cut to 32000, both in the return value and in the variable
    // passed in.
    lines = 100000;
    EXPECT_EQ(controller->LimitLinesPerTransfer(16, lines, 8, 1), 32000);
    EXPECT_EQ(lines, 32000);

    CDiscreteSpeedArray speeds;
    // The opposite question: which speeds allow 512 by 32. The answer contains 400 and 4000 but
    // not 1400, in agreement with the checks above.
    controller->GetPossibleFormatsForSize(speeds, 512, 32, 1, 8, 1);
    std::vector<LONG> ids;
    for (const CDiscreteSpeed& speed : speeds)
        ids.push_back(speed.id);
    EXPECT_EQ(ids, (std::vector<LONG>{220, 400, 950, 4000}));

    // Sent once per change; the lock sends nothing and forgets what was sent.
    NewLines();
    // The sizes go out in reverse order, as 512,1024. The repeated call has nothing new to say and
    // sends no line.
    controller->SetFormat(1024, 512);
    controller->SetFormat(1024, 512);
    // Start-up already sent one channel, so this is no change. After the lock has been set and
    // cleared the same value goes out once more, because the controller no longer knows what the
    // head was told.
    controller->SetChannels(1);
    controller->SetChannelCommandLock(true);
    controller->SetChannels(2);
    controller->SetChannelCommandLock(false);
    controller->SetChannels(1);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"sformat 512,1024", "schannels 1"}));
    EXPECT_EQ(controller->GetPixelAspect(true), 2.0);
}

TEST_F(DrvHadrel2ControllerV2Test, TheRealtimePeriodIsCheckedAndAZeroTickFails) {
    controller->Initialize();
    // No RPeriod reply has been set, so the tick is zero and both calculations would divide by it.
    // The error has to arrive as an ordinary device error.
    EXPECT_EQ(ErrorOf([&] { controller->SecondsToRealtimePeriod(1.0); })->code, E_DIVBYZERO);
    EXPECT_EQ(ErrorOf([&] { controller->GetRealtimePeriodLow(); })->code, E_DIVBYZERO);
    controller->DeInitialize();

    // The tick is read at start-up, hence the restart around this reply.
    head.Answer("RPeriod", "0.001\r");
    head.Answer("GYLENGTH", "800\r");
    controller->Initialize();
    // Half a tick gives 1 and not 0.
    EXPECT_EQ(controller->SecondsToRealtimePeriod(0.0005), 1);
    EXPECT_EQ(controller->GetRealtimePeriodLow(), 1000);
    // 65536 is one more than 16 bits can hold. The 2000 used below lies between this limit and the
    // lower one of 1000.
    const auto error = ErrorOf([&] { controller->SetRealtimePeriod(65536); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Set Realtime Period: Value out of range!");
    NewLines();
    controller->SetRealtimePeriod(2000);
    EXPECT_EQ(controller->GetRealtimePeriod(), 2000);
    // The line length is asked for again before a period is sent; the refused value left no line
    // because the list was emptied after it.
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"GYLENGTH", "SPeriod 2000"}));
}

TEST_F(DrvHadrel2ControllerV2Test, ArchivesRoundTripAndOldLayoutsLoad) {
    controller->Initialize();
    controller->SetScanHeadKind(2);
    const std::vector<BYTE> stored = Store(*controller);
    CDrvHadrel2ControllerV2 loaded;
    Load(loaded, stored);
    // Comparing the stored bytes covers every stored field at once, including those without a
    // getter.
    EXPECT_EQ(Store(loaded), stored);
    EXPECT_EQ(loaded.GetScanHeadKind(), 2);
    EXPECT_EQ(loaded.GetSystemType(), eMirell_Arvoka2);

    // Version 0, layout 1: the ranges, the magnification left as it was.
    const std::vector<BYTE> physical = StoreAs<CPhysicalDevice>(loaded);
    ArchiveBytes old;
    // An old record begins with version and layout, then the base class part, then the link and
    // the ranges.
    old.Dword(0).Dword(1);
    std::vector<BYTE> bytes = old.Get();
    bytes.insert(bytes.end(), physical.begin(), physical.end());
    ArchiveBytes rest;
    rest.Dword(0)
        .Text(u"SCSI")
        .Raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x59, 0x40})
        .Dword(100)
        .Dword(200)
        .Dword(3)
        .Dword(4);
    bytes.insert(bytes.end(), rest.Get().begin(), rest.Get().end());
    CDrvHadrel2ControllerV2 old1;
    Load(old1, bytes);
    EXPECT_EQ(old1.GetSpeedValueMin(), 0.0);
    EXPECT_EQ(old1.GetSpeedValueMax(), 100.0);
    EXPECT_EQ(old1.GetSpeedCodeMin(), 100);
    EXPECT_EQ(old1.GetPhaseDevMax(), 4);
    // This layout has no magnification, so the value a new controller starts with must survive the
    // load.
    EXPECT_EQ(old1.GetInternalMagnification(), 0.6);

    // A base record of a later version would leave the rest unread.
    std::vector<BYTE> later = stored;
    // The first DWORD takes bytes 0 to 3, so byte 4 is the low byte of the second one.
    later[4] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(old1, later); })->code, E_HW_INVALIDMACHINEDAT);

    // One header has a known version with a layout too high, the other a version too high.
    for (const auto& [version, layout] : {std::pair<DWORD, DWORD>{0, 3}, {3, 0}}) {
        ArchiveBytes bad;
        bad.Dword(version).Dword(layout);
        EXPECT_EQ(ErrorOf([&] { Load(old1, bad.Get()); })->code, E_HW_INVALIDMACHINEDAT) << version;
    }
}

TEST_F(DrvHadrel2ControllerV2Test, SequencerLinesRefuseControlCharacters) {
    controller->Initialize();
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(controller->QueryDispatch(dispatch.Put()), S_OK);
    using platform::com::testing::CallByName;
    const auto call = [&](const wchar_t* cmd) {
        return CallByName(dispatch.Get(), u"AssignSequencerLine", DISPATCH_METHOD,
                          {COleVariant(LONG(3)), COleVariant(CString(cmd)), COleVariant(LONG(1)),
                           COleVariant(LONG(2)), COleVariant(LONG(4))});
    };
    NewLines();
    EXPECT_EQ(call(L"AOTF").hr, S_OK);
    // An empty command clears the line instead of setting it, and the three values are left out.
    EXPECT_EQ(call(L"").hr, S_OK);
    // The embedded carriage returns would turn this text into three commands. It is refused, and
    // nothing of it appears among the lines below.
    EXPECT_EQ(call(L"AOTF\r0,0,0\rINIT").scode, E_INVALIDARG);
    EXPECT_EQ(
        platform::com::testing::PutProperty(dispatch.Get(), u"Sequencer_State", COleVariant(LONG(1))).hr,
        S_OK);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"SEQSETLINE 3,AOTF 1,2,4", "SEQCLRLINE 3", "SEQACTIVATE 1"}));
    const auto revision = platform::com::testing::GetProperty(dispatch.Get(), u"Revision");
    EXPECT_EQ(revision.hr, S_OK);
    EXPECT_EQ(revision.result.bstrVal, std::u16string_view(u"Version -1"));
    EXPECT_EQ(platform::com::testing::GetProperty(dispatch.Get(), u"Controller_Choices").hr, S_OK);

    // The members count from 300, the second generation's after the shared ones.
    for (const auto& [name, expected] : {std::pair<const char16_t*, DISPID>{u"Controller", 300},
                                         {u"SystemType_Choices", 311},
                                         {u"FPGA0_Version", 312},
                                         {u"SaveAotfCrystalCalibration", 318}}) {
        // Clients that bind early store these numbers, so a member inserted in the middle would
        // make them call the wrong one.
        const OLECHAR* names[] = {name};
        DISPID id = 0;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, expected);
    }
    // The link is handed over as the transport's own object, and unlinked with nothing.
    CComPtr<IDispatch> linked;
    ASSERT_EQ(controller->get_Controller(linked.Put()), S_OK);
    CComPtr<IDispatch> own;
    ASSERT_EQ(transport->QueryDispatch(own.Put()), S_OK);
    // Equal pointers show that the property returns the transport's own interface and not a
    // wrapper around it.
    EXPECT_EQ(linked.Get(), own.Get());
    // Null is accepted and removes the link. Putting the interface back must lead to the same
    // transport object again.
    EXPECT_EQ(controller->put_Controller(nullptr), S_OK);
    EXPECT_FALSE(controller->GetTransport());
    EXPECT_EQ(controller->put_Controller(own.Get()), S_OK);
    EXPECT_EQ(controller->GetTransport(), transport);
}

TEST_F(DrvHadrel2ControllerV2Test, TheStandModeFollowsTheMicroscopeStandOfTheProgramsTree) {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    struct Cleanup {
        CDeviceTreeContainer* tree;
        ~Cleanup() { tree->DeleteAllDevices(); }
    } cleanup{tree};
    // Without a stand driver the stand-mode flag is clear: the controller is told 1.
    auto* stand =
        static_cast<CMicroscopeStand*>(tree->AddDevice(nullptr, CDeviceOwner(new CMicroscopeStand)));
    tree->SetActivated(stand, true);
    controller->Initialize();
    EXPECT_EQ(head.Count("sstand 1"), 1u);
    // SetStandMode first asks the head and sends the mode only if it differs: the reply 0 leads to
    // a second "sstand 1", the reply 1 to none.
    head.Answer("gstand", "0\r");
    controller->SetStandMode();
    EXPECT_EQ(head.Count("sstand 1"), 2u);
    head.Answer("gstand", "1\r");
    controller->SetStandMode();
    EXPECT_EQ(head.Count("sstand 1"), 2u);
    // Both requests come from the two SetStandMode calls, so start-up sets the mode without
    // asking.
    EXPECT_EQ(head.Count("gstand"), 2u);
}

TEST_F(DrvHadrel2ControllerV2Test, CrystalTablesGoToTheFlashBlockOfTheirCrystalAndBack) {
    auto* crystal = Add<CDrvWelvarController>();
    ASSERT_EQ(crystal->put_CrystalID(2), S_OK);
    CWelvarCalibrationTable table;
    // Values in the first and the last of the eight rows show that the whole table is carried, not
    // just its beginning.
    table[0].Laserline = 488;
    table[0].Freq1 = 101.5;
    table[7].Power2 = 40;
    crystal->SetCalibrationTable(table);
    controller->Initialize();
    controller->SaveAotfCrystalCalibration();
    EXPECT_EQ(head.FlashWord(0), 21);
    // The second word is the block length: eight rows of nine words plus three header words, 75 in
    // all.
    EXPECT_EQ(head.FlashWord(1), 8 * 9 + 3);

    // Emptied between saving and loading, so the values checked afterwards can come from the flash
    // block alone.
    crystal->SetCalibrationTable(CWelvarCalibrationTable());
    controller->LoadAotfCrystalCalibration();
    EXPECT_EQ(crystal->GetStoredTable()[0].Laserline, 488);
    EXPECT_EQ(crystal->GetStoredTable()[0].Freq1, 101.5);
    EXPECT_EQ(crystal->GetStoredTable()[7].Power2, 40);
}

} // namespace
