/*
 * Runs scan, setting, shutter, filter and detector commands on a simulated instrument and checks
 * the state they leave, the message boxes shown and the macro lines recorded. The base fixture
 * brings up the application model with its queue and recorder, and derived fixtures add devices
 * beforehand. The test's thread acts as the GUI thread, so messages of a running scan arrive while
 * a test drains the queue. To wait for a scan, a test has `finished` false, calls
 * PrepareWaitForScanEnd, runs the command and drains until ScanEnded. TearDown lets the engine
 * fall idle before it takes anything apart.
 */
#include "Applications/core/GloWait.h"
#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/core/AotfModelFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelSignal.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "commands/cmd/DetectorCommands.h"
#include "commands/cmd/ObjectiveCommands.h"
#include "commands/cmd/OpticsCommands.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/cmd/SequentialCommands.h"
#include "commands/cmd/SettingsMaskCommands.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "devices/framework/PollThread.h"
#include "devices/framework/testing/ManualPollClock.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Slot.h"
#include "devices/logical/Turret.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/LSubscriber.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "render3d/core/RoiZoomIn.h"
#include "roi/core/tests/ROIFixtures.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The bus messages of the long-wait state, in the order published.
class CWaitLog : public CLSubscriber {
public:
    // Subscribed from construction to destruction, so a test makes the log before the command it
    // watches and sees nothing of earlier waits.
    CWaitLog() { Subscribe(typeid(TM_GLO_Wait), 0); }
    ~CWaitLog() override { Unsubscribe(typeid(TM_GLO_Wait)); }
    void OnMessage(CLSubscriptive* message) override {
        // The downcast holds because this object subscribes to TM_GLO_Wait and to no other type. A
        // complete wait leaves true followed by false.
        states.push_back(static_cast<TM_GLO_Wait*>(message)->IsWait());
    }
    std::vector<bool> states;
};

// The real root with its hardware, job list and scanner models on the simulated instrument; the test's
// thread is the GUI thread and drains its queue; the command logic records into a list.
class ScanCommandsOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    ScanCommandsOnInstrumentTest() : SimulatedInstrumentTest(u"Quorvel") {}
    // The order matters: the devices go into the tree, and the queue, dispatcher and recorder are
    // in place, before Initialize brings the instrument up and the application model starts on it.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        RegisterMirellTypeLibrary();
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
        // Called from here and not from a constructor, so that the override of the derived fixture
        // runs and finds its own members, such as a poll clock, already built.
        AddDevices();
        platform::GuiQueue::SetMain(queue);
        CCommandDispatcher::Register(&dispatcher);
        // The recorder captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        CCommandLogic::SetMacroRecorder([this](const CString& line) {
            lines.push_back(line.ToUtf8());
            return true;
        });
        // Recording is already on while the models start. They record nothing themselves: tests
        // compare the whole of `lines` right after their first command.
        CCommandLogic::GetInstance()->StartRecording();
        Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        app->GetScanner()->Initialize();
    }
    void TearDown() override {
        // The engine's thread may be sending to this thread: it ends only once no scan runs and no
        // sender waits.
        if (Scanner().IsScanRunning())
            Scanner().StopScanning(false);
        // Both conditions are needed, because the job list can still be busy when the scanner has
        // stopped. EXPECT and not ASSERT: an ASSERT that failed would return from here and leave
        // the global registrations below in place.
        EXPECT_TRUE(DrainUntil([this] { return !Scanner().IsScanRunning() && !Jobs().IsBusy(); }));
        // Closed only after the drain, which still needs the queue to deliver messages.
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        // From here on nothing global refers to this fixture's `lines`. The dispatcher and the
        // queue, which are members or owned by members, are taken out of their global places next
        // for the same reason.
        CCommandLogic::SetMacroRecorder({});
        CCommandDispatcher::Register(nullptr);
        platform::GuiQueue::SetMain(nullptr);
        CDBLookUpTables::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    // Devices a test adds to the tree before it comes up.
    virtual void AddDevices() {}

    // This and the next accessor dereference `app`, which SetUp sets only after AddDevices has
    // run, so an AddDevices override must not use them.
    CModelScanner& Scanner() { return *app->GetScanner(); }
    CModelJobs& Jobs() { return *app->GetJobs(); }
    CCommandLogic& Logic() { return *GetCommandLogic(); }
    // Delivers the GUI queue until the condition holds; false after 20 s.
    static bool DrainUntil(const std::function<bool()>& done) {
        // Slices well beyond the job list's own wait of up to 100 ms, so that each one also delivers.
        for (int slice = 0; slice < 20; ++slice)
            if (platform::DeliverMessagesUntil(done, 1s))
                return true;
        return false;
    }
    // Runs the command through the logic, keeping it for the test.
    template <class Command> Command* Run(Command* command) {
        // Execute leaves the caller's reference alone, so the test can still question the command
        // afterwards and has to release it. ExecuteAndRelease gives that reference up, and the
        // pointer is not to be used after it.
        Logic().Execute(command);
        return command;
    }
    bool ScanEnded() {
        // Latches the end of the job: once WaitForFinished has returned true it is not asked
        // again, while the scanner is asked anew on each call. A test that scans twice must set
        // `finished` back to false, or the end of the first scan would count for the second.
        finished = finished || Jobs().WaitForFinished();
        return finished && !Scanner().IsScanRunning();
    }
    // An error pointer that holds no message gives 0, so that a comparison with an expected code
    // fails instead of dereferencing nothing.
    static DWORD CodeOf(const CLErrorPtr& error) { return error.GetMessage() ? error->GetCode() : 0; }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CCommandDispatcher dispatcher;
    CModelApplication* app = nullptr;
    std::vector<std::string> lines;
    bool finished = false;
};

