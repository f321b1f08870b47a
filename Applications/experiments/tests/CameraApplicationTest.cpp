/*
 * Runs the camera application without a camera, with an attached one, with a test driver and with
 * the simulator's own device tree. The tests write parameters by name or press the forms' buttons,
 * then compare the subject, the camera control and the camera model. Frames and camera messages
 * arrive decoupled, so whatever depends on one is awaited with Eventually before it is read. Timer
 * steps are made by calling OnTimer directly, which keeps the checks independent of real periods.
 */
#include "Applications/experiments/App_Application_Camera.h"

#include "Applications/core/ImageDescription.h"
#include "Applications/experiments/App_CameraCtrl.h"
#include "Applications/experiments/App_CameraPreview.h"
#include "Applications/experiments/App_FormView_Camera.h"
#include "Applications/experiments/tests/ExperimentsTestSupport.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "automation/core/ScanEnumerations.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "controls/exchange/ExchangeScrollCtrls.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/tests/TestStandDrivers.h"
#include "drivers/optics/CameraMessages.h"
#include "drivers/optics/SimulatorClasses.h"
#include "drivers/optics/simtree/SimulatorTree.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDImageCollection.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

using experiments_testing::ExperimentsTest;

class CameraApplicationTest : public ExperimentsTest {
protected:
    CApp_Application_Camera* OpenCamera() { return Open<CApp_Application_Camera>(L"__APP_CAMERA"); }
    static QWidget* Item(QWidget& form, UINT id) { return GetDlgItem(form, id); }
    // In the description read here firstReference is the temporary image's handle and
    // secondReference a counter raised with each announcement, so a counter above 0 tells the
    // tests that a picture has arrived.
    static SImageDescription Description(CApp_Application_Camera& app) {
        return Read<SImageDescription>(app, L"ViewerTempImageDescription");
    }
    // Presses the form's push button as the operator does.
    static void Press(CApp_FormView_ImageTool_DoButton* form) {
        // A failed ASSERT leaves only this helper, not the calling test. The enabled check matters
        // because clicking a disabled button does nothing, and the test would then fail later for
        // a less obvious reason.
        ASSERT_NE(form, nullptr);
        auto* button = qobject_cast<QAbstractButton*>(form->GetButtonWindow());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->click();
    }
    // The names come in the collection's order, so comparing the whole vector checks order and
    // number as well.
    static std::vector<CString> ImageNames(CModelExperiment& experiment) {
        std::vector<CString> names;
        for (int32_t i = 0; i < experiment.GetImageCollection()->GetCount(); ++i)
            names.push_back(experiment.GetImageCollection()->GetAt(i)->GetName());
        return names;
    }
};

TEST(CameraWatchdogTest, TheWatchdogWaitsOneAndAHalfExposuresAndOneMillisecond) {
    // The period is in milliseconds and cut, not rounded: 0.2 s gives 300 + 1 = 301, while 0.0333
    // s gives 49.95 + 1 = 50.95 and thus 50. An exposure of 0 still leaves 1, so the timer never
    // gets a zero period.
    for (const auto& [exposure, period] : {std::pair{0.2, 301}, {0.0, 1}, {0.5, 751}, {0.0333, 50}})
        EXPECT_EQ(CApp_CameraCtrl::WatchdogPeriod(exposure), period) << exposure;
}

TEST(CameraFrameTest, ASampleTakesWholeBytesForItsBitsAndThreeTimesThatInColour) {
    struct Case {
        LONG bits;
        bool monochrome;
        LONG bytes;
    };
    // Rounding up to bytes comes before the factor for colour: 12 bits take 2 bytes, in colour 2 *
    // 3 = 6, whereas 36 bits packed together would fit into 5.
    for (const Case& c : {Case{8, true, 1}, Case{10, true, 2}, Case{12, true, 2}, Case{14, true, 2},
                          Case{16, true, 2}, Case{8, false, 3}, Case{12, false, 6}, Case{1, true, 1}})
        EXPECT_EQ(CApp_CameraLink::BytesPerSample(c.bits, c.monochrome), c.bytes) << c.bits;
}

