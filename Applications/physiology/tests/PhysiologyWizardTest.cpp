// The physiology wizard opened from the tree of operations: its basic step's form, the commands on the
// job list and the steps, and the run started and stopped through the scan control.

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/physiology/App_FormView_Physio_Config_Advanced.h"
#include "Applications/physiology/App_FormView_Physio_Config_Simple.h"
#include "Applications/physiology/App_PhysioJobList.h"
#include "Applications/physiology/App_PhysioJobSettings.h"
#include "Applications/physiology/tests/PhysiologyWizardFixture.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/ControlId.h"
#include "shell/core/ShortCutMessage.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using E = SPhysiologyParamIds;
using C = SWizardCommonIds;
using S = CApp_FormView_Physio_Config_Simple;

using A = CApp_FormView_Physio_Config_Advanced;
using J = CApp_FormView_Physio_Job;

// Looks the control up under the form's item window rather than the form widget, since that window
// holds the controls the ids belong to.
QWidget* Item(CApp_FormView& form, UINT id) {
    return GetDlgItem(*form.ItemWindow(), id);
}

// The wide text becomes a QString so that the tests can compare it directly with plain literals.
QString FormText(CApp_FormView& form, UINT id) {
    return QString::fromStdWString(AppFormTemplates::GetItemText(*form.ItemWindow(), id).Str());
}

// A missing control ends this helper at its ASSERT, which leaves the rest of the ids unchecked,
// but the calling test carries on after it.
void ExpectEnabled(CApp_FormView& form, std::initializer_list<UINT> ids, bool enabled) {
    for (const UINT id : ids) {
        QWidget* item = Item(form, id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->isEnabled(), enabled) << id;
    }
}

