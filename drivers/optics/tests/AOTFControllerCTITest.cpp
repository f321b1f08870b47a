/*
 * Runs the driver against a simulated controller that is told which commands to expect and what to
 * answer, and that records the bytes written to it. The fixture calibrates a single laser line,
 * whose values return in the commands and in the stored record. The remaining checks cover a start
 * without a controller, the record's version and the creation of drivers by class name.
 */
#include "drivers/optics/DrvAOTFControllerCTI.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "platform/testing/SimulatedAotfController.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::testing::SimulatedAotfController;

class AOTFControllerCTITest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The bar marks the place of the device's name, as the full text expected in the first
        // test shows.
        CLMessageTable::Set(E_HW_CONFIGERROR, L"| is not configured");
        EXPECT_EQ(driver.put_CalibrationLong(CalibrationIndex(0, kCalLaserline), 488), S_OK);
        EXPECT_EQ(driver.put_CalibrationDouble(CalibrationIndex(0, kCalFreq1), 112.5), S_OK);
        EXPECT_EQ(driver.put_CalibrationLong(CalibrationIndex(0, kCalPower1), 1000), S_OK);
    }

    CDrvAOTFControllerCTI driver;
};

TEST_F(AOTFControllerCTITest, WithoutAControllerTheStartFails) {
    // No simulated controller exists in this test, so the start has nothing to answer it.
    const auto error = ErrorOf([&] { driver.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_CONFIGERROR);
    EXPECT_EQ(error->text, L"Welvar Crystal Ctrl (1) is not configured");
    EXPECT_FALSE(driver.IsInitialized());
    EXPECT_TRUE(driver.HasError());
    EXPECT_EQ(driver.GetState(), 143);
}

TEST_F(AOTFControllerCTITest, EachDdsLineReachesTheControllerAndOneReplyIsTaken) {
    // The controller must exist, with its first answer set, before the driver starts.
    SimulatedAotfController controller(0);
    controller.Expect("?", "help text\r\n");
    driver.Initialize();
    EXPECT_TRUE(driver.IsInitialized());
    EXPECT_EQ(driver.GetState(), 142);
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end after three characters.
    EXPECT_EQ(controller.Written(), std::string("?\r?\0\r\n", 6));
    EXPECT_EQ(driver.GetWorkingTable()[0].Freq1, 112.5);

    // The probe's LF begins the first command line on the controller's side.
    controller.Expect("\ndds f 2 112.500000", "ok\r\n");
    controller.Expect("dds a 2 1000", "ok\r\n");
    // Frequency goes out before amplitude, both for channel 2: 112.5 is sent with six decimals,
    // the power 1000 as a whole number.
    EXPECT_TRUE(driver.SetLine(488, 2, 1));
    // The record runs on from the start: 6 bytes of probe, 19 for the frequency and 13 for the
    // amplitude make 38.
    EXPECT_EQ(controller.Written(), std::string("?\r?\0\r\ndds f 2 112.500000\rdds a 2 1000\r", 38));
    EXPECT_EQ(driver.GetActiveLine(2).laserLine, 488);
    EXPECT_EQ(driver.GetSwitchingTime(), 10);

    driver.DeInitialize();
    EXPECT_FALSE(driver.IsInitialized());
    EXPECT_EQ(ErrorOf([&] { driver.SetLine(488, 3, 1); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(AOTFControllerCTITest, TheRecordHasOneVersion) {
    EXPECT_EQ(driver.put_TempUpdateThreshold(0.25), S_OK);
    const std::vector<BYTE> stored = Store(driver);
    // The first byte is the record's version, and 0 is the one accepted; the same record with 1
    // there is refused below.
    EXPECT_EQ(stored[0], 0);
    CDrvAOTFControllerCTI loaded;
    Load(loaded, stored);
    EXPECT_EQ(Store(loaded), stored);
    EXPECT_EQ(loaded.GetStoredTable()[0].Power1, 1000);
    std::vector<BYTE> version1 = stored;
    version1[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, version1); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(AOTFControllerCTITest, TheBeamSplitterDriversAreCreatedByName) {
    for (const wchar_t* name : {L"CDrvAOTFControllerCTI", L"CDrvWelvarControllerCTI", L"CDrvWelvarController",
                                L"CDrvAotfCrystalSimulator", L"CDrvAotfSimulator"}) {
        // The owner is local to the loop, so each device is released before the next is created.
        const CDeviceOwner device = CreateDeviceByClassName(name);
        ASSERT_TRUE(device) << CString(name).ToUtf8();
        EXPECT_EQ(device->GetClassName(), CString(name));
    }
}

} // namespace
