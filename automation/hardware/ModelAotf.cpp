/*
 * Puts a model in front of one AOTF device, chosen by kind in BindDevice. Until a device is bound,
 * calls answer with neutral values such as 0, an empty string or false. The line intensities have
 * a second source: they go to the virtual-mode record first and reach the device only if OnRecord
 * reports that it did not handle the call. Names, ranges, units and conversions come straight from
 * the device.
 */
#include "automation/hardware/ModelAotf.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"

IMPLEMENT_DYNAMIC(CModelAotf, CModel)

template <class T, class Body> T CModelAotf::OnDevice(T neutral, Body&& body) const {
    // Without a device the body does not run and the neutral value is returned. T is deduced from
    // that value, which is why callers write LONG(0) and not 0.
    return m_pDevice ? body(*m_pDevice) : neutral;
}

void CModelAotf::BindDevice(LONG kind) {
    // The kind is kept even if no device is found, because the virtual-mode record is addressed by
    // it.
    m_nKind = kind;
    m_pDevice = ::GetAotf(kind);
}

bool CModelAotf::IsReady() const {
    return m_pDevice && m_pDevice->IsInitialized();
}

CString CModelAotf::GetDeviceName() const {
    return m_pDevice ? m_pDevice->GetName() : CString(L"unknown");
}

LONG CModelAotf::GetLaserLineCount() {
    return m_pDevice ? m_pDevice->GetLaserLineCount() : 0;
}

LONG CModelAotf::GetLaserLineWavelength(LONG line) {
    return m_pDevice ? m_pDevice->GetLaserLineWavelength(line) : 0;
}

LONG CModelAotf::GetLaserLineIntensity(LONG line, LONG valueSet) {
    LONG value = 0;
    // A true result means the record supplied the value and the device is not asked. The record
    // needs the kind as well as the line, while the device already stands for one kind.
    if (m_virtualMode.OnRecord(value, LONG(0), [&](CVirtualScannerSettings& record) {
            return record.GetLaserLineIntensity(m_nKind, line, valueSet);
        }))
        return value;
    return OnDevice(LONG(0), [&](CAotf& aotf) { return aotf.GetLaserLineIntensity(line, valueSet); });
}

LONG CModelAotf::GetLaserLineLowIntensity(LONG line) {
    LONG value = 0;
    // Same order as for the intensity, but without a value set: a line has one low intensity,
    // which the record calls the ROI intensity.
    if (m_virtualMode.OnRecord(value, LONG(0), [&](CVirtualScannerSettings& record) {
            return record.GetLaserLineRoiIntensity(m_nKind, line);
        }))
        return value;
    return OnDevice(LONG(0), [&](CAotf& aotf) { return aotf.GetLaserLineLowValue(line); });
}

void CModelAotf::SetLaserLineIntensity(LONG line, LONG value, bool publish, LONG valueSet) {
    // In virtual mode the value ends in the record, so the device is not written and publish has
    // no effect.
    if (m_virtualMode.OnRecord(
            [&](CVirtualScannerSettings& record) { record.SetLaserLineIntensity(m_nKind, line, value); }))
        return;
    // OnDevice has to return something, so the body returns a dummy true that is dropped. An
    // unbound model ignores the call.
    OnDevice(false, [&](CAotf& aotf) {
        aotf.SetLaserLineIntensity(line, value, publish, valueSet);
        return true;
    });
}

void CModelAotf::SetLaserLineLowIntensity(LONG line, LONG value, bool publish) {
    if (m_virtualMode.OnRecord(
            [&](CVirtualScannerSettings& record) { record.SetLaserLineRoiIntensity(m_nKind, line, value); }))
        return;
    OnDevice(false, [&](CAotf& aotf) {
        aotf.SetLowIntensity(line, value, publish);
        return true;
    });
}

COLORREF CModelAotf::GetLaserLineColour(LONG wavelength) const {
    // Takes a wavelength, not a line index. The lookup is static and needs no device, yet an
    // unbound model still answers 0, which is black.
    return m_pDevice ? CAotf::GetLineColour(wavelength) : 0;
}

double CModelAotf::DevToPhysicalIntensity(LONG value) {
    return m_pDevice ? m_pDevice->DevToPhysicalIntensity(value) : 0.0;
}

LONG CModelAotf::PhysicalToDevIntensity(double value) {
    // An unbound model gives 0 in both directions, so a conversion there and back does not
    // preserve the value.
    return m_pDevice ? m_pDevice->PhysicalToDevIntensity(value) : 0;
}

double CModelAotf::GetIntensityMin() {
    return m_pDevice ? m_pDevice->GetIntensityMin() : 0.0;
}

double CModelAotf::GetIntensityMax() {
    return m_pDevice ? m_pDevice->GetIntensityMax() : 0.0;
}

LONG CModelAotf::GetIntensityDevMin() const {
    return OnDevice(LONG(0), [](const CAotf& aotf) { return aotf.GetIntensityDevMin(); });
}

LONG CModelAotf::GetIntensityDevMax() const {
    return OnDevice(LONG(0), [](const CAotf& aotf) { return aotf.GetIntensityDevMax(); });
}

CString CModelAotf::GetIntensityRangeUnit() const {
    return OnDevice(CString(), [](const CAotf& aotf) { return aotf.GetIntensityPhysicalUnit(); });
}

CString CModelAotf::GetLaserNames() const {
    // The device fills a string passed by reference; the lambda turns that into a return value.
    return OnDevice(CString(), [](const CAotf& aotf) {
        CString names;
        aotf.GetLaserNames(names);
        return names;
    });
}

CString CModelAotf::GetIntensityUnit() {
    return m_pDevice ? m_pDevice->GetIntensityPhysicalUnit() : CString();
}

CString CModelAotf::GetWavelengthUnit() {
    CString unit;
    if (m_pDevice)
        m_pDevice->GetWavelengthUnit(unit);
    return unit;
}

bool CModelAotf::SendLineSettings(LONG line, LONG y, LONG from, LONG to, LONG on) {
    // False means either that no device is bound or that the device's own write returned false.
    return OnDevice(false, [&](CAotf& aotf) { return aotf.WriteRoiMaskEntry(line, y, from, to, on); });
}

void CModelAotf::SendCalibrationValue(LONG value) {
    OnDevice(false, [&](CAotf& aotf) {
        // Any non-zero value switches blanking on: 5 and -1 give true, 0 gives false.
        aotf.EnableXBlanking(value != 0);
        return true;
    });
}
