/*
 * Checks the four Hadrel2 device interfaces against the type library: each dispatch table has to
 * agree with its entry, and two member totals pin the inheritance chains.
 */
#include "automation/core/Hadrel2DeviceInterfaces.h"

#include "automation/core/testing/DeviceLibraryTest.h"

#include <gtest/gtest.h>

namespace {

class Hadrel2DeviceInterfacesTest : public DeviceLibraryTest {};

TEST_F(Hadrel2DeviceInterfacesTest, DispatchTablesMatchTheLibrary) {
    EXPECT_EQ(CLComTypeInfoHolder<IDrvHadrel2ControllerDevice>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvHadrel2ControllerV2Device>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvHadrel2GalvoV2>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvHadrel2AotfV2>().CheckDispatchTable(), u"");
    // The physical device's 14 members, the controller link's 3, then each interface's own.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvHadrel2GalvoV2>().Members().size(), 14u + 3u + 35u);
    // Inherited members are counted too, so the sum is 73 here and 52 for the galvo; a member
    // added to a shared base moves both.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvHadrel2AotfV2>().Members().size(), 14u + 3u + 5u + 40u + 11u);
}

} // namespace
