/*
 * Builds the pages of a settings sheet from Qt widgets that carry Windows-style control ids, and
 * keeps the values set on them. The sheet's constructor fills the unit, speed and delay pages from
 * one SValues and calls FinishPages once the last page is added; DoModal then runs the sheet. The
 * unit page changes its members at each choice. The speed and delay pages take a slider move at
 * once, while typed text reaches their members later, in OnKillActive or, for the delays, also in
 * the settle timer's correction. SetSpeeds and Correct block widget signals so that their own
 * changes do not come back through the slider and text handlers.
 */
#include "proppages/PropSheetSettings.h"

#include "dialogs/DialogWindow.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

namespace {

struct SUnit {
    const wchar_t* text;
    int32_t factor; // units per metre
    const char* format;
};
// The position in this table is the unit index and also the index into kUnitIds, so both must keep
// the same order and length. The decimals round the text only, not the stored sample: three places
// of a millimetre show 1 µm, nine places of a metre show 1 nm.
constexpr SUnit kUnits[] = {{L"nm", 1000000000, "%.0f %s"},
                            {L"\u00B5m", 1000000, "%.0f %s"},
                            {L"mm", 1000, "%.3f %s"},
                            {L"cm", 100, "%.6f %s"},
                            {L"m", 1, "%.9f %s"}};

constexpr QColor kSampleGrey{160, 160, 160};
constexpr int kSampleWidth = 140, kSampleHeight = 20, kSampleBelowCentre = 30;
constexpr int kTimeoutSpinMax = 100;

template <class Control> Control* Item(UINT id, Control* control) {
    SetDlgCtrlID(*control, id);
    return control;
}

QLabel* Title(QWidget& page, const char* text) {
    auto* title = new QLabel(QString::fromUtf8(text), &page);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    return title;
}

// The whole part of a quotient, kept clear of the rounding just below a whole number.
int WholeSteps(double value, double step) {
    // In doubles 0.3 / 0.1 gives 2.9999999999999996, which floor alone would turn into 2; the
    // added 1e-9 makes it 3. The step must not be zero, so SetSpeeds calls this only for a minimum
    // above 0.
    return int(std::floor(value / step + 1e-9));
}

} // namespace

CUnitSample::CUnitSample(QWidget* parent) : QWidget(parent), m_font(QStringLiteral("Arial")) {
    m_font.setPixelSize(16);
    m_font.setWeight(QFont::Bold);
}

void CUnitSample::SetText(const QString& text) {
    m_text = text;
    update();
}

void CUnitSample::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(kSampleGrey);
    // A one-pixel outline is drawn one pixel wider and higher than its rectangle, so without the
    // -1 the right and bottom edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(m_font);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

CPropPageUnit::CPropPageUnit(int32_t unit, double sample) : m_unit(unit), m_sample(sample) {
    setWindowTitle(QStringLiteral("Unit"));
    setFixedSize(kWidth, kHeight);
    Title(*this, "Unit")->move(10, 8);
    for (size_t index = 0; index < kUnitIds.size(); ++index) {
        auto* radio =
            Item(kUnitIds[index], new QRadioButton(QString::fromStdWString(kUnits[index].text), this));
        // SelectUnit sets the state of all the buttons itself. Without auto-exclusion a click on
        // the checked button unchecks it, and the SelectUnit call that follows checks it again,
        // with the sample multiplied by 1.
        radio->setAutoExclusive(false);
        radio->move(20 + int(index) * 55, 35);
        connect(radio, &QRadioButton::clicked, this, [this, index] { SelectUnit(int32_t(index)); });
    }
    m_sampleWindow = new CUnitSample(this);
    SetDlgCtrlID(*m_sampleWindow, kSampleId);
    // Centred across the page and 30 pixels below its middle: left (320 - 140) / 2 = 90, top (200
    // - 20) / 2 + 30 = 120.
    m_sampleWindow->setGeometry((kWidth - kSampleWidth) / 2,
                                (kHeight - kSampleHeight) / 2 + kSampleBelowCentre, kSampleWidth,
                                kSampleHeight);
    // The sample is given in the current unit: its first showing converts nothing.
    if (m_unit >= 0 && m_unit < int32_t(std::size(kUnits)))
        m_factor = kUnits[m_unit].factor;
    // Needs the buttons and the sample window, which it updates. For an index outside the table it
    // returns at once: no button is checked, the sample text stays empty and m_factor stays 1.
    SelectUnit(m_unit);
}

