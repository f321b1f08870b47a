// The FCS wizard in the main frame on the simulated instrument: opened from its leaf of the tree of
// operations over a scanned image, its dispatcher, form, parameter step, snapshots and the measurement
// run through the bleacher.
#include "Applications/fcs/App_Application_FCS.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_Application_Tree.h"
#include "Applications/fcs/App_FCSBleacherThread.h"
#include "Applications/fcs/App_FormView_FCS_Acquis.h"
#include "Applications/fcs/App_PersistentInformation_FCS.h"
#include "Applications/fcs/App_WizSubValidator_FCS_DoExperiment.h"
#include "Applications/fcs/App_WizSubValidator_FCS_Param.h"
#include "Applications/fcs/FcsPointFile.h"
#include "Applications/fcs/FcsPointOverlay.h"
#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSignal.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/support/BleachMessages.h"
#include "commands/core/CommandLogic.h"
#include "controls/Button.h"
#include "devices/logical/FCSDevice.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "jobs/Bleacher.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/scancore/RoiBleach.h"
#include "panels/ips/IPSLaserControlView.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FileText.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "platform/testing/VirtualWaitClock.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "shell/frames/tests/FrameControls.h"
#include "shell/frames/tests/ShownMainFrame.h"
#include "workspace/core/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using FcsPoints::SBleachPoint;

