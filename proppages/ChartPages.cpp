/*
 * Shows and edits the value limits of the chart's traces, with the active viewer and its chart as
 * the source of what is shown. User actions write there, ask for a redraw and read the result back
 * through UpdateControls. The page's UpdateControls first matches the number of forms to the
 * chart's panes, then refreshes the forms. A form keeps the decade and unit of its last refresh,
 * and the next edit is read in them, so a refresh has to come before an edit.
 */
#include "proppages/ChartPages.h"

#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "platform/classlib/Format.h"
#include "proppages/ViewerPageSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

using namespace viewer_pages;

namespace {
// The row's items as the page draws them, and the room of the unit's text and after it.
constexpr QRect kLabelPlace{2, 4, 60, 20}, kLowerPlace{62, 2, 50, 22}, kDotsPlace{114, 4, 12, 20},
    kUpperPlace{128, 2, 50, 22};
// The unit starts 2 pixels after the upper field (128 + 50 + 2 = 180); kRowEnd is the room kept to
// the right of it.
constexpr int kUnitLeft = 180, kRowEnd = 3, kRowHeight = 28;
// Below the trace's name: the least width of a range's field and the gap between the range's items.
constexpr int kLeastField = 40, kGap = 2;
} // namespace

CInterActiveMeassureDimInfoWnd::CInterActiveMeassureDimInfoWnd(int32_t trace,
                                                               CPropPageInteractiveMeasurement& owner)
    : m_owner(owner), m_trace(trace) {
    setFixedHeight(kRowHeight);
    m_label = Place<QLabel>(*this, kItemLabel, kLabelPlace, QStringLiteral("Z:"));
    m_lower = Place<QLineEdit>(*this, kItemLower, kLowerPlace);
    m_dots = Place<QLabel>(*this, kItemDots, kDotsPlace, QStringLiteral("..."));
    m_upper = Place<QLineEdit>(*this, kItemUpper, kUpperPlace);
    m_unitText = Place<QLabel>(*this, kItemUnit, {kUnitLeft, 4, 40, 20}, QStringLiteral("[µm]"));
    // Comes after all five items are made, because PlaceItems moves every one of them.
    FitToUnit();
    for (auto [edit, id] : {std::pair{m_lower, kItemLower}, std::pair{m_upper, kItemUpper}})
        connect(edit, &QLineEdit::editingFinished, this, [this, id = id] { OnControlChanged(id); });
}

void CInterActiveMeassureDimInfoWnd::FitToUnit() {
    // The unit's text takes its own width; the form is no narrower than the range below the name needs.
    const int unit = m_unitText->sizeHint().width();
    // With a unit text 30 wide this gives 2 + 80 + 12 + 30 + 6 + 3 = 133, the width at which
    // PlaceItems arrives at fields of exactly kLeastField.
    setMinimumWidth(kLabelPlace.left() + 2 * kLeastField + kDotsPlace.width() + unit + 3 * kGap + kRowEnd);
    PlaceItems();
}

void CInterActiveMeassureDimInfoWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceItems();
}

// Chooses the layout from the width and the unit's text alone, never from the height. The
// setFixedHeight calls can therefore cause another resizeEvent without the layout flipping back
// and forth.
void CInterActiveMeassureDimInfoWnd::PlaceItems() {
    const int unit = m_unitText->sizeHint().width();
    if (width() >= kUnitLeft + unit + kRowEnd) {
        m_label->setGeometry(kLabelPlace);
        m_lower->setGeometry(kLowerPlace);
        m_dots->setGeometry(kDotsPlace);
        m_upper->setGeometry(kUpperPlace);
        m_unitText->setGeometry(kUnitLeft, 4, unit, 20);
        setFixedHeight(kRowHeight);
        return;
    }
    // Half of what the fixed items and gaps leave. At width 200 with a unit 30 wide, one line
    // would need 213, so the range goes below the name with fields of (200 - 2 - 12 - 30 - 6 - 3)
    // / 2 = 73.
    const int field = std::max(
        kLeastField, (width() - kLabelPlace.left() - kDotsPlace.width() - unit - 3 * kGap - kRowEnd) / 2);
    const int top = kRowHeight - 2;
    m_label->setGeometry(kLabelPlace);
    m_lower->setGeometry(kLabelPlace.left(), top, field, kLowerPlace.height());
    // QRect::right() is left + width - 1, hence the + 1 before the gap.
    m_dots->setGeometry(m_lower->geometry().right() + 1 + kGap, top + 2, kDotsPlace.width(),
                        kDotsPlace.height());
    m_upper->setGeometry(m_dots->geometry().right() + 1 + kGap, top, field, kUpperPlace.height());
    m_unitText->setGeometry(m_upper->geometry().right() + 1 + kGap, top + 2, unit, 20);
    setFixedHeight(top + kRowHeight);
}

