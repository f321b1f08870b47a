#include "Applications/imagetool_forms/core/HelpTip.h"

#include "controls/PressBtnCtrl.h"
#include "foundation/gui/DisplayBuffer.h"
#include "platform/dc/Font.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

constexpr POINT kCorner{30, 30};
constexpr POINT kBandCorner{20, 20};
// The texts of the title band keep clear of its rounded ends.
constexpr int32_t kBandEnd = kBandCorner.x / 2;
constexpr int32_t kHeadingGap = 5;
constexpr int32_t kSecondTextGap = 10;
constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

QFont FontOf(const CFont* font) {
    return font ? font->GetQFont() : QFont();
}

LogFont LogFontOf(const CFont* font) {
    return font && font->HasHandle() ? font->GetLogFont() : LogFont();
}

int32_t Width(const RECT& rect) {
    return rect.right - rect.left;
}

int32_t Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// The height the text layout gives a line in the font, which may round above the metrics' own.
int32_t LineHeight(const QFontMetrics& metrics) {
    return std::max(
        metrics.height(),
        metrics.boundingRect(QRect(0, 0, 1 << 16, 1 << 16), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("X"))
            .height());
}

RECT Offset(const RECT& rect, int32_t dx, int32_t dy) {
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// The text in the font and colour; answers where its glyphs lie whole.
QRect DrawInFont(CDC& dc, const CString& text, const RECT& rect, const CFont* font, COLORREF color,
                 UINT format) {
    dc.SelectFont(LogFontOf(font));
    dc.SetTextColor(color);
    dc.DrawText(text.GetString(), rect, format);
    return dc.TextBounds(text.GetString(), rect, format);
}

// One vertically centred line when the text fits the width, else word-wrapped from the top.
QRect DrawFitting(CDC& dc, const CString& text, const RECT& rect, const CFont* font, COLORREF color) {
    dc.SelectFont(LogFontOf(font));
    const bool fits = dc.GetTextExtent(text.GetString()).cx <= Width(rect);
    return DrawInFont(dc, text, rect, font, color, fits ? DT_SINGLELINE | DT_VCENTER : DT_LEFT);
}

} // namespace

void SHelpTip::Init(UINT kind) {
    *this = SHelpTip();
    m_kind = kind;
}

void SHelpTip::Clear() {
    m_heading.Empty();
    m_text.Empty();
    m_furtherText.Empty();
    m_secondFurtherText.Empty();
    m_hasFurtherText = false;
    Layout();
}

void SHelpTip::Set(const RECT& box, const CString& heading, bool hasFurtherText) {
    m_box = box;
    m_heading = heading;
    m_text.Empty();
    m_furtherText.Empty();
    m_secondFurtherText.Empty();
    m_hasFurtherText = hasFurtherText;
    Layout();
}

void SHelpTip::Layout() {
    m_headingGivesWay = false;
    if (m_kind == kTitleBand) {
        LayoutTitleBand();
        return;
    }
    const RECT content{m_box.left + kInset, m_box.top + kInset,
                       std::max(m_box.left + kInset, std::min(m_box.right - kInset, m_textsRight)),
                       m_box.bottom - kInset};
    m_headingBand =
        RECT{content.left, content.top, content.left + kHeadingBandSize, content.top + kHeadingBandSize};
    // One line; an empty heading keeps the height of a line all the same.
    const int32_t headingHeight = QFontMetrics(FontOf(m_headingFont)).height();
    m_headingRect = RECT{content.left + kHeadingGap, content.top, content.right, content.top + headingHeight};
    const int32_t textTop = m_headingRect.bottom + kHeadingGap;
    const QFontMetrics text(FontOf(m_textFont));
    const QRect wrapped = text.boundingRect(QRect(0, 0, std::max(1, Width(m_headingRect)), content.bottom),
                                            Qt::TextWordWrap, QString::fromStdWString(m_text.GetString()));
    const int32_t textBottom = std::min(content.bottom, textTop + std::max(wrapped.height(), text.height()));
    m_textRect = RECT{m_headingRect.left, textTop, m_headingRect.right, textBottom};
    const QFontMetrics further(FontOf(m_furtherTextFont));
    const int32_t furtherRight = std::min(
        m_textRect.right,
        m_textRect.left + further.horizontalAdvance(QString::fromStdWString(m_furtherText.GetString())));
    const int32_t secondLeft = std::min(m_textRect.right, furtherRight + kSecondTextGap);
    const QString second = QString::fromStdWString(m_secondFurtherText.GetString());
    // A help longer than its line takes the lines of the text below the heading: the text, the page's own,
    // is back once the mouse leaves, and the help is read whole meanwhile.
    m_textGivesWay = m_hasFurtherText && further.horizontalAdvance(second) > m_textRect.right - secondLeft;
    if (m_textGivesWay)
        m_textRect.bottom = m_textRect.top;
    // The line of the further texts a pixel below the text, so that the two do not read as one.
    const int32_t lineTop = m_textGivesWay ? textTop : textBottom + 1;
    const int32_t lineBottom = lineTop + LineHeight(further);
    const QRect secondWrapped = further.boundingRect(
        QRect(0, 0, std::max(1, m_textRect.right - secondLeft), 1 << 16), Qt::TextWordWrap, second);
    m_furtherTextRect = RECT{m_textRect.left, lineTop, furtherRight, lineBottom};
    m_secondFurtherTextRect =
        RECT{secondLeft, lineTop, m_textRect.right,
             std::max(lineBottom, std::min(m_box.bottom - 1, lineTop + secondWrapped.height()))};
}