void CPropPageUnit::SelectUnit(int32_t unit) {
    if (unit < 0 || unit >= int32_t(std::size(kUnits)))
        return;
    const SUnit& chosen = kUnits[unit];
    // Goes from the old unit to the new one through units per metre, so m_factor must still hold
    // the old factor here: 1.5 mm to µm is 1.5 * 1000000 / 1000 = 1500.
    m_sample *= double(chosen.factor) / double(m_factor);
    const QString text =
        QString::asprintf(chosen.format, m_sample, QString::fromStdWString(chosen.text).toUtf8().constData());
    for (size_t index = 0; index < kUnitIds.size(); ++index)
        qobject_cast<QRadioButton*>(GetDlgItem(*this, kUnitIds[index]))->setChecked(int32_t(index) == unit);
    m_unitText = CString(chosen.text);
    m_factor = chosen.factor;
    m_unit = unit;
    m_sampleWindow->SetText(text);
}

CPropPageSpeed::CPropPageSpeed() {
    setWindowTitle(QStringLiteral("Speed"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(Title(*this, "Speed of stage"), 0, 0, 1, 3);
    const auto speed = [this, layout](UINT id, const char* label, int row, bool readOnly) {
        layout->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        auto* edit = Item(id, new QLineEdit(this));
        edit->setReadOnly(readOnly);
        layout->addWidget(edit, row, 1);
        layout->addWidget(new QLabel(QStringLiteral(" mm/s"), this), row, 2);
        return edit;
    };
    speed(kMinimumId, "Minimum Speed :", 1, true);
    speed(kMaximumId, "Maximum Speed :", 2, true);
    speed(kActualId, "Actual Speed :", 3, false);
    m_slider = Item(kSliderId, new QSlider(Qt::Horizontal, this));
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    layout->addWidget(m_slider, 4, 0, 1, 3);
    layout->addWidget(Title(*this, "Set Position Timeout"), 5, 0, 1, 3);
    m_timeoutEdit = Item(kTimeoutId, new QSpinBox(this));
    layout->addWidget(m_timeoutEdit, 6, 0);
    layout->addWidget(new QLabel(QStringLiteral(" seconds"), this), 6, 1);
    layout->setRowStretch(7, 1);
    // Position 3 with a minimum of 0.5 mm/s gives 1.5 mm/s. Speeds set by the slider are therefore
    // whole multiples of the minimum.
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        m_actual = position * m_minimum;
        ShowActual();
    });
    // Gives the page a consistent state before real speeds arrive: zeros in the edits and a
    // disabled slider. It has to come after the controls it looks up by id.
    SetSpeeds(0, 0, 0);
}

// The exact actual speed is stored and shown, while the slider only takes the whole step below it.
// With a minimum of 0.5 and an actual speed of 1.7 the slider stands at 3; if its signal were not
// blocked, the handler would replace 1.7 by 1.5.
void CPropPageSpeed::SetSpeeds(double minimum, double maximum, double actual) {
    m_minimum = minimum;
    m_maximum = maximum;
    m_actual = actual;
    SetDialogItemValue(*this, kMinimumId, QString::asprintf("%f", minimum).toStdWString());
    SetDialogItemValue(*this, kMaximumId, QString::asprintf("%f", maximum).toStdWString());
    ShowActual();
    // Without a minimum the slider has no steps.
    const QSignalBlocker quiet(m_slider);
    m_slider->setEnabled(minimum > 0);
    // A maximum of 10 with a minimum of 0.5 gives positions 1 to 20. The lower bound of 1 keeps
    // the range valid when the maximum is below the minimum.
    m_slider->setRange(1, minimum > 0 ? std::max(1, WholeSteps(maximum, minimum)) : 1);
    m_slider->setValue(minimum > 0 ? WholeSteps(actual, minimum) : 1);
}

void CPropPageSpeed::SetTimeout(int32_t seconds) {
    m_timeout = seconds;
    // The range is widened before the value is set, because a spin box cuts a value to its range:
    // 250 seconds gives 0 to 250 instead of being shown as 100.
    m_timeoutEdit->setRange(0, std::max(kTimeoutSpinMax, seconds));
    m_timeoutEdit->setValue(seconds);
}

void CPropPageSpeed::ShowActual() {
    SetDialogItemValue(*this, kActualId, QString::asprintf("%f", m_actual).toStdWString());
}

// Returning false leaves the stored speed and time-out untouched. The infinite bounds leave the
// limiting to the clamp, which is skipped when the maximum is below the minimum, since std::clamp
// requires ordered limits.
bool CPropPageSpeed::OnKillActive() {
    double actual = 0;
    if (!ExchangeDoubleItem(*this, kActualId, -HUGE_VAL, HUGE_VAL, actual))
        return false;
    // A typed speed beyond the stage's range goes to the nearer limit.
    m_actual = m_maximum >= m_minimum ? std::clamp(actual, m_minimum, m_maximum) : actual;
    m_timeout = m_timeoutEdit->value();
    ShowActual();
    return true;
}

