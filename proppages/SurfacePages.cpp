/*
 * Two option pages that display and change the state of the active image viewer. The constructors
 * build the controls and send every user action to OnControlChanged with the id of the control.
 * That method queues a command or flips a flag in the state, then calls UpdateControls, which
 * reads the state back into the page. The pages store no settings of their own, so the viewer
 * decides what is shown. The radio buttons are numbered like the method values of the commands: 0
 * and 1 for topography, 2 to 4 for overlay.
 */
#include "proppages/SurfacePages.h"

#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ProjectionCommands.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

using namespace viewer_pages;

CPropPageTopo::CPropPageTopo(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Topography"));
    resize(viewer_pages::kPageSize);
    // The frames and the label have ids of their own so that UpdateControls can grey them together
    // with the controls they surround.
    Place<QGroupBox>(*this, 1597, {6, 4, 228, 78}, QStringLiteral(" Surface Reconstruction "));
    m_methods = MakeRadioGroup(*this,
                               {{kItemMaximum, "Search maximum intensity"},
                                {kItemCentreOfMass, "Calculate center of mass of intensities "}},
                               {14, 20}, 0, 30);
    Place<QGroupBox>(*this, 1596, {6, 84, 228, 70}, QStringLiteral(" Topology Processing "));
    m_invert = Place<QCheckBox>(*this, kItemInvert, {16, 102, 200, 20}, QStringLiteral("Invert height"));
    m_level = Place<QCheckBox>(*this, kItemLevel, {16, 126, 200, 20}, QStringLiteral("Level"));
    Place<QGroupBox>(*this, 1595, {6, 156, 228, 50}, QStringLiteral("Threshold"));
    Place<QLabel>(*this, 1594, {12, 176, 60, 18}, QStringLiteral("Threshold"));
    // The limit of 4095 holds only until UpdateControls sets the range from the active viewer.
    m_threshold = MakeSliderEdit<QSlider>(*this, kItemThresholdSlider, kItemThreshold, {74, 176, 96, 20},
                                          {176, 174, 52, 22}, 0.0, 4095.0, 0);
    // The clicked signals come from the user alone; setChecked does not raise them, so
    // UpdateControls can set the buttons without calling back into OnControlChanged.
    connect(m_methods, &QButtonGroup::idClicked, this, [this](int method) {
        OnControlChanged(true, int32_t(method == 0 ? kItemMaximum : kItemCentreOfMass), nullptr);
    });
    connect(m_invert, &QCheckBox::clicked, this, [this] { OnControlChanged(true, kItemInvert, nullptr); });
    connect(m_level, &QCheckBox::clicked, this, [this] { OnControlChanged(true, kItemLevel, nullptr); });
    m_threshold.Connect(this, [this] { OnControlChanged(true, kItemThreshold, nullptr); });
}

void CPropPageTopo::UpdateControls() {
    CModelImageViewer* viewer = ActiveImageWindow();
    bool active = false;
    if (viewer) {
        const CMIVState& state = viewer->GetState();
        const CMIVState::SCalculationSettings& settings = state.GetCalculationSettings();
        // The range is set before the value is shown, so that the threshold is placed on the scale
        // of the current image.
        m_threshold.SetRange(0, GreyValueLimit(*viewer));
        m_invert->setChecked(settings.invertHeight);
        m_threshold.Show(settings.topoThreshold);
        CheckMethod(*m_methods, state.GetTopoMethod());
        m_level->setChecked(settings.level);
        // The settings are displayed for any viewer, but can be edited only while it calculates a
        // depth map.
        active = state.GetCalculationMethod() == eCalcDepthMap;
    } else {
        // Without a viewer the threshold falls back to 0, while the buttons and boxes keep their
        // last state, disabled.
        m_threshold.Show(0);
    }
    EnableItems(*this,
                {kItemMaximum, kItemCentreOfMass, kItemInvert, kItemLevel, kItemThreshold,
                 kItemThresholdSlider, 1597, 1596, 1595, 1594},
                active);
}

