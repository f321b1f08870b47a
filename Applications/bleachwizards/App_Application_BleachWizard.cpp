/*
 * Carries what the bleach wizards have in common: access to the scanner, one floating graph
 * window, the pages with their button bars, the XML reports and the saving of configurations.
 * Values travel through the wizard's own subject under numeric ids that the derived wizard passes
 * in, so the methods here hold little state beyond the scanner, the graph window and its switch. A
 * report runs as a check, a choice of file, a write and a save, and stops at the first step that
 * fails. The settings changed on the scanner are put back by separate methods that the wizard has
 * to call. The free functions serve dialogs and decorators without needing a wizard object.
 */
#include "Applications/bleachwizards/App_Application_BleachWizard.h"

#include "Applications/bleachwizards/App_WizSubValidator_Bleach.h"
#include "Applications/bleachwizards/FrapMeasurementTags.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantSettings.h"
#include "Applications/core/ResourceManager.h"
#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "Applications/quantification/gui/App_QuantView_Graph.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "automation/reports/App_Report.h"
#include "controls/Button.h"
#include "dialogs/TextDialogs.h"
#include "foundation/LSubject.h"
#include "foundation/SystemUtilities.h"
#include "foundation/gui/DocumentArea.h"
#include "foundation/gui/HyperlinkStatic.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "panels/ips/IPSLaserControlView.h"
#include "platform/DialogHook.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "workspace/core/ButtonPool.h"
#include "workspace/core/DescriptorControl.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <typeinfo>

namespace {

// Used for buttons that the button pool does not know; own buttons take the default size of
// CLButton instead.
constexpr SIZE kButtonSize{48, 48};
constexpr UINT kLaserViewId = 40;
constexpr int kGraphFrameId = 0;

// A name that stays one entry inside its folder.
bool IsPlainName(const CString& name) {
    // The test for ".." looks anywhere in the text, so "a..b" is refused as well as "..", while
    // "a.b" passes. SaveWizardConfiguration relies on this, because it uses the name both as a
    // folder and as the stem of a file.
    const std::wstring text = name.GetString();
    if (text.empty() || text == L"." || text.find(L"..") != std::wstring::npos)
        return false;
    return std::none_of(text.begin(), text.end(),
                        [](wchar_t c) { return c == L'/' || c == L'\\' || std::iswcntrl(wint_t(c)); });
}

// Compares character by character, so names whose upper and lower case forms differ in length do
// not match. The sizes must be compared first: std::equal takes only the start of b and would read
// past its end if b were shorter.
bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(wint_t(x)) == std::towlower(wint_t(y));
           });
}

// The entry of the folder named like the name, letter case aside; empty when there is none.
std::filesystem::path FindIgnoringCase(const std::filesystem::path& folder, const std::wstring& name) {
    // With the error code the iterator does not throw for a folder that is missing or cannot be
    // read; it equals the end iterator, the loop body never runs and the caller gets the empty
    // path.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (SameIgnoringCase(entry.path().filename().wstring(), name))
            return entry.path();
    // An empty path means "not found", which callers test with empty() before they build a new
    // path.
    return {};
}

} // namespace

// Asks only while a scan is running; without a scanner or a scan the wizard may open at once. Any
// answer but the first button refuses. The scan itself is not stopped here, the method only
// returns the user's consent.
bool CApp_Application_BleachWizard::SAppDescription::MayOpen(const CString& name) const {
    const std::shared_ptr<CApp_WizardInstrument> scanner = CApp_WizardInstrument::Create();
    if (!scanner || !scanner->IsScanRunning())
        return true;
    using Style = SMessageBoxStyle;
    return ShowMessageBox(
               (L"A scan is running.\n\nStop it and open " + name + L"?").GetString(), name.GetString(),
               Style::kButtonsOkCancel | Style::kIconQuestion | Style::kHighlight) == kMessageBoxFirstButton;
}

// Remembers the scanner's timing error setting before the wizard changes anything, so that
// GiveScannerBack can restore that value rather than a fixed one. The scanner may be null, which
// is why the methods below test it before each use.
CApp_Application_BleachWizard::CApp_Application_BleachWizard(const SApplicationDescription& description)
    : CApp_Application_Wizard(description), m_scanner(CApp_WizardInstrument::Create()) {
    if (m_scanner)
        m_timingErrorAtOpening = m_scanner->IsTimingErrorEnabled();
}

