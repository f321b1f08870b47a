/*
 * Runs the common window of the quantification tools around one parameter subject. The parts
 * seldom call each other: validators, the ROI calculation, the tab window and its views are given
 * parameter ids and meet through the subject, where a value is written with SetValue and then
 * passed on by Update() of the change manager. The document tree's selection and the button status
 * come in from the application manager in OnUpdate. A counter-like request parameter starts and
 * removes the XML report, whose path goes back into the subject. Teardown runs in a fixed order:
 * windows and calculation first, then the save into the record, and the validators last.
 */
#include "Applications/quantification/gui/App_Application_Quantification.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_Button_Container.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/FontFactory.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/imagetool_forms/core/ITParamValidator.h"
#include "Applications/quantification/App_QuantCalcROI.h"
#include "Applications/quantification/App_Validator_Quantification.h"
#include "Applications/quantification/gui/App_PersistentInformation_Quantification.h"
#include "Applications/quantification/gui/App_QuantTabBtn.h"
#include "Applications/quantification/gui/App_QuantView.h"
#include "Applications/quantification/gui/App_QuantViewMakers.h"
#include "Applications/quantification/gui/App_QuantWindowState.h"
#include "Applications/quantification/gui/App_Quantification_TabWnd.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "automation/reports/App_Report.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/Folders.h"
#include "platform/UiHooks.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/SurfaceData.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTableView>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
using EShape = CApp_ViewerDecorator_ROI::EROIShapeMode;

constexpr UINT kErrorStyle = 0x30;

// Builds the default value of the PreViewGraph parameter, a subject within a subject: the outer
// one holds "PreView", and that one holds Channel 0 and Graph 0.
CLSubject PreViewGraph() {
    CLSubject preview(true);
    preview.AddParamTyped<int32_t>(L"Channel", 0);
    preview.AddParamTyped<int32_t>(L"Graph", 0);
    CLSubject graph(true);
    graph.AddParamTyped(L"PreView", preview);
    return graph;
}

} // namespace