CPropPageDelay::CPropPageDelay(int32_t mouseDelay, int32_t keyboardDelay)
    : m_mouseDelay(mouseDelay), m_keyboardDelay(keyboardDelay) {
    setWindowTitle(QStringLiteral("Delay"));
    m_timer.setInterval(kSettleMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(kSettleTimer); });
    auto* layout = new QGridLayout(this);
    const auto group = [this, layout](const char* title, UINT sliderId, UINT editId, int32_t delay, int row,
                                      int32_t& field) {
        layout->addWidget(Title(*this, title), row, 0, 1, 3);
        auto* slider = Item(sliderId, new QSlider(Qt::Horizontal, this));
        slider->setRange(kMinDelay, kMaxDelay);
        slider->setTickInterval(1);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setValue(delay);
        auto* edit = Item(editId, new QLineEdit(QString::asprintf("%d", delay), this));
        layout->addWidget(slider, row + 1, 0);
        layout->addWidget(edit, row + 1, 1);
        layout->addWidget(new QLabel(QStringLiteral("seconds"), this), row + 1, 2);
        // The reference is bound to the page's own member, not to the helper's parameter, so it
        // stays valid after the helper has returned.
        connect(slider, &QSlider::valueChanged, this, [edit, &field](int value) {
            field = value;
            edit->setText(QString::asprintf("%d", value));
        });
        // Restarts the current 500 ms interval at each change of text, including those a slider
        // move causes, but leaves m_ticks as it is.
        connect(edit, &QLineEdit::textChanged, this, [this] { m_timer.start(); });
        return slider;
    };
    m_mouse =
        group("Delay after moving with mouse", kMouseSliderId, kMouseEditId, mouseDelay, 0, m_mouseDelay);
    m_keyboard = group("Delay after moving with keyboard/button", kKeyboardSliderId, kKeyboardEditId,
                       keyboardDelay, 2, m_keyboardDelay);
    layout->setRowStretch(4, 1);
}

void CPropPageDelay::OnTimer(UINT id) {
    if (id != kSettleTimer)
        return;
    if (m_ticks == 2) {
        m_timer.stop();
        Correct();
        m_ticks = 0;
    }
    // Also runs after a correction, so the count goes on from 1 and the next correction needs two
    // ticks instead of three.
    ++m_ticks;
}

void CPropPageDelay::Correct() {
    const struct {
        UINT editId;
        QSlider* slider;
        int32_t& delay;
    } groups[] = {{kMouseEditId, m_mouse, m_mouseDelay}, {kKeyboardEditId, m_keyboard, m_keyboardDelay}};
    for (const auto& group : groups) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(*this, group.editId));
        // Empty or non-numeric text converts to 0 and so becomes 1; 12 becomes 10.
        const int typed = edit->text().trimmed().toInt();
        const int within = std::clamp(typed, kMinDelay, kMaxDelay);
        if (typed != within) {
            // Unblocked, the new text would restart the timer that OnTimer has just stopped. The
            // slider is blocked below for the same reason, as its handler rewrites the text.
            const QSignalBlocker quiet(edit);
            edit->setText(QString::asprintf("%d", within));
        }
        const QSignalBlocker quiet(group.slider);
        group.slider->setValue(within);
        group.delay = within;
    }
}

bool CPropPageDelay::OnKillActive() {
    long mouse = 0, keyboard = 0;
    // Both texts must pass before either member is written, so a refusal never leaves one delay
    // new and the other old.
    if (!ExchangeIntegerItem(*this, kMouseEditId, kMinDelay, kMaxDelay, mouse) ||
        !ExchangeIntegerItem(*this, kKeyboardEditId, kMinDelay, kMaxDelay, keyboard))
        return false;
    m_mouseDelay = int32_t(mouse);
    m_keyboardDelay = int32_t(keyboard);
    return true;
}

CPropSheetSettings::CPropSheetSettings(const QString& caption, QWidget* parent, int startPage,
                                       const SValues& values)
    : CPropSheetFrame(caption, parent, Buttons::OkAndCancel) {
    m_unit = new CPropPageUnit(values.unit, values.sample);
    AddPage(m_unit);
    m_speed = new CPropPageSpeed;
    m_speed->SetSpeeds(values.minimumSpeed, values.maximumSpeed, values.actualSpeed);
    m_speed->SetTimeout(values.timeout);
    AddPage(m_speed);
    m_delay = new CPropPageDelay(values.mouseDelay, values.keyboardDelay);
    AddPage(m_delay);
    FinishPages(startPage);
}

int CPropSheetSettings::DoModal() {
    return RunDialog(*this, kId);
}
