/*
 * Runs the LStep stage controller against a simulator that records every library call as a line of
 * text, and compares those lines, the thrown errors and the resulting positions with fixed
 * expectations. The fixture holds one simulator and one device tree with the stage in it; a test
 * adds axes as children of the stage, calls Initialize and then usually clears the recorded calls,
 * so that what follows is checked alone. Properties go through the automation interface, motion
 * through the C++ methods. Many checks compare the complete call list, so an added, dropped or
 * reordered library call in the controller fails them. The parameterised fixture near the end
 * repeats the reference run for several switch layouts.
 */
#include "drivers/peripherals/DrvLStepStageController.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/peripherals/LStepDriverSupport.h"
#include "drivers/peripherals/tests/LStepSimulator.h"
#include "drivers/peripherals/tests/StageMessageTexts.h"
#include "platform/com/testing/Automation.h"

#include <gmock/gmock.h>

#include <cmath>

#include <thread>

namespace peripherals::testing {
namespace {

using namespace std::chrono_literals;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// One motor turn moves an axis by this length. At 50000 steps per turn one device step is 0.001 /
// 50000 = 2e-8, the StepSize checked further down.
constexpr double kPitch = 0.001;
// The simulated switches of every axis, in device units from where it stands at first.
constexpr double kLower = -100000.0;
// The switches are 1200000 steps apart. An axis that starts at 0 gets its zero at -100000 + 10000
// = -90000 from the own search, which is why so many tests expect it to stand at 90000 after
// Initialize.
constexpr double kUpper = 1100000.0;
// The own search leaves each switch one step-off step (10000 at 50000 steps per turn) behind it.
constexpr LONG kSearchedTravel = LONG(kUpper - kLower) - 2 * 10000;

// Members are destroyed in reverse order: first the dispatch pointer, then the tree with the
// stage, and the simulator last, so it still exists while the stage is torn down.
class LStepStageTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        SetStageMessageTexts();
        NewStage();
    }
    // A stage controller alone in a tree of its own.
    void NewStage() {
        // The cached dispatch pointer belongs to the old stage, so it is dropped before the tree
        // is replaced. Without this, Dispatch() would go on returning the interface of the
        // previous stage.
        m_dispatch.Release();
        tree = std::make_unique<CDeviceTreeContainer>();
        stage = static_cast<CDrvLStepStageController*>(
            tree->AddDevice(nullptr, CDeviceOwner(new CDrvLStepStageController)));
        // A release delay of zero keeps the tests fast. Tests that set timings of their own start
        // from a default SLStepTimings again, so they have to repeat this line if they want no
        // delay.
        SLStepTimings timings;
        timings.releaseDelay = 0ms;
        stage->SetTimings(timings);
    }

    // Speeds are lengths per second and reach the library divided by the pitch: 0.002 is 2 turns
    // per second, the minimum of 0.0001 is 0.1 and the maximum of 0.05 is 50. Axes are added
    // before Initialize, which works out the active axes and their channels. The returned
    // reference is good until NewStage replaces the tree.
    CDrvAxis& AddAxis(LONG type, LONG channel, bool active = true, double pitch = kPitch) {
        auto* axis = static_cast<CDrvAxis*>(tree->AddDevice(stage, CDeviceOwner(new CDrvAxis)));
        SAxisSettings settings;
        settings.Type = type;
        settings.Active = active;
        settings.ThreadPitch = pitch;
        settings.Speed = 0.002;
        settings.SpeedMin = 0.0001;
        settings.SpeedMax = 0.05;
        settings.MaxMotorCurrent = 1.0;
        axis->SetAxisSettings(settings);
        axis->SetChannel(channel);
        axis->OnLinkChanged();
        return *axis;
    }
    void AddXY() {
        AddAxis(kStageAxisX, 1);
        AddAxis(kStageAxisY, 2);
    }
    void AddXYZ() {
        AddXY();
        AddAxis(kStageAxisZ, 3);
    }
    // Reads the settings through the stage rather than from the axis object, so it also shows what
    // the reference run stored, such as PosDevMax.
    SAxisSettings Settings(LONG type) {
        SAxisSettings settings;
        stage->GetProperties(type, &settings);
        return settings;
    }
    // With 0 the reference run uses LS_Calibrate and LS_RMeasure of the controller; with the
    // default of 1 the driver searches the switches itself by moves. Call it before Initialize,
    // because the run takes place in there.
    void UseBuiltInRun() { stage->put_InverseStage(0); }
    // The interface is fetched on first use and kept until NewStage. An EXPECT is used because the
    // ASSERT macros of GoogleTest return without a value and so do not compile in a function that
    // returns one.
    IDispatch* Dispatch() {
        if (!m_dispatch) {
            EXPECT_EQ(stage->QueryDispatch(m_dispatch.Put()), S_OK);
        }
        return m_dispatch.Get();
    }
    HRESULT Put(const char16_t* property, const COleVariant& value) {
        return PutProperty(Dispatch(), property, value).hr;
    }
    COleVariant Get(const char16_t* property) { return GetProperty(Dispatch(), property).result; }
    // The calls from the first one of that entry point on.
    std::vector<std::string> CallsFrom(const std::string& name) const {
        // The local copy makes begin and end belong to the same vector. If no call matches, the
        // result is empty.
        const std::vector<std::string> calls = sim.Calls();
        // This is a prefix match, so "LS_SetVel" would also stop at an LS_SetVelSingleAxis call.
        auto first = std::find_if(calls.begin(), calls.end(),
                                  [&](const std::string& call) { return call.rfind(name, 0) == 0; });
        return std::vector<std::string>(first, calls.end());
    }

    LStepSimulator sim;
    std::unique_ptr<CDeviceTreeContainer> tree;
    CDrvLStepStageController* stage = nullptr;

private:
    CComPtr<IDispatch> m_dispatch;
};

// Set-up and connection.

