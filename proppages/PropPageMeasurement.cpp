/*
 * Builds two pages at fixed pixel positions and ties their controls to the display state of
 * whichever image window is active. The window is looked up afresh on every call and may be
 * absent, so no viewer pointer is kept between calls. An operator's action writes the state, has
 * the window update and then runs UpdateControls. That function reads the state back, so the
 * controls end up showing what is stored and not merely what was clicked.
 */
#include "proppages/PropPageMeasurement.h"

#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "dialogs/DialogWindow.h"
#include "foundation/gui/ItemPlacement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>

using namespace item_placement;

namespace {

// Null when no image window is active and also when the active one is of another class, so callers
// need to test just one pointer.
CModelImageViewer* ActiveViewer() {
    return dynamic_cast<CModelImageViewer*>(CPropPageBase::GetActiveImageViewer());
}

} // namespace

CPropPageOnlineMeasurement::CPropPageOnlineMeasurement(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Online Quantification"));
    resize(300, 110);
    Place<QGroupBox>(*this, 1615, {8, 8, 284, 94}, QStringLiteral(" Online Quantification History"));
    auto* slider = Place<QSlider>(*this, kSlider, {16, 30, 268, 30});
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBothSides);
    // Connected to the release and not to value changes: dragging does not write the state at each
    // step, and the setValue in UpdateControls cannot call the handler again.
    connect(slider, &QSlider::sliderReleased, this,
            [this] { CDialogWindow::Guarded([this] { OnSliderReleased(); }); });
    Place<QLabel>(*this, kValue, {110, 66, 80, 18}, QStringLiteral("Static"))->setAlignment(Qt::AlignCenter);
    Place<QLabel>(*this, 1617, {16, 66, 40, 18}, QStringLiteral("0"));
    Place<QLabel>(*this, 1618, {234, 66, 50, 18}, QStringLiteral("1000"))->setAlignment(Qt::AlignRight);
}

// The label shows the stored length, not the handle's position, so it keeps the old number during
// a drag. Without an image window both show 0.
void CPropPageOnlineMeasurement::UpdateControls() {
    CModelImageViewer* viewer = ActiveViewer();
    const int32_t length = viewer ? viewer->GetState().GetOnlineMeasurementLevel() : 0;
    auto* slider = ItemOf<QSlider>(*this, kSlider);
    // Not under the operator's mouse.
    if (!slider->isSliderDown()) {
        // The range has to be set before the value. A new QSlider runs from 0 to 99 and clamps, so
        // a stored 500 would otherwise end up as 99. A tick interval as long as the range leaves
        // ticks at the two ends only.
        slider->setTickInterval(kLongest);
        slider->setRange(0, kLongest);
        slider->setValue(length);
    }
    SetControlText(kValue, std::to_wstring(length));
}

void CPropPageOnlineMeasurement::OnSliderReleased() {
    if (CModelImageViewer* viewer = ActiveViewer()) {
        const int position = ItemOf<QSlider>(*this, kSlider)->sliderPosition();
        // The scale starts at 0 but the shortest history is 10: letting go at 3 stores 10, and the
        // UpdateControls below then moves the handle to the stored value.
        viewer->GetState().SetOnlineMeasurementLevel(std::clamp(position, kShortest, kLongest));
        viewer->UpdateGUI();
    }
    UpdateControls();
}

CPropPageSurfaceMeasurement::CPropPageSurfaceMeasurement(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Surface Measurement"));
    resize(300, 150);
    Place<QGroupBox>(*this, 3, {8, 8, 140, 134}, QStringLiteral(" Levelling "));
    Place<QRadioButton>(*this, kNone, {16, 30, 128, 20}, QStringLiteral("none"));
    Place<QRadioButton>(*this, kLinear, {16, 54, 128, 20}, QStringLiteral("automatic linear"));
    Place<QRadioButton>(*this, kInteractive, {16, 78, 128, 20}, QStringLiteral("interactive level"));
    Place<QCheckBox>(*this, kFreeze, {32, 104, 110, 20}, QStringLiteral("freeze"));
    Place<QGroupBox>(*this, 0, {156, 8, 136, 134}, QStringLiteral(" Multipoint Measurement "));
    Place<QPushButton>(*this, kRemember, {168, 34, 112, 26}, QStringLiteral("Remember"));
    Place<QPushButton>(*this, kClear, {168, 70, 112, 26}, QStringLiteral("Clear"));
    // Qt emits clicked for the operator's clicks but not for setChecked, so UpdateControls can set
    // the checks without running OnClicked.
    for (UINT id : {kNone, kLinear, kInteractive, kFreeze, kRemember, kClear}) {
        auto* button = ItemOf<QAbstractButton>(*this, id);
        // The page sets the checks itself from the display state.
        button->setAutoExclusive(false);
        connect(button, &QAbstractButton::clicked, this,
                [this, id] { CDialogWindow::Guarded([this, id] { OnClicked(id); }); });
    }
}

// Qt has already changed the clicked button's check when this runs. Each early exit for a missing
// window or quantification therefore calls UpdateControls, which puts the checks back to the
// stored state.
void CPropPageSurfaceMeasurement::OnClicked(UINT id) {
    CModelImageViewer* viewer = ActiveViewer();
    if (!viewer) {
        UpdateControls();
        return;
    }
    CMIVState& state = viewer->GetState();
    CModelQuantificationViewer* quantification = viewer->GetQuantificationView();
    switch (id) {
    case kNone:
        state.SetSurfaceMeasurementMode(0);
        break;
    case kLinear:
        state.SetSurfaceMeasurementMode(1);
        break;
    case kInteractive:
        state.SetSurfaceMeasurementMode(2);
        break;
    case kFreeze:
        // Flips the stored option instead of copying the check box; the box follows in
        // UpdateControls.
        state.SetSurfaceMeasurementOption(!state.GetSurfaceMeasurementOption());
        break;
    case kRemember:
    case kClear:
        if (!quantification) {
            UpdateControls();
            return;
        }
        id == kRemember ? quantification->RememberMeasurement() : quantification->ClearMeasurements();
        break;
    default:
        return;
    }
    viewer->UpdateGUI();
    UpdateControls();
}

void CPropPageSurfaceMeasurement::UpdateControls() {
    CModelImageViewer* viewer = ActiveViewer();
    const bool surface = viewer && viewer->GetState().GetQuantificationMethod() == kSurfaceMethod;
    const CModelQuantificationViewer* quantification = viewer ? viewer->GetQuantificationView() : nullptr;
    const bool measurable = quantification && quantification->GetTraceCount() > 0;
    // Mode -1 matches none of the three radio buttons, so without a window all of them are
    // unchecked.
    const int32_t mode = viewer ? viewer->GetState().GetSurfaceMeasurementMode() : -1;
    const bool frozen = viewer && viewer->GetState().GetSurfaceMeasurementOption();
    const bool offered = surface && measurable;
    EnableItems(*this, {kNone, kLinear, kInteractive}, offered);
    // Remembering and clearing need a levelling that stands still: modes 0 and 1 qualify as they
    // are, mode 2 only while frozen. With mode 2 and freeze off, both buttons are disabled and
    // just the freeze box stays available beside the modes.
    EnableItems(*this, {kRemember, kClear}, offered && (mode == 0 || mode == 1 || (mode == 2 && frozen)));
    EnableItems(*this, {kFreeze}, offered && mode == 2);
    SetChecked(*this, kFreeze, frozen);
    SetChecked(*this, kNone, mode == 0);
    SetChecked(*this, kLinear, mode == 1);
    SetChecked(*this, kInteractive, mode == 2);
}
