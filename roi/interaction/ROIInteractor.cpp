/*
 * Stands between a view's window events and the ROI tools. Each mouse or key event goes to the
 * tool that the translator names at that moment, and the tool calls back into the interactor for
 * coordinates, hit tests, mouse capture and edits. Most edits are forwarded to the translator,
 * which decides how they are carried out, while the commands for the clipboard, files and grouping
 * combine several such calls with checks on the container. The translator is reached through
 * GetTranslator, so with none set the services do nothing or return an empty result.
 */
#include "roi/interaction/ROIInteractor.h"

#include "foundation/LErrorPtr.h"
#include "platform/Cursors.h"
#include "platform/dc/WindowHandles.h"
#include "roi/core/OpenDocumentFiles.h"
#include "roi/core/RoiXMLWriter.h"
#include "roi/interaction/ROIInteractionTool.h"
#include "roi/interaction/ROIInteractionTranslator.h"
#include "roi/interaction/ROIViewWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>

namespace {

// Right and bottom lie outside, as usual for window rectangles: with left 0 and right 100, x = 99
// is inside and x = 100 is not.
bool Contains(const RECT& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Image rectangles may have swapped edges, so they are ordered first, and here all four edges
// count as inside.
bool Contains(const SROIRect& r, SROIPoint p) {
    const SROIRect o = r.Ordered();
    return p.x >= o.left && p.x <= o.right && p.y >= o.top && p.y <= o.bottom;
}

// Shows the error of a ROI file to the user.
void Report(const CLErrorPtr& error) {
    if (error.GetMessage())
        error->Show();
}

} // namespace

// One list shared by all interactors of the process, created at first use, so ROIs copied in one
// view can be pasted in another.
CROIs& InternalROIClipboard() {
    // The clipboard owns its copies.
    struct COwningList : CROIs {
        // A plain CROIs does not delete its entries, which is why temporary lists elsewhere can
        // hold ROIs they do not own; this one has to delete them itself.
        ~COwningList() override { DeleteAll(); }
    };
    static COwningList clipboard;
    return clipboard;
}

CROIInteractor::~CROIInteractor() {
    // The reference is given back just when the translator still passes the validity check.
    if (CLValidObject<1>::IsValidChecked(m_translator))
        m_translator->Release();
}

void CROIInteractor::SetTranslator(CROIInteractionTranslator* translator) {
    // The new translator gains its reference before the old one loses its own. Setting the same
    // translator again takes a count of 1 to 2 and back to 1; the other order would reach zero and
    // delete it. An invalid pointer is treated as null.
    if (CLValidObject<1>::IsValidChecked(translator))
        translator->AddRef();
    else
        translator = nullptr;
    CROIInteractionTranslator* old = m_translator;
    m_translator = translator;
    if (CLValidObject<1>::IsValidChecked(old))
        old->Release();
}

CROIInteractionTranslator* CROIInteractor::GetTranslator() {
    // A translator that is no longer valid is forgotten here, so callers need to test for null and
    // nothing more.
    if (m_translator && !CLValidObject<0>::IsValid(m_translator))
        m_translator = nullptr;
    return m_translator;
}

// Looks the tool up at the time of the call, so a mode change made just before takes effect for
// the same event. Without a tool the event is dropped.
template <typename Event> void CROIInteractor::PassToTool(Event event) {
    if (CROIInteractionTool* tool = GetTool())
        event(*tool);
}

void CROIInteractor::OnRButtonDown(UINT flags, POINT point) {
    SetShowTracker(false);
    // Done before the tool is looked up, so a right press ends a drawing mode and goes to the
    // select tool.
    ResetShapeMode();
    PassToTool([&](CROIInteractionTool& tool) { tool.OnRButtonDown(*this, flags, point); });
}

void CROIInteractor::OnLButtonDown(UINT flags, POINT point) {
    // The tracker is switched on by a left press and off again by the release, a double-click or a
    // right press.
    SetShowTracker(true);
    PassToTool([&](CROIInteractionTool& tool) { tool.OnLButtonDown(*this, flags, point); });
}

void CROIInteractor::OnLButtonDblClk(UINT flags, POINT point) {
    SetShowTracker(false);
    PassToTool([&](CROIInteractionTool& tool) { tool.OnLButtonDblClk(*this, flags, point); });
}

void CROIInteractor::OnLButtonUp(UINT flags, POINT point) {
    SetShowTracker(false);
    PassToTool([&](CROIInteractionTool& tool) { tool.OnLButtonUp(*this, flags, point); });
}

void CROIInteractor::OnMouseMove(UINT flags, POINT point) {
    PassToTool([&](CROIInteractionTool& tool) { tool.OnMouseMove(*this, flags, point); });
}

bool CROIInteractor::OnSetCursor(HWND, const RECT& client, UINT, UINT, int32_t x, int32_t y) {
    if (!GetTranslator())
        return false;
    // Outside the client area the arrow is forced; inside it, false leaves the cursor to the
    // caller.
    if (!Contains(client, x, y)) {
        ShowCursorId(IDC_ARROW);
        return true;
    }
    CROIInteractionTool* tool = GetTool();
    const SROIPoint window{double(x), double(y)};
    if (!tool || !Contains(GetContext().displayRect, window))
        return false;
    SROIPoint image = window;
    // This also snaps to the grid, so the cursor is chosen for the same image point that a press
    // here would use.
    WindowToImage(image);
    const int cursor = tool->GetCursor(*this, image);
    if (cursor == 0)
        return false;
    ShowCursorId(cursor);
    return true;
}

void CROIInteractor::ShowCursorId(int id) {
    if (CROIViewWindow* view = GetView())
        view->ShowCursorId(id);
    else if (auto* window = platform::WidgetOf<QWidget>(GetWindow()))
        window->setCursor(CROIViewWindow::CursorShapeOf(id));
}

bool CROIInteractor::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    CROIInteractionTool* tool = GetTool();
    return tool && tool->OnKeyDown(*this, key, repeatCount, flags);
}

