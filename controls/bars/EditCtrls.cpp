/*
 * Switches one edit field between live and display-only, and colours the background of another. In
 * the first, a single flag steers mouse handling and painting: while it is false, button events
 * end in event() and the field is drawn through a CDC. In the second, a change of text or colour
 * also repaints part of the parent.
 */
#include "controls/bars/EditCtrls.h"

#include "controls/bars/BarMessages.h"
#include "platform/dc/DC.h"

#include <QFontInfo>
#include <QKeyEvent>

namespace {

bool IsMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

} // namespace

void CLAdvancedEditCtrl::SetActive(bool active) {
    m_active = active;
    // An inactive field shows a computed value: what would be typed into it is never read.
    setReadOnly(!active);
    if (!active && hasFocus() && parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    update();
}

bool CLAdvancedEditCtrl::event(QEvent* event) {
    // Accepting the event and returning true ends it here, so a click neither moves the caret nor
    // travels on to the parent.
    if (!m_active && IsMouseButtonEvent(event->type())) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CLAdvancedEditCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The base class never sees Enter, so it emits no returnPressed; the parent gets 1 for a
        // first press and 2 for an auto-repeat.
        SendMessage(parentWidget(), WM_KEYDOWN, VK_RETURN, event->isAutoRepeat() ? 2 : 1);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CLAdvancedEditCtrl::paintEvent(QPaintEvent* event) {
    if (m_active)
        QLineEdit::paintEvent(event);
    else
        PaintInactive();
}

void CLAdvancedEditCtrl::PaintInactive() {
    CDC dc(*this);
    RECT rect{0, 0, width(), height()};
    dc.SelectBrush(LogBrush{false, RGB(192, 192, 192)});
    dc.Rectangle(rect);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectFont(LogFont{font().family().toStdWString(), -QFontInfo(font()).pixelSize(), font().weight()});
    UINT format = DT_SINGLELINE | DT_VCENTER;
    if (alignment() & Qt::AlignRight) {
        rect.right -= 3;
        format |= DT_RIGHT;
    } else {
        rect.left += 2;
    }
    dc.DrawText(text().toStdWString(), rect, format);
}

CColorEditCtrl::CColorEditCtrl(COLORREF background, QWidget* parent)
    : QLineEdit(parent), m_background(background) {
    ApplyBackground();
    connect(this, &QLineEdit::textChanged, this, [this] { InvalidateParentArea(); });
}

void CColorEditCtrl::SetBackgroundColor(COLORREF color) {
    if (color == m_background)
        return;
    m_background = color;
    ApplyBackground();
    InvalidateParentArea();
}

void CColorEditCtrl::ApplyBackground() {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ToQColor(m_background));
    setPalette(colours);
}

void CColorEditCtrl::InvalidateParentArea() {
    // geometry() is already in the parent's coordinates: an edit of 100 by 20 at (10, 10) repaints
    // 96 by 16 at (12, 12).
    if (QWidget* parent = parentWidget())
        parent->update(geometry().adjusted(2, 2, -2, -2));
}
