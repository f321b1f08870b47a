/*
 * Tests a filter wheel, whose slots in the device tree hold filters and whose motor turns them
 * into the beam. The fixture builds the wheel under the scan controller and its motor at the root,
 * and collects the messages that the wheel publishes when it turns. Most tests call Initialize
 * first and then compare the motor's calls, the messages and the filter in the beam. A derived
 * fixture adds a UV lens wheel, a stand and an objective, because that wheel chooses its lens
 * itself when the objective changes. Other tests cover old archives, saved settings, angle
 * conversion and automation.
 */
#include "devices/logical/FilterWheel.h"

#include "automation/core/FilterSetting.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Slot.h"
#include "devices/logical/Turret.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestLightPath.h"
#include "devices/logical/tests/TestScanPath.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <algorithm>
#include <functional>

#include <memory>

using platform::com::testing::GetProperty;

namespace {

// Gives the tests a wheel of any kind with named filters, a settings mask and a record of the
// published messages.
class FilterWheelTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        // The bar is the place where the error text takes the name of the wheel.
        CLMessageTable::Set(E_LHR_FILTERWHEELINCONSISTENT, L"| has other slots than its motor");
        mask.Initialize();
        messages = std::make_unique<WheelStageMessages>();
    }
    void TearDown() override {
        // The message collector goes before the tree is taken down, so it is not there to receive
        // anything from the teardown.
        messages.reset();
        ProgramTreeFixture::TearDown();
    }

    // A wheel on its motor with a slot per name; an empty name leaves the slot empty.
    template <class Motor = CTestWheelMotor>
    CFilterWheel* AddWheel(LONG kind, std::initializer_list<const wchar_t*> filters,
                           Motor** motorOut = nullptr) {
        // The motor is linked to the wheel before the slots are added. The slots get their
        // positions from the order of the names, starting at 0, and their number need not match
        // the motor's, which some tests use on purpose.
        auto* motor = Add<Motor>(root);
        motor->m_kind = kind;
        auto* wheel = Add<CFilterWheel>(scanCtrl);
        wheel->SetPhysicalDevice(motor);
        for (const wchar_t* name : filters) {
            auto* slot = Add<CFilterSlot>(wheel);
            if (*name)
                slot->SetEntry(AddFilter(name));
        }
        if (motorOut)
            *motorOut = motor;
        return wheel;
    }
    CFilter* AddFilter(const wchar_t* name, double magnification = 0.0) {
        auto* filter = Add<CFilter>(root);
        // The simple flag comes first, so that setting the magnification does not replace the
        // given name with a built one.
        filter->put_Simple(1);
        filter->SetName(name);
        filter->put_Magnification(magnification);
        return filter;
    }
    // Builds by hand a record like the one the wheel saves, so a test can ask for a filter that
    // was never in the beam.
    static CFilterSetting FilterRecord(const CFilterWheel& wheel, const CString& name) {
        CFilterSetting setting;
        CFilterSettingRecord record;
        record.m_csObjectName = wheel.GetName();
        record.m_csClassName = L"CFilterWheel";
        record.m_csAttribute = L"Filter";
        record.m_Variant = CLVariant(name);
        setting.AddRecord(record);
        return setting;
    }

    CInstrumentSettingsMask mask;
    std::unique_ptr<WheelStageMessages> messages;
};