// Services.

CROIContainer* CROIInteractor::GetContainer() {
    CROIInteractionTranslator* translator = GetTranslator();
    return translator ? translator->GetContainer() : nullptr;
}

CROIs* CROIInteractor::GetROIs() {
    CROIInteractionTranslator* translator = GetTranslator();
    return translator ? translator->GetROIs() : nullptr;
}

CROISelection* CROIInteractor::GetSelection() {
    CROIInteractionTranslator* translator = GetTranslator();
    return translator ? translator->GetSelection() : nullptr;
}

CROIInteractionTool* CROIInteractor::GetTool() {
    CROIInteractionTranslator* translator = GetTranslator();
    return translator ? translator->GetTool() : nullptr;
}

void CROIInteractor::ResetShapeMode() {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->ResetShapeMode();
}

CROI* CROIInteractor::CreateNewROI() {
    CROIInteractionTranslator* translator = GetTranslator();
    return translator ? translator->CreateNewROI() : nullptr;
}

CROIContext CROIInteractor::GetContext() {
    CROIInteractionTranslator* translator = GetTranslator();
    return translator ? translator->GetContext() : CROIContext();
}

HWND CROIInteractor::GetWindow() {
    return GetContext().window;
}

CROIViewWindow* CROIInteractor::GetView() {
    // Null when the window is of another class, so callers have to test the result.
    return dynamic_cast<CROIViewWindow*>(platform::WindowOf(GetWindow()));
}

void CROIInteractor::CaptureMouse() {
    if (auto* window = platform::WidgetOf<QWidget>(GetWindow()))
        window->grabMouse();
}

// Releases the mouse just when this window holds it, so a grab by another widget, such as an open
// menu, is left alone.
void CROIInteractor::ReleaseCapture() {
    if (HasCapture())
        QWidget::mouseGrabber()->releaseMouse();
}

bool CROIInteractor::HasCapture() {
    const QWidget* window = platform::WidgetOf<QWidget>(GetWindow());
    // A grab by any other widget counts as no capture, which makes the edit tool ignore moves that
    // do not belong to its gesture.
    return window && QWidget::mouseGrabber() == window;
}

void CROIInteractor::SnapToGrid(SROIPoint& point) const {
    const auto snap = [](double& v, double step, double origin) {
        // A step of zero turns snapping off for that axis and avoids dividing by zero. With step
        // 10 and origin 0, 14 gives 1.9, cut to 1, so 10; 15 gives 2.0, so 20.
        if (step != 0.0)
            v = std::trunc((v - origin) / step + 0.5) * step + origin;
    };
    snap(point.x, m_gridStepX, m_gridOriginX);
    snap(point.y, m_gridStepY, m_gridOriginY);
}

