/*
 * Paints a button's face, caption and picture into a device context, one look at a time. Draw
 * measures both texts and passes the look to the large or small class, whose methods pick a
 * LookStyle and hand it to DrawLook, which paints the face, then the text, then the picture. The
 * dotted looks run the plain look's method and add a frame on top. Face style, colours, texts and
 * images are members that must be set before Draw.
 */
#include "controls/ButtonDrawStrategy.h"

#include "controls/Button.h"
#include "controls/FaceDrawing.h"
#include "foundation/gui/DrawHelpers.h"
#include "platform/texts/PaintedTexts.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <algorithm>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCheckedFace = RGB(245, 243, 241);
constexpr COLORREF kDisabledText = RGB(128, 128, 128);

LogPen SolidPen(COLORREF color, int width = 1) {
    return LogPen{PS_SOLID, width, color};
}

} // namespace

CLButtonDrawStrategy::CLButtonDrawStrategy(CLButton* owner)
    : m_owner(owner), m_faceColor(GetSysColor(COLOR_BTNFACE)), m_shadowColor(GetSysColor(COLOR_3DDKSHADOW)),
      // Rounded-face buttons are given their surround before they are painted; the face colour until then.
      m_surroundColor(GetSysColor(COLOR_BTNFACE)) {}

CLButtonDrawStrategy::~CLButtonDrawStrategy() = default;

void CLButtonDrawStrategy::SetDrawingRect(const RECT& rect) {
    m_rect = rect;
}

void CLButtonDrawStrategy::SetBitmap(const QImage& bitmap, const RECT& rect) {
    m_upBitmap = bitmap;
    m_imageRect = rect;
}

// Takes ownership of the metafile. The two images kept from the previous one are emptied, so that
// nothing made from it is shown again.
void CLButtonDrawStrategy::SetMetafile(std::unique_ptr<CEnhMetaFile> metafile, const RECT& rect) {
    m_metafile = std::move(metafile);
    m_imageRect = rect;
    m_metafileSource = QImage();
    m_metafileRendering = QImage();
}

void CLButtonDrawStrategy::SetBitmapPair(const QImage& up, const QImage& down, const RECT& rect) {
    m_upBitmap = up;
    m_downBitmap = down;
    m_imageRect = rect;
}

// The device context is saved around the whole drawing, so settings changed by a look do not reach
// the caller. MeasureTexts comes first because centred text takes its position from the extents. A
// look not listed paints nothing.
void CLButtonDrawStrategy::Draw(CDC& dc, int32_t look) {
    dc.SaveDC();
    MeasureTexts(dc);
    switch (look) {
    case LookNormal:
        DrawNormal(dc);
        break;
    case LookChecked:
        DrawChecked(dc);
        break;
    case LookPressed:
        DrawPressed(dc);
        break;
    case LookNormalDotted:
        DrawNormalDotted(dc);
        break;
    case LookCheckedDotted:
        DrawCheckedDotted(dc);
        break;
    case LookPressedDotted:
        DrawPressedDotted(dc);
        break;
    case LookNormalHover:
        m_enabled ? DrawNormalHover(dc) : DrawNormal(dc);
        break;
    case LookCheckedHover:
        m_enabled ? DrawCheckedHover(dc) : DrawNormal(dc);
        break;
    default:
        break;
    }
    dc.RestoreDC(-1);
}

void CLButtonDrawStrategy::MeasureTexts(CDC& dc) {
    const LogFont previous = m_font ? dc.SelectFont(*m_font) : dc.GetFont();
    m_textExtent = dc.GetTextExtent(m_text);
    m_subTextExtent = dc.GetTextExtent(m_subText);
    dc.SelectFont(previous);
}

