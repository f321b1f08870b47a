/*
 * Shows the image of a quantification with its ROIs and offers the tools that act on it.
 * Parameters in the view's own subject tie the parts together: the application's values come in
 * through connected ids, the preview and the layouter share one preview parameter, and the button
 * box and the ROI decorator share the ROI parameters, so a tool chosen in the box reaches the
 * decorator without a direct call. The viewer parts hold bare pointers to one another, which fixes
 * the order in which they are built and destroyed. The button box can change its height at run
 * time and reports that by a notify message, which makes the tool panel arrange itself again. For
 * a report the image is drawn anew into a temporary JPEG.
 */
#include "Applications/quantification/gui/App_QuantView_Viewer.h"

#include "Applications/core/App_StatusBarWnd.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/core/ReportPicture.h"
#include "Applications/framework/App_ObserverWidgets.h"
#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"
#include "Applications/quantification/gui/App_Quant_Buttons.h"
#include "automation/reports/App_ROISet.h"
#include "automation/reports/App_Report.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "panels/core/StageButton.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "viewer/appviewer/App_ViewerLayouter_SliceAndGallery.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace {

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
constexpr int kTop = SToolPanelLayout::kAnchorTop;
// Used with a minus sign in InflatedRect, so the viewer is smaller than its area by this much on
// every side: an area from (0, 0) to (400, 300) gives a window from (10, 10) to (390, 290).
constexpr LONG kViewerInset = 10;

} // namespace

// Creates every parameter with a default, so the view can work before it is bound. The ids
// recorded here are what BindToApplication and CreateControls use, so both must come later. The
// report flag has two uses: it is the starting value of "Report" here, and CreateControls reads it
// to decide on the check box.
CApp_QuantView_Viewer::CApp_QuantView_Viewer(bool decoratorFlag, bool reportFlag)
    : m_decoratorFlag(decoratorFlag), m_reportFlag(reportFlag) {
    SetViewKind(eViewer);
    CLSubject& own = GetOwnSubject();
    SApp_QuantParamIDs& ids = OwnIds();
    ids.QuantificationDescription =
        own.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
    ids.SourceImage = own.AddParamTyped(L"SourceImage", CString());
    ids.GlobalButtonStatus = own.AddParamTyped<int32_t>(L"GlobalButtonStatus", 0);
    ids.ViewerTempImageDescription = own.AddParamTyped(L"ViewerTempImageDescription", SImageDescription{});
    ids.TempProgress = own.AddParamTyped(L"TempProgress", CLSubject(true));
    ids.PreViewStruct = own.AddParamTyped<uint32_t>(L"PreViewStruct", 0);
    ids.ViewerChannels = own.AddParamTyped(L"ViewerChannels", CLSubject(true));
    ids.ViewerCoorPosition = own.AddParamTyped(L"ViewerCoorPosition", CLSubject(true));
    ids.ViewerShowTwoViews = own.AddParamTyped(L"ViewerShowTwoViews", true);
    ids.ROI_ShapeMode = own.AddParamTyped(L"ROI_ShapeMode", CApp_ViewerDecorator_ROI::eRectangle);
    ids.ROI_IsEditable = own.AddParamTyped(L"ROI_IsEditable", false);
    ids.ROI_CanCopy = own.AddParamTyped(L"ROI_CanCopy", false);
    ids.ROI_CanPaste = own.AddParamTyped(L"ROI_CanPaste", false);
    ids.ROI_Trigger = own.AddParamTyped(L"ROI_Trigger", CApp_ViewerDecorator_ROI::eTriggerNone);
    ids.ROI_ROISetDesc = own.AddParamTyped(L"ROI_ROISetDesc", SROISetDescription{});
    ids.ROI_DataAtMousePosition =
        own.AddParamTyped(L"ROI_DataAtMousePosition", CApp_StatusBarWnd::SPositionalData{});
    ids.ROI_AllowClosedContourPasting = own.AddParamTyped(L"ROI_AllowClosedContourPasting", true);
    ids.ApplicationDataValid = own.AddParamTyped(L"ApplicationDataValid", true);
    ids.ApplicationEditAllowed = own.AddParamTyped(L"ApplicationEditAllowed", true);
    ids.ApplicationDataIsValidAndEditAllowedID =
        own.AddParamTyped(L"ApplicationDataIsValidAndEditAllowedID", true);
    ids.QuantifyButtons = own.AddParamTyped(L"QuantifyButtons", CLSubject(true));
    ids.ViewerStatusBar = own.AddParamTyped(L"ViewerStatusBar", false);
    ids.LambdaTool = own.AddParamTyped(L"LambdaTool", false);
    ids.LambdaButton = own.AddParamTyped(L"LambdaButton", false);
    ids.ShowROIButtons = own.AddParamTyped(L"ShowROIButtons", true);
    ids.TopoButton = own.AddParamTyped(L"TopoButton", false);
    ids.TopoTool = own.AddParamTyped(L"TopoTool", false);
    // The same id is kept twice, in the shared record and in a member for direct use, and the next
    // line does likewise for the status button.
    m_reportId = ids.ViewerReportState = own.AddParamTyped(L"Report", reportFlag);
    m_statusButtonId = ids.StatusBarState = own.AddParamTyped(L"StatusButton", false);
    AddToggleStateParam();
}

