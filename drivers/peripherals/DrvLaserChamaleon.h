#pragma once
// The Chameleon tunable laser on a serial line: lines end with CR LF, every write waits 20 ms first. It
// reads its tuning range at the start, keeps its shutter closed at start and stop, can wait for tuning
// to end, and after a failed exchange asks the laser for its fault history, whose line then becomes
// the error's text.

#include "drivers/peripherals/DrvSerialLaser.h"

class CDrvLaserChamaleon : public CDrvSerialLaser<IDrvLaserChamaleon> {
    DECLARE_SERIAL(CDrvLaserChamaleon)
public:
    // Status queries while tuning, and the pause after each.
    static constexpr int kTuningQueries = 50;
    static constexpr std::chrono::milliseconds kTuningPause{500};

    CDrvLaserChamaleon();

    // A failed command shows a box and is logged; nothing is thrown.
    void SetShutter(LONG state) override;
    bool GetShutter() override;
    // 1 with the key switch on and the laser on, else 0.
    LONG GetLaserStatus() override;
    // 1 needs the key switch on; 0 switches off; other values do nothing.
    void SetLaserOn(LONG state) override;
    double GetPower() override;
    LONG GetWavelength() override;
    // With AutoWait, until the tuning status reads 0.
    void SetWavelength(LONG nanometres) override;

protected:
    // The fault history, unless a check is already running; a fault's line becomes the error's text.
    void OnExchangeFailed(const CLErrorPtr& error) override;
    // Mode-locked and not tuning.
    bool ReadReady() override;
    void StartLaser() override;
    void StopLaser() override;
    void SerializeFields(CArchive& archive) override;

private:
    std::atomic<bool> m_bCheckingFaults = false;
};
