/*
 * Runs a window in which forms, buttons and camera control all meet in one parameter subject. The
 * constructor adds the parameters and keeps their ids; SetUpApplication then builds the control
 * first, because the sliders take their ranges from it, and the forms and the preview after it. A
 * button acts by setting a bool parameter, which OnOwnSubjectChanged reads, carries out and sets
 * back to false. The live picture goes through a temporary image that is known by its handle, and
 * CaptureImage clones it into an experiment. The work of ShutDown is done once, whether Destroy or
 * the destructor asks for it first.
 */
#include "Applications/experiments/App_Application_Camera.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/experiments/App_CameraCtrl.h"
#include "Applications/experiments/App_CameraPreview.h"
#include "Applications/experiments/App_FormView_Camera.h"
#include "Applications/experiments/App_LiveCursor.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "automation/ModelApplication.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/hardware/ModelCamera.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/FileCommands.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/ErrorBox.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/NDMultiDimImage.h"
#include "numerics/core/ScaleCurve.h"
#include "platform/UiHooks.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QAbstractButton>
#include <QResizeEvent>

namespace {

constexpr UINT kNoCameraStyle = 33; // OK and Cancel with a question mark
constexpr int32_t kMargin = 10;

// The returned true only gives the constant a value. The work is the registration, which runs
// while static objects are initialised.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(L"CApp_Application_Camera", [](const CString& treeId, const CString&) {
        return std::make_unique<CApp_Application_Camera::SAppDescription>(treeId);
    });
    return true;
}();

// A logarithmic curve over the range, where both ends are positive and the range is not empty.
std::optional<CScaleCurve> LogarithmicCurve(double minimum, double maximum) {
    CScaleCurve curve;
    // A logarithm has no value at zero or below, so such a range must not reach CreateLogarithmic.
    // A range of 0 to 5 gives nullopt and the caller sets up its slider without a curve; 0.1 to 5
    // goes on to the curve.
    if (minimum > 0 && maximum > minimum && curve.CreateLogarithmic(minimum, maximum, false))
        return curve;
    return std::nullopt;
}

// The active image viewer of the running program; null without one.
CModelImageViewer* ActiveViewer() {
    CModelApplication* application = CModelApplication::GetInstance();
    // The dynamic_cast also turns a viewer of another type into null, so callers need just one
    // test.
    return application ? dynamic_cast<CModelImageViewer*>(application->GetImageViewer()) : nullptr;
}

} // namespace

CApp_Application* CApp_Application_Camera::SAppDescription::CreateApplication() const {
    return new CApp_Application_Camera(*this);
}

CApp_Application_Camera::CApp_Application_Camera(const SApplicationDescription& description)
    : CApp_ApplicationFrameWnd(description, false, false, true) {
    // Without an image manager the handle keeps its initial 0.
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        m_tempImageHandle = images->RegisterImage(L"CameraTemporaryImage");
    CLSubject& s = GetOwnSubject();
    // The ids returned here are the only way the rest of the class reaches its parameters. The
    // literals also fix the argument type: 1.0 is a double and 1 an int, so a change of notation
    // changes what AddParamTyped is given.
    m_ids.tempImageDescription = s.AddParamTyped(L"ViewerTempImageDescription", SImageDescription());
    m_ids.tempProgress = s.AddParamTyped(L"TempProgress", CLSubject());
    m_ids.previewDataStatus = s.AddParamTyped(L"PreViewDataStatus", uint32_t{0});
    m_ids.channels = s.AddParamTyped(L"ViewerChannels", CLSubject());
    m_ids.coorPosition = s.AddParamTyped(L"ViewerCoorPosition", CLSubject());
    m_ids.showTwoViews = s.AddParamTyped(L"ViewerShowTwoViews", true);
    m_ids.gamma = s.AddParamTyped(L"CameraGamma", 1.0);
    m_ids.exposureTime = s.AddParamTyped(L"CameraExposureTime", 1.0);
    m_ids.brightness = s.AddParamTyped(L"CameraBrightness", 1);
    m_ids.enable = s.AddParamTyped(L"Enable", true);
    m_ids.autoBright = s.AddParamTyped(L"AutoBright", false);
    m_ids.mirrorX = s.AddParamTyped(L"MirrorImageX", true);
    m_ids.mirrorY = s.AddParamTyped(L"MirrorImageY", true);
    m_ids.enableStart = s.AddParamTyped(L"CameraEnableStart", true);
    // Capture starts disabled because no live picture runs yet; the start command enables it and
    // the stop command disables it again.
    m_ids.enableCapture = s.AddParamTyped(L"CameraEnableCapture", false);
    m_ids.start = s.AddParamTyped(L"CameraStart", false);
    m_ids.liveVideoActive = s.AddParamTyped(L"LiveVideoActive", false);
    m_ids.stop = s.AddParamTyped(L"CameraStop", false);
    m_ids.capture = s.AddParamTyped(L"CameraCapture", false);
    m_ids.setupButton = s.AddParamTyped(L"DoTamselButton", false);
}

