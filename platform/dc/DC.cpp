/*
 * Carries out GDI-style drawing calls with a QPainter on an image or another paint device.
 * Selecting pens, brushes, fonts, colours and clip changes m_state alone; a drawing method then
 * calls Prepare, which hands the clip, mix mode, pen and brush to the painter, and sets whatever
 * differs after that call. Thin pens are drawn pixel by pixel through AppendLinePixels and
 * DrawPenPixels, other shapes by Qt. Image copies end in DrawImageRect, except the one that mixes
 * in the brush, which BlitWithBrush computes itself. Reading pixels back works just for a context
 * made on a QImage, since it relies on m_image.
 */
#include "platform/dc/DC.h"

#include "platform/Utf.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF FromQColor(QColor color) {
    return RGB(BYTE(color.red()), BYTE(color.green()), BYTE(color.blue()));
}

// Built from a size because RECT leaves out its right and bottom edges while QRect counts them in:
// left 2 and right 5 give a width of 3 and a QRect::right() of 4. Reversed edges would give a
// negative size, so callers normalize first where that can happen.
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

// A rectangle with reversed edges counts as empty too, so drawing methods call NormalizedRect
// before this test.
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
    // SRCCOPY and codes without a case of their own are plain copies.
    default:
        return QPainter::CompositionMode_Source;
    }
}

// The pixels of a cosmetic line from `from` up to, not including, `to`, stepping along the longer axis;
// the shorter axis follows the exact line, rounded.
void AppendLinePixels(POINT from, POINT to, std::vector<POINT>& pixels) {
    // Widened before subtracting, as the distance between two 32-bit coordinates may not fit in 32
    // bits.
    const int64_t dx = int64_t(to.x) - from.x;
    const int64_t dy = int64_t(to.y) - from.y;
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const int64_t major = alongX ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor = alongX ? std::llabs(dy) : std::llabs(dx);
    const int64_t majorStep = (alongX ? dx : dy) < 0 ? -1 : 1;
    const int64_t minorStep = (alongX ? dy : dx) < 0 ? -1 : 1;
    // Stops before the end point. When both points are the same, major is 0 and the loop does not
    // run, so the division below never sees a zero.
    for (int64_t i = 0; i < major; ++i) {
        const int64_t along = i * majorStep;
        // Rounds i * minor / major to the nearest integer without floating point, halves going
        // away from the start. From (0, 0) to (4, 2), the x values 0, 1, 2, 3 get y values 0, 1,
        // 1, 2. The sign is applied afterwards, so a line and its mirror image round alike.
        const int64_t across = (2 * i * minor + major) / (2 * major) * minorStep;
        pixels.push_back(alongX ? POINT{LONG(from.x + along), LONG(from.y + across)}
                                : POINT{LONG(from.x + across), LONG(from.y + along)});
    }
}

