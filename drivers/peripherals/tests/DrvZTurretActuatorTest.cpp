/*
 * Tests the driver of the first Z box, whose protocol consists of five-digit command numbers: the
 * box repeats the number and appends a value where there is one. As in the tests of the second
 * box, replies are queued on a scripted peer before the call and the bytes after a mark are
 * compared. Moves, position readings and failures go through the Z side, while the turret side
 * only checks and keeps settings. Travel, conversions and the stored record are tested without a
 * started box.
 */
#include "drivers/peripherals/DrvZTurretActuator.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/ZPositionerInfo.h"
#include "drivers/peripherals/tests/ZTurretActuatorFixture.h"
#include "platform/classlib/Archive.h"

#include <gtest/gtest.h>

using peripherals::testing::ZDrivePositionRecorder;
using peripherals::testing::ZTurretActuatorTest;

namespace {

class DrvZTurretActuatorTest : public ZTurretActuatorTest {
protected:
    void SetUp() override {
        ZTurretActuatorTest::SetUp();
        box = AddBox<CDrvZTurretActuator>();
    }
    // Command 50019 opens the exchange and needs only its echo, then 50008 reads the position. The
    // value follows the echo without a separator, so position 0 arrives as "500080".
    void Start(const std::string& position = "0") {
        peer.Expect("50019\r", "50019\r");
        peer.Expect("50008\r", "50008" + position + "\r");
        box->Initialize();
        ASSERT_TRUE(box->IsInitialized());
        ASSERT_TRUE(peer.WaitForScriptDone());
    }

