/*
 * Runs the physiology wizard's window: it registers itself under its class name, installs the
 * validator, builds the basic and the advanced page, and reacts to changes in the wizard's own
 * parameters. Those parameters are the shared state: forms, validator, observers and this window
 * refer to them through the ids the validator hands out, so nothing that calls Id() may run before
 * InstallValidator. A change arrives in OnOwnSubjectChanged, which carries out a pending command
 * and then opens or follows the chart window. The timer feeds the same path by raising a counter
 * parameter. ReleaseWizard takes the observers, the validator and the overlay down again.
 */
#include "Applications/physiology/App_Application_Physiology.h"

#include "Applications/bleachwizards/App_PhysiologyInstrument.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/core/App_PreViewManager.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/physiology/App_FormView_Physio_Config_Simple.h"
#include "automation/reports/App_Report.h"
#include "commands/core/MainWindow.h"
#include "foundation/gui/DocumentArea.h"
#include "imagemodel/NDLUTAttachment.h"
#include "viewer/appviewer/App_ROI_Buttons.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "viewer/appviewer/App_ViewerLayouter_SliceAndGallery.h"
#include "viewer/appviewer/App_Viewer_Control.h"
#include "workspace/core/PanelPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

using E = SPhysiologyParamIds;
using SBarButton = CApp_Application_BleachWizard::SBarButton;

// The lambda runs during static initialisation, so the creator is registered as a side effect of
// this constant being initialised; no explicit call is needed.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_Physiology", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_Physiology::SAppDescription>(treeId);
        });
    return true;
}();

constexpr const wchar_t* kPageKey = L"__Physio_Set";
// The scan settings the operator changes from the wizard.
constexpr SBarButton kScanButtons[] = {{35028, L"_BUTTON_Speed", L"Speed"},
                                       {35026, L"_BUTTON_Format", L"Format"},
                                       {35033, L"_BUTTON_Zoom", L"Zoom"},
                                       {35108, L"_BUTTON_LineAverage", L"Line Avg"},
                                       {35005, L"_BUTTON_FrameAverage", L"Frame Avg"},
                                       {35007, L"_BUTTON_IPS", L"IPS"},
                                       {35003, L"_BUTTON_Conti", L"Conti"},
                                       {35004, L"_BUTTON_Panning", L"Panning"},
                                       {35074, L"_BUTTON_ZoomIn", L"Zoom In"}};
constexpr uint32_t kTicksPerTimeUpdate = 3;
constexpr const wchar_t* kReportPicture = L"QuantImgage.jpg";

} // namespace

CApp_Application* CApp_Application_Physiology::SAppDescription::CreateApplication() const {
    return new CApp_Application_Physiology(*this);
}

CApp_Application_Physiology::CApp_Application_Physiology(const SApplicationDescription& description)
    : CApp_Application_BleachWizard(description) {
    SetViewOptions(SWizardViewOptions{false, 1});
}

CApp_Application_Physiology::~CApp_Application_Physiology() {
    // The release has to start here: once a base class destructor runs, a virtual call no longer
    // reaches this class's ReleaseWizard and the members it works on are gone.
    ReleaseOnce();
}

// Has to cope with a wizard that never got through OnApplicationHook, when the event monitor, job
// observer and decorator are still null.
void CApp_Application_Physiology::ReleaseWizard() {
    // Deleting null does nothing, and the QPointer clears itself if the dialog was destroyed
    // earlier, so the dialog is not deleted twice.
    delete m_eventMonitor.data();
    m_jobObserver.reset();
    // The change manager holds a plain pointer to the decorator, so it is unregistered here,
    // before the reset below destroys it.
    if (m_roiDecorator)
        GetOwnChangeManager().RemoveObserver(m_roiDecorator.get());
    CloseWizard(m_validator);
    m_roiDecorator.reset();
    // An instrument panel the person opened on the page stays for him to close: its views follow the
    // scanner back from the job's virtual setting on their own.
}

