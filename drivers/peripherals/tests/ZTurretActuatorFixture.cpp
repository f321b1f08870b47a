/*
 * Sets up the tests of the focus-drive boxes: a recorder keeps the published positions, and the
 * fixture puts in message texts and reads back what a box sent.
 */
#include "drivers/peripherals/tests/ZTurretActuatorFixture.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"

#include <gtest/gtest.h>

namespace peripherals::testing {

ZDrivePositionRecorder::ZDrivePositionRecorder() {
    Subscribe(typeid(TM_HW_ZDrivePosition), kSubscribeDirect);
}

ZDrivePositionRecorder::~ZDrivePositionRecorder() {
    Unsubscribe(typeid(TM_HW_ZDrivePosition));
}

void ZDrivePositionRecorder::OnMessage(CLSubscriptive* message) {
    // Kept as a copy, so a test can look at it after the message itself is gone.
    received.push_back(*static_cast<TM_HW_ZDrivePosition*>(message));
}

void ZTurretActuatorTest::SetUp() {
    SerialStageTest::SetUp();
    CLMessageTable::Set(E_VAL_OUTOFRANGE, L"| | | | |");
    CLMessageTable::Set(E_PHD_TOVARO_COMMANDERROR, L"| |");
    CLMessageTable::Set(E_PHD_TOVARO_COMMANDERROR2, L"| | |");
    CLMessageTable::Set(E_PHD_TOVARO_NOTALIVE, L"| is not alive");
    CLMessageTable::Set(E_HW_V24_COMMUNICATION, L"| does not answer as expected");
}

std::string ZTurretActuatorTest::SentSince(size_t mark) {
    // Waiting first keeps the text from being read before the exchange has finished.
    EXPECT_TRUE(peer.WaitForScriptDone());
    return peer.Received().substr(mark);
}

} // namespace peripherals::testing
