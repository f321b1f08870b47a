/*
 * Builds two option pages from items at fixed places, shows the active viewer's settings in them
 * and turns the user's edits into commands. UpdateControls carries state from viewer to page, and
 * OnControlChanged carries an edit back as a command. Threshold and rescaling are the same viewer
 * settings on both pages, so a value set on one appears on the other at its next UpdateControls.
 * The pages split the projection methods between them: one is enabled for the simulated
 * fluorescence method, the other for the remaining ones, so the same viewer state does not enable
 * both.
 */
#include "proppages/ProjectionPages.h"

#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ProjectionCommands.h"
#include "proppages/ViewerPageSupport.h"
#include "shell/views/GLPreviewWindows.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

using namespace viewer_pages;

namespace {
// Both calculation kinds count as projecting; each page tests this before it enables its items.
bool IsProjection(int32_t calculation) {
    return calculation == eCalcProjection || calculation == eCalcFreeProjection;
}
} // namespace

CPropPageProjection::CPropPageProjection(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Projections"));
    resize(viewer_pages::kPageSize);
    // The bare item numbers of the group boxes and labels come back in the EnableItems lists of
    // UpdateControls, so a number changed here must change there too.
    Place<QGroupBox>(*this, 1568, {6, 4, 228, 78}, QStringLiteral(" Type "));
    // The order of the buttons is a contract: the click handler below uses a button's index to
    // pick its item id from an array in this same order.
    m_methods = MakeRadioGroup(*this,
                               {{kItemMaximum, "Maximum projection"},
                                {kItemAverage, "Average projection"},
                                {kItemTransparent, "Transparent projection"}},
                               {16, 20}, 0, 20);
    Place<QGroupBox>(*this, 1569, {6, 84, 228, 44}, QStringLiteral("Transparent Factor"));
    Place<QLabel>(*this, 1598, {12, 102, 46, 18}, QStringLiteral("Factor:"));
    m_factor = MakeSliderEdit<QSlider>(*this, kItemFactorSlider, kItemFactor, {60, 102, 110, 20},
                                       {176, 100, 52, 22}, 0.0, 1.0, 2);
    Place<QGroupBox>(*this, 1570, {6, 130, 228, 44}, QStringLiteral("Threshold"));
    Place<QLabel>(*this, 1594, {12, 148, 66, 18}, QStringLiteral("Threshold:"));
    // The upper bound 4095 is a starting value; UpdateControls replaces it with the grey value
    // limit of the viewer.
    m_threshold = MakeSliderEdit<QSlider>(*this, kItemThresholdSlider, kItemThreshold, {80, 148, 90, 20},
                                          {176, 146, 52, 22}, 0.0, 4095.0, 0);
    Place<QGroupBox>(*this, 1571, {6, 176, 228, 44}, QStringLiteral("Scaling"));
    m_rescale =
        Place<QCheckBox>(*this, kItemRescale, {16, 194, 200, 20}, QStringLiteral("Rescale to maximum"));
    connect(m_methods, &QButtonGroup::idClicked, this, [this](int index) {
        const UINT ids[] = {kItemMaximum, kItemAverage, kItemTransparent};
        OnControlChanged(true, int32_t(ids[index]), nullptr);
    });
    // The clicked signal comes from the user and not from setChecked, so UpdateControls can set
    // the box without queueing a command.
    connect(m_rescale, &QCheckBox::clicked, this, [this] { OnControlChanged(true, kItemRescale, nullptr); });
    m_factor.Connect(this, [this] { OnControlChanged(true, kItemFactor, nullptr); });
    m_threshold.Connect(this, [this] { OnControlChanged(true, kItemThreshold, nullptr); });
}

void CPropPageProjection::UpdateControls() {
    // Done before the viewer is looked up, so it also happens when there is no viewer and
    // CheckMethod is not reached.
    ClearMethods(*m_methods);
    CModelImageViewer* viewer = ActiveImageWindow();
    // A viewer without an image gives no state here, which disables the page, yet the block below
    // still shows that viewer's settings.
    CMIVState* state = viewer && viewer->GetImage() ? &viewer->GetState() : nullptr;
    const int32_t method = state ? state->GetProjectionMethod() : -1;
    // For example, method 1 under eCalcProjection makes the page available, while kProjectionSFP
    // under the same calculation leaves it disabled with its values still shown.
    const bool available =
        state && IsProjection(state->GetCalculationMethod()) && method != CMIVState::kProjectionSFP;
    bool factorActive = false;
    if (viewer) {
        // The range is set before the value is shown, so the threshold appears against this
        // viewer's limit and not the one of the viewer shown before.
        m_threshold.SetRange(0, GreyValueLimit(*viewer));
        const CMIVState::SCalculationSettings& settings = viewer->GetState().GetCalculationSettings();
        m_factor.Show(settings.transparencyFactor);
        m_threshold.Show(settings.projectionThreshold);
        const int32_t shown = viewer->GetState().GetProjectionMethod();
        CheckMethod(*m_methods, shown);
        m_rescale->setChecked(settings.rescaleToMaximum);
        // The factor matters to the transparent projection alone: with method 2 its items are
        // enabled, with method 0 or 1 they are disabled while threshold and scaling stay usable.
        factorActive = available && shown == 2;
    }
    // The type group holds the others: nothing of the page is enabled while projections are not offered.
    EnableItems(*this, {1568, kItemMaximum, kItemAverage, kItemTransparent, 1571, kItemRescale}, available);
    EnableItems(*this, {1570, 1594, kItemThresholdSlider, kItemThreshold}, available);
    EnableItems(*this, {1569, 1598, kItemFactorSlider, kItemFactor}, factorActive);
}

