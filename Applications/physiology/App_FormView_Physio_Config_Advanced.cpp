/*
 * Builds the form for editing a list of measurement jobs and keeps its fields, the active job's
 * settings record and the wizard's parameters in step. A change of ActiveSettingID reaches the
 * fields through UpdateControlStates, which calls ReadActiveJob; an edit goes the other way
 * through OnControlChanged or a combo's signal into WriteActiveJob. Buttons do not act on jobs
 * directly, apart from the hardware take-over, but put a command into the Command parameter. Jobs
 * are known by id in the records and by list position in the texts and the follow-up combo, with
 * FindJobIndex translating between them. UpdateControls must have run before UpdateControlStates
 * has groups and a clock to work on.
 */
#include "Applications/physiology/App_FormView_Physio_Config_Advanced.h"

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/physiology/App_PhysioJobList.h"
#include "Applications/physiology/App_PhysioJobSettings.h"
#include "Applications/physiology/App_Validator_Physiology.h"
#include "automation/core/TriggerQualifier.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/LParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace T = AppFormTemplates;

namespace {

// The frame maximum also bounds the trigger's cycle and offset, which are counted in frames.
constexpr double kIntervalMaximum = 10000000, kFramesMaximum = 10000;
constexpr UINT kJobListId = 1;
// The trigger lines are taken as consecutive values from these bases, so line n is base + n - 1.
constexpr LONG kInputBase = eInTrigger1, kOutputBase = eOutTrigger1;
// These texts are data as well as labels: WriteActiveJob reads the chosen line back out of the
// combo's text, so filling and parsing must use the same prefix.
constexpr const wchar_t* kInputPrefix = L"Input: ";
constexpr const wchar_t* kOutputPrefix = L"Output: ";
constexpr const wchar_t* kNoInput = L"No Input";
constexpr const wchar_t* kNoOutput = L"No Output";

QString ToQt(const CString& text) {
    return QString::fromStdWString(text.Str());
}

// Positions count from 0 and the shown numbers from 1, so position 0 reads "Job 1".
CString JobText(int position) {
    CString text;
    text.Format(L"Job %d", position + 1);
    return text;
}

} // namespace