void CROIInteractor::WindowToImage(SROIPoint& point) {
    if (!GetTranslator())
        return;
    // Snapping comes before the conversion, so the grid's steps and origins are in window
    // coordinates.
    SnapToGrid(point);
    point = GetContext().FromDisplay(point);
}

void CROIInteractor::ImageToWindow(SROIPoint& point) {
    if (GetTranslator())
        point = GetContext().ToDisplay(point);
}

void CROIInteractor::WindowRectToImage(SROIRect& rect) {
    if (!GetTranslator())
        return;
    // The two corners are snapped separately, so each side lands on the grid. The edges are not
    // put in order here.
    SROIPoint a{rect.left, rect.top}, b{rect.right, rect.bottom};
    SnapToGrid(a);
    SnapToGrid(b);
    rect = GetContext().RectFromDisplay({a.x, a.y, b.x, b.y});
}

void CROIInteractor::ClampToImage(SROIPoint& point) {
    if (GetTranslator())
        point = GetContext().ClampPoint(point);
}

void CROIInteractor::ClampRectToImage(SROIRect& rect) {
    if (GetTranslator())
        rect = GetContext().KeepRectInBounds(rect);
}

bool CROIInteractor::IsInsideWindow(POINT point) {
    const QWidget* window = platform::WidgetOf<QWidget>(GetWindow());
    return window && window->rect().contains(point.x, point.y);
}

// Sends a left click to whatever widget lies under the point, for a click caught while this window
// held the mouse. The point goes from window to global coordinates to find the widget, then into
// that widget's own.
void CROIInteractor::PassClickOn(POINT point) {
    const QWidget* window = platform::WidgetOf<QWidget>(GetWindow());
    if (!window)
        return;
    const QPoint global = window->mapToGlobal(QPoint(point.x, point.y));
    QWidget* target = QApplication::widgetAt(global);
    // Nothing is sent when no widget of the program lies there or when it is this window itself,
    // which has already handled the press.
    if (!target || target == window)
        return;
    const QPointF local = target->mapFromGlobal(QPointF(global));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            target, new QMouseEvent(type, local, QPointF(global), Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                    Qt::NoModifier));
}

bool CROIInteractor::IsInsideImage(SROIPoint point) {
    return GetTranslator() && Contains(GetContext().imageRect, point);
}

double CROIInteractor::GetCloseDistance() {
    if (!GetTranslator())
        return 0.0;
    // The width of 7 display pixels in image units, so the closing distance looks the same at any
    // zoom: at two pixels per unit it is 3.5. The absolute value covers a mirrored axis.
    return std::fabs(GetContext().SizeFromDisplay({7, 0}).x);
}

CROI* CROIInteractor::HitTestROI(SROIPoint point) {
    CROISelection* selection = GetSelection();
    // Handles of the selection are tried first, because they can lie outside their ROI or over
    // another one.
    if (selection) {
        int handle = -1;
        if (CROI* roi = selection->HitTestHandle(point, handle))
            return roi;
    }
    CROIs* rois = GetROIs();
    return rois ? rois->HitTest(point) : nullptr;
}

bool CROIInteractor::IsSelected(CROI* roi) {
    CROISelection* selection = GetSelection();
    return selection && selection->Contains(roi);
}

void CROIInteractor::Select(CROI* roi, bool add) {
    // A temporary list carries the single ROI; its end does not delete the ROI.
    CROIs one;
    one.AddTail(roi);
    SelectROIs(&one, add);
}

void CROIInteractor::Deselect(CROI* roi) {
    CROIInteractionTranslator* translator = GetTranslator();
    if (!translator)
        return;
    CROIs one;
    one.AddTail(roi);
    translator->DeselectROIs(&one);
}

void CROIInteractor::ClearSelection() {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->DeselectROIs(nullptr);
}

void CROIInteractor::AddROI(CROI* roi) {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->AddROI(roi);
}

void CROIInteractor::DeleteAll() {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->DeleteAll();
}

void CROIInteractor::MoveSelection(double dx, double dy) {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->MoveSelection(dx, dy);
}

void CROIInteractor::ScaleSelection(const double* scale, int handle) {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->ScaleSelection(scale, handle);
}

void CROIInteractor::RotateSelection(double angle) {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->RotateSelection(angle);
}

