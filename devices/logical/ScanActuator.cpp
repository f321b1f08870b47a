/*
 * Turns gains, offsets and positions of one scan mirror between device units and physical units,
 * and passes checked values to the linked driver. The conversions and checks rest on m_ranges,
 * which the first Initialize hands to the driver and later ones read back from it. Offset and
 * position are one driver value seen through two ranges, so SetPosition and SetOffset overwrite
 * each other. Setters fetch the driver, check the value and then write it. Settings are kept in
 * physical units and pass through the same conversions, while the archive keeps the ranges
 * themselves.
 */
#include "devices/logical/ScanActuator.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/DriverChoices.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <cmath>

// MFC writes the class name into archives, so renaming the class makes stored objects unreadable.
// The schema stays 0 because Serialize writes and reads its own version number.
IMPLEMENT_SERIAL(CScanActuator, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"ScanActor";
// These texts serve both as the quantity named in range errors and as the attribute names of
// filter settings. Changing one means that LoadFilterSetting no longer recognises records saved
// under the old name.
constexpr const wchar_t* kGain = L"Gain";
constexpr const wchar_t* kOffset = L"Offset";
constexpr const wchar_t* kPosition = L"Position";
constexpr const wchar_t* kScanPlane = L"ScanPlane";
constexpr const wchar_t* kActive = L"Active";
// Raise this together with a new version branch in Serialize, since older archives lack any value
// added later.
constexpr DWORD kVersion = 3;

// Rounds half up; a value beyond any device value ends at the nearest end.
LONG RoundToDev(double value) {
    // The clamp comes before the cast because converting a double outside the range of LONG is
    // undefined. For example, 1279.75 becomes 1280.25 and is cut to 1280.
    return LONG(std::clamp(value + 0.5, double(LONG_MIN), double(LONG_MAX)));
}

} // namespace

// ---- ranges and checks -----------------------------------------------------------------------------

double CScanActuator::GetPositionMin() const {
    // The offset scale is stretched over the whole position range. With the default ranges the
    // span is 3583 - 512 = 3071, so the minimum is 4095 * -0.005 / 3071, about -0.00667 m. The
    // result changes whenever the offset limits change.
    const LONG span = GetOffsetDevMax() - GetOffsetDevMin();
    return span == 0 ? -1.0 : double(GetPositionDevMax() - GetPositionDevMin()) * GetOffsetMin() / span;
}

double CScanActuator::GetPositionMax() const {
    const LONG span = GetOffsetDevMax() - GetOffsetDevMin();
    return span == 0 ? -1.0 : double(GetPositionDevMax() - GetPositionDevMin()) * GetOffsetMax() / span;
}

void CScanActuator::ThrowEmptyRange(const wchar_t* quantity) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_DIVBYZERO, kUnit, __LINE__)
                         ->AddParam(GetName())
                         ->AddParam(quantity));
}

// With the default ranges this is about 0.01333 m / 4095, or 3.26e-6 m for one device step, the
// same step as on the offset scale.
double CScanActuator::GetPositionResolution() const {
    if (GetPositionDevRange() == 0)
        ThrowEmptyRange(kPosition);
    return GetPositionRange() / GetPositionDevRange();
}

void CScanActuator::CheckGainDev(LONG gain) const {
    CheckRange(gain, GetGainDevMin(), GetGainDevMax(), kGain);
}

void CScanActuator::CheckGain(double zoom) const {
    CheckRange(zoom, GetGainMin(), GetGainMax(), kGain);
}

void CScanActuator::CheckOffset(double offset) const {
    CheckRange(offset, GetOffsetMin(), GetOffsetMax(), kOffset);
}

// Asks the driver, so it throws on an actuator that is not initialised. With the default ranges
// the limit is 4095 - 3583 = 512: an extension of 100 selects the position range, one of 512 does
// not.
bool CScanActuator::UsesPositionRangeForOffsets() const {
    return GetPositionExtension() < GetPositionDevMax() - GetOffsetDevMax();
}