TEST_F(CameraApplicationTest, WithoutACameraTheApplicationOpensWithItsMessageAndTheFallbackRanges) {
    CApp_Application_Camera* app = OpenCamera();
    ASSERT_NE(app, nullptr);
    // Exactly one box is required before its text is read, as the index below would otherwise be
    // out of range.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"There is no Camera!");
    EXPECT_EQ(boxes.Shown()[0].caption, L"");
    EXPECT_EQ(boxes.Shown()[0].style, 33u);
    double minimum = 0, maximum = 0;
    app->GetCameraCtrl()->GetGammaRange(minimum, maximum);
    EXPECT_NEAR(minimum, 0.032, 1e-6);
    EXPECT_NEAR(maximum, 16.0, 1e-6);
    app->GetCameraCtrl()->GetExposureTimeRange(minimum, maximum);
    EXPECT_NEAR(minimum, 0.01, 1e-6);
    EXPECT_NEAR(maximum, 0.5, 1e-6);
    // The exposure time also has its fallback of 0.1 s, which the form checked below shows as 0.1
    // * 1000 = 100.00.
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"CameraExposureTime"), 0.1);
    // The exposure form shows milliseconds of the seconds the parameter holds.
    for (QWidget* child : app->findChildren<QWidget*>()) {
        if (auto* form = dynamic_cast<CApp_FormView_CameraExposure*>(child)) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(Item(*form->ItemWindow(), 1993))->text(), QString("100.00"));
        }
    }
    EXPECT_EQ(Read<int>(*app, L"CameraBrightness"), 0);
    // The camera model's own answer: a missing camera has a setup mode.
    EXPECT_NE(app->GetSetupButton(), nullptr);
}

TEST_F(CameraApplicationTest, StartShowsTheLivePictureStopEndsItAndEachOnlyActsOnce) {
    AttachCamera();
    CApp_Application_Camera* app = OpenCamera();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(boxes.Shown().empty());
    // The simulated camera has no setup of its own.
    EXPECT_EQ(app->GetSetupButton(), nullptr);
    CApp_CameraCtrl& control = *app->GetCameraCtrl();

    // Stop while idle changes nothing.
    Write(*app, L"CameraStop", true);
    EXPECT_FALSE(Read<bool>(*app, L"LiveVideoActive"));
    EXPECT_FALSE(control.IsLive());
    EXPECT_FALSE(app->GetStartButton()->isHidden());

    Press(app->GetStartButton());
    EXPECT_TRUE(control.IsLive());
    EXPECT_TRUE(CameraModel().IsLive());
    EXPECT_TRUE(Read<bool>(*app, L"LiveVideoActive"));
    EXPECT_TRUE(Read<bool>(*app, L"CameraEnableCapture"));
    // CameraStart is a command and reads false again once it has been carried out; the lasting
    // state is in LiveVideoActive.
    EXPECT_FALSE(Read<bool>(*app, L"CameraStart"));
    EXPECT_TRUE(app->GetStartButton()->isHidden());
    EXPECT_FALSE(app->GetStopButton()->isHidden());
    // Stop takes the place of Start, with one of the two hidden at a time, so their geometry must
    // be the same.
    EXPECT_EQ(app->GetStopButton()->geometry(), app->GetStartButton()->geometry());

    // The first frame comes through the camera's thread; the next trigger follows it.
    ASSERT_TRUE(Eventually([&] { return Description(*app).secondReference > 0; }));
    EXPECT_EQ(Description(*app).firstReference, app->GetTempImageHandle());
    CNDMultiDimImage* image = CApp_ImageManager::GetInstance()->GetImage(app->GetTempImageHandle());
    ASSERT_NE(image, nullptr);
    CNDDimensionSingle x;
    ASSERT_TRUE(image->GetDimension(0, x));
    EXPECT_EQ(x.GetSize(), uint32_t(CDrvDigitalCameraSimulator::kWidth));
    EXPECT_EQ(image->GetDescription()->GetLUTAttachment()->ElementAt(0).GetName(), CString(L"Gray"));
    // The trigger timer becomes active only after the frame has been handled, hence the second
    // wait: the counter may already have risen.
    ASSERT_TRUE(Eventually([&] { return control.GetTimer(CApp_CameraCtrl::kTriggerTimer).isActive(); }));

    // A second start while live arms nothing again.
    control.OnTimer(CApp_CameraCtrl::kTriggerTimer);
    EXPECT_FALSE(control.GetTimer(CApp_CameraCtrl::kTriggerTimer).isActive());
    EXPECT_EQ(control.GetTimer(CApp_CameraCtrl::kWatchdogTimer).interval(), 1);
    Write(*app, L"CameraStart", true);
    // Had the second start been carried out, the trigger timer would be running again.
    EXPECT_FALSE(control.GetTimer(CApp_CameraCtrl::kTriggerTimer).isActive());

    // No frame within the watchdog: live is switched off and on again and a frame is asked for anew.
    control.OnTimer(CApp_CameraCtrl::kWatchdogTimer);
    EXPECT_TRUE(control.IsLive());
    EXPECT_TRUE(CameraModel().IsLive());
    EXPECT_TRUE(control.GetTimer(CApp_CameraCtrl::kTriggerTimer).isActive());
    EXPECT_FALSE(control.GetTimer(CApp_CameraCtrl::kWatchdogTimer).isActive());

    // The preview takes the new picture in.
    EXPECT_TRUE(Eventually([&] { return Read<uint32_t>(*app, L"PreViewDataStatus") > 0; }));
    host->resize(1100, 800);
    app->resize(host->size());
    EXPECT_TRUE(SaveShot(*app, "camera-application.png"));

    Press(app->GetStopButton());
    EXPECT_FALSE(control.IsLive());
    EXPECT_FALSE(CameraModel().IsLive());
    EXPECT_FALSE(Read<bool>(*app, L"LiveVideoActive"));
    EXPECT_FALSE(Read<bool>(*app, L"CameraEnableCapture"));
    EXPECT_FALSE(app->GetStartButton()->isHidden());
    EXPECT_TRUE(app->GetStopButton()->isHidden());
    // Both timers must be at rest after a stop. A watchdog left running would switch the live
    // picture on again.
    EXPECT_FALSE(control.GetTimer(CApp_CameraCtrl::kTriggerTimer).isActive());
    EXPECT_FALSE(control.GetTimer(CApp_CameraCtrl::kWatchdogTimer).isActive());
}

