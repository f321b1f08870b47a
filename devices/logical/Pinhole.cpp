#include "devices/logical/Pinhole.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/DriverChoices.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/Objective.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CPinhole, CLogicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"Pinhole";
constexpr const wchar_t* kPosition = L"Position";
constexpr int kReadyQuestions = 300;
constexpr std::chrono::milliseconds kReadyInterval{10};

} // namespace

CPinhole::~CPinhole() {
    m_wait.Interrupt();
}

IDrvLinearDevice* CPinhole::InitializedDriver() const {
    return IsInitialized() ? GetDriverCapability<IDrvLinearDevice>() : nullptr;
}

LONG CPinhole::GetDevMin() const {
    IDrvLinearDevice* driver = InitializedDriver();
    return driver ? driver->GetDevMin() : -1;
}

LONG CPinhole::GetDevMax() const {
    IDrvLinearDevice* driver = InitializedDriver();
    return driver ? driver->GetDevMax() : -1;
}

double CPinhole::GetPhysicalMin() const {
    IDrvLinearDevice* driver = InitializedDriver();
    return driver ? driver->GetPhysicalMin() : -1.0;
}

double CPinhole::GetPhysicalMax() const {
    IDrvLinearDevice* driver = InitializedDriver();
    return driver ? driver->GetPhysicalMax() : -1.0;
}

CString CPinhole::GetUnit() const {
    IDrvLinearDevice* driver = InitializedDriver();
    return driver ? driver->GetUnit() : CString();
}

void CPinhole::ThrowEmptyRange(const wchar_t* property) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_DIVBYZERO, kUnit, __LINE__)
                         ->AddParam(GetName())
                         ->AddParam(property));
}

LONG CPinhole::GetDevDirection() const {
    const LONG range = GetDevRange();
    if (range == 0)
        ThrowEmptyRange(kPosition);
    return range > 0 ? 1 : -1;
}

double CPinhole::GetResolution() const {
    const LONG range = GetDevRange();
    if (range == 0)
        ThrowEmptyRange(kPosition);
    return GetPhysicalRange() / range;
}

bool CPinhole::IsDevInRange(LONG dev) const {
    return IsInRange(dev, GetDevMin(), GetDevMax());
}

bool CPinhole::IsPhysicalInRange(double physical) const {
    return IsInRange(physical, GetPhysicalMin(), GetPhysicalMax());
}

LONG CPinhole::GetPosition() const {
    CheckInitialized(false);
    IDrvLinearDevice* driver = GetDriverCapability<IDrvLinearDevice>();
    return driver ? driver->GetPosition() : 0;
}

void CPinhole::SetPosition(LONG dev, bool publish) {
    CheckInitialized(false);
    if (!IsDevInRange(dev))
        ThrowOutOfRange(dev, GetDevMin(), GetDevMax(), kPosition);
    if (IDrvLinearDevice* driver = GetDriverCapability<IDrvLinearDevice>())
        driver->MoveTo(dev);
    if (publish)
        PublishNew(new TM_HW_Pinhole);
}

double CPinhole::DevToPhysical(LONG dev) const {
    const LONG devMin = GetDevMin();
    const LONG devMax = GetDevMax();
    if (!IsInRange(dev, devMin, devMax))
        ThrowOutOfRange(dev, devMin, devMax, kPosition);
    if (devMax == devMin)
        ThrowEmptyRange(kPosition);
    return MapAcrossRanges(dev, devMin, devMax, GetPhysicalMin(), GetPhysicalMax());
}

LONG CPinhole::PhysicalToDev(double physical) const {
    const double min = GetPhysicalMin();
    const double max = GetPhysicalMax();
    if (!IsInRange(physical, min, max))
        ThrowOutOfRange(physical, min, max, kPosition);
    if (max == min)
        ThrowEmptyRange(kPosition);
    return LONG(MapAcrossRanges(physical, min, max, GetDevMin(), GetDevMax()) + 0.5);
}

double CPinhole::GetAiryDiscSize(const CObjective* objective) const {
    if (!objective || objective->GetNumericalAperture() == 0.0)
        return -1.0;
    return m_dEmissionWavelength * 1e-9 / objective->GetNumericalAperture() * m_dAiryFactor *
           m_dPinholeMagnification * objective->GetMagnification();
}

