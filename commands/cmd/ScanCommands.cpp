#include "commands/cmd/ScanCommands.h"

#include "automation/documents/ModelExperiment.h"
#include "automation/hardware/ModelHardware.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/FileCommands.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/ErrorBox.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "workspace/core/MessageBox.h"

#include <chrono>

using namespace command_models;

namespace {

constexpr UINT kInterlockBoxStyle = 0x821;
constexpr const wchar_t* kInterlockWarning =
    L"Safety Interlock activated - no laser light.\n\nPlease check position of safety interlock, e.g. "
    L"microscope tube exit.";
constexpr const wchar_t* kStopLine = L"Scanner.StopScan";
constexpr LONG kContinuousScan = 1;
constexpr LONG kSingleScan = 2;
constexpr LONG kSeriesScan = 3;
constexpr LONG kScanPort = 1;
constexpr const wchar_t* kAnalyserJob = L"JOB_EM_Spectrum_Analyser";
constexpr const wchar_t* kAnalyserDisplayName = L"SpectrumAnalyser";

[[noreturn]] void ThrowNoSuchJob(const CString& jobName, int32_t line) {
    throw CLErrorPtr(
        CLMessageManager::GetInstance()->AddGenericError(L"No job to start: " + jobName, __FILE__, line));
}

// A scan that runs its own job may start only while no scan runs.
bool CanStartAScanOfItsOwn() {
    const CModelScanner* scanner = FindScanner();
    return scanner && scanner->CanStartSingleScan() && !scanner->IsScanRunning();
}

bool ScannerStateIs(LONG state) {
    const CModelScanner* scanner = FindScanner();
    return scanner && scanner->IsScanning() == state;
}

// Runs the new-experiment command as the operator's own, so that it is recorded; without a command
// logic it runs unrecorded.
void CreateExperiment() {
    if (CCommandLogic* logic = GetCommandLogic()) {
        logic->ExecuteAndRelease(new CCmdFileNew());
        return;
    }
    CCmdFileNew fileNew;
    fileNew.Execute(true);
}

// The panel that takes the Series command over; GUI thread only.
CSeriesTakeoverFace* g_seriesTakeover = nullptr;

} // namespace

CCmdScan::CCmdScan() {
    m_sDescription = L"CCmdScan";
}

void CCmdScan::ChooseMacro(const wchar_t* startLine) {
    const CModelScanner* scanner = FindScanner();
    m_sMacro = scanner && scanner->IsScanRunning() ? kStopLine : startLine;
}

void CCmdScan::SelectJob(const wchar_t* jobName, const wchar_t* displayName) {
    if (!JobsModel().SelectJob(jobName, displayName))
        ThrowNoSuchJob(jobName, __LINE__);
}

void CCmdScan::Execute(bool) {
    try {
        if (HandOver()) {
            SetRecordMacro(false);
            return;
        }
        SelectScanJob();
        ScanOrStop();
    } catch (CLErrorPtr& error) {
        ShowErrorBox(error);
        SetRecordMacro(false);
    }
}

void CCmdScan::ScanOrStop() {
    CModelScanner& scanner = ScannerModel();
    if (scanner.IsScanRunning()) {
        scanner.StopScanning(false);
        return;
    }
    CModelApplication& application = TheApplication();
    if (CModelHardware* hardware = application.GetHardware(); hardware && hardware->IsSafetyInterlockActive())
        ShowMessageBox(kInterlockWarning, nullptr, kInterlockBoxStyle);
    CModelImageViewerFace* viewer = application.GetImageViewer();
    if (!viewer) {
        CreateExperiment();
        viewer = application.GetImageViewer();
    }
    CNDAImage* image = viewer ? viewer->GetImage() : nullptr;
    const CNDMultiDimImage* multiDim = image ? image->AsMultiDimImage() : nullptr;
    if (RefreshesObjective())
        MicroscopeModel().RefreshTurretSlot();
    scanner.StartScan(multiDim && !multiDim->IsOverwriteMarked());
    GetOwnedHelper()->CaptureActiveDocument();
}

CModelExperiment* CCmdScan::GetScannedExperiment() {
    return HasHelper() ? dynamic_cast<CModelExperiment*>(GetOwnedHelper()->GetActiveDocument()) : nullptr;
}

CCmdScanSingle::CCmdScanSingle() {
    m_sDescription = L"CCmdScanSingle";
    ChooseMacro(L"Scanner.StartSingleScan true");
}