TEST_F(CameraApplicationTest, ThreeCapturesWithoutAViewerGoIntoANewExperimentAsCameraZeroToTwo) {
    AttachCamera();
    CApp_Application_Camera* app = OpenCamera();
    ASSERT_NE(app, nullptr);
    Write(*app, L"CameraStart", true);
    // A capture needs a picture, so the test waits for the first frame before writing the command.
    ASSERT_TRUE(Eventually([&] { return Description(*app).secondReference > 0; }));
    LONG before = 0;
    Experiments().get_Count(&before);
    // CameraCapture falls back to false after each capture, so the same value can be written three
    // times as three commands.
    for (int i = 0; i < 3; ++i)
        Write(*app, L"CameraCapture", true);
    EXPECT_FALSE(Read<bool>(*app, L"CameraCapture"));
    LONG after = 0;
    Experiments().get_Count(&after);
    // Only the first capture makes an experiment and the next two join it, so the count grows by
    // 1, not by 3. Indices start at 0, which makes the old count the index of the new experiment.
    ASSERT_EQ(after, before + 1);
    CModelExperiment* experiment = Experiments().GetExperiment(before);
    ASSERT_NE(experiment, nullptr);
    EXPECT_EQ(ImageNames(*experiment), (std::vector<CString>{L"Camera_00", L"Camera_01", L"Camera_02"}));
    Write(*app, L"CameraStop", true);
}