// Each test drives a complete main frame on simulated hardware, mostly by writing named values
// into the wizard's subject as the form would. Scans and measurements go on after such a write has
// returned, so tests drain the GUI queue until a condition holds before they look at the outcome.
// Queue, application model and frame are shared by the helpers, and TearDown takes them down in a
// fixed order.
class FcsApplicationTest : public SimulatedInstrumentTest {
protected:
    FcsApplicationTest() : SimulatedInstrumentTest(u"Quorvel") {}
    // The simulated devices are added before Initialize runs, and the main frame comes last
    // because it is built on the initialized application model and scanner. A device added after
    // Initialize would come too late for everything set up from here on.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        RegisterMirellTypeLibrary();
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
        // The AOTF gets type 10, the type whose lines depend on the visible shutter.
        // SnapshotsLeaveNegativeValuesAndClosedShuttersAloneAndPublishChanges looks the model up
        // by this same number, so the two must stay in step.
        visibleShutter = AddShutter(3);
        aotf = AddAotf(10);
        aotf->put_IntensityMax(4095);
        for (LONG line : {0, 1, 2}) {
            aotf->put_LaserLineOf(line, 488 + 70 * line);
            aotf->put_PhysicalChannelOf(line, line);
        }
        // The FCS unit of the simulated instrument, wired to the controller's trigger lines.
        Add<CFCSDevice>(scanCtrl)->SetPhysicalDevice(controller);
        platform::GuiQueue::SetMain(queue);
        CApp_ImageManager::CreateInstance();
        Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        app->GetScanner()->Initialize();
        frame = ShownMainFrame(Root());
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs. That
        // is why TearDown checks the frame before using it.
        ASSERT_NE(frame, nullptr);
        frame->resize(1300, 950);
    }
    // The order matters: running work is drained first, then the frame is closed and destroyed
    // while the application model still exists, then the queue is closed, and only after that is
    // the model shut down. The singletons the frame and the model work with go last.
    void TearDown() override {
        // An expectation and not an assertion, so that a scan or job that never ends is reported
        // while the rest of the cleanup still runs and the next test starts without leftovers in
        // the singletons.
        EXPECT_TRUE(
            DrainUntil([this] { return !app->GetScanner()->IsScanRunning() && !app->GetJobs()->IsBusy(); }));
        if (frame)
            frame->OnClose();
        frame.reset();
        CBleacher::ReleaseInstance();
        CCommandManager::SetTableRows({});
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        platform::GuiQueue::SetMain(nullptr);
        CApp_ImageManager::DestroyInstance();
        CDBLookUpTables::DestroyInstance();
        CAppEnvironment::ReleaseInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }

    // Delivers queued messages in up to thirty slices of one second and returns as soon as the
    // condition holds, so a passing test does not wait out the full half minute. On false the
    // caller decides: ASSERT_TRUE ends the test, EXPECT_TRUE lets it go on.
    static bool DrainUntil(const std::function<bool()>& done) {
        for (int slice = 0; slice < 30; ++slice)
            if (platform::DeliverMessagesUntil(done, 1s))
                return true;
        return false;
    }
    CApp_ApplicationManager& Manager() const { return *frame->GetApplicationManager(); }

    // A single scan from the tool bar: its image window becomes the active image viewer.
    CModelExperiment* Scan() {
        // The wait is prepared before the click starts the scan, so that the end of a very short
        // scan cannot come before anyone is waiting for it.
        app->GetScanner()->PrepareWaitForScanEnd();
        QTest::mouseClick(ToolBarButton(*frame, CFrameMain::kCommandScanSingle), Qt::LeftButton);
        // The flag keeps a positive answer from an earlier poll. WaitForFinished is then not asked
        // again while the other conditions, such as the job list becoming idle or the image viewer
        // appearing, are still catching up.
        bool finished = false;
        EXPECT_TRUE(DrainUntil([&] {
            finished = finished || app->GetJobs()->WaitForFinished();
            // The job list lets go of the finished job a moment later; until then no scan can start.
            return finished && !app->GetScanner()->IsScanRunning() && !app->GetJobs()->IsBusy() &&
                   app->GetImageViewer();
        }));
        // Reached even when the drain timed out, so callers check the result for null before they
        // use it.
        return app->GetExperiments()->GetExperiment(0);
    }
    // Opens the leaf of the main frame's own tree of operations as the tree view does: the
    // instrument's FCS device puts it there.
    CApp_Application_FCS* Open() {
        const CApp_Application_Tree::SNode* node = Find(Manager().GetTree().GetRoot(), L"__FCS_PbDIM");
        EXPECT_NE(node, nullptr);
        // The expectation above only records a failure. Assertions that end a test need a function
        // returning void, so this one leaves by hand and hands null to the caller, which then
        // asserts on it.
        if (!node || !node->data.description)
            return nullptr;
        Manager().SelectApplication(node->data.description);
        // Selecting the leaf does not have to produce the application at once, so the current
        // application is polled until it is of the FCS type. On a timeout the pointer stays null.
        CApp_Application_FCS* fcs = nullptr;
        EXPECT_TRUE(DrainUntil([&] {
            fcs = dynamic_cast<CApp_Application_FCS*>(Manager().GetCurrentApplication());
            return fcs != nullptr;
        }));
        return fcs;
    }
    // Searches depth first and tests a node before its children, so with duplicate ids the one met
    // first wins. The result points into the manager's tree and is not owned by the caller; null
    // means that the id is nowhere below the start node.
    static const CApp_Application_Tree::SNode* Find(const CApp_Application_Tree::SNode* node,
                                                    const wchar_t* id) {
        if (node->data.treeId == id)
            return node;
        for (const auto& child : node->children)
            if (const CApp_Application_Tree::SNode* found = Find(child.get(), id))
                return found;
        return nullptr;
    }

    // A failed read reports the value's name and returns the value-initialized T, for example 0,
    // false or an empty list, so the test goes on and later checks may fail as a consequence. Look
    // at the first failure, the one with the name.
    template <typename T> static T Read(CApp_Application_FCS& fcs, const wchar_t* name) {
        T value{};
        EXPECT_TRUE(fcs.GetOwnSubject().GetValueByName(name, value)) << name;
        return value;
    }
    // Setting the value alone is not enough: Update lets the validators and the form react to it.
    // Since that happens before the function returns, tests can check direct effects on the next
    // line, while scans and measurements still need a drain.
    template <typename T> static void Write(CApp_Application_FCS& fcs, const wchar_t* name, const T& value) {
        EXPECT_TRUE(fcs.GetOwnSubject().SetValueByName(name, value)) << name;
        fcs.GetOwnChangeManager().Update();
    }
    static uint32_t StepId(CApp_Application_FCS& fcs) { return Read<uint32_t>(fcs, L"WizardValStepID"); }
    static CApp_WizSubValidator_FCS_Param& ParamStep(CApp_Application_FCS& fcs) {
        return *dynamic_cast<CApp_WizSubValidator_FCS_Param*>(
            fcs.GetValidator().GetStepValidator(fcs.GetValidator().GetParamStepId()));
    }
    static CApp_WizSubValidator_FCS_DoExperiment& ExperimentStep(CApp_Application_FCS& fcs) {
        return *dynamic_cast<CApp_WizSubValidator_FCS_DoExperiment*>(
            fcs.GetValidator().GetStepValidator(fcs.GetValidator().GetExperimentStepId()));
    }
    // This is the live record of the wizard, not a copy. Fields assigned through it bypass the
    // change manager, so nothing reacts to them until a later Write makes a step read them, as
    // with offsetX before the calibration is started.
    static CApp_PersistentInformation_FCS& Record(CApp_Application_FCS& fcs) {
        return *fcs.GetValidator().GetPersistentInformation();
    }
    // Builds distinguishable points from the index: Point(2) gets 0.2 and 0.25 as its
    // index-dependent coordinates, frame 1 and the name P2. The initializers follow the member
    // order of SBleachPoint, so a change of that order must be repeated here.
    static SBleachPoint Point(int index, int frame = 1) {
        SBleachPoint point{0.1 * index, 0.2, 0.1 * index + 0.05, 0.25, 7.0, 0.0, frame, index, CString()};
        point.name.Format(L"P%d", index);
        return point;
    }
    // Reduces a list to its names, so that tests of adding and removing points check identity and
    // order without depending on the coordinates.
    static std::vector<CString> Names(const FcsPoints::CSBleachPointList& points) {
        std::vector<CString> names;
        for (const SBleachPoint& point : points)
            names.push_back(point.name);
        return names;
    }
    static int ImageCount(CModelExperiment& experiment) {
        return experiment.GetImageCollection()->GetCount();
    }
    static CString ImageName(CModelExperiment& experiment, int index) {
        return experiment.GetImageCollection()->GetAt(index)->GetName();
    }
    static QWidget* Control(CApp_Application_FCS& fcs, UINT id) {
        return GetDlgItem(*fcs.GetForm()->ItemWindow(), id);
    }
    // mkpath also succeeds when the folder already exists, so repeated runs need no cleanup. The
    // result is that of writing the image file, which lets the caller put an expectation on it.
    bool SaveShot(QWidget& window, const char* file) {
        QDir().mkpath(EXPERIMENTS_ARTIFACT_DIR);
        return window.grab().save(QString(EXPERIMENTS_ARTIFACT_DIR) + "/" + file);
    }
    // Waits for the run of the experiment step to end and the wizard to be back on its first step.
    bool BackOnParameters(CApp_Application_FCS& fcs) {
        // Both conditions are needed. An idle thread does not yet mean that the wizard has moved
        // back, and the step id alone does not show that the thread has finished its work.
        return DrainUntil([&] {
            return !ExperimentStep(fcs).GetThread()->IsBusy() &&
                   StepId(fcs) == fcs.GetValidator().GetParamStepId();
        });
    }

    // The fixture holds a reference of its own, so the queue outlives its role as main queue:
    // TearDown closes it and later replaces it with null.
    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CModelApplication* app = nullptr;
    std::unique_ptr<CFrameMain> frame;
    CRecordingShutter* visibleShutter = nullptr;
    CDrvAotfSimulator* aotf = nullptr;
    // The recorder collects the message boxes of the whole test and is never emptied here, so
    // tests compare the number of boxes before and after an action, or look at the last one. An
    // answer has to be set before the write that brings up the question.
    platform::testing::MessageBoxRecorder boxes;
};

// Records the AOTF trigger output lines set while the bleacher announces each ROI.
class CTriggerAtRoi : public CLSubscriber {
public:
    // The subscription is direct, so the mask is read at the moment the ROI is announced. A
    // reading taken later from the GUI queue could find the lines already switched back.
    explicit CTriggerAtRoi(CDrvScanCtrlSimulator* controller) : m_controller(controller) {
        Subscribe(typeid(TM_SCN_BleachROIState), kSubscribeDirect);
    }
    ~CTriggerAtRoi() override { Unsubscribe(typeid(TM_SCN_BleachROIState)); }
    void OnMessage(CLSubscriptive*) override {
        // The mask is stored before the count goes up, so whoever sees a count of 1 finds masks[0]
        // filled in. The count is atomic because tests poll it from the GUI thread while the run
        // is still going on; the vector is read only after the run has ended.
        masks.push_back(m_controller->GetAotfTriggerOutMask());
        ++count;
    }
    std::vector<BYTE> masks;
    std::atomic<int> count{0};

private:
    CDrvScanCtrlSimulator* m_controller;
};