// One list serves both the window's subject and the persistent record, so that a parameter added
// here reaches both. Each call fills the table for the subject it was given; an id belongs with
// that subject and should not be used on the other.
void CApp_Application_Quantification::AddQuantificationParams(CLSubject& s, SApp_QuantParamIDs& ids,
                                                              bool forRecord) {
    using Selection = std::vector<SQuantSelection>;
    // The table is cleared first, so the ids that the record leaves out keep the defaults of
    // SApp_QuantParamIDs instead of values from an earlier call.
    ids = SApp_QuantParamIDs{};
    ids.QuantificationDescription =
        s.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
    ids.SourceImage = s.AddParamTyped(L"SourceImage", CString());
    ids.GlobalButtonStatus = s.AddParamTyped<int32_t>(L"GlobalButtonStatus", 0);
    ids.ViewerTempImageDescription = s.AddParamTyped(L"ViewerTempImageDescription", SImageDescription{});
    ids.TempProgress = s.AddParamTyped(L"TempProgress", CLSubject(true));
    ids.PreViewStruct = s.AddParamTyped<uint32_t>(L"PreViewStruct", 0);
    ids.ViewerChannels = s.AddParamTyped(L"ViewerChannels", CLSubject(true));
    ids.ViewerCoorPosition = s.AddParamTyped(L"ViewerCoorPosition", CLSubject(true));
    ids.ViewerShowTwoViews = s.AddParamTyped(L"ViewerShowTwoViews", true);
    // 9 has no tool button: the decorator's own mode of the material kind.
    ids.ROI_ShapeMode = s.AddParamTyped(L"ROI_ShapeMode", EShape(9));
    ids.ROI_IsEditable = s.AddParamTyped(L"ROI_IsEditable", false);
    ids.ROI_CanCopy = s.AddParamTyped(L"ROI_CanCopy", false);
    ids.ROI_CanPaste = s.AddParamTyped(L"ROI_CanPaste", false);
    ids.ROI_Trigger = s.AddParamTyped(L"ROI_Trigger", CApp_ViewerDecorator_ROI::eTriggerNone);
    ids.ROI_ROISetDesc = s.AddParamTyped(L"ROI_ROISetDesc", SROISetDescription{});
    ids.ROI_AllowClosedContourPasting = s.AddParamTyped(L"ROI_AllowClosedContourPasting", true);
    // These three flags start as true and are handed to the parameter validator in the
    // constructor.
    ids.ApplicationDataValid = s.AddParamTyped(L"ApplicationDataValid", true);
    ids.ApplicationEditAllowed = s.AddParamTyped(L"ApplicationEditAllowed", true);
    ids.ApplicationDataIsValidAndEditAllowedID =
        s.AddParamTyped(L"ApplicationDataIsValidAndEditAllowedID", true);
    ids.ScaleParam = s.AddParamTyped(L"ScaleParam", SApp_ScaleParams{});
    ids.RangeParam = s.AddParamTyped(L"RangeParam", SApp_RangeParams{});
    ids.PreViewGraph = s.AddParamTyped(L"PreViewGraph", PreViewGraph());
    ids.GraphsAndStatitic = s.AddParamTyped(L"GraphsAndStatitic", STableDescription{});
    ids.WebBrowserAdress = s.AddParamTyped(L"WebBrowserAdress", CString(kAboutBlank));
    // This gap lies in the middle of the list, so from here on the positions in the record are one
    // lower than in the window's subject. That is a further reason to go by the ids in the table
    // and not by position.
    if (!forRecord)
        ids.QuantifyButtons = s.AddParamTyped(L"QuantifyButtons", CLSubject(true));
    ids.MarkerOptions = s.AddParamTyped(L"MarkerOptions", App_Quantification::eMarkerNone);
    ids.LUTOptions = s.AddParamTyped(L"LUTOptions", App_Quantification::eLUTChannel);
    ids.ViewerStatusBar = s.AddParamTyped(L"ViewerStatusBar", false);
    ids.LambdaTool = s.AddParamTyped(L"LambdaTool", false);
    ids.LambdaButton = s.AddParamTyped(L"LambdaButton", false);
    ids.LockMarker = s.AddParamTyped(L"LockMarker", false);
    ids.ShowROIButtons = s.AddParamTyped(L"ShowROIButtons", true);
    ids.TopoButton = s.AddParamTyped(L"TopoButton", false);
    ids.TopoTool = s.AddParamTyped(L"TopoTool", false);
    ids.StatusBarState = s.AddParamTyped(L"StatusBarState", false);
    ids.ViewerReportState = s.AddParamTyped(L"ViewerReportState", true);
    ids.GraphReportState = s.AddParamTyped(L"GraphReportState", true);
    ids.GraphChannelSortState = s.AddParamTyped<int32_t>(L"GraphChannelSortState", 0);
    ids.TableReportState = s.AddParamTyped(L"TableReportState", true);
    ids.ActiveView = s.AddParamTyped(L"ActiveView", SActiveView{});
    ids.FloatingWnds = s.AddParamTyped(L"FloatingWnds", std::vector<SFloatingView>{});
    ids.TableEntries = s.AddParamTyped(L"TableEntries", Selection{});
    ids.ChartChanSelection = s.AddParamTyped(L"ChartChanSelection", Selection{});
    ids.ChartRoiSelection = s.AddParamTyped(L"ChartRoiSelection", Selection{});
    ids.TableChanSelection = s.AddParamTyped(L"TableChanSelection", Selection{});
    ids.TableRoiSelection = s.AddParamTyped(L"TableRoiSelection", Selection{});
    ids.ToolBarToggleState = s.AddParamTyped(L"ToolBarToggleState", SViewToggleState{});
    // The place of a new parameter decides whether it is remembered: above this return the record
    // gets it too, below it only the window does.
    if (forRecord)
        return;
    ids.IsSystemScanning = s.AddParamTyped(L"IsSystemScanning", false);
    ids.ScanEndCount = s.AddParamTyped<int32_t>(L"ScanEndCount", 0);
    ids.FrameEndCount = s.AddParamTyped<int32_t>(L"FrameEndCount", 0);
}