void CROIInteractor::MoveVertex(int index, SROIPoint point) {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->MoveVertex(index, point);
}

void CROIInteractor::SetModifying(bool modifying) {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->SetModifying(modifying);
}

void CROIInteractor::CommitChange() {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->CommitChange();
}

void CROIInteractor::Invalidate(const RECT* rect) {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->Invalidate(rect);
}

void CROIInteractor::SelectROIs(CROIs* rois, bool add) {
    if (CROIInteractionTranslator* translator = GetTranslator())
        translator->SelectROIs(rois, add);
}

void CROIInteractor::DuplicateSelection(double dx, double dy) {
    // Goes straight to the container, unlike the move, scale and rotate calls, which pass through
    // the translator.
    if (CROIContainer* container = GetContainer()) {
        const double offset[2] = {dx, dy};
        container->DuplicateSelection(offset);
    }
}

void CROIInteractor::DeleteSelected() {
    CROIInteractionTranslator* translator = GetTranslator();
    if (!translator)
        return;
    translator->DeleteSelected();
    // The container is looked up after the deletion and its change count raised, so that the
    // deletion is noticed as a change.
    if (CROIContainer* container = GetContainer())
        container->IncrementChangeCount();
}

bool CROIInteractor::IsResizeEnabled() {
    // With both permissions off the list is not fetched and the answer is false. Otherwise the
    // ROIs themselves must allow scaling or rotating.
    CROIs* rois = (m_allowScaling || m_allowRotation) ? GetROIs() : nullptr;
    return rois && (rois->CanScale() || rois->CanRotate());
}

void CROIInteractor::SetShowTracker(bool show) {
    if (CROIContainer* container = GetContainer())
        container->SetShowTracker(show);
}

void CROIInteractor::EnableAutoScaling(bool on) {
    if (CROISelection* selection = GetSelection())
        selection->EnableRealWorld(on);
}

// Commands.

bool CROIInteractor::CanOpen() {
    CROIContainer* container = GetContainer();
    return container && container->HasROIList();
}

bool CROIInteractor::CanSave() {
    CROIContainer* container = GetContainer();
    return container && container->HasROIs();
}

bool CROIInteractor::CanCopy() {
    CROIContainer* container = GetContainer();
    return container && container->CanSaveROIs() && container->HasSelection();
}

bool CROIInteractor::CanPaste(bool allowClosed) {
    CROIContainer* container = GetContainer();
    if (!container)
        return false;
    const CROIs& clipboard = InternalROIClipboard();
    // With allowClosed false, a single ROI on the clipboard that has a closed contour rules out
    // the paste.
    if (!allowClosed)
        for (const CROI* roi : clipboard)
            if (!roi->NoContourClosed())
                return false;
    // An empty clipboard passes the loop above, so it is tested here.
    return container->AllROIsRegular() && !clipboard.IsEmpty();
}

bool CROIInteractor::CanDelete() {
    CROIContainer* container = GetContainer();
    return container && container->HasSelection();
}

bool CROIInteractor::CanGroup() {
    CROIContainer* container = GetContainer();
    return container && container->IsMultipleSelection();
}

bool CROIInteractor::CanGroupAsBagel() {
    CROIContainer* container = GetContainer();
    return container && container->CanMergeWithHoles();
}

bool CROIInteractor::CanUngroup() {
    CROIContainer* container = GetContainer();
    return container && container->CanSplitSelection();
}

bool CROIInteractor::CanSendToBack() {
    CROIContainer* container = GetContainer();
    return container && container->CanSendToBack();
}

bool CROIInteractor::CanInsertGridROI() {
    CROIContainer* container = GetContainer();
    return container && container->HasOneSelected();
}

bool CROIInteractor::CanDisableAutoScaling() {
    CROIContainer* container = GetContainer();
    return container && container->AnySelectedRealWorldSizeOn();
}

bool CROIInteractor::CanEnableAutoScaling() {
    CROIContainer* container = GetContainer();
    return container && container->AnySelectedRealWorldSizeOff();
}

bool CROIInteractor::CanShowProperties() {
    CROIContainer* container = GetContainer();
    return container && container->IsSingleSelection();
}

