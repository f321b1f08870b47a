/*
 * Turns simulated knobs for zoom, pinhole and panning and checks what arrives at the fake devices
 * and what the value record offers for display. Each handler is attached first, which fails when
 * its device is absent, and then turned through OnKnobTurned or asked for its record. The fixture
 * owns the fakes and resets the carries, which are static and would otherwise pass a remainder
 * from one test to the next.
 */
#include "devices/logical/ScanKnobHandlers.h"
#include "automation/core/PinholeFace.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/tests/KnobHardware.h"
#include "devices/logical/tests/KnobScanner.h"
#include "platform/testing/HookRecorders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A pinhole with positions 0 to 1000, hence a span of 1001, and 1.2 µm per step. Each write is
// logged together with its publish flag, so a test can tell a published move from a silent one.
class CKnobPinhole : public CPinholeFace {
public:
    bool IsAvailable() const override { return available; }
    LONG GetPinholeDevMin() const override { return 0; }
    LONG GetPinholeDevMax() const override { return 1000; }
    LONG GetPinholeDevSpan() const override { return 1001; }
    LONG GetPinholePosition() const override { return position; }
    void SetPinholePosition(LONG value, bool publish) override {
        position = value;
        writes.push_back(std::to_string(value) + (publish ? " publish" : ""));
    }
    void SetPosition(LONG value) override { SetPinholePosition(value, false); }
    double ToPhysical(LONG value) const override { return value * 0.0000012; }
    // Adds one half before the cast, because the division may land just under a whole number and
    // would then lose a step.
    LONG FromPhysical(double value) const override { return LONG(value / 0.0000012 + 0.5); }
    double ToAiryUnits(LONG value, const CObjective*) const override { return value * 0.01; }
    CString GetUnitText() const override { return unit; }

    bool available = true;
    LONG position = 100;
    CString unit = L"m";
    std::vector<std::string> writes;
};

class ScanKnobHandlersTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        CEvtH_Pinhole::s_carry = 0;
        CEvtH_Zoom::s_carry = 0;
        CEvtH_PanningHorizontal::s_carry = 0.0;
        CEvtH_PanningVertical::s_carry = 0.0;
        hardware.pinhole = &pinhole;
        hardware.microscope = &microscope;
    }

    CKnobPinhole pinhole;
    CKnobMicroscope microscope;
    CKnobHardware hardware;
    CKnobScanner scanner;
};

TEST_F(ScanKnobHandlersTest, TurningTheZoomUpLowersTheDeviceValue) {
    CEvtH_Zoom zoom;
    ASSERT_TRUE(zoom.Attach());
    ASSERT_TRUE(zoom.SelectStep(1, 0));
    zoom.OnKnobTurned(10, 100, 1);
    // Ten counts at step 1 take ten off the device value, since a larger zoom means a smaller
    // number.
    EXPECT_EQ(scanner.zoom, 1990);

    platform::testing::SoundRecorder sounds;
    scanner.zoom = 105;
    zoom.OnKnobTurned(10, 100, 1);
    // 105 - 10 = 95 would pass the limit, so the value stops at 100 and one sound tells the user.
    EXPECT_EQ(scanner.zoom, 100);
    EXPECT_EQ(sounds.Seen().size(), 1u);

    KnobValueRecord record;
    zoom.GetValueRecord(record);
    // The limits look swapped because they follow the zoom, not the number: 4095 is the weakest
    // zoom and 100 the strongest. The text at 100 equals 4096 / 100.
    EXPECT_EQ(record.LowLimit, 4095);
    EXPECT_EQ(record.HighLimit, 100);
    EXPECT_EQ(record.ValueText, L"40.96 ");
    EXPECT_EQ(record.ControlKind, kZoomControl);
}

