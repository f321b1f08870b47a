#pragma once
// What the stepping knob popups share: press buttons that report at every repeat while held, and a
// step field with a spin beside it, writable only while the field has the focus.

#include "panels/hardware/ViewPanelHWCtrl.h"

class CPressBtnCtrl;
class QScrollBar;

class CViewPanelStepCtrl : public CViewPanelHWCtrl {
public:
    static constexpr UINT kUpId = 32001, kDownId = 32002, kLeftId = 32003, kRightId = 32004;
    static constexpr UINT kStepId = 1115, kStepSpinId = 1117;

protected:
    // A press report (the button's id and code) from one of the buttons.
    virtual void OnCommand(UINT id, WORD code) = 0;
    virtual void OnStepSpin(int position) = 0;
    // The step field lost the focus with this text.
    virtual void OnStepEdited(const QString& text) = 0;
    // What the step field shows while it is edited.
    virtual QString StepEditingText() const = 0;

    void CreatePressButton(UINT id, const QRect& place, COLORREF face, UINT repeatInterval);
    // The step field in the rectangle, its spin on its right, the spin within its positions.
    void CreateStepControls(const QRect& place, int fontPixels, int lowestSpin, int highestSpin);
    void ShowStep(const QString& text, int spinPosition);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLineEdit* m_step = nullptr;
    QScrollBar* m_stepSpin = nullptr;
};