// The pixels drawn and left out in turn by a cosmetic pen's style; empty for a solid pen.
std::vector<int> StylePattern(int style) {
    // Entries at even positions are drawn and those at odd ones left out. Each list has an even
    // length, so wrapping round starts with a drawn run again; DrawPenPixels depends on that.
    switch (style) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// The line style Qt draws a wide pen of the style with.
Qt::PenStyle WidePenStyle(int style) {
    switch (style) {
    case PS_DASH:
        return Qt::DashLine;
    case PS_DOT:
        return Qt::DotLine;
    case PS_DASHDOT:
        return Qt::DashDotLine;
    case PS_DASHDOTDOT:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// Whether the hatch style sets the pixel (x, y) of its 8 x 8 cell: the horizontal line is the cell's
// bottom row, the vertical one its left column, the diagonals run corner to corner.
bool HatchCovers(int hatch, int x, int y) {
    const bool horizontal = y == 7;
    const bool vertical = x == 0;
    // With y growing downwards, x == y runs from the top left to the bottom right, and x + y == 7
    // from the top right to the bottom left.
    const bool forward = x == y;
    const bool backward = x + y == 7;
    switch (hatch) {
    case HS_HORIZONTAL:
        return horizontal;
    case HS_VERTICAL:
        return vertical;
    case HS_FDIAGONAL:
        return forward;
    case HS_BDIAGONAL:
        return backward;
    case HS_CROSS:
        return horizontal || vertical;
    case HS_DIAGCROSS:
        return forward || backward;
    default:
        return false;
    }
}

// Faces of the other platform that this machine may lack, and what stands in for them.
struct FaceSubstitute {
    // Lower case, because ApplyFace compares with the lowered name. Unused places are null and are
    // skipped in the search.
    const wchar_t* faces[10];
    // In order of preference: the first one installed is taken.
    const char* families[2];
    QFont::StyleHint hint;
};

constexpr FaceSubstitute kSubstitutes[] = {
    {{L"arial", L"helvetica", L"ms sans serif", L"microsoft sans serif", L"tahoma", L"verdana", L"segoe ui",
      L"ms shell dlg", L"ms shell dlg 2", L"system"},
     {"Liberation Sans", "DejaVu Sans"},
     QFont::SansSerif},
    {{L"times new roman", L"times", L"ms serif", L"georgia"},
     {"Liberation Serif", "DejaVu Serif"},
     QFont::Serif},
    {{L"courier new", L"courier", L"lucida console", L"consolas", L"fixedsys", L"terminal"},
     {"Liberation Mono", "DejaVu Sans Mono"},
     QFont::TypeWriter},
};

// Remembers each answer for the life of the process, as fonts are built again for each text call.
// The lock covers the lookup in the font database too, so threads asking at once do not change the
// map together. A family installed later keeps its earlier answer.
bool HasFamily(const QString& family) {
    static std::mutex lock;
    static std::map<QString, bool> known;
    std::lock_guard guard(lock);
    const auto entry = known.find(family);
    if (entry != known.end())
        return entry->second;
    return known[family] = QFontDatabase::hasFamily(family);
}

// The face itself where this machine has it, else its stand-in.
void ApplyFace(QFont& font, const std::wstring& face) {
    const QString family = QString::fromStdWString(face);
    // An empty name leaves the font with Qt's default family.
    if (family.isEmpty() || HasFamily(family)) {
        if (!family.isEmpty())
            font.setFamily(family);
        return;
    }
    const QString lower = family.toLower();
    for (const FaceSubstitute& substitute : kSubstitutes) {
        if (std::none_of(std::begin(substitute.faces), std::end(substitute.faces),
                         [&](const wchar_t* name) { return name && lower == QString::fromWCharArray(name); }))
            continue;
        font.setStyleHint(substitute.hint);
        for (const char* candidate : substitute.families)
            if (HasFamily(QString::fromLatin1(candidate))) {
                font.setFamily(QString::fromLatin1(candidate));
                return;
            }
        font.setFamily(family);
        return;
    }
    font.setFamily(family);
}

} // namespace

// A hatch of 0 or more is what marks the brush as hatched; MakeQBrush treats a negative one as
// solid.
LogBrush HatchBrush(int hatch, COLORREF color) {
    LogBrush brush{false, color};
    brush.hatch = hatch;
    return brush;
}

LogBrush PatternBrush(const QImage& bitmap) {
    BrushPattern pattern{};
    const QImage pixels = bitmap.convertToFormat(QImage::Format_RGB32);
    // Takes the top left 8 x 8 pixels row by row, so pixel (3, 2) lands at index 19. Places beyond
    // a smaller bitmap become black.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern[size_t(y * 8 + x)] =
                pixels.valid(x, y) ? FromQColor(QColor::fromRgb(pixels.pixel(x, y))) : 0;
    LogBrush brush{false, 0};
    brush.pattern = pattern;
    return brush;
}

QImage MonochromeOf(const QImage& image, COLORREF background) {
    QImage mono = image.convertToFormat(QImage::Format_RGB32);
    // The mask drops the alpha byte here and in the loop, so that just the colour decides. Pixels
    // of the background colour turn white and the others black, as when GDI copies a colour bitmap
    // to a monochrome one.
    const QRgb key = ToQColor(background).rgb() & RGB_MASK;
    for (int y = 0; y < mono.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mono.scanLine(y));
        for (int x = 0; x < mono.width(); ++x)
            line[x] = (line[x] & RGB_MASK) == key ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return mono;
}

// Splits by brightness instead of by a key colour. qGray weighs red, green and blue 11, 16 and 5
// out of 32, so pure green comes to 127 and turns black, while yellow comes to 215 and turns
// white.
QImage NearestMonochrome(const QImage& image) {
    QImage mono = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < mono.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mono.scanLine(y));
        for (int x = 0; x < mono.width(); ++x)
            line[x] = qGray(line[x]) >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return mono;
}

LogFont FromLOGFONTW(const LOGFONTW& font) {
    // A name may fill the whole array without a terminator; the search then stops at the array's
    // end.
    const WCHAR* end = std::find(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    LogFont result;
    result.face = platform::Utf16ToWide(std::u16string(std::begin(font.lfFaceName), end));
    result.height = font.lfHeight;
    // A weight of 0 means "don't care" in a LOGFONT, and the normal weight takes its place.
    result.weight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
    result.escapement = font.lfEscapement;
    result.italic = font.lfItalic != 0;
    result.underline = font.lfUnderline != 0;
    result.strikeOut = font.lfStrikeOut != 0;
    return result;
}

// The image is painted on and also read back through m_image, so it must outlive the context.
// Smoothing is off because blended edge pixels would not come back to their old colour when drawn
// twice with XOR.
CDC::CDC(QImage& image) : m_painter(&image), m_image(&image) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

namespace {

// The device contexts drawing on widgets: a widget's paint is in progress while any is.
std::atomic<int> g_widgetPainters{0};

} // namespace

// No image is kept here, so GetPixel answers CLR_INVALID and Capture returns black. The device
// type is remembered so that the destructor lowers the counter exactly when this constructor
// raised it.
CDC::CDC(QPaintDevice& device) : m_painter(&device), m_onWidget(device.devType() == QInternal::Widget) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_onWidget)
        ++g_widgetPainters;
}

