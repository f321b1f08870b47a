#pragma once
// The zoom panel: the scan zoom factor on a vertical slider linear in the factor (the smallest factor at
// the top) and in a value field that is writable only while it has the focus. Every change is a zoom
// command; a drag records only its end. The panel follows the zoom the scan settings report.

#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

class CModelScanner;
class CScrollSlider;
class QLabel;
class QLineEdit;

class CViewZoom : public CPanelView, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewZoom)

public:
    static constexpr UINT kSliderId = 1114, kValueId = 1115;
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
    void OnSliderMoved(UINT code, int position);
    void ApplyEditValue();

    CScrollSlider* m_slider = nullptr;
    QLineEdit* m_value = nullptr;
};
