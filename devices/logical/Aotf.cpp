/*
 * Puts a logical device in front of an IDrvAotfDevice driver; requests are forwarded directly or
 * pass the initialisation check in CheckedDriver first. Initialize obtains the interface, keeps it
 * in m_pDriver and leaves the output off and the lines dark; DeInitialize and OnDeviceRemoved drop
 * it again, so the forwarding methods cope with null. Device values and percent are converted with
 * the ranges stored here, which also go into the archive. Settings hold percent: SaveFilterSetting
 * converts on the way out, and LoadFilterSetting converts back and goes through the setters, which
 * compare, send and publish.
 */
#include "devices/logical/Aotf.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/DriverChoices.h"
#include "devices/logical/LightPathMessages.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/classlib/Archive.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

IMPLEMENT_SERIAL(CAotf, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"Aotf";
constexpr const wchar_t* kClassName = L"CAotf";
constexpr const wchar_t* kIntensity = L"Intensity";
constexpr const wchar_t* kLowSuffix = L"Low";
constexpr DWORD kArchiveVersion = 1;

// One row of the table behind KindText. The codes 60, 70 and 80 are also tested elsewhere, as
// kKindBeamSplitter and in IsChaserAotf, so a changed code has to be changed there too.
struct SKind {
    LONG code;
    const wchar_t* text;
};
constexpr SKind kKinds[] = {{10, L"Visible"}, {20, L"UV"},         {40, L"Visible and UV"}, {50, L"MP"},
                            {60, L"BS"},      {70, L"Chaser Vis"}, {80, L"Chaser UV"}};

// Upper bounds (exclusive) of the wavelength bands and their colours; 670 nm and above is grey again.
struct SBand {
    LONG below;
    COLORREF colour;
};
// Searched from the front, so the bounds must stay in ascending order. A line of 488 nm passes 400
// and 480 and stops at 500, which gives RGB(150, 150, 255).
constexpr SBand kBands[] = {{400, RGB(100, 100, 100)}, {480, RGB(100, 100, 255)}, {500, RGB(150, 150, 255)},
                            {530, RGB(100, 255, 100)}, {550, RGB(150, 255, 150)}, {590, RGB(255, 255, 100)},
                            {670, RGB(255, 100, 100)}};

// The prefix brings the opening bracket and this function adds the closing one: "AOTF (" and 488
// become "AOTF (488)".
CString Formatted(const wchar_t* prefix, LONG number) {
    return CString((prefix + std::to_wstring(number) + L")").c_str());
}

} // namespace

CString CAotf::KindText(LONG kind) {
    for (const SKind& known : kKinds)
        if (known.code == kind)
            return known.text;
    return L"unknown";
}

// A wavelength equal to a bound belongs to the next band: 480 is not below 480 and takes the
// colour of the 500 row.
COLORREF CAotf::GetLineColour(LONG wavelength) {
    for (const SBand& band : kBands)
        if (wavelength < band.below)
            return band.colour;
    return RGB(100, 100, 100);
}

// Both device bounds become double before the subtraction, so that it is neither an integer
// division nor a LONG overflow. The default ranges give 100.0 / 255, about 0.39 percent per step.
double CAotf::GetIntensityResolution() const {
    return (m_dIntensityMax - m_dIntensityMin) / (double(m_nIntensityDevMax) - double(m_nIntensityDevMin));
}

// ---- forwarding ------------------------------------------------------------------------------------

LONG CAotf::GetLaserLineCount() const {
    return m_pDriver ? m_pDriver->GetLaserLineCount() : 0;
}

LONG CAotf::GetLaserLineWavelength(LONG line) const {
    return m_pDriver ? m_pDriver->GetLaserLine(line) : 0;
}

void CAotf::GetWavelengthUnit(CString& unit) const {
    unit = m_pDriver ? m_pDriver->GetLaserLineUnit() : CString();
}

void CAotf::GetLaserNames(CString& names) const {
    names = m_pDriver ? m_pDriver->GetLaserNames() : CString();
}

LONG CAotf::GetAotfType() const {
    return m_pDriver ? m_pDriver->GetKind() : 0;
}

