#include "drivers/optics/DrvWelvarController.h"
#include "drivers/optics/DrvWelvarControllerCTI.h"

#include "drivers/transport/tests/SerialTestSupport.h"
#include "foundation/LMessageBase.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

// The line calibrated on record A in every test: 488 nm at 112.5 (value set 1) and 95.0 (value set 2).
constexpr LONG kLine = 488;

class WelvarControllerTest : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        CLMessageTable::Set(E_PHD_WELVAR_LOCKEDPLL, L"|: | loops unlocked");
        CLMessageTable::Set(E_PHD_WELVAR_CHANNELNOTVALID, L"|: no channel |");
        CLMessageTable::Set(E_PHD_WELVAR_POWERNOTVALID, L"|: amplitude | on channel |");
        CLMessageTable::Set(E_PHD_WELVAR_FREQUENCYNOTVALID, L"|: frequency | on channel |");
        CLMessageTable::Set(E_PHD_WELVAR_LINENOTCALIBRATED, L"|: line | is not calibrated");
    }

    template <class T> T* AddController() {
        T* controller = Add<T>();
        controller->SetPort(port);
        return controller;
    }

    // Sets one calibration record through the automation members of line `letter`.
    static void Calibrate(CBase& controller, char16_t letter, LONG laserLine, double freq1, LONG power1,
                          double temp, double freq2 = 95.0, LONG power2 = 20) {
        CComPtr<IDispatch> dispatch;
        ASSERT_EQ(controller.QueryDispatch(dispatch.Put()), S_OK);
        const std::u16string line(1, letter);
        EXPECT_EQ(PutProperty(dispatch.Get(), u"Laserline" + line, COleVariant(laserLine)).hr, S_OK);
        EXPECT_EQ(PutProperty(dispatch.Get(), u"Freq" + line + u"1", COleVariant(freq1)).hr, S_OK);
        EXPECT_EQ(PutProperty(dispatch.Get(), u"Freq" + line + u"2", COleVariant(freq2)).hr, S_OK);
        EXPECT_EQ(PutProperty(dispatch.Get(), u"Power" + line + u"1", COleVariant(power1)).hr, S_OK);
        EXPECT_EQ(PutProperty(dispatch.Get(), u"Power" + line + u"2", COleVariant(power2)).hr, S_OK);
        EXPECT_EQ(PutProperty(dispatch.Get(), u"Temp" + line, COleVariant(temp)).hr, S_OK);
    }

    // A CTI controller connected through its "help" check, with line A calibrated.
    CDrvWelvarControllerCTI* ConnectedCti() {
        auto* cti = AddController<CDrvWelvarControllerCTI>();
        Calibrate(*cti, u'A', kLine, 112.5, 1000, 0.5);
        peer.Expect("help\r", "CTI AOTF\r\n");
        cti->Initialize();
        return cti;
    }
    // Each dds command answered.
    void ExpectDds(const std::string& command) { peer.Expect(command + "\r", "\r\n>"); }
    void ExpectLoops(const std::string& reply) { peer.Expect("S", reply); }
    static std::string Repeated(const std::string& word, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += word + " ";
        return text;
    }
};

TEST_F(WelvarControllerTest, TheCtiDialectSendsFrequencyThenAmplitude) {
    CDrvWelvarControllerCTI* cti = ConnectedCti();
    EXPECT_TRUE(cti->IsInitialized());
    EXPECT_EQ(cti->GetState(), 142);
    ExpectDds("dds f 2 112.500000");
    ExpectDds("dds a 2 1000");
    EXPECT_TRUE(cti->SetLine(kLine, 2, 1));
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(cti->GetActiveLine(2).laserLine, kLine);
    EXPECT_EQ(cti->GetActiveLine(2).valueSet, 1);
    ExpectDds("dds f 7 95.000000");
    ExpectDds("dds a 7 20");
    EXPECT_TRUE(cti->SetLine(kLine, 7, 2));
    EXPECT_TRUE(peer.WaitForReceived("dds a 7 20\r"));
    EXPECT_EQ(peer.Received(), "help\rdds f 2 112.500000\rdds a 2 1000\rdds f 7 95.000000\rdds a 7 20\r");
}