TEST_F(FcsApplicationTest, TheProgramMeasuresOnePointWithTriggerLineSevenAndReturnsToTheParameterStep) {
    CModelExperiment* experiment = Scan();
    ASSERT_NE(experiment, nullptr);
    // The scan itself leaves images in the collection, so later checks are relative to this
    // number. As indices start at 0, the first new image is found at index images and the second
    // at images + 1.
    const int images = ImageCount(*experiment);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    EXPECT_EQ(StepId(*fcs), fcs->GetValidator().GetParamStepId());
    EXPECT_EQ(Read<CString>(*fcs, L"StepBTNs_NextText"), CString(L"Start"));
    EXPECT_EQ(fcs->GetDescriptions()[CApp_Validator_FCS::kParamPage].text, CString(L"Point and time"));
    ASSERT_NE(fcs->GetLaserView(CApp_Validator_FCS::kParamPage), nullptr);
    ASSERT_NE(fcs->GetForm(), nullptr);
    // The page holds the laser lines, the command buttons and the form.
    QWidget* page = fcs->GetForm()->parentWidget();
    EXPECT_EQ(fcs->GetLaserView(CApp_Validator_FCS::kParamPage)->parentWidget(), page);
    const QList<QWidget*> children = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    EXPECT_TRUE(std::any_of(children.begin(), children.end(), [](QWidget* child) {
        return dynamic_cast<CApp_Button_Container_List*>(child) != nullptr;
    }));
    EXPECT_TRUE(SaveShot(*frame, "fcs-wizard.png"));

    // Must exist before the measurement starts, or the announcement of the only ROI would be
    // missed. As a local object it unsubscribes when the test body ends, before TearDown
    // dismantles the instrument.
    CTriggerAtRoi trigger(controller);
    Write(*fcs, L"Units", CString(L"ms"));
    Write(*fcs, L"Time", 20.0);
    // On the parameter step the Next button is the one labelled Start, so this write begins the
    // measurement. It does not wait for the 20 ms to pass; the drain on the following line does.
    Write(*fcs, L"StepBTNs_Command", SWizardCommonIds::kCommandNext);
    ASSERT_TRUE(BackOnParameters(*fcs));
    // An assertion, because masks[0] is read next and would be out of range if no ROI had been
    // announced. Exactly one is expected, with one bit of the mask set during the bleach and none
    // after the run.
    ASSERT_EQ(trigger.count, 1);
    EXPECT_EQ(trigger.masks[0], 8);
    EXPECT_EQ(controller->GetAotfTriggerOutMask(), 0);
    // Single-point mode took a snapshot of the viewer when the measurement started.
    ASSERT_EQ(ImageCount(*experiment), images + 1);
    EXPECT_EQ(ImageName(*experiment, images), CString(L"FCSSnapShot_00"));
    Write(*fcs, L"DoCommand", int32_t(CApp_Application_FCS::kSnapshotFrames));
    ASSERT_EQ(ImageCount(*experiment), images + 2);
    EXPECT_EQ(ImageName(*experiment, images + 1), CString(L"FCSSnapShot_01"));
}

TEST_F(FcsApplicationTest, StopDuringTheBleachEndsTheRunAndASecondStartIsRefusedWhileBusy) {
    ASSERT_NE(Scan(), nullptr);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    CTriggerAtRoi trigger(controller);
    // One hour is far longer than the drain allows, so the bleach cannot end by itself and the
    // idle thread found later can only be the effect of Stop.
    Write(*fcs, L"Units", CString(L"h"));
    Write(*fcs, L"Time", 1.0);
    Write(*fcs, L"StepBTNs_Command", SWizardCommonIds::kCommandNext);
    // Waits until the ROI has really been announced. Stopping earlier would only test the
    // cancelling of a run that had not yet reached the bleach.
    ASSERT_TRUE(DrainUntil([&] { return trigger.count == 1; }));
    CApp_FCSBleacherThread& thread = *ExperimentStep(*fcs).GetThread();
    EXPECT_TRUE(thread.IsBusy());
    // A second start during the run is refused with false. The checks that follow show the first
    // run still in charge, with Back relabelled Stop and Next blocked.
    EXPECT_FALSE(thread.Start(-1, 0.0, 0.0));
    EXPECT_EQ(Read<CString>(*fcs, L"StepBTNs_BackText"), CString(L"Stop"));
    EXPECT_FALSE(Read<bool>(*fcs, L"StepBTNs_NextAllowed"));

    // The bleach is ended within this write: thread and bleacher are checked as idle without any
    // draining in between. Only the wizard's return to the parameter step is waited for.
    Write(*fcs, L"StepBTNs_Command", SWizardCommonIds::kCommandBack);
    EXPECT_FALSE(thread.IsBusy());
    EXPECT_FALSE(CBleacher::GetInstance()->IsBleaching());
    ASSERT_TRUE(BackOnParameters(*fcs));
    EXPECT_EQ(controller->GetAotfTriggerOutMask(), 0);
}

TEST_F(FcsApplicationTest, TheDispatcherRunsPositiveCommandsOnceAndIgnoresTheRest) {
    CModelExperiment* experiment = Scan();
    ASSERT_NE(experiment, nullptr);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    const int images = ImageCount(*experiment);
    // A negative command is left standing as it was written, whereas a positive one is taken and
    // the value goes back to 0. Reading the value afterwards therefore shows whether the
    // dispatcher acted on it.
    Write(*fcs, L"DoCommand", int32_t(-1));
    EXPECT_EQ(Read<int32_t>(*fcs, L"DoCommand"), -1);
    Write(*fcs, L"DoCommand", int32_t(9));
    EXPECT_EQ(Read<int32_t>(*fcs, L"DoCommand"), 0);
    // The snapshot at the start belongs to single-point mode. The same command is sent in both
    // modes: with multi-point on the image count stays put, with it off one image is added.
    Write(*fcs, L"SetMultiPoint", true);
    Write(*fcs, L"DoCommand", int32_t(CApp_Application_FCS::kSnapshotOnStart));
    EXPECT_EQ(ImageCount(*experiment), images);
    Write(*fcs, L"SetMultiPoint", false);
    Write(*fcs, L"DoCommand", int32_t(CApp_Application_FCS::kSnapshotOnStart));
    EXPECT_EQ(ImageCount(*experiment), images + 1);

    // The list's points become named points of the overlay; single-point mode puts the point at 0.25.
    Record(*fcs).AppendPoint(Point(1));
    Record(*fcs).AppendPoint(Point(2));
    Write(*fcs, L"DoCommand", int32_t(CApp_Application_FCS::kShowAllPoints));
    EXPECT_EQ(fcs->GetPointOverlay()->GetNamedPoints(), (std::vector<CString>{L"P1", L"P2"}));
    EXPECT_DOUBLE_EQ(Read<double>(*fcs, L"ROIPositionX"), 0.25);
    Write(*fcs, L"DoCommand", int32_t(CApp_Application_FCS::kSinglePoint));
    EXPECT_DOUBLE_EQ(Read<double>(*fcs, L"ROIPositionX"), 0.25);
    EXPECT_DOUBLE_EQ(Read<double>(*fcs, L"ROIPositionY"), 0.25);
}