bool CAotf::IsChaserAotf() const {
    const LONG kind = GetAotfType();
    return kind == 70 || kind == 80;
}

// The count is 0 without a driver, so the loop does not run and the answer is -1. ApplyRecords
// relies on that negative result to skip records for wavelengths this device does not have.
LONG CAotf::FindLaserLine(LONG wavelength) const {
    const LONG count = GetLaserLineCount();
    for (LONG line = 0; line < count; ++line)
        if (GetLaserLineWavelength(line) == wavelength)
            return line;
    return -1;
}

// The check comes before the pointer is handed out. Callers still have to test for null, because
// Initialize fills m_pDriver from a dynamic_cast, which gives null when the linked driver does not
// offer the interface.
IDrvAotfDevice* CAotf::CheckedDriver() const {
    CheckInitialized(false);
    return m_pDriver;
}

LONG CAotf::GetLaserLineIntensity(LONG line, LONG bank) const {
    IDrvAotfDevice* driver = CheckedDriver();
    return driver ? driver->GetIntensity(line, bank) : 0;
}

LONG CAotf::GetLaserLineLowValue(LONG line) const {
    IDrvAotfDevice* driver = CheckedDriver();
    return driver ? driver->GetLowIntensity(line) : 0;
}

void CAotf::BlankingOn() {
    if (IDrvAotfDevice* driver = CheckedDriver())
        driver->EnableBlanking();
}

void CAotf::BlankingOffIfOn() {
    if (IDrvAotfDevice* driver = CheckedDriver())
        driver->DisableBlanking();
}

void CAotf::BlankingMode2() {
    if (IDrvAotfDevice* driver = CheckedDriver())
        driver->SwitchOn();
}

void CAotf::BlankingOff() {
    if (IDrvAotfDevice* driver = CheckedDriver())
        driver->SwitchOff();
}

bool CAotf::IsSwitchedOn() const {
    IDrvAotfDevice* driver = CheckedDriver();
    return driver && driver->IsSwitchedOn();
}

void CAotf::SetBlankingMode(bool first, bool second) {
    if (IDrvAotfDevice* driver = CheckedDriver())
        driver->SetBlankingMode(first, second);
}

bool CAotf::IsBlankingEnabled() const {
    IDrvAotfDevice* driver = CheckedDriver();
    return driver && driver->IsBlankingEnabled();
}

// The ROI methods test the pointer alone and skip the initialisation check, unlike the blanking
// methods above.
void CAotf::EnableRoiMask(bool enable) {
    if (m_pDriver)
        m_pDriver->EnableRoiMask(enable);
}

bool CAotf::WriteRoiMaskEntry(LONG line, LONG a, LONG b, LONG c, LONG d) {
    // The short circuit answers false before the driver is touched when there is none;
    // PrepareRoiMask works the same way.
    return m_pDriver && m_pDriver->WriteRoiMaskEntry(line, a, b, c, d);
}

bool CAotf::PrepareRoiMask(LONG a, LONG b, LONG c) {
    return m_pDriver && m_pDriver->PrepareRoiMask(a, b, c);
}

void CAotf::SetRoiMode(bool on) {
    if (m_pDriver)
        m_pDriver->SetRoiMode(on);
}

double CAotf::GetRoiTiming(LONG a, LONG b) const {
    return m_pDriver ? m_pDriver->GetRoiTiming(a, b) : 0.0;
}

// ---- changes ---------------------------------------------------------------------------------------

void CAotf::PublishChange(LONG line, LONG bank, LONG value, bool low) {
    // Uses m_pDriver without a test, so it may be called only once CheckedDriver has given a
    // driver, as both setters do. For the beam splitter the message carries just the line; a
    // receiver that needs the value has to read it back.
    const LONG kind = m_pDriver->GetKind();
    if (kind == kKindBeamSplitter)
        PublishNew(new TM_HW_Welvar(line));
    else
        PublishNew(new TM_HW_Aotf(kind, line, bank, value, low));
}

