#pragma once
// The Mai Tai tunable laser on a serial line: lines end with LF. Its pump laser warms up first, which it
// reports in percent; the driver waits for that before switching on and after every wavelength change,
// reads its tuning range at the start, switches its watchdog off and watches its status byte while
// polled, once a wavelength has been read or set.

#include "drivers/peripherals/DrvSerialLaser.h"

class CDrvLaserMaiTai : public CDrvSerialLaser<IDrvLaserMaiTai> {
    DECLARE_SERIAL(CDrvLaserMaiTai)
public:
    // Warm-up queries and the pause after each; wavelength re-reads and the pause before each.
    static constexpr int kWarmUpQueries = 100;
    static constexpr std::chrono::milliseconds kWarmUpPause{100};
    static constexpr int kWavelengthReReads = 100;
    static constexpr std::chrono::milliseconds kWavelengthPause{500};

    CDrvLaserMaiTai();

    void SetShutter(LONG state) override;
    bool GetShutter() override;
    // 1 warmed up and emitting, 2 not warming up at all (0 %), else 0.
    LONG GetLaserStatus() override;
    // 1 needs the laser warmed up; 0 closes the shutter and switches off; other values do nothing.
    void SetLaserOn(LONG state) override;
    double GetPower() override;
    LONG GetWavelength() override;
    // Always waits for the warm-up and for the laser to report the wavelength; one it never reports
    // is an error.
    void SetWavelength(LONG nanometres) override;

    // Whether the warm-up reached 100 % within its queries.
    bool WaitWarmedUp();

protected:
    bool IsPolled() const override { return m_bWavelengthSeen; }
    // Status bits 0 and 1 both set.
    bool ReadReady() override;
    void StartLaser() override;
    void StopLaser() override;
    void SerializeFields(CArchive& archive) override;

private:
    std::atomic<bool> m_bWavelengthSeen = false;
};