// The range test comes first, so an offset inside the offset range passes without a driver. With
// the default ranges, 4000 lies outside 512 to 3583; it passes through the position range if the
// extension is below 512 and is refused otherwise.
void CScanActuator::CheckOffsetDev(LONG offset) const {
    if (IsInRange(offset, GetOffsetDevMin(), GetOffsetDevMax()))
        return;
    if (UsesPositionRangeForOffsets())
        CheckPositionDev(offset);
    else
        ThrowOutOfRange(offset, GetOffsetDevMin(), GetOffsetDevMax(), kOffset);
}

void CScanActuator::CheckPositionDev(LONG position) const {
    CheckRange(position, GetPositionDevMin(), GetPositionDevMax(), kPosition);
}

void CScanActuator::CheckPosition(double position) const {
    CheckRange(position, GetPositionMin(), GetPositionMax(), kPosition);
}

// ---- conversions -----------------------------------------------------------------------------------

double CScanActuator::DevToPhysicalGain(LONG gain) const {
    // Device gain and zoom are inversely related: (gain + 1) * zoom stays constant. With the
    // default ranges that constant is 4096, so gain 4095 is zoom 1 and gain 127 is 4096 / 128 =
    // zoom 32.
    CheckGainDev(gain);
    // A range that includes -1 would let a zero divisor through the range check.
    if (double(gain) + 1.0 == 0.0)
        ThrowEmptyRange(kGain);
    return GetGainMin() * (double(GetGainDevMax()) + 1.0) / (double(gain) + 1.0);
}

LONG CScanActuator::PhysicalToDevGain(double zoom) const {
    CheckGain(zoom);
    if (zoom == 0.0)
        ThrowEmptyRange(kGain);
    // The inverse of DevToPhysicalGain: zoom 2 gives 4096 / 2 - 1 = 2047 with the default ranges.
    // The largest zoom therefore belongs to the smallest device gain.
    return RoundToDev((double(GetGainDevMax()) + 1.0) * GetGainMin() / zoom - 1.0);
}

LONG CScanActuator::PhysicalToDevOffset(double offset) const {
    // This check knows the physical offset range alone and has no fallback to the position range,
    // unlike CheckOffsetDev. An offset read back through the position scale can therefore be
    // refused here unless the caller clamps it first.
    CheckOffset(offset);
    const double range = std::abs(GetOffsetMax() - GetOffsetMin());
    if (range == 0.0)
        ThrowEmptyRange(kOffset);
    // The distance from the lower limit is scaled to device steps. With the default ranges,
    // -0.0025 m gives 0.0025 * 3071 / 0.01 + 512 = 1279.75, which becomes 1280.
    return RoundToDev(std::abs(offset - GetOffsetMin()) *
                          std::abs(double(GetOffsetDevMax()) - GetOffsetDevMin()) / range +
                      GetOffsetDevMin());
}

double CScanActuator::DevToPhysicalOffset(LONG offset) const {
    CheckOffsetDev(offset);
    // The scale depends on the driver's extension even for an offset inside the offset range. With
    // the default ranges, 3583 reads 0.005 m on the position scale but about 0.004997 m on the
    // offset scale below. The position scale also applies the inversion flag.
    if (UsesPositionRangeForOffsets())
        return DevToPhysicalPosition(offset);
    // One more than the span: the two offset conversions are not exact inverses.
    const double divisor = std::abs(double(GetOffsetDevMax()) - GetOffsetDevMin()) + 1.0;
    if (divisor == 0.0)
        ThrowEmptyRange(kOffset);
    return std::abs(double(offset) - GetOffsetDevMin()) * std::abs(GetOffsetMax() - GetOffsetMin()) /
               divisor +
           GetOffsetMin();
}

double CScanActuator::DevToPhysicalPosition(LONG position) const {
    CheckPositionDev(position);
    const double devRange = std::abs(double(GetPositionDevMax()) - GetPositionDevMin());
    if (devRange == 0.0)
        ThrowEmptyRange(kPosition);
    const double result = std::abs(double(position) - GetPositionDevMin()) *
                              std::abs(GetPositionMax() - GetPositionMin()) / devRange +
                          GetPositionMin();
    // The inversion changes the sign of the physical value and leaves the device value alone. With
    // the default ranges, device position 0 reads about -0.00667 m, or +0.00667 m when inverted.
    return m_positionInverted ? -result : result;
}

