/*
 * Shows and hides two tool windows, the scale bar's and the XYZ calibration's, in answer to
 * notices. In both, FillCommands first tests for a hiding notice, which is the released button or
 * the window's own closing code under its own id, and takes whatever else arrives as a request to
 * show. Neither adds a command, and both return false on every path. The windows are made on
 * demand and then kept, so hiding does not destroy them.
 */
#include "commands/actions/ViewerToolWindowActions.h"

#include "automation/ModelApplication.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/core/CommandManager.h"
#include "dialogs/DlgCalibrationXYZ.h"
#include "dialogs/DlgScalebar.h"
#include "workspace/core/PanelModes.h"

namespace {

constexpr int kHide = 0;
// Where the calibration window first appears.
constexpr QPoint kCalibrationPlace{100, 170};

} // namespace

CGUIActionScaleBar::CGUIActionScaleBar() = default;

CGUIActionScaleBar::~CGUIActionScaleBar() = default;

bool CGUIActionScaleBar::IsChecked(const NMHDR*) {
    return m_pDialog && m_pDialog->isVisible();
}

bool CGUIActionScaleBar::IsEnabled(const NMHDR*) {
    if (m_pDialog && m_pDialog->isVisible())
        return true;
    CModelApplication* application = CModelApplication::GetInstance();
    const auto* viewer =
        application ? dynamic_cast<CModelImageViewer*>(application->GetImageViewer()) : nullptr;
    // The cast gives null when no window, or one of another kind, is active. The button then stays
    // enabled, and a press shows the tool window without switching a viewer into the mode.
    return !viewer || viewer->GetState().GetRenderingMethod() == eRender2D;
}

bool CGUIActionScaleBar::FillCommands(CCommands*, UINT, const NMHDR* context) {
    const UINT code = context ? context->code : 0;
    const bool hides =
        code == UINT(kButtonReleased) ||
        (context && context->idFrom == CDlgScalebar::kNotifyId && code == CDlgScalebar::kClosedCode);
    if (hides) {
        // The mode is ended through the class and not through the active viewer, which may be
        // another window by now. The result may be null, and then no window is refreshed.
        CModelImageViewer* placing = CModelImageViewer::EndScaleBarMode();
        if (m_pDialog)
            m_pDialog->ShowWindow(kHide);
        // The mode kept the window's quantification buttons off; they come on with the window's update.
        if (placing) {
            placing->InvalidateView();
            placing->UpdateGUI();
        }
        return false;
    }
    // The window's bars are edited while the tool window is shown on it, and stay shown when it closes.
    CModelApplication* application = CModelApplication::GetInstance();
    if (auto* viewer =
            application ? dynamic_cast<CModelImageViewer*>(application->GetImageViewer()) : nullptr) {
        viewer->SetScaleBarMode(true);
        viewer->GetState().SetScaleBarShown(true);
    }
    if (!m_pDialog)
        m_pDialog = std::make_unique<CDlgScalebar>();
    m_pDialog->ShowWindow(CPanelModeSource::kShow);
    m_pDialog->raise();
    return false;
}

CGUIActionXYZCalibration::CGUIActionXYZCalibration() = default;

CGUIActionXYZCalibration::~CGUIActionXYZCalibration() = default;

bool CGUIActionXYZCalibration::IsChecked(const NMHDR*) {
    return m_pDialog && m_pDialog->isVisible();
}

bool CGUIActionXYZCalibration::FillCommands(CCommands*, UINT, const NMHDR* context) {
    const UINT code = context ? context->code : 0;
    const bool hides =
        code == UINT(kButtonReleased) || (context && context->idFrom == CDlgCalibrationXYZ::kNotifyId &&
                                          code == CDlgCalibrationXYZ::kDoneCode);
    if (hides) {
        if (m_pDialog)
            m_pDialog->Show(kHide);
        return false;
    }
    if (!m_pDialog) {
        m_pDialog = std::make_unique<CDlgCalibrationXYZ>();
        // Placed just once, on creation, so a later press shows the window where the user left it.
        m_pDialog->move(kCalibrationPlace);
    }
    m_pDialog->Show(CDlgCalibrationXYZ::kShow);
    m_pDialog->raise();
    return false;
}
