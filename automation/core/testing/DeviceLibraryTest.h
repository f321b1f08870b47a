#pragma once
// A test fixture with the device and device-container interfaces registered as the program's type
// library, so that devices answer calls by name without the application's own library.

#include "platform/testing/HermeticTest.h"

// For fixtures with another base: registers and unregisters the same library.
void RegisterDeviceLibrary();
void UnregisterDeviceLibrary();

class DeviceLibraryTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
