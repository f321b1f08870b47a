/*
 * Builds a field's text from label, value and suffix and paints it in a font sized to the field.
 * TextOf makes the text both for display and for WidestText, whose zero-filled variant gives the
 * wanted width and limits the font. SetValue stores the new text without asking for a repaint,
 * which is left to the caller.
 */
#include "Applications/core/App_StatusBarEntryWnd.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/texts/PaintedTexts.h"
#include "workspace/core/ColorFactory.h"

#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int kTextInset = 3;

QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF ButtonFace() {
    CColorFactory colours;
    colours.Initialize();
    return colours.GetButtonFaceColor();
}

} // namespace

CApp_StatusBarEntryWnd::CApp_StatusBarEntryWnd(const CString& label, const CString& suffix,
                                               bool showDegreeOfFreedom, COLORREF textColour, QWidget* parent)
    : QWidget(parent), m_label(label), m_suffix(suffix), m_showDegreeOfFreedom(showDegreeOfFreedom),
      m_textColour(textColour) {
    // Set in the body because m_text is declared before the label and suffix that TextOf reads; an
    // initializer would run before theirs.
    m_text = TextOf(m_value);
}

void CApp_StatusBarEntryWnd::SetValue(const CApp_StatusBarWnd::SPositionalValue& value) {
    m_value = value;
    m_text = TextOf(value);
}

CString CApp_StatusBarEntryWnd::TextOf(const CApp_StatusBarWnd::SPositionalValue& value) const {
    CString text = m_label;
    if (m_showDegreeOfFreedom)
        text += CNDDegreeOfFreedom::GetName(value.m_degreeOfFreedom) + L"=";
    if (!value.m_valid) {
        text += L"  ...";
    } else if (value.m_quantity.GetUnitText().IsEmpty()) {
        CString number;
        // The number is padded to five characters, so 12.4 becomes three blanks and 12.
        number.Format(L"%5.0f", value.m_value);
        text += number;
    } else {
        text += value.m_quantity.Format(CQuantity::kModeAuto, 0, 5, 2);
    }
    return text + m_suffix;
}

// Forcing the valid flag keeps the dots of a missing value from changing the width. The label
// "ch1: " with the unitless value 12 becomes "ch0:000000", the same as with 345.
QString CApp_StatusBarEntryWnd::WidestText() const {
    CApp_StatusBarWnd::SPositionalValue valid = m_value;
    valid.m_valid = true;
    QString text = QString::fromWCharArray(TextOf(valid).GetString());
    for (QChar& character : text)
        if (character.isDigit() || character == u' ')
            character = u'0';
    return text;
}

int CApp_StatusBarEntryWnd::GetWantedWidth() const {
    return QFontMetrics(font()).horizontalAdvance(WidestText());
}

void CApp_StatusBarEntryWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, ToQColor(ButtonFace()));
    qDrawShadePanel(&painter, client, palette(), true, 1);
    // The text keeps a few pixels clear of the frame on either side.
    const int room = client.width() - 2 * kTextInset;
    const QString widest = WidestText();
    QFont font;
    int pixels = int(0.8 * client.height());
    const auto widestAt = [&](int size) {
        font.setPixelSize(size);
        return QFontMetrics(font).horizontalAdvance(widest);
    };
    // Scaling by room over width lands near the fit: 16 pixels, 80 wide in a room of 60, give 12.
    // Glyph widths do not scale exactly with the font size, so the loop below steps down the rest.
    if (pixels >= 1 && widestAt(pixels) > room)
        pixels = pixels * room / std::max(widestAt(pixels), 1);
    while (pixels >= 1 && widestAt(pixels) > room)
        --pixels;
    // Qt needs a pixel size above 0; a field too small for any font shows just its frame.
    if (pixels < 1)
        return;
    font.setPixelSize(pixels);
    painter.setFont(font);
    painter.setPen(ToQColor(m_textColour));
    const QString text = QString::fromWCharArray(m_text.GetString());
    QRect painted;
    painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, text, &painted);
    platform::RecordPaintedText(*this, text, painted, 0);
}
