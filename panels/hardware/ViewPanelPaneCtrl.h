#pragma once
// The panning popup: two buttons that turn the knob by the step in counts at every repeat while held,
// left and right for the horizontal panning, up and down for the vertical one.

#include "panels/hardware/ViewPanelStepCtrl.h"

class CViewPanelPaneCtrl : public CViewPanelStepCtrl {
    DECLARE_DYNCREATE(CViewPanelPaneCtrl)

public:
    static constexpr int kHorizontal = 0, kVertical = 1;
    static constexpr UINT kRepeatInterval = 200;
    static constexpr int kLowestStep = 1, kHighestStep = 10;

    explicit CViewPanelPaneCtrl(int orientation = kHorizontal) : m_orientation(orientation) {}

    // The knob is what moves the scan field; the popup shows nothing that would follow it.
    void OnMessage(CLSubscriptive*) override {}

protected:
    void CreateControls() override;
    // The popup takes the focus, which ends an entry in progress.
    void EndEdit() override { setFocus(); }
    void OnCommand(UINT id, WORD code) override;
    void OnStepSpin(int position) override { SetStep(position); }
    void OnStepEdited(const QString& text) override;
    QString StepEditingText() const override { return QString::number(m_step); }

private:
    // A step outside 1 to 10 puts the old one back.
    void SetStep(int step);

    int m_orientation;
    int m_step = 1;
};
