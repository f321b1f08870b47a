/*
 * Tests the Gorvan4 AOTF driver by the command lines it sends to a simulated scan head and by the
 * errors it raises. A test takes a driver from Configured or Started, calls it, and compares what
 * NewLines returns with the exact lines expected; NewLines empties its list, so its place between
 * the calls matters. Polling runs on a manual clock that the test moves itself. Some of what the
 * drivers send, such as the blanking mask, is shared between them, so the order in which they
 * start and stop decides which lines appear.
 */
#include "drivers/scanhead/DrvGorvan4AotfV1.h"

#include "devices/framework/PollThread.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/framework/testing/ManualPollClock.h"
#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DrvAotfCrystalDevice.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "drivers/scanhead/tests/ScanHeadProgramTree.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"

#include <algorithm>
#include <iterator>

using namespace std::chrono_literals;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

// A crystal driver of the beam splitter that keeps the temperatures it is handed.
class CNumberedCrystal : public CTestDriverBase, public IDrvAotfCrystalDevice {
    DECLARE_SERIAL(CNumberedCrystal)
public:
    LONG number = 1;
    std::vector<double> temperatures;

    LONG GetAotfType() override { return 60; }
    LONG GetCrystalNumber() override { return number; }
    LONG GetChannelCount() override { return 8; }
    bool SetLine(LONG, LONG, LONG) override { return true; }
    bool ClearChannel(LONG) override { return true; }
    LONG GetTemperatureSensor() override { return 0; }
    LONG GetSwitchingTime() override { return 0; }
    void SetTemperature(double temperature) override { temperatures.push_back(temperature); }
};
IMPLEMENT_SERIAL(CNumberedCrystal, CPhysicalDevice, 0)

namespace {

using Lines = std::vector<std::string>;

// The newest message of the general list (which keeps a limited number).
const CLMessageBase* NewestMessage() {
    return CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
}

CComPtr<IDispatch> DispatchOf(CDevice& device) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

class Gorvan4AotfTest : public LineHeadControllerTest<CDrvGorvan4ControllerV1> {
protected:
    // The poll thread gets the manual clock before the controller starts, so no poll depends on
    // real time. The closing NewLines drops the controller's start-up lines.
    void SetUp() override {
        LineHeadControllerTest::SetUp();
        InstallPollThread(std::make_unique<CPollThread>(clock));
        controller->Initialize();
        NewLines();
    }
    void TearDown() override {
        // Polling stops before the hardware objects go, because a poll still running could call
        // into deleted drivers.
        GetPollThread()->Stop();
        DeleteHardwareObjects();
        LineHeadControllerTest::TearDown();
    }