// No scan is made, so there is no active viewer. TakeSnapshot counts this as success, which means
// that true does not prove that an image was added.
TEST_F(FcsApplicationTest, ASnapshotWithoutImageWindowAddsNothingAndAnswersTrue) {
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    ASSERT_EQ(app->GetImageViewer(), nullptr);
    EXPECT_TRUE(fcs->TakeSnapshot());
}

TEST_F(FcsApplicationTest, TheFormFollowsTheCalibrationAndTheMultiPointMode) {
    ASSERT_NE(Scan(), nullptr);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    CApp_FormView_FCS_Acquis& form = *fcs->GetForm();
    // The specimen question appears inside the next write, so its answer has to be in place before
    // it.
    boxes.Answer(IDNO);
    Write(*fcs, L"FineCalib", true);
    // "No" to the specimen question ends the calibration before it began.
    EXPECT_FALSE(Read<bool>(*fcs, L"FineCalib"));
    EXPECT_FALSE(ParamStep(*fcs).IsCalibrating());
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_NE(boxes.Shown().back().text.find(L"prepared a specimen"), std::wstring::npos);

    boxes.Answer(IDYES);
    Record(*fcs).offsetX = 0.25;
    Write(*fcs, L"FineCalib", true);
    ASSERT_TRUE(Read<bool>(*fcs, L"FineCalib"));
    EXPECT_TRUE(ParamStep(*fcs).IsCalibrating());
    // The calibration specimen is scanned as a series at the largest zoom.
    EXPECT_TRUE(app->GetJobs()->IsBusy() || app->GetScanner()->IsScanRunning());
    EXPECT_EQ(app->GetScanner()->GetZoom(), app->GetScanner()->GetZoomMax());
    EXPECT_DOUBLE_EQ(Read<double>(*fcs, L"Time"), CApp_WizSubValidator_FCS_Param::kCalibrationTime);
    EXPECT_FALSE(Control(*fcs, CApp_FormView_FCS_Acquis::kMultiPoint)->isEnabled());
    EXPECT_FALSE(Control(*fcs, CApp_FormView_FCS_Acquis::kAddPoint)->isVisible());
    EXPECT_TRUE(Control(*fcs, CApp_FormView_FCS_Acquis::kOffsetX)->isVisible());
    EXPECT_EQ(static_cast<QLabel*>(Control(*fcs, CApp_FormView_FCS_Acquis::kOffsetX))->text(), " 0.250");
    EXPECT_EQ(static_cast<QLabel*>(Control(*fcs, CApp_FormView_FCS_Acquis::kOffsetY))->text(), " 0.000");
    // Set Calibration waits for the calibration bleach.
    EXPECT_FALSE(Control(*fcs, CApp_FormView_FCS_Acquis::kSetCalib)->isEnabled());
    // While calibrating the cursor marks the raw position: the stored offset is not applied.
    const SFcsImageGeometry geometry = SFcsImageGeometry::Of(CApp_WizSubValidator_FCS::GetActiveImage());
    CApp_StatusBarWnd::SPositionalData data;
    data.m_positionalValues = {{NDKind::X, double(geometry.sizeX) - 1.0, {}, true}};
    Write(*fcs, L"ViewerDataAtMousePosition", data);
    EXPECT_EQ(Record(*fcs).pixelOffsetX, 0.0);
    EXPECT_TRUE(SaveShot(form, "fcs-form-calibration.png"));
    Write(*fcs, L"FineCalib", false);
    // The time before the calibration comes back.
    EXPECT_DOUBLE_EQ(Read<double>(*fcs, L"Time"), 60.0);

    // The two modes exclude each other: during the calibration the multi-point control was
    // disabled, and now the calibration control is.
    Write(*fcs, L"SetMultiPoint", true);
    EXPECT_FALSE(Control(*fcs, CApp_FormView_FCS_Acquis::kFineCalib)->isEnabled());
    EXPECT_TRUE(Control(*fcs, CApp_FormView_FCS_Acquis::kAddPoint)->isVisible());
    Write(*fcs, L"Units", CString(L"min"));
    // ShowMax belongs to the form's own subject and not to the application's, so the Read helper
    // cannot fetch it. Starting from 0.0 makes a failed lookup show up as a wrong maximum.
    double maximum = 0.0;
    form.GetOwnSubject().GetValueByName(L"ShowMax", maximum);
    EXPECT_EQ(maximum, 86400.0);
}

TEST_F(FcsApplicationTest, ACalibrationWhoseSeriesScanCannotStartSaysSoAndDoesNotGoOn) {
    ASSERT_NE(Scan(), nullptr);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    // Without an active detection channel the scanner starts no scan.
    CModelSignal* signal = app->GetHardware()->GetSignal();
    std::vector<LONG> channels;
    signal->GetDetectionUnitChannels(channels);
    for (const LONG channel : channels)
        signal->SetDetectionUnitActive(false, channel);
    // Confirms the premise that switching off every channel really blocks the series scan. The Yes
    // answer set next gets past the specimen question, so the refusal checked below comes from the
    // scan and from nothing earlier.
    ASSERT_FALSE(app->GetScanner()->CanStartSeriesScan());

    boxes.Answer(IDYES);
    Write(*fcs, L"FineCalib", true);
    EXPECT_FALSE(Read<bool>(*fcs, L"FineCalib"));
    EXPECT_FALSE(ParamStep(*fcs).IsCalibrating());
    EXPECT_DOUBLE_EQ(Read<double>(*fcs, L"Time"), 60.0);
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().back().text, CApp_WizSubValidator_FCS_Param::kScanNotStartedNote);
}