// The decorator gets its subject ids before it is registered as an observer, so a change reported
// to it finds them set. The change manager receives a bare pointer, while ownership goes to the
// caller with the returned pointer.
std::unique_ptr<CApp_ViewerDecorator_ROI> MakeWizardRoiDecorator(const SWizardCommonIds& ids,
                                                                 CLChangeManager& changes) {
    using C = SWizardCommonIds;
    auto decorator = std::make_unique<CApp_ViewerDecorator_ROI>();
    decorator->SetSubjects(ids[C::eROIShapeMode], ids[C::eROIIsEditable], ids[C::eROICanCopy],
                           ids[C::eROICanPaste], ids[C::eROITrigger], ids[C::eROISetDesc]);
    changes.AddObserver(decorator.get());
    decorator->UpdateWithoutIds();
    decorator->PublishROISet();
    return decorator;
}

CApp_Application_BleachWizard::~CApp_Application_BleachWizard() {
    DestroyGraphWindow();
}

// Does nothing when no window is open, so it can be called again. The registration is detached
// before the frame is deleted, as the wizard itself may already be in its destructor.
void CApp_Application_BleachWizard::DestroyGraphWindow() {
    if (!m_graphFrame)
        return;
    m_graphFrame->DetachRegistration();
    delete m_graphFrame.data();
}

// Turns the scanner's active image into an experiment image of the given kind: it writes the kind,
// a fresh measurement id and role 1, then the numbers of pre-bleach and bleach frames taken from
// the wizard's subject. Nothing happens without a scanner or a valid active image.
void CApp_Application_BleachWizard::MakeExperimentImage(const CString& kind, uint32_t preBleachFramesId,
                                                        uint32_t bleachFramesId) {
    static constexpr const wchar_t* kCaption = L"Make FRAP Image";
    CNDMultiDimImage* image = m_scanner ? m_scanner->GetActiveImage() : nullptr;
    if (image == nullptr || !CImageAnalyser(image).IsImageValid())
        return;
    CNDImageDescription& description = *image->GetDescription();
    // An image that already belongs to an experiment may be overwritten only if it has the same
    // kind and role 1, and then only after the user agrees. An image of the same kind with role 2,
    // for instance, is refused just like one of another kind.
    if (description.FindExperimentInformation() != nullptr) {
        CString name;
        CString text;
        DWORD id = 0;
        if (!description.GetExperimentInformation(name, text, id) || name != kind || id != 1) {
            ShowMessageBox((L"Cannot transform image to a " + kind +
                            L" image.\n\nImage bas allready a experiment description")
                               .GetString(),
                           kCaption, 0x900);
            return;
        }
        if (ShowMessageBox(
                (L"This image is allready a " + kind + L" Image.\n\nDo you want to overwrite the parameters?")
                    .GetString(),
                kCaption, 0x884) != kMessageBoxFirstButton)
            return;
        // The old records go before new ones are written, so that no entry of the earlier
        // experiment stays beside them.
        description.GetScannerSetting()->RemoveExperimentRecords();
    }
    // A new id is made even when an existing experiment is overwritten, so the image no longer
    // shares its measurement id with images of the earlier measurement.
    CString measurementId;
    CreateUniqueID(measurementId);
    description.SetExperimentInformation(kind, measurementId, 1);
    int32_t preBleach = 0;
    int32_t bleach = 0;
    GetOwnSubject().GetValue(preBleachFramesId, preBleach);
    GetOwnSubject().GetValue(bleachFramesId, bleach);
    FrapMeasurementTags::SetCount(image, FrapMeasurementTags::kPreBleachFrames, preBleach);
    FrapMeasurementTags::SetCount(image, FrapMeasurementTags::kBleachFrames, bleach);
}

