#pragma once
// The base both Hadrel2 scan-head controllers share: the link to their SCSI transport, the checked
// exchange of command lines (the command channel their sub-devices use), the scan-control operations
// both generations answer alike, the settings both keep with their archive record, and their common
// automation members. The generations add start-up, shut-down and the rest of the operations.

#include "automation/core/Hadrel2ControllerInterfaces.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvScanCtrlDevice.h"
#include "drivers/scanhead/Hadrel2CommandChannel.h"
#include "drivers/scanhead/core/Hadrel2CtrlV1.h"

class CDrvHadrel2Controller : public CDeviceDispatch<CPhysicalDevice, IDrvHadrel2Controller>,
                              public IDrvScanCtrlDevice,
                              public IDrvHadrel2CtrlV1 {
    DECLARE_DYNAMIC(CDrvHadrel2Controller)
public:
    static constexpr LONG kStateBase = 33;

    // The body of the generation's trigger-input thread, and its revision text.
    virtual void TriggerInputLoop() = 0;
    virtual CString GetRevision() const = 0;

    CPhysicalDevice* GetTransport() const { return m_transport.GetObject(); }
    void SetTransport(CPhysicalDevice* transport) { m_transport.SetObject(transport); }
    void SetTransportName(const CString& name) { m_transport.SetName(name); }
    const CString& GetSCSIVendor() const { return m_scsiVendor; }
    const CString& GetSCSIProduct() const { return m_scsiProduct; }

    // Device.
    CString GetDescription() const override { return L"Scan Head"; }
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    void OnDeviceRemoved(CDevice* device) override;
    void SetContainer(CDeviceContainer* container) override;
    // Initialised, the link resolves and the transport reports itself initialised.
    bool IsInitialized() const override;
    // CPhysicalDevice's check, then, whatever the flag, 0x20002009 while no transport is connected.
    void CheckInitialized(bool noThrow) const override;

    // IDrvHadrel2CtrlV1: the transport's part.
    void WriteDataBlockWithTimeout(const BYTE* data, LONG count, LONG timeout) override;
    void WriteDataBlock(const BYTE* data, LONG count) override;
    void SendCommandWithTimeout(const CString& command, CString& reply, LONG timeout) override;
    void SendCommand(const CString& command, CString& reply) override;
    void StartDataRead(BYTE* buffer, LONG count, LONG block) override;
    void CompleteDataRead() override;
    void SetLineMux(bool on) override { m_lineMux = on; }
    bool IsLineMux() const { return m_lineMux; }

    // IDrvScanCtrlDevice: what both generations answer alike.
    void StopScan() override;
    void TriggerScan() override;
    void SetScanCount(LONG count) override { m_scanCount = count; }
    double GetTimerPeriod() override;
    void StartTimer(LONG a, LONG b) override;
    void StopTimer() override;
    void CheckImageDataLost() override;
    bool SupportsTimerScan() override { return true; }
    double GetSpeedValueMin() override { return m_speedMin; }
    double GetSpeedValueMax() override { return m_speedMax; }
    CString GetSpeedUnit() override { return L"Hz"; }
    LONG GetSpeedCodeMin() override { return m_speedDevMin; }
    LONG GetSpeedCodeMax() override { return m_speedDevMax; }
    LONG GetSpeed() override;
    // The controller has no auxiliary entries.
    CString GetSpeedName(LONG /*index*/) override { return CString(); }
    LONG GetSpeedScanSpeedCode(LONG /*index*/) override { return 0; }
    LONG GetSpeedId(LONG /*index*/) override { return 0; }
    double GetSpeedValueAt(LONG /*index*/) override { return 0.0; }
    LONG GetPhaseDevMin() override { return m_phaseDevMin; }
    LONG GetPhaseDevMax() override { return m_phaseDevMax; }
    LONG GetPhaseYDevMin() override { return m_phaseYMin; }
    LONG GetPhaseYDevMax() override { return m_phaseYMax; }
    void SetPhaseDevRange(LONG min, LONG max) override;
    void SetPhaseYDevRange(LONG min, LONG max) override;
    // Nothing to prepare: callers ignore the answer.
    LONG GetStatusCode() override { return -15; }
    double GetInternalMagnification() override { return m_internalMagnification; }
    LONG GetSystemType() override { return m_systemType; }
    // Suppresses the stop error and raises the gain limits while the galvanometers are calibrated.
    void SetCalibrationMode(bool on) override { m_calibrating = on; }

    // IDrvHadrel2Controller.
    HRESULT get_Controller(IDispatch** transport) override;
    HRESULT put_Controller(IDispatch* transport) override;
    HRESULT get_Controller_Choices(VARIANT* choices) override;
    HRESULT get_SCSIVendor(BSTR* value) override;
    HRESULT put_SCSIVendor(BSTR value) override;
    HRESULT get_SCSIProduct(BSTR* value) override;
    HRESULT put_SCSIProduct(BSTR value) override;
    HRESULT get_PhaseDevMin(LONG* value) override;
    HRESULT put_PhaseDevMin(LONG value) override;
    HRESULT get_PhaseDevMax(LONG* value) override;
    HRESULT put_PhaseDevMax(LONG value) override;
    HRESULT get_SpeedDevMin(LONG* value) override;
    HRESULT put_SpeedDevMin(LONG value) override;
    HRESULT get_SpeedDevMax(LONG* value) override;
    HRESULT put_SpeedDevMax(LONG value) override;
    HRESULT get_Revision(BSTR* value) override;
    HRESULT get_InternalMagnification(double* value) override;
    HRESULT put_InternalMagnification(double value) override;
    HRESULT get_SystemType(LONG* value) override;
    HRESULT put_SystemType(LONG value) override;
    HRESULT get_SystemType_Choices(VARIANT* choices) override;

protected:
    CDrvHadrel2Controller() = default;

    // The checked channel: CheckInitialized first.
    const CHadrel2CommandChannel& Command() const;
    // The transport of the link (0x20002008 without one, 0x20002009 when it is no SCSI transport)
    // looks for this head's identity and is initialised; then the device itself.
    void Connect();
    // The transport de-initialised and forgotten, then the device.
    void DisconnectTransport();

    // Version 1: the physical device, the link, both speed ranges, the phase range, the magnification
    // and the system type; version 0 lacks the system type, which reads as 0.
    void SerializeSettings(CArchive& archive);
    // The older records of the generations: the physical device and the link (layout 0), then the
    // ranges (1), then the magnification (2).
    void LoadOldLayout(CArchive& archive, int layout);
    // 0x2000200A with the name, from the generation's source unit.
    [[noreturn]] void ThrowArchiveVersion(const wchar_t* unit, int line) const;

    mutable CDeviceMoniker<CPhysicalDevice> m_transport;
    CHadrel2CommandChannel m_channel{*this};
    double m_speedMin = -1.0;
    double m_speedMax = -1.0;
    LONG m_speedDevMin = -1;
    LONG m_speedDevMax = -1;
    LONG m_phaseDevMin = 0;
    LONG m_phaseDevMax = 65535;
    LONG m_phaseYMin = 0;
    LONG m_phaseYMax = 4095;
    double m_internalMagnification = 0.6;
    LONG m_currentSpeed = 4000;
    LONG m_directionX = 1;
    LONG m_directionY = 1;
    CDiscreteSpeedArray m_speeds;
    CString m_scsiVendor;
    CString m_scsiProduct;
    LONG m_systemType = -1;
    LONG m_scanCount = 0;
    LONG m_clock = 0;
    bool m_calibrating = false;
    bool m_lineMux = false;
};

