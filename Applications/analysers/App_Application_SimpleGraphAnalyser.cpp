/*
 * Drives a point-profile analyser through one subject of named parameters, on which the validator
 * chain, the point decorator, the image view, the graph window and the derived form meet. The
 * constructor creates the parameters, and later code finds them by name or by a stored id. The
 * hook takes over the image selected in the manager's document tree, and OnUpdate follows that
 * selection afterwards. Commands arrive as a number in the Command parameter, which
 * OnOwnSubjectChanged resets and then dispatches.
 */
#include "Applications/analysers/App_Application_SimpleGraphAnalyser.h"

#include "Applications/analysers/App_AnalyserImageView.h"
#include "Applications/analysers/App_AnalyserStatus.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantSettings.h"
#include "Applications/imagetool_forms/core/ITParamValidator.h"
#include "Applications/quantification/gui/App_QuantView_Graph.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "automation/reports/App_Report.h"
#include "foundation/LParam.h"
#include "foundation/gui/HyperlinkStatic.h"
#include "platform/DialogHook.h"
#include "platform/Folders.h"
#include "platform/UiHooks.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_ViewerDecorator_PointPosition.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/SurfaceData.h"

#include <QResizeEvent>

namespace fs = std::filesystem;

namespace {

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;

constexpr int32_t kFormMargin = 10;
constexpr int32_t kImageViewWidth = 400;
constexpr UINT kErrorStyle = 0x30;

// Reads the path's narrow string as UTF-8, the encoding RunReport uses to build the path, so the
// two conversions have to change together.
CString FromPath(const fs::path& path) {
    return CString::FromUtf8(path.string());
}

} // namespace

CApp_Application_SimpleGraphAnalyser::CApp_Application_SimpleGraphAnalyser(
    const SApplicationDescription& description)
    : CApp_ApplicationFrameWnd(description, false, false, true),
      m_paramValidator(std::make_unique<CITParamValidator>()) {
    // OwnId looks these names up later and answers 0 for one that was not added here, so a renamed
    // parameter has to be renamed at each lookup too.
    CLSubject& s = GetOwnSubject();
    m_sourceImageId = s.AddParamTyped(L"SourceImage", CString());
    s.AddParamTyped(L"ViewerTempImageDescription", SImageDescription{});
    s.AddParamTyped(L"TempProgress", CLSubject(true));
    s.AddParamTyped<uint32_t>(L"PreViewDataStatus", 0);
    s.AddParamTyped(L"ViewerChannels", CLSubject(true));
    s.AddParamTyped(L"ViewerCoorPosition", CLSubject(true));
    s.AddParamTyped(L"ViewerShowTwoViews", true);
    s.AddParamTyped(L"ROISetDesc", SROISetDescription{});
    const uint32_t valid = s.AddParamTyped(L"ApplicationDataValid", true);
    const uint32_t editAllowed = s.AddParamTyped(L"ApplicationEditAllowed", true);
    const uint32_t validAndEditAllowed = s.AddParamTyped(L"ApplicationDataIsValidAndEditAllowedID", true);
    m_commandId = s.AddParamTyped(L"Command", int32_t(eSimpleCommandNone));
    s.AddParamTyped(L"ScaleParam", SApp_ScaleParams{});
    s.AddParamTyped(L"RangeParam", SApp_RangeParams{});
    s.AddParamTyped(L"MarkerOptions", App_Quantification::eMarkerNone);
    s.AddParamTyped(L"LUTOptions", App_Quantification::ELUT(2));
    s.AddParamTyped(L"Statistic", STableDescription{});
    s.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
    s.AddParamTyped(L"XPosition", 0.5);
    s.AddParamTyped(L"YPosition", 0.5);
    s.AddParamTyped(L"XDimString", CString());
    s.AddParamTyped(L"YDimString", CString());
    s.AddParamTyped(L"IsSystemScanning", false);
    s.AddParamTyped<int32_t>(L"ScanEndCount", 0);
    s.AddParamTyped<int32_t>(L"FrameEndCount", 0);
    m_paramValidator->SetFlagIds(valid, editAllowed, validAndEditAllowed);
    GetOwnChangeManager().SetValidator(m_paramValidator.get());
}

// The window and the view go first, since the view was built on the decorator's plain pointer. The
// decorator then leaves the observer list before its unique_ptr frees it, and the validators are
// unhooked because the change manager belongs to the base and outlives the members of this class.
CApp_Application_SimpleGraphAnalyser::~CApp_Application_SimpleGraphAnalyser() {
    m_graphFrame.Close();
    m_imageView.reset();
    if (m_pointDecorator)
        GetOwnChangeManager().RemoveObserver(m_pointDecorator.get());
    GetOwnChangeManager().SetValidator(nullptr);
    m_paramValidator->SetSubValidator(nullptr);
}

uint32_t CApp_Application_SimpleGraphAnalyser::OwnId(const wchar_t* name) {
    const CLParam* param = GetOwnSubject().FindParamByName(name);
    return param ? param->GetId() : 0;
}

