/*
 * Runs the FRAP wizard and the instrument face of the wizards against the simulated instrument,
 * with the real scanner model, scan engine and job list. The fixture builds the application around
 * one GUI queue, which a test must drain for the messages of a scan to be handled. Open attaches a
 * new validator to a new subject owner; the tests then write parameters through the owner, or fill
 * the wizard's record directly and call the builder. The results are read back from the scanner,
 * the engine, the jobs and the images. The last tests use the face alone, for averaging, regions,
 * detectors, stored methods and a regulated bleach.
 */
#include "Applications/bleachwizards/App_Application_FRAP.h"
#include "Applications/bleachwizards/App_Validator_FRAP.h"
#include "Applications/bleachwizards/App_WizSubValidator_FRAP_SetBleachParams.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/App_ManagerFaces.h"
#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/imagecore/ImageManager.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/ScanPath.h"
#include "foundation/LSubjectOwner.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/NDILToolCPFRETCalc.h"
#include "jobs/MirellJobSpecial.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>

namespace {

using E = SFrapParamIds;
using C = SWizardCommonIds;

// The wizard on the simulated instrument's own scanner model, with no image window open.
class FrapOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    FrapOnInstrumentTest() : SimulatedInstrumentTest(u"Applications_bleachwizards_tests") {}
    // The order matters: the queue becomes the main one before the application starts, and the
    // application manager is made when the scanner is initialised.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        RegisterMirellTypeLibrary();
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
        platform::GuiQueue::SetMain(queue);
        CApp_ImageManager::CreateInstance();
        Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        app->GetScanner()->Initialize();
        manager = std::make_unique<CApp_ApplicationManager>(nullptr, nullptr);
        // Opening the wizard stores the instrument's setting in this folder, and a later test
        // stores a method there.
        std::filesystem::create_directories(
            std::filesystem::path(CAppEnvironment::GetInstance().GetUserSettingsPath().ToUtf8()));
    }
    // Takes things down from the outside in: the validator before the owner it is attached to,
    // then the manager, and the queue is closed before the application behind it is deinitialised.
    void TearDown() override {
        validator.reset();
        owner.reset();
        manager.reset();
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        CApp_ImageManager::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        CDBLookUpTables::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    // The previous validator has to go first, since it is registered with the owner that is
    // replaced next. A failed ASSERT in here ends the helper and not the test.
    void Open() {
        validator.reset();
        owner = std::make_unique<CLSubjectOwner>(true);
        validator = std::make_unique<CApp_Validator_FRAP>();
        ASSERT_TRUE(owner->GetOwnChangeManager().SetValidator(validator.get()));
        ASSERT_TRUE(validator->Initialise());
    }
    // The index is a place in the wizard's parameter list; the validator translates it into the id
    // the subject knows.
    template <typename T> T Get(size_t index) const {
        T value{};
        EXPECT_TRUE(owner->GetOwnSubject().GetValue(validator->GetFrapIds()[index], value));
        return value;
    }
    CModelScanner& Scanner() const { return *app->GetScanner(); }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CModelApplication* app = nullptr;
    std::unique_ptr<CApp_ApplicationManager> manager;
    std::unique_ptr<CLSubjectOwner> owner;
    std::unique_ptr<CApp_Validator_FRAP> validator;
};