// Takes the viewer apart from the outside in. The window goes first because it draws through the
// layouter, and the layouter goes before the preview and the decorator because it was given bare
// pointers to both. Each of the three leaves the change manager's observers before it is freed, or
// the manager would keep a dangling pointer. The null checks cover a view whose controls were
// never created.
CApp_QuantView_Viewer::~CApp_QuantView_Viewer() {
    if (m_window)
        m_window->SetViewer(nullptr);
    // The window is a child widget, but deleting it here is no double deletion: a QWidget takes
    // itself out of its parent's list when it is destroyed.
    delete m_window;
    m_window = nullptr;
    if (m_layouter)
        GetOwnChangeManager().RemoveObserver(m_layouter.get());
    m_layouter.reset();
    if (m_preview)
        GetOwnChangeManager().RemoveObserver(m_preview.get());
    m_preview.reset();
    if (m_decorator)
        GetOwnChangeManager().RemoveObserver(m_decorator.get());
    m_decorator.reset();
}

// Ties the view to the application's parameters. The channels, the two-view switch, the preview
// and the progress are not in either list, so they remain the view's own, and two views of one
// image can differ in them.
void CApp_QuantView_Viewer::BindToApplication(const SApp_QuantParamIDs& application) {
    // The whole record is kept, so a clone gets the same connections, and a clone of that clone
    // too.
    m_applicationIds = application;
    const SApp_QuantParamIDs& own = GetOwnIds();
    ConnectSubjectID(application.QuantificationDescription, own.QuantificationDescription);
    const std::pair<uint32_t, uint32_t> pairs[] = {
        {application.SourceImage, own.SourceImage},
        {application.ROI_CanCopy, own.ROI_CanCopy},
        {application.ROI_CanPaste, own.ROI_CanPaste},
        {application.ROI_IsEditable, own.ROI_IsEditable},
        {application.ROI_ROISetDesc, own.ROI_ROISetDesc},
        {application.ROI_ShapeMode, own.ROI_ShapeMode},
        {application.ROI_AllowClosedContourPasting, own.ROI_AllowClosedContourPasting},
        {application.ROI_Trigger, own.ROI_Trigger},
        {application.ViewerCoorPosition, own.ViewerCoorPosition},
        {application.QuantifyButtons, own.QuantifyButtons},
        {application.ViewerStatusBar, own.ViewerStatusBar},
        {application.LambdaTool, own.LambdaTool},
        {application.LambdaButton, own.LambdaButton},
        {application.ShowROIButtons, own.ShowROIButtons},
        {application.TopoButton, own.TopoButton},
        {application.TopoTool, own.TopoTool},
        {application.ViewerTempImageDescription, own.ViewerTempImageDescription},
    };
    // These are connected without a test for 0, unlike the optional ones below, so the application
    // is expected to have all of them.
    for (const auto& [applicationId, ownId] : pairs)
        ConnectSubjectID(applicationId, ownId);
    const std::pair<uint32_t, uint32_t> optional[] = {
        {application.ViewerReportState, m_reportId},
        {application.StatusBarState, m_statusButtonId},
        {application.ToolBarToggleState, own.ToolBarToggleState}};
    for (const auto& [applicationId, ownId] : optional)
        if (applicationId != 0)
            ConnectSubjectID(applicationId, ownId);
}

