/*
 * Passes the panel's operations and the automation members on to one laser device looked up by
 * number. The plain methods test the link themselves and fall back to a default, while the
 * automation members go through WithLaser and then call the plain methods. The link holds from
 * Initialize to DeInitialize, and no other method looks the device up again.
 */
#include "automation/hardware/ModelLaser.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Laser.h"
#include "platform/com/Bstr.h"

IMPLEMENT_DYNAMIC(CModelLaser, CModel)

void CModelLaser::Initialize() {
    m_pLaser = GetLaser(kLaserNumber);
}

void CModelLaser::DeInitialize() {
    m_pLaser = nullptr;
}

CString CModelLaser::GetLaserName() const {
    return m_pLaser ? m_pLaser->GetLaserName() : CString();
}

void CModelLaser::SetShutter(bool open) {
    if (m_pLaser)
        m_pLaser->SetShutter(open ? 1 : 0);
}

bool CModelLaser::IsShutterOpen() const {
    return m_pLaser && m_pLaser->GetShutter();
}

void CModelLaser::SetPowerState(LONG state) {
    if (m_pLaser)
        m_pLaser->SetLaserOn(state);
}

LONG CModelLaser::GetPowerState() const {
    // The -1 keeps a missing laser apart from a status of 0.
    return m_pLaser ? m_pLaser->GetLaserStatus() : -1;
}

double CModelLaser::GetOutputPower() const {
    return m_pLaser ? m_pLaser->GetPower() : 0.0;
}

LONG CModelLaser::GetWavelengthMin() const {
    return m_pLaser ? m_pLaser->GetWavelengthMin() : 0;
}

LONG CModelLaser::GetWavelengthMax() const {
    return m_pLaser ? m_pLaser->GetWavelengthMax() : 0;
}

LONG CModelLaser::GetWavelength() const {
    return m_pLaser ? m_pLaser->GetWavelength() : 0;
}

void CModelLaser::SetWavelength(LONG nanometres) {
    if (m_pLaser)
        m_pLaser->SetWavelength(nanometres);
}

bool CModelLaser::IsPulsing() const {
    return m_pLaser && m_pLaser->GetLaserFlag();
}

// The link is tested before the body runs, so the plain getters' defaults do not reach a client:
// get_Wavelength does not hand out the 0 that means no laser.
template <class Body> HRESULT CModelLaser::WithLaser(Body&& body) {
    return AutomationCall([&] {
        if (!m_pLaser)
            return S_FALSE;
        body();
        return S_OK;
    });
}

HRESULT CModelLaser::get_LaserName(BSTR* name) {
    return WithLaser([&] { *name = platform::AllocBstr(GetLaserName().GetString()); });
}

HRESULT CModelLaser::get_PowerState(EPowerState* state) {
    *state = eUnknownPowerState;
    return WithLaser([&] { *state = EPowerState(GetPowerState()); });
}

HRESULT CModelLaser::put_PowerState(EPowerState state) {
    return WithLaser([&] { SetPowerState(state); });
}

HRESULT CModelLaser::get_ShutterState(BOOL* open) {
    *open = 0;
    // An open shutter is reported as -1, the value of VARIANT_TRUE.
    return WithLaser([&] { *open = IsShutterOpen() ? -1 : 0; });
}

HRESULT CModelLaser::put_ShutterState(BOOL open) {
    // Any nonzero value opens, so 1 and -1 do the same.
    return WithLaser([&] { SetShutter(open != 0); });
}

HRESULT CModelLaser::get_OutputPower(double* power) {
    *power = 0.0;
    return WithLaser([&] { *power = GetOutputPower(); });
}

HRESULT CModelLaser::get_WavelengthMin(LONG* wavelength) {
    // Nothing is written without a laser, so the caller must test for S_FALSE before reading the
    // value.
    return WithLaser([&] { *wavelength = GetWavelengthMin(); });
}

HRESULT CModelLaser::get_WavelengthMax(LONG* wavelength) {
    return WithLaser([&] { *wavelength = GetWavelengthMax(); });
}

HRESULT CModelLaser::get_Wavelength(LONG* wavelength) {
    return WithLaser([&] { *wavelength = GetWavelength(); });
}

HRESULT CModelLaser::put_Wavelength(LONG wavelength) {
    return WithLaser([&] { SetWavelength(wavelength); });
}
