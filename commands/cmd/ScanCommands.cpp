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
#include "jobs/MirellJobTimeLapseScan.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/TimeLapseStartCheck.h"
#include "workspace/core/MessageBox.h"

#include <chrono>

using namespace command_models;

namespace {

constexpr UINT kInterlockBoxStyle = 0x821;
constexpr const wchar_t* kInterlockWarning =
    L"Safety Interlock activated - no laser light.\n\nPlease check position of safety interlock, e.g. "
    L"microscope tube exit.";
constexpr const wchar_t* kStopLine = L"Scanner.StopScan";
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

// A time-lapse among the scan kinds that the texts name; no scanner state.
constexpr LONG kTimeLapse = -1;

// The scan as the texts name it, and the command as its menu entry names it.
struct ScanNames {
    const wchar_t* scan;
    const wchar_t* command;
};
ScanNames NamesOf(LONG state) {
    switch (state) {
    case kTimeLapse:
        return {L"time-lapse", L"the lapse's Start"};
    case CCmdScan::kContinuousScan:
        return {L"continuous scan", L"Continuous scan"};
    case CCmdScan::kSingleScan:
        return {L"single scan", L"Single scan"};
    default:
        return {L"series scan", L"Series scan"};
    }
}

// A scan command stops whatever scan runs and starts nothing: when that was a scan of another kind,
// the operator learns that his own did not start.
void TellStoppedInstead(LONG stopped, LONG wanted) {
    CString text;
    text.Format(L"The %ls has been stopped; no %ls was started.\n\nChoose %ls again to start it.",
                NamesOf(stopped).scan, NamesOf(wanted).scan, NamesOf(wanted).command);
    ShowMessageBox(text.GetString(), nullptr,
                   SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kIconInformation);
}

// A scan command that stopped its scan during a physiology measurement would only cut the live image in
// two while the measurement goes on.
bool PhysiologyMeasurementRuns() {
    const CModelJobs* jobs = TheApplication().GetJobs();
    return jobs && ::PhysiologyMeasurementRuns(*jobs);
}

void TellWhyNot(const CString& reason) {
    ShowMessageBox(reason.GetString(), nullptr,
                   SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kIconInformation);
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
        if (PhysiologyMeasurementRuns()) {
            TellWhyNot(kMeasurementRunsText);
            SetRecordMacro(false);
            return;
        }
        // A scan command stops the time-lapse as a whole, in a pause as in a scan: stopping its scan alone
        // would only let the next lapse start. No macro line replays that stop.
        if (CMirellJobTimeLapseScan* lapse = RunningTimeLapse()) {
            lapse->Stop(false);
            if (ScanKind() != kSeriesScan)
                TellStoppedInstead(kSeriesScan, ScanKind());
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
        const LONG stopped = scanner.IsScanning();
        scanner.StopScanning(false);
        if (ScanKind() != 0 && stopped != 0 && stopped != ScanKind())
            TellStoppedInstead(stopped, ScanKind());
        return;
    }
    if (!MayStart()) {
        SetRecordMacro(false);
        return;
    }
    CModelApplication& application = TheApplication();
    if (CModelHardware* hardware = application.GetHardware(); hardware && hardware->IsSafetyInterlockActive())
        ShowMessageBox(kInterlockWarning, nullptr, kInterlockBoxStyle);
    // With a sheet in front the scan goes where it goes without it: the image window last in front is the
    // active one again and takes the scan, while the sheet stays where the person left it.
    CModelImageViewerFace* viewer = application.ActivateScanTarget();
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
    return ScannerStateIs(ScanKind());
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

namespace {

// A lambda series without its range asks first.
bool LambdaSeriesMayStart(const CModelScanner& scanner) {
    if (!scanner.CanSetLambdaBegin() || (scanner.IsLambdaBeginSet() && scanner.IsLambdaEndSet()))
        return true;
    return ShowMessageBox(
               L"The \u03bb series has no range: its begin and end bands are not set (a macro sets "
               L"them at the present detection bands with Scanner.LambdaBegin and "
               L"Scanner.LambdaEnd), and without them the series scans one band.\n\nScan one band?",
               nullptr, SMessageBoxStyle::kButtonsOkCancel | SMessageBoxStyle::kIconQuestion) ==
           kMessageBoxFirstButton;
}

// A stack with one mark alone is refused.
bool SeriesMayStart(const CModelScanner& scanner) {
    const CString missing = MissingStackMarkText(scanner);
    if (!missing.IsEmpty()) {
        TellWhyNot(missing);
        return false;
    }
    return LambdaSeriesMayStart(scanner);
}

} // namespace

bool CCmdScanSeries::TellsWhyNot() const {
    const CModelScanner* scanner = FindScanner();
    return scanner && !MissingStackMarkText(*scanner).IsEmpty();
}

bool CCmdScanSeries::MayStart() {
    return SeriesMayStart(ScannerModel());
}

// The job list is idle from the time-lapse's end message on, while the job itself stays the running one
// until its run has returned: a refresh on that message sees the end.
CMirellJobTimeLapseScan* RunningTimeLapse() {
    const CModelJobs* jobs = TheApplication().GetJobs();
    if (!jobs || !jobs->IsBusy())
        return nullptr;
    auto* lapse = dynamic_cast<CMirellJobTimeLapseScan*>(jobs->GetRunningJob());
    return lapse && !lapse->IsStopped() ? lapse : nullptr;
}

bool MayStartTimeLapse() {
    CModelScanner& scanner = ScannerModel();
    const STimeLapseRefusal refusal = WhyNoTimeLapseStarts(JobsModel(), scanner);
    switch (refusal.refusal) {
    case ETimeLapseRefusal::kNone:
        return LambdaSeriesMayStart(scanner);
    case ETimeLapseRefusal::kScanRuns: {
        // The lapse's Start stops the scan that runs, as a scan command does.
        const LONG stopped = scanner.IsScanning();
        scanner.StopScanning(false);
        if (stopped != 0)
            TellStoppedInstead(stopped, kTimeLapse);
        return false;
    }
    default:
        TellWhyNot(refusal.reason);
        return false;
    }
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
    return ScannerStateIs(ScanKind());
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

SScanCommandState ScanCommandStateOf(CCmdScan& command) {
    const CModelScanner* scanner = FindScanner();
    if (!scanner)
        return {false, false, L"Greyed without an instrument: no scanner started with the program"};
    const bool timeLapse = RunningTimeLapse() != nullptr;
    const bool usable = scanner->IsScanRunning() || timeLapse || command.CanExecute(nullptr) ||
                        command.TellsWhyNot() || PhysiologyMeasurementRuns();
    // A time-lapse is a series scan from its first lapse to its last, pauses included.
    const LONG scanning = timeLapse ? LONG(CCmdScan::kSeriesScan) : scanner->IsScanning();
    return {scanning == command.ScanKind(), usable,
            usable ? CString() : scanner->WhyCannotStart(command.ScanKind())};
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
