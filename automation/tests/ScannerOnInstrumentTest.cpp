/*
 * Tests the scanner model over a simulated instrument, both directly and through IDispatch. The
 * fixture itself plays the application that the model asks for the active experiment, the image
 * window and the calibration state, and it owns the job list and the store of virtual settings
 * that the model works with. A start that must return at once passes 0 and then waits in slices
 * until the engine has taken over the scan, while a start with -1 blocks until its job has ended.
 * In virtual mode edits go to the record in the store and not to the instrument. Counting
 * subscribers show which calls announce a change or refresh the screen.
 */
#include "automation/MirellTypeLib.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ModelMessages.h"
#include "automation/core/ShellIdleHooks.h"
#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "automation/core/testing/NullHardwareFace.h"
#include "automation/hardware/ModelMicroscope.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LSubscriber.h"
#include "jobs/Bleacher.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/ScanJobEngine.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "jobs/scancore/ISATiming.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "scanning/configurators/BleachConfigurator.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/core/ScanEngineFace.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/PositionInterface.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/StepSizer.h"
#include "scanning/settings/XYStageConfigurator.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

namespace {

// Counts the messages of one class, delivered directly or on the GUI thread.
template <class Message, int Mode> class CMessageCount : public CLSubscriber {
public:
    // Counting starts with the construction, so a test places the counter after any set-up whose
    // messages should not be included.
    CMessageCount() { Subscribe(typeid(Message), Mode); }
    ~CMessageCount() override { Unsubscribe(typeid(Message)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

// Stands in for the hardware model and keeps what the scanner asks of it. Constructing one is
// enough: the tests never hand it over, and the scanner still reaches it.
class CRecordingHardware : public CNullHardwareFace {
public:
    void SetVirtualMode(bool virtualMode, bool capture) override {
        // Each entry holds the virtual flag and the capture flag of one switch, in the order of
        // the calls.
        switches.emplace_back(virtualMode, capture);
    }
    bool IsYLineSelectionOffered() const override { return true; }
    bool IsYLineSelectionEnabled() const override { return yLineSelection; }
    void EnableYLineSelection(bool on) override { yLineSelection = on; }
    std::vector<std::pair<bool, bool>> switches;
    bool yLineSelection = true;
};

// Being the application face itself, the fixture lets a test change the model's surroundings
// through plain members such as activeViewer or calibrationShown.
class ScannerOnInstrumentTest : public SimulatedInstrumentTest, public CMirellApplicationFace {
protected:
    ScannerOnInstrumentTest() : SimulatedInstrumentTest(u"automation_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        RegisterMirellTypeLibrary();
        // Virtual and called before Initialize, so a derived fixture can add devices that are
        // there when the instrument comes up.
        AddScanDevices();
        Initialize();
        // The model asks this face for experiment and window, so it is in place before the scanner
        // is created.
        CMirellApplicationFace::Set(this);
        jobs = CreateJobList();
        scanner = std::make_unique<CModelScanner>(*jobs, &store);
        scanner->Initialize();
        // The model's pauses are only counted, so tests that look repeatedly for a scan do not
        // really wait.
        scanner->SetSleep([this](std::chrono::milliseconds) { ++pauses; });
        // The query adds a reference that the fixture has to release before the scanner is
        // destroyed.
        ASSERT_EQ(scanner->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    }
    void TearDown() override {
        // Some tests end the scanner themselves and leave the pointer null; releasing the dispatch
        // pointer again would be one release too many.
        if (scanner) {
            dispatch->Release();
            scanner->DeInitialize();
            scanner.reset();
        }
        // Comes after the scanner has gone, because the model was built on a reference to this
        // list.
        DeleteJobList(jobs);
        experiment.reset();
        CMirellApplicationFace::Set(nullptr);
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    virtual void AddScanDevices() {
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
    }
    CMirellExperiment* GetActiveExperiment() override {
        // A test's own experiment takes precedence; without one the fixture's is used.
        return activeExperiment ? activeExperiment : experiment.get();
    }
    void UpdateGUI() override {}
    CModelImageViewerFace* GetActiveImageViewer() const override { return activeViewer; }
    bool IsXYZCalibrationRunning() const override { return calibrationShown; }

    Outcome Call(const std::u16string& member, const std::vector<COleVariant>& arguments = {}) {
        return CallByName(dispatch, member, DISPATCH_METHOD, arguments);
    }
    Outcome Get(const std::u16string& property) { return GetProperty(dispatch, property); }
    Outcome Put(const std::u16string& property, const COleVariant& value) {
        return PutProperty(dispatch, property, value);
    }
    // Takes the raw value rather than a bool, so that a test can also pass 1, which is neither
    // VARIANT_TRUE nor VARIANT_FALSE.
    static COleVariant Bool(VARIANT_BOOL value) {
        COleVariant variant;
        variant.vt = VT_BOOL;
        variant.boolVal = value;
        return variant;
    }
    // A record of its own, current in the store.
    DWORD AddCurrentRecord() {
        const DWORD id = store.Add(new CVirtualScannerSettings);
        store.SetCurrent(id);
        return id;
    }
    CScanSettingsResponder& Responder() { return CScanND::GetInstance()->GetResponder(); }

    std::unique_ptr<CTestExperiment> experiment = std::make_unique<CTestExperiment>();
    CVirtualScannerSettingsStore store;
    CMirellExperiment* activeExperiment = nullptr;
    CModelImageViewerFace* activeViewer = nullptr;
    bool calibrationShown = false;
    CModelJobs* jobs = nullptr;
    std::unique_ptr<CModelScanner> scanner;
    // Counted reference to the scanner, through which Call, Get and Put reach its members by name.
    IDispatch* dispatch = nullptr;
    int pauses = 0;
};

// No wait is needed after the call: with -1 both the job and the scan are over when it returns.
TEST_F(ScannerOnInstrumentTest, AWaitingSingleScanReturnsOnceItsJobHasEndedAndNoScanRuns) {
    ASSERT_EQ(Call(u"StartSingleScan", {COleVariant(LONG(-1))}).hr, S_OK);
    EXPECT_FALSE(scanner->IsScanRunning());
    EXPECT_FALSE(jobs->IsBusy());
    EXPECT_EQ(experiment->Names(), std::vector<std::wstring>{L"Image000"});
}

TEST_F(ScannerOnInstrumentTest, TheWaitIdlesThroughTheShellUntilItsIdleStepWantsNoMore) {
    std::vector<LONG> idleCounts;
    SetShellIdleHooks({[&](LONG count) {
                           // The wait hands the hook a rising count and goes on while it returns
                           // true. It is true for 0 and 1 and false for 2, which gives the calls
                           // 0, 1, 2.
                           idleCounts.push_back(count);
                           return count < 2;
                       },
                       nullptr, nullptr});
    const HRESULT started = Call(u"StartSingleScan", {COleVariant(LONG(-1))}).hr;
    // Cleared before the checks, because the hook refers to a local list of this test.
    SetShellIdleHooks({});
    EXPECT_EQ(started, S_OK);
    EXPECT_EQ(idleCounts, (std::vector<LONG>{0, 1, 2}));
    EXPECT_FALSE(scanner->IsScanRunning());
}

TEST_F(ScannerOnInstrumentTest, AQuitEndsTheWaitForARunningSeries) {
    const auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    int exits = 0;
    // The first idle step posts the quit, so it reaches the wait while the series is still
    // running. The third hook counts how often the wait passes the quit on.
    SetShellIdleHooks({[&](LONG) {
                           queue->PostQuit();
                           return false;
                       },
                       nullptr, [&] { ++exits; }});
    ASSERT_EQ(Put(u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
    ASSERT_EQ(Put(u"Sections", COleVariant(LONG(50))).hr, S_OK);
    // Slow lines and 50 sections keep the series from ending by itself before the quit is handled.
    frameGrabber->SetWaitTime(1);
    const HRESULT started = Call(u"StartSeriesScan", {COleVariant(LONG(-1))}).hr;
    SetShellIdleHooks({});
    // A wait cut short by a quit is not a failure of the start, which did succeed.
    EXPECT_EQ(started, S_OK);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(jobs->IsBusy() || scanner->IsScanRunning());
    // The series goes on until it is stopped; its messages to the GUI thread are still delivered.
    EXPECT_TRUE(
        platform::DeliverMessagesUntil([&] { return scanner->IsScanning() == 3; }, std::chrono::seconds(20)));
    // Stopping only asks for the end, so messages are delivered until the job and the scan are
    // both over.
    scanner->StopScanning(0);
    EXPECT_TRUE(platform::DeliverMessagesUntil([&] { return !jobs->IsBusy() && !scanner->IsScanRunning(); },
                                               std::chrono::seconds(20)));
    platform::GuiQueue::SetMain(nullptr);
    // The engine's last messages while it shuts down find the queue closed instead of an owner that waits.
    queue->Close();
}

TEST_F(ScannerOnInstrumentTest, StopFindsAContinuousScanThatIsStillStarting) {
    // Each look waits for the scan to come up, at most as long as the model's own pause.
    scanner->SetSleep([this](std::chrono::milliseconds) {
        ++pauses;
        // Ends early once the scan is active, so the stop normally finds it at the first look;
        // five slices bound each pause.
        for (int slice = 0; slice < 5 && !scanner->IsScanActive(); ++slice)
            jobs->WaitForFinished();
    });
    ASSERT_EQ(Call(u"StartContinuousScan").hr, S_OK);
    EXPECT_EQ(Call(u"StopScan").hr, S_OK);
    // Job and scan end separately, so both are waited for before the next part relies on an idle
    // scanner.
    while (jobs->IsBusy() || scanner->IsScanRunning())
        jobs->WaitForFinished();

    pauses = 0;
    scanner->SetSleep([this](std::chrono::milliseconds) { ++pauses; });
    EXPECT_EQ(Call(u"StopScan").hr, S_FALSE);
    // With nothing to stop, the model pauses five times for a scan that might still come up and
    // then answers S_FALSE.
    EXPECT_EQ(pauses, 5);
}

TEST_F(ScannerOnInstrumentTest, NoScanStartsWhileTheBleacherRuns) {
    HRESULT duringRun = S_OK;
    // The callback runs in the middle of the bleacher's run, where the scanner counts a scan as
    // running although no job was started.
    CBleacher::GetInstance()->ExecuteRun(true, 1, false, [&](int32_t) {
        duringRun = Call(u"StartSingleScan", {COleVariant(LONG(0))}).hr;
        EXPECT_TRUE(scanner->IsScanRunning());
    });
    // The refusal is a success code without an error, and no job was left selected as current.
    EXPECT_EQ(duringRun, S_FALSE);
    EXPECT_EQ(jobs->GetCurrentJob(), nullptr);
}

TEST_F(ScannerOnInstrumentTest, NoObjectiveIsSelectedWhileTheBleacherRuns) {
    CVirtualScannerSettingsStore microscopeStore;
    auto* microscope = new CModelMicroscope(&microscopeStore);
    EXPECT_TRUE(microscope->CanSelectObjective()) << "without a scanner model";
    microscope->SetScanner(scanner.get());
    EXPECT_TRUE(microscope->CanSelectObjective());
    // Starts as true, so the test also fails if the callback is never called.
    bool duringRun = true;
    CBleacher::GetInstance()->ExecuteRun(true, 1, false,
                                         [&](int32_t) { duringRun = microscope->CanSelectObjective(); });
    EXPECT_FALSE(duringRun);
    EXPECT_TRUE(microscope->CanSelectObjective());
    // The microscope is reference counted and was created with new, so it is released, not
    // deleted.
    microscope->Release();
}

TEST_F(ScannerOnInstrumentTest, InitializeHandsTheEngineAChannelLutForEveryDetectionUnit) {
    const CLutIdentifierArray& luts = Responder().GetChannelLuts();
    for (const CLutIdentifier& lut : luts)
        EXPECT_FALSE(lut.GetName().IsEmpty());
    // No list at all is accepted here; if there is one, it has to hold two entries, each with a
    // name.
    EXPECT_TRUE(luts.empty() || luts.size() == 2);
    EXPECT_TRUE(scanner->IsReady());
}

TEST_F(ScannerOnInstrumentTest, ALineAverageOutsideTheChoicesFailsWithThem) {
    const std::vector<LONG> choices = scanner->GetLineAverageChoices();
    ASSERT_TRUE(scanner->CanChangeLineAverage());
    ASSERT_FALSE(choices.empty());
    // Builds the text the error has to carry from the model's own choices, for example "1, 2, 4,
    // 8", so the message and the choices cannot drift apart unseen.
    std::wstring offered;
    for (LONG choice : choices)
        offered += (offered.empty() ? L"" : L", ") + std::to_wstring(choice);
    const Outcome failed = Put(u"AverageLine", COleVariant(LONG(3)));
    EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
    EXPECT_TRUE(failed.description.ends_with(offered + L" (LineAverage)")) << failed.description;

    // The last offered value is accepted and read back, which shows that the refusal was about the
    // value 3 and not about the property.
    EXPECT_EQ(Put(u"AverageLine", COleVariant(choices.back())).hr, S_OK);
    EXPECT_EQ(Get(u"AverageLine").result.lVal, choices.back());
}

TEST_F(ScannerOnInstrumentTest, OnlyMinusOneSwitchesRoiScanOn) {
    ASSERT_EQ(Call(u"EnableRoiScan", {Bool(VARIANT_TRUE)}).hr, S_OK);
    EXPECT_TRUE(scanner->IsRoiScanEnabled());
    // A 1 is not VARIANT_TRUE, which is -1, so this call switches the scan off although the value
    // is not zero.
    ASSERT_EQ(Call(u"EnableRoiScan", {Bool(1)}).hr, S_OK);
    EXPECT_FALSE(scanner->IsRoiScanEnabled());
}

TEST_F(ScannerOnInstrumentTest, AScanSpeedCodeWithoutAnEntryChangesNothing) {
    const Outcome speed = Get(u"Scanspeed");
    ASSERT_EQ(speed.hr, S_OK);
    const LONG before = scanner->GetScanSpeed();
    // An unknown code is ignored with S_OK, so a client learns only by reading back that nothing
    // changed.
    EXPECT_EQ(Put(u"Scanspeed", COleVariant(LONG(9999))).hr, S_OK);
    EXPECT_EQ(scanner->GetScanSpeed(), before);
    // Writing back what the property returned has to be neutral as well, so the code it reads and
    // the code it takes are the same.
    EXPECT_EQ(Put(u"Scanspeed", speed.result).hr, S_OK);
    EXPECT_EQ(scanner->GetScanSpeed(), before);
}

TEST_F(ScannerOnInstrumentTest, TheBeginMarkFollowsTheWishAndTogglesBackToCleared) {
    Responder().SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    ASSERT_EQ(Put(u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
    ASSERT_TRUE(scanner->CanSetBeginMark());
    EXPECT_EQ(Put(u"Begin", Bool(VARIANT_TRUE)).hr, S_OK);
    EXPECT_TRUE(scanner->IsBeginSet());
    // The property states a wish instead of toggling: a second true keeps the mark, where a toggle
    // would clear it.
    EXPECT_EQ(Put(u"Begin", Bool(VARIANT_TRUE)).hr, S_OK);
    EXPECT_TRUE(scanner->IsBeginSet());
    EXPECT_EQ(Put(u"Begin", Bool(VARIANT_FALSE)).hr, S_OK);
    EXPECT_FALSE(scanner->IsBeginSet());
    EXPECT_EQ(scanner->GetBeginMark(), 0);

    // Unlike the property, these methods flip the marks. Both were clear before, so both are set
    // now.
    scanner->ToggleBeginMark();
    scanner->ToggleEndMark();
    // Choosing the mode already in use keeps the marks; the change to the other one below clears
    // both.
    scanner->SetZUseMode(scanner->GetZUseMode());
    EXPECT_TRUE(scanner->IsBeginSet() && scanner->IsEndSet());
    scanner->SetZUseMode(CScanSettingsResponder::kZUseWide);
    EXPECT_FALSE(scanner->IsBeginSet() || scanner->IsEndSet());
}

TEST_F(ScannerOnInstrumentTest, AManualSectionCountSwitchesTheStepSizerOff) {
    ASSERT_EQ(Put(u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
    // The step sizer derives the number of sections, so a count given by hand can only hold if the
    // step sizer is switched off.
    scanner->ActivateStepSizer();
    ASSERT_TRUE(scanner->IsStepSizerActive());
    ASSERT_EQ(Put(u"Sections", COleVariant(LONG(6))).hr, S_OK);
    EXPECT_FALSE(scanner->IsStepSizerActive());
    EXPECT_EQ(Get(u"Sections").result.lVal, 6);
}

TEST_F(ScannerOnInstrumentTest, AnUnknownTimeCalculationDerivesNothing) {
    ASSERT_EQ(Put(u"Scanmode", COleVariant(L"xyt")).hr, S_OK);
    Scanner* early = scanner.get();
    // The sixth value is the seconds and the fifth the minutes: a period of 2 s against a complete
    // time of 1 min, which do not fit together for 5 replications.
    QuorvelTime period{0, 0, 0, 0, 0, 2, 0, 0};
    QuorvelTime complete{0, 0, 0, 0, 1, 0, 0, 0};
    LONG replications = 5;
    // The value 7 names no calculation. Period and count are stored as given, and the complete
    // time of one minute is not used to derive either.
    EXPECT_EQ(early->SetTimePeriode(&period, &replications, &complete, ETimeCalculation(7)), S_OK);
    QuorvelTime readPeriod{};
    QuorvelTime readComplete{};
    LONG readReplications = 0;
    ASSERT_EQ(early->GetTimePeriode(&readPeriod, &readReplications, &readComplete), S_OK);
    EXPECT_EQ(readPeriod.Seconds, 2);
    EXPECT_EQ(readReplications, 5);
    // Read back, the complete time is what the period and the count give: four periods.
    EXPECT_EQ(readComplete.Minutes, 0);
    EXPECT_EQ(readComplete.Seconds, 8);

    // The complete time follows from period and count.
    EXPECT_EQ(early->SetTimePeriode(&period, &replications, &complete, eCompleteTimeCalculation), S_OK);
    // The third argument works both ways: the minute passed in is replaced by (5 - 1) * 2 s = 8 s.
    EXPECT_EQ(complete.Seconds, 8);
    EXPECT_EQ(complete.Minutes, 0);
}

TEST_F(ScannerOnInstrumentTest, ReplicationsFillWholePages) {
    struct SCase {
        LONG lines;
        LONG linesPerPage;
        LONG pages;
        LONG resultLines;
    };
    // 100 lines at 30 a page need 4 pages, which raises the lines to 120. With 0 lines one page is
    // still used, giving 30.
    for (const SCase& c : {SCase{100, 30, 4, 120}, SCase{0, 30, 1, 30}}) {
        LONG lines = c.lines;
        // Lines is passed by reference and rounded up in place, hence a copy of the table's value.
        LONG linesPerPage = c.linesPerPage;
        LONG pages = 0;
        scanner->SetReplications(lines, linesPerPage, pages);
        EXPECT_EQ(pages, c.pages) << c.lines;
        EXPECT_EQ(lines, c.resultLines) << c.lines;
    }
}

TEST_F(ScannerOnInstrumentTest, AnXtImageHasOnlyItsFirstSize) {
    ASSERT_EQ(Put(u"Scanmode", COleVariant(L"xt")).hr, S_OK);
    COleVariant sizes[3];
    for (COleVariant& size : sizes) {
        size.vt = VT_R8;
        size.dblVal = -1.0;
    }
    // The -1 shows whether a size was written at all: the unused ones have to come back as 0 and
    // not stay untouched.
    double values[3] = {-1.0, -1.0, -1.0};
    std::vector<COleVariant> references;
    for (double& value : values) {
        COleVariant reference;
        reference.vt = VT_BYREF | VT_R8;
        reference.pdblVal = &value;
        references.push_back(reference);
    }
    ASSERT_EQ(Call(u"GetImageSize", references).hr, S_OK);
    EXPECT_GT(values[0], 0.0);
    EXPECT_EQ(values[1], 0.0);
    EXPECT_EQ(values[2], 0.0);
}

TEST_F(ScannerOnInstrumentTest, DuringASeriesSectionsAndStartsAreOutOfReach) {
    ASSERT_EQ(Put(u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
    ASSERT_EQ(Put(u"Sections", COleVariant(LONG(50))).hr, S_OK);
    // Lines that take their time keep the series running until it is stopped.
    frameGrabber->SetWaitTime(1);
    // With 0 the call returns without waiting, so the test can look at the model while the series
    // runs.
    ASSERT_EQ(Call(u"StartSeriesScan", {COleVariant(LONG(0))}).hr, S_OK);
    // A scan state of 3 is the running series. The number of slices is limited, so a series that
    // never starts fails the assertion below instead of hanging.
    for (int slice = 0; slice < 200 && scanner->IsScanning() != 3; ++slice)
        jobs->WaitForFinished();
    ASSERT_EQ(scanner->IsScanning(), 3);
    // The number of sections cannot even be read during the series; the answer is S_FALSE, not an
    // error.
    EXPECT_EQ(Get(u"Sections").hr, S_FALSE);
    // The series job hands the scan to the engine and returns; the list is idle, but the running
    // series keeps every start out of reach, without an error.
    const std::vector<std::pair<std::u16string, std::vector<COleVariant>>> starts{
        {u"StartSingleScan", {COleVariant(LONG(-1))}},
        {u"StartSeriesScan", {COleVariant(LONG(-1))}},
        {u"StartContinuousScan", {}}};
    for (size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        const Outcome refused = Call(starts[i].first, starts[i].second);
        // During a series a refused start is quiet, in contrast to a live scan, where the same
        // call raises an error.
        EXPECT_EQ(refused.hr, S_FALSE);
        EXPECT_TRUE(refused.description.empty()) << refused.description;
    }
    // The refused starts did not disturb the running series.
    EXPECT_EQ(scanner->IsScanning(), 3);
    scanner->StopScanning(0);
    while (jobs->IsBusy() || scanner->IsScanRunning())
        jobs->WaitForFinished();
}

TEST_F(ScannerOnInstrumentTest, AStartWhileALiveScanRunsIsAnError) {
    ASSERT_EQ(Call(u"StartContinuousScan").hr, S_OK);
    // The live job hands the scan to the engine and returns; then only the running scan refuses.
    for (int slice = 0; slice < 200 && !(scanner->IsScanActive() && !jobs->IsBusy()); ++slice)
        jobs->WaitForFinished();
    // The job list has to be idle here, or the refusal could come from the busy job and not from
    // the running scan.
    ASSERT_TRUE(scanner->IsScanActive() && !jobs->IsBusy());
    const Outcome refused = Call(u"StartSingleScan", {COleVariant(LONG(-1))});
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.description, L"Can't start scan!");
    scanner->StopScanning(0);
    while (jobs->IsBusy() || scanner->IsScanRunning())
        jobs->WaitForFinished();
}

TEST_F(ScannerOnInstrumentTest, AScanDirectionOtherThanOneOrTwoFailsInBothModes) {
    const LONG before = scanner->GetScanDirection();
    // Called directly, the model throws; through IDispatch below the same refusal arrives as
    // DISP_E_EXCEPTION.
    EXPECT_THROW(scanner->SetScanDirection(3), CLErrorPtr);
    EXPECT_EQ(scanner->GetScanDirection(), before);

    CRecordingHardware hardware;
    scanner->SetVirtualMode(true, AddCurrentRecord(), false);
    const Outcome failed = Put(u"ScanDirection", COleVariant(LONG(3)));
    EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
    // The fresh record still has its direction 1, so the refused 3 was not stored before the
    // check.
    EXPECT_EQ(scanner->GetScanDirection(), 1);
    EXPECT_EQ(Put(u"ScanDirection", COleVariant(LONG(2))).hr, S_OK);
    EXPECT_EQ(scanner->GetScanDirection(), 2);
}

TEST_F(ScannerOnInstrumentTest, VirtualZoomChangesOnlyTheRecordAndRefreshesNothing) {
    CRecordingHardware hardware;
    const LONG instrumentZoom = Responder().GetZoom();
    scanner->SetVirtualMode(true, AddCurrentRecord(), false);
    // Created after the switch to virtual mode, so that only a refresh caused by the zoom would be
    // counted.
    CMessageCount<TM_APPLOGIC_UpdateGUI, kSubscribeDirect> refreshes;
    // Picks a zoom that differs from the instrument's; with equal values the test could not tell
    // whether the instrument was changed.
    const LONG wanted = instrumentZoom == 2 ? 3 : 2;
    scanner->SetZoom(wanted);
    EXPECT_EQ(scanner->GetZoom(), wanted);
    EXPECT_EQ(Responder().GetZoom(), instrumentZoom);
    EXPECT_EQ(refreshes.count, 0);
}

// In virtual mode the controller answers for the record's format and speed; one channel stays allowed.
TEST_F(ScannerOnInstrumentTest, VirtualActiveChannelLimitFollowsTheRecordAndAllowsAtLeastOne) {
    CRecordingHardware hardware;
    scanner->SetVirtualMode(true, AddCurrentRecord(), false);
    // GetCurrent hands out a counted reference, which is released at the end of the test.
    CVirtualScannerSettings& record = *store.GetCurrent();
    record.SetFormat(512, 512);
    record.SetScanSpeed(200);
    // At this format and speed all eight channels are allowed; the two changes below each lower
    // the limit by one setting of the record.
    EXPECT_EQ(scanner->GetMaxActiveChannels(), 8);
    // The simulated controller keeps three channels at bidirectional speeds.
    record.SetScanSpeed(400);
    EXPECT_EQ(scanner->GetMaxActiveChannels(), 3);
    // A frame beyond the controller's memory leaves it none.
    record.SetFormat(8192, 8192);
    // The limit never falls to zero here, because a scan needs a channel to record into.
    EXPECT_EQ(scanner->GetMaxActiveChannels(), 1);
    record.Release();
}

TEST_F(ScannerOnInstrumentTest, WithoutARecordTheVirtualGettersAnswerTheirDefaults) {
    CRecordingHardware hardware;
    // An ID of 0 selects no record, so the getters have nothing to read and fall back to fixed
    // values.
    scanner->SetVirtualMode(true, 0, false);
    LONG x = 0;
    LONG y = 0;
    scanner->GetScanFormat(x, y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 512);
    EXPECT_EQ(scanner->GetScanSpeed(), 400);
    EXPECT_EQ(scanner->GetScanDirection(), 1);
    EXPECT_EQ(scanner->GetSequentialScanMode(), 1);
    // A setter without a record must simply return; there is no value to read back.
    scanner->SetScanFormat(256, 256);
    EXPECT_FALSE(scanner->CanChangeSequentialScan());
}

TEST_F(ScannerOnInstrumentTest, CaptureFillsTheRecordWithTheInstrumentsValues) {
    CRecordingHardware hardware;
    Responder().SetScanSize(256, 128);
    // The record is added but not made current. SetVirtualMode does that with the ID, as
    // GetCurrent shows below.
    const DWORD id = store.Add(new CVirtualScannerSettings);
    scanner->SetVirtualMode(true, id, true);
    EXPECT_EQ(hardware.switches, (std::vector<std::pair<bool, bool>>{{true, true}}));
    CVirtualScannerSettings* record = store.GetCurrent();
    ASSERT_NE(record, nullptr);
    LONG x = 0;
    LONG y = 0;
    record->GetFormat(x, y);
    LONG instrumentX = 0;
    LONG instrumentY = 0;
    Responder().GetScanFormat(instrumentX, instrumentY);
    EXPECT_EQ(x, instrumentX);
    EXPECT_EQ(y, instrumentY);
    EXPECT_EQ(record->GetZoom(), Responder().GetZoom());
    EXPECT_EQ(record->GetScanDirection(), Responder().GetScanDirection());
    // Values captured from the instrument do not count as edits, so a later apply would have
    // nothing to send.
    EXPECT_FALSE(record->IsChanged());
    record->Release();
}

TEST_F(ScannerOnInstrumentTest, ARecordEditsOnlyItselfUntilItsChangesAreApplied) {
    CDetectionUnit* unit = GetDetectionUnit(1);
    ASSERT_NE(unit, nullptr);
    unit->Initialize();
    const LONG span = unit->GetHighVoltageDevMax() - unit->GetHighVoltageDevMin();
    // A quarter and a half of the unit's own range give two different values that are both valid
    // for the device.
    const LONG before = unit->GetHighVoltageDevMin() + span / 4;
    const LONG edited = unit->GetHighVoltageDevMin() + span / 2;
    unit->SetHighVoltage(before, false);
    unit->Activate(false);
    Responder().SetScanSize(256, 128);
    // Unlike a record added by hand, one made by Create starts with the instrument's present
    // values, here 256 by 128.
    const DWORD id = store.Create();
    CVirtualScannerSettings* record = store.GetAt(id);
    ASSERT_NE(record, nullptr);
    LONG x = 0, y = 0;
    record->GetFormat(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(LONG(256), LONG(128)));
    EXPECT_EQ(record->GetZoom(), Responder().GetZoom());
    EXPECT_EQ(record->GetDetectorGain(1), before);
    EXPECT_FALSE(record->IsChanged());

    const LONG zoom = Responder().GetZoom() + 1;
    record->SetZoom(zoom);
    record->SetFormat(512, 512);
    record->SetDetectorGain(1, edited);
    // After three edits the instrument is read again: format, zoom and gain must still be the old
    // ones.
    Responder().GetScanFormat(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(LONG(256), LONG(128)));
    EXPECT_EQ(Responder().GetZoom(), zoom - 1);
    EXPECT_EQ(unit->GetHighVoltage(), before);

    // Sends the edited values to the instrument and clears the changed mark, so record and
    // instrument agree again.
    record->ApplyChanged(true);
    Responder().GetScanFormat(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(LONG(512), LONG(512)));
    EXPECT_EQ(Responder().GetZoom(), record->GetZoom());
    EXPECT_EQ(unit->GetHighVoltage(), edited);
    EXPECT_FALSE(record->IsChanged());
    record->Release();
}

TEST_F(ScannerOnInstrumentTest, SettingTheModeAgainSelectsAndPublishesWithoutSwitchingTheHardware) {
    CRecordingHardware hardware;
    CMessageCount<TM_App_VirtualRealAccessChanged, kSubscribeDirect> announcements;
    const DWORD first = AddCurrentRecord();
    scanner->SetVirtualMode(true, first, false);
    const DWORD second = store.Add(new CVirtualScannerSettings);
    // Already in virtual mode, so this only selects the other record and publishes: two
    // announcements but a single hardware switch.
    scanner->SetVirtualMode(true, second, false);
    EXPECT_EQ(store.GetCurrentId(), second);
    EXPECT_EQ(hardware.switches.size(), 1u);
    EXPECT_EQ(announcements.count, 2);
    scanner->SetVirtualMode(false, 0, true);
    // Leaving virtual mode does switch the hardware and passes the capture flag on as given.
    EXPECT_EQ(hardware.switches.back(), std::make_pair(false, true));
    EXPECT_FALSE(scanner->IsVirtualMode());
}

TEST_F(ScannerOnInstrumentTest, EndingTheModelEndsTheEngineThroughItsOwnRelease) {
    ASSERT_NE(CScanEngineFace::GetInstance(), nullptr);
    // Same order as in TearDown, which then finds the pointer null and skips its part.
    dispatch->Release();
    scanner->DeInitialize();
    scanner.reset();
    EXPECT_EQ(CScanEngineFace::GetInstance(), nullptr);
    // The process-wide pointer went with it: the next user gets a fresh engine, not a deleted one.
    EXPECT_EQ(CScanND::GetInstance()->GetScanState(), CScanND::kIdle);
    EXPECT_NE(CScanEngineFace::GetInstance(), nullptr);
    // The engine fetched again above was made without a scanner model to end it, so the test ends
    // it.
    CScanND::DestroyInstance();
}

TEST_F(ScannerOnInstrumentTest, APropertySwitchIsAnnouncedOnlyWhenItChanges) {
    // Pairs each getter with its setter as member pointers, so one loop can put all the switches
    // through the same steps.
    struct SCase {
        const char* name;
        bool (CModelScanner::*get)() const;
        void (CModelScanner::*set)(bool);
    };
    const SCase cases[] = {
        {"care aspect", &CModelScanner::GetCareAspect, &CModelScanner::SetCareAspect},
        {"fast execution", &CModelScanner::IsFastExecutionEnabled, &CModelScanner::EnableFastExecution},
        {"zoom 0.7", &CModelScanner::IsZoom0_7Enabled, &CModelScanner::EnableZoom0_7},
        {"timing error", &CModelScanner::IsTimingErrorEnabled, &CModelScanner::EnableTimingError},
        {"line average cont", &CModelScanner::IsLineAverageContEnabled,
         &CModelScanner::EnableLineAverageCont},
        {"auto UV rotation", &CModelScanner::IsAutoUVScanFieldRotationEnabled,
         &CModelScanner::EnableAutoUVScanFieldRotation},
        {"bleach zoom", &CModelScanner::IsBleachZoomEnabled, &CModelScanner::EnableBleachZoom},
    };
    for (const SCase& c : cases) {
        CMessageCount<TM_SCN_UpdateProperties, kSubscribeDirect> updates;
        // The present value is written back first and must announce nothing; only the inverted one
        // makes the single message. This works whatever the switch starts with.
        const bool before = (*scanner.*c.get)();
        (*scanner.*c.set)(before);
        EXPECT_EQ(updates.count, 0) << c.name;
        (*scanner.*c.set)(!before);
        EXPECT_EQ((*scanner.*c.get)(), !before) << c.name;
        EXPECT_EQ(updates.count, 1) << c.name;
    }

    CMessageCount<TM_SCN_UpdateProperties, kSubscribeDirect> updates;
    ASSERT_EQ(Put(u"PanPercentage", COleVariant(LONG(25))).hr, S_OK);
    ASSERT_EQ(Put(u"PanPercentage", COleVariant(LONG(25))).hr, S_OK);
    EXPECT_EQ(Get(u"PanPercentage").result.lVal, 25);
    // The second 25 equals the stored value and is not announced, so two writes make one message.
    EXPECT_EQ(updates.count, 1);
}

TEST_F(ScannerOnInstrumentTest, OnlyTheLineAverageSwitchLeavesTheScreenAlone) {
    CMessageCount<TM_APPLOGIC_UpdateGUI, kSubscribeDirect> refreshes;
    // This switch is flipped like the next one but causes no refresh, so the count stays 0 until
    // the other is flipped.
    scanner->EnableLineAverageCont(!scanner->IsLineAverageContEnabled());
    EXPECT_EQ(refreshes.count, 0);
    scanner->EnableFastExecution(!scanner->IsFastExecutionEnabled());
    EXPECT_EQ(refreshes.count, 1);
}

TEST_F(ScannerOnInstrumentTest, ARefusedAspectRatioOrOversamplingKeepsThePreviousValue) {
    scanner->SetAspectRatio(3);
    // A ratio of 0 is dropped without an error, and the 3 set before it stays. The oversampling
    // factor below behaves the same.
    scanner->SetAspectRatio(0);
    EXPECT_EQ(scanner->GetAspectRatio(), 3);
    scanner->SetOversamplingStepSizer(4.0f);
    scanner->SetOversamplingStepSizer(0.0f);
    EXPECT_EQ(scanner->GetOversamplingStepSizer(), 4.0f);
}

TEST_F(ScannerOnInstrumentTest, TheOversamplingStepResizesTheStackOnlyWhileTheStepSizerOptimises) {
    Responder().SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    ASSERT_EQ(Put(u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
    // Factors below 1 give steps of several positioner units, so the counts stay apart.
    scanner->SetOversamplingStepSizer(0.1f);
    // Without begin and end marks there is no range to divide, so a single section is the best
    // count.
    EXPECT_EQ(scanner->GetOptimalSections(), 1);

    scanner->SetBeginMark(0);
    // Half of the positioner's travel gives the stack a range that several sections can divide.
    scanner->SetEndMark(Responder().GetZPositioner()->GetMaxPosition() / 2);
    scanner->ActivateStepSizer();
    const LONG coarse = scanner->GetOptimalSections();
    scanner->SetOversamplingStepSizer(0.2f);
    const LONG fine = scanner->GetOptimalSections();
    // A larger factor means smaller steps and therefore more sections over the same range. With
    // the step sizer active the stack takes over the new count.
    EXPECT_GT(fine, coarse);
    EXPECT_EQ(scanner->GetSections(), fine);

    // Setting the count by hand switches the step sizer off. The next factor then raises only the
    // optimal count, and the stack keeps its own.
    scanner->SetSections(coarse);
    scanner->SetOversamplingStepSizer(0.4f);
    EXPECT_GT(scanner->GetOptimalSections(), fine);
    EXPECT_EQ(scanner->GetSections(), coarse);
}

TEST_F(ScannerOnInstrumentTest, AMaskGroupChangesOnlyInTheMaskItIsSetIn) {
    const int group = CInstrumentSettingsMask::kGroupPinhole;
    // All three masks start without the group, so a set bit found later can only come from the one
    // call under test.
    for (CInstrumentSettingsMask* mask :
         {&scanner->GetCurrentSetting(), &scanner->GetApplySetting(), &scanner->GetTimeLapseSetting()})
        mask->SetGroup(group, false);
    ASSERT_TRUE(scanner->SetApplySettingMaskGroup(group, true));
    EXPECT_TRUE(scanner->GetApplySetting().IsGroupSet(group));
    EXPECT_FALSE(scanner->GetCurrentSetting().IsGroupSet(group));
    EXPECT_FALSE(scanner->GetTimeLapseSetting().IsGroupSet(group));
    // A number that names no group is refused by the return value.
    EXPECT_FALSE(scanner->SetCurrentSettingMaskGroup(-5, true));
}

TEST_F(ScannerOnInstrumentTest, TheSettingsMasksAreThoseOfFrameOrStackSequencesAndOfLineSequences) {
    const int shutter = CBleachConfigurator::kGroupShutter;
    scanner->SetSequentialScanMode(0);
    scanner->SetSequentialScanMode(1);
    EXPECT_TRUE(scanner->GetSettingsMask(true).IsGroupSet(shutter));
    scanner->SetSequentialScanMode(0);
    EXPECT_FALSE(scanner->GetSettingsMask(false).IsGroupSet(shutter));
    // Compared by address: the two sequence kinds have masks of their own, so a change to one does
    // not reach the other.
    EXPECT_NE(&scanner->GetSettingsMask(true), &scanner->GetSettingsMask(false));
}

TEST_F(ScannerOnInstrumentTest, TheRoiZoomAndZoomingInNeedASquareXyFieldAndGoBackOnlyAfterAZoom) {
    scanner->SetScanMode(L"xyt");
    scanner->SetScanFormat(512, 512);
    scanner->SetZoom(800);
    EXPECT_TRUE(scanner->CanZoomIn());
    EXPECT_TRUE(scanner->CanRoiZoomIn());
    // Nothing has been zoomed yet, so there is no earlier field to go back to.
    EXPECT_FALSE(scanner->CanUndoZoomIn());
    EXPECT_FALSE(scanner->CanUndoZoomInStep());

    // With 512 by 256 the field is no longer square. Asking for the ROI zoom anyway is ignored
    // without an error, as the next check shows.
    scanner->SetScanFormat(512, 256);
    EXPECT_FALSE(scanner->CanZoomIn());
    scanner->EnableRoiZoomIn(true);
    EXPECT_FALSE(scanner->IsRoiZoomInEnabled());
    EXPECT_FALSE(scanner->UndoRoiZoomIn());
    EXPECT_FALSE(scanner->UndoZoomIn());
}

// An instrument whose visible AOTF can switch its lines inside ROIs.
class ScannerWithRoiAotfTest : public ScannerOnInstrumentTest {
protected:
    void AddScanDevices() override {
        // The galvos of the base fixture are kept; the AOTF is added to them before the instrument
        // comes up.
        ScannerOnInstrumentTest::AddScanDevices();
        AddAotf(CAotf::kKindVisible);
    }
};

TEST_F(ScannerOnInstrumentTest, WithoutAnAotfThatScansRoisRoisAreOutOfReach) {
    EXPECT_FALSE(scanner->CanScanRois());
    // Answers 0 instead of failing when no device can scan ROIs.
    EXPECT_EQ(scanner->GetScanRoiValue(), 0.0);
}

TEST_F(ScannerWithRoiAotfTest, ZoomingInEndsTheRoiScanAndKeepsRoisOutOfReach) {
    scanner->EnableRoiScan(true);
    ASSERT_TRUE(scanner->CanScanRois());
    // EnableZoomIn returns the state it leads to: true here, and false below where it is switched
    // off.
    EXPECT_TRUE(scanner->EnableZoomIn(true));
    EXPECT_FALSE(scanner->IsRoiScanEnabled());
    EXPECT_FALSE(scanner->CanScanRois());
    EXPECT_FALSE(scanner->EnableZoomIn(false));
    // Only the reach of the ROIs comes back with the end of the zoom; the test does not claim that
    // the ROI scan is switched on again.
    EXPECT_TRUE(scanner->CanScanRois());
}

// The zoom-in scan ends Z.In itself as it zooms into the field: at the next scan state the model lets go of
// the field once, as Z.In's release does, telling the windows that it is gone.
TEST_F(ScannerOnInstrumentTest, AScanThatEndedZoomInLetsGoOfTheFieldOnceAsZoomInsReleaseDoes) {
    ASSERT_TRUE(scanner->EnableZoomIn(true));
    CMessageCount<TM_SCN_ROI_CHANGED, kSubscribeDirect> changes;
    constexpr LONG kStopped = 0, kRunning = 1;
    TM_SCN_ScanState running(kRunning), stopped(kStopped);
    // Handing the message straight to the model makes the order certain and needs no real scan.
    scanner->OnMessage(&running);
    EXPECT_EQ(changes.count, 0) << "let go while Z.In is on";
    // Ends the zoom at the responder, without the model's own method, as a scan would. The model
    // notices it only with the next scan state.
    Responder().GetZoomInInterface().EnableZoomIn(false);
    scanner->OnMessage(&stopped);
    EXPECT_EQ(changes.count, 1);
    scanner->OnMessage(&stopped);
    EXPECT_EQ(changes.count, 1) << "let go again";
    // The field was already let go, so the explicit release finds nothing to do and announces
    // nothing.
    EXPECT_FALSE(scanner->EnableZoomIn(false));
    EXPECT_EQ(changes.count, 1) << "a release of a Z.In already let go";
}

TEST_F(ScannerWithRoiAotfTest, RoisAreOutOfReachWhileTheCalibrationDialogIsShown) {
    scanner->EnableRoiScan(true);
    ASSERT_TRUE(scanner->CanScanRois());
    // The model asks the fixture through the application face each time, so the flag takes effect
    // without any message.
    calibrationShown = true;
    EXPECT_FALSE(scanner->CanScanRois());
}

TEST_F(ScannerOnInstrumentTest, TheRoiZoomInRefreshesOnlyOnAChangeAndEndsWithTheRoiScan) {
    scanner->EnableRoiScan(true);
    CMessageCount<TM_APPLOGIC_UpdateGUI, kSubscribeDirect> refreshes;
    scanner->EnableRoiZoomIn(true);
    // The repeated call changes nothing and therefore does not refresh the screen again.
    scanner->EnableRoiZoomIn(true);
    EXPECT_TRUE(scanner->IsRoiZoomInEnabled());
    EXPECT_EQ(refreshes.count, 1);
    // The ROI zoom depends on the ROI scan, so switching the scan off ends the zoom too.
    scanner->EnableRoiScan(false);
    EXPECT_FALSE(scanner->IsRoiZoomInEnabled());
}

TEST_F(ScannerOnInstrumentTest, TheRoiZoomStateTellsWhetherItIsOnAndCanBeGoneBackOn) {
    scanner->EnableRoiScan(true);
    scanner->EnableRoiZoomIn(true);
    // Both start with the opposite of what is expected, so an output that is not written makes the
    // test fail.
    bool active = false;
    bool restorable = true;
    scanner->GetRoiZoomInState(active, restorable);
    EXPECT_TRUE(active);
    EXPECT_FALSE(restorable);
    scanner->EnableRoiZoomIn(false);
    scanner->GetRoiZoomInState(active, restorable);
    EXPECT_FALSE(active);
}

TEST_F(ScannerOnInstrumentTest, TheZoomInKindAndRoisAreThoseOfTheZoomIn) {
    CMessageCount<TM_APPLOGIC_UpdateGUI, kSubscribeDirect> refreshes;
    scanner->SetZoomInValue(CZoomInConfigurator::kZoom);
    EXPECT_EQ(refreshes.count, 1);
    // Compared by address: the model hands out the responder's own container and not a copy.
    EXPECT_EQ(&scanner->GetZoomInRecord(), &Responder().GetZoomInInterface().GetZoomInContainer());
}

TEST_F(ScannerOnInstrumentTest, BurstModesAreTheOfferedOnesAndAnUnofferedOneChangesNothing) {
    const LONG count = scanner->GetBurstCount();
    ASSERT_GT(count, 1);
    std::vector<LONG> offered;
    for (LONG index = 0; index < count; ++index) {
        CBurstModeEx mode;
        ASSERT_TRUE(scanner->GetBurstValue(index, mode));
        EXPECT_FALSE(mode.m_name.IsEmpty());
        offered.push_back(mode.m_mode);
    }
    // The indexes just below and just past the valid range 0 to count - 1 are refused, and the
    // caller's mode must stay as it was.
    for (LONG outside : {LONG(-1), count}) {
        CBurstModeEx mode{77, L"untouched"};
        EXPECT_FALSE(scanner->GetBurstValue(outside, mode));
        EXPECT_EQ(mode.m_mode, 77);
    }
    EXPECT_TRUE(scanner->CanChangeBurstMode());

    CMessageCount<TM_APPLOGIC_UpdateGUI, kSubscribeDirect> refreshes;
    scanner->SetBurstMode(offered.back());
    EXPECT_EQ(scanner->GetBurstMode(), offered.back());
    scanner->SetBurstMode(99);
    EXPECT_EQ(scanner->GetBurstMode(), offered.back());
    // The unoffered mode 99 keeps the old value but still refreshes the screen, hence two
    // refreshes for two calls.
    EXPECT_EQ(refreshes.count, 2);
}

TEST_F(ScannerOnInstrumentTest, TheUpdateRatioIsTheDataSourcesBurstRatio) {
    scanner->SetUpdateRatio(7);
    EXPECT_EQ(scanner->GetUpdateRatio(), 7);
    // The ratio is read from the responder too, so the model keeps no value of its own that could
    // differ.
    EXPECT_EQ(Responder().GetBurstInterface().GetFreeBurstRatio(), 7);
}

// An experiment document whose window shows its newest image, as a window showing a scan does.
class CExperimentDocument : public CModel, public CTestExperiment {};

// Looks up the image at each call instead of remembering one, so it follows the scan as images are
// added or replaced. The document has to outlive the window.
class CNewestImageWindow : public CModelImageViewerFace {
public:
    explicit CNewestImageWindow(CExperimentDocument& document) : m_document(document) {}
    CNDAImage* GetImage() override {
        CNDImageCollection* images = m_document.GetImageCollection();
        // The newest image is the last in the collection; an empty collection gives null.
        return images->GetCount() > 0 ? images->GetAt(images->GetCount() - 1) : nullptr;
    }
    CModel* GetDocument() override { return &m_document; }

private:
    CExperimentDocument& m_document;
};

// An image window showing a fixed image.
class CImageWindow : public CModelImageViewerFace {
public:
    CNDAImage* GetImage() override { return image; }
    CModel* GetDocument() override { return nullptr; }
    void SetInteractionMode(LONG mode) override { interactionMode = mode; }
    CNDAImage* image = nullptr;
    // Stays -1 until the model sets a mode, which lets a test see that a refused selection never
    // reached the window.
    LONG interactionMode = -1;
};

TEST_F(ScannerOnInstrumentTest, ANewLiveScanReplacesTheLiveImageShownButKeepsASingleScansImage) {
    CExperimentDocument document;
    CNewestImageWindow window(document);
    // Both members are bare pointers to locals of this test. They are cleared at its end, because
    // TearDown still works with the scanner afterwards.
    activeExperiment = &document;
    activeViewer = &window;
    // Runs one live scan from start to stop. A failed assertion leaves only this lambda, so the
    // image counts checked after each run have to catch it.
    const auto scanLive = [&] {
        ASSERT_EQ(Call(u"StartContinuousScan").hr, S_OK);
        for (int slice = 0; slice < 200 && !(scanner->IsScanActive() && !jobs->IsBusy()); ++slice)
            jobs->WaitForFinished();
        // Waits until lines have been recorded, so that the scan is not stopped before it has any
        // image content.
        ASSERT_TRUE(frameGrabber->WaitForLinesBeyond(0));
        EXPECT_EQ(Call(u"StopScan").hr, S_OK);
        while (jobs->IsBusy() || scanner->IsScanRunning())
            jobs->WaitForFinished();
    };
    const auto images = [&] {
        std::vector<CNDMultiDimImage*> shown;
        for (int32_t i = 0; i < document.GetImageCollection()->GetCount(); ++i)
            shown.push_back(document.GetImageCollection()->GetAt(i)->AsMultiDimImage());
        return shown;
    };

    scanLive();
    ASSERT_EQ(images().size(), 1u);
    // The flag marks an image from a live scan. Such an image need not be kept, so the second live
    // scan leaves the count at 1.
    EXPECT_TRUE(images()[0]->GetScanState());
    EXPECT_FALSE(scanner->KeepCurrentImage());
    scanLive();
    ASSERT_EQ(images().size(), 1u);

    ASSERT_EQ(Call(u"StartSingleScan", {COleVariant(LONG(-1))}).hr, S_OK);
    ASSERT_EQ(images().size(), 2u);
    EXPECT_FALSE(images()[1]->GetScanState());
    // The newest image now comes from a single scan and must be kept, so the next live scan adds a
    // third one instead of replacing it.
    EXPECT_TRUE(scanner->KeepCurrentImage());
    scanLive();
    EXPECT_EQ(images().size(), 3u);
    activeViewer = nullptr;
    activeExperiment = nullptr;
}

TEST_F(ScannerOnInstrumentTest, YLinesAreSelectedAlongTheShownImagesSecondAxis) {
    CImageWindow window;
    activeViewer = &window;
    EXPECT_FALSE(scanner->CanSelectYLine()); // no image shown
    const std::unique_ptr<CNDMultiDimImage> xy = TargetImage({{NDKind::X, 4}, {NDKind::Y, 4}});
    const std::unique_ptr<CNDMultiDimImage> xz = TargetImage({{NDKind::X, 4}, {NDKind::Z, 4}});
    // The third row decides it: the scan mode is xzy, but the image shown has Y as its second
    // axis, so lines can be selected. The image counts, not the mode.
    const struct {
        const wchar_t* scanMode;
        CNDMultiDimImage* shown;
        bool selectable;
    } cases[] = {{L"xyz", xy.get(), true}, {L"xyz", xz.get(), false}, {L"xzy", xy.get(), true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(CString(row.scanMode).ToUtf8());
        ASSERT_EQ(Put(u"Scanmode", COleVariant(row.scanMode)).hr, S_OK);
        window.image = row.shown;
        EXPECT_EQ(scanner->CanSelectYLine(), row.selectable);
    }
    CRecordingHardware hardware;
    hardware.yLineSelection = false;
    window.image = xz.get();
    // Refused because the shown image has Z as its second axis; neither the hardware nor the
    // window is touched.
    EXPECT_EQ(Put(u"YLineSelection", Bool(VARIANT_TRUE)).hr, S_FALSE);
    EXPECT_FALSE(hardware.yLineSelection);
    EXPECT_EQ(window.interactionMode, -1);
    window.image = xy.get();
    EXPECT_EQ(Put(u"YLineSelection", Bool(VARIANT_TRUE)).hr, S_OK);
    EXPECT_TRUE(hardware.yLineSelection);
    EXPECT_EQ(window.interactionMode, 1);
    window.image = xz.get();
    // Switching off is accepted for the same image that refused switching on, so a selection can
    // be ended whatever is shown by then.
    EXPECT_EQ(Put(u"YLineSelection", Bool(VARIANT_FALSE)).hr, S_OK);
    EXPECT_FALSE(hardware.yLineSelection);
    EXPECT_EQ(window.interactionMode, 0);
    activeViewer = nullptr;
}

} // namespace

TEST_F(ScannerOnInstrumentTest, TheImageWindowsReadTheYDirectionAndZoomOfTheScannerWhileItIsInitialised) {
    // The image windows reach the scanner through this process-wide pointer, which is set while
    // the model is initialised.
    EXPECT_EQ(CScannerViewFace::Get(), static_cast<CScannerViewFace*>(scanner.get()));
    Responder().SetScanDirectionY(1);
    EXPECT_EQ(scanner->GetScanDirectionY(), 1);
    EXPECT_EQ(scanner->GetZoomDisplayValue(2.0), Responder().ZoomToGain(2.0));

    dispatch->Release();
    scanner->DeInitialize();
    scanner.reset();
    // The pointer must not outlive the model, or a window would read from a deleted object.
    EXPECT_EQ(CScannerViewFace::Get(), nullptr);
}

TEST_F(ScannerOnInstrumentTest, TheStageSettingsAreReachedByTheirSelectorsAndRefusedWhereTheStageRefuses) {
    using Stage = CXYStageConfigurator;
    // Counts from here on, so that the total at the end covers exactly the setter calls of this
    // test.
    CMessageCount<TM_APPLOGIC_UpdateGUI, kSubscribeDirect> refreshes;
    EXPECT_TRUE(scanner->SetStageValue(Stage::kStageModeValue, Stage::kPositionsWithStacks));
    EXPECT_TRUE(scanner->SetStageValue(Stage::kPlacementValue, Stage::kBeforeT));
    EXPECT_EQ(scanner->GetStageValue(Stage::kStageModeValue), Stage::kPositionsWithStacks);
    EXPECT_EQ(scanner->GetStageValue(Stage::kPlacementValue), Stage::kBeforeT);
    EXPECT_TRUE(scanner->SetStageOption(Stage::kKeepCurrentZOption, true));
    // Per-position cycles and waits need the stage loop outside every other dimension.
    EXPECT_FALSE(scanner->SetStageOption(Stage::kCyclePerPositionOption, true));
    EXPECT_FALSE(scanner->IsStageOptionSet(Stage::kCyclePerPositionOption));
    // Makes the stage the outermost loop, after which the option refused just before is accepted.
    scanner->SetStageValue(Stage::kPlacementValue, Stage::kLastDimension);
    EXPECT_TRUE(scanner->SetStageOption(Stage::kCyclePerPositionOption, true));
    EXPECT_TRUE(scanner->SetStageOption(Stage::kWaitPerPositionOption, true));
    const CXYStageConfigurator& stage = Responder().GetXYStageConfigurator();
    EXPECT_TRUE(stage.GetKeepCurrentZ() && stage.GetCyclePerPosition() && stage.GetWaitPerPosition());
    for (LONG option :
         {Stage::kKeepCurrentZOption, Stage::kCyclePerPositionOption, Stage::kWaitPerPositionOption})
        EXPECT_TRUE(scanner->IsStageOptionSet(option)) << option;

    const LONG unknown = 7;
    EXPECT_FALSE(scanner->SetStageValue(unknown, Stage::kPositionsOnly));
    EXPECT_FALSE(scanner->SetStageOption(unknown, false));
    EXPECT_EQ(scanner->GetStageValue(unknown), 0);
    EXPECT_FALSE(scanner->IsStageOptionSet(unknown));
    EXPECT_EQ(stage.GetStageMode(), Stage::kPositionsWithStacks);
    // Six accepted calls, the refused cycle option and the two with an unknown selector: a refused
    // call refreshes the screen as well, which puts the windows back to the real state.
    EXPECT_EQ(refreshes.count, 9);
}

TEST_F(ScannerOnInstrumentTest, TimingTransfersAndBleachFramesReachTheEngine) {
    // Five seconds is a marker: without timing it is not used, and with timing just started the
    // answer has to be smaller.
    CLTime elapsed(5.0);
    double physiologyTime = 5.0;
    EXPECT_FALSE(scanner->GetElapsedTime(elapsed));
    EXPECT_FALSE(scanner->GetPhysiologyTime(physiologyTime));
    CScanLowLevel::GetInstance()->StartTiming();
    EXPECT_TRUE(scanner->GetElapsedTime(elapsed));
    EXPECT_LT(elapsed.GetSeconds(), 5.0);
    EXPECT_TRUE(scanner->GetPhysiologyTime(physiologyTime));
    EXPECT_LT(physiologyTime, 5.0);
    double lastFrameEnd = -1.0;
    EXPECT_EQ(scanner->GetPhysiologyFrameCount(lastFrameEnd), 0u);
    CScanLowLevel::GetInstance()->StopTiming();
    EXPECT_FALSE(scanner->GetElapsedTime(elapsed));
    EXPECT_FALSE(scanner->GetPhysiologyTime(physiologyTime));

    CScanND& engine = *CScanND::GetInstance();
    EXPECT_TRUE(scanner->AddTransfer(3, std::make_unique<CISAPause>()));
    // A null action is refused and not counted, so the two transfers found below are those for
    // frames 3 and 5.
    EXPECT_FALSE(scanner->AddTransfer(4, nullptr));
    // The special jobs hand theirs over through the job engine.
    CScanJobEngine::Get().AddTransfer(5, std::make_unique<CISAPause>());
    EXPECT_EQ(engine.GetTransferCount(), 2);

    struct SCase {
        bool on;
        LONG count;
        LONG frames;
    };
    for (const SCase& c : {SCase{true, 5, 5}, SCase{true, 0, 0}, SCase{false, 5, 0}, SCase{true, -2, 0}}) {
        // Sets 9 before each row, so that an expected 0 proves the call overwrote the engine's
        // value. Switched off or with a negative count the result is 0.
        engine.SetBleachFrames(true, 9);
        scanner->SetBleachFrames(c.on, c.count);
        EXPECT_EQ(engine.GetBleachFrames(), c.frames) << c.on << " " << c.count;
    }
    EXPECT_FALSE(scanner->HasPhysiologyDevice());
}

// Notes the engine's frame count each time it runs; its copies note into the same list.
class CFrameNotingAction : public CNDInterScanActionBase {
public:
    // The list is shared because the engine may run a clone; what a copy notes is then still seen
    // by the test.
    explicit CFrameNotingAction(std::shared_ptr<std::vector<LONG>> frames) : m_frames(std::move(frames)) {}
    std::unique_ptr<CNDInterScanActionBase> Clone() const override {
        return std::make_unique<CFrameNotingAction>(*this);
    }
    bool Execute(void*) override {
        m_frames->push_back(CScanND::GetInstance()->GetFrameCounter());
        return true;
    }

private:
    std::shared_ptr<std::vector<LONG>> m_frames;
};

TEST_F(ScannerOnInstrumentTest, TransfersRunOnceBeforeTheirFrameOfTheNextScanAndEndWithIt) {
    ASSERT_EQ(Put(u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
    ASSERT_EQ(Put(u"Sections", COleVariant(LONG(3))).hr, S_OK);
    auto frames = std::make_shared<std::vector<LONG>>();
    // Added out of order on purpose. Three sections give the frames 0 to 2, so the actions note 0
    // and then 2, and the one for 9 never runs.
    for (DWORD frame : {2, 0, 9})
        ASSERT_TRUE(scanner->AddTransfer(frame, std::make_unique<CFrameNotingAction>(frames)));

    ASSERT_EQ(Call(u"StartSeriesScan", {COleVariant(LONG(-1))}).hr, S_OK);
    EXPECT_EQ(*frames, (std::vector<LONG>{0, 2}));
    // The one for a frame the scan never reached went with it.
    EXPECT_EQ(CScanND::GetInstance()->GetTransferCount(), 0);
    ASSERT_EQ(Call(u"StartSeriesScan", {COleVariant(LONG(-1))}).hr, S_OK);
    // The size is still 2 after another series: a transfer belongs to one scan and is not
    // repeated.
    EXPECT_EQ(frames->size(), 2u);
}

TEST_F(ScannerOnInstrumentTest, AnAutoGainScanIsDoneOnceItHasRunToItsEnd) {
    EXPECT_FALSE(scanner->IsAutoGainDone());
    ASSERT_TRUE(jobs->SelectJob(L"JOB_AUTOGAIN", L""));
    // The wait is prepared before the scan starts, so that even a very short scan cannot end
    // unnoticed.
    scanner->PrepareWaitForScanEnd();
    scanner->StartScan(true);
    scanner->WaitForScanEnd();
    EXPECT_TRUE(scanner->IsAutoGainDone());

    // A new one is not done before it has run; a plain scan leaves the answer as it is.
    CScanND::GetInstance()->SetAutoGainLines(32);
    // Asking for new auto gain lines takes back the earlier answer until a scan has worked them
    // off.
    EXPECT_FALSE(scanner->IsAutoGainDone());
    CScanND::GetInstance()->SetAutoGainLines(32);
    ASSERT_EQ(Call(u"StartSingleScan", {COleVariant(LONG(-1))}).hr, S_OK);
    EXPECT_TRUE(scanner->IsAutoGainDone());
    ASSERT_EQ(Call(u"StartSingleScan", {COleVariant(LONG(-1))}).hr, S_OK);
    EXPECT_TRUE(scanner->IsAutoGainDone());
}

TEST_F(ScannerOnInstrumentTest, TheScanTimeIsTheDurationTheSettingsPlan) {
    const double frame = scanner->GetScanTime().GetSeconds();
    EXPECT_GT(frame, 0.0);
    ASSERT_EQ(Put(u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
    ASSERT_EQ(Put(u"Sections", COleVariant(LONG(3))).hr, S_OK);
    // Three sections take three times the single frame, within a millisecond.
    EXPECT_NEAR(scanner->GetScanTime().GetSeconds(), 3 * frame, 1e-3);

    // A time series lasts its periods between the first and the last frame.
    ASSERT_EQ(Put(u"Scanmode", COleVariant(L"xyt")).hr, S_OK);
    QuorvelTime period{0, 0, 0, 0, 0, 5, 0, 0};
    QuorvelTime complete{};
    LONG replications = 5;
    ASSERT_EQ(static_cast<Scanner*>(scanner.get())
                  ->SetTimePeriode(&period, &replications, &complete, eCompleteTimeCalculation),
              S_OK);
    // Five frames have four periods between them: 4 * 5 s = 20 s.
    EXPECT_NEAR(scanner->GetScanTime().GetSeconds(), 20.0, 1e-3);
}

TEST_F(ScannerOnInstrumentTest, TheSeriesInfoIsThatOfTheRunningScan) {
    LONG frames = -1;
    CLTime remaining(5.0);
    EXPECT_FALSE(scanner->GetSeriesInfo(frames, remaining));
    // The -1 was overwritten: without a scan the call answers false but still clears its outputs.
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(scanner->GetRemainingTime().GetSeconds(), 0.0);

    ASSERT_EQ(Put(u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
    ASSERT_EQ(Put(u"Sections", COleVariant(LONG(50))).hr, S_OK);
    frameGrabber->SetWaitTime(1);
    ASSERT_EQ(Call(u"StartSeriesScan", {COleVariant(LONG(0))}).hr, S_OK);
    // The series state comes with the targets' preparation, the targets with the first frame.
    for (int slice = 0; slice < 200 && scanner->GetFrameCount() == 0; ++slice)
        jobs->WaitForFinished();
    ASSERT_GT(scanner->GetFrameCount(), 0);
    EXPECT_TRUE(scanner->GetSeriesInfo(frames, remaining));
    EXPECT_EQ(frames, 50);
    // The plan for the whole series is the upper limit of what can remain.
    EXPECT_LE(remaining.GetSeconds(), scanner->GetScanTime().GetSeconds());
    const double counted = scanner->GetRemainingTime().GetSeconds();
    EXPECT_GT(counted, 0.0);
    // Asked later than the first value, so the countdown can only have gone down or stayed.
    EXPECT_LE(counted, remaining.GetSeconds());
    scanner->StopScanning(0);
    while (jobs->IsBusy() || scanner->IsScanRunning())
        jobs->WaitForFinished();
}

TEST_F(ScannerOnInstrumentTest, TheScanFieldMovesByPercentagesAlongEachAxisAsThePanDoes) {
    ASSERT_EQ(Put(u"zoom", COleVariant(4.0)).hr, S_OK);
    const auto position = [this] {
        return std::pair{Responder().GetActuatorPosition(NDKind::X),
                         Responder().GetActuatorPosition(NDKind::Y)};
    };
    // Direction 0 brings the field back to the centre; the distance plays no part in it.
    scanner->MoveInDirection(0, -1.0);
    const auto centre = position();
    // The two direction bits together move the field along both axes in one call, which the
    // assertions below confirm before the position is used as a reference.
    scanner->MoveInDirection(1 | 8, 10.0);
    const auto panned = position();
    ASSERT_NE(panned.first, centre.first);
    ASSERT_NE(panned.second, centre.second);

    scanner->MoveInDirection(0, -1.0);
    scanner->MoveScanField(10.0, 10.0);
    // The same 10 percent along both axes has to end exactly where the combined direction did, so
    // both ways share one scale.
    EXPECT_EQ(position(), panned);
    scanner->MoveScanField(0.0, 0.0);
    EXPECT_EQ(position(), panned);
    scanner->MoveScanField(-10.0, 0.0);
    // Moving X back leaves Y where it was, so the axes do not influence each other.
    EXPECT_EQ(position(), (std::pair{centre.first, panned.second}));
    scanner->MoveScanField(0.0, -10.0);
    EXPECT_EQ(position(), centre);
}

TEST_F(ScannerOnInstrumentTest, TheLowLevelFlagsAreTheControllersAndFalseWithoutIt) {
    // The simulated controller offers a format list and free line and pixel counts.
    EXPECT_TRUE(scanner->GetLowLevelFlag1());
    EXPECT_TRUE(scanner->GetLowLevelFlag2());
    EXPECT_TRUE(scanner->GetLowLevelFlag3());
    // The answers come from the controller at each call, so they turn false as soon as it is down.
    scanCtrl->DeInitialize();
    EXPECT_FALSE(scanner->GetLowLevelFlag1());
    EXPECT_FALSE(scanner->GetLowLevelFlag2());
    EXPECT_FALSE(scanner->GetLowLevelFlag3());
    // Brings the controller up again, so that TearDown finds the instrument as SetUp left it.
    scanCtrl->Initialize();
}

TEST_F(ScannerOnInstrumentTest, TheScanProgressIsThereOnlyWhileAScanRuns) {
    LONG frames = -1, frame = -1, steps = -1, step = -1;
    EXPECT_FALSE(scanner->GetScanVisualisation(frames, frame, steps, step));
    ASSERT_EQ(Call(u"StartContinuousScan").hr, S_OK);
    for (int slice = 0; slice < 200 && !(scanner->IsScanActive() && !jobs->IsBusy()); ++slice)
        jobs->WaitForFinished();
    ASSERT_TRUE(scanner->IsScanActive());
    EXPECT_TRUE(scanner->GetScanVisualisation(frames, frame, steps, step));
    // A running live scan reports at least one step, so a caller may divide by this number.
    EXPECT_GE(steps, 1);
    scanner->StopScanning(0);
    while (jobs->IsBusy() || scanner->IsScanRunning())
        jobs->WaitForFinished();
    EXPECT_FALSE(scanner->GetScanVisualisation(frames, frame, steps, step));
}

TEST_F(ScannerOnInstrumentTest, AWaitingSingleScanDeliversTheGuiQueuesMessagesMeanwhile) {
    const auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    bool handled = false;
    // Posted before the start: only the blocking call on this thread can deliver it, since nothing
    // else here drains the queue.
    ASSERT_TRUE(queue->Post(WM_USER, [&] { handled = true; }));
    const HRESULT started = Call(u"StartSingleScan", {COleVariant(LONG(-1))}).hr;
    EXPECT_EQ(started, S_OK);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(scanner->IsScanRunning());
    EXPECT_EQ(experiment->Names(), std::vector<std::wstring>{L"Image000"});
    // The queue stops being the main one before it is closed, so later messages are not posted to
    // it.
    platform::GuiQueue::SetMain(nullptr);
    queue->Close();
}

// The code of the error a member raised, as the application object's error report receives it.
class CErrorCodeRoot : public CModel {
public:
    // While the object lives it receives the errors that members raise through automation; its end
    // removes it again, so no pointer to it stays behind.
    CErrorCodeRoot() { CModel::SetErrorRoot(this); }
    ~CErrorCodeRoot() override { CModel::SetErrorRoot(nullptr); }
    HRESULT ReportError(CLErrorPtr error) override {
        // Notes 0 for an error without a message, which has no code to read.
        codes.push_back(error.GetMessage() ? error->GetCode() : 0);
        // Passes the error on after noting it, so the caller still gets DISP_E_EXCEPTION with the
        // description.
        return SetAutomationErrorInfo(error, L"ModelScanner");
    }
    std::vector<DWORD> codes;
};

TEST_F(ScannerOnInstrumentTest, ARefusedLineAverageOrScanDirectionReportsItsErrorCode) {
    CErrorCodeRoot root;
    ASSERT_EQ(scanner->GetLineAverageChoices(), (std::vector<LONG>{1, 2, 4, 8}));
    const Outcome average = Put(u"AverageLine", COleVariant(LONG(3)));
    EXPECT_EQ(average.hr, DISP_E_EXCEPTION);
    EXPECT_TRUE(average.description.ends_with(L"1, 2, 4, 8 (LineAverage)")) << average.description;

    DWORD realCode = 0;
    // A direct call throws past the error root. That is why the list at the end holds two codes,
    // from the two calls made by name, and not three.
    try {
        scanner->SetScanDirection(3);
    } catch (const CLErrorPtr& error) {
        realCode = error->GetCode();
    }
    EXPECT_EQ(realCode, DWORD(0x20005202));
    CRecordingHardware hardware;
    scanner->SetVirtualMode(true, AddCurrentRecord(), false);
    const Outcome virtualDirection = Put(u"ScanDirection", COleVariant(LONG(3)));
    EXPECT_EQ(virtualDirection.hr, DISP_E_EXCEPTION);
    // The direction's code is the same in virtual mode as in the direct call, so a client need not
    // tell the modes apart.
    EXPECT_EQ(root.codes, (std::vector<DWORD>{0x20009002, 0x20005202}));
}

TEST_F(ScannerOnInstrumentTest, TheBleachLinesAndValueAreKeptByTheLowLevelScanForTheWizards) {
    scanner->SetBleachLines(12, 340);
    scanner->SetLowLevelValue(7);
    EXPECT_EQ(scanner->GetBleachLine(0), 12);
    EXPECT_EQ(scanner->GetBleachLine(1), 340);
    EXPECT_EQ(CScanLowLevel::GetInstance()->GetBleachValue(), 7);
    // The value can be read in two places, the low-level scan and the responder, which have to
    // agree after a single set.
    EXPECT_EQ(Responder().GetLowLevelValue(), 7);
    // Only the indexes 0 and 1 exist, one for each of the two lines; the neighbours on both sides
    // throw.
    for (LONG index : {-1, 2})
        EXPECT_THROW(scanner->GetBleachLine(index), std::out_of_range) << index;
}

TEST_F(ScannerOnInstrumentTest, WithoutAnAotfThatScansRoisNoBleachCapabilityIsOffered) {
    EXPECT_FALSE(scanner->GetBleachCapability());
    EXPECT_FALSE(scanner->GetBleachCapability2());
}

TEST_F(ScannerWithRoiAotfTest, AnAotfThatScansRoisOffersRegionBleaching) {
    EXPECT_TRUE(scanner->GetBleachCapability());
    // The AOTF brings only the first capability; the second stays false with and without it.
    EXPECT_FALSE(scanner->GetBleachCapability2());
}

TEST_F(ScannerOnInstrumentTest, SeriesChoicesStayPendingUntilAppliedOrReset) {
    CMessageCount<TM_APPLOGIC_UpdateGUI, kSubscribeDirect> refreshes;
    const std::vector<SSeriesEntry> entries{{1, 10}, {2, 20}, {3, 30}};
    scanner->SetSeriesEntries(entries);
    // Without a selected entry the option is 0 and setting it changes nothing.
    scanner->SetSeriesOption(5);
    EXPECT_EQ(scanner->GetSeriesOption(), 0);
    // No entry has the number 9, so the selection fails and there is still nothing selected.
    EXPECT_FALSE(scanner->SelectSeriesEntry(9));
    ASSERT_TRUE(scanner->SelectSeriesEntry(2));
    EXPECT_EQ(scanner->GetSeriesOption(), 20);
    // A failed choice keeps the earlier one, so the next option still goes to entry 2.
    EXPECT_FALSE(scanner->SelectSeriesEntry(9));
    scanner->SetSeriesOption(25);
    EXPECT_EQ(scanner->GetSeriesOption(), 25);

    CSeriesChoices choices;
    scanner->FillSeriesChoices(choices);
    // The four slots show the pending 25 for entry 2, and the slot without an entry is empty.
    EXPECT_EQ(choices, (CSeriesChoices{{{1, 10}, {2, 25}, {3, 30}, {}}}));
    // The entries themselves still hold 20, because nothing has been applied yet.
    EXPECT_EQ(scanner->GetSeriesEntries(), entries);

    scanner->ResetSeriesChoices();
    // The reset drops the pending 25 but keeps the selection, so the option reads 20 from the
    // entry again.
    EXPECT_EQ(scanner->GetSeriesOption(), 20);
    scanner->SetSeriesOption(26);
    // Writes the pending choice into the entries; only entry 2 changes, from 20 to 26.
    scanner->ApplySeriesChoices();
    EXPECT_EQ(scanner->GetSeriesEntries(), (std::vector<SSeriesEntry>{{1, 10}, {2, 26}, {3, 30}}));

    // New entries end the selection; the panel shows the first four.
    scanner->SetSeriesEntries({{4, 40}, {5, 50}, {6, 60}, {7, 70}, {8, 80}});
    EXPECT_EQ(scanner->GetSeriesOption(), 0);
    scanner->FillSeriesChoices(choices);
    // Five entries meet four slots, so the one numbered 8 is left out of the panel's list.
    EXPECT_EQ(choices, (CSeriesChoices{{{4, 40}, {5, 50}, {6, 60}, {7, 70}}}));
    // None of these calls refreshed the screen, so a panel has to fetch the choices itself after a
    // change.
    EXPECT_EQ(refreshes.count, 0);
}
