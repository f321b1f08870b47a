/*
 * Takes parts of the instrument setting when an action is set and gives them back between scans
 * through the same devices. The ROI switch and the zoom action each keep a filter setting,
 * pointers to the devices it came from and a mask of one group. Zoom and format run under a scope
 * object that marks the ROIs as held until Execute returns or throws. The capture must come before
 * Clone, because a clone takes the records as they stand and does not read the devices again.
 */
#include "jobs/scancore/ISAScanField.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/ScanActuator.h"
#include "scanning/core/InterScanSettingsFace.h"

namespace {

// A mask of the context in which only the group (and the groups it drives) is set.
CInstrumentSettingsMask OnlyGroup(DWORD context, int group) {
    CInstrumentSettingsMask mask(context);
    mask.Initialize();
    // Whatever groups Initialize sets are off again before the wanted one is switched on.
    mask.ClearAll();
    mask.SetGroup(group, true);
    return mask;
}

// Holds the ROIs of the ROI scan while the scan field changes, and releases them also when the change
// fails.
class CRoiHold {
public:
    CRoiHold() : m_settings(CInterScanSettingsFace::GetInstance()) {
        if (m_settings)
            m_settings->SetRoiHoldMark(true);
    }
    // A copy would release the ROIs in its destructor while the first holder still needs them.
    CRoiHold(const CRoiHold&) = delete;
    CRoiHold& operator=(const CRoiHold&) = delete;
    ~CRoiHold() {
        if (m_settings)
            m_settings->SetRoiHoldMark(false);
    }
    CInterScanSettingsFace* Settings() const { return m_settings; }

private:
    CInterScanSettingsFace* m_settings;
};

} // namespace

CISASwitchROI::CISASwitchROI()
    : m_mask(OnlyGroup(CInstrumentSettingsMask::kInstrumentSetting, CInstrumentSettingsMask::kGroupAotf)) {}

void CISASwitchROI::SetSwitchROI(bool roiScanOn, bool silent) {
    m_roiScanOn = roiScanOn;
    m_silent = silent;
    // Setting the action again starts from an empty setting, so records of an earlier capture
    // cannot mix with the new ones.
    m_filterSetting.clear();
    GetAotfs(m_aotfs);
    for (CAotf* aotf : m_aotfs)
        aotf->SaveFilterSetting(m_filterSetting, 0);
}

std::unique_ptr<CNDInterScanActionBase> CISASwitchROI::Clone() const {
    return std::make_unique<CISASwitchROI>(*this);
}

bool CISASwitchROI::Execute(void* /*context*/) {
    CInterScanSettingsFace* settings = CInterScanSettingsFace::GetInstance();
    // The flag is switched before the AOTFs are loaded, and a false answer does not keep them from
    // loading.
    const bool answer = settings && settings->SetRoiScanFlag(m_roiScanOn);
    if (m_keepAotfs)
        return answer;
    for (CAotf* aotf : m_aotfs)
        aotf->LoadFilterSetting(m_filterSetting, m_mask, !m_silent);
    return answer;
}

CISAChangeGalvoZoom::CISAChangeGalvoZoom()
    : m_mask(OnlyGroup(CInstrumentSettingsMask::kSequentialMode1, CInstrumentSettingsMask::kGroupGalvoZoom)) {
}

void CISAChangeGalvoZoom::CaptureGalvoZoom() {
    m_filterSetting.clear();
    m_actuators.clear();
    for (LONG axis = 1; axis <= 3; ++axis)
        if (CScanActuator* actuator = GetScanActuator(axis)) {
            m_actuators.push_back(actuator);
            actuator->SaveFilterSetting(m_filterSetting, m_mask);
        }
}

std::unique_ptr<CNDInterScanActionBase> CISAChangeGalvoZoom::Clone() const {
    return std::make_unique<CISAChangeGalvoZoom>(*this);
}

bool CISAChangeGalvoZoom::Execute(void* /*context*/) {
    const CRoiHold hold;
    // Activation is asked at execution, not at capture: an actuator switched off since then is
    // passed over.
    for (CScanActuator* actuator : m_actuators)
        if (actuator->GetContainer()->IsActivated(actuator))
            actuator->LoadFilterSetting(m_filterSetting, m_mask);
    return true;
}

void CISAChangeFormat::SetFormat(LONG formatIn, LONG formatOut) {
    m_formatIn = formatIn;
    m_formatOut = formatOut;
}

std::unique_ptr<CNDInterScanActionBase> CISAChangeFormat::Clone() const {
    return std::make_unique<CISAChangeFormat>(*this);
}

bool CISAChangeFormat::Execute(void* /*context*/) {
    const CRoiHold hold;
    if (hold.Settings())
        hold.Settings()->SetScanSize(m_formatIn, m_formatOut);
    return true;
}
