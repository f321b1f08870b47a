/*
 * Compares the dispatch tables of the transport and controller interfaces with the device library
 * and checks the member counts of four of them.
 */
#include "automation/core/TransportInterfaces.h"

#include "automation/core/testing/DeviceLibraryTest.h"

#include <gtest/gtest.h>

namespace {

class TransportInterfacesTest : public DeviceLibraryTest {};

TEST_F(TransportInterfacesTest, DispatchTablesMatchTheLibrary) {
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSocketControllerV1>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvCypressUSBController>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSCSIControllerV1>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvJuvet16USB>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvJuvet16USBDevice>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvPIO24>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvStateMachineBase>().CheckDispatchTable(), u"");
    // The physical device's 14 members, then each interface's own.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSocketControllerV1>().Members().size(), 14u + 22u);
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSCSIControllerV1>().Members().size(), 14u + 20u);
    // This interface adds nothing to the physical device, so its count is the bare 14. The others
    // come to 36, 34 and, for the state machine base below, 31.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvPIO24>().Members().size(), 14u);
    EXPECT_EQ(CLComTypeInfoHolder<IDrvStateMachineBase>().Members().size(), 14u + 17u);
}

} // namespace