TEST_F(FcsApplicationTest, TheParameterStepKeepsThePointInsideTheImageAndEditsTheList) {
    // A wide image: the x clamp goes by the image's width.
    app->GetScanner()->SetScanSize(512, 128);
    ASSERT_NE(Scan(), nullptr);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    CApp_PersistentInformation_FCS& record = Record(*fcs);
    const SFcsImageGeometry geometry = SFcsImageGeometry::Of(CApp_WizSubValidator_FCS::GetActiveImage());
    ASSERT_TRUE(geometry.valid);
    ASSERT_EQ(geometry.sizeX, 512u);
    ASSERT_EQ(geometry.sizeY, 128u);
    const double n = double(geometry.sizeX);
    const double zoomRatio = ParamStep(*fcs).GetSnapshots().GetZoomRatio();
    ASSERT_GT(zoomRatio, 0.0);
    // Ten pixels to the right at the current zoom.
    record.offsetX = 10.0 / (zoomRatio * n);
    // With a width of 512 the offset is 10 / (ratio * 512), which gives 10 pixels again here. It
    // is recomputed rather than written as 10 so that rounding matches the code under test. The
    // cursor at 511 would pass the edge with it, so x is held at (512 - 10) / 512 = 0.98046875.
    const double pixelOffset = zoomRatio * record.offsetX * n;
    const auto cursorAt = [&](double x, double y) {
        CApp_StatusBarWnd::SPositionalData data;
        data.m_positionalValues = {{NDKind::X, x, {}, true}, {NDKind::Y, y, {}, true}};
        Write(*fcs, L"ViewerDataAtMousePosition", data);
    };
    cursorAt(n - 1.0, 10.0);
    EXPECT_DOUBLE_EQ(Read<double>(*fcs, L"ROIPositionX"), (n - pixelOffset) / n);
    EXPECT_DOUBLE_EQ(record.pixelOffsetX, pixelOffset);
    // Element index 0 moves nothing.
    const double before = record.cursorX;
    cursorAt(0.0, 0.0);
    EXPECT_DOUBLE_EQ(record.cursorX, before);

    Write(*fcs, L"SetMultiPoint", true);
    for (int i = 0; i < 4; ++i)
        Write(*fcs, L"AddMultiPoint", true);
    EXPECT_EQ(Names(record.GetPoints()), (std::vector<CString>{L"P1", L"P2", L"P3", L"P4"}));
    EXPECT_EQ(Names(Read<FcsPoints::CSBleachPointList>(*fcs, L"PointFrame")), Names(record.GetPoints()));
    // The selection holds zero-based indices in no particular order: 2 is P3 and 0 is P1. If index
    // 0 were removed first and index 2 then applied to the shortened list, P4 would go instead of
    // P3 and the following check would fail.
    Write(*fcs, L"PointSelection", std::vector<int>{2, 0});
    Write(*fcs, L"RemoveMultiPoint", true);
    EXPECT_EQ(Names(record.GetPoints()), (std::vector<CString>{L"P2", L"P4"}));
    EXPECT_TRUE(Read<std::vector<int>>(*fcs, L"PointSelection").empty());
    // The next point counts on from the last one.
    Write(*fcs, L"AddMultiPoint", true);
    // Numbering goes by the last name and not by the length of the list: after P2 and P4 the next
    // point is P5, although it is only the third entry. This keeps it from repeating a name still
    // in the list.
    EXPECT_EQ(record.GetPoints().back().name, CString(L"P5"));
    EXPECT_EQ(static_cast<QComboBox*>(Control(*fcs, CApp_FormView_FCS_Acquis::kPointCombo))->count(), 3);
    Write(*fcs, L"RemoveAllMultiPoint", true);
    EXPECT_TRUE(record.GetPoints().empty());
}

TEST_F(FcsApplicationTest, ACalibrationWritesTheOffsetInNanometresAndTheCheckUsesBothAxes) {
    ASSERT_NE(Scan(), nullptr);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    CApp_PersistentInformation_FCS& record = Record(*fcs);
    std::vector<double> extents;
    SScanModes mode;
    app->GetScanner()->GetImageSize(extents, mode);
    ASSERT_FALSE(extents.empty());
    // The first extent is in metres, so the factor 1e9 gives nanometres. The expected offsets for
    // x and y are both scaled with this one extent.
    const double fieldNm = extents[0] * 1e9;
    const double zoomRatio = ParamStep(*fcs).GetSnapshots().GetZoomRatio();
    struct SCase {
        const char* what;
        double x, y;
        bool warned;
    };
    // The first case stays below the limit on both axes. The second has no x deviation at all and
    // a negative y, so the warning can only appear if y is checked too and its size counts
    // regardless of sign.
    const SCase cases[] = {{"small", 0.001, 0.0005, false}, {"y beyond the limit", 0.0, -0.9, true}};
    for (const SCase& c : cases) {
        // The offset is cleared for each case so that the result of the previous one does not
        // enter the next. The new offset is then exactly the distance from the measured position
        // to the calibration position.
        record.offsetX = record.offsetY = 0.0;
        record.calibrationX = record.positionX + c.x;
        record.calibrationY = record.positionY + c.y;
        const size_t shown = boxes.Shown().size();
        Write(*fcs, L"SetCalib", true);
        EXPECT_NEAR(record.offsetX, c.x, 1e-12) << c.what;
        EXPECT_NEAR(record.offsetY, c.y, 1e-12) << c.what;
        EXPECT_FALSE(Read<bool>(*fcs, L"SetCalib")) << c.what;
        EXPECT_EQ(boxes.Shown().size() > shown, c.warned) << c.what;
        // Takes the text after the last newline, which is the entry just written, as the file does
        // not end in a newline. If there is no newline at all, rfind answers npos, adding 1 wraps
        // to 0 and the whole text is taken.
        std::istringstream line(
            platform::testing::ReadFileText(CApp_PersistentInformation_FCS::CalibrationFilePath())
                .substr(platform::testing::ReadFileText(CApp_PersistentInformation_FCS::CalibrationFilePath())
                            .rfind('\n') +
                        1));
        double rawX = 0, rawY = 0, nmX = 0, nmY = 0;
        // A line holds the two raw values first and the nanometres after them, so the raw pair has
        // to be read to get past it. With a field of 100000 nm and a ratio of 0.5, an offset of
        // 0.001 would stand there as 50.
        line >> rawX >> rawY >> nmX >> nmY;
        EXPECT_NEAR(nmX, zoomRatio * c.x * fieldNm, 1e-5) << c.what;
        EXPECT_NEAR(nmY, zoomRatio * c.y * fieldNm, 1e-5) << c.what;
    }
}

