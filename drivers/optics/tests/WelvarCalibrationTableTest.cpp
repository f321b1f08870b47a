#include "drivers/optics/core/WelvarCalibrationTable.h"

#include "devices/framework/testing/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

WELVAR_CAL_VALUES Line(LONG laserLine, double freq1, double freq2, LONG power1, LONG power2, double temp) {
    WELVAR_CAL_VALUES record;
    record.Laserline = laserLine;
    record.Freq1 = freq1;
    record.Freq2 = freq2;
    record.Power1 = power1;
    record.Power2 = power2;
    record.Temp = temp;
    return record;
}

class CTableObject : public CObject {
public:
    void Serialize(CArchive& archive) override { table.Serialize(archive); }
    CWelvarCalibrationTable table;
};

using WelvarCalibrationTableTest = DeviceTest;

TEST_F(WelvarCalibrationTableTest, TheLowestMatchingRecordWinsAndLineZeroFindsAnEmptyRecord) {
    CWelvarCalibrationTable table;
    EXPECT_EQ(table.size(), CWelvarCalibrationTable::kLineCount);
    table[0] = Line(488, 1, 2, 3, 4, 0);
    table[2] = Line(514, 1, 2, 3, 4, 0);
    table[5] = Line(514, 9, 9, 9, 9, 0);
    EXPECT_EQ(table.Find(514), 2u);
    EXPECT_EQ(table.Find(0), 1u);
    EXPECT_EQ(table.Find(633), std::nullopt);
    EXPECT_EQ(CWelvarCalibrationTable::Frequency(table[0], 2), 2.0);
    EXPECT_EQ(CWelvarCalibrationTable::Power(table[0], 1), 3);
    EXPECT_EQ(CWelvarCalibrationTable::Frequency(table[0], 3), std::nullopt);
}

TEST_F(WelvarCalibrationTableTest, WorkingFrequenciesFollowTheTemperatureFromThirtyDegrees) {
    CWelvarCalibrationTable stored, working;
    stored[0] = Line(488, 112.5, 100.0, 1000, 900, 0.5);
    stored[1] = Line(514, 90.0, 95.0, 1, 2, 0.0);
    working.CompensateTemperature(stored, 30.6);
    EXPECT_DOUBLE_EQ(working[0].Freq1, 112.8);
    EXPECT_DOUBLE_EQ(working[0].Freq2, 100.3);
    EXPECT_EQ(working[1].Freq1, 90.0);
    // Only the frequencies are ever written to the working table.
    EXPECT_EQ(working[0].Laserline, 0);
    EXPECT_EQ(working[0].Power1, 0);
    working.CompensateTemperature(stored, 30.0);
    EXPECT_EQ(working[0].Freq1, 112.5);
    working.CompensateTemperature(stored, 20.0);
    working.CopyCalibratedFrequencies(stored);
    EXPECT_EQ(working[0].Freq2, 100.0);
}

TEST_F(WelvarCalibrationTableTest, ACopiedCalibrationTakesEightRecordsAndKeepsTheReservedBytes) {
    CWelvarCalibrationTable source, target;
    source.resize(9);
    source[7] = Line(647, 1, 2, 3, 4, 5);
    source[7].reserved = {1, 2, 3, 4};
    target[7].reserved = {9, 9, 9, 9};
    target.CopyCalibration(source);
    EXPECT_EQ(target.size(), CWelvarCalibrationTable::kLineCount);
    EXPECT_EQ(target[7].Laserline, 647);
    EXPECT_EQ(target[7].Temp, 5.0);
    EXPECT_EQ(target[7].reserved, (std::array<BYTE, 4>{9, 9, 9, 9}));
    source.resize(7);
    EXPECT_THROW(target.CopyCalibration(source), std::invalid_argument);
}

TEST_F(WelvarCalibrationTableTest, TheArchiveFormIsEightRawRecordsWithTheirReservedBytes) {
    CTableObject object;
    object.table[0] = Line(488, 112.5, 0, 1000, 0, 0.5);
    const std::vector<BYTE> stored = Store(object);
    ASSERT_EQ(stored.size(), 8 * WELVAR_CAL_VALUES::kArchiveSize);
    EXPECT_EQ(std::vector<BYTE>(stored.begin(), stored.begin() + 8),
              (std::vector<BYTE>{0xE8, 1, 0, 0, 0, 0, 0, 0}));
    // Freq1 112.5 at offset 8, Power1 at 24.
    EXPECT_EQ(stored[15], 0x40);
    EXPECT_EQ(stored[24], 0xE8);

    std::vector<BYTE> file = stored;
    file[40 + 4] = 0xAB;
    file[40 + 7] = 0xCD;
    CTableObject loaded;
    Load(loaded, file);
    EXPECT_EQ(loaded.table[0].Freq1, 112.5);
    EXPECT_EQ(loaded.table[1].reserved, (std::array<BYTE, 4>{0xAB, 0, 0, 0xCD}));
    EXPECT_EQ(Store(loaded), file);
}

} // namespace