LONG CScanActuator::PhysicalToDevPosition(double position) const {
    CheckPosition(position);
    // The sign is turned back before scaling, to undo what DevToPhysicalPosition does. The range
    // check above has already been made on the value as the caller gave it.
    if (m_positionInverted)
        position = -position;
    const double range = std::abs(GetPositionMax() - GetPositionMin());
    // An empty device offset range makes both position limits -1.0. The value -1.0 then passes the
    // check, and this test keeps it from dividing by zero.
    if (range == 0.0)
        ThrowEmptyRange(kPosition);
    return RoundToDev(std::abs(position - GetPositionMin()) *
                          std::abs(double(GetPositionDevMax()) - GetPositionDevMin()) / range +
                      GetPositionDevMin());
}

// ---- driver operations -----------------------------------------------------------------------------

IDrvScanActuatorDevice* CScanActuator::CheckedDriver() const {
    return CheckedCapability<IDrvScanActuatorDevice>(kUnit);
}

void CScanActuator::SetGain(LONG gain) {
    // The driver is fetched before the value is checked, so an actuator that is not initialised
    // reports that rather than a range error. The other setters keep the same order.
    IDrvScanActuatorDevice* driver = CheckedDriver();
    CheckGainDev(gain);
    driver->SetGain(gain);
}

LONG CScanActuator::GetGain() const {
    return CheckedDriver()->GetGain();
}

void CScanActuator::SetOffset(LONG offset) {
    IDrvScanActuatorDevice* driver = CheckedDriver();
    CheckOffsetDev(offset);
    driver->SetOffset(offset);
}

LONG CScanActuator::GetOffset() const {
    return CheckedDriver()->GetOffset();
}

void CScanActuator::SetPosition(LONG position, bool notify) {
    IDrvScanActuatorDevice* driver = CheckedDriver();
    CheckPositionDev(position);
    // The driver has no separate position: the resting place is written as its offset, but checked
    // against the position range. The message follows the write, so a refused or failed move is
    // not announced.
    driver->SetOffset(position);
    if (notify)
        PublishNew(new TM_HW_ActuatorPosition);
}

void CScanActuator::Activate() {
    IDrvScanActuatorDevice* driver = CheckedDriver();
    // SetPosition may have left the mirror where scanning is not allowed. With the default ranges,
    // position 100 is valid at rest but lies below the lowest offset 512, so activation is refused
    // unless the driver's extension selects the position range.
    CheckOffsetDev(driver->GetOffset());
    driver->Activate();
}

void CScanActuator::Deactivate() {
    CheckedDriver()->Deactivate();
}

void CScanActuator::SwitchOff() {
    CheckedDriver()->SwitchOff();
}

void CScanActuator::Refresh() {
    CheckedDriver()->Refresh();
}

bool CScanActuator::IsActive() const {
    return CheckedDriver()->IsActive();
}

bool CScanActuator::IsOffsetAdjustable() const {
    return CheckedDriver()->IsOffsetAdjustable();
}

bool CScanActuator::SupportsTimeLineScan() const {
    return CheckedDriver()->SupportsTimeLineScan();
}

LONG CScanActuator::GetSettlingTime() const {
    return CheckedDriver()->GetSettlingTime();
}

LONG CScanActuator::GetPositionExtension() const {
    return CheckedDriver()->GetPositionExtension();
}

void CScanActuator::GetGainChoices(std::vector<double>& zooms) const {
    CheckedDriver()->GetGainChoices(zooms);
}

void CScanActuator::GetGainChoicesDev(std::vector<LONG>& gains) const {
    // The list is emptied first and filled one by one. A driver zoom outside the gain range throws
    // from the conversion and leaves the choices converted so far in the list.
    gains.clear();
    std::vector<double> zooms;
    GetGainChoices(zooms);
    for (double zoom : zooms)
        gains.push_back(PhysicalToDevGain(zoom));
}

CPanelBoxSelectivityArray* CScanActuator::GetPanelBoxSelectivity() const {
    return CheckedDriver()->GetPanelBoxSelectivity();
}

