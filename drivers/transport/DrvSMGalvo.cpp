/*
 * Passes gain, offset and enable calls for one scan axis to the board, with the stored number as
 * the channel. Current gain and offset are read back from the board, so no copy is held here. The
 * conversions between gain and scan-field size use the configured ranges alone and need no board.
 * Loading restores the ranges first and then rebuilds the step table that depends on them.
 */
#include "drivers/transport/DrvSMGalvo.h"

#include "drivers/transport/DrvHadrel2ControllerDevice.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <cmath>

IMPLEMENT_SERIAL(CDrvSMGalvo, CDrvSMSubDevice, 0)

CDrvSMGalvo::CDrvSMGalvo() {
    OnLinkChanged();
}

void CDrvSMGalvo::Refresh() {
    // The state is asked of the board, so this repeats the enable or disable without changing it.
    if (IsActive())
        Activate();
    else
        Deactivate();
}

void CDrvSMGalvo::Activate() {
    CheckInitialized(false);
    GetBoard()->EnableGalvo(m_number);
}

void CDrvSMGalvo::Deactivate() {
    CheckInitialized(false);
    GetBoard()->DisableGalvo(m_number);
}

bool CDrvSMGalvo::IsActive() {
    CheckInitialized(false);
    return GetBoard()->IsGalvoEnabled(m_number);
}

void CDrvSMGalvo::SetGain(LONG gain) {
    CheckInitialized(false);
    CheckGain(gain);
    GetBoard()->SetGalvoGain(m_number, gain);
}

LONG CDrvSMGalvo::GetGain() {
    CheckInitialized(false);
    return GetBoard()->GetGalvoGain(m_number);
}

void CDrvSMGalvo::CheckGain(LONG gain) {
    CheckRange(gain, m_ranges.GainDevMin, m_ranges.GainDevMax, L"Gain", __LINE__);
}

void CDrvSMGalvo::GetGainChoices(std::vector<double>& zooms) {
    // Replaces whatever the vector held. These are zoom factors on the GainMin .. GainMax scale,
    // not DAC values.
    zooms = {1, 2, 4, 8, 16, 32};
}

void CDrvSMGalvo::ThrowDivisionByZero(int line, const wchar_t* what) const {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_DIVBYZERO, Unit(), line)
                         ->AddParam(GetName())
                         ->AddParam(what));
}

// The field grows with the DAC value, because q, the zoom, is inversely proportional to gain + 1.
// With the default ranges 4095 gives q = 4096 / 4096 = 1 and a field of 0.01 m; 127 gives q = 4096
// / 128 = 32 and 0.0003125 m.
double CDrvSMGalvo::GetScanFieldSize(LONG gain) {
    const double g = double(gain) + 1.0;
    if (g == 0.0)
        ThrowDivisionByZero(__LINE__, L"Gain");
    const double q = (double(m_ranges.GainDevMax) + 1.0) * m_ranges.GainMin / g;
    if (q == 0.0)
        ThrowDivisionByZero(__LINE__, L"ScanFieldSize");
    return (m_ranges.OffsetMax - m_ranges.OffsetMin) / q;
}

LONG CDrvSMGalvo::GetGainForScanFieldSize(double size) {
    if (size == 0.0)
        ThrowDivisionByZero(__LINE__, L"ScanFieldSize");
    const double zoom = (m_ranges.OffsetMax - m_ranges.OffsetMin) / size;
    // Written as a negated test so that a NaN zoom, for which both comparisons are false, is
    // refused too.
    if (!(zoom >= m_ranges.GainMin && zoom <= m_ranges.GainMax))
        ThrowDeviceRangeError(GetName(), Unit(), __LINE__, L"Gain", zoom, m_ranges.GainMin, m_ranges.GainMax);
    if (zoom == 0.0)
        ThrowDivisionByZero(__LINE__, L"Gain");
    // Inverse of GetScanFieldSize; adding 0.5 before truncation rounds to the nearest DAC value.
    // With the defaults 0.005 m is zoom 2, so 4096 / 2 - 1 + 0.5 = 2047.5 becomes 2047.
    return LONG(std::trunc((double(m_ranges.GainDevMax) + 1.0) * m_ranges.GainMin / zoom - 1.0 + 0.5));
}

void CDrvSMGalvo::SetOffset(LONG offset) {
    CheckInitialized(false);
    GetBoard()->SetGalvoOffset(m_number, offset);
}

LONG CDrvSMGalvo::GetOffset() {
    CheckInitialized(false);
    return GetBoard()->GetGalvoOffset(m_number);
}

void CDrvSMGalvo::CheckOffset(LONG offset) {
    CheckRange(offset, m_ranges.OffsetDevMin, m_ranges.OffsetDevMax, L"Offset", __LINE__);
}

void CDrvSMGalvo::UpdatePanelBoxSelectivity(double turnsFactor) {
    m_stepTable.FillForScanRanges(m_ranges, turnsFactor);
}

void CDrvSMGalvo::DeInitialize() {
    try {
        SetGain(GetGainDevMax());
        // Integer midpoint: the defaults give (512 + 3583) / 2 = 2047.
        SetOffset((GetOffsetDevMin() + GetOffsetDevMax()) / 2);
        CDrvStateMachineDevice::DeInitialize();
    } catch (const CLErrorPtr&) {
    }
}

CString CDrvSMGalvo::GetDescription() const {
    switch (m_number) {
    case 0:
        return L"X Scan Actuator";
    case 1:
        return L"Y Scan Actuator";
    case 2:
        return L"Z Scan Actuator";
    default:
        return L"??? Actuator";
    }
}

void CDrvSMGalvo::Serialize(CArchive& archive) {
    const DWORD version = SerializeHead(archive, 2);
    SerializeField(archive, m_number);
    if (version == 0) {
        for (int i = 0; i < 4; ++i) {
            LONG dropped = 0;
            // Read only to move the archive past them; the ranges keep the values they had.
            archive >> dropped;
        }
    } else {
        SerializeField(archive, m_ranges.GainDevMin);
        SerializeField(archive, m_ranges.GainDevMax);
        SerializeField(archive, m_ranges.GainMin);
        SerializeField(archive, m_ranges.GainMax);
        SerializeField(archive, m_ranges.OffsetDevMin);
        SerializeField(archive, m_ranges.OffsetDevMax);
        SerializeField(archive, m_ranges.OffsetMin);
        SerializeField(archive, m_ranges.OffsetMax);
        SerializeField(archive, m_ranges.PositionDevMin);
        SerializeField(archive, m_ranges.PositionDevMax);
    }
    if (version >= 2)
        SerializeField(archive, m_dampingDelay);
    if (!archive.IsStoring()) {
        OnLinkChanged();
        UpdatePanelBoxSelectivity(1.0);
    }
}
