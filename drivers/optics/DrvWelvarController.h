#pragma once
// The in-house crystal controller of one beam-splitter crystal on a serial port: single letters and
// numbers followed by CR, no replies. Initialisation checks that all eight synthesiser phase-locked
// loops report "LOCKED". The scan-head controllers may hand it their calibration.

#include "drivers/optics/WelvarCrystalController.h"
#include "drivers/optics/core/WelvarCalibration.h"

class CDrvWelvarController
    : public CWelvarSerialController<CV24DeviceDispatch<CDrvV24Device, IDrvWelvarController>>,
      public IDrvWelvarCalibration {
    DECLARE_SERIAL(CDrvWelvarController)
public:
    static constexpr LONG kPowerMax = 63;

    CDrvWelvarController() : CWelvarSerialController(kPowerMax) {}

    // IDrvWelvarCalibration. The working frequencies follow a new table at the next initialisation or
    // temperature compensation.
    LONG GetCalibrationCrystal() override { return GetCrystalNumber(); }
    CWelvarCalibrationTable GetCalibrationTable() override;
    void SetCalibrationTable(const CWelvarCalibrationTable& table) override;

    // 3 x (TestDelay1 + TestDelay2) per active channel.
    LONG GetSwitchingTime() override { return LineUpdateTime(3); }

    void Initialize() override;
    // Writes version 2; reads version 0 (the serial device alone), 1 (with the last temperature) and 2.
    void Serialize(CArchive& archive) override;

protected:
    const wchar_t* ErrorUnit() const override { return L"DrvWelvarController"; }
    // Channel, amplitude, frequency; both values are checked before the first byte goes out, so that a
    // refused value never leaves the controller waiting for a number.
    void ProgramLine(size_t record, LONG channel, LONG valueSet) override;
    void TransmitLine(const CString& text) override { Write(text); }
    // What the port delivers within 5 s, at most 1024 characters.
    CString TakeReply() override;

private:
    void CheckPhaseLockedLoops();
};
