#pragma once
// The base of every form inside an application window: a form view whose controls are bound to its own
// subject, which its creator connects parameter by parameter to the application's (or a parent form's).
// Its controls' help texts go into a help-tip map: a shared one (the application window's), or one the
// form makes for itself with its window as the root.

#include "Applications/framework/App_SubjectWindow.h"
#include "platform/classlib/CString.h"

class CApp_HelpTipMap;

class CApp_FormView : public TCApp_SubjectWindow<CLFormViewEx> {
public:
    // Attaches a control's help, looked up by its key in the context help, to the control.
    class CControlHelpBinder {
    public:
        CControlHelpBinder(CApp_FormView* form, CApp_HelpTipMap* map) : m_form(form), m_map(map) {}
        // Nothing for a control the form lacks, a key the context help lacks, or a form without window.
        void SetControlValue(UINT controlId, const CString& helpKey);

    private:
        CApp_FormView* m_form;
        CApp_HelpTipMap* m_map;
    };

    // Without a shared map the form makes one of its own.
    explicit CApp_FormView(UINT templateId, CApp_HelpTipMap* sharedMap = nullptr);
    ~CApp_FormView() override;

    void SetControlValue(UINT controlId, const CString& helpKey) {
        m_helpBinder->SetControlValue(controlId, helpKey);
    }
    CApp_HelpTipMap* GetHelpTipMap() const { return m_helpTipMap; }
    bool OwnsHelpTipMap() const { return m_ownHelpTipMap != nullptr; }

protected:
    bool WindowMessage(CWindowMessageEvent& message) override;

private:
    std::unique_ptr<CApp_HelpTipMap> m_ownHelpTipMap;
    CApp_HelpTipMap* m_helpTipMap;
    std::unique_ptr<CControlHelpBinder> m_helpBinder;
};
