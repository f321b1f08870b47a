#pragma once
// The exchange containers: a dialog, a form view and a property page, each with a dialog exchanger
// and the hooks of the application layer. The subclass adds its exchange controls and element groups
// in InitExchange (at the first data exchange), writes its values into them in UpdateExchange (at every
// data exchange), and receives every committed change in OnExchange, where it writes its parameter.
// The windows' items are built in code, as children of ItemWindow with their ids.

#include "controls/exchange/DialogExchanger.h"
#include "foundation/gui/WindowMessage.h"

#include <QDialog>
#include <QScrollArea>
#include <QWidget>

template <class Base> class TCLExchangeWindow : public Base {
public:
    using SExchangeResult = CLExchangeDialogCtrl::SExchangeResult;

    virtual void InitExchange() {}
    virtual void UpdateExchange() {}
    virtual void OnExchange(const SExchangeResult&) {}
    // Its answer is not used.
    virtual bool BeginExchange(bool) { return true; }

    // Either direction runs the one data exchange.
    bool UpdateData(bool /*saveAndValidate*/ = true) {
        DoDataExchange();
        return true;
    }

    CLDialogExchanger& Exchanger() { return m_exchanger; }
    // The window whose children are the items.
    QWidget* ItemWindow() const { return m_itemWindow; }
    // Between the window's creation and its destruction (WM_CREATE to WM_DESTROY).
    bool IsWindowCreated() const { return m_created; }
    // Ends the window: its controls and element groups go; the object stays and may be created again.
    void DestroyWindow() {
        if (!m_created)
            return;
        SendMessage(this, WM_DESTROY, 0, 0);
        m_created = false;
        Base::hide();
    }

protected:
    explicit TCLExchangeWindow(QWidget* parent, QWidget* itemWindow = nullptr)
        : Base(parent), m_itemWindow(itemWindow ? itemWindow : this), m_exchanger(m_itemWindow) {}

    virtual void DoDataExchange() {
        if (m_firstExchangePending) {
            m_firstExchangePending = false;
            InitExchange();
        }
        BeginExchange(true);
        UpdateExchange();
    }

    // The window's own handling of a message, after the exchanger's; true when it took the message.
    virtual bool WindowMessage(CWindowMessageEvent&) { return false; }

    // Makes the window: WM_CREATE, once until it is destroyed; false when it exists already.
    bool CreateWindowOnce() {
        if (m_created)
            return false;
        m_created = true;
        SendMessage(this, WM_CREATE, 0, 0);
        return true;
    }

    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return Base::event(event);
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        const SExchangeResult result =
            m_exchanger.Dispatch(message.Message(), message.WParam(), message.LParam());
        if (result.handled)
            OnExchange(result);
        // The controls are gone with the window: one made anew builds them again.
        if (message.Message() == WM_DESTROY)
            m_firstExchangePending = true;
        WindowMessage(message);
        return true;
    }

private:
    QWidget* m_itemWindow;
    CLDialogExchanger m_exchanger;
    bool m_firstExchangePending = true;
    bool m_created = false;
};

// Created when first shown, with UpdateData (false) as its initialisation; ending it (accept, reject,
// done) destroys the window, so the next showing creates and initialises it anew.
class CLDialogEx : public TCLExchangeWindow<QDialog> {
public:
    CLDialogEx(UINT templateId, QWidget* parent);

    UINT GetTemplateId() const { return m_templateId; }
    void done(int result) override;

protected:
    virtual bool OnInitDialog();
    void showEvent(QShowEvent* event) override;

private:
    UINT m_templateId;
};

// A scrolling view of a form whose items are children of the form widget (ItemWindow).
class CLFormViewEx : public TCLExchangeWindow<QScrollArea> {
public:
    static constexpr DWORD WS_CHILD = 0x40000000;
    static constexpr DWORD WS_VISIBLE = 0x10000000;

    explicit CLFormViewEx(UINT templateId = 0);

    // Makes the view a child of the parent with the id and runs its first data exchange.
    virtual bool Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
    virtual bool Create(const RECT& rect, QWidget* parent, UINT id);

    // The size of the form; 0 x 0 turns the view's own scrolling off and lets the form fill the view.
    void SetScrollSizes(SIZE total);
    SIZE GetTotalSize() const { return m_total; }
    UINT GetTemplateId() const { return m_templateId; }

private:
    UINT m_templateId;
    SIZE m_total{0, 0};
};

// Created at its first activation; every activation runs a data exchange.
class CLPropertyPageEx : public TCLExchangeWindow<QWidget> {
public:
    explicit CLPropertyPageEx(UINT templateId, QWidget* parent = nullptr);

    virtual bool OnSetActive();
    UINT GetTemplateId() const { return m_templateId; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    UINT m_templateId;
};

// The size the view needs to show its whole form without scrolling: the total scroll size and the
// frame; false when the view has no window.
bool GetFormSize(const CLFormViewEx& view, SIZE& size);