TEST_F(LStepStageTest, TheActiveAxesAreSentAsAMaskAndNameTheStage) {
    // Without axes the name shows a question mark in place of the axis letters.
    EXPECT_EQ(stage->GetName(), CString(L"LStep Stage(?)"));
    AddXY();
    stage->Initialize();
    EXPECT_TRUE(stage->IsInitialized());
    EXPECT_EQ(stage->GetName(), CString(L"LStep Stage(XY)"));
    // The mask has one bit per channel: channels 1 and 2 give 1 + 2 = 3, and channel 3 adds 4 to
    // make 7. The ActiveAxes property below is the number of axes instead, 2 for the same stage.
    EXPECT_THAT(sim.CallsOf("LS_SetActiveAxes"), ElementsAre("LS_SetActiveAxes 3"));
    EXPECT_TRUE(stage->HasXYAxes());
    EXPECT_FALSE(stage->HasZAxis());
    EXPECT_EQ(Get(u"ActiveAxes").lVal, 2);
    stage->DeInitialize();
    EXPECT_EQ(sim.Calls().back(), "LS_Disconnect");

    // The axis is added while the stage is disconnected; the next Initialize builds the mask and
    // the name anew from the children.
    AddAxis(kStageAxisZ, 3);
    sim.ClearCalls();
    stage->Initialize();
    EXPECT_EQ(stage->GetName(), CString(L"LStep Stage(XYZ)"));
    EXPECT_THAT(sim.CallsOf("LS_SetActiveAxes"), ElementsAre("LS_SetActiveAxes 7"));
    EXPECT_TRUE(stage->HasZAxis());
    EXPECT_EQ(stage->GetAxesText(), CString(L"XYZ"));
    EXPECT_EQ(stage->GetMaxAxes(), 3);
}

// Fixes the complete order of the set-up: connection, version and serial number, axis parameters,
// reference run, then current reduction and joystick. The built-in run is chosen because it needs
// few calls. Its values can be followed: speed 0.002 / 0.001 = 2 turns per second, and the final
// move goes to 600000, half of the measured 1200000 steps.
TEST_F(LStepStageTest, InitialisationSetsTheControllerUpInOrder) {
    AddXY();
    UseBuiltInRun();
    ASSERT_EQ(Put(u"ComPort", COleVariant(LONG(3))), S_OK);
    stage->Initialize();
    EXPECT_THAT(sim.CallsOf("LS_ConnectSimple"), ElementsAre("LS_ConnectSimple 1 \"COM3\" 9600 0"));
    // The run asks for the speed twice before it sets 4 turns per second for the calibration, and
    // afterwards puts back 2 for each of the two axes.
    const std::string velocity = "LS_SendString \"?vel\r\" ptr 256 1 500";
    EXPECT_THAT(
        CallsFrom("LS_SetLanguage"),
        ElementsAre(
            "LS_SetLanguage \"ENG\"", "LS_GetVersionStr ptr 64", "LS_GetSerialNr ptr 256",
            "LS_SetAutoStatus 1", "LS_SetDelay 0", "LS_SetDimensions 0 0 0 0", "LS_SetActiveAxes 3",
            "LS_SetMotorCurrent 1 1 0 0.1", "LS_SetReduction 0.1 0.1 0.1 0.1", "LS_SetPitch 1 1 1000 0",
            "LS_SetVel 2 2 0 0", "LS_SetAccel 0.8 0.8 0.8 0",
            // The reference run, by the controller's own runs.
            "LS_SetJoystickOff", "LS_SetLimit 1 -5500000 5500000", "LS_SetLimit 2 -5500000 5500000", velocity,
            velocity, "LS_SetVel 4 4 4 0", "LS_SetSwitchActive 7 7 7 0", "LS_SetSwitchPolarity 0 0 0 0",
            "LS_SetPos 0 0 0 0", "LS_Calibrate", "LS_GetPos ptr ptr ptr ptr", "LS_RMeasure",
            "LS_GetPos ptr ptr ptr ptr", "LS_MoveAbs 600000 600000 0 0 1", "LS_SetVelSingleAxis 1 2",
            "LS_SetVelSingleAxis 2 2", "LS_SetAccel 0.8 0.8 0.8 0",
            // Current reduction, joystick, then the factor of 0 raised to 0.01.
            "LS_SetReduction 0.1 0.1 0.1 0.1", "LS_SetJoystickOn 1 1",
            "LS_SendString \"?bpztf\r\" ptr 256 1 500", "LS_SendString \"?bpztf 0.010000\r\" ptr 256 1 500",
            "LS_SendString \"?bpz\r\" ptr 256 1 500"));
    EXPECT_EQ(std::u16string_view(Get(u"VersionInfo").bstrVal), u"Vers. 1.42 sim");
    EXPECT_EQ(std::u16string_view(Get(u"SerialNr").bstrVal), u"SIM-0815");
    EXPECT_EQ(stage->GetJoystickState(), 1);
    EXPECT_DOUBLE_EQ(Get(u"TBFactor").dblVal, 0.01);
}

TEST_F(LStepStageTest, AControllerThatAnswersOnlyAt9600IsConnectedAt9600) {
    AddXY();
    // The configured rate is tried first and 9600 second. The rate that worked replaces the
    // property value, so 38400 is gone after a successful fallback.
    sim.AcceptOnlyBaudRate(9600);
    ASSERT_EQ(Put(u"BaudRate", COleVariant(LONG(38400))), S_OK);
    stage->Initialize();
    EXPECT_THAT(sim.CallsOf("LS_ConnectSimple"),
                ElementsAre("LS_ConnectSimple 1 \"---\" 38400 0", "LS_ConnectSimple 1 \"---\" 9600 0"));
    EXPECT_EQ(Get(u"BaudRate").lVal, 9600);
}

