/*
 * Runs the PSF analyser window: it ties a form, an image view with ROI editor, a graph and a
 * statistics frame to one set of parameters. The form's requests arrive as a command parameter,
 * while a validator computes the results whenever the change manager checks the subject. The
 * constructor adds the parameters, the application hook loads the stored record and creates the
 * observers, and the forms are built on top of these. Results leave as an XML report or as
 * suggested settings for the deconvolution tool.
 */
#include "Applications/analysers/App_Application_PSF_Analyser.h"

#include "Applications/analysers/App_AnalyserGraph.h"
#include "Applications/analysers/App_AnalyserImageView.h"
#include "Applications/analysers/App_AnalyserStatus.h"
#include "Applications/analysers/App_PersistentInformation_PSF_Analyser.h"
#include "Applications/analysers/App_Validator_PSF_Analyser.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantSettings.h"
#include "Applications/framework/App_ScanStopObserver.h"
#include "Applications/imagetool_forms/core/ITParamValidator.h"
#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "automation/ModelApplication.h"
#include "automation/imagetool/ModelImageTool.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "automation/reports/App_Report.h"
#include "foundation/gui/HyperlinkStatic.h"
#include "platform/DialogHook.h"
#include "platform/Folders.h"
#include "platform/UiHooks.h"
#include "roi/core/ROIContainer.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/SurfaceData.h"

#include <QResizeEvent>

namespace fs = std::filesystem;

namespace {

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
using EShape = CApp_ViewerDecorator_ROI::EROIShapeMode;

constexpr int32_t kFormMargin = 10;
constexpr UINT kFormId = 2000;
constexpr UINT kErrorStyle = 0x30;
constexpr int32_t kImageViewWidth = 400;
constexpr int32_t kBarHeight = 100;

// The maker is registered before main starts, and the constant exists just to trigger that call.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        CApp_Application_PSF_Analyser::kClassName, [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_PSF_Analyser::SAppDescription>(treeId);
        });
    return true;
}();

CString FromPath(const fs::path& path) {
    return CString::FromUtf8(path.string());
}

} // namespace

CApp_Application* CApp_Application_PSF_Analyser::SAppDescription::CreateApplication() const {
    return new CApp_Application_PSF_Analyser(*this);
}

// Swaps the last part of a tree path for the deconvolution leaf: "Tools\PSF" becomes "Tools\" plus
// the leaf. A path without a backslash, or with its last one at the very start, comes back
// unchanged, and the caller takes an equal path as "nothing to select".
CString CApp_Application_PSF_Analyser::DeconvolutionTreePath(const CString& path) {
    const int last = path.ReverseFind(L'\\');
    if (last < 1)
        return path;
    return path.Left(last + 1) + kDeconvolutionLeaf;
}

// A new report gets a folder of its own: "data/Scan.xml" becomes "data/Scan/Scan.xml", which keeps
// its pictures together with it. An existing file is kept as chosen and is written over. The error
// code keeps the test from throwing; a failed test counts as "does not exist".
fs::path CApp_Application_PSF_Analyser::ReportPath(const fs::path& chosen) {
    std::error_code error;
    if (fs::exists(chosen, error))
        return chosen;
    return chosen.parent_path() / chosen.stem() / chosen.filename();
}

