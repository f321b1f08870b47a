// The physiology application's scan control, driven as the physiology validator drives it (validated at
// the start of every pass of the application's subject), on the landed physiology job over the
// simulated instrument's scan engine.

#include "Applications/bleachwizards/App_PhysiologyInstrument.h"
#include "Applications/bleachwizards/App_WizSubValidator_Physiology.h"
#include "Applications/bleachwizards/tests/FrapTestSupport.h"

#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "automation/reports/App_ExperimentAction.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/LSubjectValidator.h"
#include "jobs/MirellJobPhysiologie.h"
#include "jobs/ScannerInstrument.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "scanning/core/NoDetectorReason.h"
#include "scanning/engine/ScanND.h"
#include "workspace/core/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using E = SPhysiologyParamIds;
using SJobInfo = CApp_PhysiologyJobObserver::SPhysiologyJobInfo;
using EventsDescription = TCApp_ResourceManager<CApp_ExperimentActionTable>::SResourceDescription;
using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
using Control = CApp_WizSubValidator_Physio_ScanControl;

// Records what the scan control asks of the program; the physiology job is the landed one.
class FakePhysiologyInstrument : public CApp_PhysiologyInstrument {
public:
    // Sequential scanning starts switched on in this fake, so a control that turns it off makes a
    // visible difference.
    bool IsSequentialScan() const override { return sequential; }
    void EnableSequentialScan(bool on) override { sequential = on; }
    void LockSequentialScan(bool lock) override { sequentialLocked = lock; }
    bool IsScanRunning() const override { return scanRunning; }
    // The width is odd on purpose of the halving: 513 / 2 is 256 in whole numbers, which the test
    // of the default region relies on.
    void GetScanFormat(LONG& width, LONG& height) const override { width = 513, height = 256; }
    void SetScanMode(const CString& name) override { scanMode = name.ToUtf8(); }
    // The time is filled in even when the timer does not run, so a caller that ignored the return
    // value would log 12.5 and be noticed.
    bool GetElapsedScanTime(double& seconds) const override {
        seconds = elapsed;
        return timerRuns;
    }
    // Returns the same handle on each call, so a needless second job can be seen only in the
    // counter.
    int32_t CreatePhysiologyJob() override {
        ++jobsMade;
        return kHandle;
    }
    // Any handle but kHandle finds no job, as for a job that is gone.
    CMirellJobPhysiologie* FindPhysiologyJob(int32_t handle) const override {
        return handle == kHandle ? job : nullptr;
    }
    // The calls are noted as text in one list, so a test can compare their order as well as their
    // presence.
    bool SelectJob(int32_t handle) override {
        calls.push_back("select " + std::to_string(handle));
        return handle == kHandle;
    }
    bool StartCurrentJob() override {
        calls.push_back("start");
        return true;
    }
    bool IsSafetyInterlockActive() const override { return interlock; }
    // The result stands for whether a viewer exists after the new experiment; with false the
    // control must not go on to start the job.
    bool NewExperiment() override {
        calls.push_back("new experiment");
        return viewer;
    }
    CMirellExperiment* RememberActiveExperiment() override { return nullptr; }
    bool ShowLastImage(const CString& kind, const CString& measurementId, DWORD role) override {
        calls.push_back("show " + kind.ToUtf8() + " " + measurementId.ToUtf8() + " " + std::to_string(role));
        return true;
    }
    // The tests check nothing that passes through the overrides from here to RefreshViewerROISet,
    // so these just return empty answers.
    DWORD GetPhysiologyFrameCount(double&) const override { return 0; }
    void StopScanning() override {}
    void SetVirtualMode(bool, DWORD, bool) override {}
    void PublishVirtualRealAccessChanged() override {}
    CNDMultiDimImage* GetActiveImage() const override { return nullptr; }
    std::vector<CNDMultiDimImage*> FindMeasurementImages(const CString&, const CString&,
                                                         DWORD) const override {
        return {};
    }
    void RefreshViewerROISet(int32_t) override {}