TEST_F(LStepStageTest, AControllerThatConnectsAtNoRateIsAConfigurationError) {
    AddXY();
    // The property still has its default of 9600 here, which is also the fallback rate, so there
    // is one attempt and not two. As no connection came about, nothing is disconnected either.
    sim.AcceptOnlyBaudRate(19200);
    const auto error = ErrorOf([&] { stage->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_CONFIGERROR);
    EXPECT_THAT(sim.CallsOf("LS_ConnectSimple"), SizeIs(1));
    EXPECT_THAT(sim.CallsOf("LS_Disconnect"), IsEmpty());
}

TEST_F(LStepStageTest, ADeadControllerFailsAfterTwoSecondsDisconnectedAndCanBeTriedAgain) {
    AddXY();
    // Default timings replace the shortened ones of the fixture for this test.
    SLStepTimings timings;
    stage->SetTimings(timings);
    sim.SetDead(true);
    const auto error = ErrorOf([&] { stage->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INITIALIZATIONERROR);
    EXPECT_THAT(error->text, HasSubstr(L"Check the power supply off the stage controller."));
    EXPECT_FALSE(stage->IsInitialized());
    EXPECT_TRUE(stage->HasError());
    // The connection had been opened and is closed again, but the failure comes before the first
    // set-up call, LS_SetLanguage.
    EXPECT_THAT(sim.Calls(), Contains("LS_Disconnect"));
    EXPECT_THAT(sim.CallsOf("LS_SetLanguage"), IsEmpty());

    // The failed attempt must leave no state behind that blocks a second one: the same stage
    // object initialises and its error flag is cleared.
    sim.SetDead(false);
    stage->Initialize();
    EXPECT_TRUE(stage->IsInitialized());
    EXPECT_FALSE(stage->HasError());
}

TEST_F(LStepStageTest, AFailedInitialisationDisconnectsAndKeepsTheErrorFlag) {
    AddAxis(kStageAxisX, 1);
    // Channel 5 is refused after the connection was made, unlike the configurations in the next
    // test, so the error path has to disconnect.
    CDrvAxis& y = AddAxis(kStageAxisY, 5);
    const auto error = ErrorOf([&] { stage->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_CONFIGERROR);
    EXPECT_TRUE(stage->HasError());
    EXPECT_EQ(sim.Calls().back(), "LS_Disconnect");

    // The new channel is picked up by the next Initialize without a further OnLinkChanged. Two
    // connect calls in total show that the second attempt connected afresh.
    y.SetChannel(2);
    stage->Initialize();
    EXPECT_TRUE(stage->IsInitialized());
    EXPECT_THAT(sim.CallsOf("LS_ConnectSimple"), SizeIs(2));
}

TEST_F(LStepStageTest, AnInvalidAxisConfigurationIsRefusedBeforeConnecting) {
    struct Case {
        const char* what;
        std::function<void()> configure;
    };
    // The lambdas capture the fixture and not a stage, so they work on whatever stage NewStage
    // made just before they run. In the third case an inactive first axis must not keep the check
    // from finding that Y and Z share channel 2.
    const Case cases[] = {
        {"no active axis", [this] { AddAxis(kStageAxisX, 1, false); }},
        {"two active axes on one channel",
         [this] {
             AddAxis(kStageAxisX, 1);
             AddAxis(kStageAxisY, 1);
         }},
        {"a shared channel after an inactive axis",
         [this] {
             AddAxis(kStageAxisX, 1, false);
             AddAxis(kStageAxisY, 2);
             AddAxis(kStageAxisZ, 2);
         }},
        {"an active axis without a pitch", [this] { AddAxis(kStageAxisX, 1, true, 0.0); }},
        {"no motor steps per turn",
         [this] {
             AddXY();
             // The put itself accepts 0; it is Initialize that refuses it.
             stage->put_MotorStepsPerTurn(0);
         }},
        {"twelve axes",
         [this] {
             AddXY();
             // Two axes from AddXY, eight from this loop and two more Z axes make twelve. The
             // added ones are inactive, so the number of children alone causes the refusal.
             for (LONG type = 1; type <= 8; ++type)
                 AddAxis(type, 0, false);
             AddAxis(kStageAxisZ, 0, false);
             AddAxis(kStageAxisZ, 0, false);
         }},
    };
    for (const Case& c : cases) {
        // Every case needs a fresh stage, or the axes of the earlier cases would pile up. The
        // simulator is shared, hence the cleared call list.
        NewStage();
        c.configure();
        sim.ClearCalls();
        const auto error = ErrorOf([&] { stage->Initialize(); });
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code, E_PHD_STAGE_CONFIGERROR) << c.what;
        EXPECT_THAT(sim.Calls(), IsEmpty()) << c.what;
    }
}

TEST_F(LStepStageTest, AnInactiveAxisMayShareAChannel) {
    AddAxis(kStageAxisX, 1, false);
    AddAxis(kStageAxisY, 1);
    UseBuiltInRun();
    const auto error = ErrorOf([&] { stage->Initialize(); });
    // The text is read only if the expectation fails, and then the error is set; GoogleTest does
    // not evaluate the streamed part on success.
    EXPECT_FALSE(error) << error->text;
    EXPECT_EQ(stage->GetAxesText(), CString(L"Y"));
    // The mask follows the channel and not the axis type: Y on channel 1 gives 1.
    EXPECT_THAT(sim.CallsOf("LS_SetActiveAxes"), ElementsAre("LS_SetActiveAxes 1"));
}

// Properties and the archive.

TEST_F(LStepStageTest, PropertiesAreLimitedAndOnlyStoredWhileNotInitialised) {
    // Values outside a range are accepted with S_OK and changed: the calibration speed is raised
    // to 0.1, and the factor is kept between 0.01 and 100.
    ASSERT_EQ(Put(u"CalibrationSpeed", COleVariant(0.05)), S_OK);
    EXPECT_DOUBLE_EQ(Get(u"CalibrationSpeed").dblVal, 0.1);
    for (const auto& [put, stored] : {std::pair{500.0, 100.0}, {0.001, 0.01}, {2.5, 2.5}}) {
        ASSERT_EQ(Put(u"TBFactor", COleVariant(put)), S_OK);
        EXPECT_DOUBLE_EQ(Get(u"TBFactor").dblVal, stored) << put;
    }
    // Mode 1 is stored as 2, and a negative mode as 0.
    for (const auto& [put, stored] : {std::pair{1, 2}, {-3, 0}, {2, 2}, {0, 0}}) {
        ASSERT_EQ(Put(u"TBMode", COleVariant(LONG(put))), S_OK);
        EXPECT_EQ(Get(u"TBMode").lVal, stored) << put;
    }
    EXPECT_EQ(Get(u"InverseStage").lVal, 1);
    ASSERT_EQ(Put(u"InverseStage", COleVariant(LONG(3))), S_OK);
    EXPECT_EQ(Get(u"InverseStage").lVal, 1);
    EXPECT_EQ(Get(u"Joystick").lVal, 1);
    ASSERT_EQ(Put(u"Joystick", COleVariant(LONG(2))), S_OK);
    EXPECT_EQ(Get(u"Joystick").lVal, 2);
    // With the property at 2 the joystick state reads -1, so state and property are not
    // interchangeable.
    EXPECT_EQ(stage->GetJoystickState(), -1);
    ASSERT_EQ(Put(u"Joystick", COleVariant(LONG(7))), S_OK);
    EXPECT_EQ(Get(u"Joystick").lVal, 2);
    ASSERT_EQ(Put(u"SwitchPolarity", COleVariant(LONG(7))), S_OK);
    ASSERT_EQ(Put(u"Acceleration", COleVariant(0.5)), S_OK);
    // The stage was never initialised, so none of the puts above may reach the library.
    EXPECT_THAT(sim.Calls(), IsEmpty());
    EXPECT_EQ(std::u16string_view(Get(u"Acceleration_Unit").bstrVal), u"m/s²");
}

TEST_F(LStepStageTest, PutsWhileInitialisedReachTheController) {
    AddXY();
    stage->Initialize();
    sim.ClearCalls();
    ASSERT_EQ(Put(u"SwitchPolarity", COleVariant(LONG(7))), S_OK);
    ASSERT_EQ(Put(u"SwitchActive", COleVariant(LONG(5))), S_OK);
    ASSERT_EQ(Put(u"Acceleration", COleVariant(0.5)), S_OK);
    ASSERT_EQ(Put(u"BaudRate", COleVariant(LONG(19200))), S_OK);
    // The first three entries carry the value even though the stage has just X and Y. The baud
    // rate has no entry point of its own in this list and travels as a text command.
    EXPECT_THAT(sim.Calls(),
                ElementsAre("LS_SetSwitchPolarity 7 7 7 0", "LS_SetSwitchActive 5 5 5 0",
                            "LS_SetAccel 0.5 0.5 0.5 0", "LS_SendString \"!baud 19200\r\" ptr 256 1 500"));
    EXPECT_EQ(Get(u"SwitchPolarity").lVal, 7);
    EXPECT_EQ(Get(u"BaudRate").lVal, 19200);
}

TEST_F(LStepStageTest, ATBModePutWhileInitialisedIsSentAndKept) {
    AddXY();
    stage->Initialize();
    sim.ClearCalls();
    ASSERT_EQ(Put(u"TBMode", COleVariant(LONG(1))), S_OK);
    // The current mode is queried first and written only if it differs. The put of 1 becomes 2 and
    // is written; the second put finds 2 already set and ends after the query.
    EXPECT_THAT(sim.Calls(), ElementsAre("LS_SendString \"?bpz\r\" ptr 256 1 500",
                                         "LS_SendString \"?bpz 2\r\" ptr 256 1 500"));
    EXPECT_EQ(Get(u"TBMode").lVal, 2);
    sim.ClearCalls();
    ASSERT_EQ(Put(u"TBMode", COleVariant(LONG(2))), S_OK);
    EXPECT_THAT(sim.Calls(), ElementsAre("LS_SendString \"?bpz\r\" ptr 256 1 500"));
}

TEST_F(LStepStageTest, ALibraryFailureIsReportedWithItsText) {
    AddXY();
    stage->Initialize();
    sim.SetResult("LS_SetSwitchPolarity", -1);
    const auto outcome = PutProperty(Dispatch(), u"SwitchPolarity", COleVariant(LONG(7)));
    EXPECT_NE(outcome.hr, S_OK);
    EXPECT_THAT(outcome.description, HasSubstr(L"General Error on Stage"));
    // The value is stored only after the library accepted it, so a failed put leaves the old one
    // readable.
    EXPECT_EQ(Get(u"SwitchPolarity").lVal, 0);
}

TEST_F(LStepStageTest, LibraryCodesNameTheirErrors) {
    // Codes 4014 and -1 share the general text. The comparison is exact, down to the accent in the
    // joystick text.
    for (const auto& [code, text] : {std::pair{4001, L"internal Error on Stage"},
                                     {4003, L"undefined Error on Stage"},
                                     {4008, L"Communication Error on Stage"},
                                     {4006, L"No connection to Stage"},
                                     {4007, L"Timeout detected on Stage"},
                                     {4012, L"Joystick is on, Can´t execute moving commands on Stage"},
                                     {4015, L"Endswitch is reached on Stage"},
                                     {4014, L"General Error on Stage"},
                                     {-1, L"General Error on Stage"}})
        EXPECT_EQ(lstep::LibraryErrorText(code), CString(text)) << code;
}

// Builds the bytes of a stored record. A higher version appends its items to those of the one
// below, so apart from the version number an older record is the beginning of a newer one.
std::vector<BYTE> Version(DWORD version) {
    ArchiveBytes bytes;
    bytes.Dword(version);
    bytes.Double(2.0).Double(5.0).Dword(3000).Dword(0).Text(u"XY").Dword(0).Dword(40000).Dword(2).Dword(0);
    if (version >= 1)
        bytes.Double(0.3);
    if (version >= 2)
        bytes.Double(0.2);
    if (version >= 3)
        bytes.Dword(2).Double(7.5);
    if (version >= 4)
        bytes.Dword(19200).Dword(5).Dword(0);
    return bytes.Get();
}

TEST_F(LStepStageTest, EveryRecordVersionLoadsItsItems) {
    for (DWORD version = 0; version <= 4; ++version) {
        // A new object per version keeps values of the last record from passing for loaded ones.
        // The dispatch pointer is declared after it and is therefore released before the object
        // goes.
        CDrvLStepStageController loaded;
        Load(loaded, Version(version));
        CComPtr<IDispatch> dispatch;
        ASSERT_EQ(loaded.QueryDispatch(dispatch.Put()), S_OK);
        const auto get = [&](const char16_t* name) { return GetProperty(dispatch.Get(), name).result; };
        EXPECT_EQ(loaded.GetName(), CString(L"LStep Stage(XY)"));
        EXPECT_DOUBLE_EQ(get(u"CalibrationSpeed").dblVal, 2.0);
        EXPECT_EQ(get(u"PosTimeout").lVal, 3000);
        EXPECT_EQ(get(u"AutoWait").lVal, 0);
        EXPECT_EQ(loaded.GetJoystickState(), 0);
        EXPECT_EQ(get(u"MotorStepsPerTurn").lVal, 40000);
        EXPECT_EQ(get(u"InverseStage").lVal, 0);
        // An item the record lacks keeps its default: acceleration 0.8, current reduction 0.1,
        // mode and factor 0, baud rate 9600, polarity 0 and active switches 7.
        EXPECT_DOUBLE_EQ(get(u"Acceleration").dblVal, version >= 1 ? 0.3 : 0.8) << version;
        EXPECT_DOUBLE_EQ(get(u"CurrentReduction").dblVal, version >= 2 ? 0.2 : 0.1) << version;
        EXPECT_EQ(get(u"TBMode").lVal, version >= 3 ? 2 : 0) << version;
        EXPECT_DOUBLE_EQ(get(u"TBFactor").dblVal, version >= 3 ? 7.5 : 0.0) << version;
        EXPECT_EQ(get(u"BaudRate").lVal, version >= 4 ? 19200 : 9600) << version;
        EXPECT_EQ(get(u"SwitchPolarity").lVal, version >= 4 ? 5 : 0) << version;
        EXPECT_EQ(get(u"SwitchActive").lVal, version >= 4 ? 0 : 7) << version;
    }
    CDrvLStepStageController loaded;
    Load(loaded, Version(4));
    // Storing a loaded version 4 record gives the same bytes back, which ties the write order to
    // the read order and makes 4 the version that is written.
    EXPECT_EQ(Store(loaded), Version(4));
    // The port text is rebuilt from the port number.
    AddXY();
    Load(*stage, Version(4));
    stage->Initialize();
    EXPECT_THAT(sim.CallsOf("LS_ConnectSimple"), ElementsAre("LS_ConnectSimple 1 \"COM2\" 19200 0"));
}

TEST_F(LStepStageTest, ANewerRecordIsRefused) {
    std::vector<BYTE> newer = Version(4);
    // Changes the low byte of the version number at the start of the record, turning 4 into 5.
    newer[0] = 5;
    CDrvLStepStageController loaded;
    const auto error = ErrorOf([&] { Load(loaded, newer); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_THAT(error->text, HasSubstr(L"LStep Stage(?)"));
    // The timeout is still the default and not the 3000 of the record, so the version is checked
    // before the items are taken over.
    EXPECT_EQ(loaded.GetTimeout(), 10000);
}

// Motion.

TEST_F(LStepStageTest, SpeedsAreSentAsTurnsPerSecondUpToThirty) {
    AddXY();
    stage->Initialize();
    sim.ClearCalls();
    // Steps per second divided by 50000 steps per turn: 125000 gives 2.5, while 2000000 would give
    // 40 and is cut to 30.
    stage->SetSpeed(LONG(125000));
    stage->SetSpeed(LONG(2000000));
    EXPECT_THAT(sim.Calls(), ElementsAre("LS_SetVel 2.5 2.5 2.5 0", "LS_SetVel 30 30 30 0"));
    EXPECT_DOUBLE_EQ(Get(u"Speed").dblVal, 30.0);
    // The entry of 2 turns per second is the one that counts: 2 * 50000 = 100000. A reply with too
    // few numbers reads as -1.
    sim.SetReply("?vel\r", "1.5 2 0.5");
    EXPECT_EQ(stage->GetSpeed(), 100000);
    sim.SetReply("?vel\r", "1.5");
    EXPECT_EQ(stage->GetSpeed(), -1);

    stage->put_MotorStepsPerTurn(0);
    sim.ClearCalls();
    // With no steps per turn there is nothing to divide by, so the call is refused before it
    // reaches the library.
    EXPECT_EQ(ErrorOf([&] { stage->SetSpeed(LONG(1000)); })->code, E_PHD_STAGE_CONFIGERROR);
    EXPECT_THAT(sim.Calls(), IsEmpty());
}

TEST_F(LStepStageTest, AWaitingXYMovePassesZeroForZAndSwitchesTheJoystickAround) {
    AddXYZ();
    stage->Initialize();
    sim.ClearCalls();
    stage->SetPositionXY(1000, 2000);
    // The joystick is off for the length of the move, and just the two axes that were asked to
    // move are read back for the position check.
    EXPECT_THAT(sim.Calls(),
                ElementsAre("LS_SetJoystickOff", "LS_MoveAbs 1000 2000 0 0 1", "LS_GetPosSingleAxis 1 ptr",
                            "LS_GetPosSingleAxis 2 ptr", "LS_SetJoystickOn 1 1"));
    sim.ClearCalls();
    // The last argument of the move calls is the wait flag, which now becomes 0.
    stage->SetAutoWait(false);
    stage->SetPositionXYZ(10, 20, 30);
    stage->SetPosition(kStageAxisZ, 40);
    EXPECT_THAT(sim.CallsOf("LS_MoveAbs"), ElementsAre("LS_MoveAbs 10 20 30 0 0"));
    EXPECT_THAT(sim.CallsOf("LS_MoveAbsSingleAxis"), ElementsAre("LS_MoveAbsSingleAxis 3 40 0"));
}

TEST_F(LStepStageTest, AReachedPositionMayBeTwiceTheAccuracyOff) {
    AddXY();
    stage->Initialize();
    const double stepSize = Settings(kStageAxisX).StepSize;
    EXPECT_DOUBLE_EQ(stepSize, kPitch / 50000);
    // The accuracy is one step, so a deviation of 2 steps passes and one of 3 steps fails.
    stage->SetAccuracy(kStageAxisX, stepSize);
    stage->SetAccuracy(kStageAxisY, stepSize);
    sim.SetMoveError(1, 2.0);
    stage->SetPositionXY(1000, 2000);
    sim.SetMoveError(1, 3.0);
    const auto error = ErrorOf([&] { stage->SetPositionXY(1000, 2000); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_TIMEOUT);
    EXPECT_THAT(error->text, HasSubstr(L"Axis-X"));
    // The joystick comes back on after a failed move as well.
    EXPECT_EQ(stage->GetJoystickState(), 1);
}

TEST_F(LStepStageTest, AMoveThatNeverEndsIsStoppedAfterThePositionTimeout) {
    AddXY();
    SLStepTimings timings;
    timings.releaseDelay = 0ms;
    // The joystick switch after the stop waits for the move thread to let the lock go.
    timings.lockTry = 5s;
    stage->SetTimings(timings);
    stage->Initialize();
    // The short timeout and the held moves are set after Initialize, since the reference run makes
    // moves of its own and would be caught by them.
    stage->SetTimeout(50);
    sim.HoldMoves(true);
    sim.ClearCalls();
    const auto error = ErrorOf([&] { stage->SetPositionXY(1000, 2000); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_STAGE_TIMEOUT);
    EXPECT_THAT(error->text, HasSubstr(L"xy-Axis"));
    // The stop ends the held move, its thread gives up the lock, and then the joystick can be
    // switched on again. That makes the joystick call the last one.
    EXPECT_THAT(sim.CallsOf("LS_StopAxes"), SizeIs(1));
    EXPECT_EQ(sim.Calls().back(), "LS_SetJoystickOn 1 1");
    EXPECT_EQ(stage->GetJoystickState(), 1);
    stage->DeInitialize();
    EXPECT_EQ(sim.Calls().back(), "LS_Disconnect");
}

TEST_F(LStepStageTest, AMoveThreadThatOutlivedItsCallerIsStoppedAndJoinedAtDeInitialize) {
    AddXY();
    stage->Initialize();
    stage->SetTimeout(50);
    sim.HoldMoves(true);
    // The caller's stop does not reach the controller: the move thread hangs on.
    sim.SetResult("LS_StopAxes", 0);
    EXPECT_EQ(ErrorOf([&] { stage->SetPositionXY(1000, 2000); })->code, E_PHD_STAGE_TIMEOUT);
    // The hanging thread still has the lock, so the joystick could not be switched back on.
    EXPECT_EQ(stage->GetJoystickState(), 0);
    sim.ClearResult("LS_StopAxes");
    sim.ClearCalls();
    stage->DeInitialize();
    // DeInitialize has to stop the axes before it disconnects: the thread is still inside a
    // library call, and the stop is what lets it return.
    EXPECT_THAT(sim.Calls(), ElementsAre("LS_StopAxes", "LS_Disconnect"));
    EXPECT_FALSE(stage->IsInitialized());
}

TEST_F(LStepStageTest, PositionsReadWhileTheMoveThreadHoldsTheLockAreTheLastOnes) {
    AddXYZ();
    SLStepTimings timings;
    timings.releaseDelay = 0ms;
    // Keeps the wait of the SetSpeed call below short; it is expected to run into this limit.
    timings.lockTimeout = 100ms;
    stage->SetTimings(timings);
    stage->Initialize();
    LONG x = 0, y = 0, z = 0;
    stage->GetPositionXYZ(x, y, z);
    EXPECT_EQ(std::vector<LONG>({x, y, z}), std::vector<LONG>({90000, 90000, 90000}));

    sim.HoldMoves(true);
    // Written by the second thread and read after the join, so it needs no lock of its own.
    std::optional<ThrownError> moveError;
    std::thread mover([&] { moveError = ErrorOf([&] { stage->SetPositionXYZ(5, 6, 7); }); });
    // From here on the other thread is known to be inside the move with the lock held, so the
    // reads below cannot overtake it.
    ASSERT_TRUE(sim.WaitForHeldMove());
    sim.ClearCalls();
    LONG readX = 0, readY = 0, readZ = 0;
    // A position read that does not get the lock returns the last known values and raises no
    // error. EnableJoystick likewise gives up quietly, and the state stays at 0 from the running
    // move.
    stage->GetPositionXYZ(readX, readY, readZ);
    EXPECT_EQ(std::vector<LONG>({readX, readY, readZ}), std::vector<LONG>({x, y, z}));
    EXPECT_EQ(stage->GetPosition(kStageAxisY), y);
    stage->EnableJoystick(1);
    EXPECT_EQ(stage->GetJoystickState(), 0);
    // Whatever must have the lock waits for it in vain.
    EXPECT_EQ(ErrorOf([&] { stage->SetSpeed(LONG(1000)); })->code, E_PHD_LOCKTIMEOUT);
    EXPECT_THAT(sim.Calls(), IsEmpty());

    sim.ReleaseMoves();
    mover.join();
    EXPECT_FALSE(moveError);
    stage->GetPositionXYZ(readX, readY, readZ);
    EXPECT_EQ(std::vector<LONG>({readX, readY, readZ}), std::vector<LONG>({5, 6, 7}));
}

TEST_F(LStepStageTest, TravelTimesFollowATrapezoidalProfile) {
    AddXY();
    stage->Initialize();
    stage->SetSpeed(LONG(50000));
    ASSERT_EQ(Put(u"Acceleration", COleVariant(2.0)), S_OK);
    // 1 turn per second, 2 per second squared: the speed is reached after 0.5 of a unit.
    const LONG unit = stage->ToDevice(1.0, kStageAxisX);
    EXPECT_DOUBLE_EQ(stage->GetTravelTime(0, 0, kStageAxisX), 0.001);
    // Speeding up and slowing down together cover 0.5 and take 1.0, and the other 1.5 are covered
    // at speed 1. With the fixed 0.001 added, the result is 2.501.
    EXPECT_NEAR(stage->GetTravelTime(0, 2 * unit, kStageAxisX), (2 - 0.5) / 1 + 1.0 + 0.001, 1e-9);
    // A distance of 0.125 is too short to reach full speed, so there are just two ramps of
    // sqrt(0.125 / 2) = 0.25 each, 0.501 in total. The target lies below the start here: direction
    // does not matter.
    EXPECT_NEAR(stage->GetTravelTime(unit / 8, 0, kStageAxisX), 2 * std::sqrt(0.125 / 2) + 0.001, 1e-9);
}

TEST_F(LStepStageTest, AnAxisSpeedIsLimitedStoredInTheAxisAndSentInTurns) {
    AddAxis(kStageAxisX, 1);
    CDrvAxis& y = AddAxis(kStageAxisY, 2);
    stage->Initialize();
    // Starts from the present settings, so that SetProperties changes the limits and nothing else.
    SAxisSettings settings = Settings(kStageAxisY);
    settings.SpeedMin = 0.001;
    settings.SpeedMax = 0.01;
    stage->SetProperties(kStageAxisY, &settings);
    sim.ClearCalls();
    stage->SetSpeed(kStageAxisY, 0.02);
    // 0.02 is cut to the maximum of 0.01, which is 10 turns per second at a pitch of 0.001. The
    // axis stores the limited value too.
    EXPECT_THAT(sim.Calls(), ElementsAre("LS_SetVelSingleAxis 2 10"));
    SAxisSettings stored;
    y.GetAxisSettings(stored);
    EXPECT_DOUBLE_EQ(stored.Speed, 0.01);
    EXPECT_DOUBLE_EQ(stage->GetSpeed(kStageAxisY), 0.01);

    sim.ClearCalls();
    stage->SetSpeedAll(0.0);
    // Each axis is raised to its own minimum: X to 0.0001, which is 0.1 turns per second, and Y to
    // 0.001, which is 1.
    EXPECT_THAT(sim.Calls(), ElementsAre("LS_SetVel 0.1 1 0 0"));
}

TEST_F(LStepStageTest, AnAxisTypeWithoutAControllerAxisIsRefusedAndReadsZero) {
    AddXY();
    stage->Initialize();
    sim.ClearCalls();
    const std::function<void()> operations[] = {
        [&] { stage->SetPosition(kStageAxisZ, 100); },
        [&] { stage->SetSpeed(kStageAxisZ, 0.01); },
        [&] { stage->SetZero(kStageAxisZ); },
        [&] { stage->GetSpeed(kStageAxisZ); },
    };
    for (const auto& operation : operations) {
        const auto error = ErrorOf(operation);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_PHD_STAGE_AXISNOTVALID);
        EXPECT_THAT(error->text, HasSubstr(L"Axis-Z"));
    }
    // Reading the position is the exception: a known type without an axis gives 0, while the
    // unknown type 400 is refused.
    EXPECT_EQ(stage->GetPosition(kStageAxisZ), 0);
    EXPECT_THAT(sim.Calls(), IsEmpty());
    EXPECT_EQ(ErrorOf([&] { stage->GetPosition(400); })->code, E_PHD_STAGE_AXISNOTVALID);
    EXPECT_EQ(ErrorOf([&] { stage->GetProperties(kStageAxisZ, nullptr); })->code, E_PHD_STAGE_AXISNOTVALID);
}

TEST_F(LStepStageTest, ZeroingReplacesOneAxisOrAll) {
    AddXY();
    stage->Initialize();
    sim.ClearCalls();
    stage->SetZero(kStageAxisY);
    stage->SetZeroAll();
    // For a single axis the positions are read first and X is written back unchanged at 90000,
    // because LS_SetPos sets all axes at once. Zeroing everything needs no read.
    EXPECT_THAT(sim.Calls(),
                ElementsAre("LS_GetPos ptr ptr ptr ptr", "LS_SetPos 90000 0 0 0", "LS_SetPos 0 0 0 0"));
}

TEST_F(LStepStageTest, AxisQueriesAnswerFromTheChildren) {
    AddXY();
    AddAxis(kStageAxisZ, 3, false);
    UseBuiltInRun();
    stage->Initialize();
    LONG type = 0;
    BOOL active = FALSE;
    // The index counts from 1 and includes inactive axes, so 1 to 3 are valid and 0 and 4 are
    // refused.
    stage->GetAxisStateAndType(3, &type, &active);
    EXPECT_EQ(type, kStageAxisZ);
    EXPECT_FALSE(active);
    for (const LONG index : {0, 4})
        EXPECT_EQ(ErrorOf([&] { stage->GetAxisStateAndType(index, &type, &active); })->code,
                  E_PHD_STAGE_CONFIGERROR);
    EXPECT_EQ(ErrorOf([&] { stage->SelectAxis(kStageAxisZ); })->code, E_PHD_STAGE_AXISNOTVALID);
    stage->SelectAxis(kStageAxisX);
    // Type 4 has no child axis and is accepted here, whereas Z, which exists but is inactive, is
    // refused. Converting for type 4 gives 0.
    stage->SelectAxis(4);
    EXPECT_EQ(stage->GetMaxAxisCount(), 3);
    EXPECT_EQ(stage->ToDevice(kPitch, kStageAxisX), 50000);
    EXPECT_EQ(stage->ToDevice(1.0, 4), 0);
    EXPECT_DOUBLE_EQ(stage->ToPhysical(50000, kStageAxisX), kPitch);
}

TEST_F(LStepStageTest, TheJoystickSpeedNeedsTheJoystickOnAndIsLimitedByTheFirstActiveAxis) {
    AddXYZ();
    stage->Initialize();
    stage->EnableJoystick(0);
    sim.ClearCalls();
    // With the joystick off the result is -1, and the controller is not asked.
    EXPECT_DOUBLE_EQ(stage->GetJoystickSpeed(), -1.0);
    EXPECT_THAT(sim.Calls(), IsEmpty());
    stage->EnableJoystick(1);
    sim.SetReply("?joyspeed\r", "3 5 1");
    EXPECT_DOUBLE_EQ(stage->GetJoystickSpeed(), 5 * kPitch);
    // The maximum is the SpeedMax of 0.05 that AddAxis gives to each axis.
    EXPECT_DOUBLE_EQ(stage->GetJoystickSpeedMax(), 0.05);
    sim.ClearCalls();
    stage->SetJoystickSpeed(1.0);
    EXPECT_THAT(sim.Calls(), ElementsAre("LS_SendString \"!joyspeed 50000\r\" ptr 256 1 500"));
}

// The reference run.

struct SearchCase {
    const char* name;
    std::array<double, 3> start;
    std::array<double, 3> lower;
};

class LStepReferenceRunTest : public LStepStageTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(LStepReferenceRunTest, TheOwnSearchMeasuresTheTravelAndEndsWhereItStarted) {
    const SearchCase& c = GetParam();
    // The simulator numbers axes from 1 and the arrays from 0. The layout must be in place before
    // Initialize, which performs the search.
    for (int32_t axis = 1; axis <= 3; ++axis)
        sim.SetAxis(axis, c.start[size_t(axis - 1)], c.lower[size_t(axis - 1)], kUpper);
    AddXYZ();
    stage->Initialize();
    for (size_t i = 0; i < 3; ++i) {
        const SAxisSettings settings = Settings(std::array{kStageAxisX, kStageAxisY, kStageAxisZ}[i]);
        EXPECT_EQ(settings.PosDevMin, 0) << c.name;
        // For a lower switch at -200000 the travel is 1100000 + 200000 - 20000 = 1280000; for one
        // at -50000 it is 1130000.
        EXPECT_EQ(settings.PosDevMax, LONG(kUpper - c.lower[i]) - 20000) << c.name << " axis " << i;
        EXPECT_DOUBLE_EQ(settings.StepSize, kPitch / 50000);
        // The run moves at speeds of its own, and these must not end up in the axis settings.
        EXPECT_DOUBLE_EQ(settings.Speed, 0.002);
        // The physical position is counted from the original zero of the simulator, so it shows
        // the return to the start even though the run has moved the zero of the controller.
        EXPECT_DOUBLE_EQ(sim.PhysicalPosition(int32_t(i + 1)), c.start[i]) << c.name;
    }
}

// The distance to the lower switch decides how many passes are needed. From 0 it is 100000 steps,
// Z at 50000 has 150000 to go, X at -60000 has 40000, and an axis starting on its switch has none.
// The names become part of the test names and so may contain just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Switches, LStepReferenceRunTest,
    ::testing::Values(SearchCase{"AllThreeInOnePass", {0, 0, 0}, {kLower, kLower, kLower}},
                      SearchCase{"XAndYInOnePassZLater", {0, 0, 50000}, {kLower, kLower, kLower}},
                      SearchCase{"XBeforeY", {-60000, 0, 0}, {kLower, kLower, kLower}},
                      SearchCase{"AlreadyOnASwitch", {kLower, 0, 0}, {kLower, kLower, kLower}},
                      SearchCase{"DifferentTravels", {0, 0, 0}, {-200000, -50000, kLower}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(LStepStageTest, AnAxisOnItsSwitchFirstIsSteppedOffAndHeldThere) {
    sim.SetAxis(1, -60000, kLower, kUpper);
    AddXY();
    stage->Initialize();
    const std::vector<std::string> moves = sim.CallsOf("LS_MoveAbs");
    // Two moves find the lower switches one after the other, one finds both upper switches, and
    // the last returns to the start.
    ASSERT_THAT(moves, SizeIs(4));
    EXPECT_EQ(moves[0], "LS_MoveAbs -5500000 -5500000 0 0 1");
    // X left its switch at -90000, 30000 below where the run started.
    EXPECT_EQ(moves[1], "LS_MoveAbs -30000 -5500000 0 0 1");
    // Both upper switches are equally far from the new zeros, so one pass is enough.
    EXPECT_EQ(moves[2], "LS_MoveAbs 5500000 5500000 0 0 1");
    // A two-axis stage neither searches nor moves Z.
    EXPECT_EQ(moves[3], "LS_MoveAbs 30000 90000 0 0 1");
    EXPECT_THAT(sim.Calls(), Contains("LS_SetLimit 3 0 0"));
    // The limits for X run from its new zero to the searched travel, 1200000 - 20000 = 1180000.
    EXPECT_THAT(sim.Calls(), Contains("LS_SetLimit 1 0 1180000"));
    EXPECT_EQ(Settings(kStageAxisX).PosDevMax, kSearchedTravel);
}

TEST_F(LStepStageTest, TheBuiltInRunMeasuresTheWholeTravelAndEndsAtTheCentre) {
    AddXY();
    UseBuiltInRun();
    stage->Initialize();
    EXPECT_EQ(Settings(kStageAxisX).PosDevMin, 0);
    // The built-in run has no step-off to subtract, so the travel is the full 1200000, and the
    // centre lies at (-100000 + 1100000) / 2 = 500000 in simulator terms.
    EXPECT_EQ(Settings(kStageAxisX).PosDevMax, LONG(kUpper - kLower));
    EXPECT_EQ(Settings(kStageAxisY).PosDevMax, LONG(kUpper - kLower));
    EXPECT_DOUBLE_EQ(sim.PhysicalPosition(1), (kLower + kUpper) / 2);
    EXPECT_DOUBLE_EQ(sim.PhysicalPosition(2), (kLower + kUpper) / 2);
    EXPECT_THAT(sim.CallsOf("LS_MoveRelSingleAxis"), IsEmpty());
}

TEST_F(LStepStageTest, ThirtySixSeekStepsWithoutASwitchFailTheRun) {
    for (int32_t axis = 1; axis <= 3; ++axis)
        sim.SetAxisWithoutSwitches(axis, 0.0);
    AddXYZ();
    const auto error = ErrorOf([&] { stage->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INITIALIZATIONERROR);
    EXPECT_THAT(error->text, HasSubstr(L"Calibration Error"));
    const std::vector<std::string> steps = sim.CallsOf("LS_MoveRelSingleAxis");
    // Each axis is tried for its full 36 steps of 5000, also after another one found nothing.
    // Entry 36 is therefore the first step of the second axis.
    ASSERT_THAT(steps, SizeIs(3 * 36));
    EXPECT_EQ(steps.front(), "LS_MoveRelSingleAxis 1 -5000 1");
    EXPECT_EQ(steps[36], "LS_MoveRelSingleAxis 2 -5000 1");
    EXPECT_EQ(steps.back(), "LS_MoveRelSingleAxis 3 -5000 1");
    const std::vector<std::string> calls = sim.Calls();
    // The acceleration is restored even when the run fails, and before the connection is closed.
    // The parentheses matter: with braces the vector would hold the two iterators instead of the
    // calls between them.
    EXPECT_THAT(std::vector(calls.end() - 2, calls.end()),
                ElementsAre("LS_SetAccel 0.8 0.8 0.8 0", "LS_Disconnect"));
    EXPECT_FALSE(stage->IsInitialized());
}

TEST_F(LStepStageTest, APhaseThatNeverFindsItsOwnSwitchesEndsAfterTenPasses) {
    // A switch that belongs to no phase: every seek finds it, no phase counts it.
    sim.SetSwitches(0x1000);
    AddXY();
    const auto error = ErrorOf([&] { stage->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_THAT(error->text, HasSubstr(L"Calibration Error"));
    // One move per pass, then the run gives up. There is no eleventh move back to the start.
    EXPECT_THAT(sim.CallsOf("LS_MoveAbs"), SizeIs(10));
}

TEST_F(LStepStageTest, TheStageControllerIsMadeByItsClassName) {
    // CreateObject returns a new object that belongs to the caller, so the pointer deletes it at
    // the end of the test.
    std::unique_ptr<CObject> made(CRuntimeClass::FromName(L"CDrvLStepStageController")->CreateObject());
    ASSERT_NE(dynamic_cast<CDrvLStepStageController*>(made.get()), nullptr);
    EXPECT_EQ(stage->GetDescription(), CString(L"Stage Controller(LStep)"));
    EXPECT_EQ(stage->GetState(), 126);
}

} // namespace
} // namespace peripherals::testing