CApp_Application_Camera::~CApp_Application_Camera() {
    // The order matters: the camera stops and the control leaves the change manager, then preview
    // and control are destroyed, and the image whose handle the control was given goes last. After
    // an earlier Destroy this call returns at once, but the steps below it are still needed.
    ShutDown();
    m_preview.reset();
    m_control.reset();
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->RemoveImage(m_tempImageHandle);
}

void CApp_Application_Camera::ShutDown() {
    if (m_shutDown)
        return;
    // Set before the work begins, so that a subject change arriving during the shutdown is only
    // passed on to the base class by OnOwnSubjectChanged.
    m_shutDown = true;
    m_liveCursor.reset();
    if (m_control) {
        if (CModelCamera* camera = m_control->GetCamera()) {
            camera->SetAcquisition(0);
            if (m_setupMode)
                camera->ShowSetup(0);
        }
        m_control->StopLive();
        // Only the registration ends here. The control itself lives until the destructor, so the
        // change manager must not keep a pointer to it beyond this point.
        GetOwnChangeManager().RemoveObserver(m_control.get());
    }
}

void CApp_Application_Camera::Destroy() {
    // The camera is stopped before the base class takes its part down.
    ShutDown();
    CApp_ApplicationFrameWnd::Destroy();
}

bool CApp_Application_Camera::OnApplicationHook() {
    if (!CApp_ApplicationFrameWnd::OnApplicationHook())
        return false;
    // The second argument is the top of the column, which puts the first form below the help tip
    // strip. AddForm places into this stacker, so the reset has to come before the first form.
    m_stacker.Reset(kMargin, kHelpTipHeight + kMargin, 20, kMargin);
    m_setupMode = false;
    return true;
}

bool CApp_Application_Camera::CreateApplicationForms() {
    return SetUpApplication();
}

// The form is created at 0, 0 with its present size and moved to its final place by the stacker.
// Callers therefore finish its setup before they call this. Child ids count up from 2000.
template <class Form> void CApp_Application_Camera::AddForm(Form* form) {
    GetOwnChangeManager().AddObserver(form);
    form->Create(RECT{0, 0, form->width(), form->height()}, this, m_nextFormId++);
    m_stacker.Place(*form);
    form->show();
}

CApp_FormView_ImageTool_DoButton* CApp_Application_Camera::AddButton(uint32_t commandId, uint32_t enableId,
                                                                     const wchar_t* textKey) {
    auto* button = new CApp_FormView_ImageTool_DoButton(&GetHelpTipMap());
    button->SetCommandName(textKey);
    // The first id is the bool that a press sets and OnOwnSubjectChanged clears; the second
    // decides whether the button can be used. Both are connected before AddForm makes the button
    // an observer.
    button->ObserveParameters(commandId, enableId);
    button->ConnectObservedIDs();
    AddForm(button);
    return button;
}