TEST_F(FrapOnInstrumentTest, TheWizardSetsUpTheScannerAndRefusesNextWithoutAnImageWindow) {
    Scanner().SetScanMode(L"xt");
    // The mode is read back because the instrument need not accept "xt". Only if it did can the
    // test expect the wizard to change it to "xyt".
    const CString before = Scanner().GetScanMode();
    Open();
    if (before == L"xt") {
        EXPECT_EQ(Scanner().GetScanMode(), CString(L"xyt"));
    }
    EXPECT_TRUE(Get<bool>(E::eUseFlyModeUni)) << "this scan engine offers no fly mode";
    EXPECT_FALSE(Get<bool>(E::eCanDoFastAsCan));
    const std::filesystem::path settings(CAppEnvironment::GetInstance().GetUserSettingsPath().ToUtf8());
    EXPECT_TRUE(std::filesystem::exists(settings / "FrapAcquire.IPS"))
        << "the instrument as the wizard found it";

    // A change makes the step measure the scanner's shortest interval; no interval stays below it.
    owner->GetFullAccess()->SetValue(validator->GetFrapIds()[E::eTFramesPreBleach], 0.0);
    SYSTEMTIME period{};
    LONG frames = 0;
    SYSTEMTIME unit{};
    Scanner().GetTimePeriod(period, frames, unit);
    // The period comes as a time structure: 1 second and 250 milliseconds would give 1.25.
    const double minimum = period.wSecond + period.wMilliseconds * 0.001;
    // An interval of 0.0 was entered for the first phase, yet the shortest possible interval has
    // to hold for the other four as well.
    for (size_t phase = 0; phase < 5; ++phase)
        EXPECT_GE(Get<double>(E::eTFramesPreBleach + phase), minimum);

    // The Next button is a command value written to a parameter. It is refused here, so the step
    // number stays at 1 and one message box appears.
    owner->GetFullAccess()->SetValue(validator->GetCommonIds()[C::eStepButtonCommand], C::kCommandNext);
    uint32_t step = 0;
    owner->GetOwnSubject().GetValue(validator->GetCommonIds()[C::eStepID], step);
    EXPECT_EQ(step, 1u);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"Open an image window first: the experiment is scanned into the active image window.");
    EXPECT_EQ(boxes.Shown()[0].caption, L"Warning");

    // Gives the scanner a region to lose, because an empty container would pass the check below
    // without any effect of the closing.
    Scanner().GetScanRoiContainer().AddROI(new CROI());
    ASSERT_GT(Scanner().GetScanRoiCount(), 0);
    validator.reset();
    EXPECT_EQ(Scanner().GetScanRoiCount(), 0) << "closing empties the scan ROIs";
}

TEST_F(FrapOnInstrumentTest, TheBuildersHandTheScanEngineItsSwitchesOrMakeTheFrapJob) {
    Open();
    CApp_PersistentInformation_FRAP& record = validator->GetRecord();
    CApp_WizSubValidator_FRAP_SetBleachParams* bleach = validator->GetSetBleachParams();
    ASSERT_NE(bleach, nullptr);
    // The record is filled directly and not through the page, so the flags about equal intervals
    // have to be set by hand to match the numbers.
    record.frames = {10, 2, 4, 4, 4};
    record.intervals = {1.0, 1.0, 1.0, 1.0, 1.0};
    record.allIntervalsEqual = true;
    const LONG before = CScanND::GetInstance()->GetTransferCount();
    EXPECT_TRUE(bleach->BuildFrapSeries());
    // With equal intervals the engine gets the bleach and the restore switch, two transfers, and
    // the job handle stays 0, which stands for no job.
    EXPECT_EQ(CScanND::GetInstance()->GetTransferCount(), before + 2) << "the two ROI switches";
    EXPECT_EQ(record.jobHandle, 0);

    // Both flags are cleared because the first three intervals differ too. This leads to a job
    // with separate sub-series.
    record.allIntervalsEqual = record.firstThreeEqual = false;
    record.intervals = {1.0, 0.5, 2.0, 1.0, 1.0};
    EXPECT_TRUE(bleach->BuildFrapSeries());
    ASSERT_NE(record.jobHandle, 0);
    EXPECT_NE(dynamic_cast<CMirellJobFastScanMultiSeries*>(app->GetJobs()->FindJob(record.jobHandle)),
              nullptr);
    EXPECT_FALSE(Get<CString>(E::eCurrentMeasurementID).IsEmpty());
    // The handle is kept to show that a second build finds the same job again instead of adding
    // another one to the list.
    const int32_t handle = record.jobHandle;
    EXPECT_TRUE(bleach->BuildFrapSeries());
    EXPECT_EQ(record.jobHandle, handle) << "the job is made once and refilled";
}