CDC::~CDC() {
    if (m_onWidget)
        --g_widgetPainters;
}

bool CDC::PaintsAWidget() {
    return g_widgetPainters > 0;
}

SIZE CDC::GetDeviceSize() const {
    const QPaintDevice* device = m_painter.device();
    return device ? SIZE{device->width(), device->height()} : SIZE{0, 0};
}

// Returns the depth after the push, so the first save answers 1, the number RestoreDC takes to
// come back to it.
int CDC::SaveDC() {
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

bool CDC::RestoreDC(int level) {
    if (m_saved.empty() || level > int(m_saved.size()) || level == 0)
        return false;
    // Level n brings back the state of the n-th save and drops it together with the later ones.
    // After three saves, level 2 gives keep = 1: m_saved[1] is restored and one entry stays. Level
    // -1 gives keep = 2, the latest save. The painter itself follows at the next Prepare.
    const size_t keep = level < 0 ? m_saved.size() - 1 : size_t(level - 1);
    m_state = m_saved[keep];
    m_saved.resize(keep);
    return true;
}

void CDC::IntersectClipRect(const RECT& rect) {
    const QRegion region(ToQRect(NormalizedRect(rect)));
    // No clip means the whole device, so the first rectangle simply becomes the clip.
    m_state.clip = m_state.clip ? m_state.clip->intersected(region) : region;
}

void CDC::ExcludeClipRect(const RECT& rect) {
    const SIZE size = GetDeviceSize();
    // There must be a region to cut from, so without a clip the device's full area is taken.
    const QRegion whole = m_state.clip ? *m_state.clip : QRegion(0, 0, size.cx, size.cy);
    m_state.clip = whole.subtracted(QRegion(ToQRect(NormalizedRect(rect))));
}

// Replaces the clip instead of narrowing it; null removes it.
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
    // Right and bottom are computed from the size, because QRect::right() and bottom() are one
    // less than RECT expects.
    return RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
}

bool CDC::RectVisible(const RECT& rect) const {
    const QRect wanted = ToQRect(NormalizedRect(rect));
    if (wanted.isEmpty())
        return false;
    const SIZE size = GetDeviceSize();
    // Works with the clip's real shape, not its box: a rectangle lying wholly in a hole made by
    // ExcludeClipRect is not visible, though GetClipBox may contain it.
    QRegion visible(0, 0, size.cx, size.cy);
    if (m_state.clip)
        visible = visible.intersected(*m_state.clip);
    return visible.intersects(wanted);
}

// Like the setters below, returns the old value, so that a caller can put it back when done.
// Nothing reaches the painter until the next drawing call.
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

// The point where the 8 x 8 tile of a hatch or pattern starts, so that areas filled separately can
// line up.
POINT CDC::SetBrushOrg(int32_t x, int32_t y) {
    return std::exchange(m_state.brushOrigin, POINT{x, y});
}

QBrush CDC::MakeQBrush() const {
    const LogBrush& brush = m_state.brush;
    // Pattern and hatch are both absent, so a plain colour will do. When both are set, the pattern
    // wins below.
    if (!brush.pattern && brush.hatch < 0)
        return QBrush(ToQColor(brush.color));
    // One tile of 8 x 8 pixels; a hatch's gaps are transparent unless the background is opaque.
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    const QRgb gap = m_state.bkMode == OPAQUE ? ToQColor(m_state.bkColor).rgb() : qRgba(0, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y,
                          brush.pattern ? ToQColor((*brush.pattern)[size_t(y * 8 + x)]).rgb()
                          : HatchCovers(brush.hatch, x, y) ? ToQColor(brush.color).rgb()
                                                           : gap);
    return QBrush(tile);
}

