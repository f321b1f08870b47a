#include "panels/legend/HardwareEntries.h"

#include "automation/core/PinholeFace.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSignal.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "workspace/core/MessageBox.h"

#include <vector>

using command_models::HardwareModel;
using command_models::SignalModel;

namespace {

constexpr UINT kPinholeErrorStyle = 0x800;

CString PhaseText() {
    const CModelHardware& hardware = HardwareModel();
    CString text;
    text.Format(L"%.2f ", hardware.PhaseToUnits(hardware.GetPhaseDev()));
    return text;
}

CString PinholeText(const CPinholeFace& pinhole) {
    CString text;
    text.Format(L"%i", pinhole.GetPinholePosition());
    return text;
}

// False, the texts untouched, without a rotator.
bool RotationTexts(CString& value, CString& unit) {
    CModelHardware& hardware = HardwareModel();
    if (!hardware.HasRotator())
        return false;
    value.Format(L"%.2f ", hardware.GetRotationAngle());
    unit = hardware.GetRotationAngleUnit();
    return true;
}

} // namespace

CEntryObjDetectionChannel::CEntryObjDetectionChannel(const SLegendEntrySpec& spec, const CString& fallback)
    : CEntryObj(spec, {&typeid(TM_HW_DetectionUnit)}), m_index(spec.index), m_fallback(fallback) {}

void CEntryObjDetectionChannel::Receive(CLSubscriptive* message) {
    const auto* changed = dynamic_cast<const TM_HW_DetectionUnit*>(message);
    if (changed == nullptr || !IsShown())
        return;
    std::vector<LONG> channels;
    SignalModel().GetDetectionUnitChannels(channels);
    if (m_index < 0 || size_t(m_index) >= channels.size() ||
        channels[size_t(m_index)] != changed->GetChannel())
        return;
    CString value, unit;
    ChannelTexts(changed->GetChannel(), value, unit);
    WriteValueAndUnit(value, unit);
}

void CEntryObjDetectionChannel::RefreshLegendRow() {
    CString value = m_fallback, unit = m_fallback;
    bool inList = false;
    Caught([&] {
        std::vector<LONG> channels;
        SignalModel().GetDetectionUnitChannels(channels);
        inList = m_index >= 0 && size_t(m_index) < channels.size();
        if (inList)
            ChannelTexts(channels[size_t(m_index)], value, unit);
    });
    if (inList || !m_fallback.IsEmpty())
        WriteValueAndUnit(value, unit);
}

void CEntryObjDetUnit::ChannelTexts(LONG channel, CString& value, CString& unit) const {
    const CModelSignal& signal = SignalModel();
    value = Text(L"%1.f", signal.HighVoltageToPhysical(signal.GetDetectorGain(channel), channel));
    unit = signal.GetHighVoltageUnit(channel);
}

void CEntryObjDetUnitOffset::ChannelTexts(LONG channel, CString& value, CString& unit) const {
    const CModelSignal& signal = SignalModel();
    const LONG range = signal.GetVideoOffsetDevMax(channel) - signal.GetVideoOffsetDevMin(channel);
    value = range == 0 ? CString(L"-")
                       : Text(L"%1.f", double(signal.GetDetectorOffset(channel)) * 100.0 / double(range));
    unit = signal.GetDetectorOffsetUnit(channel);
}

CEntryObjPhase::CEntryObjPhase(const SLegendEntrySpec& spec) : CEntryObj(spec, {&typeid(TM_HW_Phase)}) {}

void CEntryObjPhase::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_HW_Phase*>(message) != nullptr)
        WriteValue(PhaseText());
}

void CEntryObjPhase::RefreshLegendRow() {
    CString value = L"-", unit = L"-";
    Caught([&] {
        value = PhaseText();
        unit = HardwareModel().GetPhaseUnit();
    });
    WriteValueAndUnit(value, unit);
}

CEntryObjPinhole::CEntryObjPinhole(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_Pinhole)}) {}

void CEntryObjPinhole::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_HW_Pinhole*>(message) == nullptr)
        return;
    const CModelHardware* hardware = TheApplication().GetHardware();
    const CPinholeFace* pinhole = hardware != nullptr ? hardware->GetPinhole() : nullptr;
    WriteValueAndUnit(pinhole != nullptr ? PinholeText(*pinhole) : CString(L"0"), L"dig.");
}

void CEntryObjPinhole::RefreshLegendRow() {
    CString value = L"-";
    try {
        const CModelHardware* hardware = TheApplication().GetHardware();
        const CPinholeFace* pinhole = hardware != nullptr ? hardware->GetPinhole() : nullptr;
        if (pinhole != nullptr && pinhole->IsAvailable())
            value = PinholeText(*pinhole);
    } catch (...) {
        ShowMessageBox(L"Can't access Pinhole", nullptr, kPinholeErrorStyle);
    }
    WriteValueAndUnit(value, L"dig.");
}

CEntryScanFieldRotation::CEntryScanFieldRotation(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_Rotator)}) {}

void CEntryScanFieldRotation::Receive(CLSubscriptive* message) {
    CString value, unit;
    if (dynamic_cast<const TM_HW_Rotator*>(message) != nullptr && RotationTexts(value, unit))
        WriteValueAndUnit(value, unit);
}

void CEntryScanFieldRotation::RefreshLegendRow() {
    CString value = L"-", unit = L"-";
    Caught([&] { RotationTexts(value, unit); });
    WriteValueAndUnit(value, unit);
}
