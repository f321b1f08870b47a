#pragma once
// The base of every window that shows part of a document: its document, its number among the
// document's windows, the automation interface QuorvelWindow and the step that makes it the
// application's active window.

#include "automation/core/Model.h"
#include "automation/windows/WindowInterfaces.h"

class CModelView : public CModelWith<QuorvelWindow> {
    DECLARE_DYNAMIC(CModelView)
public:
    explicit CModelView(CModel* document) : m_pDocument(document) {}
    ~CModelView() override;

    CModel* GetDocument() const { return m_pDocument; }
    int32_t GetWindowNumber() const { return m_windowNumber; }
    void SetWindowNumber(int32_t number) { m_windowNumber = number; }

    // Announces the window on the bus once it is attached.
    bool SetParent(CModel* parent) override;
    // Switches off the modes that exclude the scan-field line selection.
    virtual void ClearExclusiveModes() {}
    // Makes this the application's active view; a window without a parent clears the active view.
    virtual void Activate();

    // QuorvelWindow
    HRESULT Close() override;
    HRESULT Print() override { return E_NOTIMPL; }

protected:
    // A window on its way out is no longer the application's active view: whatever its teardown tells
    // others finds no viewer half gone, and nothing keeps a pointer to it.
    void LeaveActiveView();

private:
    CModel* const m_pDocument;
    int32_t m_windowNumber = 0;
};