// The window is made when the switch is first on and from then on only shown or hidden, which
// keeps its contents. A switch that is off creates nothing.
void CApp_Application_BleachWizard::FollowGraphSwitch(uint32_t switchId, const SGraphWindow& window) {
    bool show = false;
    GetOwnSubject().GetValue(switchId, show);
    // Stored before any return, because UnregisterFloatingWnd needs the id to turn the same switch
    // off when the window goes away. The value 0 stands for "no switch followed yet".
    m_graphSwitchId = switchId;
    if (m_graphFrame) {
        m_graphFrame->setVisible(show);
        return;
    }
    if (!show)
        return;
    auto* view = new CApp_QuantView_Graph(true, window.showROIs);
    // The view is bound to the wizard's ids before the frame opens around it.
    view->BindToApplication(window.ids);
    const RECT place = GraphPlace(window.size);
    m_graphFrame = CApp_QuantFrameWnd::Open(this, kGraphFrameId, window.title,
                                            SIZE{place.right - place.left, place.bottom - place.top}, view,
                                            GetOwnChangeManager(), POINT{place.left, place.top});
}

// Returns the place of the graph window relative to the document area: right of the visible page
// parts and, where possible, below the document windows. Without visible pages it is the wanted
// size at the origin.
RECT CApp_Application_BleachWizard::GraphPlace(SIZE size) const {
    const QWidget* pages = GetPageContainer();
    if (pages == nullptr || !pages->isVisible())
        return RECT{0, 0, size.cx, size.cy};
    // The tool panel and the charts beside it stay readable down to this size.
    constexpr int kNarrowest = 500;
    constexpr int kLowest = 400;
    // All positions are taken in screen coordinates and reduced by the area's corner, so
    // pageRight, left and top count from that corner and stay valid on a second monitor.
    const QRect area = DocumentAreaOnScreen();
    int pageRight = 0;
    for (const SPagePart& part : GetPageParts())
        if (part.window->isVisible())
            pageRight =
                std::max(pageRight, part.window->mapToGlobal(QPoint(part.area.right, 0)).x() - area.left());
    // In an area 1920 wide with pages up to 400, a wanted width of 800 fits and starts at 400. In
    // an area 800 wide only 400 remain, so the width is raised to 500 and the next line moves the
    // left edge back to 300, over the pages but inside the area.
    const int width = std::max<int>(std::min<int>(size.cx, area.width() - pageRight), kNarrowest);
    const int left = std::max(0, std::min(pageRight, area.width() - width));
    const int pageTop = std::max(0, pages->mapToGlobal(QPoint(0, 0)).y() - area.top());
    // Below the document windows beside the page, such as the series the curves come from, where the
    // area leaves room for it there.
    const QRect column(area.left() + left, area.top() + pageTop, width, area.bottom() - area.top() - pageTop);
    // Starts at the top of the pages, so without a document window in the column the graph begins
    // level with them. The 1 is added because QRect::bottom() is the last row inside the
    // rectangle, not the first one below.
    int belowWindows = pageTop;
    for (const QRect& window : DocumentWindowsOnScreen())
        if (window.intersects(column))
            belowWindows = std::max(belowWindows, window.bottom() + 1 - area.top());
    // With an area 1040 high and windows ending at 540, 500 remain and the graph goes below them,
    // a wanted height of 600 being cut to 500. With windows ending at 700 only 340 remain, so it
    // starts at the page top and covers them.
    const int top = area.height() - belowWindows >= kLowest ? belowWindows : pageTop;
    const int height = std::max<int>(std::min<int>(size.cy, area.height() - top), kLowest);
    return RECT{left, top, left + width, top + height};
}

// The id is ignored because the wizard has a single graph window. The pointer is cleared before
// the switch changes: should the update lead back to FollowGraphSwitch, it finds no window and a
// switch that is off, and returns. The next switching on then builds a new window.
void CApp_Application_BleachWizard::UnregisterFloatingWnd(int) {
    m_graphFrame = nullptr;
    if (m_graphSwitchId != 0 && GetOwnSubject().SetValue(m_graphSwitchId, false))
        GetOwnChangeManager().Update();
}

// The step id becomes the page id, and CreateButtonBar uses that id again to find the page's
// descriptions, so both must stay the same number.
CApp_PageWnd* CApp_Application_BleachWizard::AddPage(uint32_t stepId) {
    auto* page = new CApp_PageWnd(int(stepId));
    GetPageContainer()->AddPage(page);
    return page;
}

