#pragma once
// The laser-shutter drivers of the scan head, for the three controller generations. A driver binds one
// logical shutter (visible, UV, multi-photon, chaser) to a set of the electronics' eight physical
// shutter channels, switches them with one command line and tells how long the shutter takes to open
// and to close. The Hadrel2 first generation's driver has no channels and sends nothing.

#include "automation/core/ScanHeadShutterInterfaces.h"
#include "devices/logical/DrvStateDevice.h"
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"

#include <array>
#include <chrono>
#include <functional>
#include <span>

struct SShutterDescription {
    LONG number;
    const wchar_t* text;
};

// What tells the shutter driver classes apart.
struct SShutterClass {
    const wchar_t* unit;
    int unconfiguredLine;
    // Descriptions of the shutter numbers; others read "??? Shutter".
    std::span<const SShutterDescription> descriptions;
    std::span<const LONG> offered;
    DWORD archiveVersion;
    // The first archive versions that hold the channels and the switching times.
    DWORD channelsFrom;
    DWORD timesFrom;
    bool hasChannels;
    // Opening the multi-photon shutter waits half its on time.
    bool waitsForMultiPhoton;
};

template <class DispatchBase> class TScanHeadShutter : public DispatchBase, public IDrvStateDevice {
public:
    static constexpr LONG kStateBase = 63;
    static constexpr LONG kUnset = -1;
    static constexpr LONG kMultiPhoton = 3;

    using Wait = std::function<void(std::chrono::milliseconds)>;

    // The multi-photon wait; the calling thread sleeps unless a test says otherwise.
    void SetWait(Wait wait) { m_wait = std::move(wait); }
    void SetShutterNumber(LONG number);
    void SetPhysicalChannel(LONG index, LONG value) { m_channels[size_t(index)] = value; }
    void SetOnTime(LONG value) { m_onTime = value; }
    // Channel k adds its value times 2^(k - 1).
    LONG ChannelMask() const;

    // IDrvStateDevice.
    LONG GetShutterType() override { return m_number; }
    void Open() override;
    void Close() override { Switch(L"SHUTTERSET %X,%d", 0); }
    void SetAutoOn() override { Switch(L"SHUTTERAUTO %X,%d", 1); }
    void SetAutoOff() override { Switch(L"SHUTTERAUTO %X,%d", 0); }
    LONG GetOpenDelay() override { return m_onTime; }
    LONG GetCloseDelay() override { return m_offTime; }

    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    // The base's check, then, whatever the flag, 0x20002009 while the shutter number is unset.
    void CheckInitialized(bool noThrow) const override;
    CString GetDescription() const override;
    void Serialize(CArchive& archive) override;

    HRESULT get_ShutterNumber(LONG* value) override { return this->GetAutomationValue(value, m_number); }
    // Renames the device after the new number's description.
    HRESULT put_ShutterNumber(LONG value) override;
    HRESULT get_ShutterNumber_Choices(VARIANT* choices) override;
    HRESULT get_OnTime(LONG* value) override { return this->GetAutomationValue(value, m_onTime); }
    HRESULT put_OnTime(LONG value) override { return this->PutAutomationValue(m_onTime, value); }
    HRESULT get_OffTime(LONG* value) override { return this->GetAutomationValue(value, m_offTime); }
    HRESULT put_OffTime(LONG value) override { return this->PutAutomationValue(m_offTime, value); }

protected:
    explicit TScanHeadShutter(const SShutterClass& shutterClass);

    std::array<LONG, kScanHeadShutterChannelCount> m_channels{};

private:
    void Switch(const wchar_t* format, LONG value);

    const SShutterClass& m_class;
    LONG m_number = kUnset;
    LONG m_onTime = 42;
    LONG m_offTime = 42;
    Wait m_wait;
};

// A shutter driver with the eight physical channels in its automation interface.
template <class DispatchBase> class TChannelShutter : public TScanHeadShutter<DispatchBase> {
public:
    HRESULT get_PhysicalChannelOf(LONG index, LONG* value) override {
        return this->GetAutomationValue(value, this->m_channels[size_t(index)]);
    }
    // Stored unchecked; nothing is sent.
    HRESULT put_PhysicalChannelOf(LONG index, LONG value) override {
        return this->PutAutomationValue(this->m_channels[size_t(index)], value);
    }
    HRESULT get_PhysicalChannelChoicesOf(LONG index, VARIANT* choices) override;

protected:
    using TScanHeadShutter<DispatchBase>::TScanHeadShutter;
};

class CDrvKorvathShutterV1
    : public TChannelShutter<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathShutterV1>> {
    DECLARE_SERIAL(CDrvKorvathShutterV1)
public:
    CDrvKorvathShutterV1();
};

class CDrvGorvan4ShutterV1
    : public TChannelShutter<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4ShutterV1>> {
    DECLARE_SERIAL(CDrvGorvan4ShutterV1)
public:
    CDrvGorvan4ShutterV1();
};

class CDrvHadrel2ShutterV2
    : public TChannelShutter<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2ShutterV2>> {
    DECLARE_SERIAL(CDrvHadrel2ShutterV2)
public:
    CDrvHadrel2ShutterV2();
};

class CDrvHadrel2Shutter
    : public TScanHeadShutter<CLineHeadDeviceDispatch<CDrvHadrel2ControllerV1Device, IDrvHadrel2Shutter>> {
    DECLARE_SERIAL(CDrvHadrel2Shutter)
public:
    CDrvHadrel2Shutter();
};
