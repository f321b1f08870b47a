/*
 * Splits the detectable wavelength range among the child units and brings them up and down
 * together with the device. Initialize sets the device's own flag, then DistributeBands
 * initialises the units channel by channel and moves each to its band. GetSpectrophotometerUnits
 * collects the children afresh at each call, so no list is kept that could go stale. The range
 * ends are plain numbers; setting them moves no mirror until the bands are next distributed.
 */
#include "devices/logical/Spectrophotometer.h"

#include "devices/logical/SpectrophotometerUnit.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CSpectrophotometer, CLogicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"Spectrophotometer";
constexpr DWORD kArchiveVersion = 1;

} // namespace

CSpectrophotometer::CSpectrophotometer() {
    SetName(kUnit);
}

void CSpectrophotometer::GetSpectrophotometerUnits(CSpectrophotometerUnitArray& units) const {
    units.clear();
    InsertChildrenByChannel<CSpectrophotometerUnit>(
        *this, units,
        [&](size_t index, CSpectrophotometerUnit* unit) { units.insert(units.begin() + long(index), unit); });
}

LONG CSpectrophotometer::FindUnitByChannel(const CSpectrophotometerUnitArray& units, LONG channel) {
    for (size_t index = 0; index < units.size(); ++index)
        if (units[index]->GetChannel() == channel)
            return LONG(index);
    return -1;
}

void CSpectrophotometer::SetDetectionRange(double begin, double end) {
    m_dDetectionBegin = begin;
    m_dDetectionEnd = end;
}

void CSpectrophotometer::OnLinkChanged() {
    SetName(kUnit);
}

bool CSpectrophotometer::IsInitialized() const {
    // Without units all_of is true, so the flag alone decides.
    if (!CDevice::IsInitialized())
        return false;
    CSpectrophotometerUnitArray units;
    GetSpectrophotometerUnits(units);
    return std::all_of(units.begin(), units.end(),
                       [](const CSpectrophotometerUnit* unit) { return unit->IsInitialized(); });
}

void CSpectrophotometer::DistributeBands() {
    CSpectrophotometerUnitArray units;
    GetSpectrophotometerUnits(units);
    if (units.empty())
        return;
    // The default 380 to 800 nm over four units gives slices of 105 nm: channel 1 gets 406.25 to
    // 458.75 nm, channel 2 gets 511.25 to 563.75 nm.
    const double width = (m_dDetectionEnd - m_dDetectionBegin) / double(units.size());
    for (LONG channel = 1; channel <= LONG(units.size()); ++channel) {
        // The channel number, not the position in the list, chooses the slice; a number that no
        // unit has leaves its slice uncovered.
        const LONG index = FindUnitByChannel(units, channel);
        if (index < 0)
            continue;
        CSpectrophotometerUnit& unit = *units[size_t(index)];
        unit.Initialize();
        // A failed unit marks the whole device, and the others still get their bands.
        if (unit.HasError()) {
            SetError(true);
            continue;
        }
        // The middle half of the channel's slice.
        unit.SetRange(m_dDetectionBegin + (channel - 1 + 0.25) * width,
                      m_dDetectionBegin + channel * width - 0.25 * width);
    }
}

void CSpectrophotometer::Initialize() {
    // Asks the device's own flag, not the override, which would stay false as long as one unit is
    // not initialised.
    if (CDevice::IsInitialized())
        return;
    CDevice::Initialize();
    DistributeBands();
}

void CSpectrophotometer::DeInitialize() {
    // The own flag again: with the override, one uninitialised unit would keep the others from
    // being released.
    if (!CDevice::IsInitialized())
        return;
    try {
        CSpectrophotometerUnitArray units;
        GetSpectrophotometerUnits(units);
        for (CSpectrophotometerUnit* unit : units)
            unit->DeInitialize();
        CDevice::DeInitialize();
    } catch (const CLErrorPtr&) {
        // Recorded where it was raised.
    }
}

void CSpectrophotometer::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CLogicalDevice::Serialize(archive);
        archive << m_dDetectionBegin << m_dDetectionEnd << m_dExcitationBegin << m_dExcitationEnd;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    if (version >= 1)
        archive >> m_dDetectionBegin >> m_dDetectionEnd >> m_dExcitationBegin >> m_dExcitationEnd;
}

HRESULT CSpectrophotometer::GetValue(double field, double* value) {
    if (!value)
        return E_POINTER;
    *value = field;
    return S_OK;
}

HRESULT CSpectrophotometer::PutValue(double& field, double value) {
    field = value;
    return S_OK;
}
