#include "automation/core/testing/DeviceLibraryTest.h"

#include "automation/core/DeviceContainerInterfaces.h"
#include "automation/core/DeviceInterfaces.h"
#include "automation/core/LightPathStageInterfaces.h"
#include "automation/core/PrativDriverInterfaces.h"
#include "automation/core/ScanDriverInterfaces.h"
#include "automation/core/StandDeviceInterfaces.h"

#include <vector>

namespace {

const platform::com::TypeLibInfo& DeviceLibrary() {
    static const std::vector<const platform::com::InterfaceInfo*> interfaces = [] {
        std::vector<const platform::com::InterfaceInfo*> all;
        for (const auto group :
             {DeviceInterfaceInfos(), StandDeviceInterfaceInfos(), DeviceContainerInterfaceInfos(),
              ScanDriverInterfaceInfos(), PrativDriverInterfaceInfos(), LightPathStageInterfaceInfos()})
            all.insert(all.end(), group.begin(), group.end());
        return all;
    }();
    static const platform::com::TypeLibInfo library = {u"Mirell",
                                                       u"Mirell 1.0 Type Library",
                                                       LIBID_MIRELLLIB,
                                                       kMirellLibMajor,
                                                       kMirellLibMinor,
                                                       interfaces,
                                                       {},
                                                       {},
                                                       {}};
    return library;
}

} // namespace

void DeviceLibraryTest::SetUp() {
    HermeticTest::SetUp();
    platform::com::RegisterTypeLibrary(DeviceLibrary());
}

void DeviceLibraryTest::TearDown() {
    platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, kMirellLibMajor, kMirellLibMinor);
    HermeticTest::TearDown();
}