// Carries a job through to finished images: 2 pre-bleach frames, 1 bleach frame and 3 post-bleach
// frames. The last two counts are 0, so three series are expected and not five.
TEST_F(FrapOnInstrumentTest, TheFrapJobScansItsSeriesIntoTheActiveExperimentTaggedByTheirPhase) {
    CModelExperiment* experiment = app->GetExperiments()->AddExperiment(L"FRAP");
    ASSERT_NE(experiment, nullptr);
    // The scan writes into the active document, so the experiment has to be active before the job
    // starts.
    app->SetActiveDocument(experiment);
    Open();
    CApp_PersistentInformation_FRAP& record = validator->GetRecord();
    record.frames = {2, 1, 3, 0, 0};
    record.intervals = {0.0, 0.0, 0.0, 0.0, 0.0};
    // The intervals are all 0.0 and therefore equal, but the cleared flags decide and the build
    // makes separate series.
    record.allIntervalsEqual = record.firstThreeEqual = false;
    ASSERT_TRUE(validator->GetSetBleachParams()->BuildFrapSeries());
    ASSERT_NE(record.jobHandle, 0);
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), 0) << "each series joins with its scan";

    ASSERT_TRUE(app->GetJobs()->StartJobByNumber(record.jobHandle));
    CNDImageCollection& images = *experiment->GetImageCollection();
    // The count of 3 can be reached while the last series is still being scanned, so the test also
    // waits until the job list and the scanner are idle. Draining the queue is what lets the
    // messages of the scan through.
    DrainGuiQueueUntil(*queue, [&] {
        return images.GetCount() == 3 && !app->GetJobs()->IsBusy() && !Scanner().IsScanRunning();
    });
    ASSERT_EQ(images.GetCount(), 3);
    const CString measurement = Get<CString>(E::eCurrentMeasurementID);
    const struct {
        const wchar_t* name;
        uint32_t frames;
        DWORD role;
    } expected[] = {
        {L"FRAP Pre Series01", 2, 2}, {L"FRAP Bleach Series01", 1, 3}, {L"FRAP Pb1 Series01", 3, 4}};
    // Name, length and role are compared in the order in which the images joined: role 2 for
    // pre-bleach, 3 for bleach and 4 for the first post-bleach series. The measurement id is the
    // same for the three.
    for (int32_t i = 0; i < 3; ++i) {
        auto* image = static_cast<CNDMultiDimImage*>(images.GetAt(i));
        EXPECT_EQ(image->GetName().ToUtf8(), CString(expected[i].name).ToUtf8());
        CNDImageDescription& description = *image->GetDescription();
        // The frames are counted on the last dimension of the image.
        EXPECT_EQ(description.GetDimension(description.GetDimensionCount() - 1)->GetSize(),
                  expected[i].frames)
            << expected[i].name;
        CString kind;
        CString id;
        DWORD role = 0;
        ASSERT_TRUE(description.GetExperimentInformation(kind, id, role));
        EXPECT_EQ(kind, CString(L"FRAP"));
        EXPECT_EQ(id, measurement);
        EXPECT_EQ(role, expected[i].role);
    }
    // Releases the experiment as the active document before the fixture takes the application
    // down.
    app->SetActiveDocument(nullptr);
}

} // namespace

