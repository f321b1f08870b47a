/*
 * Builds the element list on WM_CREATE, runs the base's window-end step on WM_DESTROY, and returns
 * false for every message.
 */
#include "Applications/framework/App_Dialog.h"

CApp_Dialog::CApp_Dialog(UINT templateId) : TCApp_SubjectWindow(templateId, nullptr) {}

bool CApp_Dialog::WindowMessage(CWindowMessageEvent& message) {
    if (message.Message() == WM_CREATE)
        CreateAutoElementList();
    else if (message.Message() == WM_DESTROY)
        OnWindowDestroyed();
    return false;
}
