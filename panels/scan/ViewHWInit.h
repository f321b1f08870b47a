#pragma once
// The window the operator sees while the hardware initialises: a turning filter wheel, "Initializing
// Hardware ..." and "Please Wait !", and a list that grows by a line for every device that reports
// its initialisation, the newest line selected and in view.

#include "foundation/LSubscriber.h"
#include "platform/classlib/CObject.h"

#include <QWidget>

class CAnimateCtrl;
class QListWidget;

class CViewHWInit : public QWidget, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewHWInit)

public:
    static constexpr UINT kListId = 23;
    // How far the list scrolls sideways.
    static constexpr int kListExtent = 300;

    CViewHWInit();
    ~CViewHWInit() override;

    // Makes the texts, the animation area and the list over the client area; 0.
    int OnCreate();
    void OnMessage(CLSubscriptive* message) override;
    // The filter wheel's animation; null before the view is made.
    CAnimateCtrl* GetAnimation() const { return m_animation; }

protected:
    // WM_CREATE from the hosting frame runs OnCreate.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void AddLine(const QString& text);

    CAnimateCtrl* m_animation = nullptr;
    QListWidget* m_list = nullptr;
};