// The numeric user id ends the folder's name, so that users of one machine get different folders:
// user 1000 gets a name ending in "-1000". An empty path means that no folder can be used, and the
// caller has to test for it.
std::filesystem::path CApp_Application_Quantification::ReportFolder() {
    const std::filesystem::path folder =
        platform::TempPath() / ("varnok-quantification-" + std::to_string(::getuid()));
    // Made closed to others; an existing one is taken only when it is the user's own and closed.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // mkdir also answers EEXIST for a plain file or a symbolic link of that name, so the result
    // rests on this check and not on mkdir alone.
    return platform::IsPrivateFolder(folder) ? folder : std::filesystem::path();
}

// The order matters: the validator exists before the body runs, and AddQuantificationParams must
// have filled m_ids before the flag ids are handed on.
CApp_Application_Quantification::CApp_Application_Quantification(const SApplicationDescription& description)
    : CApp_ApplicationFrameWnd(description, false, false, true),
      m_paramValidator(std::make_unique<CITParamValidator>()) {
    UseTitleBandHeader();
    AddQuantificationParams(GetOwnSubject(), m_ids, false);
    // Added apart from the shared list, which also serves the record, so a request is not among
    // the remembered values. It starts at 0 like m_lastReportRequest, so the first change of the
    // subject does not count as a request.
    m_reportNowId = GetOwnSubject().AddParamTyped<int32_t>(L"m_ReportNow", 0);
    m_paramValidator->SetFlagIds(m_ids.ApplicationDataValid, m_ids.ApplicationEditAllowed,
                                 m_ids.ApplicationDataIsValidAndEditAllowedID);
    // The change manager gets a bare pointer while this object keeps the ownership; the destructor
    // therefore takes the validator off before deleting it.
    GetOwnChangeManager().SetValidator(m_paramValidator.get());
    setObjectName(QStringLiteral("QuantificationTool"));
}

// Each link is cut before its target is deleted: the change manager lets go of the parameter
// validator, and that one lets go of the quantification validator, before either is destroyed.
// After Destroy() the call for the window parts finds nothing left to do.
CApp_Application_Quantification::~CApp_Application_Quantification() {
    DestroyWindowParts();
    GetOwnChangeManager().SetValidator(nullptr);
    m_paramValidator->SetSubValidator(nullptr);
    m_paramValidator.reset();
    m_quantValidator.reset();
    // The report's files go with the window, so a report does not outlive the window that made it.
    RemoveReport();
}

void CApp_Application_Quantification::Destroy() {
    // The manager that keeps the record may be gone when the object itself goes.
    DestroyWindowParts();
    if (m_record)
        m_record->Save(GetOwnSubject());
    // The record belongs to the manager, so it is only forgotten here, not deleted. With the
    // pointer null, a second call would not save again.
    m_record = nullptr;
    CApp_ApplicationFrameWnd::Destroy();
}

void CApp_Application_Quantification::DestroyWindowParts() {
    delete m_tabWindow;
    m_tabWindow = nullptr;
    if (m_roiCalculation) {
        // The calculation leaves the change manager before it is deleted; otherwise the next
        // update would call a dead observer.
        GetOwnChangeManager().RemoveObserver(m_roiCalculation.get());
        m_roiCalculation.reset();
    }
}

void CApp_Application_Quantification::ConnectSourceImage(uint32_t ownId) {
    // Stored before the return below, so that 0 takes effect: OnUpdate tests this id in both of
    // its branches and then copies nothing.
    m_sourceImageId = ownId;
    CApp_ApplicationManager* manager = GetManager();
    if (!ownId || !manager)
        return;
    // Observing reports later changes only, so the present selection is copied once by hand.
    // Unlike in OnUpdate, an empty selection is written here as well.
    CString selected;
    manager->GetSubject().GetValue(manager->GetParamIds().documentTreeSel, selected);
    GetOwnSubject().SetValue(ownId, selected);
    GetOwnChangeManager().Update();
    AddObservedIDs({manager->GetParamIds().documentTreeSel, manager->GetParamIds().globalButtonStatus});
    // A new observed id takes the application off the manager until it registers again.
    manager->AddObserver(this);
}

