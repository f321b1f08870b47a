/*
 * Shows the annotation page of the current model and turns mouse input, menu choices and
 * list-change messages into calls on its document. The document owns the shapes and the selection;
 * the view keeps the zoom, the grid switch, the caret's blink state and an off-screen picture.
 * Normally each paint redraws that picture from the draw list. While a band is dragged the picture
 * is kept instead, because the document draws the band straight into it. The handlers look the
 * document up anew each time and do without it when there is none.
 */
#include "shell/views/ViewAnnotation.h"

#include "automation/ModelApplication.h"
#include "dialogs/AnnotationStyleDialogs.h"
#include "foundation/gui/DocumentArea.h"
#include "platform/dc/DC.h"
#include "platform/dc/MouseKeys.h"
#include "platform/dc/WindowHandles.h"
#include "render3d/core/annotation/DrawListUpdate.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"
#include "render3d/core/annotation/RectObject.h"
#include "render3d/core/annotation/TextObject.h"
#include "roi/interaction/ROIViewWindow.h"
#include "shell/views/GuardedHandler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <optional>

namespace {

constexpr int kCaretBlinkMilliseconds = 530;

constexpr COLORREF kGridColor = RGB(127, 127, 127);
constexpr COLORREF kOutsideColor = RGB(58, 110, 165);
// The view lies this far right and down of the frame's corner, beside the rulers.
constexpr int32_t kRulerWidth = 10;
constexpr int32_t kRulerDepth = 9;

// The grid's spacing in logical units at the zoom steps that have their own.
int32_t GridSpacing(int32_t zoom) {
    switch (zoom) {
    case 50:
        return 100;
    case 100:
        return 50;
    case 150:
        return 25;
    default:
        return 100;
    }
}

} // namespace

CViewAnnotation::CViewAnnotation(QWidget* frame) : QWidget(frame), m_frame(frame) {
    setObjectName(QStringLiteral("AnnotationView"));
    // Without tracking Qt sends moves only while a button is held, and neither the ruler marker
    // nor the handle cursors would follow the free mouse.
    setMouseTracking(true);
    QObject::connect(&m_caretTimer, &QTimer::timeout, this, [this] { BlinkCaret(); });
    m_caretTimer.start(kCaretBlinkMilliseconds);
    Subscribe(typeid(TM_UI_DrawListUpdate), kSubscribeDecoupled);
}

CViewAnnotation::~CViewAnnotation() {
    Unsubscribe(typeid(TM_UI_DrawListUpdate));
}

void CViewAnnotation::Create(CModel* model, const RECT& rect) {
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // The model is set before the view is shown, so the first paint already finds its document.
    SetModel(model);
    show();
}

CModelAnnotationViewer* CViewAnnotation::GetAnnotationViewer() const {
    // Gives null for a missing model and for a model of another kind; the callers rely on this
    // test.
    return dynamic_cast<CModelAnnotationViewer*>(GetModel());
}

CModelAnnotation* CViewAnnotation::GetAnnotationDocument() const {
    const CModelAnnotationViewer* viewer = GetAnnotationViewer();
    return viewer ? viewer->GetAnnotation() : nullptr;
}

SIZE CViewAnnotation::GetScrollSize() const {
    // The zoom is a divisor: doubling it halves both sides of the page. It must not be 0.
    return SIZE{CDrawList::kScreenWidthAtZoomOne / m_zoom, CDrawList::kScreenHeightAtZoomOne / m_zoom};
}

void CViewAnnotation::SetZoom(int32_t divisor) {
    CModelAnnotation* document = GetAnnotationDocument();
    if (!document)
        return;
    // ChangeZoom takes a difference, so going from 1000 to 295 passes -705. The view keeps the
    // value returned rather than the one asked for, and so stays in step with the document.
    m_zoom = document->ChangeZoom(divisor - document->GetDrawList().GetZoom());
    update();
}

