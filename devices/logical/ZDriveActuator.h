#pragma once
// The logical device of the stand's focus drive: the focus position in the drive's control units,
// their conversion to micrometres, the travel, the software thresholds, the z-wide mode, focus
// lowering and the moves that publish TM_HW_ZDrivePosition. Every operation checks that the device is
// initialised (0x20002009) and then calls the driver's interface as it was taken at Initialize; the
// driver checks the ranges. It is also the way to the serial z/turret actuator's raw commands.

#include "automation/core/StandDeviceInterfaces.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvZDriveDevice.h"
#include "devices/logical/PanelBoxSelectivityArray.h"

#include <type_traits>

class IZTurretRawCommand;

class CZDriveActuator : public CLogicalDeviceDispatch<CLogicalDevice, IZDriveActuator> {
    DECLARE_SERIAL(CZDriveActuator)
public:
    static constexpr LONG kStateBase = 51;

    // With a linked driver that lacks IDrvZDriveDevice, the queries answer 0, 0.0, false, the empty
    // text or null, and nothing moves or is published.
    LONG GetMinPosition() const;
    LONG GetMaxPosition() const;
    // The width of the travel, whichever way round its ends are.
    LONG GetRange() const;
    double GetMinMicrons() const;
    double GetMaxMicrons() const;
    double GetStepMicrons() const;
    LONG GetPosition() const;
    // With publish, TM_HW_ZDrivePosition: the target in metres, the position reached and whether it is
    // the target.
    void SetPosition(LONG target, bool publish, bool wait, bool flag);
    // Answers the driver's answer. With publish, when the driver does not publish positions itself,
    // TM_HW_ZDrivePosition: the answer in metres, the answer, and whether it is the position before the
    // move plus the step.
    LONG MoveRelative(LONG step, bool publish);
    double ControlToMicrons(LONG value, bool flag) const;
    LONG MicronsToControl(double microns) const;
    CString GetUnitName() const;
    virtual bool GetThresholds(LONG& lower, LONG& upper) const;
    virtual bool SetThresholds(LONG lower, LONG upper);
    virtual bool IsUpperThresholdSet() const;
    virtual bool IsZWideMode() const;
    virtual void GetZWideStatus(SZPositionerInfo& status) const;
    virtual const std::vector<CString>* GetPositionModes() const;
    LONG MoveFocusLowering(bool lower);
    void SetAutomaticMode(LONG level);
    bool PublishesPositions() const;
    double GetSettleTime(double step) const;
    // Through the serial z/turret actuator, the text is replaced by the controller's reply; with any
    // other driver it stays. Answers the driver's interface.
    IDrvZDriveDevice* SendRawCommand(CString& text);
    // The step sizes the focus knob offers; an "Automatic" entry is one the drive fits to the objective.
    // Kept by the device, with no initialisation check; one single step until it is filled.
    CPanelBoxSelectivityArray* GetStepTable() { return &m_stepTable; }

    bool IsInitialized() const override;
    // Initialises the driver; on the way to initialised takes its interfaces, which a second
    // Initialize keeps. A failure (0x20002008 without a driver) reports itself, sets the error flag,
    // de-initialises and is thrown on.
    void Initialize() override;
    // De-initialises the driver and forgets its z-drive interface; errors are dropped.
    void DeInitialize() override;
    // Forgets the interfaces when their driver leaves the tree.
    void OnDeviceRemoved(CDevice* device) override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 0 only.
    void Serialize(CArchive& archive) override;

private:
    // After the initialisation check, the driver call, or the fallback without a driver interface.
    template <class Call, class Result = std::invoke_result_t<Call, IDrvZDriveDevice&>>
    Result Forward(Call call, Result fallback) const {
        CheckInitialized(false);
        return m_pCapability ? call(*m_pCapability) : fallback;
    }
    template <class Call> void Forward(Call call) const {
        CheckInitialized(false);
        if (m_pCapability)
            call(*m_pCapability);
    }
    void PublishPosition(LONG position, LONG reached, bool isReached) const;

    IDrvZDriveDevice* m_pCapability = nullptr;
    IZTurretRawCommand* m_pSerialActuator = nullptr;
    CPanelBoxSelectivityArray m_stepTable;
};