bool CROIInteractor::Copy() {
    if (!CanCopy())
        return false;
    CROIs& clipboard = InternalROIClipboard();
    // The clipboard is emptied after the check, so a refused copy keeps the earlier content and a
    // successful one replaces it.
    clipboard.DeleteAll();
    return GetSelection()->AppendTo(clipboard, false, false, true);
}

bool CROIInteractor::Paste() {
    if (!CanPaste(true))
        return false;
    // The translator exists here, since CanPaste found the container through it. The container
    // receives copies, so the same clipboard can be pasted again.
    GetTranslator()->InsertROIs(&InternalROIClipboard());
    return true;
}

bool CROIInteractor::SaveROIs(const CString& path, bool selectedOnly) {
    CROIContainer* container = GetContainer();
    if (!container)
        return false;
    try {
        // Runs before the writer and inside the try: an error thrown here is shown to the user and
        // ends the save before anything is written.
        if (const COpenDocumentFiles* open = COpenDocumentFiles::Get())
            open->RefuseReplacing(path);
        CRoiXMLWriter writer;
        writer.Write(path, selectedOnly ? *container->GetSelection() : *container->GetROIs(), true);
    } catch (const CLErrorPtr& error) {
        Report(error);
        return false;
    }
    return true;
}

bool CROIInteractor::LoadROIs(const CString& path) {
    // The ROIs read refer to the reader's document until they are copied into the container.
    CRoiXMLWriter reader;
    // Declared outside the try, so the ROIs read can still be deleted when inserting them throws.
    // It also comes after the reader and is therefore destroyed before it.
    std::unique_ptr<CROIs> loaded;
    try {
        loaded = reader.Read(path);
        CROIInteractionTranslator* translator = GetTranslator();
        CROIContainer* container = GetContainer();
        if (translator && container) {
            translator->InsertROIs(loaded.get());
            container->IncrementChangeCount();
        }
    } catch (const CLErrorPtr& error) {
        Report(error);
    }
    // Still null when reading the file failed; the error has been shown by then.
    if (!loaded)
        return false;
    // The list does not delete its entries, and the container holds copies, so the ROIs read are
    // deleted here.
    loaded->DeleteAll();
    return true;
}

bool CROIInteractor::GroupBy(bool withHoles) {
    CROIInteractionTranslator* translator = GetTranslator();
    CROIContainer* container = GetContainer();
    if (!translator || !container || !(withHoles ? CanGroupAsBagel() : CanGroup()))
        return false;
    CROISelection* selection = container->GetSelection();
    // The merged ROI is built while its sources are still in place; if merging gives nothing, the
    // container is left unchanged.
    std::unique_ptr<CROI> merged = withHoles ? selection->MergeWithHoles() : selection->MergeIntoPolygon();
    if (!merged)
        return false;
    // The number is chosen before the sources are deleted, so the merged ROI cannot take one of
    // theirs: grouping ROIs 1 and 2 gives neither 1 nor 2. The colour follows from the number and
    // is set after it.
    merged->SetNumber(container->GetROIs()->GetFreeNumber(), true);
    merged->UpdateColourFromNumber();
    // Called on the translator, not through the interactor's own DeleteSelected, which would raise
    // the change count a second time. The container then takes over the merged ROI.
    translator->DeleteSelected();
    translator->AddROI(merged.release());
    container->IncrementChangeCount();
    return true;
}

bool CROIInteractor::Group() {
    return GroupBy(false);
}

bool CROIInteractor::GroupAsBagel() {
    return GroupBy(true);
}

bool CROIInteractor::Ungroup() {
    CROIInteractionTranslator* translator = GetTranslator();
    if (!translator || !CanUngroup())
        return false;
    CROISelection* selection = GetContainer()->GetSelection();
    // Takes the ROI to be split out of the selection and leaves its parts there instead. With
    // nothing to split, the method stops before changing the container.
    std::unique_ptr<CROI> split = selection->SplitFirst();
    if (!split)
        return false;
    translator->InsertROIs(selection);
    // The parts went in as copies: the selection's own parts belong to nobody else.
    selection->DeleteAll();
    // The original goes last, once its parts are in the container. Ownership is released to the
    // translator, so the pointer does not delete the ROI a second time.
    translator->DeleteROI(split.release());
    return true;
}

bool CROIInteractor::SendToBack() {
    // The check comes first and also proves that the container exists before it is dereferenced.
    return CanSendToBack() && GetContainer()->SendSelectionToBack();
}