// Gives the point the text hangs from, which is not always its top left: anchors 2 to 4 give a
// right or bottom edge, and GetTextAlign must match them. The main rule insets by 6 pixels, the
// other by 4, while anchor 3 uses 2 for both. Anchor 5 centres: in a rectangle from 0 to 98, a
// text 40 wide starts at (98 - 40) / 2 = 29.
POINT CLButtonDrawStrategy::GetTextPosition(bool mainRule) const {
    const LONG offset = mainRule ? 6 : 4;
    const SIZE extent = mainRule ? m_textExtent : m_subTextExtent;
    switch (m_anchor) {
    case 1:
        return POINT{m_rect.left + offset, m_rect.top + offset};
    case 2:
        return POINT{m_rect.right - offset, m_rect.top + offset};
    case 3:
        return POINT{m_rect.right - 2, m_rect.bottom - 2};
    case 4:
        return POINT{m_rect.left + offset, m_rect.bottom - offset};
    case 5:
        return POINT{(m_rect.right - extent.cx - m_rect.left) / 2,
                     (m_rect.bottom - extent.cy - m_rect.top) / 2};
    default:
        return POINT{0, 0};
    }
}

// Turns the anchor point into the rectangle the text covers. With anchor 3, a text 30 wide and 12
// high hung from (96, 96) covers the area starting at (66, 84).
QRect CLButtonDrawStrategy::TextPlace(POINT at, SIZE extent) const {
    const UINT align = GetTextAlign();
    const int left = (align & TA_RIGHT) == TA_RIGHT ? at.x - extent.cx : at.x;
    const int top = (align & TA_BOTTOM) == TA_BOTTOM ? at.y - extent.cy : at.y;
    return QRect(left, top, extent.cx, extent.cy);
}

UINT CLButtonDrawStrategy::GetTextAlign() const {
    switch (m_anchor) {
    case 2:
        return TA_RIGHT | TA_TOP;
    case 3:
        return TA_RIGHT | TA_BOTTOM;
    case 4:
        return TA_LEFT | TA_BOTTOM;
    default:
        return TA_LEFT | TA_TOP;
    }
}

// Breaks the text at spaces and fills each line as far as it goes: a word joins the last line if
// the joined line still fits the room, else it starts a new one. A word wider than the room still
// gets its own line. An empty text gives one empty line.
std::vector<std::wstring> CLButtonDrawStrategy::WordLines(CDC& dc, POINT at, const std::wstring& text) const {
    // The room a line has from its anchor to the face's far edge: what fits there is written whole.
    const LONG room = (GetTextAlign() & TA_RIGHT) == TA_RIGHT ? at.x - m_rect.left : m_rect.right - at.x;
    std::vector<std::wstring> lines;
    for (size_t start = 0; start <= text.size();) {
        const size_t space = std::min(text.find(L' ', start), text.size());
        const std::wstring word = text.substr(start, space - start);
        if (!lines.empty() && dc.GetTextExtent(lines.back() + L' ' + word).cx <= room)
            lines.back() += L' ' + word;
        else
            lines.push_back(word);
        start = space + 1;
    }
    return lines;
}

std::vector<CLButtonDrawStrategy::TextLine>
CLButtonDrawStrategy::LaidOut(CDC& dc, POINT at, const std::vector<std::wstring>& lines) const {
    // Lines anchored at the bottom stack upwards from the anchor, the others downwards, a pixel apart so
    // that they read as lines of their own.
    constexpr LONG kLineGap = 1;
    const bool upwards = (GetTextAlign() & TA_BOTTOM) == TA_BOTTOM;
    std::vector<TextLine> laidOut;
    LONG below = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring& text = upwards ? lines[lines.size() - 1 - i] : lines[i];
        const SIZE extent = dc.GetTextExtent(text);
        const POINT lineAt{at.x, upwards ? at.y - below : at.y + below};
        laidOut.push_back({text, lineAt, TextPlace(lineAt, extent)});
        below += extent.cy + kLineGap;
    }
    if (upwards)
        std::reverse(laidOut.begin(), laidOut.end());
    return laidOut;
}

// True when the lines all lie wholly in the face and off the picture. The null rectangle passed
// for a look without a picture intersects nothing.
bool CLButtonDrawStrategy::StandsClear(const std::vector<TextLine>& lines, const QRect& picture) const {
    const QRect face = ToQRect(m_rect);
    return std::all_of(lines.begin(), lines.end(), [&](const TextLine& line) {
        return face.contains(line.place) && !line.place.intersects(picture);
    });
}