// Maps the changed item to one command and then reloads the page from the viewer, whatever the
// item was. Text that is not a number queues nothing, and the reload shows the stored setting
// again. The slider ids have no case, as both number controls are connected to report the id of
// their edit.
void CPropPageProjection::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    switch (id) {
    case kItemMaximum:
        // The numbers 0, 1 and 2 passed here are the method values that UpdateControls reads back,
        // where 2 is tested for the factor.
        QueueCommand(new CCmdSetProjectionMethod(0));
        break;
    case kItemAverage:
        QueueCommand(new CCmdSetProjectionMethod(1));
        break;
    case kItemTransparent:
        QueueCommand(new CCmdSetProjectionMethod(2));
        break;
    case kItemRescale:
        QueueCommand(new CCmdSetProjectionDoReScaleToMaximum(m_rescale->isChecked()));
        break;
    case kItemFactor:
        // Out of range input is pulled to the nearest bound instead of being refused: with the
        // range 0 to 1, a typed 1.7 is sent as 1.
        if (const std::optional<double> factor = NumberIn(*m_factor.edit))
            QueueCommand(
                new CCmdSetTransparentFactor(std::clamp(*factor, m_factor.minimum, m_factor.maximum)));
        break;
    case kItemThreshold:
        // Clamping comes before the cast, because converting a double beyond the range of int32_t
        // is undefined. The cast drops the fraction, so 812.9 is sent as 812.
        if (const std::optional<double> threshold = NumberIn(*m_threshold.edit))
            QueueCommand(new CCmdSetProjectionThreshold(
                int32_t(std::clamp(*threshold, m_threshold.minimum, m_threshold.maximum))));
        break;
    default:
        break;
    }
    UpdateControls();
}

CPropPageSFP::CPropPageSFP(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("SFP"));
    resize(viewer_pages::kPageSize);
    Place<QGroupBox>(*this, 1564, {6, 4, 228, 84}, QStringLiteral("Light Direction"));
    m_preview = Place<CGLLightPreViewWnd>(*this, kItemPreview, {12, 20, 64, 64});
    Place<QLabel>(*this, 1474, {82, 22, 16, 18}, QStringLiteral("y:"));
    // The y row stands above the x row, while the light direction command takes x first; keep the
    // two apart when editing either.
    m_lightY = MakeSliderEdit<QScrollBar>(*this, kItemLightYBar, kItemLightY, {156, 22, 40, 18},
                                          {100, 20, 54, 22}, -180.0, 180.0, 2);
    Place<QLabel>(*this, 1471, {82, 46, 16, 18}, QStringLiteral("x:"));
    m_lightX = MakeSliderEdit<QScrollBar>(*this, kItemLightXBar, kItemLightX, {156, 46, 40, 18},
                                          {100, 44, 54, 22}, -180.0, 180.0, 2);
    auto* apply = Place<QPushButton>(*this, kItemApply, {176, 64, 54, 22}, QStringLiteral("Apply"));
    Place<QGroupBox>(*this, 1565, {6, 90, 228, 44}, QStringLiteral("Absorption"));
    m_absorption = MakeSliderEdit<QSlider>(*this, kItemAbsorptionSlider, kItemAbsorption, {12, 108, 158, 20},
                                           {176, 106, 52, 22}, 0.0, 1.0, 2);
    Place<QGroupBox>(*this, 1566, {6, 136, 228, 44}, QStringLiteral("Threshold"));
    m_threshold = MakeSliderEdit<QSlider>(*this, kItemThresholdSlider, kItemThreshold, {12, 154, 158, 20},
                                          {176, 152, 52, 22}, 0.0, 4095.0, 0);
    Place<QGroupBox>(*this, 1567, {6, 182, 228, 44}, QStringLiteral("Scaling"));
    m_rescale =
        Place<QCheckBox>(*this, kItemRescale, {16, 200, 200, 20}, QStringLiteral("Rescale to maximum"));
    connect(apply, &QPushButton::clicked, this, [this] { OnControlChanged(true, kItemApply, nullptr); });
    connect(m_rescale, &QCheckBox::clicked, this, [this] { OnControlChanged(true, kItemRescale, nullptr); });
    // The pairs point to members, which live as long as the page. The id is copied into each
    // handler, since the loop's own variable is gone by the time an edit changes.
    for (const auto& [edit, id] :
         {std::pair{&m_lightY, kItemLightY}, std::pair{&m_lightX, kItemLightX},
          std::pair{&m_absorption, kItemAbsorption}, std::pair{&m_threshold, kItemThreshold}})
        edit->Connect(this, [this, id = id] { OnControlChanged(true, int32_t(id), nullptr); });
}