void CAotf::SetLaserLineIntensity(LONG line, LONG value, bool publish, LONG bank) {
    IDrvAotfDevice* driver = CheckedDriver();
    if (!driver || driver->GetIntensity(line, bank) == value)
        return;
    // The driver gets the value before the message goes out, so a receiver that reads the
    // intensity back finds the new one. The bank comes last here but second in GetIntensity.
    driver->SetIntensity(line, value, bank);
    if (publish)
        PublishChange(line, bank, value, false);
}

void CAotf::SetLowIntensity(LONG line, LONG value, bool publish) {
    IDrvAotfDevice* driver = CheckedDriver();
    if (!driver || driver->GetLowIntensity(line) == value)
        return;
    driver->SetLowIntensity(line, value);
    // A low intensity belongs to no bank, so the message gets bank 0, and the last argument marks
    // the value as the low one.
    if (publish)
        PublishChange(line, 0, value, true);
}

// ---- conversions -----------------------------------------------------------------------------------

bool CAotf::IsIntensityDevInRange(LONG dev) const {
    // Taking the smaller and the larger bound keeps the test usable when the stored minimum lies
    // above the maximum.
    return dev >= std::min(m_nIntensityDevMin, m_nIntensityDevMax) &&
           dev <= std::max(m_nIntensityDevMin, m_nIntensityDevMax);
}

// NaN fails both comparisons and so counts as out of range, which makes PhysicalToDevIntensity
// raise instead of converting it.
bool CAotf::IsIntensityInRange(double percent) const {
    return percent >= m_dIntensityMin && percent <= m_dIntensityMax;
}

// Scales the distance from the device minimum to the percent span and adds the percent minimum.
// With the default ranges 51 gives 51 * 100 / 255 + 0 = 20 percent.
double CAotf::DevToPhysicalIntensity(LONG dev) const {
    if (!IsIntensityDevInRange(dev))
        ThrowOutOfRange(dev, m_nIntensityDevMin, m_nIntensityDevMax, kIntensity);
    // Subtracting as double avoids an overflow when the LONG bounds lie far apart.
    const double divisor = std::abs(double(m_nIntensityDevMax) - double(m_nIntensityDevMin));
    // Reached only by the single value that an empty range still accepts; other values have raised
    // above.
    if (divisor == 0.0)
        return 0.0;
    return std::abs(double(dev) - double(m_nIntensityDevMin)) * std::abs(m_dIntensityMax - m_dIntensityMin) /
               divisor +
           m_dIntensityMin;
}

// The reverse of DevToPhysicalIntensity. The range test raises before anything is computed, so a
// caller with a doubtful value limits it first, as ApplyRecords does.
LONG CAotf::PhysicalToDevIntensity(double percent) const {
    if (!IsIntensityInRange(percent))
        ThrowOutOfRange(percent, m_dIntensityMin, m_dIntensityMax, kIntensity);
    const double divisor = std::abs(m_dIntensityMax - m_dIntensityMin);
    if (divisor == 0.0)
        return 0;
    // The cast cuts off the fraction, so the added 0.5 does the rounding. With the default ranges
    // 50 percent gives 127.5 + 0.5 = 128, and 20 percent gives 51.5, cut to 51.
    return LONG(std::abs(percent - m_dIntensityMin) *
                    std::abs(double(m_nIntensityDevMax) - double(m_nIntensityDevMin)) / divisor +
                m_nIntensityDevMin + 0.5);
}

// ---- temperature -----------------------------------------------------------------------------------

void CAotf::CheckTemperatureRegulation() {
    // Stands outside the try block, so a failed initialisation check still reaches the caller and
    // is not recorded as a temperature error.
    IDrvAotfDevice* driver = CheckedDriver();
    if (!driver)
        return;
    const CString prefix = L"AOTF Temp. Regulation Error:\n\n ";
    try {
        driver->PollTemperatures();
    } catch (const CLErrorPtr& error) {
        // An error of the device framework has a readable text, which is appended to the heading.
        CLMessageManager::GetInstance()->AddGenericError(prefix + error->GetText(), kUnit, __LINE__);
    } catch (const std::exception&) {
        // The text of a standard exception is not passed on; the entry just says that the reason
        // is unknown.
        CLMessageManager::GetInstance()->AddGenericError(prefix + L"Unknown reason.", kUnit, __LINE__);
    }
}

