#pragma once
// The logical device of one detector channel: its photomultiplier's high voltage (the gain) and offset,
// pre-amplifier mode, on/off state, automatic offset calibration and external-dynamics amplifier.
// Everything above the drivers addresses a channel through its unit; the unit checks, converts between
// device and physical units, forwards to the linked driver's IDrvDetectionDevice and publishes a bus
// message after a change. A freshly initialised or released channel sits at its lowest high voltage
// with the offset centred.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvDetectionDevice.h"
#include "devices/logical/PreampArray.h"

#include <type_traits>

class CQuantity;
class CFilterSettingRecord;

class CDetectionUnit : public CLogicalDeviceDispatch<CLogicalDevice, IDetectionUnit> {
    DECLARE_SERIAL(CDetectionUnit)
public:
    // The state image index of an uninitialised unit.
    static constexpr LONG kStateBase = 72;

    CDetectionUnit() = default;
    ~CDetectionUnit() override = default;

    // Forwarded to the driver; without one: false, 0, 0.0 or the empty text.
    bool IsActive() const;
    LONG GetChannelMask() const;
    double GetHighVoltageMin() const;
    double GetHighVoltageMax() const;
    double GetHighVoltageResolution() const;
    CString GetHighVoltageUnit() const;
    LONG GetHighVoltageDevMin() const;
    LONG GetHighVoltageDevMax() const;
    LONG GetHighVoltageDevRange() const;
    bool IsHighVoltageInRange(double phys) const;
    bool IsHighVoltageDevInRange(LONG dev) const;
    double GetVideoOffsetMin() const;
    double GetVideoOffsetMax() const;
    double GetVideoOffsetResolution() const;
    LONG GetVideoOffsetDevMin() const;
    LONG GetVideoOffsetDevMax() const;
    LONG GetVideoOffsetDevRange() const;
    bool IsVideoOffsetDevInRange(LONG dev) const;
    CString GetSecondName() const;
    bool IsNonDescanned() const;
    CPanelBoxSelectivityArray* GetSelectivityArray(LONG knob) const;
    virtual LONG GetDetectorNumber() const;

    // Forwarded after the initialisation check (0x20002009); without a driver as above, a mode of -1
    // and the list left untouched.
    LONG GetHighVoltage() const;
    LONG GetVideoOffset() const;
    LONG GetPreampMode() const;
    void GetPreampModes(CPreampArray& modes) const;
    bool CanAutoCalibrate() const;
    bool SupportsExtDyn() const;
    bool IsExtDynActive() const;
    void SetExtDynActive(bool on);
    LONG GetExtDynOffset() const;
    LONG GetExtDynGain() const;

    // The unit's own answers: the offset is shown in percent whatever the driver says.
    CString GetVideoOffsetUnit() const { return L"%"; }
    bool IsVideoOffsetInRange(double phys) const;
    // The physical spans, DevRange x Resolution.
    double GetHighVoltageSpan() const;
    double GetVideoOffsetSpan() const;

    // Linear conversions over the driver's ranges: a value outside its range raises 0x20009001, an
    // empty divisor range 0x2000000F. High voltages round half up, offsets half away from zero.
    double HighVoltageToPhysical(LONG dev) const;
    LONG HighVoltageToDevice(double phys) const;
    double VideoOffsetToPhysical(LONG dev) const;
    LONG VideoOffsetToDevice(double phys) const;

    // Check the device range through the driver (0x20009001 without one), send, publish
    // TM_HW_DetectionUnit when asked.
    void SetHighVoltage(LONG dev, bool publish);
    void SetVideoOffset(LONG dev, bool publish);
    // Switch only a channel in the other state; TM_HW_DetectionUnitActivate when asked.
    void Activate(bool publish);
    void Deactivate(bool publish);
    // Always publishes TM_HW_DetectionUnitPreampMode.
    void SetPreampMode(LONG mode);
    // Always publishes TM_HW_DetectionUnitCalibrationEnd with the result; false without a driver.
    bool Calibrate();
    void SetExtDynOffset(LONG value, bool publish);
    void SetExtDynGain(LONG value, bool publish);

    // The driver's logical channel; before initialisation through the link; 0 without a detector.
    virtual LONG GetChannel() const;
    // "Channel 1" .. "Channel 10", "Transmission", "Channel NDD1" .. "Channel NDD4" or "unknown".
    static CString ChannelText(LONG channel);

