/*
 * Paints a button in one of two looks, a tab or a report button, chosen by m_command, and reports
 * clicks to the parent as WM_COMMAND. The mouse handlers and SetSelected only change the hovered,
 * hot and selected flags and ask for a repaint; the drawing functions derive the whole look from
 * those flags. GetFloatRect gives the small square at the right end, and painting and hit testing
 * share it so that they agree.
 */
#include "Applications/quantification/gui/App_QuantTabBtn.h"

#include "Applications/core/FontFactory.h"
#include "controls/CursorResources.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/ColorFactory.h"

#include <QMouseEvent>
#include <QPainter>

#include <functional>

namespace {

// These three colours have equal red, green and blue parts, so the byte order of COLORREF does not
// matter for them.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kSilver = 0xC0C0C0;
constexpr COLORREF kPressedFace = 0xEBEBEB;
constexpr POINT kCorner{10, 10};
constexpr int kBitmapGap = 10;

// The right and bottom edges lie outside, so a rectangle from 0 to 20 contains 19 but not 20.
bool Contains(const RECT& rect, const QPoint& at) {
    return at.x() >= rect.left && at.x() < rect.right && at.y() >= rect.top && at.y() < rect.bottom;
}

// The white ground matters: DrawSelectTab makes pure white pixels transparent. The painter does
// not smooth edges by default, so no near-white fringe remains.
QImage DrawnBitmap(const std::function<void(QPainter&)>& draw) {
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(43, 47, 55), 2));
    draw(painter);
    return picture;
}

} // namespace

QImage CQuantTabBtn::TabBitmap(int id) {
    switch (id) {
    case 1203: // an image with a region
        return DrawnBitmap([](QPainter& painter) {
            painter.drawRect(2, 2, 16, 16);
            painter.drawEllipse(6, 6, 8, 8);
        });
    case 1204: // a curve over axes
        return DrawnBitmap([](QPainter& painter) {
            painter.drawLine(2, 18, 18, 18);
            painter.drawLine(2, 2, 2, 18);
            const QPoint curve[] = {{3, 15}, {7, 6}, {11, 12}, {17, 4}};
            painter.drawPolyline(curve, 4);
        });
    case 1205: // a table
        return DrawnBitmap([](QPainter& painter) {
            painter.drawRect(2, 3, 16, 14);
            painter.drawLine(2, 8, 18, 8);
            painter.drawLine(2, 13, 18, 13);
            painter.drawLine(9, 3, 9, 17);
        });
    // A null image tells DrawSelectTab to draw the caption alone.
    default:
        return QImage();
    }
}

// Painting covers the whole area, so Qt need not clear it first. Without mouse tracking, move
// events would come only while a button is held, and hovering would go unnoticed.
CQuantTabBtn::CQuantTabBtn() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void CQuantTabBtn::Create(QWidget* parent, const CString& caption, int controlId) {
    m_caption = caption;
    setParent(parent);
    setWindowTitle(QString::fromStdWString(caption.GetString()));
    // The caption is painted: it is the button's name for whoever reads the screen.
    setAccessibleName(windowTitle());
    SetDlgCtrlID(*this, UINT(controlId));
    // The button has no area until its owner places it. It needs the explicit show because
    // setParent hides a widget.
    setGeometry(0, 0, 0, 0);
    show();
}

void CQuantTabBtn::SetSelected(int showState) {
    m_selected = showState == 5;
    repaint();
}

// The margin above the square is also used at its right. If kFloatSquare were 20, a height of 40
// would give a margin of 10: the square would span 10 to 30 from the top and end 10 before the
// right edge.
RECT CQuantTabBtn::GetFloatRect() const {
    const RECT client{0, 0, width(), height()};
    const LONG margin = (Height(client) - kFloatSquare) / 2;
    return RECT{client.right - margin - kFloatSquare, client.top + margin, client.right - margin,
                client.top + margin + kFloatSquare};
}

void CQuantTabBtn::mouseMoveEvent(QMouseEvent* event) {
    if (m_command == kSelectCommand)
        setCursor(LoadCursorResource(IDC_POINTING_HAND));
    bool repaintAll = false;
    if (!m_hovered) {
        m_hovered = true;
        // Entering changes the caption's colour and brings up the float symbol, so the whole
        // button is redrawn. Later moves redraw only the square, and only when its hot state
        // changes.
        repaintAll = true;
    }
    const bool hot = Contains(GetFloatRect(), event->position().toPoint());
    if (hot != m_floatHot) {
        m_floatHot = hot;
        if (!repaintAll)
            repaint(ToQRect(GetFloatRect()));
    }
    if (repaintAll)
        repaint();
}

// Both flags are cleared, since the pointer can leave straight from the square without another
// move event.
void CQuantTabBtn::leaveEvent(QEvent* /*event*/) {
    m_hovered = false;
    m_floatHot = false;
    repaint();
}

void CQuantTabBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !parentWidget())
        return;
    // The square takes precedence: a release inside it sends kFloatCommand, elsewhere the button's
    // own command.
    const int code = Contains(GetFloatRect(), event->position().toPoint()) ? kFloatCommand : m_command;
    const UINT controlId = GetDlgCtrlID(*this);
    // The low word carries the control id and the high word the command code, so one parent
    // handler can tell several buttons apart.
    SendMessage(parentWidget(), WM_COMMAND, MAKEWPARAM(WORD(controlId), WORD(code)), PointerParam(this));
}

