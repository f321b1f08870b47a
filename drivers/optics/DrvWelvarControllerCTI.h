#pragma once
// The CTI crystal controller of one beam-splitter crystal on a serial port, in the "dds" dialect: each
// command line is posted to the port's monitor thread, and the reply collected within TestDelay1 is
// taken and dropped. Initialisation connects the port and checks that the controller answers "help".

#include "drivers/optics/WelvarCrystalController.h"

class CDrvWelvarControllerCTI
    : public CWelvarSerialController<CV24DeviceDispatch<CDrvV24Device, IDrvWelvarControllerCTI>> {
    DECLARE_SERIAL(CDrvWelvarControllerCTI)
public:
    static constexpr LONG kPowerMax = 16383;

    CDrvWelvarControllerCTI() : CWelvarSerialController(kPowerMax) {}

    // 2 x (TestDelay1 + TestDelay2) per active channel.
    LONG GetSwitchingTime() override { return LineUpdateTime(2); }

    void Initialize() override;
    // Disconnects the port; errors are dropped.
    void DeInitialize() override { Disconnect(); }
    // Version 0 only.
    void Serialize(CArchive& archive) override;

protected:
    const wchar_t* ErrorUnit() const override { return L"DrvWelvarControllerCTI"; }
    void ProgramLine(size_t record, LONG channel, LONG valueSet) override {
        ProgramDds(record, channel, valueSet);
    }
    void TransmitLine(const CString& text) override { SendViaMonitor(text + L"\r"); }
    CString TakeReply() override;

private:
    void TestConnection();
};
