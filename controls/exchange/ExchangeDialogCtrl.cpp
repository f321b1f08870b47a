/*
 * Binds a control to its dialog item, keeps the links between master and listener in step on both
 * sides, and counts timer ticks for delayed commits. Until Attach supplies the widget and the
 * timer list, IsValid is false and Register does nothing. The notification handlers here leave the
 * result untouched; derived controls override those they need.
 */
#include "controls/exchange/ExchangeDialogCtrl.h"

#include "foundation/gui/ControlId.h"

#include <QApplication>
#include <algorithm>

// The list holds a plain pointer to the owner, so the owner leaves it here; the list must outlive
// a registered control.
CLExchangeTimerInfo::~CLExchangeTimerInfo() {
    Unregister();
    m_list = nullptr;
    m_owner = nullptr;
}

void CLExchangeTimerInfo::Register() {
    if (m_registered || !m_list || !m_owner)
        return;
    m_ticks = 0;
    m_list->push_back(m_owner);
    m_registered = true;
}

void CLExchangeTimerInfo::Unregister() {
    if (!m_registered || !m_list || !m_owner)
        return;
    if (auto it = std::find(m_list->begin(), m_list->end(), m_owner); it != m_list->end())
        m_list->erase(it);
    m_registered = false;
}

bool CLExchangeTimerInfo::Tick() {
    // With a limit of 9, ticks 1 to 9 give false and the tenth gives true.
    if (++m_ticks <= m_limit)
        return false;
    m_ticks = 0;
    return true;
}

CLExchangeDialogCtrl::CLExchangeDialogCtrl(UINT id) : m_id(id) {}

CLExchangeDialogCtrl::~CLExchangeDialogCtrl() {
    m_id = 0;
    m_item = nullptr;
    m_validMark = 0;
    if (m_master)
        m_master->RemoveListener(this);
    // The links are cut directly, since RemoveListener would erase from the vector during the
    // walk.
    for (CLExchangeDialogCtrl* listener : m_listeners)
        listener->m_master = nullptr;
    m_listeners.clear();
}

void CLExchangeDialogCtrl::OnCommand(SExchangeResult&, UINT) {}
void CLExchangeDialogCtrl::OnNotify(SExchangeResult&, const NMHDR*) {}
void CLExchangeDialogCtrl::OnVScroll(SExchangeResult&, UINT, UINT) {}
void CLExchangeDialogCtrl::OnHScroll(SExchangeResult&, UINT, UINT) {}

bool CLExchangeDialogCtrl::OnTimer(SExchangeResult&) {
    return false;
}

void CLExchangeDialogCtrl::AddListener(CLExchangeDialogCtrl* listener) {
    listener->m_master = this;
    m_listeners.push_back(listener);
}

void CLExchangeDialogCtrl::RemoveListener(CLExchangeDialogCtrl* listener) {
    if (auto it = std::find(m_listeners.begin(), m_listeners.end(), listener); it != m_listeners.end()) {
        m_listeners.erase(it);
        listener->m_master = nullptr;
    }
}

void CLExchangeDialogCtrl::Attach(QWidget* dialog, ExchangeTimerList* timerList) {
    // Set even when the item is missing; IsValid then still fails on the null item.
    m_attached = true;
    QWidget* item = dialog ? GetDlgItem(*dialog, m_id) : nullptr;
    if (!item)
        return;
    m_dialog = dialog;
    m_item = item;
    m_timerInfo.SetTimerList(timerList);
    OnAttached();
}

bool CLExchangeDialogCtrl::IsValid() const {
    return m_validMark == kValidMark && m_attached && m_item && GetDlgCtrlID(*m_item) == m_id;
}

bool CLExchangeDialogCtrl::ItemHasFocus() const {
    return m_item && QApplication::focusWidget() == m_item;
}
