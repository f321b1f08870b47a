/*
 * Builds two option pages and moves their values between the controls and the active image window.
 * A refresh runs from the window's state to the controls; a click or a finished edit runs the
 * other way, through Apply on the display page and OnControlChanged on the movie page. Both
 * directions look the window up afresh and stop early when there is none. Zoom, scale bar and
 * decorations belong to one window's state, while the target finder's visibility and the movie
 * interval are shared.
 */
#include "proppages/ViewerDisplayPages.h"

#include "automation/windows/ModelImageViewer.h"
#include "proppages/ViewerPageSupport.h"
#include "viewer/core/TargetFinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

using namespace viewer_pages;

CPropPageDisp::CPropPageDisp(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Settings"));
    resize(viewer_pages::kPageSize);
    Place<QGroupBox>(*this, 0, {6, 4, 228, 140}, QStringLiteral(" Display  "));
    Place<QLabel>(*this, 0, {16, 26, 50, 20}, QStringLiteral("Zoom:"));
    m_zoom = Place<QComboBox>(*this, kItemZoom, {70, 24, 100, 22});
    // The position in this list is the value, so entries can't be reordered or dropped alone:
    // index 0 is code -7, index 7 (Automatic) code 0, index 17 code 10. The text 1-1 stands for
    // both -1 and 1, so text can't identify an entry.
    const QStringList entries{"7-1", "6-1", "5-1", "4-1", "3-1", "2-1", "1-1", "Automatic", "1-1",
                              "1-2", "1-3", "1-4", "1-5", "1-6", "1-7", "1-8", "1-9",       "1-10"};
    m_zoom->addItems(entries);
    m_scale = Place<QCheckBox>(*this, kItemScale, {16, 54, 200, 20}, QStringLiteral("Scale"));
    m_grid = Place<QCheckBox>(*this, kItemGrid, {16, 76, 200, 20}, QStringLiteral("Grid"));
    m_coordinates =
        Place<QCheckBox>(*this, kItemCoordinates, {16, 98, 200, 20}, QStringLiteral("Coordinates"));
    m_targetFinder =
        Place<QCheckBox>(*this, kItemTargetFinder, {16, 120, 200, 20}, QStringLiteral("Targetfinder"));
    connect(m_zoom, &QComboBox::activated, this, [this] { OnZoomChanged(); });
    // clicked comes from the operator and not from setChecked, so filling the boxes in
    // UpdateControls writes nothing back.
    connect(m_scale, &QCheckBox::clicked, this, [this] { OnScale(); });
    connect(m_grid, &QCheckBox::clicked, this, [this] { OnGrid(); });
    connect(m_coordinates, &QCheckBox::clicked, this, [this] { OnCoordinates(); });
    connect(m_targetFinder, &QCheckBox::clicked, this, [this] { OnTargetFinder(); });
}

void CPropPageDisp::UpdateControls() {
    m_targetFinder->show();
    CModelImageViewer* viewer = ActiveImageWindow();
    EnableItems(*this, {kItemZoom, kItemScale, kItemTargetFinder, kItemGrid, kItemCoordinates},
                viewer != nullptr);
    if (!viewer)
        return;
    const CMIVState& state = viewer->GetState();
    const QSignalBlocker blocker(m_zoom);
    // A code beyond the list shows the nearest end: code 12 gives 19, held at 17, the entry 1-10.
    // The window keeps its own code until the operator picks an entry.
    m_zoom->setCurrentIndex(std::clamp(state.GetZoomMode() + kZoomOffset, 0, kZoomEntries - 1));
    m_scale->setChecked(state.IsScaleBarShown());
    // The gallery draws no scale bar: the tick keeps it for the single view.
    m_scale->setToolTip(state.GetLayoutMode() == CMIVState::kLayoutGallery
                            ? QStringLiteral("The gallery draws no scale bar: release Gall. to see it")
                            : QString());
    m_grid->setChecked((state.GetDecorationFlags() & CMIVState::kDecorationGrid) != 0);
    m_coordinates->setChecked((state.GetDecorationFlags() & CMIVState::kDecorationCoordinates) != 0);
    m_targetFinder->setChecked(TargetFinderVisible);
}

// The view is invalidated after the change, so that a redraw finds the new state. Without a window
// the change isn't run at all.
template <class Change> void CPropPageDisp::Apply(Change&& change) {
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    const std::lock_guard lock(m_lock);
    change(*viewer);
    viewer->InvalidateView();
}

void CPropPageDisp::OnZoomChanged() {
    Apply([this](CModelImageViewer& viewer) {
        viewer.GetState().SetZoomMode(m_zoom->currentIndex() - kZoomOffset);
    });
}

void CPropPageDisp::OnScale() {
    Apply([this](CModelImageViewer& viewer) {
        // Shown, the window makes its scale bar when it has none; the flag keeps whether it could.
        viewer.GetState().SetScaleBarShown(m_scale->isChecked());
    });
}

void CPropPageDisp::OnTargetFinder() {
    Apply([this](CModelImageViewer&) { TargetFinderVisible = m_targetFinder->isChecked(); });
}