TEST_F(ScanCommandsOnInstrumentTest, ASingleScanWithNoWindowOpenScansIntoANewExperiment) {
    ASSERT_EQ(app->GetImageViewer(), nullptr);
    Scanner().PrepareWaitForScanEnd();
    auto* single = Run(new CCmdScanSingle);
    // Compared before the queue is drained: both lines are written when the scan is started, not
    // when it ends, and the new experiment comes first so that a replayed macro has somewhere to
    // scan into.
    EXPECT_EQ(lines, (std::vector<std::string>{"\tExperiments.Add", "\tScanner.StartSingleScan true"}));
    ASSERT_NE(Jobs().GetCurrentJob(), nullptr);
    EXPECT_EQ(Jobs().GetCurrentJob()->GetKindName().GetString(), std::wstring(L"JOB_SCAN_SINGLE"));
    ASSERT_TRUE(DrainUntil([this] { return ScanEnded(); }));

    // The command remembers the experiment it scanned into, which is why it was started with Run
    // and is released only at the end of the test.
    CModelExperiment* experiment = single->GetScannedExperiment();
    ASSERT_NE(experiment, nullptr);
    EXPECT_EQ(experiment, app->GetExperiments()->GetExperiment(0));
    ASSERT_EQ(experiment->GetImageCollection()->GetCount(), 1);
    CModelImageViewer* viewer = dynamic_cast<CModelViews*>(experiment->GetWindows())->GetWindow(0);
    ASSERT_NE(viewer, nullptr);
    CNDAImage* shown = viewer->GetImage();
    ASSERT_NE(shown, nullptr);
    const CNDMultiDimImage* image = shown->AsMultiDimImage();
    ASSERT_NE(image, nullptr);
    // Compares pointers: the window shows the very image held by the experiment's collection, not
    // a copy of it.
    EXPECT_EQ(image, experiment->GetImageCollection()->GetAt(0));
    EXPECT_FALSE(Samples(*image).empty());
    EXPECT_TRUE(boxes.Shown().empty());
    single->Release();
}

TEST_F(ScanCommandsOnInstrumentTest, AnImageMarkedForOverwritingGivesWayToTheNextScan) {
    // One complete single scan, with the wait state reset first so that it can be called
    // repeatedly; false means that the scan did not end in time.
    const auto scanOnce = [this] {
        finished = false;
        Scanner().PrepareWaitForScanEnd();
        Logic().ExecuteAndRelease(new CCmdScanSingle);
        return DrainUntil([this] { return ScanEnded(); });
    };
    ASSERT_TRUE(scanOnce());
    CModelExperiment& experiment = *app->GetExperiments()->GetExperiment(0);
    ASSERT_TRUE(scanOnce());
    ASSERT_EQ(experiment.GetImageCollection()->GetCount(), 2); // unmarked: kept beside the new scan

    auto* marked = dynamic_cast<CNDMultiDimImage*>(app->GetImageViewer()->GetImage());
    ASSERT_NE(marked, nullptr);
    marked->SetOverwriteMark(true);
    // The name is kept because the image itself may be gone after the next scan, when `marked`
    // must no longer be used.
    const CString markedName = marked->GetName();
    ASSERT_TRUE(scanOnce());
    const CNDImageCollection& images = *experiment.GetImageCollection();
    // Two images and not three: the new scan adds one and the marked one goes. The count does not
    // tell which image went, so the names are compared as well.
    ASSERT_EQ(images.GetCount(), 2);
    for (int32_t i = 0; i < images.GetCount(); ++i)
        EXPECT_NE(images.GetAt(i)->GetName(), markedName);
}

