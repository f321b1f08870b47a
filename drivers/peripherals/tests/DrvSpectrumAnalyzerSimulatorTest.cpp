/*
 * Checks the simulated spectrum analyzer without any hardware or library: its random-looking
 * spectra by their bounds, its measurement by the time it takes, and its stored record by loading
 * altered bytes. No measurement has to be started, nor the device initialized, before a spectrum
 * is read.
 */
#include "drivers/peripherals/DrvSpectrumAnalyzerSimulator.h"

#include "devices/framework/testing/DeviceTestSupport.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

class DrvSpectrumAnalyzerSimulatorTest : public DeviceTest {
protected:
    CDrvSpectrumAnalyzerSimulator simulator;
};

TEST_F(DrvSpectrumAnalyzerSimulatorTest, SpectraCoverTheRangeWithValuesUpToTenThousand) {
    // Starts with the wrong length and with -1, which the range check below rejects, so leftover
    // elements would be noticed.
    std::vector<LONG> spectrum(3, -1);
    simulator.ReadSpectrum(spectrum);
    ASSERT_EQ(spectrum.size(), 401u);
    EXPECT_TRUE(std::all_of(spectrum.begin(), spectrum.end(), [](LONG v) { return v >= 0 && v <= 10000; }));
    // Zeros alone would pass the range check, so at least one value has to differ from zero.
    EXPECT_NE(*std::max_element(spectrum.begin(), spectrum.end()), 0);
    EXPECT_EQ(simulator.GetWavelengthMin(), 400.0);
    EXPECT_EQ(simulator.GetWavelengthMax(), 800.0);
    EXPECT_EQ(simulator.GetAnalyzerConstant(), 32);
}

TEST_F(DrvSpectrumAnalyzerSimulatorTest, AMeasurementLastsItsIntegrationTime) {
    const auto start = std::chrono::steady_clock::now();
    // The call blocks for the whole 50 ms. Only the lower bound is checked, because a busy machine
    // may take longer.
    simulator.StartMeasurement(0.05);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST_F(DrvSpectrumAnalyzerSimulatorTest, IdentityAndLifecycle) {
    EXPECT_EQ(simulator.GetName(), CString(L"Spectrumanalyzer Simulator"));
    EXPECT_EQ(simulator.GetDescription(), CString(L"Spectrum Analyzer"));
    BSTR name = nullptr;
    simulator.get_DetectorName(&name);
    EXPECT_EQ(platform::BstrToWide(name), L"Simulator");
    SysFreeString(name);
    EXPECT_EQ(simulator.GetState(), 30);
    simulator.Initialize();
    EXPECT_TRUE(simulator.IsInitialized());
    EXPECT_EQ(simulator.GetState(), 31);
    simulator.DeInitialize();
    EXPECT_FALSE(simulator.IsInitialized());
}

TEST_F(DrvSpectrumAnalyzerSimulatorTest, RecordRoundTripsAndBadOnesAreRefused) {
    const std::vector<BYTE> bytes = Store(simulator);
    CDrvSpectrumAnalyzerSimulator copy;
    Load(copy, bytes);
    EXPECT_EQ(Store(copy), bytes);

    std::vector<BYTE> newer = bytes;
    // Version 1 is already too new for this record, although the class schema checked at the end
    // is 1; the two numbers are independent.
    newer[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(copy, newer); })->code, E_HW_INVALIDMACHINEDAT);
    // A range that ends before it begins (800 to 300 nm).
    std::vector<BYTE> reversed = bytes;
    // The low byte comes first, so 2C 01 reads as 300.
    reversed[8] = 0x2C;
    reversed[9] = 0x01;
    EXPECT_EQ(ErrorOf([&] { Load(copy, reversed); })->code, E_HW_INVALIDMACHINEDAT);
    // The refused record must not have changed the range the copy already held.
    EXPECT_EQ(copy.GetWavelengthMax(), 800.0);
    EXPECT_EQ(CRuntimeClass::FromName("CDrvSpectrumAnalyzerSimulator")->m_wSchema, 1u);
}

} // namespace