TEST_F(WelvarControllerTest, RefusedLinesSendNothingAndLeaveTheChannelAsItWas) {
    CDrvWelvarControllerCTI* cti = ConnectedCti();
    Calibrate(*cti, u'B', 0, 0.0, 0, 0.0);
    ExpectDds("dds f 2 112.500000");
    ExpectDds("dds a 2 1000");
    EXPECT_TRUE(cti->SetLine(kLine, 2, 1));
    EXPECT_TRUE(peer.WaitForScriptDone());
    for (const LONG valueSet : {0, 3}) {
        EXPECT_FALSE(cti->SetLine(514, 2, valueSet));
        EXPECT_FALSE(cti->SetLine(kLine, 9, valueSet));
    }
    struct Case {
        LONG line, channel;
        DWORD code;
        std::wstring text;
    };
    const Case cases[] = {
        // The channel is checked before the line is looked up.
        {633, 8, E_PHD_WELVAR_CHANNELNOTVALID, L"Welvar Crystal Ctrl (1): no channel 8"},
        {633, 2, E_PHD_WELVAR_LINENOTCALIBRATED, L"Welvar Crystal Ctrl (1): line 633 is not calibrated"},
        // Only the empty record B has line 0, at frequency 0, below FreqMin.
        {0, 2, E_PHD_WELVAR_FREQUENCYNOTVALID, L"Welvar Crystal Ctrl (1): frequency 0.000000 on channel 2"},
    };
    for (const Case& c : cases) {
        const auto error = ErrorOf([&] { cti->SetLine(c.line, c.channel, 1); });
        ASSERT_TRUE(error) << c.line;
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(error->text, c.text);
        EXPECT_EQ(cti->GetActiveLine(2).laserLine, kLine);
        EXPECT_EQ(cti->GetActiveLine(2).valueSet, 1);
    }
    EXPECT_THROW(cti->ClearChannel(8), std::invalid_argument);
    // The next accepted line follows the first on the wire, with nothing in between.
    ExpectDds("dds f 4 112.500000");
    ExpectDds("dds a 4 1000");
    EXPECT_TRUE(cti->SetLine(kLine, 4, 1));
    EXPECT_TRUE(peer.WaitForReceived("dds a 4 1000\r"));
    EXPECT_EQ(peer.Received(), "help\rdds f 2 112.500000\rdds a 2 1000\rdds f 4 112.500000\rdds a 4 1000\r");
}