// ---- life cycle ------------------------------------------------------------------------------------

bool CAotf::IsInitialized() const {
    return IsInitializedWithDriver();
}

// Writes straight to the driver, so nothing is published and no initialisation check runs. The
// dark value is the driver's own minimum, not the stored m_nIntensityDevMin. Needs a driver: both
// callers test m_pDriver first.
void CAotf::DarkenAllLines() {
    const LONG count = m_pDriver->GetLaserLineCount();
    const LONG dark = m_pDriver->GetIntensityDevMin();
    for (LONG line = 0; line < count; ++line)
        m_pDriver->SetIntensity(line, dark, 0);
}

void CAotf::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        // The driver comes up first, because the crystals and the switching calls below follow on
        // it.
        driver.Initialize();
        // Null when the linked device does not implement the interface, hence the test before the
        // switching calls.
        m_pDriver = dynamic_cast<IDrvAotfDevice*>(&driver);
        // The crystals are collected afresh here and in DeInitialize and are not kept in between,
        // so the list follows the current device tree.
        CAOTFCrystalArray crystals;
        crystals.CollectChildrenOf(*this);
        for (CAOTFCrystal* crystal : crystals)
            crystal->Initialize();
        // Asks the base class alone. On a repeated call the driver and the crystals are
        // initialised again, but blanking, output and intensities in use stay as they are.
        if (!CLogicalDevice::IsInitialized()) {
            CLogicalDevice::Initialize();
            if (m_pDriver) {
                // The output goes off before the lines are written one by one, so no line is still
                // let through while the others are being darkened.
                m_pDriver->DisableBlanking();
                m_pDriver->SwitchOff();
                DarkenAllLines();
            }
        }
    });
}

void CAotf::DeInitialize() {
    // The qualified call asks the base class and bypasses the override above, which goes through
    // IsInitializedWithDriver.
    if (!CLogicalDevice::IsInitialized())
        return;
    try {
        if (m_pDriver) {
            CAOTFCrystalArray crystals;
            crystals.CollectChildrenOf(*this);
            // Crystals, output and lines are dealt with while the driver is still up; after its
            // DeInitialize these calls would come too late.
            for (CAOTFCrystal* crystal : crystals)
                crystal->DeInitialize();
            m_pDriver->DisableBlanking();
            m_pDriver->SwitchOff();
            DarkenAllLines();
            if (CPhysicalDevice* driver = GetPhysicalDevice())
                driver->DeInitialize();
        }
        CLogicalDevice::DeInitialize();
        // Cleared last. When an earlier step throws, the remaining ones are skipped, and the
        // pointer and the base class state are kept.
        m_pDriver = nullptr;
    } catch (const CLErrorPtr&) {
        // Already in the error list; the interface stays held for another attempt.
    }
}

void CAotf::OnDeviceRemoved(CDevice* device) {
    // The held interface would outlive its driver.
    if (m_pDriver && dynamic_cast<IDrvAotfDevice*>(device) == m_pDriver)
        m_pDriver = nullptr;
    // The base class is told about each removed device, whether or not it was the held driver.
    CLogicalDevice::OnDeviceRemoved(device);
}

void CAotf::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvAotfDevice>(GetContainer(), choices);
}

// ---- instrument parameter settings -----------------------------------------------------------------

CFilterSettingRecord CAotf::NewRecord(LONG line, const CString& objectName, double percent) const {
    const bool beamSplitter = m_pDriver->GetKind() == kKindBeamSplitter;
    const LONG data = beamSplitter ? line : m_pDriver->GetLaserLine(line);
    CFilterSettingRecord record;
    record.m_csObjectName = objectName;
    record.m_csClassName = kClassName;
    record.m_csAttribute = kIntensity;
    record.m_csDescription = Formatted(beamSplitter ? L"Welvar (" : L"AOTF (", data);
    // ApplyRecords looks this wavelength up again, so a record finds its line even if the line has
    // another index by then.
    record.m_dwData = DWORD(data);
    record.m_Variant = COleVariant(percent);
    return record;
}