// The values are matched to the fields by position and are all plain numbers, so a changed order
// in SParamIds would compile and connect the wrong parameters.
CApp_Validator_SimpleGraphAnalyser::SParamIds CApp_Application_SimpleGraphAnalyser::GetAnalyserIds() {
    return {OwnId(L"ViewerTempImageDescription"),
            OwnId(L"ROISetDesc"),
            OwnId(L"ViewerCoorPosition"),
            OwnId(L"QuantificationDescription"),
            OwnId(L"Statistic"),
            OwnId(L"ViewerChannels"),
            OwnId(L"XDimString"),
            OwnId(L"YDimString"),
            OwnId(L"FrameEndCount")};
}

// Hangs the derived validator under the parameter validator instead of replacing it, so the image
// rule and the three flags stay in force. The caller keeps ownership.
void CApp_Application_SimpleGraphAnalyser::SetValidator(CLSubjectValidator* validator) {
    m_paramValidator->SetSubValidator(validator);
}

// Does what the constructor cannot: GetLineFlags is pure virtual, so the decorator has to wait
// until the derived object exists. A failing base hook ends the start before any of this.
bool CApp_Application_SimpleGraphAnalyser::OnApplicationHook() {
    if (!CApp_ApplicationFrameWnd::OnApplicationHook())
        return false;
    GetOwnChangeManager().Update();
    if (CApp_ApplicationManager* manager = GetManager()) {
        CString selected;
        manager->GetSubject().GetValue(manager->GetParamIds().documentTreeSel, selected);
        // Takes the present selection at once, because observing the id reports later changes and
        // would leave SourceImage empty until another image is selected.
        GetOwnSubject().SetValue(m_sourceImageId, selected);
        AddObservedIDs({manager->GetParamIds().documentTreeSel});
        // A new observed id takes the application off the manager until it registers again.
        manager->AddObserver(this);
    }
    m_paramValidator->AddImageRule(m_sourceImageId, false);
    const auto [horizontal, vertical] = GetLineFlags();
    m_pointDecorator = std::make_unique<CApp_ViewerDecorator_PointPosition_Position>(horizontal, vertical);
    m_pointDecorator->SetParameterIds(0, OwnId(L"XPosition"), OwnId(L"YPosition"), OwnId(L"ROISetDesc"), 0);
    GetOwnChangeManager().AddObserver(m_pointDecorator.get());
    m_pointDecorator->UpdateWithoutIds();
    GetOwnChangeManager().Update();
    return true;
}

void CApp_Application_SimpleGraphAnalyser::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_ApplicationFrameWnd::OnUpdate(changedIds);
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    CString selected;
    manager->GetSubject().GetValue(manager->GetParamIds().documentTreeSel, selected);
    // An empty selection keeps the last image instead of clearing it. Update runs when SetValue
    // reports a change, so a notification about an unchanged selection starts no further round.
    if (!selected.IsEmpty() && GetOwnSubject().SetValue(m_sourceImageId, selected))
        GetOwnChangeManager().Update();
}

bool CApp_Application_SimpleGraphAnalyser::CreateApplicationForms() {
    // The form comes first because the image is placed to the right of it and the layout needs its
    // width.
    m_form = CreateForm();
    if (!m_form)
        return false;
    m_form->move(kFormMargin, kHelpTipHeight + kFormMargin);
    m_form->show();
    m_imageView = std::make_unique<CApp_AnalyserImageView>(GetOwnSubject(), GetOwnChangeManager(),
                                                           m_pointDecorator.get(), this);
    LayoutImageView();
    return true;
}

bool CApp_Application_SimpleGraphAnalyser::GetInitialSize(SIZE& size) {
    const QSize extent = m_form ? m_form->size() : QSize();
    size = SIZE{2 * kFormMargin + extent.width() + kImageViewWidth,
                kHelpTipHeight + 2 * kFormMargin + extent.height()};
    return true;
}

void CApp_Application_SimpleGraphAnalyser::LayoutImageView() {
    if (!m_imageView || !m_form)
        return;
    const int32_t left = 2 * kFormMargin + m_form->width();
    const int32_t top = kHelpTipHeight + kFormMargin;
    // The maximum keeps the rectangle from turning inside out in a small window: with a form 300
    // wide the left edge is 320, and a window 250 wide would put the right edge at 240, so it is
    // raised to 320 and the view is empty.
    m_imageView->MoveTo(
        RECT{left, top, std::max(left, width() - kFormMargin), std::max(top, height() - kFormMargin)});
}

void CApp_Application_SimpleGraphAnalyser::resizeEvent(QResizeEvent* event) {
    CApp_ApplicationFrameWnd::resizeEvent(event);
    LayoutImageView();
}

void CApp_Application_SimpleGraphAnalyser::PublishStatus(CLSubject& target) {
    CApp_ApplicationFrameWnd::PublishStatus(target);
    PublishAnalyserStatus(GetManager(), target);
}

