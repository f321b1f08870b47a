/*
 * Checks two pinhole drivers against a scripted serial peer that stands for their micro-controller
 * board. A test queues the commands it expects together with the replies, calls the driver, and
 * then asks the peer whether the script was used up. SetUp links both drivers to one board but
 * starts neither, so tests can look at the uninitialized state first. The two Initialize helpers
 * play the start-up dialogue, and a command must be queued before the call that sends it.
 */
#include "drivers/peripherals/DrvJuvetPinhole.h"

#include "drivers/scanhead/core/CalibrationPointArray.h"
#include "drivers/transport/tests/SerialTestSupport.h"
#include "foundation/LMessageManager.h"

namespace {

class DrvJuvetPinholeTest : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        board = Add<CDrvV24MicroControllerBase>();
        board->SetPort(port);
        board->SetBusyWaitTime(0);
        juvet1 = Add<CDrvJuvet1Pinhole>();
        juvet1->SetBoard(board);
        juvet2 = Add<CDrvJuvet2Pinhole>();
        juvet2->SetBoard(board);
    }

    void InitializeJuvet1() {
        peer.Expect("ayt\r", "ayt\r\n\x1a");
        ExpectBoardPlain(peer, "iph");
        juvet1->Initialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
    }

    // The board reports the states of the motstat line, the pinhole's at index 15.
    void InitializeJuvet2(const std::string& states = "1111111111111111") {
        peer.Expect("ayt\r", "ayt\r\n\x1a");
        ExpectBoardPlain(peer, "is 15");
        // The second number is a span and the fourth a step size: the driver reports 10 + 200 =
        // 210 as its highest position and 2e-05 + 200 * 0.0006 = 0.12002 as the physical maximum.
        ExpectBoardPlain(peer, "ranged 15", "10 200 2e-05 0.0006");
        ExpectStat(peer);
        ExpectBoardEchoed(peer, "motstat", "MOTSTAT  " + states);
        juvet2->Initialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
    }

    static const CLMessageBase* LastMessage() {
        return CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    }

    CDrvV24MicroControllerBase* board = nullptr;
    CDrvJuvet1Pinhole* juvet1 = nullptr;
    CDrvJuvet2Pinhole* juvet2 = nullptr;
};

TEST_F(DrvJuvetPinholeTest, BothAreCreatedByClassNameAndNamedForTheirBoard) {
    for (const char* name : {"CDrvJuvet1Pinhole", "CDrvJuvet2Pinhole"}) {
        const CRuntimeClass* type = CRuntimeClass::FromName(name);
        ASSERT_NE(type, nullptr) << name;
        CDeviceOwner created(static_cast<CDevice*>(type->CreateObject()));
        EXPECT_NE(dynamic_cast<IDrvLinearDevice*>(created.get()), nullptr) << name;
    }
    EXPECT_EQ(juvet1->GetName(), CString(L"Pinhole (Juvet1)"));
    EXPECT_EQ(juvet2->GetName(), CString(L"Pinhole (Juvet2)"));
}