void CLButtonDrawStrategy::WriteText(CDC& dc, const std::wstring& text, COLORREF color, bool mainRule,
                                     const QRect& picture) {
    const COLORREF oldColor = dc.SetTextColor(color);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const UINT oldAlign = dc.SetTextAlign(GetTextAlign());
    const POINT at = GetTextPosition(mainRule);
    if (!m_enabled)
        dc.SetTextColor(kDisabledText);
    const bool selectFont = m_useFont == 1 && m_font;
    const LogFont oldFont = selectFont ? dc.SelectFont(*m_font) : dc.GetFont();
    if (!text.empty()) {
        std::vector<TextLine> lines = LaidOut(dc, at, {text});
        // Reads lines by reference, so each new layout is judged afresh. QRect::right() is the
        // last pixel covered, hence the >=: in a face from 0 to 98, a text 98 wide starting at 0
        // ends at 97 and fits.
        const auto tooWide = [&] {
            const QRect& place = lines.front().place;
            return place.left() < m_rect.left || place.right() >= m_rect.right;
        };
        // A text wider than the button goes on lines at its spaces in the button's font, where they stand
        // within the button beside its picture; else it is written smaller until it fits, so that it is
        // always whole.
        if (tooWide()) {
            std::vector<TextLine> wrapped = LaidOut(dc, at, WordLines(dc, at, text));
            if (wrapped.size() > 1 && StandsClear(wrapped, picture))
                lines = std::move(wrapped);
        }
        constexpr int kSmallestPixels = 7;
        LogFont font = dc.GetFont();
        // Goes down a pixel at a time and stops at 7 even if the text is still too wide. Wrapped
        // text has more than one line and skips the loop.
        for (int pixels = ToQFont(font).pixelSize();
             lines.size() == 1 && tooWide() && pixels > kSmallestPixels;) {
            // A negative height asks for the character height in pixels, as in TahomaBold for the
            // button's own fonts.
            font.height = -(--pixels);
            dc.SelectFont(font);
            lines = LaidOut(dc, at, {text});
        }
        // The button shows one of its texts at a time: the lines painted last replace the other's records.
        if (m_owner != nullptr)
            platform::ForgetPaintedTexts(*m_owner);
        for (size_t i = 0; i < lines.size(); ++i) {
            dc.TextOut(lines[i].at.x, lines[i].at.y, lines[i].text);
            if (m_owner != nullptr)
                platform::RecordPaintedText(*m_owner, QString::fromStdWString(lines[i].text), lines[i].place,
                                            int(i));
        }
    }
    dc.SelectFont(oldFont);
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
}

// Rectangle fills with the brush and outlines with the pen, so both take the surround colour; what
// the rounded face leaves free at its corners then shows no border.
void CLButtonDrawStrategy::FillSurround(CDC& dc) {
    const LogBrush oldBrush = dc.SelectBrush(LogBrush{false, m_surroundColor});
    const LogPen oldPen = dc.SelectPen(SolidPen(m_surroundColor));
    dc.Rectangle(m_rect);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}

// The member hides the free function of the same name, so :: is needed to reach it. Raised and
// sunken differ only in the order of the two edge colours. The shadow is the system's, read at
// each drawing; m_shadowColor serves the flat face.
void CLButtonDrawStrategy::DrawRoundedFace(CDC& dc, COLORREF face, Relief relief) {
    const COLORREF shadow = GetSysColor(COLOR_3DDKSHADOW);
    FillSurround(dc);
    if (relief == Relief::Raised)
        ::DrawRoundedFace(dc, m_rect, 8, face, shadow, kWhite);
    else
        ::DrawRoundedFace(dc, m_rect, 8, face, kWhite, shadow);
}

// Draws the bevel as two strokes over a plain block, one along the top and left, one along the
// right and bottom. Raised puts white at the top left and the shadow at the bottom right, sunken
// the reverse.
void CLButtonDrawStrategy::DrawFlatFace(CDC& dc, Relief relief, int32_t bevelWidth) {
    const COLORREF first = relief == Relief::Raised ? kWhite : m_shadowColor;
    const COLORREF second = relief == Relief::Raised ? m_shadowColor : kWhite;
    const LogBrush oldBrush = dc.SelectBrush(LogBrush{false, m_faceColor});
    const LogPen oldPen = dc.SelectPen(SolidPen(m_faceColor));
    dc.Rectangle(m_rect);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(SolidPen(first, bevelWidth));
    dc.MoveTo(m_rect.right, m_rect.top);
    dc.LineTo(m_rect.left, m_rect.top);
    dc.LineTo(m_rect.left, m_rect.bottom);
    dc.SelectPen(SolidPen(second, bevelWidth));
    dc.MoveTo(m_rect.right - 1, m_rect.top);
    dc.LineTo(m_rect.right - 1, m_rect.bottom - 1);
    dc.LineTo(m_rect.left - 1, m_rect.bottom - 1);
    dc.SelectPen(oldPen);
}

