/*
 * Draws the application's ROI set over a slice and turns mouse, keys, menu commands and dialogs
 * into edits of it. The set is not owned here: OnUpdate takes its resource id from a parameter,
 * and FindROISet looks it up again for each use. Window events pass Refresh and EditsIn before
 * they reach the interactor; menu commands and the properties dialog go through
 * RunChangingCommand, which commits, publishes and repaints. Commands from the application arrive
 * as trigger values in OnUpdate and run in RunTrigger. Draw renews the context first and at its
 * end writes the tool states back, which also rearms the trigger.
 */
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

#include "automation/reports/App_ROISet.h"
#include "foundation/LSubjectAccess.h"
#include "foundation/gui/Axis2D.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/DialogHook.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIDialogValues.h"
#include "roi/core/ROIGrid.h"
#include "roi/core/ROIs.h"
#include "roi/interaction/ROIContextMenu.h"
#include "roi/interaction/ROIInteractor.h"
#include "viewer/appviewer/App_InteractionTranslatorROI.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// The dialogs asked for by their ids, with the items and keys of their records.
constexpr UINT kPropertiesDialogId = 1234, kGridDialogId = 1241;
// Item ids count only within one dialog: 1238 is the height here and the width of the vertical
// lines in the grid dialog.
constexpr UINT kPropertiesName = 2250, kPropertiesColour = 1999, kPropertiesPositionX = 1233,
               kPropertiesPositionY = 2251, kPropertiesSizeX = 1237, kPropertiesSizeY = 1238,
               kPropertiesPerimeter = 0x10000 | 2328, kPropertiesArea = 0x10000 | 2329;
// The two extents share their low number with the switches for the lines. The added 0x10000 keeps
// them apart in the record: 2292 is the switch, 67828 the extent.
constexpr UINT kGridHorizontalLines = 2292, kGridVerticalLines = 2256, kGridHorizontalCount = 1241,
               kGridHorizontalDistance = 1240, kGridHorizontalWidth = 1242, kGridVerticalCount = 1239,
               kGridVerticalDistance = 2281, kGridVerticalWidth = 1238,
               kGridHorizontalExtent = 0x10000 | kGridHorizontalLines,
               kGridVerticalExtent = 0x10000 | kGridVerticalLines;
// The spacing a grid starts from, in image pixels: the scan settings offer no finer one.
constexpr double kDefaultGridSpacing = 4.0;

// Three decimals of a micrometre show whole nanometres: 1.5 becomes "1.500".
std::wstring Micrometres(double value) {
    // Adding 0 turns a negative zero into a plain one.
    return QString::number(value + 0.0, 'f', 3).toStdWString();
}

// Up to 15 significant digits rather than fixed decimals, so that an area in square metres such as
// 1.234e-11 does not shrink to zero.
std::wstring Number(double value) {
    return QString::number(value, 'g', 15).toStdWString();
}

// The number under the key, or the kept value when there is none.
double ReadNumber(const platform::DialogRecord& record, UINT key, double kept) {
    // ok stays false for a missing key and becomes false for empty text or text that is no number,
    // so in those cases the kept value is returned. A typed 0 is a valid number and is not
    // replaced.
    const auto found = record.find(key);
    bool ok = false;
    const double value =
        found != record.end() ? QString::fromStdWString(found->second).trimmed().toDouble(&ok) : 0.0;
    return ok ? value : kept;
}

// Returns an empty path when the dialog is cancelled, which the callers test for. Only saving asks
// before it overwrites a file.
std::wstring AskForROIFile(bool open, QWidget* window) {
    platform::FileDialogOptions options{
        .open = open, .title = open ? L"Open" : L"Save As", .filter = L"ROI-File (*.roi) | *.roi||"};
    options.defaultExtension = L"ROI";
    options.owner = platform::HandleOf(window);
    options.overwritePrompt = !open;
    std::wstring path;
    return platform::DoFileDialog(options, path) == IDOK ? path : std::wstring();
}

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

} // namespace