// Gives a Hadrel2 controller generation the dispatch interface I (which extends
// IDrvHadrel2Controller): the members of IDrvHadrel2Controller and its bases forward to Base.
template <class Base, class I> class CHadrel2ControllerDispatch : public CDeviceDispatch<Base, I> {
public:
    HRESULT get_Controller(IDispatch** v) override { return Base::get_Controller(v); }
    HRESULT put_Controller(IDispatch* v) override { return Base::put_Controller(v); }
    HRESULT get_Controller_Choices(VARIANT* v) override { return Base::get_Controller_Choices(v); }
    HRESULT get_SCSIVendor(BSTR* v) override { return Base::get_SCSIVendor(v); }
    HRESULT put_SCSIVendor(BSTR v) override { return Base::put_SCSIVendor(v); }
    HRESULT get_SCSIProduct(BSTR* v) override { return Base::get_SCSIProduct(v); }
    HRESULT put_SCSIProduct(BSTR v) override { return Base::put_SCSIProduct(v); }
    HRESULT get_PhaseDevMin(LONG* v) override { return Base::get_PhaseDevMin(v); }
    HRESULT put_PhaseDevMin(LONG v) override { return Base::put_PhaseDevMin(v); }
    HRESULT get_PhaseDevMax(LONG* v) override { return Base::get_PhaseDevMax(v); }
    HRESULT put_PhaseDevMax(LONG v) override { return Base::put_PhaseDevMax(v); }
    HRESULT get_SpeedDevMin(LONG* v) override { return Base::get_SpeedDevMin(v); }
    HRESULT put_SpeedDevMin(LONG v) override { return Base::put_SpeedDevMin(v); }
    HRESULT get_SpeedDevMax(LONG* v) override { return Base::get_SpeedDevMax(v); }
    HRESULT put_SpeedDevMax(LONG v) override { return Base::put_SpeedDevMax(v); }
    HRESULT get_Revision(BSTR* v) override { return Base::get_Revision(v); }
    HRESULT get_InternalMagnification(double* v) override { return Base::get_InternalMagnification(v); }
    HRESULT put_InternalMagnification(double v) override { return Base::put_InternalMagnification(v); }
    HRESULT get_SystemType(LONG* v) override { return Base::get_SystemType(v); }
    HRESULT put_SystemType(LONG v) override { return Base::put_SystemType(v); }
    HRESULT get_SystemType_Choices(VARIANT* v) override { return Base::get_SystemType_Choices(v); }
};