    static constexpr int32_t kHandle = 5;
    // Not owned: it points to the job that is a member of the fixture.
    CMirellJobPhysiologie* job = nullptr;
    int jobsMade = 0;
    bool sequential = true, sequentialLocked = false, scanRunning = false, timerRuns = true;
    bool interlock = false, viewer = true;
    double elapsed = 12.5;
    std::string scanMode;
    std::vector<std::string> calls;
};

// The physiology validator's part: the scan control validated ahead of the wizard in every pass.
class PhysiologyValidator : public CLSubjectValidator {
public:
    // Not owned. It must be set to null before the control is destroyed, as otherwise the next
    // change of a parameter would validate a dead object; Close() takes care of that.
    Control* control = nullptr;

protected:
    // Without a control a pass does nothing, so tests can set parameters before Open() without any
    // reaction.
    void Check() override {
        if (control)
            control->Validate();
    }
};

// Drives the control through the parameters of a subject. Put() changes a parameter, the change
// runs the validator, and this validates the control, whose reactions land in the parameters, the
// fake instrument, the event table and the record. The tests read these straight after Put(), so
// they depend on the pass having finished when it returns.
class PhysiologyScanControlTest : public FrapTest {
protected:
    void SetUp() override {
        FrapTest::SetUp();
        CloseWizard();
        instrument = std::make_shared<FakePhysiologyInstrument>();
        instrument->job = &job;
        // Each request gets the same fake, so the test sees what the control did with it. The
        // lambda holds the fixture's address, which is why TearDown removes the factory.
        CApp_PhysiologyInstrument::SetFactory([this] { return instrument; });
        recordInstrument = std::make_unique<CScannerInstrument>(CScanND::GetInstance()->GetResponder());
        CVirtualScannerSettings::SetInstrument(recordInstrument.get());
        settingId = store.Create();
        // The setting scans one detector.
        CVirtualScannerSettings* setting = store.GetAt(settingId);
        // GetAt hands out a counted reference, so each successful GetAt here and in the tests is
        // matched by a Release.
        ASSERT_NE(setting, nullptr);
        setting->AddChannel(1);
        setting->SetDetectorActive(1, true);
        setting->Release();

        CApp_ExperimentActionManager::CreateInstance();
        eventsId = CApp_ExperimentActionManager::GetInstance()->RegisterName(L"events");
        // The managers are given the addresses of fixture members. TearDown has to undo this
        // before the members are destroyed.
        CApp_ExperimentActionManager::GetInstance()->SetObject(eventsId, &events);
        setId = GetROISetManager().RegisterName(L"evaluation");
        GetROISetManager().SetObject(setId, &regions);
        // A region the operator drew.
        regions.GetROIContainer().AddROI(new CROI());

        CLSubject& subject = owner.GetOwnSubject();
        // The parameter's type follows from the value passed. That is why the setting starts as
        // DWORD(0) and not as a plain 0, which would be an int and not match Value<DWORD>.
        const auto add = [&](size_t index, const wchar_t* name, const auto& value) {
            ids[index] = subject.AddParamTyped(name, value);
        };
        add(E::eDoCommand, L"DoCommand", ePhysioCmdNone);
        add(E::eCurrentMeasurementID, L"CurrentMeasurementID", CString());
        add(E::eIsJobRunning, L"IsJobRunning", false);
        add(E::eShowChartView, L"ShowChartView", false);
        add(E::ePhysiologyJobInfo, L"PhysiologyJobInfo", SJobInfo{});
        add(E::eExperimentActionDescription, L"ExperimentActionDescription", EventsDescription{eventsId, 1});
        add(E::eScanningSettingID, L"ScanningSettingID", DWORD(0));
        add(E::eQuantificationROISetDesc, L"QuantificationROISetDesc", ROISetDescription{setId, 0});
        add(E::eUserMode, L"UserMode", ePhysioUserModeBasic);
        // Set last, so that no pass runs while some of the parameter ids are still unfilled.
        ASSERT_TRUE(owner.GetOwnChangeManager().SetValidator(&validator));
    }
    void TearDown() override {
        // The control goes first because it works with the subject, the instrument and the
        // registered tables that are withdrawn below.
        Close();
        owner.GetOwnChangeManager().SetValidator(nullptr);
        // The manager lets go of the region set before its name is unregistered, since the set is
        // a member and not the manager's to keep.
        GetROISetManager().SetObject(setId, nullptr);
        GetROISetManager().Unregister(setId);
        CApp_ExperimentActionManager::ReleaseInstance();
        CVirtualScannerSettings::SetInstrument(nullptr);
        CApp_PhysiologyInstrument::SetFactory(nullptr);
        FrapTest::TearDown();
    }
    // Made and initialised as the physiology validator makes it.
    Control& Open() {
        // Close an earlier control before calling this again. The assignment builds the new
        // control first and destroys the old one afterwards, and the end of a control lifts the
        // lock on sequential scanning that the new one has just set.
        control = std::make_unique<Control>(0, ids, physiology);
        EXPECT_TRUE(control->Attach(&owner.GetOwnSubject()));
        EXPECT_TRUE(control->Initialise());
        // The validator learns of the control only once it is attached and initialised, so no pass
        // validates it half set up.
        validator.control = control.get();
        return *control;
    }
    void Close() {
        // Order matters: the validator's pointer is cleared while the control still exists.
        validator.control = nullptr;
        control.reset();
    }
    template <typename T> void Put(size_t index, const T& value) {
        owner.GetFullAccess()->SetValue(ids[index], value);
    }
    // If the parameter can't be read, the test fails with the index and gets a default value, so
    // the checks after it still run.
    template <typename T> T Value(size_t index) {
        T value{};
        EXPECT_TRUE(owner.GetOwnSubject().GetValue(ids[index], value)) << index;
        return value;
    }
    // Acts as the job observer by publishing one job report. The two times differ, 3.25 and 8.5,
    // so the logged event reveals which of them the control used. A setting of 0 means that no
    // setting is being run.
    void Report(int32_t state, DWORD setting, uint32_t counter = 40) {
        SJobInfo info;
        info.state = state;
        info.currentJob = setting;
        info.frameCount = counter;
        info.progress1 = 3.25;
        info.elapsedTime = 8.5;
        Put(E::ePhysiologyJobInfo, info);
    }
    // "text kind time" of each logged event.
    std::vector<std::string> Events() const {
        std::vector<std::string> logged;
        for (int32_t i = 0; i < events.GetCount(); ++i) {
            const CApp_ExperimentAction& event = events.GetAt(i);
            char time[32];
            std::snprintf(time, sizeof time, "%.2f", event.m_time);
            logged.push_back(event.m_name.ToUtf8() + " " + std::to_string(event.m_type) + " " + time);
        }
        return logged;
    }
    // Choosing a setting is what starts a run; there is no separate start command. Parameters that
    // influence the start must therefore be put beforehand.
    void StartRun() {
        Open();
        Put(E::eScanningSettingID, settingId);
        ASSERT_TRUE(control->IsStarted());
    }

