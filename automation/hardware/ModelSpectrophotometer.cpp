/*
 * Serves the spectral bands and stains of the spectrophotometer's channels. Bands take one of two
 * routes: the virtual settings record when virtual mode is on, otherwise WithUnit, which finds the
 * channel's unit among those returned by Units. Stains are set on the unit directly, and
 * ChangeStain adds the message that announces the change. No unit pointer is kept between calls.
 */
#include "automation/hardware/ModelSpectrophotometer.h"

#include "automation/hardware/HardwareModelMessages.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "devices/logical/Stain.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/com/Bstr.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CModelSpectrophotometer, CModel)

namespace {

constexpr const wchar_t* kSource = L"ModelSpectrophotometer";

} // namespace

CSpectrophotometer* CModelSpectrophotometer::Device() {
    // Null has two causes that callers here do not tell apart: no scan control unit, or one
    // without a spectrophotometer.
    CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    return scanCtrl ? scanCtrl->GetSpectrophotometer() : nullptr;
}

std::vector<CSpectrophotometerUnit*> CModelSpectrophotometer::Units() {
    CSpectrophotometerUnitArray units;
    if (CSpectrophotometer* spectrophotometer = Device())
        spectrophotometer->GetSpectrophotometerUnits(units);
    return units;
}

double CModelSpectrophotometer::GetWorldMin() const {
    const CSpectrophotometer* spectrophotometer = Device();
    // Together with the 800.0 of GetWorldMax this gives a caller without a device a range 400
    // wide, not an empty one.
    return spectrophotometer ? spectrophotometer->GetDetectionBegin() : 400.0;
}

double CModelSpectrophotometer::GetWorldMax() const {
    const CSpectrophotometer* spectrophotometer = Device();
    return spectrophotometer ? spectrophotometer->GetDetectionEnd() : 800.0;
}

double CModelSpectrophotometer::GetSpectrumBegin() const {
    const CSpectrophotometer* spectrophotometer = Device();
    return spectrophotometer ? spectrophotometer->GetExcitationBegin() : 400.0;
}

double CModelSpectrophotometer::GetSpectrumEnd() const {
    const CSpectrophotometer* spectrophotometer = Device();
    return spectrophotometer ? spectrophotometer->GetExcitationEnd() : 800.0;
}

CStain* CModelSpectrophotometer::CreateStain() {
    return AddStain();
}

void CModelSpectrophotometer::DeleteStain(CStain* stain) {
    // Null is ignored. The caller's pointer must not be used after this call.
    if (stain)
        GetDeviceTreeContainer()->RemoveDevice(stain);
}

void CModelSpectrophotometer::SetStainName(LONG channel, const CString& name) {
    CSpectrophotometerUnit* unit = GetSpectrophotometerUnit(channel);
    if (!unit)
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddErrorGeneral(E_AL_CANNOTSETSTAIN, kSource, __LINE__));
    unit->SetStain(name);
}

void CModelSpectrophotometer::ChangeStain(LONG channel, const CString& name) {
    // Comes first because it throws for a channel without a unit, and then no change is announced.
    SetStainName(channel, name);
    PublishNew(new TM_App_StainsChanged);
}

CString CModelSpectrophotometer::GetStainName(LONG channel) const {
    CSpectrophotometerUnit* unit = GetSpectrophotometerUnit(channel);
    return unit ? unit->GetStainName() : CString();
}

double CModelSpectrophotometer::GetWaveLengthMarginMin(LONG channel) const {
    for (CSpectrophotometerUnit* unit : Units())
        if (unit->GetChannel() == channel)
            return unit->GetWaveLengthMarginMin();
    return 0.0;
}

void CModelSpectrophotometer::GetUnitChannels(std::vector<LONG>& channels) const {
    channels.clear();
    for (CSpectrophotometerUnit* unit : Units())
        channels.push_back(unit->GetChannel());
}

// The leading :: selects the free function; without it the call would find this method and recurse
// without end.
void CModelSpectrophotometer::GetStains(std::vector<CStain*>& stains) const {
    ::GetStains(stains);
}

template <class Body> HRESULT CModelSpectrophotometer::WithUnit(EChannel channel, Body&& body) {
    return AutomationCall([&] {
        const std::vector<CSpectrophotometerUnit*> units = Units();
        // Tested before the search because an empty list would otherwise end up at S_FALSE. That
        // is a success code, so a caller has to compare with S_FALSE itself to notice a missing
        // channel; SUCCEEDED accepts both answers.
        if (units.empty())
            return S_OK;
        const auto unit =
            std::find_if(units.begin(), units.end(), [&](const CSpectrophotometerUnit* candidate) {
                return candidate->GetChannel() == channel;
            });
        if (unit == units.end())
            return S_FALSE;
        body(**unit);
        return S_OK;
    });
}

HRESULT CModelSpectrophotometer::SetRange(EChannel channel, double left, double right) {
    // The record is tried before a unit is looked up, so in virtual mode a band can be set for a
    // channel that has no unit.
    if (m_virtualMode.OnRecord(
            [&](CVirtualScannerSettings& record) { record.SetSpectralBand(channel, left, right); }))
        return S_OK;
    return WithUnit(channel, [&](CSpectrophotometerUnit& unit) { unit.SetRange(left, right); });
}

HRESULT CModelSpectrophotometer::GetRange(EChannel channel, double* left, double* right) {
    if (m_virtualMode.OnRecord(
            [&](CVirtualScannerSettings& record) { record.GetSpectralBand(channel, *left, *right); }))
        return S_OK;
    // The values behind left and right stay as they were when no unit is found, although S_OK or
    // S_FALSE is returned.
    return WithUnit(channel, [&](CSpectrophotometerUnit& unit) { unit.GetRange(*left, *right); });
}

HRESULT CModelSpectrophotometer::SetStain(EChannel channel, BSTR stainName) {
    return AutomationCall([&] {
        // The wide string is a temporary that lasts until the end of this statement, long enough
        // for ChangeStain to use the name.
        ChangeStain(channel, platform::BstrToWide(stainName).c_str());
        return S_OK;
    });
}