// The cast to QAbstractButton lets one helper serve push buttons and check boxes. A disabled
// button ignores click(), so a step that relies on the click has to have the control open first.
void Click(CApp_FormView& form, UINT id) {
    auto* button = qobject_cast<QAbstractButton*>(Item(form, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Typed into the form's edit, which is then left.
void Type(CApp_FormView& form, UINT id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(Item(form, id));
    ASSERT_NE(edit, nullptr) << id;
    // setText() counts as a change by the program, for which Qt sends no textEdited. The focus
    // events before and after it stand for the operator entering and leaving the edit, and
    // sendEvent() delivers them before it returns.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(edit, &in);
    edit->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
}

// The job list's forms in list order.
std::vector<J*> JobForms(QWidget& window) {
    // findChildren() searches the whole tree below the window and knows nothing of the list's
    // order, hence the sort at the end.
    std::vector<J*> forms;
    for (QWidget* child : window.findChildren<QWidget*>())
        if (auto* job = dynamic_cast<J*>(child))
            forms.push_back(job);
    // The labels are compared as text, so "Job 1" comes before "Job 2"; this equals the order of
    // the numbers while they have the same count of digits.
    std::sort(forms.begin(), forms.end(),
              [](J* a, J* b) { return FormText(*a, J::kNumber) < FormText(*b, J::kNumber); });
    return forms;
}

TEST_F(PhysiologyWizardTest, TheWizardOpensInTheBasicStepWithTheIdleControlsAndTheLastRunsEnd) {
    CApp_Application_Physiology* app = Open();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->isVisible());
    ASSERT_NE(app->GetPageContainer(), nullptr);
    EXPECT_EQ(app->GetPageContainer()->GetPageCount(), 2);
    CApp_Validator_Physiology& validator = *app->GetValidator();
    EXPECT_EQ(Step(*app), validator.GetStepNumber(ePhysioUserModeBasic));
    // The recording instrument notes the last lock it was asked for, so this shows that opening
    // the wizard took the sequential scan away from the operator.
    EXPECT_TRUE(instrument->sequentialLocked);
    EXPECT_EQ(Read<EPhysiology_ScanModes>(*app, E::ePhysioScanMode), ePhysioScanIdle);

    // 3725.5 s is 1 x 3600 + 2 x 60 + 5.5, which the clock below shows as hours, minutes, seconds
    // and hundredths: 01:02:05:50.
    Write(*app, E::eEndTime, 3725.5);
    Write(*app, E::eEndFrameNr, DWORD(42));
    S* form = app->GetSimpleForm();
    ASSERT_NE(form, nullptr);
    ExpectEnabled(*form, {S::kStart, S::kAdvanced, S::kReport, S::kIntervalEdit}, true);
    ExpectEnabled(*form, {S::kPause, S::kStop, S::kPrepare, S::kApply}, false);
    EXPECT_EQ(FormText(*form, S::kClock), "01:02:05:50");
    EXPECT_EQ(FormText(*form, S::kFrameCount), "42");
    EXPECT_EQ(FormText(*form, S::kPause), "Pause");
    SaveScreenshot("physiology-wizard-basic-step.png");

    // The event monitor follows the "Events" switch.
    ASSERT_NE(app->GetEventMonitor(), nullptr);
    EXPECT_FALSE(app->GetEventMonitor()->isVisible());
    Click(*form, S::kEvents);
    EXPECT_TRUE(Read<bool>(*app, E::eShowEventsView));
    EXPECT_TRUE(app->GetEventMonitor()->isVisible());
    Click(*form, S::kEvents);
    EXPECT_FALSE(app->GetEventMonitor()->isVisible());

    Close();
    // Closing has to give the lock back. The instrument belongs to the fixture and can still be
    // asked here, while app must not be used any more.
    EXPECT_FALSE(instrument->sequentialLocked);
}

TEST_F(PhysiologyWizardTest, StartRunsTheFirstJobAndAPausedRunOffersRestartAndPrepare) {
    CApp_Application_Physiology* app = Open();
    ASSERT_NE(app, nullptr);
    S* form = app->GetSimpleForm();
    ASSERT_NE(form, nullptr);
    // The test adds no job itself, so an id other than 0 shows that opening the wizard leaves a
    // job to start.
    const DWORD first = app->GetValidator()->GetRecord().GetFirstJob();
    ASSERT_NE(first, 0u);

    Click(*form, S::kStart);
    EXPECT_EQ(Read<DWORD>(*app, E::eScanningSettingID), first);
    // A command is a request for one action: once it has been carried out the value returns to
    // none, so that the same command can be given again.
    EXPECT_EQ(Read<EPhysiology_Command>(*app, E::eDoCommand), ePhysioCmdNone);
    // The whole list is compared and nothing has cleared it since the fixture was set up, so this
    // checks the order of the calls and also that opening the wizard made none.
    EXPECT_EQ(instrument->calls, (std::vector<std::string>{"access changed", "mode xyt", "start"}));
    EXPECT_TRUE(Read<bool>(*app, E::eIsJobRunning));

    // The instrument's start only records the call and no job really runs, so the test writes the
    // scan mode a running job would report.
    Write(*app, E::ePhysioScanMode, ePhysioScanPaused);
    EXPECT_EQ(FormText(*form, S::kPause), "Restart");
    ExpectEnabled(*form, {S::kPause, S::kStop, S::kPrepare}, true);
    ExpectEnabled(*form, {S::kStart, S::kAdvanced, S::kReport, S::kIntervalEdit, S::kApply}, false);

    // Prepare makes the first job the active one, which opens the interval and Apply; Apply ends it.
    Click(*form, S::kPrepare);
    EXPECT_TRUE(Read<bool>(*app, E::eSimplePrepareMode));
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), first);
    ExpectEnabled(*form, {S::kIntervalEdit, S::kApply}, true);
    Click(*form, S::kApply);
    EXPECT_FALSE(Read<bool>(*app, E::eSimplePrepareMode));
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), 0u);
    // The operator clicked Prepare once and never released it; the box has to follow the mode that
    // Apply ended.
    EXPECT_FALSE(qobject_cast<QCheckBox*>(Item(*form, S::kPrepare))->isChecked());
    EXPECT_EQ(Read<EPhysiology_Command>(*app, E::eDoCommand), ePhysioCmdNone);

    Click(*form, S::kStop);
    EXPECT_FALSE(Read<bool>(*app, E::eIsJobRunning));
    Close();
}

