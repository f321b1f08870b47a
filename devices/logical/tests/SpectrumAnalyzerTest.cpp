/*
 * Checks that a spectrum analyzer passes measurements on to its linked driver just while it is
 * initialised. Initialize also initialises the driver and takes success from the driver's state
 * afterwards. Without initialisation or without a driver, reads return false and leave the
 * caller's vector alone, and the wavelength limits are 0. The test driver logs the calls that
 * change it, so a test can tell a forwarded call from a withheld one.
 */
#include "devices/logical/SpectrumAnalyzer.h"

#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "foundation/LErrorCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A spectrometer over 500 to 502 nm whose spectrum is 7, 8, 9; it may stay uninitialised when asked
// to initialise, as a driver that finds no instrument does.
class CTestSpectrometer : public CTestDriverBase, public IDrvSpectrumAnalyzerDevice {
    DECLARE_SERIAL(CTestSpectrometer)
public:
    void Initialize() override {
        // Staying uninitialised is silent: the call is logged, but nothing is thrown and the base
        // class does not get to mark the driver as initialised.
        if (m_stayUninitialized)
            m_calls.push_back("Initialize");
        else
            CTestDriverBase::Initialize();
    }
    // std::to_string writes six decimals, so 0.25 is logged as "Start 0.250000". Reading and the
    // getters below leave no trace in the log.
    void StartMeasurement(double seconds) override { m_calls.push_back("Start " + std::to_string(seconds)); }
    void ReadSpectrum(std::vector<LONG>& spectrum) override { spectrum = {7, 8, 9}; }
    LONG GetAnalyzerConstant() override { return 32; }
    double GetWavelengthMin() override { return 500.0; }
    double GetWavelengthMax() override { return 502.0; }

    bool m_stayUninitialized = false;
};

// The runtime class names CPhysicalDevice as its base, although the C++ base is CTestDriverBase.
IMPLEMENT_SERIAL(CTestSpectrometer, CPhysicalDevice, 0)

class SpectrumAnalyzerTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        spectrometer = Add<CTestSpectrometer>(plain);
        analyzer = Add<CSpectrumAnalyzer>(plain);
        analyzer->SetPhysicalDevice(spectrometer);
    }

    CTestSpectrometer* spectrometer = nullptr;
    CSpectrumAnalyzer* analyzer = nullptr;
};

TEST_F(SpectrumAnalyzerTest, WithoutInitialisationNothingReachesTheLinkedDriver) {
    // Filled beforehand, so that a failed read can be seen to leave the contents as they were.
    std::vector<LONG> spectrum = {1, 2};
    EXPECT_FALSE(analyzer->ReadSpectrum(spectrum));
    EXPECT_EQ(spectrum, (std::vector<LONG>{1, 2}));
    analyzer->StartMeasurement(0.5);
    EXPECT_EQ(analyzer->GetWavelengthMin(), 0.0);
    EXPECT_EQ(analyzer->GetWavelengthMax(), 0.0);
    EXPECT_EQ(analyzer->GetAnalyzerConstant(), 0);
    EXPECT_TRUE(spectrometer->m_calls.empty());
}

TEST_F(SpectrumAnalyzerTest, AnInitialisedAnalyzerForwardsEveryMeasurementOperation) {
    analyzer->Initialize();
    EXPECT_TRUE(analyzer->IsInitialized());
    EXPECT_EQ(analyzer->GetState(), CSpectrumAnalyzer::kStateBase + 1);
    analyzer->StartMeasurement(0.25);
    std::vector<LONG> spectrum;
    EXPECT_TRUE(analyzer->ReadSpectrum(spectrum));
    EXPECT_EQ(spectrum, (std::vector<LONG>{7, 8, 9}));
    EXPECT_EQ(analyzer->GetWavelengthMin(), 500.0);
    EXPECT_EQ(analyzer->GetWavelengthMax(), 502.0);
    EXPECT_EQ(analyzer->GetAnalyzerConstant(), 32);
    // The driver's "Initialize" entry comes from the analyzer, as the test does not call the
    // driver itself.
    EXPECT_EQ(spectrometer->m_calls, (std::vector<std::string>{"Initialize", "Start 0.250000"}));

    // After de-initialisation the driver is left alone again.
    analyzer->DeInitialize();
    EXPECT_FALSE(analyzer->IsInitialized());
    EXPECT_EQ(analyzer->GetWavelengthMax(), 0.0);
}

