#pragma once
// The laser driver for systems without a laser that can be driven: it keeps every value in memory and,
// polled every ten seconds, lets its ready state change at random.

#include "automation/core/LaserDriverInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/framework/PollableDevice.h"
#include "devices/logical/DrvLaserDevice.h"

#include <atomic>
#include <cstdint>
#include <functional>

class CDrvLaser : public CDeviceDispatch<CPhysicalDevice, IDrvLaser>,
                  public IDrvLaserDevice,
                  public CPollableDevice {
    DECLARE_SERIAL(CDrvLaser)
public:
    static constexpr LONG kStateBase = 18;
    static constexpr int32_t kPollContext = 1;
    static constexpr int32_t kPollPeriod = 10000;

    // Where a poll draws its value from; the default seeds a generator with the time in seconds and
    // takes its first value, so that polls within the same second agree.
    using RandomSource = std::function<uint32_t()>;
    static uint32_t DrawSeededWithTime();

    CDrvLaser();

    void SetRandomSource(RandomSource source) { m_random = std::move(source); }
    void SetLaserName(const CString& name);

    // Plain stores and reads of the kept values; no range check (the logical laser makes it).
    CString GetLaserName() override { return m_laserName; }
    void SetShutter(LONG state) override { m_bShutter = state != 0; }
    bool GetShutter() override { return m_bShutter; }
    LONG GetLaserStatus() override { return m_nPowerState; }
    void SetLaserOn(LONG state) override { m_nPowerState = state; }
    double GetPower() override { return m_dPower; }
    LONG GetWavelengthMin() override { return m_nWavelengthMin; }
    LONG GetWavelengthMax() override { return m_nWavelengthMax; }
    LONG GetWavelength() override { return m_nWavelength; }
    void SetWavelength(LONG nanometres) override { m_nWavelength = nanometres; }
    bool GetLaserFlag() override { return m_bReady; }

    // Ready becomes whether the value drawn is odd; a change is published.
    void Poll(int32_t context) override;

    // "<LaserName> Laser", also the description.
    void OnLinkChanged() override;
    CString GetDescription() const override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Version 1: LaserName; version 0 holds nothing. No base part.
    void Serialize(CArchive& archive) override;

    // IDrvLaser.
    HRESULT get_LaserName(BSTR* name) override;
    HRESULT put_LaserName(BSTR name) override;

private:
    CString m_laserName = L"???";
    bool m_bShutter = false;
    double m_dPower = 0.0;
    LONG m_nWavelengthMin = 710;
    LONG m_nWavelengthMax = 990;
    LONG m_nWavelength = 800;
    LONG m_nPowerState = 0;
    // Set on the poller's thread, read on the callers'.
    std::atomic<bool> m_bReady = false;
    RandomSource m_random = &DrawSeededWithTime;
};
