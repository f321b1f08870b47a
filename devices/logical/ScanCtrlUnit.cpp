/*
 * Operator values become controller codes here, and controller state becomes operator values,
 * before and after calls to the linked scan driver. Requests reach that driver by way of
 * CheckedDriver, which runs the initialisation check first, or by lookups that skip the check. The
 * phase limits, their operator scale and the phase table are shared state: SetPhase, the
 * conversions, the instrument setting and the archive all work from these members. Initialize has
 * to run first, because it exchanges the phase limits with the driver, hands it the table and
 * looks up the photodiode, and DeInitialize drops those lookups again. Detection units are not
 * cached but walked as children on each request.
 */
#include "devices/logical/ScanCtrlUnit.h"

#include "automation/core/FilterSetting.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/DriverChoices.h"
#include "devices/logical/Folders.h"
#include "devices/logical/PhotoDiode.h"
#include "devices/logical/Spectrophotometer.h"
#include "drivers/scanhead/core/CalibrationExport.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>

// The 1 is MFC's schema number for the class. Growth of the archive layout is tracked separately
// by kVersion, which Serialize writes as its first value.
IMPLEMENT_SERIAL(CScanCtrlUnit, CLogicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"ScanCtrlUnit";
constexpr const wchar_t* kSpeed = L"Speed";
constexpr const wchar_t* kPhase = L"Phase";
constexpr const wchar_t* kPhaseY = L"Y-Phase";
// A new archived field needs a higher number here and a matching version test on the reading side
// of Serialize.
constexpr DWORD kVersion = 4;
// Speed codes just below this one belong to it: the controllers have no codes between.
constexpr LONG kTopSpeedCode = 4000;
// Exclusive lower bound: SpeedValueToCode turns 3851 to 3999 into 4000 and leaves 3850 as it is.
constexpr LONG kTopSpeedFloor = 3850;
constexpr LONG kTransmissionChannel = 100;
constexpr LONG kFirstExternalChannel = 1000;
constexpr LONG kLastExternalChannel = 1003;

// Matched by class name, so this code needs none of these driver types; DeInitialize shuts down
// the devices found under these names.
const CString kMicroControllerClasses[] = {L"CDrvV24MicroControllerBase", L"CDrvMicroControllerV1",
                                           L"CDrvMicroControllerV2"};

bool IsInternalChannel(LONG channel) {
    return channel >= 1 && channel <= 10;
}

} // namespace

// The table exists from construction on and is not replaced later, so the methods use m_phaseTable
// without a null test and the driver can keep the pointer it gets in InitializeSteps.
CScanCtrlUnit::CScanCtrlUnit() : m_phaseTable(std::make_unique<CPhaseArray>()) {}

CScanCtrlUnit::~CScanCtrlUnit() = default;

// The route for operations that need an initialised unit. GetScanCtrlDriver instead gives null
// without a driver, and LinkedCapability serves the calls that must also work before
// initialisation has finished.
IDrvScanCtrlDevice* CScanCtrlUnit::CheckedDriver() const {
    return CheckedCapability<IDrvScanCtrlDevice>(kUnit);
}

// Both phase conversions end here when the span they divide by is zero. The reported source line
// is the same for either caller, so the quantity name is what tells X phase from Y phase in the
// message.
void CScanCtrlUnit::ThrowEmptyRange(const wchar_t* quantity) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_DIVBYZERO, kUnit, __LINE__)
                         ->AddParam(GetName())
                         ->AddParam(quantity));
}

// ---- operations that add to the driver call -----------------------------------------------------

void CScanCtrlUnit::SetChannels() {
    IDrvScanCtrlDevice* driver = CheckedDriver();
    driver->SetChannels(GetChannelMask());
}

bool CScanCtrlUnit::IsFormatPossible(LONG pixelsPerLine) const {
    // Fetched before calibration mode is looked at, so an uninitialised unit is reported even when
    // the answer would be true without asking the driver.
    IDrvScanCtrlDevice* driver = CheckedDriver();
    const LONG channelCount = GetChannelCount(GetChannelMask());
    return m_calibrationMode || driver->IsFormatPossible(pixelsPerLine, channelCount);
}