    std::shared_ptr<FakePhysiologyInstrument> instrument;
    std::unique_ptr<CScannerInstrument> recordInstrument;
    CVirtualScannerSettingsStore store;
    DWORD settingId = 0;
    // Carries the handle that the fake hands out, so selecting and finding the job agree.
    CMirellJobPhysiologie job{FakePhysiologyInstrument::kHandle};
    CApp_ExperimentActionTable events;
    int32_t eventsId = 0;
    CApp_ROISet regions{L"evaluation", 0};
    int32_t setId = 0;
    CLSubjectOwner owner{true};
    PhysiologyValidator validator;
    SPhysiologyParamIds ids;
    // Outlives the controls that Open() and Close() make, which is how a later control finds the
    // job handle of an earlier one.
    CApp_PersistentInformation_Physiology physiology{L"Physiology"};
    std::unique_ptr<Control> control;
};

TEST_F(PhysiologyScanControlTest, ChoosingASettingRunsANewExperimentAndStartsTheJob) {
    Open();
    EXPECT_EQ(physiology.jobHandle, FakePhysiologyInstrument::kHandle);
    EXPECT_EQ(control->GetJob(), &job);
    // This count and the event below are leftovers of an earlier run; the start has to reset the
    // count to -1 and empty the table.
    physiology.pausedAtCount = 17;
    events.Add(CApp_ExperimentAction{});
    Put(E::eScanningSettingID, settingId);

    EXPECT_TRUE(control->IsStarted());
    EXPECT_TRUE(Value<bool>(E::eIsJobRunning));
    EXPECT_TRUE(Value<bool>(E::eShowChartView));
    EXPECT_FALSE(Value<CString>(E::eCurrentMeasurementID).IsEmpty());
    EXPECT_EQ(instrument->scanMode, "xyt");
    // The order is part of the check: the experiment exists before the job is selected, and the
    // job is selected before it starts.
    EXPECT_EQ(instrument->calls, (std::vector<std::string>{"new experiment", "select 5", "start"}));
    EXPECT_EQ(job.GetCurrentRecord(), settingId);
    EXPECT_EQ(physiology.pausedAtCount, -1);
    EXPECT_TRUE(Events().empty()) << "a new run starts a new event list";
    EXPECT_TRUE(TakeBoxes().empty());

    // A second control of the same record finds the job again.
    Close();
    Open();
    // The second control took the handle from the record, so no further job was made.
    EXPECT_EQ(instrument->jobsMade, 1);
}