TEST_F(ScanCommandsOnInstrumentTest, AScanCommandMadeWhileAContinuousScanRunsStopsIt) {
    // A continuous scan does not end by itself, so no end is awaited here. The reference is given
    // up while the scan goes on.
    ReleaseCommand(Run(new CCmdScanCont));
    // The next command stops a scan only if one is running, so the test waits until the scanner
    // reports it.
    ASSERT_TRUE(DrainUntil([this] { return Scanner().IsScanning() == 1; }));
    CCmdScanCont cont;
    // This object has not been executed, yet it reports itself checked: the answer comes from the
    // state of the scanner and not from the command.
    EXPECT_TRUE(cont.IsChecked(nullptr));
    lines.clear();

    Logic().ExecuteAndRelease(new CCmdScanSingle);
    // The command is a single scan but records what it did. Neither a start line nor an
    // Experiments.Add may appear.
    EXPECT_EQ(lines, std::vector<std::string>{"\tScanner.StopScan"});
    EXPECT_TRUE(DrainUntil([this] { return !Scanner().IsScanRunning() && !Jobs().IsBusy(); }));
    EXPECT_EQ(app->GetExperiments()->GetChildCount(), 1); // the stop made no experiment
}

class InterlockedScanTest : public ScanCommandsOnInstrumentTest {
protected:
    // The interlock is active before the instrument comes up and stays so for both scans.
    void AddDevices() override { controller->SetInterlockActive(true); }
};

TEST_F(InterlockedScanTest, TheInterlockWarnsOnceForEachScanAndTheScanStillStarts) {
    for (int scan = 1; scan <= 2; ++scan) {
        finished = false;
        Scanner().PrepareWaitForScanEnd();
        Logic().ExecuteAndRelease(new CCmdScanSingle);
        ASSERT_TRUE(DrainUntil([this] { return ScanEnded(); }));
        const auto shown = boxes.Shown();
        // boxes.Shown() keeps the boxes of the whole test, so after scan 1 it holds one and after
        // scan 2 two. A second warning for one scan, or a warning left out the second time, breaks
        // the count.
        ASSERT_EQ(shown.size(), size_t(scan));
        EXPECT_EQ(shown.back().style, UINT(MB_OK | MB_ICONWARNING));
        EXPECT_EQ(shown.back().text, std::wstring(L"Safety Interlock activated - no laser light.\n\nPlease "
                                                  L"check position of safety interlock, e.g. microscope tube "
                                                  L"exit."));
        // Both scans land in the same experiment and their images are kept, so the count of images
        // equals the number of the scan.
        EXPECT_EQ(app->GetExperiments()->GetExperiment(0)->GetImageCollection()->GetCount(), scan);
    }
}

TEST_F(ScanCommandsOnInstrumentTest, TheAutomaticGainRunsTheAutoGainJobAndThenScansOnce) {
    auto* autoGain = Run(new CCmdScanAutoGain);
    ASSERT_NE(Jobs().GetCurrentJob(), nullptr);
    EXPECT_EQ(Jobs().GetCurrentJob()->GetKindName().GetString(), std::wstring(L"JOB_AUTOGAIN"));
    // The done flag is needed beside the two idle checks: the run consists of two scans, and an
    // idle moment between them would otherwise pass for its end.
    ASSERT_TRUE(DrainUntil(
        [this] { return Scanner().IsAutoGainDone() && !Jobs().IsBusy() && !Scanner().IsScanRunning(); }));
    CModelExperiment* experiment = autoGain->GetScannedExperiment();
    ASSERT_NE(experiment, nullptr);
    // The reduced scan that finds the gain, then the scan with it.
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), 2);
    EXPECT_FALSE(CCmdScanAutoGain().CanExecute(nullptr) && Scanner().IsScanRunning());
    autoGain->Release();
}

TEST_F(ScanCommandsOnInstrumentTest, TheSpectrumAnalyserCreatesItsJobOnce) {
    for (int run = 0; run < 2; ++run) {
        // A new command object on each round, so a job found again on the second round was found
        // in the job list and not remembered by the command.
        CCmdSpectrumAnalyser analyser;
        analyser.Execute(false);
        DrainUntil([this] { return !Jobs().IsBusy() && !Scanner().IsScanRunning(); });
    }
    CMirellJob* job = Jobs().FindJobByDisplayName(L"SpectrumAnalyser");
    ASSERT_NE(job, nullptr);
    // The job made by the first run has the number 5. A second creation would add another one
    // after it, so an empty number 6 shows that the second run used the existing job.
    EXPECT_EQ(job, Jobs().FindJob(5));
    EXPECT_EQ(Jobs().FindJob(6), nullptr);
}