void CLButtonDrawStrategy::DrawCheckedFaceOfStyle(CDC& dc) {
    FillSurround(dc);
    QStyleOptionToolButton option;
    if (m_owner != nullptr)
        option.initFrom(m_owner);
    // Set after initFrom, which fills the rectangle and state from the widget: the face is m_rect
    // here, and the enabled flag follows m_enabled.
    option.rect = ToQRect(m_rect);
    option.state |= QStyle::State_On | QStyle::State_Sunken;
    option.state.setFlag(QStyle::State_Enabled, m_enabled);
    QPainter& painter = dc.Painter();
    painter.save();
    QStyle* style = m_owner != nullptr ? m_owner->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, m_owner);
    painter.restore();
}

// Face style 0 is rounded, style 1 flat unless roundedWhenFlat is set, and other styles paint
// nothing, text and picture included. With m_checkedFaceOfStyle the sunken looks take the Qt
// style's face instead of either. The face must come first, as it covers the rectangle.
void CLButtonDrawStrategy::DrawLook(CDC& dc, const LookStyle& style, int32_t bevelWidth,
                                    bool roundedWhenFlat) {
    const bool rounded = m_faceStyle == 0 || (m_faceStyle == 1 && roundedWhenFlat);
    if (!rounded && m_faceStyle != 1)
        return;
    if (m_checkedFaceOfStyle && style.relief == Relief::Sunken)
        DrawCheckedFaceOfStyle(dc);
    else if (rounded)
        DrawRoundedFace(dc, style.roundedFace, style.relief);
    else
        DrawFlatFace(dc, style.relief, bevelWidth);
    // The string and its placing are chosen apart: secondString picks m_subText, while secondRule
    // picks the smaller inset and the sub text's extent. The picture's rectangle goes along so
    // that wrapped lines keep off it.
    WriteText(dc, style.secondString ? m_subText : m_text, style.textColor, !style.secondRule,
              ShowsImage(style.imageVariant) ? ToQRect(ImageTarget()) : QRect());
    DrawImage(dc, rounded ? style.roundedFace : m_faceColor, style.imageVariant);
}

// Draws the look through the callback, then a dotted rectangle inside the face. On a large button
// of 98 by 98 the insets 7 and 6 put it from (7, 7) to (91, 92). The style check matches the one
// in DrawLook, so no frame appears without a face.
void CLButtonDrawStrategy::DrawWithDottedFrame(CDC& dc, const std::function<void()>& drawLook, int32_t inset,
                                               int32_t bottomInset) {
    if (m_faceStyle != 0 && m_faceStyle != 1)
        return;
    dc.SaveDC();
    drawLook();
    const LogPen oldPen = dc.SelectPen(LogPen{PS_DOT, 1, RGB(0, 0, 0)});
    const POINT topLeft{m_rect.left + inset, m_rect.top + inset};
    const POINT topRight{m_rect.right - inset, m_rect.top + inset};
    const POINT bottomLeft{m_rect.left + inset, m_rect.bottom - bottomInset};
    const POINT bottomRight{m_rect.right - inset, m_rect.bottom - bottomInset};
    const auto line = [&dc](POINT from, POINT to) {
        dc.MoveTo(from.x, from.y);
        dc.LineTo(to.x, to.y);
    };
    line(topLeft, topRight);
    line(bottomLeft, bottomRight);
    line(topLeft, bottomLeft);
    line(topRight, bottomRight);
    dc.SelectPen(oldPen);
    dc.RestoreDC(-1);
}

// The raised looks show m_text by the main rule with image variant 1; the sunken ones show
// m_subText with variant 2.
CLButtonDrawStrategy::LookStyle CLButtonDrawStrategy::NormalLook() const {
    return {m_faceColor, Relief::Raised, false, m_textColor, false, 1};
}