TEST_F(DrvJuvetPinholeTest, Juvet1HasAFixedRangeAndMovesFromTheOtherEnd) {
    // -1 marks a range that is not there yet; it applies to device and physical limits alike.
    EXPECT_EQ(juvet1->GetDevMin(), -1);
    EXPECT_EQ(juvet1->GetDevMax(), -1);
    EXPECT_EQ(juvet1->GetPhysicalMin(), -1.0);
    EXPECT_EQ(juvet1->GetPhysicalMax(), -1.0);
    EXPECT_FALSE(juvet1->IsReady(0));
    EXPECT_EQ(ErrorOf([&] { juvet1->GetPosition(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { juvet1->MoveTo(3); })->code, E_HW_PERFORMACTIONERROR);

    InitializeJuvet1();
    // The start values differ from the expected results and from the -1 of a missing range, so a
    // getter that writes nothing is noticed.
    LONG devMin = -2;
    LONG devMax = -2;
    double min = 0.0;
    double max = 0.0;
    EXPECT_EQ(juvet1->get_PositionDevMin(&devMin), S_OK);
    EXPECT_EQ(juvet1->get_PositionDevMax(&devMax), S_OK);
    EXPECT_EQ(juvet1->get_PositionMin(&min), S_OK);
    EXPECT_EQ(juvet1->get_PositionMax(&max), S_OK);
    EXPECT_EQ(devMin, 0);
    EXPECT_EQ(devMax, 255);
    EXPECT_DOUBLE_EQ(min, 2e-05);
    EXPECT_NEAR(max, 0.0006, 1e-15);
    EXPECT_EQ(juvet1->GetUnit(), CString(L"m"));
    EXPECT_TRUE(juvet1->IsReady(0));
    EXPECT_EQ(juvet1->GetDeviceState(), CDrvMicroControllerDevice::kStateIdle);

    // The driver sends 255 minus the position, so 0 goes out as 255 and 255 as 0, while
    // GetPosition keeps answering in the caller's direction.
    for (const auto& [position, command] : {std::pair{0, "sph 255"}, std::pair{255, "sph 0"}}) {
        ExpectBoardPlain(peer, command);
        juvet1->MoveTo(position);
        EXPECT_TRUE(peer.WaitForScriptDone());
        EXPECT_EQ(juvet1->GetPosition(), position);
    }

    juvet1->DeInitialize();
    EXPECT_EQ(juvet1->GetDevMax(), -1);
    EXPECT_EQ(juvet1->GetPhysicalMax(), -1.0);
    EXPECT_EQ(juvet1->GetDeviceState(), CDrvMicroControllerDevice::kStateUninitialized);
}

TEST_F(DrvJuvetPinholeTest, AFailedStartLeavesTheErrorFlagAndNoRange) {
    peer.Expect("ayt\r", "ayt\r\n\x1a");
    peer.Expect("iph\r", "iph\r\nERROR\r\n\r\n\x1a");
    EXPECT_TRUE(ErrorOf([&] { juvet1->Initialize(); }).has_value());
    EXPECT_TRUE(juvet1->HasError());
    EXPECT_FALSE(juvet1->IsInitialized());
    EXPECT_EQ(juvet1->GetDevMax(), -1);
}

TEST_F(DrvJuvetPinholeTest, Juvet2ReadsItsRangeAndWarnsOfAFailedMotorStart) {
    // The last character, at index 15, is e. The driver takes this as a failed motor start, logs a
    // message and still counts as initialized; it does not throw.
    InitializeJuvet2("111111111111111e");
    EXPECT_TRUE(juvet2->IsInitialized());
    ASSERT_NE(LastMessage(), nullptr);
    EXPECT_EQ(LastMessage()->GetCode(), E_PHD_MC_MOTORINITERROR);
    EXPECT_EQ(juvet2->GetDevMin(), 10);
    EXPECT_EQ(juvet2->GetDevMax(), 210);
    EXPECT_DOUBLE_EQ(juvet2->GetPhysicalMin(), 2e-05);
    EXPECT_DOUBLE_EQ(juvet2->GetPhysicalMax(), 2e-05 + 200 * 0.0006);

    // Unlike the first driver, this one sends the position unreversed.
    ExpectBoardPlain(peer, "pa 15 120");
    juvet2->MoveTo(120);
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(juvet2->GetPosition(), 120);

    // With b at index 15 the pinhole is busy, with 1 it is ready.
    ExpectBoardEchoed(peer, "motstat", "MOTSTAT  111111111111111b");
    BSTR state = nullptr;
    EXPECT_EQ(juvet2->get_DeviceState(&state), S_OK);
    EXPECT_EQ(platform::BstrToWide(state), L"busy");
    SysFreeString(state);
    ExpectBoardEchoed(peer, "motstat", "MOTSTAT  1111111111111111");
    EXPECT_TRUE(juvet2->IsReady(0));
    ExpectStat(peer);
    EXPECT_TRUE(juvet2->IsReady(1000));
    EXPECT_TRUE(peer.WaitForScriptDone());
}

TEST_F(DrvJuvetPinholeTest, Juvet2PhysicalRangeAndCalibrationPoints) {
    LONG first = -5;
    LONG range = -5;
    float physicalFirst = -5.0f;
    float physicalLast = -5.0f;
    // Before the start the call reports success yet leaves the first position untouched, so -5
    // survives.
    EXPECT_TRUE(juvet2->GetPhysicalRange(first, range, physicalFirst, physicalLast));
    EXPECT_EQ(first, -5);
    CCalibrationPointArray points;
    EXPECT_EQ(juvet2->GetCalibrationPoints(points), -1);

    InitializeJuvet2();
    ExpectBoardEchoed(peer, "physranged 15", "10 200 0.00002 0.0006");
    EXPECT_TRUE(juvet2->GetPhysicalRange(first, range, physicalFirst, physicalLast));
    EXPECT_EQ(first, 10);
    // 189 is 200 - 10 - 1, so the second number is not used as a span here as it is in the ranged
    // reply.
    EXPECT_EQ(range, 189);
    EXPECT_FLOAT_EQ(physicalFirst, 2e-05f);
    EXPECT_FLOAT_EQ(physicalLast, 0.0006f);

    // The first number is the count of points to fetch, the second the value the call returns.
    ExpectBoardEchoed(peer, "getnumcalpt 15", "3 8");
    for (int index = 0; index < 3; ++index)
        ExpectBoardEchoed(peer, "getcalpt 15 " + std::to_string(index), std::to_string(100 * index) + " 0.1");
    // Two entries already in the array show how it is filled: the size grows by three to 5, while
    // the fetched points go in from index 0, so index 2 holds 100 * 2 = 200.
    points.SetSize(2);
    EXPECT_EQ(juvet2->GetCalibrationPoints(points), 8);
    EXPECT_TRUE(peer.WaitForScriptDone());
    ASSERT_EQ(points.GetSize(), 5);
    EXPECT_EQ(points[2].m_lPosition, 200);
    // The value passes through a float, so it equals 0.1f widened to double and not 0.1.
    EXPECT_EQ(points[2].m_dValue, double(0.1f));

    // A count that does not parse or that no board keeps reads no point.
    for (const char* count : {"x", "-1 8", "256 8"}) {
        ExpectBoardEchoed(peer, "getnumcalpt 15", count);
        CCalibrationPointArray none;
        EXPECT_EQ(juvet2->GetCalibrationPoints(none), -1) << count;
        EXPECT_TRUE(peer.WaitForScriptDone());
        EXPECT_EQ(none.GetSize(), 0) << count;
    }

    ExpectBoardEchoed(peer, "setcalpt 15 2 1200 0.000100");
    juvet2->SetCalibrationPoint(2, CCalibrationPoint{1200, 0.0001});
    ExpectBoardEchoed(peer, "clrcalpt 15 4");
    juvet2->ClearCalibrationPoint(4);
    ExpectStat(peer);
    ExpectBoardEchoed(peer, "insmot 15");
    juvet2->InsertMotor();
    EXPECT_TRUE(peer.WaitForScriptDone());
}

TEST_F(DrvJuvetPinholeTest, ArchivesHoldVersionZeroAndTheBoard) {
    for (CDrvMicroControllerDevice* pinhole :
         {static_cast<CDrvMicroControllerDevice*>(juvet1), static_cast<CDrvMicroControllerDevice*>(juvet2)}) {
        std::vector<BYTE> bytes = Store(*pinhole);
        EXPECT_EQ(bytes[0], 0);
        CDeviceOwner copy(static_cast<CDevice*>(pinhole->GetRuntimeClass()->CreateObject()));
        auto* loaded = static_cast<CDrvMicroControllerDevice*>(copy.get());
        Load(*loaded, bytes);
        // The board is looked up through the container, so this must come before GetBoard.
        loaded->SetContainer(&container);
        EXPECT_EQ(loaded->GetBoard(), board);

        // The first byte is the low byte of the version; 1 is above the one known version, 0, and
        // is refused.
        bytes[0] = 1;
        EXPECT_EQ(ErrorOf([&] { Load(*loaded, bytes); })->code, E_HW_INVALIDMACHINEDAT);
    }
}

} // namespace