// Paints from back to front: surroundings, white page, grid, shapes, caret. Without a document the
// blank page remains.
void CViewAnnotation::Draw(CDC& dc) {
    const SIZE page = GetScrollSize();
    dc.FillSolidRect(RECT{0, 0, width(), height()}, kOutsideColor);
    dc.FillSolidRect(RECT{0, 0, page.cx, page.cy}, RGB(255, 255, 255));
    CModelAnnotation* document = GetAnnotationDocument();
    if (!document)
        return;
    CDrawList& list = document->GetDrawList();
    const CPageMapping mapping = list.ScreenMapping();
    // Stays in force for all that follows, so shapes reaching over the page's edge are cut off
    // there.
    dc.IntersectClipRect(RECT{0, 0, page.cx, page.cy});
    if (m_grid) {
        const LogPen previous = dc.SelectPen(LogPen{PS_DOT, 1, kGridColor});
        const int32_t spacing = GridSpacing(m_zoom);
        // Starts one spacing in, so no line falls on the page's top edge; the columns below do the
        // same on the left.
        for (int32_t y = spacing; y < kPageHeight; y += spacing) {
            dc.MoveTo(mapping.XToDevice(0), mapping.YToDevice(y));
            dc.LineTo(mapping.XToDevice(kPageWidth), mapping.YToDevice(y));
        }
        for (int32_t x = spacing; x < kPageWidth; x += spacing) {
            dc.MoveTo(mapping.XToDevice(x), mapping.YToDevice(0));
            dc.LineTo(mapping.XToDevice(x), mapping.YToDevice(kPageHeight));
        }
        dc.SelectPen(previous);
    }
    list.Draw(dc, mapping);
    // The caret stands where the keys go: in another window's hands the box shows none.
    if (const auto* text = dynamic_cast<const CTextObject*>(list.GetGrabbed());
        text && m_caretShown && TakesTheKeys())
        dc.FillSolidRect(text->GetCaretRect(), RGB(0, 0, 0));
}

bool CViewAnnotation::TakesTheKeys() const {
    // Null when no widget of the application has the focus, for instance while another program is
    // in front.
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == m_frame || m_frame->isAncestorOf(focus));
}

void CViewAnnotation::BlinkCaret() {
    // The state flips even when no text is selected, but then nothing is repainted. With a text
    // only the caret's rectangle is refreshed.
    m_caretShown = !m_caretShown;
    if (CModelAnnotation* document = GetAnnotationDocument())
        if (const auto* text = dynamic_cast<const CTextObject*>(document->GetDrawList().GetGrabbed()))
            update(ToQRect(text->GetCaretRect()));
}

void CViewAnnotation::Repaint() {
    // A new image of the view's present size; Draw covers it fully, so its uninitialised pixels do
    // not show.
    m_image = QImage(size(), QImage::Format_RGB32);
    CDC dc(m_image);
    Draw(dc);
}

void CViewAnnotation::paintEvent(QPaintEvent*) {
    // Rebuilding during a drag would wipe out the band drawn into the picture. A picture of the
    // wrong size is rebuilt all the same.
    if (!m_tracking || m_image.size() != size())
        Repaint();
    QPainter(this).drawImage(0, 0, m_image);
}

void CViewAnnotation::MoveMarker(POINT point) {
    // A drag can carry the mouse past the view's top or left edge; the marker then keeps its last
    // place.
    if (point.x < 0 || point.y < 0 || !m_frameActive)
        return;
    // Kept in the frame's coordinates: the view's point (0, 0) becomes (10, 10).
    m_marker = POINT{point.x + kRulerWidth, point.y + kRulerWidth};
    if (!m_frame)
        return;
    // Both rulers show the new place.
    m_frame->update(QRect(0, 0, m_frame->width(), kRulerDepth + 1));
    m_frame->update(QRect(0, 0, kRulerDepth + 1, m_frame->height()));
}

void CViewAnnotation::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    CModelAnnotation* document = GetAnnotationDocument();
    if (!document)
        return;
    if (event->button() == Qt::LeftButton) {
        Guarded([&] { document->OnLButtonDown(MouseKeyFlags(*event), POINT{at.x(), at.y()}); });
        // Asked after the press was handled, since the document decides there whether a band
        // starts. If so, the picture is redrawn at once, so that the band begins on the page's
        // present state.
        m_tracking = document->IsDraggingBand();
        if (m_tracking)
            Repaint();
        update();
    }
}

void CViewAnnotation::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Comes before the document test, so the rulers follow the mouse even on an empty view.
    MoveMarker(POINT{at.x(), at.y()});
    CModelAnnotation* document = GetAnnotationDocument();
    if (!document)
        return;
    if (!m_tracking) {
        Guarded([&] { document->OnMouseMove(MouseKeyFlags(*event), POINT{at.x(), at.y()}); });
        // Over a handle of the selected shape its cursor shows, elsewhere the view's own.
        if (const int cursor = document->GetCursorId())
            setCursor(CROIViewWindow::CursorShapeOf(cursor));
        else
            unsetCursor();
        return;
    }
    {
        // The block ends this drawing context on the picture before the view is asked to paint
        // from it.
        CDC band(m_image);
        Guarded([&] { document->OnMouseMove(MouseKeyFlags(*event), POINT{at.x(), at.y()}, &band); });
    }
    update();
}