CApp_ViewerDecorator_ROI::CApp_ViewerDecorator_ROI(bool flag)
    : m_flag(flag), m_interactor(std::make_unique<CROIInteractor>()) {
    // The translator is reference counted: Release gives up the reference held here, and the
    // interactor keeps the object that SetContext later fetches from it.
    auto* translator = new CApp_InteractionTranslatorROI(this, flag);
    m_interactor->SetTranslator(translator);
    translator->Release();
}

// Defaulted here, where CROIInteractor is a complete type, as its unique_ptr needs for deleting
// it.
CApp_ViewerDecorator_ROI::~CApp_ViewerDecorator_ROI() = default;

void CApp_ViewerDecorator_ROI::SetSubjects(uint32_t shapeModeId, uint32_t editableId, uint32_t canCopyId,
                                           uint32_t canPasteId, uint32_t triggerId, uint32_t roiSetId) {
    m_shapeModeId = shapeModeId;
    m_editableId = editableId;
    m_canCopyId = canCopyId;
    m_canPasteId = canPasteId;
    m_triggerId = triggerId;
    m_roiSetId = roiSetId;
    // Only these three bring input. The editable, can-copy and can-paste parameters are outputs of
    // WriteToolStates and are not observed.
    for (uint32_t id : {shapeModeId, triggerId, roiSetId})
        if (id != 0)
            AddObservedID(id);
}

// An id of 0 leaves a default in force: the ROIs are shown, pasting skips the fit test and changes
// are not counted.
void CApp_ViewerDecorator_ROI::SetStateSubjects(uint32_t shownId, uint32_t pasteWithoutFitTestId,
                                                uint32_t changeCounterId) {
    m_shownId = shownId;
    m_pasteWithoutFitTestId = pasteWithoutFitTestId;
    m_changeCounterId = changeCounterId;
    for (uint32_t id : {shownId, pasteWithoutFitTestId, changeCounterId})
        if (id != 0)
            AddObservedID(id);
}

void CApp_ViewerDecorator_ROI::CountROIChange() {
    if (m_changeCounterId == 0)
        return;
    // One full access covers both the reading and the writing, so the count is raised from the
    // value just read. It is raised only if the read succeeds, and wraps to 0 after 4294967295, so
    // readers should look for a difference and not for a larger number.
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    CLSubject* subject = access.GetSubject();
    uint32_t count = 0;
    if (subject && subject->GetValue(m_changeCounterId, count))
        subject->SetValue(m_changeCounterId, uint32_t(count + 1));
}

// Answers true unless a linked parameter says otherwise, also when there is no subject to ask.
bool CApp_ViewerDecorator_ROI::PasteWithoutFitTest() const {
    if (m_pasteWithoutFitTestId == 0)
        return true;
    CLSubjectAccess access(GetChangeManager());
    const CLSubject* subject = access.GetSubject();
    bool skip = true;
    if (subject)
        subject->GetValue(m_pasteWithoutFitTestId, skip);
    return skip;
}

// Looked up at each use instead of being kept, because the set belongs to someone else and can go
// at any time. Callers have to handle null.
CApp_ROISet* CApp_ViewerDecorator_ROI::FindROISet() const {
    CApp_ROISet* set = GetROISetManager().GetObject(m_roiSetResource);
    return CApp_ROISet::IsValid(set) ? set : nullptr;
}

// Writes the set's id together with its present change stamp, so it has to run after an edit for
// the parameter to show that edit.
void CApp_ViewerDecorator_ROI::PublishROISet() {
    CApp_ROISet* set = FindROISet();
    if (!set)
        return;
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    if (CLSubject* subject = access.GetSubject())
        subject->SetValue(m_roiSetId, SROISetDescription{m_roiSetResource, set->GetChangeStamp()});
}