TEST_F(ScanCommandsOnInstrumentTest, ErrorsReachTheLogicOrAreShownByTheCommand) {
    // A direction the scanner refuses reaches the command logic and is not recorded.
    try {
        Logic().ExecuteAndRelease(new CCmdSetScanDi(3));
        ADD_FAILURE() << "direction 3 was taken";
    } catch (const CLErrorPtr& error) {
        // The exception passes out through the command logic to the caller, in contrast to the
        // scan mode below, whose command catches the error and shows a box.
        EXPECT_EQ(CodeOf(error), DWORD(0x20005202));
    }
    // A scan mode the settings refuse is shown by the command itself, which is then not recorded.
    const CString mode = Scanner().GetScanMode();
    Logic().ExecuteAndRelease(new CCmdSetScanMode(L"no such mode"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].style, UINT(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(Scanner().GetScanMode(), mode);
    // The list has not been cleared since SetUp, so this covers the refused direction as well as
    // the refused mode.
    EXPECT_TRUE(lines.empty());

    // The job command runs only on an empty job list, and names a job it cannot find.
    CCmdJob collection(L"JOB_COLLECTION", L"theCollJob");
    // The instrument comes up with jobs in its list, so the command is disabled until they are
    // deleted.
    EXPECT_FALSE(collection.CanExecute(nullptr));
    ASSERT_TRUE(Jobs().DeleteAllJobs());
    EXPECT_TRUE(collection.CanExecute(nullptr));
    try {
        // Executed directly, so the exception comes from the command itself.
        collection.Execute(false);
        ADD_FAILURE() << "a missing job was started";
    } catch (const CLErrorPtr& error) {
        EXPECT_NE(error->GetText().Find(L"JOB_COLLECTION"), -1) << error->GetText().ToUtf8();
    }
    // A scan command with no job to select shows the error naming it and starts nothing.
    Logic().ExecuteAndRelease(new CCmdScanSeries);
    // Box 0 is the one for the refused scan mode, so the message about the missing job is at index
    // 1.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_NE(boxes.Shown()[1].text.find(L"JOB_SCAN_SERIES"), std::wstring::npos);
    EXPECT_FALSE(Jobs().IsBusy());
    // The failed start must leave no empty experiment behind, and no Experiments.Add line either.
    EXPECT_EQ(app->GetExperiments()->GetChildCount(), 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ScanCommandsOnInstrumentTest, WithoutAStandTheObjectiveCommandsFailOrStayDisabled) {
    try {
        Logic().ExecuteAndRelease(new CCmdSetActiveObjectiveSlot(0, true));
        ADD_FAILURE() << "a slot was selected without a stand";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(CodeOf(error), DWORD(0x20002103));
    }
    CCmdSetParfocality parfocality(1, 0, true);
    // Asked and not executed: this command is disabled without a stand, while the slot command
    // above is let through and fails with an error.
    EXPECT_FALSE(parfocality.CanExecute(nullptr));
    EXPECT_TRUE(lines.empty());
}

TEST_F(ScanCommandsOnInstrumentTest, TheSeriesScanStoresItsStartTimeForTheEngine) {
    *Scanner().GetScanStartCounter() = 0;
    // The command stores raw steady_clock ticks, so the test takes its bounds from the same clock
    // without converting units. The counter was zeroed first, so a value left unset would fall
    // below `before`.
    const int64_t before = std::chrono::steady_clock::now().time_since_epoch().count();
    Logic().ExecuteAndRelease(new CCmdScanSeries);
    // Read as soon as the command returns, before any queue is drained: the time has to be in
    // place when the scan starts. The scan may still run when the test ends, and TearDown stops
    // it.
    const int64_t stored = *Scanner().GetScanStartCounter();
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, std::chrono::steady_clock::now().time_since_epoch().count());
    // Only the last line is compared, because with no window open the scan also records the
    // experiment it adds.
    EXPECT_EQ(lines.back(), "\tScanner.StartSeriesScan true");
}

TEST_F(ScanCommandsOnInstrumentTest, ScanSettingAndMaskCommandsChangeTheScanner) {
    // The group is switched on first, so that switching it off below is a real change whatever the
    // initial state of the mask.
    Logic().ExecuteAndRelease(new CCmdSetInstrumentSettingsMaskApply(4000, 1));
    EXPECT_TRUE(Scanner().GetApplySetting().IsGroupSet(4000));
    lines.clear();
    Logic().ExecuteAndRelease(new CCmdSetInstrumentSettingsMaskApply(4000, 0));
    EXPECT_FALSE(Scanner().GetApplySetting().IsGroupSet(4000));
    EXPECT_EQ(lines,
              std::vector<std::string>{"\t' SetInstrumentSettingsMaskApply:m_dwData->4000 m_bEnable->0"});
    Logic().ExecuteAndRelease(new CCmdSetInstrumentSettingsMaskTimeLapse(4000, 0));
    EXPECT_FALSE(Scanner().GetTimeLapseSetting().IsGroupSet(4000));

    CCmdSetCareAspect care(false);
    // ExecuteAndRelease gives up a reference to what it is handed, so a command on the stack is
    // passed as a clone and not by its own address.
    Logic().ExecuteAndRelease(care.Clone());
    EXPECT_FALSE(Scanner().GetCareAspect());
    Logic().ExecuteAndRelease(new CCmdSetOversamplingStepSizer(3.5f));
    EXPECT_FLOAT_EQ(Scanner().GetOversamplingStepSizer(), 3.5f);
    // Direction 2 is taken, whereas the error test above shows that 3 is refused.
    Logic().ExecuteAndRelease(new CCmdSetScanDi(2));
    EXPECT_EQ(Scanner().GetScanDirection(), 2);
}

TEST_F(ScanCommandsOnInstrumentTest, TheMarkedRectangleZoomsTheNextScanInAndUndoGoesBack) {
    Scanner().SetScanMode(L"xyz");
    Scanner().SetScanFormat(512, 512);
    // GetZoom returns the number of a zoom setting, which GetZoomValue turns into the factor. The
    // magnification is compared by factor further down, and the undo by this number.
    const LONG zoomBefore = Scanner().GetZoom();
    CCmdUndoZoomIn undo;
    // Nothing has been zoomed yet, so there is nothing to go back to. The same stack object is
    // asked again later, since the answer follows the scanner's state.
    EXPECT_FALSE(undo.CanExecute(nullptr));
    CCmdEnableZoomIn on(true);
    ASSERT_TRUE(on.CanExecute(nullptr));
    Logic().ExecuteAndRelease(on.Clone());
    EXPECT_TRUE(on.IsChecked(nullptr));

    // What the image window hands over when the operator has drawn the rectangle.
    CRoiZoomInContainer& marked = Scanner().GetZoomInRecord();
    auto* rectangle = new CROIZoomIn;
    // The helper builds an ordinary polygon region. CopyTo carries its shape into the zoom-in
    // type, and that is done before the region is added to the record.
    roi_testing::PolygonROI(roi_testing::Square(100, 100, 200, 200))->CopyTo(*rectangle);
    marked.AddROI(rectangle);
    Scanner().PrepareWaitForScanEnd();
    // Adding the rectangle alone changes no zoom here; the single scan applies it when it runs,
    // which is why the zoom is compared after the scan.
    Logic().ExecuteAndRelease(new CCmdScanSingle);
    ASSERT_TRUE(DrainUntil([this] { return ScanEnded(); }));
    EXPECT_GT(Scanner().GetZoomValue(Scanner().GetZoom()), Scanner().GetZoomValue(zoomBefore));
    EXPECT_FALSE(on.IsChecked(nullptr)); // an applied zoom-in ends the marking

    ASSERT_TRUE(undo.CanExecute(nullptr));
    Logic().ExecuteAndRelease(undo.Clone());
    EXPECT_EQ(Scanner().GetZoom(), zoomBefore);
    // There is one step back only: after the undo the command is disabled again.
    EXPECT_FALSE(undo.CanExecute(nullptr));

    Logic().ExecuteAndRelease(on.Clone());
    // This time the marking ends through the command itself, with no rectangle drawn and no scan
    // run.
    Logic().ExecuteAndRelease(new CCmdEnableZoomIn(false));
    EXPECT_FALSE(on.IsChecked(nullptr));
}

// One AOTF model of the UV kind that records the intensities it is given.
class CRecordingAotfs : public CAotfModelsFace {
public:
    void GetAotfTypes(std::vector<LONG>& types) override { types = {20}; }
    // Null for other types is what makes the settings report that no AOTF of kind 10 exists. The
    // returned model is a member, so it is valid only as long as this object.
    CAotfModelFace* FindAotfModel(LONG type) override { return type == 20 ? &m_model : nullptr; }
    std::vector<std::string>& Calls() { return m_model.calls; }

private:
    class CModel : public CAotfModelFace {
    public:
        LONG GetAotfType() override { return 20; }
        LONG GetLaserLineCount() override { return 3; }
        LONG GetLaserLineWavelength(LONG) override { return 0; }
        LONG GetLaserLineIntensity(LONG, LONG) override { return 0; }
        LONG GetLaserLineLowIntensity(LONG) override { return 0; }
        void SetLaserLineIntensity(LONG line, LONG value, bool publish, LONG valueSet) override {
            calls.push_back("line " + std::to_string(line) + " " + std::to_string(value) + " " +
                            std::to_string(publish) + " " + std::to_string(valueSet));
        }
        // Only line and value are recorded; the flag is left out, so a change in it would not show
        // in this test.
        void SetLaserLineLowIntensity(LONG line, LONG value, bool) override {
            calls.push_back("low " + std::to_string(line) + " " + std::to_string(value));
        }
        // The conversions and getters return fixed values, so a device value of 900 in the record
        // can only have come straight from the command and not from a conversion of 37.6.
        double DevToPhysicalIntensity(LONG) override { return 0.0; }
        LONG PhysicalToDevIntensity(double) override { return 0; }
        double GetIntensityMin() override { return 0.0; }
        double GetIntensityMax() override { return 100.0; }
        CString GetIntensityUnit() override { return L"%"; }
        CString GetWavelengthUnit() override { return L"nm"; }
        std::vector<std::string> calls;
    } m_model;
};

TEST_F(ScanCommandsOnInstrumentTest, LaserLineIntensitiesGoToTheAotfOfTheirQualifier) {
    CRecordingAotfs aotfs;
    // The settings receive a plain pointer to a local object, so it has to be taken out again
    // before the test returns.
    app->GetHardware()->GetSettings()->SetAotfModels(&aotfs);
    // The two intensities go different ways: the device value 900 reaches the model, while the
    // physical 37.6 is rounded to 38 for the macro line.
    Logic().ExecuteAndRelease(new CCmdSetAOTFValue(20, 2, 900, 37.6, 1));
    Logic().ExecuteAndRelease(new CCmdSetLowAOTFValue(20, 1, 40, 1.0));
    Logic().ExecuteAndRelease(new CCmdSetAOTFValue(10, 0, 5, 1.0, 0)); // no visible AOTF: nothing
    EXPECT_EQ(aotfs.Calls(), (std::vector<std::string>{"line 2 900 1 1", "low 1 40"}));
    EXPECT_EQ(lines[0], "\tHardware.SetLaserLineIntensity eUV, 3, 38");
    EXPECT_TRUE(app->GetHardware()->GetSettings()->HasAotfModel(20));
    EXPECT_FALSE(app->GetHardware()->GetSettings()->HasAotfModel(10));
    // Done before `aotfs` goes out of scope, as TearDown still works with the application's
    // settings after that.
    app->GetHardware()->GetSettings()->SetAotfModels(nullptr);
}

class FilterWheelCommandTest : public ScanCommandsOnInstrumentTest {
protected:
    void AddDevices() override {
        // Each wheel gets a motor of its own with the same kind number: 60 for a beam splitter
        // wheel and 120 for the beam expander. These are the numbers CCmdSetFilter uses to choose
        // the wheel.
        for (const LONG kind : {60L, 120L}) {
            auto* motor = Add<CTestWheelMotor>(root);
            motor->m_kind = kind;
            auto* wheel = Add<CFilterWheel>(scanCtrl);
            wheel->SetFilterWheelType(kind);
            wheel->SetPhysicalDevice(motor);
            // Six slots give the positions 0 to 5, which a macro line writes as 1 to 6.
            for (int slot = 0; slot < 6; ++slot)
                Add<CFilterSlot>(wheel);
        }
    }
};

TEST_F(FilterWheelCommandTest, OnlyTheBeamExpanderAnnouncesItsWait) {
    CWaitLog waits;
    Logic().ExecuteAndRelease(new CCmdSetFilter(60, 0));
    // Must be checked before the second command: that the log is still empty here proves that the
    // pair of states below comes from the beam expander.
    EXPECT_TRUE(waits.states.empty());
    EXPECT_EQ(app->GetHardware()->GetSettings()->GetFilter(60), 0);
    Logic().ExecuteAndRelease(new CCmdSetFilter(120, 2));
    EXPECT_EQ(waits.states, (std::vector<bool>{true, false}));
    EXPECT_EQ(app->GetHardware()->GetSettings()->GetFilter(120), 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"\tHardware.SetFilter eDetectionBeamSplitterChannel2, 1",
                                               "\tHardware.SetFilter eBeamExpander, 3"}));
}

