#include "Applications/core/App_StatusBarEntryWnd.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "workspace/core/ColorFactory.h"

#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace {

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
        number.Format(L"%5.0f", value.m_value);
        text += number;
    } else {
        text += value.m_quantity.Format(CQuantity::kModeAuto, 0, 5, 2);
    }
    return text + m_suffix;
}

int CApp_StatusBarEntryWnd::GetTextLength() const {
    CApp_StatusBarWnd::SPositionalValue valid = m_value;
    valid.m_valid = true;
    return TextOf(valid).GetLength();
}

void CApp_StatusBarEntryWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, ToQColor(ButtonFace()));
    qDrawShadePanel(&painter, client, palette(), true, 1);
    const int length = std::max(GetTextLength(), 1);
    const QFontMetrics metrics = painter.fontMetrics();
    const double cellPerWidth = double(metrics.height()) / std::max(metrics.averageCharWidth(), 1);
    const int height = std::min(int(0.8 * client.height()), int(client.width() * cellPerWidth / length));
    if (height < 1)
        return;
    QFont font;
    font.setPixelSize(height);
    painter.setFont(font);
    painter.setPen(ToQColor(m_textColour));
    painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine,
                     QString::fromWCharArray(m_text.GetString()));
}
