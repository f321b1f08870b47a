#pragma once
// Shared pieces of the exchange tests: the application object, and a dialog whose messages go through
// an exchanger as a container's do, recording every change that the exchanger reports.

#include "controls/exchange/DialogExchanger.h"
#include "foundation/gui/ControlId.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class ExchangeTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
    }
};

class ExchangeDialog : public QWidget {
public:
    using SExchangeResult = CLExchangeDialogCtrl::SExchangeResult;

    ExchangeDialog() {
        resize(400, 300);
        show();
        // Active, so that its items take the keyboard focus.
        QApplication::setActiveWindow(this);
    }

    template <class Widget> Widget& AddItem(UINT id) {
        auto* item = new Widget(this);
        SetDlgCtrlID(*item, id);
        item->show();
        return *item;
    }

    // The exchanger comes after the items, as a dialog's controls are built at its first exchange.
    CLDialogExchanger& Exchanger() {
        if (!m_exchanger)
            m_exchanger = std::make_unique<CLDialogExchanger>(this);
        return *m_exchanger;
    }

    // Sends the exchange timer's tick count times.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i)
            SendMessage(this, WM_TIMER, WPARAM(CLDialogExchanger::kTimerId), 0);
    }

    std::vector<SExchangeResult> reports;

protected:
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType() || !m_exchanger)
            return QWidget::event(event);
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        const SExchangeResult result =
            m_exchanger->Dispatch(message.Message(), message.WParam(), message.LParam());
        if (result.handled)
            reports.push_back(result);
        return true;
    }

private:
    std::unique_ptr<CLDialogExchanger> m_exchanger;
};
