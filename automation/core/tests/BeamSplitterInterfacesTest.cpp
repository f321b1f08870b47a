/*
 * Compares the dispatch tables of the beam splitter interfaces with the type library that the
 * fixture registers, and pins the number of members for four of them.
 */
#include "automation/core/BeamSplitterInterfaces.h"

#include "automation/core/testing/DeviceLibraryTest.h"

#include <gtest/gtest.h>

namespace {

class BeamSplitterInterfacesTest : public DeviceLibraryTest {};

// CheckDispatchTable returns a text that is empty when it finds nothing to report, so a failure
// prints what it found.
TEST_F(BeamSplitterInterfacesTest, DispatchTablesMatchTheLibrary) {
    EXPECT_EQ(CLComTypeInfoHolder<IDrvAOTFControllerCTI>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvWelvarControllerCTI>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvWelvarController>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvAotfCrystalSimulator>().CheckDispatchTable(), u"");
    EXPECT_EQ(CLComTypeInfoHolder<IDrvAotfSimulator>().CheckDispatchTable(), u"");
    // The physical device's 14 members (the serial device's 20), then each interface's own: 15 settings
    // (19 with the delays) and 96 calibration members; 4; 8 and 60 per line.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvAOTFControllerCTI>().Members().size(), 14u + 15 + 96);
    // That makes 135 members against 125 for the AOTF controller: six more from the serial device
    // and four for the delays.
    EXPECT_EQ(CLComTypeInfoHolder<IDrvWelvarControllerCTI>().Members().size(), 20u + 19 + 96);
    EXPECT_EQ(CLComTypeInfoHolder<IDrvAotfCrystalSimulator>().Members().size(), 14u + 4);
    EXPECT_EQ(CLComTypeInfoHolder<IDrvAotfSimulator>().Members().size(), 14u + 8 + 60);
}

} // namespace