CLButtonDrawStrategy::LookStyle CLButtonDrawStrategy::NormalHoverLook() const {
    return {m_hoverColor, Relief::Raised, false, m_textColor, false, 1};
}

CLButtonDrawStrategy::LookStyle CLButtonDrawStrategy::CheckedLook() const {
    return {kCheckedFace, Relief::Sunken, true, m_subTextColor, true, 2};
}

// The caller gives the colour and the placing rule because the sizes differ here: the large button
// passes the main text's, the small one the sub text's.
CLButtonDrawStrategy::LookStyle CLButtonDrawStrategy::CheckedHoverLook(COLORREF color,
                                                                       bool secondRule) const {
    return {m_pressedColor, Relief::Sunken, true, color, secondRule, 2};
}

CLButtonDrawStrategy::LookStyle CLButtonDrawStrategy::PressedLook() const {
    return {m_pressedColor, Relief::Sunken, true, m_textColor, true, 2};
}

namespace {

// The bevel widths matter only to the flat face, the insets only to the dotted looks.
constexpr int32_t kLargeBevel = 2;
constexpr int32_t kLargeInset = 7;
constexpr int32_t kLargeBottomInset = 6;
constexpr int32_t kSmallBevel = 1;
constexpr int32_t kSmallInset = 4;
constexpr int32_t kSmallBottomInset = 3;

} // namespace

// Passing true gives this look the rounded face under face style 1 too.
void CLButtonLarge::DrawNormal(CDC& dc) {
    DrawLook(dc, NormalLook(), kLargeBevel, true);
}
void CLButtonLarge::DrawNormalHover(CDC& dc) {
    DrawLook(dc, NormalHoverLook(), kLargeBevel);
}
void CLButtonLarge::DrawChecked(CDC& dc) {
    DrawLook(dc, CheckedLook(), kLargeBevel);
}
void CLButtonLarge::DrawCheckedHover(CDC& dc) {
    DrawLook(dc, CheckedHoverLook(TextColor(), false), kLargeBevel);
}
void CLButtonLarge::DrawPressed(CDC& dc) {
    DrawLook(dc, PressedLook(), kLargeBevel);
}
void CLButtonLarge::DrawNormalDotted(CDC& dc) {
    DrawWithDottedFrame(
        dc, [&] { DrawNormal(dc); }, kLargeInset, kLargeBottomInset);
}
void CLButtonLarge::DrawCheckedDotted(CDC& dc) {
    DrawWithDottedFrame(
        dc, [&] { DrawChecked(dc); }, kLargeInset, kLargeBottomInset);
}
void CLButtonLarge::DrawPressedDotted(CDC& dc) {
    DrawWithDottedFrame(
        dc, [&] { DrawPressed(dc); }, kLargeInset, kLargeBottomInset);
}

void CLButtonSmall::DrawNormal(CDC& dc) {
    DrawLook(dc, NormalLook(), kSmallBevel);
}
void CLButtonSmall::DrawNormalHover(CDC& dc) {
    DrawLook(dc, NormalHoverLook(), kSmallBevel);
}
void CLButtonSmall::DrawChecked(CDC& dc) {
    DrawLook(dc, CheckedLook(), kSmallBevel);
}
void CLButtonSmall::DrawCheckedHover(CDC& dc) {
    DrawLook(dc, CheckedHoverLook(SubTextColor(), true), kSmallBevel);
}
void CLButtonSmall::DrawPressed(CDC& dc) {
    DrawLook(dc, PressedLook(), kSmallBevel);
}
// On a face of 48 by 48 the small insets put the frame from (4, 4) to (44, 45).
void CLButtonSmall::DrawNormalDotted(CDC& dc) {
    DrawWithDottedFrame(
        dc, [&] { DrawNormal(dc); }, kSmallInset, kSmallBottomInset);
}
void CLButtonSmall::DrawCheckedDotted(CDC& dc) {
    DrawWithDottedFrame(
        dc, [&] { DrawChecked(dc); }, kSmallInset, kSmallBottomInset);
}
void CLButtonSmall::DrawPressedDotted(CDC& dc) {
    DrawWithDottedFrame(
        dc, [&] { DrawPressed(dc); }, kSmallInset, kSmallBottomInset);
}
