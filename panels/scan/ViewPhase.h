#pragma once
// The phase panel: the scan phase in display units on an inverted vertical slider (its top is the
// maximum) and in a value field that is writable only while it has the focus. Every change is a
// phase command; a drag records only its end. The panel follows the phase the hardware reports.

#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

class CModelHardware;
class CScrollSlider;
class QLabel;
class QLineEdit;

class CViewPhase : public CPanelView, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewPhase)

public:
    static constexpr UINT kSliderId = 1112, kValueId = 1113;
    static constexpr UINT kCloseButtonId = 35208;
    static constexpr UINT kPanelId = 35059, kClosedCode = 35306;
    // What the value field's frame and inner margins take of its width.
    static constexpr int kValueMargins = 8;

    CViewPhase();
    ~CViewPhase() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;
    // The help timer runs only while the panel is shown.
    void SetHelpTimer(bool on) { SetHelpTracking(on); }

protected:
    void DrawContent(CDC& dc) override;
    bool PreTranslateKey(int key) override;
    void OnEditFocus(UINT id, bool gained) override;
    void OnLButtonDown() override { CommitValue(); }

private:
    void BuildSlider(CModelHardware* hardware);
    // The value in the largest size up to the large font's that fits the field.
    void FitValueFont();
    void OnSliderMoved(UINT code, int position);
    void CommitValue();
    void ShowHardwarePhase();
    // "%.2f " and the unit.
    QString ValueText(double value) const;

    CScrollSlider* m_slider = nullptr;
    QLabel* m_upperLabel = nullptr;
    QLabel* m_lowerLabel = nullptr;
    QLineEdit* m_value = nullptr;
};
