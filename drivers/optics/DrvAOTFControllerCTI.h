#pragma once
// The CTI crystal controller of one beam-splitter crystal reached through the AOTF controller access
// library instead of a serial port: the same "dds" dialect, each command line with its CR written to
// controller 0 and one reply taken after it. The controller stays open while the driver is initialised.

#include "drivers/optics/WelvarCrystalController.h"

class AotfController;

class CDrvAOTFControllerCTI
    : public CWelvarCrystalController<CDeviceDispatch<CPhysicalDevice, IDrvAOTFControllerCTI>> {
    DECLARE_SERIAL(CDrvAOTFControllerCTI)
public:
    static constexpr LONG kPowerMax = 16383;
    static constexpr LONG kLineUpdateTime = 10;
    // How long a reply may take to begin.
    static constexpr auto kReplyTimeout = std::chrono::milliseconds(1000);

    CDrvAOTFControllerCTI() : CWelvarCrystalController(kPowerMax) {}
    ~CDrvAOTFControllerCTI() override;

    LONG GetSwitchingTime() override { return kLineUpdateTime; }

    // Opens controller 0 (0x20002008 when it does not open), writes the probe, drops what it answers.
    void Initialize() override;
    // Closes the controller; errors are dropped.
    void DeInitialize() override;
    // Version 0 only.
    void Serialize(CArchive& archive) override;

protected:
    const wchar_t* ErrorUnit() const override { return L"DrvAOTFControllerCTI"; }
    void ProgramLine(size_t record, LONG channel, LONG valueSet) override {
        ProgramDds(record, channel, valueSet);
    }
    void TransmitLine(const CString& text) override;
    // What has arrived once the first bytes are there, or nothing after the reply time-out.
    CString TakeReply() override;

private:
    void Write(const std::string& bytes);
    // Everything the controller's receive ring holds.
    std::string Drain();
    void Close();

    AotfController* m_controller = nullptr;
};
