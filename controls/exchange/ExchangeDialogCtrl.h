#pragma once
// The base of the exchange controls: a small object beside one dialog item (the item's widget is not
// subclassed) that knows the item's id and widget, answers the notifications the dialog exchanger routes
// to it and reports a committed change of its value through a change record. A control may listen to a
// master control (a slider to its numeric edit) and follow it. The timer info holds the delayed-commit
// countdown that the exchanger's 100 ms timer drives.

#include "foundation/gui/WindowMessage.h"
#include "platform/wintypes.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class CLExchangeDialogCtrl;

using ExchangeTimerList = std::vector<CLExchangeDialogCtrl*>;

class CLExchangeTimerInfo {
public:
    explicit CLExchangeTimerInfo(CLExchangeDialogCtrl* owner) : m_owner(owner) {}
    virtual ~CLExchangeTimerInfo();
    CLExchangeTimerInfo(const CLExchangeTimerInfo&) = delete;
    CLExchangeTimerInfo& operator=(const CLExchangeTimerInfo&) = delete;

    void Register();
    void Unregister();
    void Restart() { m_ticks = 0; }
    // True at the (limit + 1)-th tick after a restart, which starts the count anew.
    bool Tick();
    bool IsRegistered() const { return m_registered; }
    void SetTickLimit(UINT limit) { m_limit = limit; }
    void SetTimerList(ExchangeTimerList* list) { m_list = list; }

private:
    bool m_registered = false;
    UINT m_limit = 10;
    UINT m_ticks = 0;
    ExchangeTimerList* m_list = nullptr;
    CLExchangeDialogCtrl* m_owner;
};

class CLExchangeDialogCtrl {
public:
    // What a handler reports: a change of the control named by code (-1: nothing to report).
    struct SExchangeResult {
        bool handled = false;
        int32_t code = -1;
        CLExchangeDialogCtrl* source = nullptr;
    };

    // Every control class has its record, which makes a control of that class.
    struct SInitInfoBase {
        explicit SInitInfoBase(UINT id) : id(id) {}
        virtual ~SInitInfoBase() = default;
        virtual std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const = 0;

        UINT id;
    };

    explicit CLExchangeDialogCtrl(UINT id);
    virtual ~CLExchangeDialogCtrl();
    CLExchangeDialogCtrl(const CLExchangeDialogCtrl&) = delete;
    CLExchangeDialogCtrl& operator=(const CLExchangeDialogCtrl&) = delete;

    virtual void OnCommand(SExchangeResult& result, UINT code);
    virtual void OnNotify(SExchangeResult& result, const NMHDR* header);
    virtual void OnVScroll(SExchangeResult& result, UINT code, UINT position);
    virtual void OnHScroll(SExchangeResult& result, UINT code, UINT position);
    virtual bool OnTimer(SExchangeResult& result);
    virtual void AddListener(CLExchangeDialogCtrl* listener);
    virtual void RemoveListener(CLExchangeDialogCtrl* listener);
    virtual void OnChanged() {}
    // Refreshes the control from its master.
    virtual void Update() {}
    virtual void OnAttached() { Update(); }

    // Marks the control attached and, when the dialog has the item, binds it and refreshes it.
    void Attach(QWidget* dialog, ExchangeTimerList* timerList);
    // Attached, alive, and its item still exists with the control's id.
    bool IsValid() const;
    static bool IsValid(const CLExchangeDialogCtrl* control) { return control && control->IsValid(); }
    UINT GetId() const { return m_id; }
    QWidget* GetItem() const { return m_item; }
    QWidget* GetDialog() const { return m_dialog; }
    CLExchangeDialogCtrl* GetMaster() const { return m_master; }
    const std::vector<CLExchangeDialogCtrl*>& GetListeners() const { return m_listeners; }
    CLExchangeTimerInfo& TimerInfo() { return m_timerInfo; }

protected:
    // The item as its widget class; null when the control is not valid or the item is of another class.
    template <class Widget> Widget* ItemAs() const {
        return IsValid() ? qobject_cast<Widget*>(m_item.data()) : nullptr;
    }
    // The record that names this control as the source of a change.
    SExchangeResult OwnRecord() { return SExchangeResult{true, int32_t(m_id), this}; }
    bool ItemHasFocus() const;

private:
    static constexpr UINT kValidMark = 0x4C455843;

    UINT m_id;
    QPointer<QWidget> m_item;
    QPointer<QWidget> m_dialog;
    CLExchangeTimerInfo m_timerInfo{this};
    CLExchangeDialogCtrl* m_master = nullptr;
    std::vector<CLExchangeDialogCtrl*> m_listeners;
    bool m_attached = false;
    UINT m_validMark = kValidMark;
};

// Creates a control of class Control from its record.
template <class Control, class Info>
std::unique_ptr<CLExchangeDialogCtrl> MakeExchangeControl(const Info& info) {
    return std::make_unique<Control>(info);
}
