/*
 * Exercises CXYZStage through test drivers that log their calls and hold a position the tests can
 * set. The fixture adds a poll thread on a manually moved clock, a settings mask with the XY stage
 * group on, and a listener that collects published positions as text. A test links a stage to a
 * driver, starts it with Initialize, acts on it and compares the driver's log, the poller's
 * registrations and the collected texts. Driver units are ten times finer than published and
 * recorded ones, so a driver position of 10 appears as 1.
 */
#include "devices/logical/XYZStage.h"

#include "automation/core/FilterSetting.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PollThread.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/framework/testing/ManualPollClock.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace std::chrono_literals;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

class XYZStageTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        // The program's poller, on a clock only the test moves.
        InstallPollThread(std::make_unique<CPollThread>(clock));
        mask.Initialize();
        // The save and load tests pass this mask on; with the group on, a started stage writes its
        // records and follows the ones it finds.
        mask.SetGroup(CInstrumentSettingsMask::kGroupXYStage, true);
        messages = std::make_unique<WheelStageMessages>();
    }
    void TearDown() override {
        // Goes before the base teardown, in the reverse of the order in which SetUp built things
        // up.
        messages.reset();
        ProgramTreeFixture::TearDown();
    }

    // Puts a driver and a stage linked to it under root and leaves the stage uninitialised, so
    // that a test can first set the poll period or make the driver fail. The type of the pointer
    // passed in picks the driver class: a CTestStageDriver* yields a stage without axis interface,
    // and a call without argument uses CTestAxisStageDriver.
    template <class Driver = CTestAxisStageDriver> CXYZStage* AddStage(Driver** driverOut = nullptr) {
        auto* driver = Add<Driver>(root);
        auto* stage = Add<CXYZStage>(root);
        stage->SetPhysicalDevice(driver);
        if (driverOut)
            *driverOut = driver;
        return stage;
    }
    // The periods, in milliseconds, in the order in which the poll thread lists its registrations.
    // An empty result means that nothing is polled.
    static std::vector<int32_t> Periods() {
        std::vector<int32_t> periods;
        for (const PollDeviceProps& props : GetPollThread()->GetRegistrations())
            periods.push_back(props.period);
        return periods;
    }
    // One record with the object name, class name and attribute that tie it to the given stage.
    // The value is in the recorded unit, so 2.0 stands for 20 driver units.
    static CFilterSettingRecord PositionRecord(const CXYZStage& stage, const wchar_t* attribute,
                                               double value) {
        CFilterSettingRecord record;
        record.m_csObjectName = stage.GetName();
        record.m_csClassName = L"CXYZStage";
        record.m_csAttribute = attribute;
        record.m_Variant = COleVariant(value);
        return record;
    }

    // Shared, because the poll thread holds the clock while the tests go on moving it.
    std::shared_ptr<ManualPollClock> clock = std::make_shared<ManualPollClock>();
    CInstrumentSettingsMask mask;
    std::unique_ptr<WheelStageMessages> messages;
};

TEST_F(XYZStageTest, ThePollPeriodIsSetInStepsOf100msAndTakesEffectAtTheNextStart) {
    CXYZStage* stage = AddStage();
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(stage->QueryDispatch(dispatch.Put()), S_OK);
    // With the initial period of 0 a start registers nothing.
    stage->Initialize();
    EXPECT_TRUE(Periods().empty());
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PollPositionFreq").result.lVal, 0);
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"PollPositionFreq_Unit").result.bstrVal),
              L"100ms");

    // 15 steps of 100 ms make 1500 ms. The put changes the stored period alone; the registration
    // follows with the next Initialize.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"PollPositionFreq", COleVariant(LONG(15))).hr, S_OK);
    EXPECT_EQ(stage->GetPollPeriod(), 1500);
    EXPECT_TRUE(Periods().empty());
    stage->Initialize();
    EXPECT_EQ(Periods(), (std::vector<int32_t>{1500}));
    // Initialising again keeps one registration.
    stage->Initialize();
    EXPECT_EQ(Periods(), (std::vector<int32_t>{1500}));

    // The setter takes milliseconds and accepts values between two steps. The property then reads
    // 250 / 100 = 2 in whole numbers, while the stage keeps 250.
    stage->SetPollPeriod(250);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PollPositionFreq").result.lVal, 2);
    // A period beyond 32 bits is refused rather than wrapped.
    EXPECT_NE(PutProperty(dispatch.Get(), u"PollPositionFreq",
                          COleVariant(LONG(std::numeric_limits<LONG>::max() / 10)))
                  .hr,
              S_OK);
    // The put asked for 214748364 steps, which would be 21474836400 ms against a 32-bit limit of
    // 2147483647. The refusal leaves the earlier period in place.
    EXPECT_EQ(stage->GetPollPeriod(), 250);
}