TEST_F(CameraApplicationTest, AutomaticExposureDisablesTheExposureValueButNotItsGroupAndCheckBox) {
    AttachCamera();
    CApp_Application_Camera* app = OpenCamera();
    ASSERT_NE(app, nullptr);
    std::vector<CApp_FormView_CameraExposure*> forms;
    for (QWidget* child : app->findChildren<QWidget*>())
        if (auto* form = dynamic_cast<CApp_FormView_CameraExposure*>(child))
            forms.push_back(form);
    ASSERT_EQ(forms.size(), 1u);
    QWidget& form = *forms[0]->ItemWindow();
    // The exposure range is logarithmic: the slider follows its curve, coupled to the edit.
    EXPECT_TRUE(forms[0]->HasCurve());
    EXPECT_NE(dynamic_cast<CLExchangeMultiPointSlider*>(forms[0]->Exchanger().GetControl(1995)), nullptr);
    // Without a curve the edit's own slider is linear.
    auto* linear = new CApp_FormView_CameraExposure(&app->GetHelpTipMap());
    CApp_FormView_CameraExposure::SInitInfo info;
    info.shownMin = 10;
    info.shownMax = 500;
    info.paramMin = 0.01;
    info.paramMax = 0.5;
    info.valueId = app->GetParamIdTable().exposureTime;
    info.checkBoxId = app->GetParamIdTable().autoBright;
    linear->SetInitInfo(info);
    app->GetOwnChangeManager().AddObserver(linear);
    ASSERT_TRUE(linear->Create(RECT{0, 0, linear->width(), linear->height()}, app, 3999));
    EXPECT_FALSE(linear->HasCurve());
    CLExchangeDialogCtrl* slider = linear->Exchanger().GetControl(1995);
    EXPECT_NE(dynamic_cast<CLExchangeNumEditSlider*>(slider), nullptr);
    EXPECT_EQ(dynamic_cast<CLExchangeMultiPointSlider*>(slider), nullptr);
    // The form is taken out of the change manager before it is deleted, so that the writes to
    // AutoBright below do not reach a deleted observer.
    app->GetOwnChangeManager().RemoveObserver(linear);
    delete linear;
    // AutoBright drives the Enable parameter, which in turn switches the form's value group: unit,
    // edit, spin and slider, 1992 to 1995.
    Write(*app, L"AutoBright", true);
    EXPECT_FALSE(Read<bool>(*app, L"Enable"));
    for (UINT id : {1992u, 1993u, 1994u, 1995u})
        EXPECT_FALSE(Item(form, id)->isEnabled()) << id;
    // The frame and the check box belong to the outer group. The check box has to stay usable, or
    // the operator could not leave automatic exposure from this form.
    for (UINT id : {1991u, 2005u})
        EXPECT_TRUE(Item(form, id)->isEnabled()) << id;
    Write(*app, L"AutoBright", false);
    EXPECT_TRUE(Read<bool>(*app, L"Enable"));
    for (UINT id : {1992u, 1993u, 1994u, 1995u})
        EXPECT_TRUE(Item(form, id)->isEnabled()) << id;
}

TEST_F(CameraApplicationTest, TheCamerasChangedSettingsReachTheSubjectAndTheSubjectsReachTheCamera) {
    AttachCamera();
    CApp_Application_Camera* app = OpenCamera();
    ASSERT_NE(app, nullptr);
    auto* message = new TM_HW_CameraSettingsChanged;
    // The message is written with float values but read back as double. 2.5 and 0.25 are exact in
    // both, so the comparison with == holds; 0.1f would not equal 0.1.
    message->gamma = 2.5f;
    message->exposureTime = 0.25f;
    message->brightness = 1;
    CLPublisher::PublishNew(message);
    ASSERT_TRUE(Eventually([&] { return Read<double>(*app, L"CameraGamma") == 2.5; }));
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"CameraExposureTime"), 0.25);
    EXPECT_EQ(Read<int>(*app, L"CameraBrightness"), 1);
    // The opposite direction is expected at once, without Eventually: the new value is in the
    // camera model when Write returns.
    Write(*app, L"CameraExposureTime", 0.125);
    EXPECT_DOUBLE_EQ(CameraModel().GetExposureTime(), 0.125);
}

TEST_F(CameraApplicationTest, ClosingDuringLiveRestoresTheWaitCursor) {
    int shown = 0;
    // The counting handler is installed before the application opens, so that it is the one the
    // live cursor saves and later puts back. It counts only the calls that show the cursor.
    const platform::WaitCursorHandler previous =
        platform::SetWaitCursorHandler([&](bool on) { shown += on; });
    AttachCamera();
    CApp_Application_Camera* app = OpenCamera();
    ASSERT_NE(app, nullptr);
    Write(*app, L"CameraStart", true);
    { platform::WaitCursor wait; }
    EXPECT_EQ(shown, 0);
    // The manager closes it as the main frame's closing notice asks.
    manager->CloseCurrentApplication();
    manager->OnFrameNotify(CApp_ApplicationManager::kClosingNotice);
    // Deletions put off with deleteLater are carried out here, since no event loop returns to do
    // it. The live cursor must be gone before the next wait cursor is tried.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    { platform::WaitCursor wait; }
    EXPECT_EQ(shown, 1);
    platform::SetWaitCursorHandler(previous);
}

