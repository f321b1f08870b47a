#include "Applications/bleachwizards/App_WizSubValidator_FRAP.h"

#include "foundation/LErrorPtr.h"
#include "foundation/SystemUtilities.h"

namespace {

using E = SFrapParamIds;
constexpr const wchar_t* kNotStartedKey = L"__FRAP_Error_ScanNotStarted";

} // namespace

bool CApp_WizSubValidator_FRAP_ScanBleach::UsesSeriesScan() const {
    if (m_record.useFastAsCan)
        return !m_record.postBleachExtended;
    return m_record.allIntervalsEqual && !m_record.formatChangeJob;
}

bool CApp_WizSubValidator_FRAP_ScanBleach::CanEnter() {
    // The FRAP job is built when the bleach step is left, after this question.
    if (m_scanner && (!UsesSeriesScan() || m_scanner->CanStartSeriesScan()))
        return true;
    ShowWarning(kNotStartedKey);
    return false;
}

bool CApp_WizSubValidator_FRAP_ScanBleach::OnEnter() {
    m_started = false;
    try {
        m_scanner->EnableTimingError(false);
        m_started = UsesSeriesScan() ? m_scanner->StartSeriesScan() : m_scanner->StartJob(m_record.jobHandle);
    } catch (const CLErrorPtr&) {
        m_started = false;
    }
    if (m_started)
        SetWaitingForScan();
    else
        ShowWarning(kNotStartedKey);
    return m_started;
}

bool CApp_WizSubValidator_FRAP_ScanBleach::OnLeave(bool forward) {
    ClearWaitingForScan();
    m_started = false;
    if (!m_scanner)
        return true;
    try {
        if (!forward && m_scanner->IsScanRunning())
            m_scanner->StopScanning(0);
        if (forward && !m_record.useFastAsCan && UsesSeriesScan())
            TagActiveSeries(L"FRAP Series");
        m_scanner->SetZoomInValue(0);
        m_scanner->EnableRoiScan(false);
        m_scanner->SetFastMode(false);
        if (!m_scanner->IsFlyModeAvailable())
            m_scanner->SetScanDirection(1);
    } catch (const CLErrorPtr&) {
    }
    return true;
}

CString CApp_WizSubValidator_FRAP_ScanBleach::TagActiveSeries(const CString& name) {
    CString measurementId;
    if (!CreateUniqueID(measurementId))
        return CString();
    Write(E::eCurrentMeasurementID, measurementId);
    if (!m_scanner->TagActiveImage(L"FRAP", measurementId, 1))
        return CString();
    return m_scanner->RenameActiveImage(name);
}
