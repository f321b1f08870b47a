#pragma once
// One crystal of the beam splitter when the instrument runs without hardware: it remembers the line
// on each channel, takes 100 ms for each line it sets and sets every line again when a temperature
// arrives. It has no calibration, checks no range and talks to no device.

#include "automation/core/BeamSplitterInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvAotfCrystalDevice.h"
#include "drivers/optics/WelvarCrystalController.h"

#include <chrono>
#include <mutex>
#include <vector>

class CDrvAotfCrystalSimulator : public CDeviceDispatch<CPhysicalDevice, IDrvAotfCrystalSimulator>,
                                 public IDrvAotfCrystalDevice {
    DECLARE_SERIAL(CDrvAotfCrystalSimulator)
public:
    static constexpr LONG kStateBase = 141;
    static constexpr LONG kLineUpdateTime = 1000;
    static constexpr auto kLineSetTime = std::chrono::milliseconds(100);

    CDrvAotfCrystalSimulator();

    // Free (-1/-1) channels until the first Initialize has sized the array.
    ACTIVELINES GetActiveLine(LONG channel) const;

    // IDrvAotfCrystalDevice. A channel outside the array sized at the last Initialize raises
    // std::invalid_argument.
    LONG GetAotfType() override { return m_kind; }
    LONG GetCrystalNumber() override { return m_crystalId; }
    LONG GetChannelCount() override { return m_channelMax; }
    // Records the line and the value set whatever the set, and answers whether the set is 1 or 2.
    bool SetLine(LONG line, LONG channel, LONG valueSet) override;
    bool ClearChannel(LONG channel) override;
    // The simulated crystal's sensor number is its crystal number.
    LONG GetTemperatureSensor() override { return m_crystalId; }
    LONG GetSwitchingTime() override { return kLineUpdateTime; }
    // Sets every recorded line again; the value itself is not used.
    void SetTemperature(double temperature) override;

    // "Welvar Crystal n (Sim)".
    void OnLinkChanged() override;
    // Sizes the array to ChannelMax and frees every channel.
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Nothing is refused for want of initialisation.
    void CheckInitialized(bool) const override {}
    // "Welvar Controller n (Sim)".
    CString GetDescription() const override;
    // Version 0: the crystal number and the channel count, then the driver base.
    void Serialize(CArchive& archive) override;

    // IDrvAotfCrystalSimulator.
    HRESULT get_CrystalID(LONG* value) override;
    HRESULT put_CrystalID(LONG value) override;
    HRESULT get_ChannelMax(LONG* value) override;
    // The array follows at the next Initialize.
    HRESULT put_ChannelMax(LONG value) override;

private:
    ACTIVELINES& Entry(LONG channel);

    LONG m_kind = 60;
    LONG m_crystalId = 1;
    LONG m_channelMax = 8;
    // The poller's temperature and the beam-splitter configuration meet here.
    mutable std::mutex m_lock;
    std::vector<ACTIVELINES> m_activeLines;
};
