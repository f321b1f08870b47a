/*
 * Describes the device interfaces and records as one type library, registers it with the
 * platform's COM layer and takes it out again. The fixture does this around each test, and the
 * free functions do the same for other fixtures. Both directions use the same library id and
 * version constants, so they must be changed together.
 */
#include "automation/core/testing/DeviceLibraryTest.h"

#include "automation/core/AllDeviceInterfaces.h"
#include "automation/core/MirellGuids.h"

#include <vector>

namespace {

// Both statics are built on the first call and live until the program ends, so every registration
// gets the same object. interfaces stands first because library is initialised from it.
const platform::com::TypeLibInfo& DeviceLibrary() {
    static const std::vector<const platform::com::InterfaceInfo*> interfaces = AllDeviceInterfaces();
    static const platform::com::TypeLibInfo library = {u"Mirell",
                                                       u"Mirell 1.0 Type Library",
                                                       LIBID_MIRELLLIB,
                                                       kMirellLibMajor,
                                                       kMirellLibMinor,
                                                       interfaces,
                                                       {},
                                                       AllDeviceRecords(),
                                                       {}};
    return library;
}

} // namespace

void RegisterDeviceLibrary() {
    platform::com::RegisterTypeLibrary(DeviceLibrary());
}

void UnregisterDeviceLibrary() {
    platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, kMirellLibMajor, kMirellLibMinor);
}

void DeviceLibraryTest::SetUp() {
    HermeticTest::SetUp();
    RegisterDeviceLibrary();
}

void DeviceLibraryTest::TearDown() {
    // The reverse order of SetUp: the library goes while the base fixture is still set up.
    UnregisterDeviceLibrary();
    HermeticTest::TearDown();
}