TEST_F(PhysiologyScanControlTest, WithAScanRunningTheChoiceIsUndoneAndExplained) {
    Open();
    instrument->scanRunning = true;
    Put(E::eScanningSettingID, settingId);
    EXPECT_FALSE(control->IsStarted());
    // An undone choice sets the parameter back to 0. That matters to the user as well as to the
    // test: choosing the same setting again is then a change and is acted upon.
    EXPECT_EQ(Value<DWORD>(E::eScanningSettingID), 0u);
    EXPECT_FALSE(Value<bool>(E::eIsJobRunning));
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Control::kScanRunningText});
    EXPECT_TRUE(instrument->calls.empty());

    // No viewer after the new experiment: nothing starts, nothing is said.
    instrument->scanRunning = false;
    instrument->viewer = false;
    Put(E::eScanningSettingID, settingId);
    EXPECT_FALSE(control->IsStarted());
    EXPECT_FALSE(Value<bool>(E::eIsJobRunning));
    // This single entry comes from the second attempt. The first was refused before an experiment
    // was made, and the second stopped before the job was selected.
    EXPECT_EQ(instrument->calls, std::vector<std::string>{"new experiment"});
    EXPECT_TRUE(TakeBoxes().empty());
}

// A setting without an active detector would keep the measurement paused with nothing to record: the
// choice is undone before any experiment is made, and the box says why, as a greyed scan button does.
TEST_F(PhysiologyScanControlTest, ASettingWithoutAnActiveDetectorIsRefusedBeforeAnExperimentIsMade) {
    CVirtualScannerSettings* setting = store.GetAt(settingId);
    ASSERT_NE(setting, nullptr);
    // Done before Open() on the stored setting itself, so the control finds it without an active
    // detector when it is chosen.
    setting->SetDetectorActive(1, false);
    setting->Release();
    Open();
    Put(E::eScanningSettingID, settingId);
    EXPECT_FALSE(control->IsStarted());
    EXPECT_EQ(Value<DWORD>(E::eScanningSettingID), 0u);
    EXPECT_FALSE(Value<bool>(E::eIsJobRunning));
    EXPECT_TRUE(instrument->calls.empty());
    const std::vector<std::wstring> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Searches for the reason instead of comparing the whole text, as the box may say more around
    // it.
    EXPECT_NE(boxes[0].find(kNoActiveDetectorReason), std::wstring::npos);
}

TEST_F(PhysiologyScanControlTest, AnActiveSafetyInterlockIsShownAndTheJobStartsAllTheSame) {
    instrument->interlock = true;
    StartRun();
    // The interlock is only reported. Unlike a running scan it does not undo the choice, so the
    // start still follows as the last call.
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Control::kSafetyInterlockText});
    EXPECT_EQ(instrument->calls.back(), "start");
    EXPECT_TRUE(Value<bool>(E::eIsJobRunning));
}