CApp_Application_PSF_Analyser::CApp_Application_PSF_Analyser(const SApplicationDescription& description)
    : CApp_ApplicationFrameWnd(description, false, false, true),
      m_paramValidator(std::make_unique<CITParamValidator>()) {
    // Comes first, because the id lookups below go by parameter name.
    AddParameters();
    const std::vector<uint32_t> flags = GetParamIds(
        {L"ApplicationDataValid", L"ApplicationEditAllowed", L"ApplicationDataIsValidAndEditAllowedID"});
    m_paramValidator->SetFlagIds(flags[0], flags[1], flags[2]);
    // The order here must match the fields of SParamIds, which are filled by position below. All
    // entries have the same type, so two swapped names would compile and quietly connect the
    // validator to the wrong parameters.
    const std::vector<uint32_t> ids = GetParamIds({L"Command",
                                                   L"ViewerTempImageDescription",
                                                   L"ImageMaxValue",
                                                   L"AnalyserDirectionOption",
                                                   L"Threshold",
                                                   L"Width",
                                                   L"ShowTableView",
                                                   L"Show_Thresholds",
                                                   L"Show_HalfMaximas",
                                                   L"Show_Weight",
                                                   L"ClearROIEnabled",
                                                   L"DeconvEnabled",
                                                   L"DeconvSuggestedFactor",
                                                   L"DeconvSuggestedDistance",
                                                   L"ExperimentActionDescription",
                                                   L"ROI_ShapeMode",
                                                   L"ROI_OnEndROIEditCount",
                                                   L"ROI_ROISetDesc",
                                                   L"ViewerCoorPosition",
                                                   L"QuantificationDescription",
                                                   L"FrameEndCount",
                                                   L"Statistic",
                                                   L"ViewerChannels"});
    const CApp_Validator_PSF_Analyser::SParamIds validatorIds{
        ids[0],  ids[1],  ids[2],  ids[3],  ids[4],  ids[5],  ids[6],  ids[7],
        ids[8],  ids[9],  ids[10], ids[11], ids[12], ids[13], ids[14], ids[15],
        ids[16], ids[17], ids[18], ids[19], ids[20], ids[21], ids[22]};
    m_validatorIds = validatorIds;
    m_commandId = validatorIds.command;
    m_showTableViewId = validatorIds.showTableView;
    // The outer validator is in place from here on; the one that does the PSF work is added by
    // TakeRecord, once the record is known.
    GetOwnChangeManager().SetValidator(m_paramValidator.get());
}

// The order follows who points to whom. The frame and the image view go first, as the view uses
// the ROI decorator. The observers then leave the change manager before they are freed. The
// validators are unhooked from the outside in, and the PSF validator is dropped while the record
// it refers to still exists.
CApp_Application_PSF_Analyser::~CApp_Application_PSF_Analyser() {
    m_statisticsFrame.Close();
    m_imageView.reset();
    if (m_scanObserver)
        GetOwnChangeManager().RemoveObserver(m_scanObserver.get());
    if (m_roiDecorator)
        GetOwnChangeManager().RemoveObserver(m_roiDecorator.get());
    GetOwnChangeManager().SetValidator(nullptr);
    m_paramValidator->SetSubValidator(nullptr);
    m_validator.reset();
}