    // Stops short of Initialize, so that a test can show what a driver refuses before it is
    // started or watch the lines of the start itself.
    CDrvGorvan4AotfV1* Configured(LONG type) {
        auto* aotf = Add<CDrvGorvan4AotfV1>();
        EXPECT_EQ(aotf->put_Type(type), S_OK);
        aotf->SetController(controller);
        return aotf;
    }
    CDrvGorvan4AotfV1* Started(LONG type) {
        auto* aotf = Configured(type);
        aotf->Initialize();
        NewLines();
        return aotf;
    }
    // The lines since the last call that begin with the prefix.
    Lines NewLinesStartingWith(const std::string& prefix) {
        Lines found;
        // NewLines hands over everything since the last call, so the lines that do not match are
        // gone afterwards too.
        for (const std::string& line : NewLines())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

    std::shared_ptr<ManualPollClock> clock = std::make_shared<ManualPollClock>();
};

TEST_F(Gorvan4AotfTest, TheLinesThatCountNameTheDevice) {
    CDrvGorvan4AotfV1 fresh;
    const CString defaultName = fresh.GetName();
    EXPECT_EQ(defaultName.Find(L"AOTF"), -1) << defaultName.Str();
    EXPECT_EQ(fresh.GetDescription(), CString(L"Visible AOTF-0"));
    auto dispatch = DispatchOf(fresh);
    ASSERT_EQ(PutProperty(dispatch.Get(), u"LaserLine0", COleVariant(LONG(488))).hr, S_OK);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PhysicalChannel0").result.lVal, 0);
    EXPECT_EQ(fresh.GetLaserLineCount(), 1);
    EXPECT_EQ(fresh.GetName(), CString(L"Visible AOTF-1 (Gorvan4-V1)"));
    // Counting stops at the first line without a channel.
    ASSERT_EQ(PutProperty(dispatch.Get(), u"LaserLine3", COleVariant(LONG(561))).hr, S_OK);
    EXPECT_EQ(fresh.GetPhysicalChannel(3), 3);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"NumberOfLaserLines").result.lVal, 1);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"LaserLine3_Unit").result.bstrVal, std::u16string(u"nm"));

    // The beam splitter's lines need channels only.
    struct Case {
        LONG type;
        LONG count;
        const wchar_t* name;
    };
    for (const Case& c : {Case{CDrvGorvan4AotfV1::kBeamSplitter, 4, L"Welvar (Gorvan4-V1)"},
                          Case{CDrvGorvan4AotfV1::kVisible, 0, L"Visible AOTF-0 (Gorvan4-V1)"},
                          Case{CDrvGorvan4AotfV1::kUVChaser, 0, L"UV Chaser AOTF-0 (Gorvan4-V1)"},
                          Case{CDrvGorvan4AotfV1::kModulator, 0, L"MP EOM (Gorvan4-V1)"},
                          Case{33, 0, L"Unknown AOTF-0 (Gorvan4-V1)"}}) {
        // Each case gets channels 0 to 3 and no wavelengths. That counts as four lines for the
        // beam splitter and as none for the other kinds. The beam splitter and the modulator leave
        // the count out of their names, and put_Type accepts a type outside the known kinds.
        CDrvGorvan4AotfV1 aotf;
        for (LONG line = 0; line < 4; ++line)
            ASSERT_EQ(PutProperty(DispatchOf(aotf).Get(),
                                  u"PhysicalChannel" + std::u16string(1, char16_t(u'0' + line)),
                                  COleVariant(line))
                          .hr,
                      S_OK);
        ASSERT_EQ(aotf.put_Type(c.type), S_OK);
        EXPECT_EQ(aotf.GetLaserLineCount(), c.count) << c.type;
        EXPECT_EQ(aotf.GetName(), CString(c.name));
    }
    CPropertyChoices choices;
    auto listed = GetProperty(dispatch.Get(), u"Type_Choices");
    choices.SetFromVariant(listed.result);
    ASSERT_EQ(choices.GetSize(), 6);
    EXPECT_EQ(choices.GetAt(5).GetText(), CString(L"UV Chaser"));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"LaserLine8").hr, DISP_E_UNKNOWNNAME);
}

TEST_F(Gorvan4AotfTest, IntensitiesGoToTheKindsChannelAndBadValuesAreRefusedUnsent) {
    auto* idle = Configured(CDrvGorvan4AotfV1::kUV);
    EXPECT_EQ(ErrorOf([&] { idle->SetIntensity(0, 1, 0); })->code, E_HW_PERFORMACTIONERROR);

    auto* uv = Started(CDrvGorvan4AotfV1::kUV);
    // UV channels start at 8 on the controller, so channel 2 goes out as 10; the modulator's
    // channel 0 goes out as 20 below.
    uv->SetLaserLine(0, 364, 2);
    uv->SetIntensity(0, 100, 0);
    uv->SetIntensity(0, 7, 3);
    EXPECT_EQ(NewLines(), (Lines{"SAOTFH 10,100, 0", "SAOTFH 10,7, 3"}));
    EXPECT_EQ(uv->GetIntensity(0, 0), 100);
    EXPECT_EQ(uv->GetIntensity(0, 3), 7);
    EXPECT_EQ(uv->GetLowIntensity(0), 0);

    struct Case {
        LONG line;
        LONG value;
        LONG set;
    };
    // Values run from 0 to 255 with the limit a new driver has, lines from 0 to 7, and set 8 is
    // too high. Each case breaks one bound and leaves the other two arguments valid.
    for (const Case& c : {Case{0, 256, 0}, Case{0, -1, 0}, Case{8, 1, 0}, Case{-1, 1, 0}, Case{0, 1, 8}}) {
        const auto error = ErrorOf([&] { uv->SetIntensity(c.line, c.value, c.set); });
        ASSERT_TRUE(error) << c.line << " " << c.value << " " << c.set;
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
    }
    // A line without a channel is no error and sends nothing.
    uv->SetIntensity(1, 50, 0);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(uv->GetIntensity(1, 0), 0);
    // An index outside the table is recorded and reads 0.
    for (const auto& [line, set] : std::vector<std::pair<LONG, LONG>>{{8, 0}, {0, -1}}) {
        // Comparing pointers shows a new message even when the list is full and its length no
        // longer grows.
        const CLMessageBase* before = NewestMessage();
        EXPECT_EQ(uv->GetIntensity(line, set), 0);
        ASSERT_NE(NewestMessage(), before);
        EXPECT_EQ(NewestMessage()->GetCode(), DWORD(E_VAL_OUTOFRANGE));
    }

    auto* modulator = Started(CDrvGorvan4AotfV1::kModulator);
    modulator->SetLaserLine(0, 800, 0);
    // For the modulator, set 0 also sends the low intensity with the same value. Set 1 sends the
    // high one alone, so the low intensity is still 50 after the 60.
    modulator->SetIntensity(0, 50, 0);
    modulator->SetIntensity(0, 60, 1);
    EXPECT_EQ(NewLines(), (Lines{"SAOTFH 20,50, 0", "SAOTFL 20,50", "SAOTFH 20,60, 1"}));
    EXPECT_EQ(modulator->GetLowIntensity(0), 50);
    EXPECT_EQ(modulator->GetLaserLineUnit(), CString());
}