TEST_F(WelvarControllerTest, TheConnectionCheckWantsThreeCharactersInReplyToHelp) {
    auto* cti = AddController<CDrvWelvarControllerCTI>();
    Calibrate(*cti, u'A', kLine, 112.5, 1000, 0.5);
    peer.Expect("help\r", "ok");
    const auto error = ErrorOf([&] { cti->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Welvar Crystal Ctrl (1):\nCannot connect to AOTF Controller!");
    EXPECT_FALSE(cti->IsInitialized());
    EXPECT_TRUE(cti->HasError());
    EXPECT_FALSE(port->IsInitialized());

    peer.Expect("help\r", "ok>");
    cti->Initialize();
    EXPECT_TRUE(cti->IsInitialized());
    cti->DeInitialize();
    EXPECT_FALSE(cti->IsInitialized());
    EXPECT_FALSE(port->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { cti->SetLine(kLine, 0, 1); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_FALSE(cti->GetActiveLine(0).IsActive());
}

TEST_F(WelvarControllerTest, ATemperatureBeyondTheThresholdReprogramsTheActiveChannels) {
    CDrvWelvarControllerCTI* cti = ConnectedCti();
    Calibrate(*cti, u'B', 514, 100.0, 500, 1.0);
    // Line B's frequency reaches the working table at initialisation only.
    cti->DeInitialize();
    peer.Expect("help\r", "CTI AOTF\r\n");
    cti->Initialize();
    for (const std::string command : {"dds f 1 100.000000", "dds a 1 500", "dds f 2 112.500000",
                                      "dds a 2 1000", "dds f 3 112.500000", "dds a 3 1000"})
        ExpectDds(command);
    cti->SetLine(514, 1, 1);
    cti->SetLine(kLine, 2, 1);
    cti->SetLine(kLine, 3, 1);
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(cti->GetSwitchingTime(), 60);

    cti->SetTemperature(30.5);
    cti->SetTemperature(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(cti->GetLastTemperature(), 30.0);
    for (const double unread : {-273.16, 0.0, -5.0}) {
        const auto error = ErrorOf([&] { cti->SetTemperature(unread); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->text, L"Welvar Crystal Ctrl (1):\nTemperature sensor measurement error!\n\nValue: " +
                                   std::to_wstring(LONG(unread)));
    }
    EXPECT_TRUE(cti->ClearChannel(3));
    EXPECT_EQ(cti->GetSwitchingTime(), 40);
    // Freq + 0.6 x Temp on channels 1 and 2; channel 3 was cleared.
    for (const std::string command :
         {"dds f 1 100.600000", "dds a 1 500", "dds f 2 112.800000", "dds a 2 1000"})
        ExpectDds(command);
    cti->SetTemperature(30.6);
    EXPECT_TRUE(peer.WaitForReceived("dds f 2 112.800000\rdds a 2 1000\r"));
    EXPECT_EQ(cti->GetLastTemperature(), 30.6);
    EXPECT_DOUBLE_EQ(cti->GetWorkingTable()[0].Freq1, 112.8);
    EXPECT_EQ(peer.Received().find("dds f 3 112.8"), std::string::npos);
}

TEST_F(WelvarControllerTest, ATemperatureWaitsForTheLineBeingProgrammed) {
    CDrvWelvarControllerCTI* cti = ConnectedCti();
    EXPECT_EQ(cti->put_TestDelay1(200), S_OK);
    std::thread caller([&] { cti->SetLine(kLine, 2, 1); });
    // The caller is inside the programming of the line, the channel's entry not yet written.
    ASSERT_TRUE(peer.WaitForReceived("dds f 2 112.500000\r"));
    cti->SetTemperature(32.0);
    caller.join();
    EXPECT_TRUE(peer.WaitForReceived("dds f 2 113.500000\rdds a 2 1000\r"));
    EXPECT_EQ(peer.Received(), "help\rdds f 2 112.500000\rdds a 2 1000\rdds f 2 113.500000\rdds a 2 1000\r");
}

TEST_F(WelvarControllerTest, TheInHouseDialectChecksBothValuesBeforeItsFirstByte) {
    auto* controller = AddController<CDrvWelvarController>();
    Calibrate(*controller, u'A', kLine, 112.5, 40, 0.5);
    Calibrate(*controller, u'B', 514, 112.5, 64, 0.0);
    Calibrate(*controller, u'C', 568, 150.5, 10, 0.0);
    ExpectLoops(Repeated("LOCKED", 9));
    controller->Initialize();
    EXPECT_TRUE(controller->IsInitialized());

    EXPECT_EQ(ErrorOf([&] { controller->SetLine(514, 1, 1); })->code, E_PHD_WELVAR_POWERNOTVALID);
    EXPECT_EQ(ErrorOf([&] { controller->SetLine(568, 1, 1); })->code, E_PHD_WELVAR_FREQUENCYNOTVALID);
    EXPECT_TRUE(controller->SetLine(kLine, 2, 1));
    EXPECT_TRUE(peer.WaitForReceived("F112.500\r"));
    EXPECT_EQ(peer.Received(), "SX3\rP40\rF112.500\r");

    controller->SetLine(kLine, 4, 2);
    controller->SetLine(kLine, 5, 1);
    EXPECT_EQ(controller->GetSwitchingTime(), 90);
}

TEST_F(WelvarControllerTest, ThePhaseLockedLoopCheckCountsUnlockedLoopsFirst) {
    auto* controller = AddController<CDrvWelvarController>();
    struct Case {
        std::string reply;
        std::optional<std::wstring> error;
    };
    const Case cases[] = {
        {Repeated("LOCKED", 7), L"Welvar Crystal Ctrl (1): 0 loops unlocked"},
        {Repeated("LOCKED", 8) + "UNLOCKED", L"Welvar Crystal Ctrl (1): 1 loops unlocked"},
        {Repeated("LOCKED", 9), std::nullopt},
    };
    for (const Case& c : cases) {
        ExpectLoops(c.reply);
        const auto error = ErrorOf([&] { controller->Initialize(); });
        EXPECT_EQ(error.has_value(), c.error.has_value());
        if (error) {
            EXPECT_EQ(error->code, E_PHD_WELVAR_LOCKEDPLL);
            EXPECT_EQ(error->text, *c.error);
            EXPECT_FALSE(controller->IsInitialized());
        }
    }
    EXPECT_TRUE(controller->IsInitialized());
}

TEST_F(WelvarControllerTest, AScanHeadCalibrationReachesTheWorkingTableAtTheNextStart) {
    auto* controller = AddController<CDrvWelvarController>();
    CWelvarCalibrationTable calibration;
    calibration[3].Laserline = 633;
    calibration[3].Freq1 = 99.0;
    calibration[3].Power1 = 30;
    controller->SetCalibrationTable(calibration);
    EXPECT_EQ(controller->GetStoredTable()[3].Laserline, 633);
    EXPECT_EQ(controller->GetWorkingTable()[3].Freq1, 0.0);
    ExpectLoops(Repeated("LOCKED", 8));
    controller->Initialize();
    EXPECT_EQ(controller->GetWorkingTable()[3].Freq1, 99.0);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(controller->QueryDispatch(dispatch.Put()), S_OK);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"LaserlineD").result.lVal, 633);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"ChannelMax").result.lVal, 8);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PowerMax").result.lVal, 63);
    EXPECT_EQ(PutProperty(dispatch.Get(), u"CrystalID", COleVariant(LONG(2))).hr, S_OK);
    EXPECT_EQ(controller->GetName(), CString(L"Welvar Crystal Ctrl (2)"));
    EXPECT_EQ(controller->GetDescription(), CString(L"Welvar Controller (2)"));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"ComPort_Choices").hr, S_OK);
}

