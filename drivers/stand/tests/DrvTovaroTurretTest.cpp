/*
 * Checks how the turret turns positions counted from 0 into the stand's holes counted from 1, and
 * which stands let it be turned, only read or neither. The stand's type and the control mode
 * together decide whether a command goes out. Tests script the stand's reply, make the call and
 * compare the traffic sent since a mark, so the script has to be used up before the mark is taken.
 */
#include "drivers/stand/DrvTovaroTurret.h"

#include "drivers/stand/tests/TovaroFixture.h"
#include "platform/classlib/Archive.h"

#include <gtest/gtest.h>

namespace {

class DrvTovaroTurretTest : public TovaroTest {
protected:
    void SetUp() override {
        TovaroTest::SetUp();
        turret = Add<CDrvTovaroTurret>();
        turret->SetController(controller);
    }
    // The turret of a stand of the code, made Automatic by a first start where the stand allows it.
    void StartOn(LONG type) {
        StartStand(type);
        // Linked anew, because the start gave the controller its type and with it another name
        // than it had in SetUp.
        turret->SetController(controller);
        turret->Initialize();
        // Traffic still under way here would be counted as the test's own later on.
        ASSERT_TRUE(peer.WaitForScriptDone());
    }
    CDrvTovaroTurret* turret = nullptr;
};

TEST_F(DrvTovaroTurretTest, AMotorisedTurretTurnsToTheHoleCountedFromOne) {
    StartOn(3);
    EXPECT_FALSE(turret->IsManual());
    EXPECT_EQ(turret->GetDescription(), L"Tovaro Gavrix Turret");
    const size_t mark = peer.Received().size();
    // Position 0 is hole 1: the digit 1 follows the code 63002.
    ExpectCommand("630021", "63002");
    turret->SetPosition(0);
    // The reply 63302 differs from the command's code and is still accepted, unlike 63003 further
    // down.
    ExpectCommand("630027", "63302");
    turret->SetPosition(6);
    EXPECT_EQ(SentSince(mark), "630021\r630027\r");
    const auto refused = ErrorOf([&] { turret->SetPosition(7); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, E_VAL_OUTOFRANGE);
    // The text ends with the refused position and the limits, here 7 outside 0 to 6.
    EXPECT_EQ(refused->text, L"Turn Tovaro Gavrix Turret Ctrl 7 0 6");
    ExpectCommand("630022", "63003");
    EXPECT_EQ(ErrorOf([&] { turret->SetPosition(1); })->code, E_PHD_TOVARO_COMMANDERROR);
}

TEST_F(DrvTovaroTurretTest, ReportedHolesOutsideTheTurretReadAsNone) {
    StartOn(3);
    // Hole 7 is position 6. 0 and 8 lie outside the seven holes and become -1 without an error.
    const struct {
        const char* value;
        LONG hole;
    } cases[] = {{"1", 0}, {"7", 6}, {"0", -1}, {"8", -1}};
    for (const auto& c : cases) {
        ExpectCommand("50010", "50010", c.value);
        EXPECT_EQ(turret->GetPosition(), c.hole) << c.value;
    }
}

TEST_F(DrvTovaroTurretTest, ATypeTwoStandTellsItsTurretPositionButNeverTurnsIt) {
    StartOn(2);
    EXPECT_TRUE(turret->IsManual());
    ExpectCommand("50010", "50010", "3");
    EXPECT_EQ(turret->GetPosition(), 2);
    const size_t mark = peer.Received().size();
    // On a manual turret the call returns quietly: no error, and nothing is sent.
    turret->SetPosition(4);
    EXPECT_EQ(peer.Received().size(), mark);
}

TEST_F(DrvTovaroTurretTest, StandsWithoutAReadableTurretAnswerNoneWithoutAsking) {
    StartOn(0);
    EXPECT_TRUE(turret->IsManual());
    EXPECT_EQ(turret->GetPosition(), -1);
    turret->SetPosition(3);
    EXPECT_TRUE(peer.Received().empty());
}

TEST_F(DrvTovaroTurretTest, ATypeFourStandInAutomaticModeGetsItsStartCommand) {
    StartOn(4);
    // The first start ran in the new turret's Manual mode.
    EXPECT_EQ(peer.Received(), "\r");
    EXPECT_FALSE(turret->IsManual());
    // The mode is Automatic by now, so a second start is needed to see the start command.
    turret->DeInitialize();
    const size_t mark = peer.Received().size();
    ExpectCommand("630120", "63012");
    turret->Initialize();
    EXPECT_EQ(SentSince(mark), "630120\r");

    turret->DeInitialize();
    // A wrong reply code makes the start itself fail, and the turret stays down with its error
    // flag set.
    ExpectCommand("630120", "63013");
    EXPECT_EQ(ErrorOf([&] { turret->Initialize(); })->code, E_PHD_TOVARO_COMMANDERROR);
    EXPECT_TRUE(turret->HasError());
    EXPECT_FALSE(turret->IsInitialized());
}

TEST_F(DrvTovaroTurretTest, TheArchiveKeepsHolesAndControlMode) {
    StartOn(3);
    turret->SetSlotCount(5);
    CDrvTovaroTurret copy;
    Load(copy, Store(*turret));
    EXPECT_EQ(copy.GetHoleCount(), 5);
    EXPECT_FALSE(copy.IsManual());
    std::vector<BYTE> older = Store(*turret);
    older[0] = 1;
    // Version 1 ended before the control mode, the last four bytes. Without them the turret loads
    // as manual.
    older.resize(older.size() - 4);
    CDrvTovaroTurret fromOlder;
    Load(fromOlder, older);
    EXPECT_EQ(fromOlder.GetHoleCount(), 5);
    EXPECT_TRUE(fromOlder.IsManual());

    // No holes at all: only -1 and 0 pass the check.
    EXPECT_EQ(PutProperty(*turret, u"SlotCount", COleVariant(LONG(0))), S_OK);
    EXPECT_EQ(Property(*turret, u"ControlMode").lVal, 0);
    // -1 counted from one is 0, so the digit 0 follows the code.
    ExpectCommand("630020", "63002");
    EXPECT_NO_THROW(turret->SetPosition(-1));
    EXPECT_EQ(ErrorOf([&] { turret->SetPosition(1); })->code, E_VAL_OUTOFRANGE);

    std::vector<BYTE> later = Store(*turret);
    later[0] = 3;
    CDrvTovaroTurret refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, later); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