TEST_F(ScanCommandsOnInstrumentTest, AFilterOfAMissingWheelFailsUnrecordedWithNoWaitLeftOpen) {
    CWaitLog waits;
    try {
        Logic().ExecuteAndRelease(new CCmdSetFilter(120, 0));
        ADD_FAILURE() << "a missing wheel was moved";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(CodeOf(error), DWORD(0x20005206));
    }
    // The error comes before the wait is announced, so the log holds nothing. A single true in it
    // would be a wait that nobody ended.
    EXPECT_TRUE(waits.states.empty());
    EXPECT_TRUE(lines.empty());
}

// The scan head's shutters of the five excitation paths: 3 visible, 1 UV, 4 MP, 5 and 6 the chasers.
class ShutterCommandTest : public ScanCommandsOnInstrumentTest {
protected:
    void AddDevices() override {
        for (const LONG number : {3L, 1L, 4L, 5L, 6L})
            AddShutter(number);
    }
};

TEST_F(ShutterCommandTest, EachShutterCommandSwitchesItsShutterAndRecordsItsLine) {
    CModelSettings& settings = *app->GetHardware()->GetSettings();
    ASSERT_TRUE(settings.HasVisibleShutter());
    ASSERT_TRUE(settings.HasUVShutter());
    ASSERT_TRUE(settings.HasMPShutter());
    using Ask = bool (CModelSettings::*)() const;
    // All the commands are created with the table, and each is released by the ExecuteAndRelease
    // of its own round. The second member is the getter that tells whether that shutter is open.
    const std::pair<CCommand*, Ask> opened[] = {
        {new CCmdVisShutter(true), &CModelSettings::GetVisibleShutter},
        {new CCmdUVShutter(true), &CModelSettings::GetUVShutter},
        {new CCmdMPShutter(true), &CModelSettings::GetMPShutter},
        {new CCmdChaserVisShutter(true), &CModelSettings::GetChaserVisibleShutter},
        {new CCmdChaserUVShutter(true), &CModelSettings::GetChaserUVShutter}};
    for (const auto& [command, ask] : opened) {
        // Each shutter is still closed just before its own command. If the visible command also
        // opened the UV shutter, the second round would fail here.
        EXPECT_FALSE((settings.*ask)());
        Logic().ExecuteAndRelease(command);
        EXPECT_TRUE((settings.*ask)());
    }
    Logic().ExecuteAndRelease(new CCmdUVShutter(false));
    EXPECT_FALSE(settings.GetUVShutter());
    // Closing the UV shutter leaves the visible one open.
    EXPECT_TRUE(settings.GetVisibleShutter());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "\tHardware.VisibleShutter = True", "\tHardware.UVShutter = True",
                         "\tHardware.MPShutter = True", "\tHardware.ChaserVisibleShutter = True",
                         "\tHardware.ChaserUVShutter = True", "\tHardware.UVShutter = False"}));
}

