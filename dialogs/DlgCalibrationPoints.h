#pragma once
// Edits one calibration point: the digital position and the world position that belongs to it, the
// latter as a number with a metric prefix. For the first point of a changer it also offers to
// calculate the positions of all slots. The opener sets the values before it runs the dialog and reads
// them after OK (world position = unit factor x world value).

#include "dialogs/DialogWindow.h"

class QCheckBox;
class QComboBox;

class CDlgCalibrationPoints : public CDialogWindow {
public:
    static constexpr UINT kId = 641;
    static constexpr UINT kItemDigital = 1290, kItemWorld = 1291, kItemSlots = 1292, kItemCalculate = 1210,
                          kItemUnit = 1351;

    explicit CDlgCalibrationPoints(QWidget* parent = nullptr);

    void SetDigital(LONG digital) { m_digital = digital; }
    LONG GetDigital() const { return m_digital; }
    void SetWorldValue(float value) { m_worldValue = value; }
    float GetWorldValue() const { return m_worldValue; }
    float GetUnitFactor() const { return m_unitFactor; }
    void SetFirstPoint(bool first) { m_firstPoint = first; }
    void SetSlotCount(LONG count) { m_slotCount = count; }
    LONG GetSlotCount() const { return m_slotCount; }
    bool GetCalculate() const { return m_calculate; }

    // 1000 to the index times 1e-9 in single precision: "nano" 1e-9 up to "M" 1e6; "nano" also for no
    // choice (index -1).
    static float UnitFactor(int index);

private:
    void OnInitDialog() override;
    void OnOK() override;

    QComboBox* m_unit = nullptr;
    QCheckBox* m_calculateBox = nullptr;
    LONG m_digital = 0;
    float m_worldValue = 0.0F;
    float m_unitFactor = 1.0F;
    LONG m_slotCount = 0;
    bool m_calculate = true;
    bool m_firstPoint = false;
};