// Prepare mode lets the panels edit the running job's next setting; when the run ends, the basic step
// leaves it and the instrument's own settings are shown again.
TEST_F(PhysiologyWizardTest, TheEndOfARunEndsItsPrepareModeAndTheVirtualMode) {
    CApp_Application_Physiology* app = Open();
    ASSERT_NE(app, nullptr);
    S* form = app->GetSimpleForm();
    ASSERT_NE(form, nullptr);
    const DWORD first = app->GetValidator()->GetRecord().GetFirstJob();
    Click(*form, S::kStart);
    // Here Prepare is used while the scan runs, where the test before used it in a pause.
    Write(*app, E::ePhysioScanMode, ePhysioScanRunning);
    Click(*form, S::kPrepare);
    ASSERT_EQ(Read<DWORD>(*app, E::eActiveSettingID), first);
    // Emptied so that the search below finds only what the end of the run asked of the instrument.
    instrument->calls.clear();

    Click(*form, S::kStop);
    // The job reports its end.
    Write(*app, E::ePhysioScanMode, ePhysioScanIdle);
    EXPECT_FALSE(Read<bool>(*app, E::eSimplePrepareMode));
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), 0u);
    // The text the instrument records for virtual mode switched off with record 0 and no capture.
    // It is searched for, not compared with the whole list, because the stop may record other
    // calls around it.
    EXPECT_NE(std::find(instrument->calls.begin(), instrument->calls.end(), "virtual off 0"),
              instrument->calls.end());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(Item(*form, S::kPrepare))->isChecked());
    Close();
}

TEST_F(PhysiologyWizardTest, NewJobsFollowTheFirstAndTheLastJobCannotBeDeleted) {
    CApp_Application_Physiology* app = Open();
    ASSERT_NE(app, nullptr);
    CApp_PersistentInformation_Physiology& record = app->GetValidator()->GetRecord();
    const DWORD first = record.GetFirstJob();

    // Write() updates the change manager before it returns, so the command has been carried out
    // when the next line reads the result.
    Write(*app, E::eDoCommand, ePhysioCmdAdvanced);
    EXPECT_EQ(Read<EPhysiology_UserMode>(*app, E::eUserMode), ePhysioUserModeAdvanced);
    EXPECT_EQ(Step(*app), app->GetValidator()->GetStepNumber(ePhysioUserModeAdvanced));
    // Makes the only job the active one, so that the checks after the refused delete cover the
    // selection as well as the list.
    Write(*app, E::eActiveSettingID, first);

    // The only job stays, and the command is gone all the same.
    Write(*app, E::eDoCommand, ePhysioCmdDeleteJob);
    EXPECT_EQ(record.GetJobs(), std::vector<DWORD>{first});
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), first);
    EXPECT_EQ(Read<EPhysiology_Command>(*app, E::eDoCommand), ePhysioCmdNone);

    Write(*app, E::eDoCommand, ePhysioCmdNewJob);
    ASSERT_EQ(record.GetJobs().size(), 2u);
    const DWORD second = record.GetJobs()[1];
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), second);
    // The settings obtained from the store are given back with Release() below, once their
    // follow-up and frame count have been read.
    CVirtualScannerSettings* added = store.GetAt(second);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetFollowOnId(), first);
    EXPECT_EQ(added->GetFrameCount(), 1);
    added->Release();
    // The list of jobs is a subject of its own, in which each job's number is the name and its id
    // the value: "2" leads to the second job.
    CLSubject jobs = Read<CLSubject>(*app, E::eJobs);
    DWORD listed = 0;
    EXPECT_TRUE(jobs.GetValueByName(L"2", listed));
    EXPECT_EQ(listed, second);

    // The new job is the active one, so it is the one deleted, and the selection falls back to the
    // job that remains.
    Write(*app, E::eDoCommand, ePhysioCmdDeleteJob);
    EXPECT_EQ(record.GetJobs(), std::vector<DWORD>{first});
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), first);

    // The step the wizard was left in is the one it opens in.
    Close();
    app = Open();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Step(*app), app->GetValidator()->GetStepNumber(ePhysioUserModeAdvanced));
    Write(*app, E::eDoCommand, ePhysioCmdBasic);
    // This record was obtained through the first window. It can be read after the reopening
    // because the manager keeps it, not the window.
    EXPECT_EQ(record.userMode, ePhysioUserModeBasic);
    Close();
}

