/*
 * Builds two stacked arrow buttons whose clicks go through Step, which sends the parent window a
 * notification and then two scroll messages.
 */
#include "controls/exchange/UpDownCtrl.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "foundation/gui/ControlId.h"

#include <QToolButton>
#include <QVBoxLayout>

CLUpDownCtrl::CLUpDownCtrl(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setArrowType(arrow == m_up ? Qt::UpArrow : Qt::DownArrow);
        // A held arrow keeps clicking, so the steps repeat.
        arrow->setAutoRepeat(true);
        // A click leaves the focus where it is, for example in an edit that is being typed into.
        arrow->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(arrow);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(true); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(false); });
}

void CLUpDownCtrl::Step(bool up) {
    QWidget* window = parentWidget();
    const UINT id = GetDlgCtrlID(*this);
    // The record is a local, so the receiver may use its pointer only during the call.
    NMUPDOWN record{NMHDR{this, id, UDN_DELTAPOS}, 0, up ? -1 : 1};
    SendMessage(window, WM_NOTIFY, WPARAM(id), PointerParam(&record));
    for (const UINT code : {SB_THUMBPOSITION, SB_ENDSCROLL})
        SendMessage(window, WM_VSCROLL, MAKEWPARAM(WORD(code), 0), PointerParam(this));
}
