#pragma once
// Automatic containers that show one form per element of a list parameter: a vertical scrolling stack
// of forms, and a tab control with one page per form. The form type of a scroll container is the
// template's: it is made with the container's help-tip map and offers
//   void Connect(uint32_t key, uint32_t enabledId)  - shows the element with that own id,
//   uint32_t GetElementKey() const, void SetElementPosition(int position).

#include "Applications/core/App_AutoObserverContainer.h"
#include "Applications/framework/App_PageWnd.h"
#include "controls/exchange/PageContainers.h"

#include <QPointer>
#include <QTabBar>

class CApp_AutoFormViewScrollContainer : public CApp_AutoObserverContainer {
public:
    explicit CApp_AutoFormViewScrollContainer(CApp_HelpTipMap* helpTips);
    ~CApp_AutoFormViewScrollContainer() override;

    // Makes the scroll window (not yet visible) and the forms of the current elements. Without a parent
    // it makes nothing new and answers the existing scroll window; null when the window fails.
    CLScrollDialogContainer* Create(QWidget* parent, const RECT& rect, UINT id);
    CLScrollDialogContainer* GetWindow() const { return m_scroll; }
    // Forms follow the list once Create has activated the container.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override {
        if (IsActive())
            CApp_AutoObserverContainer::OnUpdate(changedIds);
    }

protected:
    void AddForm(uint32_t key, int position) final;
    void MoveForm(uint32_t key, int position) final;
    void RemoveForm(CLObserver* form) final;

    // The element a form shows; 0 for a window of another kind.
    virtual uint32_t GetFormKey(CLFormViewEx* form) const = 0;
    // A new form connected to the element and to the container's "IsEnabled".
    virtual CLFormViewEx* CreateForm(uint32_t key, int position) = 0;
    virtual void SetFormPosition(CLFormViewEx* form, int position) = 0;

private:
    void DestroyScrollWindow();

    bool m_linesAlongX = true;
    CLScrollDialogContainer* m_scroll = nullptr;
};

template <class T> class TCApp_AutoFormViewScrollContainer : public CApp_AutoFormViewScrollContainer {
public:
    using CApp_AutoFormViewScrollContainer::CApp_AutoFormViewScrollContainer;

protected:
    uint32_t GetFormKey(CLFormViewEx* form) const override {
        const T* typed = dynamic_cast<const T*>(form);
        return typed ? typed->GetElementKey() : 0;
    }
    CLFormViewEx* CreateForm(uint32_t key, int position) override {
        T* form = new T(GetHelpTips());
        form->Connect(key, GetEnabledId());
        form->SetElementPosition(position);
        return form;
    }
    void SetFormPosition(CLFormViewEx* form, int position) override {
        if (T* typed = dynamic_cast<T*>(form))
            typed->SetElementPosition(position);
    }
};

class CApp_AutoFormViewTabCtrlContainer : public CApp_AutoObserverContainer {
public:
    static constexpr int kMinTabWidth = 35;

    explicit CApp_AutoFormViewTabCtrlContainer(CApp_HelpTipMap* helpTips);
    ~CApp_AutoFormViewTabCtrlContainer() override;

    // Makes the tab control below its siblings with the pages over it, then the forms of the current
    // elements; null without a parent.
    QTabBar* Create(QWidget* parent, const RECT& rect, UINT id);
    QTabBar* GetWindow() const { return m_tabCtrl; }
    CApp_TabDialogCtrl_PageWnd& GetPageControl() { return m_pages; }
    // Forms follow the list once Create has activated the container.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override {
        if (IsActive())
            CApp_AutoObserverContainer::OnUpdate(changedIds);
    }

protected:
    void AddForm(uint32_t key, int position) final;
    // Pages keep their tabs' order; a form goes only with its element.
    void MoveForm(uint32_t, int) final {}
    void RemoveForm(CLObserver* form) final;

    // After the tab control exists.
    virtual void OnCreated() {}
    virtual uint32_t GetFormKey(CLFormViewEx* form) const = 0;
    // Makes the form's window as a child of the page; null when there is none for the key.
    virtual CLFormViewEx* CreateForm(CApp_PageWnd& page, uint32_t key, int position) = 0;
    virtual void SetFormPosition(CLFormViewEx* form, int position) = 0;
    virtual bool GetPageTexts(uint32_t key, CString& caption, CString& tip) = 0;

private:
    QPointer<QTabBar> m_tabCtrl;
    CApp_TabDialogCtrl_PageWnd m_pages;
};
