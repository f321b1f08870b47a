/*
 * Runs three small number dialogs that take their starting values through setters, which must be
 * called before OnInitDialog writes them into the items. The knob and position dialogs change
 * their members only after a successful reading, and the opener fetches the results through the
 * getters. The slice dialog hands nothing back: its slider and its Apply button both end in
 * GoToSlice, which executes the command while the dialog stays open.
 */
#include "dialogs/PanelDialogs.h"

#include "automation/ModelApplication.h"
#include "commands/cmd/ViewerDisplayCommands.h"
#include "commands/core/CommandLogic.h"
#include "dialogs/DialogValues.h"
#include "foundation/gui/ControlId.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr UINT kHighlightedWarning = 0x800;

QString Number(double value) {
    return QString::fromStdWString(dialog_values::Format(value, 2));
}

QString ToQString(const CString& text) {
    return QString::fromStdWString(text.Str());
}

// Every reading of the controls ends with the application's GUI update.
void UpdateGUI() {
    CModelApplication::GetInstance()->UpdateGUI();
}

} // namespace

DlgPanelSelectivity::DlgPanelSelectivity(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Response Sensitivity"));
    const struct {
        UINT label, edit, unit;
    } rows[] = {{kItemMaximumLabel, kItemMaximum, kItemUnitMaximum},
                {kItemValueLabel, kItemValue, kItemUnitValue},
                {kItemMinimumLabel, kItemMinimum, kItemUnitMinimum}};
    int row = 0;
    for (const auto& [label, edit, unit] : rows) {
        AddLabel(label, QString(), row, 0);
        // Only the value can be typed; the two limits are there to be read.
        AddEdit(edit, row, 1)->setReadOnly(edit != kItemValue);
        AddLabel(unit, QString(), row, 2);
        ++row;
    }
    AddLabel(kItemFactorLabel, QString(), row, 0);
    // The step count stays hidden from the operator, though ShowValues keeps its text current.
    AddEdit(kItemSteps, row, 1)->hide();
    AddButton(IDOK, QStringLiteral("OK"), row + 1, 1);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), row + 1, 2);
    // textEdited reports typing only, so the texts ShowValues writes never start a calculation.
    // The first keystroke turns OK into "Calculate"; later ones find the flag set and change
    // nothing.
    connect(static_cast<QLineEdit*>(Item(kItemValue)), &QLineEdit::textEdited, this, [this] {
        if (m_calculating)
            return;
        m_calculating = true;
        static_cast<QPushButton*>(Item(IDOK))->setText(QStringLiteral("Calculate"));
    });
}

double DlgPanelSelectivity::Hundredths(double value) {
    // For example, 1.236 becomes 124.1, is cut to 124 and gives 1.24.
    return std::trunc(value * 100 + 0.5) * 0.01;
}

void DlgPanelSelectivity::OnInitDialog() {
    SetItemText(kItemMaximumLabel, QStringLiteral("Maximum Value:"));
    SetItemText(kItemValueLabel, QStringLiteral("Enter a value:"));
    SetItemText(kItemMinimumLabel, QStringLiteral("Minimum Value:"));
    SetItemText(kItemFactorLabel, QStringLiteral("Factor:"));
    for (const UINT unit : {kItemUnitMaximum, kItemUnitValue, kItemUnitMinimum})
        SetItemText(unit, ToQString(m_unit) + QStringLiteral(" per turn"));
    // The limits arrive as steps and are shown as values: 40 steps at a factor of 0.25 read 10.00.
    m_maximumValue = Hundredths(m_maximumSteps * m_factor);
    m_minimumValue = Hundredths(m_minimumSteps * m_factor);
    m_value = Hundredths(m_steps * m_factor);
    ShowValues();
}

void DlgPanelSelectivity::ShowValues() {
    const QSignalBlocker quiet(Item(kItemValue));
    SetItemText(kItemMaximum, Number(m_maximumValue));
    SetItemText(kItemMinimum, Number(m_minimumValue));
    SetItemText(kItemValue, Number(m_value));
    SetItemText(kItemSteps, QString::number(m_steps));
}

// Works in two stages. After typing, the button only calculates and the dialog stays open; the
// next press closes it, unless the operator has typed again. A value that cannot be read leaves
// the flag and the steps as they were.
void DlgPanelSelectivity::OnOK() {
    if (!m_calculating) {
        done(IDOK);
        return;
    }
    double value = 0.0;
    if (!ExchangeDouble(kItemValue, 0.0, kValueMaximum, value))
        return;
    // Rounds to the nearest whole step before the limits apply. With a factor of 0.25, a typed 1.1
    // gives 4.4, then 4.9 with the half added, so 4 steps.
    long steps = long(std::trunc(value / m_factor + 0.5));
    if (steps < m_minimumSteps)
        steps = m_minimumSteps;
    if (steps > m_maximumSteps)
        steps = m_maximumSteps;
    m_steps = steps;
    // Derived from the steps and not from the typed text, so the operator sees the value that will
    // really apply: 1.00 after typing 1.1 at a factor of 0.25.
    m_value = Hundredths(steps * m_factor);
    ShowValues();
    m_calculating = false;
    static_cast<QPushButton*>(Item(IDOK))->setText(QStringLiteral("OK"));
}

