/*
 * Draws a row or column of interlocking arrows, one of them selected, and tells the parent when
 * another is chosen. The mouse and focus handlers do not draw: they set the hover, press and
 * repaint flags and ask for a paint, and DrawItem reads those flags to redraw all arrows, a few or
 * none in a buffer that it then flushes to the window. CLArrowBarX lays the arrows out and decides
 * which look each gets, and CLArrowX draws one. Create must come first, because the painter that
 * holds the arrows does not exist before it.
 */
#include "controls/bars/ArrowBar.h"

#include "controls/Button.h"
#include "controls/bars/BarMessages.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"

#include <QMouseEvent>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kAccent = RGB(108, 9, 9);
constexpr COLORREF kHoverFill = RGB(211, 180, 180);
constexpr COLORREF kPressedFill = RGB(184, 131, 131);
constexpr COLORREF kSelectedFill = RGB(245, 243, 241);
constexpr COLORREF kGreyedText = RGB(128, 128, 128);
// A hover code is the arrow's index plus a base: arrow 3 gives 103, or 303 when it is the selected
// one. DrawState gets the index back with % 10, so the codes serve indices 0 to 9.
constexpr int32_t kHoverBase = 100;
constexpr int32_t kHoverSelectedBase = 300;

} // namespace

// The point is used only when the caption is not centred; it is then the middle of the text's
// baseline, in the bar's coordinates and not the arrow's.
void CLArrowColorTool::SetTextMode(bool centred, int32_t x, int32_t y) {
    m_centred = centred;
    m_textPos = {x, y};
}

// Turns a look into the colours that Draw uses. The light colour goes to the top edge and the dark
// one to the bottom, so swapping the two makes a raised arrow look sunken.
void CLArrowColorTool::ChooseLook(Look look) {
    struct Colours {
        COLORREF fill, light, dark;
    };
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    Colours colours{};
    // This style shows its state by the edges alone: the fill stays the face colour, and a normal
    // arrow has no visible edge because all three colours are equal.
    if (m_style == 1) {
        m_edgeWidth = 2;
        switch (look) {
        case LookNormal:
            colours = {face, face, face};
            break;
        case LookHover:
            colours = {face, kWhite, shadow};
            break;
        case LookSelected:
        case LookPressed:
            colours = {face, shadow, kWhite};
            break;
        }
    } else {
        m_edgeWidth = 1;
        // A disabled bar loses its accent colour on the edges; the fills for hover, selected and
        // pressed stay the same.
        const COLORREF accent = m_enabled ? kAccent : shadow;
        switch (look) {
        case LookNormal:
            colours = {face, kWhite, accent};
            break;
        case LookHover:
            colours = {kHoverFill, kWhite, accent};
            break;
        case LookSelected:
            colours = {kSelectedFill, accent, kWhite};
            break;
        case LookPressed:
            colours = {kPressedFill, accent, kWhite};
            break;
        }
    }
    m_fill = colours.fill;
    m_light = colours.light;
    m_dark = colours.dark;
    // Selected and normal captions share the button-text colour.
    m_text = m_enabled ? GetSysColor(COLOR_BTNTEXT) : kGreyedText;
}

// Half the size across the arrow is also the depth of its tip and of its notch, so both slant at
// about 45 degrees.
void CLArrowX::SetRect(const RECT& rect) {
    m_rect = rect;
    m_halfHeight = m_horizontal ? (rect.bottom - rect.top) / 2 : (rect.right - rect.left) / 2;
}

// Exchanges the axes for a vertical arrow. The exchange is its own inverse, so the same call turns
// along and across into x and y, and x and y into along and across.
POINT CLArrowX::At(int32_t along, int32_t across) const {
    return m_horizontal ? POINT{along, across} : POINT{across, along};
}