// ---- archive ----

class WelvarControllerArchiveTest : public DeviceTest {
protected:
    // The bytes with a double inserted before the calibration table, which closes the record.
    static std::vector<BYTE> WithLastTemperature(std::vector<BYTE> bytes, double temperature) {
        ArchiveBytes value;
        const auto* raw = reinterpret_cast<const BYTE*>(&temperature);
        for (size_t i = 0; i < sizeof temperature; ++i)
            value.Raw({raw[i]});
        bytes.insert(bytes.end() - 8 * WELVAR_CAL_VALUES::kArchiveSize, value.Get().begin(),
                     value.Get().end());
        return bytes;
    }
    template <class T> static void Configure(T& controller) {
        EXPECT_EQ(controller.put_FreqMin(70.0), S_OK);
        EXPECT_EQ(controller.put_PowerMax(500), S_OK);
        EXPECT_EQ(controller.put_TestDelay1(3), S_OK);
        EXPECT_EQ(controller.put_TempSensorChannel(2), S_OK);
        EXPECT_EQ(controller.put_CalibrationLong(CalibrationIndex(7, kCalLaserline), 647), S_OK);
    }
};

TEST_F(WelvarControllerArchiveTest, EveryVersionOfTheInHouseRecordIsRead) {
    CDrvWelvarController controller;
    Configure(controller);
    std::vector<BYTE> version2 = Store(controller);
    ASSERT_EQ(version2[0], 2);
    // Reserved bytes of the last record are carried through.
    version2[version2.size() - 40 + 5] = 0x5A;

    CDrvWelvarController fromVersion2;
    Load(fromVersion2, version2);
    EXPECT_EQ(Store(fromVersion2), version2);
    EXPECT_EQ(fromVersion2.GetStoredTable()[7].Laserline, 647);
    EXPECT_EQ(fromVersion2.GetTestDelay1(), 3);
    EXPECT_EQ(fromVersion2.GetLastTemperature(), 30.0);

    std::vector<BYTE> version1 = WithLastTemperature(version2, 24.5);
    version1[0] = 1;
    CDrvWelvarController fromVersion1;
    Load(fromVersion1, version1);
    EXPECT_EQ(fromVersion1.GetLastTemperature(), 24.5);
    EXPECT_EQ(Store(fromVersion1), version2);

    // Version 0 was the serial device alone.
    ArchiveBytes version0;
    version0.Dword(0);
    const std::vector<BYTE> device = StoreAs<CDrvV24Device>(controller);
    std::vector<BYTE> bytes = version0.Get();
    bytes.insert(bytes.end(), device.begin(), device.end());
    CDrvWelvarController fromVersion0;
    Load(fromVersion0, bytes);
    EXPECT_EQ(fromVersion0.GetTestDelay1(), 10);
    EXPECT_EQ(fromVersion0.GetStoredTable()[7].Laserline, 0);

    std::vector<BYTE> version3 = version2;
    version3[0] = 3;
    EXPECT_EQ(ErrorOf([&] { Load(fromVersion0, version3); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(WelvarControllerArchiveTest, TheCtiRecordHasOneVersion) {
    CDrvWelvarControllerCTI controller;
    Configure(controller);
    const std::vector<BYTE> stored = Store(controller);
    EXPECT_EQ(stored[0], 0);
    CDrvWelvarControllerCTI loaded;
    Load(loaded, stored);
    EXPECT_EQ(Store(loaded), stored);
    EXPECT_EQ(loaded.GetTestDelay1(), 3);
    EXPECT_EQ(loaded.GetTemperatureSensor(), 2);
    std::vector<BYTE> version1 = stored;
    version1[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, version1); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