// Adds the form's own parameters and lays out its controls in dialog units. The job list object
// exists from here on, but its window is made in UpdateControls, once the placeholder frame can be
// measured.
CApp_FormView_Physio_Config_Advanced::CApp_FormView_Physio_Config_Advanced(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_Physio_Config(kTemplateId, helpTipMap, ePhysioUserModeAdvanced),
      m_jobList(std::make_unique<CApp_AutoFormViewScrollContainer_PhysioJobs>(helpTipMap)) {
    CLSubject& own = GetOwnSubject();
    own.AddParamTyped(L"FrameNumber", int32_t(0));
    own.AddParamTyped(L"ROIShowMode", EPhysiology_ROIModes{});
    own.AddParamTyped(L"TriggerCycle", int32_t(0));
    own.AddParamTyped(L"TriggerOffset", int32_t(0));
    own.AddParamTyped(L"Jobs", CLSubject(true));
    // Locking comes last, after both the shared parameters of the base class and the ones above
    // have been added.
    own.SetLocked(true);

    QWidget& items = *ItemWindow();
    T::Add<QGroupBox>(items, 0, 2, 0, 176, 84, L"Jobs");
    // Only marks the area for the job list; UpdateControls puts the list there and hides this
    // frame.
    T::Add<QFrame>(items, kJobList, 6, 10, 120, 70);
    T::Add<QPushButton>(items, kNew, 130, 12, 44, 16, L"New");
    T::Add<QPushButton>(items, kDelete, 130, 32, 44, 16, L"Delete");
    T::Add<QGroupBox>(items, kCurrentJob, 2, 86, 176, 114, L"No Job selected");
    T::Add<QLabel>(items, 0, 8, 100, 70, 10)->setText("Time interval [s]:");
    T::Add<QLineEdit>(items, kIntervalEdit, 80, 98, 50, 13);
    T::Add<CLUpDownCtrl>(items, kIntervalSpin, 130, 99, 11, 11);
    T::Add<QLabel>(items, 0, 8, 116, 70, 10)->setText("Frames:");
    T::Add<QLineEdit>(items, kFramesEdit, 80, 114, 50, 13);
    T::Add<CLUpDownCtrl>(items, kFramesSpin, 130, 115, 11, 11);
    T::Add<QLabel>(items, 0, 8, 132, 70, 10)->setText("Next Job:");
    m_followUp = T::Add<QComboBox>(items, kFollowUp, 80, 130, 61, 14);
    T::Add<QLabel>(items, 0, 8, 148, 30, 10)->setText("Trigger:");
    m_triggerIn = T::Add<QComboBox>(items, kTriggerIn, 40, 146, 64, 14);
    m_triggerOut = T::Add<QComboBox>(items, kTriggerOut, 108, 146, 64, 14);
    T::Add<QLabel>(items, 0, 8, 164, 50, 10)->setText("Cycle Frames:");
    T::Add<QLineEdit>(items, kCycleEdit, 58, 162, 24, 13);
    T::Add<CLUpDownCtrl>(items, kCycleSpin, 82, 163, 11, 11);
    T::Add<QLabel>(items, 0, 96, 164, 48, 10)->setText("Start Frame:");
    T::Add<QLineEdit>(items, kOffsetEdit, 144, 162, 22, 13);
    T::Add<CLUpDownCtrl>(items, kOffsetSpin, 166, 163, 11, 11);
    T::Add<QPushButton>(items, kApply, 8, 180, 52, 16, L"Apply");
    T::Add<QPushButton>(items, kApplyHardware, 64, 180, 80, 16, L"Apply HW to Job");
    T::Add<QGroupBox>(items, 0, 2, 202, 176, 44, L"Run");
    T::Add<QPushButton>(items, kPause, 8, 212, 52, 16, L"Pause");
    T::Add<QPushButton>(items, kStop, 64, 212, 52, 16, L"Stop");
    T::Add<QLabel>(items, kClock, 8, 232, 50, 10)->setText("00:00:00:00");
    T::Add<QLabel>(items, kFrameCount, 62, 232, 30, 10)->setText("10000");
    T::Add<QLabel>(items, 0, 96, 232, 50, 10)->setText("Running Job:");
    T::Add<QLabel>(items, kRunningJob, 148, 232, 28, 10)->setText("-");
    m_scanROIs = T::Add<QRadioButton>(items, kScanROIs, 8, 282, 70, 14, L"Scan ROIs");
    m_evaluationROIs = T::Add<QRadioButton>(items, kEvaluationROIs, 84, 282, 80, 14, L"Evaluation ROIs");
    T::Add<QCheckBox>(items, kChartView, 8, 250, 60, 14, L"Chart View");
    T::Add<QCheckBox>(items, kEvents, 72, 250, 50, 14, L"Events");
    T::Add<QPushButton>(items, kReport, 8, 268, 80, 16, L"Report");
    T::Add<QPushButton>(items, kBasic, 92, 268, 80, 16, L"Basic");
    const RECT size = T::FromDialogUnits(0, 0, 182, 300);
    resize(size.right - size.left, size.bottom - size.top);
    // The radio buttons are not among the auto elements, so their value is written by hand. The
    // clicked signal comes from the user and not from setChecked, so the refresh in
    // UpdateControlStates does not write the mode back.
    for (const auto& [radio, mode] :
         {std::pair{m_scanROIs, ePhysioROIScan}, {m_evaluationROIs, ePhysioROIEvaluation}})
        QObject::connect(radio, &QRadioButton::clicked, this, [this, mode] {
            GetOwnSubject().SetValue(OwnId(L"ROIShowMode"), mode);
            GetOwnChangeManager().Update();
        });
    // The activated signal is sent for a user's choice only, so refilling the combos does not land
    // here. The refresh at the end is needed because choosing an output line decides whether the
    // cycle and offset fields are active.
    for (QComboBox* combo : {m_followUp, m_triggerIn, m_triggerOut})
        QObject::connect(combo, &QComboBox::activated, this, [this] {
            WriteActiveJob();
            GetOwnChangeManager().Update();
            UpdateControlStates();
        });
}

// Connects the form's parameters to the wizard's. FrameNumber, TimeInterval, TriggerCycle and
// TriggerOffset have no link, since they are working copies that travel through the job's settings
// record instead.
void CApp_FormView_Physio_Config_Advanced::SetIds(const SIds& ids) {
    const std::pair<uint32_t, const wchar_t*> links[] = {{ids.doCommand, L"Command"},
                                                         {ids.showChartView, L"ShowChartView"},
                                                         {ids.showEventsView, L"ShowEventsView"},
                                                         {ids.jobs, L"Jobs"},
                                                         {ids.activeSettingId, L"ActiveSettingID"},
                                                         {ids.scanningSettingId, L"ScanningSettingID"},
                                                         {ids.scanMode, L"PhysioScanMode"},
                                                         {ids.endFrameNr, L"EndFrameNr"},
                                                         {ids.endTime, L"EndTime"},
                                                         {ids.roiShowMode, L"ROIShowMode"},
                                                         {ids.userMode, L"UserMode"}};
    ConnectByName(links);
    // The list gets the form's own ids, not the wizard's, and therefore observes the form's change
    // manager.
    m_jobList->SetIds(OwnId(L"Jobs"), OwnId(L"ActiveSettingID"), OwnId(L"ScanningSettingID"));
    GetOwnChangeManager().AddObserver(m_jobList.get());
}

// Each entry of the list holds a job id as its value, and its place gives the job's number. With
// ids 7, 9 and 12, id 9 gives 1 and is shown as "Job 2". Entries that are null or cannot be read
// as a DWORD are passed over but still count as a position.
int CApp_FormView_Physio_Config_Advanced::FindJobIndex(DWORD jobId, CLSubject& jobs) {
    for (int position = 0; position < jobs.GetParamCount(); ++position) {
        DWORD id = 0;
        if (CLParam* param = jobs.GetParam(position); param && param->GetValue(id) && id == jobId)
            return position;
    }
    return -1;
}

// Sets up the element groups first, since the edits, check boxes and buttons are registered with a
// group's index, then the help keys, the clock and the job list, and finishes with a first
// refresh.
void CApp_FormView_Physio_Config_Advanced::UpdateControls() {
    CApp_FormView::UpdateControls();
    CLDialogExchanger& exchanger = Exchanger();
    m_root = exchanger.CreateElementGroup(-1);
    m_delete = exchanger.CreateElementGroup(m_root);
    m_job = exchanger.CreateElementGroup(m_root);
    m_report = exchanger.CreateElementGroup(m_root);
    m_basic = exchanger.CreateElementGroup(m_root);
    m_running = exchanger.CreateElementGroup(m_root);
    // These three hang below the job group. Their own conditions in UpdateControlStates do not
    // test whether a job is active, as that is the condition of their parent.
    m_apply = exchanger.CreateElementGroup(m_job);
    m_followUpGroup = exchanger.CreateElementGroup(m_job);
    m_triggerTiming = exchanger.CreateElementGroup(m_job);
    CITDlgEx_AutoElement_List& elements = *GetAutoElementList();
    elements.AddControledEditRange(L"TimeInterval", kIntervalEdit, kIntervalSpin, 0, true, 0,
                                   kIntervalMaximum, 1.0, 3, m_job);
    elements.AddControledEditRange(L"FrameNumber", kFramesEdit, kFramesSpin, 0, true, 0, kFramesMaximum, 1, 0,
                                   m_job);
    elements.AddControledEditRange(L"TriggerCycle", kCycleEdit, kCycleSpin, 0, true, 0, kFramesMaximum, 1, 0,
                                   m_triggerTiming);
    elements.AddControledEditRange(L"TriggerOffset", kOffsetEdit, kOffsetSpin, 0, true, 0, kFramesMaximum, 1,
                                   0, m_triggerTiming);
    elements.AddCheckBox(L"ShowChartView", kChartView, m_root);
    elements.AddCheckBox(L"ShowEventsView", kEvents, m_root);
    exchanger.AddButton(kNew, m_root);
    exchanger.AddButton(kDelete, m_delete);
    exchanger.AddButton(kApply, m_apply);
    exchanger.AddButton(kApplyHardware, m_job);
    exchanger.AddButton(kPause, m_running);
    exchanger.AddButton(kStop, m_running);
    exchanger.AddButton(kReport, m_report);
    exchanger.AddButton(kBasic, m_basic);
    const std::pair<UINT, const wchar_t*> help[] = {{kNew, L"__PHYSIO_NEW_JOB"},
                                                    {kDelete, L"__PHYSIO_DELETE_JOB"},
                                                    {kIntervalEdit, L"__PHYSIO_JOB_TIME_INTERVALL"},
                                                    {kFramesEdit, L"__PHYSIO_JOB_FRAMES"},
                                                    {kFollowUp, L"__PHYSIO_NEXT_JOB"},
                                                    {kApply, L"__PHYSIO_RECALL_BTN"},
                                                    {kApplyHardware, L"__PHYSIO_APPLY_HW_TO_JOB"},
                                                    {kChartView, L"__PHYSIO_SHOW_CHART_VIEWER"},
                                                    {kEvents, L"__PHYSIO_SHOW_EVENT_VIEWER"},
                                                    {kPause, L"__PHYSIO_PAUSE"},
                                                    {kStop, L"__PHYSIO_STOP_BTN"},
                                                    {kReport, L"__PHYSIO_REPORT_BTN"},
                                                    {kBasic, L"__PHYSIO_ADVANCED_SIMPLE_BTN"},
                                                    {kTriggerIn, L"__PHYSIO_INTRIGGER"},
                                                    {kTriggerOut, L"__PHYSIO_OUTTRIGGER"},
                                                    {kCycleEdit, L"__PHYSIO_ADVANCED_CYCLES"},
                                                    {kOffsetEdit, L"__PHYSIO_ADVANCED_OFFSET"}};
    SetHelpKeys(help);
    // No note label is passed, so this form shows the clock and the frame count without a note on
    // the pace.
    StartLiveCount(kClock, kFrameCount);
    if (QWidget* place = GetDlgItem(*ItemWindow(), kJobList)) {
        // The list takes over the frame's geometry, so moving or resizing the frame in the
        // constructor also moves the list.
        const QRect area = place->geometry();
        if (QWidget* list = m_jobList->Create(
                ItemWindow(), RECT{area.left(), area.top(), area.right(), area.bottom()}, kJobListId))
            list->show();
        place->hide();
    }
    UpdateControlStates();
}

// Brings the texts, fields and enabled states in line with the parameters. The order matters:
// ReadActiveJob has to run before the groups are set, because the frame number and the chosen
// output line it loads decide which of them are active.
void CApp_FormView_Physio_Config_Advanced::UpdateControlStates() {
    CApp_FormView::UpdateControlStates();
    // A refresh can be asked for before UpdateControls has run, for instance by a scan update in
    // OnMessage; the group indices are then still -1 and there is no clock.
    if (m_root < 0 || !m_liveCount)
        return;
    const bool running = FollowRun(kPause);
    const auto active = Own<DWORD>(L"ActiveSettingID");
    const auto scanning = Own<DWORD>(L"ScanningSettingID");
    CLSubject jobs = Own<CLSubject>(L"Jobs", CLSubject(true));
    const int activePosition = FindJobIndex(active, jobs);

    const CPhysioJobSettings job(active);
    // The caption needs both a settings record and a place in the list. With the second of three
    // jobs active it reads "Define Job: 2/3"; if either is lacking, the default text stays.
    CString caption = L"No Job selected";
    if (job && activePosition >= 0)
        caption.Format(L"Define Job: %d/%d", activePosition + 1, jobs.GetParamCount());
    T::SetItemText(*ItemWindow(), kCurrentJob, caption);
    ReadActiveJob(active);
    // A scanning id that is not in the list gives -1 and is shown as "-".
    const int scanningPosition = FindJobIndex(scanning, jobs);
    T::SetItemText(*ItemWindow(), kRunningJob,
                   scanningPosition >= 0 ? JobText(scanningPosition) : CString(L"-"));

    CLDialogExchanger& exchanger = Exchanger();
    exchanger.SetElementGroupActive(m_running, running);
    exchanger.SetElementGroupActive(m_basic, !running);
    exchanger.SetElementGroupActive(m_report, !running);
    // The job being scanned cannot be deleted, and neither can the last one left, so the list does
    // not become empty through this button.
    exchanger.SetElementGroupActive(m_delete, active != 0 && active != scanning && jobs.GetParamCount() > 1);
    exchanger.SetElementGroupActive(m_job, active != 0);
    // Apply acts on the run, so it needs one in progress and the edited job to be the one scanned.
    // If job 2 is edited while job 1 runs, it is greyed, with the reason set by
    // ExplainGreyedRunButtons below.
    exchanger.SetElementGroupActive(m_apply, running && active == scanning);
    exchanger.SetElementGroupActive(m_followUpGroup, Own<int32_t>(L"FrameNumber") > 0);
    // Index 0 is the text for no output, so cycle and offset can be edited only with a real line
    // chosen.
    const bool output = m_triggerOut->currentIndex() > 0;
    exchanger.SetElementGroupActive(m_triggerTiming, output);
    exchanger.EnableElementGroups();
    ExplainGreyedRunButtons(std::array{kPause, kStop}, std::array{kBasic, kReport}, kApply, running);
    // The combos and radio buttons belong to no element group and have to be enabled one by one. A
    // follow-up job also needs a frame count above 0.
    m_followUp->setEnabled(active != 0 && Own<int32_t>(L"FrameNumber") > 0);
    m_triggerIn->setEnabled(active != 0);
    // The scan regions belong to the job being edited.
    m_scanROIs->setEnabled(active != 0);
    const auto shown = Own<EPhysiology_ROIModes>(L"ROIShowMode");
    m_scanROIs->setChecked(shown == ePhysioROIScan);
    m_evaluationROIs->setChecked(shown == ePhysioROIEvaluation);
    m_triggerOut->setEnabled(active != 0);
}

// Loads the fields only when the active id differs from the one last shown. Otherwise each refresh
// would overwrite the field parameters from the record. Going from job 5 to job 8 loads job 8,
// while a further refresh on 8 leaves the fields alone. The combos are refilled each time, as the
// job list may have changed under the same active job.
void CApp_FormView_Physio_Config_Advanced::ReadActiveJob(DWORD activeId) {
    const CPhysioJobSettings job(activeId);
    const bool newlyShown = activeId != m_shownJob && job;
    // Set before the Update below, so that a refresh arising from it would find the job already
    // shown and not load it again.
    m_shownJob = activeId;
    if (newlyShown) {
        GetOwnSubject().SetValue(OwnId(L"TimeInterval"), job->GetTimeInterval());
        GetOwnSubject().SetValue(OwnId(L"FrameNumber"), int32_t(job->GetFrameCount()));
        LONG cycle = 0;
        // The offset is the return value and the cycle comes back through the argument. A negative
        // cycle is shown as 0.
        const LONG offset = job->GetTriggerOutTiming(cycle);
        GetOwnSubject().SetValue(OwnId(L"TriggerCycle"), int32_t(std::max(cycle, LONG(0))));
        GetOwnSubject().SetValue(OwnId(L"TriggerOffset"), int32_t(offset));
        // The fields show the job at once, also on a page just entered, where no later change would
        // update them.
        GetOwnChangeManager().Update();
    }
    FillFollowUpCombo();
    FillTriggerCombos();
}

// Rebuilds both trigger combos from the lines the settings store lists. Without a store only the
// text for none is offered, and without a job that text is the one chosen.
void CApp_FormView_Physio_Config_Advanced::FillTriggerCombos() {
    const CPhysioJobSettings job(Own<DWORD>(L"ActiveSettingID"));
    const CVirtualScannerSettingsStore* store = CVirtualScannerSettingsStore::GetInstance();
    struct SLines {
        QComboBox* combo;
        const wchar_t* prefix;
        const wchar_t* none;
        LONG base;
        LONG chosen;
        std::vector<ETriggerQualifier> lines;
    };
    SLines both[] = {
        {m_triggerIn, kInputPrefix, kNoInput, kInputBase, job ? job->GetTriggerIn() : LONG(eNoTrigger),
         store ? store->GetTriggerInList() : std::vector<ETriggerQualifier>{}},
        {m_triggerOut, kOutputPrefix, kNoOutput, kOutputBase, job ? job->GetTriggerOut() : LONG(eNoTrigger),
         store ? store->GetTriggerOutList() : std::vector<ETriggerQualifier>{}}};
    for (const SLines& kind : both) {
        // Clearing and refilling changes the current index several times; the blocker keeps those
        // signals in until this combo is finished.
        const QSignalBlocker quiet(kind.combo);
        kind.combo->clear();
        kind.combo->addItem(ToQt(kind.none));
        // A line outside the four numbered ones yields the text for none and is skipped, since
        // that entry already stands first.
        for (const ETriggerQualifier line : kind.lines)
            if (const CString text = GetTriggerText(kind.prefix, kind.none, line, kind.base);
                text != kind.none)
                kind.combo->addItem(ToQt(text));
        // The job's line is looked up by its text. If the instrument does not list it, findText
        // gives -1 and the combo falls back to index 0, the text for none.
        const int chosen =
            kind.combo->findText(ToQt(GetTriggerText(kind.prefix, kind.none, kind.chosen, kind.base)));
        kind.combo->setCurrentIndex(std::max(chosen, 0));
    }
}

// A qualifier two above the base gives number 3, so "Input: 3" for the input prefix. One four
// above gives 5, which is out of range and yields the text for none, as does any qualifier below
// the base.
CString CApp_FormView_Physio_Config_Advanced::GetTriggerText(const CString& prefix, const CString& none,
                                                             LONG qualifier, LONG base) {
    const LONG number = qualifier - base + 1;
    if (number < 1 || number > 4)
        return none;
    return prefix + CString::FromUtf8(std::to_string(number));
}

// Undoes GetTriggerText: "Input: 3" gives base + 2. The text must be the prefix plus exactly one
// character from 1 to 4.
LONG CApp_FormView_Physio_Config_Advanced::ParseTriggerText(const CString& prefix, const CString& text,
                                                            LONG base) {
    const std::wstring& whole = text.Str();
    const std::wstring& start = prefix.Str();
    // The length alone does not tell a line from none: "No Input" has 8 characters, just like
    // "Input: 3", and is turned away only by the comparison with the prefix.
    if (whole.size() != start.size() + 1 || whole.compare(0, start.size(), start) != 0)
        return eNoTrigger;
    const wchar_t digit = whole.back();
    return digit >= L'1' && digit <= L'4' ? base + LONG(digit - L'1') : LONG(eNoTrigger);
}

// Entry 0 is "No" and the job at position p is entry p + 1, an offset WriteActiveJob takes off
// again. The active job is listed too, so a job can be chosen to follow itself.
void CApp_FormView_Physio_Config_Advanced::FillFollowUpCombo() {
    CLSubject jobs = Own<CLSubject>(L"Jobs", CLSubject(true));
    const CPhysioJobSettings job(Own<DWORD>(L"ActiveSettingID"));
    const DWORD followUp = job ? job->GetFollowOnId() : 0;
    const QSignalBlocker quiet(m_followUp);
    m_followUp->clear();
    m_followUp->addItem("No");
    for (int position = 0; position < jobs.GetParamCount(); ++position)
        m_followUp->addItem(QString::fromStdWString(JobText(position).Str()));
    // A follow-up id that is no longer in the list gives -1 + 1 = 0 and so also shows "No".
    m_followUp->setCurrentIndex(followUp != 0 ? FindJobIndex(followUp, jobs) + 1 : 0);
}

// Buttons become a command for the wizard; a change in any other control, the two view check boxes
// included, stores the fields in the active job.
void CApp_FormView_Physio_Config_Advanced::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    EPhysiology_Command command = ePhysioCmdNone;
    switch (UINT(id)) {
    case kStop:
        command = ePhysioCmdStop;
        break;
    case kDelete:
        command = ePhysioCmdDeleteJob;
        break;
    case kPause:
        command = ePhysioCmdPause;
        break;
    case kApply:
        command = ePhysioCmdApply;
        break;
    case kNew:
        command = ePhysioCmdNewJob;
        break;
    case kApplyHardware:
        command = ePhysioCmdApplyHardwareToJob;
        // The record takes over the instrument's state before the command is sent. Clearing the
        // shown id then makes ReadActiveJob, called by the refresh at the end, load the same job
        // afresh.
        CPhysioJobSettings(Own<DWORD>(L"ActiveSettingID")).CaptureInstrument();
        // The job's fields show what it took over.
        m_shownJob = 0;
        break;
    case kReport:
        command = ePhysioCmdReport;
        break;
    case kBasic:
        command = ePhysioCmdBasic;
        break;
    default:
        break;
    }
    // A command leaves the job's record as it is; edits were already stored when their fields
    // changed.
    if (command != ePhysioCmdNone)
        GetOwnSubject().SetValue(OwnId(L"Command"), command);
    else
        WriteActiveJob();
    GetOwnChangeManager().Update();
    UpdateControlStates();
}