// Counts only the straight part between the notch and the shoulders of the tip. An arrow from 0 to
// 100 and 30 high answers for 15 to 84 along. Neighbours overlap only in their slanted ends, so no
// point belongs to two arrows.
bool CLArrowX::BodyContains(int32_t x, int32_t y) const {
    const auto [along, across] = At(x, y);
    const auto [start, side] = At(m_rect.left, m_rect.top);
    const auto [end, otherSide] = At(m_rect.right, m_rect.bottom);
    return along >= start + m_halfHeight && along < end - m_halfHeight && across >= side &&
           across < otherSide;
}

void CLArrowX::Draw(CDC& dc, Look look, int32_t textShift, int32_t captionPixels) {
    ChooseLook(look);
    // l and r run along the arrow's direction, t and b across it.
    const auto [l, t] = At(m_rect.left, m_rect.top);
    const auto [r, b] = At(m_rect.right, m_rect.bottom);
    const int32_t hh = m_halfHeight;
    const auto line = [this, &dc](int32_t fromAlong, int32_t fromAcross, int32_t toAlong, int32_t toAcross) {
        const POINT from = At(fromAlong, fromAcross), to = At(toAlong, toAcross);
        dc.MoveTo(from.x, from.y);
        dc.LineTo(to.x, to.y);
    };
    const auto pixel = [this, &dc](int32_t along, int32_t across, COLORREF colour) {
        const POINT at = At(along, across);
        dc.SetPixel(at.x, at.y, colour);
    };
    dc.SaveDC();
    // The outline runs from the near top corner to the upper shoulder, the tip, the lower
    // shoulder, the near bottom corner and the notch.
    const POINT shape[] = {At(l, t),      At(r - hh, t), At(r, t + hh),
                           At(r - hh, b), At(l, b),      At(l + hh, t + hh)};
    dc.SelectPen(LogPen{PS_SOLID, 1, m_fill});
    dc.SelectBrush(LogBrush{false, m_fill});
    dc.Polygon(shape, 6);

    const LogPen darkPen{PS_SOLID, m_edgeWidth, m_dark};
    dc.SelectPen(darkPen);
    line(l, t, l + hh, t + hh);
    line(l, b, r - hh, b);

    dc.SelectPen(LogPen{PS_SOLID, m_style == 0 ? 1 : m_edgeWidth, m_light});
    line(l, t, r - hh, t);
    line(r - hh, t, r, t + hh);
    line(l, b, l + hh, t + hh);
    // The dark and the light edge of the notch meet here; setting the pixel makes the corner light
    // whichever line touched it last.
    pixel(l + hh, t + hh, m_light);

    dc.SelectPen(darkPen);
    line(r, t + hh, r - hh, b);
    pixel(r - hh, b, m_dark);

    dc.SetTextColor(m_text);
    dc.SetBkMode(TRANSPARENT);
    if (m_font)
        dc.SelectFont(*m_font);
    // Zero keeps the arrow's own font size. A negative height asks for a character height in
    // pixels, as in a Windows LOGFONT.
    if (captionPixels > 0) {
        LogFont font = dc.GetFont();
        font.height = -captionPixels;
        dc.SelectFont(font);
    }
    if (m_centred) {
        dc.DrawText(m_caption, CaptionBox(textShift), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        dc.SetTextAlign(TA_CENTER | TA_BASELINE);
        dc.TextOut(m_textPos.x, m_textPos.y, m_caption);
    }
    dc.RestoreDC(-1);
}

// Spans from the notch to the tip, moved back by the shift. For an arrow from 0 to 100 with a half
// height of 15 and a shift of 5, the box runs from 12 to 95.
RECT CLArrowX::CaptionBox(int32_t textShift) const {
    const auto [l, t] = At(m_rect.left, m_rect.top);
    const auto [r, b] = At(m_rect.right, m_rect.bottom);
    const POINT first = At(l + m_halfHeight - textShift + 2, t), last = At(r - textShift, b);
    return RECT{first.x, first.y, last.x, last.y};
}

// Answers 0 when the caption fits as it is or is not centred; otherwise the first smaller size at
// which it fits. From 13 pixels it tries 12, 11, 10 and 9, then settles for 8 without measuring.
int32_t CLArrowX::FittingCaptionPixels(CDC& dc, int32_t textShift) const {
    // Down to a size still read at a glance; a caption longer than that is clipped.
    constexpr int32_t kSmallestPixels = 8;
    // Clear of the arrow's edges.
    const RECT box = CaptionBox(textShift);
    const int32_t width = box.right - box.left - 4;
    dc.SaveDC();
    if (m_font)
        dc.SelectFont(*m_font);
    int32_t fitting = 0;
    if (m_centred && dc.GetTextExtent(m_caption).cx > width) {
        LogFont font = dc.GetFont();
        // Only a negative height states the character size directly; for others the measured text
        // height is the starting point.
        const int32_t shown = font.height < 0 ? -font.height : dc.GetTextHeight();
        fitting = kSmallestPixels;
        for (int32_t pixels = shown - 1; pixels > kSmallestPixels; --pixels) {
            font.height = -pixels;
            dc.SelectFont(font);
            if (dc.GetTextExtent(m_caption).cx <= width) {
                fitting = pixels;
                break;
            }
        }
    }
    dc.RestoreDC(-1);
    return fitting;
}

void CLArrowBarDrawStrategy::SetHover(bool hovering, int32_t state, int32_t previous) {
    m_hovering = hovering;
    m_hoverState = state;
    m_previousHoverState = previous;
}

void CLArrowBarX::InsertArrow(int32_t index, const std::wstring& caption) {
    auto arrow = std::make_unique<CLArrowX>(m_horizontal);
    arrow->SetCaption(caption);
    arrow->SetStyle(m_style);
    arrow->SetEnabled(m_enabled);
    // An index below 0 inserts at the front and one past the end appends. The clamp relies on
    // m_count matching the vector's size, which is why it is refreshed after each insertion and
    // removal.
    const auto at = m_arrows.begin() + std::clamp<int32_t>(index, 0, m_count);
    m_arrows.insert(at, std::move(arrow));
    m_count = int32_t(m_arrows.size());
    Layout();
}

void CLArrowBarX::RemoveArrow(int32_t index) {
    if (!IsIndex(index))
        return;
    m_arrows.erase(m_arrows.begin() + index);
    m_count = int32_t(m_arrows.size());
    Layout();
}

void CLArrowBarX::Layout() {
    if (m_count == 0)
        return;
    // Along the bar's direction and across it.
    const int32_t start = m_horizontal ? m_area.left : m_area.top;
    const int32_t length = m_horizontal ? m_area.right - m_area.left : m_area.bottom - m_area.top;
    const int32_t halfHeight = (m_horizontal ? m_area.bottom - m_area.top : m_area.right - m_area.left) / 2;
    // Neighbours overlap by half of halfHeight, and that gain is shared among the arrows. For a
    // length of 400, a height of 40 and three arrows, the extent is (400 + 20) / 3 = 140 and the
    // step 130, giving 0 to 140, 130 to 270 and 260 to 400. The overlap is less than the depth of
    // the notch, which leaves a gap between a tip and the next arrow.
    const int32_t extent = (length + (m_count - 1) * halfHeight / 2) / m_count;
    const int32_t step = extent - halfHeight / 2;
    for (int32_t i = 0; i < m_count; ++i) {
        const int32_t from = start + i * step;
        m_arrows[i]->SetRect(m_horizontal ? RECT{from, m_area.top, from + extent, m_area.bottom}
                                          : RECT{m_area.left, from, m_area.right, from + extent});
    }
}

// Knows no hover or pressed look, so a full repaint also clears those from the bar.
void CLArrowBarX::DrawAll(CDC& dc, int32_t selected) {
    dc.SelectPen(LogPen{PS_SOLID, 1, m_background});
    dc.SelectBrush(LogBrush{false, m_backgroundFill});
    dc.Rectangle(m_client);
    for (int32_t i = 0; i < m_count; ++i)
        DrawOne(dc, i, i == selected ? CLArrowColorTool::LookSelected : CLArrowColorTool::LookNormal);
}

// Redraws only the arrows whose look changed and relies on the rest of the buffer being intact.
// Without hovering, or in style 2, that is the old and the new selection; otherwise it is the
// arrow the pointer left and the one it entered.
void CLArrowBarX::DrawState(CDC& dc, int32_t selected, int32_t previous) {
    using Look = CLArrowColorTool::Look;
    if (m_style == 2 || !m_hovering) {
        if (IsIndex(selected) && IsIndex(previous)) {
            // The selected arrow is drawn second, so when both indices are the same its look is
            // the one that remains.
            DrawOne(dc, previous, Look::LookNormal);
            DrawOne(dc, selected, m_style == 2 ? Look::LookSelected : Look::LookPressed);
        }
        return;
    }
    // The hover codes name their arrow by the last digit.
    if (m_previousHoverState != CLArrowBar::kNoHover) {
        const int32_t left = m_previousHoverState % 10;
        // The arrow the pointer leaves goes back to its resting look, which for the selected one
        // is not the normal look.
        DrawOne(dc, left, left == selected ? Look::LookSelected : Look::LookNormal);
    }
    if (m_hoverState != CLArrowBar::kNoHover) {
        const int32_t entered = m_hoverState % 10;
        DrawOne(dc, entered, entered == selected ? Look::LookPressed : Look::LookHover);
    }
}

void CLArrowBarX::DrawOne(CDC& dc, int32_t index, CLArrowColorTool::Look look) {
    if (!IsIndex(index))
        return;
    // One size for every caption of the bar: the largest at which the widest still shows whole.
    int32_t captionPixels = 0;
    // Zero means that a caption needs no shrinking and sets no limit, so it is left out of the
    // minimum: 0, 11 and 9 give 9 for the whole bar.
    for (const auto& arrow : m_arrows)
        if (const int32_t pixels = arrow->FittingCaptionPixels(dc, m_textShift); pixels > 0)
            captionPixels = captionPixels == 0 ? pixels : std::min(captionPixels, pixels);
    m_arrows[index]->Draw(dc, look, m_textShift, captionPixels);
}

void CLArrowBarX::SetCaption(int32_t index, const std::wstring& caption) {
    if (IsIndex(index))
        m_arrows[index]->SetCaption(caption);
}

void CLArrowBarX::SetTextMode(int32_t index, bool centred, int32_t x, int32_t y) {
    if (IsIndex(index))
        m_arrows[index]->SetTextMode(centred, x, y);
}

void CLArrowBarX::SetStyleAll(int32_t style) {
    m_style = style;
    for (auto& arrow : m_arrows)
        arrow->SetStyle(style);
}

void CLArrowBarX::SetEnabledAll(bool enabled) {
    m_enabled = enabled;
    for (auto& arrow : m_arrows)
        arrow->SetEnabled(enabled);
}

void CLArrowBarX::SetFontAll(const LogFont& font) {
    m_font = font;
    for (auto& arrow : m_arrows)
        arrow->SetFont(font);
}

// Also answers -1 for a point inside the area that lies on a tip, a notch or the gap between two
// arrows.
int32_t CLArrowBarX::HitTest(int32_t x, int32_t y) const {
    if (x < m_area.left || x >= m_area.right || y < m_area.top || y >= m_area.bottom)
        return -1;
    for (int32_t i = 0; i < m_count; ++i)
        if (m_arrows[i]->BodyContains(x, y))
            return i;
    return -1;
}

// The bar keeps ownership. The arrows are held by pointer, so the result survives insertions and
// ends with the removal of that arrow.
const CLArrowX* CLArrowBarX::Arrow(int32_t index) const {
    return IsIndex(index) ? m_arrows[index].get() : nullptr;
}

CLArrowBar::CLArrowBar() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and there would be no hover
    // look.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CLArrowBar::~CLArrowBar() = default;

bool CLArrowBar::Create(DWORD style, const RECT& rect, const RECT& arrowsArea, QWidget* parent,
                        int orientation, UINT id) {
    m_painter = std::make_unique<CLArrowBarX>();
    // Comes before any insertion, because an arrow is given its direction when it is constructed.
    m_painter->SetHorizontal(orientation != 0);
    if ((style & WS_CHILD) && !parent)
        return false;
    setParent(parent);
    setGeometry(ToQRect(rect));
    m_id = id;
    SetDlgCtrlID(*this, id);
    m_painter->SetClientRect(RECT{0, 0, width(), height()});
    m_painter->SetLayoutNumber(m_layoutNumber);
    m_painter->SetTextShift(m_textShift);
    m_painter->SetArrowsArea(arrowsArea);
    // Qt hides a widget when its parent is set, so visibility has to be set after that.
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

void CLArrowBar::InsertArrow(int32_t index, const std::wstring& caption) {
    if (m_painter)
        m_painter->InsertArrow(index, caption);
}

void CLArrowBar::RemoveArrow(int32_t index) {
    if (m_painter)
        m_painter->RemoveArrow(index);
}

int32_t CLArrowBar::GetArrowCount() const {
    return m_painter ? m_painter->GetArrowCount() : 0;
}

void CLArrowBar::SetBackground(COLORREF edge, COLORREF fill) {
    if (m_painter)
        m_painter->SetBackground(edge, fill);
}

void CLArrowBar::SetStyle(int32_t style) {
    m_style = style;
    if (m_painter) {
        m_painter->SetStyle(style);
        m_painter->SetStyleAll(style);
    }
}

void CLArrowBar::SetFont(const LogFont& font) {
    m_font = font;
    if (m_painter)
        m_painter->SetFontAll(font);
}

void CLArrowBar::RepaintNow() {
    // Paints before returning, so the flags that the caller has just set are used by this very
    // paint.
    repaint();
}

void CLArrowBar::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    if (!m_painter)
        return;
    const QPoint point = event->position().toPoint();
    const int32_t hit = m_painter->HitTest(point.x(), point.y());
    m_pressPaint = PressPaintState;
    m_hovering = false;
    // Off the arrows there is no entered arrow to draw, so the whole bar is redrawn at rest.
    if (hit < 0) {
        m_fullRepaint = true;
        m_hoverState = kNoHover;
        m_hovered = -1;
    } else {
        m_paintNeeded = false;
        m_fullRepaint = false;
        // A further move within the same arrow stops here with m_hovering false. A click that
        // follows then takes the selection branch of DrawState, which redraws both the old and the
        // new arrow.
        if (hit == m_hovered)
            return;
        m_hovered = hit;
        m_hoverState = hit + (hit == m_selected ? kHoverSelectedBase : kHoverBase);
        m_hovering = true;
    }
    m_paintNeeded = true;
    RepaintNow();
}

void CLArrowBar::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovering = false;
    m_pressPaint = PressPaintState;
    m_paintNeeded = true;
    m_fullRepaint = true;
    m_hoverState = kNoHover;
    RepaintNow();
}

void CLArrowBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_painter)
        return QWidget::mousePressEvent(event);
    m_buttonDown = true;
    const QPoint point = event->position().toPoint();
    m_pressed = m_painter->HitTest(point.x(), point.y());
    const bool selectionValid = m_selected >= 0 && m_selected < GetArrowCount();
    // Only a press away from a valid selection changes the picture. Pressing the selected arrow
    // just flushes the buffer, and a press beside the arrows gives -1, which DrawOne ignores.
    const bool pressOther = selectionValid && m_pressed != m_selected;
    m_pressPaint = pressOther ? PressPaintPressed : PressPaintState;
    m_paintNeeded = pressOther;
    update();
}

void CLArrowBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_painter)
        return QWidget::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    const bool inside = rect().contains(point);
    bool chosen = false;
    bool clickedAgain = false;
    if (m_buttonDown) {
        m_pressPaint = PressPaintState;
        if (inside) {
            const int32_t hit = m_painter->HitTest(point.x(), point.y());
            m_selected = hit;
            // A choice needs press and release on the same arrow. With 1 selected, pressing and
            // releasing on 2 chooses 2; pressing on 2 and releasing on 3 chooses nothing. The
            // comparison is with m_previousSelected because m_selected has already taken the hit.
            chosen = hit >= 0 && hit != m_previousSelected && hit == m_pressed;
            clickedAgain = hit >= 0 && hit == m_previousSelected && hit == m_pressed;
        }
    }
    if (chosen) {
        m_fullRepaint = false;
        m_paintNeeded = true;
        SendNotify(parentWidget(), this, m_id, UINT(m_selected));
    } else {
        // Undoes the hit stored above. A release outside the bar also asks for a full repaint,
        // which removes the pressed look.
        m_selected = m_previousSelected;
        const bool pressedHere = m_buttonDown && inside;
        m_paintNeeded = !pressedHere;
        if (!pressedHere)
            m_fullRepaint = true;
    }
    m_buttonDown = false;
    update();
    // Runs last, when the button state is cleared and the selection restored, so the handler sees
    // a settled bar.
    if (clickedAgain && m_selectedClicked)
        m_selectedClicked(m_selected);
}