TEST_F(ScanCommandsOnInstrumentTest, AStoredSettingIsLoadedRenamedAndRemovedByItsCommands) {
    const std::filesystem::path folder(std::getenv("VARNOK_DATA_DIR"));
    const auto path = [&](const char* name) { return CString::FromUtf8((folder / name).string()); };
    // Both files are made up front: A is loaded and later renamed, while B also serves as the
    // occupied target of the refused rename.
    Logic().ExecuteAndRelease(new CCmdSaveFilterSetting(path("A.ips")));
    Logic().ExecuteAndRelease(new CCmdSaveFilterSetting(path("B.ips")));
    ASSERT_TRUE(std::filesystem::exists(folder / "A.ips"));
    lines.clear();

    // The full path decides which file is loaded, while the macro line carries only the separate
    // name and the user group, so a recording holds no folder.
    Logic().ExecuteAndRelease(new CCmdDoFilterSetting(path("A.ips"), Scanner().GetCurrentSetting(),
                                                      CCmdDoFilterSetting::kCompany, L"A"));
    EXPECT_EQ(app->GetHardware()->GetSettings()->GetSettingName(), path("A.ips"));
    // Group 7 has no name, yet the setting is loaded and the line is written with eUnknownUser.
    // The quote in the name is doubled: B"x becomes "B""x".
    Logic().ExecuteAndRelease(
        new CCmdDoFilterSetting(path("B.ips"), Scanner().GetCurrentSetting(), 7, L"B\"x"));
    EXPECT_EQ(lines, (std::vector<std::string>{"\tLoadInstrumentParameterSetting \"A\", eCompany",
                                               "\tLoadInstrumentParameterSetting \"B\"\"x\", eUnknownUser"}));
    try {
        Logic().ExecuteAndRelease(new CCmdDoFilterSetting(path("missing.ips"), Scanner().GetCurrentSetting(),
                                                          CCmdDoFilterSetting::kCurrentUser, L"missing"));
        ADD_FAILURE() << "a missing setting file was loaded";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(CodeOf(error), DWORD(0x20000002));
    }
    // Still the two lines of the successful loads; the failed one added none.
    EXPECT_EQ(lines.size(), 2u);

    // No file is moved onto another, nor a missing one removed, and either says so.
    EXPECT_THROW(Logic().ExecuteAndRelease(new CCmdChangeNameFilterSetting(path("A.ips"), path("B.ips"))),
                 CLErrorPtr);
    // The refused rename must leave its source in place, because the next rename needs it.
    EXPECT_TRUE(std::filesystem::exists(folder / "A.ips"));
    EXPECT_THROW(Logic().ExecuteAndRelease(new CCmdRemoveOneFilterSetting(path("missing.ips"))), CLErrorPtr);
    Logic().ExecuteAndRelease(new CCmdChangeNameFilterSetting(path("A.ips"), path("C.ips")));
    EXPECT_FALSE(std::filesystem::exists(folder / "A.ips"));
    EXPECT_TRUE(std::filesystem::exists(folder / "C.ips"));
    Logic().ExecuteAndRelease(new CCmdRemoveOneFilterSetting(path("C.ips")));
    EXPECT_FALSE(std::filesystem::exists(folder / "C.ips"));
    // B has come through both the refused rename and the removal of C.
    EXPECT_TRUE(std::filesystem::exists(folder / "B.ips"));
}

