/*
 * Keeps one calibration table in three places that share an index: the controller's slots,
 * m_points and the rows of the list, so m_selected addresses the same point in each. Reading
 * replaces m_points and the list; Set and Clear change just these two, and the controller gets the
 * changes when the whole table is written, by the write button or in OnOK(). The motor position
 * goes through m_position, which the edits and the slider show. Button handlers and slider moves
 * run under Guarded(), which shows a motor error and ends the action.
 */
#include "dialogs/DlgCalHadrel2Motor.h"

#include "dialogs/DlgCalibrationPoints.h"
#include "dialogs/ServiceWindowParts.h"
#include "drivers/scanhead/core/CalibrationDevices.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

namespace {

const wchar_t* const kSaveQuestion = L"Do you want to permanently save all calibration values?\n\nClick Yes "
                                     L"to save, or No to leave old values...";

} // namespace

QColor MotorStateColour(LONG state) {
    if (state == 0)
        return QColor(16, 188, 60);
    // Tested before the fallback, because kStateNotRead (-1) would otherwise turn the lamp red
    // before a state has been read.
    if (state == CDlgCalHadrel2Motor::kStateNotRead)
        return QColor(252, 252, 0);
    return QColor(252, 67, 95);
}

CDlgCalHadrel2Motor::CDlgCalHadrel2Motor(ICalibrationMotorDevice* motor, QWidget* parent)
    : CDialogWindow(kId, parent), m_motor(motor) {
    setWindowTitle(QStringLiteral("calibration"));
    setModal(false);
    QGridLayout& grid = Grid();
    grid.addWidget(new QGroupBox(QStringLiteral("Find Calibration Position"), this), 0, 0, 4, 4);
    AddEdit(kItemPositionMin, 1, 0);
    // The first callback just follows the slider in m_position and the edits; the second one
    // drives the motor. It needs its own Guarded() because it does not come through Handle().
    m_slider = new CMotorSlider(
        this,
        [this](int position) {
            m_position = position;
            ShowMembers();
        },
        [this](int position) {
            if (m_motor != nullptr)
                Guarded([this, position] { m_motor->SetMotorPosition(position); });
        });
    SetDlgCtrlID(*m_slider, kItemSlider);
    grid.addWidget(m_slider, 1, 1, 1, 2);
    AddEdit(kItemPositionMax, 1, 3);
    AddEdit(kItemPosition, 2, 1, 2);
    m_lamp = new CStateLamp(this);
    SetDlgCtrlID(*m_lamp, kItemLamp);
    grid.addWidget(m_lamp, 2, 3, Qt::AlignCenter);
    Handle(kItemHome, QStringLiteral("home"), 3, 0, &CDlgCalHadrel2Motor::OnHome);

    grid.addWidget(new QGroupBox(QStringLiteral("Scrollbar Increment"), this), 4, 0, 2, 4);
    m_increment = new QSpinBox(this);
    SetDlgCtrlID(*m_increment, kItemIncrement);
    // A new increment takes effect when editing ends, not with each typed digit.
    connect(m_increment, &QSpinBox::editingFinished, this,
            [this] { m_slider->setSingleStep(m_increment->value()); });
    grid.addWidget(m_increment, 5, 1);

    grid.addWidget(new QGroupBox(QStringLiteral("Set Calibration points"), this), 6, 0, 4, 4);
    m_list = new CCalibrationPointList(this);
    SetDlgCtrlID(*m_list, kItemList);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    grid.addWidget(m_list, 7, 0, 3, 3);
    Handle(kItemSet, QStringLiteral("Set"), 7, 3, &CDlgCalHadrel2Motor::OnSetPoint);
    Handle(kItemClear, QStringLiteral("Clear"), 8, 3, &CDlgCalHadrel2Motor::OnClearPoint);
    Handle(kItemGoto, QStringLiteral("Goto"), 9, 3, &CDlgCalHadrel2Motor::OnGotoPoint);
    Handle(kItemRead, QStringLiteral("read cal points"), 10, 0, &CDlgCalHadrel2Motor::OnReadPoints);
    Handle(kItemWrite, QStringLiteral("write cal points"), 10, 1, &CDlgCalHadrel2Motor::OnWritePoints);
    // No handler is connected for these two: their ids 1 and 2 are those of IDOK and IDCANCEL, and
    // the storing happens in OnOK().
    AddButton(kItemSave, QStringLiteral("Save2Flash"), 11, 2);
    AddButton(kItemCancel, QStringLiteral("Cancel"), 11, 3);
}

