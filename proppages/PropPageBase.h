#pragma once
// The base of most property pages: it creates the page's exchange controls once (InitControls),
// reloads its values at every activation (RefreshPage), and applies in OnOK, which Apply, OK and the
// delayed apply run. The delayed apply lets an edit take effect while the operator types: every change
// restarts a 1200 ms timer, whose firing applies; leaving the field or clicking applies at once.

#include "controls/exchange/ExchangeWindows.h"

#include <QTimer>
#include <string>

class CModelImageViewerFace;

class CPropPageBase : public CLPropertyPageEx {
public:
    static constexpr UINT kFirstTimerId = 4711, kTimerIdCount = 33;
    static constexpr int kApplyDelayMs = 1200;

    explicit CPropPageBase(UINT templateId = 0, QWidget* parent = nullptr);

    bool OnSetActive() override;
    // Applies the page's values; nothing in the base.
    virtual void OnOK() {}
    // Reloads the page's values from what it edits; the base refreshes the controls.
    virtual void RefreshPage() { UpdateControls(); }

    // (Re)starts the delayed apply.
    void RestartApplyTimer();
    // Applies at once, a pending delayed apply dropped.
    void ApplyNow();
    // The window timer's tick: the pending apply's identifier applies, any other is ignored.
    void OnTimer(UINT id);
    // The pending apply's identifier; 0 before the first restart and after ApplyNow.
    UINT GetApplyTimerId() const { return m_timerId; }
    bool IsApplyPending() const { return m_timer.isActive(); }

    // The image window the pages show, the one behind a sheet in front too, or null; pages ask each time
    // they need it.
    static CModelImageViewerFace* GetActiveImageViewer();
    // Nothing happens when the page has no such item.
    void SetControlText(UINT id, const std::wstring& text);
    // "from-to (all)" when the range covers min to max, else "from-to ".
    void SetRangeText(UINT id, int from, int to, int min, int max);

    // The save direction refreshes the controls; the load direction leaves them to the page.
    bool UpdateData(bool saveAndValidate = true);

protected:
    // Once per creation of the page's window, before its first activation.
    virtual bool OnInitDialog();
    virtual void InitControls() {}
    virtual void UpdateControls() {}
    virtual void OnControlChanged(bool /*changed*/, int32_t /*id*/, CLExchangeDialogCtrl* /*control*/) {}

    void DoDataExchange() override {}
    void OnExchange(const SExchangeResult& result) final;
    bool WindowMessage(CWindowMessageEvent& message) override;

private:
    UINT m_timerId = 0;
    QTimer m_timer;
};