// Reads the flags and rewrites them with one bit changed, so grid and coordinates switch
// independently: flags 6 with bit 2 switched off give 4.
void CPropPageDisp::SetDecorationBit(uint32_t bit, bool on) {
    Apply([bit, on](CModelImageViewer& viewer) {
        const uint32_t flags = viewer.GetState().GetDecorationFlags();
        viewer.GetState().SetDecorationFlags(on ? flags | bit : flags & ~bit);
    });
}

void CPropPageDisp::OnGrid() {
    SetDecorationBit(CMIVState::kDecorationGrid, m_grid->isChecked());
}

void CPropPageDisp::OnCoordinates() {
    SetDecorationBit(CMIVState::kDecorationCoordinates, m_coordinates->isChecked());
}

namespace {
constexpr int kSliderSteps = 10000;

// Places the rate linearly in its range: 5 frames per second gives 4.9 / 24.9 * 10000 = 1968,
// which RateAt turns back into 5.0. Rates outside the range rest at an end of the slider.
int SliderPosition(double rate) {
    const double share =
        (rate - CPropPageMovie::kMinRate) / (CPropPageMovie::kMaxRate - CPropPageMovie::kMinRate);
    return int(std::lround(std::clamp(share, 0.0, 1.0) * kSliderSteps));
}

double RateAt(int position) {
    return CPropPageMovie::kMinRate +
           (CPropPageMovie::kMaxRate - CPropPageMovie::kMinRate) * double(position) / kSliderSteps;
}
} // namespace

CPropPageMovie::CPropPageMovie(QWidget* parent) : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Movie"));
    resize(viewer_pages::kPageSize);
    // The scale's ends stand over the slider's ends on one line, however narrow the page flows.
    auto* scale = Place<QWidget>(*this, 0, {10, 10, 220, 18});
    auto* ends = new QHBoxLayout(scale);
    ends->setContentsMargins(0, 0, 0, 0);
    ends->addWidget(new QLabel(QStringLiteral("slower"), scale));
    ends->addStretch();
    ends->addWidget(new QLabel(QStringLiteral("faster"), scale));
    m_slider = Place<QSlider>(*this, kItemRateSlider, {10, 30, 220, 24});
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setRange(0, kSliderSteps);
    // A click beside the thumb pages by a tenth of the range, an arrow key steps by a tenth of a frame
    // per second.
    m_slider->setPageStep(kSliderSteps / 10);
    // The lowest rate sits at position 0, so the position of 0.2, which is 40, serves as a step
    // length.
    m_slider->setSingleStep(SliderPosition(kMinRate + 0.1));
    m_slider->setTickInterval(1000);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_rate = Place<QLineEdit>(*this, kItemRate, {10, 64, 60, 22}, QStringLiteral("value"));
    Place<QLabel>(*this, 0, {76, 66, 100, 18}, QStringLiteral("Frames/sec."));
    m_pingPong = Place<QCheckBox>(*this, kItemPingPong, {10, 100, 200, 20}, QStringLiteral("Ping Pong Mode"));
    // The edit is written first because OnControlChanged reads the rate from it and not from the
    // slider; the interval thus follows the rate rounded to one decimal.
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        ShowNumber(*m_rate, RateAt(position), 1);
        OnControlChanged(true, kItemRate, nullptr);
    });
    connect(m_rate, &QLineEdit::editingFinished, this,
            [this] { OnControlChanged(true, kItemRate, nullptr); });
    connect(m_pingPong, &QCheckBox::clicked, this,
            [this] { OnControlChanged(true, kItemPingPong, nullptr); });
}

// Zero and negative rates also end at 10 s, which avoids a division by zero. 3 frames per second
// gives 333 ms; 100 would give 10 ms and is raised to 40.
uint32_t CPropPageMovie::PeriodOfRate(double framesPerSecond) {
    double seconds =
        framesPerSecond > 0 && std::isfinite(framesPerSecond) ? 1.0 / framesPerSecond : kMaxPeriodSeconds;
    seconds = std::clamp(seconds, kMinPeriodSeconds, kMaxPeriodSeconds);
    return uint32_t(std::lround(seconds * 1000.0));
}

void CPropPageMovie::UpdateControls() {
    const std::lock_guard lock(m_lock);
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    const int32_t period = CMIVState::GetMovieInterval();
    const double rate = period > 0 ? 1000.0 / period : kMaxRate;
    // Without the blocker a mere refresh would change the interval: 300 ms shows as 3.3, which
    // would be stored as 303 ms.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(SliderPosition(rate));
    ShowNumber(*m_rate, rate, 1);
    // The flag runs opposite to the tick: 0 is ping pong, and OnControlChanged stores 1 for an
    // empty box.
    m_pingPong->setChecked(viewer->GetState().GetMovieWrapAround() == 0);
}

void CPropPageMovie::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    const std::lock_guard lock(m_lock);
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    // Slider and edit both arrive as kItemRate. Text that is no number leaves the interval as it
    // was.
    if (id == int32_t(kItemRate)) {
        if (const std::optional<double> rate = NumberIn(*m_rate))
            CMIVState::SetMovieInterval(int32_t(PeriodOfRate(*rate)));
    } else if (id == int32_t(kItemPingPong)) {
        viewer->GetState().SetMovieWrapAround(m_pingPong->isChecked() ? 0 : 1);
    }
}