// A stand whose turret of four holes stands at hole 2, polled only when the test's clock says so.
class StandScanTest : public ScanCommandsOnInstrumentTest {
protected:
    void AddDevices() override {
        // The poll thread with the manual clock is installed before the stand and the turret
        // exist, so a change at the driver is not picked up by timed polling on its own.
        InstallPollThread(std::make_unique<CPollThread>(clock));
        auto* standDriver = Add<CTestStandDriver>(root);
        stand = Add<CMicroscopeStand>(root);
        stand->SetPhysicalDevice(standDriver);
        turretDriver = Add<CTestTurretDriver>(root);
        // Holes and position are set before the driver is attached to the turret, so that the
        // turret comes up knowing hole 2.
        turretDriver->m_holes = 4;
        turretDriver->m_position = 2;
        turret = Add<CTurret>(stand);
        turret->SetPhysicalDevice(turretDriver);
    }

    // Built together with the fixture and therefore ready when SetUp calls AddDevices.
    std::shared_ptr<ManualPollClock> clock = std::make_shared<ManualPollClock>();
    CMicroscopeStand* stand = nullptr;
    CTestTurretDriver* turretDriver = nullptr;
    CTurret* turret = nullptr;
};

TEST_F(StandScanTest, TheSeriesScanLeavesTheObjectiveAloneTheOthersReadIt) {
    ASSERT_EQ(turret->GetCurrentHole(), 2);
    // Changes only the driver. The turret keeps the 2 it read earlier until something makes it
    // read again, and the difference between 2 and 3 shows which scan command does so.
    turretDriver->m_position = 3; // turned by hand
    Logic().ExecuteAndRelease(new CCmdScanSeries);
    EXPECT_EQ(turret->GetCurrentHole(), 2);
    ASSERT_TRUE(DrainUntil([this] { return !Scanner().IsScanRunning() && !Jobs().IsBusy(); }));

    finished = false;
    Scanner().PrepareWaitForScanEnd();
    Logic().ExecuteAndRelease(new CCmdScanSingle);
    // Checked right after the command and before the drain: the position is read when the scan
    // starts.
    EXPECT_EQ(turret->GetCurrentHole(), 3);
    ASSERT_TRUE(DrainUntil([this] { return ScanEnded(); }));
    EXPECT_TRUE(boxes.Shown().empty());
    // Experiments.Add stands there once, since the single scan goes into the experiment that the
    // series scan has opened.
    EXPECT_EQ(lines, (std::vector<std::string>{"\tExperiments.Add", "\tScanner.StartSeriesScan true",
                                               "\tScanner.StartSingleScan true"}));
}

} // namespace

