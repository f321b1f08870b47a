/*
 * Runs the FCS wizard as two step pages, a viewer with a point overlay and a command channel on
 * the application's own subject. A change of the subject leads to ExecuteDoCommand, which takes a
 * positive number out of the doCommand parameter, runs the matching method and updates the change
 * manager. Points travel from the validator's list through positionX and positionY to the overlay,
 * so a method that moves the position writes both before it calls UpdateWithoutIds. During a
 * multi-point run, bleach messages move the position in the same way. Shutdown ends the
 * dispatching and takes the overlay and the relay off the change manager before they are
 * destroyed.
 */
#include "Applications/fcs/App_Application_FCS.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/ReportPicture.h"
#include "Applications/fcs/App_FormView_FCS_Acquis.h"
#include "Applications/fcs/App_PersistentInformation_FCS.h"
#include "Applications/fcs/FcsPointOverlay.h"
#include "automation/ModelApplication.h"
#include "automation/core/MirellExperiment.h"
#include "automation/reports/App_ROISet.h"
#include "automation/support/BleachMessages.h"
#include "automation/windows/ModelImageViewer.h"
#include "controls/Button.h"
#include "foundation/LChangeManager.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/NDMultiDimImage.h"
#include "panels/ips/IPSLaserControlView.h"
#include "shell/core/App_FcsCtrl.h"
#include "workspace/core/MessageBox.h"

#include <QLabel>

namespace {

constexpr UINT kLaserViewId = 12;
constexpr UINT kFormId = 124;
constexpr UINT kErrorStyle = 0x301;

// The registration is a side effect of initialising this constant; the returned true only gives it
// a value. The maker ignores its second argument.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(L"CApp_Application_FCS", [](const CString& treeId, const CString&) {
        return std::make_unique<CApp_Application_FCS::SAppDescription>(treeId);
    });
    return true;
}();

} // namespace

// Constructor and destructor are defined here because the header only declares CFcsPointOverlay,
// and the unique_ptr needs the complete type to delete it.
SFcsOverlayHolder::SFcsOverlayHolder() : m_overlay(std::make_unique<CFcsPointOverlay>()) {}

SFcsOverlayHolder::~SFcsOverlayHolder() = default;

CApp_Application* CApp_Application_FCS::SAppDescription::CreateApplication() const {
    return new CApp_Application_FCS(*this);
}

CApp_Application_FCS::CApp_Application_FCS(const SApplicationDescription& description)
    : CApp_Application_Wizard(description) {
    Subscribe(typeid(TM_SCN_BleachROIState), kSubscribeDecoupled);
}

// Shutdown is repeated here for an application that was never sent through Destroy; m_shutDown
// makes a second call harmless. Afterwards the relay goes first, then the validator, then the
// wizard base and last the overlay holder, which follows from the order of the declarations.
CApp_Application_FCS::~CApp_Application_FCS() {
    Shutdown();
    Unsubscribe(typeid(TM_SCN_BleachROIState));
}

void CApp_Application_FCS::Shutdown() {
    if (m_shutDown)
        return;
    // Set before the observers are removed, so that a subject change arriving during the removal
    // no longer starts a command. The relay is tested for null because it exists only once
    // OnApplicationHook has succeeded.
    m_shutDown = true;
    if (m_fcsCtrl)
        GetOwnChangeManager().RemoveObserver(m_fcsCtrl.get());
    GetOwnChangeManager().RemoveObserver(m_overlay.get());
}

void CApp_Application_FCS::Destroy() {
    Shutdown();
    CApp_Application_Wizard::Destroy();
}

// The validator is initialised only after the change manager has accepted it, and ids is filled
// only when both steps succeed.
bool CApp_Application_FCS::InstallValidator(SWizardCommonIds& ids) {
    if (!GetOwnChangeManager().SetValidator(&m_validator) || !m_validator.Initialise())
        return false;
    ids = m_validator.GetCommonIds();
    return true;
}

bool CApp_Application_FCS::OnApplicationHook() {
    if (!CApp_Application_Wizard::OnApplicationHook())
        return false;
    GetOwnChangeManager().Update();
    const SFcsParamIds& p = m_validator.GetFcsIds();
    const SWizardCommonIds& c = GetCommonIds();
    // The overlay learns its parameter ids before it becomes an observer, so that no notification
    // finds it without them. The call to UpdateWithoutIds then brings it up to date without
    // waiting for a change.
    m_overlay->SetParameterIds(c[SWizardCommonIds::eViewerDataAtMousePosition], p.positionX, p.positionY,
                               c[SWizardCommonIds::eROISetDesc], 0);
    GetOwnChangeManager().AddObserver(m_overlay.get());
    m_overlay->UpdateWithoutIds();
    m_fcsCtrl = std::make_unique<CApp_FcsCtrl>(p.doCommand);
    m_fcsCtrl->SetParameterID(p.doCommand);
    GetOwnChangeManager().AddObserver(m_fcsCtrl.get());
    return true;
}