std::span<const CApp_Application_BleachWizard::SBarButton> CApp_Application_BleachWizard::RegionButtons() {
    // The array has to be static: the returned span only points to it and would dangle otherwise.
    static constexpr SBarButton kRegionButtons[] = {{35062, L"_BUTTON_Rect", L"Rect"},
                                                    {35063, L"_BUTTON_Ellipse", L"Ellipse"},
                                                    {35064, L"_BUTTON_Polygon", L"Polygon"},
                                                    {35065, L"_BUTTON_Clear", L"Clear"},
                                                    {35095, L"_BUTTON_ROISelect", L"Select"}};
    return kRegionButtons;
}

// Chooses between three kinds of button: an own button with the default size and the common own
// picture, a command button if the pool knows the command, and otherwise a standard button of
// fixed size with the pool's picture for that id.
void CApp_Application_BleachWizard::AddBarButton(CApp_Button_Container_List& bar, const SBarButton& button) {
    const auto mode =
        button.newRow ? CApp_Button_Container_List::eNewRowWithGap : CApp_Button_Container_List::eSameRow;
    if (button.own) {
        int32_t width = 0;
        int32_t height = 0;
        CLButton::GetDefaultSize(0, width, height);
        auto own = CApp_Button_Container::MakeStandardButton(button.commandId, SIZE{width, height},
                                                             button.caption, kOwnButtonPicture, true);
        bar.AddItem(std::move(own), button.helpKey, mode);
        return;
    }
    // The descriptor exists only to ask the pool about the id; it is not put on the bar.
    CDescriptorControl probe;
    probe.SetCommandId(button.commandId);
    if (probe.IsKnownToButtonPool())
        bar.AddCommandButton(button.commandId, button.helpKey, mode);
    else
        bar.AddItem(CApp_Button_Container::MakeStandardButton(
                        button.commandId, kButtonSize, button.caption,
                        CButtonPool::PictureOf(button.commandId),
                        CApp_Button_Container::LatchesOnItsButton(button.commandId)),
                    button.helpKey, mode);
}

// Fills the bar from both lists in order, the further buttons following the first ones, and enters
// the hints in the description of the page.
CApp_Button_Container_List*
CApp_Application_BleachWizard::CreateButtonBar(CApp_PageWnd& page, std::span<const SBarButton> buttons,
                                               std::span<const SBarButton> further) {
    auto* bar = new CApp_Button_Container_List(this, &GetHelpTipMap());
    bar->SetStatusId(GetCommonIds()[SWizardCommonIds::eGlobalButtonStatus]);
    GetOwnChangeManager().AddObserver(bar);
    // The height of 100 is provisional; the final one follows from the buttons once they are in
    // place.
    bar->Create(&page, RECT{0, 0, GetFormWidth(), 100});
    CApp_Wiz_UI_DescriptionMap::SDescription& description = GetDescriptions()[uint32_t(page.GetPageId())];
    for (const std::span<const SBarButton> part : {buttons, further})
        for (const SBarButton& button : part) {
            // A command id of 0 marks an entry that is no button: it only adds the hint text of
            // its help key.
            if (button.commandId == 0)
                AddButtonHint(*bar, description, button.helpKey);
            else
                AddBarButton(*bar, button);
        }
    bar->LineUpColumns();
    // The bar is as tall as its lowest button: an own button is taller than the command buttons beside it.
    int bottom = 0;
    for (const auto& [item, name] : bar->GetButtons())
        bottom = std::max(bottom, int(item->GetRect().bottom));
    // Five units are left below the lowest button; a bar without buttons would therefore be placed
    // with a height of 5.
    page.Place(bar, GetFormWidth(), bottom + 5, false, false);
    bar->show();
    return bar;
}

