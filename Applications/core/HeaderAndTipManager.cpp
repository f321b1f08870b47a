/*
 * Paints the help pane from the state its setters stored: background and frame first, then the
 * icon, the header and the body on top. Draw also records the body's rectangle, which
 * SetBodyTextAndRedraw later uses to repaint that part alone.
 */
#include "Applications/core/HeaderAndTipManager.h"

#include "platform/dc/Font.h"

#include <QWidget>
#include <algorithm>

void CHeaderAndTipManager::SetPane(const RECT& pane, const std::wstring& header, bool framed) {
    m_pane = pane;
    m_header = header;
    m_framed = framed;
    m_body.clear();
}

void CHeaderAndTipManager::SetColors(COLORREF header, COLORREF body, COLORREF frame) {
    m_headerColor = header;
    m_bodyColor = body;
    m_frameColor = frame;
}

void CHeaderAndTipManager::Draw(CDC& dc, const QImage& icon, const RECT& iconRect, const RECT& headerRect,
                                const RECT& bodyRect) {
    m_bodyRect = bodyRect;
    const LogBrush oldBrush = dc.SelectBrush(LogBrush{false, kPaneColor});
    // Without a frame the null pen drops only the outline; the brush still fills the pane.
    const LogPen oldPen = dc.SelectPen(LogPen{m_framed ? PS_SOLID : PS_NULL, 1, m_frameColor});
    dc.RoundRect(m_pane, POINT{5, 5});
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
    // The icon is cropped, not scaled: one 24 pixels wide in a rectangle of 16 shows its left 16
    // columns.
    if (!icon.isNull())
        dc.BitBlt(iconRect.left, iconRect.top,
                  std::min<int32_t>(icon.width(), iconRect.right - iconRect.left),
                  std::min<int32_t>(icon.height(), iconRect.bottom - iconRect.top), icon, 0, 0, SRCCOPY);
    m_headerPlace =
        DrawText(dc, m_header, headerRect, m_headerFont, m_headerColor, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    m_bodyPlace = DrawText(dc, m_body, bodyRect, m_textFont, m_bodyColor, DT_LEFT);
}

void CHeaderAndTipManager::SetBodyTextAndRedraw(QWidget& window, const std::wstring& text) {
    m_body = text;
    // This only schedules a repaint; the new text appears once the window's painting calls Draw
    // again.
    window.update(ToQRect(m_bodyRect));
}

QRect CHeaderAndTipManager::DrawText(CDC& dc, const std::wstring& text, const RECT& rect, const CFont* font,
                                     COLORREF color, UINT format) const {
    // The saved level undoes clip, font, background mode and colour together, so header and body
    // do not affect each other. TextBounds has to run before the restore, as it measures with the
    // selected font.
    const int level = dc.SaveDC();
    dc.IntersectClipRect(rect);
    if (font && font->HasHandle())
        dc.SelectFont(font->GetLogFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(color);
    dc.DrawText(text, rect, format);
    const QRect place = dc.TextBounds(text, rect, format);
    dc.RestoreDC(level);
    return place;
}
