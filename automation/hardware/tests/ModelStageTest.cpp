/*
 * Drives a CModelStage the way an automation client does, by member name through IDispatch, and
 * checks what reaches a recording test driver, what is published and which error codes are
 * reported. The fixture builds the model on a settings store; AttachStage then puts a stage and
 * driver under it. Automation values are ten times smaller than driver steps here, so 1.5 stands
 * for 15 steps. The later tests call the model directly and switch on virtual mode, where edits go
 * to the store's current record instead of the driver.
 */
#include "automation/hardware/ModelStage.h"

#include "automation/MirellTypeLib.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "automation/hardware/tests/ErrorRootRecorder.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "foundation/LErrorCodes.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

namespace {

// By-reference arguments as a client passes them for [out] values.
COleVariant Ref(double& value) {
    // The variant only borrows the address, so the double must outlive the call that writes
    // through it.
    COleVariant reference;
    reference.vt = VT_BYREF | VT_R8;
    reference.pdblVal = &value;
    return reference;
}

COleVariant Value(double value) {
    return COleVariant(value);
}

// Enumerators travel as a 32-bit integer variant, so the conversion to LONG picks the matching
// COleVariant constructor.
COleVariant Axis(EAxisType axis) {
    return COleVariant(LONG(axis));
}

class ModelStageTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        // The record test looks up the description of AxisProperties by library id, which needs
        // the type library to be registered.
        RegisterMirellTypeLibrary();
        model = new CModelStage(&store);
        // The cast settles which base of the model supplies IDispatch: the Stage members are
        // called through this pointer, while the axis and joystick members are reached through the
        // objects its properties return.
        dispatch =
            CComPtr<IDispatch>::Query(static_cast<CLComAutomationHelper<Stage>*>(model), IID_IDispatch);
    }
    void TearDown() override {
        // The dispatch reference goes before the model's own. The store is a fixture member and is
        // destroyed only after TearDown, so it outlives this release of the model.
        dispatch.Release();
        model->Release();
        ProgramTreeFixture::TearDown();
    }

    // Builds the driver, gives it to a stage, initializes the stage and only then attaches it to
    // the model. The call log is cleared last, so that a test sees only the calls it causes
    // itself. hasZ takes effect for CTestAxisStageDriver alone; with any other driver type it is
    // ignored.
    template <class Driver> Driver* AttachStage(bool hasZ = true) {
        auto* driver = Add<Driver>(root);
        if constexpr (std::is_same_v<Driver, CTestAxisStageDriver>)
            driver->m_hasZ = hasZ;
        stage = Add<CXYZStage>(root);
        stage->SetPhysicalDevice(driver);
        stage->Initialize();
        model->AttachStage(stage);
        driver->m_calls.clear();
        return driver;
    }
    Outcome Call(const std::u16string& member, const std::vector<COleVariant>& arguments) {
        return CallByName(dispatch.Get(), member, DISPATCH_METHOD, arguments);
    }
    // The x, y and z that a getter of three positions gives.
    std::vector<double> Three(const std::u16string& member) {
        // Starting at -1 tells a getter that writes 0 for a missing z axis from one that leaves
        // its argument untouched.
        double x = -1, y = -1, z = -1;
        EXPECT_EQ(Call(member, {Ref(x), Ref(y), Ref(z)}).hr, S_OK)
            << std::string(member.begin(), member.end());
        return {x, y, z};
    }
    CComPtr<IDispatch> Interface(const std::u16string& property) {
        Outcome got = GetProperty(dispatch.Get(), property);
        EXPECT_EQ(got.hr, S_OK);
        // Any result other than an object gives an empty pointer, so a caller that goes on to use
        // it should check it first.
        return got.result.vt == VT_DISPATCH ? CComPtr<IDispatch>(got.result.pdispVal) : CComPtr<IDispatch>();
    }

    ErrorRootRecorder errors;
    CVirtualScannerSettingsStore store;
    CModelStage* model = nullptr;
    CComPtr<IDispatch> dispatch;
    // Null until AttachStage runs; kept so that a test can deinitialize the stage behind the
    // model's back.
    CXYZStage* stage = nullptr;
};