// Carries the manager's values over into the window's own subject. Both branches only note that
// something was written, and a single Update() at the end passes on the two values together.
void CApp_Application_Quantification::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_ApplicationFrameWnd::OnUpdate(changedIds);
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    const auto changed = [&](uint32_t id) {
        // An empty list stands for "everything may have changed", so each id then counts as
        // changed.
        return changedIds.empty() || std::find(changedIds.begin(), changedIds.end(), id) != changedIds.end();
    };
    bool update = false;
    if (m_sourceImageId && changed(manager->GetParamIds().documentTreeSel)) {
        CString selected;
        manager->GetSubject().GetValue(manager->GetParamIds().documentTreeSel, selected);
        // An empty selection is skipped, so the window keeps its last image when nothing is
        // selected in the tree.
        update = !selected.IsEmpty() && GetOwnSubject().SetValue(m_sourceImageId, selected);
    }
    if (m_sourceImageId && changed(manager->GetParamIds().globalButtonStatus)) {
        int32_t status = 0;
        manager->GetSubject().GetValue(manager->GetParamIds().globalButtonStatus, status);
        // SetValue has to stand to the left of ||. With "update || SetValue(...)" a new selection
        // would already have made update true, the right side would be skipped, and the button
        // status would be lost.
        update = GetOwnSubject().SetValue(m_ids.GlobalButtonStatus, status) || update;
    }
    if (update)
        GetOwnChangeManager().Update();
}

void CApp_Application_Quantification::SelectApplicationPath(const CString& path) {
    if (CApp_ApplicationManager* manager = GetManager())
        manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().applicationTreeSel, path);
}

// Looks up the first reference of the viewer's temporary image description in the image manager.
// The answer is null without an image manager or a readable description, so callers must test it.
// The cast is needed because GetOwnSubject() is not const.
CNDMultiDimImage* CApp_Application_Quantification::GetViewerImage() const {
    SImageDescription description;
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    if (!images || !const_cast<CApp_Application_Quantification*>(this)->GetOwnSubject().GetValue(
                       m_ids.ViewerTempImageDescription, description))
        return nullptr;
    return images->GetImage(description.firstReference);
}

// Builds the chain from the outside in: the parameter validator calls on the quantification
// validator, which owns the validator for one single image, which holds the calculation
// description. The ROI calculation is made last and observes the subject. If the base refuses,
// false is returned and nothing of the chain is made.
bool CApp_Application_Quantification::SetUpCalculationChain(
    const CApp_QuantiCalculationDescription& calculation, uint32_t fifthId) {
    if (!CApp_ApplicationFrameWnd::OnApplicationHook())
        return false;
    GetOwnChangeManager().Update();
    ConnectSourceImage(m_ids.SourceImage);
    m_paramValidator->AddImageRule(m_ids.SourceImage, true);
    m_quantValidator = std::make_unique<CApp_Validator_Quantification>(L"Quant", 1);
    m_quantValidator->SetParamIds(m_ids);
    // Only a bare pointer is passed; m_quantValidator stays the owner and has to outlive this
    // link.
    m_paramValidator->SetSubValidator(m_quantValidator.get());
    auto singleImage = std::make_unique<CApp_SubValidator_QuantOneSingleImage>();
    singleImage->SetParamIds(m_ids.ViewerTempImageDescription, m_ids.ROI_ROISetDesc, m_ids.ViewerCoorPosition,
                             m_ids.QuantificationDescription, fifthId);
    // The next line moves the ownership away and leaves singleImage empty, so the object is
    // reached through this pointer afterwards.
    CApp_SubValidator_QuantOneSingleImage* subValidator = singleImage.get();
    m_quantValidator->SetSubValidator(std::move(singleImage));
    subValidator->AddCalculationDescription(calculation);
    // Comes after the description has been added, so that any check started by this update meets a
    // complete chain.
    GetOwnChangeManager().Update();
    m_roiCalculation =
        std::make_unique<CApp_QuantCalcROI>(std::make_unique<CApp_QuantificationCalc_Profile>());
    m_roiCalculation->SetParamIds(m_ids.ViewerTempImageDescription, m_ids.ROI_ROISetDesc,
                                  m_ids.ViewerChannels, m_ids.ViewerCoorPosition, m_ids.GraphsAndStatitic);
    GetOwnChangeManager().AddObserver(m_roiCalculation.get());
    // As an observer the calculation hears of later changes only; this call with an empty list
    // makes it take in the present values.
    m_roiCalculation->OnUpdate({});
    return true;
}

