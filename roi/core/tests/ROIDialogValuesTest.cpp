// The starting values of the ROI dialogs: whole nanometres and the proposed grid.

#include "roi/core/ROIDialogValues.h"
#include "platform/testing/HermeticTest.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace roi_dialog_values;

class ROIDialogValuesTest : public platform::testing::HermeticTest {};

TEST_F(ROIDialogValuesTest, LengthsAreCutToWholeNanometres) {
    struct Case {
        double metres, microns;
    };
    // Micrometres the dialog handed back, times 1e-6, lie a little below their nanometres in binary:
    // they keep them, so that confirming the dialog unchanged changes nothing.
    for (const Case& c : {Case{12.3456789e-6, 12.345}, Case{-12.3456789e-6, -12.345},
                          Case{0.015 * 1e-6, 0.015}, Case{0.027 * 1e-6, 0.027}, Case{1e-10, 0.0}}) {
        EXPECT_DOUBLE_EQ(WholeNanometreMicrons(c.metres), c.microns) << c.metres;
    }
}

TEST_F(ROIDialogValuesTest, TheLongerSideGetsTheLinesItsLengthAllowsAndAtLeastOne) {
    struct Case {
        double width, height; // in spacings of 0.5 micrometres
        long countAlongX, countAlongY;
    };
    for (const Case& c : {Case{10, 5, 4, 2}, Case{100, 30, 14, 4}, Case{30, 100, 4, 14}, Case{11, 1, 5, 0},
                          Case{3, 3, 1, 1}, Case{0.5, 0, 1, 0}}) {
        const SROIGridProposal proposal = ProposeROIGrid(c.width * 0.5, c.height * 0.5, 0.5, 0.5);
        EXPECT_EQ(proposal.countAlongX, c.countAlongX) << c.width << " x " << c.height;
        EXPECT_EQ(proposal.countAlongY, c.countAlongY) << c.width << " x " << c.height;
        const double longer = std::max(c.width, c.height) * 0.5;
        EXPECT_NEAR(proposal.distance, longer / std::max(proposal.countAlongX, proposal.countAlongY), 0.001);
    }
    // The distance is whole nanometres: 10 micrometres in 6 lines.
    EXPECT_DOUBLE_EQ(ProposeROIGrid(10.0, 1.0, 10.0 / 12, 10.0 / 12).distance, 1.666);
}

} // namespace
