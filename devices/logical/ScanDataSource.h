#pragma once
// The logical device of the scan head's data acquisition: a thin device that owns no acquisition
// state. Every operation resolves the link to its driver anew and forwards to the driver's
// IDrvScanDataSourceDevice; the image data go from the driver straight into the scan engine's buffer.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvScanDataSourceDevice.h"

class CScanDataSource : public CLogicalDeviceDispatch<CLogicalDevice, IScanDataSource> {
    DECLARE_SERIAL(CScanDataSource)
public:
    static constexpr LONG kStateBase = 39;

    // After the initialisation check (0x20002009, also when the driver no longer offers the
    // capability), forwarded to the driver.
    void RegisterSink(CScanDataSourceBuffer* buffer);
    void UnregisterSink();
    void Reset();
    void Finish();
    void Acquire(WORD frame, bool accumulate, CUpCommunication* target);
    void StopAndWait();
    void Start();
    // Without the initialisation check; 0 without a driver.
    LONG GetStorageSize() const;
    bool GetPixelFormats(std::vector<LONG>& formats);
    void SetPixelFormat(LONG bits);
    void SetBurstMode(LONG mode);
    void GetBurstModes(CBurstModeList& modes);
    void SetBurstParameter(LONG parameter);
    LONG GetBurstParameter();
    void SetChannelSelection(const CLineMuxRunArray* runs);
    bool SupportsFrameAccumulation();
    void ClearAcquisitionTimes();
    void QueueAcquisitionTime(SYSTEMTIME time);
    void SetAcquisitionTimesActive(bool active);

    virtual void SetLineAccumulation(LONG lines);
    virtual LONG GetLineAccumulation();
    virtual void GetLineAccumulationChoices(std::vector<LONG>& choices);
    // False, asking nothing, while not initialised.
    virtual bool SupportsLineAccumulation();

    bool IsInitialized() const override;
    // Refuses a missing driver, or one without the capability, with 0x20002008; a failure sets the
    // error flag, de-initialises and is thrown on.
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // A setting never changes the data source.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 0 only.
    void Serialize(CArchive& archive) override;

private:
    IDrvScanDataSourceDevice* CheckedDriver() const;
};