TEST_F(FcsApplicationTest, ThePointListIsSavedIntoAFolderOfItsNameAndABadFileLeavesTheListAlone) {
    ASSERT_NE(Scan(), nullptr);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    platform::testing::DialogRecorder dialogs;
    CApp_PersistentInformation_FCS& record = Record(*fcs);
    const std::filesystem::path folder = Root() / "D";
    std::filesystem::create_directories(folder);
    // An empty list is not saved, and no folder is made for it.
    dialogs.AnswerPath((folder / "empty.XML").wstring());
    Write(*fcs, L"DoCommand", int32_t(CApp_Application_FCS::kSavePoints));
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().back().text, L"No valid multi point data available for saving the file");
    EXPECT_FALSE(std::filesystem::exists(folder / "empty"));
    record.AppendPoint(Point(1));
    record.AppendPoint(Point(2, 3));
    dialogs.AnswerPath((folder / "pts.XML").wstring());
    Write(*fcs, L"DoCommand", int32_t(CApp_Application_FCS::kSavePoints));
    // The chosen path pts.XML becomes pts/pts.XML: the folder takes the file's name without its
    // extension, and nothing is left at the path chosen in the dialog.
    const std::filesystem::path saved = folder / "pts" / "pts.XML";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(std::filesystem::exists(folder / "pts.XML"));
    // An existing file is written in place.
    record.AppendPoint(Point(3));
    dialogs.AnswerPath(saved.wstring());
    Write(*fcs, L"DoCommand", int32_t(CApp_Application_FCS::kSavePoints));
    EXPECT_FALSE(std::filesystem::exists(folder / "pts" / "pts"));
    // A copy, so it stays a valid reference while the record is cleared and loaded again below.
    // Comparing whole points also covers the frame number, which is 3 for the second point.
    const FcsPoints::CSBleachPointList written = record.GetPoints();
    {
        CFcsPointFile file;
        ASSERT_TRUE(file.Load(CString(saved.wstring().c_str())));
        FcsPoints::CSBleachPointList read;
        EXPECT_TRUE(file.ReadPoints(read));
        EXPECT_EQ(read, written);
    }

    // The point is complete, and both bad files contain it, so the rejection can only come from
    // the root name in one case and from the comment node in the other.
    const std::string good = "<Point name=\"P9\" x=\"0.5\" y=\"0.5\" xv=\"0.5\" yv=\"0.5\" z=\"0\" "
                             "durationTime=\"1\" frame=\"1\" index=\"9\"/>";
    struct SCase {
        const char* what;
        std::string text;
        const wchar_t* message;
    };
    const SCase cases[] = {
        {"a foreign root", "<BleachPointList>" + good + "</BleachPointList>",
         L"Loading of FCS bleach-file failed !\nNot a valid file !"},
        {"a comment child", "<FCSBleachPointList>" + good + "<!--note--></FCSBleachPointList>",
         L"Loading of FCS bleach-file failed !\nAt least one parameter-entry is wrong !"},
    };
    for (const SCase& c : cases) {
        platform::testing::WriteFileText(Root() / "bad.xml", c.text);
        dialogs.AnswerPath((Root() / "bad.xml").wstring());
        const size_t shown = boxes.Shown().size();
        Write(*fcs, L"DoCommand", int32_t(CApp_Application_FCS::kLoadPoints));
        ASSERT_EQ(boxes.Shown().size(), shown + 1) << c.what;
        EXPECT_EQ(boxes.Shown().back().text, c.message) << c.what;
        // A rejected file must not leave a partly replaced list, even though the point in front of
        // the comment could be read.
        EXPECT_EQ(record.GetPoints(), written) << c.what;
    }
    dialogs.AnswerPath(saved.wstring());
    record.ClearPoints();
    Write(*fcs, L"DoCommand", int32_t(CApp_Application_FCS::kLoadPoints));
    EXPECT_EQ(record.GetPoints(), written);
    EXPECT_EQ(fcs->GetPointOverlay()->GetNamedPoints(), (std::vector<CString>{L"P1", L"P2", L"P3"}));
}

