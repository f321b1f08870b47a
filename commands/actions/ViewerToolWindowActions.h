#pragma once
// The GUI actions of the image viewer's tool windows on buttons of the pool: each window is made on
// the first press, then shown and hidden by the notices of its button and of the window itself.

#include "commands/core/GuiAction.h"

#include <memory>

class CDlgCalibrationXYZ;
class CDlgScalebar;

constexpr UINT kGuiActionXYZCalibration = 35130;
constexpr UINT kGuiActionScaleBar = 35131;

class CGUIActionScaleBar : public CGUIAAction {
public:
    CGUIActionScaleBar();
    ~CGUIActionScaleBar() override;

    bool IsChecked(const NMHDR*) override;
    // The bars lie on the image's planes: the 3-D view carries none, so Scale opens no window on it; a
    // window open already stays closable.
    bool IsEnabled(const NMHDR*) override;
    // The window's closing notice and a released button hide it; the window's show-again notice and any
    // other notice show it.
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
    CDlgScalebar* GetDialog() const { return m_pDialog.get(); }

private:
    std::unique_ptr<CDlgScalebar> m_pDialog;
};

class CGUIActionXYZCalibration : public CGUIAAction {
public:
    CGUIActionXYZCalibration();
    ~CGUIActionXYZCalibration() override;

    bool IsChecked(const NMHDR*) override;
    bool IsEnabled(const NMHDR*) override { return true; }
    // The window's OK or Cancel and a released button hide it; any other notice shows it.
    bool FillCommands(CCommands* commands, UINT id, const NMHDR* context) override;
    CDlgCalibrationXYZ* GetDialog() const { return m_pDialog.get(); }

private:
    std::unique_ptr<CDlgCalibrationXYZ> m_pDialog;
};