void CApp_Application_PSF_Analyser::AddParameters() {
    // The defaults; the record of an earlier opening is taken over when the manager is known.
    const CApp_PersistentInformation_PSF_Analyser record{CString()};
    // Names and types set here are a contract: the form, the views and the validator look the
    // parameters up by these names, and a reader has to use the same type.
    CLSubject& s = GetOwnSubject();
    m_sourceImageId = s.AddParamTyped(L"SourceImage", CString());
    s.AddParamTyped(L"ViewerTempImageDescription", SImageDescription{});
    s.AddParamTyped(L"TempProgress", CLSubject(true));
    s.AddParamTyped<uint32_t>(L"PreViewDataStatus", 0);
    s.AddParamTyped(L"ViewerChannels", CLSubject(true));
    s.AddParamTyped(L"ViewerCoorPosition", CLSubject(true));
    s.AddParamTyped(L"ViewerShowTwoViews", true);
    s.AddParamTyped(L"ApplicationDataValid", true);
    s.AddParamTyped(L"ApplicationEditAllowed", true);
    s.AddParamTyped(L"ApplicationDataIsValidAndEditAllowedID", true);
    s.AddParamTyped(L"Command", int32_t(ePSFCommandNone));
    s.AddParamTyped(L"ScaleParam", SApp_ScaleParams{});
    s.AddParamTyped(L"RangeParam", SApp_RangeParams{});
    s.AddParamTyped(L"MarkerOptions", App_Quantification::eMarkerNone);
    s.AddParamTyped(L"LUTOptions", App_Quantification::ELUT(2));
    s.AddParamTyped(L"Statistic", STableDescription{});
    s.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
    s.AddParamTyped(L"PSF Graph", CLSubject(true));
    s.AddParamTyped(L"GraphShowOption", App_Quantification::eGraphCurves);
    s.AddParamTyped(L"AnalyserDirectionOption", int32_t(ePSFDirectionHorizontal));
    s.AddParamTyped(L"ExperimentActionDescription", SExperimentActionDescription{});
    s.AddParamTyped(L"Threshold", record.threshold);
    s.AddParamTyped(L"Width", record.width);
    s.AddParamTyped(L"ImageMaxValue", 255.0);
    s.AddParamTyped(L"ShowTableView", record.showTableView);
    s.AddParamTyped(L"Show_Thresholds", record.showThresholds);
    s.AddParamTyped(L"Show_HalfMaximas", record.showHalfMaxima);
    s.AddParamTyped(L"Show_Weight", record.showWeight);
    s.AddParamTyped(L"ClearROIEnabled", true);
    s.AddParamTyped(L"DeconvEnabled", false);
    s.AddParamTyped(L"DeconvSuggestedFactor", CApp_Validator_PSF_Analyser::kDefaultFactor);
    s.AddParamTyped(L"DeconvSuggestedDistance", CApp_Validator_PSF_Analyser::kDefaultDistance);
    s.AddParamTyped(L"IsSystemScanning", false);
    s.AddParamTyped<int32_t>(L"ScanEndCount", 0);
    s.AddParamTyped<int32_t>(L"FrameEndCount", 0);
    s.AddParamTyped<int32_t>(L"GlobalButtonStatus", 0);
    s.AddParamTyped(L"ROI_ShapeMode", EShape(9));
    s.AddParamTyped(L"ROI_IsEditable", false);
    s.AddParamTyped(L"ROI_CanCopy", false);
    s.AddParamTyped(L"ROI_CanPaste", false);
    s.AddParamTyped(L"ROI_Trigger", CApp_ViewerDecorator_ROI::eTriggerNone);
    s.AddParamTyped(L"ROI_ROISetDesc", SROISetDescription{});
    s.AddParamTyped(L"ROI_AllowClosedContourPasting", true);
    s.AddParamTyped<uint32_t>(L"ROI_OnEndROIEditCount", 0);
}

// Prefers the record kept by the application manager, so that settings and ROIs last beyond this
// window. The cast gives null for a missing record as well as for one of another type, and then a
// private record takes its place. m_record is therefore set in either case, but owned here just in
// the second.
void CApp_Application_PSF_Analyser::TakeRecord() {
    const TCApp_PersistentInformationDecription<CApp_PersistentInformation_PSF_Analyser> description;
    if (CApp_ApplicationManager* manager = GetManager())
        m_record = dynamic_cast<CApp_PersistentInformation_PSF_Analyser*>(
            manager->FindPersistentInformation(description));
    if (!m_record) {
        m_ownRecord = std::make_unique<CApp_PersistentInformation_PSF_Analyser>(CString());
        m_record = m_ownRecord.get();
    }
    CLSubject& s = GetOwnSubject();
    // The stored values replace the defaults before the validator is attached, so its first check
    // already works with them.
    s.SetValueByName(L"Threshold", m_record->threshold);
    s.SetValueByName(L"Width", m_record->width);
    s.SetValueByName(L"ShowTableView", m_record->showTableView);
    s.SetValueByName(L"Show_Thresholds", m_record->showThresholds);
    s.SetValueByName(L"Show_HalfMaximas", m_record->showHalfMaxima);
    s.SetValueByName(L"Show_Weight", m_record->showWeight);
    // With ROIs in the record the editor starts in select-and-move mode, ready to work on them
    // instead of drawing new ones.
    if (m_record->GetROISet().GetROIContainer().GetROICount() > 0)
        s.SetValueByName(L"ROI_ShapeMode", CApp_ViewerDecorator_ROI::eSelectAndMove);
    m_validator = std::make_unique<CApp_Validator_PSF_Analyser>(*m_record, m_validatorIds);
    m_paramValidator->SetSubValidator(m_validator.get());
}