TEST_F(Gorvan4AotfTest, BlankingSwitchesOnceAndAChosenModeSilencesBothSwitches) {
    auto* aotf = Started(CDrvGorvan4AotfV1::kVisible);
    aotf->EnableBlanking();
    // The repeated call sends nothing since blanking is already on. The two switches use different
    // values, 1 for blanking and 2 for switching on, and both go back to 0.
    aotf->EnableBlanking();
    EXPECT_TRUE(aotf->IsBlankingEnabled());
    EXPECT_TRUE(aotf->IsSwitchedOn());
    aotf->DisableBlanking();
    EXPECT_FALSE(aotf->IsSwitchedOn());
    aotf->SwitchOn();
    aotf->SwitchOff();
    aotf->SwitchOff();
    EXPECT_EQ(NewLines(), (Lines{"SETBLNK 1,1", "SETBLNK 1,0", "SETBLNK 1,2", "SETBLNK 1,0"}));

    aotf->SetBlankingMode(true, true);
    aotf->EnableBlanking();
    aotf->SwitchOn();
    EXPECT_EQ(NewLines(), Lines{"SETBLNK 1,4"});
    aotf->DisableBlanking();
    // With both flags false the switches work again, so SwitchOn sends its 2. The five calls from
    // DisableBlanking on give four lines.
    aotf->SetBlankingMode(false, false);
    aotf->SwitchOn();
    aotf->SetBlankingMode(true, false);
    aotf->SetBlankingMode(false, true);
    EXPECT_EQ(NewLines(), (Lines{"SETBLNK 1,2", "SETBLNK 1,2", "SETBLNK 1,0", "SETBLNK 1,1"}));
}

TEST_F(Gorvan4AotfTest, EveryStartedModulatorHasItsBitInTheMaskAndTheSharedValuesGoOutOnce) {
    auto* visible = Configured(CDrvGorvan4AotfV1::kVisible);
    auto* uv = Configured(CDrvGorvan4AotfV1::kUV);
    auto* splitter = Configured(CDrvGorvan4AotfV1::kBeamSplitter);
    // The value is no bit position: both drivers get 1, yet the visible one adds 2 to the mask and
    // the UV one adds 1, which makes 3 once both run. A driver left without the setting stays out
    // of the mask, as the beam splitter shows.
    visible->SetBlankingMaskBit(1);
    uv->SetBlankingMaskBit(1);
    NewLines();
    visible->Initialize();
    const Lines first = NewLines();
    EXPECT_EQ(first.front(), "SBLNK 15,1");
    EXPECT_EQ(std::count(first.begin(), first.end(), "saotfm 1"), 1);
    EXPECT_EQ(std::count(first.begin(), first.end(), "saotfd 0"), 1);
    // The mask goes out at the end of a start as nine lines: SBLNKMASK, then SBLNKLMUX for the
    // indexes 0 to 7 with the same mask value.
    const Lines mask(first.end() - 9, first.end());
    EXPECT_EQ(mask, (Lines{"SBLNKMASK 2", "SBLNKLMUX 0,2", "SBLNKLMUX 1,2", "SBLNKLMUX 2,2", "SBLNKLMUX 3,2",
                           "SBLNKLMUX 4,2", "SBLNKLMUX 5,2", "SBLNKLMUX 6,2", "SBLNKLMUX 7,2"}));
    uv->Initialize();
    const Lines second = NewLines();
    EXPECT_EQ(std::count(second.begin(), second.end(), "saotfm 1"), 0);
    EXPECT_EQ(second[second.size() - 9], "SBLNKMASK 3");
    EXPECT_EQ(second.back(), "SBLNKLMUX 7,3");
    // A modulator without its bit leaves the mask as it is.
    splitter->Initialize();
    EXPECT_EQ(NewLinesStartingWith("SBLNKMASK"), Lines{"SBLNKMASK 3"});

    // A second start keeps the bit; a stop takes it out and has the next start send mode and timing.
    visible->DeInitialize();
    EXPECT_EQ(CDrvGorvan4AotfV1::GetBlankingMask(), 1u);
    visible->Initialize();
    const Lines again = NewLines();
    EXPECT_EQ(std::count(again.begin(), again.end(), "saotfm 1"), 1);
    EXPECT_EQ(std::count(again.begin(), again.end(), "SBLNKMASK 3"), 1);
    EXPECT_EQ(CDrvGorvan4AotfV1::GetBlankingMask(), 3u);
}

