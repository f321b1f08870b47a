#pragma once
// The base of the dialogs applications open on their own state: a dialog whose controls are bound to
// its own subject, connected by id to the opening application's. A dialog that is not shown follows
// its parent's changes in its subject and touches no window.

#include "Applications/framework/App_SubjectWindow.h"

class CApp_Dialog : public TCApp_SubjectWindow<CLDialogEx> {
public:
    // Without a parent window.
    explicit CApp_Dialog(UINT templateId);

protected:
    bool WindowMessage(CWindowMessageEvent& message) override;
};
