#pragma once
// The logical device of the confocal pinhole: a motorised aperture set in device units (motor steps),
// shown as its diameter or in Airy units of the current objective and emission wavelength. It checks
// and converts positions, moves the linked linear driver and announces each move with TM_HW_Pinhole.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvLinearDevice.h"
#include "drivers/transport/core/MotorReadyWait.h"

class CObjective;

class CPinhole : public CLogicalDeviceDispatch<CLogicalDevice, IPinhole>, public CMotorState {
    DECLARE_SERIAL(CPinhole)
public:
    static constexpr LONG kStateBase = 27;

    ~CPinhole() override;

    // The driver's ranges while initialised; -1, -1.0 and the empty text otherwise.
    LONG GetDevMin() const;
    LONG GetDevMax() const;
    double GetPhysicalMin() const;
    double GetPhysicalMax() const;
    CString GetUnit() const;
    LONG GetDevRange() const { return GetDevMax() - GetDevMin(); }
    double GetPhysicalRange() const { return GetPhysicalMax() - GetPhysicalMin(); }
    // +1 or -1; an empty device range raises 0x2000000F.
    LONG GetDevDirection() const;
    // The physical size of one step; an empty device range raises 0x2000000F.
    double GetResolution() const;
    // Inclusive, bounds in either order.
    bool IsDevInRange(LONG dev) const;
    bool IsPhysicalInRange(double physical) const;

    // After the initialisation check (0x20002009).
    LONG GetPosition() const;
    // Also checks the device range (0x20009001); publishes TM_HW_Pinhole when asked.
    void SetPosition(LONG dev, bool publish);

    // Linear over the driver's ranges: a value outside its range raises 0x20009001, an empty divisor
    // range 0x2000000F; device values round half up.
    double DevToPhysical(LONG dev) const;
    LONG PhysicalToDev(double physical) const;
    // The Airy disc's diameter in the pinhole plane, in metres; -1.0 without an objective or aperture.
    double GetAiryDiscSize(const CObjective* objective) const;
    // -1.0 without an Airy disc; a disc of size 0 raises 0x2000000F.
    double DevToAiry(LONG dev, const CObjective* objective) const;
    // GetDevMax without an Airy disc; otherwise the size clamped into the physical range.
    LONG AiryToDev(double airy, const CObjective* objective) const;

    double GetMagnification() const { return m_dPinholeMagnification; }
    // Publishes TM_HW_Pinhole when the magnification changes.
    void SetMagnification(double magnification);
    double GetEmissionWavelength() const { return m_dEmissionWavelength; }
    double GetAiryFactor() const { return m_dAiryFactor; }

    // Asks the motor every 10 ms, at most 300 times; false when it never came to rest or the device
    // was de-initialised meanwhile.
    bool WaitUntilReady();
    // The driver's IsReady(0), whatever is asked; true without a linear driver.
    bool IsMotorReady(int timeout) override;

    bool IsInitialized() const override;
    // Initialises the driver, then moves to the lowest position unpublished. A failure sets the error
    // flag, de-initialises and is thrown on.
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Moves to the recorded "Position" (clamped into the physical range) under group 18000.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 0 only; the optical factors are not stored.
    void Serialize(CArchive& archive) override;

    // IPinhole: asks a linked driver whether or not the pinhole is initialised.
    HRESULT get_PositionDevMax(LONG* value) override;
    HRESULT get_PositionDevMin(LONG* value) override;
    HRESULT get_PositionMax(double* value) override;
    HRESULT get_PositionMax_Unit(BSTR* unit) override;
    HRESULT get_PositionMin(double* value) override;
    HRESULT get_PositionMin_Unit(BSTR* unit) override;

private:
    // The linked linear driver while initialised, else null.
    IDrvLinearDevice* InitializedDriver() const;
    [[noreturn]] void ThrowEmptyRange(const wchar_t* property) const;
    template <class T> HRESULT GetFromDriver(T* value, T (IDrvLinearDevice::*operation)(), T fallback);
    HRESULT GetUnitText(BSTR* unit);

    double m_dPinholeMagnification = 4.5;
    double m_dEmissionWavelength = 580.0;
    double m_dAiryFactor = 1.22;
    CMotorReadyWait m_wait;
};