// The record comes first because it brings the validator that the following update runs. The
// source image is connected before the rule on it is added, and the second update applies both.
bool CApp_Application_PSF_Analyser::OnApplicationHook() {
    if (!CApp_ApplicationFrameWnd::OnApplicationHook())
        return false;
    TakeRecord();
    GetOwnChangeManager().Update();
    ConnectSourceImage();
    m_paramValidator->AddImageRule(m_sourceImageId, false);
    GetOwnChangeManager().Update();
    const std::vector<uint32_t> roi = GetParamIds({L"ROI_ShapeMode", L"ROI_IsEditable", L"ROI_CanCopy",
                                                   L"ROI_CanPaste", L"ROI_Trigger", L"ROI_ROISetDesc"});
    // CreateApplicationForms passes this decorator on to the image view, so it has to exist by
    // then; a null pointer would give a view without ROI editor.
    m_roiDecorator = std::make_unique<CApp_ViewerDecorator_ROI>();
    m_roiDecorator->SetSubjects(roi[0], roi[1], roi[2], roi[3], roi[4], roi[5]);
    GetOwnChangeManager().AddObserver(m_roiDecorator.get());
    m_roiDecorator->UpdateWithoutIds();
    const std::vector<uint32_t> scan = GetParamIds({L"IsSystemScanning", L"ScanEndCount", L"FrameEndCount"});
    // The observer is given the frame count's id, which the PSF validator also holds; that is how
    // a finished frame can lead to a new computation.
    m_scanObserver = std::make_unique<CApp_ScanStopObserver>();
    m_scanObserver->SetParameterIds(scan[0], scan[1], scan[2], 0, 0, 0);
    GetOwnChangeManager().AddObserver(m_scanObserver.get());
    return true;
}

// Takes over the present selection at once, since observing alone would report just later changes.
// Without a manager the source image keeps its empty default.
void CApp_Application_PSF_Analyser::ConnectSourceImage() {
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    CString selected;
    manager->GetSubject().GetValue(manager->GetParamIds().documentTreeSel, selected);
    GetOwnSubject().SetValue(m_sourceImageId, selected);
    AddObservedIDs({manager->GetParamIds().documentTreeSel, manager->GetParamIds().globalButtonStatus});
    // A new observed id takes the application off the manager until it registers again.
    manager->AddObserver(this);
}

// Copies two values of the manager's subject into the own one, where the validator and the button
// bar see them. The ids passed in are not looked at: both values are read each time, and an update
// follows if one of them really changed.
void CApp_Application_PSF_Analyser::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_ApplicationFrameWnd::OnUpdate(changedIds);
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    CString selected;
    int32_t status = 0;
    manager->GetSubject().GetValue(manager->GetParamIds().documentTreeSel, selected);
    manager->GetSubject().GetValue(manager->GetParamIds().globalButtonStatus, status);
    // An empty selection is ignored, so the last image stays the source while nothing is selected
    // in the tree.
    bool changed = !selected.IsEmpty() && GetOwnSubject().SetValue(m_sourceImageId, selected);
    // The call stands left of the "or" on purpose: the other way round, a changed image would skip
    // it and the new status would be lost.
    changed = GetOwnSubject().SetValueByName(L"GlobalButtonStatus", status) || changed;
    if (changed)
        GetOwnChangeManager().Update();
}