namespace {

// The document area of the test: the wizard's window fills it.
class WizardHost : public QWidget, public CApplicationHost {
public:
    // The window becomes a child of the host and fills it. As a Qt child it would be deleted
    // together with the host if it still existed then.
    void SetHostedWindow(QWidget* window) override {
        window->setParent(this);
        window->setGeometry(rect());
    }
    void SetHostedExtent(SIZE) override {}
    void ReleaseHostedWindow(bool) override {}
    QWidget* GetHostedWindow() const override { return nullptr; }
};

// Brings the scanner into a known state, opens the wizard through the application manager,
// disturbs the scanner as a scan would and checks what closing the window puts back.
TEST_F(FrapOnInstrumentTest, TheWindowOpenedFromTheTreeLeavesTheScannerAsItFoundItWhenItCloses) {
    platform::testing::EnsureWidgetsApplication();
    WizardHost host;
    host.resize(1000, 700);
    // Replaces the fixture's manager, which has no host, by one that places its windows in this
    // widget.
    manager = std::make_unique<CApp_ApplicationManager>(nullptr, &host);
    // This is the state to be found again at the end: timing error off and, set next, minimum time
    // on.
    Scanner().EnableTimingError(false);
    // The person's series asks for the minimum time between frames.
    Scanner().SetTMinimize(true, true);
    // The leaf's description as the tree of operations asks for it.
    const auto description = CApp_DescriptionMakers::Make(
        {L"CApp_Application_FRAP", L"__FRAP_XYT_ROI", L"\\__Applications\\__FRAP_XYT_ROI", 2, 0});
    manager->SelectApplication(description.get());
    // Handles what the selection has queued before the current application is asked for.
    queue->Drain();
    auto* frap = dynamic_cast<CApp_Application_FRAP*>(manager->GetCurrentApplication());
    ASSERT_NE(frap, nullptr);
    EXPECT_FALSE(Scanner().GetTMinimize()) << "no minimum time while the wizard is open";
    // What a sequential scan of the wizard leaves behind.
    Scanner().EnableSequentialScan(true);
    ASSERT_TRUE(Scanner().IsSequentialScan());
    // The opposite of the value at opening, so the check after closing cannot pass by chance.
    Scanner().EnableTimingError(true);
    manager->ResetApplications();
    manager->OnFrameNotify(CApp_ApplicationManager::kClosingNotice);
    // Qt destroys objects marked with deleteLater when their deferred delete event is handled. No
    // event loop runs here, so these events are sent by hand before the scanner is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Scanner().IsSequentialScan());
    EXPECT_FALSE(Scanner().IsTimingErrorEnabled());
    EXPECT_TRUE(Scanner().GetTMinimize());
    // The manager is a member of the fixture and would outlive the local host it points to, so it
    // is released while the host still exists.
    manager.reset();
}

} // namespace