bool CScanCtrlUnit::IsBidirectionalPossible(LONG bitsPerSample, LONG channelCount, LONG pixelsPerLine,
                                            LONG speedCode) const {
    IDrvScanCtrlDevice* driver = CheckedDriver();
    return m_calibrationMode ||
           driver->IsBidirectionalPossible(bitsPerSample, channelCount, pixelsPerLine, speedCode);
}

void CScanCtrlUnit::SetCalibrationMode(bool on) {
    // The check comes before the flag changes, so a call on an uninitialised unit leaves
    // m_calibrationMode as it was. The flag also makes SetSpeed resend an unchanged code and makes
    // the format questions answer true.
    IDrvScanCtrlDevice* driver = CheckedDriver();
    m_calibrationMode = on;
    driver->SetCalibrationMode(on);
}

// These four refresh the cached limits one at a time. SetPhase, SetPhaseY and the conversions test
// against the cached values and do not ask the driver, so a changed controller range counts only
// after the matching call.
void CScanCtrlUnit::ReadPhaseDevMin() {
    m_phaseDevMin = LinkedCapability<IDrvScanCtrlDevice>(kUnit)->GetPhaseDevMin();
}
void CScanCtrlUnit::ReadPhaseDevMax() {
    m_phaseDevMax = LinkedCapability<IDrvScanCtrlDevice>(kUnit)->GetPhaseDevMax();
}
void CScanCtrlUnit::ReadPhaseYDevMin() {
    m_phaseYDevMin = LinkedCapability<IDrvScanCtrlDevice>(kUnit)->GetPhaseYDevMin();
}
void CScanCtrlUnit::ReadPhaseYDevMax() {
    m_phaseYDevMax = LinkedCapability<IDrvScanCtrlDevice>(kUnit)->GetPhaseYDevMax();
}
bool CScanCtrlUnit::LoadPhaseTable() {
    // The driver gets a plain pointer; ownership stays with the unit.
    return LinkedCapability<IDrvScanCtrlDevice>(kUnit)->LoadPhaseTable(m_phaseTable.get());
}
bool CScanCtrlUnit::SaveControllerFlash() {
    return LinkedCapability<IDrvScanCtrlDevice>(kUnit)->SaveControllerFlash();
}

void CScanCtrlUnit::GetScanFormatForSpeed(LONG speedCode, LONG& x, LONG& y) const {
    IDrvScanCtrlDevice* driver = CheckedDriver();
    if (driver->IsAxisFormatLimited())
        driver->GetAxisFormatLimits(speedCode, x, y);
}

void CScanCtrlUnit::GetPossibleFormats(CScanFormatList& list, LONG bitsPerSample, LONG scanDirection) const {
    IDrvScanCtrlDevice* driver = CheckedDriver();
    driver->GetPossibleFormats(list, GetSpeed(), GetChannelCount(GetChannelMask()), bitsPerSample,
                               scanDirection);
}

void CScanCtrlUnit::GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG bitsPerSample,
                                              LONG scanDirection) const {
    IDrvScanCtrlDevice* driver = CheckedDriver();
    LONG x = 0;
    LONG y = 0;
    driver->GetFormat(x, y);
    driver->GetPossibleFormatsForSize(speeds, x, y, GetChannelCount(GetChannelMask()), bitsPerSample,
                                      scanDirection);
}

LONG CScanCtrlUnit::GetOutputTriggerCount() const {
    CTriggerQualifierList list;
    GetOutputTriggerQualifiers(list);
    return LONG(list.size());
}

LONG CScanCtrlUnit::GetInputTriggerCount() const {
    // Counted by building the full qualifier list from the driver, so each call costs a driver
    // request.
    CTriggerQualifierList list;
    GetInputTriggerQualifiers(list);
    return LONG(list.size());
}