bool CCmdScanSingle::CanExecute(const NMHDR*) {
    const CModelScanner* scanner = FindScanner();
    return scanner && scanner->CanStartSingleScan();
}

bool CCmdScanSingle::IsChecked(const NMHDR*) {
    return ScannerStateIs(kSingleScan);
}

void CCmdScanSingle::SelectScanJob() {
    SelectJob(L"JOB_SCAN_SINGLE", L"");
}

CCmdScanSeries::CCmdScanSeries() {
    m_sDescription = L"CCmdScanSeries";
    ChooseMacro(L"Scanner.StartSeriesScan true");
}

bool CCmdScanSeries::CanExecute(const NMHDR*) {
    const CModelScanner* scanner = FindScanner();
    return scanner && scanner->CanStartSeriesScan();
}

bool CCmdScanSeries::IsChecked(const NMHDR*) {
    const CModelJobs* jobs = TheApplication().GetJobs();
    return (TheApplication().IsBusy() && ScannerStateIs(kSeriesScan)) || (jobs && jobs->IsBusy());
}

void SetSeriesTakeover(CSeriesTakeoverFace* face) {
    g_seriesTakeover = face;
}

CSeriesTakeoverFace* GetSeriesTakeover() {
    return g_seriesTakeover;
}

bool CCmdScanSeries::HandOver() {
    return g_seriesTakeover != nullptr && g_seriesTakeover->TakeSeries();
}

void CCmdScanSeries::SelectScanJob() {
    *ScannerModel().GetScanStartCounter() = std::chrono::steady_clock::now().time_since_epoch().count();
    SelectJob(L"JOB_SCAN_SERIES", L"");
}

CCmdScanCont::CCmdScanCont() {
    m_sDescription = L"CCmdScanCont";
    ChooseMacro(L"Scanner.StartContinuousScan");
}

bool CCmdScanCont::CanExecute(const NMHDR*) {
    const CModelScanner* scanner = FindScanner();
    return scanner && scanner->CanStartContinuousScan();
}

bool CCmdScanCont::IsChecked(const NMHDR*) {
    return ScannerStateIs(kContinuousScan);
}

void CCmdScanCont::SelectScanJob() {
    if (ScannerModel().IsScanning() == kContinuousScan)
        return;
    CModelMicroscope& microscope = MicroscopeModel();
    if (microscope.HasTubeExitSwitch() && !microscope.IsTubeExitAtScanPort())
        microscope.SwitchTubeExitTo(kScanPort);
    if (microscope.NeedsScanMode())
        microscope.SetScanMode();
    SelectJob(L"JOB_SCAN_CONT", L"");
}

CCmdScanAutoGain::CCmdScanAutoGain() {
    m_sDescription = L"CCmdScanAutoGain";
}

bool CCmdScanAutoGain::CanExecute(const NMHDR*) {
    return CanStartAScanOfItsOwn();
}

void CCmdScanAutoGain::SelectScanJob() {
    SelectJob(L"JOB_AUTOGAIN", L"");
}

CCmdSpectrumAnalyser::CCmdSpectrumAnalyser() {
    m_sDescription = L"CCmdSpectrumAnalyser";
}

bool CCmdSpectrumAnalyser::CanExecute(const NMHDR*) {
    return CanStartAScanOfItsOwn();
}

bool CCmdSpectrumAnalyser::IsChecked(const NMHDR*) {
    const CModelScanner* scanner = FindScanner();
    return scanner && scanner->IsSpectrumAnalyserActive();
}

void CCmdSpectrumAnalyser::SelectScanJob() {
    CModelJobs& jobs = JobsModel();
    if (jobs.SelectJob(kAnalyserJob, kAnalyserDisplayName))
        return;
    jobs.CreateJob(kAnalyserJob, kAnalyserDisplayName);
    SelectJob(kAnalyserJob, kAnalyserDisplayName);
}

CCmdJob::CCmdJob(const CString& jobName, const CString& displayName)
    : m_sJobName(jobName), m_sDisplayName(displayName) {}

bool CCmdJob::CanExecute(const NMHDR*) {
    const CModelJobs* jobs = TheApplication().GetJobs();
    return jobs && !jobs->HasJobs();
}

void CCmdJob::Execute(bool) {
    CModelJobs& jobs = JobsModel();
    if (!jobs.SelectJob(m_sJobName, m_sDisplayName))
        ThrowNoSuchJob(m_sJobName, __LINE__);
    jobs.Start(false);
}
