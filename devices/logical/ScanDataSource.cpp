/*
 * Turns calls on the logical device into the same calls on the linked driver's
 * IDrvScanDataSourceDevice. Nearly all of them go through CheckedDriver, so Initialize must have
 * succeeded before; GetStorageSize and SupportsLineAccumulation also answer without that.
 * Arguments are passed on unchecked, which leaves ranges and null pointers to the driver.
 */
#include "devices/logical/ScanDataSource.h"

#include "devices/logical/DriverChoices.h"

IMPLEMENT_SERIAL(CScanDataSource, CLogicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"ScanDataSource";

} // namespace

// Callers use the result without a null test, so they rely on CheckedCapability raising the error
// instead of returning null. Do not keep the pointer beyond the call, as the link may lead to
// another driver next time.
IDrvScanDataSourceDevice* CScanDataSource::CheckedDriver() const {
    return CheckedCapability<IDrvScanDataSourceDevice>(kUnit);
}

void CScanDataSource::RegisterSink(CScanDataSourceBuffer* buffer) {
    CheckedDriver()->RegisterSink(buffer);
}

void CScanDataSource::UnregisterSink() {
    CheckedDriver()->UnregisterSink();
}

void CScanDataSource::Reset() {
    CheckedDriver()->Reset();
}

void CScanDataSource::Finish() {
    CheckedDriver()->Finish();
}

void CScanDataSource::Acquire(WORD frame, bool accumulate, CUpCommunication* target) {
    CheckedDriver()->Acquire(frame, accumulate, target);
}

// Neither this nor Acquire takes a lock here. A mutex around both would hold the stop back until
// the running frame had ended.
void CScanDataSource::StopAndWait() {
    CheckedDriver()->StopAndWait();
}

void CScanDataSource::Start() {
    CheckedDriver()->Start();
}

LONG CScanDataSource::GetStorageSize() const {
    // The unchecked lookup may give null, hence the test in the next line.
    IDrvScanDataSourceDevice* driver = GetDriverCapability<IDrvScanDataSourceDevice>();
    return driver ? driver->GetStorageSize() : 0;
}

bool CScanDataSource::GetPixelFormats(std::vector<LONG>& formats) {
    return CheckedDriver()->GetPixelFormats(formats);
}

void CScanDataSource::SetPixelFormat(LONG bits) {
    CheckedDriver()->SetPixelFormat(bits);
}

void CScanDataSource::SetBurstMode(LONG mode) {
    CheckedDriver()->SetBurstMode(mode);
}

void CScanDataSource::GetBurstModes(CBurstModeList& modes) {
    CheckedDriver()->GetBurstModes(modes);
}

void CScanDataSource::SetBurstParameter(LONG parameter) {
    CheckedDriver()->SetBurstParameter(parameter);
}

LONG CScanDataSource::GetBurstParameter() {
    return CheckedDriver()->GetBurstParameter();
}

void CScanDataSource::SetChannelSelection(const CLineMuxRunArray* runs) {
    CheckedDriver()->SetChannelSelection(runs);
}

bool CScanDataSource::SupportsFrameAccumulation() {
    return CheckedDriver()->SupportsFrameAccumulation();
}

void CScanDataSource::ClearAcquisitionTimes() {
    CheckedDriver()->ClearAcquisitionTimes();
}

void CScanDataSource::QueueAcquisitionTime(SYSTEMTIME time) {
    CheckedDriver()->QueueAcquisitionTime(time);
}

void CScanDataSource::SetAcquisitionTimesActive(bool active) {
    CheckedDriver()->SetAcquisitionTimesActive(active);
}

void CScanDataSource::SetLineAccumulation(LONG lines) {
    CheckedDriver()->SetLineAccumulation(lines);
}

LONG CScanDataSource::GetLineAccumulation() {
    return CheckedDriver()->GetLineAccumulation();
}

void CScanDataSource::GetLineAccumulationChoices(std::vector<LONG>& choices) {
    CheckedDriver()->GetLineAccumulationChoices(choices);
}

bool CScanDataSource::SupportsLineAccumulation() {
    // The order matters: CheckedDriver raises an error on an uninitialised device, where this
    // query has to answer false.
    return IsInitialized() && CheckedDriver()->SupportsLineAccumulation();
}

bool CScanDataSource::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CScanDataSource::Initialize() {
    InitializeWithDriver(kUnit, false, [this](CPhysicalDevice& driver) {
        // The capability is checked before the driver is initialised, so an unsuitable one is
        // refused without being started.
        RequireCapability<IDrvScanDataSourceDevice>(driver, kUnit);
        driver.Initialize();
        // Both calls name the base class on purpose. An unqualified Initialize would enter this
        // override again, and an unqualified IsInitialized would ask about the driver as well. The
        // test keeps a base that is already initialised from being initialised twice.
        if (!CLogicalDevice::IsInitialized())
            CLogicalDevice::Initialize();
    });
}

void CScanDataSource::DeInitialize() {
    DeInitializeWithDriver();
}

bool CScanDataSource::LoadFilterSetting(CFilterSetting& /*setting*/,
                                        const CInstrumentSettingsMask& /*mask*/) {
    return false;
}

void CScanDataSource::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvScanDataSourceDevice>(GetContainer(), choices);
}

// The class has no data members to store; one added later would not be archived by this call.
void CScanDataSource::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, kUnit);
}
