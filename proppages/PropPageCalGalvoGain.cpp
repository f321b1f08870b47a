/*
 * Calibrates the gain factors of the X, Y and, where present, Z galvo for each discrete scan
 * speed. Opening reads the factors into working tables and keeps an opening set to go back to. The
 * operator picks a speed, scans, and enters a counted or measured size; a Set button scales the
 * factor and sends it to the galvo at once. The working table takes it over only when another row
 * is clicked or OnOK runs. OnOK then burns the tables or restores the opening set, as the operator
 * answers. Handlers exchange fields and members through UpdateData.
 */
#include "proppages/PropPageCalGalvoGain.h"

#include "automation/core/ModelImageViewerFace.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "dialogs/ContinuousScan.h"
#include "dialogs/DialogWindow.h"
#include "drivers/scanhead/DrvHadrel2Controller.h"
#include "drivers/transport/DrvHadrel2GalvoV2.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDAImage.h"
#include "imagetools/processing/core/LayerDistance.h"
#include "platform/UiHooks.h"
#include "proppages/GalvoCalibration.h"
#include "proppages/PropPageBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

using namespace galvo_calibration;

namespace {

const wchar_t* const kSaveFailed = L"Error on saving!";

// Fifteen significant digits hide binary rounding noise: three tenths computed as 3 * 0.1 show as
// 0.3, not as 0.30000000000000004.
QString Number(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace

CPropPageCalGalvoGain::CPropPageCalGalvoGain(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Gain"));
    auto* grid = new QGridLayout(this);
    const auto label = [&](const char* text, int row, int column, int span = 1) {
        grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, column, 1, span);
    };
    const auto edit = [&](UINT id, int row, int column, bool readOnly = false) {
        auto* line = new QLineEdit(this);
        SetDlgCtrlID(*line, id);
        line->setReadOnly(readOnly);
        grid->addWidget(line, row, column);
        return line;
    };
    const auto button = [&](UINT id, const char* text, int row, int column,
                            void (CPropPageCalGalvoGain::*handler)()) {
        auto* push = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(*push, id);
        grid->addWidget(push, row, column);
        connect(push, &QPushButton::clicked, this,
                [this, handler] { CDialogWindow::Guarded([this, handler] { (this->*handler)(); }); });
        return push;
    };

    label("Select speed and start calibration", 0, 0, 2);
    button(kItemStartScan, "Start scan", 1, 0, &CPropPageCalGalvoGain::OnStartScan)->setEnabled(false);
    auto* autoSave = new QCheckBox(QStringLiteral("Enable auto saving"), this);
    SetDlgCtrlID(*autoSave, kItemAutoSave);
    grid->addWidget(autoSave, 1, 1);
    m_list = new QTableWidget(this);
    SetDlgCtrlID(*m_list, kItemSpeeds);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(true);
    grid->addWidget(m_list, 2, 0, 6, 2);
    connect(m_list, &QTableWidget::cellClicked, this,
            [this](int row, int) { CDialogWindow::Guarded([this, row] { OnListClick(row); }); });
    button(kItemOldValues, "Get old cal. values", 8, 0, &CPropPageCalGalvoGain::OnGetOldValues);
    label("Scan Mode:", 8, 1);
    m_scanMode = new QComboBox(this);
    SetDlgCtrlID(*m_scanMode, kItemScanMode);
    m_scanMode->addItems({QStringLiteral("xyz"), QStringLiteral("xzy")});
    // No mode is chosen until OnInitDialog finds a Z galvo; ScanMode() reads the index -1 as 0,
    // which is xyz.
    m_scanMode->setCurrentIndex(-1);
    m_scanMode->setEnabled(false);
    grid->addWidget(m_scanMode, 9, 1);

    label("Calculate nominal scan field size", 0, 2, 2);
    label("Grid size (µm)", 1, 2);
    edit(kItemGridSize, 1, 3);
    label("Objective magnification", 2, 2);
    QLineEdit* magnification = edit(kItemMagnification, 2, 3);
    connect(magnification, &QLineEdit::editingFinished, this,
            [this] { CDialogWindow::Guarded([this] { OnKillFocusMagnification(); }); });
    label(">>   Calculated nominal scan field size (in grids)", 3, 2);
    edit(kItemNominal, 3, 3, true);
    label("Calibrate X Galvo", 4, 2);
    label("Calibrate Y Galvo", 4, 3);
    label("Actual scan field size (in grids)", 5, 2, 2);
    edit(kItemActualX, 6, 2)->setEnabled(false);
    edit(kItemActualY, 6, 3)->setEnabled(false);
    button(kItemSetX, "Set", 7, 2, &CPropPageCalGalvoGain::OnSetX)->setEnabled(false);
    button(kItemSetY, "Set", 7, 3, &CPropPageCalGalvoGain::OnSetY)->setEnabled(false);
    label(">>   Galvo gain scaling factor:", 8, 2, 2);
    edit(kItemFactorX, 9, 2, true);
    edit(kItemFactorY, 9, 3, true);
    label("Calibrate Z Galvo", 10, 2, 2);
    label("Nominal glass thickness (µm)", 11, 2);
    edit(kItemGlass, 11, 3);
    label("Start automatic measurement", 12, 2);
    button(kItemAuto, "Auto", 12, 3, &CPropPageCalGalvoGain::OnAutoMeasure)->setEnabled(false);
    label("Actual measured distance (µm)", 13, 2);
    edit(kItemMeasured, 13, 3)->setEnabled(false);
    button(kItemSetZ, "Set", 14, 2, &CPropPageCalGalvoGain::OnSetZ)->setEnabled(false);
    edit(kItemFactorZ, 14, 3, true);
    // Has to come after all controls are made: UpdateData looks them up by identifier and uses
    // them without a null check.
    UpdateData(false);
}

CPropPageCalGalvoGain::~CPropPageCalGalvoGain() = default;

void CPropPageCalGalvoGain::Enable(std::initializer_list<UINT> items, bool on) {
    for (UINT id : items)
        if (QWidget* item = GetDlgItem(*this, id))
            item->setEnabled(on);
}

// Copies members to fields, or fields to members when save is true. Saving is all or nothing: the
// measured distance is checked first, and a value outside 0 to 200 returns false with no member
// changed. Text that is not a number converts to 0, so an emptied field passes the check and
// stores 0.
bool CPropPageCalGalvoGain::UpdateData(bool save) {
    const auto line = [this](UINT id) { return static_cast<QLineEdit*>(GetDlgItem(*this, id)); };
    auto* autoSave = static_cast<QCheckBox*>(GetDlgItem(*this, kItemAutoSave));
    const std::pair<UINT, double*> doubles[] = {{kItemNominal, &m_nominal},   {kItemActualX, &m_actualX},
                                                {kItemActualY, &m_actualY},   {kItemMeasured, &m_measured},
                                                {kItemGridSize, &m_gridSize}, {kItemGlass, &m_glass}};
    const std::pair<UINT, LONG*> integers[] = {{kItemMagnification, &m_magnification},
                                               {kItemFactorX, &m_factors[0]},
                                               {kItemFactorY, &m_factors[1]},
                                               {kItemFactorZ, &m_factors[2]}};
    if (!save) {
        for (const auto& [id, value] : doubles)
            line(id)->setText(Number(*value));
        for (const auto& [id, value] : integers)
            line(id)->setText(QString::number(*value));
        autoSave->setChecked(m_autoSave);
        return true;
    }
    const double measured = line(kItemMeasured)->text().toDouble();
    if (measured < 0.0 || measured > 200.0) {
        Box(L"Please enter a number between 0 and 200.", MB_ICONEXCLAMATION);
        line(kItemMeasured)->setFocus();
        return false;
    }
    for (const auto& [id, value] : doubles)
        *value = line(id)->text().toDouble();
    for (const auto& [id, value] : integers)
        *value = LONG(line(id)->text().toLong());
    m_autoSave = autoSave->isChecked();
    return true;
}

int CPropPageCalGalvoGain::ScanMode() const {
    return std::max(0, m_scanMode->currentIndex());
}

// Fetches speeds, then galvos, then calibration, because ReadCalibration sizes its tables by
// m_speedCount and calls the galvos. A missing controller, X galvo or Y galvo ends it with false;
// without a Z galvo the page works with two axes.
bool CPropPageCalGalvoGain::OnInitDialog() {
    platform::WaitCursor wait;
    if (m_controller == nullptr) {
        Box(L"No galvo device available ! \nPlease check configuration.", kWarning);
        return false;
    }
    if (continuous_scan::IsRunning()) {
        m_controller->SetCalibrationMode(true);
        continuous_scan::Stop();
    }
    m_scanCtrl = GetScanCtrlUnit();
    if (m_scanCtrl != nullptr)
        m_scanCtrl->GetDiscreteSpeeds(m_speeds);
    m_speedCount = LONG(m_speeds.size());
    // Gains are appended, so m_maxGain has to be empty here for its indices to match those of
    // m_speeds. m_scanCtrl goes unchecked because it is what delivered the speeds.
    for (const CDiscreteSpeed& speed : m_speeds)
        m_maxGain.push_back(m_scanCtrl->GetMaxActuatorGain(GetScanActuator(1), speed.id));
    m_galvos = FindGalvos(*m_controller);
    if (m_galvos[kX] == nullptr || m_galvos[kY] == nullptr) {
        Box(L"No galvo device available ! \nPlease check configuration.", kWarning);
        return false;
    }
    ReadCalibration();
    for (int axis = 0; axis < m_axisCount; ++axis)
        Factor(axis) = m_speedCount > 0 ? m_working[size_t(axis)]->factor[0] : 0;
    if (HasZ()) {
        m_scanMode->setEnabled(true);
        m_scanMode->setCurrentIndex(0);
    }
    FillList();
    UpdateData(false);
    return true;
}

void CPropPageCalGalvoGain::FillList() {
    m_list->clear();
    QStringList columns{QStringLiteral("Speed"), QStringLiteral("Gain Value X"),
                        QStringLiteral("Gain Value Y")};
    if (HasZ())
        columns << QStringLiteral("Gain Value Z");
    m_list->setColumnCount(int(columns.size()));
    m_list->setHorizontalHeaderLabels(columns);
    m_list->setColumnWidth(0, 55);
    for (int column = 1; column < columns.size(); ++column)
        m_list->setColumnWidth(column, 110);
    m_list->setRowCount(m_speedCount);
    for (int row = 0; row < m_speedCount; ++row) {
        auto* speed = new QTableWidgetItem(QString::number(m_speeds[size_t(row)].id));
        speed->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_list->setItem(row, 0, speed);
        // Column 0 holds the speed, so axis 0 (X) goes to column 1 and axis 2 (Z) to column 3.
        for (int axis = 0; axis < m_axisCount; ++axis)
            SetListCell(row, axis + 1, m_working[size_t(axis)]->factor[size_t(row)]);
    }
}

void CPropPageCalGalvoGain::SetListCell(int row, int column, LONG value) {
    auto* item = new QTableWidgetItem(QString::number(value));
    item->setTextAlignment(Qt::AlignCenter);
    m_list->setItem(row, column, item);
}

// Fills the working and opening tables speed by speed and, once complete, the copies that
// OnGetOldValues shows. If a device call throws at the third of five speeds, m_readCount stays 2
// and m_calibrationRead false: ApplyRowEdits and OnOK then send only the first two speeds, and
// RestoreCalibration does nothing.
void CPropPageCalGalvoGain::ReadCalibration() {
    platform::WaitCursor wait;
    m_axisCount = HasZ() ? 3 : 2;
    for (int axis = 0; axis < m_axisCount; ++axis) {
        m_working[size_t(axis)] = std::make_unique<GainCalibrationTable>(m_speedCount);
        m_opening[size_t(axis)] = std::make_unique<GainCalibrationTable>(m_speedCount);
        std::fill(m_working[size_t(axis)]->factor.begin(), m_working[size_t(axis)]->factor.end(), 1);
    }
    m_calibrationRead = false;
    m_readCount = 0;
    CDialogWindow::Guarded([this] {
        for (LONG s = 0; s < m_speedCount; ++s) {
            // The galvo calls take no speed argument, so the speed has to be selected before its
            // values are read; the writing loops in OnOK and RestoreCalibration do the same.
            SelectScanSpeed(m_speeds[size_t(s)].id);
            for (int axis = 0; axis < m_axisCount; ++axis) {
                GainCalibrationTable& table = *m_working[size_t(axis)];
                m_galvos[size_t(axis)]->GetGalvoCalibration(table.factor[size_t(s)], table.value2[size_t(s)],
                                                            table.value3[size_t(s)], table.value4[size_t(s)]);
                // Corrected before the copy into the opening table, so a factor read as 0 is also
                // restored as 1.
                if (table.factor[size_t(s)] < 1) {
                    Box(L"Calibration values are corrupt!", kWarning);
                    table.factor[size_t(s)] = 1;
                }
                GainCalibrationTable& opening = *m_opening[size_t(axis)];
                opening.factor[size_t(s)] = table.factor[size_t(s)];
                opening.value2[size_t(s)] = table.value2[size_t(s)];
                opening.value3[size_t(s)] = table.value3[size_t(s)];
                opening.value4[size_t(s)] = table.value4[size_t(s)];
            }
            m_readCount = s + 1;
        }
        for (int axis = 0; axis < m_axisCount; ++axis)
            m_copies[size_t(axis)] = std::make_unique<GainCalibrationTable>(*m_working[size_t(axis)]);
        m_calibrationRead = true;
    });
}

// The order matters: the page's factors belong to the previous row until ApplyRowEdits has stored
// them, and only then are the new row's loaded. Going from row 2 to row 4 commits to entry 2,
// redraws row 2 and then shows entry 4. m_selected changes early because the nominal size is
// calculated from its maximum gain.
void CPropPageCalGalvoGain::OnListClick(int row) {
    UpdateData(true);
    if (row < 0 || row >= m_speedCount) {
        Enable({kItemStartScan}, false);
        m_scanMode->setEnabled(true);
        UpdateData(false);
        return;
    }
    m_selected = row;
    OnKillFocusMagnification();
    for (int axis = 0; axis < m_axisCount; ++axis)
        m_galvos[size_t(axis)]->SetGain(m_maxGain[size_t(row)]);
    if (m_previous >= 0 && m_previous != m_selected) {
        // The running scan was prepared for the previous speed and its gain, so a row change stops
        // it and drops the sizes entered for it.
        if (continuous_scan::IsRunning()) {
            continuous_scan::Toggle();
            static_cast<QPushButton*>(GetDlgItem(*this, kItemStartScan))
                ->setText(QStringLiteral("Start scan"));
            Enable({kItemSetZ, kItemMeasured, kItemAuto}, false);
            m_actualX = m_actualY = m_measured = 0.0;
        }
        ApplyRowEdits(m_previous);
        for (int axis = 0; axis < m_axisCount; ++axis)
            SetListCell(m_previous, axis + 1, m_working[size_t(axis)]->factor[size_t(m_previous)]);
    }
    for (int axis = 0; axis < m_axisCount; ++axis)
        Factor(axis) = m_working[size_t(axis)]->factor[size_t(m_selected)];
    m_previous = m_selected;
    Enable({kItemStartScan}, true);
    m_scanMode->setEnabled(true);
    UpdateData(false);
}

// Commits the page's factors for one speed to the working tables and the galvos if at least one
// differs. This comparison is how an earlier Set is noticed, since SendFactor changes the page's
// factor but not the table. Speeds whose calibration was not read are left alone.
void CPropPageCalGalvoGain::ApplyRowEdits(LONG speed) {
    if (speed < 0 || speed >= m_readCount)
        return;
    const auto s = size_t(speed);
    bool changed = false;
    for (int axis = 0; axis < m_axisCount; ++axis)
        changed = changed || Factor(axis) != m_working[size_t(axis)]->factor[s];
    if (!changed)
        return;
    // Makes OnOK ask whether to save, and OnCancel restore.
    m_modified = true;
    for (int axis = 0; axis < m_axisCount; ++axis) {
        GainCalibrationTable& table = *m_working[size_t(axis)];
        table.factor[s] = Factor(axis);
        m_galvos[size_t(axis)]->SetGalvoCalibration(table.factor[s], table.value2[s], table.value3[s],
                                                    table.value4[s]);
    }
    // OnStartScan refuses Z calibration for speeds below full gain, so these take over the Z
    // factor of a full-gain speed. If that is 2100, each of them gets 2100 in the list and in the
    // working table; the galvo receives it when OnOK writes the speeds.
    if (HasZ() && m_maxGain[s] == kFullGain) {
        for (LONG j = 0; j < m_speedCount; ++j) {
            if (m_maxGain[size_t(j)] < kFullGain) {
                SetListCell(j, 3, Factor(kZ));
                m_working[kZ]->factor[size_t(j)] = Factor(kZ);
            }
        }
    }
    if (m_autoSave && !m_controller->Burn2())
        Box(kSaveFailed, kWarning);
}

// Works out how many grids the scan field should show: its size in µm divided by magnification,
// grid size and the ratio of full gain to the speed's gain. For 18000 µm, magnification 10 and a
// 10 µm grid this gives 180 at full gain and 90 at half; a stand factor of 1.5 turns 180 into 120.
void CPropPageCalGalvoGain::OnKillFocusMagnification() {
    if (m_selected >= m_speedCount)
        return;
    const double ratio = double(kFullGain) / double(m_maxGain[size_t(m_selected)]);
    UpdateData(true);
    const double length = m_galvos[kX]->GetScanFieldSize(kFullGain) * 1000000.0;
    if (m_magnification > 0) {
        double nominal = length / (double(m_magnification) * m_gridSize * ratio);
        if (CMicroscopeStand* stand = GetMicroscopeStand())
            nominal /= stand->GetMagnificationFactor();
        // Rounds to one decimal by adding a half and truncating: 12.36 becomes 124.1, then 124,
        // then 12.4.
        m_nominal = double(LONG(nominal * 10.0 + 0.5)) * 0.1;
    }
    UpdateData(false);
}

// Checks the factor before touching the device: 100 or less is refused, with a text that needs one
// %d for it. Factor(axis) is set last, so an exception from the galvo leaves the page's old value.
// The working table stays as it is until ApplyRowEdits commits the row.
bool CPropPageCalGalvoGain::SendFactor(int axis, LONG factor, const wchar_t* refusal) {
    const LONG maxGain = m_maxGain[size_t(m_selected)];
    const LONG deviceGain = LONG(double(factor) * (1.0 / 4095.0) * double(maxGain));
    if (factor <= 100 || deviceGain > maxGain * kFullGain) {
        CString text;
        text.Format(refusal, factor);
        Box(text, kWarning);
        return false;
    }
    CDrvHadrel2GalvoV2& galvo = *m_galvos[size_t(axis)];
    galvo.CheckGain(deviceGain);
    const GainCalibrationTable& table = *m_working[size_t(axis)];
    const auto s = size_t(m_selected);
    galvo.SetGalvoCalibration(factor, table.value2[s], table.value3[s], table.value4[s]);
    galvo.SetGain(maxGain);
    Factor(axis) = factor;
    return true;
}

// Scales the X or Y factor by expected over counted grids: 12 expected, 8 counted and a factor of
// 2000 give 3000. A count of zero or less, or a speed whose calibration was not read, changes
// nothing.
void CPropPageCalGalvoGain::SetFactor(int axis) {
    UpdateData(true);
    double& actual = axis == kX ? m_actualX : m_actualY;
    if (actual <= 0.0 || m_selected >= m_readCount)
        return;
    const LONG factor = LONG(m_nominal / actual * double(Factor(axis)));
    if (!SendFactor(
            axis, factor,
            L"Check grid counting and objective magnification!\n\nCalculated gain scaling factor is out of "
            L"range(%d)!"))
        return;
    // Zeroed and shown, so that pressing Set again does nothing; otherwise the same count would
    // scale the corrected factor once more. A refused factor returns earlier and keeps the typed
    // count.
    actual = 0.0;
    UpdateData(false);
}

// The measured value is the numerator here, the reverse of SetFactor: a factor of 2000, a 100 µm
// glass and 80 µm measured give 1600. A zero thickness is turned away before the division.
void CPropPageCalGalvoGain::OnSetZ() {
    UpdateData(true);
    if (m_measured <= 0.0 || !HasZ() || m_selected >= m_readCount || m_glass == 0.0)
        return;
    const LONG factor = LONG(double(Factor(kZ)) / m_glass * m_measured);
    if (!SendFactor(kZ, factor, L"Check measurement!\n\nCalculated gain value is out of range(%d)!"))
        return;
    m_measured = 0.0;
    UpdateData(false);
}

void CPropPageCalGalvoGain::OnStartScan() {
    platform::WaitCursor wait;
    const int mode = ScanMode();
    if (m_selected >= m_speedCount)
        return;
    if (mode == 1 && HasZ() && m_maxGain[size_t(m_selected)] < kFullGain) {
        Box(L"No z-galvo calibration possible for selected speed !", kInformation);
        return;
    }
    if (!CheckViewer()) {
        m_scanMode->setEnabled(true);
        return;
    }
    if (!continuous_scan::CanStart())
        return;
    auto* start = static_cast<QPushButton*>(GetDlgItem(*this, kItemStartScan));
    bool enable = false;
    if (!continuous_scan::IsRunning()) {
        PrepareCalibrationScan(m_speeds[size_t(m_selected)].id, m_maxGain[size_t(m_selected)],
                               mode == 0 ? L"xyz" : L"xzy");
        start->setText(QStringLiteral("Stop scan"));
        m_scanMode->setEnabled(false);
        enable = true;
    } else {
        start->setText(QStringLiteral("Start scan"));
        m_scanMode->setEnabled(HasZ());
    }
    // enable is true only on a start, so the same call locks the controls again on a stop. The xzy
    // mode serves the Z controls, xyz those of X and Y.
    if (mode == 1 && HasZ())
        Enable({kItemAuto, kItemSetZ, kItemMeasured}, enable);
    else
        Enable({kItemSetX, kItemActualX, kItemSetY, kItemActualY}, enable);
    // Comes last because it flips the running state tested above, and a scan has to be prepared
    // before it starts.
    continuous_scan::Toggle();
}

void CPropPageCalGalvoGain::OnAutoMeasure() {
    platform::WaitCursor wait;
    Enable({kItemAuto}, false);
    CModelImageViewerFace* viewer = CPropPageBase::GetActiveImageViewer();
    if (!continuous_scan::IsRunning() || viewer == nullptr)
        return;
    Enable({kItemStartScan, kItemMeasured, kItemSetZ}, false);
    CNDAImage* shown = viewer->GetImage();
    SLayerDistance measurement;
    // With no image or a failed measurement the measured distance keeps its value, and the
    // controls are unlocked all the same.
    if (shown != nullptr && MeasureLayerDistance(shown->AsMultiDimImage(), measurement))
        SetMeasuredDistance(measurement.distance.GetValue());
    Enable({kItemStartScan, kItemAuto, kItemMeasured, kItemSetZ}, true);
}

void CPropPageCalGalvoGain::SetMeasuredDistance(double metres) {
    // In µm with two decimals; the product is rounded first so that 9.99 µm stays 9.99.
    m_measured = std::trunc(std::round(metres * 1e8 * 1000.0) / 1000.0) * 0.01;
    // The limits 10 and 130 themselves are accepted. Anything outside becomes 0, which OnSetZ
    // ignores.
    if (m_measured < 10.0 || m_measured > 130.0) {
        Box(L"Please check scan image in viewer!\n\nFor successful automatic measurement there have to be "
            L"two\n"
            L"visible and highlighted edges in the upper and lower image region!",
            kInformation);
        m_measured = 0.0;
    }
    UpdateData(false);
}

// Shows the factors as they were read, in the list cells only; working tables and galvos stay as
// they are. The copies exist only after a complete read.
void CPropPageCalGalvoGain::OnGetOldValues() {
    for (int axis = 0; axis < m_axisCount; ++axis) {
        if (!m_copies[size_t(axis)])
            return;
        for (LONG row = 0; row < m_speedCount; ++row)
            SetListCell(row, axis + 1, m_copies[size_t(axis)]->factor[size_t(row)]);
    }
}

// OnKillActive clears the flag after its own call, so an OnOK or OnCancel that follows does not
// stop the scan again.
void CPropPageCalGalvoGain::LeaveCalibrationMode() {
    if (!m_leaveCalibrationMode || m_controller == nullptr)
        return;
    m_controller->SetCalibrationMode(false);
    continuous_scan::Stop();
}

void CPropPageCalGalvoGain::OnOK() {
    LeaveCalibrationMode();
    if (!UpdateData(true))
        return;
    // The selected row is still uncommitted, as no row change has stored it, and m_modified below
    // depends on this step.
    ApplyRowEdits(m_selected);
    if (!m_modified)
        return;
    if (Box(L"Do you want to save all gain calibration values?\n\nClick Yes to save, or No to restore old "
            L"values...",
            kAskYesNo) != IDYES) {
        RestoreCalibration();
        return;
    }
    // Writes the unedited speeds too, since Z factors taken over from a full-gain speed are so far
    // only in the working table. Speeds that were not read are left out: their factor is just the
    // initial 1.
    for (LONG s = 0; s < m_readCount; ++s) {
        SelectScanSpeed(m_speeds[size_t(s)].id);
        for (int axis = 0; axis < m_axisCount; ++axis) {
            const GainCalibrationTable& table = *m_working[size_t(axis)];
            m_galvos[size_t(axis)]->SetGalvoCalibration(table.factor[size_t(s)], table.value2[size_t(s)],
                                                        table.value3[size_t(s)], table.value4[size_t(s)]);
        }
    }
    if (m_controller->Burn2())
        Box(L"Successfully saved calibration values!", kInformation);
    else
        Box(kSaveFailed, kWarning);
}

// Needs a complete read, since after a partial one the opening table would have entries that never
// came from the device.
void CPropPageCalGalvoGain::RestoreCalibration() {
    if (!m_calibrationRead)
        return;
    for (LONG s = 0; s < m_readCount; ++s) {
        SelectScanSpeed(m_speeds[size_t(s)].id);
        for (int axis = 0; axis < m_axisCount; ++axis) {
            const GainCalibrationTable& table = *m_opening[size_t(axis)];
            m_galvos[size_t(axis)]->SetGalvoCalibration(table.factor[size_t(s)], table.value2[size_t(s)],
                                                        table.value3[size_t(s)], table.value4[size_t(s)]);
        }
        if (!m_controller->Burn2())
            Box(kSaveFailed, kWarning);
    }
    Box(L"All gain calibration values were restored!", kInformation);
}

// Does not call UpdateData, so text still in the fields is ignored.
void CPropPageCalGalvoGain::OnCancel() {
    LeaveCalibrationMode();
    if (m_modified)
        RestoreCalibration();
}

// Leaves calibration mode even when it then returns false for a measured distance outside 0 to
// 200.
bool CPropPageCalGalvoGain::OnKillActive() {
    LeaveCalibrationMode();
    m_leaveCalibrationMode = false;
    return UpdateData(true);
}