// Stores percent rather than device values, so a setting still fits after the device range has
// changed.
void CAotf::SaveFilterSetting(CFilterSetting& setting, LONG bank) {
    if (!m_pDriver)
        return;
    const LONG count = m_pDriver->GetLaserLineCount();
    for (LONG line = 0; line < count; ++line) {
        setting.AddRecord(
            NewRecord(line, GetName(), DevToPhysicalIntensity(m_pDriver->GetIntensity(line, bank))));
        const LONG low = m_pDriver->GetLowIntensity(line);
        // A negative value means that the driver has no low intensity for the line. It must be
        // tested before the conversion, which would raise for a value outside the device range.
        if (low >= 0)
            setting.AddRecord(NewRecord(line, GetName() + kLowSuffix, DevToPhysicalIntensity(low)));
    }
}

void CAotf::ReplaceFilterSetting(CFilterSetting* setting, LONG /*unused*/, LONG bank) {
    if (!setting)
        return;
    // Records are found by class name followed by object name. The low intensities are filed under
    // the name with "Low" appended, so they need a removal of their own: for a device "A" the keys
    // are "CAotfA" and "CAotfALow".
    setting->RemoveRecord(kClassName + GetName());
    setting->RemoveRecord(kClassName + GetName() + kLowSuffix);
    SaveFilterSetting(*setting, bank);
}

bool CAotf::ApplyRecords(const CFilterSetting& setting, const CInstrumentSettingsMask& mask, bool publish,
                         bool low) {
    // Must be put together exactly as NewRecord fills class and object name, or no record is
    // found.
    const CString key = kClassName + GetName() + (low ? kLowSuffix : L"");
    bool changed = false;
    // Lines to be raised wait here until the whole list has been read, so that lines going dark
    // come first.
    std::vector<std::pair<LONG, LONG>> raised;
    for (const CFilterSettingRecord& record : setting.FindRecords(key)) {
        const LONG line = FindLaserLine(LONG(record.m_dwData));
        double percent = 0.0;
        // Settings come from files: a value that is no finite number would turn into an arbitrary one.
        if (line < 0 || record.m_Variant.GetAsDouble(percent) != VT_R8 || !std::isfinite(percent))
            continue;
        // Limiting first keeps the conversion from raising: with the default ranges a recorded 120
        // becomes 100 percent and then 255. std::clamp requires that the minimum is not above the
        // maximum.
        const LONG value = PhysicalToDevIntensity(std::clamp(percent, m_dIntensityMin, m_dIntensityMax));
        // Compared in device steps, so percent values that round to the same step count as
        // unchanged.
        const LONG current = low ? m_pDriver->GetLowIntensity(line) : m_pDriver->GetIntensity(line, 0);
        if (value == current)
            continue;
        changed = true;
        if (value != m_nIntensityDevMin)
            raised.emplace_back(line, value);
        else if (!mask.GetKeepDarkLines())
            low ? SetLowIntensity(line, value, publish) : SetLaserLineIntensity(line, value, publish, 0);
    }
    for (auto pair = raised.rbegin(); pair != raised.rend(); ++pair)
        low ? SetLowIntensity(pair->first, pair->second, publish)
            : SetLaserLineIntensity(pair->first, pair->second, publish, 0);
    return changed;
}

bool CAotf::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask, bool publish) {
    if (!m_pDriver)
        return false;
    const bool beamSplitter = m_pDriver->GetKind() == kKindBeamSplitter;
    // The beam splitter and the filters belong to different groups of the mask, so the kind has to
    // be known before the mask is asked.
    if (!mask.IsGroupSet(beamSplitter ? CInstrumentSettingsMask::kGroupWelvar
                                      : CInstrumentSettingsMask::kGroupAotf))
        return false;
    if (!IsInitialized() || beamSplitter)
        return false;
    // Both results are stored before they are combined. With the calls placed directly around the
    // || a change in the first pass would skip the second.
    const bool intensities = ApplyRecords(setting, mask, publish, false);
    const bool lows = ApplyRecords(setting, mask, publish, true);
    return intensities || lows;
}

