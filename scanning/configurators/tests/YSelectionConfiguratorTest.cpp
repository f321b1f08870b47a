/*
 * Checks how a galvo position is turned into a fraction of the scan field, from -0.5 at one edge
 * to 0.5 at the other. The fixture builds the simulated devices first, and each selection takes
 * its field size from the y galvo's own range. The configurator is a singleton that refuses to
 * compute until it is initialised, so teardown deletes it before the instrument goes.
 */
#include "scanning/configurators/YSelectionConfigurator.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanActuator.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

// x and y galvos, no z galvo.
class YSelectionTest : public SimulatedInstrumentTest {
protected:
    YSelectionTest() : SimulatedInstrumentTest(u"scanning_configurators_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        AddGalvo(0);
        AddGalvo(1);
        Initialize();
        // Scan actuators are fetched by a number starting at 1, while AddGalvo counts axes from 0,
        // so 2 is the galvo added as axis 1.
        y = GetScanActuator(2);
        ASSERT_NE(y, nullptr);
    }
    void TearDown() override {
        CYSelectionConfigurator::DeleteInstance();
        SimulatedInstrumentTest::TearDown();
    }
    // A field of the galvo's whole range at zoom 1, centred on the given position.
    SYSelection Field(double centre, bool useY = true) const {
        SYSelection selection;
        selection.zoom = 1.0;
        selection.useY = useY;
        selection.fieldSize.SetValue(y->GetPositionMax() - y->GetPositionMin());
        selection.fieldCentre.SetValue(centre);
        return selection;
    }

    CScanActuator* y = nullptr;
};

TEST_F(YSelectionTest, TheGalvoPositionIsPlacedInsideTheField) {
    CYSelectionConfigurator* configurator = CYSelectionConfigurator::GetInstance();
    SYSelection selection = Field(0.0);
    EXPECT_FALSE(configurator->ComputeSelection(selection));
    ASSERT_TRUE(configurator->Initialize());

    // The expected result is (position - centre) / span, limited to half a field. In the second
    // case -0.5 - 0.25 gives -0.75, which is held at -0.5.
    const double span = y->GetPositionMax() - y->GetPositionMin();
    const struct {
        double position;
        double centre;
        double result;
    } cases[] = {{0.0, 0.0, 0.0},
                 {-0.5 * span, 0.25 * span, -0.5},
                 {0.25 * span, 0.0, 0.25},
                 {0.5 * span, -0.25 * span, 0.5}};
    for (const auto& c : cases) {
        y->SetPosition(y->PhysicalToDevPosition(c.position), false);
        selection = Field(c.centre);
        ASSERT_TRUE(configurator->ComputeSelection(selection));
        EXPECT_NEAR(selection.result, c.result, 1e-3) << c.position << " in a field around " << c.centre;
    }

    // A zoom of zero is refused even though the configurator is initialised.
    selection = Field(0.0);
    selection.zoom = 0.0;
    EXPECT_FALSE(configurator->ComputeSelection(selection));
    // Without a z galvo the z selection sits at the lower edge.
    selection = Field(0.0, false);
    ASSERT_TRUE(configurator->ComputeSelection(selection));
    EXPECT_EQ(selection.result, -0.5);
}

} // namespace
