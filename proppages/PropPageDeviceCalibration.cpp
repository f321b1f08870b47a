/*
 * Lets the user pick a motor device, move it with a slider and edit the calibration points it
 * holds. Code that needs the chosen device gets it from Chosen(), which can be null.
 * LoadCalibration() brings range and points from the device into the widgets, and SetPoint()
 * writes one point to the list and the device together. m_position, m_selected and
 * m_deviceInitialised carry the state from one handler to the next. showEvent() runs
 * OnInitDialog() once, until SetBoard() makes it due again.
 */
#include "proppages/PropPageDeviceCalibration.h"

#include "dialogs/DialogWindow.h"
#include "dialogs/DlgCalibrationPoints.h"
#include "dialogs/ServiceWindowParts.h"
#include "drivers/peripherals/DrvMicroControllerDevice.h"
#include "drivers/transport/DrvMicroControllerV2.h"
#include "foundation/gui/ControlId.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Marks a row without a point; OnSelectionChanged() and OnClearPoint() recognise such a row by
// this text in the digital column.
const QString kEmptyCell = QStringLiteral("---");

} // namespace

QColor DeviceStateColour(bool initialised) {
    return initialised ? QColor(16, 188, 60) : QColor(252, 67, 95);
}

CPropPageDeviceCalibration::CPropPageDeviceCalibration(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Device Cal"));
    auto* grid = new QGridLayout(this);
    const auto button = [this, grid](UINT id, const QString& text, int row, int column,
                                     void (CPropPageDeviceCalibration::*handler)()) {
        auto* pushButton = new QPushButton(text, this);
        SetDlgCtrlID(*pushButton, id);
        connect(pushButton, &QPushButton::clicked, this,
                [this, handler] { CDialogWindow::Guarded([this, handler] { (this->*handler)(); }); });
        grid->addWidget(pushButton, row, column);
    };
    const auto readOnlyEdit = [this, grid](UINT id, int row, int column, int span) {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        SetDlgCtrlID(*edit, id);
        grid->addWidget(edit, row, column, 1, span);
        return edit;
    };
    // The frame and the controls in its cells are siblings, and Qt stacks later siblings on top. A
    // frame created after its controls would cover them and take their mouse clicks.
    grid->addWidget(new QGroupBox(QStringLiteral("Choose Device"), this), 0, 0, 3, 4);
    m_device = new QComboBox(this);
    SetDlgCtrlID(*m_device, kItemDevice);
    // Qt sends activated for a user's choice only, not for setCurrentIndex(), so OnInitDialog()
    // can fill the box without loading the device twice.
    connect(m_device, &QComboBox::activated, this,
            [this] { CDialogWindow::Guarded([this] { OnSelectDevice(); }); });
    grid->addWidget(m_device, 1, 0, 1, 2);
    button(kItemInitCurrent, QStringLiteral("Init current"), 1, 2,
           &CPropPageDeviceCalibration::OnInitCurrent);
    button(kItemInitAll, QStringLiteral("Init all"), 1, 3, &CPropPageDeviceCalibration::OnInitAll);
    m_lamp = new CStateLamp(this);
    SetDlgCtrlID(*m_lamp, kItemLamp);
    grid->addWidget(m_lamp, 2, 3, Qt::AlignCenter);

    grid->addWidget(new QGroupBox(QStringLiteral("Find Calibration Position"), this), 3, 0, 3, 4);
    m_minEdit = readOnlyEdit(kItemPositionMin, 4, 0, 1);
    // The first callback only stores and shows the position. The second moves the device and uses
    // m_position, not its own argument, so the position must have been stored by then.
    m_slider = new CMotorSlider(
        this,
        [this](int position) {
            m_position = position;
            ShowMembers();
        },
        [this](int) { CDialogWindow::Guarded([this] { OnSliderEnded(); }); });
    SetDlgCtrlID(*m_slider, kItemSlider);
    grid->addWidget(m_slider, 4, 1, 1, 2);
    m_maxEdit = readOnlyEdit(kItemPositionMax, 4, 3, 1);
    m_positionEdit = readOnlyEdit(kItemPosition, 5, 1, 2);

    grid->addWidget(new QGroupBox(QStringLiteral("Scrollbar Increment"), this), 6, 0, 2, 4);
    m_increment = new QSpinBox(this);
    SetDlgCtrlID(*m_increment, kItemIncrement);
    m_increment->setRange(1, 500);
    connect(m_increment, &QSpinBox::editingFinished, this,
            [this] { m_slider->setSingleStep(m_increment->value()); });
    grid->addWidget(m_increment, 7, 1);

    grid->addWidget(new QGroupBox(QStringLiteral("Set Calibration points"), this), 8, 0, 4, 4);
    m_list = new CCalibrationPointList(this);
    SetDlgCtrlID(*m_list, kItemList);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    grid->addWidget(m_list, 9, 0, 3, 3);
    button(kItemSet, QStringLiteral("Set"), 9, 3, &CPropPageDeviceCalibration::OnSetPoint);
    button(kItemClear, QStringLiteral("Clear"), 10, 3, &CPropPageDeviceCalibration::OnClearPoint);
    button(kItemGoto, QStringLiteral("Goto"), 11, 3, &CPropPageDeviceCalibration::OnGotoPoint);

    grid->addWidget(new QGroupBox(QStringLiteral("Save Date"), this), 12, 0, 2, 4);
    button(kItemSaveToFlash, QStringLiteral("Save to FLASH"), 13, 1,
           &CPropPageDeviceCalibration::OnSaveToFlash);
}