void CInterActiveMeassureDimInfoWnd::UpdateControls() {
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    const auto [lower, upper] = viewer->GetState().GetChartRange(m_trace);
    // Both limits are shown in the upper limit's decade and unit. They are stored because
    // OnControlChanged needs the same pair to turn the texts back into quantities.
    m_decade = upper.GetDecade();
    m_unit = upper.GetUnit();
    CString number, unit;
    // Only the unit's text is used from this call; the numbers are scaled below. With decade -6, a
    // limit of 0.00005 is shown as 50.
    upper.FormatValue(number, unit, CQuantity::kModePrefixInFront, m_decade, 5, 2);
    const double scale = std::pow(10.0, -m_decade);
    ShowNumber(*m_upper, upper.GetValue() * scale, 2);
    ShowNumber(*m_lower, lower.GetValue() * scale, 2);
    m_label->setText(QString::fromStdWString(platform::Format(L"Trace %02d:", m_trace + 1)));
    const QString unitText = QString::fromStdWString(unit.Str()).trimmed();
    m_unitText->setText(QStringLiteral("[%1]").arg(unitText.isEmpty() ? QStringLiteral("-") : unitText));
    // The new unit text may be wider or narrower than the last, so the minimum width and the
    // places are worked out again.
    FitToUnit();
    const bool manual = viewer->GetState().IsManualChartScaling() != 0;
    m_lower->setEnabled(manual);
    m_upper->setEnabled(manual);
}

void CInterActiveMeassureDimInfoWnd::OnControlChanged(UINT id) {
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    if (id == kItemLower || id == kItemUpper) {
        const std::optional<double> lower = NumberIn(*m_lower), upper = NumberIn(*m_upper);
        // The range is stored only when both fields hold a number. Otherwise the state stays as it
        // was, and UpdateControls below puts its limits back into the fields.
        if (lower && upper) {
            const double scale = std::pow(10.0, m_decade);
            viewer->GetState().SetChartRange(m_trace, CQuantity(*lower * scale, m_unit),
                                             CQuantity(*upper * scale, m_unit));
        }
    }
    viewer->InvalidateView();
    UpdateControls();
}

CPropPageInteractiveMeasurement::CPropPageInteractiveMeasurement(QWidget* parent)
    : CPropPageBase(kId, parent) {
    setWindowTitle(QStringLiteral("Charts & Scales"));
    resize(viewer_pages::kPageSize);
    Place<QGroupBox>(*this, kItemMeasureGroup, {6, 4, 228, 48}, QStringLiteral(" Measurement "))
        ->setEnabled(false);
    m_off = Place<QRadioButton>(*this, kItemOff, {16, 24, 80, 20}, QStringLiteral("Off"));
    m_twoPoint = Place<QRadioButton>(*this, kItemTwoPoint, {110, 24, 100, 20}, QStringLiteral("2 Point "));
    // The page sets both radios itself, so that a mode other than 0 or 1 can leave both as they are.
    for (QRadioButton* radio : {m_off, m_twoPoint}) {
        radio->setAutoExclusive(false);
        radio->setEnabled(false);
    }
    Place<QGroupBox>(*this, kItemScaleGroup, {6, 56, 228, 168}, QStringLiteral(" Scale "));
    auto* placeholder = Place<QLabel>(*this, kItemPlaceholder, {12, 96, 216, 122});
    m_auto = Place<QCheckBox>(*this, kItemAuto, {16, 74, 200, 20}, QStringLiteral("Auto"));
    // The forms' container takes the placeholder's place.
    placeholder->hide();
    // The hidden placeholder still has its geometry, which the scroll area takes over.
    m_container = Place<QScrollArea>(*this, kContainerId, placeholder->geometry());
    m_container->setFrameShape(QFrame::NoFrame);
    auto* forms = new QWidget;
    m_formLayout = new QVBoxLayout(forms);
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(0);
    // The stretch stays the last entry, so the forms gather at the top; MatchForms inserts in
    // front of it.
    m_formLayout->addStretch();
    m_container->setWidget(forms);
    // The forms follow the area's width. A vertical scroll bar takes some of it, which can turn
    // their rows into two lines.
    m_container->setWidgetResizable(true);
    // clicked comes from the user's click and not from setChecked, so UpdateControls can set the
    // box and the radios without calling these handlers.
    connect(m_auto, &QCheckBox::clicked, this, [this] { OnControlChanged(true, kItemAuto, nullptr); });
    connect(m_off, &QRadioButton::clicked, this, [this] { OnMeasureOff(); });
    connect(m_twoPoint, &QRadioButton::clicked, this, [this] { OnMeasureTwoPoint(); });
}