LONG CScanCtrlUnit::GetMaxActuatorGain(CScanActuator* actuator, LONG speedCode) const {
    IDrvScanCtrlDevice* driver = GetScanCtrlDriver();
    return driver ? driver->GetMaxActuatorGain(actuator, speedCode) : 0;
}

LONG CScanCtrlUnit::GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speedCode, LONG bitsPerSample,
                                   LONG scanDirection) const {
    IDrvScanCtrlDevice* driver = GetScanCtrlDriver();
    return driver ? driver->GetMaxChannels(pixelsPerLine, lines, speedCode, bitsPerSample, scanDirection) : 0;
}

bool CScanCtrlUnit::ExportControllerCalibration(const CString& fileName, const CString& header) {
    CDeviceContainer* container = GetContainer();
    if (!container)
        return false;
    // Runs over the devices of one class name and reports whether at least one file was written
    // and closed without a stream error.
    const auto exportAll = [&](const CString& className) {
        CDeviceList drivers;
        container->CollectByClassNames(std::span(&className, 1), drivers);
        bool exported = false;
        for (CDevice* device : drivers) {
            auto* driver = dynamic_cast<ICalibrationExport*>(device);
            // Tested before the file is opened, so an existing file is not emptied when there is
            // no initialised controller to export.
            if (!driver || !device->IsInitialized())
                continue;
            std::ofstream file(std::filesystem::path(fileName.ToUtf8()), std::ios::binary | std::ios::trunc);
            if (!file)
                continue;
            driver->ExportCalibration(file, header);
            // Closing flushes the buffer, so a write that fails late, for instance on a full disk,
            // shows up in fail() just below. Testing before the close would miss it.
            file.close();
            exported = exported || !file.fail();
        }
        return exported;
    };
    CDeviceList controllers;
    const CString controllerClass = L"CDrvHadrel2ControllerV2";
    container->CollectByClassNames(std::span(&controllerClass, 1), controllers);
    // The choice depends on whether such a controller is present, not on whether its export
    // worked: one that is present but uninitialised gives false and does not fall back to the
    // micro-controllers.
    return controllers.empty() ? exportAll(L"CDrvMicroControllerV2") : exportAll(controllerClass);
}

LONG CScanCtrlUnit::GetMaxChannelsNow(LONG bitsPerSample, LONG scanDirection) const {
    IDrvScanCtrlDevice* driver = GetScanCtrlDriver();
    return driver ? driver->GetMaxChannelsNow(bitsPerSample, scanDirection) : 0;
}

// ---- speed -----------------------------------------------------------------------------------------

void CScanCtrlUnit::SetSpeed(LONG code, bool publish) {
    IDrvScanCtrlDevice* driver = CheckedDriver();
    // An unchanged code causes neither a driver call nor a message. Calibration mode lifts this,
    // so there the same code can be sent again.
    if (driver->GetSpeed() == code && !m_calibrationMode)
        return;
    driver->SetSpeed(code);
    if (publish)
        PublishNew(new TM_HW_Speed);
}

bool CScanCtrlUnit::IsSpeedCodeInRange(LONG code) const {
    return IsInRange(code, GetSpeedCodeMin(), GetSpeedCodeMax());
}

bool CScanCtrlUnit::GetLinePeriod(double& seconds) const {
    seconds = 0.0;
    if (!GetScanCtrlDriver())
        return false;
    // GetSpeed goes through the initialisation check, so a linked but uninitialised driver ends in
    // that check's error and not in false. The output is already 0 by then.
    const double frequency = GetLineFrequency(GetSpeed());
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // frequencies. A frequency of 400 gives 0.0025 seconds.
    if (!(frequency > 0.0))
        return false;
    seconds = 1.0 / frequency;
    return true;
}

bool CScanCtrlUnit::IsSpeedValueInRange(double value) const {
    return IsInRange(value, GetSpeedValueMin(), GetSpeedValueMax());
}