TEST_F(ModelStageTest, AStageWithoutZAxisMovesXAndYAloneAndReadsZAsZero) {
    CTestStageDriver* driver = AttachStage<CTestStageDriver>();
    // The driver holds 99 for z, yet all three getters must answer 0 for it: the value has to come
    // from the lack of a z axis, not from the driver.
    driver->m_position = {15, -20, 99};
    WheelStageMessages messages;

    EXPECT_EQ(Three(u"GetPosXYZ"), (std::vector<double>{1.5, -2.0, 0.0}));
    EXPECT_EQ(Three(u"GetPosMinXYZ"), (std::vector<double>{-100.0, -100.0, 0.0}));
    EXPECT_EQ(Three(u"GetMaxPosXYZ"), (std::vector<double>{100.0, 100.0, 0.0}));
    ASSERT_EQ(Call(u"SetPosXYZ", {Value(1.0), Value(2.0), Value(3.0)}).hr, S_OK);
    // Move is absolute: 0.5 and 0.5 give steps 5 and 5, not an addition to 10 and 20. The relative
    // move then starts from there, so 5 + 1 = 6 and 5 - 2 = 3. The z arguments are accepted and
    // dropped.
    ASSERT_EQ(Call(u"Move", {Value(0.5), Value(0.5), Value(3.0)}).hr, S_OK);
    ASSERT_EQ(Call(u"SetPosRelXYZ", {Value(0.1), Value(-0.2), Value(7.0)}).hr, S_OK);
    EXPECT_EQ(driver->m_calls,
              (std::vector<std::string>{"SetPositionXY 10 20", "SetPositionXY 5 5", "SetPositionXY 6 3"}));
    EXPECT_EQ(driver->m_position[2], 99) << "z untouched";
    ASSERT_EQ(messages.received.size(), 3u);
    EXPECT_TRUE(messages.received.back().ends_with(" -1")) << "moves carry the tag -1";
}