// The copy is created without the report flag and so never gets the "Add view to report" box. Its
// values are copied first and the connections made afterwards, so that connected parameters follow
// the application from then on. It observes the parent's change manager when there is one.
CApp_QuantView* CApp_QuantView_Viewer::Clone() const {
    auto* clone = new CApp_QuantView_Viewer(m_decoratorFlag, false);
    CopySubjectTo(*clone);
    clone->BindToApplication(m_applicationIds);
    if (CLSubject* parent = GetParentSubject())
        if (CLChangeManager* manager = parent->GetChangeManager())
            manager->AddObserver(clone);
    return clone;
}

QWidget* CApp_QuantView_Viewer::GetSpectrumButton() const {
    return m_spectrum;
}

// The switches for the ROI tools, the topo button and the pixel value button are read once, here,
// so a later change of them neither adds nor removes these controls. The spectrum button is
// handled differently and follows its switch at run time.
void CApp_QuantView_Viewer::CreateControls() {
    const SApp_QuantParamIDs& ids = GetOwnIds();
    const RECT panel = GetToolPanelRect(true);
    if (Read(ids.ShowROIButtons, true)) {
        m_buttons = new CApp_Quant_Buttons(GetHelpTips());
        // The positions must match the name list in CApp_Quant_Buttons::BindToParent. The fifth
        // slot has no name there and is skipped, hence the 0.
        const uint32_t roiIds[7] = {
            ids.ROI_ShapeMode, ids.ROI_IsEditable, ids.ROI_CanCopy, ids.ROI_CanPaste, 0,
            ids.ROI_Trigger,   ids.ROI_ROISetDesc};
        // Has to come before Create, because the box builds its buttons from the connected list
        // when it is created. The last 0 means that no enabled state is connected, so the box
        // keeps its own, which starts as true.
        m_buttons->BindToParent(roiIds, ids.QuantifyButtons, 0);
        m_buttons->SetFrame(true, L"Tool Buttons");
        m_buttons->setWindowTitle(QStringLiteral("Tool Buttons"));
        SetDlgCtrlID(*m_buttons, kButtonsId);
        GetOwnChangeManager().AddObserver(m_buttons);
        m_buttons->Create(this, RECT{panel.left + 5, panel.top + 5, panel.right - 5, panel.top + 205});
        // The height is read after Create, since placing the buttons may have made the box taller
        // than the 200 pixels it was given. The entry number 1 is the one event() uses to change
        // this height later.
        GetToolPanelLayout().AddControl(m_buttons, 1, 5, m_buttons->height(), kTop);
    }
    if (Read(ids.TopoTool, false))
        AddHelp(AddPanelButton(ids.TopoButton, L"Create Topo Image", CApp_Observer_Button::kToggleKind,
                               kTopoButtonId, 2, 20, 40, kTop),
                L"_QuantTopoImage");
    if (Read(ids.ViewerStatusBar, true))
        AddHelp(AddPanelButton(m_statusButtonId, L"Display Pixel Values", CApp_Observer_Button::kToggleKind,
                               kStatusButtonId, 3, 20, 40, kTop),
                L"_QuantPixelValues");
    // Created whether or not the wavelength tool is on, so that OnOwnSubjectChanged has a button
    // to show when the tool is switched on.
    m_spectrum = AddPanelButton(ids.LambdaButton, L"Save Spectrum", 0, kSpectrumButtonId, 4, 20, 40, kTop);
    AddHelp(m_spectrum, L"_QuantSaveSpectrum");
    if (m_spectrum)
        m_spectrum->setVisible(Read(ids.LambdaTool, false));
    if (m_reportFlag)
        AddReportCheckBox(m_reportId, kReportCheckId, 5);
    CreateViewArea();
}