void CApp_Application_SimpleGraphAnalyser::Destroy() {
    m_graphFrame.Close();
    CApp_ApplicationFrameWnd::Destroy();
}

void CApp_Application_SimpleGraphAnalyser::OnOwnSubjectChanged() {
    CApp_ApplicationFrameWnd::OnOwnSubjectChanged();
    int32_t command = eSimpleCommandNone;
    GetOwnSubject().GetValue(m_commandId, command);
    if (command == eSimpleCommandNone)
        return;
    // The command is cleared before it runs, so a call nested in the command or in the Update
    // below finds eSimpleCommandNone and returns. It also lets the same command count as a change
    // the next time.
    GetOwnSubject().SetValue(m_commandId, int32_t(eSimpleCommandNone));
    switch (command) {
    case eSimpleCommandSuggest:
        Suggest();
        break;
    case eSimpleCommandGraph:
        ShowGraphWindow();
        break;
    case eSimpleCommandClose:
        Close();
        // Returns past the Update below, since closing may already have taken this application
        // down.
        return;
    case eSimpleCommandReport:
        RunReport();
        break;
    default:
        break;
    }
    GetOwnChangeManager().Update();
}

void CApp_Application_SimpleGraphAnalyser::ShowGraphWindow() {
    if (m_graphFrame.Get())
        return;
    auto* view = new CApp_QuantView_Graph(true, false);
    // The graph shares QuantificationDescription with the point-profile validator, so it follows
    // new profiles through the subject without a call from here.
    SApp_QuantParamIDs ids;
    ids.QuantificationDescription = OwnId(L"QuantificationDescription");
    ids.ScaleParam = OwnId(L"ScaleParam");
    ids.RangeParam = OwnId(L"RangeParam");
    ids.MarkerOptions = OwnId(L"MarkerOptions");
    ids.LUTOptions = OwnId(L"LUTOptions");
    view->BindToApplication(ids);
    m_graphFrame.Open(this, L"Graph", view, GetOwnChangeManager());
}

// The id is not needed with a single floating window. Forget drops the reference to a frame that
// is already going.
void CApp_Application_SimpleGraphAnalyser::UnregisterFloatingWnd(int) {
    m_graphFrame.Forget();
}

void CApp_Application_SimpleGraphAnalyser::Close() {
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
    CString selection, global;
    manager->GetSubject().GetValue(ids.applicationTreeSel, selection);
    manager->GetSubject().GetValue(ids.globalApplicationTree, global);
    CLSubjectFullAccess access = manager->GetSubjectFullAccess();
    // When both selections are equal they are emptied before the application is closed, so the
    // tree no longer names it. Otherwise the selections stay and the manager gets the command to
    // step back.
    if (selection == global) {
        access->SetValue(ids.applicationTreeSel, CString());
        access->SetValue(ids.globalApplicationTree, CString());
        manager->CloseCurrentApplication();
    } else {
        access->SetValue(ids.navigationCommand, CApp_ApplicationManager::eNavigateBack);
    }
}

// Statistic holds a description and not the table itself, so the table manager resolves its id.
bool CApp_Application_SimpleGraphAnalyser::FillReport(KetraVessamo::CXML_DOMNode& brief) {
    STableDescription statistic;
    CApp_TableManager* tables = CApp_TableManager::GetInstance();
    if (!tables || !GetOwnSubject().GetValueByName(L"Statistic", statistic))
        return false;
    CApp_QuantTable* table = tables->GetObject(statistic.id);
    return table && table->CopyTo(brief);
}

bool CApp_Application_SimpleGraphAnalyser::WriteReport(const fs::path& path) {
    if (!platform::CreateFolders(path.parent_path()))
        return false;
    SUserData user;
    if (const CSurfaceData* surface = CDualMonitorPositioning::GetMainSurfaceData())
        surface->GetUserData(user);
    CApp_Report report(user);
    report.CreateDocument(FromPath(path));
    KetraVessamo::CXML_DOMNode brief = report.AddBrief(kBriefName);
    // The result is not passed on: without a table the report is still saved with its brief, and
    // the return value tells about the folders and the file.
    FillReport(brief);
    return report.Save();
}

void CApp_Application_SimpleGraphAnalyser::RunReport() {
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Save As";
    options.filter = L"XML-File (*.xml)|*.xml||";
    options.defaultExtension = L"XML";
    options.overwritePrompt = true;
    options.pathMustExist = true;
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) != IDOK || chosen.empty())
        return;
    const fs::path path(CString(chosen.c_str()).ToUtf8());
    // The document is opened in the shell after a successful save; a failure shows the chosen name
    // and stops here.
    if (!WriteReport(path)) {
        platform::ShowMessageBox(L"The report could not be saved as " + chosen + L".", L"", kErrorStyle);
        return;
    }
    OpenDocumentWithShell(chosen);
}