namespace {

TEST_F(FrapOnInstrumentTest, TheFretStepsAveragingAndBleachCountReachTheScanner) {
    const std::shared_ptr<CApp_WizardInstrument> face = CApp_WizardInstrument::Create();
    ASSERT_NE(face, nullptr);
    const CApp_WizardInstrument::SAveraging averaging{2, 2, 1};
    face->SetAveraging(averaging);
    // The averaging is compared as a whole through the face, and its frame part of 2 also directly
    // on the scanner model, to show that it got there.
    EXPECT_EQ(face->GetAveraging(), averaging);
    EXPECT_EQ(Scanner().GetFrameAverage(), 2);
    face->SetBleachIterations(6);
    EXPECT_EQ(CScanND::GetInstance()->GetBleachFrames(), 6);
    // Without an image window there is no bleach set to reshape.
    CROIs shapes;
    face->ReshapeBleachRegions(shapes);
    // A count of -1 says that there is no bleach set at all, as distinct from a set with no
    // regions in it.
    EXPECT_EQ(face->GetBleachRegionCount(), -1);
}

TEST_F(FrapOnInstrumentTest, TheFretFaceFlagsTheEnginesRegionsKeepsOneDetectorAndReappliesAMethod) {
    const std::shared_ptr<CApp_WizardInstrument> face = CApp_WizardInstrument::Create();
    ASSERT_NE(face, nullptr);
    CROIContainer& scanRois = Scanner().GetScanRoiContainer();
    // Two squares side by side, from 8 to 24 and from 32 to 48, become regions 0 and 1 of the
    // scanner.
    for (LONG left : {8, 32})
        scanRois.AddROI(roi_testing::PolygonROI(roi_testing::Square(left, 8, left + 16, 24)).release());
    // The argument is the index of the region to flag, so region 1 is flagged and region 0 is not.
    // Passing -1 flags none and takes the flag away again.
    face->SetScanRoiRegulation(1);
    EXPECT_FALSE(Scanner().GetScanROIFlag(0));
    EXPECT_TRUE(Scanner().GetScanROIFlag(1));
    face->SetScanRoiRegulation(-1);
    EXPECT_FALSE(Scanner().GetScanROIFlag(1));

    // Two detectors are switched on so that there is one to drop. Channel 1 is the one that has to
    // remain.
    for (const LONG channel : {1, 2})
        ASSERT_EQ(app->GetHardware()->ActivateDetectionUnit(EChannel(channel)), S_OK);
    LONG confocal = 0, transmission = 0, nonDescanned = 0;
    ASSERT_EQ(face->CountActiveChannels(confocal, transmission, nonDescanned), 2);
    face->KeepFirstActiveChannelOnly();
    EXPECT_EQ(face->CountActiveChannels(confocal, transmission, nonDescanned), 1);
    EXPECT_EQ(face->GetFirstActiveChannel(), 1);

    // A method gives the scan back the setting it was stored with.
    CDetectionUnit* unit = GetDetectionUnits().GetAt(0);
    // The voltage shows which setting is in force: 100 is stored with the method, 200 is set
    // afterwards, and applying the method has to bring back 100.
    unit->SetHighVoltage(100, false);
    const CString path = CAppEnvironment::GetInstance().GetUserSettingsPath() + L"/FretAcceptor.IPS";
    ASSERT_TRUE(face->StoreSetting(path));
    // The list is emptied first, so the added path is its one entry.
    face->RemoveAllSequentialMethods();
    face->AddSequentialMethod(path);
    unit->SetHighVoltage(200, false);
    const std::vector<CString> methods = face->GetSequentialMethods();
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_TRUE(face->UpdateSequentialMethod(methods[0], 1));
    EXPECT_EQ(unit->GetHighVoltage(), 100);
    // A name that is not among the methods is reported as false.
    EXPECT_FALSE(face->UpdateSequentialMethod(L"none", 1));
}

// Runs the same scan with two stop levels. The first is reached straight away and ends the bleach
// after one frame, the second is never reached and the bleach runs through its 3 iterations.
TEST_F(FrapOnInstrumentTest, ARegulatedBleachEndsAtOnceAtItsStopLevelAndRunsToItsCountAboveIt) {
    const std::shared_ptr<CApp_WizardInstrument> face = CApp_WizardInstrument::Create();
    ASSERT_NE(face, nullptr);
    CScanND& engine = *CScanND::GetInstance();
    CMessageLog log;
    // Each frame-ready message leaves one entry in the log, which is how the test counts the
    // frames scanned.
    log.Record<TM_SCN_FrameReady>([](TM_SCN_FrameReady&) { return std::string("frame"); });
    const auto count = [&log](const std::string& entry) {
        const std::vector<std::string> entries = log.Entries();
        return size_t(std::count(entries.begin(), entries.end(), entry));
    };
    const auto frame = TargetImage({{NDKind::X, 64}, {NDKind::Y, 64}, {NDKind::Channel, 1}});
    const auto region = roi_testing::PolygonROI(roi_testing::Square(8, 8, 56, 56));
    CROIs regions;
    regions.AddTail(region.get());
    const auto reference = StoredImage({{NDKind::X, 64}, {NDKind::Y, 64}}, 1, 8);
    // The reference is at the top of the 8-bit range, 255 in every pixel, so the simulated signal
    // lies below it.
    WriteSamples<uint8_t>(*reference, [](size_t) { return 255; });
    struct SCase {
        double fraction;
        size_t frames;
    };
    // Nearly all of a full-scale reference lies above the simulated signal, none of it below.
    for (const SCase c : {SCase{0.999, 1}, SCase{0.0, 3}}) {
        // The check is moved to the face with each case, so a new one is made for every round.
        auto check = std::make_unique<CNDILAlgorithmBleachLevelCheck>();
        ASSERT_TRUE(check->SetReference(reference.get(), &regions, c.fraction));
        face->SetBleachRegulator(std::move(check));
        face->SetBleachIterations(3);
        // The log goes on through both cases, so the frames of a case are the difference between
        // two counts.
        const size_t framesBefore = count("frame");
        engine.GetResponder().SetScanKind(CScanND::kContinuous);
        // The slot is taken before the scan starts and given back by the scan when it ends. That
        // is what the wait below relies on.
        engine.AcquireScanSlot();
        engine.ClearStopFlag();
        engine.Scan({frame.get()}, nullptr);
        // The scan's messages wait for the GUI queue: it is drained until the scan gives its slot back.
        std::future<void> ended = std::async(std::launch::async, [&engine] { engine.AcquireScanSlot(); });
        DrainGuiQueueUntil(
            *queue, [&] { return ended.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        ended.get();
        // Gives back the slot the helper thread took, so that the next case can take it again.
        engine.ReleaseScanSlot();
        EXPECT_EQ(count("frame") - framesBefore, c.frames) << c.fraction;
    }
}

} // namespace
