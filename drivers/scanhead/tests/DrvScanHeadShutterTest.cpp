#include "drivers/scanhead/DrvScanHeadShutter.h"

#include "devices/framework/PropertyChoices.h"
#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvHadrel2ControllerV1.h"
#include "drivers/scanhead/DrvHadrel2ControllerV2.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "foundation/LErrorCodes.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

CComPtr<IDispatch> DispatchOf(CDevice& device) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

// The (text, value) pairs of a _Choices property.
std::vector<std::pair<std::wstring, LONG>> ChoicesOf(CDevice& device, const std::u16string& property) {
    auto outcome = GetProperty(DispatchOf(device).Get(), property);
    EXPECT_EQ(outcome.hr, S_OK) << std::string(property.begin(), property.end());
    CPropertyChoices choices;
    choices.SetFromVariant(outcome.result);
    std::vector<std::pair<std::wstring, LONG>> pairs;
    for (LONG i = 0; i < choices.GetSize(); ++i)
        pairs.emplace_back(choices.GetAt(i).GetText().Str(), choices.GetAt(i).GetValue());
    return pairs;
}

struct ErrorProbe : DeviceTest {
    using DeviceTest::ErrorOf;
};

template <class Shutter> void ExpectSwitchesRefused(Shutter& shutter) {
    for (const auto& action :
         std::vector<std::function<void()>>{[&] { shutter.Open(); }, [&] { shutter.Close(); },
                                            [&] { shutter.SetAutoOn(); }, [&] { shutter.SetAutoOff(); }}) {
        const auto error = ErrorProbe::ErrorOf(action);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    }
}

class KorvathShutterTest : public LineHeadControllerTest<CDrvKorvathControllerV1> {
protected:
    CDrvKorvathShutterV1* Started(LONG number) {
        auto* shutter = Add<CDrvKorvathShutterV1>();
        shutter->SetShutterNumber(number);
        shutter->SetController(controller);
        shutter->Initialize();
        NewLines();
        return shutter;
    }
};

TEST_F(KorvathShutterTest, TheChannelMaskAndTheValueMakeEachLine) {
    auto* shutter = Started(0);
    EXPECT_EQ(shutter->GetName(), CString(L"Visible Shutter (Korvath-V1)"));
    shutter->SetPhysicalChannel(0, 1);
    shutter->SetPhysicalChannel(2, 1);
    shutter->Open();
    shutter->Close();
    shutter->SetAutoOn();
    shutter->SetAutoOff();
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"SHUTTERSET 5,1", "SHUTTERSET 5,0", "SHUTTERAUTO 5,1",
                                                    "SHUTTERAUTO 5,0"}));

    struct Case {
        std::vector<LONG> channels;
        const char* line;
    };
    for (const Case& c :
         {Case{{0, 0, 0, 0, 0, 0, 0, 0}, "SHUTTERSET 0,1"}, Case{{1, 1, 1, 1, 1, 1, 1, 1}, "SHUTTERSET FF,1"},
          // A value of 2 carries into the next channel's bit.
          Case{{2, 1, 0, 0, 0, 0, 0, 0}, "SHUTTERSET 4,1"}}) {
        for (LONG k = 0; k < 8; ++k)
            ASSERT_EQ(PutProperty(DispatchOf(*shutter).Get(),
                                  u"PhysicalChannel_" + std::u16string(1, char16_t(u'1' + k)),
                                  COleVariant(c.channels[size_t(k)]))
                          .hr,
                      S_OK);
        shutter->Open();
        EXPECT_EQ(NewLines(), std::vector<std::string>{c.line});
    }
}