TEST_F(XYZStageTest, PollsPublishOnlyAChangedPosition) {
    CTestAxisStageDriver* driver = nullptr;
    CXYZStage* stage = AddStage(&driver);
    // Set before Initialize, since the start is what registers the stage with its period.
    stage->SetPollPeriod(500);
    stage->Initialize();
    driver->m_position = {10, 20, 30};
    GetPollThread()->StartPollThread();
    // The time after the start delay has room for more than one poll at 500 ms, yet one message is
    // expected, because the position stays the same.
    clock->RunUntil(CPollThread::kStartDelay + 1000ms);
    // The text holds x, y and z in tenths of the driver's values, then the tag, which is -1 for a
    // poll.
    EXPECT_EQ(messages->received, (std::vector<std::string>{"Stage 1 2 3 -1"}));

    // Another context only records what it saw.
    driver->m_position = {40, 20, 30};
    stage->Poll(1);
    // The stage has already noted X = 40 through Poll(1), so the regular poll finds no change and
    // the count stays at 1. The change to 50 after it is published again.
    clock->RunUntil(CPollThread::kStartDelay + 1500ms);
    EXPECT_EQ(messages->received.size(), 1u);
    driver->m_position = {50, 20, 30};
    clock->RunUntil(CPollThread::kStartDelay + 2000ms);
    EXPECT_EQ(messages->received.back(), "Stage 5 2 3 -1");
    EXPECT_EQ(Periods(), (std::vector<int32_t>{500}));

    // A poll that fails drops the stage until its next start; another registration keeps the poller
    // going meanwhile.
    struct SIdle : CPollableDevice {
        void Poll(int32_t) override {}
    } idle;
    RegisterPollableDevice(&idle, 9, 1000);
    // The qualified name runs the base class version directly, bypassing any override in the test
    // driver. The driver is then no longer initialised while the stage still counts as started,
    // which makes the next poll fail.
    driver->CPhysicalDevice::DeInitialize();
    clock->RunUntil(CPollThread::kStartDelay + 2500ms);
    EXPECT_EQ(Periods(), (std::vector<int32_t>{1000}));
    stage->Initialize();
    // The stage registered after idle this time but is listed first, so the list does not follow
    // the order of registration.
    EXPECT_EQ(Periods(), (std::vector<int32_t>{500, 1000}));
    GetPollThread()->Stop();
    // idle lives on the stack, so it must leave the registry before the test returns, or the
    // poller would keep a dangling pointer. The thread is stopped before that.
    UnregisterPollableDevice(&idle, 9);
}