void SHelpTip::LayoutTitleBand() {
    const int32_t left = m_box.left + kBandEnd;
    const int32_t right = std::max(left, std::min(m_box.right - kBandEnd, m_textsRight));
    const int32_t headingBottom = std::min(m_box.bottom, m_box.top + kTitleBandHeadingHeight);
    m_headingBand = RECT{};
    m_headingRect = RECT{left, m_box.top, right, headingBottom};
    m_textRect = RECT{left, headingBottom, right, m_box.bottom};
    const QFontMetrics further(FontOf(m_furtherTextFont));
    const QString caption = QString::fromStdWString(m_furtherText.GetString());
    const QString help = QString::fromStdWString(m_secondFurtherText.GetString());
    const int32_t captionWidth = further.horizontalAdvance(caption);
    const int32_t gap = caption.isEmpty() || help.isEmpty() ? 0 : kSecondTextGap;
    const int32_t lineWidth = captionWidth + gap + further.horizontalAdvance(help);
    // The help stands in for the text, the page's own, which is back once the mouse leaves; a help longer
    // than the text's line takes the heading's as well and wraps over the band, so that it is read whole.
    m_textGivesWay = m_hasFurtherText && !(caption.isEmpty() && help.isEmpty());
    m_headingGivesWay = m_textGivesWay && lineWidth > right - left;
    if (!m_headingGivesWay) {
        const int32_t start = left + std::max(0, right - left - lineWidth) / 2;
        const int32_t captionRight = std::min(right, start + captionWidth);
        m_furtherTextRect = RECT{start, m_textRect.top, captionRight, m_textRect.bottom};
        m_secondFurtherTextRect =
            RECT{std::min(right, captionRight + gap), m_textRect.top, right, m_textRect.bottom};
        return;
    }
    const int32_t captionRight = std::min(right, left + captionWidth);
    m_furtherTextRect = RECT{left, m_box.top, captionRight, m_box.top + LineHeight(further)};
    m_secondFurtherTextRect = RECT{std::min(right, captionRight + gap), m_box.top, right, m_box.bottom};
}

POINT SHelpTip::Corner() const {
    return m_kind == kTitleBand ? kBandCorner : kCorner;
}

