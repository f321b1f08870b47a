/*
 * Helpers that viewer pages share for reaching the active image window, queueing commands and
 * tying edits, sliders and radio buttons to values. Numbers are read and written in the C locale,
 * so the text doesn't depend on the system's language.
 */
#include "proppages/ViewerPageSupport.h"

#include "automation/windows/ModelImageViewer.h"
#include "commands/core/Command.h"
#include "commands/core/CommandLogic.h"
#include "proppages/PropPageBase.h"

#include <QAbstractSlider>
#include <QButtonGroup>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>

namespace viewer_pages {

CModelImageViewer* ActiveImageWindow() {
    return dynamic_cast<CModelImageViewer*>(CPropPageBase::GetActiveImageViewer());
}

// Ends the caller's hold on the command, even when there is no command logic to queue it, so the
// caller must not release it again.
void QueueCommand(CCommand* command) {
    if (CCommandLogic* logic = GetCommandLogic())
        logic->Enqueue(command);
    ReleaseCommand(command);
}

std::optional<double> NumberIn(const QLineEdit& edit) {
    bool ok = false;
    const double value = QLocale::c().toDouble(edit.text().trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void ShowNumber(QLineEdit& edit, double value, int decimals) {
    // A refresh while the operator types leaves the typing alone until it is committed.
    if (edit.hasFocus() && edit.isModified())
        return;
    edit.setText(QLocale::c().toString(value, 'f', decimals));
}

int32_t GreyValueLimit(CModelImageViewer& viewer) {
    const int32_t bits = viewer.GetImage() ? viewer.GetBitsPerSample() : 0;
    // 8 bits give 255 and 12 give 4095; from 31 bits on the limit is fixed, as the shift would
    // overflow.
    return bits <= 0 ? 0 : bits >= 31 ? INT32_MAX : (int32_t(1) << bits) - 1;
}

void SSliderEdit::SetRange(double low, double high) {
    minimum = low;
    maximum = high;
}

void SSliderEdit::Show(double value) {
    ShowNumber(*edit, value, decimals);
    const QSignalBlocker blocker(bar);
    // An empty range puts the bar at 0 instead of dividing by zero. For a value outside the range
    // only the bar is held at its end, not the edit's number.
    const double share = maximum > minimum ? (value - minimum) / (maximum - minimum) : 0.0;
    bar->setValue(int(std::lround(std::clamp(share, 0.0, 1.0) * kSteps)));
}

// Dragging rewrites the edit alone; commit waits for the release or a finished edit. The lambda
// holds this, so the object must stay at its address while the connection lasts.
void SSliderEdit::Connect(QObject* receiver, const std::function<void()>& commit) {
    QObject::connect(bar, &QAbstractSlider::sliderMoved, receiver, [this](int position) {
        ShowNumber(*edit, minimum + (maximum - minimum) * position / kSteps, decimals);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, receiver, commit);
    QObject::connect(edit, &QLineEdit::editingFinished, receiver, commit);
}

QButtonGroup* MakeRadioGroup(QWidget& page, std::initializer_list<std::pair<UINT, const char*>> radios,
                             QPoint first, int firstMethod, int spacing) {
    auto* group = new QButtonGroup(&page);
    // An exclusive group would not let ClearMethods untick every radio. CheckMethod keeps a single
    // tick instead, and restores the one that a second click on the same radio takes away.
    group->setExclusive(false);
    int method = firstMethod;
    QPoint at = first;
    for (const auto& [id, text] : radios) {
        auto* radio = Place<QRadioButton>(page, id, {at.x(), at.y(), 0, spacing}, QString::fromUtf8(text));
        radio->resize(radio->sizeHint().width(), spacing);
        radio->setAutoExclusive(false);
        group->addButton(radio, method++);
        at.ry() += spacing;
    }
    QObject::connect(group, &QButtonGroup::idClicked, group,
                     [group](int method) { CheckMethod(*group, method); });
    return group;
}

// A method without a radio leaves the ticks as they are.
void CheckMethod(QButtonGroup& group, int32_t method) {
    if (QAbstractButton* radio = group.button(method))
        for (QAbstractButton* other : group.buttons())
            other->setChecked(other == radio);
}

void ClearMethods(QButtonGroup& group) {
    for (QAbstractButton* radio : group.buttons())
        radio->setChecked(false);
}

} // namespace viewer_pages