TEST_F(XYZStageTest, OnlyAStartedStageIsPolledAndNoFreedStageStaysRegistered) {
    CTestAxisStageDriver* driver = nullptr;
    CXYZStage* stage = AddStage(&driver);
    stage->SetPollPeriod(500);
    driver->m_failInitialize = true;
    // A driver failure passes out of Initialize as an exception. The stage is then in state
    // kStateBase + 2 instead of + 1 and stays out of the poller although its period is set.
    EXPECT_EQ(ErrorOf([&] { stage->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(stage->GetState(), CXYZStage::kStateBase + 2);
    EXPECT_TRUE(Periods().empty());

    driver->m_failInitialize = false;
    // A failed start is not final: the same stage can be started again without a DeInitialize in
    // between.
    stage->Initialize();
    EXPECT_EQ(stage->GetState(), CXYZStage::kStateBase + 1);
    EXPECT_EQ(Periods(), (std::vector<int32_t>{500}));
    stage->DeInitialize();
    EXPECT_TRUE(Periods().empty());

    // A stage destroyed while initialised leaves the poller too.
    CDeviceOwner loose(new CXYZStage);
    auto* looseStage = static_cast<CXYZStage*>(loose.get());
    looseStage->SetPhysicalDevice(driver);
    looseStage->SetPollPeriod(700);
    looseStage->Initialize();
    EXPECT_EQ(Periods(), (std::vector<int32_t>{700}));
    loose.reset();
    EXPECT_TRUE(Periods().empty());
}

TEST_F(XYZStageTest, ZeroingAxesMovesTheOrigin) {
    CTestAxisStageDriver* driver = nullptr;
    CXYZStage* stage = AddStage(&driver);
    stage->Initialize();
    driver->m_position = {500, 20, 30};
    // Drops the entries made by Initialize, so that the comparison sees the zeroing alone.
    driver->m_calls.clear();
    stage->SetAxisZero(kStageAxisX);
    EXPECT_EQ(driver->m_calls, (std::vector<std::string>{"SelectAxis 100", "SetZero 100"}));
    LONG x = 0, y = 0, z = 0;
    stage->GetOrigin(x, y, z);
    // The origin moves by the change in the reading: X went from 500 to 0, which gives 0 - 500 =
    // -500.
    EXPECT_EQ((std::array<LONG, 3>{x, y, z}), (std::array<LONG, 3>{-500, 0, 0}));
    // A zeroing that changes no reading leaves the origin.
    driver->m_ignoreZeroing = true;
    // Y reads 20 before and after, so the difference added to its origin is 0.
    stage->SetAxisZero(kStageAxisY);
    stage->GetOrigin(x, y, z);
    EXPECT_EQ(y, 0);

    driver->m_position = {10, 20, 30};
    stage->SetZeroAllAxes();
    stage->GetOrigin(x, y, z);
    // Origins add up over several zeroings: X goes from -500 to -500 - 10 = -510, while Y and Z
    // start from 0 and end at -20 and -30.
    EXPECT_EQ((std::array<LONG, 3>{x, y, z}), (std::array<LONG, 3>{-510, -20, -30}));
    EXPECT_EQ(driver->m_calls.back(), "SetZeroAll");
    // Every start begins at the zero origin.
    stage->Initialize();
    stage->GetOrigin(x, y, z);
    EXPECT_EQ((std::array<LONG, 3>{x, y, z}), (std::array<LONG, 3>{0, 0, 0}));
}

TEST_F(XYZStageTest, AxisOperationsSelectTheirAxisFirst) {
    CTestAxisStageDriver* driver = nullptr;
    CXYZStage* stage = AddStage(&driver);
    // Before Initialize even a read is refused, with the general action error and not with one
    // about the axis.
    EXPECT_EQ(ErrorOf([&] { stage->GetAxisPosition(kStageAxisX); })->code, E_HW_PERFORMACTIONERROR);
    stage->Initialize();
    driver->m_calls.clear();
    stage->SetAxisPosition(kStageAxisZ, 70);
    stage->SetAxisSpeed(kStageAxisY, 2.5);
    EXPECT_EQ(stage->GetAxisPosition(kStageAxisZ), 70);
    EXPECT_EQ(stage->GetAxisSpeed(kStageAxisY), 2.5);
    SAxisSettings settings;
    settings.StepSize = 0.125;
    stage->SetAxisProperties(kStageAxisX, settings);
    SAxisSettings read;
    stage->GetAxisProperties(kStageAxisX, read);
    EXPECT_EQ(read, settings);
    stage->SetSpeedAllAxes(1.0);
    // The log shows X, Y and Z as 100, 200 and 300. Reading a position or speed leaves a bare
    // SelectAxis, because the test driver logs no entry for the read itself. Setting the speed of
    // all axes selects none.
    EXPECT_EQ(driver->m_calls, (std::vector<std::string>{
                                   "SelectAxis 300", "SetPosition 300 70", "SelectAxis 200", "SetSpeed 200",
                                   "SelectAxis 300", "SelectAxis 200", "SelectAxis 100", "SetProperties 100",
                                   "SelectAxis 100", "GetProperties 100", "SetSpeedAll"}));
    LONG type = 0;
    bool active = false;
    // Takes an index counted from 0 and not an axis constant: index 1 is the Y axis, whose type is
    // 200.
    stage->GetAxisStateAndType(1, type, active);
    EXPECT_EQ(type, 200);
    EXPECT_TRUE(active);
    LONG rx = 0, ry = 0, rz = 0;
    stage->GetRangeXYZ(rx, ry, rz);
    EXPECT_EQ((std::array<LONG, 3>{rx, ry, rz}), (std::array<LONG, 3>{2001, 2001, 1001}));
    EXPECT_TRUE(stage->HasXYAxes());
    EXPECT_TRUE(stage->GetAxisFlag());
}

TEST_F(XYZStageTest, AStageWithoutAxisInterfaceSavesButCannotApplyItsPosition) {
    CTestStageDriver* driver = nullptr;
    CXYZStage* stage = AddStage(&driver);
    EXPECT_TRUE(stage->HasXYAxes());
    EXPECT_FALSE(stage->GetAxisFlag());
    // A stage that has not been started writes no records, so a setting cannot pick up a position
    // that was not read from the hardware.
    CFilterSetting unsaved;
    stage->SaveFilterSetting(unsaved, mask);
    EXPECT_TRUE(unsaved.empty());

    stage->Initialize();
    EXPECT_FALSE(stage->HasAxisDriver());
    // The stage is initialised here, so the error names the unsupported operation and not the
    // missing start, as it does for a stage that was not initialised.
    EXPECT_EQ(ErrorOf([&] { stage->SetAxisPosition(kStageAxisX, 1); })->code, E_PHD_STAGE_NOTSUPPORTED);
    EXPECT_EQ(ErrorOf([&] { stage->SetZeroAllAxes(); })->code, E_PHD_STAGE_NOTSUPPORTED);
    EXPECT_EQ(ErrorOf([&] { stage->GetJoystickSpeed(); })->code, E_PHD_STAGE_NOTSUPPORTED);
    driver->m_position = {15, -25, 5};
    CFilterSetting saved;
    stage->SaveFilterSetting(saved, mask);
    // Records are found under the class name directly followed by the object name.
    const auto records = saved.FindRecords(L"CXYZStage" + stage->GetName());
    ASSERT_EQ(records.size(), 6u);
    const std::wstring name = stage->GetName().Str();
    const std::pair<std::wstring, std::wstring> expected[] = {
        {L"XPosOrigin", name + L" x Origin"}, {L"YPosOrigin", name + L" y Origin"},
        {L"ZPosOrigin", name + L" z Origin"}, {L"XPos", name + L" Pos x"},
        {L"YPos", name + L" Pos y"},          {L"ZPos", name + L" Pos z"}};
    // The three origins come first and are 0 after a start. The positions follow in tenths: 15,
    // -25 and 5 in the driver become 1.5, -2.5 and 0.5.
    const double values[] = {0.0, 0.0, 0.0, 1.5, -2.5, 0.5};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(records[i].m_csAttribute, expected[i].first.c_str());
        EXPECT_EQ(records[i].m_csDescription, expected[i].second.c_str());
        EXPECT_EQ(records[i].m_Variant.dblVal, values[i]);
    }
    // Saving needs just the position, but applying it needs the axis interface, so the setting
    // this stage wrote itself is refused with an error and not skipped.
    EXPECT_EQ(ErrorOf([&] { stage->LoadFilterSetting(saved, mask); })->code, E_PHD_STAGE_NOTSUPPORTED);

    // An explicit position replaces what the setting held of the stage.
    const CXYZStage::SPosition explicitPosition{100, 200, 300};
    stage->AddPositionRecords(saved, &explicitPosition);
    const auto replaced = saved.FindRecords(L"CXYZStage" + stage->GetName());
    // Still six records, since the old ones were removed before the new ones went in. The last is
    // ZPos, and 300 driver units are recorded as 30.0.
    ASSERT_EQ(replaced.size(), 6u);
    EXPECT_EQ(replaced[5].m_Variant.dblVal, 30.0);
}

TEST_F(XYZStageTest, ASettingMovesToTheRecordedPositionRelativeToTheOrigins) {
    CTestAxisStageDriver* driver = nullptr;
    CXYZStage* stage = AddStage(&driver);
    stage->Initialize();
    driver->m_position = {100, 0, 30};
    driver->m_ignoreZeroing = true;
    // With zeroing ignored the reading stays at 100, so this call leaves the origin at 0. The
    // second call takes the reading from 100 to 0 and moves the origin to -100.
    stage->SetAxisZero(kStageAxisX);
    driver->m_ignoreZeroing = false;
    stage->SetAxisZero(kStageAxisX);
    // The origin is -100 now and the stage stands at (0, 0, 30).
    CFilterSetting beyond;
    beyond.AddRecord(PositionRecord(*stage, L"XPosOrigin", 0.0));
    beyond.AddRecord(PositionRecord(*stage, L"XPos", 500.0));
    messages->received.clear();
    driver->m_calls.clear();
    // The target is the recorded position minus the recorded origin, limited to the axis range,
    // plus the current origin. Here 500.0 means 5000 driver units, which is cut to 1000, and 1000
    // - 100 = 900.
    EXPECT_TRUE(stage->LoadFilterSetting(beyond, mask));
    // X at its maximum plus the current origin; Y and Z without records stay where they are.
    EXPECT_EQ(driver->m_calls.back(), "SetPositionXYZ 900 0 30");
    EXPECT_EQ(messages->received, (std::vector<std::string>{"Stage 90 0 3 -1"}));

    // The recorded origin moves the target: 20 recorded at origin -10 is 30 from it.
    CFilterSetting shifted;
    shifted.AddRecord(PositionRecord(*stage, L"YPosOrigin", -1.0));
    shifted.AddRecord(PositionRecord(*stage, L"YPos", 2.0));
    EXPECT_TRUE(stage->LoadFilterSetting(shifted, mask));
    // 2.0 and -1.0 are 20 and -10 driver units, so Y goes to 20 - (-10) = 30, its current origin
    // being 0. X keeps the 900 from the previous load.
    EXPECT_EQ(driver->m_calls.back(), "SetPositionXYZ 900 30 30");

    driver->m_calls.clear();
    // The stage already stands at the target, so nothing moves and the load reports false.
    EXPECT_FALSE(stage->LoadFilterSetting(shifted, mask));
    CFilterSetting broken;
    // Values that are not finite cannot be turned into a driver position; they must lead to no
    // move at all.
    broken.AddRecord(PositionRecord(*stage, L"XPos", std::numeric_limits<double>::quiet_NaN()));
    broken.AddRecord(PositionRecord(*stage, L"ZPosOrigin", std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(stage->LoadFilterSetting(broken, mask));
    mask.SetGroup(CInstrumentSettingsMask::kGroupXYStage, false);
    EXPECT_FALSE(stage->LoadFilterSetting(beyond, mask));
    // Looks for moves alone, so a load that merely reads from the driver would still pass.
    EXPECT_TRUE(std::none_of(driver->m_calls.begin(), driver->m_calls.end(),
                             [](const std::string& call) { return call.starts_with("SetPositionXYZ"); }));
}

TEST_F(XYZStageTest, MovesOfTheWholeStagePublishTheCallersTag) {
    CTestAxisStageDriver* driver = nullptr;
    CXYZStage* stage = AddStage(&driver);
    stage->Initialize();
    driver->m_position = {0, 0, 30};
    stage->SetPositionXY(10, 20, 7);
    stage->SetPositionXYZ(40, 50, 60, -1);
    stage->SetAxisPosition(kStageAxisX, 0);
    // SetPositionXY leaves Z alone, and the message still carries the full position with Z = 3.
    // The single axis move at the end adds no message.
    EXPECT_EQ(messages->received, (std::vector<std::string>{"Stage 1 2 3 7", "Stage 4 5 6 -1"}));
}

TEST_F(XYZStageTest, TheJoystickNeedsOneAttached) {
    CTestAxisStageDriver* driver = nullptr;
    CXYZStage* stage = AddStage(&driver);
    stage->Initialize();
    // -1 stands for no joystick and 0 already for a present one. The value changes after
    // Initialize, so the stage has to ask the driver at the time of the operation and cannot rely
    // on what it saw at the start.
    driver->m_joystick = -1;
    for (const auto& operation : std::vector<std::function<void()>>{
             [&] { stage->SetJoystickActive(true); }, [&] { stage->IsJoystickActive(); },
             [&] { stage->SetJoystickSpeed(1.0); }, [&] { stage->GetJoystickSpeedMax(); }})
        EXPECT_EQ(ErrorOf(operation)->code, E_PHD_JOY_NOTAVAILABLE);
    driver->m_joystick = 0;
    stage->SetJoystickActive(true);
    EXPECT_TRUE(stage->IsJoystickActive());
    EXPECT_EQ(stage->GetJoystickSpeedMin(), 1.0);
    // Still the last entry, as the queries after SetJoystickActive add nothing to the driver's
    // log.
    EXPECT_EQ(driver->m_calls.back(), "EnableJoystick 1");
}

TEST_F(XYZStageTest, TheArchiveKeepsThePollPeriodBeforeTheBasePart) {
    CXYZStage* stage = AddStage();
    stage->SetPollPeriod(1200);
    const std::vector<BYTE> stored = Store(*stage);
    CXYZStage copy;
    Load(copy, stored);
    EXPECT_EQ(copy.GetPollPeriod(), 1200);
    EXPECT_EQ(copy.GetPhysicalDeviceName(), stage->GetPhysicalDeviceName());

    ArchiveBytes version0;
    version0.Dword(0);
    // The stored bytes begin with a four-byte version and the four-byte poll period. Skipping 8
    // and writing version 0 in front gives an archive without the period; loading it must leave
    // the period at 0 and still find the base part in the right place.
    for (auto b = stored.begin() + 8; b != stored.end(); ++b)
        version0.Raw({*b});
    CXYZStage old;
    Load(old, version0.Get());
    EXPECT_EQ(old.GetPollPeriod(), 0);
    EXPECT_EQ(old.GetPhysicalDeviceName(), stage->GetPhysicalDeviceName());

    std::vector<BYTE> newer = stored;
    // The first byte is the low end of the version number. A version above the known ones is
    // refused, since the layout behind it cannot be read.
    newer[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(copy, newer); })->code, E_HW_INVALIDMACHINEDAT);

    VARIANT choices;
    stage->GetPhysicalDeviceChoices(&choices);
    CPropertyChoices list;
    list.SetFromVariant(choices);
    // The tree holds one suitable driver, and its device name is the text offered.
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0).GetText(), stage->GetPhysicalDevice()->GetName());
}

TEST_F(XYZStageTest, TheStageTheLaserAndTheWheelAreCreatedByClassName) {
    for (const wchar_t* name : {L"CXYZStage", L"CLaser", L"CFilterWheel"}) {
        // The name a class is registered under and the one GetClassName returns must agree, so
        // that a name taken from one device can create another of its kind.
        const CDeviceOwner created = CreateDeviceByClassName(name);
        ASSERT_TRUE(created) << name;
        EXPECT_EQ(created->GetClassName(), CString(name));
    }
}

} // namespace
