/*
 * Compares the dispatch tables of four scan driver interfaces with the device library; an empty
 * string from CheckDispatchTable means no difference was found, and the member counts guard the
 * size of each table.
 */
#include "automation/core/ScanDriverInterfaces.h"

#include "automation/core/testing/DeviceLibraryTest.h"

#include <gtest/gtest.h>

namespace {

class ScanDriverInterfacesTest : public DeviceLibraryTest {};

TEST_F(ScanDriverInterfacesTest, DispatchTablesMatchTheLibrary) {
    EXPECT_EQ(CLComTypeInfoHolder<IDrvFrameGrabber>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvFrameGrabberSimulator32>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvScanCtrlSimulator>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvPmtSimulator>().CheckDispatchTable(), u"");
    // The physical device's 14 members, then each interface's own.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvFrameGrabber>().Members().size(), 19u);
    // Taking off the shared 14 leaves 8 members here, 13 for the scan control simulator and 27 for
    // the last.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvFrameGrabberSimulator32>().Members().size(), 22u);
    EXPECT_EQ(CLComTypeInfoHolder<IDrvScanCtrlSimulator>().Members().size(), 27u);
    EXPECT_EQ(CLComTypeInfoHolder<IDrvPmtSimulator>().Members().size(), 41u);
}

} // namespace