// Takes over the application's parameters and runs a new trigger. The set's id is read first, so
// that a trigger arriving in the same update works on the set just named.
void CApp_ViewerDecorator_ROI::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLSubjectAccess access(GetChangeManager());
    const CLSubject* subject = access.GetSubject();
    if (!subject)
        return;
    SROISetDescription description;
    if (subject->GetValue(m_roiSetId, description))
        m_roiSetResource = description.id;
    // Read into a local, so that a failed read leaves the current tool in place.
    EROIShapeMode shape = eSelectAndMove;
    if (subject->GetValue(m_shapeModeId, shape))
        m_shapeMode = shape;
    // Reset first, so that the ROIs count as shown when the parameter is not linked.
    m_shown = true;
    if (m_shownId != 0)
        subject->GetValue(m_shownId, m_shown);
    ETriggerMode trigger = eTriggerNone;
    subject->GetValue(m_triggerId, trigger);
    // A trigger runs when its value differs from the last one seen and its id is among the changed
    // ones; an empty list passes as if anything could have changed. An update for another
    // parameter therefore does not start a command.
    const bool triggerChanged =
        trigger != m_trigger && (changedIds.empty() || std::find(changedIds.begin(), changedIds.end(),
                                                                 m_triggerId) != changedIds.end());
    // Stored before it runs: the command writes parameters itself, and an update caused by that
    // must find the value already known and not run it again.
    m_trigger = trigger;
    if (triggerChanged)
        RunTrigger(trigger);
    if (GetGeometry().m_window)
        NotifyChanged();
}

// The base stores the geometry that SetContext reads, so it goes first.
void CApp_ViewerDecorator_ROI::SetGeometry(const CApp_ViewerGeometry& geometry) {
    CApp_ViewerDecorator_OneSlice::SetGeometry(geometry);
    SetContext();
}

// Builds the ROI context from the current geometry and hands it to the translator and to the set.
// It is also called at each Draw, because the set can have been exchanged since the last geometry
// arrived.
void CApp_ViewerDecorator_ROI::SetContext() {
    const CApp_ViewerGeometry& geometry = GetGeometry();
    // For 1024 pixels the rectangle ends at 1023, the index of the last pixel; width and height
    // below hold the full count.
    const SROIRect pixels{0.0, 0.0, double(geometry.m_pixelSize.cx) - 1, double(geometry.m_pixelSize.cy) - 1};
    const RECT& image = geometry.m_imageRect;
    m_context.imageRect = pixels;
    m_context.displayRect =
        SROIRect{double(image.left), double(image.top), double(image.right), double(image.bottom)};
    m_context.boundsRect = pixels.Inflated(pixels.Width() / 2, pixels.Height() / 2);
    const BYTE noOptions[2] = {0, 0};
    m_context.SetFlagPair(noOptions);
    m_context.width = uint32_t(std::max<LONG>(geometry.m_pixelSize.cx, 0));
    m_context.height = uint32_t(std::max<LONG>(geometry.m_pixelSize.cy, 0));
    m_context.xRange = geometry.m_xRange;
    m_context.yRange = geometry.m_yRange;
    m_context.window = platform::HandleOf(static_cast<QWidget*>(geometry.m_window));
    if (CROIInteractionTranslator* translator = m_interactor->GetTranslator()) {
        // The translator gets a copy with KeepOnImage applied, so that this setting is for editing
        // alone; the set is drawn with the unchanged m_context.
        CROIContext editing = m_context;
        editing.KeepOnImage();
        translator->SetContext(editing);
    }
    if (CApp_ROISet* set = FindROISet())
        set->GetROIContainer().SetContext(m_context, false);
}

CROIContainer* CApp_ViewerDecorator_ROI::GetROIContainer() const {
    CApp_ROISet* set = FindROISet();
    return set ? &set->GetROIContainer() : nullptr;
}

// Sets the member as well as the parameter, so the tool falls back to selecting at once, even when
// there is no subject to write to.
void CApp_ViewerDecorator_ROI::ResetShapeMode() {
    m_shapeMode = eSelectAndMove;
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    if (CLSubject* subject = access.GetSubject())
        subject->SetValue(m_shapeModeId, EROIShapeMode(eSelectAndMove));
}