void SHelpTip::DrawInto(CDC& dc) {
    const RECT local = Offset(m_box, -m_box.left, -m_box.top);
    const auto toLocal = [this](const RECT& rect) { return Offset(rect, -m_box.left, -m_box.top); };
    if (m_kind == kFramedPanel) {
        const QImage picture = LoadBitmapResource(kPictureId);
        if (picture.isNull())
            dc.FillSolidRect(local, m_backgroundColor);
        else
            dc.StretchBlt(0, 0, Width(local), Height(local), picture, 0, 0, picture.width(), picture.height(),
                          SRCCOPY);
        dc.SelectPen(LogPen{PS_SOLID, 0, m_lightFrameColor});
        dc.MoveTo(local.left, local.bottom - 1);
        dc.LineTo(local.left, local.top);
        dc.LineTo(local.right - 1, local.top);
        dc.SelectPen(LogPen{PS_SOLID, 0, m_darkFrameColor});
        dc.LineTo(local.right - 1, local.bottom - 1);
        dc.LineTo(local.left, local.bottom - 1);
    } else {
        dc.SelectPen(LogPen{PS_SOLID, 0, m_lightFrameColor});
        dc.SelectBrush(LogBrush{false, m_backgroundColor});
        dc.RoundRect(local, Corner());
    }
    dc.SetBkMode(TRANSPARENT);
    m_painted.clear();
    const auto painted = [this](const CString& text, const QRect& place) {
        if (!text.IsEmpty())
            m_painted.append(
                {QString::fromStdWString(text.GetString()), place.translated(m_box.left, m_box.top)});
    };
    const bool band = m_kind == kTitleBand;
    if (!m_headingGivesWay)
        painted(m_heading, DrawInFont(dc, m_heading, toLocal(m_headingRect), m_headingFont, m_headingColor,
                                      band ? kCentredLine : DT_SINGLELINE));
    if (!m_textGivesWay)
        painted(m_text, DrawInFont(dc, m_text, toLocal(m_textRect), m_textFont, m_textColor,
                                   band ? kCentredLine : DT_LEFT));
    if (!m_hasFurtherText)
        return;
    painted(m_furtherText, DrawFitting(dc, m_furtherText, toLocal(m_furtherTextRect), m_furtherTextFont,
                                       m_furtherTextColor));
    painted(m_secondFurtherText, DrawFitting(dc, m_secondFurtherText, toLocal(m_secondFurtherTextRect),
                                             m_furtherTextFont, m_textColor));
}

void SHelpTip::Draw(CDC& dc) {
    if (Width(m_box) < 1 || Height(m_box) < 1)
        return;
    Layout();
    CDisplayBuffer buffer;
    CDC* memory = buffer.GetDC(dc, Width(m_box), Height(m_box), m_backgroundColor);
    if (!memory)
        return;
    DrawInto(*memory);
    buffer.Flush(dc, m_box, true);
}

void SHelpTip::DrawMasked(CDC& dc) {
    if (Width(m_box) < 1 || Height(m_box) < 1)
        return;
    Layout();
    const int32_t width = Width(m_box);
    const int32_t height = Height(m_box);
    QImage picture(width, height, QImage::Format_RGB32);
    {
        CDC memory(picture);
        memory.FillSolidRect(RECT{0, 0, width, height}, m_backgroundColor);
        DrawInto(memory);
    }
    // Black where the box lies, white elsewhere: inverting, masking and inverting again leaves the
    // target outside the box and puts the picture inside it.
    QImage mask(width, height, QImage::Format_RGB32);
    {
        CDC maskDC(mask);
        maskDC.FillSolidRect(RECT{0, 0, width, height}, 0xFFFFFF);
        maskDC.SelectPen(LogPen{PS_SOLID, 0, 0});
        maskDC.SelectBrush(LogBrush{false, 0});
        if (m_kind == kFramedPanel)
            maskDC.FillSolidRect(RECT{0, 0, width, height}, 0);
        else
            maskDC.RoundRect(RECT{0, 0, width, height}, Corner());
    }
    dc.BitBlt(m_box.left, m_box.top, width, height, picture, 0, 0, SRCINVERT);
    dc.BitBlt(m_box.left, m_box.top, width, height, mask, 0, 0, SRCAND);
    dc.BitBlt(m_box.left, m_box.top, width, height, picture, 0, 0, SRCINVERT);
}

RECT SHelpTip::Replace(CString& field, const CString& text, const RECT& own) {
    // Callers set the texts again on every tick: an unchanged text repaints nothing.
    if (field == text)
        return RECT{};
    field = text;
    Layout();
    // In the title band a help moves the other texts as it comes and goes.
    return m_kind == kFramedPanel || m_kind == kTitleBand ? m_box : own;
}

RECT SHelpTip::SetHeading(const CString& text) {
    return Replace(m_heading, text, m_headingRect);
}

RECT SHelpTip::SetText(const CString& text) {
    return Replace(m_text, text, m_textRect);
}

// The two further texts share their line: the second moves with the width of the first.
RECT SHelpTip::SetFurtherText(const CString& text) {
    const RECT line{m_furtherTextRect.left, m_furtherTextRect.top, m_secondFurtherTextRect.right,
                    m_furtherTextRect.bottom};
    return Replace(m_furtherText, text, line);
}

RECT SHelpTip::SetSecondFurtherText(const CString& text) {
    return Replace(m_secondFurtherText, text, m_secondFurtherTextRect);
}
