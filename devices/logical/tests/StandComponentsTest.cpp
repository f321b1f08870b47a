/*
 * Runs the five stand components, each linked to a recording driver of its own, through their
 * life: before Initialize, after it, with no driver or the wrong one, and with a driver that
 * fails. Calls are compared as text, both what the component answered or threw and what its driver
 * received. Since taking the recorded calls also clears them, each comparison covers just the
 * steps since the one before. The last tests turn to the list of drivers offered for linking and
 * to the stored records.
 */
#include "devices/logical/StandComponents.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/DigitalCamera.h"
#include "devices/logical/FCSDevice.h"
#include "devices/logical/Joystick.h"
#include "devices/logical/ZDriveActuator.h"
#include "devices/logical/tests/StandFixture.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

using platform::com::testing::GetProperty;

namespace {

using Calls = std::vector<std::string>;

// Starts every test with five linked pairs that are not yet initialized; a test calls Initialize
// itself when it needs the drivers to be reached.
class StandComponentsTest : public StandFixture {
protected:
    void SetUp() override {
        StandFixture::SetUp();
        // Linked sets the driver pointer through its reference parameter and returns the new
        // device, so one line fills both members of a pair.
        condenser = Linked<CCondenserTurret>(condenserDriver);
        dic = Linked<CDICTurret>(dicDriver);
        tube = Linked<CTube>(tubeDriver);
        optic = Linked<CTubeOptic>(opticDriver);
        fluorescence = Linked<CFluorescenceModule>(fluorescenceDriver);
    }

    // Joins the lists driver by driver in the order given here, so the result does not show the
    // order of calls between different drivers. It hides the fixture's function of the same name,
    // hence the qualified call.
    Calls TakeCalls() {
        return StandFixture::TakeCalls(
            {condenserDriver, dicDriver, tubeDriver, opticDriver, fluorescenceDriver});
    }

