#pragma once
// The modeless service window of one motor that keeps calibration points in its controller: the
// operator moves the motor with a slider, sets and clears points, reads the table from the controller,
// writes it back and stores it permanently ("Save2Flash"). It works on the motor directly; a motor
// error is shown and ends that action, the window stays open.

#include "dialogs/DialogWindow.h"
#include "drivers/scanhead/core/CalibrationPointArray.h"

#include <QColor>

class CCalibrationPointList;
class CMotorSlider;
class CStateLamp;
class ICalibrationMotorDevice;
class QSpinBox;

class CDlgCalHadrel2Motor : public CDialogWindow {
public:
    static constexpr UINT kId = 807;
    static constexpr UINT kItemSave = 1, kItemCancel = 2, kItemPositionMin = 1232, kItemPositionMax = 1233,
                          kItemSlider = 1234, kItemPosition = 1235, kItemIncrement = 1245, kItemList = 1237,
                          kItemSet = 1015, kItemClear = 1016, kItemGoto = 1017, kItemRead = 1014,
                          kItemWrite = 1416, kItemHome = 1018, kItemLamp = 1572;
    static constexpr LONG kStateNotRead = -1;

    // The motor is not owned; without one the window shows the defaults and sends nothing.
    explicit CDlgCalHadrel2Motor(ICalibrationMotorDevice* motor, QWidget* parent = nullptr);

    const CCalibrationPointArray& GetPoints() const { return m_points; }
    LONG GetPosition() const { return m_position; }
    CStateLamp& GetLamp() const { return *m_lamp; }
    CCalibrationPointList& GetList() const { return *m_list; }
    CMotorSlider& GetSlider() const { return *m_slider; }

    void OnReadPoints();
    void OnWritePoints();
    void OnSetPoint();
    void OnClearPoint();
    void OnGotoPoint();
    void OnHome();

private:
    void OnInitDialog() override;
    void OnOK() override;

    void LoadTable();
    void WriteTable();
    void OnSelectionChanged();
    void ShowMembers();
    // False with the standard message when an edit holds no integer.
    bool ReadMembers();
    void UpdateSlider();
    void UpdateLamp();
    void Handle(UINT id, const QString& text, int row, int column, void (CDlgCalHadrel2Motor::*handler)());

    ICalibrationMotorDevice* m_motor;
    CMotorSlider* m_slider = nullptr;
    QSpinBox* m_increment = nullptr;
    CCalibrationPointList* m_list = nullptr;
    CStateLamp* m_lamp = nullptr;
    LONG m_positionMin = 0;
    LONG m_positionMax = 3199;
    LONG m_position = 0;
    CCalibrationPointArray m_points;
    int m_selected = -1;
    LONG m_motorState = kStateNotRead;
};

// The lamp's colour for a motor state: green for 0, yellow while not read, red otherwise.
QColor MotorStateColour(LONG state);