void CQuantTabBtn::paintEvent(QPaintEvent* /*event*/) {
    const RECT client{0, 0, width(), height()};
    CDC target(*this);
    // Everything is drawn into the buffer and copied to the screen once by Flush, which avoids
    // flicker. Without a buffer nothing is painted.
    CDC* dc = m_buffer.GetDC(target, int32_t(client.right), int32_t(client.bottom), CColorFactory::kMidGrey);
    if (!dc)
        return;
    if (m_command == kReportCommand)
        DrawReportButton(*dc, client);
    else
        DrawSelectTab(*dc, client);
    m_buffer.Flush(target, client, true);
}

void CQuantTabBtn::DrawSelectTab(CDC& dc, const RECT& client) {
    dc.FillSolidRect(client, CColorFactory::kMidGrey);
    dc.SelectPen(LogPen{PS_SOLID, 1, kDark});
    dc.SelectBrush(LogBrush{false, kDark});
    // A dark shape moved by one pixel goes first; the face drawn over it leaves a thin shadow at
    // the right and bottom.
    dc.RoundRect(RECT{client.left + 1, client.top + 1, client.right, client.bottom}, kCorner);
    dc.SelectPen(LogPen{PS_SOLID, 1, m_hovered && !m_selected ? kSelectedFace : kDark});
    dc.SelectBrush(LogBrush{false, m_selected ? kSelectedFace : CColorFactory::kPaleBackground});
    dc.RoundRect(RECT{client.left, client.top, client.right - 1, client.bottom - 1}, kCorner);

    dc.SelectFont(CBaseDlgControl::GetMainOrSharedFontFactory().GetFontTahoma16Bold()->GetLogFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_selected ? kWhite : m_hovered ? kSelectedFace : kDark);
    const std::wstring caption = m_caption.GetString();
    const QImage bitmap = TabBitmap(m_bitmapId);
    const SIZE text = dc.GetTextExtent(caption);
    // The 20 is the gap before the bitmap plus the one after it. A bitmap of 20 and a caption of
    // 60 need a width of 100; in a narrower tab the bitmap is left out and the caption centred.
    if (!bitmap.isNull() && bitmap.width() + text.cx + 20 <= Width(client)) {
        const int32_t top = int32_t(client.top + (Height(client) - bitmap.height()) / 2);
        // The bitmap's own format has no alpha channel, so it is converted before white can be
        // made transparent and the tab's face show through.
        QImage transparent = bitmap.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < transparent.height(); ++y)
            for (int x = 0; x < transparent.width(); ++x)
                if (transparent.pixel(x, y) == qRgb(255, 255, 255))
                    transparent.setPixel(x, y, qRgba(0, 0, 0, 0));
        dc.Painter().drawImage(int(client.left + kBitmapGap), top, transparent);
        const RECT textRect{client.left + kBitmapGap + bitmap.width() + kBitmapGap, client.top, client.right,
                            client.bottom};
        dc.DrawText(caption, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    } else {
        dc.DrawText(caption, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Drawn last, so that the symbol lies on top of a long caption.
    if (m_hovered)
        DrawFloatSymbol(dc);
}

void CQuantTabBtn::DrawFloatSymbol(CDC& dc) {
    const COLORREF fill = m_selected ? kDark : CColorFactory::kPaleBackground;
    // Silver while the pointer is elsewhere; over the square the outline takes the colour that
    // contrasts with the fill.
    const COLORREF outline = m_floatHot ? (m_selected ? CColorFactory::kPaleBackground : kDark) : kSilver;
    dc.SelectPen(LogPen{PS_SOLID, 2, outline});
    dc.SelectBrush(LogBrush{false, fill});
    dc.Ellipse(GetFloatRect());
    // For a square starting at (100, 10) the apex is (111, 17) and the base runs from (105, 23) to
    // (117, 23), an upward arrow.
    const POINT apex{GetFloatRect().left + 11, GetFloatRect().top + 7};
    const POINT triangle[3] = {apex, {apex.x - 6, apex.y + 6}, {apex.x + 6, apex.y + 6}};
    dc.SelectPen(LogPen{PS_SOLID, 1, outline});
    dc.SelectBrush(LogBrush{false, outline});
    dc.Polygon(triangle, 3);
}

void CQuantTabBtn::DrawReportButton(CDC& dc, const RECT& client) {
    dc.FillSolidRect(client, CColorFactory::kMidGrey);
    // A selected button looks pressed: it loses its shadow here, and the edge lines below turn
    // from white to dark.
    if (!m_selected) {
        dc.SelectPen(LogPen{PS_SOLID, 1, kDark});
        dc.SelectBrush(LogBrush{false, kDark});
        dc.RoundRect(RECT{client.left + 1, client.top + 1, client.right, client.bottom}, kCorner);
    }
    const RECT face{client.left, client.top, client.right - 1, client.bottom - 1};
    dc.SelectPen(LogPen{PS_SOLID, 1, kDark});
    dc.SelectBrush(LogBrush{false, m_selected ? kPressedFace : GetSysColor(COLOR_3DFACE)});
    dc.RoundRect(face, kCorner);
    dc.SelectPen(LogPen{PS_SOLID, 1, m_selected ? kDark : kWhite});
    // The lines begin and end 5 pixels from the corners, so they stay clear of the rounding.
    dc.MoveTo(int32_t(face.left + 5), int32_t(face.top + 1));
    dc.LineTo(int32_t(face.right - 5), int32_t(face.top + 1));
    dc.MoveTo(int32_t(face.left + 1), int32_t(face.top + 5));
    dc.LineTo(int32_t(face.left + 1), int32_t(face.bottom - 5));
    dc.SelectFont(CBaseDlgControl::GetMainOrSharedFontFactory().GetFontArial14Bold()->GetLogFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kDark);
    dc.DrawText(m_caption.GetString(), client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