TEST_F(ModelStageTest, AStageWithZAxisMovesAllThreeAndARelativeMoveOfNothingPublishesAgain) {
    CTestAxisStageDriver* driver = AttachStage<CTestAxisStageDriver>();
    driver->m_position = {10, 20, 30};
    WheelStageMessages messages;

    EXPECT_EQ(Three(u"GetPosXYZ"), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(Three(u"GetMinPosXYZ"), (std::vector<double>{-100.0, -100.0, -50.0}));
    ASSERT_EQ(Call(u"SetPosXYZ", {Value(1.0), Value(2.0), Value(-3.0)}).hr, S_OK);
    // A relative move by zero is not optimized away: it sends the current target 10 20 -30 to the
    // driver again and publishes a second, equal message.
    ASSERT_EQ(Call(u"SetPosRelXYZ", {Value(0.0), Value(0.0), Value(0.0)}).hr, S_OK);
    EXPECT_EQ(driver->m_calls,
              (std::vector<std::string>{"SetPositionXYZ 10 20 -30", "SetPositionXYZ 10 20 -30"}));
    EXPECT_EQ(messages.received, (std::vector<std::string>{"Stage 1 2 -3 -1", "Stage 1 2 -3 -1"}));
}

TEST_F(ModelStageTest, PropertiesAreConvertedAndTheCallersStepSizeIsNeverApplied) {
    CTestAxisStageDriver* driver = AttachStage<CTestAxisStageDriver>();
    CComPtr<IDispatch> axis = Interface(u"Axis");
    ASSERT_TRUE(axis);

    CComPtr<IRecordInfo> info;
    ASSERT_EQ(GetRecordInfoFromGuids(LIBID_MIRELLLIB, 1, 0, 0, GUID_AxisProperties, info.Put()), S_OK);
    // Positions are scaled on the way to the driver, -5.0 becoming -50 steps, while the maximum
    // speed and thread pitch pass unchanged. The last value, 123.0, is the caller's step size; the
    // driver must receive -1 in its place.
    AxisProperties given{VARIANT_TRUE, -5.0, 5.0, 0.5, 4.0, 0.1, 2.0, 123.0};
    COleVariant record;
    // Passing the record by reference lets one variant serve both directions: SetProperties reads
    // from `given`, and GetProperties later fills `read` through the same variant.
    record.vt = VT_BYREF | VT_RECORD;
    record.pvRecord = &given;
    record.pRecInfo = info.Get();
    ASSERT_EQ(CallByName(axis.Get(), u"SetProperties", DISPATCH_METHOD, {Axis(eAxisY), record}).hr, S_OK);
    const SAxisSettings& sent = driver->m_settings;
    EXPECT_EQ(sent.Type, eAxisY);
    EXPECT_TRUE(sent.Active);
    EXPECT_EQ(sent.PosDevMin, -50);
    EXPECT_EQ(sent.PosDevMax, 50);
    EXPECT_EQ(sent.SpeedMax, 4.0);
    EXPECT_EQ(sent.ThreadPitch, 2.0);
    EXPECT_EQ(sent.StepSize, -1.0);

    // A value set straight in the driver shows that reading does return the step size, although
    // writing never passes it on.
    driver->m_settings.StepSize = 0.25;
    AxisProperties read{};
    record.pvRecord = &read;
    ASSERT_EQ(CallByName(axis.Get(), u"GetProperties", DISPATCH_METHOD, {Axis(eAxisY), record}).hr, S_OK);
    EXPECT_EQ(read.Active, VARIANT_TRUE);
    EXPECT_EQ(read.PositionMin, -5.0);
    EXPECT_EQ(read.PositionMax, 5.0);
    EXPECT_EQ(read.PositionAccuracy, 0.1);
    EXPECT_EQ(read.StepSize, 0.25);
    // The variant points at a local structure and holds a record info for which it took no
    // reference. Emptying it leaves its destructor nothing to let go.
    record.vt = VT_EMPTY;
}

TEST_F(ModelStageTest, AxisAndJoystickMembersReachTheirAxisAndTheJoystick) {
    CTestAxisStageDriver* driver = AttachStage<CTestAxisStageDriver>();
    driver->m_position = {10, 20, 30};
    CComPtr<IDispatch> axis = Interface(u"Axis");
    // The relative move applies to z alone: 30 steps plus -0.5 times 10 gives 25.
    ASSERT_EQ(CallByName(axis.Get(), u"SetPosRel", DISPATCH_METHOD, {Axis(eAxisZ), Value(-0.5)}).hr, S_OK);
    EXPECT_EQ(driver->m_position[2], 25);
    double position = 0;
    ASSERT_EQ(CallByName(axis.Get(), u"GetPosMax", DISPATCH_METHOD, {Axis(eAxisX), Ref(position)}).hr, S_OK);
    EXPECT_EQ(position, 100.0);

    CComPtr<IDispatch> joystick = Interface(u"Joystick");
    ASSERT_EQ(PutProperty(joystick.Get(), u"Active", COleVariant(LONG(1))).hr, S_OK);
    EXPECT_EQ(driver->m_joystick, 1) << "any nonzero value switches it on";
    // The property reads back as VARIANT_TRUE, which is -1, and not as the 1 that was put.
    EXPECT_EQ(GetProperty(joystick.Get(), u"Active").result.lVal, VARIANT_TRUE);
    EXPECT_EQ(GetProperty(joystick.Get(), u"SpeedMax").result.dblVal, 3.0);

    LONG type = 0;
    LONG active = 0;
    COleVariant typeRef, activeRef;
    typeRef.vt = VT_BYREF | VT_I4;
    typeRef.plVal = &type;
    activeRef.vt = VT_BYREF | VT_I4;
    activeRef.plVal = &active;
    // The type starts at 0, so 600 can only have been written through the reference.
    ASSERT_EQ(Call(u"GetAxisStateAndType", {COleVariant(LONG(5)), typeRef, activeRef}).hr, S_OK);
    EXPECT_EQ(type, 600) << "past MaxAxes the driver's answer stands";
    EXPECT_EQ(active, VARIANT_FALSE);
}

TEST_F(ModelStageTest, AMissingStageOrDriverIsReportedWithItsCode) {
    // Nothing attached: the interfaces are refused without an error, members report 0x20002280.
    EXPECT_EQ(GetProperty(dispatch.Get(), u"Axis").scode, E_FAIL);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"Joystick").scode, E_FAIL);
    // Refusing an interface must stay silent: the failure shows in the call's own result and
    // nothing reaches the error recorder.
    EXPECT_TRUE(errors.reported.empty());
    double x = 0, y = 0, z = 0;
    // The client sees only DISP_E_EXCEPTION; the specific code and its source are found in the
    // recorder.
    EXPECT_EQ(Call(u"GetPosXYZ", {Ref(x), Ref(y), Ref(z)}).hr, DISP_E_EXCEPTION);
    ASSERT_EQ(errors.LastCode(), E_PHD_STAGESTATUSERROR);
    EXPECT_EQ(errors.reported.back().source, L"ModelStage");

    // A stage without axis driver or joystick: the stage device's own codes.
    CTestStageDriver* driver = AttachStage<CTestStageDriver>();
    // With a stage attached both interfaces are handed out, even though this driver supports
    // neither. The failure moves to the individual members.
    CComPtr<IDispatch> axis = Interface(u"Axis");
    CComPtr<IDispatch> joystick = Interface(u"Joystick");
    EXPECT_EQ(CallByName(axis.Get(), u"SetSpeed", DISPATCH_METHOD, {Axis(eAxisX), Value(1.0)}).hr,
              DISP_E_EXCEPTION);
    EXPECT_EQ(errors.LastCode(), E_PHD_STAGE_NOTSUPPORTED);
    EXPECT_EQ(GetProperty(joystick.Get(), u"Speed").hr, DISP_E_EXCEPTION);
    EXPECT_EQ(errors.LastCode(), E_PHD_STAGE_NOTSUPPORTED);

    // The stage stays attached but is no longer initialized, which must give the same code as no
    // stage at all. Clearing the log afterwards makes sure that an empty log means the refused
    // move never reached the driver.
    stage->DeInitialize();
    driver->m_calls.clear();
    EXPECT_EQ(Call(u"SetPosXYZ", {Value(1.0), Value(1.0), Value(1.0)}).hr, DISP_E_EXCEPTION);
    EXPECT_EQ(errors.LastCode(), E_PHD_STAGESTATUSERROR);
    EXPECT_TRUE(driver->m_calls.empty());
}