TEST_F(CameraApplicationTest, TheCamerasOwnSetupHoldsOffStartAndItsClosingRebuildsTheTemporaryImage) {
    // The driver is kept because it records its calls, which shows below that the setup really
    // reached it.
    CTestCameraDriver* driver = AttachCameraOn(new CTestCameraDriver);
    CApp_Application_Camera* app = OpenCamera();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->GetSetupButton(), nullptr);
    auto* setup = qobject_cast<QAbstractButton*>(app->GetSetupButton()->GetButtonWindow());
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->text(), QString("Camera Setup"));
    // A frame as the camera announces it: the temporary image takes the camera's format.
    auto* frame = new TM_Camera_NewImage;
    CLPublisher::PublishNew(frame);
    ASSERT_TRUE(
        Eventually([&] { return CApp_ImageManager::GetInstance()->GetImage(app->GetTempImageHandle()); }));
    // The counter is noted before the setup opens, so that the announcement made on closing can be
    // told from the frame's.
    const int32_t counter = Description(*app).secondReference;

    Press(app->GetSetupButton());
    EXPECT_TRUE(app->IsSetupMode());
    EXPECT_EQ(setup->text(), QString("Close Camera Setup"));
    EXPECT_FALSE(app->GetStartButton()->GetButtonWindow()->isEnabled());
    // Exactly one call is expected; a count of 2 would mean that the setup had been opened twice
    // by one press.
    EXPECT_EQ(std::count(driver->m_calls.begin(), driver->m_calls.end(), "RunSetup 1"), 1);

    Press(app->GetSetupButton());
    EXPECT_FALSE(app->IsSetupMode());
    EXPECT_EQ(setup->text(), QString("Camera Setup"));
    EXPECT_TRUE(app->GetStartButton()->GetButtonWindow()->isEnabled());
    // Closing the setup may leave the camera with another format, so the old image is given up and
    // its handle leads to nothing until the next frame makes a new one.
    EXPECT_EQ(CApp_ImageManager::GetInstance()->GetImage(app->GetTempImageHandle()), nullptr);
    // One further announcement tells the image's observers that the picture they show has gone.
    EXPECT_EQ(Description(*app).secondReference, counter + 1);

    // Starting disables the setup button, stopping enables it again.
    Press(app->GetStartButton());
    EXPECT_FALSE(setup->isEnabled());
    Press(app->GetStopButton());
    EXPECT_TRUE(setup->isEnabled());
}

TEST(CameraFormTest, AHelpKeyTheContextHelpLacksIsItsOwnCaption) {
    // A key without help text stays visible on the form instead of leaving an empty caption.
    EXPECT_EQ(CApp_FormView_CameraExposure::CaptionOf(L"__NoSuchCameraKey"), CString(L"__NoSuchCameraKey"));
}

} // namespace

namespace {

// The simulated instrument's own tree: its camera sits below the stand.
class CameraOnInstrumentTest : public CameraApplicationTest {
protected:
    // The base fixture comes first, then the simulator classes and the tree built from them. The
    // microscope is initialized last, when its devices exist.
    void SetUp() override {
        CameraApplicationTest::SetUp();
        GetSimulatorClasses();
        BuildSimulatorTree(*GetDeviceTreeContainer(), eSIMULATOR);
        Root().GetHardware()->GetMicroscope()->Initialize();
    }
    void TearDown() override {
        CameraApplicationTest::TearDown();
        // The camera is shut down and taken out of the model while it still exists, because the
        // model would otherwise keep its pointer after the hardware objects are deleted. The model
        // may have no camera here, hence the check.
        if (CDigitalCamera* simulated = CameraModel().GetCamera())
            simulated->DeInitialize();
        CameraModel().SetCamera(nullptr);
        DeleteHardwareObjects();
    }
};

TEST_F(CameraOnInstrumentTest, TheTreesCameraApplicationShowsALiveFrameAndCapturesItIntoTheExperiment) {
    ASSERT_NE(CameraModel().GetCamera(), nullptr);
    // The stand's start asked about its stage; the camera asks nothing.
    const size_t asked = boxes.Shown().size();
    CApp_Application_Camera* app = OpenCamera();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(boxes.Shown().size(), asked);
    Press(app->GetStartButton());
    ASSERT_TRUE(Eventually([&] { return Description(*app).secondReference > 0; }));
    Press(app->GetCaptureButton());
    LONG count = 0;
    Experiments().get_Count(&count);
    ASSERT_GE(count, 1);
    // The captured image is looked for in the last experiment. Its name starts at 00, as this is
    // the first capture.
    CModelExperiment* experiment = Experiments().GetExperiment(count - 1);
    ASSERT_NE(experiment, nullptr);
    EXPECT_EQ(ImageNames(*experiment), std::vector<CString>{L"Camera_00"});
    Press(app->GetStopButton());
}

} // namespace
