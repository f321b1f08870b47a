/*
 * Turns arriving scan frames into the image, graph and statistics of a spectrometer view: each
 * frame message goes to the validator, the change manager publishes the outcome, and the views
 * follow through the shared subject. The constructor creates the parameters before it resolves
 * their ids and subscribes to frames once the validator exists. The axis scale is loaded from a
 * record held by the manager at the start and written back whenever the subject changes. The
 * destructor stops the frames first and then takes the parts down.
 */
#include "Applications/analysers/App_Application_Spectrometer_View.h"

#include "Applications/analysers/App_AnalyserGraph.h"
#include "Applications/analysers/App_AnalyserImageView.h"
#include "Applications/analysers/App_AnalyserStatus.h"
#include "Applications/analysers/App_FormView_Spectrometer_View.h"
#include "Applications/analysers/App_PersistentInformation_Spectrometer.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/App_PersistentInformation.h"
#include "Applications/core/App_StatusBarWnd.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantSettings.h"
#include "Applications/framework/App_ScanStopObserver.h"
#include "Applications/imagetool_forms/core/ITParamValidator.h"
#include "automation/reports/App_ExperimentAction.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "viewer/appviewer/App_GraphFaces.h"

#include <QResizeEvent>

namespace {

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;

constexpr int32_t kFormMargin = 10;
constexpr UINT kFormId = 2;
constexpr int32_t kViewWidth = 320;

// Runs during static initialisation and enters the class under its name, so the application can be
// created from a tree id. The returned true just gives the constant a value to be initialised
// with.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        CApp_Application_Spectrometer_View::kClassName, [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_Spectrometer_View::SAppDescription>(treeId);
        });
    return true;
}();

} // namespace

CApp_Application* CApp_Application_Spectrometer_View::SAppDescription::CreateApplication() const {
    return new CApp_Application_Spectrometer_View(*this);
}

CApp_Application_Spectrometer_View::CApp_Application_Spectrometer_View(
    const SApplicationDescription& description)
    : CApp_ApplicationFrameWnd(description, true, false, true),
      m_paramValidator(std::make_unique<CITParamValidator>()) {
    AddParameters();
    const std::vector<uint32_t> flags = GetParamIds(
        {L"ApplicationDataValid", L"ApplicationEditAllowed", L"ApplicationDataIsValidAndEditAllowedID"});
    m_paramValidator->SetFlagIds(flags[0], flags[1], flags[2]);
    const std::vector<uint32_t> ids =
        GetParamIds({L"Command", L"IsNoiseSpectrum", L"SeperateFromNoise", L"SpectrumImageDescription",
                     L"NoiseImageDescription", L"ViewOutputImageDescription", L"ViewerTempImageDescription",
                     L"ROI_ROISetDesc", L"ViewerCoorPosition", L"QuantificationDescription", L"RangeParam",
                     L"OutputGraph"});
    // The ids are passed by position: the list of names above, the indices and the fields of
    // SParamIds must keep one order. A name inserted in the middle shifts each index after it, and
    // the compiler does not notice because the values are plain numbers.
    m_validator = std::make_unique<CApp_Validator_Spectrometer_View>(
        CApp_Validator_Spectrometer_View::SParamIds{ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6],
                                                    ids[7], ids[8], ids[9], ids[10], ids[11]});
    m_paramValidator->SetSubValidator(m_validator.get());
    GetOwnChangeManager().SetValidator(m_paramValidator.get());
    m_showTableViewId = GetParamIds({L"ShowTableView"}).front();
    m_scaleId = GetParamIds({L"ScaleParam"}).front();
    Subscribe(typeid(TM_SCN_FrameReady), kSubscribeDecoupled);
}

// Frames are stopped before anything is taken apart. The observer and the view leave while the
// change manager still serves them, and m_validator is freed after the parameter validator has let
// go of its plain pointer.
CApp_Application_Spectrometer_View::~CApp_Application_Spectrometer_View() {
    Unsubscribe(typeid(TM_SCN_FrameReady));
    m_statisticsFrame.Close();
    if (m_scanObserver)
        GetOwnChangeManager().RemoveObserver(m_scanObserver.get());
    m_imageView.reset();
    GetOwnChangeManager().SetValidator(nullptr);
    m_paramValidator->SetSubValidator(nullptr);
    m_validator.reset();
}

