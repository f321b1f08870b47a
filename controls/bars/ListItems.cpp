/*
 * Turns a left press on an item into a notification to its parent widget: the press counts as the
 * click, not the release.
 */
#include "controls/bars/ListItems.h"

#include "controls/bars/BarMessages.h"
#include "foundation/gui/ControlId.h"

#include <QMouseEvent>

LRESULT CLExtListCtrlElement::Notify(UINT code) {
    return SendNotify(parentWidget(), this, GetDlgCtrlID(*this), code);
}

CLExtListCtrlItem::CLExtListCtrlItem(std::wstring text, int32_t value, QWidget* parent)
    : CLExtListCtrlElement(parent), m_text(std::move(text)), m_value(value) {}

DWORD CLExtListCtrlItem::SetUserWord(DWORD word) {
    const DWORD previous = m_userWord;
    m_userWord = word;
    return previous;
}

void CLExtListCtrlItem::mousePressEvent(QMouseEvent* event) {
    // The base handler ignores the event, so Qt offers the press to the parent as well.
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        Notify(kClickCode);
}