// Linear interpolation from the code range to the value range. With codes 0 to 1000 and values 100
// to 600, code 500 gives 500 * 500 / 1000 + 100 = 350.
double CScanCtrlUnit::SpeedCodeToValue(LONG code) const {
    const LONG cMin = GetSpeedCodeMin();
    const LONG cMax = GetSpeedCodeMax();
    CheckRange(code, cMin, cMax, kSpeed);
    const double vMin = GetSpeedValueMin();
    const double vMax = GetSpeedValueMax();
    // Converted to double before subtracting, so limits far apart cannot overflow LONG.
    const double codeSpan = std::abs(double(cMax) - cMin);
    // A controller with a single speed code has no span to divide by; its one code maps to the
    // lowest value.
    if (codeSpan == 0.0)
        return vMin;
    const double value = std::abs(vMax - vMin) * std::abs(double(code) - cMin) / codeSpan + vMin;
    // Only an interpolated result of exactly 4000 goes on to the driver's speed list, whose entry
    // for that code then supplies the value. Without such an entry the interpolated result stands.
    if (value != double(kTopSpeedCode))
        return value;
    CDiscreteSpeedArray speeds;
    GetDiscreteSpeeds(speeds);
    const LONG index = FindSpeed(speeds, kTopSpeedCode);
    return index < 0 ? value : speeds[size_t(index)].value;
}

LONG CScanCtrlUnit::SpeedValueToCode(double value) const {
    const double vMin = GetSpeedValueMin();
    const double vMax = GetSpeedValueMax();
    CheckRange(value, vMin, vMax, kSpeed);
    const LONG cMin = GetSpeedCodeMin();
    const LONG cMax = GetSpeedCodeMax();
    const double valueSpan = std::abs(vMax - vMin);
    // Adding 0.5 before truncating rounds to the nearest code for results from zero upward. With
    // codes 0 to 1000 and values 100 to 600, 350.3 gives 500.6, then 501.1, then 501.
    const LONG code =
        valueSpan == 0.0
            ? LONG(std::trunc(cMin + 0.5))
            : LONG(std::trunc(std::abs(value - vMin) * std::abs(double(cMax) - cMin) / valueSpan + cMin +
                              0.5));
    // A result of 3920 becomes 4000, while 3850 and 4000 pass unchanged.
    return code > kTopSpeedFloor && code < kTopSpeedCode ? kTopSpeedCode : code;
}

// ---- phase -----------------------------------------------------------------------------------------

void CScanCtrlUnit::SetPhase(LONG phase, bool publish) {
    IDrvScanCtrlDevice* driver = CheckedDriver();
    // The phase is in controller units and is tested against the cached device limits, so an
    // out-of-range phase never reaches the driver.
    CheckRange(phase, m_phaseDevMin, m_phaseDevMax, kPhase);
    driver->SetPhase(phase);
    if (publish)
        PublishNew(new TM_HW_Phase);
}

void CScanCtrlUnit::SetPhaseY(LONG phase, bool publish) {
    IDrvScanCtrlDevice* driver = CheckedDriver();
    CheckRange(phase, m_phaseYDevMin, m_phaseYDevMax, kPhaseY);
    driver->SetPhaseY(phase);
    if (publish)
        PublishNew(new TM_HW_PhaseY);
}

// The range check guarantees that the phase lies between the limits, which is why absolute
// differences are enough. With the default X scale, phase 2048 gives -100 + 200 * 2048 / 4095,
// about 0.024.
double CScanCtrlUnit::ToDisplay(LONG phase, LONG devMin, LONG devMax, double min, double max,
                                const wchar_t* name) const {
    CheckRange(phase, devMin, devMax, name);
    const double devSpan = std::abs(double(devMax) - devMin);
    if (devSpan == 0.0)
        ThrowEmptyRange(name);
    return min + std::abs(max - min) * std::abs(double(phase) - devMin) / devSpan;
}

