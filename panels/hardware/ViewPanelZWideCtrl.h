#pragma once
// The z popup for a drive of wide range: up and down buttons that move the drive by the step while
// held, one step per position the drive reports, the step in micrometres, and the position typed.

#include "panels/hardware/ViewPanelStepCtrl.h"

class CViewPanelZWideCtrl : public CViewPanelStepCtrl {
    DECLARE_DYNCREATE(CViewPanelZWideCtrl)

public:
    static constexpr UINT kRepeatInterval = 100;

    CViewPanelZWideCtrl();
    ~CViewPanelZWideCtrl() override;

    static bool IsValidStep(double step);
    void OnMessage(CLSubscriptive* message) override;

protected:
    void CreateControls() override;
    void ApplyEdit() override;
    CString EditingText() const override;
    void OnCommand(UINT id, WORD code) override;
    void OnStepSpin(int position) override;
    void OnStepEdited(const QString& text) override;
    QString StepEditingText() const override;

private:
    // The step shown, on the spin and in the handler; a step outside 0.1 to 100 puts the old one back.
    void SetStep(double step);
    void ShowPosition(double physical);

    double m_step = 1.0;
};
