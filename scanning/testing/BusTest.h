#pragma once
// The fixture of the scanning tests that need the bus but no instrument: a hermetic folder and a bus
// router of their own.

#include "foundation/LSubscriptionRouter.h"
#include "platform/testing/HermeticTest.h"

class ScanningBusTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
    }
    void TearDown() override {
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }
};