void CPropPageDeviceCalibration::SetBoard(CDevice* board) {
    m_board = board;
    // The devices handed in with the board are read when the page is shown next.
    m_opened = false;
    // A page that is already visible gets no show event from this call, so it is read again here.
    if (isVisible())
        OnInitDialog();
}

// Show events also arrive when a minimised window is restored; m_opened keeps them from reading
// the board again and dropping the selection.
void CPropPageDeviceCalibration::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_opened)
        OnInitDialog();
}

void CPropPageDeviceCalibration::OnInitDialog() {
    m_opened = true;
    m_device->clear();
    for (CDevice* device : m_devices)
        m_device->addItem(QString::fromStdWString(device->GetName().Str()));
    // Index -1 leaves the box without a choice, which makes Chosen() return null.
    m_device->setCurrentIndex(m_devices.empty() ? -1 : m_initialDevice);
    m_list->clear();
    // Reset by hand, because OnSetPoint() can leave an index here while no row is selected, and
    // clearing the list then sends no selection signal.
    m_selected = -1;
    CDrvMicroControllerDevice* device = Chosen();
    // Without a device there is nothing to read or to move.
    EnableControls(device != nullptr);
    if (device == nullptr) {
        m_deviceInitialised = false;
        UpdateLamp();
        return;
    }
    CDialogWindow::Guarded([this, device] {
        LoadCalibration(*device);
        m_deviceInitialised = device->IsInitialized();
    });
    UpdateLamp();
}

// Reaches only controls that were given an id, so the frames are left alone. It has to run before
// LoadCalibration(): it turns "Goto" off, and loading may turn it on again through the selection
// of the first row.
void CPropPageDeviceCalibration::EnableControls(bool enabled) {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (GetDlgCtrlID(*child) != 0 && GetDlgCtrlID(*child) != kItemLamp)
            child->setEnabled(enabled);
    // "Goto" waits for a row with a point.
    GetDlgItem(*this, kItemGoto)->setEnabled(false);
}

// The box lists m_devices in order, so its index is also the array index. A device of another
// class gives null through the cast, as does an index beyond an array that has since become
// shorter.
CDrvMicroControllerDevice* CPropPageDeviceCalibration::Chosen() const {
    const int index = m_device->currentIndex();
    if (index < 0 || size_t(index) >= m_devices.size())
        return nullptr;
    return dynamic_cast<CDrvMicroControllerDevice*>(m_devices[size_t(index)]);
}