// Connects a button to a member function under Guarded(), so the handlers can let motor errors
// pass through. A direct call of a public handler such as OnReadPoints() has no such guard.
void CDlgCalHadrel2Motor::Handle(UINT id, const QString& text, int row, int column,
                                 void (CDlgCalHadrel2Motor::*handler)()) {
    QPushButton* button = AddButton(id, text, row, column);
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
}

void CDlgCalHadrel2Motor::OnInitDialog() {
    for (UINT id : {kItemGoto, kItemClear, kItemSet})
        Item(id)->setEnabled(false);
    // A failure is shown and the window opens with what was read until then.
    Guarded([this] {
        // The order decides what a failure leaves behind: if reading the table fails, the limits
        // stay 0 to 3199 and the state stays kStateNotRead, so the lamp is yellow.
        LoadTable();
        if (m_motor == nullptr)
            return;
        // Limits and position are asked of an initialized motor only; the state is asked in either
        // case, so the lamp can show why the rest is missing.
        if (m_motor->IsInitialized()) {
            m_positionMin = m_motor->GetCalPosDevMin();
            m_positionMax = m_motor->GetCalPosDevMax();
            m_position = m_motor->GetMotorPosition();
        }
        m_motorState = m_motor->GetMotorState();
    });
    UpdateLamp();
    ShowMembers();
    UpdateSlider();
}

// Empties both copies first and then adds a point and its row together, after the controller has
// answered. A failure at slot 3 therefore leaves slots 0 to 2 in both, still with matching
// indices. Without a motor the table ends up empty.
void CDlgCalHadrel2Motor::LoadTable() {
    m_list->clear();
    m_points.SetSize(0);
    const LONG count = m_motor != nullptr ? m_motor->GetNumberOfSlots() : 0;
    for (LONG slot = 0; slot < count; ++slot) {
        CCalibrationPoint point;
        m_motor->GetCalibrationPoint(slot, point.m_lPosition, point.m_dValue);
        m_points.Add(point);
        m_list->AddRow();
        m_list->SetRow(int(slot), point.m_lPosition, point.m_dValue);
    }
}

void CDlgCalHadrel2Motor::OnReadPoints() {
    LoadTable();
}

// Sends every slot, cleared ones included, which go out as position -1 with their old value. The
// callers must have checked m_motor. An error midway leaves the earlier slots already written.
void CDlgCalHadrel2Motor::WriteTable() {
    for (LONG slot = 0; slot < m_points.GetSize(); ++slot)
        m_motor->SetCalibrationPoint(slot, m_points[slot].m_lPosition, m_points[slot].m_dValue);
}

void CDlgCalHadrel2Motor::OnWritePoints() {
    if (m_motor != nullptr)
        WriteTable();
}

void CDlgCalHadrel2Motor::OnSelectionChanged() {
    m_selected = m_list->SelectedRow();
    for (UINT id : {kItemGoto, kItemClear, kItemSet})
        Item(id)->setEnabled(m_selected >= 0);
}

