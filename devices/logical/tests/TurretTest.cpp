/*
 * Checks how a turret matches its stored objective assignments to what the driver reports. The
 * fixture links a turret to a recording driver and adds three objectives, but leaves the turret
 * uninitialized, so a test can set identity, hole count or position on the driver before
 * Initialize reads them. Results are then seen from three sides: the objectives in the holes, the
 * stored links per identity and the calls that reached the driver. Reinitialize is how a test
 * makes the turret take up changed driver values.
 */
#include "devices/logical/Turret.h"
#include "automation/core/FilterSetting.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Slot.h"
#include "devices/logical/tests/StandFixture.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts the objective messages for as long as it lives, so it has to be created before the action
// that is to be counted. The destructor unsubscribes, which keeps later messages from reaching a
// destroyed object.
class ObjectiveMessages : public CLSubscriber {
public:
    ObjectiveMessages() { Subscribe(typeid(TM_HW_Objective), kSubscribeDirect); }
    ~ObjectiveMessages() override { Unsubscribe(typeid(TM_HW_Objective)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

class TurretTest : public StandFixture {
protected:
    // The base SetUp has to run first, since Linked and Add build on what it prepares. The
    // objectives end up at index 0 for 10x, 1 for 20x and 2 for 63x.
    void SetUp() override {
        StandFixture::SetUp();
        turret = Linked<CTurret>(turretDriver);
        for (const wchar_t* name : {L"Plan 10x", L"Plan 20x", L"Apo 63x"}) {
            CObjective* objective = Add<CObjective>(plain);
            // The objective's setters rename it: the name comes last.
            objective->SetOrderNumber(506192);
            objective->SetName(name);
            objectives.push_back(objective);
        }
    }

    // The names of the holes' objectives, "-" for an empty hole.
    std::vector<std::string> HoleNames() const {
        CObjectiveArray holes;
        turret->GetHoleObjectives(holes);
        std::vector<std::string> names;
        for (const CObjective* objective : holes)
            names.push_back(objective ? objective->GetName().ToUtf8() : "-");
        return names;
    }

    // Reads the stored links, where an empty hole has an empty name. HoleNames shows the
    // objectives found for the holes instead, so the two can differ, as they do when the driver
    // reports no holes.
    std::vector<std::string> LinkNames(LONG identity) const {
        std::vector<std::string> names;
        for (const auto& link : turret->GetAssignments(identity))
            names.push_back(link.GetName().ToUtf8());
        return names;
    }

    void Reinitialize() {
        turret->DeInitialize();
        turret->Initialize();
    }

    CTestTurretDriver* turretDriver = nullptr;
    CTurret* turret = nullptr;
    std::vector<CObjective*> objectives;
};

// The third argument of SetHoleObjective picks the list. Both objectives show at first, but after
// a new initialization identity 2 sees just hole 0, which was stored for it.
TEST_F(TurretTest, EachTurretIdentityKeepsItsOwnAssignment) {
    turretDriver->m_identity = 2;
    turret->Initialize();
    turret->SetHoleObjective(0, objectives[2], 2);
    turret->SetHoleObjective(1, objectives[0], 0);
    EXPECT_EQ(HoleNames(), (std::vector<std::string>{"Apo 63x", "Plan 10x", "-", "-", "-", "-"}));

    Reinitialize();
    EXPECT_EQ(HoleNames(), (std::vector<std::string>{"Apo 63x", "-", "-", "-", "-", "-"}));
    // Identity 1 has no list of its own here and gets the one stored under 0, with 10x in hole 1.
    turretDriver->m_identity = 1;
    Reinitialize();
    EXPECT_EQ(HoleNames(), (std::vector<std::string>{"-", "Plan 10x", "-", "-", "-", "-"}));
    // Initialization also sends the holes to the driver. Hole 5 is the last of six and an empty
    // one goes out as 'none'; hole 6 is already out of range.
    EXPECT_EQ(turretDriver->m_calls.back(), "SetHoleObjective 5 'none'");
    EXPECT_THROW(turret->SetHoleObjective(6, objectives[0], 0), std::invalid_argument);
}

// Holes 5, 6 and 7 are filled on an eight-hole turret. Six holes keep just the first of them,
// while ten keep all three and add two empty links; the list for identity 2 gets the same length.
TEST_F(TurretTest, TheStoredListsFollowTheDriversHoleCount) {
    turretDriver->m_holes = 8;
    turret->Initialize();
    for (LONG hole = 0; hole < 3; ++hole)
        turret->SetHoleObjective(hole + 5, objectives[size_t(hole)], 0);
    turret->DeInitialize();
    const std::vector<BYTE> eightLinks = Store(*turret);

    const std::vector<std::string> six = {"", "", "", "", "", "Plan 10x"};
    const std::vector<std::string> ten = {"", "", "", "", "", "Plan 10x", "Plan 20x", "Apo 63x", "", ""};
    for (const auto& [holes, expected] : {std::pair{6, six}, std::pair{10, ten}}) {
        // Loaded anew in each round, because the six-hole round cuts the list and the ten-hole
        // round needs all eight links.
        Load(*turret, eightLinks);
        turretDriver->m_holes = holes;
        turret->Initialize();
        EXPECT_EQ(LinkNames(0), expected) << holes;
        EXPECT_EQ(LinkNames(2).size(), size_t(holes));
        EXPECT_EQ(HoleNames().size(), size_t(holes));
        turret->DeInitialize();
    }
}

// A count of 0 or -1 must not cut the stored list to nothing: the six links stay, a general
// message is added, and the assignment is back once the driver reports six holes again.
TEST_F(TurretTest, ATurretReportingNoHolesKeepsItsAssignmentAndOffersNoObjectives) {
    turret->Initialize();
    turret->SetHoleObjective(1, objectives[1], 0);
    for (const LONG holes : {0, -1}) {
        turretDriver->m_holes = holes;
        const size_t messages = GeneralMessageCount();
        Reinitialize();
        EXPECT_TRUE(HoleNames().empty());
        EXPECT_EQ(LinkNames(0), (std::vector<std::string>{"", "Plan 20x", "", "", "", ""}));
        EXPECT_GT(GeneralMessageCount(), messages);
    }
    turretDriver->m_holes = 6;
    Reinitialize();
    EXPECT_EQ(HoleNames()[1], "Plan 20x");
}

TEST_F(TurretTest, TheCurrentHoleFollowsTheDriverAndIsAnnounced) {
    ObjectiveMessages messages;
    turretDriver->m_position = 2;
    turret->Initialize();
    turret->SetHoleObjective(2, objectives[1], 0);
    EXPECT_EQ(turret->GetCurrentHole(), 2);
    EXPECT_EQ(turret->GetCurrentObjective(), objectives[1]);
    EXPECT_EQ(messages.count, 1);

    // Hole 12 is accepted and has no objective, and a driver position of -1 is taken as hole 0.
    // These steps and the repeated SetCurrentHole(0) add one message in all.
    turret->SetCurrentHole(12);
    EXPECT_EQ(turret->GetCurrentObjective(), nullptr);
    turretDriver->m_position = -1;
    EXPECT_EQ(turret->UpdateCurrentHole(), 0);
    EXPECT_EQ(turret->GetCurrentHole(), 0);
    turret->SetCurrentHole(0);
    EXPECT_EQ(messages.count, 2);
}

// Slots fill the holes in the order they were added, so 20x comes first. The third slot has no
// entry and leaves its hole empty. Both lists take over the assignment.
TEST_F(TurretTest, OldObjectiveSlotsBecomeTheAssignmentAndLeaveTheTree) {
    for (CObjective* objective : {objectives[1], objectives[0]})
        Add<CObjectiveSlot>(turret)->SetEntry(objective);
    Add<CObjectiveSlot>(turret);
    turret->Initialize();
    EXPECT_EQ(HoleNames(), (std::vector<std::string>{"Plan 20x", "Plan 10x", "-", "-", "-", "-"}));
    EXPECT_EQ(LinkNames(2)[1], "Plan 10x");
    EXPECT_EQ(container.GetChildCount(turret), 0);
}

TEST_F(TurretTest, ASettingTurnsToItsObjectiveOnlyWhenItIsOnTheTurretAndNotInPlace) {
    turret->Initialize();
    turret->SetHoleObjective(3, objectives[2], 0);
    turret->SetHoleObjective(4, objectives[1], 0);
    turretDriver->m_position = 3;
    turret->UpdateCurrentHole();

    CFilterSetting setting;
    CInstrumentSettingsMask mask;
    mask.Initialize();
    turret->SaveFilterSetting(setting, mask);
    EXPECT_EQ(setting.FindRecords(L"CTurret" + turret->GetName()).size(), 3u);
    ASSERT_TRUE(mask.SetGroup(CInstrumentSettingsMask::kGroupObjective, true));
    // Cleared so that an empty log proves that loading sent nothing: the wanted objective is
    // already in place in hole 3, and the result is false.
    turretDriver->m_calls.clear();
    EXPECT_FALSE(turret->LoadFilterSetting(setting, mask));
    EXPECT_TRUE(turretDriver->m_calls.empty());

    // Puts 20x in place; UpdateCurrentHole then takes the new position from the driver. The load
    // now has to turn back to hole 3 and answers true.
    turret->SetPosition(4);
    turret->UpdateCurrentHole();
    EXPECT_TRUE(turret->LoadFilterSetting(setting, mask));
    EXPECT_EQ(turretDriver->m_calls.back(), "SetPosition 3");
    EXPECT_EQ(turret->GetCurrentHole(), 3);

    // Changing the order number also renames the objective, so the one in the setting is no longer
    // found on the turret and the load raises an error.
    objectives[2]->SetOrderNumber(1);
    const auto error = ErrorOf([&] { turret->LoadFilterSetting(setting, mask); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_TOVARO_CANNOTFINDOBJECTIVE);
}

TEST_F(TurretTest, TheRecordKeepsTheCurrentHoleAndBothListsAndRefusesOtherVersions) {
    turretDriver->m_identity = 2;
    turretDriver->m_position = 1;
    turret->Initialize();
    turret->SetHoleObjective(1, objectives[0], 2);
    turret->SetHoleObjective(0, objectives[2], 0);
    // Neither linked nor initialized, so what it answers can come only from the loaded record.
    CTurret copy;
    Load(copy, Store(*turret));
    EXPECT_EQ(copy.GetCurrentHole(), 1);
    EXPECT_EQ(copy.GetPhysicalDeviceName(), turret->GetPhysicalDeviceName());
    EXPECT_EQ(copy.GetAssignments(2)[1].GetName(), L"Plan 10x");
    EXPECT_EQ(copy.GetAssignments(0)[0].GetName(), L"Apo 63x");
    EXPECT_EQ(copy.GetAssignments(0).size(), 6u);

    std::vector<BYTE> bytes = Store(*turret);
    // The record starts with its version; with 2 there, loading is refused.
    bytes[0] = 2;
    CTurret later;
    const auto error = ErrorOf([&] { Load(later, bytes); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

// Before Initialize the turret counts as manual, answers -1 for its holes and raises an error when
// asked to move.
TEST_F(TurretTest, OperationsNeedAnInitializedTurret) {
    EXPECT_TRUE(turret->IsManual());
    const auto error = ErrorOf([&] { turret->SetPosition(1); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(turret->GetHoleCount(), -1);
    turret->Initialize();
    EXPECT_FALSE(turret->IsManual());
    EXPECT_EQ(turret->GetDipIn(2), 5);
    EXPECT_EQ(turret->GetState(), CTurret::kStateBase + 1);
}

} // namespace
