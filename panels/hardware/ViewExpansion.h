#pragma once
// The polarization panel: the angle of the polarization filter wheel on an inverted slider (its top
// the highest position) and in a value field, the wheel's lowest and highest values at the slider's
// ends. Every change is a filter-spectrum command; a drag records only its end. The panel waits, with
// the wait cursor, until the wheel is at rest, and closes when the wheel turns to another slot.

#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

class CModelSettings;
class QLabel;
class QLineEdit;

class CViewExpansion : public CPanelView, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewExpansion)

public:
    static constexpr LONG kPolarizationWheel = 130;
    static constexpr UINT kSliderId = 1000, kValueId = 1001, kCloseButtonId = 35261;
    static constexpr UINT kPanelId = 35123, kClosedCode = 35328;

    CViewExpansion();
    ~CViewExpansion() override;

    int OnCreate() override;
    // A turn of the polarization wheel to another slot closes the panel; true for every turn.
    void OnMessage(CLSubscriptive* message) override;

    // The slider at the wheel position p; a wheel outside the slider's range is first moved to its
    // middle.
    void SetSliderPosition(LONG position);
    void ShowValues();
    void WaitAndRefresh();
    // Reads the value field while it is being edited and moves the wheel there, clamped to its range.
    void CommitValue();

protected:
    void DrawContent(CDC& dc) override;
    bool PreTranslateKey(int key) override;
    void OnEditFocus(UINT id, bool gained) override;
    void OnLButtonDown() override { CommitValue(); }

private:
    void BuildValueField();
    void BuildSlider();
    void OnSliderMoved(UINT code, int sliderPosition);
    // The wheel position of a slider position and back: the slider is inverted.
    LONG Mirrored(LONG position) const { return m_low + m_high - position; }
    void Issue(LONG position, bool record);

    CModelSettings* m_settings = nullptr;
    CScrollSlider* m_slider = nullptr;
    QLabel* m_maximumLabel = nullptr;
    QLabel* m_minimumLabel = nullptr;
    QLineEdit* m_value = nullptr;
    LONG m_high = 0;
    LONG m_low = 0;
};