void CDlgCalHadrel2Motor::OnSetPoint() {
    // ReadMembers() takes over a position typed into the edit, so the point is set from what the
    // operator sees; text that is no integer ends the action here.
    if (m_motor == nullptr || m_selected < 0 || !ReadMembers())
        return;
    // The reference is still used after DoModal(), so m_points must not be resized while the
    // dialog is open.
    CCalibrationPoint& point = m_points[m_selected];
    CDlgCalibrationPoints dialog(this);
    dialog.SetDigital(m_position);
    dialog.SetWorldValue(float(point.m_dValue));
    if (m_motor->GetCalibrationKind() == 1) {
        dialog.SetFirstPoint(m_selected == 0);
        dialog.SetSlotCount(m_motor->GetNumberOfSlots());
    }
    if (dialog.DoModal() != IDOK)
        return;
    // The typed value is scaled to the table's unit: 2.5 with a unit factor of 1000 is stored as
    // 2500. The controller does not get it until the table is written.
    point.m_dValue = double(dialog.GetUnitFactor() * dialog.GetWorldValue());
    point.m_lPosition = dialog.GetDigital();
    m_list->SetRow(m_selected, point.m_lPosition, point.m_dValue);
}

void CDlgCalHadrel2Motor::OnClearPoint() {
    if (m_selected < 0)
        return;
    // The world value stays and is written with the cleared point.
    m_points[m_selected].m_lPosition = -1;
    // The cells are blanked but the row stays, so the rows below keep matching their slots.
    m_list->SetCells(m_selected, QString(), QString());
}

void CDlgCalHadrel2Motor::OnGotoPoint() {
    if (m_motor == nullptr || m_selected < 0)
        return;
    const LONG digital = m_points[m_selected].m_lPosition;
    // Also keeps a cleared point from being approached: with a lower limit of 0 its position -1 is
    // out of range.
    if (digital < m_positionMin || digital > m_positionMax)
        return;
    m_position = digital;
    ShowMembers();
    m_motor->SetMotorPosition(digital);
    UpdateSlider();
}

void CDlgCalHadrel2Motor::OnHome() {
    if (m_motor == nullptr)
        return;
    // Guarded separately so that the display below is refreshed after a failed run too; it then
    // shows the last state and position that were read.
    Guarded([this] {
        m_motor->RunHome();
        m_motorState = m_motor->GetMotorState();
        m_position = m_motor->GetMotorPosition();
    });
    UpdateLamp();
    ShowMembers();
    UpdateSlider();
}

void CDlgCalHadrel2Motor::OnOK() {
    if (m_motor != nullptr && platform::ShowMessageBox(kSaveQuestion, platform::ApplicationName(),
                                                       MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // A table that did not reach the controller is not stored: the error is shown and the window
        // stays open. An error of the storing itself leaves the window open as well.
        bool written = false;
        Guarded([this, &written] {
            WriteTable();
            written = true;
        });
        if (!written)
            return;
        if (!m_motor->SaveCalibration()) {
            platform::ShowMessageBox(L"The controller did not store the calibration values.",
                                     platform::ApplicationName(), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    // Reached after a No as well, which closes without storing. An edit that holds no integer
    // keeps the window open.
    if (ReadMembers())
        done(IDOK);
}

void CDlgCalHadrel2Motor::ShowMembers() {
    SetItemText(kItemPositionMin, QString::number(m_positionMin));
    SetItemText(kItemPositionMax, QString::number(m_positionMax));
    SetItemText(kItemPosition, QString::number(m_position));
}

// Reads into locals and assigns once all three are valid, so a bad edit leaves the members
// unchanged. The bounds are those of LONG, so the casts lose nothing.
bool CDlgCalHadrel2Motor::ReadMembers() {
    constexpr long kLowest = std::numeric_limits<LONG>::min(), kHighest = std::numeric_limits<LONG>::max();
    long minimum = 0, maximum = 0, position = 0;
    if (!ExchangeInteger(kItemPositionMin, kLowest, kHighest, minimum) ||
        !ExchangeInteger(kItemPositionMax, kLowest, kHighest, maximum) ||
        !ExchangeInteger(kItemPosition, kLowest, kHighest, position))
        return false;
    m_positionMin = LONG(minimum);
    m_positionMax = LONG(maximum);
    m_position = LONG(position);
    return true;
}

void CDlgCalHadrel2Motor::UpdateSlider() {
    m_slider->Show(m_positionMin, m_positionMax, m_position, m_increment->value());
}

void CDlgCalHadrel2Motor::UpdateLamp() {
    m_lamp->SetColour(MotorStateColour(m_motorState));
}
