#pragma once
// The base the Korvath (USB) and Gorvan4 (UDP) scan-head controllers share, built once for both: the
// link to the socket transport that carries their traffic, the command channel their sub-devices use
// (Gorvan4 checks every reply, Korvath hands it on as received), the "stop" and "trig" commands, the
// speed and phase ranges, the magnification and the system type with their archive record, and the
// automation members. Gorvan4 also keeps its flash blocks in the calibration data file, opened while
// the controller is connected. The first generation adds start-up, shut-down and the scan commands.

#include "automation/core/LineHeadControllerInterfaces.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvScanCtrlDevice.h"
#include "drivers/scanhead/Gorvan4FlashFile.h"
#include "drivers/scanhead/Hadrel2CommandChannel.h"
#include "drivers/scanhead/SocketCommandPort.h"
#include "drivers/scanhead/core/KorvathCtrlV1.h"

// What tells the two generations' bases apart.
struct SLineHeadGeneration {
    // The source unit of their errors.
    const wchar_t* unit;
    const wchar_t* transportClass;
    EReplyCheck replyCheck;
    bool keepsCalibrationFile;
    const wchar_t* systemTypeName;
    LONG systemType;
    const wchar_t* dataLostText;
    bool hasTimer;
};

template <class Automation, class Ctrl>
class TLineHeadController : public CDeviceDispatch<CPhysicalDevice, Automation>,
                            public IDrvScanCtrlDevice,
                            public Ctrl {
public:
    static constexpr LONG kStateBase = 33;

    // Waits for one event datagram of the electronics; the number of its bytes.
    virtual LONG WaitForEvent();
    // The body of the first generation's trigger-input loop, and its revision text.
    virtual void TriggerInputLoop() {}
    virtual CString GetRevision() const = 0;

    CPhysicalDevice* GetTransport() const { return m_transport.GetObject(); }
    void SetTransport(CPhysicalDevice* transport) { m_transport.SetObject(transport); }
    const SLineHeadGeneration& Generation() const { return m_generation; }

    // Device.
    CString GetDescription() const override { return L"Scan Head"; }
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    void OnDeviceRemoved(CDevice* device) override;
    void SetContainer(CDeviceContainer* container) override;
    // Initialised, the link resolves and the transport reports itself initialised.
    bool IsInitialized() const override;
    // CPhysicalDevice's check, then, whatever the flag, 0x20002009 while no transport is connected.
    void CheckInitialized(bool noThrow) const override;

    // The command channel: the transport's part.
    void WriteDataBlockWithTimeout(const BYTE* data, LONG count, LONG timeout) override;
    void WriteDataBlock(const BYTE* data, LONG count) override;
    // The command exactly as given.
    void SendCommandWithTimeout(const CString& command, CString& reply, LONG timeout) override;
    // A carriage return is appended unless the command ends with one.
    void SendCommand(const CString& command, CString& reply) override;
    void StartDataRead(BYTE* buffer, LONG count, LONG block) override;
    void CompleteDataRead() override;

    // IDrvScanCtrlDevice: what the base answers itself.
    void StopScan() override;
    void TriggerScan() override;
    void SetScanCount(LONG count) override { m_scanCount = count; }
    double GetTimerPeriod() override { return 0.0; }
    void StartTimer(LONG /*a*/, LONG /*b*/) override {}
    void StopTimer() override {}
    void CheckImageDataLost() override {}
    bool SupportsTimerScan() override { return m_generation.hasTimer; }
    double GetSpeedValueMin() override { return m_speedMin; }
    double GetSpeedValueMax() override { return m_speedMax; }
    CString GetSpeedUnit() override { return L"Hz"; }
    LONG GetSpeedCodeMin() override { return m_speedDevMin; }
    LONG GetSpeedCodeMax() override { return m_speedDevMax; }
    LONG GetSpeed() override;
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
    LONG GetStatusCode() override { return -15; }
    double GetInternalMagnification() override { return m_internalMagnification; }
    LONG GetSystemType() override { return m_systemType; }
    // The stop error of these generations is never suppressed.
    void SetCalibrationMode(bool /*on*/) override {}

    // Automation.
    HRESULT get_Controller(IDispatch** transport) override;
    HRESULT put_Controller(IDispatch* transport) override;
    HRESULT get_Controller_Choices(VARIANT* choices) override;
    HRESULT get_EthernetVendor(BSTR* value) override;
    HRESULT put_EthernetVendor(BSTR value) override;
    HRESULT get_EthernetProduct(BSTR* value) override;
    HRESULT put_EthernetProduct(BSTR value) override;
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
    explicit TLineHeadController(const SLineHeadGeneration& generation) : m_generation(generation) {}

    // The checked channel: CheckInitialized first.
    const CHadrel2CommandChannel& Command() const;
    // The transport of the link (0x20002008 without one) is initialised, then (Gorvan4) the calibration
    // data file is opened and the device initialised; a transport without the socket interface fails
    // the device's own check with 0x20002009.
    void Connect();
    // The file closed, the transport de-initialised and forgotten, then the device.
    void DisconnectTransport();
    // Version 0: the physical device, the link, the magnification and the system type.
    void SerializeBase(CArchive& archive);

    const SLineHeadGeneration& m_generation;
    mutable CDeviceMoniker<CPhysicalDevice> m_transport;
    CSocketCommandPort m_port;
    CHadrel2CommandChannel m_channel{*this, m_generation.replyCheck, m_generation.unit};
    CGorvan4FlashFile m_flashFile;
    double m_speedMin = -1.0;
    double m_speedMax = -1.0;
    LONG m_speedDevMin = -1;
    LONG m_speedDevMax = -1;
    LONG m_phaseDevMin = 0;
    LONG m_phaseDevMax = 65535;
    LONG m_phaseYMin = 0;
    LONG m_phaseYMax = 65535;
    double m_internalMagnification = 0.6;
    LONG m_currentSpeed = 4000;
    LONG m_directionX = 1;
    LONG m_directionY = 1;
    LONG m_scanCount = 0;
    CDiscreteSpeedArray m_speeds;
    CString m_ethernetVendor;
    CString m_ethernetProduct;
    LONG m_systemType = -1;
};

// Gives a controller generation the dispatch interface I (which extends the generation's controller
// interface): the shared members forward to Base.
template <class Base, class I> class CLineHeadControllerDispatch : public CDeviceDispatch<Base, I> {
public:
    HRESULT get_Controller(IDispatch** v) override { return Base::get_Controller(v); }
    HRESULT put_Controller(IDispatch* v) override { return Base::put_Controller(v); }
    HRESULT get_Controller_Choices(VARIANT* v) override { return Base::get_Controller_Choices(v); }
    HRESULT get_EthernetVendor(BSTR* v) override { return Base::get_EthernetVendor(v); }
    HRESULT put_EthernetVendor(BSTR v) override { return Base::put_EthernetVendor(v); }
    HRESULT get_EthernetProduct(BSTR* v) override { return Base::get_EthernetProduct(v); }
    HRESULT put_EthernetProduct(BSTR v) override { return Base::put_EthernetProduct(v); }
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
