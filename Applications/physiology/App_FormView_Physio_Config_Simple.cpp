/*
 * Turns clicks into commands for the wizard and keeps the fields in step with the run and with the
 * first job's settings. The constructor lays out the controls, SetIds links the form's parameters
 * to the wizard's, and UpdateControls binds them to the controls. From then on UpdateControlStates
 * brings outside changes in, while OnControlChanged sends the operator's changes out. Both
 * directions share m_lastInterval, which tells an interval set by the job from one typed here.
 */
#include "Applications/physiology/App_FormView_Physio_Config_Simple.h"

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/physiology/App_PhysioJobSettings.h"
#include "controls/exchange/UpDownCtrl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace T = AppFormTemplates;

namespace {

constexpr double kIntervalMaximum = 10000000;

void Resize(QWidget& form, int32_t width, int32_t height) {
    const RECT size = T::FromDialogUnits(0, 0, width, height);
    form.resize(size.right - size.left, size.bottom - size.top);
}

} // namespace

CApp_FormView_Physio_Config_Simple::CApp_FormView_Physio_Config_Simple(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView_Physio_Config(kTemplateId, helpTipMap, ePhysioUserModeBasic) {
    CLSubject& own = GetOwnSubject();
    // SetIds does not link this parameter to the wizard, which hears of the box only through the
    // prepare and end-prepare commands that OnControlChanged sends.
    own.AddParamTyped(L"PrepareNextStep", false);
    own.AddParamTyped(L"PhysiologyJobInfo", CApp_PhysiologyJobObserver::SPhysiologyJobInfo{});
    own.SetLocked(true);

    QWidget& items = *ItemWindow();
    T::Add<QGroupBox>(items, 0, 2, 0, 176, 36, L"Job");
    T::Add<QLabel>(items, kIntervalLabel, 8, 14, 70, 10)->setText("Time interval [s]:");
    T::Add<QLineEdit>(items, kIntervalEdit, 80, 12, 50, 13);
    T::Add<CLUpDownCtrl>(items, kIntervalSpin, 130, 13, 11, 11);
    T::Add<QGroupBox>(items, 0, 2, 38, 176, 58, L"Run");
    T::Add<QPushButton>(items, kStart, 8, 50, 52, 16, L"Start");
    T::Add<QPushButton>(items, kPause, 64, 50, 52, 16, L"Pause");
    T::Add<QPushButton>(items, kStop, 120, 50, 52, 16, L"Stop");
    T::Add<QCheckBox>(items, kPrepare, 8, 72, 52, 14, L"Prepare");
    T::Add<QPushButton>(items, kApply, 64, 71, 52, 16, L"Apply");
    T::Add<QGroupBox>(items, 0, 2, 98, 176, 48, L"Time / Frame");
    T::Add<QLabel>(items, kClock, 8, 110, 70, 10)->setText("00:00:00:00");
    T::Add<QLabel>(items, kFrameCount, 96, 110, 60, 10)->setText("10000");
    QLabel* note = T::Add<QLabel>(items, kPaceNote, 8, 122, 164, 20);
    note->setWordWrap(true);
    T::Add<QCheckBox>(items, kChartView, 8, 152, 60, 14, L"Chart View");
    T::Add<QCheckBox>(items, kEvents, 72, 152, 50, 14, L"Events");
    T::Add<QPushButton>(items, kReport, 8, 170, 80, 16, L"Report");
    T::Add<QPushButton>(items, kAdvanced, 92, 170, 80, 16, L"Advanced");
    // In dialog units the lowest button row ends at 170 + 16 = 186 and the group boxes at 2 + 176
    // = 178, so 182 by 192 leaves a small margin. A row added below has to raise the height.
    Resize(*this, 182, 192);
}

void CApp_FormView_Physio_Config_Simple::SetIds(const SIds& ids) {
    // The form's command parameter is named Command, and that is the name OnControlChanged writes
    // to; the remaining pairs keep the wizard's names.
    const std::pair<uint32_t, const wchar_t*> links[] = {{ids.doCommand, L"Command"},
                                                         {ids.showChartView, L"ShowChartView"},
                                                         {ids.showEventsView, L"ShowEventsView"},
                                                         {ids.activeSettingId, L"ActiveSettingID"},
                                                         {ids.scanningSettingId, L"ScanningSettingID"},
                                                         {ids.scanMode, L"PhysioScanMode"},
                                                         {ids.endFrameNr, L"EndFrameNr"},
                                                         {ids.endTime, L"EndTime"},
                                                         {ids.userMode, L"UserMode"},
                                                         {ids.jobInfo, L"PhysiologyJobInfo"}};
    ConnectByName(links);
}

void CApp_FormView_Physio_Config_Simple::UpdateControls() {
    CApp_FormView::UpdateControls();
    CLDialogExchanger& exchanger = Exchanger();
    // Until the root group exists m_root is -1 and UpdateControlStates stops at its first test.
    // The other groups hang below it, with Apply one level deeper, under the interval group.
    m_root = exchanger.CreateElementGroup(-1);
    m_prepare = exchanger.CreateElementGroup(m_root);
    m_interval = exchanger.CreateElementGroup(m_root);
    m_apply = exchanger.CreateElementGroup(m_interval);
    m_report = exchanger.CreateElementGroup(m_root);
    m_idle = exchanger.CreateElementGroup(m_root);
    m_running = exchanger.CreateElementGroup(m_root);
    CITDlgEx_AutoElement_List& elements = *GetAutoElementList();
    // The range starts at 0, so no typed interval can equal the -1 that m_lastInterval holds
    // before a job's interval was read.
    elements.AddControledEditRange(L"TimeInterval", kIntervalEdit, kIntervalSpin, 0, true, 0,
                                   kIntervalMaximum, 1.0, 3, m_interval);
    elements.AddCheckBox(L"ShowChartView", kChartView, m_root);
    elements.AddCheckBox(L"ShowEventsView", kEvents, m_root);
    elements.AddCheckBox(L"PrepareNextStep", kPrepare, m_prepare);
    exchanger.AddButton(kPause, m_running);
    exchanger.AddButton(kStop, m_running);
    exchanger.AddButton(kApply, m_apply);
    exchanger.AddButton(kStart, m_idle);
    exchanger.AddButton(kAdvanced, m_idle);
    exchanger.AddButton(kReport, m_report);
    const std::pair<UINT, const wchar_t*> help[] = {{kIntervalEdit, L"__PHYSIO_JOB_TIME_INTERVALL"},
                                                    {kIntervalSpin, L"__PHYSIO_JOB_TIME_INTERVALL"},
                                                    {kIntervalLabel, L"__PHYSIO_JOB_TIME_INTERVALL"},
                                                    {kPause, L"__PHYSIO_PAUSE"},
                                                    {kApply, L"__PHYSIO_RECALL_BTN"},
                                                    {kChartView, L"__PHYSIO_SHOW_CHART_VIEWER"},
                                                    {kEvents, L"__PHYSIO_SHOW_EVENT_VIEWER"},
                                                    {kPrepare, L"__PHYSIO_PREPARE_BTN"},
                                                    {kStop, L"__PHYSIO_STOP_BTN"},
                                                    {kStart, L"__PHYSIO_SIMPLE_START_BTN"},
                                                    {kReport, L"__PHYSIO_REPORT_BTN"},
                                                    {kAdvanced, L"__PHYSIO_SIMPLE_ADVANCED_BTN"}};
    SetHelpKeys(help);
    // Comes before the state update below, which returns early while there is no live count.
    StartLiveCount(kClock, kFrameCount, kPaceNote);
    UpdateControlStates();
}

void CApp_FormView_Physio_Config_Simple::UpdateControlStates() {
    CApp_FormView::UpdateControlStates();
    if (m_root < 0 || !m_liveCount)
        return;
    const bool running = FollowRun(kPause);
    // Prepare mode ends with the run.
    if (!running && Own<bool>(L"PrepareNextStep")) {
        GetOwnSubject().SetValue(OwnId(L"PrepareNextStep"), false);
        GetOwnChangeManager().Update();
    }
    const auto active = Own<DWORD>(L"ActiveSettingID");
    CLDialogExchanger& exchanger = Exchanger();
    exchanger.SetElementGroupActive(m_running, running);
    exchanger.SetElementGroupActive(m_idle, !running);
    exchanger.SetElementGroupActive(m_report, !running);
    exchanger.SetElementGroupActive(m_prepare, running);
    // While idle the interval is open to editing; during a run it is so only with a setting
    // selected for editing. With job 5 scanning and active 0 both the field and Apply are off;
    // once prepare mode makes 5 active, the field is on, and so is Apply because 5 equals the
    // scanning id.
    exchanger.SetElementGroupActive(m_interval, !running || active != 0);
    exchanger.SetElementGroupActive(m_apply, running && active == Own<DWORD>(L"ScanningSettingID"));
    exchanger.EnableElementGroups();
    ExplainGreyedRunButtons(std::array{kPause, kStop, kPrepare}, std::array{kStart, kAdvanced, kReport},
                            kApply, running);
    FollowJobInterval();
    FollowPassStart();
}

// Stores the command and passes the interval to the job before the closing Update, so both go out
// together. Controls without a command, such as the interval field or the chart box, take the
// default branch: the last command stays untouched, but the interval is still passed on.
void CApp_FormView_Physio_Config_Simple::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    EPhysiology_Command command = ePhysioCmdNone;
    switch (UINT(id)) {
    case kPause:
        command = ePhysioCmdPause;
        break;
    case kApply:
        // Applying ends the prepare mode, so the box is cleared along with the command; the
        // validator ends its own prepare mode once the setting was passed on.
        GetOwnSubject().SetValue(OwnId(L"PrepareNextStep"), false);
        command = ePhysioCmdApply;
        break;
    case kPrepare:
        // The parameter already holds the box's new state here: true means that it was just
        // ticked.
        command = Own<bool>(L"PrepareNextStep") ? ePhysioCmdPrepare : ePhysioCmdEndPrepare;
        break;
    case kStop:
        command = ePhysioCmdStop;
        break;
    case kStart:
        command = ePhysioCmdStart;
        break;
    case kReport:
        command = ePhysioCmdReport;
        break;
    case kAdvanced:
        command = ePhysioCmdAdvanced;
        break;
    default:
        break;
    }
    if (command != ePhysioCmdNone)
        GetOwnSubject().SetValue(OwnId(L"Command"), command);
    PassIntervalToJob();
    GetOwnChangeManager().Update();
}