// ---- archive ---------------------------------------------------------------------------------------

void CAotf::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CLogicalDevice::Serialize(archive);
        // The order and types of these fields are the file format; the loading branch below has to
        // read them in the same sequence.
        archive << m_nIntensityDevMin << m_nIntensityDevMax << m_dIntensityMin << m_dIntensityMax
                << m_nUVThreshold;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    archive >> m_nIntensityDevMin >> m_nIntensityDevMax >> m_dIntensityMin >> m_dIntensityMax;
    // An archive of version 0 ends before this field, and the threshold keeps the value it has,
    // 400 in a new object.
    if (version >= 1)
        archive >> m_nUVThreshold;
}

// ---- automation ------------------------------------------------------------------------------------

template <class T> HRESULT CAotf::Get(T* value, T field) {
    // Does not catch exceptions; the get_ methods wrap the call in AutomationCall themselves.
    if (!value)
        return E_POINTER;
    *value = field;
    return S_OK;
}

// Brings its own AutomationCall, so the put_ methods return it directly. The new value counts from
// the next conversion on; nothing is sent to the driver.
template <class T> HRESULT CAotf::Put(T& field, T value) {
    return AutomationCall([&] {
        field = value;
        return S_OK;
    });
}

// By the COM rules the string belongs to the caller, who frees it. A failed allocation shows as a
// null string and is reported as E_OUTOFMEMORY.
HRESULT CAotf::GetUnit(BSTR* unit) {
    if (!unit)
        return E_POINTER;
    *unit = platform::AllocBstr(L"%");
    return *unit ? S_OK : E_OUTOFMEMORY;
}

// Without a driver the kind is 0, which is not in the table, so the text is "unknown" and the call
// still succeeds.
HRESULT CAotf::get_Type(BSTR* type) {
    return AutomationCall([&] {
        if (!type)
            return E_POINTER;
        *type = platform::AllocBstr(KindText(GetAotfType()).Str());
        return *type ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CAotf::get_NumberOfLaserLines(LONG* count) {
    return AutomationCall([&] { return Get(count, GetLaserLineCount()); });
}

HRESULT CAotf::get_IntensityDevMin(LONG* value) {
    return AutomationCall([&] { return Get(value, m_nIntensityDevMin); });
}

HRESULT CAotf::put_IntensityDevMin(LONG value) {
    return Put(m_nIntensityDevMin, value);
}

HRESULT CAotf::get_IntensityDevMax(LONG* value) {
    return AutomationCall([&] { return Get(value, m_nIntensityDevMax); });
}

HRESULT CAotf::put_IntensityDevMax(LONG value) {
    return Put(m_nIntensityDevMax, value);
}

HRESULT CAotf::get_IntensityMin(double* value) {
    return AutomationCall([&] { return Get(value, m_dIntensityMin); });
}

HRESULT CAotf::put_IntensityMin(double value) {
    return Put(m_dIntensityMin, value);
}

HRESULT CAotf::get_IntensityMax(double* value) {
    return AutomationCall([&] { return Get(value, m_dIntensityMax); });
}

HRESULT CAotf::put_IntensityMax(double value) {
    return Put(m_dIntensityMax, value);
}

HRESULT CAotf::get_IntensityMin_Unit(BSTR* unit) {
    return AutomationCall([&] { return GetUnit(unit); });
}

HRESULT CAotf::get_IntensityMax_Unit(BSTR* unit) {
    return AutomationCall([&] { return GetUnit(unit); });
}

HRESULT CAotf::get_UVThreshold(LONG* value) {
    return AutomationCall([&] { return Get(value, m_nUVThreshold); });
}

HRESULT CAotf::put_UVThreshold(LONG value) {
    return Put(m_nUVThreshold, value);
}

HRESULT CAotf::get_UVThreshold_Unit(BSTR* unit) {
    return AutomationCall([&] { return GetUnit(unit); });
}