// Adds detection channel 1, which the commands below address, to the instrument of the base
// fixture.
class DetectorCommandsTest : public ScanCommandsOnInstrumentTest {
protected:
    void AddDevices() override { AddDetectionChannel(1); }
    CModelSignal& Signal() { return *app->GetHardware()->GetSignal(); }
    // Builds an expected line with one number in it. Together with the model's own conversion,
    // which supplies the value, this spares the test any fixed physical numbers. snprintf cuts off
    // and terminates a text that would not fit.
    static std::string Line(const char* format, double value) {
        char line[96];
        snprintf(line, sizeof line, format, value);
        return line;
    }
};

// Gain and offset reach the unit in device values and are recorded in physical ones; activation,
// the extended dynamics and the maximum xt lines reach their owners.
TEST_F(DetectorCommandsTest, TheDetectorCommandsSetTheUnitAndRecordPhysicalValues) {
    // Taken from the unit's own minimum, so the value does not rest on a fixed range, and moved
    // off it, so that a gain merely set to the minimum would not pass. The offset below is chosen
    // in the same way.
    const LONG gain = Signal().GetHighVoltageDevMin(1) + 10;
    Logic().ExecuteAndRelease(new CCmdSetDetVoltage(1, gain));
    EXPECT_EQ(Signal().GetDetectorGain(1), gain);
    // The unit holds the device value, but the line must hold the physical one, converted with the
    // scale of channel 1.
    EXPECT_EQ(lines.back(),
              Line("\tHardware.SetDetectorGain eChannel1, %f", Signal().HighVoltageToPhysical(gain, 1)));
    const LONG offset = Signal().GetVideoOffsetDevMin(1) + 3;
    Logic().ExecuteAndRelease(new CCmdSetDetOffset(1, offset));
    EXPECT_EQ(Signal().GetDetectorOffset(1), offset);
    EXPECT_EQ(lines.back(),
              Line("\tHardware.SetDetectorOffset eChannel1, %f", Signal().VideoOffsetToPhysical(offset, 1)));
    // Off first and then on, so the second round is a real change whatever state the unit came up
    // in.
    for (const bool active : {false, true}) {
        Logic().ExecuteAndRelease(new CCmdSetDetActive(1, active));
        EXPECT_EQ(Signal().IsDetectionUnitActive(1), active);
    }
    Logic().ExecuteAndRelease(new CCmdMaxLinesXT(true));
    EXPECT_TRUE(Scanner().IsMaxXTLinesEnabled());
    EXPECT_EQ(lines.back(), "\tScanner.EnableMaxXTLines True");
}