    CTestCondenserDriver* condenserDriver = nullptr;
    CTestDICDriver* dicDriver = nullptr;
    CTestTubeDriver* tubeDriver = nullptr;
    CTestTubeOpticDriver* opticDriver = nullptr;
    CTestFluorescenceDriver* fluorescenceDriver = nullptr;
    CCondenserTurret* condenser = nullptr;
    CDICTurret* dic = nullptr;
    CTube* tube = nullptr;
    CTubeOptic* optic = nullptr;
    CFluorescenceModule* fluorescence = nullptr;
};

// The text Outcome makes of E_HW_PERFORMACTIONERROR. It must keep the form StandFixture::Code
// writes, with 0x and eight upper-case digits.
const std::string kNotInitialized = "0x20002009";

// The table fills this by position, and three of the members are strings: swapping two of them
// still compiles but changes what is expected.
struct SOperation {
    // Run twice, once before and once after Initialize, so it must be repeatable.
    std::function<std::string()> call;
    // What the driver got; empty when the operation does not reach it.
    std::string driverCall;
    std::string result;
    // The error code for operations that need the driver, "true" for the manual and simulated
    // flags, and the normal answer where no driver is involved.
    std::string beforeInitialize;
};

// The rows run from top to bottom against the same drivers, so a new row that sets a value belongs
// after the rows that expect the driver's starting value. The condenser's GetMagnification and
// GetPositionType have an empty driver call: they answer 0 and -1 by themselves, in either state.
TEST_F(StandComponentsTest, OperationsForwardOnceInitializedAndFlagsCountAsManualBefore) {
    const SOperation operations[] = {
        {[&] { return Show(condenser->IsManual()); }, "IsManual", "false", "true"},
        {[&] { return Show(condenser->GetPosition()); }, "GetPosition", "3", kNotInitialized},
        {[&] { return Show(condenser->SetPosition(2)); }, "SetPosition 2", "2", kNotInitialized},
        {[&] { return Show(condenser->GetPositionCount()); }, "GetPositionCount", "6", kNotInitialized},
        {[&] { return Show(condenser->GetMagnification(1)); }, "", "0", "0"},
        {[&] { return Show(condenser->GetPositionType(1)); }, "", "-1", "-1"},
        {[&] { return Show(condenser->GetPositionName(2)); }, "GetPositionName 2", "'Condenser 2'",
         kNotInitialized},
        {[&] { return Show(condenser->GetPositionFromName(L"Ph1")); }, "GetPositionFromName 'Ph1'", "4",
         kNotInitialized},
        {[&] { return Show(condenser->IsSimulated()); }, "IsSimulated", "false", "true"},
        {[&] {
             // The operation returns nothing, so an empty text stands for success and a thrown
             // error still shows as its code.
             condenser->SetPolarizerPosition(1);
             return std::string();
         },
         "SetPolarizerPosition 1", "", kNotInitialized},
        {[&] { return Show(condenser->GetPolarizerPosition()); }, "GetPolarizerPosition", "1",
         kNotInitialized},

        {[&] { return Show(dic->IsManual()); }, "IsManual", "false", "true"},
        {[&] { return Show(dic->GetPosition()); }, "GetPosition", "2", kNotInitialized},
        {[&] { return Show(dic->SetPosition(4)); }, "SetPosition 4", "4", kNotInitialized},
        {[&] { return Show(dic->GetPositionCount()); }, "GetPositionCount", "5", kNotInitialized},
        {[&] { return Show(dic->GetPositionType(1)); }, "GetPositionType 1", "9", kNotInitialized},
        {[&] { return Show(dic->GetPositionName(3)); }, "GetPositionName 3", "'Prism 3'", kNotInitialized},
        {[&] { return Show(dic->GetPositionFromName(L"K")); }, "GetPositionFromName 'K'", "3",
         kNotInitialized},
        {[&] { return Show(dic->IsSimulated()); }, "IsSimulated", "false", "true"},

        {[&] { return Show(tube->IsManual()); }, "IsManual", "false", "true"},
        {[&] { return Show(tube->GetPosition(1)); }, "GetPosition 1", "2", kNotInitialized},
        {[&] { return Show(tube->SetPosition(3, 1)); }, "SetPosition 3 1", "3", kNotInitialized},
        {[&] {
             // The text is an output. It goes in empty, which the driver records as '', and comes
             // back as 'Ports'; the row checks it together with the returned count.
             CString text;
             const LONG count = tube->GetPositionCount(text);
             return Show(count) + " " + Show(text);
         },
         "GetPositionCount ''", "3 'Ports'", kNotInitialized},
        {[&] { return Show(tube->IsValidPort(2, 1)); }, "IsValidPort 2 1", "true", kNotInitialized},
        {[&] {
             // The name comes back through the first argument and the number through the return
             // value, so both are joined into one result. The 2 and the 1 must reach the driver in
             // that order.
             CString text;
             const LONG code = tube->GetPortName(text, 2, 1);
             return Show(code) + " " + Show(text);
         },
         "GetPortName '' 2 1", "1 'Eyepiece'", kNotInitialized},
        {[&] { return Show(tube->GetSensorMode()); }, "GetSensorMode", "8", kNotInitialized},
        {[&] { return Show(tube->IsSimulated()); }, "IsSimulated", "false", "true"},

        {[&] { return Show(optic->IsManual()); }, "IsManual", "false", "true"},
        {[&] { return Show(optic->GetPosition()); }, "GetPosition", "1", kNotInitialized},
        {[&] { return Show(optic->SetPosition(2)); }, "SetPosition 2", "2", kNotInitialized},
        {[&] { return Show(optic->GetPositionCount()); }, "GetPositionCount", "3", kNotInitialized},
        {[&] { return Show(optic->GetMagnification(2)); }, "GetMagnification 2", "1.5", kNotInitialized},
        {[&] { return Show(optic->GetPositionType(2)); }, "GetPositionType 2", "2", kNotInitialized},
        {[&] { return Show(optic->GetPositionName(1)); }, "GetPositionName 1", "'Optic 1'", kNotInitialized},
        {[&] { return Show(optic->IsSimulated()); }, "IsSimulated", "false", "true"},
        {[&] { return Show(optic->GetScanPosition()); }, "GetScanPosition", "0", kNotInitialized},

        {[&] { return Show(fluorescence->IsManual()); }, "IsManual", "false", "true"},
        {[&] { return Show(fluorescence->IsShutterManual()); }, "IsShutterManual", "false", "true"},
        {[&] { return Show(fluorescence->GetShutterPosition()); }, "GetShutterPosition", "1",
         kNotInitialized},
        {[&] { return Show(fluorescence->SetShutterPosition(0)); }, "SetShutterPosition 0", "0",
         kNotInitialized},
        {[&] { return Show(fluorescence->GetPosition()); }, "GetPosition", "4", kNotInitialized},
        {[&] { return Show(fluorescence->SetPosition(6)); }, "SetPosition 6", "6", kNotInitialized},
        {[&] { return Show(fluorescence->GetPositionCount()); }, "GetPositionCount", "8", kNotInitialized},
        {[&] { return Show(fluorescence->GetPositionName(5)); }, "GetPositionName 5", "'Cube 5'",
         kNotInitialized},
        {[&] { return Show(fluorescence->GetScanCube()); }, "GetScanCube", "5", kNotInitialized},
        {[&] { return Show(fluorescence->SetScanCube(3)); }, "SetScanCube 3", "3", kNotInitialized},
        {[&] { return Show(fluorescence->IsSimulated()); }, "IsSimulated", "false", "true"},
    };

    // First pass, with nothing initialized: a component has to answer or throw without touching
    // its driver. The driver call is printed on failure to identify the row.
    for (const SOperation& operation : operations) {
        EXPECT_EQ(Outcome(operation.call), operation.beforeInitialize) << operation.driverCall;
        EXPECT_EQ(TakeCalls(), Calls{}) << operation.driverCall;
    }
    // The states before initialization. The tube's 132 becomes 133 below once it is initialized,
    // and 134 after a failure in a later test.
    EXPECT_EQ((Calls{Show(condenser->GetState()), Show(dic->GetState()), Show(tube->GetState()),
                     Show(optic->GetState()), Show(fluorescence->GetState())}),
              (Calls{"150", "147", "132", "135", "138"}));

    // Subscribes on construction, so it has to exist before the first Initialize for all five
    // texts to be caught.
    InitProgress progress;
    for (CLogicalDevice* device :
         std::initializer_list<CLogicalDevice*>{condenser, dic, tube, optic, fluorescence})
        device->Initialize();
    EXPECT_EQ(progress.texts, (Calls{"Initializing CondenserTurret 0...", "Initializing DICTurret 0...",
                                     "Initializing Tube 0...", "Initializing TubeOptic 0...",
                                     "Initializing FluorescenceModule 0..."}));
    // Five equal entries, one for each driver. Taking them here also empties the lists, so the
    // second pass starts from nothing.
    EXPECT_EQ(TakeCalls(), Calls(5, "Initialize"));
    EXPECT_EQ(tube->GetState(), 133);

    // Second pass: the same calls now give the driver's answers. Comparing with a list of exactly
    // one entry also rules out extra traffic, such as asking for the position count before setting
    // a position.
    for (const SOperation& operation : operations) {
        EXPECT_EQ(Outcome(operation.call), operation.result) << operation.driverCall;
        EXPECT_EQ(TakeCalls(), operation.driverCall.empty() ? Calls{} : Calls{operation.driverCall});
    }
}

TEST_F(StandComponentsTest, UnlinkedComponentsCountAsManualAndSimulatedButDoNotAct) {
    auto* lone = Add<CFluorescenceModule>(plain);
    EXPECT_TRUE(lone->IsManual());
    EXPECT_TRUE(lone->IsShutterManual());
    EXPECT_TRUE(lone->IsSimulated());
    // The flags have a fallback answer, but an operation that needs the driver throws, just as it
    // does for a linked component before Initialize.
    EXPECT_EQ(ErrorOf([&] { lone->GetPositionCount(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_TRUE(Add<CTubeOptic>(plain)->IsSimulated());
    // The condenser's fixed answer again, here with no driver linked at all.
    EXPECT_EQ(Add<CCondenserTurret>(plain)->GetPositionType(3), -1);

    // A driver that offers another component's interface is not this component's driver.
    auto* wrong = Add<CDICTurret>(plain);
    wrong->SetPhysicalDevice(opticDriver);
    // Goes through without an error although the driver does not fit, unlike the unlinked tube in
    // the next test, which throws. The mismatch shows only in the answers that follow.
    wrong->Initialize();
    EXPECT_TRUE(wrong->IsManual());
    EXPECT_EQ(ErrorOf([&] { wrong->GetPosition(); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(StandComponentsTest, AnUnlinkedTubeReportsItsFailedInitialization) {
    auto* lone = Add<CTube>(plain);
    lone->SetName(L"Side tube");
    InitProgress progress;
    EXPECT_EQ(ErrorOf([&] { lone->Initialize(); })->code, E_HW_CONFIGERROR);
    // The failure adds a second progress text after the usual first one, and both carry the name
    // set above.
    EXPECT_EQ(progress.texts, (Calls{"Initializing Side tube...", "   ...Error reported by Side tube !"}));
    EXPECT_TRUE(lone->HasError());
    EXPECT_EQ(lone->GetState(), 134);

    // A driver that fails its own initialisation is reported the same way.
    tubeDriver->m_failInitialize = true;
    // The driver's own error code comes through unchanged; E_HW_CONFIGERROR is what the tube
    // without a driver reports.
    EXPECT_EQ(ErrorOf([&] { tube->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(tube->GetState(), 134);
    // The error state is not final: once the driver works again, a further Initialize takes the
    // tube from 134 to 133.
    tubeDriver->m_failInitialize = false;
    tube->Initialize();
    EXPECT_EQ(tube->GetState(), 133);
}

TEST_F(StandComponentsTest, ADriverThatFailsToDeInitializeLeavesTheComponentInitialized) {
    optic->Initialize();
    opticDriver->m_failDeInitialize = true;
    // The driver throws here, yet nothing reaches the test: the component keeps the error to
    // itself and stays initialized, so that DeInitialize can be tried again.
    optic->DeInitialize();
    EXPECT_TRUE(optic->IsInitialized());
    opticDriver->m_failDeInitialize = false;
    optic->DeInitialize();
    EXPECT_FALSE(optic->IsInitialized());
    EXPECT_EQ(optic->GetState(), 135);
    // DeInitialize appears twice because the driver records a call before it fails, so the failed
    // attempt counts as well.
    EXPECT_EQ(TakeCalls(), (Calls{"Initialize", "DeInitialize", "DeInitialize"}));
}

TEST_F(StandComponentsTest, ChoicesListTheDriversOfTheComponentsInterface) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(optic->QueryDispatch(dispatch.Put()), S_OK);
    auto listed = GetProperty(dispatch.Get(), u"PhysicalDevice_Choices");
    ASSERT_EQ(listed.hr, S_OK);
    CPropertyChoices choices;
    choices.SetFromVariant(listed.result);
    // The tree holds five component drivers and the plain one, but just one offers the tube
    // optic's interface. The value of its choice is the driver's handle.
    ASSERT_EQ(choices.GetSize(), 1);
    EXPECT_EQ(choices.GetAt(0).GetValue(), opticDriver->GetHandle());

    // A second tree whose only component driver is a tube's: the list is empty, so neither a
    // driver of another kind nor the optic driver of the first tree is offered.
    CDeviceTreeContainer other;
    auto* root = static_cast<CTestPlainDriver*>(other.AddDevice(nullptr, CDeviceOwner(new CTestPlainDriver)));
    other.AddDevice(root, CDeviceOwner(new CTestTubeDriver));
    auto* lone = static_cast<CTubeOptic*>(other.AddDevice(root, CDeviceOwner(new CTubeOptic)));
    EXPECT_TRUE(ChoiceHandles(*lone).empty());
    other.DeleteAllDevices();
}

// Every device of the stand is created by its class name and comes back from the tree file with its
// name and link; a record of another version fails to load, naming the device.
TEST_F(StandComponentsTest, RecordsRoundTripAndOtherVersionsFail) {
    const char* classes[] = {"CCondenserTurret", "CDICTurret",          "CTube",
                             "CTubeOptic",       "CFluorescenceModule", "CJoystick",
                             "CFCSDevice",       "CZDriveActuator",     "CDigitalCamera"};
    for (const char* className : classes) {
        CDeviceOwner created = CreateDeviceByClassName(CString::FromUtf8(className));
        ASSERT_TRUE(created) << className;
        EXPECT_EQ(created->GetClassName().ToUtf8(), className);
        // The schema of the runtime class stays 0; the version these tests change is the word
        // inside the record itself.
        EXPECT_EQ(created->GetRuntimeClass()->m_wSchema, 0u);
        auto* device = static_cast<CLogicalDevice*>(container.AddDevice(plain, std::move(created)));
        // The link is made by name, to a driver that offers no component interface. That is enough
        // here, since the devices are stored and loaded but never initialized.
        device->SetPhysicalDeviceName(plain->GetName());
        device->SetName(CString::FromUtf8(std::string("My ") + className));

        std::vector<BYTE> newer = Store(*device);
        // The record opens with its version word, low byte first, so this one byte turns version 0
        // into version 1 and leaves the rest intact.
        newer[0] = 1;
        const auto error = ErrorOf([&] { Load(*device, newer); });
        ASSERT_TRUE(error) << className;
        EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
        // The prefix comes only from the SetName call above, so finding it proves that the error
        // names the device.
        EXPECT_NE(error->text.find(L"My "), std::wstring::npos) << className;
    }
    CDeviceTreeContainer loaded;
    // These are the same devices that have just refused a record, so this also shows that a
    // refused load leaves them fit to be stored.
    EXPECT_TRUE(SaveAndReload(loaded));
    loaded.DeleteAllDevices();
}

} // namespace