bool CApp_Application_Camera::SetUpApplication() {
    // The camera is initialised before the control is built, since the control is asked for ranges
    // and settings right afterwards.
    if (CModelCamera* camera = CApp_CameraLink::FindCamera())
        camera->InitializeCamera();
    m_control = std::make_unique<CApp_CameraCtrl>(m_tempImageHandle);
    m_control->SetParamIds(m_ids.tempImageDescription, m_ids.gamma, m_ids.exposureTime, m_ids.brightness);
    m_control->Create(this);
    GetOwnChangeManager().AddObserver(m_control.get());
    // Done before the sliders exist, so that they start from the control's settings and not from
    // the constructor's placeholders such as gamma 1.0.
    m_control->WriteSettingsToSubject();

    double minimum = 0, maximum = 0;
    m_control->GetGammaRange(minimum, maximum);
    auto* gamma = new CApp_FormViewSliderEdit(true, false, &GetHelpTipMap());
    CApp_FormViewSliderEdit::SInitInfo gammaInfo{};
    gammaInfo.editMin = gammaInfo.sliderMin = minimum;
    gammaInfo.editMax = gammaInfo.sliderMax = maximum;
    gammaInfo.decimals = 2;
    gammaInfo.step = 0.01;
    gammaInfo.valueId = m_ids.gamma;
    gammaInfo.helpKey = L"Gamma";
    // On a logarithmic scale from 0.1 to 10 the middle lies at 1, on a linear one at 5.05, so
    // small values get more of the slider's travel.
    if (const std::optional<CScaleCurve> curve = LogarithmicCurve(minimum, maximum))
        gamma->SetInitInfo(gammaInfo, *curve);
    else
        gamma->SetInitInfo(gammaInfo);
    AddForm(gamma);

    m_control->GetExposureTimeRange(minimum, maximum);
    auto* exposure = new CApp_FormView_CameraExposure(&GetHelpTipMap());
    CApp_FormView_CameraExposure::SInitInfo exposureInfo;
    // The parameter is in seconds and the display in milliseconds: a range of 0.001 to 2 is shown
    // as 1 to 2000. The curve below is built from the parameter's range, not the shown one.
    exposureInfo.shownMin = minimum * 1000;
    exposureInfo.shownMax = maximum * 1000;
    exposureInfo.paramMin = minimum;
    exposureInfo.paramMax = maximum;
    exposureInfo.decimals = 2;
    exposureInfo.step = 0.01;
    exposureInfo.valueId = m_ids.exposureTime;
    exposureInfo.limitsForEditOnly = false;
    // OnOwnSubjectChanged keeps this parameter opposite to the check box below, so the manual time
    // is enabled only while automatic exposure is off.
    exposureInfo.valueEnableId = m_ids.enable;
    exposureInfo.checkBoxId = m_ids.autoBright;
    exposureInfo.unitText = L"ms";
    exposureInfo.valueHelpKey = L"ExposureTime";
    exposureInfo.checkBoxHelpKey = L"__CameraAutoBright";
    if (const std::optional<CScaleCurve> curve = LogarithmicCurve(minimum, maximum))
        exposure->SetInitInfo(exposureInfo, *curve);
    else
        exposure->SetInitInfo(exposureInfo);
    AddForm(exposure);

    auto* mirror = new CApp_FormView_CameraMirror(&GetHelpTipMap());
    mirror->SetInitInfo({m_ids.mirrorX, m_ids.mirrorY, 0, L"__CameraMirrorGroup", L"__CameraActivateMirrorX",
                         L"__CameraActivateMirrorY"});
    AddForm(mirror);

    m_start = AddButton(m_ids.start, m_ids.enableStart, L"__Start_Camera");
    // Start and Stop share one place; only one of them shows.
    m_stop = AddButton(m_ids.stop, m_ids.enableStart, L"__Stop_Camera");
    m_stop->setGeometry(m_start->geometry());
    m_stop->hide();
    // AddButton has already given Stop a place of its own in the stack. Going back to the top of
    // Start and placing Start again frees that place, so that Capture follows the shared one
    // without a gap.
    m_stacker.Reset(kMargin, m_start->geometry().top(), 20, kMargin);
    m_stacker.Place(*m_start);
    m_capture = AddButton(m_ids.capture, m_ids.enableCapture, L"__Capture_Camera");
    // For a control without a setup m_setup stays null, which SetSetupButtonState allows for.
    if (!m_control->IsSetupless())
        m_setup = AddButton(m_ids.setupButton, m_ids.enableStart, L"Camera Setup");

    m_preview = std::make_unique<CApp_CameraPreview>(
        GetOwnChangeManager(),
        CApp_CameraPreview::SParamIds{m_ids.tempImageDescription, m_ids.previewDataStatus, m_ids.channels,
                                      m_ids.coorPosition},
        this, &GetHelpTipMap());
    return true;
}

