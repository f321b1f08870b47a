#pragma once
// A filter wheel, beam-splitter wheel or the UV lens wheel of the scan head, turned by a stepper motor
// on a micro-controller board that addresses its motors by device number (0-15). The device number
// fixes, from one table, what the wheel holds, its highest position and the detection channel. The
// Juvet1 board moves the UV lens wheel to step offsets the driver keeps; the Juvet2 board keeps them
// itself and calibrates its motors.

#include "automation/core/MicroControllerDeviceInterfaces.h"
#include "devices/logical/DrvDeviceInfo.h"
#include "devices/logical/DrvLinearDevice.h"
#include "drivers/peripherals/DrvMicroControllerDevice.h"

#include <array>

template <class I>
class TJuvetMotor : public CMicroControllerDeviceDispatch<CDrvMicroControllerDevice, I>,
                    public IDrvLinearDevice,
                    public IDrvDeviceInfo {
public:
    static constexpr LONG kStateBase = 93;
    static constexpr LONG kUvLensWheel = 1;
    static constexpr LONG kBoardMotors = 16;

    // Stores the number and renames the device, which refreshes the position range; no command.
    void SetDeviceType(LONG number);
    LONG GetUvLensOffset(LONG position) const { return m_lensOffsets.at(size_t(position)); }
    void SetUvLensOffset(LONG position, LONG steps) { m_lensOffsets.at(size_t(position)) = steps; }

    // The description followed by the board's name.
    void OnLinkChanged() override;
    // Moves the wheel to position 0; a motor the board reports failed is a critical error, shown, that
    // leaves the error flag set and the wheel where it is.
    void Initialize() override;
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    // The base's check, then, whatever the flag, 0x20002009 while the device number or the position
    // range is unset.
    void CheckInitialized(bool noThrow) const override;
    // The device table's text; refreshes the position range from the table.
    CString GetDescription() const override;

    // Sends the steps to the board once it is not busy.
    void MoveToSteps(LONG steps) override;
    LONG GetPositionMin() override { return m_positionMin; }
    LONG GetPositionMax() override { return m_positionMax; }
    // The position last set; without one, the board's answer, not kept (-1 when it does not parse).
    LONG GetPosition() override;
    LONG GetDeviceState() override { return this->GetDeviceStateCode(m_deviceNumber); }
    LONG GetDeviceNumber() override { return m_deviceNumber; }

    // IDrvLinearDevice.
    LONG GetDevMin() override { return m_positionMin; }
    LONG GetDevMax() override { return m_positionMax; }
    // 0x20009001 outside the position range, which forgets the position last set.
    void MoveTo(LONG position) override;
    double GetPhysicalMin() override { return 0.0; }
    double GetPhysicalMax() override { return 0.0; }
    CString GetUnit() override { return L"position"; }
    CString GetLaserNames() override;
    // With a timeout, waits until the board is not busy; without, whether the motor is idle. False
    // without a board.
    bool IsReady(LONG timeout) override;

    // IDrvDeviceInfo.
    LONG GetDeviceKind() override;
    LONG GetDeviceIndex() override;

    // The automation interface; no member sends a command.
    HRESULT get_DeviceType(LONG* value) override { return this->GetAutomationValue(value, m_deviceNumber); }
    HRESULT put_DeviceType(LONG value) override;
    HRESULT get_DeviceType_Choices(VARIANT* choices) override;
    HRESULT get_DeviceNumber(LONG* value) override { return this->GetAutomationValue(value, m_deviceNumber); }
    HRESULT get_PositionMin(LONG* value) override { return this->GetAutomationValue(value, m_positionMin); }
    HRESULT get_PositionMax(LONG* value) override { return this->GetAutomationValue(value, m_positionMax); }
    HRESULT get_MotorState(BSTR* state) override {
        return this->GetAutomationText(state, this->GetDeviceStateText(m_deviceNumber));
    }
    HRESULT get_UVLensOffsetPos0(LONG* value) override {
        return this->GetAutomationValue(value, m_lensOffsets[0]);
    }
    HRESULT put_UVLensOffsetPos0(LONG value) override {
        return this->PutAutomationValue(m_lensOffsets[0], value);
    }
    HRESULT get_UVLensOffsetPos1(LONG* value) override {
        return this->GetAutomationValue(value, m_lensOffsets[1]);
    }
    HRESULT put_UVLensOffsetPos1(LONG value) override {
        return this->PutAutomationValue(m_lensOffsets[1], value);
    }
    HRESULT get_UVLensOffsetPos2(LONG* value) override {
        return this->GetAutomationValue(value, m_lensOffsets[2]);
    }
    HRESULT put_UVLensOffsetPos2(LONG value) override {
        return this->PutAutomationValue(m_lensOffsets[2], value);
    }

protected:
    TJuvetMotor(const wchar_t* board, bool lensMovedBySteps)
        : m_boardName(board), m_lensBySteps(lensMovedBySteps) {
        OnLinkChanged();
    }

    // The Juvet1 record: version 1; version 0 lacks the lens offsets.
    void SerializeJuvet1(CArchive& archive);
    // Brings a UV lens wheel the board reports uninitialised up with "is 1".
    void StartLensWheel();

private:
    const wchar_t* m_boardName;
    bool m_lensBySteps;
    LONG m_cachedPosition = -1;
    LONG m_deviceNumber = -1;
    mutable LONG m_positionMin = -1;
    mutable LONG m_positionMax = -1;
    std::array<LONG, 3> m_lensOffsets{};
};

class CDrvJuvet1Motor : public TJuvetMotor<IDrvJuvet1Motor> {
    DECLARE_SERIAL(CDrvJuvet1Motor)
public:
    CDrvJuvet1Motor();

    void Serialize(CArchive& archive) override { SerializeJuvet1(archive); }
};

class CDrvJuvet2Motor : public TJuvetMotor<IDrvJuvet2Motor> {
    DECLARE_SERIAL(CDrvJuvet2Motor)
public:
    CDrvJuvet2Motor();

    // Version 0 wraps the Juvet1 record, its version word included.
    void Serialize(CArchive& archive) override;
    // Also answers to the Juvet1 motor's interface, which its own extends.
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

    bool GetPhysicalRange(LONG& first, LONG& range, float& physicalFirst, float& physicalLast) override {
        return ReadPhysicalRange(GetDeviceNumber(), first, range, physicalFirst, physicalLast);
    }
    LONG GetCalibrationPoints(CCalibrationPointArray& points) override {
        return ReadCalibrationPoints(GetDeviceNumber(), points, false);
    }
    void SetCalibrationPoint(LONG index, const CCalibrationPoint& point) override {
        WriteCalibrationPoint(GetDeviceNumber(), index, point);
    }
    void ClearCalibrationPoint(LONG index) override { EraseCalibrationPoint(GetDeviceNumber(), index); }
    void InsertMotor() override { InsertBoardMotor(GetDeviceNumber()); }
};