// Builds the part both step pages share, the laser control and below it a row of command buttons;
// the caller adds the page's own windows afterwards.
CApp_PageWnd* CApp_Application_FCS::AddStepPage(uint32_t uiId, const wchar_t* helpKey) {
    auto* page = new CApp_PageWnd(int(uiId));
    GetPageContainer()->AddPage(page);
    auto* laser = new CIPSLaserControlView;
    laser->SetBackgroundColor(RGB(240, 240, 240));
    laser->Create(RECT{0, 0, GetFormWidth(), CIPSLaserControlView::kHeight}, page, kLaserViewId);
    // The form width is only the lower limit: with a form of 300 and a laser control that needs
    // 340, the control becomes 340 wide.
    laser->resize(std::max(laser->GetRequiredWidth(), GetFormWidth()), CIPSLaserControlView::kHeight);
    page->AddWindow(laser);
    // The slot follows the same rule as GetLaserView: 0 for the parameter page, 1 for any other
    // id.
    m_laserViews[uiId == CApp_Validator_FCS::kParamPage ? 0 : 1] = laser;
    auto& description = GetDescriptions()[uiId];
    description.text = ContextHelpText(helpKey);
    description.preview = true;
    AddWindowHint(laser, description, L"__FCS_SetParam_Group_Laser");

    // The scan, expander, beam-splitter and pinhole commands of the main frame.
    using L = CApp_Button_Container_List;
    auto* buttons = new L(page, &GetHelpTipMap());
    if (buttons->Create(page, RECT{0, 0, GetFormWidth(), 100})) {
        // std::pair deduces a plain pointer from each literal, so keys of different length still
        // give one element type, which the braced list needs.
        for (const auto& [command, key] : {std::pair{35001u, L"_BUTTON_Single"},
                                           {35107u, L"__FCS_SetParam_Group_Exp"},
                                           {35122u, L"__FCS_SetParam_Group_Welvar"},
                                           {35014u, L"__FCS_SetParam_Group_Pinhole"}})
            buttons->AddCommandButton(command, key, L::eSameRow);
        int top = 0;
        int bottom = 0;
        // The height of 100 was provisional. The row now ends 5 below its buttons, so a bottom of
        // 42 gives 47, and without a row the height is 0.
        buttons->resize(GetFormWidth(), buttons->GetRowExtent(top, bottom) ? bottom + 5 : 0);
        page->AddWindow(buttons);
    }
    return page;
}

bool CApp_Application_FCS::CreatePages() {
    CApp_PageWnd* parameters = AddStepPage(CApp_Validator_FCS::kParamPage, L"__FCS_Set_Param");
    m_form = new CApp_FormView_FCS_Acquis(&GetHelpTipMap());
    // The form gets its parameter ids before it is added as an observer and before its window is
    // created.
    m_form->SetSubjects(m_validator.GetFcsIds());
    GetOwnChangeManager().AddObserver(m_form);
    m_form->Create(RECT{0, 0, m_form->width(), m_form->height()}, parameters, kFormId);
    parameters->AddWindow(m_form);
    m_form->show();

    CApp_PageWnd* experiment = AddStepPage(CApp_Validator_FCS::kExperimentPage, L"__FCS_Do_Experiment");
    auto* running = new QLabel(QStringLiteral("The measurement runs. \"Stop\" ends it."), experiment);
    running->resize(GetFormWidth(), 40);
    experiment->AddWindow(running);

    AddPreview(m_validator.GetFcsIds().viewerImageDescription, L"Viewer", CNDLUTAttachment(), false,
               m_overlay.get());
    return true;
}

// Null until CreatePages has built the pages.
CIPSLaserControlView* CApp_Application_FCS::GetLaserView(uint32_t page) const {
    return page == CApp_Validator_FCS::kParamPage ? m_laserViews[0] : m_laserViews[1];
}

bool CApp_Application_FCS::OnNotify(UINT controlId, const NMHDR& header) {
    if (header.code != CLButton::CLBN_RELEASED)
        return false;
    if (controlId == kRunControlId) {
        GetOwnSubject().SetValue(GetCommonIds()[SWizardCommonIds::eDoRun], true);
        GetOwnChangeManager().Update();
    } else if (controlId == kUpdateControlId) {
        GetOwnChangeManager().Update();
    }
    return false;
}