void CPropPageInteractiveMeasurement::UpdateControls() {
    CModelImageViewer* viewer = ActiveImageWindow();
    CModelQuantificationViewer* chart = viewer ? viewer->GetQuantificationView() : nullptr;
    const bool measures = chart && chart->CanMeasure();
    // The chart is asked for its traces only when measures is true, which implies that it is not
    // null.
    EnableItems(*this, {kItemMeasureGroup, kItemOff, kItemTwoPoint}, measures && chart->GetTraceCount() > 0);
    if (measures) {
        const int32_t mode = chart->GetIdleQuantificationMode();
        if (mode == CModelQuantificationViewer::kMeasurementOff ||
            mode == CModelQuantificationViewer::kIdleMode) {
            // A click toggles just the clicked radio, as they are not exclusive; setting both from
            // the chart's mode clears the other one.
            m_off->setChecked(mode == CModelQuantificationViewer::kMeasurementOff);
            m_twoPoint->setChecked(mode == CModelQuantificationViewer::kIdleMode);
        }
    }
    if (chart && viewer) {
        // Without a valid image the number of forms stays as it is, but the existing forms are
        // still refreshed.
        if (CImageAnalyser(viewer->GetShownImage()).IsImageValid())
            MatchForms(std::min(chart->GetPaneCount(), kMaxTraces));
        for (CInterActiveMeassureDimInfoWnd* form : m_forms)
            form->UpdateControls();
    }
    // Without a viewer the box shows as checked.
    m_auto->setChecked(!(viewer && viewer->GetState().IsManualChartScaling() != 0));
}

// Adds or removes forms at the end only, so a form's index in m_forms is always its trace number.
// Inserting gives the form to the container's widget as parent; deleting it takes it out of the
// layout too. A negative count removes all forms.
void CPropPageInteractiveMeasurement::MatchForms(int32_t traces) {
    while (int32_t(m_forms.size()) < traces) {
        auto* form = new CInterActiveMeassureDimInfoWnd(int32_t(m_forms.size()), *this);
        m_formLayout->insertWidget(int(m_forms.size()), form);
        m_forms.push_back(form);
    }
    while (int32_t(m_forms.size()) > std::max(traces, 0)) {
        delete m_forms.back();
        m_forms.pop_back();
    }
}

void CPropPageInteractiveMeasurement::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    CModelImageViewer* viewer = ActiveImageWindow();
    if (!viewer)
        return;
    // The box has already changed when clicked arrives: checked means automatic, so manual scaling
    // becomes 0. The refresh below then locks the forms' fields.
    if (id == int32_t(kItemAuto))
        viewer->GetState().SetManualChartScaling(m_auto->isChecked() ? 0 : 1);
    viewer->InvalidateView();
    UpdateControls();
}

void CPropPageInteractiveMeasurement::OnMeasureOff() {
    SetMeasurementMode(CModelQuantificationViewer::kMeasurementOff);
}

void CPropPageInteractiveMeasurement::OnMeasureTwoPoint() {
    SetMeasurementMode(CModelQuantificationViewer::kIdleMode);
}

void CPropPageInteractiveMeasurement::SetMeasurementMode(int32_t mode) {
    CModelImageViewer* viewer = ActiveImageWindow();
    if (CModelQuantificationViewer* chart = viewer ? viewer->GetQuantificationView() : nullptr) {
        chart->SetMeasurementMode(mode);
        viewer->InvalidateView();
        chart->UpdateGUI();
    }
    // Runs without a chart as well, which disables the measurement items.
    UpdateControls();
}