TEST_F(FilterWheelTest, OnlyAnotherSlotOrAnAngleChangeMovesTheWheel) {
    CTestRotatingWheelMotor* motor = nullptr;
    CFilterWheel* wheel = AddWheel<CTestRotatingWheelMotor>(50, {L"A", L"B", L"C", L"D", L"E", L"F"}, &motor);
    EXPECT_EQ(wheel->GetFilterWheelType(), 50);
    wheel->Initialize();
    // Drops the calls made during Initialize, so the lists below hold what the test itself causes.
    motor->m_calls.clear();

    // The wheel already stands at 0, so the call succeeds without a motor call or a message.
    EXPECT_TRUE(wheel->SetPosition(0));
    EXPECT_TRUE(motor->m_calls.empty());
    EXPECT_TRUE(messages->received.empty());

    // A new angle makes the next SetPosition move even to the same slot. The first call for 0
    // therefore reaches the motor, the second does not, and 3 is a real change: two moves and two
    // messages. The number in a message is the kind of the wheel.
    wheel->SetAngle(900);
    wheel->SetPosition(0);
    wheel->SetPosition(0);
    wheel->SetPosition(3);
    EXPECT_EQ(motor->m_calls, (std::vector<std::string>{"SetAngle 900", "MoveTo 0", "MoveTo 3"}));
    EXPECT_EQ(messages->received, (std::vector<std::string>{"Turned 50", "Turned 50"}));
    EXPECT_EQ(wheel->GetCurrentFilterName(), L"D");
    EXPECT_TRUE(wheel->SelectFilterByName(L"F"));
    EXPECT_EQ(wheel->GetPosition(), 5);
    // An unknown name returns false and leaves the wheel where it was.
    EXPECT_FALSE(wheel->SelectFilterByName(L"G"));
    EXPECT_EQ(wheel->GetPosition(), 5);
}

TEST_F(FilterWheelTest, TheBeamExpanderPublishesTheMagnificationInTheBeam) {
    CFilterWheel* wheel = AddWheel(CFilterWheel::kBeamExpander, {L"", L"", L"", L"", L"", L""});
    CFilterSlot* third = nullptr;
    CDeviceArray slots;
    GetChildDevices(*wheel, slots);
    // The slots come back in the order they were added, so index 2 is the slot that SetPosition(2)
    // turns to.
    third = static_cast<CFilterSlot*>(slots[2]);
    third->SetEntry(AddFilter(L"Beam Exp 6", 6.0));
    wheel->Initialize();

    // Slot 2 holds the filter with magnification 6. Slot 4 is empty and counts as magnification 1,
    // so a value is published there too.
    wheel->SetPosition(2);
    wheel->SetPosition(4);
    EXPECT_EQ(messages->received,
              (std::vector<std::string>{"Turned 120", "BeamExpander 6", "Turned 120", "BeamExpander 1"}));
    // An empty slot stands for the tree's placeholder filter once there is one.
    AddFilter(L"---");
    EXPECT_EQ(wheel->GetCurrentFilterName(), L"---");
}

TEST_F(FilterWheelTest, ASlotMissingInTheTreeFailsEveryCheckedOperation) {
    CTestWheelMotor* motor = nullptr;
    // Five slots against the six positions of the motor. Initialize still succeeds, and the
    // difference is reported by the checked operations.
    CFilterWheel* wheel = AddWheel(50, {L"A", L"B", L"C", L"D", L"E"}, &motor);
    wheel->Initialize();
    EXPECT_TRUE(wheel->IsInitialized());
    EXPECT_EQ(wheel->GetPhysicalSlotCount(), 6);
    EXPECT_EQ(wheel->CountFilterSlots(), 5);
    for (const auto& operation : std::vector<std::function<void()>>{
             [&] { wheel->GetCurrentFilter(); }, [&] { wheel->GetCurrentFilterName(); },
             [&] {
                 CFilterSetting setting;
                 wheel->SaveFilterSetting(setting, mask);
             },
             [&] { wheel->CheckInitialized(false); }}) {
        const auto error = ErrorOf(operation);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_LHR_FILTERWHEELINCONSISTENT);
        EXPECT_EQ(error->text, wheel->GetName().Str() + L" has other slots than its motor");
    }
    motor->m_failRange = true;
    // A motor that cannot tell its range gives -1 instead of an error.
    EXPECT_EQ(wheel->GetPhysicalSlotCount(), -1);
}