TEST_F(SpectrumAnalyzerTest, ADriverThatStaysUninitialisedLeavesTheAnalyzerUninitialised) {
    spectrometer->m_stayUninitialized = true;
    analyzer->Initialize();
    // No exception was raised, so the analyzer has to ask the driver for its state instead of
    // trusting that the call returned.
    EXPECT_FALSE(analyzer->IsInitialized());
}

TEST_F(SpectrumAnalyzerTest, WithoutADriverItInitialisesAloneAndMeasuresNothing) {
    CSpectrumAnalyzer* alone = Add<CSpectrumAnalyzer>(plain);
    alone->Initialize();
    // A missing driver is not an error for this class, but reading still fails and keeps the
    // vector's 4.
    EXPECT_FALSE(alone->HasError());
    std::vector<LONG> spectrum = {4};
    EXPECT_FALSE(alone->ReadSpectrum(spectrum));
    EXPECT_EQ(spectrum, std::vector<LONG>{4});
}

TEST_F(SpectrumAnalyzerTest, AFailingDriverLeavesTheAnalyzerUninitialisedWithItsErrorFlag) {
    spectrometer->m_failInitialize = true;
    // The driver's error reaches the caller as well as setting the flag.
    EXPECT_TRUE(ErrorOf([&] { analyzer->Initialize(); }));
    EXPECT_TRUE(analyzer->HasError());
    EXPECT_FALSE(analyzer->IsInitialized());
    EXPECT_EQ(analyzer->GetWavelengthMin(), 0.0);
}

TEST_F(SpectrumAnalyzerTest, ADriverFailingToDeInitialiseLeavesTheAnalyzerInitialised) {
    analyzer->Initialize();
    spectrometer->m_failDeInitialize = true;
    // Unlike a failure in Initialize, this one does not reach the caller; what remains visible is
    // that the device still counts as initialised.
    EXPECT_FALSE(ErrorOf([&] { analyzer->DeInitialize(); }));
    // The qualified call asks the base class directly, bypassing an override in the analyzer.
    EXPECT_TRUE(analyzer->CDevice::IsInitialized());
}

TEST_F(SpectrumAnalyzerTest, TheNameIsAlwaysSpectrumAnalyzer) {
    EXPECT_EQ(analyzer->GetName(), CString(L"SpectrumAnalyzer"));
    analyzer->SetName(L"Other");
    analyzer->OnLinkChanged();
    // Checked after both calls, since neither a new name nor a rebuilt link may change the fixed
    // text.
    EXPECT_EQ(analyzer->GetName(), CString(L"SpectrumAnalyzer"));
}

TEST_F(SpectrumAnalyzerTest, RemovingTheDriverMakesTheAnalyzerMeasureNothing) {
    analyzer->Initialize();
    // The analyzer was initialised before the removal, so it is the lost link that makes the read
    // fail.
    container.RemoveDevice(spectrometer);
    std::vector<LONG> spectrum;
    EXPECT_FALSE(analyzer->ReadSpectrum(spectrum));
    EXPECT_EQ(analyzer->GetWavelengthMin(), 0.0);
}

TEST_F(SpectrumAnalyzerTest, ChoicesListOnlySpectrometers) {
    VARIANT variant;
    analyzer->GetPhysicalDeviceChoices(&variant);
    const ChoiceList choices = ChoicesIn(variant);
    // Stops the test before the index below if the list is empty. The analyzer sits in the same
    // tree and must not be offered.
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].first, spectrometer->GetName().Str());
}

TEST_F(SpectrumAnalyzerTest, RecordRoundTripsAndAnotherVersionIsRefused) {
    const std::vector<BYTE> bytes = Store(*analyzer);
    CSpectrumAnalyzer copy;
    Load(copy, bytes);
    EXPECT_EQ(copy.GetPhysicalDeviceName(), spectrometer->GetName());
    EXPECT_EQ(Store(copy), bytes);
    std::vector<BYTE> newer = bytes;
    // The record is written as version 0, so 1 in its first byte is already unknown. That number
    // is separate from the runtime class's schema, which is 1.
    newer[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(copy, newer); })->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_EQ(CRuntimeClass::FromName("CSpectrumAnalyzer")->m_wSchema, 1u);
}

} // namespace