TEST_F(PhysiologyScanControlTest, JobReportsAreLoggedWithTheirKindsAndTimes) {
    // A report present before the control began is not logged.
    Report(4, settingId);
    StartRun();
    EXPECT_TRUE(Events().empty());
    // Each entry reads as name, event kind and time. The kind is not the state number: state 1 is
    // logged as kind 3, for example. States 2 and 6 are logged with the elapsed time 8.50, the
    // other four with the progress time 3.25.
    const struct {
        int32_t state;
        const char* logged;
    } reports[] = {
        {1, "Pause 3 3.25"},
        {2, "Change 1 8.50"},
        {3, "Error Pause 4 3.25"},
        {4, "Stop 2 3.25"},
        {5, "Waiting for trigger 6 3.25"},
        {6, "End of Pause 5 8.50"},
    };
    // The counter is raised before each report, so the six reports carry 41 to 46.
    uint32_t counter = 40;
    for (const auto& report : reports) {
        Report(report.state, settingId, ++counter);
        ASSERT_FALSE(Events().empty()) << report.state;
        EXPECT_EQ(Events().back(), report.logged);
        EXPECT_EQ(Value<DWORD>(E::eScanningSettingID), settingId);
    }
    EXPECT_EQ(Events().size(), std::size(reports));
    // The description's stamp follows the table's change count, so whoever watches the parameter
    // notices that events were added.
    EXPECT_EQ(Value<EventsDescription>(E::eExperimentActionDescription).stamp,
              uint32_t(events.GetChangeCount()));
    // The pauses keep their counter in the record.
    EXPECT_EQ(physiology.pausedAtCount, 43);
    // The stop shows the measurement's last image.
    const std::string shown = "show Physiology " + Value<CString>(E::eCurrentMeasurementID).ToUtf8() + " 1";
    // Exactly one call is expected, so the other five reports must not bring up the image.
    EXPECT_EQ(std::count(instrument->calls.begin(), instrument->calls.end(), shown), 1);

    // A report without a setting ends the run but leaves "IsJobRunning" to the job observer.
    Report(2, 0);
    EXPECT_FALSE(control->IsStarted());
    EXPECT_EQ(Value<DWORD>(E::eScanningSettingID), 0u);
    EXPECT_TRUE(Value<bool>(E::eIsJobRunning));
}

TEST_F(PhysiologyScanControlTest, TheCommandsItOwnsAreClearedAndTheOthersStay) {
    StartRun();
    // The command is reset to none within the same pass, so the same command can be given again as
    // a new change. The logged time 12.50 is the fake's elapsed scan time.
    Put(E::eDoCommand, ePhysioCmdUserInput);
    EXPECT_EQ(Value<EPhysiology_Command>(E::eDoCommand), ePhysioCmdNone);
    EXPECT_EQ(Events(), std::vector<std::string>{"User Input 7 12.50"});
    // Without the scan timer nothing is logged.
    instrument->timerRuns = false;
    Put(E::eDoCommand, ePhysioCmdUserInput);
    EXPECT_EQ(Events().size(), 1u);

    Put(E::eDoCommand, ePhysioCmdApplyHardwareToJob);
    EXPECT_EQ(Value<EPhysiology_Command>(E::eDoCommand), ePhysioCmdNone);
    // A command the control does not own must stay for whoever handles it, so the test clears it
    // by hand afterwards.
    Put(E::eDoCommand, ePhysioCmdNewJob);
    EXPECT_EQ(Value<EPhysiology_Command>(E::eDoCommand), ePhysioCmdNewJob);
    Put(E::eDoCommand, ePhysioCmdNone);

    physiology.pausedAtCount = 9;
    // A stop by command also ends "IsJobRunning" and forgets the paused count, whereas a job
    // report without a setting leaves the flag set.
    Put(E::eDoCommand, ePhysioCmdStop);
    EXPECT_EQ(Value<EPhysiology_Command>(E::eDoCommand), ePhysioCmdNone);
    EXPECT_FALSE(control->IsStarted());
    EXPECT_FALSE(Value<bool>(E::eIsJobRunning));
    EXPECT_EQ(physiology.pausedAtCount, -1);
}

