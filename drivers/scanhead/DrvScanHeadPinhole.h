#pragma once
// The detection pinhole of the scan head on the three controller generations: a diaphragm whose
// motor is set in device steps, with the pinhole size in metres at the two ends of its travel, which
// the logical pinhole maps linearly between. The calibration comes from the controller's points, its
// flash block or, on the Korvath head, fixed values.

#include "devices/logical/DrvLinearDevice.h"
#include "drivers/scanhead/DrvGorvan4Stepping.h"
#include "drivers/scanhead/DrvNumberedDrive.h"
#include "drivers/scanhead/MotorStartUp.h"

#include <utility>

// What tells the pinhole classes apart.
struct SPinholeClass {
    const wchar_t* unit;
    DWORD archiveVersion;
    // The first archive version holding the motor's address.
    DWORD addressFrom;
    scanhead::EMotorStart start;
    // Fixed values instead of calibration points.
    bool fixedCalibration;
    // A lowest position below this counts as no calibration stored.
    LONG calibratedFrom;
};

// Drive is the layer that addresses the motor (TNumberedDrive or TGorvan4Stepping).
template <class Drive> class TScanHeadPinhole : public Drive, public IDrvLinearDevice {
public:
    static constexpr LONG kStateBase = 27;
    static constexpr LONG kCalibrationTravel = 3199;

    // IDrvLinearDevice. The ranges are -1 (-1.0) while the device is closed.
    LONG GetDevMin() override { return this->IsInitialized() ? m_lowest : -1; }
    LONG GetDevMax() override { return this->IsInitialized() ? m_lowest + m_steps : -1; }
    // Sent unchecked: the logical pinhole checks the range first.
    void MoveTo(LONG position) override;
    LONG GetPosition() override;
    double GetPhysicalMin() override { return this->IsInitialized() ? m_lowestSize : -1.0; }
    double GetPhysicalMax() override {
        return this->IsInitialized() ? m_lowestSize + m_steps * m_stepSize : -1.0;
    }
    CString GetUnit() override { return L"m"; }
    CString GetLaserNames() override { return CString(); }
    bool IsReady(LONG timeout) override;

    // The calibration interface: the two ends of the travel.
    LONG GetCalPosDevMin() override { return 0; }
    LONG GetCalPosDevMax() override { return kCalibrationTravel; }
    void SetMotorPosition(LONG raw) override { MoveTo(raw); }
    LONG GetMotorPosition() override { return GetPosition(); }
    LONG GetNumberOfSlots() override { return 2; }
    LONG GetCalibrationKind() override { return 2; }
    // The controller's flash save; overrides the calibration interface's operation where it has one.
    virtual bool SaveCalibration();

    // Starts the motor, then takes the calibration.
    void Initialize() override;
    // Forgets the calibration.
    void DeInitialize() override;
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Pinhole"; }
    void Serialize(CArchive& archive) override;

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
    HRESULT get_DeviceState(BSTR* state) override { return this->GetAutomationText(state, CString()); }

protected:
    template <typename... DriveArgs>
    explicit TScanHeadPinhole(const SPinholeClass& pinholeClass, DriveArgs&&... args)
        : Drive(std::forward<DriveArgs>(args)...), m_class(pinholeClass) {
        this->OnLinkChanged();
    }

private:
    void ReadCalibration();
    void SetDefaultCalibration();

    const SPinholeClass& m_class;
    LONG m_lowest = 0;
    LONG m_steps = 0;
    double m_lowestSize = 0.0;
    double m_stepSize = 0.0;
    LONG m_current = 0;
};

class CDrvKorvathPinholeV1
    : public TScanHeadPinhole<
          TNumberedDrive<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathPinholeV1>>> {
    DECLARE_SERIAL(CDrvKorvathPinholeV1)
public:
    CDrvKorvathPinholeV1();
};

class CDrvHadrel2PinholeV2
    : public TScanHeadPinhole<
          TNumberedDrive<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2PinholeV2>>> {
    DECLARE_SERIAL(CDrvHadrel2PinholeV2)
public:
    CDrvHadrel2PinholeV2();
};

class CDrvGorvan4PinholeV1
    : public TScanHeadPinhole<
          TGorvan4Stepping<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4PinholeV1>>> {
    DECLARE_SERIAL(CDrvGorvan4PinholeV1)
public:
    CDrvGorvan4PinholeV1();
};