void CViewAnnotation::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    CModelAnnotation* document = GetAnnotationDocument();
    if (!document)
        return;
    // The menu comes as the right button is let go, as a context menu does: a dialog an entry opens from
    // within the press would stay on the screen after it ended.
    if (event->button() == Qt::RightButton) {
        // Stored before the menu opens, because OnCommand puts a new line or text at this point.
        m_menuPoint = POINT{at.x(), at.y()};
        const CDrawObject* shape = document->ChosenShapeAt(m_menuPoint);
        const QPoint global = mapToGlobal(at);
        OnCommand(platform::TrackPopupMenu(ContextMenu(shape), POINT{global.x(), global.y()},
                                           platform::HandleOf(this)));
        // Returns before the tracking flag is touched, so letting go of the right button does not
        // end a band drag.
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // From here on paints rebuild the picture from the list, which removes the band's last trace.
    m_tracking = false;
    Guarded([&] { document->OnLButtonUp(MouseKeyFlags(*event), POINT{at.x(), at.y()}); });
    update();
}

std::vector<platform::MenuItem> CViewAnnotation::ContextMenu(const CDrawObject* shape) const {
    using platform::MenuItem;
    if (shape) {
        std::vector<MenuItem> items;
        // The shape puts its own entries first; the three common ones follow at the end.
        shape->AppendMenuItems(items);
        items.insert(
            items.end(),
            {{kBringToFront, L"Bring to front"}, {kSendToBack, L"Send to back"}, {kDelete, L"Delete"}});
        return items;
    }
    // The separator and the head of the zoom submenu carry id 0, which stands for no command.
    return {{kAddLine, L"Line"},
            {kAddRect, L"Rectangle"},
            {kAddText, L"Text"},
            {0, L"", platform::MF_SEPARATOR},
            {0,
             L"Zoom",
             0,
             {{kZoomDefault, L"Zoom default"},
              {kZoom150, L"Zoom 150%"},
              {kZoom100, L"Zoom 100%"},
              {kZoom50, L"Zoom 50%"}}},
            {kGrid, L"Grid", m_grid ? platform::MF_CHECKED : 0u}};
}

namespace {

// The style dialog of a line or a rectangle; true when the selected shape took the dialog's values. The
// width goes through the document, as the page's other property changes do.
bool EditShapeStyle(CModelAnnotation& document, CDrawObject& shape, QWidget* owner) {
    if (shape.IsLineObject()) {
        // The dialog works on copies of the shape's values, so cancelling leaves the shape
        // untouched.
        CDlgLineStyles dialog(owner);
        dialog.m_arrowWidth = shape.GetArrowWidthStep();
        dialog.m_arrowLength = shape.GetArrowLengthStep();
        dialog.m_lineEnd = shape.GetEndArrow();
        dialog.m_lineStart = shape.GetStartArrow();
        dialog.m_weight = shape.GetPenWidth();
        dialog.m_linePattern = shape.GetPenStyle();
        dialog.m_round = shape.GetRoundEnds() ? 1 : 0;
        if (dialog.DoModal() != IDOK)
            return false;
        shape.SetArrowWidthStep(dialog.m_arrowWidth);
        shape.SetArrowLengthStep(dialog.m_arrowLength);
        shape.SetEndArrow(dialog.m_lineEnd);
        shape.SetStartArrow(dialog.m_lineStart);
        document.ApplyToSelection(SShapePenWidth{dialog.m_weight});
        shape.SetPenStyle(dialog.m_linePattern);
        shape.SetRoundEnds(dialog.m_round != 0);
        return true;
    }
    // Shapes that are neither line nor rectangle have no style dialog here and count as unchanged.
    if (!shape.IsRectObject())
        return false;
    CDlgRectStyles dialog(owner);
    const int32_t flags = shape.GetShapeFlags();
    dialog.m_weight = shape.GetPenWidth();
    dialog.m_lineStyle = shape.GetPenStyle();
    dialog.m_rectType = (flags & CRectObject::kRounded) ? 1 : 0;
    dialog.m_filled = (flags & CRectObject::kFilled) ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return false;
    // An emptied weight field or no style chosen leaves the shape's own.
    if (dialog.m_weight > 0)
        document.ApplyToSelection(SShapePenWidth{dialog.m_weight});
    if (dialog.m_lineStyle >= 0)
        shape.SetPenStyle(dialog.m_lineStyle);
    // Both flags are rebuilt from the dialog, so a choice taken back drops its bit: not rounded
    // but filled gives kFilled alone.
    shape.SetShapeFlags((dialog.m_rectType == 1 ? CRectObject::kRounded : 0) |
                        (dialog.m_filled ? CRectObject::kFilled : 0));
    return true;
}

// The colour dialog opened with the shape's colour: the chosen colour, none when cancelled.
std::optional<ShapeProperty> ChosenColor(const CDrawObject& shape, QWidget* owner) {
    // Carries the shape's colour into the dialog and the chosen one out.
    COLORREF color = shape.GetColor();
    if (!platform::ChooseColour(color, platform::HandleOf(owner)))
        return std::nullopt;
    return SShapeColor{color};
}

// The font dialog opened with the font and colour of a shape that writes text: the chosen font and
// colour, none when cancelled or for a shape without a font.
std::optional<ShapeProperty> ChosenFont(const CDrawObject& shape, QWidget* owner) {
    // The font is filled in by the test below; when the shape has none, the test ends there and no
    // dialog opens.
    SShapeFont chosen{{}, shape.GetColor()};
    if (!shape.GetFontRecord(chosen.font) ||
        !platform::ChooseFont(chosen.font, chosen.color, platform::HandleOf(owner)))
        return std::nullopt;
    return chosen;
}

} // namespace