TEST_F(FcsApplicationTest, TheMeasurementMakesOneBleachRoiPerPointWithTheCurrentTime) {
    ASSERT_NE(Scan(), nullptr);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    ASSERT_NE(app->GetScanner()->GetBleachModel(), nullptr);
    CApp_WizSubValidator_FCS_DoExperiment& step = ExperimentStep(*fcs);
    // The ID is set first because it tells GetBleachRecord which record to fill in. The lambda
    // asks the bleacher anew on each call, so results taken before and after a run can differ.
    const auto records = [] {
        std::vector<ULONG> ids;
        CBleacher::GetBleachIDs(ids);
        std::vector<SBleachRecord> found;
        for (ULONG id : ids) {
            SBleachRecord record;
            record.ID = id;
            CBleacher::GetBleachRecord(record);
            found.push_back(record);
        }
        return found;
    };
    // Seconds become whole milliseconds with halves rounded up: 0.4 ms gives 0, 0.5 ms gives 1 and
    // 2.5 s gives 2500. Each pass adds at index 0, which starts the list afresh, so there is one
    // record every time; only index 1 below brings a second.
    for (const auto& [seconds, ms] : {std::pair{0.0004, 0}, {0.0005, 1}, {2.5, 2500}}) {
        SBleachPoint point = Point(1);
        point.duration = seconds;
        ASSERT_TRUE(step.AddBleachPoint(point, 0));
        ASSERT_EQ(records().size(), 1u) << seconds;
        EXPECT_EQ(records()[0].Time, ms) << seconds;
        EXPECT_EQ(records()[0].TimeUnit, 0) << seconds;
        EXPECT_EQ(records()[0].Name, CString(L"P1")) << seconds;
    }
    SBleachPoint second = Point(2);
    ASSERT_TRUE(step.AddBleachPoint(second, 1));
    EXPECT_EQ(records().size(), 2u);
    EXPECT_EQ(records()[1].Name, CString(L"P2"));

    // Multi-point mode with an empty list measures the single point; with points, each with the
    // current time.
    CTriggerAtRoi trigger(controller);
    Write(*fcs, L"SetMultiPoint", true);
    Write(*fcs, L"Units", CString(L"ms"));
    Write(*fcs, L"Time", 5.0);
    Write(*fcs, L"StepBTNs_Command", SWizardCommonIds::kCommandNext);
    ASSERT_TRUE(BackOnParameters(*fcs));
    EXPECT_EQ(trigger.count, 1);
    EXPECT_EQ(ExperimentStep(*fcs).GetThread()->GetTriggerInputLine(), -1);
    Record(*fcs).AppendPoint(Point(1));
    Record(*fcs).AppendPoint(Point(2));
    Write(*fcs, L"StepBTNs_Command", SWizardCommonIds::kCommandNext);
    ASSERT_TRUE(BackOnParameters(*fcs));
    // The counter runs on across both measurements: 1 from the first and 2 from the second. The
    // time of 5 ms then found in both records is the wizard's current one and replaces whatever
    // the points carried.
    EXPECT_EQ(trigger.count, 3);
    EXPECT_EQ(ExperimentStep(*fcs).GetThread()->GetTriggerInputLine(), 0);
    ASSERT_EQ(records().size(), 2u);
    for (const SBleachRecord& record : records())
        EXPECT_EQ(record.Time, 5) << record.Name.GetString();
}

TEST_F(FcsApplicationTest, AMultiPointRunWaitsAfterEachPointUntilTheFcsUnitAnswersOnInputZero) {
    ASSERT_NE(Scan(), nullptr);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    CApp_FCSBleacherThread& thread = *ExperimentStep(*fcs).GetThread();
    CTriggerAtRoi trigger(controller);
    Record(*fcs).AppendPoint(Point(1));
    Record(*fcs).AppendPoint(Point(2));
    Write(*fcs, L"SetMultiPoint", true);
    Write(*fcs, L"Units", CString(L"ms"));
    Write(*fcs, L"Time", 1.0);

    // The unit still measures the first point: the run holds there with the watch on input 0.
    controller->HoldFcsTrigger(true);
    Write(*fcs, L"StepBTNs_Command", SWizardCommonIds::kCommandNext);
    // A read of the trigger input means that the first bleach is over and the run is now waiting
    // for the unit. Only then does a count of 1 show that the second point is being held back.
    ASSERT_TRUE(DrainUntil([&] { return controller->GetFcsTriggerReads() > 0; }));
    EXPECT_EQ(trigger.count, 1);
    EXPECT_TRUE(thread.IsBusy());
    EXPECT_TRUE(controller->IsTriggerArmed());
    EXPECT_EQ(controller->GetTriggerInputMask(), 1);
    controller->HoldFcsTrigger(false);
    ASSERT_TRUE(BackOnParameters(*fcs));
    EXPECT_EQ(trigger.count, 2);
    // Leaving the step switched the watch off and cleared input line 0.
    EXPECT_FALSE(controller->IsTriggerArmed());
    EXPECT_EQ(controller->GetTriggerInputMask(), 0);

    // "Stop" while the run waits for the unit ends it.
    controller->HoldFcsTrigger(true);
    // The read counter is not reset between runs, so the second wait looks for an increase over
    // this number. Testing for more than 0 would be satisfied at once by the reads of the first
    // run.
    const LONG reads = controller->GetFcsTriggerReads();
    Write(*fcs, L"StepBTNs_Command", SWizardCommonIds::kCommandNext);
    ASSERT_TRUE(DrainUntil([&] { return controller->GetFcsTriggerReads() > reads; }));
    Write(*fcs, L"StepBTNs_Command", SWizardCommonIds::kCommandBack);
    EXPECT_FALSE(thread.IsBusy());
    ASSERT_TRUE(BackOnParameters(*fcs));
    // Two points from the completed run and one from the stopped run make 3, so the second point
    // of the stopped run was never announced.
    EXPECT_EQ(trigger.count, 3);
    EXPECT_EQ(controller->GetAotfTriggerOutMask(), 0);
    EXPECT_EQ(controller->GetTriggerInputMask(), 0);
    controller->HoldFcsTrigger(false);
}

TEST_F(FcsApplicationTest, AReleasedRunControlStartsTheMeasurementAndTheUpdateControlOnlyUpdates) {
    ASSERT_NE(Scan(), nullptr);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    CTriggerAtRoi trigger(controller);
    Write(*fcs, L"Units", CString(L"ms"));
    Write(*fcs, L"Time", 1.0);
    const uint32_t parameters = fcs->GetValidator().GetParamStepId();
    // These two notifications differ from the starting one in one respect each: the right code
    // from the wrong control, and the right control with the wrong code. Only the run control's
    // release may start a measurement.
    for (const auto& [id, code] : {std::pair{CApp_Application_FCS::kUpdateControlId, CLButton::CLBN_RELEASED},
                                   {CApp_Application_FCS::kRunControlId, CLButton::CLBN_PRESSED}}) {
        SendNotify(fcs, nullptr, id, code);
        EXPECT_EQ(StepId(*fcs), parameters) << id;
        EXPECT_FALSE(Read<bool>(*fcs, L"WizardValDoRun")) << id;
    }
    EXPECT_EQ(trigger.count, 0);
    SendNotify(fcs, nullptr, CApp_Application_FCS::kRunControlId, CLButton::CLBN_RELEASED);
    ASSERT_TRUE(BackOnParameters(*fcs));
    EXPECT_EQ(trigger.count, 1);
}