// Runs a command the application gave by parameter. Changing commands reach the end, where the set
// is published and the change counted; copying returns earlier, as it alters no ROI.
void CApp_ViewerDecorator_ROI::RunTrigger(int32_t trigger) {
    CROIContainer* container = GetROIContainer();
    if (!container)
        return;
    switch (trigger) {
    case eTriggerCopy:
        if (m_interactor->CanCopy())
            m_interactor->Copy();
        PublishROISet();
        return;
    case eTriggerPaste:
        // A paste that is not possible or fails leaves without publishing or counting. The fit
        // test is always skipped here, whereas the menu asks PasteWithoutFitTest.
        if (!m_interactor->CanPaste(true) || !m_interactor->Paste())
            return;
        break;
    case eTriggerDeleteSelected:
        container->DeleteSelectedROIs();
        container->IncrementChangeCount();
        break;
    case eTriggerDeleteAll:
        container->DeleteAllROIs();
        break;
    // This covers eTriggerNone too, the value left after each command.
    default:
        return;
    }
    PublishROISet();
    CountROIChange();
}

bool CApp_ViewerDecorator_ROI::IsSliceWindow(QWidget* window) const {
    // The null test is needed because m_window is null before a viewer is linked, and a null
    // window would otherwise match it.
    return window && window == static_cast<QWidget*>(GetGeometry().m_window);
}

// The gate for editing: hidden ROIs and other windows take no input, though the handlers still
// report the event as taken.
bool CApp_ViewerDecorator_ROI::EditsIn(QWidget* window) const {
    return m_shown && IsSliceWindow(window);
}

bool CApp_ViewerDecorator_ROI::OnLButtonDown(QWidget* window, const RECT&, UINT flags, POINT point) {
    // Takes over a changed geometry before the point is used; with the old context the click would
    // be placed by the former zoom or position.
    Refresh();
    if (EditsIn(window))
        m_interactor->OnLButtonDown(flags, point);
    return true;
}

bool CApp_ViewerDecorator_ROI::OnMouseMove(QWidget* window, const RECT& client, UINT flags, POINT point) {
    // The one-slice base runs first and regardless of EditsIn, so the values under the mouse are
    // reported even while the ROIs are hidden.
    CApp_ViewerDecorator_OneSlice::OnMouseMove(window, client, flags, point);
    if (EditsIn(window))
        m_interactor->OnMouseMove(flags, point);
    return true;
}

bool CApp_ViewerDecorator_ROI::OnLButtonUp(QWidget* window, const RECT&, UINT flags, POINT point) {
    Refresh();
    if (EditsIn(window))
        m_interactor->OnLButtonUp(flags, point);
    return true;
}

bool CApp_ViewerDecorator_ROI::OnLButtonDblClk(QWidget* window, const RECT&, UINT flags, POINT point) {
    Refresh();
    if (!EditsIn(window))
        return true;
    // Only the two selecting tools open the properties; with a drawing tool the double click
    // belongs to the interactor.
    const bool selecting = m_shapeMode == eSelectAndMove || m_shapeMode == eSelectAndRotate;
    if (selecting && m_interactor->CanShowProperties())
        RunChangingCommand(roi_menu::kProperties, window);
    else
        m_interactor->OnLButtonDblClk(flags, point);
    return true;
}

bool CApp_ViewerDecorator_ROI::OnSetCursor(QWidget* window, const RECT& client, UINT hitTest, UINT message,
                                           POINT point) {
    // While the menu is open the arrow set by OnRButtonUp must stay, so the interactor is not
    // asked for a cursor.
    if (!m_shown || m_menuOpen)
        return true;
    Refresh();
    return IsSliceWindow(window) &&
           m_interactor->OnSetCursor(platform::HandleOf(window), client, hitTest, message, point.x, point.y);
}

