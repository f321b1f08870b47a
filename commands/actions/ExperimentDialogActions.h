#pragma once
// The GUI actions of the experiment dialogs that stay made once opened: the bleach dialog, which the
// automation object "Bleacher" and a waiting lapse open and close through TM_OpenBleach, and which
// answers the waiting lapse when it closes; and the time-lapse dialog.

#include "commands/core/GuiAction.h"
#include "foundation/LSubscriber.h"

#include <memory>

class CDlgBleach;
class CDlgTimeLapse;
class CMirellJobTimeLapseScan;

constexpr UINT kGuiActionBleach = 35115;
constexpr UINT kGuiActionTimeLapse = 35114;

class CGuiActionBleach : public CGUIAAction, public CLSubscriber {
public:
    CGuiActionBleach();
    ~CGuiActionBleach() override;

    bool IsChecked(const NMHDR*) override;
    bool IsEnabled(const NMHDR*) override { return true; }
    // The dialog's closing notice hides it and releases a waiting lapse; any other notice opens it.
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
    // TM_OpenBleach: opens or closes the dialog as it asks.
    void OnMessage(CLSubscriptive* message) override;

    CDlgBleach* GetDialog() const { return m_pDialog.get(); }

private:
    void Open();
    void Close();
    // The lapse that waits for the dialog, or null.
    static CMirellJobTimeLapseScan* WaitingLapse();

    std::unique_ptr<CDlgBleach> m_pDialog;
};

class CGuiActionTimeLapse : public CGUIAAction {
public:
    static constexpr UINT kButtonReleasedCode = 1082, kShowCode = 35326, kHideCode = 35325;
    CGuiActionTimeLapse();
    ~CGuiActionTimeLapse() override;

    bool IsChecked(const NMHDR*) override;
    bool IsEnabled(const NMHDR*) override { return true; }
    // Made on the first request at (0, 170), then placed on the dialogs' monitor; later requests show
    // it again. Its closing notice and a released button hide it; the show and hide notices under its
    // own id do as they say.
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
    CDlgTimeLapse* GetDialog() const { return m_pDialog.get(); }

private:
    std::unique_ptr<CDlgTimeLapse> m_pDialog;
};