// Builds the viewer from the inside out: decorator and preview first, then the layouter that uses
// both, and last the window that draws through the layouter. The destructor undoes this in
// reverse.
void CApp_QuantView_Viewer::CreateViewArea() {
    const SApp_QuantParamIDs& ids = GetOwnIds();
    CLChangeManager& manager = GetOwnChangeManager();
    m_decorator = std::make_unique<CApp_ViewerDecorator_ROI>(m_decoratorFlag);
    m_decorator->SetSubjects(ids.ROI_ShapeMode, ids.ROI_IsEditable, ids.ROI_CanCopy, ids.ROI_CanPaste,
                             ids.ROI_Trigger, ids.ROI_ROISetDesc);
    m_decorator->SetStateSubjects(0, ids.ROI_AllowClosedContourPasting, 0);
    manager.AddObserver(m_decorator.get());
    // The decorator and the preview are brought up to date by hand before the layouter receives
    // them, because they are registered only now and have had no notice of the values already in
    // the subject.
    m_decorator->UpdateWithoutIds();
    m_decorator->PublishROISet();
    m_preview = std::make_unique<CApp_PreView_Image>();
    m_preview->ConnectParam(ids.ViewerTempImageDescription, ids.PreViewStruct,
                            ids.ApplicationDataIsValidAndEditAllowedID);
    manager.AddObserver(m_preview.get());
    m_preview->UpdateWithoutIds();
    m_layouter = std::make_unique<CApp_ViewerLayouter_SliceAndGallery>(m_preview.get(), nullptr, nullptr);
    // PreViewStruct is the link between the two: the preview was given the same id above. The
    // zeros are places for which this view has no parameter.
    m_layouter->SetParameterIds(ids.PreViewStruct, 0, ids.ViewerChannels, ids.ViewerCoorPosition,
                                ids.ViewerShowTwoViews, ids.TempProgress, 0, 0, 0,
                                ids.ROI_DataAtMousePosition, m_statusButtonId,
                                ids.ApplicationDataIsValidAndEditAllowedID);
    m_layouter->SetExternalDecorator(m_decorator.get());
    manager.AddObserver(m_layouter.get());
    m_window = new CApp_ViewerWnd(false, false, this);
    // Named, so that the viewer a person sees can be found by what it is.
    m_window->setObjectName(QStringLiteral("QuantificationViewer"));
    m_window->MoveTo(InflatedRect(GetViewAreaRect(false), -kViewerInset, -kViewerInset));
    m_window->SetViewer(m_layouter.get());
    m_window->show();
}

void CApp_QuantView_Viewer::LayoutControls() {
    GetToolPanelLayout().Arrange(GetToolPanelRect(false));
    // A resize can arrive before the controls exist, so the window is tested first.
    if (m_window)
        m_window->MoveTo(InflatedRect(GetViewAreaRect(false), -kViewerInset, -kViewerInset));
}

void CApp_QuantView_Viewer::resizeEvent(QResizeEvent* event) {
    CApp_QuantView::resizeEvent(event);
    LayoutControls();
}

