#pragma once
// The main frame's document area as the application manager sees it: the hosted window fills it.

#include "Applications/core/App_ManagerFaces.h"

#include <QPointer>
#include <QWidget>

class DocumentAreaHost : public QWidget, public CApplicationHost {
public:
    void SetHostedWindow(QWidget* window) override {
        hosted = window;
        window->setParent(this);
        window->setGeometry(rect());
    }
    void SetHostedExtent(SIZE) override {}
    void ReleaseHostedWindow(bool) override { hosted = nullptr; }
    QWidget* GetHostedWindow() const override { return hosted; }

    QPointer<QWidget> hosted;
};