TEST_F(ModelStageTest, AJoystickThatReportsNoneAttachedGivesItsCode) {
    CTestAxisStageDriver* driver = AttachStage<CTestAxisStageDriver>();
    // A driver that has joystick support but reports -1 gets a different code from a driver
    // without that support, which answers E_PHD_STAGE_NOTSUPPORTED.
    driver->m_joystick = -1;
    CComPtr<IDispatch> joystick = Interface(u"Joystick");
    EXPECT_EQ(GetProperty(joystick.Get(), u"Active").hr, DISP_E_EXCEPTION);
    EXPECT_EQ(errors.LastCode(), E_PHD_JOY_NOTAVAILABLE);
}

TEST_F(ModelStageTest, VirtualModeKeepsPositionsInTheCurrentRecord) {
    CTestAxisStageDriver* driver = AttachStage<CTestAxisStageDriver>(false);
    driver->m_position = {10, 20, 30};
    model->SetVirtualMode(true);

    // Without a current record nothing happens and the defaults stand.
    model->SetPositionSteps(1, 2, 3);
    EXPECT_EQ(model->GetAxisSpeed(eAxisX), 0.001);

    auto* record = new CVirtualScannerSettings;
    // The store keeps the record from here on; the raw pointer is used only to look into it.
    store.SetCurrent(store.Add(record));
    model->SetPositionSteps(7, 8, 9);
    model->SetJoystickActive(true);
    // Starting z at -1 shows that the 0 is really written, in place of the 9 that was set.
    LONG x = 0, y = 0, z = -1;
    model->GetPositionSteps(x, y, z);
    EXPECT_EQ((std::vector<LONG>{x, y, z}), (std::vector<LONG>{7, 8, 0})) << "no z axis: z is kept as 0";
    EXPECT_TRUE(record->GetStageSettings().joystickActive);
    EXPECT_TRUE(driver->m_calls.empty()) << "the stage did not move";

    // Leaving virtual mode makes the getter answer from the driver again: 10 and 20 rather than
    // the recorded 7 and 8. The driver's 30 for z stays hidden because it has no z axis.
    model->SetVirtualMode(false);
    model->GetPositionSteps(x, y, z);
    EXPECT_EQ((std::vector<LONG>{x, y, z}), (std::vector<LONG>{10, 20, 0}));
}

