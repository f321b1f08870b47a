/*
 * Simulates a measurement by waiting, then makes up a spectrum without any hardware.
 * StartMeasurement leaves nothing behind for ReadSpectrum, which fills the vector from a fresh
 * generator whether or not a measurement ran. Storing and loading keep one order: version, range,
 * physical device.
 */
#include "drivers/peripherals/DrvSpectrumAnalyzerSimulator.h"

#include <chrono>
#include <ctime>
#include <random>
#include <thread>

IMPLEMENT_SERIAL(CDrvSpectrumAnalyzerSimulator, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvSpectrumAnalyzerSimulator";
constexpr DWORD kArchiveVersion = 0;
constexpr LONG kRandomMax = 32767;
constexpr LONG kValueMax = 10000;

} // namespace

CDrvSpectrumAnalyzerSimulator::CDrvSpectrumAnalyzerSimulator() : CSpectrumAnalyzerDriver(L"Simulator") {
    OnLinkChanged();
}

void CDrvSpectrumAnalyzerSimulator::StartMeasurement(double seconds) {
    // The cast drops fractions of a millisecond: 0.0125 s waits 12 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(LONG(seconds * 1000)));
}

void CDrvSpectrumAnalyzerSimulator::ReadSpectrum(std::vector<LONG>& spectrum) {
    SizeToRange(spectrum);
    // A generator of its own, so that no other user of random numbers is disturbed.
    std::minstd_rand generator(std::minstd_rand::result_type(std::time(nullptr)));
    std::uniform_int_distribution<LONG> random(0, kRandomMax);
    // Multiplying comes before dividing, as the integer quotient of draw and maximum would nearly
    // always be 0. The largest product, 32767 * 10000 = 327670000, still fits a 32-bit LONG; a
    // draw of 16384 gives 5000.
    for (LONG& value : spectrum)
        value = random(generator) * kValueMax / kRandomMax;
}

void CDrvSpectrumAnalyzerSimulator::OnLinkChanged() {
    SetName(L"Spectrumanalyzer Simulator");
}

void CDrvSpectrumAnalyzerSimulator::Initialize() {
    if (!IsInitialized())
        CPhysicalDevice::Initialize();
}

void CDrvSpectrumAnalyzerSimulator::DeInitialize() {
    if (IsInitialized())
        CPhysicalDevice::DeInitialize();
}

void CDrvSpectrumAnalyzerSimulator::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        StoreRange(archive);
    } else {
        ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
        LoadRange(archive, kUnit);
    }
    CPhysicalDevice::Serialize(archive);
}