TEST_F(FilterWheelTest, OldArchivesGiveTheKindOfTheirChannelAndKindWords) {
    auto* wheel = Add<CFilterWheel>(scanCtrl);
    // The record of a real wheel supplies the base part, so the old records below need not spell
    // it out.
    const std::vector<BYTE> stored = Store(*wheel);
    // Version word, the CLogicalDevice part, the kind: the base part lies between.
    const std::vector<BYTE> base(stored.begin() + 4, stored.end() - 4);
    struct Case {
        LONG channel, kind, type;
    };
    // Channel and kind decide the type together: kind 6 gives 110 on channel 4 but 80 on channel
    // 1. The pairs 4, 5 and 9, 9 have no type of their own.
    for (const Case& c : {Case{4, 6, 110}, Case{1, 6, 80}, Case{4, 5, 77}, Case{2, 5, 60}, Case{0, 1, 40},
                          Case{0, 4, 30}, Case{9, 9, 77}}) {
        ArchiveBytes bytes;
        bytes.Dword(1);
        for (BYTE b : base)
            bytes.Raw({b});
        bytes.Dword(DWORD(c.channel)).Dword(DWORD(c.kind));
        CFilterWheel loaded;
        // The 77 is set beforehand to show that a pair without a type leaves the present value
        // unchanged.
        loaded.SetFilterWheelType(77);
        Load(loaded, bytes.Get());
        EXPECT_EQ(loaded.GetFilterWheelType(), c.type) << c.channel << " " << c.kind;
    }

    wheel->SetFilterWheelType(130);
    CFilterWheel copy;
    Load(copy, Store(*wheel));
    EXPECT_EQ(copy.GetFilterWheelType(), 130);
    std::vector<BYTE> unknown = Store(*wheel);
    // Changes the low byte of the version word to 3, which the wheel refuses to read.
    unknown[0] = 3;
    EXPECT_EQ(ErrorOf([&] { Load(copy, unknown); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(FilterWheelTest, TheFilterInTheBeamComesBackFromASetting) {
    CFilterWheel* wheel = AddWheel(80, {L"BP 500", L"LP 590", L"BP 450", L"", L"RSP 525", L"Mirror"});
    CFilterSetting unsaved;
    // A wheel that is not initialized writes no record and raises no error.
    wheel->SaveFilterSetting(unsaved, mask);
    EXPECT_TRUE(unsaved.empty());
    wheel->Initialize();
    wheel->SetPosition(2);
    CFilterSetting saved;
    wheel->SaveFilterSetting(saved, mask);
    // Records are found by the class name followed directly by the device name.
    const auto records = saved.FindRecords(L"CFilterWheel" + wheel->GetName());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_csAttribute, L"Filter");
    EXPECT_EQ(records[0].m_csDescription, wheel->GetName());
    EXPECT_EQ(records[0].m_Variant.GetAsString(), L"BP 450");

    wheel->SetPosition(4);
    messages->received.clear();
    // Loading returns true when it turns the wheel to the saved filter. The second call finds the
    // wheel already at slot 2, returns false and sends no message, so a single "Turned 80" is
    // left.
    EXPECT_TRUE(wheel->LoadFilterSetting(saved, mask));
    EXPECT_EQ(wheel->GetPosition(), 2);
    EXPECT_FALSE(wheel->LoadFilterSetting(saved, mask));
    EXPECT_EQ(messages->received, (std::vector<std::string>{"Turned 80"}));

    // The empty slot is saved as "---", which turns the wheel to its first slot.
    wheel->SetPosition(3);
    CFilterSetting empty;
    wheel->SaveFilterSetting(empty, mask);
    EXPECT_EQ(empty.FindRecords(L"CFilterWheel" + wheel->GetName())[0].m_Variant.GetAsString(), L"---");
    // The result is false although the wheel moves from slot 3 to 0, so false does not mean that
    // the position is unchanged.
    EXPECT_FALSE(wheel->LoadFilterSetting(empty, mask));
    EXPECT_EQ(wheel->GetPosition(), 0);
    CFilterSetting unknown = FilterRecord(*wheel, L"unknown");
    EXPECT_FALSE(wheel->LoadFilterSetting(unknown, mask));
    EXPECT_EQ(wheel->GetPosition(), 0);

    // With its group switched off in the mask, the wheel ignores a setting that would otherwise
    // turn it to slot 2.
    mask.SetGroup(CInstrumentSettingsMask::kGroupFilterWheel, false);
    EXPECT_FALSE(wheel->LoadFilterSetting(saved, mask));
    EXPECT_EQ(wheel->GetPosition(), 0);
}

// Four slots hold the lenses that the objective names for its different cases, and the last two
// are empty.
class UVLensWheelTest : public FilterWheelTest {
protected:
    void SetUp() override {
        FilterWheelTest::SetUp();
        uvWheel = AddWheel(CFilterWheel::kUVLensWheel,
                           {L"Lens Old", L"Lens New", L"Lens Stand", L"Lens 405", L"", L""});
        auto* stand = Add<CMicroscopeStand>(root);
        objective = Add<CObjective>(root);
        objective->SetUV(true);
        objective->SetUVLensOld(L"Lens Old");
        objective->SetUVLensNew(L"Lens New");
        objective->SetUVLensStand(L"Lens Stand");
        objective->SetUVLensStand405(L"Lens 405");
        // The objective in the working position of the stand's turret.
        auto* turret = Add<CTurret>(stand);
        turret->SetPhysicalDevice(Add<CTestTurretDriver>(root));
        turret->Initialize();
        // The wheel finds the objective through the turret, so the objective must sit in the hole
        // that is in use.
        turret->SetHoleObjective(0, objective, 0);
    }
    // The lens the wheel puts in for the objective.
    CString LensAfterObjectiveChange() {
        // Starts from an empty slot, so a lens found afterwards was put in by the wheel's answer
        // to the message and not left from before.
        uvWheel->SetPosition(5);
        CLPublisher::PublishNew(new TM_HW_Objective);
        return uvWheel->GetCurrentFilterName();
    }

    CFilterWheel* uvWheel = nullptr;
    CObjective* objective = nullptr;
};

// The scan controller has no driver here, and the wheel then falls back to the old lenses. An
// objective without UV gets an empty slot.
TEST_F(UVLensWheelTest, AnOldControllerTakesTheOldLens) {
    uvWheel->Initialize();
    EXPECT_FALSE(uvWheel->UsesNewUVLenses());
    EXPECT_EQ(LensAfterObjectiveChange(), L"Lens Old");
    objective->SetUV(false);
    EXPECT_EQ(LensAfterObjectiveChange(), L"");
}

TEST_F(UVLensWheelTest, ANewControllerTakesTheNewOrTheStandLensForTheLines) {
    // The controller gets its driver and is initialized before the wheel, which then reports the
    // new lenses.
    scanCtrl->SetPhysicalDevice(Add<CTestScanCtrlDriver>(root));
    scanCtrl->Initialize();
    uvWheel->Initialize();
    EXPECT_TRUE(uvWheel->UsesNewUVLenses());
    EXPECT_EQ(LensAfterObjectiveChange(), L"Lens New");

    objective->SetUseStandUVLens(true);
    EXPECT_EQ(LensAfterObjectiveChange(), L"Lens Stand");
    auto* uvDriver = Add<CTestAotfDriver>(root);
    uvDriver->m_kind = 20;
    uvDriver->m_wavelengths[2] = 405;
    // The AOTF with a 405 nm line is added after the wheel was initialized and still changes the
    // lens, so the lines are looked up at the objective change and not kept from Initialize.
    auto* uvAotf = Add<CAotf>(scanCtrl);
    uvAotf->SetPhysicalDevice(uvDriver);
    uvAotf->Initialize();
    EXPECT_EQ(LensAfterObjectiveChange(), L"Lens 405");
    // A second initialisation keeps one subscription: one objective change, one move.
    uvWheel->Initialize();
    EXPECT_EQ(LensAfterObjectiveChange(), L"Lens 405");
    // Four objective changes were made, each with one turn to the empty slot 5 and one to the
    // lens: 4 x 2 = 8.
    EXPECT_EQ(std::count(messages->received.begin(), messages->received.end(), "Turned 30"), 8);
}

TEST_F(UVLensWheelTest, TheLaserNamesOfTheUVExcitationWheelCanAskForThe405nmLens) {
    scanCtrl->SetPhysicalDevice(Add<CTestScanCtrlDriver>(root));
    scanCtrl->Initialize();
    objective->SetUseStandUVLens(true);
    CTestWheelMotor* excitationMotor = nullptr;
    // The wheel needs no slots, because its motor's laser names are what counts here. The text
    // "405" among them has the same effect as an AOTF line of 405 nm.
    AddWheel(10, {}, &excitationMotor);
    excitationMotor->m_laserNames = L"Argon/405 Diode";
    uvWheel->Initialize();
    EXPECT_EQ(LensAfterObjectiveChange(), L"Lens 405");
}

TEST_F(UVLensWheelTest, SettingsLeaveTheUVLensWheelAlone) {
    uvWheel->Initialize();
    uvWheel->SetPosition(1);
    // "Lens Stand" is in slot 2, so the record could be carried out. It is refused because of the
    // kind of wheel, not because the name is missing.
    CFilterSetting lens = FilterRecord(*uvWheel, L"Lens Stand");
    EXPECT_FALSE(uvWheel->LoadFilterSetting(lens, mask));
    EXPECT_EQ(uvWheel->GetPosition(), 1);
}

TEST_F(FilterWheelTest, TheAngleAxisConvertsOverAbsoluteDifferences) {
    CTestRotatingWheelMotor* motor = nullptr;
    CFilterWheel* wheel = AddWheel<CTestRotatingWheelMotor>(130, {}, &motor);
    // Before Initialize the angle axis has no range and no unit.
    EXPECT_EQ(wheel->GetAngleDevMax(), 0);
    EXPECT_EQ(wheel->GetAngleUnit(), L"");
    wheel->Initialize();
    // Ten device units make one degree: 900 gives 90.0, and 45.04 degrees would be 450.4, which
    // becomes the whole number 450.
    EXPECT_DOUBLE_EQ(wheel->DevToPhysicalAngle(900), 90.0);
    EXPECT_EQ(wheel->PhysicalToDevAngle(45.04), 450);
    EXPECT_EQ(wheel->GetAngleUnit(), L"\u00b0");
    // Each direction divides by the range it converts from. The device range is zero here and is
    // restored below, so that the second error comes from the physical range alone. The motor is
    // asked at each conversion, so the changes work without another Initialize.
    motor->m_angleDevMax = 0;
    EXPECT_EQ(ErrorOf([&] { wheel->DevToPhysicalAngle(1); })->code, E_DIVBYZERO);
    motor->m_angleDevMax = 3600;
    motor->m_angleMax = 0.0;
    EXPECT_EQ(ErrorOf([&] { wheel->PhysicalToDevAngle(1.0); })->code, E_DIVBYZERO);
}

TEST_F(FilterWheelTest, AutomationAnswersTheKindTextAndTheSlotCount) {
    CFilterWheel* wheel = AddWheel(40, {});
    // A device that is no wheel motor, there to be left out of the list of choices below.
    Add<CTestLinearDriver>(root);
    struct Case {
        LONG type;
        const wchar_t* text;
    };
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(wheel->QueryDispatch(dispatch.Put()), S_OK);
    for (const Case& c : {Case{40, L"Excitation BeamSplitter "}, Case{120, L"BeamExpander"},
                          Case{170, L"Target Slider"}, Case{150, L"???"}}) {
        wheel->SetFilterWheelType(c.type);
        EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"Type").result.bstrVal), c.text);
    }
    EXPECT_EQ(GetProperty(dispatch.Get(), u"Channel").result.lVal, 0);
    // The count comes from the motor: the wheel has no slots in the tree and still answers 6.
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PhysicalSlotCount").result.lVal, 6);
    // Only motors that tell their wheel kind may be linked.
    VARIANT choices;
    wheel->GetPhysicalDeviceChoices(&choices);
    CPropertyChoices list;
    list.SetFromVariant(choices);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0).GetText(), wheel->GetPhysicalDevice()->GetName());
}

} // namespace