TEST_F(KorvathShutterTest, AnUnconfiguredShutterRefusesToSwitchButStillAnswers) {
    auto* shutter = Started(1);
    shutter->SetShutterNumber(-1);
    ExpectSwitchesRefused(*shutter);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(shutter->GetShutterType(), -1);
    EXPECT_EQ(shutter->GetOpenDelay(), 42);
    EXPECT_EQ(shutter->GetCloseDelay(), 42);
    EXPECT_EQ(shutter->GetName(), CString(L"??? Shutter (Korvath-V1)"));

    // Not initialised: the base's check refuses first.
    auto* idle = Add<CDrvKorvathShutterV1>();
    idle->SetShutterNumber(0);
    ExpectSwitchesRefused(*idle);
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(KorvathShutterTest, AutomationRenamesAndOffersTheClassesChoices) {
    auto* shutter = Started(0);
    shutter->SetName(L"loaded name");
    ASSERT_EQ(PutProperty(DispatchOf(*shutter).Get(), u"ShutterNumber", COleVariant(LONG(2))).hr, S_OK);
    EXPECT_EQ(shutter->GetName(), CString(L"UV Shutter (Korvath-V1)"));
    EXPECT_EQ(ChoicesOf(*shutter, u"ShutterNumber_Choices"),
              (std::vector<std::pair<std::wstring, LONG>>{
                  {L"Visible Shutter", 0}, {L"UV Shutter", 2}, {L"MP Shutter", 3}}));
    EXPECT_EQ(ChoicesOf(*shutter, u"PhysicalChannel_8_Choices"),
              (std::vector<std::pair<std::wstring, LONG>>{{L"Not Active", 0}, {L"Active", 1}}));
    ASSERT_EQ(PutProperty(DispatchOf(*shutter).Get(), u"OnTime", COleVariant(LONG(7))).hr, S_OK);
    ASSERT_EQ(PutProperty(DispatchOf(*shutter).Get(), u"OffTime", COleVariant(LONG(9))).hr, S_OK);
    EXPECT_EQ(shutter->GetOpenDelay(), 7);
    EXPECT_EQ(shutter->GetCloseDelay(), 9);
    auto channel = GetProperty(DispatchOf(*shutter).Get(), u"PhysicalChannel_3");
    EXPECT_EQ(channel.hr, S_OK);
    EXPECT_EQ(channel.result.lVal, 0);
}

TEST_F(KorvathShutterTest, TheArchiveHoldsVersionZeroOnly) {
    auto* shutter = Started(3);
    shutter->SetPhysicalChannel(4, 1);
    shutter->SetOnTime(17);
    const std::vector<BYTE> stored = Store(*shutter);
    CDrvKorvathShutterV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetShutterType(), 3);
    EXPECT_EQ(loaded.ChannelMask(), 16);
    EXPECT_EQ(loaded.GetOpenDelay(), 17);
    EXPECT_EQ(Store(loaded), stored);
    std::vector<BYTE> later = stored;
    later[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

using Gorvan4ShutterTest = LineHeadControllerTest<CDrvGorvan4ControllerV1>;

TEST_F(Gorvan4ShutterTest, TheChaserShuttersAreOfferedAndSwitched) {
    auto* shutter = Add<CDrvGorvan4ShutterV1>();
    shutter->SetShutterNumber(5);
    EXPECT_EQ(shutter->GetName(), CString(L"Chaser UV Shutter (Gorvan4-V1)"));
    EXPECT_EQ(ChoicesOf(*shutter, u"ShutterNumber_Choices"),
              (std::vector<std::pair<std::wstring, LONG>>{{L"Visible Shutter", 0},
                                                          {L"UV Shutter", 2},
                                                          {L"MP Shutter", 3},
                                                          {L"Chaser Visible Shutter", 4},
                                                          {L"Chaser UV Shutter", 5}}));
    shutter->SetController(controller);
    shutter->Initialize();
    NewLines();
    shutter->SetPhysicalChannel(7, 1);
    shutter->SetAutoOn();
    EXPECT_EQ(NewLines(), std::vector<std::string>{"SHUTTERAUTO 80,1"});
}

class Hadrel2ShutterV2Test : public Hadrel2ControllerTest<CDrvHadrel2ControllerV2> {
protected:
    CDrvHadrel2ShutterV2* Started(LONG number, LONG onTime) {
        head.Answer("GStorage", "67108864\r");
        auto* shutter = Add<CDrvHadrel2ShutterV2>();
        shutter->SetShutterNumber(number);
        shutter->SetOnTime(onTime);
        shutter->SetWait([this](std::chrono::milliseconds wait) { waits.push_back(wait.count()); });
        shutter->SetController(controller);
        shutter->Initialize();
        NewLines();
        return shutter;
    }

    std::vector<long long> waits;
};

TEST_F(Hadrel2ShutterV2Test, OpeningTheMultiPhotonShutterWaitsHalfItsOnTime) {
    struct Case {
        LONG number;
        LONG onTime;
        std::vector<long long> waits;
    };
    for (const Case& c : {Case{3, 43, {21}}, Case{3, 1, {}}, Case{0, 43, {}}}) {
        auto* shutter = Started(c.number, c.onTime);
        shutter->SetPhysicalChannel(1, 1);
        shutter->Open();
        shutter->Close();
        EXPECT_EQ(NewLines(), (std::vector<std::string>{"SHUTTERSET 2,1", "SHUTTERSET 2,0"}));
        EXPECT_EQ(waits, c.waits) << c.number << " " << c.onTime;
        waits.clear();
        container.RemoveDevice(shutter);
    }
}

TEST_F(Hadrel2ShutterV2Test, OlderArchivesKeepTheDefaultsOfWhatTheyLack) {
    CDrvHadrel2ShutterV2 shutter;
    shutter.SetShutterNumber(2);
    shutter.SetPhysicalChannel(0, 1);
    shutter.SetOnTime(5);
    const std::vector<BYTE> stored = Store(shutter);
    // The version word, the base's record, the number, eight channels, the two times.
    const size_t times = stored.size() - 8;
    const size_t channels = times - 32;
    for (const DWORD version : {0u, 1u}) {
        std::vector<BYTE> old(stored.begin(),
                              stored.begin() + std::ptrdiff_t(version == 0 ? channels : times));
        old[0] = BYTE(version);
        CDrvHadrel2ShutterV2 loaded;
        Load(loaded, old);
        EXPECT_EQ(loaded.GetShutterType(), 2);
        EXPECT_EQ(loaded.ChannelMask(), version == 0 ? 0 : 1);
        EXPECT_EQ(loaded.GetOpenDelay(), 42);
    }
    CDrvHadrel2ShutterV2 loaded;
    Load(loaded, stored);
    EXPECT_EQ(Store(loaded), stored);
    std::vector<BYTE> later = stored;
    later[0] = 3;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

using Hadrel2ShutterTest = Hadrel2ControllerTest<CDrvHadrel2ControllerV1>;

TEST_F(Hadrel2ShutterTest, TheFirstGenerationChecksButSendsNothing) {
    auto* shutter = Add<CDrvHadrel2Shutter>();
    shutter->SetController(controller);
    // An unconfigured shutter fails its start as well.
    const auto unconfigured = ErrorOf([&] { shutter->Initialize(); });
    ASSERT_TRUE(unconfigured);
    EXPECT_EQ(unconfigured->code, E_HW_PERFORMACTIONERROR);
    ExpectSwitchesRefused(*shutter);
    ASSERT_EQ(PutProperty(DispatchOf(*shutter).Get(), u"ShutterNumber", COleVariant(LONG(1))).hr, S_OK);
    EXPECT_EQ(shutter->GetName(), CString(L"Scan Shutter (Lurvin)"));
    EXPECT_EQ(ChoicesOf(*shutter, u"ShutterNumber_Choices"),
              (std::vector<std::pair<std::wstring, LONG>>{{L"Scan Shutter", 1}}));
    EXPECT_NE(GetProperty(DispatchOf(*shutter).Get(), u"PhysicalChannel_1").hr, S_OK);
    shutter->Initialize();
    shutter->Open();
    shutter->SetAutoOn();
    EXPECT_TRUE(head.Lines().empty());

    shutter->SetOnTime(3);
    const std::vector<BYTE> stored = Store(*shutter);
    CDrvHadrel2Shutter loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetOpenDelay(), 3);
    EXPECT_EQ(Store(loaded), stored);
    std::vector<BYTE> old(stored.begin(), stored.end() - 8);
    old[0] = 0;
    CDrvHadrel2Shutter older;
    Load(older, old);
    EXPECT_EQ(older.GetShutterType(), 1);
    EXPECT_EQ(older.GetOpenDelay(), 42);
    std::vector<BYTE> later = stored;
    later[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, later); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
