#pragma once
// The "Projections" set of the viewer options: "Projections" (maximum, average or transparent
// projection with its factor, the threshold and the rescaling) and "SFP" (the simulated fluorescence
// projection's light direction, absorption, threshold and rescaling). Both read the active image
// window's display state and change it only through queued commands.

#include "proppages/PropPageBase.h"
#include "proppages/ViewerPageSupport.h"

#include <array>

class CGLLightPreViewWnd;
class QButtonGroup;
class QCheckBox;

class CPropPageProjection : public CPropPageBase {
public:
    static constexpr UINT kId = 805;
    static constexpr UINT kItemMaximum = 1414, kItemAverage = 1193, kItemTransparent = 1194,
                          kItemFactorSlider = 1413, kItemFactor = 1415, kItemThresholdSlider = 1416,
                          kItemThreshold = 1417, kItemRescale = 1210;

    explicit CPropPageProjection(QWidget* parent = nullptr);
    void UpdateControls() override;

protected:
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    QButtonGroup* m_methods;
    viewer_pages::SSliderEdit m_factor, m_threshold;
    QCheckBox* m_rescale;
};

class CPropPageSFP : public CPropPageBase {
public:
    static constexpr UINT kId = 870;
    static constexpr UINT kItemPreview = 1475, kItemLightY = 1472, kItemLightYBar = 1473, kItemLightX = 1469,
                          kItemLightXBar = 1470, kItemApply = 1563, kItemAbsorptionSlider = 1418,
                          kItemAbsorption = 1419, kItemThresholdSlider = 1416, kItemThreshold = 1417,
                          kItemRescale = 1210;

    explicit CPropPageSFP(QWidget* parent = nullptr);
    void UpdateControls() override { Refresh(true); }
    // The angles the light preview is turned by: (-x, y, 0) of the light edits.
    const std::array<double, 3>& GetPreviewAngles() const { return m_previewAngles; }
    CGLLightPreViewWnd& GetPreview() const { return *m_preview; }

protected:
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    void Refresh(bool withValues);

    CGLLightPreViewWnd* m_preview;
    viewer_pages::SSliderEdit m_lightY, m_lightX, m_absorption, m_threshold;
    QCheckBox* m_rescale;
    std::array<double, 3> m_previewAngles{};
};