bool CApp_ViewerDecorator_ROI::OnKeyDown(QWidget* window, const RECT&, UINT key, UINT repeat, UINT flags) {
    Refresh();
    if (EditsIn(window))
        m_interactor->OnKeyDown(key, repeat, flags);
    // Repaints after each key, whether or not the interactor used it.
    NotifyChanged();
    return true;
}

bool CApp_ViewerDecorator_ROI::OnRButtonDown(QWidget* window, const RECT&, UINT flags, POINT point) {
    Refresh();
    if (EditsIn(window))
        m_interactor->OnRButtonDown(flags, point);
    return true;
}

namespace {

// The menu of the ROI set, with "Send to Back" after "Delete".
std::vector<platform::MenuItem> DecoratorMenu(CROIInteractor& rois, bool pasteWithoutFitTest) {
    std::vector<platform::MenuItem> menu = roi_menu::BuildROIContextMenu(rois, pasteWithoutFitTest);
    const auto deleting = std::find_if(menu.begin(), menu.end(), [](const platform::MenuItem& item) {
        return item.command == roi_menu::kDelete;
    });
    // With no "Delete" in the menu the entry goes to the end; the position after it may be formed
    // only when it was found. The entry is greyed when the selection cannot be sent back.
    menu.insert(deleting == menu.end() ? menu.end() : deleting + 1,
                platform::MenuItem{roi_menu::kSendToBack, L"Send to &Back",
                                   rois.CanSendToBack() ? 0u : platform::MF_GRAYED});
    return menu;
}

} // namespace

bool CApp_ViewerDecorator_ROI::OnRButtonUp(QWidget* window, const RECT&, UINT flags, POINT point) {
    Refresh();
    if (!EditsIn(window) || !GetROIContainer())
        return true;
    // The interactor gets the release before the menu is built, so that DecoratorMenu asks about
    // the state after it.
    m_interactor->OnLButtonUp(flags, point);
    const QPoint screen = window->mapToGlobal(QPoint(point.x, point.y));
    // The arrow while the menu is open, whatever the tool showed.
    m_menuOpen = true;
    // A copy of the window's cursor, put back once the menu is closed.
    const QCursor previous = window->cursor();
    window->setCursor(Qt::ArrowCursor);
    const UINT command = platform::TrackPopupMenu(DecoratorMenu(*m_interactor, PasteWithoutFitTest()),
                                                  POINT{screen.x(), screen.y()}, platform::HandleOf(window));
    window->setCursor(previous);
    m_menuOpen = false;
    // Runs after m_menuOpen is cleared, so dialogs opened by the command do not count as an open
    // menu. An unknown command, as when nothing was chosen, changes no ROI and only leads to a
    // repaint.
    RunChangingCommand(command, window);
    return true;
}

// Moves the selected ROIs to the tail of the list, one after another in the order of the
// selection. From A, C, B with A and B selected the list becomes C, B, A and then C, A, B. The
// selection is emptied afterwards.
void CApp_ViewerDecorator_ROI::SendSelectionToBack() {
    CROIContainer* container = GetROIContainer();
    CROIs* rois = container ? container->GetROIs() : nullptr;
    CROISelection* selection = container ? container->GetSelection() : nullptr;
    if (!rois || !selection || !m_interactor->CanSendToBack())
        return;
    // Copied first, because taking ROIs out of the list could alter the selection while it is
    // being walked.
    const std::vector<CROI*> selected(selection->begin(), selection->end());
    for (CROI* roi : selected) {
        rois->RemoveROI(roi);
        rois->AddTail(roi);
    }
    selection->RemoveAll();
}

// The common path of the menu and of the properties dialog. The change is committed before the set
// is published, since publishing reads the change stamp; the repaint follows in either case.
void CApp_ViewerDecorator_ROI::RunChangingCommand(UINT command, QWidget* window) {
    if (RunMenuCommand(command, window)) {
        m_interactor->CommitChange();
        PublishROISet();
    }
    NotifyChanged();
}

