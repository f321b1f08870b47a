#pragma once
// The gain page of the galvanometer calibration: for every scan speed the gain scaling factor of the
// x, y and z galvanometers. The engineer selects a speed, scans a grid (or, for z, a cover glass in
// an xz section) while the page holds the scan settings, enters the grid count or measures the glass,
// and the page sends the corrected factor at once; "Save" writes every speed's factors and makes the
// controller keep them, "No" sends back what the page read at its opening.

#include "devices/logical/DiscreteSpeed.h"
#include "proppages/GainCalibrationTable.h"

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

class CDrvHadrel2Controller;
class CDrvHadrel2GalvoV2;
class CScanCtrlUnit;
class QComboBox;
class QTableWidget;

class CPropPageCalGalvoGain : public QWidget {
public:
    static constexpr UINT kTemplateId = 835;
    static constexpr UINT kItemStartScan = 1451, kItemAutoSave = 1287, kItemSpeeds = 1453,
                          kItemOldValues = 103, kItemScanMode = 1527, kItemGridSize = 1528,
                          kItemMagnification = 1520, kItemNominal = 1295, kItemActualX = 1296,
                          kItemActualY = 1297, kItemSetX = 1523, kItemSetY = 1524, kItemFactorX = 1521,
                          kItemFactorY = 1522, kItemGlass = 1530, kItemAuto = 1531, kItemMeasured = 1298,
                          kItemSetZ = 1525, kItemFactorZ = 1526;
    static constexpr LONG kFullGain = 4095;

    explicit CPropPageCalGalvoGain(QWidget* parent = nullptr);
    ~CPropPageCalGalvoGain() override;

    void SetController(CDrvHadrel2Controller* controller) { m_controller = controller; }

    // False when the x or the y galvanometer is missing: the sheet then closes.
    bool OnInitDialog();
    void OnOK();
    void OnCancel();
    bool OnKillActive();

    void OnStartScan();
    // The row clicked; one outside the speeds is a click on empty space.
    void OnListClick(int row);
    void OnGetOldValues();
    void OnKillFocusMagnification();
    void OnSetX() { SetFactor(0); }
    void OnSetY() { SetFactor(1); }
    void OnSetZ();
    void OnAutoMeasure();
    // A measured glass thickness in metres: kept in µm when it lies from 10 to 130 µm, else refused.
    void SetMeasuredDistance(double metres);

    // What the page holds, for its owner's checks.
    const GainCalibrationTable* GetWorkingTable(int axis) const { return m_working[size_t(axis)].get(); }
    LONG GetSpeedCount() const { return m_speedCount; }
    bool IsCalibrationRead() const { return m_calibrationRead; }

private:
    struct SAxisItems {
        UINT factor, actual, set;
    };

    void ReadCalibration();
    void ApplyRowEdits(LONG speed);
    void RestoreCalibration();
    void FillList();
    void SetFactor(int axis);
    // The new factor goes to the galvanometer as the selected speed's record; false when refused.
    bool SendFactor(int axis, LONG factor, const wchar_t* refusal);
    void SetListCell(int row, int column, LONG value);
    void LeaveCalibrationMode();
    // Members to the items, or (save) items to the members; false when a value is refused.
    bool UpdateData(bool save);
    LONG& Factor(int axis) { return m_factors[size_t(axis)]; }
    int ScanMode() const;
    bool HasZ() const { return m_galvos[2] != nullptr; }
    void Enable(std::initializer_list<UINT> items, bool on);

    CDrvHadrel2Controller* m_controller = nullptr;
    QComboBox* m_scanMode = nullptr;
    QTableWidget* m_list = nullptr;
    LONG m_magnification = 40;
    double m_nominal = 0.0;
    double m_actualX = 0.0;
    std::array<LONG, 3> m_factors{};
    double m_actualY = 0.0;
    bool m_autoSave = false;
    double m_measured = 0.0;
    double m_glass = 108.0;
    double m_gridSize = 10.0;
    std::array<CDrvHadrel2GalvoV2*, 3> m_galvos{};
    CScanCtrlUnit* m_scanCtrl = nullptr;
    CDiscreteSpeedArray m_speeds;
    std::vector<LONG> m_maxGain;
    LONG m_selected = 0;
    LONG m_previous = -1;
    int m_axisCount = 2;
    LONG m_speedCount = 0;
    // The speeds whose records were read; what was never read is never sent.
    LONG m_readCount = 0;
    bool m_calibrationRead = false;
    bool m_modified = false;
    bool m_leaveCalibrationMode = true;
    std::array<std::unique_ptr<GainCalibrationTable>, 3> m_working, m_copies, m_opening;
};