LONG CScanCtrlUnit::FromDisplay(double value, LONG devMin, LONG devMax, double min, double max,
                                const wchar_t* name) const {
    CheckRange(value, min, max, name);
    const double span = std::abs(max - min);
    // Here the operator scale is the divisor, while ToDisplay divides by the device span. Equal
    // PhaseMin and PhaseMax therefore stop this direction only.
    if (span == 0.0)
        ThrowEmptyRange(name);
    return LONG(std::trunc(std::abs(value - min) * std::abs(double(devMax) - devMin) / span + devMin + 0.5));
}

double CScanCtrlUnit::PhaseToDisplay(LONG phase) const {
    return ToDisplay(phase, m_phaseDevMin, m_phaseDevMax, m_phaseMin, m_phaseMax, kPhase);
}
LONG CScanCtrlUnit::DisplayToPhase(double value) const {
    return FromDisplay(value, m_phaseDevMin, m_phaseDevMax, m_phaseMin, m_phaseMax, kPhase);
}
double CScanCtrlUnit::PhaseYToDisplay(LONG phase) const {
    return ToDisplay(phase, m_phaseYDevMin, m_phaseYDevMax, m_phaseYMin, m_phaseYMax, kPhaseY);
}
LONG CScanCtrlUnit::DisplayToPhaseY(double value) const {
    return FromDisplay(value, m_phaseYDevMin, m_phaseYDevMax, m_phaseYMin, m_phaseYMax, kPhaseY);
}

// With a calibrated table the answer comes from the table alone and needs no driver. Otherwise it
// is the phase currently set, read through the initialisation check.
LONG CScanCtrlUnit::GetCorrectedPhase(LONG speedCode, double zoom) const {
    return m_phaseTable->IsCalibrated() ? m_phaseTable->Evaluate(speedCode, zoom) : GetPhase();
}

// Edits the same table object whose pointer the driver received in InitializeSteps; having it
// loaded is the separate step LoadPhaseTable.
void CScanCtrlUnit::SetPhaseCorrectionPoint(LONG speed, double zoom, LONG phase) {
    m_phaseTable->SetPhaseCorrectionPoint(speed, zoom, phase);
}

void CScanCtrlUnit::CreatePhaseTable(LONG speedCount, LONG zoomCount) {
    m_phaseTable->CreatePhaseTable(speedCount, zoomCount);
}

// ---- detection channels ----------------------------------------------------------------------------

LONG CScanCtrlUnit::GetChannelMask() const {
    LONG mask = 0;
    ForEachChildOf<const CDetectionUnit>(*this,
                                         [&](const CDetectionUnit& unit) { mask |= unit.GetChannelMask(); });
    return mask;
}

// The first pass counts the internal and transmission units, the second sets bits. The counts
// include units with an empty mask, so switching one unit off does not move the bits of the
// others. With units 1, 2, 3 and 100 of which 2 is off, the transmission unit gets number 4 and
// the result is 0x0D.
LONG CScanCtrlUnit::GetChannelBits() const {
    LONG internal = 0;
    LONG transmission = 0;
    ForEachChildOf<const CDetectionUnit>(*this, [&](const CDetectionUnit& unit) {
        internal += IsInternalChannel(unit.GetChannel()) ? 1 : 0;
        transmission += unit.GetChannel() == kTransmissionChannel ? 1 : 0;
    });
    DWORD bits = 0;
    ForEachChildOf<const CDetectionUnit>(*this, [&](const CDetectionUnit& unit) {
        // A unit without a mask sets no bit, though it was counted above.
        if (unit.GetChannelMask() == 0)
            return;
        const LONG channel = unit.GetChannel();
        LONG number = 0;
        if (IsInternalChannel(channel))
            number = channel;
        else if (channel == kTransmissionChannel)
            number = internal + 1;
        else if (channel >= kFirstExternalChannel && channel <= kLastExternalChannel)
            number = channel - kFirstExternalChannel + internal + transmission;
        // Any other number would shift outside the 32 bits.
        if (number >= 1 && number <= 32)
            bits |= DWORD(1) << (number - 1);
    });
    return LONG(bits);
}