bool CApp_Application_Camera::GetInitialSize(SIZE& size) {
    m_width = m_stacker.GetStackedWidth();
    size = SIZE{m_width + 20, m_stacker.GetBottom()};
    // A missing camera only brings up a message; the size is still valid and the result is true.
    if (!m_control || !m_control->IsCameraReady())
        platform::ShowMessageBox(L"There is no Camera!", L"", kNoCameraStyle);
    LayoutPreview();
    return true;
}

void CApp_Application_Camera::resizeEvent(QResizeEvent* event) {
    CApp_ApplicationFrameWnd::resizeEvent(event);
    LayoutPreview();
    update();
}

void CApp_Application_Camera::LayoutPreview() {
    // A resize can arrive before SetUpApplication has made the preview.
    if (!m_preview)
        return;
    // The preview gets what is left beside the column. With a left edge of 10 and a stacked width
    // of 200 it starts at 210: a window 800 wide leaves 590, while one 150 wide would leave -60,
    // which is raised to 0.
    const int left = m_stacker.GetLeft() + m_stacker.GetStackedWidth();
    m_preview->GetWindow()->setGeometry(left, kHelpTipHeight, std::max(width() - left, 0),
                                        std::max(height() - kHelpTipHeight, 0));
}

void CApp_Application_Camera::PublishStatus(CLSubject& target) {
    // The base class writes first, so the values below win for the ids they set. Those ids belong
    // to the manager, and without one nothing more can be published.
    CApp_ApplicationFrameWnd::PublishStatus(target);
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
    target.SetValue(ids.needResetButton, true);
    target.SetValue(ids.doProcessing, 0);
    target.SetValue(ids.activeViewer, uint32_t(0));
    target.SetValue(ids.viewerMode, uint32_t(0));
    target.SetValue(ids.hardwareControl, uint32_t(5));
    target.SetValue(ids.hardwareStatus, uint32_t(0));
}

void CApp_Application_Camera::OnReset() {
    // Reset sets no parameter itself: gamma, exposure time and mirroring are not put back to start
    // values here.
    GetOwnChangeManager().Update();
}

bool CApp_Application_Camera::ReadBool(uint32_t id) const {
    bool value = false;
    // The const_cast is needed to call GetOwnSubject from a const method; only a read follows. The
    // initial false is the answer when the lookup leaves the variable untouched.
    const_cast<CApp_Application_Camera*>(this)->GetOwnSubject().GetValue(id, value);
    return value;
}

void CApp_Application_Camera::SetSetupButtonState(bool enabled, const wchar_t* text) {
    if (!m_setup || !m_control || m_control->IsSetupless())
        return;
    if (QWidget* button = m_setup->GetButtonWindow()) {
        button->setEnabled(enabled);
        // A null text keeps the caption, which the start and stop commands use to lock or unlock
        // the button without renaming it.
        if (text)
            if (auto* push = qobject_cast<QAbstractButton*>(button))
                push->setText(QString::fromWCharArray(text));
    }
}