// Keeps the spectrum button in step with LambdaTool. The test is true when the two disagree:
// hidden though wanted, or shown though not wanted. isHidden tells the button's own state, whereas
// isVisible would also be false while a parent is hidden and would cause needless layouts.
void CApp_QuantView_Viewer::OnOwnSubjectChanged() {
    CApp_QuantView::OnOwnSubjectChanged();
    const bool spectrum = Read(GetOwnIds().LambdaTool, false);
    // A hidden button takes no room of the panel: the others move when it comes or goes.
    if (m_spectrum && m_spectrum->isHidden() == spectrum) {
        m_spectrum->setVisible(spectrum);
        LayoutControls();
    }
}

// Receives window messages that arrive as Qt events. The one acted on is the notice the button box
// sends after it has rebuilt itself for a new button list. Each window message is answered with 1
// and goes no further, while all other events go to the base class.
bool CApp_QuantView_Viewer::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return CApp_QuantView::event(event);
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    const NMHDR* header = ParamPointer<const NMHDR>(message.LParam());
    // The message number is compared before the header is read, because LParam points to an NMHDR
    // only for WM_NOTIFY.
    if (message.Message() == WM_NOTIFY && header && header->code == CApp_Quant_Buttons::kRebuiltNotice) {
        // QWidget::find returns null for a handle it does not know. The box the view created is
        // then used instead, and without a box the initial height stands in.
        QWidget* sender = header->hwndFrom ? QWidget::find(WId(header->hwndFrom)) : nullptr;
        if (!sender)
            sender = m_buttons;
        const int height = sender ? sender->height() : int(Height(CApp_Quant_Buttons::kInitialRect));
        // The order matters: the new height must be stored and the box shown before Arrange, or
        // the controls below would be placed for the old height. The box hid itself at the start
        // of its rebuild, and this is where it appears again.
        GetToolPanelLayout().SetEntryHeight(1, height);
        // Shown first: a hidden control takes no room of the panel.
        if (sender)
            sender->show();
        GetToolPanelLayout().Arrange(GetToolPanelRect(false));
    }
    message.SetResult(1);
    return true;
}

// The result tells whether the view takes part in the report, not whether a picture was made. Once
// the inputs are read it is true, even if the image has no size, no temporary name is to be had or
// drawing fails, and the node then gets no picture.
bool CApp_QuantView_Viewer::AddToReport(CApp_Report& report, KetraVessamo::CXML_DOMNode node) {
    const SApp_QuantParamIDs& ids = GetOwnIds();
    CLSubject& own = GetOwnSubject();
    bool add = false;
    if (!own.GetValue(m_reportId, add) || !add)
        return false;
    SImageDescription image;
    CLSubject channels(true);
    CLSubject position(true);
    SROISetDescription roiSet;
    CLSubject rois(true);
    if (!own.GetValue(ids.ViewerTempImageDescription, image) || !own.GetValue(ids.ViewerChannels, channels) ||
        !own.GetValue(ids.ViewerCoorPosition, position) || !own.GetValue(ids.ROI_ROISetDesc, roiSet) ||
        !GetROISetById(roiSet.id, rois))
        return false;
    CApp_DrawImage painter;
    painter.Set(image.firstReference, channels, position, rois);
    int width = 0;
    int height = 0;
    CString temporary;
    if (!painter.GetDrawSize(width, height) || !report.GetTempFileName(temporary))
        return true;
    CApp_BitmapDraw surface;
    // The white fill is the ground for whatever the painter leaves uncovered, as JPEG has no
    // transparency.
    QImage* picture = surface.Create(width, height, RGB(255, 255, 255));
    // The writer links the picture under a name of its own, so no file in the report's folder is replaced.
    if (picture && painter.Draw(*picture, QRect(0, 0, width, height)) && surface.SaveAsJPEG(temporary))
        report.AddImageLink(node, CApp_Report::kImages, CString(), temporary, kPictureName,
                            L"Quantification Image");
    surface.Release();
    return true;
}
