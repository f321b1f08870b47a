#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

#include "automation/reports/App_ROISet.h"
#include "foundation/LSubjectAccess.h"
#include "foundation/gui/Axis2D.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/DialogHook.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/interaction/ROIContextMenu.h"
#include "roi/interaction/ROIInteractor.h"
#include "viewer/appviewer/App_InteractionTranslatorROI.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QWidget>

#include <algorithm>

namespace {

// The ROI menu without the properties and grid dialogs, which belong to the main image window.
std::vector<platform::MenuItem> ViewerROIMenu(CROIInteractor& interactor, bool pasteWithoutFitTest) {
    std::vector<platform::MenuItem> menu;
    for (platform::MenuItem& item : roi_menu::BuildROIContextMenu(interactor, pasteWithoutFitTest)) {
        if (item.command == roi_menu::kProperties || item.command == roi_menu::kInsertGrid)
            continue;
        const bool separator = item.command == 0 && item.subMenu.empty();
        if (separator && (menu.empty() || (menu.back().command == 0 && menu.back().subMenu.empty())))
            continue;
        menu.push_back(std::move(item));
    }
    while (!menu.empty() && menu.back().command == 0 && menu.back().subMenu.empty())
        menu.pop_back();
    return menu;
}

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
    auto* translator = new CApp_InteractionTranslatorROI(this, flag);
    m_interactor->SetTranslator(translator);
    translator->Release();
}

CApp_ViewerDecorator_ROI::~CApp_ViewerDecorator_ROI() = default;

void CApp_ViewerDecorator_ROI::SetSubjects(uint32_t shapeModeId, uint32_t editableId, uint32_t canCopyId,
                                           uint32_t canPasteId, uint32_t triggerId, uint32_t roiSetId) {
    m_shapeModeId = shapeModeId;
    m_editableId = editableId;
    m_canCopyId = canCopyId;
    m_canPasteId = canPasteId;
    m_triggerId = triggerId;
    m_roiSetId = roiSetId;
    for (uint32_t id : {shapeModeId, triggerId, roiSetId})
        if (id != 0)
            AddObservedID(id);
}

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
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    CLSubject* subject = access.GetSubject();
    uint32_t count = 0;
    if (subject && subject->GetValue(m_changeCounterId, count))
        subject->SetValue(m_changeCounterId, uint32_t(count + 1));
}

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

CApp_ROISet* CApp_ViewerDecorator_ROI::FindROISet() const {
    CApp_ROISet* set = GetROISetManager().GetObject(m_roiSetResource);
    return CApp_ROISet::IsValid(set) ? set : nullptr;
}

void CApp_ViewerDecorator_ROI::PublishROISet() {
    CApp_ROISet* set = FindROISet();
    if (!set)
        return;
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    if (CLSubject* subject = access.GetSubject())
        subject->SetValue(m_roiSetId, SROISetDescription{m_roiSetResource, set->GetChangeStamp()});
}

void CApp_ViewerDecorator_ROI::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLSubjectAccess access(GetChangeManager());
    const CLSubject* subject = access.GetSubject();
    if (!subject)
        return;
    SROISetDescription description;
    if (subject->GetValue(m_roiSetId, description))
        m_roiSetResource = description.id;
    EROIShapeMode shape = eSelectAndMove;
    if (subject->GetValue(m_shapeModeId, shape))
        m_shapeMode = shape;
    m_shown = true;
    if (m_shownId != 0)
        subject->GetValue(m_shownId, m_shown);
    ETriggerMode trigger = eTriggerNone;
    subject->GetValue(m_triggerId, trigger);
    const bool triggerChanged =
        trigger != m_trigger && (changedIds.empty() || std::find(changedIds.begin(), changedIds.end(),
                                                                 m_triggerId) != changedIds.end());
    m_trigger = trigger;
    if (triggerChanged)
        RunTrigger(trigger);
    if (GetGeometry().m_window)
        NotifyChanged();
}

void CApp_ViewerDecorator_ROI::SetGeometry(const CApp_ViewerGeometry& geometry) {
    CApp_ViewerDecorator_OneSlice::SetGeometry(geometry);
    SetContext();
}

void CApp_ViewerDecorator_ROI::SetContext() {
    const CApp_ViewerGeometry& geometry = GetGeometry();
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
    if (CROIInteractionTranslator* translator = m_interactor->GetTranslator())
        translator->SetContext(m_context);
    if (CApp_ROISet* set = FindROISet())
        set->GetROIContainer().SetContext(m_context, false);
}