void CApp_FormView_Physio_Config_Simple::FollowJobInterval() {
    const CPhysioJobSettings job(m_record->GetFirstJob());
    if (!job)
        return;
    const double interval = job->GetTimeInterval();
    // Only a change on the job's side may overwrite the field. With a job at 2.5 the first call
    // finds -1, shows 2.5 and remembers it; later calls find 2.5 again and leave alone what is
    // being typed.
    if (interval == m_lastInterval)
        return;
    m_lastInterval = interval;
    GetOwnSubject().SetValue(OwnId(L"TimeInterval"), interval);
    // The field shows it at once, also on a page just entered, where no later change would update it.
    GetOwnChangeManager().Update();
}

void CApp_FormView_Physio_Config_Simple::FollowPassStart() {
    using SReport = CApp_PhysiologyJobObserver::SPhysiologyJobInfo;
    const auto report = Own<SReport>(L"PhysiologyJobInfo");
    if (report == m_lastReport)
        return;
    // Remembered before the state is looked at, so a report that does not concern the pace is also
    // dealt with just once.
    m_lastReport = report;
    if (report.state == CApp_PhysiologyJobObserver::eSettingChanged) {
        // The field may hold an interval typed since, which only Apply passes on.
        const CPhysioJobSettings job(report.currentJob);
        // Read from the job the report names, at the moment its setting took effect. Without a
        // settings record the interval counts as 0.
        m_intervalInForce = job ? job->GetTimeInterval() : 0.0;
    } else if (report.state != CApp_PhysiologyJobObserver::ePauseEnded) {
        return;
    }
    m_liveCount->SpaceFramesAfter(report.frameCount, m_intervalInForce);
}

void CApp_FormView_Physio_Config_Simple::PassIntervalToJob() {
    const CPhysioJobSettings job(m_record->GetFirstJob());
    if (!job)
        return;
    // Remembering the value first keeps FollowJobInterval from taking the form's own write for a
    // change by the job. After typing 4 both sides hold 4 and nothing is written back; should the
    // job hold another value afterwards, the field takes that one.
    m_lastInterval = Own<double>(L"TimeInterval");
    job->SetTimeInterval(m_lastInterval);
}