void CApp_Application_Spectrometer_View::AddParameters() {
    // The spelling is part of the contract: names such as SeperateFromNoise are looked up by
    // exactly these strings.
    CLSubject& s = GetOwnSubject();
    s.AddParamTyped(L"SourceImage", CString());
    s.AddParamTyped(L"ViewerTempImageDescription", SImageDescription{});
    s.AddParamTyped(L"TempProgress", CLSubject(true));
    s.AddParamTyped(L"SpectrumImageDescription", SImageDescription{});
    s.AddParamTyped(L"NoiseImageDescription", SImageDescription{});
    s.AddParamTyped(L"ViewOutputImageDescription", SImageDescription{});
    s.AddParamTyped<uint32_t>(L"PreViewDataStatus", 0);
    s.AddParamTyped(L"ViewerChannels", CLSubject(true));
    s.AddParamTyped(L"ViewerCoorPosition", CLSubject(true));
    s.AddParamTyped(L"ViewerShowTwoViews", true);
    s.AddParamTyped(L"DataAtMousePosition", CApp_StatusBarWnd::SPositionalData{});
    s.AddParamTyped(L"ApplicationDataValid", true);
    s.AddParamTyped(L"ApplicationEditAllowed", true);
    s.AddParamTyped(L"ApplicationDataIsValidAndEditAllowedID", true);
    s.AddParamTyped(L"Command", int32_t(eSpectrometerNone));
    s.AddParamTyped(L"ScaleParam", SApp_ScaleParams{});
    s.AddParamTyped(L"RangeParam", SApp_RangeParams{});
    s.AddParamTyped(L"MarkerOptions", App_Quantification::eMarkerNone);
    s.AddParamTyped(L"LUTOptions", App_Quantification::ELUT(2));
    s.AddParamTyped(L"Statistic", STableDescription{});
    s.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
    s.AddParamTyped(L"OutputGraph", CLSubject(true));
    s.AddParamTyped(L"GraphShowOption", App_Quantification::eGraphCurves);
    s.AddParamTyped(L"ExperimentActionDescription", SExperimentActionDescription{});
    s.AddParamTyped(L"ShowTableView", false);
    s.AddParamTyped(L"Show_Thresholds", true);
    s.AddParamTyped(L"Show_HalfMaximas", false);
    s.AddParamTyped(L"Show_Weight", true);
    s.AddParamTyped(L"IsSystemScanning", false);
    s.AddParamTyped<int32_t>(L"ScanEndCount", 0);
    s.AddParamTyped<int32_t>(L"FrameEndCount", 0);
    s.AddParamTyped<int32_t>(L"GlobalButtonStatus", 0);
    s.AddParamTyped(L"SeperateFromNoise", false);
    s.AddParamTyped(L"IsNoiseSpectrum", false);
    s.AddParamTyped(L"ROI_ROISetDesc", SROISetDescription{});
}

void CApp_Application_Spectrometer_View::TakeRecordedScale() {
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    const TCApp_PersistentInformationDecription<CApp_PersistentInformation_Spectrometer> description(
        CApp_PersistentInformation_Spectrometer::kRecordName);
    // A record of another type casts to null; the view then keeps its own default scale and
    // OnOwnSubjectChanged stores nothing.
    m_record = dynamic_cast<CApp_PersistentInformation_Spectrometer*>(
        manager->FindPersistentInformation(description));
    if (!m_record)
        return;
    SApp_ScaleParams recorded = CApp_PersistentInformation_Spectrometer::DefaultScale();
    m_record->GetScale(recorded);
    // The own scale is read first and just the limits and the automatic flags are replaced, so any
    // other field keeps its value.
    SApp_ScaleParams scale;
    GetOwnSubject().GetValue(m_scaleId, scale);
    scale.m_xLow = recorded.m_xLow;
    scale.m_xHigh = recorded.m_xHigh;
    scale.m_yLow = recorded.m_yLow;
    scale.m_yHigh = recorded.m_yHigh;
    scale.m_autoX = recorded.m_autoX;
    scale.m_autoY = recorded.m_autoY;
    GetOwnSubject().SetValue(m_scaleId, scale);
}

bool CApp_Application_Spectrometer_View::OnApplicationHook() {
    // Runs ahead of the base hook so that whatever the hook sets up already starts with the
    // recorded scale.
    TakeRecordedScale();
    if (!CApp_ApplicationFrameWnd::OnApplicationHook())
        return false;
    GetOwnChangeManager().Update();
    if (CApp_ApplicationManager* manager = GetManager()) {
        AddObservedIDs({manager->GetParamIds().globalButtonStatus});
        // A new observed id takes the application off the manager until it registers again.
        manager->AddObserver(this);
    }
    const std::vector<uint32_t> scan = GetParamIds({L"IsSystemScanning", L"ScanEndCount", L"FrameEndCount"});
    m_scanObserver = std::make_unique<CApp_ScanStopObserver>();
    // The scan state reaches the observer through three ids; the zeros leave its remaining slots
    // without a parameter.
    m_scanObserver->SetParameterIds(scan[0], scan[1], scan[2], 0, 0, 0);
    GetOwnChangeManager().AddObserver(m_scanObserver.get());
    GetOwnChangeManager().Update();
    return true;
}

void CApp_Application_Spectrometer_View::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_ApplicationFrameWnd::OnUpdate(changedIds);
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    int32_t status = 0;
    manager->GetSubject().GetValue(manager->GetParamIds().globalButtonStatus, status);
    // Copies the manager's button status into the own subject, where the form can observe it.
    // Update runs when SetValue reports a change, which keeps a repeated notification from
    // starting another round.
    if (GetOwnSubject().SetValueByName(L"GlobalButtonStatus", status))
        GetOwnChangeManager().Update();
}

