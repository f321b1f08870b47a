#pragma once
// The light path below the fixture's root: an AOTF on its recording driver with one crystal below
// it, a shutter and a pinhole, each linked to its test driver; the light path's bus messages recorded.

#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/Shutter.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "devices/logical/tests/TestLightPath.h"

#include <string>
#include <vector>

class LightPathMessages : public CLSubscriber {
public:
    LightPathMessages();
    ~LightPathMessages() override;
    void OnMessage(CLSubscriptive* message) override;

    // "Aotf <kind> <line> <bank> <value> <low>", "Welvar <line>", "Pinhole".
    std::vector<std::string> received;
};

class LightPathFixture : public LogicalDeviceFixture {
protected:
    void SetUp() override;

    CTestAotfDriver* aotfDriver = nullptr;
    CAotf* aotf = nullptr;
    CTestCrystalDriver* crystalDriver = nullptr;
    CAOTFCrystal* crystal = nullptr;
    CTestShutterDriver* shutterDriver = nullptr;
    CShutter* shutter = nullptr;
    CTestLinearDriver* pinholeDriver = nullptr;
    CPinhole* pinhole = nullptr;
};