TEST_F(Gorvan4AotfTest, TheXBlankingSwitchAndTheRegionTable) {
    auto* idle = Configured(CDrvGorvan4AotfV1::kUV);
    idle->SetLaserLine(0, 364, 1);
    EXPECT_EQ(ErrorOf([&] { idle->WriteRoiMaskEntry(0, 0, 0, 10, 1); })->code, E_HW_PERFORMACTIONERROR);

    auto* aotf = Started(CDrvGorvan4AotfV1::kUV);
    aotf->SetRoiMode(true);
    aotf->EnableRoiMask(true);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_TRUE(aotf->PrepareRoiMask(0, 1, 2));
    aotf->SetRoiMode(false);
    // With the mode off the first argument decides: 0 is turned down and 400 is accepted. With the
    // mode on, 0 was accepted as well.
    EXPECT_FALSE(aotf->PrepareRoiMask(0, 1, 2));
    EXPECT_TRUE(aotf->PrepareRoiMask(400, 1, 2));
    aotf->EnableRoiMask(false);
    aotf->SetRoiMode(true);
    EXPECT_EQ(NewLines(), (Lines{"saotfm 0", "saotfm 1"}));

    EXPECT_EQ(ErrorOf([&] { aotf->WriteRoiMaskEntry(8, 0, 0, 10, 1); })->code, E_VAL_OUTOFRANGE);
    // No channel, or one beyond the mask's 32 bits (UV channels start at 8): no bit to mark.
    EXPECT_FALSE(aotf->WriteRoiMaskEntry(0, 0, 0, 10, 1));
    // Channel 24 becomes 8 + 24 = 32, one past the highest bit, 31. A line outside the table
    // throws, but a missing bit only returns false and sends nothing.
    aotf->SetLaserLine(0, 364, 24);
    EXPECT_FALSE(aotf->WriteRoiMaskEntry(0, 0, 0, 10, 1));
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(Gorvan4AotfTest, TheClockRatioRefusesZeroDivisors) {
    auto* aotf = Started(CDrvGorvan4AotfV1::kVisible);
    head.Answer("GCLK 0", "80000000\r");
    // 400: d = 78, q = 16666, t = 16614, u = 4891, r = u / 2; 800: d = 2000, t = 8000, u = 2355, r = u / 4.
    EXPECT_DOUBLE_EQ(aotf->GetRoiTiming(400, 512), 512.0 / 2445);
    EXPECT_DOUBLE_EQ(aotf->GetRoiTiming(800, 10), 10.0 / 588);
    // Either argument may be the zero; the last pair has none, but its size brings a divisor
    // derived from it down to 0.
    for (const auto& [a, b] : std::vector<std::pair<LONG, LONG>>{{0, 512}, {400, 0}, {100000, 100000}})
        EXPECT_EQ(ErrorOf([&] { aotf->GetRoiTiming(a, b); })->code, E_DIVBYZERO) << a << " " << b;
    // The same arguments worked above, so it is the clock of 0 that is refused. It also shows that
    // the clock is read again for this call and not kept from the earlier ones.
    head.Answer("GCLK 0", "0\r");
    EXPECT_EQ(ErrorOf([&] { aotf->GetRoiTiming(400, 512); })->code, E_DIVBYZERO);
}

TEST_F(Gorvan4AotfTest, ThePollerReadsTheCrystalsBelowTheBeamSplitter) {
    auto* splitter = Configured(CDrvGorvan4AotfV1::kBeamSplitter);
    splitter->SetPollPeriod(50);
    auto* scanCtrl = AddToProgramTree<CScanCtrlUnit>(AddToProgramTree<CFolderHardwareTree>(nullptr));
    // The logical tree ties the crystals to the beam splitter: the logical AOTF has the splitter
    // as its driver, and each crystal below it has a numbered one.
    auto* logical = AddToProgramTree<CAotf>(scanCtrl);
    ASSERT_TRUE(logical->SetPhysicalDevice(splitter));
    std::vector<CNumberedCrystal*> crystals;
    for (LONG number = 1; number <= 2; ++number) {
        auto* driver = Add<CNumberedCrystal>();
        driver->number = number;
        auto* crystal = AddToProgramTree<CAOTFCrystal>(logical);
        ASSERT_TRUE(crystal->SetPhysicalDevice(driver));
        crystals.push_back(driver);
    }
    logical->Initialize();
    ASSERT_TRUE(splitter->IsInitialized());
    const auto registrations = GetPollThread()->GetRegistrations();
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].period, 50);

    head.Answer("TEMPERATURE 1", "24.5\r");
    head.Answer("TEMPERATURE 2", "25.25\r");
    NewLines();
    GetPollThread()->StartPollThread();
    // At a period of 50 ms this covers two rounds, and a round asks for both crystals in turn. The
    // run to 150 ms below adds the third.
    clock->RunUntil(CPollThread::kStartDelay + 100ms);
    EXPECT_EQ(NewLinesStartingWith("TEMPERATURE"),
              (Lines{"TEMPERATURE 1", "TEMPERATURE 2", "TEMPERATURE 1", "TEMPERATURE 2"}));
    EXPECT_EQ(crystals[0]->temperatures, (std::vector<double>{24.5, 24.5}));
    EXPECT_EQ(crystals[1]->temperatures, (std::vector<double>{25.25, 25.25}));

    // A reply without a number leaves that crystal as it is, with a warning.
    head.Answer("TEMPERATURE 1", "n/a\r");
    const CLMessageBase* before = NewestMessage();
    clock->RunUntil(CPollThread::kStartDelay + 150ms);
    EXPECT_EQ(crystals[0]->temperatures.size(), 2u);
    // The failed reading does not end the round: crystal 2, asked after crystal 1, still gets its
    // third value.
    EXPECT_EQ(crystals[1]->temperatures, (std::vector<double>{25.25, 25.25, 25.25}));
    ASSERT_NE(NewestMessage(), before);
    EXPECT_NE(NewestMessage()->GetText().Find(L"no temperature of crystal 1"), -1);
    GetPollThread()->Stop();

    splitter->DeInitialize();
    EXPECT_TRUE(GetPollThread()->GetRegistrations().empty());
}