// The result tells RunChangingCommand whether to commit and publish, not whether the command
// succeeded: copying and saving return false because they leave the set as it was. Cancelled
// dialogs return false too.
bool CApp_ViewerDecorator_ROI::RunMenuCommand(UINT command, QWidget* window) {
    switch (command) {
    case roi_menu::kCopy:
        // Copying leaves the ROIs as they are.
        if (m_interactor->CanCopy())
            m_interactor->Copy();
        return false;
    case roi_menu::kPaste:
        return m_interactor->CanPaste(PasteWithoutFitTest()) && m_interactor->Paste();
    case roi_menu::kDelete:
        if (!m_interactor->CanDelete())
            return false;
        m_interactor->DeleteSelected();
        return true;
    case roi_menu::kSendToBack:
        // Only the order changes: the set is not published anew.
        SendSelectionToBack();
        return false;
    case roi_menu::kGroup:
        return m_interactor->Group();
    case roi_menu::kGroupAsBagel:
        return m_interactor->GroupAsBagel();
    case roi_menu::kUngroup:
        return m_interactor->Ungroup();
    case roi_menu::kDisableAutoScaling:
    case roi_menu::kEnableAutoScaling:
        // Both menu entries share this call; which of them was chosen gives the new state.
        m_interactor->EnableAutoScaling(command == roi_menu::kEnableAutoScaling);
        return true;
    case roi_menu::kOpen: {
        const std::wstring path = AskForROIFile(true, window);
        return !path.empty() && m_interactor->LoadROIs(CString(path));
    }
    case roi_menu::kProperties:
        return EditROIProperties(window);
    case roi_menu::kInsertGrid:
        return m_interactor->CanInsertGridROI() && InsertGridROI(window);
    case roi_menu::kSaveSelected:
    case roi_menu::kSaveAll: {
        const std::wstring path = AskForROIFile(false, window);
        if (!path.empty())
            m_interactor->SaveROIs(CString(path), command == roi_menu::kSaveSelected);
        return false;
    }
    default:
        return false;
    }
}

// Null when there is no set or nothing is selected. With several ROIs selected, the two dialogs
// work on this one only.
CROI* CApp_ViewerDecorator_ROI::FirstSelectedROI() const {
    CROIContainer* container = GetROIContainer();
    CROISelection* selection = container ? container->GetSelection() : nullptr;
    return selection && selection->GetCount() > 0 ? selection->GetHead() : nullptr;
}

// The physical size of one pixel in each direction: 256 micrometres over 512 pixels give 0.5e-6.
// Without pixels the result is 0, which InsertGridROI tests before it divides.
SROIPoint CApp_ViewerDecorator_ROI::MetresPerPixel() const {
    const CApp_ViewerGeometry& geometry = GetGeometry();
    const auto along = [](const CQuantityRange& range, LONG pixels) {
        return pixels > 0 ? range.GetSpan().GetValue() / double(pixels) : 0.0;
    };
    return {along(geometry.m_xRange, geometry.m_pixelSize.cx),
            along(geometry.m_yRange, geometry.m_pixelSize.cy)};
}