LONG CScanCtrlUnit::GetChannelCount(LONG mask) {
    // std::popcount accepts unsigned types only, hence the cast, which also makes a set top bit
    // count like any other. Mask 0x0B gives 3.
    return std::popcount(DWORD(mask));
}

CSpectrophotometer* CScanCtrlUnit::GetSpectrophotometer() const {
    // Searched on first use and then kept. A fruitless search is not remembered, so it is repeated
    // on the next call. InitializeSteps, DeInitialize and a failed Initialize clear the pointer,
    // so the children are searched again afterwards.
    if (!m_spectrophotometer)
        ForEachChildOf<CSpectrophotometer>(*this, [&](CSpectrophotometer& child) {
            // The walk goes on after a hit; this test keeps the first child found from being
            // overwritten by a later one.
            if (!m_spectrophotometer)
                m_spectrophotometer = &child;
        });
    return m_spectrophotometer;
}

// ---- photodiode ------------------------------------------------------------------------------------

LONG CScanCtrlUnit::GetLaserDiodeValue() const {
    return m_photoDiode ? m_photoDiode->ReadRaw() : -1;
}

double CScanCtrlUnit::GetLaserDiodeReal(LONG raw) const {
    return m_photoDiode ? m_photoDiode->ToValue(raw) : 0.0;
}

void CScanCtrlUnit::PublishLaserDiode() {
    if (!m_photoDiode)
        return;
    PublishNew(new TM_HW_LaserDiode);
    m_photoDiode->Update();
}

// ---- lifecycle -------------------------------------------------------------------------------------

bool CScanCtrlUnit::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CScanCtrlUnit::InitializeSteps(CPhysicalDevice& physical) {
    // Comes first, so a linked device without the scan-control capability is refused before it is
    // initialised.
    RequireCapability<IDrvScanCtrlDevice>(physical, kUnit);
    physical.Initialize();
    m_spectrophotometer = nullptr;
    if (!CLogicalDevice::IsInitialized())
        CLogicalDevice::Initialize();
    // Dereferenced without a test, on the strength of the capability requirement above.
    // CheckedDriver does not fit here because the unit is still in the middle of its own
    // initialisation.
    IDrvScanCtrlDevice& driver = *GetScanCtrlDriver();
    CDeviceContainer* container = GetContainer();
    // The photodiode is optional: a missing device, or one of another type under that name, leaves
    // the pointer null, and the photodiode methods then give their fallback results.
    if (container)
        m_photoDiode = dynamic_cast<CPhotoDiode*>(container->FindByName(L"PhotoDiode"));
    if (m_photoDiode)
        m_photoDiode->Initialize();
    // The first time, the unit's own X limits, default or from the archive, go to the driver.
    // After that the driver's limits win and overwrite the members. The flag is archived, so a
    // reloaded unit continues in the same direction.
    if (!m_phaseRangeOnDriver) {
        driver.SetPhaseDevRange(m_phaseDevMin, m_phaseDevMax);
        m_phaseRangeOnDriver = true;
    } else {
        m_phaseDevMin = driver.GetPhaseDevMin();
        m_phaseDevMax = driver.GetPhaseDevMax();
    }
    // The driver gets a pointer to a table the unit owns, so later edits to the table are made on
    // the very object the driver was given.
    driver.SetPhaseTable(m_phaseTable.get());
    m_systemType = driver.GetSystemType();
    if (!container)
        return;
    CDeviceList folders;
    container->CollectByType(RUNTIME_CLASS(CFolderHardwareTree), folders);
    // The cast relies on CollectByType having selected by this runtime class. Only the first
    // folder is told the system type.
    if (!folders.empty())
        static_cast<CFolderHardwareTree*>(folders.front())->SetSystemType(m_systemType);
}