TEST_F(Gorvan4AotfTest, LaserNamesComeFromTheLaserChildren) {
    auto* aotf = Configured(CDrvGorvan4AotfV1::kVisible);
    // A crystal among the children shows that it adds no name; the lasers' names keep the order in
    // which they were added, each after a slash.
    container.AddDevice(aotf, CDeviceOwner(new CNumberedCrystal));
    for (const wchar_t* name : {L"488", L"561"}) {
        auto* laser =
            static_cast<CTestLaserDriver*>(container.AddDevice(aotf, CDeviceOwner(new CTestLaserDriver)));
        laser->m_name = name;
    }
    EXPECT_EQ(aotf->GetLaserNames(), CString(L"/488/561"));
}

TEST_F(Gorvan4AotfTest, TheArchiveKeepsTheConfiguration) {
    CDrvGorvan4AotfV1 writer;
    writer.SetLaserLine(0, 488, 1);
    writer.SetLaserLine(7, 633, 7);
    ASSERT_EQ(writer.put_Type(CDrvGorvan4AotfV1::kVisibleChaser), S_OK);
    ASSERT_EQ(writer.put_IntensityMax(4095), S_OK);
    writer.SetPollPeriod(500);
    writer.SetBlankingMaskBit(1);
    const std::vector<BYTE> stored = Store(writer);
    EXPECT_EQ(stored[0], 1);
    CDrvGorvan4AotfV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetLaserLine(7), 633);
    EXPECT_EQ(loaded.GetPhysicalChannel(0), 1);
    EXPECT_EQ(loaded.GetKind(), CDrvGorvan4AotfV1::kVisibleChaser);
    EXPECT_EQ(loaded.GetIntensityDevMax(), 4095);
    EXPECT_EQ(loaded.GetPollPeriod(), 500);
    EXPECT_EQ(loaded.GetBlankingMaskBit(), 1);
    EXPECT_EQ(Store(loaded), stored);

    // The first byte is the format version. A version 0 archive ends before the mask bit, which
    // takes the last 4 bytes of version 1. Loading one leaves the bit at 0 and still reads the
    // rest, such as the poll period.
    std::vector<BYTE> old(stored.begin(), stored.end() - 4);
    old[0] = 0;
    CDrvGorvan4AotfV1 older;
    Load(older, old);
    EXPECT_EQ(older.GetBlankingMaskBit(), 0);
    EXPECT_EQ(older.GetPollPeriod(), 500);
    std::vector<BYTE> later = stored;
    // A version above 1 is refused, since the driver cannot know its layout.
    later[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(older, later); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