// Fills a record from the first selected ROI, lets the user edit it and writes it back after OK.
// The ROI counts in metres and the length fields in micrometres, hence the factors 1e6 and 1e-6.
bool CApp_ViewerDecorator_ROI::EditROIProperties(QWidget* window) {
    using namespace roi_dialog_values;
    CROI* roi = FirstSelectedROI();
    if (!roi)
        return false;
    // A ROI without a second dimension shows no height, and keeps its own.
    const bool hasArea = roi->m_yEditable;
    const SROIPoint position = roi->GetRealWorldPosition(), size = roi->GetRealWorldSize();
    const double width = WholeNanometreMicrons(size.x),
                 height = hasArea ? WholeNanometreMicrons(size.y) : 0.0;
    // The position fields show the upper-left point.
    platform::DialogRecord record{
        {kPropertiesName, roi->GetName().Str()},
        {kPropertiesColour, std::to_wstring(roi->GetColour())},
        {kPropertiesPositionX, Micrometres(WholeNanometreMicrons(position.x) + width / 2)},
        {kPropertiesPositionY, Micrometres(WholeNanometreMicrons(position.y) - height / 2)},
        {kPropertiesSizeX, Micrometres(width)},
        {kPropertiesSizeY, Micrometres(height)},
        {kPropertiesPerimeter,
         Number(hasArea ? RoundedToHundredths(roi->GetMeasure().GetValue() * 1e6) : 0.0)},
        {kPropertiesArea, Number(hasArea ? RoundedToHundredths(roi->GetArea()) * 1e-12 : 0.0)},
    };
    // The ROI has not been touched up to here, so cancelling needs nothing undone.
    if (platform::DoModalDialog(kPropertiesDialogId, record, platform::HandleOf(window)) != IDOK)
        return false;
    if (const auto name = record.find(kPropertiesName); name != record.end())
        roi->SetName(CString(name->second.c_str()));
    // The kept value of -1 marks a missing or unreadable colour. Black is 0 and a valid choice, so
    // the test has to be for 0 or more.
    const double colour = ReadNumber(record, kPropertiesColour, -1.0);
    if (colour >= 0.0) {
        roi->SetColour(COLORREF(colour));
        roi->m_fillColour = roi->m_hatchColour = COLORREF(colour);
    }
    const double newWidth = ReadNumber(record, kPropertiesSizeX, width);
    const double newHeight = hasArea ? ReadNumber(record, kPropertiesSizeY, height) : 0.0;
    // Undoes the half width added for the field. With the position at 10 and a width of 4 the
    // field shows 12, and unchanged it leads back to 12 - 2 = 10. If only the width is changed to
    // 6, the position becomes 12 - 3 = 9: the shown point stays and the centre moves.
    const double centreX =
        ReadNumber(record, kPropertiesPositionX, position.x * 1e6 + width / 2) - newWidth / 2;
    const double centreY =
        ReadNumber(record, kPropertiesPositionY, position.y * 1e6 - height / 2) + newHeight / 2;
    // Without a second dimension y and its size go back exactly as they were read, free of the
    // rounding done for the fields.
    roi->SetRealWorldPosition(centreX * 1e-6, hasArea ? centreY * 1e-6 : position.y);
    roi->SetRealWorldSize(newWidth * 1e-6, hasArea ? newHeight * 1e-6 : size.y);
    return true;
}