CDlgSetValues::CDlgSetValues(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Set Values"));
    AddLabel(0, QStringLiteral("X - Position :"), 0, 0);
    AddEdit(kItemX, 0, 1);
    AddLabel(kItemUnitX, QString(), 0, 2);
    AddLabel(0, QStringLiteral("Y - Position :"), 1, 0);
    AddEdit(kItemY, 1, 1);
    AddLabel(kItemUnitY, QString(), 1, 2);
    AddButton(IDOK, QStringLiteral("OK"), 2, 1);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 2, 2);
}

void CDlgSetValues::OnInitDialog() {
    // Fifteen significant digits keep nearly all of a double's precision and still show 0.1 as
    // "0.1", without binary rounding digits.
    SetItemText(kItemX, QString::number(m_x, 'g', 15));
    SetItemText(kItemY, QString::number(m_y, 'g', 15));
    SetItemText(kItemUnitX, ToQString(m_unit));
    SetItemText(kItemUnitY, ToQString(m_unit));
}

void CDlgSetValues::OnOK() {
    double x = 0.0, y = 0.0;
    const double anything = std::numeric_limits<double>::max();
    // Both edits are read into locals first, so an unreadable y does not leave a new x beside the
    // old y. The bounds admit every finite double.
    if (!ExchangeDouble(kItemX, -anything, anything, x) || !ExchangeDouble(kItemY, -anything, anything, y))
        return;
    m_x = x;
    m_y = y;
    done(IDOK);
}

CDlgSelectASlice::CDlgSelectASlice(QWidget* parent)
    : CDialogWindow(kId, parent), m_slider(new QSlider(this)) {
    setWindowTitle(QStringLiteral("Select a slice"));
    m_slider->setOrientation(Qt::Horizontal);
    SetDlgCtrlID(*m_slider, kItemSlider);
    Grid().addWidget(m_slider, 0, 0, 1, 3);
    AddLabel(0, QStringLiteral("1"), 1, 0);
    AddLabel(kItemCount, QString(), 1, 2)->setAlignment(Qt::AlignRight);
    AddEdit(kItemNumber, 2, 0);
    connect(AddButton(kItemApply, QStringLiteral("Apply"), 2, 1), &QPushButton::clicked, this,
            [this] { Guarded([this] { OnApply(); }); });
    AddButton(IDOK, QStringLiteral("Close"), 2, 2);
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int position) { Guarded([this, position] { OnSliderMoved(position); }); });
}

// Slices count from zero inside and from one on screen: with 20 slices the slider runs from 0 to
// 19 and the edit shows 1 to 20.
void CDlgSelectASlice::OnInitDialog() {
    SetItemText(kItemNumber, QString::number(m_currentSlice + 1));
    SetItemText(kItemCount, QString::number(m_sliceCount).left(10));
    {
        // The slider is already connected, so without the blocker setting it up would execute the
        // slice command before the operator has chosen anything.
        const QSignalBlocker quiet(m_slider);
        // An empty image gives the range 0 to 0 instead of an upper end of -1.
        m_slider->setRange(0, std::max(m_sliceCount - 1, 0));
        m_slider->setValue(m_currentSlice);
    }
    // The size must be settled before the frame is measured, or the dialog would be centred by an
    // outdated width and height.
    adjustSize();
    const QRect frame = frameGeometry();
    move(m_centreX - frame.width() / 2, m_centreY - frame.height() / 2);
}

void CDlgSelectASlice::OnSliderMoved(int position) {
    SetItemText(kItemNumber, QString::number(position + 1));
    UpdateGUI();
    GoToSlice(position);
}

void CDlgSelectASlice::OnApply() {
    long number = 0;
    // The bounds here are wider than the slice range on purpose of the check below: with 20
    // slices, 0 and 21 are read successfully and then refused there. The GUI update follows even a
    // failed reading.
    const bool read = ExchangeInteger(kItemNumber, 0, kNumberMaximum, number);
    UpdateGUI();
    if (!read)
        return;
    if (number < 1 || number > m_sliceCount) {
        // The number shown before, which the slider keeps.
        SetItemText(kItemNumber, QString::number(m_slider->value() + 1));
        ShowMessageBox(L"Value out of range.", nullptr, kHighlightedWarning);
        return;
    }
    {
        // Without the blocker the slider would call OnSliderMoved and the command would run twice.
        // The direct call below also applies a slice at which the slider already stands, when no
        // change would be signalled.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(int(number) - 1);
    }
    GoToSlice(int(number) - 1);
}

void CDlgSelectASlice::GoToSlice(int slice) {
    CCommandLogic::GetInstance()->ExecuteAndRelease(new CCmdSelectASlice(slice));
    // The strips are refreshed after the command, and only if a surface exists.
    if (CDescriptorSurface* surface = CDescriptorSurface::Get())
        surface->RefreshViewerStrips();
}
