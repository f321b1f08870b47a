/*
 * Keeps one exchange control per item id and turns the owner window's messages into calls on them.
 * Adding a control hooks up the item's messages, attaches the control to the owner and the shared
 * timer list, and hands it to the manager, which owns it. Dispatch then finds the control a
 * message concerns, lets it fill in a result and tells the result's source about an accepted
 * change. A repeating timer sends WM_TIMER to the owner, so delayed work takes the same path.
 * Reset returns everything to the empty state, on WM_DESTROY as well as in the destructor.
 */
#include "controls/exchange/DialogExchanger.h"

#include "controls/exchange/ExchangeListCtrls.h"
#include "controls/exchange/ExchangeScrollCtrls.h"
#include "controls/exchange/ItemMessages.h"
#include "controls/exchange/RadioGroup.h"
#include "foundation/gui/ControlId.h"

#include <QTimer>
#include <algorithm>

// Taken by reference so that the pointer is moved from only on success. The id is read first,
// because the control is no longer reachable through the argument after the move.
bool CLExchangeDialogCtrlManager::Insert(std::unique_ptr<CLExchangeDialogCtrl>& control) {
    const UINT id = control->GetId();
    if (m_controls.contains(id))
        return false;
    m_controls.emplace(id, std::move(control));
    return true;
}

CLExchangeDialogCtrl* CLExchangeDialogCtrlManager::Find(UINT id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.get();
}

CLDialogExchanger::CLDialogExchanger(QWidget* owner)
    : m_owner(owner), m_groups(std::make_unique<CLElementGroupList>(owner)),
      m_controls(std::make_unique<CLExchangeDialogCtrlManager>()) {
    if (m_owner)
        StartTimer();
}

CLDialogExchanger::~CLDialogExchanger() {
    Reset();
}

CLExchangeDialogCtrl* CLDialogExchanger::AddControl(const CLExchangeDialogCtrl::SInitInfoBase& info,
                                                    int group) {
    std::unique_ptr<CLExchangeDialogCtrl> control = info.CreateControl();
    if (!control)
        return nullptr;
    // A second control for an id would never be reached by a message: it is refused.
    if (m_controls->Find(control->GetId()))
        return nullptr;
    // Stays usable after Insert has moved the owning pointer into the manager.
    CLExchangeDialogCtrl* added = control.get();
    if (QWidget* item = m_owner ? GetDlgItem(*m_owner, added->GetId()) : nullptr)
        ConnectItemMessages(*item, *m_owner);
    // Comes after the duplicate test, so a refused control never gets to see the timer list.
    added->Attach(m_owner, &m_timerList);
    m_controls->Insert(control);
    // A group number that does not exist leaves the control added but in no group.
    if (group >= 0)
        AddToElementGroup(group, added->GetId());
    return added;
}

CLExchangeButton* CLDialogExchanger::AddButton(UINT id, int group) {
    return dynamic_cast<CLExchangeButton*>(AddControl(CLExchangeButton::SInitInfo(id), group));
}

CLExchangeNumEditCtrl* CLDialogExchanger::AddNumEdit(const SNumEditDesc& desc, int group) {
    // Ids are signed here and unsigned in the controls; the test keeps zero and negative values
    // from being cast into large ids.
    if (desc.editId < 1)
        return nullptr;
    CLExchangeNumEditCtrl::SNumEditInfo numbers{desc.shownMin,
                                                desc.shownMax,
                                                desc.valueMin,
                                                desc.valueMax,
                                                desc.clip,
                                                desc.integerOnly ? 0 : desc.decimals,
                                                desc.integerOnly ? false : desc.exponential};
    auto* edit = dynamic_cast<CLExchangeNumEditCtrl*>(
        AddControl(CLExchangeNumEditCtrl::SInitInfo(UINT(desc.editId), numbers), group));
    if (!edit)
        return nullptr;
    // Slider and up-down control are given the edit's pointer, so the edit has to exist first. If
    // either is refused, for instance because its id is taken, the edit is still returned.
    if (desc.sliderId > 0)
        AddControl(CLExchangeNumEditSlider::SInitInfo(UINT(desc.sliderId), desc.notifyImmediately, edit),
                   group);
    if (desc.upDownId > 0)
        AddControl(CLExchangeNumEditUpDownCtrl::SInitInfo(UINT(desc.upDownId), desc.notifyImmediately, edit,
                                                          desc.step, true),
                   group);
    return edit;
}

bool CLDialogExchanger::AddRadioGroup(UINT firstId, int group) {
    const std::vector<UINT> ids = m_owner ? CollectRadioGroup(*m_owner, firstId) : std::vector<UINT>();
    for (const UINT id : ids)
        AddButton(id, group);
    // True means that radio buttons were found, not that a control was added for each of them.
    return !ids.empty();
}

CLExchangeDialogCtrl* CLDialogExchanger::GetControl(UINT id) const {
    return m_controls->Find(id);
}