bool CApp_Application_FCS::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        // LParam carries the address of the notification header, which is read in place. The
        // result of OnNotify is dropped and the event goes on to the base class in every case.
        if (message.Message() == WM_NOTIFY)
            OnNotify(UINT(message.WParam()), *ParamPointer<NMHDR>(message.LParam()));
    }
    return CApp_Application_Wizard::event(event);
}

// Changes made by a running command can lead back here; m_dispatching then turns the nested call
// away.
void CApp_Application_FCS::OnOwnSubjectChanged() {
    CApp_Application_Wizard::OnOwnSubjectChanged();
    ExecuteDoCommand();
}

void CApp_Application_FCS::ExecuteDoCommand() {
    // Once shut down, the validator may be half destroyed: a bleacher thread stopping in its
    // destructor still serves the messages that update this subject.
    if (m_shutDown)
        return;
    const SFcsParamIds& p = m_validator.GetFcsIds();
    int32_t command = 0;
    if (m_dispatching || !GetOwnSubject().GetValue(p.doCommand, command) || command <= 0)
        return;
    m_dispatching = true;
    // Cleared before the command runs, not after it, so that a new command written in the meantime
    // is not wiped out.
    GetOwnSubject().SetValue(p.doCommand, int32_t(0));
    bool multiPoint = false;
    GetOwnSubject().GetValue(p.setMultiPoint, multiPoint);
    try {
        switch (command) {
        case kSnapshotOnStart:
            if (!multiPoint)
                TakeSnapshot();
            break;
        case kReturnToParameters:
            // The step back is only requested here; the update at the end of the method passes the
            // request on.
            GetOwnSubject().SetValue(GetCommonIds()[SWizardCommonIds::eStepButtonCommand],
                                     SWizardCommonIds::kCommandBack);
            break;
        case kShowLastPoint:
            ShowLastPoint();
            break;
        case kLoadPoints:
            LoadPoints();
            break;
        case kSavePoints:
            m_validator.SavePoints();
            break;
        case kShowAllPoints:
            ShowAllPoints();
            m_overlay->ShowFirstOnly(false);
            m_overlay->UpdateWithoutIds();
            break;
        case kSinglePoint:
            SetSinglePointMode();
            break;
        case kSnapshotFrames:
            SnapshotFrames();
            break;
        default:
            break;
        }
    } catch (const CLErrorPtr& error) {
        ShowMessageBox(error->GetText().Str(), nullptr, kErrorStyle);
    }
    // Cleared before the update, so that a subject change reported by it can start a command
    // written while this one ran.
    m_dispatching = false;
    GetOwnChangeManager().Update();
}

void CApp_Application_FCS::OnMessage(CLSubscriptive* message) {
    const auto* roi = dynamic_cast<TM_SCN_BleachROIState*>(message);
    bool multiPoint = false;
    const SFcsParamIds& p = m_validator.GetFcsIds();
    if (!roi || !GetOwnSubject().GetValue(p.setMultiPoint, multiPoint) || !multiPoint)
        return;
    const FcsPoints::CViewerPointList points = m_validator.GetViewerPointList();
    const int32_t index = roi->GetRoiIndex();
    // The index counts from 0: with three points, 0 to 2 move the position, while -1 and 3 leave
    // it and only refresh the overlay. The sign is tested first because a negative index would
    // turn into a huge size_t.
    if (index >= 0 && size_t(index) < points.size()) {
        GetOwnSubject().SetValue(p.positionX, std::get<1>(points[size_t(index)]));
        GetOwnSubject().SetValue(p.positionY, std::get<2>(points[size_t(index)]));
    }
    m_overlay->UpdateWithoutIds();
    GetOwnChangeManager().Update();
}

void CApp_Application_FCS::ShowLastPoint() {
    const FcsPoints::CViewerPointList points = m_validator.GetViewerPointList();
    if (points.empty())
        return;
    // Only the name is handed over. Unlike ShowAllPoints, this leaves positionX and positionY as
    // they are and keeps the points named before.
    m_overlay->AddNamedPoint(std::get<0>(points.back()));
    m_overlay->UpdateWithoutIds();
}

