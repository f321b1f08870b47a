#pragma once
// What a floating frame window tells the application that opened it: that it now exists and that it
// is going. The frame checks the validity mark before each call, so an application that went first is
// never called.

#include "foundation/LValidObject.h"

class QWidget;

class CApp_FloatingWndRegistration : public CLValidObject<0> {
public:
    virtual void RegisterFloatingWnd(QWidget* frame, int frameId) = 0;
    virtual void UnregisterFloatingWnd(int frameId) = 0;

protected:
    ~CApp_FloatingWndRegistration() override = default;
};
