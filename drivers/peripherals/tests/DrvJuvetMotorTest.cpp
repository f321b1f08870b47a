/*
 * Tests the two filter wheel motor drivers against a scripted board, where each expected request
 * and its reply are laid down before the driver is called. The device number picks the wheel, and
 * with it the name, the highest position and the motor addressed in each command. Initialisation
 * asks the motor's state and then moves the wheel to position 0, so a script for Initialize ends
 * with that move unless the motor has failed. The drivers part ways at the lens wheel, number 1,
 * which one moves by step offsets and the other by position. Calibration points, the physical
 * range and the nested archive records complete the tests.
 */
#include "drivers/peripherals/DrvJuvetMotor.h"

#include "drivers/peripherals/tests/JuvetBoardTest.h"
#include "drivers/scanhead/core/CalibrationPointArray.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/MessageBoxRecorder.h"

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

// Every board motor idle but the one at the index, whose state character is given.
std::string StatesWith(LONG index, char state) {
    // There is one character for each of sixteen motors, so the index must lie between 0 and 15.
    // StatesWith(1, 'u') gives "1u11111111111111".
    std::string states(16, '1');
    states[size_t(index)] = state;
    return states;
}

// Both motors share one board and start without a device number, so each test picks its own wheel,
// and the first Initialize brings up the board.
class DrvJuvetMotorTest : public JuvetBoardTest {
protected:
    void SetUp() override {
        JuvetBoardTest::SetUp();
        juvet1 = Add<CDrvJuvet1Motor>();
        juvet1->SetBoard(board);
        juvet2 = Add<CDrvJuvet2Motor>();
        juvet2->SetBoard(board);
    }

    // The board greets, reports the motor's state and takes the move to position 0 by wheel position;
    // a Juvet2 lens wheel's state is asked again before the move.
    template <class I> void InitializeWheel(TJuvetMotor<I>& motor, LONG number, bool asksLensState = false) {
        // The number has to be set first, since Initialize refuses to run without it and the
        // commands carry it.
        motor.SetDeviceType(number);
        ExpectGreeting();
        ExpectStates(StatesWith(number, '1'));
        ExpectStat(peer);
        if (asksLensState)
            ExpectStates(StatesWith(number, '1'));
        ExpectBoardEchoed(peer, "fa " + std::to_string(number) + " 0");
        motor.Initialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
        ASSERT_TRUE(motor.IsInitialized());
    }

    CDrvJuvet1Motor* juvet1 = nullptr;
    CDrvJuvet2Motor* juvet2 = nullptr;
};

TEST_F(DrvJuvetMotorTest, CreatedByClassNameWithTheirInterfaces) {
    for (const char* name : {"CDrvJuvet1Motor", "CDrvJuvet2Motor"}) {
        const CRuntimeClass* type = CRuntimeClass::FromName(name);
        ASSERT_NE(type, nullptr) << name;
        CDeviceOwner created(static_cast<CDevice*>(type->CreateObject()));
        EXPECT_NE(dynamic_cast<IDrvLinearDevice*>(created.get()), nullptr) << name;
        EXPECT_NE(dynamic_cast<IDrvDeviceInfo*>(created.get()), nullptr) << name;
    }
    // The Juvet2 motor also answers to the interface its own extends.
    for (const IID& iid : {IID_IDrvJuvet1Motor, IID_IDrvJuvet2Motor}) {
        IDispatch* dispatch = nullptr;
        ASSERT_EQ(juvet2->GetDispatch()->QueryInterface(iid, reinterpret_cast<void**>(&dispatch)), S_OK);
        // QueryInterface has added a reference, which has to be given back here.
        dispatch->Release();
    }
}

