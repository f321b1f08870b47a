/*
 * Compares the dispatch tables of the state machine and its device drivers with the device
 * library, where an empty string means agreement, and checks the sizes of some of them.
 */
#include "automation/core/StateMachineDeviceInterfaces.h"

#include "automation/core/testing/DeviceLibraryTest.h"

#include <gtest/gtest.h>

namespace {

class StateMachineDeviceInterfacesTest : public DeviceLibraryTest {};

TEST_F(StateMachineDeviceInterfacesTest, DispatchTablesMatchTheLibrary) {
    EXPECT_EQ(CLComTypeInfoHolder<IDrvStateMachineV1>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvStateMachineV2>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSMShutter>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSMPinhole>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSMMotor>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSMPmt>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSMGalvo>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSMAotf>().CheckDispatchTable(), u"");
    // The physical device's 14 members, the board link's 3, then each driver's own.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSMShutter>().Members().size(), 14u + 3u + 6u);
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSMPmt>().Members().size(), 14u + 3u + 22u);
    // The driver's own part is 5 + 40 + 3 = 48 members, which with the shared 17 makes 65.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvSMAotf>().Members().size(), 14u + 3u + 5u + 40u + 3u);
    // Compared with the base interface and not with a number: the second version has to have as
    // many members as the base, however many that is.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvStateMachineV2>().Members().size(),
              CLComTypeInfoHolder<IDrvStateMachineBase>().Members().size());
}

} // namespace