// The record is restored before any window is made, because the tab window and the tabs' show
// states are read from the restored parameters. Without a manager, a record name or a record of
// the right type, the defaults from the constructor stay.
bool CApp_Application_Quantification::CreateApplicationForms() {
    if (CApp_ApplicationManager* manager = GetManager(); manager && !GetRecordName().IsEmpty()) {
        const TCApp_PersistentInformationDecription<CApp_PersistentInformation_Quantification> description(
            GetRecordName());
        m_record = dynamic_cast<CApp_PersistentInformation_Quantification*>(
            manager->FindPersistentInformation(description));
        if (m_record)
            m_record->Restore(GetOwnSubject());
    }
    m_tabWindow = new CApp_Quantification_TabWnd;
    // The tab window needs its parameter ids before it becomes an observer and is created.
    m_tabWindow->SetStateParamIds(m_reportNowId, m_ids.ActiveView, m_ids.FloatingWnds);
    GetOwnChangeManager().AddObserver(m_tabWindow);
    m_tabWindow->Create(this);
    SActiveView active;
    GetOwnSubject().GetValue(m_ids.ActiveView, active);
    struct SViewTab {
        int kind;
        const wchar_t* name;
        const wchar_t* caption;
        int showState;
        int command;
        int bitmap;
        const wchar_t* help;
    };
    // The order of the rows is the order of the tabs. The first three take their show state from
    // the restored ActiveView; the report row has the fixed state 0 and a command of its own, 1231
    // instead of 1230.
    const SViewTab tabs[] = {
        {CApp_QuantView::eViewer, L"Quantification Viewer", L"Viewer", active.viewer, 1230, 1203,
         L"_QuantViewerTab"},
        {CApp_QuantView::eGraph, L"Quantification Graph", L"Graphs", active.graph, 1230, 1204,
         L"_QuantGraphsTab"},
        {CApp_QuantView::eTable, L"Quantification Statistics", L"Statistics", active.table, 1230, 1205,
         L"_QuantStatisticsTab"},
        {CApp_QuantView::eReport, L"Quantification Report", L"Generate Report", 0, 1231, 0,
         L"_QuantGenerateReport"},
    };
    for (const SViewTab& tab : tabs) {
        CApp_QuantView* view = CApp_QuantViewMakers::Make(tab.kind, m_ids, m_viewerFlag);
        // A kind without a view still gets its tab, so a tab's view can be null; GetPageParts
        // tests for that.
        if (view) {
            GetOwnChangeManager().AddObserver(view);
            view->setWindowTitle(QString::fromWCharArray(tab.name));
            view->setGeometry(0, 0, 100, 100);
            view->SetHelpTips(&GetHelpTipMap());
            view->Create(m_tabWindow);
        }
        // AddTab may add nothing, and then back() would be the tab before it. If the count is 1
        // before and after the Graphs row, the help text would otherwise land on the Viewer's
        // button.
        const size_t before = m_tabWindow->GetTabs().size();
        m_tabWindow->AddTab(view, tab.showState, tab.caption, tab.command, tab.bitmap);
        if (m_tabWindow->GetTabs().size() > before)
            CApp_QuantView::AddHelp(&GetHelpTipMap(), m_tabWindow->GetTabs().back().button, tab.help);
    }
    // Waits until all rows of the table have been handled, so that the remembered floating views
    // find their tabs.
    m_tabWindow->RestoreFloatingViews();
    // Earlier resize events passed the tab window by because it did not exist yet, so it gets its
    // first place here.
    PlaceTabWindow();
    ShowMeasuredPartInHeader();
    return true;
}