void CScanCtrlUnit::Initialize() {
    try {
        InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) { InitializeSteps(driver); });
    } catch (const CLErrorPtr&) {
        // The steps may fail after the photodiode was found. Clearing both pointers puts the unit
        // back to having neither, so GetLaserDiodeValue gives -1 again, and the error still
        // reaches the caller.
        m_photoDiode = nullptr;
        m_spectrophotometer = nullptr;
        throw;
    }
}

void CScanCtrlUnit::DeInitialize() {
    m_spectrophotometer = nullptr;
    DeInitializeWithDriver([this](CPhysicalDevice&) {
        // The member is cleared before the call, so it no longer points at the device even if
        // de-initialising it throws.
        if (CPhotoDiode* photoDiode = std::exchange(m_photoDiode, nullptr))
            photoDiode->DeInitialize();
        if (CDeviceContainer* container = GetContainer()) {
            CDeviceList controllers;
            container->CollectByClassNames(kMicroControllerClasses, controllers);
            for (CDevice* controller : controllers)
                controller->DeInitialize();
        }
    });
    // Covers the case in which the steps above did not run as far as the exchange.
    m_photoDiode = nullptr;
}

// ---- settings --------------------------------------------------------------------------------------

void CScanCtrlUnit::SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& /*mask*/) {
    auto add = [&](const wchar_t* attribute, DWORD data, double value) {
        CFilterSettingRecord record;
        record.m_csObjectName = GetName();
        record.m_csClassName = L"CScanCtrlUnit";
        record.m_csAttribute = attribute;
        // Compares pointers, not text. This holds because the calls below pass the kSpeed constant
        // itself.
        record.m_csDescription = attribute == kSpeed ? CString(L"Scan Speed") : CString(attribute);
        record.m_dwData = data;
        record.m_Variant = COleVariant(value);
        setting.AddRecord(record);
    };
    // The speed record carries two settings: the scan direction in the data field and the speed as
    // a value, not a code. Phases are likewise stored on the operator scale, and LoadFilterSetting
    // converts all three back to controller units.
    add(kSpeed, DWORD(GetScanDirection()), SpeedCodeToValue(GetSpeed()));
    add(kPhase, 0, PhaseToDisplay(GetPhase()));
    add(kPhaseY, 0, PhaseYToDisplay(GetPhaseY()));
}

bool CScanCtrlUnit::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    // An unselected group or an uninitialised unit is no error: nothing is applied and the result
    // is false.
    if (!mask.IsGroupSet(CInstrumentSettingsMask::kGroupSpeedPhase) || !IsInitialized())
        return false;
    bool changed = false;
    for (const CFilterSettingRecord& record : setting.FindRecords(GetClassName() + GetName())) {
        const CString& attribute = record.m_csAttribute;
        if (attribute != kSpeed && attribute != kPhase && attribute != kPhaseY)
            continue;
        double value = 0.0;
        // Settings come from files: a value that is no finite number would turn into an arbitrary one.
        if (record.m_Variant.GetAsDouble(value) != VT_R8 || !std::isfinite(value)) {
            // A bad record costs a warning and is skipped by itself; the remaining records are
            // still applied.
            CLMessageManager::GetInstance()
                ->AddWarning(E_HW_FS_EXECUTION, kUnit, __LINE__)
                ->AppendText(GetName())
                ->AppendText(attribute);
            continue;
        }
        if (attribute == kSpeed) {
            // Clamping first keeps the range check in SpeedValueToCode from throwing on a setting
            // made with a wider range: with values 100 to 600, a stored 950 is applied as 600.
            // SetSpeed itself drops an unchanged code.
            SetSpeed(SpeedValueToCode(ClampToRange(value, GetSpeedValueMin(), GetSpeedValueMax())), true);
            if (LONG(record.m_dwData) != GetScanDirection()) {
                SetScanDirection(LONG(record.m_dwData));
                changed = true;
            }
        } else if (attribute == kPhase) {
            const LONG phase = DisplayToPhase(ClampToRange(value, m_phaseMin, m_phaseMax));
            // Compared in controller steps, since SetPhase would send an unchanged phase too. On
            // the default scale 0.02 and 0.03 both give 2048, so switching between them sends
            // nothing and does not count as a change.
            if (phase != GetPhase()) {
                SetPhase(phase, true);
                changed = true;
            }
        } else {
            const LONG phase = DisplayToPhaseY(ClampToRange(value, m_phaseYMin, m_phaseYMax));
            if (phase != GetPhaseY()) {
                SetPhaseY(phase, true);
                changed = true;
            }
        }
    }
    return changed;
}

