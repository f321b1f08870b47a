#include "scanning/configurators/ZoomInConfigurator.h"

#include "devices/framework/Hardware.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsResponder.h"

namespace {

constexpr int kGroupScanFormat = 5000;

void IncludeOnly(CInstrumentSettingsMask& mask, std::initializer_list<int> groups) {
    mask.Initialize();
    mask.ClearAll();
    for (int group : groups)
        mask.SetGroup(group, true);
}

bool IsSquareXYField(CScanSettingsResponder& responder) {
    return responder.IsSquareFormat() && responder.GetScanMode().IsXY();
}

} // namespace

CZoomSettingsBackup::CZoomSettingsBackup()
    : m_zoomMask(CInstrumentSettingsMask::kInstrumentSetting),
      m_zoomFormatMask(CInstrumentSettingsMask::kInstrumentSetting) {
    IncludeOnly(m_zoomMask, {CInstrumentSettingsMask::kGroupGalvoZoom});
    IncludeOnly(m_zoomFormatMask, {CInstrumentSettingsMask::kGroupGalvoZoom, kGroupScanFormat});
}

void CZoomSettingsBackup::Save(CScanSettingsResponder& responder, bool withFormat) {
    m_filter = std::make_unique<CFilterSetting>();
    m_scanner = std::make_unique<CScannerSetting>();
    CInstrumentSettingsMask all(CInstrumentSettingsMask::kInstrumentSetting);
    all.Initialize();
    all.SetAllGroups();
    SaveFilterSettingOfAllDevices(*m_filter, all);
    responder.WriteSetting(*m_scanner, -1);
    m_withFormat = withFormat;
}

bool CZoomSettingsBackup::Restore(CScanSettingsResponder& responder) {
    if (!m_filter || !m_scanner)
        return false;
    const CInstrumentSettingsMask& mask = m_withFormat ? m_zoomFormatMask : m_zoomMask;
    LoadFilterSettingOfAllDevices(*m_filter, mask);
    responder.ReadSetting(*m_scanner, mask);
    return true;
}

bool CZoomInConfigurator::CanZoomIn(bool bleachEnabled) const {
    const CScanND* engine = m_responder.GetOwner();
    if (!engine)
        return false;
    const bool belowLargest =
        m_responder.GetCurrentZoom() != m_responder.GetZoomValue(m_responder.GetZoomMax());
    const bool formatChangeWhileScanning =
        engine->GetScanProperties()->bChangeFormatZoomIn && engine->GetScanState() != 0;
    // The pan question is asked in every case, after the others.
    const bool others =
        belowLargest && IsSquareXYField(m_responder) && !bleachEnabled && !formatChangeWhileScanning;
    const bool canPan = m_responder.CanMoveInDirection(15);
    return others && canPan;
}

void CZoomInConfigurator::SaveUndoState(bool withFormat) {
    if (!m_undoAllowed)
        return;
    m_backup.Save(m_responder, withFormat);
    m_undoAvailable = true;
}

bool CZoomInConfigurator::Undo() {
    if (m_undoAvailable) {
        m_backup.Restore(m_responder);
        m_undoAvailable = false;
    }
    return false;
}

bool CZoomInConfigurator::CanUndo() const {
    return m_undoAvailable && m_responder.GetScanMode().IsXY();
}

bool CZoomRoiConfigurator::CanBeActive(bool bleachEnabled) {
    const CScanND* engine = m_responder.GetOwner();
    if (engine && IsSquareXYField(m_responder) && !bleachEnabled && engine->GetScanState() == 0)
        return true;
    m_active = false;
    return false;
}

bool CZoomRoiConfigurator::SetActive(bool on, bool bleachEnabled) {
    if (on && !CanBeActive(bleachEnabled)) {
        m_active = false;
        return false;
    }
    m_active = on;
    return true;
}

void CZoomRoiConfigurator::Reset() {
    m_active = false;
    m_restorePending = false;
}

void CZoomRoiConfigurator::SaveSettings() {
    const CScanND* engine = m_responder.GetOwner();
    m_backup.Save(m_responder, engine && engine->GetScanProperties()->bChangeFormatZoomIn);
    m_restorePending = true;
}

bool CZoomRoiConfigurator::RestoreSettings() {
    if (!m_backup.Restore(m_responder))
        return false;
    m_responder.GetRoiInterface().OnRoisChanged();
    return true;
}

bool CZoomRoiConfigurator::RestorePending() {
    if (m_restorePending) {
        RestoreSettings();
        m_restorePending = false;
    }
    return false;
}

bool CZoomRoiConfigurator::CanRestore() const {
    return m_restorePending && m_responder.GetScanMode().IsXY();
}