// The base writes first, so the values set here win. The ids belong to the manager, and without
// one nothing is added to the base's status.
void CApp_Application_Quantification::PublishStatus(CLSubject& target) {
    CApp_ApplicationFrameWnd::PublishStatus(target);
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
    target.SetValue(ids.needResetButton, true);
    target.SetValue(ids.doProcessing, 0);
    for (uint32_t id : {ids.activeViewer, ids.viewerMode, ids.hardwareControl, ids.hardwareStatus})
        target.SetValue(id, uint32_t(0));
}

// Changes no parameter itself; it only has the change manager run an update.
void CApp_Application_Quantification::OnReset() {
    GetOwnChangeManager().Update();
}

// Acts on a change of the request value, not on the value as such. The sequence 0, 1, 1, 0 makes a
// report at the first 1, does nothing at the second, and removes the report at the last 0. To ask
// again, the value must first leave 1.
void CApp_Application_Quantification::OnOwnSubjectChanged() {
    CApp_ApplicationFrameWnd::OnOwnSubjectChanged();
    ShowMeasuredPartInHeader();
    int32_t request = 0;
    GetOwnSubject().GetValue(m_reportNowId, request);
    if (request == m_lastReportRequest)
        return;
    // Stored before the call, because OnReportRequest writes to the same subject and updates it,
    // which can lead back here. The nested call then finds the request already noted and returns.
    m_lastReportRequest = request;
    OnReportRequest(request);
}

void CApp_Application_Quantification::RemoveReport() {
    if (!m_report)
        return;
    // The files are deleted while the report object still exists to name them.
    m_report->DeleteFiles();
    m_report.reset();
}

// A request of 1 makes or extends the report; any other value removes it. An open document is kept
// and gets a further section, while a closed one is replaced by a new file.
void CApp_Application_Quantification::OnReportRequest(int32_t request) {
    if (request != 1) {
        RemoveReport();
        return;
    }
    if (!m_report) {
        SUserData user;
        // Without surface data the report is made with a default SUserData.
        if (const CSurfaceData* surface = CDualMonitorPositioning::GetMainSurfaceData())
            surface->GetUserData(user);
        m_report = std::make_unique<CApp_Report>(user);
    }
    if (!m_report->IsOpen()) {
        m_report->DeleteFiles();
        const std::filesystem::path folder = ReportFolder();
        if (folder.empty()) {
            platform::ShowMessageBox(L"The folder for the quantification report cannot be used.", L"",
                                     kErrorStyle);
            return;
        }
        const std::filesystem::path path = folder / (std::wstring(kReportBaseName) + L".xml");
        m_report->CreateDocument(CString(path.wstring().c_str()));
    }
    // Headed by the kind, so that a report of several quantifications tells their sections apart.
    const KetraVessamo::CXML_DOMNode brief = m_report->AddBrief(GetDisplayName());
    // The calculation writes first and decides whether there is a report at all: if it writes
    // nothing, the views are not asked, the file is not saved and the browser address stays as it
    // was.
    if (!m_roiCalculation || !m_roiCalculation->WriteReport(*m_report, brief))
        return;
    if (m_tabWindow)
        m_tabWindow->AddViewsToReport(*m_report, brief);
    if (!m_report->Save()) {
        platform::ShowMessageBox(L"The quantification report could not be saved.", L"", kErrorStyle);
        return;
    }
    // Set only after a successful save, so that whoever follows the address finds a written file.
    GetOwnSubject().SetValue(m_ids.WebBrowserAdress, m_report->GetFullPath());
    GetOwnChangeManager().Update();
}