    CDrvZTurretActuator* box = nullptr;
};

TEST_F(DrvZTurretActuatorTest, BothBoxesAreCreatedByTheirClassNamesAsZDriveAndTurret) {
    // The cast checks below matter because callers create the box by name and then reach its two
    // sides through these interfaces.
    for (const wchar_t* name : {L"CDrvZTurretActuator", L"CDrvZTurretActuator2"}) {
        const CDeviceOwner device = CreateDeviceClassRegistry().CreateDevice(name);
        ASSERT_TRUE(device) << CString(name).ToUtf8();
        EXPECT_EQ(device->GetClassName(), name);
        EXPECT_TRUE(dynamic_cast<IDrvZDriveDevice*>(device.get()));
        EXPECT_TRUE(dynamic_cast<IDrvTurretDevice*>(device.get()));
    }
}

TEST_F(DrvZTurretActuatorTest, ANewBoxIsNamedAfterItsDescription) {
    EXPECT_EQ(box->GetName(), L"PFN 1000 (Ctrl)");
    EXPECT_EQ(box->GetDescription(), L"PFN 1000");
    EXPECT_EQ(Z(*box).GetMinPosition(), -250000);
    EXPECT_EQ(Z(*box).GetMaxPosition(), 250000);
    EXPECT_EQ(Turret(*box).GetHoleCount(), 6);
}

TEST_F(DrvZTurretActuatorTest, MovesAreSentAsNumbersWithinTheTravel) {
    Start();
    size_t mark = peer.Received().size();
    peer.Expect("50001-250000\r", "50001\r");
    EXPECT_EQ(Z(*box).SetPosition(-250000, false, false), -250000);
    EXPECT_EQ(SentSince(mark), "50001-250000\r");

    mark = peer.Received().size();
    // The range is checked before sending. The text lists the name, the requested position and
    // both limits, and the record further down shows only the 50008 that follows.
    const auto refused = ErrorOf([&] { Z(*box).SetPosition(250001, true, true); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(refused->text, L"PFN 1000 (Ctrl) Position 250001 -250000 250000");
    // Echo 50008 followed by the value 1.
    peer.Expect("50008\r", "500081\r");
    EXPECT_EQ(Z(*box).GetPosition(), 1);
    EXPECT_EQ(SentSince(mark), "50008\r");
}

TEST_F(DrvZTurretActuatorTest, ARelativeMoveStopsAtTheEndOfTheTravelAndPublishesWhereItGoes) {
    Start();
    // Has to exist before the move, since it collects the positions that are published while it
    // runs.
    ZDrivePositionRecorder positions;
    // The driver reads the position first and adds the distance: 249500 + 1000 = 250500, which is
    // cut back to the end of the travel at 250000. An absolute move that far would be refused
    // instead.
    peer.Expect("50008\r", "50008249500\r");
    peer.Expect("50001250000\r", "50001\r");
    EXPECT_EQ(Z(*box).MoveRelative(1000), 250000);
    ASSERT_EQ(positions.received.size(), 1u);
    const TM_HW_ZDrivePosition& moved = positions.received.front();
    // A unit is 0.1 µm, so 250000 units are 0.025 m.
    EXPECT_DOUBLE_EQ(moved.GetPosition(), 0.025);
    EXPECT_EQ(moved.GetReachedPosition(), 250000);
    EXPECT_TRUE(moved.IsReached());
    EXPECT_EQ(moved.GetMode(), 1);
}

TEST_F(DrvZTurretActuatorTest, AWrongEchoIsAnErrorAndTheNextCommandStillGoesThrough) {
    Start();
    // The reply repeats another command number, so it cannot belong to this question. The error
    // text names the number sent and the number received.
    peer.Expect("50008\r", "50009123\r");
    const auto wrong = ErrorOf([&] { Z(*box).GetPosition(); });
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->code, E_PHD_TOVARO_COMMANDERROR);
    EXPECT_EQ(wrong->text, L"50008 50009");
    // The lock was given back.
    peer.Expect("50008\r", "50008-77\r");
    EXPECT_EQ(Z(*box).GetPosition(), -77);
}

TEST_F(DrvZTurretActuatorTest, APositionReplyThatIsNoNumberIsAnErrorAndNothingMoves) {
    Start();
    // The first two replies repeat the command correctly and fail as numbers, the third is too
    // short to be the echo; hence the two different codes.
    for (const std::string reply : {"50008\r", "50008abc\r", "5000\r"}) {
        const size_t mark = peer.Received().size();
        peer.Expect("50008\r", reply);
        const auto error = ErrorOf([&] { Z(*box).MoveRelative(10); });
        ASSERT_TRUE(error) << reply;
        EXPECT_EQ(error->code, reply == "5000\r" ? E_PHD_TOVARO_COMMANDERROR : E_HW_V24_COMMUNICATION);
        // Only the question went out. A relative move without a known starting point must not send
        // a target.
        EXPECT_EQ(SentSince(mark), "50008\r");
    }
    // 3000000 is a proper number but lies outside the travel, so it is a range error and not a
    // communication error.
    peer.Expect("50008\r", "500083000000\r");
    EXPECT_EQ(ErrorOf([&] { Z(*box).GetPosition(); })->code, E_VAL_OUTOFRANGE);
}

TEST_F(DrvZTurretActuatorTest, AFailedStartLeavesTheBoxDownWithItsErrorFlag) {
    // The very first echo is wrong, so the start ends there and the position is not asked for.
    peer.Expect("50019\r", "50018\r");
    EXPECT_EQ(ErrorOf([&] { box->Initialize(); })->code, E_PHD_TOVARO_COMMANDERROR);
    EXPECT_FALSE(box->IsInitialized());
    EXPECT_TRUE(box->HasError());
    EXPECT_EQ(box->GetState(), 53);
    // Down, the box refuses to talk.
    EXPECT_EQ(ErrorOf([&] { Z(*box).GetPosition(); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvZTurretActuatorTest, TheTurretSideChecksTheHoleAndSendsNothing) {
    Start();
    const size_t mark = peer.Received().size();
    // Six holes are numbered 0 to 5. A valid number is accepted without effect: the position stays
    // at -1 and nothing is sent, as the turret is turned by hand.
    Turret(*box).SetPosition(5);
    const auto refused = ErrorOf([&] { Turret(*box).SetPosition(6); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(refused->text, L"PFN 1000 (Ctrl) Turn 6 0 5");
    EXPECT_EQ(Turret(*box).GetPosition(), -1);
    EXPECT_TRUE(Turret(*box).IsManual());
    EXPECT_EQ(peer.Received().size(), mark);

    EXPECT_TRUE(Turret(*box).GetLampManagement());
    Turret(*box).SetLampManagement(false);
    EXPECT_FALSE(Turret(*box).GetLampManagement());
}

TEST_F(DrvZTurretActuatorTest, ConversionsRoundHalfUpTowardZeroWithinTheTravel) {
    // 12.3 µm are 123 units. Half a unit is added before cutting toward zero, so the negative
    // value becomes -123 + 0.5 = -122.5 and ends at -122.
    EXPECT_EQ(Z(*box).MicronsToControl(0.0000123, true), 123);
    EXPECT_EQ(Z(*box).MicronsToControl(-0.0000123, true), -122);
    // 0.03 m would be 300000 units, beyond the travel of 250000.
    EXPECT_EQ(ErrorOf([&] { Z(*box).MicronsToControl(0.03, true); })->code, E_VAL_OUTOFRANGE);
    EXPECT_DOUBLE_EQ(Z(*box).ControlToMicrons(123, true), 123e-7);
    EXPECT_EQ(ErrorOf([&] { Z(*box).ControlToMicrons(-250001, true); })->code, E_VAL_OUTOFRANGE);
    // The box keeps no direction of its own.
    Z(*box).SetDirection(true);
    EXPECT_DOUBLE_EQ(Z(*box).ControlToMicrons(123, true), 123e-7);
}

TEST_F(DrvZTurretActuatorTest, TheStateRecordHoldsTheAbsolutePositionOnly) {
    Start();
    peer.Expect("50008\r", "500081000\r");
    SZPositionerInfo status;
    Z(*box).GetZWideStatus(status, true);
    // The order is upper limit, lower limit, two entries of -1, then the absolute position. The
    // lengths repeat this in metres, so 1000 units appear as 1000e-7.
    EXPECT_EQ(status.positions, (std::array<LONG, 6>{250000, -250000, -1, -1, 1000, 0}));
    EXPECT_EQ(status.flags, (std::array<BYTE, 4>{1, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(status.lengths[0], 0.025);
    EXPECT_DOUBLE_EQ(status.lengths[1], -0.025);
    EXPECT_DOUBLE_EQ(status.lengths[2], -1.0);
    EXPECT_DOUBLE_EQ(status.lengths[4], 1000e-7);
    EXPECT_EQ(status.unit, L"m");
    EXPECT_EQ(status.kind, 1);
}

TEST_F(DrvZTurretActuatorTest, TheArchiveKeepsTravelStepSizeAndHolesAndRebuildsTheKnobTable) {
    box->SetSlotCount(4);
    box->SetPosDevMax(1000);
    box->SetStepSize(1e-6);
    CDrvZTurretActuator copy;
    Load(copy, Store(*box));
    EXPECT_EQ(Turret(copy).GetHoleCount(), 4);
    EXPECT_EQ(Z(copy).GetMaxPosition(), 1000);
    EXPECT_DOUBLE_EQ(Z(copy).GetStepMicrons(), 1e-6);
    // The table is not compared with a stored one: its five entries follow from the step size of
    // 1e-6 that was loaded.
    ASSERT_EQ(copy.GetSelectivityArray()->GetSize(), 5);
    EXPECT_EQ(copy.GetSelectivityArray()->GetAt(0).text, L"10.0µm per turn");
    // Changing the automatic mode rewrites the last entry in place, both its text and its number
    // of steps.
    copy.SetAutomaticMode(4);
    EXPECT_EQ(copy.GetSelectivityArray()->GetAt(4).text, L"Automatic (SC)");
    EXPECT_EQ(copy.GetSelectivityArray()->GetAt(4).steps, 15);

    // Version 0 has no holes.
    std::vector<BYTE> old = Store(*box);
    // The hole count is the last four bytes, so cutting them off and setting the version to 0
    // gives an old record. The holes fall back to 6 although the box has 4, while the travel is
    // still read.
    old[0] = 0;
    old.resize(old.size() - 4);
    CDrvZTurretActuator fromOld;
    Load(fromOld, old);
    EXPECT_EQ(Turret(fromOld).GetHoleCount(), 6);
    EXPECT_EQ(Z(fromOld).GetMaxPosition(), 1000);

    std::vector<BYTE> later = Store(*box);
    later[0] = 2;
    CDrvZTurretActuator refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, later); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
