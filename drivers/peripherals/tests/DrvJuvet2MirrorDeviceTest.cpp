/*
 * Runs the mirror pair driver against a scripted board. Each test first lays down the requests it
 * expects and their replies, then calls the driver, and WaitForScriptDone shows that the whole
 * exchange took place. Initialisation brings up the board if needed, asks for the motor states,
 * reads the step range and then the calibration records, so a script has to follow that order. The
 * range read there governs the later conversion of positions to steps. The other tests cover
 * synchronising the two mirrors, editing and writing records, and the archive versions.
 */
#include "drivers/peripherals/DrvJuvet2MirrorDevice.h"

#include "drivers/peripherals/tests/JuvetBoardTest.h"
#include "foundation/LMessageManager.h"
#include "platform/com/testing/Automation.h"

#include <cmath>
#include <limits>

namespace {

// Commands for a single motor carry these numbers, as in "is 4", while commands for the pair carry
// the device number, as in "lranged 2".
constexpr LONG kLeft = 4;
constexpr LONG kRight = 5;

// SetUp leaves the mirror fully configured but not initialised, so a test can still take a number
// or the channel away.
class DrvJuvet2MirrorDeviceTest : public JuvetBoardTest {
protected:
    void SetUp() override {
        JuvetBoardTest::SetUp();
        mirror = Add<CDrvJuvet2MirrorDevice>();
        mirror->SetBoard(board);
        mirror->SetDeviceNumber(2);
        mirror->SetMotorNumbers(kLeft, kRight);
        mirror->SetLogicalChannel(1);
    }

    // Both motors idle, the range reply given and the records, each a "getlpcal" payload.
    void Initialize(const std::string& range, const std::vector<std::string>& records = {"0 0 0"}) {
        // The greeting comes only while the board is being brought up. A mirror initialised again
        // on a running board must not expect one, or the script would never finish.
        if (!board->IsInitialized())
            ExpectGreeting();
        // The states are asked for twice in one initialisation. Each reply has sixteen characters,
        // indexed by motor number, so the left motor's is at index 4.
        ExpectStates("1111111111111111");
        ExpectStates("1111111111111111");
        ExpectBoardPlain(peer, "lranged 2", range);
        ExpectRecords(records);
        mirror->Initialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
        ASSERT_TRUE(mirror->IsInitialized());
    }

    // Queries count from 0 and go on until a record that ends the list or until eight are read. A
    // shorter list of replies therefore needs an ending record such as "0 0 0", or the driver
    // would ask for one that is not scripted.
    void ExpectRecords(const std::vector<std::string>& records) {
        for (size_t index = 0; index < records.size(); ++index)
            ExpectBoardPlain(peer, "getlpcal 2 " + std::to_string(index), records[index]);
    }

    // Received since the mark.
    std::string ReceivedAfter(size_t mark) const { return peer.Received().substr(mark); }