std::vector<CApp_Application::SPagePart> CApp_Application_Quantification::GetPageParts() const {
    if (!m_tabWindow)
        return {};
    auto* self = const_cast<CApp_Application_Quantification*>(this);
    // The band from the window's top down to the tab buttons' lower edge and the column from its left
    // edge to the tool panel's, so that no window shows through a gap between them. Of the view area
    // only a table's filled cells and the bars of buttons beside a viewer count: the picture and the
    // graphs fill the area, which another window cannot help but cover, while beside the cells the
    // table's ground is free.
    const int bandBottom = m_tabWindow->y() + CApp_Quantification_TabWnd::kButtonBottom;
    // The band is given in this window's coordinates. The tab window is a direct child, so its y()
    // plus the buttons' lower edge can be used without mapping.
    std::vector<SPagePart> parts{PagePart(self, QRect(0, 0, width(), bandBottom))};
    for (const CApp_Quantification_TabWnd::STabEntry& tab : m_tabWindow->GetTabs()) {
        if (!tab.view || !tab.view->isVisible())
            continue;
        if (tab.view->IsPanelOpen()) {
            // The panel's rectangle is in the view's coordinates and is mapped to this window; the
            // part then runs from the window's left edge to the panel's lower right corner.
            const QPoint panelEnd =
                tab.view->mapTo(self, ToQRect(tab.view->GetToolPanelRect(true)).bottomRight());
            parts.push_back(PagePart(self, QRect(QPoint(0, bandBottom), panelEnd)));
        }
        // Of no meta-object of its own, a bar is told from the other widgets by its type.
        for (QWidget* child : tab.view->findChildren<QWidget*>())
            if (dynamic_cast<CApp_Button_Container*>(child) != nullptr && child->isVisible() &&
                !child->rect().isEmpty())
                parts.push_back(PagePart(child, child->rect()));
        for (QTableView* table : tab.view->findChildren<QTableView*>())
            if (table->isVisible()) {
                // The header lengths are the summed widths of the columns and heights of the rows,
                // scrolled-out ones included. Cells of 300 by 100 in a viewport of 500 by 80 are
                // therefore cut to 300 by 80 below.
                const QSize cells(table->horizontalHeader()->length(), table->verticalHeader()->length());
                QWidget* ground = table->viewport();
                parts.push_back(PagePart(ground, QRect(QPoint(0, 0), cells) & ground->rect()));
            }
    }
    return parts;
}

// Leaves the title band free above and the help tip margin at the other three sides. In a window
// smaller than these, the size stops at 0 instead of turning negative. The tab window must exist;
// both callers see to that.
void CApp_Application_Quantification::PlaceTabWindow() {
    m_tabWindow->setGeometry(kHelpTipMargin, kTitleBandHeight, std::max(0, width() - 2 * kHelpTipMargin),
                             std::max(0, height() - kTitleBandHeight - kHelpTipMargin));
}

void CApp_Application_Quantification::resizeEvent(QResizeEvent* event) {
    CApp_ApplicationFrameWnd::resizeEvent(event);
    // Resize events can come before the forms are made and after the window parts are gone.
    if (m_tabWindow)
        PlaceTabWindow();
}

// The text is fetched afresh each time, so the part is not appended twice. A text "Profile" with
// the part "Slice 3" reads "Profile (Slice 3)"; an empty part adds no brackets.
void CApp_Application_Quantification::ShowMeasuredPartInHeader() {
    CString caption, text, tip;
    GetTexts(caption, text, tip);
    if (const CString part = DescribeMeasuredPart(); !part.IsEmpty())
        text += L" (" + part + L")";
    // SetText answers the rectangle to repaint, so only that area is redrawn.
    if (SHelpTip* header = GetHelpTip())
        update(ToQRect(header->SetText(text)));
}