bool CApp_ViewerDecorator_ROI::InsertGridROI(QWidget* window) {
    using namespace roi_dialog_values;
    CROI* source = FirstSelectedROI();
    CROIs* list = m_interactor->GetROIs();
    if (!source || !list)
        return false;
    const SROIPoint metres = MetresPerPixel();
    // Four pixels of 0.5 micrometres make a spacing of 2 micrometres.
    const double spacingX = WholeNanometreMicrons(kDefaultGridSpacing * metres.x),
                 spacingY = WholeNanometreMicrons(kDefaultGridSpacing * metres.y);
    const SROIPoint size = source->GetRealWorldSize();
    const double width = WholeNanometreMicrons(size.x), height = WholeNanometreMicrons(size.y);
    const SROIGridProposal proposal = ProposeROIGrid(width, height, spacingX, spacingY);
    // Starts with both directions of lines switched on. Horizontal lines follow each other along
    // y, so their count and width come from the y values, and those of the vertical lines from x.
    platform::DialogRecord record{
        {kGridHorizontalLines, L"1"},
        {kGridVerticalLines, L"1"},
        {kGridHorizontalCount, std::to_wstring(proposal.countAlongY)},
        {kGridHorizontalDistance, Micrometres(proposal.distance)},
        {kGridHorizontalWidth, Micrometres(spacingY)},
        {kGridVerticalCount, std::to_wstring(proposal.countAlongX)},
        {kGridVerticalDistance, Micrometres(proposal.distance)},
        {kGridVerticalWidth, Micrometres(spacingX)},
        {kGridHorizontalExtent, Micrometres(height)},
        {kGridVerticalExtent, Micrometres(width)},
    };
    if (platform::DoModalDialog(kGridDialogId, record, platform::HandleOf(window)) != IDOK)
        return false;
    // Turns micrometres from the dialog into slice pixels: 2 micrometres at 0.5e-6 metres per
    // pixel are 4 pixels. A scale of 0 gives 0 instead of a division by zero.
    const auto pixels = [&record](UINT key, double kept, double metresPerPixel) {
        return metresPerPixel > 0.0 ? ReadNumber(record, key, kept) * 1e-6 / metresPerPixel : 0.0;
    };
    // Built from the switches, distances and widths of the record; the counts and extents are not
    // read back.
    std::unique_ptr<CROI> grid = CreateGridROI(*source, ReadNumber(record, kGridHorizontalLines, 1.0) != 0.0,
                                               ReadNumber(record, kGridVerticalLines, 1.0) != 0.0,
                                               pixels(kGridVerticalDistance, proposal.distance, metres.x),
                                               pixels(kGridHorizontalDistance, proposal.distance, metres.y),
                                               pixels(kGridVerticalWidth, spacingX, metres.x),
                                               pixels(kGridHorizontalWidth, spacingY, metres.y));
    if (!grid)
        return false;
    // The number is fetched before the grid joins the list, and the colour follows from it.
    const LONG number = list->GetFreeNumber();
    grid->SetNumber(number, true);
    grid->SetName(CString());
    grid->SetColour(ROIColourOfNumber(number));
    // The grid is handed over to the interactor here; the true returned next makes
    // RunChangingCommand commit and publish it.
    m_interactor->AddROI(grid.release());
    return true;
}

// Draws the set clipped to the picture. With no set, or with the ROIs hidden, it leaves before
// WriteToolStates, so the tool states and the trigger then stay as they were.
void CApp_ViewerDecorator_ROI::Draw(CDC& dc) {
    CApp_ROISet* set = FindROISet();
    if (!set || !m_shown)
        return;
    dc.SaveDC();
    const CApp_ViewerGeometry& geometry = GetGeometry();
    dc.IntersectClipRect(geometry.m_imageRect);
    // Renewed before drawing, so that the set uses the picture's present place and size.
    SetContext();
    set->GetROIContainer().Draw(dc);
    // Pixel rulers along the top and left edges while a ROI is dragged: white over a black shadow one
    // pixel down and right, so that they read over dark and bright slices alike.
    if (m_interactionActive)
        for (const auto& [offset, colour] : {std::pair{1, RGB(0, 0, 0)}, std::pair{0, RGB(255, 255, 255)}}) {
            const RECT& image = geometry.m_imageRect;
            // The shadow, moved by 1, is drawn in the first pass and the white ruler over it in
            // the second.
            const RECT rect{image.left + offset, image.top + offset, image.right, image.bottom};
            DrawClippedAxis(dc, rect, double(geometry.m_pixelSize.cx), EAxisOrientation::kHorizontal, colour);
            DrawClippedAxis(dc, rect, double(geometry.m_pixelSize.cy), EAxisOrientation::kVertical, colour);
        }
    dc.RestoreDC(-1);
    WriteToolStates();
}

// Tells the application which tools can be used now. It runs at each drawing, since a change of
// the ROIs leads to a repaint.
void CApp_ViewerDecorator_ROI::WriteToolStates() {
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    CLSubject* subject = access.GetSubject();
    if (!subject)
        return;
    // Rearms the trigger: OnUpdate runs a command only when the value differs from the last, so
    // without the reset a second copy in a row would go unnoticed. The member is set first, so
    // that the reset itself does not count as a new trigger.
    m_trigger = eTriggerNone;
    subject->SetValue(m_triggerId, ETriggerMode(eTriggerNone));
    subject->SetValue(m_canCopyId, m_interactor->CanCopy());
    subject->SetValue(m_canPasteId, m_interactor->CanPaste(true));
    subject->SetValue(m_editableId, true);
}
