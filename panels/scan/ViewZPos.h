#pragma once
// The z-position panel: the position of the z positioner (the galvo or the stand's z-wide drive, as the
// z-use mode selects) on a vertical slider over its whole range, the largest position at the top. Every
// change is a z-position command; a drag records only its end. A double click on the current position
// opens a dialog to type one. The panel follows the positioner, the drive and the series-scan panel.

#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"
#include "workspace/core/ValueFormatHelper.h"

class CModelScanner;
class CScrollSlider;
class QLabel;

// The slider's scale over the positioner's device range: in steps of 1000 from a range of a million
// device units, inverted so that devMax sits at the top (the trackbar's minimum).
struct SZPosScale {
    LONG devMin = 0, devMax = 0;
    LONG divisor = 1;

    static SZPosScale Of(LONG devMin, LONG devMax);
    LONG SliderMin() const { return devMin / divisor; }
    LONG SliderMax() const { return devMax / divisor; }
    int PositionOf(LONG device) const;
    LONG DeviceAt(int position) const;
};

class CViewZPos : public CPanelView, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewZPos)

public:
    static constexpr UINT kSliderId = 1113;
    static constexpr UINT kCloseButtonId = 35216;
    static constexpr UINT kPanelId = 35073, kClosedCode = 35311;
    // Where the current position shows and a double click opens the value dialog.
    static constexpr RECT kCurrentRect{95, 90, 255, 115};

    CViewZPos();
    ~CViewZPos() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;
    // The title of the frame for a scan mode's name.
    static QString TitleForScanMode(const CString& mode);
    // A physical position as the value dialog takes it: metres and nanometres as micrometres.
    static SConvertedValue DialogValue(double physical, const CString& unit);

protected:
    // The face and its etched frame in place of the panels' tiled background and content area, whose
    // frame it would leave recorded where none shows.
    void DrawBackground(CDC& dc) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void CreateSliderAndLabels(const CModelScanner& scanner);
    void CreateValueLabel(const CModelScanner& scanner);
    void SetTitleForScanMode(const CString& mode);
    void OnSliderMoved(UINT code, int position);
    void OnTypePosition();
    // The current label and the slider at a device position.
    void ShowPosition(LONG device, double physical);
    void ShowCurrentPosition(const CModelScanner& scanner);
    void ShowRangeLabels(const CModelScanner& scanner);

    SZPosScale m_scale;
    CScrollSlider* m_slider = nullptr;
    QLabel* m_upper = nullptr;
    QLabel* m_lower = nullptr;
    QLabel* m_current = nullptr;
};