CROIContainer* CApp_ViewerDecorator_ROI::GetROIContainer() const {
    CApp_ROISet* set = FindROISet();
    return set ? &set->GetROIContainer() : nullptr;
}

void CApp_ViewerDecorator_ROI::ResetShapeMode() {
    m_shapeMode = eSelectAndMove;
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    if (CLSubject* subject = access.GetSubject())
        subject->SetValue(m_shapeModeId, EROIShapeMode(eSelectAndMove));
}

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
    default:
        return;
    }
    PublishROISet();
    CountROIChange();
}

bool CApp_ViewerDecorator_ROI::IsSliceWindow(QWidget* window) const {
    return window && window == static_cast<QWidget*>(GetGeometry().m_window);
}

bool CApp_ViewerDecorator_ROI::EditsIn(QWidget* window) const {
    return m_shown && IsSliceWindow(window);
}

bool CApp_ViewerDecorator_ROI::OnLButtonDown(QWidget* window, const RECT&, UINT flags, POINT point) {
    Refresh();
    if (EditsIn(window))
        m_interactor->OnLButtonDown(flags, point);
    return true;
}

bool CApp_ViewerDecorator_ROI::OnMouseMove(QWidget* window, const RECT& client, UINT flags, POINT point) {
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
    if (EditsIn(window))
        m_interactor->OnLButtonDblClk(flags, point);
    return true;
}

bool CApp_ViewerDecorator_ROI::OnKeyDown(QWidget* window, const RECT&, UINT key, UINT repeat, UINT flags) {
    Refresh();
    if (EditsIn(window))
        m_interactor->OnKeyDown(key, repeat, flags);
    NotifyChanged();
    return true;
}

bool CApp_ViewerDecorator_ROI::OnRButtonDown(QWidget* window, const RECT&, UINT flags, POINT point) {
    Refresh();
    if (EditsIn(window))
        m_interactor->OnRButtonDown(flags, point);
    return true;
}

bool CApp_ViewerDecorator_ROI::OnRButtonUp(QWidget* window, const RECT&, UINT flags, POINT point) {
    Refresh();
    if (!EditsIn(window) || !GetROIContainer())
        return true;
    m_interactor->OnLButtonUp(flags, point);
    const QPoint screen = window->mapToGlobal(QPoint(point.x, point.y));
    const UINT command = platform::TrackPopupMenu(ViewerROIMenu(*m_interactor, PasteWithoutFitTest()), POINT{screen.x(), screen.y()},
                                                  platform::HandleOf(window));
    if (RunMenuCommand(command, window)) {
        m_interactor->CommitChange();
        PublishROISet();
    }
    NotifyChanged();
    return true;
}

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
    case roi_menu::kGroup:
        return m_interactor->Group();
    case roi_menu::kGroupAsBagel:
        return m_interactor->GroupAsBagel();
    case roi_menu::kUngroup:
        return m_interactor->Ungroup();
    case roi_menu::kDisableAutoScaling:
    case roi_menu::kEnableAutoScaling:
        m_interactor->EnableAutoScaling(command == roi_menu::kEnableAutoScaling);
        return true;
    case roi_menu::kOpen: {
        const std::wstring path = AskForROIFile(true, window);
        return !path.empty() && m_interactor->LoadROIs(CString(path));
    }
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

void CApp_ViewerDecorator_ROI::Draw(CDC& dc) {
    CApp_ROISet* set = FindROISet();
    if (!set || !m_shown)
        return;
    dc.SaveDC();
    const CApp_ViewerGeometry& geometry = GetGeometry();
    dc.IntersectClipRect(geometry.m_imageRect);
    SetContext();
    set->GetROIContainer().Draw(dc);
    // Pixel rulers along the top and left edges while a ROI is dragged.
    if (m_interactionActive) {
        DrawClippedAxis(dc, geometry.m_imageRect, double(geometry.m_pixelSize.cx), EAxisOrientation::kHorizontal);
        DrawClippedAxis(dc, geometry.m_imageRect, double(geometry.m_pixelSize.cy), EAxisOrientation::kVertical);
    }
    dc.RestoreDC(-1);
    WriteToolStates();
}

void CApp_ViewerDecorator_ROI::WriteToolStates() {
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    CLSubject* subject = access.GetSubject();
    if (!subject)
        return;
    m_trigger = eTriggerNone;
    subject->SetValue(m_triggerId, ETriggerMode(eTriggerNone));
    subject->SetValue(m_canCopyId, m_interactor->CanCopy());
    subject->SetValue(m_canPasteId, m_interactor->CanPaste(true));
    subject->SetValue(m_editableId, true);
}
