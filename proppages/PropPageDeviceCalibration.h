#pragma once
// The page of the micro-controller sheet that calibrates the motors and pinholes of the board: the
// engineer chooses a device, moves it with the slider to a known physical position and stores that
// pairing as a calibration point in the board; a first point can also fill all slots with equally
// spaced points. "Save to FLASH" makes the board keep the points. Each board action shows a wait window
// while it runs; a board error is shown and the page stays usable.

#include "devices/logical/DeviceAccess.h"
#include "drivers/scanhead/core/CalibrationPointArray.h"
#include "platform/wintypes.h"

#include <QColor>
#include <QWidget>

class CCalibrationPointList;
class CDevice;
class CDrvMicroControllerDevice;
class CMotorSlider;
class CStateLamp;
class QComboBox;
class QLineEdit;
class QSpinBox;

class CPropPageDeviceCalibration : public QWidget {
public:
    static constexpr UINT kId = 586;
    static constexpr UINT kItemDevice = 1230, kItemInitCurrent = 1014, kItemInitAll = 1231,
                          kItemPositionMin = 1232, kItemPositionMax = 1233, kItemSlider = 1234,
                          kItemPosition = 1235, kItemIncrement = 1245, kItemList = 1237, kItemSet = 1015,
                          kItemClear = 1016, kItemGoto = 1017, kItemSaveToFlash = 1121, kItemLamp = 1243;
    static constexpr LONG kStateUnavailable = 2;

    explicit CPropPageDeviceCalibration(QWidget* parent = nullptr);

    // The sheet fills it before the page is shown; the page reads it anew when it is shown next.
    CDeviceArray& GetDeviceArray() { return m_devices; }
    void SetBoard(CDevice* board);

    CCalibrationPointList& GetList() const { return *m_list; }
    CMotorSlider& GetSlider() const { return *m_slider; }
    CStateLamp& GetLamp() const { return *m_lamp; }
    LONG GetPositionMin() const { return m_positionMin; }
    LONG GetPositionMax() const { return m_positionMax; }
    LONG GetPosition() const { return m_position; }

    // Rebuilds the device choice and reads the chosen device.
    void OnInitDialog();
    void OnSelectDevice();
    void OnInitCurrent();
    void OnInitAll();
    void OnSetPoint();
    void OnClearPoint();
    void OnGotoPoint();
    void OnSaveToFlash();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The combo box's choice, or null.
    CDrvMicroControllerDevice* Chosen() const;
    void LoadCalibration(CDrvMicroControllerDevice& device);
    void InitialiseChosen();
    void OnSelectionChanged();
    void OnSliderEnded();
    void ShowMembers();
    void UpdateSlider();
    void UpdateLamp();
    void EnableControls(bool enabled);
    // The row's digital cell as a number; false for "---" or an empty cell.
    bool DigitalOf(int row, LONG& digital) const;
    void SetPoint(CDrvMicroControllerDevice& device, int row, LONG digital, double world);
    void ClearRow(int row);

    QComboBox* m_device = nullptr;
    QLineEdit* m_minEdit = nullptr;
    QLineEdit* m_maxEdit = nullptr;
    QLineEdit* m_positionEdit = nullptr;
    QSpinBox* m_increment = nullptr;
    CMotorSlider* m_slider = nullptr;
    CCalibrationPointList* m_list = nullptr;
    CStateLamp* m_lamp = nullptr;
    LONG m_positionMin = 0;
    LONG m_positionMax = 0;
    LONG m_position = 0;
    CCalibrationPointArray m_points;
    int m_selected = -1;
    int m_initialDevice = 0;
    bool m_deviceInitialised = false;
    bool m_opened = false;
    CDeviceArray m_devices;
    CDevice* m_board = nullptr;
};

// The lamp's colour: green for an initialised device, red otherwise.
QColor DeviceStateColour(bool initialised);