TEST_F(ModelStageTest, AutomationPositionsInVirtualModeStayInTheRecordAndNeverMoveTheStage) {
    CTestAxisStageDriver* driver = AttachStage<CTestAxisStageDriver>();
    driver->m_position = {10, 20, 30};
    model->SetVirtualMode(true);
    auto* record = new CVirtualScannerSettings;
    store.SetCurrent(store.Add(record));
    WheelStageMessages messages;

    ASSERT_EQ(Call(u"SetPosXYZ", {Value(1.5), Value(-2.0), Value(0.5)}).hr, S_OK);
    // The relative move adds to the recorded position, not to the driver's: 1.5 + 0.1 = 1.6, where
    // the driver's 10 steps would have given 1.1. Such decimal sums are not exact in a double,
    // hence the tolerance below.
    ASSERT_EQ(Call(u"SetPosRelXYZ", {Value(0.1), Value(0.1), Value(0.1)}).hr, S_OK);
    const std::vector<double> read = Three(u"GetPosXYZ");
    const std::vector<double> expected{1.6, -1.9, 0.6};
    ASSERT_EQ(read.size(), expected.size());
    for (size_t axis = 0; axis < expected.size(); ++axis)
        EXPECT_NEAR(read[axis], expected[axis], 1e-9) << axis;
    EXPECT_TRUE(driver->m_calls.empty()) << "the stage did not move";
    EXPECT_EQ(driver->m_position, (std::array<LONG, 3>{10, 20, 30}));
    // Virtual moves are not published either, unlike real ones.
    EXPECT_TRUE(messages.received.empty());
}

TEST_F(ModelStageTest, UntilTheOperatorChoosesAUnitTheTextNamesTheDriversUnitTheMetre) {
    // The knob panel shows a position in metres times the factor, under the text.
    EXPECT_EQ(model->GetUnitText(), CString(L"m"));
    EXPECT_EQ(model->GetUnitFactor(), 1.0);
    // Text and factor are set together, so they cannot disagree: with these, 0.002 metres is shown
    // as 2 mm.
    model->SetDisplayUnit(L"mm", 1000.0);
    EXPECT_EQ(model->GetUnitText(), CString(L"mm"));
    EXPECT_EQ(model->GetUnitFactor(), 1000.0);
}

TEST_F(ModelStageTest, EveryVirtualEditThatChangesTheStageRaisesTheRecordsStageFlag) {
    AttachStage<CTestAxisStageDriver>();
    model->SetVirtualMode(true);
    auto* record = new CVirtualScannerSettings;
    store.SetCurrent(store.Add(record));
    record->AddStagePoint(SStagePoint{});
    // The order matters, since the record holds a single point: it is replaced, then removed, and
    // the final clearing runs on an empty list and must still raise the flag.
    const std::vector<std::pair<const char*, std::function<void()>>> edits{
        {"position", [&] { model->SetPositionSteps(1, 2, 3); }},
        {"axis position", [&] { model->SetAxisPositionSteps(eAxisY, 5); }},
        {"speed", [&] { model->SetSpeedOfAllAxes(2.0); }},
        {"joystick", [&] { model->SetJoystickActive(false); }},
        {"replaced point", [&] { model->ReplaceStagePoint(0, SStagePoint{}); }},
        {"removed point", [&] { model->RemoveStagePointAt(0); }},
        {"cleared points", [&] { model->RemoveAllStagePoints(); }},
    };
    for (const auto& [name, edit] : edits) {
        // Cleared before each edit, so that a flag raised by an earlier one cannot hide an edit
        // that raises none.
        record->ClearChangeFlags();
        edit();
        EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eStage)) << name;
    }
    // Edits that find nothing to change raise nothing.
    record->ClearChangeFlags();
    // No points are left by now, so neither an index nor a matching value finds anything. The last
    // check covers the whole record, not just the stage category.
    EXPECT_FALSE(model->RemoveStagePointAt(4));
    EXPECT_FALSE(model->ReplaceStagePoint(4, SStagePoint{}));
    EXPECT_FALSE(model->RemoveStagePoint(SStagePoint{}));
    EXPECT_FALSE(record->IsChanged());
}

} // namespace
