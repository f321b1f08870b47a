#include "platform/dc/DC.h"

#include <QFontMetrics>
#include <QString>
#include <algorithm>

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF FromQColor(QColor color) {
    return RGB(BYTE(color.red()), BYTE(color.green()), BYTE(color.blue()));
}

QRect ToQRect(const RECT& rect) {
    return QRect(QPoint(rect.left, rect.top), QSize(rect.right - rect.left, rect.bottom - rect.top));
}

RECT NormalizedRect(RECT rect) {
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    return rect;
}

bool IsRectEmpty(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

namespace {

QString ToQString(const std::wstring& text) {
    return QString::fromStdWString(text);
}

QPainter::CompositionMode CompositionOfRop(DWORD rop) {
    switch (rop) {
    case SRCPAINT:
        return QPainter::RasterOp_SourceOrDestination;
    case SRCAND:
        return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT:
        return QPainter::RasterOp_SourceXorDestination;
    case SRCERASE_NOT:
        return QPainter::RasterOp_NotSourceAndDestination;
    default:
        return QPainter::CompositionMode_Source;
    }
}

} // namespace

CDC::CDC(QImage& image) : m_painter(&image), m_image(&image) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

CDC::CDC(QPaintDevice& device) : m_painter(&device) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

CDC::~CDC() = default;

SIZE CDC::GetDeviceSize() const {
    const QPaintDevice* device = m_painter.device();
    return device ? SIZE{device->width(), device->height()} : SIZE{0, 0};
}

int CDC::SaveDC() {
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool CDC::RestoreDC(int level) {
    if (m_saved.empty() || level > int(m_saved.size()) || level == 0)
        return false;
    const size_t keep = level < 0 ? m_saved.size() - 1 : size_t(level - 1);
    m_state = m_saved[keep];
    m_saved.resize(keep);
    return true;
}

void CDC::IntersectClipRect(const RECT& rect) {
    const QRegion region(ToQRect(NormalizedRect(rect)));
    m_state.clip = m_state.clip ? m_state.clip->intersected(region) : region;
}

void CDC::SelectClipRect(const RECT* rect) {
    if (rect)
        m_state.clip = QRegion(ToQRect(NormalizedRect(*rect)));
    else
        m_state.clip.reset();
}

RECT CDC::GetClipBox() const {
    const SIZE size = GetDeviceSize();
    QRect box(0, 0, size.cx, size.cy);
    if (m_state.clip)
        box = box.intersected(m_state.clip->boundingRect());
    return RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
}

bool CDC::RectVisible(const RECT& rect) const {
    const QRect wanted = ToQRect(NormalizedRect(rect));
    if (wanted.isEmpty())
        return false;
    const SIZE size = GetDeviceSize();
    QRegion visible(0, 0, size.cx, size.cy);
    if (m_state.clip)
        visible = visible.intersected(*m_state.clip);
    return visible.intersects(wanted);
}

LogPen CDC::SelectPen(const LogPen& pen) {
    return std::exchange(m_state.pen, pen);
}

LogBrush CDC::SelectBrush(const LogBrush& brush) {
    return std::exchange(m_state.brush, brush);
}

LogFont CDC::SelectFont(const LogFont& font) {
    return std::exchange(m_state.font, font);
}

COLORREF CDC::SetTextColor(COLORREF color) {
    return std::exchange(m_state.textColor, color);
}

COLORREF CDC::SetBkColor(COLORREF color) {
    return std::exchange(m_state.bkColor, color);
}

int CDC::SetBkMode(int mode) {
    return std::exchange(m_state.bkMode, mode);
}

UINT CDC::SetTextAlign(UINT align) {
    return std::exchange(m_state.textAlign, align);
}

int CDC::SetROP2(int mode) {
    return std::exchange(m_state.rop2, mode);
}

void CDC::Prepare(bool withPen, bool withBrush) {
    if (m_state.clip)
        m_painter.setClipRegion(*m_state.clip);
    else
        m_painter.setClipping(false);
    switch (m_state.rop2) {
    case R2_XORPEN:
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case R2_NOT:
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    default:
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (withPen && m_state.pen.style != PS_NULL) {
        QPen pen(ToQColor(m_state.pen.color));
        pen.setWidth(std::max(1, m_state.pen.width));
        pen.setCosmetic(m_state.pen.width == 0);
        pen.setStyle(m_state.pen.style == PS_DOT    ? Qt::DotLine
                     : m_state.pen.style == PS_DASH ? Qt::DashLine
                                                    : Qt::SolidLine);
        pen.setCapStyle(Qt::FlatCap);
        m_painter.setPen(pen);
    } else {
        m_painter.setPen(Qt::NoPen);
    }
    if (withBrush && !m_state.brush.hollow)
        m_painter.setBrush(ToQColor(m_state.brush.color));
    else
        m_painter.setBrush(Qt::NoBrush);
}

void CDC::MoveTo(int32_t x, int32_t y) {
    m_state.position = POINT{x, y};
}

void CDC::LineTo(int32_t x, int32_t y) {
    Prepare(true, false);
    m_painter.drawLine(QPoint(m_state.position.x, m_state.position.y), QPoint(x, y));
    m_state.position = POINT{x, y};
}

void CDC::Polyline(const POINT* points, int count) {
    if (!points || count < 2)
        return;
    Prepare(true, false);
    std::vector<QPoint> line;
    line.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        line.emplace_back(points[i].x, points[i].y);
    m_painter.drawPolyline(line.data(), count);
}

void CDC::Polygon(const POINT* points, int count) {
    if (!points || count < 2)
        return;
    Prepare(true, true);
    std::vector<QPoint> outline;
    outline.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        outline.emplace_back(points[i].x, points[i].y);
    m_painter.drawPolygon(outline.data(), count);
}

void CDC::Rectangle(const RECT& rect) {
    const RECT r = NormalizedRect(rect);
    if (IsRectEmpty(r))
        return;
    Prepare(false, true);
    if (!m_state.brush.hollow)
        m_painter.fillRect(ToQRect(r), m_painter.brush());
    Prepare(true, false);
    if (m_state.pen.style != PS_NULL)
        m_painter.drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
}

void CDC::Ellipse(const RECT& rect) {
    const RECT r = NormalizedRect(rect);
    if (IsRectEmpty(r))
        return;
    Prepare(true, true);
    m_painter.drawEllipse(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
}

void CDC::RoundRect(const RECT& rect, POINT corner) {
    const RECT r = NormalizedRect(rect);
    if (IsRectEmpty(r))
        return;
    Prepare(true, true);
    m_painter.drawRoundedRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1),
                              corner.x / 2.0, corner.y / 2.0);
}

void CDC::FillSolidRect(const RECT& rect, COLORREF color) {
    Prepare(false, false);
    m_painter.fillRect(ToQRect(NormalizedRect(rect)), ToQColor(color));
}

void CDC::DrawFocusRect(const RECT& rect) {
    const RECT r = NormalizedRect(rect);
    if (IsRectEmpty(r))
        return;
    Prepare(false, false);
    m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const auto invert = [this](int32_t x, int32_t y) { m_painter.fillRect(QRect(x, y, 1, 1), Qt::black); };
    for (int32_t x = r.left; x < r.right; x += 2) {
        invert(x, r.top);
        if (r.bottom - 1 != r.top)
            invert(x, r.bottom - 1);
    }
    for (int32_t y = r.top + 2; y < r.bottom - 1; y += 2) {
        invert(r.left, y);
        if (r.right - 1 != r.left)
            invert(r.right - 1, y);
    }
}

QFont CDC::MakeQFont() const {
    QFont font(ToQString(m_state.font.face));
    const int32_t height = m_state.font.height;
    font.setPixelSize(height == 0 ? 13 : std::max(1, height < 0 ? -height : height * 4 / 5));
    font.setWeight(QFont::Weight(std::clamp(m_state.font.weight, 1, 1000)));
    font.setItalic(m_state.font.italic);
    return font;
}

void CDC::DrawTextAt(const QRect& box, const std::wstring& text, int flags) {
    Prepare(false, false);
    m_painter.setFont(MakeQFont());
    const int32_t escapement = m_state.font.escapement;
    m_painter.save();
    if (escapement != 0) {
        m_painter.translate(box.topLeft());
        m_painter.rotate(-escapement / 10.0);
        m_painter.translate(-box.topLeft());
    }
    if (m_state.bkMode == OPAQUE) {
        const QRect used = m_painter.fontMetrics().boundingRect(box, flags, ToQString(text));
        m_painter.fillRect(used, ToQColor(m_state.bkColor));
    }
    m_painter.setPen(ToQColor(m_state.textColor));
    m_painter.drawText(box, flags, ToQString(text));
    m_painter.restore();
}

void CDC::TextOut(int32_t x, int32_t y, const std::wstring& text) {
    const SIZE extent = GetTextExtent(text);
    const int32_t left = (m_state.textAlign & TA_CENTER) == TA_CENTER ? x - extent.cx / 2 : x;
    DrawTextAt(QRect(left, y, extent.cx, extent.cy), text, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip);
}

void CDC::DrawText(const std::wstring& text, const RECT& rect, UINT format) {
    int flags = Qt::TextDontClip;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    if (!(format & DT_SINGLELINE))
        flags |= Qt::TextWordWrap;
    DrawTextAt(ToQRect(NormalizedRect(rect)), text, flags);
}

SIZE CDC::GetTextExtent(const std::wstring& text) const {
    const QFontMetrics metrics(MakeQFont());
    return SIZE{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

int32_t CDC::GetTextHeight() const {
    return QFontMetrics(MakeQFont()).height();
}

COLORREF CDC::GetPixel(int32_t x, int32_t y) const {
    if (!m_image || !m_image->valid(x, y))
        return CLR_INVALID;
    return FromQColor(QColor::fromRgb(m_image->pixel(x, y)));
}

void CDC::SetPixel(int32_t x, int32_t y, COLORREF color) {
    Prepare(false, false);
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void CDC::BitBlt(int32_t x, int32_t y, int32_t w, int32_t h, const QImage& source, int32_t sx, int32_t sy,
                 DWORD rop) {
    StretchBlt(x, y, w, h, source, sx, sy, w, h, rop);
}

void CDC::StretchBlt(int32_t x, int32_t y, int32_t w, int32_t h, const QImage& source, int32_t sx, int32_t sy,
                     int32_t sw, int32_t sh, DWORD rop) {
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    Prepare(false, false);
    // Raster operations work bit by bit on opaque pixels, as the bitmaps of GDI hold them.
    m_painter.setCompositionMode(CompositionOfRop(rop));
    const QImage opaque = source.convertToFormat(QImage::Format_RGB32);
    m_painter.drawImage(QRect(x, y, w, h), opaque, QRect(sx, sy, sw, sh));
}

QImage CDC::Capture(const RECT& rect) const {
    const QRect wanted = ToQRect(NormalizedRect(rect));
    QImage copy(wanted.size(), QImage::Format_RGB32);
    copy.fill(Qt::black);
    if (m_image) {
        QPainter painter(&copy);
        painter.drawImage(QPoint(0, 0), *m_image, wanted);
    }
    return copy;
}
