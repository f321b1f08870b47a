#pragma once
// Asks for the frame rate of an AVI export. The rate is one value for the whole program, 5 frames per
// second at start, apart from the image windows' playing rates; a typed rate takes effect at once, so
// Cancel keeps it too.

#include "controls/exchange/ExchangeWindows.h"
#include "platform/UiHooks.h"

class CDialog_AVIFrameRate : public CLDialogEx {
public:
    static constexpr UINT kId = 1170, kItemSlider = 2072, kItemRate = 2073, kItemUpDown = 2074;
    static constexpr int kMinimumRate = 1, kMaximumRate = 50;

    explicit CDialog_AVIFrameRate(QWidget* parent = nullptr);
    int DoModal();

    static int GetFrameRate();
    static void SetFrameRate(int rate);

    void accept() override { done(IDOK); }
    void reject() override { done(IDCANCEL); }

protected:
    void InitExchange() override;
    void OnExchange(const SExchangeResult& result) override;
};