    CDrvJuvet2MirrorDevice* mirror = nullptr;
};

TEST_F(DrvJuvet2MirrorDeviceTest, CreatedByClassNameAndNamedAfterTheMirrorNumber) {
    const CRuntimeClass* type = CRuntimeClass::FromName("CDrvJuvet2MirrorDevice");
    ASSERT_NE(type, nullptr);
    CDeviceOwner created(static_cast<CDevice*>(type->CreateObject()));
    auto* fresh = dynamic_cast<CDrvJuvet2MirrorDevice*>(created.get());
    ASSERT_NE(fresh, nullptr);
    // Without a device number the name shows the bare -1. Otherwise it shows the number plus one:
    // 2 gives "SP Mirror 3" and 6 gives "SP Mirror 7". The description goes by the logical channel
    // instead, with "?" when there is none.
    EXPECT_EQ(fresh->GetName(), CString(L"SP Mirror -1 (Juvet2)"));
    EXPECT_EQ(fresh->GetDescription(), CString(L"SP Mirror ?"));
    EXPECT_EQ(fresh->GetMirrorPairNumber(), -1);

    EXPECT_EQ(mirror->GetName(), CString(L"SP Mirror 3 (Juvet2)"));
    EXPECT_EQ(mirror->GetDescription(), CString(L"SP Mirror 1"));
    EXPECT_EQ(mirror->put_DeviceNumber(6), S_OK);
    EXPECT_EQ(mirror->GetName(), CString(L"SP Mirror 7 (Juvet2)"));
    EXPECT_EQ(mirror->GetState(), 96);

    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(mirror->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(platform::com::testing::PutProperty(dispatch.Get(), u"DeviceNumber", COleVariant(LONG(0))).hr,
              S_OK);
    EXPECT_EQ(platform::com::testing::GetProperty(dispatch.Get(), u"Position").result.lVal, 1);
    EXPECT_EQ(mirror->GetName(), CString(L"SP Mirror 1 (Juvet2)"));

    VARIANT answer;
    EXPECT_EQ(mirror->get_LogicalChannel_Choices(&answer), S_OK);
    const auto channels = Choices(answer);
    ASSERT_EQ(channels.size(), 4u);
    // Channel values are not shifted as the names are: the entry at index 3 is "Channel 4" with
    // the value 4.
    EXPECT_EQ(channels[3], std::pair(CString(L"Channel 4"), LONG(4)));
}

TEST_F(DrvJuvet2MirrorDeviceTest, InitializeNeedsTheNumbersAndAChannelAndWarnsOfBusyMotors) {
    // A missing motor number is noticed after the board has greeted but before any state is asked,
    // so the greeting is the whole script.
    mirror->SetMotorNumbers(-1, kRight);
    ExpectGreeting();
    EXPECT_EQ(ErrorOf([&] { mirror->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(ErrorOf([&] { mirror->MoveMirrorPair(1, 2, false); })->code, E_HW_PERFORMACTIONERROR);

    mirror->SetMotorNumbers(kLeft, kRight);
    // The channel is checked later than the motor numbers, after both state queries. No greeting
    // is expected because the first attempt left the board running.
    mirror->SetLogicalChannel(0);
    ExpectStates("1111111111111111");
    ExpectStates("1111111111111111");
    EXPECT_EQ(ErrorOf([&] { mirror->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_FALSE(mirror->IsInitialized());

    // A motor that is not idle is only a warning.
    mirror->SetLogicalChannel(1);
    // The b stands at index 4, the left motor. The range and the records are still read
    // afterwards.
    ExpectStates("1111b11111111111");
    ExpectStates("1111b11111111111");
    ExpectBoardPlain(peer, "lranged 2", "0 1000 0.0 0.5");
    ExpectRecords({"0 0 0"});
    mirror->Initialize();
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_TRUE(mirror->IsInitialized());
    // Initialize does not throw for a busy motor; the warning is found as the last entry of the
    // "general" list.
    const CLMessageBase* last = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetCode(), E_PHD_MC_SPJAMMED);
}

TEST_F(DrvJuvet2MirrorDeviceTest, PositionsBecomeStepsWithinTheRange) {
    Initialize("0 1000 0.0 0.5");
    struct Case {
        double position;
        LONG steps;
    };
    // The reply gives first step 0, 1000 steps, start 0.0 and step length 0.5, so 100.0 / 0.5 is
    // step 200. Results are held between the first step and the last, 0 + 1000 - 1 = 999. Values
    // too large for a LONG, such as 1e300, must end at 999 too, and a position that is not a
    // number gives the first step.
    for (const Case& c : {Case{100.0, 200}, Case{-3.0, 0}, Case{1000.0, 999}, Case{0.74, 1}, Case{1e300, 999},
                          Case{std::numeric_limits<double>::quiet_NaN(), 0}})
        EXPECT_EQ(mirror->PositionToSteps(c.position), c.steps) << c.position;

    // Without a step length every position is the first step.
    mirror->DeInitialize();
    // The range starts at 10 here so that the first step cannot be mistaken for a plain zero.
    Initialize("10 1000 0.0 0.0");
    EXPECT_EQ(mirror->PositionToSteps(250.0), 10);
}

TEST_F(DrvJuvet2MirrorDeviceTest, ARangeReplyWithoutItsNumbersLeavesTheRangeEmpty) {
    // The 12 could be read, yet it is not kept: a reply counts as a whole or not at all.
    Initialize("12 x");
    EXPECT_EQ(mirror->GetRange().first, 0);
    EXPECT_EQ(mirror->GetRange().range, 0);
    EXPECT_EQ(mirror->PositionToSteps(100.0), 0);
}

TEST_F(DrvJuvet2MirrorDeviceTest, CalibrationRecordsEndAtTheFirstThatIsNotPositive) {
    struct Case {
        std::vector<std::string> replies;
        size_t kept;
    };
    // Only eight of these are scripted. They have no ending record, so the limit of eight is what
    // stops the reading.
    const std::vector<std::string> nine(9, "500 0.1 0.2");
    for (const Case& c :
         {Case{{"500 1 2", "510 1 2", "520 1 2", "530 1 2", "0.0 1 2"}, 4},
          Case{{nine.begin(), nine.begin() + 8}, 8}, Case{{"500 1 2", "?"}, 1}, Case{{"-1 1 2"}, 0}}) {
        // The first case reads its records during Initialize, the later ones by a direct call. The
        // sizes 4, 8, 1 and 0 show that each reading replaces the list instead of adding to it.
        if (mirror->IsInitialized()) {
            ExpectRecords(c.replies);
            mirror->ReadCalibrationData();
        } else {
            Initialize("0 1000 0.0 0.5", c.replies);
        }
        EXPECT_TRUE(peer.WaitForScriptDone());
        EXPECT_EQ(mirror->GetCalibrationData().size(), c.kept);
    }
    // Never a ninth query.
    EXPECT_EQ(peer.Received().find("getlpcal 2 8"), std::string::npos);
}

TEST_F(DrvJuvet2MirrorDeviceTest, SynchronizeStoresACommonZeroForBothMotors) {
    Initialize("0 1000 0.0 0.5");
    // The four numbers are the inner distances of both mirrors, then the outer ones, as the report
    // below spells out.
    ExpectBoardPlain(peer, "measdist 2", "0 0 500 600");
    ExpectBoardPlain(peer, "is 4");
    ExpectBoardPlain(peer, "is 5");
    ExpectStat(peer);
    // The range is asked for again after both motors have been restarted, and its step length 0.5
    // is used below.
    ExpectBoardPlain(peer, "lranged 2", "0 1000 0.0 0.5");
    // Both motors lose their old calibration points before the new point 0 is written to either.
    ExpectBoardPlain(peer, "clrallcalpt 4");
    ExpectBoardPlain(peer, "clrallcalpt 5");
    // The value is the position times the step length: -1090 * 0.5 = -545. The position reported
    // as SyncPos1 goes to the left motor and SyncPos0 to the right one.
    ExpectBoardPlain(peer, "setcalpt 4 0 -1090 -545.000000");
    ExpectBoardPlain(peer, "setcalpt 5 0 0 0.000000");
    std::vector<CString> report;
    EXPECT_TRUE(mirror->MeasureMirrorPairSync(report));
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(report, (std::vector<CString>{L"InDist0 = 0 InDist1 = 0 OutDist0 = 500 OutDist1 = 600",
                                            L"SyncPos0 = 0 SyncPos1 = -1090"}));
}

TEST_F(DrvJuvet2MirrorDeviceTest, SynchronizeStopsWhenAMirrorDidNotMoveOrAReplyLacksItsNumbers) {
    Initialize("0 1000 0.0 0.5");
    struct Case {
        const char* distances;
        const char* range;
        const wchar_t* lastLine;
    };
    // In the first case one mirror moves from 10 to 100 but the other only from 20 to 30. The
    // second reply lacks the outer distances, and the third case fails only at the range. A null
    // range means that the board must not be asked for it.
    for (const Case& c :
         {Case{"10 20 100 30", nullptr,
               L"Mirros didn't move as expected. Please check steppers and try again."},
          Case{"10 20", nullptr, L"Mirror distances could not be read. Please check steppers and try again."},
          Case{"0 0 500 600", "0 1000",
               L"Mirror range could not be read. Please check steppers and try again."}}) {
        // The peer's log keeps growing over the cases, so without the mark the "is 4" of the first
        // case would be found in the second.
        const size_t mark = peer.Received().size();
        ExpectBoardPlain(peer, "measdist 2", c.distances);
        // Only "10 20" is as short as five characters; it stops the run before the motors are
        // restarted.
        const bool measured = std::string(c.distances).size() > 5;
        if (measured) {
            ExpectBoardPlain(peer, "is 4");
            ExpectBoardPlain(peer, "is 5");
            ExpectStat(peer);
        }
        if (c.range)
            ExpectBoardPlain(peer, "lranged 2", c.range);
        std::vector<CString> report;
        EXPECT_FALSE(mirror->MeasureMirrorPairSync(report)) << c.distances;
        EXPECT_TRUE(peer.WaitForScriptDone()) << c.distances;
        // An assertion, because back() on an empty report would be undefined.
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back(), CString(c.lastLine)) << c.distances;
        // The board's calibration points stay as they were.
        EXPECT_EQ(ReceivedAfter(mark).find("calpt"), std::string::npos) << c.distances;
        if (!measured) {
            EXPECT_EQ(ReceivedAfter(mark).find("is "), std::string::npos);
        }
    }
}

TEST_F(DrvJuvet2MirrorDeviceTest, RecordsAreEditedLocallyAndWrittenOnRequest) {
    // The board is not up yet, so this edit has to work without sending anything.
    mirror->AddCalibrationRecord(0, 500.0, 100, 0);
    ASSERT_EQ(mirror->GetCalibrationData().size(), 1u);
    const CSPCalibrationDataRecord& record = mirror->GetCalibrationData()[0];
    EXPECT_DOUBLE_EQ(record.m_dWavelength, 500.0);
    // Steps are converted when the record is added: 100 steps give 0.000520833, and the 200 steps
    // used below give twice that, sent as 0.001042.
    EXPECT_NEAR(record.m_dLeftPosition, 0.000520833, 1e-12);
    EXPECT_DOUBLE_EQ(record.m_dRightPosition, 0.0);

    Initialize("0 1000 0.0 0.5");
    // Initialize has replaced the earlier record by the board's empty list. An index past the end
    // appends, so 7 becomes record 0 in the command below.
    mirror->AddCalibrationRecord(7, 600.0, 0, 200);
    ExpectBoardPlain(peer, "clrlpcal 2");
    ExpectBoardPlain(peer, "setlpcal 2 0 600.000000 0.000000 0.001042");
    mirror->WriteCalibrationData();
    // Writing the records does not save them; saving is a command of its own, sent only on commit.
    ExpectBoardPlain(peer, "saveparam");
    mirror->CommitToController();
    EXPECT_TRUE(peer.WaitForScriptDone());
    mirror->ClearCalibrationData();
    EXPECT_TRUE(mirror->GetCalibrationData().empty());

    ExpectBoardPlain(peer, "lpad 2 10 20");
    ExpectStat(peer);
    EXPECT_TRUE(mirror->MoveMirrorPair(10, 20, true));
    // The range is asked for anew, so the 15 and 900 replace the values read at initialisation.
    ExpectBoardPlain(peer, "lranged 2", "15 900 0.0 0.5");
    LONG first = 0;
    LONG count = 0;
    mirror->GetStepRange(first, count);
    EXPECT_EQ(std::pair(first, count), std::pair(LONG(15), LONG(900)));
    ExpectStat(peer);
    EXPECT_TRUE(mirror->WaitUntilReady(0));
    ExpectStates("1111u11111111111");
    BSTR state = nullptr;
    // The caller owns the returned string and has to free it.
    EXPECT_EQ(mirror->get_DeviceStateLeft(&state), S_OK);
    EXPECT_EQ(platform::BstrToWide(state), L"uninitialized");
    SysFreeString(state);
    EXPECT_TRUE(peer.WaitForScriptDone());
}

TEST_F(DrvJuvet2MirrorDeviceTest, ArchiveVersions) {
    mirror->SetLogicalChannel(3);
    const std::vector<BYTE> current = Store(*mirror);
    // The record starts with its version as a four-byte number, low byte first, so changing this
    // one byte changes the version.
    ASSERT_EQ(current[0], 1);
    CDrvJuvet2MirrorDevice copy;
    Load(copy, current);
    // The copy was made outside the container and is put into it before its board is compared.
    copy.SetContainer(&container);
    EXPECT_EQ(copy.GetName(), CString(L"SP Mirror 3 (Juvet2)"));
    EXPECT_EQ(copy.GetChannelNumber(), 3);
    EXPECT_EQ(copy.GetBoard(), board);
    EXPECT_EQ(Store(copy), current);

    // The last four bytes are the logical channel, which version 0 does not have. The copy still
    // holds channel 3 from the first load, so the 0 below shows that loading resets it.
    std::vector<BYTE> older(current.begin(), current.end() - 4);
    older[0] = 0;
    Load(copy, older);
    EXPECT_EQ(copy.GetChannelNumber(), 0);

    std::vector<BYTE> unknown = current;
    unknown[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(copy, unknown); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
