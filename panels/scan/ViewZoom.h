#pragma once
// The zoom panel: the scan zoom factor on a vertical slider linear in the factor (the smallest factor at
// the top) and in a value field that is writable only while it has the focus. Every change is a zoom
// command; a drag records only its end. The panel follows the zoom the scan settings report and shows
// the zoom in force, saying so where the scan speed keeps it above the one asked for.

#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

#include <vector>

class CModelScanner;
class CScrollSlider;
class QLabel;
class QLineEdit;

// The zoom slider's scale: linear in the factor, zMax at devHigh (the device value grows as the factor
// shrinks). Every division is guarded, so no range of the scanner divides by zero.
struct SZoomScale {
    LONG devHigh = 0, devLow = 0;
    double zMin = 0.0, zMax = 0.0;

    // Clamped to the slider's range.
    int PositionOf(double factor) const;
    // Clamped to the factor range.
    double FactorAt(int position) const;
    double Clamp(double factor) const;
    // The marks of the factors 1, 8, 16, 24 and 32; none below a largest factor of 1.
    std::vector<int> Ticks() const;
};

class CViewZoom : public CPanelView, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewZoom)

public:
    static constexpr UINT kSliderId = 1114, kValueId = 1115, kLimitNoteId = 1116;
    static constexpr UINT kCloseButtonId = 35213;
    static constexpr UINT kPanelId = 35033, kClosedCode = 35308;

    CViewZoom();
    ~CViewZoom() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;
    void SetHelpTimer(bool on) { SetHelpTracking(on); }

protected:
    void DrawContent(CDC& dc) override;
    bool PreTranslateKey(int key) override;
    void OnEditFocus(UINT id, bool gained) override;
    void OnLButtonDown() override { ApplyEditValue(); }

private:
    void CreateZoomSlider(const CModelScanner* scanner);
    void CreateValueControls(const CModelScanner* scanner);
    void FitValueFieldTo(double largest);
    void OnSliderMoved(UINT code, int position);
    void ApplyEditValue();
    // The slider and the value at the zoom the scanner holds, and the limit the speed sets.
    void ShowScannerZoom(const CModelScanner& scanner);

    CScrollSlider* m_slider = nullptr;
    QLineEdit* m_value = nullptr;
    QLabel* m_limitNote = nullptr;
};