TEST_F(FcsApplicationTest, InZGalvoModeTheCursorsSectionMovesZOnlyWithinTheSeriesMarks) {
    ASSERT_NE(Scan(), nullptr);
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    CModelScanner& scanner = *app->GetScanner();
    scanner.SetZUseMode(CApp_WizSubValidator_FCS_Param::kZGalvoMode);
    // Makes sure that the scanner accepted the mode; without it the z checks below would say
    // nothing about galvo operation.
    ASSERT_EQ(scanner.GetZUseMode(), CApp_WizSubValidator_FCS_Param::kZGalvoMode);
    // Places along the galvo's range, in micrometres.
    const double low = scanner.GetZPosition(scanner.GetZRangeLow());
    const double high = scanner.GetZPosition(scanner.GetZRangeHigh());
    const auto at = [&](double fraction) { return low + fraction * (high - low); };
    scanner.SetBeginMark(scanner.SetZPosition(at(0.1)));
    scanner.SetEndMark(scanner.SetZPosition(at(0.6)));
    // Taken before the cursor is moved and required to differ from inside, so that the later match
    // shows a real move and not a position z already had.
    const LONG start = scanner.QueryZPositioner();
    const LONG inside = scanner.SetZPosition(at(0.3));
    ASSERT_NE(inside, start);
    // The z entry carries both the section index and the place in metres, hence the factor 1e-6 on
    // the micrometres from at(). The section decides the frame, counted from 1, so section 2
    // becomes frame 3; the place decides whether z may move.
    const auto cursorAt = [&](double x, double section, double metres) {
        CQuantity z;
        z.SetFromUnitText(metres, L"m");
        CApp_StatusBarWnd::SPositionalData data;
        data.m_positionalValues = {{NDKind::X, x, {}, true}, {NDKind::Z, section, z, true}};
        Write(*fcs, L"ViewerDataAtMousePosition", data);
    };
    const size_t shown = boxes.Shown().size();
    cursorAt(10.0, 2.0, at(0.3) * 1e-6);
    EXPECT_EQ(Read<int32_t>(*fcs, L"ImageFrame"), 3);
    EXPECT_EQ(scanner.QueryZPositioner(), inside);
    EXPECT_EQ(boxes.Shown().size(), shown);

    // A section outside the marks is reported once and z stays.
    cursorAt(10.0, 4.0, at(0.9) * 1e-6);
    // The frame follows the cursor even when its place lies outside the marks at 0.1 and 0.6 of
    // the range; only the move of z is refused. A second cursor position in the same section
    // brings no further message.
    EXPECT_EQ(Read<int32_t>(*fcs, L"ImageFrame"), 5);
    EXPECT_EQ(scanner.QueryZPositioner(), inside);
    ASSERT_EQ(boxes.Shown().size(), shown + 1);
    EXPECT_EQ(boxes.Shown().back().text, L"The current z-Scan range does not match to this z-Stack range!");
    cursorAt(11.0, 4.0, at(0.9) * 1e-6);
    EXPECT_EQ(boxes.Shown().size(), shown + 1);
}

TEST_F(FcsApplicationTest, SnapshotsLeaveNegativeValuesAndClosedShuttersAloneAndPublishChanges) {
    CApp_Application_FCS* fcs = Open();
    ASSERT_NE(fcs, nullptr);
    CFcsSettingSnapshots& snapshots = ParamStep(*fcs).GetSnapshots();
    auto& model = *dynamic_cast<CModelAotf*>(app->GetHardware()->FindAotfModel(10));
    const LONG lines = model.GetLaserLineCount();
    ASSERT_GE(lines, 2);
    // Each line gets a value of its own, 100, 101 and so on, so a value saved from or restored to
    // the wrong line would be noticed.
    for (LONG line = 0; line < lines; ++line)
        model.SetLaserLineIntensity(line, 100 + line, true, 0);
    std::vector<int> saved;
    snapshots.SaveAotfValues(saved);
    ASSERT_EQ(saved.size(), size_t(lines));
    EXPECT_EQ(saved[1], 101);
    // A shorter snapshot, and a negative value, leave their lines as they are.
    snapshots.RestoreAotfValues({-1, 7});
    EXPECT_EQ(model.GetLaserLineIntensity(0, 0), 100);
    EXPECT_EQ(model.GetLaserLineIntensity(1, 0), 7);
    if (lines > 2) {
        EXPECT_EQ(model.GetLaserLineIntensity(2, 0), 102);
    }
    std::vector<int> all(size_t(lines), 1);
    snapshots.SetBleachAotfValues(all, SFcsShutters{false, false, false});
    EXPECT_EQ(model.GetLaserLineIntensity(0, 0), 100);
    snapshots.SetBleachAotfValues(all, SFcsShutters{true, false, false});
    EXPECT_EQ(model.GetLaserLineIntensity(0, 0), model.GetIntensityDevMax());

    CMessageLog log;
    log.Record<TM_SCN_VisibleShutter>(
        [](TM_SCN_VisibleShutter& m) { return m.GetValue() ? "visible 1" : "visible 0"; });
    log.Record<TM_SCN_UVShutter>([](TM_SCN_UVShutter&) { return std::string("uv"); });
    log.Record<TM_SCN_MPShutter>([](TM_SCN_MPShutter&) { return std::string("mp"); });
    SFcsShutters states;
    snapshots.ReadShutters(states);
    // The first read may publish changes, depending on how the model's states differ from the
    // defaults, so counting starts after it. The second read finds no difference and must add
    // nothing.
    const size_t first = log.Entries().size();
    snapshots.ReadShutters(states);
    EXPECT_EQ(log.Entries().size(), first);
    // Only the caller's copy is flipped, not the model. ReadShutters compares the copy with the
    // model, sees one difference and publishes it; whether the message says 0 or 1 depends on the
    // model, so just its beginning is checked.
    states.visible = !states.visible;
    snapshots.ReadShutters(states);
    ASSERT_EQ(log.Entries().size(), first + 1);
    EXPECT_TRUE(log.Entries().back().starts_with("visible"));

    // Only a filter change waits for the wheel's travel, on the wait clock.
    platform::testing::VirtualWaitClock clock;
    // The clock is virtual, so the 9.5 seconds pass without a real delay. As the first switch
    // records no wait, the difference from this start to the end is the travel time of the one
    // filter change.
    const double start = clock.Now();
    SFcsSettingSnapshot imaging;
    SFcsSettingSnapshot measurement;
    snapshots.SwitchToImaging(imaging, measurement);
    EXPECT_TRUE(clock.Waits().empty());
    imaging.filterName = L"BP 505";
    snapshots.SwitchToImaging(imaging, measurement);
    EXPECT_NEAR(clock.Now() - start, CFcsSettingSnapshots::kWheelTravelSeconds, 1e-9);
}

} // namespace