// With values, loads the page from the viewer and sets what is enabled. Without them, it leaves
// the typed numbers alone and renews just the threshold range and the preview, so light angles
// typed but not yet applied survive an edit elsewhere on the page.
void CPropPageSFP::Refresh(bool withValues) {
    CModelImageViewer* viewer = ActiveImageWindow();
    if (withValues) {
        bool active = false;
        if (viewer) {
            const CMIVState::SCalculationSettings& settings = viewer->GetState().GetCalculationSettings();
            // The settings number the angles the other way round from the rows: angle 2 belongs to
            // y and angle 1 to x.
            m_lightY.Show(settings.sfpLightAngle2);
            m_lightX.Show(settings.sfpLightAngle1);
            active = IsProjection(viewer->GetState().GetCalculationMethod()) &&
                     viewer->GetState().GetProjectionMethod() == CMIVState::kProjectionSFP;
        }
        EnableItems(*this,
                    {kItemLightY, kItemLightYBar, kItemLightX, kItemLightXBar, kItemApply, kItemAbsorption,
                     kItemAbsorptionSlider, kItemThreshold, kItemThresholdSlider, kItemRescale, 1564, 1565,
                     1566, 1567, 1474, 1471},
                    active);
    }
    if (viewer) {
        // Renewed on both kinds of refresh, as the viewer may have changed since the page was last
        // loaded and OnControlChanged clamps the threshold after calling this.
        m_threshold.SetRange(0, GreyValueLimit(*viewer));
        if (withValues) {
            const CMIVState::SCalculationSettings& settings = viewer->GetState().GetCalculationSettings();
            m_absorption.Show(settings.sfpAbsorption);
            m_threshold.Show(settings.projectionThreshold);
            m_rescale->setChecked(settings.rescaleToMaximum);
        }
    }
    // Read from the edits and not from the viewer, so the preview follows angles before they are
    // applied. Text that is not a number counts as 0: x of 30 with an empty y gives (-30, 0, 0).
    m_previewAngles = {-NumberIn(*m_lightX.edit).value_or(0.0), NumberIn(*m_lightY.edit).value_or(0.0), 0.0};
    m_preview->SetLightDirection(float(m_previewAngles[0]), float(m_previewAngles[1]),
                                 float(m_previewAngles[2]));
    m_preview->Redraw();
}

// Renews range and preview first, then queues the command of the item. The light edits fall to the
// default case, so turning the light moves the preview alone until Apply is clicked.
void CPropPageSFP::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    Refresh(false);
    switch (id) {
    case kItemRescale:
        QueueCommand(new CCmdSetProjectionDoReScaleToMaximum(m_rescale->isChecked()));
        break;
    case kItemThreshold:
        if (const std::optional<double> threshold = NumberIn(*m_threshold.edit))
            QueueCommand(new CCmdSetProjectionThreshold(
                int32_t(std::clamp(*threshold, m_threshold.minimum, m_threshold.maximum))));
        break;
    case kItemAbsorption:
        if (const std::optional<double> absorption = NumberIn(*m_absorption.edit))
            QueueCommand(new CCmdSetSFPAbsorption(std::clamp(*absorption, 0.0, 1.0)));
        break;
    case kItemApply: {
        // Both angles must be numbers, otherwise no direction is sent at all. Each is clamped on
        // its own: x of 200 with y of -30 is sent as 180 and -30.
        const std::optional<double> x = NumberIn(*m_lightX.edit), y = NumberIn(*m_lightY.edit);
        if (x && y)
            QueueCommand(
                new CCmdSetSFPLightDirection(std::clamp(*x, -180.0, 180.0), std::clamp(*y, -180.0, 180.0)));
        break;
    }
    default:
        break;
    }
}