bool CApp_Application_Physiology::InstallValidator(SWizardCommonIds& ids) {
    m_validator = std::make_unique<CApp_Validator_Physiology>();
    return InstallWizardValidator(*m_validator, ids);
}

// Returns false, with none of the observers below created, if the base class hook fails or there
// is no validator to supply ids.
bool CApp_Application_Physiology::OnApplicationHook() {
    if (!CApp_Application_BleachWizard::OnApplicationHook() || !m_validator)
        return false;
    if (CApp_ApplicationManager* manager = GetManager())
        manager->PostFrameNotice(kSettingsPanelId, kSettingsPanelClose);
    // CreatePages passes this pointer on to the viewer, so the decorator must exist by then for
    // the viewer to get its region overlay.
    m_roiDecorator = MakeWizardRoiDecorator(GetCommonIds(), GetOwnChangeManager());
    m_jobObserver = std::make_unique<CApp_PhysiologyJobObserver>();
    // The ids are set before the observer is added, so no notification can find it without them.
    m_jobObserver->SetIds(Id(E::ePhysiologyJobInfo), Id(E::ePhysioScanMode));
    GetOwnChangeManager().AddObserver(m_jobObserver.get());
    m_eventMonitor = new CEventListDialogDlg(this);
    m_eventMonitor->Connect(Id(E::eExperimentActionDescription), Id(E::eShowEventsView));
    GetOwnChangeManager().AddObserver(m_eventMonitor);
    // Set last: until then OnTimerTick neither counts nor writes parameters.
    m_started = true;
    return true;
}

bool CApp_Application_Physiology::CreatePages() {
    if (!m_validator)
        return false;
    const uint32_t pageIds[] = {m_validator->GetPageId(ePhysioUserModeBasic),
                                m_validator->GetPageId(ePhysioUserModeAdvanced)};
    // Both steps are described by the caption of the same help entry.
    CString caption;
    CString text;
    // Without a manager or a help entry the caption is emptied, and both pages go on with a blank
    // description rather than failing.
    if (const CApp_ApplicationManager* manager = GetManager();
        !manager || !manager->GetContextHelpText(kPageKey, caption, text))
        caption.Empty();
    // Both steps show the viewer beside their forms.
    for (const uint32_t pageId : pageIds) {
        GetDescriptions()[pageId].text = caption;
        GetDescriptions()[pageId].preview = true;
    }
    CApp_PageWnd* basic = AddPage(pageIds[0]);
    m_simple = new CApp_FormView_Physio_Config_Simple(&GetHelpTipMap());
    // The ids are matched by position, not by name, so their order must follow the form's id
    // structure. The advanced form's list differs: it has eJobs in fourth place and ends with
    // eROIShowMode instead of ePhysiologyJobInfo.
    m_simple->SetIds({Id(E::eDoCommand), Id(E::eShowChartView), Id(E::eShowEventsView),
                      Id(E::eActiveSettingID), Id(E::eScanningSettingID), Id(E::ePhysioScanMode),
                      Id(E::eEndFrameNr), Id(E::eEndTime), Id(E::eUserMode), Id(E::ePhysiologyJobInfo)});
    m_simple->SetLiveSource(LiveSource());
    PlaceForm(*basic, m_simple.data());
    AddRoiButtons(*basic, new CApp_ROI_Buttons(true, &GetHelpTipMap()));
    CreateButtonBar(*basic, kScanButtons);
    CApp_PageWnd* advanced = AddPage(pageIds[1]);
    m_advanced = new CApp_FormView_Physio_Config_Advanced(&GetHelpTipMap());
    m_advanced->SetIds({Id(E::eDoCommand), Id(E::eShowChartView), Id(E::eShowEventsView), Id(E::eJobs),
                        Id(E::eActiveSettingID), Id(E::eScanningSettingID), Id(E::ePhysioScanMode),
                        Id(E::eEndFrameNr), Id(E::eEndTime), Id(E::eUserMode), Id(E::eROIShowMode)});
    m_advanced->SetLiveSource(LiveSource());
    PlaceForm(*advanced, m_advanced.data());
    AddRoiButtons(*advanced, new CApp_ROI_Buttons(true, &GetHelpTipMap()));
    CreateButtonBar(*advanced, kScanButtons);
    AddPreview(Id(E::eViewerImageDescription), L"View", CNDLUTAttachment(), false, m_roiDecorator.get());
    return true;
}