// Stores the form's fields in the active job's record and does nothing without one. It reads the
// combos by text and index, so they must still match the job list they were filled from.
void CApp_FormView_Physio_Config_Advanced::WriteActiveJob() {
    const CPhysioJobSettings job(Own<DWORD>(L"ActiveSettingID"));
    if (!job)
        return;
    const auto comboText = [](const QComboBox* combo) {
        return CString(combo->currentText().toStdWString().c_str());
    };
    // The line has to be in the record before ClaimTriggerIn is called for this job below.
    job->SetTriggerIn(ParseTriggerText(kInputPrefix, comboText(m_triggerIn), kInputBase));
    job->SetTriggerOut(ParseTriggerText(kOutputPrefix, comboText(m_triggerOut), kOutputBase));
    // An input line belongs to one job at most.
    if (CVirtualScannerSettingsStore* store = CVirtualScannerSettingsStore::GetInstance())
        store->ClaimTriggerIn(Own<DWORD>(L"ActiveSettingID"));
    // Negative values are raised to 0 and written back to the form's parameters, so the fields
    // show what the record holds: a cycle of -3 is stored and shown as 0. The frame count below is
    // treated the same way.
    const int32_t cycle = std::max(Own<int32_t>(L"TriggerCycle"), int32_t(0));
    const int32_t offset = std::max(Own<int32_t>(L"TriggerOffset"), int32_t(0));
    GetOwnSubject().SetValue(OwnId(L"TriggerCycle"), cycle);
    GetOwnSubject().SetValue(OwnId(L"TriggerOffset"), offset);
    job->SetTriggerOutTiming(cycle, offset);
    job->SetTimeInterval(Own<double>(L"TimeInterval"));
    const int32_t frames = std::max(Own<int32_t>(L"FrameNumber"), int32_t(0));
    GetOwnSubject().SetValue(OwnId(L"FrameNumber"), frames);
    job->SetFrameCount(frames);
    const int chosen = m_followUp->currentIndex();
    // A combo without a current entry leaves the job's follow-up as it was.
    if (chosen < 0)
        return;
    CLSubject jobs = Own<CLSubject>(L"Jobs", CLSubject(true));
    DWORD followUp = 0;
    // Index 0 means no follow-up and keeps the id 0; index 2 reads the entry at position 1, which
    // is "Job 2".
    if (CLParam* entry = chosen > 0 ? jobs.GetParam(chosen - 1) : nullptr)
        entry->GetValue(followUp);
    job->SetFollowOnId(followUp);
    // If the chosen entry gave no id, 0 was stored, and the combo is set to "No" to agree with it.
    if (followUp == 0)
        m_followUp->setCurrentIndex(0);
}

// Numbers 3 to 11 stand for positions 0 to 8, so Ctrl+4 arrives as 6 and selects position 3, "Job
// 4". The range test also drops 1 and 12, which OnMessage handles itself. Where the list has no
// such entry, the active job stays. No Update is needed here, because OnMessage calls it right
// after this hook.
void CApp_FormView_Physio_Config_Advanced::OnNumberShortcut(LONG number) {
    if (number < 3 || number > 11)
        return;
    CLSubject jobs = Own<CLSubject>(L"Jobs", CLSubject(true));
    DWORD id = 0;
    if (CLParam* job = jobs.GetParam(int(number - 3)); job && job->GetValue(id))
        GetOwnSubject().SetValue(OwnId(L"ActiveSettingID"), id);
}