void CScanActuator::UpdatePanelBoxSelectivity(double magnification) {
    CheckedDriver()->UpdatePanelBoxSelectivity(magnification);
}

bool CScanActuator::GetModeFlag() const {
    return CheckedDriver()->GetModeFlag();
}

void CScanActuator::SetModeFlag(bool flag) {
    CheckedDriver()->SetModeFlag(flag);
}

double CScanActuator::GetZStep(double value) const {
    return CheckedDriver()->GetZStep(value);
}

double CScanActuator::GetScanFieldSize(LONG gain) const {
    return LinkedCapability<IDrvScanActuatorDevice>(kUnit)->GetScanFieldSize(gain);
}

LONG CScanActuator::GetGainForScanFieldSize(double size) const {
    return LinkedCapability<IDrvScanActuatorDevice>(kUnit)->GetGainForScanFieldSize(size);
}

LONG CScanActuator::GetActuatorAxis() const {
    const IDrvScanActuatorDevice* driver = GetDriverCapability<IDrvScanActuatorDevice>();
    if (!driver)
        return 0;
    const LONG axis = const_cast<IDrvScanActuatorDevice*>(driver)->GetAxis();
    // The driver counts its axes from 0, and the result is moved up by one so that 0 can mean no
    // known axis.
    return axis >= 0 && axis <= 2 ? axis + 1 : 0;
}

bool CScanActuator::IsResonant() const {
    IDrvScanActuatorDevice* driver = GetDriverCapability<IDrvScanActuatorDevice>();
    return driver && driver->IsResonant();
}

// ---- lifecycle -------------------------------------------------------------------------------------

bool CScanActuator::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CScanActuator::SynchronizeRanges(IDrvScanActuatorDevice& driver) {
    // The flag is archived, so a reloaded actuator that has already handed over its ranges reads
    // them from the driver at its next initialisation. From then on, values stored by SetRanges or
    // SetOffsetMinMax last until the next Initialize.
    if (!m_rangesFromDriver) {
        driver.SetRanges(m_ranges);
        m_rangesFromDriver = true;
        return;
    }
    // The initialiser is positional: the values must stay in the order in which
    // SScanActuatorRanges declares its members.
    m_ranges = {driver.GetGainDevMin(),    driver.GetGainDevMax(),   driver.GetGainMin(),
                driver.GetGainMax(),       driver.GetOffsetDevMin(), driver.GetOffsetDevMax(),
                driver.GetOffsetMin(),     driver.GetOffsetMax(),    driver.GetPositionDevMin(),
                driver.GetPositionDevMax()};
}

void CScanActuator::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        RequireCapability<IDrvScanActuatorDevice>(driver, kUnit);
        driver.Initialize();
        SynchronizeRanges(*GetDriverCapability<IDrvScanActuatorDevice>());
        // Repeating the initialisation refreshes the ranges but keeps the current offset, gain and
        // scan state. The base class is initialised before the calls below because they pass the
        // initialisation check themselves.
        if (!CLogicalDevice::IsInitialized()) {
            CLogicalDevice::Initialize();
            Deactivate();
            // The ranges must already be synchronised here, as the conversions use them. They must
            // also contain offset 0.0 and zoom 1.0, otherwise the conversion throws and the
            // initialisation fails.
            SetOffset(PhysicalToDevOffset(0.0));
            SetGain(PhysicalToDevGain(1.0));
        }
    });
}

void CScanActuator::DeInitialize() {
    DeInitializeWithDriver([this](CPhysicalDevice&) {
        // The lowest device gain is the highest zoom and so the smallest amplitude. Both calls
        // need the actuator still initialised, so they belong before the driver is shut down.
        SetGain(GetGainDevMin());
        SwitchOff();
    });
}

// ---- settings --------------------------------------------------------------------------------------