TEST_F(PhysiologyScanControlTest, ABasicRunTakesTheSettingWithoutFramesRegionScanOrTriggers) {
    // The advanced round comes first and shows that the values survive a start; the basic round
    // then shows them being removed. They are set anew in each round, so neither depends on what
    // the other left.
    for (const EPhysiology_UserMode mode : {ePhysioUserModeAdvanced, ePhysioUserModeBasic}) {
        CVirtualScannerSettings* setting = store.GetAt(settingId);
        ASSERT_NE(setting, nullptr);
        setting->SetFrameCount(25);
        setting->EnableRoiScan(true);
        setting->SetTriggerIn(2);
        setting->SetTriggerOut(5);
        Put(E::eUserMode, mode);
        StartRun();
        const bool basic = mode == ePhysioUserModeBasic;
        // A basic run changes the stored setting itself: 25 frames become 0, region scanning goes
        // off and both triggers become -1. The checks therefore read the same object that was
        // filled above.
        EXPECT_EQ(setting->GetFrameCount(), basic ? 0 : 25) << mode;
        EXPECT_EQ(setting->IsRoiScan(), !basic) << mode;
        EXPECT_EQ(setting->GetTriggerIn(), basic ? -1 : 2) << mode;
        EXPECT_EQ(setting->GetTriggerOut(), basic ? -1 : 5) << mode;
        setting->Release();
        Close();
        // Back to 0 while no control is listening, so that the next round's choice of the same
        // setting counts as a change and starts a run.
        Put(E::eScanningSettingID, DWORD(0));
    }
}

// With no region drawn, Start says so first: Cancel leaves everything unstarted for the regions to be
// drawn, OK charts a green square over the middle of the format.
TEST_F(PhysiologyScanControlTest, AnEmptyEvaluationSetIsToldAndThenGetsAGreenSquareOverHalfTheFormat) {
    CROIContainer& container = regions.GetROIContainer();
    container.DeleteAllROIs();
    Open();
    // The answer is prepared in advance because the box comes up and is answered inside the Put()
    // below.
    boxes.Answer(kMessageBoxSecondButton);
    Put(E::eScanningSettingID, settingId);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Control::kNoRegionText});
    EXPECT_FALSE(control->IsStarted());
    EXPECT_EQ(Value<DWORD>(E::eScanningSettingID), 0u);
    EXPECT_FALSE(Value<bool>(E::eIsJobRunning));
    EXPECT_TRUE(instrument->calls.empty()) << "no new experiment";
    EXPECT_EQ(container.GetROICount(), 0);

    boxes.Answer(kMessageBoxFirstButton);
    // The cancelled attempt had reset the setting to 0, so this is a fresh choice and the question
    // is asked once more.
    Put(E::eScanningSettingID, settingId);
    ASSERT_TRUE(control->IsStarted());
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{Control::kNoRegionText});
    ASSERT_EQ(container.GetROICount(), 1);
    CROI* square = container.GetROIs()->GetHead();
    ASSERT_NE(square, nullptr);
    // A COLORREF keeps red in the lowest byte and green in the next, so 0xFF00 is pure green.
    EXPECT_EQ(square->GetColour(), COLORREF(0xFF00));
    // The translation is the centre of the region. For the format of 513 by 256, halved in whole
    // numbers, it is (256, 128), and the size is half the format too, 256 by 128. The shape is
    // thus as wide as the format demands and not truly square.
    EXPECT_DOUBLE_EQ(square->GetTranslation()[0], 256.0);
    EXPECT_DOUBLE_EQ(square->GetTranslation()[1], 128.0);
    EXPECT_DOUBLE_EQ(square->GetSize()[0], 256.0);
    EXPECT_DOUBLE_EQ(square->GetSize()[1], 128.0);
    // A set with regions keeps them as they are.
    control->StopPhysiologyJob();
    // Called directly after the stop, with one region in the set: a second one must not be added.
    control->EnsureQuantificationROI();
    EXPECT_EQ(container.GetROICount(), 1);
}

TEST_F(PhysiologyScanControlTest, SequentialScanningIsOffAndBlockedWhileTheControlLives) {
    Open();
    EXPECT_FALSE(instrument->sequential);
    EXPECT_TRUE(instrument->sequentialLocked);
    // Only the lock is tied to the control's life; whether sequential scanning is switched on
    // again is not checked here.
    Close();
    EXPECT_FALSE(instrument->sequentialLocked);
}

} // namespace
