#include "Applications/bleachwizards/App_WizSubValidator_FRAP_SetBleachParams.h"

#include "foundation/LErrorPtr.h"

namespace {

using E = SFrapParamIds;

} // namespace

CApp_WizSubValidator_FRAP_SetBleachParams::CApp_WizSubValidator_FRAP_SetBleachParams(
    uint32_t uiId, const SFrapParamIds& ids, CApp_PersistentInformation_FRAP& record, uint32_t nextTextId)
    : CApp_WizSubValidator_FRAP(uiId, ids, record), m_nextTextId(nextTextId) {}

CApp_WizSubValidator_FRAP_SetBleachParams::~CApp_WizSubValidator_FRAP_SetBleachParams() {
    if (!m_scanner)
        return;
    try {
        m_scanner->EnableRoiScan(false);
        if (m_scanner->IsRoiZoomInEnabled())
            m_scanner->EnableRoiZoomIn(false);
    } catch (const CLErrorPtr&) {
        // The scanner is being given back; its own layer has logged the error.
    }
}

LONG CApp_WizSubValidator_FRAP_SetBleachParams::ZoomInMode(bool formatChange, bool zoom, bool fastCapability) {
    if (formatChange && zoom)
        return fastCapability ? 4 : 10;
    if (formatChange)
        return 5;
    if (zoom)
        return fastCapability ? 1 : 7;
    return 0;
}

bool CApp_WizSubValidator_FRAP_SetBleachParams::OnEnter() {
    GetSubject()->SetValue(m_nextTextId, CString(L"Run"));
    m_record.wizardStage = 2;
    Write(E::eDoZoomIn, m_record.useFastAsCan ? false : m_record.useRoiZoomIn);
    if (!m_scanner)
        return true;
    if (m_scanner->HasImageViewer())
        m_scanner->EnableRoiScan(true);
    m_record.ExecuteBleachLightSetting(m_scanner.get(), m_record.bleachSettingPath);
    SetBleachZoomState();
    return true;
}

bool CApp_WizSubValidator_FRAP_SetBleachParams::SetBleachZoomState() {
    m_scanner->EnableZoomIn(false);
    m_scanner->EnableRoiZoomIn(m_record.useRoiZoomIn);
    if (m_scanner->IsChangeFormatZoomInEnabled() != m_record.changeFormatOnBleaching)
        m_scanner->SetChangeFormatZoomIn(m_record.changeFormatOnBleaching);
    if (Read<bool>(E::eDoFormatChange) != m_record.changeFormatOnBleaching)
        Write(E::eDoFormatChange, m_record.changeFormatOnBleaching);
    return true;
}

void CApp_WizSubValidator_FRAP_SetBleachParams::Check() {
    if (!m_scanner)
        return;
    const bool formatChange = Read<bool>(E::eDoFormatChange);
    if (formatChange != m_record.changeFormatOnBleaching) {
        m_scanner->SetChangeFormatZoomIn(formatChange);
        m_record.changeFormatOnBleaching = formatChange;
    }
    m_record.useRoiZoomIn = Read<bool>(E::eDoZoomIn);
    m_scanner->EnableRoiZoomIn(m_record.useRoiZoomIn || formatChange);
    m_scanner->SetZoomInValue(ZoomInMode(formatChange, m_record.useRoiZoomIn, m_record.fastCapability));
}

bool CApp_WizSubValidator_FRAP_SetBleachParams::CanLeaveForward() {
    if (!m_scanner || !m_scanner->HasImageViewer()) {
        ShowWarning(L"__Wizard_Error_NoViewer");
        return false;
    }
    if (m_scanner->GetBleachRegionCount() == 0) {
        ShowWarning(L"__Wizard_Error_NoROI");
        return false;
    }
    return true;
}

bool CApp_WizSubValidator_FRAP_SetBleachParams::OnLeave(bool) {
    if (m_scanner)
        CApp_PersistentInformation_FRAP::StoreCurrentSettings(m_scanner.get(), m_record.bleachSettingPath);
    return true;
}
