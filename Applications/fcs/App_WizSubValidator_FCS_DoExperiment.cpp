/*
 * Turns the chosen time and position into bleach ROIs and hands the run to a worker thread.
 * OnEnter sets the measurement wheel, RunMeasurement builds the ROIs through AddBleachPoint, and
 * the thread starts last, when the ROIs are complete. OnLeave and the destructor stop the thread
 * before they clear the trigger lines. Model errors are shown inside each step and do not reach
 * the wizard.
 */
#include "Applications/fcs/App_WizSubValidator_FCS_DoExperiment.h"

#include "Applications/fcs/App_FCSBleacherThread.h"
#include "Applications/fcs/App_PersistentInformation_FCS.h"
#include "Applications/fcs/FcsSettingSnapshots.h"
#include "automation/ModelApplication.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "jobs/Bleacher.h"
#include "jobs/ModelScanner.h"
#include "jobs/scancore/RoiBleach.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROIs.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <cmath>

namespace {

constexpr LONG kMultiPointTriggerInput = 0;

CModelHardware* HardwareModel() {
    CModelApplication* application = CModelApplication::GetInstance();
    return application ? application->GetHardware() : nullptr;
}

} // namespace

CApp_WizSubValidator_FCS_DoExperiment::CApp_WizSubValidator_FCS_DoExperiment(
    uint32_t uiId, const SFcsParamIds& ids, const SWizardCommonIds& common,
    CApp_PersistentInformation_FCS* persistent)
    : CApp_WizSubValidator_FCS(uiId, ids, common, persistent), m_hardware(HardwareModel()),
      m_thread(std::make_unique<CApp_FCSBleacherThread>()) {}

// The order counts: the thread is stopped before its triggers, the wheel and the ROIs are taken
// away. The two guarded blocks are separate, so a model error in the first still lets the scan
// mode be set again.
CApp_WizSubValidator_FCS_DoExperiment::~CApp_WizSubValidator_FCS_DoExperiment() {
    m_thread->Stop();
    ShowingErrors([this] {
        ClearTriggers();
        CFcsSettingSnapshots(m_hardware, m_scanner).SetMeasurementWheel(1);
        if (m_scanner && m_scanner->GetBleachModel())
            CBleacher::DeleteBleachRois();
    });
    m_thread.reset();
    // The scan mode set again applies the scan settings once more.
    ShowingErrors([this] {
        if (m_scanner)
            m_scanner->SetScanMode(m_scanner->GetScanMode());
    });
}

void CApp_WizSubValidator_FCS_DoExperiment::Check() {
    Set(m_common[SWizardCommonIds::eBackText], CString(L"Stop"));
}

bool CApp_WizSubValidator_FCS_DoExperiment::OnEnter() {
    // Stays false when a model error ends the work early, so the wizard is told that the
    // measurement did not start.
    bool started = false;
    ShowingErrors([&] {
        CFcsSettingSnapshots(m_hardware, m_scanner).SetMeasurementWheel(2);
        started = RunMeasurement();
    });
    return started;
}

bool CApp_WizSubValidator_FCS_DoExperiment::OnLeave(bool /*forward*/) {
    const bool stopped = m_thread->Stop();
    ShowingErrors([this] { ClearTriggers(); });
    return stopped;
}

bool CApp_WizSubValidator_FCS_DoExperiment::IsNextAllowed() {
    Set(m_common[SWizardCommonIds::eBackText], CString(L"Stop"));
    return false;
}

void CApp_WizSubValidator_FCS_DoExperiment::ClearTriggers() {
    CScanCtrlUnit* unit = GetScanCtrlUnit();
    if (!unit)
        return;
    // The trigger output is switched in every case, while the input is released only when it was
    // armed. Calling this again after OnLeave, as the destructor does, therefore skips the
    // disarming.
    unit->SetAotfTriggerOut(CApp_FCSBleacherThread::kAotfTriggerLine, false, true);
    if (unit->IsTriggerArmed()) {
        unit->ArmTrigger(false, CApp_FCSBleacherThread::kWatchPeriod);
        unit->SetTriggerInputLine(kMultiPointTriggerInput, false);
    }
}

