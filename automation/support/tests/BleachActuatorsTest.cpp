/*
 * Checks the bleach actuator set on a test tree with recording galvos: its links and counts, the
 * run from saving to restoring, a missing Z axis and errors. The fixture puts axis n at 1000 + n,
 * hence the expected 1001 to 1003. Activation order is read from the fixture's shared log,
 * restores from the recorded bus messages.
 */
#include "automation/support/BleachActuators.h"

#include "automation/support/tests/BleachTestTree.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Calls = std::vector<std::string>;
using BleachActuatorsTest = BleachTestTree;

TEST_F(BleachActuatorsTest, AttachingTwiceCountsEachActuatorOnce) {
    AddActuators({1, 2, 3});
    {
        CBleachActuators set;
        set.Attach();
        // The second call must give back the counts of the first, or each actuator would report 2.
        set.Attach();
        EXPECT_EQ(set.GetX(), actuators[1]);
        EXPECT_EQ(set.GetY(), actuators[2]);
        EXPECT_EQ(set.GetZ(), actuators[3]);
        for (LONG axis : {1, 2, 3})
            EXPECT_EQ(RefCount(actuators[axis]), 1) << axis;
    }
    // The set has left its scope, so its counts must be gone too.
    for (LONG axis : {1, 2, 3})
        EXPECT_EQ(RefCount(actuators[axis]), 0) << axis;
}

TEST_F(BleachActuatorsTest, PositionsAreSavedActivatedAndRestoredAxisByAxis) {
    // Added out of order, so that axes must be found by number and not by their place in the tree.
    AddActuators({3, 1, 2});
    BleachMessages messages;
    CBleachActuators set;
    set.Attach();
    set.SavePositions();
    EXPECT_EQ(set.GetSavedX(), 1001);
    EXPECT_EQ(set.GetSavedY(), 1002);
    EXPECT_EQ(set.GetSavedZ(), 1003);

    set.Activate();
    EXPECT_EQ(activations, (Calls{"Activate 1", "Activate 2", "Activate 3"}));

    // Moves the actuators without publishing, so the three Position messages expected below can
    // come only from RestorePositions.
    for (LONG axis : {1, 2, 3})
        actuators[axis]->SetPosition(2000, false);
    set.RestorePositions();
    for (LONG axis : {1, 2, 3}) {
        EXPECT_EQ(actuators[axis]->GetPosition(), 1000 + axis) << axis;
        EXPECT_EQ(galvos[axis]->m_calls.back(), "SetOffset " + std::to_string(1000 + axis)) << axis;
    }
    EXPECT_EQ(messages.Received(), (Calls{"Position", "Position", "Position"}));
}

TEST_F(BleachActuatorsTest, WithoutZOnlyXAndYAreMovedAndZSavesNothing) {
    AddActuators({1, 2});
    BleachMessages messages;
    CBleachActuators set;
    set.Attach();
    EXPECT_EQ(set.GetZ(), nullptr);
    set.SavePositions();
    EXPECT_EQ(set.GetSavedZ(), 0);
    set.Activate();
    EXPECT_EQ(activations, (Calls{"Activate 1", "Activate 2"}));
    set.RestorePositions();
    EXPECT_EQ(messages.Received(), (Calls{"Position", "Position"}));
}

TEST_F(BleachActuatorsTest, TheActuatorsErrorsPassOn) {
    AddActuators({1, 2});
    CBleachActuators set;
    set.Attach();
    set.SavePositions();
    // Only Y is uninitialised: each step gets past X and must then let Y's error out.
    actuators[2]->DeInitialize();
    for (const auto& step : std::vector<std::function<void()>>{
             [&] { set.SavePositions(); }, [&] { set.Activate(); }, [&] { set.RestorePositions(); }}) {
        const auto error = ErrorOf(step);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    }
}

} // namespace
