/*
 * Drives a z drive through a scripted serial peer and checks the exact bytes it sends.
 * ExpectCommand queues a command together with the reply code and text that answer it, so the
 * replies must be queued before the drive call that triggers them. Tests of the serial protocol
 * start a stand first. StartAutomatic takes the drive through two starts, because the first one
 * sends nothing. The conversion and archive tests work on drives that were never initialized.
 */
#include "drivers/stand/DrvTovaroZDrive.h"

#include "devices/logical/ZPositionerInfo.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "drivers/stand/tests/TovaroFixture.h"
#include "foundation/LSubscriber.h"
#include "platform/classlib/Archive.h"

#include <gtest/gtest.h>

namespace {

// Stores a copy of each delivered position message. Tests read the list right after the drive call
// without waiting or locking, which relies on direct delivery finishing before that call returns.
struct PositionRecorder : CLSubscriber {
    PositionRecorder() { Subscribe(typeid(TM_HW_ZDrivePosition), kSubscribeDirect); }
    ~PositionRecorder() override { Unsubscribe(typeid(TM_HW_ZDrivePosition)); }
    void OnMessage(CLSubscriptive* message) override {
        // The cast holds because this recorder subscribes to no other message class.
        received.push_back(*static_cast<TM_HW_ZDrivePosition*>(message));
    }
    std::vector<TM_HW_ZDrivePosition> received;
};

class DrvTovaroZDriveTest : public TovaroTest {
protected:
    void SetUp() override {
        TovaroTest::SetUp();
        // The container takes ownership of the new drive; zdrive is a borrowed pointer into the
        // tree.
        zdrive = static_cast<CDrvTovaroZDrive*>(
            container.AddDevice(controller, CDeviceOwner(new CDrvTovaroZDrive)));
        zdrive->SetController(controller);
    }
    // A serial stand whose drive has become Automatic and then started again: referenced, at 0.
    void StartAutomatic() {
        StartStand(3);
        zdrive->Initialize();
        ASSERT_FALSE(zdrive->IsManualControl());
        zdrive->DeInitialize();
        // The reply text 01 means the reference is present, so no 50019 follows. With 00 the drive
        // would send 50019 before asking for its position.
        ExpectCommand("50013", "50013", "01");
        ExpectCommand("50008", "50008", "0");
        zdrive->Initialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
        ASSERT_TRUE(zdrive->IsPositionValid());
    }
    CDrvTovaroZDrive* zdrive = nullptr;
};

TEST_F(DrvTovaroZDriveTest, ANewDriveOnASerialStandSendsNothingAtItsFirstStart) {
    StartStand(2);
    // Bytes are counted from here, so whatever the start of the stand exchanged stays out of the
    // comparison.
    const size_t mark = peer.Received().size();
    zdrive->Initialize();
    EXPECT_TRUE(zdrive->IsInitialized());
    EXPECT_FALSE(zdrive->IsManualControl());
    EXPECT_EQ(peer.Received().size(), mark);
    EXPECT_EQ(zdrive->GetDescription(), L"Tovaro Holvex Z Drive");

    // Automatic now, a later start asks for the reference and runs it when it is missing.
    zdrive->DeInitialize();
    // The reply code 50012 does not match the command, so the drive asks once more. The second
    // answer, 00, makes it run 50019 before it reads the position.
    ExpectCommand("50013", "50012");
    ExpectCommand("50013", "50013", "00");
    ExpectCommand("50019", "50019");
    // A position reply coded 50108 instead of 50008 marks the position as not valid, which is why
    // the move below is refused.
    ExpectCommand("50008", "50108");
    zdrive->Initialize();
    EXPECT_EQ(SentSince(mark), "50013\r50013\r50019\r50008\r");
    EXPECT_FALSE(zdrive->IsPositionValid());
    // Without a valid position a move sends nothing and answers 0.
    EXPECT_EQ(zdrive->SetPosition(100, false, true), 0);
    EXPECT_EQ(SentSince(mark), "50013\r50013\r50019\r50008\r");
}

TEST_F(DrvTovaroZDriveTest, OnAManualStandTheDriveOnlyRemembersPositions) {
    StartStand(0);
    zdrive->Initialize();
    EXPECT_TRUE(zdrive->IsManualControl());
    EXPECT_EQ(zdrive->SetPosition(1234, true, true), 1234);
    EXPECT_EQ(zdrive->GetPosition(), 1234);
    EXPECT_EQ(zdrive->MoveFocusLowering(true), 0);
    // 72001 is the first value above the default maximum of 72000. The range is checked on a
    // manual stand too, although nothing is sent there.
    EXPECT_EQ(ErrorOf([&] { zdrive->SetPosition(72001, false, false); })->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(peer.Received().empty());
}

TEST_F(DrvTovaroZDriveTest, PositionRepliesSetTheValidFlagAndWidenTheTravel) {
    StartAutomatic();
    // The code 50108 clears the valid flag without raising an error, and a later 50008 sets it
    // again.
    ExpectCommand("50008", "50108", "");
    EXPECT_EQ(zdrive->GetPosition(), 0);
    EXPECT_FALSE(zdrive->IsPositionValid());
    // 80000 lies beyond the initial maximum of 72000. The drive accepts the reported position and
    // raises its maximum to match instead of failing.
    ExpectCommand("50008", "50008", "80000");
    EXPECT_EQ(zdrive->GetPosition(), 80000);
    EXPECT_TRUE(zdrive->IsPositionValid());
    EXPECT_EQ(zdrive->GetMaxPosition(), 80000);
    // 50009 is neither of the two accepted position codes, so the read fails with a command error.
    ExpectCommand("50008", "50009", "1");
    EXPECT_EQ(ErrorOf([&] { zdrive->GetPosition(); })->code, E_PHD_TOVARO_COMMANDERROR);
    // A reply that is no number must not become a position to move from.
    const size_t mark = peer.Received().size();
    ExpectCommand("50008", "50008", "xyz");
    EXPECT_EQ(ErrorOf([&] { zdrive->MoveRelative(100); })->code, E_HW_V24_COMMUNICATION);
    // Just the query went out: the failed read ended MoveRelative before it could send a target.
    EXPECT_EQ(SentSince(mark), "50008\r");
}

TEST_F(DrvTovaroZDriveTest, MovesAreSentAndRelativeMovesPublishWhereTheyGo) {
    StartAutomatic();
    size_t mark = peer.Received().size();
    // A move command is 50001 with the target appended, so target 1000 gives 500011000.
    ExpectCommand("500011000", "50001");
    EXPECT_EQ(zdrive->SetPosition(1000, false, true), 1000);
    EXPECT_EQ(SentSince(mark), "500011000\r");

    PositionRecorder positions;
    // 71990 + 100 = 72090 exceeds the travel, so the target is cut to 72000, and that value is
    // sent, returned and published.
    ExpectCommand("50008", "50008", "71990");
    ExpectCommand("5000172000", "50001");
    EXPECT_EQ(zdrive->MoveRelative(100), 72000);
    ASSERT_EQ(positions.received.size(), 1u);
    // 72000 steps of 1e-7 give 0.0072. The message already reports the target as reached, with no
    // second position query in the script.
    EXPECT_DOUBLE_EQ(positions.received[0].GetPosition(), 0.0072);
    EXPECT_EQ(positions.received[0].GetReachedPosition(), 72000);
    EXPECT_TRUE(positions.received[0].IsReached());
    EXPECT_EQ(positions.received[0].GetMode(), 1);

    // Unchecked, a wrong code goes unnoticed.
    ExpectCommand("500015", "99999");
    EXPECT_EQ(zdrive->SetPosition(5, false, false), 5);
    // The third argument decides whether the reply code is compared: the same 99999 that passed
    // above now raises a command error.
    ExpectCommand("500015", "99999");
    EXPECT_EQ(ErrorOf([&] { zdrive->SetPosition(5, false, true); })->code, E_PHD_TOVARO_COMMANDERROR);
}

TEST_F(DrvTovaroZDriveTest, AWaitingMoveStopsAfterItsLastReadAndAnswersIt) {
    StartAutomatic();
    ExpectCommand("50001500", "50001");
    const size_t mark = peer.Received().size();
    // The replies count up from 0 and stay below the target 500, so the move uses up all its reads
    // and returns the last one, kWaitReads - 1.
    for (int read = 0; read < CDrvTovaroZDrive::kWaitReads; ++read)
        ExpectCommand("50008", "50008", std::to_string(read));
    EXPECT_EQ(zdrive->SetPosition(500, true, true), CDrvTovaroZDrive::kWaitReads - 1);
    EXPECT_TRUE(peer.WaitForScriptDone());
    // Nothing further was read.
    ExpectCommand("50008", "50008", "500");
    EXPECT_EQ(zdrive->GetPosition(), 500);
    // The move command takes 9 bytes with its carriage return and each query 6. The 32 queries are
    // the 31 reads of the wait plus the GetPosition above.
    EXPECT_EQ(peer.Received().size() - mark, 9u + 32u * 6u);

    // Here the second read equals the target, so the wait ends after two queries.
    ExpectCommand("50001200", "50001");
    ExpectCommand("50008", "50008", "100");
    ExpectCommand("50008", "50008", "200");
    EXPECT_EQ(zdrive->SetPosition(200, true, true), 200);
}

TEST_F(DrvTovaroZDriveTest, ConversionsRoundHalfUpTowardZeroAndFollowTheDirection) {
    // Dividing by the step 1e-7 gives 123; adding a half and cutting toward zero keeps 123. For
    // -123 the same steps give -122.5 and then -122.
    EXPECT_EQ(zdrive->MicronsToControl(0.0000123, true), 123);
    EXPECT_EQ(zdrive->MicronsToControl(-0.0000123, true), -122);
    EXPECT_DOUBLE_EQ(zdrive->ControlToMicrons(123, true), 123e-7);
    EXPECT_EQ(ErrorOf([&] { zdrive->MicronsToControl(0.0071, true); })->code, E_VAL_OUTOFRANGE);
    zdrive->SetDirection(true);
    // The sign is turned before rounding: 123 becomes -123 and rounds to -122. Turning it
    // afterwards would give -123.
    EXPECT_EQ(zdrive->MicronsToControl(0.0000123, true), -122);
    EXPECT_DOUBLE_EQ(zdrive->ControlToMicrons(123, true), -123e-7);
    // Repeating a direction and then turning it back must leave the limits in order, with the
    // minimum below the maximum.
    zdrive->SetDirection(true);
    zdrive->SetDirection(false);
    EXPECT_DOUBLE_EQ(zdrive->GetMinMicrons(), -0.007);
    EXPECT_DOUBLE_EQ(zdrive->GetMaxMicrons(), 0.007);
}

TEST_F(DrvTovaroZDriveTest, TheStateRecordShowsThresholdsOnlyInDevelopmentMode) {
    StartStand(0);
    zdrive->Initialize();
    LONG lower = 5, upper = 6;
    // Outside development mode the call returns false and leaves the caller's lower value
    // untouched.
    EXPECT_FALSE(zdrive->GetThresholds(lower, upper));
    EXPECT_EQ(lower, 5);
    zdrive->SetPosition(300, false, false);
    SZPositionerInfo status;
    zdrive->GetZWideStatus(status, false);
    EXPECT_EQ(status.positions, (std::array<LONG, 6>{72000, -72000, 0, 0, 0, 300}));
    EXPECT_EQ(status.flags, (std::array<BYTE, 4>{0, 1, 0, 0}));
    EXPECT_DOUBLE_EQ(status.lengths[5], 300e-7);

    zdrive->SetDevelopmentMode(true);
    zdrive->SetPosition(25000, false, false);
    zdrive->GetZWideStatus(status, false);
    // The last entry is the position relative to the upper threshold: 25000 - 20000 = 5000.
    // Without development mode the threshold entries are 0 and the last entry is the plain
    // position, 300 above.
    EXPECT_EQ(status.positions, (std::array<LONG, 6>{72000, -72000, 0, 20000, 25000, 5000}));
    EXPECT_EQ(status.flags, (std::array<BYTE, 4>{1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(status.lengths[3], 0.002);
    // A relative position outside the travel fails its conversion.
    zdrive->SetPosition(-72000, false, false);
    // -72000 - 20000 = -92000 lies below the minimum of -72000.
    EXPECT_EQ(ErrorOf([&] { zdrive->GetZWideStatus(status, false); })->code, E_VAL_OUTOFRANGE);
}

TEST_F(DrvTovaroZDriveTest, TheArchiveVersionsRestoreWhatTheyHoldAndRebuildTheKnobTable) {
    zdrive->SetPositionStepSize(1e-6);
    zdrive->SetDevelopmentMode(true);
    CDrvTovaroZDrive copy;
    Load(copy, Store(*zdrive));
    EXPECT_TRUE(copy.IsDevelopmentMode());
    EXPECT_TRUE(copy.IsManualControl());
    ASSERT_EQ(copy.GetSelectivityArray()->GetSize(), 5);
    EXPECT_EQ(copy.GetSelectivityArray()->GetAt(4).text, L"Automatic (S2)");
    EXPECT_EQ(copy.GetSelectivityArray()->GetAt(4).steps, 1);

    // A record holds the version, then the bytes of the base class, then the drive's own fields.
    // Taking the base part from a real drive lets the test build records of earlier versions by
    // hand.
    const std::vector<BYTE> base = StoreAs<CDrvTovaroDevice>(*zdrive);
    const auto record = [&](DWORD version, ArchiveBytes fields) {
        std::vector<BYTE> bytes = ArchiveBytes().Dword(version).Get();
        bytes.insert(bytes.end(), base.begin(), base.end());
        const std::vector<BYTE> rest = fields.Get();
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        return bytes;
    };
    // The maximum comes before the minimum in the record, followed by the two length limits.
    const auto travel = [](LONG max, LONG min) {
        return ArchiveBytes().Dword(DWORD(max)).Dword(DWORD(min)).Double(-0.007).Double(0.007);
    };
    CDrvTovaroZDrive two;
    // Version 2 limits are read but replaced by the default travel of 72000, while version 3 below
    // keeps its stored 70000.
    Load(two, record(2, travel(70000, -70000).Double(1e-7)));
    EXPECT_EQ(two.GetMaxPosition(), 72000);
    EXPECT_EQ(two.GetMinPosition(), -72000);
    CDrvTovaroZDrive three;
    Load(three, record(3, travel(70000, -70000).Double(1e-7)));
    EXPECT_EQ(three.GetMaxPosition(), 70000);
    CDrvTovaroZDrive one;
    // Version 1 carries no step size, so the drive ends up with 1e-7.
    Load(one, record(1, travel(1000, -1000)));
    EXPECT_DOUBLE_EQ(one.GetStepMicrons(), 1e-7);
    CDrvTovaroZDrive four;
    // Version 4 adds a last field for manual control; 0 turns it off, whereas the copy of a new
    // drive above reports it as on.
    Load(four, record(4, travel(1000, -1000).Double(1e-7).Dword(0)));
    EXPECT_FALSE(four.IsManualControl());
    // A step size that is no length keeps the table the drive had.
    CDrvTovaroZDrive broken;
    Load(broken, record(3, travel(1000, -1000).Double(0.0)));
    EXPECT_EQ(broken.GetSelectivityArray()->GetSize(), CDrvTovaroZDrive().GetSelectivityArray()->GetSize());

    std::vector<BYTE> later = Store(*zdrive);
    // The record begins with the version, so changing its first byte turns it into version 7,
    // which loading refuses.
    later[0] = 7;
    CDrvTovaroZDrive refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, later); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
