/*
 * Builds the light path tree for the tests and turns its bus messages into short texts. SetUp
 * extends the base fixture's tree: drivers go below the plain root driver, and each logical device
 * is linked to its own driver. LightPathMessages records only while it exists, as it subscribes in
 * its constructor and unsubscribes in its destructor.
 */
#include "devices/logical/tests/LightPathFixture.h"

#include "devices/logical/LightPathMessages.h"

#include <typeinfo>

namespace {

// Constructor and destructor both walk this table. A type added here also needs a branch in
// OnMessage, whose last else records anything unrecognised as "Pinhole".
const std::type_info* const kMessages[] = {&typeid(TM_HW_Aotf), &typeid(TM_HW_Welvar),
                                           &typeid(TM_HW_Pinhole)};

} // namespace

LightPathMessages::LightPathMessages() {
    for (const std::type_info* type : kMessages)
        Subscribe(*type, kSubscribeDirect);
}

LightPathMessages::~LightPathMessages() {
    for (const std::type_info* type : kMessages)
        Unsubscribe(*type);
}

void LightPathMessages::OnMessage(CLSubscriptive* message) {
    if (const auto* aotf = dynamic_cast<TM_HW_Aotf*>(message))
        received.push_back("Aotf " + std::to_string(aotf->GetKind()) + " " +
                           std::to_string(aotf->GetLaserLine()) + " " + std::to_string(aotf->GetValueSet()) +
                           " " + std::to_string(aotf->GetValue()) + (aotf->IsLowValue() ? " low" : ""));
    else if (const auto* welvar = dynamic_cast<TM_HW_Welvar*>(message))
        received.push_back("Welvar " + std::to_string(welvar->GetLaserLine()));
    else
        received.push_back("Pinhole");
}

void LightPathFixture::SetUp() {
    LogicalDeviceFixture::SetUp();
    aotfDriver = Add<CTestAotfDriver>(plain);
    aotf = Add<CAotf>(plain);
    aotf->SetPhysicalDevice(aotfDriver);
    crystalDriver = Add<CTestCrystalDriver>(plain);
    crystal = Add<CAOTFCrystal>(aotf);
    crystal->SetPhysicalDevice(crystalDriver);
    shutterDriver = Add<CTestShutterDriver>(plain);
    shutter = Add<CShutter>(plain);
    shutter->SetPhysicalDevice(shutterDriver);
    pinholeDriver = Add<CTestLinearDriver>(plain);
    pinhole = Add<CPinhole>(plain);
    pinhole->SetPhysicalDevice(pinholeDriver);
}
