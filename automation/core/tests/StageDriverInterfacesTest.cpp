/*
 * Compares the dispatch tables of the axis and stage controller interfaces with the device
 * library, then checks their member counts and the ids of selected controller members.
 */
#include "automation/core/StageDriverInterfaces.h"

#include "automation/core/testing/DeviceLibraryTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StageDriverInterfacesTest : public DeviceLibraryTest {};

TEST_F(StageDriverInterfacesTest, DispatchTablesMatchTheLibrary) {
    EXPECT_EQ(CLComTypeInfoHolder<IDrvAxis>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvLStepStageController>().CheckDispatchTable(), u"");
    // The physical device's 14 members, then 12 properties (11 with a put), 5 units and 5 choice lists;
    // 19 properties (16 with a put), 6 units and 8 choice lists.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvAxis>().Members().size(), 14u + 33);
    // Each put is a member of its own: 12 + 11 + 5 + 5 gives 33 above, and 19 + 16 + 6 + 8 gives
    // 49 here.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvLStepStageController>().Members().size(), 14u + 49);
}

TEST_F(StageDriverInterfacesTest, TheStageControllerMembersRunFrom0x190To0x1b0) {
    const auto members = CLComTypeInfoHolder<IDrvLStepStageController>().Members();
    const auto dispid = [&](std::u16string_view name) {
        for (const platform::com::MemberInfo* member : members)
            if (name == member->name)
                return member->dispid;
        return DISPID(-1);
    };
    // A property's get and put share one id, so the 49 members need 49 - 16 = 33 ids, exactly the
    // range 0x190 to 0x1b0.
    EXPECT_EQ(dispid(u"ComPort"), 0x190);
    EXPECT_EQ(dispid(u"ComPort_Choices"), 0x191);
    EXPECT_EQ(dispid(u"VersionInfo"), 0x19a);
    EXPECT_EQ(dispid(u"TBFactor"), 0x1aa);
    EXPECT_EQ(dispid(u"SwitchPolarity_Choices"), 0x1b0);
}

} // namespace
