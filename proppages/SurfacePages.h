#pragma once
// "Topography" (how a depth map is reconstructed from a stack) and "Overlay" (how the channels are
// merged into one colour picture) of the viewer options. The methods and the threshold go through
// queued commands; the three switches of the display state change it directly.

#include "proppages/PropPageBase.h"
#include "proppages/ViewerPageSupport.h"

class QButtonGroup;
class QCheckBox;

class CPropPageTopo : public CPropPageBase {
public:
    static constexpr UINT kId = 607;
    static constexpr UINT kItemMaximum = 1206, kItemCentreOfMass = 1207, kItemInvert = 1210,
                          kItemLevel = 1287, kItemThresholdSlider = 1416, kItemThreshold = 1417;

    explicit CPropPageTopo(QWidget* parent = nullptr);
    void UpdateControls() override;

protected:
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    QButtonGroup* m_methods;
    QCheckBox *m_invert, *m_level;
    viewer_pages::SSliderEdit m_threshold;
};

class CPropPageOverlay : public CPropPageBase {
public:
    static constexpr UINT kId = 606;
    static constexpr UINT kItemTrueColour = 1117, kItemDynamic = 1118, kItemOred = 1119, kItemPrimary = 1528;

    explicit CPropPageOverlay(QWidget* parent = nullptr);
    void UpdateControls() override;

protected:
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    QButtonGroup* m_methods;
    QCheckBox* m_primary;
};