TEST_F(PhysiologyWizardTest, TheAdvancedStepListsTheJobsAndEditsTheActiveOne) {
    CApp_Application_Physiology* app = Open();
    ASSERT_NE(app, nullptr);
    Click(*app->GetSimpleForm(), S::kAdvanced);
    ASSERT_EQ(Step(*app), app->GetValidator()->GetStepNumber(ePhysioUserModeAdvanced));
    A* form = app->GetAdvancedForm();
    ASSERT_NE(form, nullptr);
    CApp_PersistentInformation_Physiology& record = app->GetValidator()->GetRecord();
    const DWORD first = record.GetFirstJob();

    // With nothing active the job's fields are closed; one job cannot be deleted.
    EXPECT_EQ(FormText(*form, A::kCurrentJob), "No Job selected");
    ExpectEnabled(*form, {A::kIntervalEdit, A::kFramesEdit, A::kDelete, A::kApply}, false);
    ExpectEnabled(*form, {A::kNew, A::kReport, A::kBasic}, true);
    std::vector<J*> jobs = JobForms(*form);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(FormText(*jobs[0], J::kNumber), "Job 1");

    Click(*jobs[0], J::kDefine);
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), first);
    EXPECT_EQ(FormText(*form, A::kCurrentJob), "Define Job: 1/1");
    // The viewer shows the scan regions of the job being edited, or the evaluation regions.
    using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
    // Reads the description afresh on each call, so the same lambda shows which set the viewer is
    // given before and after a click.
    const auto shownSet = [app] {
        ROISetDescription shown;
        app->GetOwnSubject().GetValue(app->GetCommonIds()[C::eROISetDesc], shown);
        return shown.id;
    };
    EXPECT_EQ(shownSet(), app->GetValidator()->GetEvaluationSetId());
    Click(*form, A::kScanROIs);
    EXPECT_EQ(Read<EPhysiology_ROIModes>(*app, E::eROIShowMode), ePhysioROIScan);
    EXPECT_EQ(shownSet(), app->GetValidator()->GetScanSetId());
    Click(*form, A::kEvaluationROIs);
    EXPECT_EQ(shownSet(), app->GetValidator()->GetEvaluationSetId());
    ExpectEnabled(*form, {A::kIntervalEdit, A::kFramesEdit}, true);
    // Delete stays closed even with a job selected, since it is the only one.
    ExpectEnabled(*form, {A::kDelete}, false);
    // Negative frames are stored as none; no frames leave no follow-up to choose.
    Type(*form, A::kFramesEdit, "-4");
    {
        // The inner block ends this access to the settings before the form is used again.
        CPhysioJobSettings job(first);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->GetFrameCount(), 0);
    }
    EXPECT_FALSE(Item(*form, A::kFollowUp)->isEnabled());

    Click(*form, A::kNew);
    // The list has gained a form, so the forms are collected anew instead of using the pointers
    // from before New.
    jobs = JobForms(*form);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(FormText(*jobs[1], J::kNumber), "Job 2");
    const DWORD second = record.GetJobs()[1];
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), second);
    EXPECT_EQ(FormText(*form, A::kCurrentJob), "Define Job: 2/2");
    EXPECT_TRUE(qobject_cast<QCheckBox*>(Item(*jobs[1], J::kDefine))->isChecked());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(Item(*jobs[0], J::kDefine))->isChecked());
    ExpectEnabled(*form, {A::kDelete, A::kFollowUp}, true);
    auto* followUp = qobject_cast<QComboBox*>(Item(*form, A::kFollowUp));
    ASSERT_NE(followUp, nullptr);
    // With two jobs there are three entries, one of which is the "No" at index 0 that is chosen
    // further down.
    EXPECT_EQ(followUp->count(), 3);
    EXPECT_EQ(followUp->currentText(), "Job 1");
    SaveScreenshot("physiology-wizard-advanced.png");

    // Choosing "No" takes the follow-up away.
    followUp->setCurrentIndex(0);
    // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so the
    // signal is sent by hand.
    emit followUp->activated(0);
    {
        CPhysioJobSettings job(second);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->GetFollowOnId(), 0u);
    }

    // Ctrl+1 selects the first job, Ctrl+9 names no job.
    CLPublisher::PublishNew(new TM_ShortCut_Message(3));
    // The published message waits in the queue, unlike a value set with Write(), so the queue is
    // drained before the result is read.
    queue->Drain();
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), first);
    CLPublisher::PublishNew(new TM_ShortCut_Message(11));
    queue->Drain();
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), first);
    Click(*jobs[1], J::kDefine);
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), second);

    // "define" on the active job leaves no job active.
    Click(*jobs[1], J::kDefine);
    EXPECT_EQ(Read<DWORD>(*app, E::eActiveSettingID), 0u);
    EXPECT_EQ(FormText(*form, A::kCurrentJob), "No Job selected");

    // "do" on the scanning job keeps it scanning.
    Click(*jobs[0], J::kDo);
    EXPECT_EQ(Read<DWORD>(*app, E::eScanningSettingID), first);
    EXPECT_EQ(FormText(*form, A::kRunningJob), "Job 1");
    Click(*jobs[0], J::kDo);
    EXPECT_EQ(Read<DWORD>(*app, E::eScanningSettingID), first);
    // A click on a checked box clears it by itself, so a box that is still checked shows that the
    // form has set it again.
    EXPECT_TRUE(qobject_cast<QCheckBox*>(Item(*jobs[0], J::kDo))->isChecked());
    Click(*form, A::kStop);
    Click(*form, A::kBasic);
    EXPECT_EQ(Step(*app), app->GetValidator()->GetStepNumber(ePhysioUserModeBasic));
    Close();
}

} // namespace