double CPinhole::DevToAiry(LONG dev, const CObjective* objective) const {
    const double size = GetAiryDiscSize(objective);
    if (size == 0.0)
        ThrowEmptyRange(L"Airy Disc");
    if (size == -1.0)
        return -1.0;
    return DevToPhysical(dev) / size;
}

LONG CPinhole::AiryToDev(double airy, const CObjective* objective) const {
    const double size = GetAiryDiscSize(objective);
    if (size == -1.0)
        return GetDevMax();
    return PhysicalToDev(ClampToRange(airy * size, GetPhysicalMin(), GetPhysicalMax()));
}

void CPinhole::SetMagnification(double magnification) {
    if (magnification == m_dPinholeMagnification)
        return;
    m_dPinholeMagnification = magnification;
    PublishNew(new TM_HW_Pinhole);
}

bool CPinhole::WaitUntilReady() {
    return m_wait.Wait(*this, kReadyQuestions, kReadyInterval);
}

bool CPinhole::IsMotorReady(int /*timeout*/) {
    IDrvLinearDevice* driver = GetDriverCapability<IDrvLinearDevice>();
    return !driver || driver->IsReady(0);
}

bool CPinhole::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CPinhole::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        driver.Initialize();
        if (!CLogicalDevice::IsInitialized()) {
            CLogicalDevice::Initialize();
            SetPosition(GetDevMin(), false);
        }
    });
}

void CPinhole::DeInitialize() {
    if (CLogicalDevice::IsInitialized())
        m_wait.Interrupt();
    DeInitializeWithDriver();
}

bool CPinhole::LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) {
    if (!mask.IsGroupSet(CInstrumentSettingsMask::kGroupPinhole) || !IsInitialized())
        return false;
    bool changed = false;
    for (const CFilterSettingRecord& record : setting.FindRecords(GetClassName() + GetName())) {
        double value = 0.0;
        // Settings come from files: a value that is no finite number would turn into an arbitrary one.
        if (record.m_csAttribute != kPosition || record.m_Variant.GetAsDouble(value) != VT_R8 ||
            !std::isfinite(value))
            continue;
        const LONG position = PhysicalToDev(ClampToRange(value, GetPhysicalMin(), GetPhysicalMax()));
        if (position != GetPosition()) {
            SetPosition(position, true);
            changed = true;
        }
    }
    return changed;
}

void CPinhole::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvLinearDevice>(GetContainer(), choices);
}

void CPinhole::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, kUnit);
}

// ---- automation ------------------------------------------------------------------------------------

template <class T> HRESULT CPinhole::GetFromDriver(T* value, T (IDrvLinearDevice::*operation)(), T fallback) {
    return AutomationCall([&] {
        if (!value)
            return E_POINTER;
        IDrvLinearDevice* driver = GetDriverCapability<IDrvLinearDevice>();
        *value = driver ? (driver->*operation)() : fallback;
        return S_OK;
    });
}

HRESULT CPinhole::GetUnitText(BSTR* unit) {
    return AutomationCall([&] {
        if (!unit)
            return E_POINTER;
        IDrvLinearDevice* driver = GetDriverCapability<IDrvLinearDevice>();
        *unit = platform::AllocBstr((driver ? driver->GetUnit() : CString(L"???")).Str());
        return *unit ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CPinhole::get_PositionDevMax(LONG* value) {
    return GetFromDriver(value, &IDrvLinearDevice::GetDevMax, LONG(-1));
}

HRESULT CPinhole::get_PositionDevMin(LONG* value) {
    return GetFromDriver(value, &IDrvLinearDevice::GetDevMin, LONG(-1));
}

HRESULT CPinhole::get_PositionMax(double* value) {
    return GetFromDriver(value, &IDrvLinearDevice::GetPhysicalMax, -1.0);
}

HRESULT CPinhole::get_PositionMin(double* value) {
    return GetFromDriver(value, &IDrvLinearDevice::GetPhysicalMin, -1.0);
}

HRESULT CPinhole::get_PositionMax_Unit(BSTR* unit) {
    return GetUnitText(unit);
}

HRESULT CPinhole::get_PositionMin_Unit(BSTR* unit) {
    return GetUnitText(unit);
}