// Sets clip, mix mode, pen and brush afresh for each drawing call, because methods such as PatBlt
// leave their own mode on the painter. Anything a method needs that differs, a pen or a
// composition mode, must be set after this call or it is overwritten.
void CDC::Prepare(bool withPen, bool withBrush) {
    if (m_state.clip) {
        // Qt's raster engine leaves a region set while clipping is off unapplied: switch it on first.
        m_painter.setClipping(true);
        m_painter.setClipRegion(*m_state.clip);
    } else {
        m_painter.setClipping(false);
    }
    switch (m_state.rop2) {
    case R2_XORPEN:
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    case R2_NOT:
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    case R2_NOTXORPEN:
        m_painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        break;
    default:
        // Source-over rather than plain source, so that the transparent gaps of a hatch let the
        // old pixels through.
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (withPen && m_state.pen.style != PS_NULL) {
        QPen pen(ToQColor(m_state.pen.color));
        // Width 0 means one pixel, and the cosmetic flag on the next line keeps it at that
        // whatever the painter's scale.
        pen.setWidth(std::max(1, m_state.pen.width));
        pen.setCosmetic(m_state.pen.width == 0);
        pen.setStyle(WidePenStyle(m_state.pen.style));
        // Flat ends stop at the end points; Qt's default square cap would make the line longer by
        // half its width at each end.
        pen.setCapStyle(Qt::FlatCap);
        m_painter.setPen(pen);
    } else {
        m_painter.setPen(Qt::NoPen);
    }
    if (withBrush && !m_state.brush.hollow) {
        m_painter.setBrush(MakeQBrush());
        m_painter.setBrushOrigin(QPoint(m_state.brushOrigin.x, m_state.brushOrigin.y));
    } else {
        m_painter.setBrush(Qt::NoBrush);
    }
}

// The path must be in drawing order, since the style is counted along it and carries on round
// corners. With PS_DOT, pixels 0 to 2 are drawn, 3 to 5 left out, and 6 starts over.
void CDC::DrawPenPixels(const std::vector<POINT>& path) {
    const std::vector<int> pattern = StylePattern(m_state.pen.style);
    const SIZE size = GetDeviceSize();
    std::vector<QPoint> drawn;
    drawn.reserve(path.size());
    size_t entry = 0;
    int left = pattern.empty() ? 0 : pattern[0];
    for (const POINT& pixel : path) {
        const bool on = pattern.empty() || entry % 2 == 0;
        // Pixels outside the device are not drawn but still use up the style below, so a line that
        // starts off the edge keeps its rhythm.
        if (on && pixel.x >= 0 && pixel.y >= 0 && pixel.x < size.cx && pixel.y < size.cy)
            drawn.emplace_back(pixel.x, pixel.y);
        if (!pattern.empty() && --left == 0) {
            entry = (entry + 1) % pattern.size();
            left = pattern[entry];
        }
    }
    if (drawn.empty())
        return;
    Prepare(false, false);
    // Prepare was called without a pen and has just set none, so the one-pixel pen has to come
    // after it. It is solid, as the gaps are already missing from the points.
    QPen pen(ToQColor(m_state.pen.color));
    pen.setWidth(1);
    pen.setCosmetic(true);
    m_painter.setPen(pen);
    m_painter.drawPoints(drawn.data(), int(drawn.size()));
}

void CDC::MoveTo(int32_t x, int32_t y) {
    m_state.position = POINT{x, y};
}

void CDC::LineTo(int32_t x, int32_t y) {
    // The position moves even when nothing is drawn.
    const POINT from = std::exchange(m_state.position, POINT{x, y});
    if (from.x == x && from.y == y)
        return;
    // With a cosmetic pen the end pixel is left out, so a chain of LineTo calls sets each joint
    // once, which matters under XOR. Each call starts the style anew, unlike one Polyline through
    // the same points.
    Polyline(std::array{from, POINT{x, y}}.data(), 2);
}

void CDC::Polyline(const POINT* points, int count) {
    if (!points || count < 2)
        return;
    if (IsCosmeticPen()) {
        // Each segment leaves out its end pixel, so every joint is set once and the last point not at all.
        std::vector<POINT> path;
        for (int i = 1; i < count; ++i)
            AppendLinePixels(points[i - 1], points[i], path);
        DrawPenPixels(path);
        return;
    }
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
    // Qt closes the outline from the last point to the first, so callers need not repeat the first
    // one.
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
    const bool cosmetic = IsCosmeticPen();
    // Brush without pen, for the inside. With a cosmetic pen a 10 x 10 rectangle gets 8 x 8 pixels
    // filled and 36 border pixels, 100 in all with none set twice.
    Prepare(false, true);
    // A cosmetic border and the inside are set once each, so that under XOR the border shows the pen
    // and the inside the brush.
    if (!m_state.brush.hollow)
        m_painter.fillRect(cosmetic ? QRect(r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2)
                                    : ToQRect(r),
                           m_painter.brush());
    if (cosmetic) {
        // Clockwise from the top-left corner, so that a style runs round the border.
        const POINT corners[] = {
            {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
        std::vector<POINT> path;
        // One pixel wide or high, going round would pass over the same pixels there and back, and
        // XOR would undo them. A single line is drawn instead, with its last pixel added by hand
        // because AppendLinePixels leaves it out. For a single pixel the line is empty and that
        // last pixel is all there is.
        if (r.right - r.left == 1 || r.bottom - r.top == 1) {
            AppendLinePixels(corners[0], corners[2], path);
            path.push_back(corners[2]);
        } else {
            // Each side leaves out its end corner, which the next side starts with, so the four
            // corners are set once each.
            for (size_t i = 0; i < 4; ++i)
                AppendLinePixels(corners[i], corners[(i + 1) % 4], path);
        }
        DrawPenPixels(path);
        return;
    }
    // Prepared again with the pen alone, so that drawRect does not fill the inside a second time.
    Prepare(true, false);
    if (m_state.pen.style != PS_NULL)
        m_painter.drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
}

void CDC::Ellipse(const RECT& rect) {
    const RECT r = NormalizedRect(rect);
    if (IsRectEmpty(r))
        return;
    Prepare(true, true);
    // A one-pixel pen in Qt reaches one pixel past the given width and height. Taking one off
    // keeps the outline within the rectangle, whose right and bottom edges are excluded.
    m_painter.drawEllipse(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
}

void CDC::RoundRect(const RECT& rect, POINT corner) {
    const RECT r = NormalizedRect(rect);
    if (IsRectEmpty(r))
        return;
    Prepare(true, true);
    // The corner gives the full width and height of the rounding ellipse, while Qt wants its
    // radii, hence the halves.
    m_painter.drawRoundedRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1),
                              corner.x / 2.0, corner.y / 2.0);
}

void CDC::Arc(const RECT& box, POINT start, POINT end) {
    const RECT r = NormalizedRect(box);
    if (IsRectEmpty(r))
        return;
    Prepare(true, false);
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    // Qt's angles count counter-clockwise from three o'clock in sixteenths of a degree, y pointing up.
    const auto angle = [&](POINT p) { return std::atan2(cy - p.y, p.x - cx) * 180.0 / std::numbers::pi; };
    // Just the direction from the centre counts, so the points need not lie on the curve. In the
    // box (0, 0, 100, 100), the start (100, 50) is at 0 degrees and the end (50, 0) at 90, a span
    // of 90 or 1440 sixteenths.
    const double from = angle(start);
    double span = angle(end) - from;
    // The arc runs counter-clockwise, so a negative span goes the long way round: from 90 to 0
    // degrees is 270. Equal directions give the whole ellipse.
    if (span <= 0)
        span += 360;
    m_painter.drawArc(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1),
                      int(std::lround(from * 16)), int(std::lround(span * 16)));
}

void CDC::FillSolidRect(const RECT& rect, COLORREF color) {
    // Leaves the selected brush out of it, but the clip and the ROP2 mode still apply.
    Prepare(false, false);
    m_painter.fillRect(ToQRect(NormalizedRect(rect)), ToQColor(color));
}

void CDC::PatBlt(int32_t x, int32_t y, int32_t w, int32_t h, DWORD rop) {
    // A negative width or height reaches back from the start: x = 10 with w = -4 covers 6 up to
    // 10.
    const RECT r = NormalizedRect(RECT{x, y, x + w, y + h});
    if (IsRectEmpty(r))
        return;
    Prepare(false, false);
    const QRect area = ToQRect(r);
    switch (rop) {
    case PATCOPY:
    case PATINVERT: {
        // Both branches replace the ROP2 mode that Prepare set. Copying uses source-over so that a
        // hatch's transparent gaps leave the old pixels.
        m_painter.setCompositionMode(rop == PATCOPY ? QPainter::CompositionMode_SourceOver
                                                    : QPainter::RasterOp_SourceXorDestination);
        m_painter.setBrushOrigin(QPoint(m_state.brushOrigin.x, m_state.brushOrigin.y));
        m_painter.fillRect(area, MakeQBrush());
        break;
    }
    case DSTINVERT:
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        // The colour has no effect here, since the mode inverts what is already there.
        m_painter.fillRect(area, Qt::black);
        break;
    case BLACKNESS:
    case WHITENESS:
        m_painter.setCompositionMode(QPainter::CompositionMode_Source);
        m_painter.fillRect(area, rop == BLACKNESS ? Qt::black : Qt::white);
        break;
    // Other codes draw nothing.
    default:
        break;
    }
}

void CDC::DrawFocusRect(const RECT& rect) {
    const RECT r = NormalizedRect(rect);
    if (IsRectEmpty(r))
        return;
    Prepare(false, false);
    // Inverting means that drawing the same rectangle a second time removes it. That works only if
    // no pixel is inverted twice within one call, which the conditions below ensure.
    m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const auto invert = [this](int32_t x, int32_t y) { m_painter.fillRect(QRect(x, y, 1, 1), Qt::black); };
    for (int32_t x = r.left; x < r.right; x += 2) {
        invert(x, r.top);
        // In a rectangle one pixel high the top and bottom rows are the same and must be inverted
        // once.
        if (r.bottom - 1 != r.top)
            invert(x, r.bottom - 1);
    }
    // Starts two below the corner to keep the rhythm of every other pixel, and stops before the
    // bottom row, which the loop above has done.
    for (int32_t y = r.top + 2; y < r.bottom - 1; y += 2) {
        invert(r.left, y);
        if (r.right - 1 != r.left)
            invert(r.right - 1, y);
    }
}

QFont ToQFont(const LogFont& logFont) {
    QFont font;
    ApplyFace(font, logFont.face);
    // Qt takes weights from 1 to 1000, on the same scale as GDI, where 400 is normal.
    font.setWeight(QFont::Weight(std::clamp(logFont.weight, 1, 1000)));
    font.setItalic(logFont.italic);
    font.setUnderline(logFont.underline);
    font.setStrikeOut(logFont.strikeOut);
    const int32_t height = logFont.height;
    if (height <= 0) {
        // Below 0 the character height (the em), as GDI takes it; 0 the default size.
        font.setPixelSize(height == 0 ? 13 : int(std::min<int64_t>(-int64_t(height), 1 << 16)));
        return font;
    }
    // Above 0 the cell height, ascent plus descent: the em that gives it.
    constexpr int kProbe = 100;
    // Measures the font at 100 pixels and scales from there. If ascent and descent come to 117, a
    // wanted cell height of 16 gives 1600 / 117 = 13.7, so an em of 14. The cap on the height also
    // keeps the product within 32 bits.
    font.setPixelSize(kProbe);
    const QFontMetricsF probe(font);
    const double cell = probe.ascent() + probe.descent();
    font.setPixelSize(std::max(1, int(std::lround(std::min(height, 1 << 16) * kProbe / cell))));
    return font;
}

QFont CDC::MakeQFont() const {
    return ToQFont(m_state.font);
}

void CDC::DrawTextAt(const QRect& box, const std::wstring& text, int flags) {
    Prepare(false, false);
    m_painter.setFont(MakeQFont());
    const int32_t escapement = m_state.font.escapement;
    // The rotation and the pen below are for this text alone; restore takes them back.
    m_painter.save();
    if (escapement != 0) {
        m_painter.translate(box.topLeft());
        // Escapement counts tenths of a degree counter-clockwise, while Qt turns clockwise for
        // positive angles: 900 becomes -90 and the text runs upwards. The two translations make
        // the box's top left corner the pivot.
        m_painter.rotate(-escapement / 10.0);
        m_painter.translate(-box.topLeft());
    }
    if (m_state.bkMode == OPAQUE) {
        // Just the area the text takes up is filled, not the whole box. Being filled after the
        // rotation, it turns with the text.
        const QRect used = m_painter.fontMetrics().boundingRect(box, flags, ToQString(text));
        m_painter.fillRect(used, ToQColor(m_state.bkColor));
    }
    // Qt draws text with the pen, and Prepare has set none.
    m_painter.setPen(ToQColor(m_state.textColor));
    m_painter.drawText(box, flags, ToQString(text));
    m_painter.restore();
}

void CDC::TextOut(int32_t x, int32_t y, const std::wstring& text) {
    const SIZE extent = GetTextExtent(text);
    // TA_CENTER is 6 and contains the bit of TA_RIGHT, 2, so the masked value is compared as a
    // whole; testing single bits would take centred text for right-aligned. TA_BASELINE and
    // TA_BOTTOM below overlap in the same way.
    const UINT horizontal = m_state.textAlign & TA_CENTER;
    const int32_t left = horizontal == TA_CENTER  ? x - extent.cx / 2
                         : horizontal == TA_RIGHT ? x - extent.cx
                                                  : x;
    const int32_t top = (m_state.textAlign & TA_BASELINE) == TA_BOTTOM ? y - extent.cy : y;
    DrawTextAt(QRect(left, top, extent.cx, extent.cy), text, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip);
}

namespace {

// Shared by DrawText and TextBounds, so that the measured area matches what is drawn. DT_CENTER
// wins over DT_RIGHT, and text wraps at the rectangle's width unless DT_SINGLELINE is given.
int DrawTextFlags(UINT format) {
    int flags = Qt::TextDontClip;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
    if (!(format & DT_SINGLELINE))
        flags |= Qt::TextWordWrap;
    return flags;
}

} // namespace

void CDC::DrawText(const std::wstring& text, const RECT& rect, UINT format) {
    DrawTextAt(ToQRect(NormalizedRect(rect)), text, DrawTextFlags(format));
}

QRect CDC::TextBounds(const std::wstring& text, const RECT& rect, UINT format) const {
    return QFontMetrics(MakeQFont())
        .boundingRect(ToQRect(NormalizedRect(rect)), DrawTextFlags(format), ToQString(text));
}

SIZE CDC::GetTextExtent(const std::wstring& text) const {
    const QFontMetrics metrics(MakeQFont());
    // The width is the advance, where the next character would start, not the extent of the ink.
    return SIZE{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

int32_t CDC::GetTextHeight() const {
    return QFontMetrics(MakeQFont()).height();
}

COLORREF CDC::GetPixel(int32_t x, int32_t y) const {
    // Answers CLR_INVALID for a position outside the image and for a context that has no image to
    // read.
    if (!m_image || !m_image->valid(x, y))
        return CLR_INVALID;
    return FromQColor(QColor::fromRgb(m_image->pixel(x, y)));
}

void CDC::SetPixel(int32_t x, int32_t y, COLORREF color) {
    Prepare(false, false);
    // Writes the colour whatever the ROP2 mode is; the clip still applies.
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
    // Raster operations work bit by bit on opaque pixels, as the bitmaps of GDI hold them; a plain copy
    // of an opaque image needs no conversion and is read in place (a copy of an image a painter is
    // drawing on, such as a display buffer, would duplicate all its pixels), unless it is drawn onto itself.
    const bool asItIs = rop == SRCCOPY && !source.hasAlphaChannel() && &source != m_image;
    const QImage converted = asItIs ? QImage() : source.convertToFormat(QImage::Format_RGB32);
    const QImage& opaque = asItIs ? source : converted;
    if (rop == PSDPXAX) {
        // Mixing with the brush goes pixel by pixel, so the part is brought to the target's size
        // first.
        const QImage part = opaque.copy(sx, sy, sw, sh);
        BlitWithBrush(QRect(x, y, w, h), sw == w && sh == h ? part : part.scaled(w, h));
        return;
    }
    DrawImageRect(QRect(x, y, w, h), opaque, QRect(sx, sy, sw, sh), rop);
}

void CDC::DrawImageRect(const QRect& target, const QImage& source, const QRect& from, DWORD rop) {
    Prepare(false, false);
    // Scaling picks the nearest pixel. Blending neighbours would make colours the source lacks,
    // which spoils masks used with SRCAND and SRCPAINT.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Replaces the ROP2 mode set by Prepare, as a copy follows its own operation code.
    m_painter.setCompositionMode(CompositionOfRop(rop));
    m_painter.drawImage(target, source, from);
}

int CDC::SetDIBitsToDevice(int32_t x, int32_t y, int32_t w, int32_t h, int32_t xSrc, int32_t ySrc,
                           UINT startScan, UINT scans, const void* bits, const BITMAPINFOHEADER* info,
                           UINT /*usage*/) {
    // The scan count is passed on as a signed number, so one beyond INT32_MAX is refused first.
    if (!info || w <= 0 || h <= 0 || scans > UINT(INT32_MAX))
        return 0;
    const QImage source = WrapDIBits(*info, bits, int32_t(scans));
    if (source.isNull())
        return 0;
    // The bits begin at line startScan, so rows are counted from there: ySrc 10 with startScan 8
    // reads from row 2 of the buffer.
    DrawImageRect(QRect(x, y, w, h), source, QRect(xSrc, ySrc - int32_t(startScan), w, h), SRCCOPY);
    return int(scans);
}

int CDC::StretchDIBits(int32_t x, int32_t y, int32_t w, int32_t h, int32_t xSrc, int32_t ySrc, int32_t wSrc,
                       int32_t hSrc, const void* bits, const BITMAPINFOHEADER* info, UINT /*usage*/,
                       DWORD rop) {
    // Just bitmaps stored from the top down, with a negative height, are drawn. INT32_MIN is ruled
    // out because negating it below would overflow.
    if (!info || w <= 0 || h <= 0 || wSrc <= 0 || hSrc <= 0 || info->biHeight >= 0 ||
        info->biHeight == INT32_MIN)
        return 0;
    const QImage source = WrapDIBits(*info, bits, -info->biHeight);
    if (source.isNull())
        return 0;
    DrawImageRect(QRect(x, y, w, h), source, QRect(xSrc, ySrc, wSrc, hSrc), rop);
    return hSrc;
}

int CDC::SetStretchBltMode(int mode) {
    return std::exchange(m_state.stretchMode, mode);
}

void CDC::BlitWithBrush(const QRect& target, const QImage& source) {
    QImage pattern(target.size(), QImage::Format_RGB32);
    {
        // In a block of its own so that the painter has finished with the pattern before its
        // pixels are read.
        QPainter painter(&pattern);
        // The pattern image starts at the target's corner, so the origin is shifted by as much:
        // with the origin at 0 and the target at x = 10 it becomes -10, and the tile lies as it
        // would in a direct fill.
        painter.setBrushOrigin(QPoint(m_state.brushOrigin.x, m_state.brushOrigin.y) - target.topLeft());
        painter.fillRect(pattern.rect(), MakeQBrush());
    }
    QImage result = Capture(
        RECT{target.left(), target.top(), target.left() + target.width(), target.top() + target.height()});
    // Computes P ^ (S & (D ^ P)) for each pixel: where a source bit is 1 the destination stays,
    // where it is 0 the pattern shows. A white source pixel thus keeps the old colour and a black
    // one takes the brush. The source must be at least as large as the target, which StretchBlt
    // sees to.
    for (int y = 0; y < result.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        const auto* p = reinterpret_cast<const QRgb*>(pattern.constScanLine(y));
        for (int x = 0; x < result.width(); ++x)
            out[x] = 0xFF000000u | ((p[x] ^ (s[x] & (out[x] ^ p[x]))) & RGB_MASK);
    }
    Prepare(false, false);
    // The result already includes the destination, so it is stored as it is.
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.drawImage(target.topLeft(), result);
}

QImage CDC::Capture(const RECT& rect) const {
    const QRect wanted = ToQRect(NormalizedRect(rect));
    QImage copy(wanted.size(), QImage::Format_RGB32);
    // What lies outside the image stays black, as does the whole copy when the context has no
    // image.
    copy.fill(Qt::black);
    if (m_image) {
        QPainter painter(&copy);
        painter.drawImage(QPoint(0, 0), *m_image, wanted);
    }
    return copy;
}

void CEnhMetaFile::Play(CDC& dc, const RECT& rect) const {
    const QRectF bounds = m_picture.boundingRect();
    const RECT r = NormalizedRect(rect);
    // An empty picture would make the scale below divide by zero.
    if (bounds.isEmpty() || IsRectEmpty(r))
        return;
    ++m_plays;
    QPainter& painter = dc.Painter();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Points pass through these steps from the last to the first: moved to the origin, scaled,
    // then moved to the target. With bounds at (10, 10) of 100 x 50 and a target of 200 x 100 at
    // the origin, (60, 35) becomes (50, 25) and then (100, 50).
    painter.translate(r.left, r.top);
    painter.scale((r.right - r.left) / bounds.width(), (r.bottom - r.top) / bounds.height());
    painter.translate(-bounds.topLeft());
    painter.drawPicture(0, 0, m_picture);
    painter.restore();
}
