#pragma once
// The part that forms and dialogs of applications share: an exchange window that is also an observer
// with a subject of its own, connected by id to its parent's subject. The exchange window's hooks run
// the four operations of the application layer: UpdateControls at the first data exchange (bind the
// controls), ResetState and UpdateControlStates at every exchange, OnControlChanged for each changed or
// pressed control. Until the first exchange has run ResetState the window is pending, and changes of
// its own subject leave the control states alone.

#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"
#include "controls/exchange/ExchangeWindows.h"
#include "foundation/LObserverWithSubject.h"

#include <memory>
#include <utility>

template <class Window> class TCApp_SubjectWindow : public Window, public CLObserverWithSubject {
public:
    using SExchangeResult = CLExchangeDialogCtrl::SExchangeResult;
    using CLObserverWithSubject::GetFullAccess;

    // Null once the window is destroyed, until it is made again.
    CITDlgEx_AutoElement_List* GetAutoElementList() const { return m_autoElements.get(); }
    bool IsPending() const { return m_pending; }

    // Derived windows call the base first, then bind their controls.
    virtual void UpdateControls() {
        SetActive(true);
        SynchronizeConnectors({});
        GetOwnChangeManager().Update();
    }
    virtual void UpdateControlStates() {}
    virtual void OnControlChanged(bool /*changed*/, int32_t /*id*/, CLExchangeDialogCtrl* /*control*/) {}
    virtual bool ResetState(bool /*reset*/) {
        m_pending = false;
        return true;
    }

protected:
    template <class... Args>
    explicit TCApp_SubjectWindow(Args&&... args)
        : Window(std::forward<Args>(args)...), CLObserverWithSubject(true) {
        CreateAutoElementList();
    }

    void InitExchange() final { UpdateControls(); }
    bool BeginExchange(bool reset) final { return ResetState(reset); }
    void UpdateExchange() final { UpdateControlStates(); }
    void OnExchange(const SExchangeResult& result) final {
        OnControlChanged(true, result.code, result.source);
    }

    // Parent changes and the window's own writes reach the controls' states only while the window
    // exists and has had its first exchange.
    void OnOwnSubjectChanged() override {
        CLObserverWithSubject::OnOwnSubjectChanged();
        if (!m_pending && this->IsWindowCreated())
            UpdateControlStates();
    }

    void CreateAutoElementList() {
        if (!m_autoElements)
            m_autoElements =
                std::make_unique<CITDlgEx_AutoElement_List>(&this->Exchanger(), &GetOwnChangeManager());
    }
    // The controls go with the window: a window made again binds them anew and is pending until then.
    void OnWindowDestroyed() {
        m_autoElements.reset();
        m_pending = true;
    }

private:
    bool m_pending = true;
    std::unique_ptr<CITDlgEx_AutoElement_List> m_autoElements;
};