TEST_F(DrvJuvetMotorTest, TheDeviceNumberChoosesTheWheelFromTheTable) {
    struct Case {
        LONG number;
        const wchar_t* juvet1;
        LONG positionMax;
        LONG kind;
        LONG channel;
    };
    // Wheels that come in pairs report their channel, 1 or 2, and the others -1. Reserved numbers
    // have no positions beyond 0, though number 12 still has a kind. Number 16 lies past the
    // table: it is accepted with S_OK and shows only in the name.
    for (const Case& wheel :
         {Case{1, L"UV Lens FW (Juvet1)", 2, 30, -1}, Case{2, L"Barrier FW #1 (Juvet1)", 7, 80, 1},
          Case{3, L"reserved (Juvet1)", 0, 0, -1},
          Case{9, L"Detection Beam Splitter FW #2 (Juvet1)", 5, 60, 2},
          Case{12, L"reserved (Juvet1)", 0, 70, -1}, Case{16, L"unknown motor number (Juvet1)", 0, 0, -1}}) {
        EXPECT_EQ(juvet1->put_DeviceType(wheel.number), S_OK);
        EXPECT_EQ(juvet1->GetName(), CString(wheel.juvet1));
        EXPECT_EQ(juvet1->GetDevMin(), 0) << wheel.number;
        EXPECT_EQ(juvet1->GetDevMax(), wheel.positionMax) << wheel.number;
        EXPECT_EQ(juvet1->GetDeviceKind(), wheel.kind) << wheel.number;
        EXPECT_EQ(juvet1->GetDeviceIndex(), wheel.channel) << wheel.number;
    }
    juvet2->SetDeviceType(1);
    EXPECT_EQ(juvet2->GetName(), CString(L"UV Lens FW (Juvet2)"));

    // The automation members, late-bound.
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(juvet2->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(PutProperty(dispatch.Get(), u"DeviceType", COleVariant(LONG(7))).hr, S_OK);
    EXPECT_EQ(juvet2->GetName(), CString(L"Excitation FW Visible (Juvet2)"));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PositionMax").result.lVal, 7);
    // Lens offsets count from zero, so the property ending in Pos1 is the second one, at index 1.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"UVLensOffsetPos1", COleVariant(LONG(450))).hr, S_OK);
    EXPECT_EQ(juvet2->GetUvLensOffset(1), 450);

    VARIANT answer;
    EXPECT_EQ(juvet1->get_DeviceType_Choices(&answer), S_OK);
    const auto choices = Choices(answer);
    // The choices cover the whole table, reserved entries included, and each value is the device
    // number itself. The names come without the suffix that GetName adds.
    ASSERT_EQ(choices.size(), 16u);
    EXPECT_EQ(choices[0], std::pair(CString(L"Excitation Beam Splitter FW"), LONG(0)));
    EXPECT_EQ(choices[15], std::pair(CString(L"reserved"), LONG(15)));
}

TEST_F(DrvJuvetMotorTest, AMotorWithoutNumberSendsNothing) {
    // The state reads 93 here, 94 once a wheel is initialised and 95 after the board has reported
    // a failed motor.
    EXPECT_EQ(juvet1->GetState(), 93);
    ExpectGreeting();
    // The board is brought up before the number is checked, so the greeting is still exchanged,
    // but no motor command follows.
    EXPECT_EQ(ErrorOf([&] { juvet1->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_FALSE(juvet1->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { juvet1->MoveTo(0); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvJuvetMotorTest, AWheelKeepsThePositionItWasSent) {
    InitializeWheel(*juvet1, 0);
    EXPECT_EQ(juvet1->GetState(), 94);
    EXPECT_EQ(juvet1->GetPosition(), 0);
    ExpectStat(peer);
    ExpectBoardEchoed(peer, "fa 0 4");
    juvet1->MoveTo(4);
    EXPECT_TRUE(peer.WaitForScriptDone());
    // Read back without asking the board.
    EXPECT_EQ(juvet1->GetPosition(), 4);

    // The stat exchange comes before the range check, so even a refused move needs one in the
    // script. Wheel 0 takes position 4 but not 5.
    ExpectStat(peer);
    const auto refused = ErrorOf([&] { juvet1->MoveTo(5); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(peer.Received().find("fa 0 5"), std::string::npos);
    // The failed move forgets the position: the board is asked, and its answer is not kept.
    for (const auto& [payload, position] : {std::pair{"3", 3}, std::pair{"?", -1}}) {
        ExpectBoardEchoed(peer, "getfilter 0", payload);
        EXPECT_EQ(juvet1->GetPosition(), position) << payload;
        EXPECT_TRUE(peer.WaitForScriptDone());
    }

    // With no time to wait, IsReady looks at this motor's own state character.
    ExpectStates(StatesWith(0, 'b'));
    EXPECT_FALSE(juvet1->IsReady(0));
    ExpectStates(StatesWith(0, '1'));
    EXPECT_TRUE(juvet1->IsReady(0));
    // Given a time to wait, it goes by a stat exchange instead of the state characters.
    ExpectStat(peer);
    EXPECT_TRUE(juvet1->IsReady(1000));
    ExpectStates(StatesWith(0, 'e'));
    BSTR state = nullptr;
    EXPECT_EQ(juvet1->get_MotorState(&state), S_OK);
    EXPECT_EQ(platform::BstrToWide(state), L"initialization error");
    SysFreeString(state);
    EXPECT_TRUE(peer.WaitForScriptDone());
}

TEST_F(DrvJuvetMotorTest, Juvet1MovesTheUvLensWheelToItsStepOffsets) {
    juvet1->SetDeviceType(1);
    // Position p gets the offset 100 * (p + 1), so each move can be told from its command:
    // position 0 sends "pa 1 100" and position 2 sends "pa 1 300".
    for (LONG position = 0; position < 3; ++position)
        juvet1->SetUvLensOffset(position, 100 * (position + 1));
    ExpectGreeting();
    // Initialize asks the state once; the rest is an ordinary move to position 0, made up of stat,
    // states, stat and the "pa" command.
    ExpectStates(StatesWith(1, '1'));
    ExpectStat(peer);
    ExpectStates(StatesWith(1, '1'));
    ExpectStat(peer);
    ExpectBoardEchoed(peer, "pa 1 100");
    juvet1->Initialize();
    ASSERT_TRUE(peer.WaitForScriptDone());

    // A wheel the board reports uninitialised is started first.
    ExpectStat(peer);
    ExpectStates(StatesWith(1, 'u'));
    ExpectStat(peer);
    // The start is enclosed by stat exchanges. The move then continues with its own stat, as it
    // does for a wheel that was ready.
    ExpectBoardPlain(peer, "is 1");
    ExpectStat(peer);
    ExpectStat(peer);
    ExpectBoardEchoed(peer, "pa 1 300");
    juvet1->MoveTo(2);
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(juvet1->GetPosition(), 2);

    // Only three offsets exist, so position 3 is refused after the first stat, before the wheel's
    // state is asked.
    ExpectStat(peer);
    EXPECT_EQ(ErrorOf([&] { juvet1->MoveTo(3); })->code, E_VAL_OUTOFRANGE);
    // The refused move has dropped the known position, so the board has to be asked again.
    ExpectBoardEchoed(peer, "getfilter 1", "2");
    EXPECT_EQ(juvet1->GetPosition(), 2);
    EXPECT_TRUE(peer.WaitForScriptDone());
}

TEST_F(DrvJuvetMotorTest, AMotorTheBoardReportsFailedIsACriticalErrorShown) {
    // The recorder has to exist before Initialize, which shows the box during the call.
    platform::testing::MessageBoxRecorder boxes;
    juvet1->SetDeviceType(4);
    ExpectGreeting();
    ExpectStates(StatesWith(4, 'e'));
    // Initialize returns normally here; the failure is seen through HasError and the state, not as
    // an exception.
    juvet1->Initialize();
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_TRUE(juvet1->HasError());
    EXPECT_EQ(juvet1->GetState(), 95);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Critical Quorvel Error");
    // No move was sent.
    EXPECT_EQ(peer.Received().find("fa "), std::string::npos);
}

TEST_F(DrvJuvetMotorTest, Juvet2MovesTheLensWheelByPosition) {
    InitializeWheel(*juvet2, 1, true);
    // The first pass starts an uninitialised wheel, the second finds it ready. The second also
    // asks for the position the wheel already has, and the command is sent all the same.
    for (const char state : {'u', '1'}) {
        ExpectStat(peer);
        ExpectStates(StatesWith(1, state));
        if (state == 'u') {
            ExpectStat(peer);
            ExpectBoardPlain(peer, "is 1");
            ExpectStat(peer);
        }
        ExpectBoardEchoed(peer, "fa 1 2");
        juvet2->MoveTo(2);
        EXPECT_TRUE(peer.WaitForScriptDone()) << state;
    }
    EXPECT_EQ(juvet2->GetPosition(), 2);
}

TEST_F(DrvJuvetMotorTest, Juvet2CalibrationPointsAndPhysicalRange) {
    CCalibrationPointArray points;
    // Without a device number the result is -1, and no request is scripted because the board must
    // not be asked.
    EXPECT_EQ(juvet2->GetCalibrationPoints(points), -1);
    // The motor configuration goes to the board also before the motor is initialised.
    juvet2->SetDeviceType(2);
    ExpectGreeting();
    // Only the board is brought up here. That is enough for InsertMotor, and the later Initialize
    // of the motor therefore expects no greeting.
    board->Initialize();
    ExpectStat(peer);
    ExpectBoardEchoed(peer, "insmot 2");
    juvet2->InsertMotor();
    ASSERT_TRUE(peer.WaitForScriptDone());

    ExpectStates(StatesWith(2, '1'));
    ExpectStat(peer);
    ExpectBoardEchoed(peer, "fa 2 0");
    juvet2->Initialize();
    ASSERT_TRUE(peer.WaitForScriptDone());
    LONG first = 0;
    LONG range = 0;
    float physicalFirst = 0.0f;
    float physicalLast = 0.0f;
    // The range returned is not the 100 of the reply but 89, which is 100 - 10 - 1.
    ExpectBoardEchoed(peer, "physranged 2", "10 100 0.5 2.5");
    EXPECT_TRUE(juvet2->GetPhysicalRange(first, range, physicalFirst, physicalLast));
    // 0.5 and 2.5 have exact float values, so they can be compared for equality.
    EXPECT_EQ(std::tuple(first, range, physicalFirst, physicalLast), std::tuple(10, 89, 0.5f, 2.5f));

    // The first number is how many points to fetch, one query for each; the second, 7, is what the
    // method returns.
    ExpectBoardEchoed(peer, "getnumcalpt 2", "3 7");
    for (int index = 0; index < 3; ++index)
        ExpectBoardEchoed(peer, "getcalpt 2 " + std::to_string(index),
                          std::to_string(index) + " 0.123456789");
    points.SetSize(2);
    EXPECT_EQ(juvet2->GetCalibrationPoints(points), 7);
    EXPECT_TRUE(peer.WaitForScriptDone());
    ASSERT_EQ(points.GetSize(), 5);
    EXPECT_EQ(points[2].m_lPosition, 2);
    EXPECT_DOUBLE_EQ(points[2].m_dValue, 0.123456789);
    EXPECT_EQ(points[3].m_lPosition, 0);

    // An empty, unreadable or negative count is refused, and so is 256. No point is then asked
    // for, the result is -1 and the array stays empty.
    for (const char* count : {"", "x 7", "-1 7", "256 7"}) {
        ExpectBoardEchoed(peer, "getnumcalpt 2", count);
        CCalibrationPointArray none;
        EXPECT_EQ(juvet2->GetCalibrationPoints(none), -1) << count;
        EXPECT_TRUE(peer.WaitForScriptDone());
        EXPECT_EQ(none.GetSize(), 0) << count;
    }

    // Values are sent with six decimals, whereas a value read from the board keeps all nine digits
    // of 0.123456789.
    ExpectBoardEchoed(peer, "setcalpt 2 1 500 0.250000");
    juvet2->SetCalibrationPoint(1, CCalibrationPoint{500, 0.25});
    ExpectBoardEchoed(peer, "clrcalpt 2 1");
    juvet2->ClearCalibrationPoint(1);
    EXPECT_TRUE(peer.WaitForScriptDone());
}

TEST_F(DrvJuvetMotorTest, ArchiveVersions) {
    juvet1->SetDeviceType(1);
    juvet1->SetUvLensOffset(2, 700);
    const std::vector<BYTE> current = Store(*juvet1);
    ASSERT_EQ(current[0], 1);
    CDrvJuvet1Motor copy;
    Load(copy, current);
    copy.SetContainer(&container);
    EXPECT_EQ(copy.GetDeviceNumber(), 1);
    EXPECT_EQ(copy.GetUvLensOffset(2), 700);
    EXPECT_EQ(copy.GetBoard(), board);
    EXPECT_EQ(Store(copy), current);

    // Version 0 lacks the lens offsets.
    std::vector<BYTE> older(current.begin(), current.end() - 12);
    // The twelve bytes cut off are three offsets of four bytes each. The version has to be lowered
    // with them, or loading would look for the missing offsets.
    older[0] = 0;
    CDrvJuvet1Motor old;
    Load(old, older);
    // The highest position 2 shows that wheel 1 was still read from the shorter record.
    EXPECT_EQ(old.GetDevMax(), 2);
    EXPECT_EQ(old.GetUvLensOffset(2), 0);

    // The Juvet2 record wraps the Juvet1 one.
    std::vector<BYTE> wrapped = ArchiveBytes().Dword(0).Get();
    // The wrapped record is a version of its own followed by the complete Juvet1 record, whose
    // version therefore starts at byte 4.
    wrapped.insert(wrapped.end(), current.begin(), current.end());
    CDrvJuvet2Motor juvet2Copy;
    Load(juvet2Copy, wrapped);
    EXPECT_EQ(juvet2Copy.GetUvLensOffset(2), 700);
    EXPECT_EQ(Store(juvet2Copy), wrapped);

    // Each entry names a motor, a record and the byte to spoil: 0 is the outermost version, and 4
    // in the wrapped record is the inner one. The loop variables are copies, so spoiling one entry
    // leaves current and wrapped intact for the others.
    for (auto [motor, bytes, versionByte] :
         {std::tuple<CDrvMicroControllerDevice*, std::vector<BYTE>, size_t>{&copy, current, 0},
          std::tuple<CDrvMicroControllerDevice*, std::vector<BYTE>, size_t>{&juvet2Copy, wrapped, 0},
          std::tuple<CDrvMicroControllerDevice*, std::vector<BYTE>, size_t>{&juvet2Copy, wrapped, 4}}) {
        bytes[versionByte] = 2;
        EXPECT_EQ(ErrorOf([&] { Load(*motor, bytes); })->code, E_HW_INVALIDMACHINEDAT) << versionByte;
    }
}

} // namespace
