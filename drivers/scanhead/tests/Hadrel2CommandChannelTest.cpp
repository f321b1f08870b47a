#include "drivers/scanhead/Hadrel2CommandChannel.h"
#include "drivers/scanhead/Hadrel2ScanCommands.h"

#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/transport/DrvSCSIControllerV2.h"
#include "platform/deviceio/ScsiPassThrough.h"
#include "platform/testing/SimulatedScanHead.h"

#include <string>
#include <vector>

namespace {

using platform::testing::SimulatedScanHead;

// The controller's transport, the real SCSI driver, on a simulated bus; the channel names its errors
// after that device.
class Hadrel2CommandChannelTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        transport.SetScannerIdentity(L"Varnok", L"Lurvin 2000");
        transport.Initialize();
        channel.Attach(&transport);
    }

    SimulatedScanHead head{platform::scsi::AdapterPath(0), {{6, "VARNOK", "LURVIN 2000", "1.07"}}};
    CDrvSCSIControllerV2 transport;
    CHadrel2CommandChannel channel{transport};
};

TEST_F(Hadrel2CommandChannelTest, RepliesAreCheckedAndAcknowledgementsComeBackEmpty) {
    struct Case {
        std::string raw;
        std::optional<DWORD> code;
        std::wstring reply;
    } cases[] = {
        {"ok\r", {}, L""},
        {"O.K.\r", {}, L""},
        {"o.k.\r", {}, L""},
        {"\r", {}, L""},
        {"V 2.13\r", {}, L"V 2.13"},
        {"BUSY\r", E_PHD_HADREL2_ISBUSY, L""},
        {"busy\r", E_PHD_HADREL2_ISBUSY, L""},
        {"HUH??\r", E_PHD_HADREL2_SCSICOMMANDERROR, L""},
        {"123", E_PHD_HADREL2_SCSIPROTOCOLERROR, L""},
        {"", E_PHD_HADREL2_SCSIPROTOCOLERROR, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        head.Expect("version", c.raw);
        CString reply = L"untouched";
        const auto error = ErrorOf([&] { reply = channel.Send(L"version"); });
        ASSERT_EQ(error.has_value(), c.code.has_value());
        if (error)
            EXPECT_EQ(error->code, *c.code);
        else
            EXPECT_EQ(reply, CString(c.reply));
    }
    EXPECT_EQ(head.Lines(), std::vector<std::string>(std::size(cases), "version"));
}

TEST_F(Hadrel2CommandChannelTest, AProtocolErrorCarriesTheRawReplyAndTheDeviceName) {
    CLMessageTable::Set(E_PHD_HADREL2_SCSIPROTOCOLERROR, L"| answered \"|\"");
    head.Expect("rperiod", "123");
    const auto error = ErrorOf([&] { channel.Send(L"rperiod"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, transport.GetName().Str() + L" answered \"123\"");
}

TEST_F(Hadrel2CommandChannelTest, WithoutATransportEveryCommandFails) {
    channel.Detach();
    const auto error = ErrorOf([&] { channel.Send(L"stop"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    EXPECT_TRUE(head.Lines().empty());
}

TEST_F(Hadrel2CommandChannelTest, StopFailsWhenRefusedUnlessCalibrating) {
    head.Expect("stop", "0\r");
    EXPECT_FALSE(ErrorOf([&] { hadrel2::StopScan(channel, false); }));
    head.Expect("stop", "1\r");
    head.Expect("stop", "1\r");
    EXPECT_FALSE(ErrorOf([&] { hadrel2::StopScan(channel, true); }));
    const auto refused = ErrorOf([&] { hadrel2::StopScan(channel, false); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, L"Scan Stop Error!\nPlease restart system.");
}

TEST_F(Hadrel2CommandChannelTest, LostImageDataIsReportedByTriggerAndCheck) {
    head.Expect("ttrig", "7\r");
    EXPECT_FALSE(ErrorOf([&] { hadrel2::CheckImageDataLost(channel); }));
    head.Expect("ttrig", "-42\r");
    head.Expect("trig", "-42\r");
    for (const auto& action : {std::function<void()>([&] { hadrel2::CheckImageDataLost(channel); }),
                               std::function<void()>([&] { hadrel2::TriggerScan(channel); })}) {
        const auto lost = ErrorOf(action);
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->text.rfind(L"Error: Image Data Lost!\nActive scan stopped.\n", 0), 0u) << lost->text;
    }
}

TEST_F(Hadrel2CommandChannelTest, TimerAndRealtimePeriodCommands) {
    head.Expect("rperiod", "12.5\r");
    EXPECT_EQ(hadrel2::ReadRealtimePeriod(channel), 12.5);
    head.Expect("rperiod", "O.K.\r");
    EXPECT_EQ(hadrel2::ReadRealtimePeriod(channel), 0.0);
    head.Expect("tstart 3, 4", "0\r");
    head.Expect("tstop", "0\r");
    hadrel2::StartTimer(channel, 3, 4);
    hadrel2::StopTimer(channel);
    EXPECT_EQ(head.Lines(), (std::vector<std::string>{"rperiod", "rperiod", "tstart 3, 4", "tstop"}));
}

} // namespace