// Carries out a menu choice. The shape commands work on the selected shape and do nothing without
// one. Cases that break are followed by a repaint, while an unknown id returns without any effect.
void CViewAnnotation::OnCommand(UINT id) {
    CModelAnnotation* document = GetAnnotationDocument();
    if (!document)
        return;
    CDrawList& list = document->GetDrawList();
    switch (id) {
    case kAddLine:
        document->AddLine(m_menuPoint);
        break;
    case kAddRect:
        // Drawn by the next drag, as the Rect button's: the person gives it its place and size.
        document->BeginNewRect();
        break;
    case kAddText:
        document->AddText(m_menuPoint);
        break;
    case kBringToFront:
        list.BringToFront();
        break;
    case kSendToBack:
        list.SendToBack();
        break;
    case kDelete:
        list.DeleteGrabbed();
        document->SetModified(true);
        break;
    case kFitToPage:
    case kOriginalSize:
        if (CDrawObject* shape = list.GetGrabbed()) {
            id == kFitToPage ? shape->FitToPage() : shape->NaturalSize();
            document->SetModified(true);
        }
        break;
    case kColor:
    case kFont:
        // Both dialogs yield the same property type, so one call applies either choice; a
        // cancelled dialog yields none and changes nothing.
        if (const CDrawObject* shape = list.GetGrabbed())
            if (const auto chosen = id == kColor ? ChosenColor(*shape, this) : ChosenFont(*shape, this))
                document->ApplyToSelection(*chosen);
        break;
    case kStyle:
        // A cancelled style dialog returns false, so the document is not marked as modified.
        if (CDrawObject* shape = list.GetGrabbed(); shape && EditShapeStyle(*document, *shape, this))
            document->SetModified(true);
        break;
    case kTransparent:
        // The switch shows with the next paint.
        if (CDrawObject* shape = list.GetGrabbed()) {
            shape->SetTransparent(!shape->IsTransparent());
            document->SetModified(true);
        }
        return;
    case kZoomDefault:
        // The argument is the divisor itself, not a percentage; a larger number shows a smaller
        // page.
        SetZoom(1000);
        break;
    case kZoom150:
        SetZoom(295);
        break;
    case kZoom100:
        SetZoom(kActualSizeZoom);
        break;
    case kZoom50:
        SetZoom(1180);
        break;
    case kGrid:
        m_grid = !m_grid;
        // Snapping goes with the visible grid, so the two are switched together.
        document->SetSnapToGrid(m_grid);
        break;
    default:
        return;
    }
    update();
}

void CViewAnnotation::OnMessage(CLSubscriptive* message) {
    // Null for a message of any other type, which the test below then drops.
    const auto* changed = dynamic_cast<const TM_UI_DrawListUpdate*>(message);
    CModelAnnotationViewer* viewer = GetAnnotationViewer();
    // Only the page of the application's current annotation follows the changes of the lists.
    if (!changed || !viewer || !viewer->GetAnnotation() ||
        viewer->GetAnnotation() != CModelApplication::GetInstance()->GetCurrentAnnotations())
        return;
    if (changed->GetRefresh())
        viewer->UpdateGUI();
    if (changed->GetShowSelection())
        BringSelectionIntoSight(viewer->GetAnnotation()->GetDrawList());
    update();
}

void CViewAnnotation::BringSelectionIntoSight(const CDrawList& page) {
    const CDrawObject* grabbed = page.GetGrabbed();
    if (!grabbed)
        return;
    RECT bounds{};
    grabbed->GetBoundRect(bounds);
    // The bounds are in the page's logical units, while scrolling needs the view's pixels.
    const RECT shown = page.ScreenMapping().ToDevice(bounds);
    // The rectangle is normalized because a shape's corners may come in reversed order, which
    // would give a negative width or height.
    ScrollIntoSight(*this,
                    QRect(QPoint(shown.left, shown.top), QPoint(shown.right, shown.bottom)).normalized());
}