// The page container comes first, then the control of each preview that is a slice-and-gallery
// viewer; other viewers, and those without a control, are skipped.
std::vector<QWidget*> CApp_Application_Physiology::GetControlsWindows() const {
    std::vector<QWidget*> controls{GetPageContainer()};
    if (const CApp_PreViewManager* previews = GetPreviewManager())
        for (const CApp_PreViewManager::SEntry& entry : previews->GetEntries())
            if (const auto* viewer = dynamic_cast<const CApp_ViewerLayouter_SliceAndGallery*>(entry.viewer);
                viewer != nullptr && viewer->GetViewerControl() != nullptr)
                controls.push_back(viewer->GetViewerControl());
    return controls;
}

CPhysioLiveCountThread::Source CApp_Application_Physiology::LiveSource() {
    // The instrument is created once per LiveSource call and kept in the closure, so each form
    // reads through its own. The closure does not capture the window. It returns false, leaving
    // the frame count untouched, when there is no instrument or no elapsed time.
    return [instrument = CApp_PhysiologyInstrument::Create()](CPhysioLiveCountThread::SReading& reading) {
        if (!instrument || !instrument->GetElapsedScanTime(reading.seconds))
            return false;
        reading.frames = instrument->GetPhysiologyFrameCount(reading.lastFrameEnd);
        return true;
    };
}

void CApp_Application_Physiology::OnOwnSubjectChanged() {
    CApp_Application_Wizard::OnOwnSubjectChanged();
    if (!m_validator)
        return;
    // The validator and the scan control have acted on their commands; what is left runs once here.
    if (const auto command = TakeCommand<EPhysiology_Command>(Id(E::eDoCommand)); command != ePhysioCmdNone) {
        if (command == ePhysioCmdReport)
            WriteReport();
        // Reached after any command, not just the report.
        GetOwnChangeManager().Update();
    }
    // Runs on changes without a command too, since the chart switch is a parameter of its own.
    FollowChartSwitch();
}

void CApp_Application_Physiology::FollowChartSwitch() {
    // Noted before the switch is followed, so that only a chart created by this very call is
    // placed; one already open keeps its position.
    const bool existed = GetGraphWindow() != nullptr;
    SGraphWindow chart;
    chart.title = kChartTitle;
    chart.ids.QuantificationDescription = Id(E::eQuantificationDescription);
    chart.ids.ScaleParam = Id(E::eScaleParam);
    chart.ids.LUTOptions = Id(E::eGraphLUTOptionID);
    chart.ids.ExperimentActionDescription = Id(E::eExperimentActionDescription);
    FollowGraphSwitch(Id(E::eShowChartView), chart);
    CApp_QuantFrameWnd* window = GetGraphWindow();
    if (existed || !window)
        return;
    PlaceChart(window);
}