// Places the form below the help header, the scan bar below the form, and the two views to the
// right.
bool CApp_Application_PSF_Analyser::CreateApplicationForms() {
    m_form = new CApp_FormView_PSF_Analyser(&GetHelpTipMap());
    m_form->ConnectParameters(GetOwnSubject());
    GetOwnChangeManager().AddObserver(m_form);
    const QSize extent = m_form->size();
    m_form->Create(RECT{kFormMargin, kHelpTipHeight + kFormMargin, kFormMargin + extent.width(),
                        kHelpTipHeight + kFormMargin + extent.height()},
                   this, kFormId);
    m_form->show();
    // Two margins, one above the form and one below it: a form 500 high starts 10 below the
    // header, ends at 510, and the bar starts at 520.
    const int32_t barTop = kHelpTipHeight + 2 * kFormMargin + extent.height();
    m_continuousBar = CreateContinuousScanBar(
        *this, &GetHelpTipMap(), GetParamIds({L"GlobalButtonStatus"}).front(), GetOwnChangeManager(),
        RECT{kFormMargin, barTop, kFormMargin + extent.width(), barTop + kBarHeight});
    m_imageView = std::make_unique<CApp_AnalyserImageView>(GetOwnSubject(), GetOwnChangeManager(),
                                                           m_roiDecorator.get(), this);
    m_graph = CreateAnalyserGraph(GetOwnSubject(), GetOwnChangeManager(), this);
    LayoutViews();
    return true;
}

// Resize events can arrive before the forms exist, so nothing is placed until all three parts are
// there. CreateApplicationForms therefore calls this itself at its end.
void CApp_Application_PSF_Analyser::LayoutViews() {
    if (m_imageView && m_form && m_graph)
        LayoutImageAndGraph(*this, *m_form, *m_imageView, *m_graph, kFormMargin, kHelpTipHeight + kFormMargin);
}

void CApp_Application_PSF_Analyser::resizeEvent(QResizeEvent* event) {
    CApp_ApplicationFrameWnd::resizeEvent(event);
    LayoutViews();
}

bool CApp_Application_PSF_Analyser::GetInitialSize(SIZE& size) {
    const QSize extent = m_form ? m_form->size() : QSize();
    // A form of 300 by 500 asks for a width of 20 + 300 + 800 = 1120 and a height of 30 + 500 +
    // 100 = 630 plus the help header. The three margins lie above the form, between form and bar,
    // and below the bar.
    size = SIZE{2 * kFormMargin + extent.width() + 2 * kImageViewWidth,
                kHelpTipHeight + 3 * kFormMargin + extent.height() + kBarHeight};
    return true;
}

void CApp_Application_PSF_Analyser::PublishStatus(CLSubject& target) {
    CApp_ApplicationFrameWnd::PublishStatus(target);
    // Written after the base class, so that the analyser's values stand where both set the same
    // parameter.
    PublishAnalyserStatus(GetManager(), target);
}

// The floating frame is closed ahead of the window itself. The destructor closes it again, which
// then finds a null pointer and does nothing.
void CApp_Application_PSF_Analyser::Destroy() {
    m_statisticsFrame.Close();
    CApp_ApplicationFrameWnd::Destroy();
}

// Called after a change of the own parameters. A command acts like a button press: it is read, set
// back to none, carried out, and the reset is then published.
void CApp_Application_PSF_Analyser::OnOwnSubjectChanged() {
    CApp_ApplicationFrameWnd::OnOwnSubjectChanged();
    int32_t command = ePSFCommandNone;
    GetOwnSubject().GetValue(m_commandId, command);
    if (command != ePSFCommandNone) {
        // A clear request is carried out by the validator's check, which runs first.
        GetOwnSubject().SetValue(m_commandId, int32_t(ePSFCommandNone));
        if (command == ePSFCommandReport)
            RunReport();
        else if (command == ePSFCommandDeconvolution)
            HandOverToDeconvolution();
        GetOwnChangeManager().Update();
    }
    bool show = false;
    // Read after the command was handled, as that may have changed parameters. Passing it on at
    // every change is fine: an open frame just gets its visibility set, and a closed one stays
    // closed while the value is false.
    GetOwnSubject().GetValue(m_showTableViewId, show);
    m_statisticsFrame.ShowStatistics(show, this, m_validatorIds.quantificationDescription,
                                     GetOwnChangeManager());
}

void CApp_Application_PSF_Analyser::UnregisterFloatingWnd(int) {
    // The frame is going: it is forgotten and the toggle goes off.
    m_statisticsFrame.Forget();
    // The update leads back to OnOwnSubjectChanged with the toggle off; because the frame was
    // forgotten first, nothing touches it while it is going. No update is sent if the toggle was
    // off already. The validator test keeps this from running before the hook or late in the
    // destructor.
    if (m_validator && GetOwnSubject().SetValue(m_showTableViewId, false))
        GetOwnChangeManager().Update();
}

