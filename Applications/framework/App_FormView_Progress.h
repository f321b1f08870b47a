#pragma once
// The form that shows the progress of a running experiment on its page and offers Stop, which stops
// a running scan. Its progress display is handed to the experiment's tool progress; Stop's enabled
// state follows a bool parameter of the application's subject.

#include "Applications/framework/App_FormView.h"
#include "foundation/ToolCtrlProgress.h"

#include <QPointer>

class QProgressBar;
class QWidget;

class CApp_FormView_Progress : public CApp_FormView {
public:
    // The form's progress bar and its window text.
    class CProgressCrtlRef : public CIToolCtrl_ProgressCtrlRef {
    public:
        // Percent, truncated; the bar is set only when the position changes.
        LONG SetFraction(double fraction) override;
        void SetText(const CString& text) override;
        void Bind(QProgressBar* bar, QWidget* textWindow);
        int GetPositionChanges() const { return m_positionChanges; }

    private:
        QPointer<QProgressBar> m_bar;
        QPointer<QWidget> m_textWindow;
        int32_t m_lastPosition = -1;
        int m_positionChanges = 0;
    };

    explicit CApp_FormView_Progress(CApp_HelpTipMap* helpTipMap = nullptr);
    ~CApp_FormView_Progress() override;

    CProgressCrtlRef* GetProgressCtrlRef() const { return m_progress.get(); }
    // The parent's bool that enables Stop; without one Stop is always enabled.
    void SetStopEnableId(uint32_t parentId);

    // Every watched change refreshes Stop.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    std::unique_ptr<CProgressCrtlRef> m_progress;
    uint32_t m_stopEnabledId;
};