void CApp_Application_Physiology::PlaceChart(CApp_QuantFrameWnd* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The screen's right half, from the document area's top down, below the main window's bars.
    const QRect available = screen->availableGeometry();
    // With an odd width the spare pixel goes to the right half: 1921 wide from 0 gives a half of
    // 960, and the chart starts at 960 and is 961 wide.
    const int half = available.width() / 2;
    const QRect rightHalf(available.left() + half, DocumentAreaOnScreen().top(), available.width() - half,
                          kChartHeight);
    const QWidget* main = GetMainWnd();
    // With no visible main window there is nothing to keep clear of, so the right half is used as
    // it is and m_chartPlaced is not updated.
    if (main == nullptr || !main->isVisible()) {
        window->setGeometry(rightHalf);
        return;
    }
    // Whole in sight, in the main window or else on the screen beside it, clear of the page's forms and
    // viewer where the room allows, as of the main window's bars and the active image window's buttons.
    std::vector<QRect> page;
    // Converts to screen coordinates, the ones the chart is placed in.
    const auto keep = [&page](const QWidget& window, const QRect& area) {
        page.emplace_back(window.mapToGlobal(area.topLeft()), area.size());
    };
    // The part's right and bottom are exclusive, while a QRect built from two points includes
    // both, hence the minus one: left 10 and right 110 give a width of 100.
    for (const SPagePart& part : GetPageParts())
        if (part.window->isVisible())
            keep(*part.window, QRect(QPoint(part.area.left, part.area.top),
                                     QPoint(part.area.right - 1, part.area.bottom - 1)));
    if (const CApp_PreViewManager* viewer = GetPreviewManager(); viewer != nullptr && viewer->isVisible())
        keep(*viewer, viewer->rect());
    // The place is sought for the window with its frame, but resize() takes the size without it.
    // With margins of 16 by 39, the least size of 500 by 400 is asked for as 516 by 439, and the
    // margins come off again before resizing.
    const QSize margins = window->frameGeometry().size() - window->size();
    const QRect placed = ToolWindowPlace(QRect(rightHalf.topLeft(), rightHalf.size() + margins),
                                         kLeastChart + margins, *main, page);
    window->move(placed.topLeft());
    window->resize(placed.size() - margins);
    // Stored without the frame, as resizeEvent compares it with geometry(); a stored frame
    // rectangle would not match.
    m_chartPlaced = window->geometry();
}

void CApp_Application_Physiology::resizeEvent(QResizeEvent* event) {
    CApp_Application_BleachWizard::resizeEvent(event);
    // A chart still where it was placed follows a main window that shrinks away from under it, rather
    // than stick out past its edge; one the person moved stays where he put it.
    CApp_QuantFrameWnd* chart = GetGraphWindow();
    const QWidget* main = GetMainWnd();
    if (chart == nullptr || main == nullptr || !chart->isVisible() || chart->geometry() != m_chartPlaced)
        return;
    const QRect frame = main->frameGeometry(), chartFrame = chart->frameGeometry();
    // Only a chart straddling the main window's edge is placed anew. With a main window from 0 to
    // 1200, a chart from 700 to 1300 moves, while one wholly inside, or wholly outside on another
    // screen, stays.
    if (frame.intersects(chartFrame) && !frame.contains(chartFrame))
        PlaceChart(chart);
}

void CApp_Application_Physiology::WriteReport() {
    const auto write = [this](CApp_Report& report, KetraVessamo::CXML_DOMNode& brief) {
        SImageDescription shown;
        // The checks run left to right: the image description must have been read before its first
        // reference is used to add the picture. If any step fails, the chart is not added either.
        if (!brief.HasValidNode() || !GetOwnSubject().GetValue(Id(E::eViewerImageDescription), shown) ||
            !AddImageToReport(report, brief, LONG(shown.firstReference), L"The Image", kReportPicture))
            return false;
        AddChartToReport(report, brief);
        return true;
    };
    RunReport({.check = [] { return true; }, .write = write, .neverOverwrite = true});
}

void CApp_Application_Physiology::OnTimerTick() {
    CApp_Application_BleachWizard::OnTimerTick();
    // Ticks count only once the wizard has started: the first and second return here, the third
    // goes on.
    if (!m_validator || !m_started || ++m_ticks < kTicksPerTimeUpdate)
        return;
    // Reset even while the automatic update is off, so after it is switched on the first update
    // comes within three ticks.
    m_ticks = 0;
    bool autoUpdate = false;
    if (!GetOwnSubject().GetValue(Id(E::eAutoTimeUpdate), autoUpdate) || !autoUpdate)
        return;
    // Stays 0 if no counter can be read, so the first value written is then 1.
    DWORD counter = 0;
    GetOwnSubject().GetValue(Id(E::eAutoTimeUpdateCounter), counter);
    GetOwnSubject().SetValue(Id(E::eAutoTimeUpdateCounter), counter + 1);
    GetOwnChangeManager().Update();
}