void CScanCtrlUnit::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvScanCtrlDevice>(GetContainer(), choices);
}

// ---- archive ---------------------------------------------------------------------------------------

void CScanCtrlUnit::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kVersion;
        CLogicalDevice::Serialize(archive);
        // Reading takes the values in exactly this order, so the two branches have to be changed
        // together.
        archive << m_phaseDevMin << m_phaseDevMax << m_phaseMin << m_phaseMax << m_systemType;
        m_phaseTable->Serialize(archive);
        archive << LONG(m_phaseRangeOnDriver ? 1 : 0);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kVersion, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    if (version >= 1)
        archive >> m_phaseDevMin >> m_phaseDevMax >> m_phaseMin >> m_phaseMax;
    // The system type came with version 3 but sits in front of the table of version 2, so the
    // tests follow stream order and not version order. A version 2 archive holds the limits and
    // then the table directly.
    if (version >= 3)
        archive >> m_systemType;
    if (version >= 2)
        m_phaseTable->Serialize(archive);
    // Archives before version 4 have no flag. False makes the next Initialize send the archived
    // limits to the driver once more.
    m_phaseRangeOnDriver = false;
    if (version >= 4) {
        LONG onDriver = 0;
        archive >> onDriver;
        m_phaseRangeOnDriver = onDriver > 0;
    }
}

// ---- automation ------------------------------------------------------------------------------------

template <class T> HRESULT CScanCtrlUnit::GetValue(T* value, T stored) {
    return AutomationCall([&] {
        if (!value)
            return E_POINTER;
        *value = stored;
        return S_OK;
    });
}

HRESULT CScanCtrlUnit::get_PhaseMin(double* value) {
    return GetValue(value, m_phaseMin);
}

// Changes the operator scale alone; the controller's phase stays as it is but reads differently.
// With -50 to 50 in place of -100 to 100, phase 2048 shows as about 0.012 instead of 0.024.
HRESULT CScanCtrlUnit::put_PhaseMin(double value) {
    m_phaseMin = value;
    return S_OK;
}

HRESULT CScanCtrlUnit::get_PhaseMax(double* value) {
    return GetValue(value, m_phaseMax);
}

HRESULT CScanCtrlUnit::put_PhaseMax(double value) {
    m_phaseMax = value;
    return S_OK;
}

HRESULT CScanCtrlUnit::GetEmptyUnit(BSTR* unit) {
    return AutomationCall([&] {
        if (!unit)
            return E_POINTER;
        *unit = platform::AllocBstr(L"");
        // A failed allocation is reported as E_OUTOFMEMORY. On success the caller owns the string
        // and frees it, as usual for a BSTR output.
        return *unit ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CScanCtrlUnit::get_PhaseMin_Unit(BSTR* unit) {
    return GetEmptyUnit(unit);
}

HRESULT CScanCtrlUnit::get_PhaseMax_Unit(BSTR* unit) {
    return GetEmptyUnit(unit);
}

HRESULT CScanCtrlUnit::get_PhaseCalibrationState(LONG* state) {
    // The 1 and 0 have to match the numbers listed in get_PhaseCalibrationState_Choices. The state
    // comes from the unit's own table, so it can be read without a driver.
    return GetValue(state, LONG(m_phaseTable->IsCalibrated() ? 1 : 0));
}

HRESULT CScanCtrlUnit::get_PhaseCalibrationState_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        list.AddChoice(L"calibrated", 1);
        list.AddChoice(L"not calibrated", 0);
        list.GetAsVariant(choices);
        return S_OK;
    });
}
