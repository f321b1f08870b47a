#pragma once
// The hardware model's sub-model of the detection side: the detection units addressed by channel and
// the reference units addressed by their reference channel. Each operation finds its unit through the
// device lookups and forwards to it; a channel without a unit answers the neutral value. In virtual mode
// the gains, offsets and reference correction are those of the current virtual settings record.

#include "automation/core/Model.h"
#include "automation/core/SignalFace.h"
#include "automation/hardware/VirtualMode.h"
#include "automation/support/SignalChannelAccess.h"
#include "workspace/core/SignalChannelsFace.h"

class CDetectionUnit;
class CReferenceUnit;

class CModelSignal : public CModel,
                     public CSignalFace,
                     public CSignalChannelAccess,
                     public CSignalChannelsFace {
    DECLARE_DYNAMIC(CModelSignal)
public:
    explicit CModelSignal(CVirtualScannerSettingsStore* store) : m_virtualMode(store) {}

    void SetVirtualMode(bool on, LONG context) { m_virtualMode.SetVirtualMode(on, context); }
    bool IsVirtualMode() const override { return m_virtualMode.IsVirtual(); }
    CVirtualScannerSettingsStore* GetVirtualSettingsStore() const override {
        return m_virtualMode.GetStore();
    }
    void UpdateGUI() override { CModel::UpdateGUI(); }

    bool IsSignalAvailable() const override { return true; }
    bool CanAutoCalibrate(LONG channel) const override;
    // The unit calibrates itself, then the views are refreshed.
    void AutoCalibrateDetectionUnit(LONG channel) override;
    bool IsReflectedLightDetector(LONG channel) const override;
    CString GetDetectionUnitName(LONG channel) const override;
    // "RLD" or "TLD" as the unit's second name tells where it sits; empty otherwise or without a unit.
    CString GetDetectionUnitTypeLabel(LONG channel) const;
    CString GetDetectionUnitDescription(LONG channel) const override;
    bool IsDetectionUnitInitialized(LONG channel) const override;

    void GetPreampModes(LONG channel, CPreampArray& modes) const override;
    bool HasPreampModes(LONG channel) const override;
    LONG GetPreampMode(LONG channel) const override;
    void SetPreampMode(LONG channel, LONG mode) override;

    LONG GetVideoOffsetDevMin(LONG channel) const override;
    LONG GetVideoOffsetDevMax(LONG channel) const override;
    LONG GetVideoOffsetStepCount(LONG channel) const override;
    double VideoOffsetToPhysical(LONG dev, LONG channel) const override;
    LONG PhysicalToVideoOffset(double phys, LONG channel) const override;
    CString GetDetectorOffsetUnit(LONG channel) const override;

    LONG GetHighVoltageDevMin(LONG channel) const override;
    LONG GetHighVoltageDevMax(LONG channel) const override;
    LONG GetHighVoltageStepCount(LONG channel) const override;
    double GetHighVoltageMin(LONG channel) const override;
    double GetHighVoltageMax(LONG channel) const override;
    double HighVoltageToPhysical(LONG dev, LONG channel) const override;
    LONG PhysicalToHighVoltage(double volts, LONG channel) const override;
    CString GetHighVoltageUnit(LONG channel) const override;
    CPanelBoxSelectivityArray* GetDetectionUnitKnobData(LONG index, LONG channel) const override;

    LONG GetDetectorGain(LONG channel) const override;
    void SetDetectorGain(LONG value, LONG channel, bool publish) override;
    LONG GetDetectorOffset(LONG channel) const override;
    void SetDetectorOffset(LONG value, LONG channel, bool publish) override;
    LONG GetExtDynDetectorGain(LONG channel) const override;
    void SetExtDynDetectorGain(LONG value, LONG channel) override;
    LONG GetExtDynDetectorOffset(LONG channel) const override;
    void SetExtDynDetectorOffset(LONG value, LONG channel) override;

    bool HasReferenceUnit(LONG number) const override;
    bool HasReferenceCorrection(LONG number) const override;
    void EnableReferenceCorrection(LONG number) override;
    void DisableReferenceCorrection(LONG number) override;
    bool GetReferenceCorrection(LONG number) const override;

    // The detection units' columns of the signal panels, in the order of the unit list: the first
    // property is a preamplifier choice, the second the automatic calibration.
    int GetDetectionChannelCount() const override;
    LONG GetChannelNumber(int channel) const override;
    CString GetChannelName(int channel) const override;
    bool HasFirstChannelProperty(int channel) const override;
    bool HasSecondChannelProperty(int channel) const override;
    // Units that are not initialised are left alone.
    void SwitchOffExtendedDynamics() override;

private:
    // The unit's answer, or the fallback for a channel without one.
    template <class R, class Ask> static R AskUnit(LONG channel, R fallback, Ask&& ask);
    // Without a unit nothing; in virtual mode the record's value, else the unit's.
    template <class Record, class Device>
    LONG ReadValue(LONG channel, Record&& record, Device&& device) const;
    template <class Record, class Device> void WriteValue(LONG channel, Record&& record, Device&& device);
    void SwitchReferenceCorrection(LONG number, bool on);

    CVirtualMode m_virtualMode;
};