void CPropPageDeviceCalibration::LoadCalibration(CDrvMicroControllerDevice& device) {
    CBoardWait wait(*this, L"Load calibration data for the current motor device from µC");
    m_list->clear();
    m_selected = -1;
    // An unavailable device is not asked for range or points; the list stays empty.
    if (device.GetDeviceState() == kStateUnavailable)
        return;
    float physicalFirst = 0.0F;
    float physicalLast = 0.0F;
    device.GetPhysicalRange(m_positionMin, m_positionMax, physicalFirst, physicalLast);
    m_position = 0;
    m_increment->setValue(1);
    UpdateSlider();
    m_points.SetSize(0);
    const LONG rows = device.GetCalibrationPoints(m_points);
    // The device can report more rows than it returns points. With 5 rows and 3 points, rows 0 to
    // 2 show points and rows 3 and 4 show "---", ready to be filled with "Set".
    for (int row = 0; row < rows; ++row) {
        m_list->AddRow();
        if (row < m_points.GetSize())
            m_list->SetRow(row, m_points[row].m_lPosition, m_points[row].m_dValue);
        else
            m_list->SetCells(row, kEmptyCell, QString());
    }
    if (rows > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    ShowMembers();
}

void CPropPageDeviceCalibration::UpdateSlider() {
    m_slider->Show(m_positionMin, m_positionMax, m_position, m_increment->value());
}

void CPropPageDeviceCalibration::ShowMembers() {
    m_minEdit->setText(QString::number(m_positionMin));
    m_maxEdit->setText(QString::number(m_positionMax));
    m_positionEdit->setText(QString::number(m_position));
}

void CPropPageDeviceCalibration::UpdateLamp() {
    m_lamp->SetColour(DeviceStateColour(m_deviceInitialised));
}

// On a device that is not initialised the slider changes only the displayed position.
void CPropPageDeviceCalibration::OnSliderEnded() {
    CDrvMicroControllerDevice* device = Chosen();
    if (device != nullptr && device->IsInitialized())
        device->MoveToSteps(m_position);
}

// The whole cell must be a number: "1200" gives 1200 and true, "---" gives 0 and false.
bool CPropPageDeviceCalibration::DigitalOf(int row, LONG& digital) const {
    bool number = false;
    digital = LONG(m_list->Cell(row, CCalibrationPointList::kDigitalColumn).toLong(&number));
    return number;
}

void CPropPageDeviceCalibration::OnSelectionChanged() {
    m_selected = m_list->SelectedRow();
    const bool point =
        m_selected >= 0 &&
        !m_list->Cell(m_selected, CCalibrationPointList::kDigitalColumn).startsWith(kEmptyCell);
    GetDlgItem(*this, kItemGoto)->setEnabled(point);
}

// List row and device slot share one number; both are written here so that they stay in step.
void CPropPageDeviceCalibration::SetPoint(CDrvMicroControllerDevice& device, int row, LONG digital,
                                          double world) {
    m_list->SetRow(row, digital, world);
    CCalibrationPoint point;
    point.m_lPosition = digital;
    point.m_dValue = world;
    device.SetCalibrationPoint(row, point);
}

void CPropPageDeviceCalibration::OnSetPoint() {
    CDrvMicroControllerDevice* device = Chosen();
    const int rows = m_list->topLevelItemCount();
    if (device == nullptr || m_selected < 0 || m_selected >= rows)
        return;
    CDlgCalibrationPoints dialog(this);
    dialog.SetDigital(m_position);
    dialog.SetFirstPoint(m_selected == 0);
    dialog.SetSlotCount(rows);
    if (dialog.DoModal() != IDOK)
        return;
    CBoardWait wait(*this, L"Set calibration point with motor position. Please wait.");
    // The value is scaled before it is stored: 8 with a factor of 0.5 gives 4. The fill below adds
    // 1 per slot to this scaled number.
    float world = dialog.GetUnitFactor() * dialog.GetWorldValue();
    m_position = dialog.GetDigital();
    SetPoint(*device, m_selected, m_position, world);
    // Only row 0 starts a fill, as the loop writes the slots from 1 upwards. The test for a
    // positive count also keeps the division below from dividing by zero.
    if (m_selected == 0 && dialog.GetCalculate() && dialog.GetSlotCount() > 0) {
        const LONG slotCount = dialog.GetSlotCount();
        // One full turn has PositionMax + 1 steps; a position of a full turn or more starts again at 0,
        // so that every calculated position lies within the range the page accepts.
        const LONG turn = m_positionMax + 1;
        // With m_positionMax 399 a turn is 400, and 4 slots give a step of 100. From position 250
        // and world 1, slots 1 to 3 get 350, 50 (450 - 400) and 150 with worlds 2, 3 and 4.
        const LONG step = turn / slotCount;
        for (LONG slot = 1; slot < slotCount; ++slot) {
            m_position += step;
            if (m_position >= turn)
                m_position -= turn;
            world += 1.0F;
            SetPoint(*device, int(slot), m_position, world);
        }
        m_list->clearSelection();
        // Must follow clearSelection(), whose signal runs OnSelectionChanged() and overwrites
        // m_selected. If all rows were filled, the index equals the row count, and the range
        // checks make "Set" and "Clear" do nothing until a row is chosen.
        m_selected = int(slotCount);
    }
    ShowMembers();
}

void CPropPageDeviceCalibration::ClearRow(int row) {
    m_list->SetCells(row, kEmptyCell, QString());
}

// Closes the gap in list and device. With points in rows 0 to 2, clearing row 0 moves row 1 to 0
// and then row 2 to 1, and row 2 ends empty. The ascending order matters: each target has been
// moved on or cleared before it is written.
void CPropPageDeviceCalibration::OnClearPoint() {
    CDrvMicroControllerDevice* device = Chosen();
    const int rows = m_list->topLevelItemCount();
    if (device == nullptr || m_selected < 0 || m_selected >= rows)
        return;
    CBoardWait wait(*this, L"Delete selected calibration point. Please wait");
    device->ClearCalibrationPoint(m_selected);
    ClearRow(m_selected);
    // The later points move up one row each.
    for (int row = m_selected + 1; row < rows; ++row) {
        if (m_list->Cell(row, CCalibrationPointList::kDigitalColumn).contains(kEmptyCell))
            continue;
        LONG digital = 0;
        DigitalOf(row, digital);
        const double world = m_list->Cell(row, CCalibrationPointList::kWorldColumn).toDouble();
        // The target is written before the source is cleared, so an error in between leaves the
        // point stored twice instead of lost.
        SetPoint(*device, row - 1, digital, world);
        ClearRow(row);
        device->ClearCalibrationPoint(row);
    }
    GetDlgItem(*this, kItemGoto)->setEnabled(false);
}

void CPropPageDeviceCalibration::OnGotoPoint() {
    CDrvMicroControllerDevice* device = Chosen();
    LONG digital = 0;
    // DigitalOf() fills digital before the range is tested. With a range of 0 to 399, a point at
    // 400 is not approached.
    if (device == nullptr || m_selected < 0 || !DigitalOf(m_selected, digital) || digital < m_positionMin ||
        digital > m_positionMax)
        return;
    CBoardWait wait(*this, L"Set calibration active calibration point as motor position. Please wait.");
    device->MoveToSteps(digital);
    m_position = digital;
    UpdateSlider();
    ShowMembers();
}

void CPropPageDeviceCalibration::OnSaveToFlash() {
    CDrvMicroControllerDevice* device = Chosen();
    // Without a device the question is not asked, and any answer but OK ends before
    // SaveParameters().
    if (device == nullptr || platform::ShowMessageBox(L"save calibration data to FLASH", L"Save",
                                                      MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    CBoardWait wait(*this, L"Save calibration data from µC RAM to µC FLASH ROM. Please wait.");
    device->SaveParameters();
}

void CPropPageDeviceCalibration::InitialiseChosen() {
    CDrvMicroControllerDevice* device = Chosen();
    if (device == nullptr)
        return;
    device->Initialize();
    m_deviceInitialised = device->IsInitialized();
    if (m_deviceInitialised) {
        m_positionMin = device->GetPositionMin();
        m_positionMax = device->GetPositionMax();
        m_position = device->GetPosition();
        LoadCalibration(*device);
    }
}

void CPropPageDeviceCalibration::OnInitCurrent() {
    {
        // The inner block ends the wait object before lamp and slider are redrawn.
        CBoardWait wait(*this, L"Initialize current device.");
        CDialogWindow::Guarded([this] { InitialiseChosen(); });
    }
    UpdateLamp();
    UpdateSlider();
}

void CPropPageDeviceCalibration::OnInitAll() {
    {
        CBoardWait wait(*this, L"Initialize all devices.");
        CDialogWindow::Guarded([this] {
            // A null board or one of another class fails the cast, and this step is left out.
            if (auto* board = dynamic_cast<CDrvMicroControllerV2*>(m_board))
                board->SendIas();
            // Runs from the last device to the first, so the order in which m_devices is filled
            // matters. The chosen device is then initialised once more by InitialiseChosen(),
            // which also loads its points.
            for (auto device = m_devices.rbegin(); device != m_devices.rend(); ++device)
                (*device)->Initialize();
            InitialiseChosen();
        });
    }
    UpdateLamp();
    UpdateSlider();
}

void CPropPageDeviceCalibration::OnSelectDevice() {
    CDrvMicroControllerDevice* device = Chosen();
    if (device == nullptr)
        return;
    CDialogWindow::Guarded([this, device] {
        // Taken before loading, so that the lamp shows this device's state even if
        // LoadCalibration() fails.
        m_deviceInitialised = device->IsInitialized();
        LoadCalibration(*device);
    });
    UpdateLamp();
}