void CScanActuator::SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& /*mask*/) {
    if (!IsInitialized())
        return;
    // LoadFilterSetting searches by class name and device name, so both must match what is
    // recorded here. An actuator renamed after saving does not find its records.
    auto add = [&](const wchar_t* attribute, const CString& description, const CLVariant& value) {
        CFilterSettingRecord record;
        record.m_csObjectName = GetName();
        record.m_csClassName = L"CScanActuator";
        record.m_csAttribute = attribute;
        record.m_csDescription = description;
        record.m_Variant = value;
        setting.AddRecord(record);
    };
    const bool active = IsActive();
    add(kScanPlane, GetName(), CLVariant(CString(active ? kActive : L"Inactive")));
    // The single driver value is recorded according to the scan state: as a position at rest, as
    // an offset together with the gain while scanning.
    if (!active) {
        add(kPosition, GetName() + L" (POS)", COleVariant(DevToPhysicalPosition(GetPosition())));
        return;
    }
    add(kGain, GetName() + L" (Gain)", COleVariant(DevToPhysicalGain(GetGain())));
    add(kOffset, GetName() + L" (Offs.)", COleVariant(DevToPhysicalOffset(GetOffset())));
}

bool CScanActuator::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    const bool zoomGroup = mask.IsGroupSet(CInstrumentSettingsMask::kGroupGalvoZoom);
    const bool positionGroup = mask.IsGroupSet(CInstrumentSettingsMask::kGroupGalvoPosition);
    if ((!zoomGroup && !positionGroup) || !IsInitialized())
        return false;
    bool changed = false;
    for (const CFilterSettingRecord& record : setting.FindRecords(GetClassName() + GetName())) {
        if (record.m_csAttribute == kScanPlane) {
            // Any text other than "Active" counts as inactive. This record is handled before the
            // numeric conversion below because its value is text.
            const bool activate = record.m_Variant.GetAsString() == kActive;
            if (activate != IsActive()) {
                activate ? Activate() : Deactivate();
                changed = true;
            }
            continue;
        }
        double value = 0.0;
        // Settings come from files: a value that is no finite number would turn into an arbitrary one.
        if (record.m_Variant.GetAsDouble(value) != VT_R8 || !std::isfinite(value))
            continue;
        if (record.m_csAttribute == kPosition && positionGroup) {
            // Clamping comes first because the conversion throws on a value outside the range. The
            // comparison is made in device units, so a difference smaller than one step neither
            // moves the mirror nor publishes a message.
            const LONG position =
                PhysicalToDevPosition(ClampToRange(value, GetPositionMin(), GetPositionMax()));
            if (position != GetPosition()) {
                SetPosition(position, true);
                changed = true;
            }
        } else if (record.m_csAttribute == kOffset && zoomGroup) {
            const LONG offset = PhysicalToDevOffset(ClampToRange(value, GetOffsetMin(), GetOffsetMax()));
            if (offset != GetOffset()) {
                SetOffset(offset);
                changed = true;
            }
        } else if (record.m_csAttribute == kGain && zoomGroup) {
            // With the default ranges, a recorded zoom of 40 is clamped to 32 and set as device
            // gain 127.
            const LONG gain = PhysicalToDevGain(ClampToRange(value, GetGainMin(), GetGainMax()));
            if (gain != GetGain()) {
                SetGain(gain);
                changed = true;
            }
        }
    }
    return changed;
}

void CScanActuator::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvScanActuatorDevice>(GetContainer(), choices);
}

// ---- archive ---------------------------------------------------------------------------------------