CIPSLaserControlView* CApp_Application_BleachWizard::AddLaserView(CApp_PageWnd& page, uint32_t pageId,
                                                                  const CString& hintKey) {
    auto* laser = new CIPSLaserControlView;
    laser->SetBackgroundColor(RGB(240, 240, 240));
    laser->Create(RECT{0, 0, GetFormWidth(), CIPSLaserControlView::kHeight}, &page, kLaserViewId);
    // The view needs a certain width for its controls, so it may become wider than the form but
    // never narrower.
    laser->resize(std::max(laser->GetRequiredWidth(), GetFormWidth()), CIPSLaserControlView::kHeight);
    page.AddWindow(laser);
    AddWindowHint(laser, GetDescriptions()[pageId], hintKey);
    return laser;
}

CApp_FormViewCheckBox* CApp_Application_BleachWizard::AddCheckBox(CApp_PageWnd& page, uint32_t valueId,
                                                                  uint32_t enableId,
                                                                  const CString& labelKey) {
    auto* box = new CApp_FormViewCheckBox(false, false, &GetHelpTipMap());
    CApp_FormViewCheckBox::SInitInfo info;
    info.valueId = valueId;
    info.enableId = enableId;
    info.checkBoxHelpKey = labelKey;
    box->SetInitInfo(info);
    return PlaceForm(page, box);
}

// Pairs the help keys with the pages by position and stops at the end of the shorter list. The
// text is assigned even when the manager is missing, which then clears the page's text. The
// caption is fetched only because the call returns both.
void CApp_Application_BleachWizard::DescribePages(std::span<const wchar_t* const> keys,
                                                  std::span<const uint32_t> pageIds) {
    for (size_t step = 0; step < keys.size() && step < pageIds.size(); ++step) {
        CString caption;
        CString text;
        if (const CApp_ApplicationManager* manager = GetManager())
            manager->GetContextHelpText(keys[step], caption, text);
        GetDescriptions()[pageIds[step]].text = text;
    }
}

// Sets offline mode before the step, so that whoever reacts to the new step already finds the mode
// in force. Only the values are set here; the change manager's Update is not called.
void CApp_Application_BleachWizard::EvaluateOffline(uint32_t offlineModeId, uint32_t evaluationStep) {
    GetOwnSubject().SetValue(offlineModeId, true);
    GetOwnSubject().SetValue(GetCommonIds()[SWizardCommonIds::eStepID], evaluationStep);
}

// Switches off a scanner setting that GiveMinimizeBack switches on again; the two belong together.
void CApp_Application_BleachWizard::TakeScanner() {
    if (m_scanner)
        IgnoringScannerErrors([this] { m_scanner->SetTMinimize(false); });
}

void CApp_Application_BleachWizard::GiveMinimizeBack() {
    if (m_scanner)
        IgnoringScannerErrors([this] { m_scanner->SetTMinimize(true); });
}

// Returns the application mode to 0 and restores the timing error setting read in the constructor.
// The minimize setting is not part of this and needs GiveMinimizeBack.
void CApp_Application_BleachWizard::GiveScannerBack() {
    if (m_scanner)
        IgnoringScannerErrors([this] {
            m_scanner->SetApplicationMode(0);
            m_scanner->EnableTimingError(m_timingErrorAtOpening);
        });
}

// Draws the image as the viewer shows it, with the current channels, position and regions. If one
// of these values or the region set itself is not available, it returns false before anything is
// added to the report.
bool CApp_Application_BleachWizard::AddImageToReport(CApp_Report& report,
                                                     const KetraVessamo::CXML_DOMNode& brief, LONG handle,
                                                     const CString& title, const CString& pictureName) {
    const SWizardCommonIds& c = GetCommonIds();
    CLSubject channels(true);
    CLSubject position(true);
    TCApp_ResourceManager<CApp_ROISet>::SResourceDescription roiSet;
    if (!GetOwnSubject().GetValue(c[SWizardCommonIds::eViewerChannels], channels) ||
        !GetOwnSubject().GetValue(c[SWizardCommonIds::eViewerCoorPosition], position) ||
        !GetOwnSubject().GetValue(c[SWizardCommonIds::eROISetDesc], roiSet))
        return false;
    const CApp_ROISet* set = GetROISetManager().GetObject(roiSet.id);
    if (!set)
        return false;
    return CApp_ReportEntry(&report, brief)
        .AddDrawnImage(handle, channels, position, set->GetSubject(), CString(), title, pictureName);
}

