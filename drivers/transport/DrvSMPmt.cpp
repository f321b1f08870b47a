/*
 * Implements a detector channel whose settings pass a range check, go to the board and are then
 * remembered here, since later reads are answered from memory. Activation is a flag in the driver
 * that decides whether the channel contributes to the channel mask. The channel number determines
 * the name, the description and the mask bit; the knob tables are derived from the ranges after
 * loading.
 */
#include "drivers/transport/DrvSMPmt.h"

#include "Applications/core/IsBetween.h"
#include "devices/logical/PreampArray.h"
#include "platform/classlib/Archive.h"

#include <algorithm>

IMPLEMENT_SERIAL(CDrvSMPmt, CDrvSMSubDevice, 0)

bool CDrvSMPmt::SRange::Contains(double phys) const {
    // Accepts the bounds in either order and includes both ends; NaN is outside.
    return phys >= std::min(min, max) && phys <= std::max(min, max);
}

bool CDrvSMPmt::SRange::ContainsDev(LONG dev) const {
    return IsBetween(dev, devMin, devMax);
}

CDrvSMPmt::CDrvSMPmt() {
    OnLinkChanged();
}

void CDrvSMPmt::Activate() {
    CheckInitialized(false);
    // Only the flag changes; the board is not told.
    m_active = true;
}

void CDrvSMPmt::Deactivate() {
    CheckInitialized(false);
    m_active = false;
}

LONG CDrvSMPmt::GetChannelMask() {
    // A number beyond 31 would shift out of the 32-bit mask.
    if (!IsInitialized() || !m_active || m_number < 0 || m_number > 31)
        return 0;
    // One bit per channel: number 2 gives 1 << 2 = 4.
    return LONG(1) << m_number;
}

void CDrvSMPmt::SetHighVoltage(LONG dev) {
    CheckInitialized(false);
    CheckRange(dev, m_highVoltage.devMin, m_highVoltage.devMax, L"HighVoltage", __LINE__);
    GetBoard()->SetPmtHighVoltage(m_number, dev);
    // Kept only once the board call has returned, so a throw leaves the previous value.
    m_highVoltage.value = dev;
}

LONG CDrvSMPmt::GetHighVoltage() {
    CheckInitialized(false);
    return m_highVoltage.value;
}

void CDrvSMPmt::SetVideoOffset(LONG dev) {
    CheckInitialized(false);
    CheckRange(dev, m_offset.devMin, m_offset.devMax, L"VideoOffset", __LINE__);
    GetBoard()->SetPmtOffset(m_number, dev);
    m_offset.value = dev;
}

LONG CDrvSMPmt::GetVideoOffset() {
    CheckInitialized(false);
    return m_offset.value;
}

LONG CDrvSMPmt::GetLogicalChannel() {
    if (m_number == kTransmission)
        return 100;
    return m_number >= 0 && m_number < kTransmission ? m_number + 1 : 0;
}

void CDrvSMPmt::GetPreampModes(CPreampArray& modes) {
    modes.RemoveAll();
}

CPanelBoxSelectivityArray* CDrvSMPmt::GetSelectivityArray(LONG knob) {
    if (knob == kHighVoltageKnob)
        return &m_highVoltageKnob;
    return knob == kOffsetKnob ? &m_offsetKnob : nullptr;
}

// The constructor's call runs this version, as a virtual call there resolves to the class under
// construction; m_number has its initial value by then.
void CDrvSMPmt::OnLinkChanged() {
    CString name;
    if (m_number == kTransmission)
        name = L"Detector Trans (SM)";
    else
        name.Format(L"Detector %ld (SM)", long(m_number + 1));
    SetName(name);
}

CString CDrvSMPmt::GetDescription() const {
    if (m_number == kTransmission)
        return L"PMT Trans";
    CString description;
    description.Format(L"PMT %ld", long(m_number + 1));
    return description;
}

void CDrvSMPmt::BuildStepTables() {
    m_highVoltageKnob.FillForDetector(m_highVoltage.Resolution(), m_highVoltage.min, m_highVoltage.max);
    m_offsetKnob.FillForDetector(m_offset.Resolution(), m_offset.min, m_offset.max);
}

void CDrvSMPmt::Serialize(CArchive& archive) {
    const DWORD version = SerializeHead(archive, 2);
    if (version >= 1) {
        // The list order is the file order and must stay fixed: the device bounds of both ranges
        // come before any physical bound.
        for (LONG* field :
             {&m_number, &m_highVoltage.devMin, &m_highVoltage.devMax, &m_offset.devMin, &m_offset.devMax})
            SerializeField(archive, *field);
    }
    if (version >= 2) {
        for (double* field : {&m_highVoltage.min, &m_highVoltage.max, &m_offset.min, &m_offset.max})
            SerializeField(archive, *field);
    }
    if (!archive.IsStoring()) {
        OnLinkChanged();
        // Must follow the reads, as the tables are computed from the bounds. Older versions leave
        // the bounds they lack at their current values.
        BuildStepTables();
    }
}
