/*
 * Lets the operator type a digital position, a world value with its metric prefix and a slot
 * count, and hands them to the opener through the class's members. OnInitDialog copies the members
 * into the items, and OnOK copies them back only when all three numbers could be read. The unit
 * factor goes its own way: it is stored at the moment another prefix is chosen.
 */
#include "dialogs/DlgCalibrationPoints.h"

#include "foundation/gui/ControlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <limits>

CDlgCalibrationPoints::CDlgCalibrationPoints(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Edit Calibration Point"));
    QGridLayout& grid = Grid();
    // Each group box frames the items of its rows.
    grid.addWidget(new QGroupBox(QStringLiteral("Digital Position"), this), 0, 0, 2, 3);
    AddLabel(0, QStringLiteral("Value"), 1, 0);
    AddEdit(kItemDigital, 1, 1);
    grid.addWidget(new QGroupBox(QStringLiteral("World Position"), this), 2, 0, 2, 3);
    AddLabel(0, QStringLiteral("Value"), 3, 0);
    AddEdit(kItemWorld, 3, 1);
    m_unit = new QComboBox(this);
    SetDlgCtrlID(*m_unit, kItemUnit);
    m_unit->addItems({QStringLiteral("nano"), QStringLiteral("micro"), QStringLiteral("milli"),
                      QStringLiteral("1"), QStringLiteral("k"), QStringLiteral("M")});
    grid.addWidget(m_unit, 3, 2);
    grid.addWidget(new QGroupBox(QStringLiteral("Calculated Positions"), this), 4, 0, 3, 3);
    m_calculateBox = new QCheckBox(QStringLiteral("eneble calculate positions"), this);
    SetDlgCtrlID(*m_calculateBox, kItemCalculate);
    grid.addWidget(m_calculateBox, 5, 0, 1, 3);
    AddLabel(0, QStringLiteral("Slots"), 6, 0);
    AddEdit(kItemSlots, 6, 1);
    AddButton(IDOK, QStringLiteral("OK"), 7, 1);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 7, 2);
}

float CDlgCalibrationPoints::UnitFactor(int index) {
    float factor = 1.0F;
    for (int i = 0; i < index; ++i)
        factor *= 1000.0F;
    return factor * 1e-9F;
}

void CDlgCalibrationPoints::OnInitDialog() {
    SetItemText(kItemDigital, QString::number(m_digital));
    // Nine significant digits are enough to bring any float back unchanged when OnOK reads the
    // text again.
    SetItemText(kItemWorld, QString::number(double(m_worldValue), 'g', 9));
    SetItemText(kItemSlots, QString::number(m_slotCount));
    m_calculateBox->setChecked(m_calculate);
    // The first choice keeps the factor as it is; a later one sets it.
    m_unit->disconnect(this);
    // Set while nothing is connected, so this preselection of "1" does not write m_unitFactor, not
    // even when the dialog is run again.
    m_unit->setCurrentIndex(3);
    connect(m_unit, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_unitFactor = UnitFactor(index); });
    // Both items are only disabled for later points; OnOK still reads them, so the slot text must
    // be a number for those points too.
    Item(kItemSlots)->setEnabled(m_firstPoint);
    m_calculateBox->setEnabled(m_firstPoint);
}

void CDlgCalibrationPoints::OnOK() {
    constexpr long kLowest = std::numeric_limits<LONG>::min(), kHighest = std::numeric_limits<LONG>::max();
    // The range of a float, so that the narrowing to m_worldValue below cannot overflow.
    constexpr double kLargest = std::numeric_limits<float>::max();
    long digital = 0;
    long slotCount = 0;
    double world = 0.0;
    if (!ExchangeInteger(kItemDigital, kLowest, kHighest, digital) ||
        !ExchangeDouble(kItemWorld, -kLargest, kLargest, world) ||
        !ExchangeInteger(kItemSlots, kLowest, kHighest, slotCount))
        return;
    // Reached only after all three exchanges succeeded; a failed one leaves the dialog open and
    // every member as it was.
    m_digital = LONG(digital);
    m_worldValue = float(world);
    m_slotCount = LONG(slotCount);
    m_calculate = m_calculateBox->isChecked();
    done(IDOK);
}