bool CApp_Application_Spectrometer_View::CreateApplicationForms() {
    m_form = new CApp_FormView_Spectrometer_View(&GetHelpTipMap());
    m_form->ConnectParameters(GetOwnSubject());
    GetOwnChangeManager().AddObserver(m_form);
    // The form's size is read before Create and given back as the rectangle, so the form keeps it:
    // a width of 300 becomes left 10 and right 310.
    const QSize extent = m_form->size();
    m_form->Create(RECT{kFormMargin, kHelpTipHeight + kFormMargin, kFormMargin + extent.width(),
                        kHelpTipHeight + kFormMargin + extent.height()},
                   this, kFormId);
    m_form->show();
    m_imageView =
        std::make_unique<CApp_AnalyserImageView>(GetOwnSubject(), GetOwnChangeManager(), nullptr, this);
    m_graph = CreateAnalyserGraph(GetOwnSubject(), GetOwnChangeManager(), this);
    LayoutViews();
    return true;
}

void CApp_Application_Spectrometer_View::LayoutViews() {
    // Resize events can come before all three parts exist, and the layout needs each of them.
    if (m_imageView && m_form && m_graph)
        LayoutImageAndGraph(*this, *m_form, *m_imageView, *m_graph, kFormMargin, kHelpTipHeight + kFormMargin);
}

void CApp_Application_Spectrometer_View::resizeEvent(QResizeEvent* event) {
    CApp_ApplicationFrameWnd::resizeEvent(event);
    LayoutViews();
}

bool CApp_Application_Spectrometer_View::GetInitialSize(SIZE& size) {
    const QSize extent = m_form ? m_form->size() : QSize();
    // The width allows for two views of 320, and the height for at least one. A form of 300 by 250
    // asks for 20 + 300 + 640 = 960 in width and for 20 + 320 = 340 plus the help tip in height.
    size = SIZE{2 * kFormMargin + extent.width() + 2 * kViewWidth,
                kHelpTipHeight + 2 * kFormMargin + std::max(extent.height(), kViewWidth)};
    return true;
}

void CApp_Application_Spectrometer_View::PublishStatus(CLSubject& target) {
    CApp_ApplicationFrameWnd::PublishStatus(target);
    PublishAnalyserStatus(GetManager(), target);
}

void CApp_Application_Spectrometer_View::Destroy() {
    // Closed here as well as in the destructor, so the floating frame does not outlast the
    // application's window.
    m_statisticsFrame.Close();
    CApp_ApplicationFrameWnd::Destroy();
}

void CApp_Application_Spectrometer_View::OnOwnSubjectChanged() {
    CApp_ApplicationFrameWnd::OnOwnSubjectChanged();
    // The record has the scale as it is when the view closes; the manager may be gone by then.
    if (m_record) {
        SApp_ScaleParams scale;
        GetOwnSubject().GetValue(m_scaleId, scale);
        m_record->SetScale(scale);
    }
    bool show = false;
    GetOwnSubject().GetValue(m_showTableViewId, show);
    // Called on every change with the current toggle, so ShowTableView alone decides whether the
    // frame is shown.
    m_statisticsFrame.ShowStatistics(show, this, GetParamIds({L"QuantificationDescription"}).front(),
                                     GetOwnChangeManager());
}

void CApp_Application_Spectrometer_View::UnregisterFloatingWnd(int) {
    // The frame is going: it is forgotten and the toggle goes off.
    m_statisticsFrame.Forget();
    // The toggle has to follow a frame that was closed by hand; left on, it would ask for the
    // frame again at the next change. Without m_validator the object is being taken down and the
    // subject is left alone.
    if (m_validator && GetOwnSubject().SetValue(m_showTableViewId, false))
        GetOwnChangeManager().Update();
}

void CApp_Application_Spectrometer_View::OnMessage(CLSubscriptive* message) {
    auto* frame = dynamic_cast<TM_SCN_FrameReady*>(message);
    // Other messages and frames without an image are ignored.
    if (!frame || !frame->GetImage() || !m_validator)
        return;
    const bool noise = m_validator->TakeFrame(frame->GetImage());
    // The outcome of TakeFrame is published before the shutters are touched, so the observers have
    // the noise spectrum by the time ReopenShutters runs. For other frames the shutters are left
    // as they are.
    GetOwnChangeManager().Update();
    if (noise)
        m_validator->ReopenShutters();
}

// The table manager resolves the id held in Statistic. A missing manager, parameter or table gives
// false and leaves the node untouched; otherwise CopyTo decides the result.
bool CApp_Application_Spectrometer_View::FillReport(KetraVessamo::CXML_DOMNode& node) {
    STableDescription statistic;
    CApp_TableManager* tables = CApp_TableManager::GetInstance();
    if (!tables || !GetOwnSubject().GetValueByName(L"Statistic", statistic))
        return false;
    CApp_QuantTable* table = tables->GetObject(statistic.id);
    return table && table->CopyTo(node);
}
