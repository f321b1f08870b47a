#pragma once
// A generation-2 Hadrel2 controller as its sub-devices see it: derived from the controller, it starts
// without a transport, and its command channel records every line and call in order and answers each
// command from a script (an acknowledgement by default), or throws as the controller does (not
// initialised, busy). Beside it, a crystal driver that records the temperatures handed to it.

#include "devices/logical/DrvAotfCrystalDevice.h"
#include "drivers/scanhead/DrvHadrel2ControllerV2.h"

#include <map>
#include <string>
#include <vector>

class CRecordingHadrel2Controller : public CDrvHadrel2ControllerV2 {
    DECLARE_SERIAL(CRecordingHadrel2Controller)
public:
    // The lines sent, then the calls as "<operation> <values>".
    std::vector<std::string> sent;
    std::map<std::string, std::string> replies;
    // Commands that the controller answers "BUSY".
    std::vector<std::string> busy;
    LONG scanHeadKind = 0;
    LONG clock = 0;
    double pixelAspect = 1.0;
    bool xBlankingRead = true;
    LONG xBlankWords[7] = {};
    LONG xBlankSpeed = -1;
    std::vector<BYTE> lastBlock;

    // The lines sent that begin with the text.
    std::vector<std::string> SentStartingWith(const std::string& prefix) const;

    // The device's own state only: there is no transport.
    bool IsInitialized() const override { return CPhysicalDevice::IsInitialized(); }
    void CheckInitialized(bool noThrow) const override { CPhysicalDevice::CheckInitialized(noThrow); }
    void Initialize() override { CPhysicalDevice::Initialize(); }
    void DeInitialize() override { CPhysicalDevice::DeInitialize(); }

    void WriteDataBlockWithTimeout(const BYTE* data, LONG count, LONG timeout) override;
    void WriteDataBlock(const BYTE* data, LONG count) override;
    void SendCommandWithTimeout(const CString& command, CString& reply, LONG timeout) override;
    void SendCommand(const CString& command, CString& reply) override;
    void StartDataRead(BYTE*, LONG, LONG) override {}
    void CompleteDataRead() override {}
    void SetCalibPointLinear(LONG, LONG, LONG, double) override {}
    void GetCalibPointLinear(LONG, LONG, LONG&, double&) override {}
    void SetCalibPointSP(LONG, LONG, LONG, LONG, LONG) override {}
    void GetCalibPointSP(LONG, LONG, LONG&, LONG&, LONG&) override {}
    void SetCalibPointSlot(LONG, LONG, LONG) override {}
    void GetCalibPointSlot(LONG, LONG, LONG&) override {}
    void SetChannelCommandLock(bool) override {}
    void SetAuxiliaryWord(LONG) override {}
    bool SaveToFlash() override;
    bool Burn0() override { return true; }
    bool Burn2() override;
    void SaveAotfCrystalCalibration() override {}
    void LoadAotfCrystalCalibration() override;
    LONG ImportFlashData(const CString&, CString&) override { return 0; }
    void ExportFlashData(std::ostream&, CString*, const CString&) override {}
    bool GetXBlanking(LONG words[7], LONG& speed) override;
    void WriteXBlanking(const LONG* words, LONG count, LONG speed) override;
    void SendAotfBlanking() override;
    void SetBlankingShiftOff(bool off) override;
    void WaitMotorsIdle() override {}
    void SetScanHeadKind(LONG kind) override;
    LONG GetScanHeadKind() override { return scanHeadKind; }
    double GetPixelAspect(bool corrected) override { return corrected ? pixelAspect : 1.0; }
    LONG GetClock() override { return clock; }

private:
    void Record(const std::string& call);
};

class CTestCrystalDriver : public CPhysicalDevice, public IDrvAotfCrystalDevice {
    DECLARE_SERIAL(CTestCrystalDriver)
public:
    LONG sensor = 1;
    std::vector<double> temperatures;

    LONG GetAotfType() override { return 60; }
    LONG GetCrystalNumber() override { return 1; }
    LONG GetChannelCount() override { return 8; }
    bool SetLine(LONG, LONG, LONG) override { return true; }
    bool ClearChannel(LONG) override { return true; }
    LONG GetTemperatureSensor() override { return sensor; }
    LONG GetSwitchingTime() override { return 0; }
    void SetTemperature(double temperature) override { temperatures.push_back(temperature); }
};

#include "devices/logical/tests/ProgramTreeFixture.h"

// A recording controller in the program's tree, with the sub-devices linked to it.
class Hadrel2SubDeviceTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        controller = Add<CRecordingHadrel2Controller>(root);
    }
    template <class T> T* AddSubDevice() {
        T* device = Add<T>(root);
        device->SetController(controller);
        device->OnLinkChanged();
        return device;
    }
    static CComPtr<IDispatch> Dispatch(CBase& object) {
        CComPtr<IDispatch> dispatch;
        EXPECT_EQ(object.QueryDispatch(dispatch.Put()), S_OK);
        return dispatch;
    }

    CRecordingHadrel2Controller* controller = nullptr;
};