// An id of 0 in the description means that no table exists yet; the method then returns false and
// leaves the brief as it was.
bool CApp_Application_BleachWizard::AddStatisticToReport(KetraVessamo::CXML_DOMNode& brief,
                                                         uint32_t statisticId) {
    TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription description;
    CApp_TableManager* tables = CApp_TableManager::GetInstance();
    if (!tables || !GetOwnSubject().GetValue(statisticId, description) || description.id == 0)
        return false;
    const CApp_QuantTable* table = tables->GetObject(description.id);
    return table && table->CopyTo(brief);
}

// Takes the chart from the graph window, so there is none if the window was never opened or has
// been closed. A window that is merely hidden by its switch still delivers its chart.
bool CApp_Application_BleachWizard::AddChartToReport(CApp_Report& report,
                                                     const KetraVessamo::CXML_DOMNode& brief) {
    auto* view = m_graphFrame ? dynamic_cast<CApp_QuantView*>(m_graphFrame->GetChildWindow()) : nullptr;
    return view && view->AddToReport(report, brief);
}

// Supplies RunReport with the check and write steps for a report on one experiment image. The
// caller's function adds its validator part only when that image was found.
void CApp_Application_BleachWizard::BuildSingleImageReport(
    const SSingleImageReport& kind,
    const std::function<bool(KetraVessamo::CXML_DOMNode&)>& writeValidatorPart) {
    // Filled by the check and read by the write step. Capturing it by reference works because
    // RunReport calls both before it returns.
    CNDMultiDimImage* picture = nullptr;
    const auto check = [&] {
        SImageDescription shown;
        GetOwnSubject().GetValue(kind.imageDescriptionId, shown);
        CApp_ImageManager* images = CApp_ImageManager::GetInstance();
        const CNDMultiDimImage* image = images ? images->GetImage(shown.firstReference) : nullptr;
        CString name;
        CString measurementId;
        DWORD role = 0;
        const bool tagged = image && image->GetDescription() &&
                            image->GetDescription()->GetExperimentInformation(name, measurementId, role);
        // The measurement id is published as soon as the image is tagged, even if the check then
        // fails because of its kind.
        if (tagged && kind.measurementId != 0)
            GetOwnSubject().SetValue(kind.measurementId, measurementId);
        picture = tagged && name == kind.kind && role == kind.role && m_scanner
                      ? m_scanner->FindExperimentImage(kind.kind, measurementId, kind.role)
                      : nullptr;
        // Three cases are refused: no experiment tag, another kind, or the right role without a
        // matching image at the scanner. An image of the right kind but another role passes with a
        // null picture, and the report then holds only the table and the chart.
        if (!tagged || name != kind.kind || (role == kind.role && picture == nullptr)) {
            BleachWizardSteps::ShowInvalidSourceImage(kind.caption);
            return false;
        }
        return true;
    };
    const auto write = [&](CApp_Report& report, KetraVessamo::CXML_DOMNode& brief) {
        if (picture != nullptr) {
            CApp_ImageManager* images = CApp_ImageManager::GetInstance();
            // The picture is registered under a temporary handle, since AddImageToReport works
            // with handles, and the handle is removed as soon as the image is drawn.
            const LONG handle = images->RegisterImage(CString(typeid(*this).name()));
            images->SetImage(handle, picture);
            AddImageToReport(report, brief, handle, kind.kind);
            images->RemoveImage(handle);
            writeValidatorPart(brief);
        }
        AddStatisticToReport(brief, kind.statisticId);
        AddChartToReport(report, brief);
        // The results of the table and the chart are not passed on, so a report lacking either is
        // still saved.
        return true;
    };
    RunReport({check, write});
}

