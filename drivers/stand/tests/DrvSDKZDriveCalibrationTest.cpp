#include "drivers/stand/tests/SDKFixture.h"

#include "libs/standlib/Pelmora.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DrvSDKZDriveCalibrationTest : public SDKFixture {
protected:
    void Open(LONG index) {
        Configure(index);
        InitializeZDrive();
    }
    std::pair<int32_t, int32_t> StandLimits() const {
        int32_t flag = 0;
        return {ZdrGetLowLimit(FocusHandle(), &flag), ZdrGetUpperLimit(FocusHandle(), &flag)};
    }
};

TEST_F(DrvSDKZDriveCalibrationTest, TheRangeIsMeasuredBetweenTheStandModelsLimits) {
    const struct {
        const char* what;
        LONG index;
        int32_t travelMin;
        int32_t travelMax;
        int32_t refuseAbove;
        std::pair<int32_t, int32_t> limits;
        int result;
        LONG devMin;
        LONG devMax;
    } cases[] = {
        // An older stand refuses 75001: its lower limits.
        {"an older Jastrovel stand", kJastrovel, -2800, 69000, 75000, {-3000, 70000}, 0, -6390, 72590},
        {"a Kolmi2 stand that travels too little",
         kKolmi2,
         -1000,
         400000,
         INT32_MAX,
         {-130000, 1300000},
         1,
         -21050,
         420050},
        {"a stand model of no row",
         kCuvel,
         -100000,
         900000,
         INT32_MAX,
         {-150000, 10000000},
         0,
         -150000,
         950000},
    };
    for (const auto& entry : cases) {
        Open(entry.index);
        SetFocusTravel(entry.travelMin, entry.travelMax, entry.refuseAbove);
        LONG devMin = 1, devMax = 1;
        EXPECT_EQ(zdrive->CalibrateZWide(devMin, devMax, 1), entry.result) << entry.what;
        EXPECT_EQ(StandLimits(), entry.limits) << entry.what;
        EXPECT_EQ(devMin, entry.devMin) << entry.what;
        EXPECT_EQ(devMax, entry.devMax) << entry.what;
        // The drive is back where it started; the driver's range waits for the confirmation.
        EXPECT_EQ(zdrive->GetPosition(), 2) << entry.what;
        EXPECT_EQ(zdrive->GetMaxPosition(), 72000) << entry.what;
        zdrive->ApplyZWideCalibration(devMin, devMax, 1);
        EXPECT_EQ(zdrive->GetMinPosition(), entry.devMin) << entry.what;
        EXPECT_EQ(zdrive->GetMaxPosition(), entry.devMax) << entry.what;
        EXPECT_EQ(StandLimits(), std::make_pair(int32_t(entry.devMin), int32_t(entry.devMax))) << entry.what;
        controller->DeInitialize();
        SetFocusTravel(INT32_MIN, INT32_MAX);
        zdrive->put_PositionDevMin(-72000);
        zdrive->put_PositionDevMax(72000);
    }
}

TEST_F(DrvSDKZDriveCalibrationTest, TheServiceDialogsInterfaceMeasuresAndKeepsTheRange) {
    Open(kCuvel);
    SetFocusTravel(-100000, 900000);
    // The dialog gets the drive as a device of the tree.
    auto* calibration = dynamic_cast<IZDriveRangeCalibration*>(static_cast<CDevice*>(zdrive));
    ASSERT_NE(calibration, nullptr);
    EXPECT_EQ(calibration->CanCalibrateRange(), zdrive->IsZWideMode());
    LONG devMin = 1, devMax = 1;
    EXPECT_EQ(calibration->CalibrateRange(devMin, devMax, 1), 0);
    EXPECT_EQ(std::make_pair(devMin, devMax), std::make_pair(LONG(-150000), LONG(950000)));
    calibration->SaveRange(devMin, devMax, 1);
    EXPECT_EQ(zdrive->GetMinPosition(), -150000);
    EXPECT_EQ(zdrive->GetMaxPosition(), 950000);
    controller->DeInitialize();
}

TEST_F(DrvSDKZDriveCalibrationTest, TheSpeedTestTimesNineMovesOfEachSize) {
    Open(kJastrovel);
    const auto limits = StandLimits();
    // The seconds of the timed moves, 100 µm first; the 0.1 µm moves take too long.
    std::vector<double> seconds = {0.30, 0.31, 0.35, 0.30, 0.32, 0.29, 0.30, 0.31, 0.33};
    seconds.insert(seconds.end(), 9, 0.2);
    seconds.insert(seconds.end(), 8, 0.1);
    seconds.push_back(0.5);
    seconds.push_back(2.5);
    size_t call = 0;
    double now = 0.0;
    zdrive->SetMoveTimer([&] {
        // Every move reads the timer before and after.
        if (call++ % 2 == 1 && call / 2 <= seconds.size())
            now += seconds[call / 2 - 1];
        return now;
    });
    LONG devMin = 11, devMax = 12;
    EXPECT_EQ(zdrive->CalibrateZWide(devMin, devMax, 2), 2);
    EXPECT_EQ(std::make_pair(devMin, devMax), std::make_pair(LONG(11), LONG(12)));
    const auto& measured = zdrive->GetMeasuredMoveTimes();
    // min(1.2 x the mean, the longest move).
    EXPECT_NEAR(measured[3], 0.35, 1e-9);
    EXPECT_NEAR(measured[2], 0.2, 1e-9);
    EXPECT_NEAR(measured[1], 1.2 * 1.3 / 9, 1e-9);
    EXPECT_EQ(measured[0], -1.0);
    // Phase 2 leaves the stand's limits and the device range.
    EXPECT_EQ(StandLimits(), limits);
    EXPECT_EQ(zdrive->GetMaxPosition(), 72000);

    zdrive->ApplyZWideCalibration(0, 0, 2);
    EXPECT_EQ(zdrive->GetMaxPosition(), 72000);
    EXPECT_EQ(zdrive->GetMoveTimes()[0], 0.0);
    EXPECT_NEAR(zdrive->GetMoveTimes()[3], 0.35, 1e-9);
    EXPECT_NEAR(zdrive->GetSettleTime(1e-4), 0.35, 1e-9);
}

} // namespace