// Selects the tool, fills in the suggested values and then moves the application tree to it. If
// the tool cannot be selected, the tree stays where it is, so the user does not land on a page
// with another tool behind it.
void CApp_Application_PSF_Analyser::HandOverToDeconvolution() {
    double factor = CApp_Validator_PSF_Analyser::kDefaultFactor;
    int32_t distance = CApp_Validator_PSF_Analyser::kDefaultDistance;
    GetOwnSubject().GetValueByName(L"DeconvSuggestedFactor", factor);
    GetOwnSubject().GetValueByName(L"DeconvSuggestedDistance", distance);
    CModelApplication* application = CModelApplication::GetInstance();
    CModelImageTool* tools = application ? application->GetImageToolModel() : nullptr;
    if (!tools || !tools->SelectTool(kDeconvolutionTool))
        return;
    // Starts from the tool's defaults, so that apart from the factor and distance set below no
    // value of an earlier use remains.
    tools->ResetParameters();
    CLSubject parameters(true);
    // Parameters are read, changed in two places and written back whole, which keeps the others as
    // they are. If they cannot be read, the tree is still switched.
    if (tools->GetParameters(parameters)) {
        parameters.SetValueByName(L"Factor1", factor);
        parameters.SetValueByName(L"Distance1", distance);
        tools->SetParameters(parameters);
    }
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    CString path;
    manager->GetSubject().GetValue(manager->GetParamIds().applicationTreeSel, path);
    // Replaces the last part of the present selection, so the tool is looked for beside this
    // analyser in the tree.
    const CString deconvolution = DeconvolutionTreePath(path);
    if (deconvolution != path)
        manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().applicationTreeSel, deconvolution);
}

// Cancelling the dialog ends the request without a message; a failed save is reported, and a saved
// report is opened with the program the system has for it.
void CApp_Application_PSF_Analyser::RunReport() {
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
    // The dialog's wide text goes through UTF-8 into the path, and FromPath takes the same way
    // back for the message and for opening.
    const fs::path path = ReportPath(fs::path(CString(chosen.c_str()).ToUtf8()));
    if (!WriteReport(path)) {
        platform::ShowMessageBox(L"The report could not be saved as " +
                                     std::wstring(FromPath(path).GetString()) + L".",
                                 L"", kErrorStyle);
        return;
    }
    OpenDocumentWithShell(FromPath(path).GetString());
}

// Collects markers, table and pictures under one node in that order. Just the folder and the final
// save decide the result: a part that is not available is left out, and the report is still
// written.
bool CApp_Application_PSF_Analyser::WriteReport(const fs::path& path) {
    // The folder must come first, because ReportPath may have named one that does not exist yet.
    if (!platform::CreateFolders(path.parent_path()))
        return false;
    SUserData user;
    if (const CSurfaceData* surface = CDualMonitorPositioning::GetMainSurfaceData())
        surface->GetUserData(user);
    CApp_Report report(user);
    report.CreateDocument(FromPath(path));
    KetraVessamo::CXML_DOMNode brief = report.AddBrief(L"PSF_Analyser");
    if (m_validator)
        m_validator->GetMarkers().WriteXML(brief);
    STableDescription statistic;
    CApp_TableManager* tables = CApp_TableManager::GetInstance();
    // The parameter carries an id, not the table itself; the table manager may no longer have an
    // object for it, and then the report goes without a table.
    if (tables && GetOwnSubject().GetValueByName(L"Statistic", statistic))
        if (CApp_QuantTable* table = tables->GetObject(statistic.id))
            table->CopyTo(brief);
    // The results of both calls are not used, so a missing pane or a picture that cannot be saved
    // does not stop the report.
    AddPanePicture(report, brief, m_imageView ? m_imageView->GetWindow() : nullptr, L"Quant_Image.jpg",
                   L"Image");
    AddPanePicture(report, brief, m_graph, L"PSHGraph.jpg", L"Graph");
    return report.Save();
}