// The check comes before the file dialog, so the user is not asked for a name when there is
// nothing to report. If the write step returns false, the report is not saved.
void CApp_Application_BleachWizard::RunReport(const SReportSteps& steps) {
    if (!steps.check())
        return;
    CApp_Report report(GetMainUserData());
    CString path;
    // With neverOverwrite the report chooses the name itself; otherwise ChooseReportFile asks and
    // may add a folder.
    if (!(steps.neverOverwrite ? report.ChooseFileName(path) : ChooseReportFile(path)))
        return;
    report.CreateDocument(path);
    KetraVessamo::CXML_DOMNode brief = report.AddBrief(L"Profile");
    if (!steps.write(report, brief) || !report.Save())
        return;
    // Called only after a successful save and before the file is opened, so the path it gets is
    // that of the saved report.
    if (steps.saved)
        steps.saved(report.GetFullPath());
    OpenDocumentWithShell(report.GetFullPath().GetString());
}

// Without main surface data the result is a default SUserData, so callers need no special case.
SUserData CApp_Application_BleachWizard::GetMainUserData() {
    SUserData user;
    if (const CSurfaceData* surface = CDualMonitorPositioning::GetMainSurfaceData())
        surface->GetUserData(user);
    return user;
}

bool CApp_Application_BleachWizard::ChooseReportFile(CString& path) {
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Save As";
    options.filter = L"XML-File (*.xml) | *.xml||";
    options.defaultExtension = L"XML";
    options.overwritePrompt = true;
    options.pathMustExist = true;
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) != IDOK || chosen.empty())
        return false;
    std::filesystem::path file(chosen);
    std::error_code error;
    // A new report gets a folder of its own: choosing "Reports/Cell.xml" gives
    // "Reports/Cell/Cell.xml". A file that already exists keeps its place and is replaced there.
    if (!std::filesystem::exists(file, error)) {
        const std::filesystem::path folder = file.parent_path() / file.stem();
        std::filesystem::create_directory(folder, error);
        file = folder / file.filename();
    }
    path = CString(file.wstring().c_str());
    return true;
}

void SaveWizardConfiguration(QWidget& owner, const SWizardConfigurationSaving& saving,
                             const std::function<bool(const CString&)>& write) {
    // Without the user's folder a configuration would land wherever the program runs.
    if (saving.folder.IsEmpty())
        return;
    // Holds the last input across the rounds of the loop, so after a refused name the dialog opens
    // with that text again instead of the default.
    CString name = saving.defaultName;
    for (;;) {
        CDlgNameOfFS dialog;
        dialog.SetCaption(saving.title);
        dialog.SetCentreWindow(&owner);
        dialog.SetText(name);
        const int result =
            RunDialog(dialog, CDlgNameOfFS::kId, {{CDlgNameOfFS::kItemName, name.GetString()}});
        if (result == IDCANCEL)
            return;
        // Any result other than OK or Cancel means the dialog failed. It is reported only if the
        // caller wants it, with the code in the text unless it is -1, and the loop is not
        // repeated.
        if (result != IDOK) {
            if (!saving.reportDialogFailures)
                return;
            CString text = L"Dialog box could not be created!\nYou may try it once more.";
            if (result != -1)
                text.Format(L"Dialog box could not be created!\nDialog function returned code=%d", result);
            ShowMessageBox(text.GetString(), nullptr, 0x41);
            return;
        }
        name = dialog.GetText();
        if (IsPlainName(name))
            break;
        ShowMessageBox(L"Please enter a name without path separators, \"..\" or control characters.", nullptr,
                       0x41);
    }
    // Each configuration has a folder of its name holding a main file of the same name plus the
    // extension. Both are looked up without regard to case, so "cells" finds an existing "Cells"
    // and its own spelling on disk is kept.
    const std::filesystem::path root(saving.folder.GetString());
    const std::wstring fileName = (name + saving.extension).GetString();
    std::filesystem::path folder = FindIgnoringCase(root, name.GetString());
    std::filesystem::path mainFile;
    if (folder.empty()) {
        folder = root / name.GetString();
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    } else {
        mainFile = FindIgnoringCase(folder, fileName);
    }
    // A path here means that the main file already exists, so the user must agree before it is
    // replaced. A folder without that file needs no question, and the file is then named as typed.
    if (!mainFile.empty() &&
        ShowMessageBox(saving.overwriteQuestion, nullptr, 0x884) != kMessageBoxFirstButton)
        return;
    if (mainFile.empty())
        mainFile = folder / fileName;
    write(CString(mainFile.wstring().c_str()));
}
