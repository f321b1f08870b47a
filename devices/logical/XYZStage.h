#pragma once
// The logical device of the motorised specimen stage: X and Y, and where present Z, on one stage
// controller. It keeps an origin per axis that follows the zeroing of axes, so that positions kept in
// instrument settings stay valid after a zeroing; with a polling period it is polled and publishes
// TM_HW_StagePosition whenever the stage moved. Moves of all axes together publish too, single-axis
// moves do not. The axis and joystick operations need a controller that offers them.

#include "automation/core/LightPathStageInterfaces.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/framework/PollableDevice.h"
#include "devices/logical/DrvJoystickDevice.h"
#include "devices/logical/DrvStageDevices.h"
#include "foundation/LSubscriptive.h"

#include <array>

// Where the stage stands, in the driver's physical units, and the tag of the caller that moved it (-1
// for polls and callers without one).
class TM_HW_StagePosition : public CLSubscriptive {
public:
    TM_HW_StagePosition() = default;
    TM_HW_StagePosition(double x, double y, double z, LONG tag) : m_x(x), m_y(y), m_z(z), m_tag(tag) {}
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    double GetZ() const { return m_z; }
    LONG GetTag() const { return m_tag; }

private:
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    LONG m_tag = -1;
};

class CXYZStage : public CLogicalDeviceDispatch<CLogicalDevice, IXYZStage>, public CPollableDevice {
    DECLARE_SERIAL(CXYZStage)
public:
    static constexpr LONG kStateBase = 126;

    // Device units of X, Y and Z.
    struct SPosition {
        LONG x = 0;
        LONG y = 0;
        LONG z = 0;
        bool operator==(const SPosition&) const = default;
    };

    ~CXYZStage() override;

    // Whole-stage operations; each checks the initialisation (0x20002009) and refuses a controller
    // without the stage interface (0x20002285). Moves check no range: the driver does.
    LONG ToDevice(double physical, LONG axis) const;
    double ToPhysical(LONG device, LONG axis) const;
    void GetPositionXY(LONG& x, LONG& y) const;
    void GetPositionXYZ(LONG& x, LONG& y, LONG& z) const;
    void GetMinPositionXY(LONG& x, LONG& y) const;
    void GetMinPositionXYZ(LONG& x, LONG& y, LONG& z) const;
    void GetMaxPositionXY(LONG& x, LONG& y) const;
    void GetMaxPositionXYZ(LONG& x, LONG& y, LONG& z) const;
    // Per axis |max - min| + 1.
    void GetRangeXYZ(LONG& x, LONG& y, LONG& z) const;
    void SetAutoWait(bool wait);
    bool GetAutoWait() const;
    void SetTimeout(LONG timeout);
    LONG GetTimeout() const;
    double GetTravelTime(const LONG& from, const LONG& to, const LONG& axis) const;
    // Moves, then publishes the position read back with the tag.
    void SetPositionXY(LONG x, LONG y, LONG tag);
    void SetPositionXYZ(LONG x, LONG y, LONG z, LONG tag);
    void PublishPosition(LONG tag) const;
    void GetOrigin(LONG& x, LONG& y, LONG& z) const;

    // Axis operations: 0x20002285 without the controller's axis interface; those with an axis select it
    // first.
    void SetAxisPosition(LONG axis, LONG position);
    LONG GetAxisPosition(LONG axis) const;
    LONG GetAxisPositionMin(LONG axis) const;
    LONG GetAxisPositionMax(LONG axis) const;
    void SetAxisSpeed(LONG axis, double speed);
    double GetAxisSpeed(LONG axis) const;
    double GetAxisSpeedMin(LONG axis) const;
    double GetAxisSpeedMax(LONG axis) const;
    double GetAxisStepSize(LONG axis) const;
    void SetAxisAccuracy(LONG axis, double accuracy);
    double GetAxisAccuracy(LONG axis) const;
    void SetAxisProperties(LONG axis, SAxisSettings& settings);
    void GetAxisProperties(LONG axis, SAxisSettings& settings) const;
    // The origin coordinates whose reading the zeroing changed are lowered by their old reading.
    void SetAxisZero(LONG axis);
    // The origin is lowered by the whole position, whatever the zeroing does.
    void SetZeroAllAxes();
    void SetSpeedAllAxes(double speed);
    void GetAxisStateAndType(LONG index, LONG& type, bool& active) const;
    LONG GetMaxAxes() const;
    // Without the check: true, false and false without an axis interface.
    bool HasXYAxes() const;
    bool GetAxisFlag() const;
    bool HasAxisDriver() const { return m_pAxis != nullptr; }

    // Joystick operations: 0x20002285 without the controller's joystick, 0x20002290 when it has none
    // attached.
    // The controller has a joystick and reports it attached; no initialisation check.
    bool HasJoystick() const;
    void SetJoystickActive(bool on);
    bool IsJoystickActive() const;
    void SetJoystickSpeed(double speed);
    double GetJoystickSpeed() const;
    double GetJoystickSpeedMin() const;
    double GetJoystickSpeedMax() const;

    LONG GetPollPeriod() const { return m_pollPeriod; }
    // Takes effect at the next Initialize.
    void SetPollPeriod(LONG milliseconds) { m_pollPeriod = milliseconds; }
    // Context 0 publishes a changed position; every context remembers it.
    void Poll(int32_t context) override;

    // The six position records of the current position, or of the given one, which first replaces
    // every record of the stage; nothing unless initialised with X and Y or Z axes.
    void AddPositionRecords(CFilterSetting& setting, const SPosition* position = nullptr) const;

    bool IsInitialized() const override;
    // Registers the stage for polling once it has started; a failed start leaves it unregistered.
    void Initialize() override;
    // Unregisters from polling first.
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // Moves to the recorded position under group 30000: recorded position - recorded origin + current
    // origin, clamped into the axes' limits. A coordinate without a record, or whose record is no
    // finite number, keeps its position.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Writes version 1 (the poll period before the CLogicalDevice part); version 0 has no period.
    void Serialize(CArchive& archive) override;

    // IXYZStage: the poll period in units of 100 ms.
    HRESULT get_PollPositionFreq(LONG* frequency) override;
    HRESULT put_PollPositionFreq(LONG frequency) override;
    HRESULT get_PollPositionFreq_Unit(BSTR* unit) override;

private:
    IDrvXYZStageDevice& Stage() const;
    IDrvAxisDevice& Axis() const;
    // The axis interface with the axis selected.
    IDrvAxisDevice& SelectedAxis(LONG axis) const;
    IDrvJoystickDevice& Joystick() const;
    SPosition ReadPosition() const;
    void Unregister();

    // Not owned: the linked driver's interfaces while initialised.
    IDrvXYZStageDevice* m_pStage = nullptr;
    IDrvAxisDevice* m_pAxis = nullptr;
    IDrvJoystickDevice* m_pJoystick = nullptr;
    // Touched only by Poll.
    SPosition m_lastPolled;
    LONG m_pollPeriod = 0;
    SPosition m_origin;
    bool m_bRegistered = false;
};
