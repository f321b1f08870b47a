/*
 * Forwards measurement calls to a driver pointer that Initialize obtains by casting the linked
 * physical device. That pointer is the state the methods share: the measurement calls test it each
 * time and do not look at the link again. Removal of the device or a completed de-initialisation
 * clears it, so measurements reach a driver only between those points.
 */
#include "devices/logical/SpectrumAnalyzer.h"

#include "devices/logical/DriverChoices.h"

IMPLEMENT_SERIAL(CSpectrumAnalyzer, CLogicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"SpectrumAnalyzer";

} // namespace

CSpectrumAnalyzer::CSpectrumAnalyzer() {
    OnLinkChanged();
}

void CSpectrumAnalyzer::StartMeasurement(double seconds) {
    if (m_driver)
        m_driver->StartMeasurement(seconds);
}

bool CSpectrumAnalyzer::ReadSpectrum(std::vector<LONG>& spectrum) {
    if (!m_driver)
        return false;
    m_driver->ReadSpectrum(spectrum);
    return true;
}

LONG CSpectrumAnalyzer::GetAnalyzerConstant() {
    return m_driver ? m_driver->GetAnalyzerConstant() : 0;
}

double CSpectrumAnalyzer::GetWavelengthMin() {
    return m_driver ? m_driver->GetWavelengthMin() : 0.0;
}

double CSpectrumAnalyzer::GetWavelengthMax() {
    return m_driver ? m_driver->GetWavelengthMax() : 0.0;
}

void CSpectrumAnalyzer::OnLinkChanged() {
    SetName(kUnit);
}

void CSpectrumAnalyzer::OnDeviceRemoved(CDevice* device) {
    // The device arrives as a CDevice, so it is cast to the driver interface before the addresses
    // are compared. A device without that interface gives null, which the first test keeps from
    // matching an empty m_driver.
    if (m_driver && dynamic_cast<IDrvSpectrumAnalyzerDevice*>(device) == m_driver)
        m_driver = nullptr;
    CLogicalDevice::OnDeviceRemoved(device);
}

bool CSpectrumAnalyzer::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CSpectrumAnalyzer::Initialize() {
    try {
        PublishDeviceInitialization(GetName(), kInitStarting);
        if (CPhysicalDevice* driver = GetPhysicalDevice()) {
            driver->Initialize();
            // Taken only after the driver has initialised, so a driver that throws is not stored
            // by this call. One without the interface gives null, and the measurement calls then
            // act as if unlinked.
            m_driver = dynamic_cast<IDrvSpectrumAnalyzerDevice*>(driver);
            OnLinkChanged();
        }
        if (!CDevice::IsInitialized())
            CLogicalDevice::Initialize();
        PublishDeviceInitialization(GetName(), kInitSucceeded);
    } catch (const CLErrorPtr& error) {
        PublishDeviceInitialization(GetName(), kInitFailed);
        SetError(true);
        DeInitialize();
        throw CLErrorPtr(error);
    }
}

void CSpectrumAnalyzer::DeInitialize() {
    DeInitializeWithDriver();
    // The driver is used again only after the next initialisation.
    if (!CDevice::IsInitialized())
        m_driver = nullptr;
}

bool CSpectrumAnalyzer::LoadFilterSetting(CFilterSetting& /*setting*/,
                                          const CInstrumentSettingsMask& /*mask*/) {
    return false;
}

void CSpectrumAnalyzer::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvSpectrumAnalyzerDevice>(GetContainer(), choices);
}

void CSpectrumAnalyzer::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, kUnit);
}
