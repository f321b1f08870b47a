/*
 * Calls the scan controller interface directly, without a scan control unit in between, to pin
 * down the values that cross it. The fixture's test driver is reached by a runtime cast to the
 * interface, the same route logical devices use. The tests cover sample sizes, channel and line
 * limits, discrete speeds and trigger qualifiers.
 */
#include "devices/logical/ScanActuator.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "devices/logical/tests/TestScanPath.h"

#include <gtest/gtest.h>

namespace {

class ScanCtrlInterfaceTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        controller = Add<CTestScanCtrlDriver>(plain);
    }

    // The controller as the scan control unit reaches it: through its linked device's capability.
    IDrvScanCtrlDevice& Interface() {
        // The step up to CDevice makes the dynamic_cast a real runtime lookup; cast straight from
        // the driver's own type, the compiler would settle it.
        return *dynamic_cast<IDrvScanCtrlDevice*>(static_cast<CDevice*>(controller));
    }

    CTestScanCtrlDriver* controller = nullptr;
};

TEST(BytesPerSampleTest, WholeBytesAndAtLeastOne) {
    // Bits are rounded up to whole bytes, so 9 bits take 2 and 17 take 3. Zero bits still count as
    // one byte, which keeps the result usable as a divisor.
    const std::pair<LONG, LONG> cases[] = {{1, 1}, {7, 1}, {8, 1}, {9, 2}, {12, 2}, {16, 2}, {17, 3}, {0, 1}};
    for (const auto& [bits, bytes] : cases)
        EXPECT_EQ(BytesPerSample(bits), bytes) << bits;
}

TEST_F(ScanCtrlInterfaceTest, ChannelLimitsCountTwelveBitSamplesAsTwoBytes) {
    IDrvScanCtrlDevice& driver = Interface();
    // Before Initialize the controller offers no channels.
    EXPECT_EQ(driver.GetMaxChannelsNow(8, eUnidirectional), 0);
    controller->Initialize();
    // 2^24 / (2 x 2048 x 1024) = 4; 8-bit and 4-bit samples: 8.
    EXPECT_EQ(driver.GetMaxChannels(2048, 1024, 200, 12, eUnidirectional), 4);
    EXPECT_EQ(driver.GetMaxChannels(2048, 1024, 200, 8, eUnidirectional), 8);
    EXPECT_EQ(driver.GetMaxChannels(2048, 1024, 200, 4, eUnidirectional), 8);
    // At the higher speed 400 the limit is 3, below the 8 that the memory would hold.
    EXPECT_EQ(driver.GetMaxChannels(2048, 1024, 400, 8, eUnidirectional), 3);
    EXPECT_EQ(driver.GetMaxChannelsNow(12, eBidirectional), 3);
    LONG lines = 100000;
    // A line takes 4096 samples x 2 bytes x 8 channels = 65536 bytes, and 2^24 / 65536 = 256. The
    // limit is both returned and written back into lines.
    EXPECT_EQ(driver.LimitLinesPerTransfer(4096, lines, 12, 8), 256);
    EXPECT_EQ(lines, 256);
}

TEST_F(ScanCtrlInterfaceTest, DiscreteSpeedsAndTriggerQualifiersCrossTheInterface) {
    IDrvScanCtrlDevice& driver = Interface();
    // The array starts with one entry, so the size of 3 afterwards shows that the call replaces
    // the contents and does not append.
    CDiscreteSpeedArray speeds{CDiscreteSpeed{}};
    driver.GetDiscreteSpeeds(speeds);
    ASSERT_EQ(speeds.size(), 3u);
    EXPECT_EQ(speeds[0], (CDiscreteSpeed{200, 200.0, L"Speed 200 ", eSpeed1, 0}));
    EXPECT_EQ(speeds[2].scanSpeedCode, 102);
    EXPECT_EQ(CDiscreteSpeed{}, (CDiscreteSpeed{0, 0.0, CString(), 0, 0}));

    CTriggerQualifierList inputs;
    driver.GetInputTriggerQualifiers(inputs);
    EXPECT_EQ(inputs, (CTriggerQualifierList{ETriggerQualifier(2), ETriggerQualifier(3)}));
    CTriggerQualifierList outputs;
    driver.GetOutputTriggerQualifiers(outputs);
    EXPECT_EQ(outputs.front(), 4);
    EXPECT_EQ(outputs.back(), 7);
    EXPECT_EQ(eNoTrigger, -1);
    EXPECT_EQ(driver.GetTriggerInput(eNoTrigger), -1);
    EXPECT_EQ(driver.SetOutputTrigger(eOutTrigger2, true), 2);
    // An input qualifier is no valid output, and the call answers 0 instead of throwing.
    EXPECT_EQ(driver.SetOutputTrigger(eInTrigger1, true), 0);
    EXPECT_EQ(driver.GetSystemType(), eSIMULATOR);

    auto* actuator = Add<CScanActuator>(plain);
    EXPECT_EQ(driver.GetMaxActuatorGain(actuator, 400), 4095);
}

} // namespace