// AddNamedPoint takes no coordinates, so each point is first written to the subject and passed on
// with UpdateWithoutIds; naming it earlier would pair the name with the previous position. The
// position stays at the last point: a list of (0.2, 0.3) and (0.6, 0.7) leaves 0.6 and 0.7. An
// empty list only clears the names.
void CApp_Application_FCS::ShowAllPoints() {
    const SFcsParamIds& p = m_validator.GetFcsIds();
    m_overlay->ClearNamedPoints();
    for (const auto& [name, x, y] : m_validator.GetViewerPointList()) {
        GetOwnSubject().SetValue(p.positionX, x);
        GetOwnSubject().SetValue(p.positionY, y);
        m_overlay->UpdateWithoutIds();
        m_overlay->AddNamedPoint(name);
    }
}

// Switches the overlay and puts the position at 0.25, 0.25; the validator's point list is not
// touched.
void CApp_Application_FCS::SetSinglePointMode() {
    const SFcsParamIds& p = m_validator.GetFcsIds();
    m_overlay->ShowFirstOnly(true);
    GetOwnSubject().SetValue(p.positionX, 0.25);
    GetOwnSubject().SetValue(p.positionY, 0.25);
    m_overlay->UpdateWithoutIds();
}

// The list has to be loaded before ShowAllPoints reads it. If loading throws, neither the display
// nor updatePoints changes.
void CApp_Application_FCS::LoadPoints() {
    m_validator.LoadPoints();
    ShowAllPoints();
    GetOwnSubject().SetValue(m_validator.GetFcsIds().updatePoints, true);
}

void CApp_Application_FCS::SnapshotFrames() {
    const SFcsParamIds& p = m_validator.GetFcsIds();
    // Stays 1 when the parameter is missing, which leads to the plain snapshot.
    int32_t frame = 1;
    GetOwnSubject().GetValue(p.imageFrame, frame);
    if (frame >= 2) {
        // ShowAllPoints fetches the list anew, so it follows each change of the frame. With frame
        // 3 the validator is set to 3, the points are rebuilt and the picture is taken; then frame
        // 0 and its points return.
        m_validator.SetCurrentFrame(frame);
        ShowAllPoints();
        TakeSnapshot();
        m_validator.SetCurrentFrame(0);
        ShowAllPoints();
    } else {
        TakeSnapshot();
    }
    // The request is withdrawn on both paths, also when TakeSnapshot returned false.
    GetOwnSubject().SetValue(p.snapshot, false);
}

bool CApp_Application_FCS::TakeSnapshot() {
    const SFcsParamIds& p = m_validator.GetFcsIds();
    const SWizardCommonIds& c = GetCommonIds();
    SImageDescription image;
    CLSubject channels(true);
    CLSubject position(true);
    TCApp_ResourceManager<CApp_ROISet>::SResourceDescription roiSet;
    if (!GetOwnSubject().GetValue(p.viewerImageDescription, image) ||
        !GetOwnSubject().GetValue(c[SWizardCommonIds::eViewerChannels], channels) ||
        !GetOwnSubject().GetValue(c[SWizardCommonIds::eViewerCoorPosition], position) ||
        !GetOwnSubject().GetValue(c[SWizardCommonIds::eROISetDesc], roiSet))
        return false;
    const CApp_ROISet* set = GetROISetManager().GetObject(roiSet.id);
    CApp_DrawImage drawing;
    // An unknown ROI set id is no error: the picture is then drawn with an empty subject in its
    // place.
    drawing.Set(image.firstReference, channels, position, set ? set->GetSubject() : CLSubject(true));
    int width = 0;
    int height = 0;
    CApp_BitmapDraw bitmap;
    // Without a draw size there is no surface and snapshot stays null; the method then adds
    // nothing but still returns true.
    QImage* surface = drawing.GetDrawSize(width, height) ? bitmap.Create(width, height, 0) : nullptr;
    std::unique_ptr<CNDMultiDimImage> snapshot;
    if (surface && drawing.Draw(*surface, QRect(0, 0, width, height)))
        snapshot = bitmap.CreateImage();
    CModelApplication* application = CModelApplication::GetInstance();
    auto* viewer = application ? dynamic_cast<CModelImageViewer*>(application->GetImageViewer()) : nullptr;
    auto* experiment = viewer ? dynamic_cast<CMirellExperiment*>(viewer->GetDocument()) : nullptr;
    if (snapshot && experiment) {
        const CString name = viewer->GetUniqueImageName(kSnapshotBase);
        snapshot->SetNameAndComment(name, L"");
        // The experiment owns the image only once it has accepted it, so the pointer is released
        // only then. After a refusal the unique_ptr deletes the image.
        if (experiment->AddImage(snapshot.get(), 0))
            snapshot.release();
        viewer->RefreshWindow();
    }
    bitmap.Release();
    return true;
}