namespace {

TEST_F(PhysiologyWizardTest, TheTimeUpdateStaysOffWithoutALoadedMeasurementAndLeftCommandsRunOnce) {
    CApp_Application_Physiology* app = Open();
    ASSERT_NE(app, nullptr);
    // Calls the timer's handler directly, so that the test needs no real time to pass.
    const auto tick = [app](int times) {
        for (int i = 0; i < times; ++i)
            app->OnTimer(CApp_ApplicationFrameWnd::kTimerId);
    };
    // Without a loaded measurement the validator keeps the time update off.
    Write(*app, E::eAutoTimeUpdate, true);
    // The value was written as true and is already false again here, because the validator
    // corrects it during the update inside Write().
    EXPECT_FALSE(Read<bool>(*app, E::eAutoTimeUpdate));
    tick(6);
    EXPECT_EQ(Read<DWORD>(*app, E::eAutoTimeUpdateCounter), 0u);

    // A command neither the validator nor the scan control took is dropped once seen.
    Write(*app, E::eDoCommand, EPhysiology_Command(42));
    EXPECT_EQ(Read<EPhysiology_Command>(*app, E::eDoCommand), ePhysioCmdNone);
    Close();
}

} // namespace

namespace {

TEST_F(PhysiologyWizardTest, TriggerTextsNameTheFourLinesOfEachKind) {
    // The line's number is qualifier - base + 1, so qualifier 5 with base 4 gives "Output: 2".
    // Four lines from the base are valid: 0 to 3 for the inputs and 4 to 7 for the outputs, which
    // makes 4, -1 and 8 the cases just outside.
    const struct {
        const wchar_t* prefix;
        LONG qualifier, base;
        const char* text;
    } cases[] = {{L"Input: ", 0, 0, "Input: 1"}, {L"Input: ", 3, 0, "Input: 4"},
                 {L"Input: ", 4, 0, "none"},     {L"Output: ", 5, 4, "Output: 2"},
                 {L"Output: ", -1, 4, "none"},   {L"Output: ", 8, 4, "none"}};
    for (const auto& c : cases) {
        const CString text = A::GetTriggerText(c.prefix, L"none", c.qualifier, c.base);
        EXPECT_EQ(text.ToUtf8(), c.text) << c.qualifier;
        const LONG parsed = A::ParseTriggerText(c.prefix, text, c.base);
        // Parsing gives the qualifier back, except that "none" becomes -1 whatever qualifier it
        // came from.
        EXPECT_EQ(parsed, text == L"none" ? LONG(-1) : c.qualifier) << c.qualifier;
    }
    // A fifth line does not exist, and a text of the other kind does not match the prefix; both
    // parse as no trigger.
    EXPECT_EQ(A::ParseTriggerText(L"Input: ", L"Input: 5", 0), -1);
    EXPECT_EQ(A::ParseTriggerText(L"Input: ", L"Output: 1", 0), -1);
}

TEST_F(PhysiologyWizardTest, AnInputLineBelongsToOneJobAndNoOutputClosesTheTriggerTiming) {
    // The lines the instrument offers are set before the wizard opens, so that the boxes can be
    // filled from them.
    store.SetTriggerLists(nullptr, {eInTrigger1, eInTrigger2}, {eOutTrigger1});
    CApp_Application_Physiology* app = Open();
    ASSERT_NE(app, nullptr);
    Write(*app, E::eDoCommand, ePhysioCmdAdvanced);
    Write(*app, E::eDoCommand, ePhysioCmdNewJob);
    A* form = app->GetAdvancedForm();
    ASSERT_NE(form, nullptr);
    const std::vector<DWORD> ids = app->GetValidator()->GetRecord().GetJobs();
    ASSERT_EQ(ids.size(), 2u);
    auto* input = qobject_cast<QComboBox*>(Item(*form, A::kTriggerIn));
    auto* output = qobject_cast<QComboBox*>(Item(*form, A::kTriggerOut));
    ASSERT_TRUE(input && output);
    // Two input lines and one output line are offered, and each box has one entry more for none.
    EXPECT_EQ(input->count(), 3);
    EXPECT_EQ(output->count(), 2);
    EXPECT_EQ(output->currentText(), "No Output");
    ExpectEnabled(*form, {A::kCycleEdit, A::kOffsetEdit}, false);
    const auto choose = [](QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    // -2 marks settings that could not be opened, so that such a failure is not taken for one of
    // the lines expected below.
    const auto triggerIn = [](DWORD id) {
        CPhysioJobSettings job(id);
        return job ? job->GetTriggerIn() : LONG(-2);
    };

    // The new job is the active one, so this choice goes to the second job.
    choose(input, 1);
    EXPECT_EQ(triggerIn(ids[1]), eInTrigger1);
    Write(*app, E::eActiveSettingID, ids[0]);
    EXPECT_EQ(input->currentText(), "No Input");
    // The first job now takes the line that the second one holds, and the second has to lose it.
    choose(input, 1);
    EXPECT_EQ(triggerIn(ids[0]), eInTrigger1);
    EXPECT_EQ(triggerIn(ids[1]), eNoTrigger);

    choose(output, 1);
    ExpectEnabled(*form, {A::kCycleEdit, A::kOffsetEdit}, true);
    Type(*form, A::kCycleEdit, "-5");
    {
        CPhysioJobSettings job(ids[0]);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->GetTriggerOut(), eOutTrigger1);
        // Starts at a value that is neither the typed -5 nor the expected 0, so a call that leaves
        // it alone would be noticed.
        LONG cycle = -9;
        job->GetTriggerOutTiming(cycle);
        EXPECT_EQ(cycle, 0);
    }
    Close();
}

} // namespace