void CLArrowBar::OnFocusChange() {
    // The focus look is the buffer's image again; the arrows stay as drawn.
    m_paintNeeded = false;
    m_fullRepaint = false;
    update();
}

void CLArrowBar::focusInEvent(QFocusEvent*) {
    OnFocusChange();
}

void CLArrowBar::focusOutEvent(QFocusEvent*) {
    OnFocusChange();
}

void CLArrowBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_painter)
        m_painter->SetClientRect(RECT{0, 0, width(), height()});
}

void CLArrowBar::paintEvent(QPaintEvent*) {
    CDC target(*this);
    DrawItem(target);
}

void CLArrowBar::DrawItem(CDC& target) {
    const RECT client{0, 0, width(), height()};
    CDC* dc = m_painter ? m_buffer.GetDC(target, client.right, client.bottom, COLORREF(-1)) : nullptr;
    if (!dc)
        return;
    // The bar whose window takes no input (the main window waiting for a panel) looks greyed.
    m_painter->SetEnabledAll(isEnabled());
    // When no drawing is needed, the buffer is flushed as it stands.
    if (m_paintNeeded) {
        switch (m_pressPaint) {
        case PressPaintState:
            m_painter->SetHover(m_hovering, m_hoverState, m_previousHoverState);
            if (m_fullRepaint)
                m_painter->DrawAll(*dc, m_selected);
            else
                m_painter->DrawState(*dc, m_selected, m_previousSelected);
            // What has just been drawn becomes the starting point of the next partial draw. The
            // press cases leave these values alone, so during a press m_previousSelected still
            // holds the selection from before it, which the release needs.
            m_previousSelected = m_selected;
            m_previousHoverState = m_hoverState;
            break;
        case PressPaintPressed:
            m_painter->DrawOne(*dc, m_pressed, CLArrowColorTool::LookPressed);
            break;
        case PressPaintNormal:
            m_painter->DrawOne(*dc, m_pressed, CLArrowColorTool::LookNormal);
            break;
        }
    }
    // The handlers' flags count for one paint. A paint that comes from elsewhere, such as the
    // window being uncovered, then redraws the whole bar.
    m_fullRepaint = true;
    m_paintNeeded = true;
    m_buffer.Flush(target, client, true);
}