void CApp_Application_Camera::OnOwnSubjectChanged() {
    // The writes and the Update below can change the subject again and lead back here. With
    // m_acting set, such a nested call goes straight to the base class and no command is carried
    // out twice.
    if (m_acting || m_shutDown) {
        CApp_ApplicationFrameWnd::OnOwnSubjectChanged();
        return;
    }
    m_acting = true;
    // All commands are read before one is acted on, so what an earlier branch writes cannot alter
    // which later branches run.
    const bool start = ReadBool(m_ids.start);
    const bool setup = ReadBool(m_ids.setupButton);
    const bool stop = ReadBool(m_ids.stop);
    const bool capture = ReadBool(m_ids.capture);
    const bool autoBright = ReadBool(m_ids.autoBright);
    const bool mirrorX = ReadBool(m_ids.mirrorX);
    const bool mirrorY = ReadBool(m_ids.mirrorY);
    if (setup) {
        Write(m_ids.setupButton, false);
        // Flipped before the call because ToggleSetupMode expects the new state in it.
        m_setupMode = !m_setupMode;
        ToggleSetupMode();
        // Setup and live picture exclude each other: an open setup disables Start here, and the
        // start command below disables the setup button until stop.
        if (m_start && m_start->GetButtonWindow())
            m_start->GetButtonWindow()->setEnabled(!m_setupMode);
        SetSetupButtonState(true, m_setupMode ? L"Close Camera Setup" : L"Camera Setup");
    }
    if (start && m_control) {
        m_control->StartLive();
        // A second start without a stop between keeps the cursor object that is there.
        if (!m_liveCursor)
            m_liveCursor = std::make_unique<CApp_LiveCursor>();
        Write(m_ids.enableCapture, true);
        Write(m_ids.start, false);
        Write(m_ids.liveVideoActive, true);
        m_start->hide();
        m_stop->show();
        SetSetupButtonState(false, nullptr);
    }
    // Undoes the start branch. If both commands are set in one change, both branches run and the
    // camera ends up stopped.
    if (stop && m_control) {
        m_liveCursor.reset();
        m_control->StopLive();
        Write(m_ids.enableCapture, false);
        Write(m_ids.stop, false);
        Write(m_ids.liveVideoActive, false);
        m_start->show();
        m_stop->hide();
        SetSetupButtonState(true, nullptr);
    }
    if (capture) {
        try {
            CaptureImage();
        } catch (const CLErrorPtr& error) {
            ShowErrorBox(error);
        }
        Write(m_ids.capture, false);
    }
    if (m_control) {
        // This runs on each change of the subject, not just when the check box was used. The
        // comparison with IsAutoExposure keeps the camera from being set to the mode it already
        // has; SetMirror is called every time.
        if (!autoBright) {
            Write(m_ids.enable, true);
            if (m_control->IsCameraReady() && m_control->IsAutoExposure())
                m_control->SetAutoExposure(false);
        } else {
            Write(m_ids.enable, false);
            if (m_control->IsCameraReady() && !m_control->IsAutoExposure())
                m_control->SetAutoExposure(true);
        }
        m_control->SetMirror(mirrorX, mirrorY);
    }
    // Still under m_acting, so that whatever observers write in response does not start commands.
    // The base class is called once the flag is down.
    GetOwnChangeManager().Update();
    m_acting = false;
    CApp_ApplicationFrameWnd::OnOwnSubjectChanged();
}

void CApp_Application_Camera::ToggleSetupMode() {
    if (!m_control || !m_control->GetCamera())
        return;
    m_control->GetCamera()->ShowSetup(1);
    // Opening the setup ends here; the rest belongs to closing it.
    if (m_setupMode)
        return;
    // The setup may have changed the frame format: the next frame makes a new image.
    m_control->ReleaseImage();
    SImageDescription description;
    if (GetOwnSubject().GetValue(m_ids.tempImageDescription, description)) {
        // The handle stays the same, so the raised count, say from 4 to 5, is what makes this
        // description differ from the stored one.
        ++description.secondReference;
        description.firstReference = m_tempImageHandle;
        GetOwnSubject().SetValue(m_ids.tempImageDescription, description);
    }
    // Read first, then publish: the other way round would put the settings from before the setup
    // into the parameters.
    m_control->ReadCameraSettings();
    m_control->WriteSettingsToSubject();
}

bool CApp_Application_Camera::CaptureImage() {
    CModelImageViewer* viewer = ActiveViewer();
    if (!viewer) {
        // The command is made with new only for the command logic, which executes and releases it.
        // Without a logic a local object does the same work.
        if (CCommandLogic* logic = GetCommandLogic()) {
            logic->ExecuteAndRelease(new CCmdFileNew());
        } else {
            CCmdFileNew fileNew;
            fileNew.Execute(true);
        }
        // Asked again because the command returns no viewer. If there is still none, the tests
        // below end the capture with false.
        viewer = ActiveViewer();
    }
    CModelExperiment* experiment = viewer ? viewer->GetExperiment() : nullptr;
    CNDMultiDimImage* image = m_control ? m_control->GetImage() : nullptr;
    if (!experiment || !image || !image->IsValid(image))
        return false;
    const CString name = viewer->GetUniqueImageName(L"Camera");
    // The control keeps its own image for the live picture, so the experiment is given a clone.
    std::unique_ptr<CNDAImage> copy = image->Clone();
    if (!copy)
        return false;
    copy->SetNameAndComment(name, L"");
    // release gives up ownership with this call, so the clone must not be used here afterwards.
    // The viewer selects the picture by the name kept above.
    if (!experiment->AddImage(copy.release(), 0))
        return false;
    viewer->SelectImage(name);
    viewer->RefreshWindow();
    return true;
}