void CPropPageTopo::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    CModelImageViewer* viewer = ActiveImageWindow();
    switch (id) {
    case kItemMaximum:
    case kItemCentreOfMass:
        QueueCommand(new CCmdSetTopoMethod(id == int32_t(kItemMaximum) ? 0 : 1));
        break;
    case kItemInvert:
    case kItemLevel:
        // Without a window the group is disabled; a click that gets through changes nothing.
        if (viewer) {
            // This refers to the settings inside the viewer, not to a copy, so the flip below
            // takes effect there. The flag itself is inverted, whatever the box shows;
            // UpdateControls then aligns the box with it.
            CMIVState::SCalculationSettings& settings = viewer->GetState().GetCalculationSettings();
            bool& flag = id == int32_t(kItemInvert) ? settings.invertHeight : settings.level;
            flag = !flag;
            viewer->UpdateGUI();
        }
        break;
    case kItemThreshold:
        // A text without a number queues nothing. Otherwise the number is limited to the slider's
        // range and loses its fraction: with a maximum of 4095, 5000 becomes 4095 and 12.7 becomes
        // 12.
        if (const std::optional<double> threshold = NumberIn(*m_threshold.edit))
            QueueCommand(new CCmdSetTopoThreshold(
                int32_t(std::clamp(*threshold, m_threshold.minimum, m_threshold.maximum))));
        break;
    default:
        break;
    }
    // Reading the state back also replaces an entry that was not accepted.
    UpdateControls();
}

CPropPageOverlay::CPropPageOverlay(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Overlay"));
    resize(viewer_pages::kPageSize);
    Place<QGroupBox>(*this, 0, {6, 4, 228, 110}, QStringLiteral(" Color Merging "));
    m_methods = MakeRadioGroup(*this,
                               {{kItemTrueColour, "True Color (add RGBs)"},
                                {kItemDynamic, "True Color (add RGBs) \nwith dynamic adjustment "},
                                {kItemOred, "Fast (bitwise \"OR\" RGBs)"}},
                               {14, 20}, 2, 30);
    Place<QGroupBox>(*this, 0, {6, 116, 228, 46}, QStringLiteral(" Coloring "));
    m_primary =
        Place<QCheckBox>(*this, kItemPrimary, {16, 134, 200, 20}, QStringLiteral("only Red/Green/Blue"));
    connect(m_methods, &QButtonGroup::idClicked, this, [this](int method) {
        // The group counts from 2, so the button with id 3 picks index 1, kItemDynamic. The order
        // here must match the order of the radio buttons above.
        const UINT ids[] = {kItemTrueColour, kItemDynamic, kItemOred};
        OnControlChanged(true, int32_t(ids[method - 2]), nullptr);
    });
    connect(m_primary, &QCheckBox::clicked, this, [this] { OnControlChanged(true, kItemPrimary, nullptr); });
}

void CPropPageOverlay::UpdateControls() {
    CModelImageViewer* viewer = ActiveImageWindow();
    // Without a viewer the controls stay exactly as they were, enabled or not.
    if (!viewer)
        return;
    const CMIVState& state = viewer->GetState();
    CheckMethod(*m_methods, state.GetOverlayMethod());
    // Only the merging methods depend on the overlay flag; the colour switch below remains usable
    // without it.
    EnableItems(*this, {kItemTrueColour, kItemDynamic, kItemOred},
                (state.GetOverlayFlags() & CMIVState::kFlagOverlay) != 0);
    m_primary->setChecked(state.IsOverlayPrimaryColours());
}

void CPropPageOverlay::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    switch (id) {
    case kItemTrueColour:
        // These numbers equal the ids of the radio buttons, and CheckMethod looks them up again in
        // UpdateControls.
        QueueCommand(new CCmdSetOverlayMethod(2));
        break;
    case kItemDynamic:
        QueueCommand(new CCmdSetOverlayMethod(3));
        break;
    case kItemOred:
        QueueCommand(new CCmdSetOverlayMethod(4));
        break;
    case kItemPrimary:
        if (CModelImageViewer* viewer = ActiveImageWindow()) {
            CMIVState& state = viewer->GetState();
            // The switch inverts the stored state instead of reading the box, which UpdateControls
            // sets afterwards.
            state.SetOverlayPrimaryColours(!state.IsOverlayPrimaryColours());
            viewer->UpdateGUI();
        }
        break;
    default:
        break;
    }
    UpdateControls();
}