void CScanActuator::Serialize(CArchive& archive) {
    SScanActuatorRanges& r = m_ranges;
    if (archive.IsStoring()) {
        // The order of these writes is the file format and must match the reads below: version,
        // base class, ten range values, then the two flags.
        archive << kVersion;
        CLogicalDevice::Serialize(archive);
        archive << r.GainDevMin << r.GainDevMax << r.GainMin << r.GainMax << r.OffsetDevMin << r.OffsetDevMax
                << r.OffsetMin << r.OffsetMax << r.PositionDevMin << r.PositionDevMax
                << DWORD(m_rangesFromDriver ? 1 : 0) << DWORD(m_positionInverted ? 1 : 0);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kVersion, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    // The values are read into locals and taken over at the end, so an archive error part-way
    // leaves the ranges and flags of this class as they were.
    SScanActuatorRanges read;
    archive >> read.GainDevMin >> read.GainDevMax >> read.GainMin >> read.GainMax >> read.OffsetDevMin >>
        read.OffsetDevMax >> read.OffsetMin >> read.OffsetMax >> read.PositionDevMin >> read.PositionDevMax;
    bool rangesFromDriver = false;
    bool positionInverted = false;
    // Version 0 holds two more doubles after the ranges. They must be consumed even though they
    // are not kept, to leave the archive at the start of the next object.
    if (version == 0) {
        double dropped = 0.0;
        archive >> dropped >> dropped;
    }
    // Archives of versions 0 and 1 lack this flag, and it stays false. The next initialisation
    // then hands the archived ranges to the driver instead of reading the driver's own.
    if (version >= 2) {
        LONG word = 0;
        archive >> word;
        rangesFromDriver = word > 0;
    }
    if (version >= 3) {
        DWORD word = 0;
        archive >> word;
        positionInverted = word != 0;
    }
    m_ranges = read;
    m_rangesFromDriver = rangesFromDriver;
    m_positionInverted = positionInverted;
}

// ---- automation ------------------------------------------------------------------------------------

template <class T> HRESULT CScanActuator::GetValue(T* value, T stored) {
    // The caller works out the stored value before AutomationCall is entered, so the getters
    // passed in must not throw. Those used below just read m_ranges or calculate from it.
    return AutomationCall([&] {
        if (!value)
            return E_POINTER;
        *value = stored;
        return S_OK;
    });
}

HRESULT CScanActuator::GetUnit(BSTR* unit) {
    return AutomationCall([&] {
        if (!unit)
            return E_POINTER;
        *unit = platform::AllocBstr(L"m");
        // The caller owns the string and frees it, as is usual for a returned BSTR. If the
        // allocation fails, the caller's pointer is left null.
        return *unit ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CScanActuator::get_GainDevMin(LONG* value) {
    return GetValue(value, GetGainDevMin());
}
HRESULT CScanActuator::get_GainDevMax(LONG* value) {
    return GetValue(value, GetGainDevMax());
}
HRESULT CScanActuator::get_GainMin(double* value) {
    return GetValue(value, GetGainMin());
}
HRESULT CScanActuator::get_GainMax(double* value) {
    return GetValue(value, GetGainMax());
}
HRESULT CScanActuator::get_OffsetMin(double* value) {
    return GetValue(value, GetOffsetMin());
}
HRESULT CScanActuator::get_OffsetMax(double* value) {
    return GetValue(value, GetOffsetMax());
}
HRESULT CScanActuator::get_OffsetDevMin(LONG* value) {
    return GetValue(value, GetOffsetDevMin());
}
HRESULT CScanActuator::get_OffsetDevMax(LONG* value) {
    return GetValue(value, GetOffsetDevMax());
}
HRESULT CScanActuator::get_PositionMin(double* value) {
    return GetValue(value, GetPositionMin());
}
HRESULT CScanActuator::get_PositionMax(double* value) {
    return GetValue(value, GetPositionMax());
}
HRESULT CScanActuator::get_PositionDevMin(LONG* value) {
    return GetValue(value, GetPositionDevMin());
}
HRESULT CScanActuator::get_PositionDevMax(LONG* value) {
    return GetValue(value, GetPositionDevMax());
}
HRESULT CScanActuator::get_PositionMax_Unit(BSTR* unit) {
    return GetUnit(unit);
}
HRESULT CScanActuator::get_PositionMin_Unit(BSTR* unit) {
    return GetUnit(unit);
}
HRESULT CScanActuator::get_OffsetMin_Unit(BSTR* unit) {
    return GetUnit(unit);
}
HRESULT CScanActuator::get_OffsetMax_Unit(BSTR* unit) {
    return GetUnit(unit);
}

HRESULT CScanActuator::SetOffsetMinMax(double offsetMin, double offsetMax) {
    return AutomationCall([&] {
        // The position limits move along, as they are derived from these values: with the other
        // defaults, limits of ±0.01 raise the position maximum from about 0.00667 to 0.01333 m.
        // Two equal limits are accepted here, but PhysicalToDevOffset then raises the empty-range
        // error.
        m_ranges.OffsetMin = offsetMin;
        m_ranges.OffsetMax = offsetMax;
        return S_OK;
    });
}
