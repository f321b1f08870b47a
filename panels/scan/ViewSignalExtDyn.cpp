/*
 * Supplies the extended-dynamics quantities to CViewSignal through its virtual hooks: the base
 * class keeps the controls and their handlers, while the range, the conversions, the model reads
 * and the commands are defined here.
 */
#include "panels/scan/ViewSignalExtDyn.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelSignal.h"
#include "commands/cmd/DetectorCommands.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "scanning/engine/ScanEngineMessages.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CViewSignalExtDyn, CObject)

namespace {

const std::type_info* const kMessages[] = {
    &typeid(TM_HW_DetectionUnitActivate), &typeid(TM_HW_DetectionUnitExtDyn), &typeid(TM_SCN_ScanState),
    &typeid(TM_HW_DetectionUnitCalibrationEnd), &typeid(TM_HW_DetectionUnitPreampMode)};

} // namespace

CViewSignalExtDyn::CViewSignalExtDyn()
    : CViewSignal(SPanelKind{L"Dialog_Signal_ExtDyn", kPanelId, kMessages, 35, 90, 50}) {}

void CViewSignalExtDyn::ReadRange(const CModelSignal&, SSlider& record, LONG) const {
    record.minimum = 0;
    record.maximum = kDeviceMax;
    record.unit = L"%";
    record.oneDecimal = true;
}

LONG CViewSignalExtDyn::ReadDevice(const CModelSignal& signal, const SSlider& record, LONG channel) const {
    return record.isGain ? signal.GetExtDynDetectorGain(channel) : signal.GetExtDynDetectorOffset(channel);
}

// Full scale is 4095, not 4096, so device value 4095 shows exactly 100 and 2048 shows about 50.01.
double CViewSignalExtDyn::ToShown(const CModelSignal&, const SSlider&, LONG, LONG device) const {
    return device * 100.0 / double(kDeviceMax);
}

CCommand* CViewSignalExtDyn::MakeValueCommand(const SSlider& record, LONG channel, LONG device) const {
    if (record.isGain)
        return new CCmdSetExtDynDetVoltage(channel, device);
    return new CCmdSetExtDynDetOffset(channel, device);
}

// The clamped percentage goes into shown untruncated, while the device value drops its fraction:
// typing 50 gives 2047.5, so 2047 is returned and shown stays 50; typing 120 gives 4095 and 100.
LONG CViewSignalExtDyn::GainFromTyped(const CModelSignal&, LONG, double typed, double& shown) const {
    shown = std::clamp(typed, 0.0, 100.0);
    return LONG(std::trunc(shown * kDeviceMax * 0.01));
}

CCommand* CViewSignalExtDyn::MakeActivation(LONG channel, bool active) const {
    return new CCmdSetExtDynDetActive(channel, active);
}

// Without an application object the panel counts as unlocked.
bool CViewSignalExtDyn::IsLocked() const {
    const CModelApplication* app = CModelApplication::GetInstance();
    return app != nullptr && app->IsBusy();
}
