/*
 * Builds the small device tree for tests that need the global accessors and turns bus messages
 * into short texts that can be compared as a list. SetUp hangs the scan control unit below the
 * root, and AddUnit later adds pairs of detector driver and detection unit to that tree.
 */
#include "devices/logical/tests/ProgramTreeFixture.h"

#include "devices/logical/LightPathMessages.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/tests/TestDetectors.h"

#include <cstdio>

namespace {

// "%g" writes 2 as "2", where std::to_string would give "2.000000"; it keeps six significant
// digits.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// A message type added here also needs its Unsubscribe in the destructor and a branch in
// OnMessage, which ignores types it does not know.
WheelStageMessages::WheelStageMessages() {
    Subscribe(typeid(TM_HW_FilterWheelTurned), kSubscribeDirect);
    Subscribe(typeid(TM_HW_BeamExpander), kSubscribeDirect);
    Subscribe(typeid(TM_HW_StagePosition), kSubscribeDirect);
}

WheelStageMessages::~WheelStageMessages() {
    Unsubscribe(typeid(TM_HW_FilterWheelTurned));
    Unsubscribe(typeid(TM_HW_BeamExpander));
    Unsubscribe(typeid(TM_HW_StagePosition));
}

void WheelStageMessages::OnMessage(CLSubscriptive* message) {
    if (const auto* turned = dynamic_cast<TM_HW_FilterWheelTurned*>(message))
        received.push_back("Turned " + std::to_string(turned->GetKind()));
    else if (const auto* expander = dynamic_cast<TM_HW_BeamExpander*>(message))
        received.push_back("BeamExpander " + Number(expander->GetFactor()));
    else if (const auto* stage = dynamic_cast<TM_HW_StagePosition*>(message))
        received.push_back("Stage " + Number(stage->GetX()) + " " + Number(stage->GetY()) + " " +
                           Number(stage->GetZ()) + " " + std::to_string(stage->GetTag()));
}

void ProgramTreeFixture::SetUp() {
    DeviceTest::SetUp();
    root = Add<CFolderHardwareTree>(nullptr);
    scanCtrl = Add<CScanCtrlUnit>(root);
}

void ProgramTreeFixture::TearDown() {
    // The devices are deleted while the base fixture is still set up.
    DeleteHardwareObjects();
    DeviceTest::TearDown();
}

CDetectionUnit* ProgramTreeFixture::AddUnit(LONG channel, bool active) {
    auto* detector = Add<CTestDetectorDriver>(root);
    // Channel and activity are set before the link is made, so the unit meets a finished driver.
    detector->m_channel = channel;
    detector->m_active = active;
    auto* unit = Add<CDetectionUnit>(scanCtrl);
    unit->SetPhysicalDevice(detector);
    return unit;
}