void CLDialogExchanger::GetItemRect(UINT id, RECT& rect) const {
    // Cleared first, so the early return leaves a defined result.
    rect = RECT{0, 0, 0, 0};
    QWidget* item = m_owner ? GetDlgItem(*m_owner, id) : nullptr;
    if (!item)
        return;
    const QRect g = item->geometry();
    // The right and bottom edges lie just outside the item, as usual for RECT. An item at left 10
    // with width 80 gives 90, where QRect::right() would give 89.
    rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

int CLDialogExchanger::CreateElementGroup(int parent) {
    return m_groups->CreateGroup(parent);
}

bool CLDialogExchanger::SetElementGroupActive(int group, bool active) {
    CLElementGroup* found = m_groups->Find(group);
    if (found)
        found->SetActive(active);
    return found != nullptr;
}

void CLDialogExchanger::EnableElementGroups() {
    // The flag selects what Apply works on: false here for enabling, true in ShowElementGroups for
    // visibility.
    m_groups->Apply(false);
}

void CLDialogExchanger::ShowElementGroups() {
    m_groups->Apply(true);
}

bool CLDialogExchanger::AddToElementGroup(int group, UINT id) {
    return AddIdsToElementGroup(group, {id});
}

// With an unknown group none of the ids is added.
bool CLDialogExchanger::AddIdsToElementGroup(int group, const std::vector<UINT>& ids) {
    CLElementGroup* found = m_groups->Find(group);
    if (!found)
        return false;
    for (const UINT id : ids)
        found->AddId(id);
    return true;
}

CLExchangeDialogCtrl* CLDialogExchanger::ValidControl(UINT id) const {
    CLExchangeDialogCtrl* control = m_controls->Find(id);
    // IsValid also receives null when the id is unknown, so it has to cope with that.
    return CLExchangeDialogCtrl::IsValid(control) ? control : nullptr;
}

CLExchangeDialogCtrl* CLDialogExchanger::ScrollControl(LPARAM lParam) const {
    // Scroll messages carry the sending widget instead of an id, so the id is taken from the
    // widget. Without a widget no control is addressed.
    auto* window = ParamPointer<QWidget>(lParam);
    return window ? ValidControl(GetDlgCtrlID(*window)) : nullptr;
}

// Creation, destruction and messages not listed return at once with an untouched result; the rest
// go on to the evaluation after the switch, even when no control was found.
CLDialogExchanger::SExchangeResult CLDialogExchanger::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    SExchangeResult result;
    CLExchangeDialogCtrl* control = nullptr;
    switch (message) {
    case WM_CREATE:
        StartTimer();
        return result;
    case WM_DESTROY:
        Reset();
        return result;
    case WM_COMMAND:
        // The low word holds the item id and the high word the notification code: 0x000503E9 is
        // code 5 from item 1001.
        if ((control = ValidControl(LOWORD(DWORD(wParam)))))
            control->OnCommand(result, HIWORD(DWORD(wParam)));
        break;
    case WM_NOTIFY:
        if ((control = ValidControl(UINT(wParam))))
            control->OnNotify(result, ParamPointer<const NMHDR>(lParam));
        break;
    case WM_TIMER:
        // After StopTimer the flag is false and the handle 0, so a tick that still arrives is
        // ignored, as are timers with other ids.
        if (m_timerRunning && wParam == m_timerHandle)
            TimerPass(result);
        break;
    case WM_HSCROLL:
        if ((control = ScrollControl(lParam)))
            control->OnHScroll(result, LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)));
        break;
    case WM_VSCROLL:
        if ((control = ScrollControl(lParam)))
            control->OnVScroll(result, LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)));
        break;
    default:
        return result;
    }
    // A code of -1 withdraws the handled mark and skips OnChanged. Otherwise the source is told
    // before the caller sees the result.
    if (result.code == -1)
        result.handled = false;
    else if (result.source)
        result.source->OnChanged();
    return result;
}

void CLDialogExchanger::TimerPass(SExchangeResult& result) {
    // A handler may take its control out of the list: walk a copy, skipping those already gone.
    const ExchangeTimerList waiting = m_timerList;
    for (CLExchangeDialogCtrl* control : waiting) {
        // Compares pointers without following them, so this works even for a control that has been
        // deleted meanwhile.
        if (std::find(m_timerList.begin(), m_timerList.end(), control) == m_timerList.end())
            continue;
        // One result can report one change, so the first control that answers true ends the pass;
        // those behind it wait for a later tick.
        if (control->OnTimer(result))
            return;
    }
}

void CLDialogExchanger::StartTimer() {
    // Both the constructor and WM_CREATE come here, and the second call must change nothing.
    if (m_timerRunning || !m_owner)
        return;
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(kTimerPeriodMs);
        // Goes through the window instead of calling TimerPass directly, so a change found on a
        // tick comes back to the window like any other. The lambda holds this, but the connection
        // ends with the timer, which this object owns.
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(),
                         [this] { SendMessage(m_owner, WM_TIMER, WPARAM(kTimerId), 0); });
    }
    m_timer->start();
    m_timerHandle = kTimerId;
    m_timerRunning = true;
}

void CLDialogExchanger::StopTimer() {
    // The running flag is set only after the timer was made, so m_timer is not null beyond this
    // point.
    if (!m_timerRunning)
        return;
    m_timer->stop();
    m_timerHandle = 0;
    m_timerRunning = false;
}

void CLDialogExchanger::Reset() {
    // The groups start again from the root group, so that a window made anew can build them again.
    m_groups = std::make_unique<CLElementGroupList>(m_owner);
    // The timer stops and the list of plain control pointers is emptied before the controls are
    // deleted, so no entry outlives its control. A later WM_CREATE starts the timer again, but the
    // controls must be added anew.
    StopTimer();
    m_timerList.clear();
    m_controls->DeleteAll();
}