    // The recorded high voltage and offset of the unit's channel (unit "V") and whether the setting
    // has it active; false for an uninitialised unit.
    virtual bool GetRecordedValues(const CFilterSetting& setting, CQuantity& highVoltage,
                                   CQuantity& videoOffset) const;

    // Non-zero while the driver link still has to be matched to the detector drivers present.
    LONG GetRelinkMarker() const { return m_nReserved; }
    void SetRelinkMarker(LONG marker) { m_nReserved = marker; }

    // Limits kept for automation and the file; nothing reads them.
    double GetStoredVideoOffsetMin() const { return m_dVideoOffsetMin; }
    double GetStoredVideoOffsetMax() const { return m_dVideoOffsetMax; }

    // CDevice flag, a resolving link and a driver that reports itself initialised.
    bool IsInitialized() const override;
    // Initialises the driver first, then centres the offset and lowers the high voltage. A failure
    // sets the error flag, de-initialises and is thrown on.
    void Initialize() override;
    // Leaves the channel at its resting values, then releases the driver; errors are dropped.
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // Whether the setting's first "State" record of the unit says "Active".
    bool IsRecordedActive(const CFilterSetting& setting) const;
    // Replaces the unit's records by those of an active unit with its present values.
    void RecordAsActive(CFilterSetting& setting) const;
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // The detector drivers of the tree, without those of the reference channel.
    void GetPhysicalDeviceChoices(VARIANT* choices) override;

    // Version 5; versions 0 to 4 are read.
    void Serialize(CArchive& archive) override;

    // IDetectionUnit.
    HRESULT get_Channel(BSTR* channel) override;
    HRESULT get_VideoOffsetMin(double* value) override;
    HRESULT put_VideoOffsetMin(double value) override;
    HRESULT get_VideoOffsetMin_Unit(BSTR* unit) override;
    HRESULT get_VideoOffsetMax(double* value) override;
    HRESULT put_VideoOffsetMax(double value) override;
    HRESULT get_VideoOffsetMax_Unit(BSTR* unit) override;

private:
    // One quantity's ranges as the driver gives them.
    struct SRanges {
        const wchar_t* property;
        double min;
        double max;
        LONG devMin;
        LONG devMax;
    };
    SRanges HighVoltageRanges() const;
    SRanges VideoOffsetRanges() const;
    double ToPhysical(const SRanges& ranges, LONG dev, bool inRange) const;
    double ToDeviceUnrounded(const SRanges& ranges, double phys, bool inRange) const;
    void CheckDeviceValue(const SRanges& ranges, LONG dev, bool inRange) const;
    // The offset centre, then the lowest high voltage, unpublished.
    void MoveToRestingValues();
    // The records of the unit's key and channel, copied under the setting's lock.
    std::vector<CFilterSettingRecord> ChannelRecords(const CFilterSetting& setting) const;
    CFilterSettingRecord NewRecord(const wchar_t* attribute, const CString& description) const;
    // The state record and, when active, offset, high voltage and pre-amplifier mode.
    void SaveStateRecords(CFilterSetting& setting, bool active) const;
    // Applies a recorded gain or offset: false when it is no finite number or changes nothing.
    bool ApplyRecordedValue(const CFilterSettingRecord& record, const SRanges& ranges, LONG current,
                            LONG (CDetectionUnit::*toDevice)(double) const,
                            void (CDetectionUnit::*set)(LONG, bool));
    template <class Message, class... Extra> void PublishChannelMessage(Extra... extra);
    // The driver's answer, or the fallback while no driver is held.
    template <class R, class... Parameters, class... Arguments>
    R Ask(R (IDrvDetectionDevice::*operation)(Parameters...), std::type_identity_t<R> fallback,
          Arguments... arguments) const {
        return m_pDriver ? (m_pDriver->*operation)(arguments...) : fallback;
    }
    HRESULT GetUnitText(BSTR* unit) const;

    // The linked driver's interface while initialised; not owned.
    IDrvDetectionDevice* m_pDriver = nullptr;
    double m_dVideoOffsetMin = -100.0;
    double m_dVideoOffsetMax = 100.0;
    // The relinking marker.
    LONG m_nReserved = -1;
};