TEST_F(ScanKnobHandlersTest, MetresShowInTheUnitThatMakesThemAtLeastOne) {
    CEvtH_Pinhole handler;
    ASSERT_TRUE(handler.Attach());
    KnobValueRecord record;
    handler.GetValueRecord(record);
    // Position 100 is 0.00012 m. In millimetres that is still 0.12, below one, so micrometres are
    // chosen and the scale becomes 1000000. The conversions below use the same scale in both
    // directions.
    EXPECT_DOUBLE_EQ(record.Physical, 120.0);
    EXPECT_EQ(record.ValueText, L"120.00 ");
    EXPECT_EQ(record.Unit, L"µm");
    EXPECT_EQ(handler.GetScale(), 1000000.0);
    EXPECT_NEAR(handler.DeviceToPhysical(100), 120.0, 1e-9);
    EXPECT_EQ(handler.PhysicalToDevice(120.0), 100);
    EXPECT_EQ(record.ControlKind, kValueSliderControl);
}

TEST_F(ScanKnobHandlersTest, AiryUnitsNeedAnObjective) {
    pinhole.unit = L"P AU";
    CEvtH_Pinhole handler;
    ASSERT_TRUE(handler.Attach());
    KnobValueRecord record;
    handler.GetValueRecord(record);
    // The fake would return 1.0 for position 100 even without an objective, so the dashes show
    // that the handler itself checks for one.
    EXPECT_EQ(record.ValueText, L"---");
    EXPECT_EQ(record.Physical, 0.0);
    EXPECT_EQ(record.Unit, L"P AU");
    EXPECT_TRUE(record.Shown);
}

TEST_F(ScanKnobHandlersTest, ThePinholeStepsItsPositionAndNeedsAPinhole) {
    CEvtH_Pinhole handler;
    ASSERT_TRUE(handler.Attach());
    for (int event = 0; event < 10; ++event)
        handler.OnKnobTurned(1, 100, 1);
    // Ten events of one count move the pinhole by 10 in all, from 100 to 110, and not by 10 per
    // event.
    EXPECT_EQ(pinhole.position, 110) << "the default step is 10";
    EXPECT_EQ(pinhole.writes.back(), "110 publish");

    pinhole.available = false;
    EXPECT_FALSE(CEvtH_Pinhole().Attach());
}

TEST_F(ScanKnobHandlersTest, PanningMovesAShareOfTheFieldPerCount) {
    CEvtH_PanningHorizontal horizontal;
    CEvtH_PanningVertical vertical;
    ASSERT_TRUE(horizontal.Attach());
    ASSERT_TRUE(vertical.Attach());
    for (CEvtH_Panning* panning :
         {static_cast<CEvtH_Panning*>(&horizontal), static_cast<CEvtH_Panning*>(&vertical)})
        ASSERT_TRUE(panning->SelectStep(1, 0));
    horizontal.OnKnobTurned(1, 100, 1);
    horizontal.OnKnobTurned(-2, 100, 1);
    vertical.OnKnobTurned(1, 100, 2);
    scanner.pixelsY = 0;
    vertical.OnKnobTurned(-1, 100, 2);
    // One count moves 100 / 512 = 0.1953125 percent, and the count and the last argument both
    // multiply it. The first number is the direction: 1 and 2 horizontally, 4 and 8 vertically.
    // With no pixels in y the share cannot be divided out, and the move is 100 percent.
    EXPECT_EQ(scanner.moves, (std::vector<std::pair<LONG, double>>{
                                 {1, 0.1953125}, {2, 0.390625}, {4, 0.390625}, {8, 100.0}}));

    KnobValueRecord record;
    vertical.GetValueRecord(record);
    EXPECT_EQ(record.ControlKind, kVerticalPanningControl);
    EXPECT_EQ(record.HandlerName, L"Panning (vert.)");
}

TEST_F(ScanKnobHandlersTest, WithoutAScannerModelTheScanKnobsStayAway) {
    CModelScannerFace::Set(nullptr);
    EXPECT_FALSE(CEvtH_Zoom().Attach());
    EXPECT_FALSE(CEvtH_PanningHorizontal().Attach());
    // Set changes a static pointer, so the fixture's scanner is put back before the test ends.
    CModelScannerFace::Set(&scanner);
}

} // namespace