// 500 with "ms" gives 0.5, 2 with "min" gives 120 and 1 with "h" gives 3600. Any other unit text,
// "s" included, leaves the number as it is.
double CApp_WizSubValidator_FCS_DoExperiment::DurationSeconds(double time, const CString& units) {
    if (units == L"ms")
        return time / 1000.0;
    if (units == L"min")
        return time * 60.0;
    if (units == L"h")
        return time * 3600.0;
    return time;
}

bool CApp_WizSubValidator_FCS_DoExperiment::RunMeasurement() {
    m_time = Get(m_ids.time, 0.0);
    m_units = Get(m_ids.units, CString(L"s"));
    const double seconds = DurationSeconds(m_time, m_units);
    const bool multiPoint = Get(m_ids.setMultiPoint, false);
    const FcsPoints::CSBleachPointList points =
        m_persistent ? m_persistent->GetPoints() : FcsPoints::CSBleachPointList();
    LONG triggerInput = -1;
    // Multi-point mode with an empty list falls back to the single position. The trigger input
    // then stays -1, where a list run passes input 0 to the thread.
    if (multiPoint && !points.empty()) {
        for (size_t i = 0; i < points.size(); ++i) {
            FcsPoints::SBleachPoint point = points[i];
            // Works on a copy: the step's current time replaces the duration stored with the
            // point, and the list itself keeps its own.
            point.duration = seconds;
            AddBleachPoint(point, int(i));
        }
        triggerInput = kMultiPointTriggerInput;
    } else {
        FcsPoints::SBleachPoint point;
        point.x = m_persistent ? m_persistent->positionX : 0.5;
        point.y = m_persistent ? m_persistent->positionY : 0.5;
        point.duration = seconds;
        point.z = m_scanner ? m_scanner->GetZPosition(m_scanner->QueryZPositioner(), true) : 0.0;
        AddBleachPoint(point, 0);
    }
    Set(m_ids.doCommand, int32_t(1));
    return m_persistent &&
           m_thread->Start(triggerInput, m_persistent->pixelOffsetX, m_persistent->pixelOffsetY);
}

bool CApp_WizSubValidator_FCS_DoExperiment::AddBleachPoint(const FcsPoints::SBleachPoint& point, int index) {
    if (!m_scanner || !m_scanner->GetBleachModel())
        return false;
    // Points must be added from index 0 upwards: index 0 drops the ROIs of the run before, and the
    // later ones add to the list.
    if (index < 1)
        CBleacher::DeleteBleachRois();
    CROIContext context;
    CScanND::GetInstance()->GetResponder().GetScanFieldContext(context);
    // The point's place in pixels of the shown image, else of the scan field.
    const SFcsImageGeometry geometry = SFcsImageGeometry::Of(GetActiveImage());
    const double width = geometry.valid && geometry.sizeX ? double(geometry.sizeX) : double(context.width);
    const double height = geometry.valid && geometry.sizeY ? double(geometry.sizeY) : double(context.height);
    // The fraction is rounded to a whole pixel, then expressed in percent: 0.5 of 512 pixels gives
    // floor(255.5 + 0.5) = 256, which is 50 percent. A fraction of 1.0 gives pixel 511, so the
    // result stays just below 100.
    const double px = std::floor((width - 1.0) * point.x + 0.5);
    const double py = std::floor((height - 1.0) * point.y + 0.5);

    SBleachPoint entry;
    entry.Name.Format(L"P%d", index + 1);
    entry.x = width > 0.0 ? 100.0 * px / width : 0.0;
    entry.y = height > 0.0 ? 100.0 * py / height : 0.0;
    // Seconds become whole milliseconds, rounded: 0.0025 s gives 3.
    entry.Time = LONG(std::floor(point.duration * 1000.0 + 0.5));
    entry.Time_Unit = 0;
    CRoiBleach roi;
    roi.SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepPoint>()));
    roi.EnableRealWorldSize(false);
    roi.EnableRealWorldPosition(false);
    roi.SetContext(context, false);
    roi.SetFromBleachPoint(entry, LONG(width), LONG(height), {});
    SBleachRecord record = roi.GetBleachRecord();
    // The entry above is given no z, so the height is put into the finished record and the record
    // is written back to the ROI.
    record.Z = point.z;
    roi.SetBleachRecord(record);
    CROIs rois;
    rois.AddTail(&roi);
    CBleacher::AddBleachRois(rois);
    CBleacher::MarkBleachRoisChanged();
    return true;
}
