#pragma once
// The confocal pinhole on a micro-controller board: an aperture set in motor steps, whose device range
// the logical pinhole maps linearly onto the physical range (metres) that the driver reports. The
// Juvet1 board has a fixed range and an inverted move command; the Juvet2 board reports its range and
// keeps calibration points for the pinhole, its device 15.

#include "devices/logical/DrvLinearDevice.h"
#include "drivers/peripherals/DrvMicroControllerDevice.h"

template <class I>
class TMicroControllerPinhole : public CMicroControllerDeviceDispatch<CDrvMicroControllerDevice, I>,
                                public IDrvLinearDevice {
public:
    static constexpr LONG kStateBase = 27;
    static constexpr LONG kDeviceIndex = 15;

    // Brings the board and then the pinhole up; the range is valid until DeInitialize.
    void Initialize() override;
    // Forgets the range, also when the base's de-initialisation fails; the position stays.
    void DeInitialize() override;
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Pinhole"; }
    // Version 0, then the base's record; the range and position are not stored.
    void Serialize(CArchive& archive) override;

    void MoveToSteps(LONG position) override { MoveTo(position); }
    LONG GetPositionMin() override { return this->IsInitialized() ? m_range.first : -1; }
    LONG GetPositionMax() override { return this->IsInitialized() ? m_range.first + m_range.range : -1; }
    // The position last sent: the board does not read it back.
    LONG GetPosition() override;
    // The board's physical range of the pinhole, its range made the count of steps above the first less
    // one; true also when not initialised, the outputs then untouched.
    bool GetPhysicalRange(LONG& first, LONG& range, float& physicalFirst, float& physicalLast) override;

    // IDrvLinearDevice.
    LONG GetDevMin() override { return GetPositionMin(); }
    LONG GetDevMax() override { return GetPositionMax(); }
    // Sent unchecked: the logical pinhole checks the range first.
    void MoveTo(LONG position) override;
    double GetPhysicalMin() override { return this->IsInitialized() ? m_range.physicalFirst : -1.0; }
    double GetPhysicalMax() override {
        return this->IsInitialized() ? m_range.physicalFirst + m_range.range * m_range.physicalStep : -1.0;
    }
    CString GetUnit() override { return L"m"; }
    CString GetLaserNames() override { return CString(); }
    // With a timeout, waits until the board is not busy; without, whether the pinhole is idle. False
    // without a board.
    bool IsReady(LONG timeout) override;

    // The automation interface.
    HRESULT get_PositionDevMax(LONG* value) override { return this->GetAutomationValue(value, GetDevMax()); }
    HRESULT get_PositionDevMin(LONG* value) override { return this->GetAutomationValue(value, GetDevMin()); }
    HRESULT get_PositionMax(double* value) override {
        return this->GetAutomationValue(value, GetPhysicalMax());
    }
    HRESULT get_PositionMax_Unit(BSTR* unit) override { return this->GetAutomationText(unit, GetUnit()); }
    HRESULT get_PositionMin(double* value) override {
        return this->GetAutomationValue(value, GetPhysicalMin());
    }
    HRESULT get_PositionMin_Unit(BSTR* unit) override { return this->GetAutomationText(unit, GetUnit()); }

protected:
    explicit TMicroControllerPinhole(const wchar_t* unit) : m_unit(unit) {}

    // What the board does after the base's initialisation; sets the range.
    virtual void StartPinhole(CRangeRecord& range) = 0;
    virtual CString MoveCommand(LONG position) const = 0;

    // The command with reply check and the echo in the reply; the payload.
    CString Command(const CString& command) const { return this->SendCommand(command, true, true); }
    const wchar_t* Unit() const { return m_unit; }

private:
    const wchar_t* m_unit;
    CRangeRecord m_range;
    LONG m_position = 0;
};

class CDrvJuvet1Pinhole : public TMicroControllerPinhole<IDrvJuvet1Pinhole> {
    DECLARE_SERIAL(CDrvJuvet1Pinhole)
public:
    static constexpr LONG kHighestStep = 255;

    CDrvJuvet1Pinhole();

    void OnLinkChanged() override { SetName(GetDescription() + L" (Juvet1)"); }
    // Idle while initialised, else uninitialised: the board reports no state for it.
    LONG GetDeviceState() override { return IsInitialized() ? kStateIdle : kStateUninitialized; }

protected:
    void StartPinhole(CRangeRecord& range) override;
    // The board counts the steps from the other end.
    CString MoveCommand(LONG position) const override;
};

class CDrvJuvet2Pinhole : public TMicroControllerPinhole<IDrvJuvet2Pinhole> {
    DECLARE_SERIAL(CDrvJuvet2Pinhole)
public:
    CDrvJuvet2Pinhole();

    LONG GetDeviceState() override { return GetDeviceStateCode(kDeviceIndex); }
    // Inserts the board's points at their indices; returns the board's second count value, -1 when not
    // initialised or when the board's count does not parse or lies outside 0 to 255 (then no point is
    // read).
    LONG GetCalibrationPoints(CCalibrationPointArray& points) override;
    // Nothing while not initialised.
    void SetCalibrationPoint(LONG index, const CCalibrationPoint& point) override;
    void ClearCalibrationPoint(LONG index) override;
    // Writes the tree's motor configuration of the pinhole to the board.
    void InsertMotor() override;

    HRESULT get_DeviceState(BSTR* state) override {
        return GetAutomationText(state, GetDeviceStateText(kDeviceIndex));
    }

protected:
    // Records a warning, without failing, when the board reports the pinhole's initialisation failed.
    void StartPinhole(CRangeRecord& range) override;
    CString MoveCommand(LONG position) const override;
};
