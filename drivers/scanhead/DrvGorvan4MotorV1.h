#pragma once
// The driver of one motorised changer or slider on a Gorvan4 controller: the controller addresses it
// by its function code, and the driver keeps the raw position of every slot in a table of its own,
// read from the controller's flash block at start-up.

#include "devices/logical/DrvDeviceInfo.h"
#include "devices/logical/DrvLinearDevice.h"
#include "drivers/scanhead/DrvGorvan4Stepping.h"

class CDrvGorvan4MotorV1
    : public TGorvan4Stepping<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4MotorV1>>,
      public IDrvLinearDevice,
      public IDrvDeviceInfo {
    DECLARE_SERIAL(CDrvGorvan4MotorV1)
public:
    static constexpr LONG kStateBase = 93;

    CDrvGorvan4MotorV1();

    // Stores the type and loads its ranges, then renames the driver.
    void SetDeviceType(LONG type);
    LONG GetDeviceType() const { return m_deviceType; }
    LONG GetDetectionChannel() const;
    const CCalibrationPointArray& GetSlotTable() const { return m_slots; }

    // IDrvLinearDevice: slots.
    LONG GetDevMin() override { return m_positionMin; }
    LONG GetDevMax() override { return m_positionMax; }
    // 0x20009001 for a slot outside the range or without a raw position in the table.
    void MoveTo(LONG slot) override;
    LONG GetPosition() override;
    double GetPhysicalMin() override { return 0.0; }
    double GetPhysicalMax() override { return 0.0; }
    CString GetUnit() override { return L"Position"; }
    CString GetLaserNames() override;
    bool IsReady(LONG timeout) override;

    // IDrvDeviceInfo.
    LONG GetDeviceKind() override;

    // ICalibrationGorvan4MotorDevice.
    LONG GetCalPosDevMin() override { return m_calPosDevMin; }
    LONG GetCalPosDevMax() override { return m_calPosDevMax; }
    void SetMotorPosition(LONG raw) override;
    // The raw position last sent.
    LONG GetMotorPosition() override { return m_currentRaw; }
    LONG GetNumberOfSlots() override { return m_positionMax + 1; }
    LONG GetCalibrationKind() override { return 1; }
    // Empties the array, then fills it from the flash block; without a block it stays empty and a
    // warning names the device.
    void LoadCalibrationPoints(CCalibrationPointArray& points) override;

    // Loads the slot table and starts the motor.
    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override;
    // Version 1; version 0 held the Korvath motor's fields.
    void Serialize(CArchive& archive) override;

    HRESULT get_DeviceType(LONG* value) override { return GetAutomationValue(value, m_deviceType); }
    HRESULT put_DeviceType(LONG value) override;
    HRESULT get_DeviceType_Choices(VARIANT* choices) override;
    HRESULT get_PositionMin(LONG* value) override { return GetAutomationValue(value, m_positionMin); }
    HRESULT put_PositionMin(LONG value) override { return PutAutomationValue(m_positionMin, value); }
    HRESULT get_PositionMax(LONG* value) override { return GetAutomationValue(value, m_positionMax); }
    HRESULT put_PositionMax(LONG value) override { return PutAutomationValue(m_positionMax, value); }
    // Leaves the output as the caller passed it.
    HRESULT get_MotorState(BSTR*) override { return S_OK; }
    HRESULT get_CalPosDevMin(LONG* value) override { return GetAutomationValue(value, m_calPosDevMin); }
    HRESULT put_CalPosDevMin(LONG value) override { return PutAutomationValue(m_calPosDevMin, value); }
    HRESULT get_CalPosDevMax(LONG* value) override { return GetAutomationValue(value, m_calPosDevMax); }
    HRESULT put_CalPosDevMax(LONG value) override { return PutAutomationValue(m_calPosDevMax, value); }

private:
    LONG m_deviceNumber = -1;
    LONG m_positionMin = -1;
    LONG m_positionMax = -1;
    LONG m_calPosDevMin = -1;
    LONG m_calPosDevMax = -1;
    LONG m_deviceType = -1;
    LONG m_currentSlot = -1;
    LONG m_currentRaw = 0;
    CCalibrationPointArray m_slots;
};
