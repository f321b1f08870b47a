/*
 * Drives CModelMicroscope against a device tree of test drivers, partly by direct calls and partly
 * by member name through IDispatch. A test usually calls AddStand and then Initialize, because the
 * model looks up its stand, turret, stage and camera during Initialize. Effects are read back from
 * the driver fields, the poll thread's state, the message boxes shown and two error channels: the
 * model's own last error and the recorder that sees the errors of failing interface calls.
 * ConfigureStandTest builds on the same fixture and plays the operator through a message box
 * handler while the model starts an external program.
 */
#include "automation/hardware/ModelMicroscope.h"

#include "automation/MirellTypeLib.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "automation/hardware/ModelCamera.h"
#include "automation/hardware/ModelStage.h"
#include "automation/hardware/tests/ErrorRootRecorder.h"
#include "devices/framework/PollThread.h"
#include "devices/framework/testing/ManualPollClock.h"
#include "devices/logical/DigitalCamera.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Turret.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/ZDriveActuator.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestScanPath.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LSubscriber.h"
#include "platform/Utf.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"
#include "platform/registry/Registry.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "scanning/core/ScanMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;

namespace {

using Texts = std::vector<std::string>;

// Records the order in which stand and objective messages arrive. The tests read the list right
// after the call that publishes, so both subscriptions are direct. An instance hears messages from
// its construction on, which lets a test leave out the traffic of an earlier Initialize by
// creating it afterwards.
class StandMessages : public CLSubscriber {
public:
    StandMessages() {
        Subscribe(typeid(TM_HW_CurrentMicroscopeStand), kSubscribeDirect);
        Subscribe(typeid(TM_HW_Objective), kSubscribeDirect);
    }
    ~StandMessages() override {
        Unsubscribe(typeid(TM_HW_CurrentMicroscopeStand));
        Unsubscribe(typeid(TM_HW_Objective));
    }
    void OnMessage(CLSubscriptive* message) override {
        // With two types subscribed, whatever is not an objective message must be the stand
        // message. A third subscription would also be logged as CurrentStand unless this line
        // learns to tell it apart.
        received.push_back(dynamic_cast<TM_HW_Objective*>(message) ? "Objective" : "CurrentStand");
    }
    Texts received;
};

// Holds the model, its main dispatch interface and the devices of the tree. The stand's device
// pointers stay null until AddStand fills them, and turret and turretDriver stay null even then
// when it is called without a turret.
class ModelMicroscopeTest : public ProgramTreeFixture {
protected:
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        // A scan control unit without a driver would refuse to save its settings.
        GetDeviceTreeContainer()->RemoveDevice(scanCtrl);
        // Cleared because the device has just been removed from the tree. A test that needs a scan
        // control unit adds its own and stores it here.
        scanCtrl = nullptr;
        root->SetSystemType(eSIMULATOR);
        RegisterMirellTypeLibrary();
        // Installed before a test can initialize the model, since a successful Initialize starts
        // this poll thread. The manual clock is shared with the fixture.
        InstallPollThread(std::make_unique<CPollThread>(clock));
        model = new CModelMicroscope(&store);
        // The cast names the base through which the model is queried. IID_IDispatch gives the main
        // interface used by Call, while Pfn asks the same object for IID_PFN, the interface on
        // which SetEnv is called.
        dispatch =
            CComPtr<IDispatch>::Query(static_cast<CLComAutomationHelper<Microscope>*>(model), IID_IDispatch);
    }
    // Goes from the outside in: the interface reference first, then the model while its devices
    // still exist, then the tree. DeInitialize runs here even after a test that has called it
    // itself, so the model has to accept a second call.
    void TearDown() override {
        dispatch.Release();
        model->DeInitialize();
        model->Release();
        ProgramTreeFixture::TearDown();
    }

    // A stand with a turret of four holes at hole 2, a z drive that answers raw commands and a stage.
    void AddStand(bool withTurret = true) {
        // Drivers hang below the root and the logical devices below the stand; SetPhysicalDevice
        // joins each pair. The model finds the logical devices through the stand, while the tests
        // set and read state at the drivers.
        standDriver = Add<CTestStandDriver>(root);
        stand = Add<CMicroscopeStand>(root);
        stand->SetPhysicalDevice(standDriver);
        if (withTurret) {
            turretDriver = Add<CTestTurretDriver>(root);
            turretDriver->m_holes = 4;
            // Holes count from zero here, so position 2 is the third hole and appears as slot 3 at
            // the automation interface.
            turretDriver->m_position = 2;
            turret = Add<CTurret>(stand);
            turret->SetPhysicalDevice(turretDriver);
        }
        zDriver = Add<CTestZTurretDriver>(root);
        zDrive = Add<CZDriveActuator>(stand);
        zDrive->SetPhysicalDevice(zDriver);
        auto* cameraDriver = Add<CTestCameraDriver>(root);
        camera = Add<CDigitalCamera>(stand);
        camera->SetPhysicalDevice(cameraDriver);
        stageDriver = Add<CTestAxisStageDriver>(root);
        stage = Add<CXYZStage>(stand);
        stage->SetPhysicalDevice(stageDriver);
    }
    // The objective is added below the root and sits in no turret hole until a test places it with
    // SetObjectiveAtSlot or SetSlotObjective.
    CObjective* AddObjective(const wchar_t* immersion) {
        auto* objective = Add<CObjective>(root);
        objective->SetImmersion(immersion);
        return objective;
    }
    // Calls a method by name on the main interface. A failure comes back as the HRESULT in the
    // outcome, so an error of the model shows as DISP_E_EXCEPTION here, where a direct call would
    // throw.
    Outcome Call(const std::u16string& member, const std::vector<COleVariant>& arguments) {
        return CallByName(dispatch.Get(), member, DISPATCH_METHOD, arguments);
    }
    CComPtr<IDispatch> Pfn() {
        return CComPtr<IDispatch>::Query(static_cast<CLComAutomationHelper<Microscope>*>(model), IID_PFN);
    }
    // Peeks at the model's last error: passing false leaves it in place, so asking twice gives the
    // same code. Returns 0 when no error is held.
    DWORD LastErrorCode() {
        CLErrorPtr error;
        model->GetLastError(error, false);
        return error.GetMessage() ? error->GetCode() : 0;
    }

    std::shared_ptr<ManualPollClock> clock = std::make_shared<ManualPollClock>();
    platform::testing::MessageBoxRecorder boxes;
    ErrorRootRecorder errors;
    CVirtualScannerSettingsStore store;
    CModelMicroscope* model = nullptr;
    CComPtr<IDispatch> dispatch;
    CMicroscopeStand* stand = nullptr;
    CTestStandDriver* standDriver = nullptr;
    CTestTurretDriver* turretDriver = nullptr;
    CTurret* turret = nullptr;
    CTestZTurretDriver* zDriver = nullptr;
    CZDriveActuator* zDrive = nullptr;
    CXYZStage* stage = nullptr;
    CTestAxisStageDriver* stageDriver = nullptr;
    CDigitalCamera* camera = nullptr;
};

// Follows one full cycle of coming up, going down and coming up again. DeInitialize drops the
// current stand but merely pauses the poll thread, and the second Initialize has to resume that
// same thread.
TEST_F(ModelMicroscopeTest, InitializeFindsTheStandAttachesItsStageAndStartsPolling) {
    AddStand();
    model->Initialize();

    EXPECT_EQ(LastErrorCode(), 0u);
    EXPECT_TRUE(model->IsInitialized());
    EXPECT_EQ(model->GetStageModel()->GetStageDevice(), stage);
    EXPECT_EQ(model->GetCamera()->GetCamera(), camera);
    // The driver stands at 2 from AddStand, so this value shows that the turret's real position
    // was taken over during Initialize.
    EXPECT_EQ(turret->GetCurrentHole(), 2);
    EXPECT_EQ(GetPollThread()->GetState(), CPollThread::Running);

    model->DeInitialize();
    EXPECT_EQ(GetPollThread()->GetState(), CPollThread::Paused);
    EXPECT_EQ(model->GetCurrentStand(), nullptr);
    model->Initialize();
    EXPECT_EQ(GetPollThread()->GetState(), CPollThread::Running) << "resumed";
}

// Covers two incomplete trees that give the same error code: first no stand at all, then a stand
// without a turret. In the second case the stand stays current, but its stage is not attached and
// polling does not begin.
TEST_F(ModelMicroscopeTest, WithoutStandOrTurretTheErrorIsKeptAndNothingElseHappens) {
    model->Initialize();
    EXPECT_EQ(LastErrorCode(), E_LHR_MICROSCOPECONFIGERROR);
    EXPECT_FALSE(model->IsInitialized());

    AddStand(false);
    model->Initialize();
    CLErrorPtr error;
    // True takes the error out of the model, which is why LastErrorCode answers 0 a few lines
    // below.
    model->GetLastError(error, true);
    ASSERT_TRUE(error.GetMessage());
    EXPECT_EQ(error->GetCode(), E_LHR_MICROSCOPECONFIGERROR);
    EXPECT_EQ(error->GetFile(), L"ModelMicroscope");
    EXPECT_EQ(LastErrorCode(), 0u) << "taken with clear";
    EXPECT_EQ(model->GetCurrentStand(), stand) << "the stand stays current";
    EXPECT_EQ(model->GetStageModel()->GetStageDevice(), nullptr);
    // NeverStarted differs from the Paused state after DeInitialize: the failed Initialize did not
    // touch the poll thread.
    EXPECT_EQ(GetPollThread()->GetState(), CPollThread::NeverStarted);
    // The slot is an output and must be passed by reference. A plain LONG is turned down as a type
    // mismatch, whereas the by-reference call below gets through and fails with the configuration
    // error.
    EXPECT_EQ(Call(u"GetActiveSlot", {COleVariant(LONG(0))}).hr, DISP_E_TYPEMISMATCH);
    LONG slot = 0;
    COleVariant slotRef;
    slotRef.vt = VT_BYREF | VT_I4;
    slotRef.plVal = &slot;
    EXPECT_EQ(Call(u"GetActiveSlot", {slotRef}).hr, DISP_E_EXCEPTION);
    EXPECT_EQ(errors.LastCode(), E_LHR_MICROSCOPECONFIGERROR);
}

// The interface counts slots from 1 and the turret counts holes from 0. With the turret at hole 2
// the active slot reads 3, and with four holes the slots 1 to 4 are valid.
TEST_F(ModelMicroscopeTest, SlotsCountFromOneAtTheInterface) {
    AddStand();
    model->Initialize();
    LONG slot = 0;
    COleVariant slotRef;
    slotRef.vt = VT_BYREF | VT_I4;
    slotRef.plVal = &slot;
    ASSERT_EQ(Call(u"GetActiveSlot", {slotRef}).hr, S_OK);
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"SlotCount").result.lVal, 4);

    // The nearest values on both sides of the valid range 1 to 4.
    for (const LONG outside : {0L, 5L}) {
        EXPECT_EQ(Call(u"SetActiveSlot", {COleVariant(outside), COleVariant(LONG(VARIANT_TRUE))}).hr,
                  DISP_E_EXCEPTION);
        EXPECT_EQ(errors.LastCode(), E_AL_INVALID_OBJECTIVESLOTINDEX) << outside;
    }
    // Emptied so that the check below sees just the calls caused by the next SetActiveSlot.
    turretDriver->m_calls.clear();
    // The second argument asks for a real turn when it equals VARIANT_TRUE, which is -1. With 1
    // the logical turret takes slot 4 as hole 3, yet the driver gets no call.
    ASSERT_EQ(Call(u"SetActiveSlot", {COleVariant(LONG(4)), COleVariant(LONG(1))}).hr, S_OK);
    EXPECT_EQ(turret->GetCurrentHole(), 3) << "the last slot";
    EXPECT_TRUE(turretDriver->m_calls.empty()) << "1 is no VARIANT_TRUE: the turret does not turn";
    // With VARIANT_TRUE the driver itself moves: slot 1 becomes position 0.
    ASSERT_EQ(Call(u"SetActiveSlot", {COleVariant(LONG(1)), COleVariant(LONG(VARIANT_TRUE))}).hr, S_OK);
    EXPECT_EQ(turretDriver->m_position, 0);
}

// The camera is looked up even though Initialize fails for want of a stand, so the error and the
// camera are both expected after the same call.
TEST_F(ModelMicroscopeTest, WithoutAStandTheCameraBelowTheScanControlUnitIsTheModelsCamera) {
    scanCtrl = Add<CScanCtrlUnit>(root);
    auto* driver = Add<CTestCameraDriver>(root);
    auto* standless = Add<CDigitalCamera>(scanCtrl);
    standless->SetPhysicalDevice(driver);
    model->Initialize();
    EXPECT_EQ(LastErrorCode(), E_LHR_MICROSCOPECONFIGERROR);
    EXPECT_EQ(model->GetCamera()->GetCamera(), standless);
    // Removed before TearDown because this unit has no driver either, and such a unit refuses to
    // save its settings.
    GetDeviceTreeContainer()->RemoveDevice(scanCtrl);
    scanCtrl = nullptr;
}

// Without a stand the command succeeds and leaves the answer alone. With one, the z drive's reply
// comes back as a BSTR, and an error of the z drive becomes a failed call that the recorder sees.
TEST_F(ModelMicroscopeTest, SetEnvPassesTheCommandToTheZDriveAndAnswersWhatItCanWithout) {
    CComPtr<IDispatch> pfn = Pfn();
    BSTR answer = nullptr;
    COleVariant answerRef;
    answerRef.vt = VT_BYREF | VT_BSTR;
    answerRef.pbstrVal = &answer;
    EXPECT_EQ(CallByName(pfn.Get(), u"SetEnv", DISPATCH_METHOD, {COleVariant(L"cmd"), answerRef}).hr, S_OK);
    EXPECT_EQ(answer, nullptr) << "no stand: untouched";

    AddStand();
    model->Initialize();
    ASSERT_EQ(CallByName(pfn.Get(), u"SetEnv", DISPATCH_METHOD, {COleVariant(L"cmd"), answerRef}).hr, S_OK);
    EXPECT_EQ(platform::BstrToWide(answer), L"reply to cmd");
    // The reply belongs to the caller. It is freed and the pointer reset before the next call,
    // because answerRef still points at the same variable.
    SysFreeString(answer);
    answer = nullptr;

    zDrive->DeInitialize();
    EXPECT_EQ(CallByName(pfn.Get(), u"SetEnv", DISPATCH_METHOD, {COleVariant(L"cmd"), answerRef}).hr,
              DISP_E_EXCEPTION)
        << "the z drive's error is reported, not thrown";
    EXPECT_NE(errors.LastCode(), 0u);
}

// Names are compared with their case.
TEST_F(ModelMicroscopeTest, SelectingAStandByAnUnknownNameChangesNothing) {
    AddStand();
    model->Initialize();
    // Created after Initialize, so the list starts empty and holds just what SelectMicroscopeStand
    // causes.
    StandMessages messages;
    model->SelectMicroscopeStand(L"microscopestand 0");
    EXPECT_TRUE(messages.received.empty());
    EXPECT_EQ(model->GetCurrentStand(), stand);

    // Selecting the stand that is already current still brings it up again and publishes. More
    // messages may come first, so only the last two are compared: the stand has to be announced
    // before the objective.
    model->SelectMicroscopeStand(stand->GetName());
    ASSERT_GE(messages.received.size(), 2u);
    EXPECT_EQ(Texts(messages.received.end() - 2, messages.received.end()),
              (Texts{"CurrentStand", "Objective"}));
    EXPECT_TRUE(model->IsInitialized());
}

TEST_F(ModelMicroscopeTest, TheStandOperationsAnswerTheirDefaultsWithoutAStandAndForwardWithOne) {
    // Runs an action and returns the code of the error it throws, or 0 when it throws nothing.
    // This lets the operations that throw be checked in the same style as those that return a
    // default.
    const auto code = [](const std::function<void()>& action) {
        const auto thrown = ErrorOf(action);
        return thrown ? thrown->code : 0;
    };
    // The start value 7 shows whether GetFocusThresholds writes to its outputs. Without a stand it
    // returns false and upper keeps its 7.
    LONG upper = 7, lower = 7;
    EXPECT_FALSE(model->StandKeepsObjectiveData());
    EXPECT_EQ(model->GetStandType(), -1);
    EXPECT_EQ(model->GetZDriveType(), -1);
    EXPECT_EQ(model->GetZDrivePosition(), 0);
    EXPECT_EQ(model->ZDistanceToControl(0.5), 0);
    EXPECT_EQ(model->GetComponentPosition(CMicroscopeStand::kTube), -1);
    EXPECT_FALSE(model->SwitchStandComponent(CMicroscopeStand::kTube, 1));
    EXPECT_FALSE(model->GetFocusThresholds(upper, lower));
    EXPECT_EQ(upper, 7);
    EXPECT_FALSE(model->HasFocusLowering());
    EXPECT_EQ(model->GetTubeExit(), CMicroscopeStand::kUnknown);
    EXPECT_TRUE(model->GetMicroscopeStandNames().empty());
    // These two have no neutral answer and throw instead: HasDipIn for lack of a stand,
    // CreateObjective for lack of an objectives folder in the tree.
    EXPECT_EQ(code([&] { model->HasDipIn(); }), E_LHR_MICROSCOPECONFIGERROR);
    EXPECT_EQ(code([&] { CModelMicroscope::CreateObjective(); }), E_HW_NOOBJECTIVEFOLDER);

    AddStand();
    model->Initialize();
    EXPECT_EQ(model->GetStandType(), 104);
    EXPECT_EQ(model->GetZDriveType(), 104);
    EXPECT_EQ(model->GetZDrivePosition(), 40);
    // Half a unit per control unit over a travel of 1000: a distance within it, and one beyond.
    EXPECT_EQ(model->ZDistanceToControl(-100.0), 200);
    // Above, 100 divided by 0.5 gives 200 control units, and the sign of the distance is dropped.
    // Here 1000.5 exceeds the travel of 1000 and gives 0, the same answer as without a stand.
    EXPECT_EQ(model->ZDistanceToControl(1000.5), 0);
    EXPECT_TRUE(model->HasDipIn());
    EXPECT_EQ(model->GetDipIn(1), 5);
    EXPECT_EQ(model->GetMicroscopeStandNames(), (std::vector<CString>{stand->GetName()}));
    EXPECT_EQ(model->GetMicroscopeStandName(), stand->GetName());
    // A name that matches no stand brings none up.
    EXPECT_EQ(code([&] { model->InitializeStand(L"no such stand"); }), E_LHR_MICROSCOPECONFIGERROR);
    EXPECT_EQ(code([&] { model->InitializeStand(stand->GetName()); }), 0u);

    // CreateObjective is static and finds the folder through the device tree. The new objective
    // becomes a child of that folder.
    auto* folder = Add<CFolderObjectives>(root);
    CObjective* created = CModelMicroscope::CreateObjective();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetDeviceTreeContainer()->GetParent(created), folder);

    // The stand keeps the objectives' data once its turret holds one filled from the stand.
    model->SetSlotObjective(1, created);
    EXPECT_FALSE(model->StandKeepsObjectiveData());
    created->SetStandData(true);
    EXPECT_TRUE(model->StandKeepsObjectiveData());
}

// The model gives two views of the objectives. GetObjectives has one entry for each turret hole,
// with null for an empty one, and GetAllObjectives lists every objective in the tree, placed or
// not.
TEST_F(ModelMicroscopeTest, ObjectivesArePlacedInSlotsListedAndDeletedFromTheTree) {
    CObjectiveArray objectives;
    EXPECT_THROW(model->GetObjectives(objectives), CLErrorPtr) << "no stand";
    AddStand();
    model->Initialize();
    auto* first = Add<CObjective>(root);
    auto* third = Add<CObjective>(root);
    auto* spare = Add<CObjective>(root);
    // These direct calls count from zero, unlike the automation interface: 0 and 2 fill the first
    // and third of the four holes.
    model->SetObjectiveAtSlot(0, first, 0);
    model->SetObjectiveAtSlot(2, third, 0);

    model->GetObjectives(objectives);
    EXPECT_EQ(objectives, (CObjectiveArray{first, nullptr, third, nullptr}));
    CModelMicroscope::GetAllObjectives(objectives);
    EXPECT_EQ(objectives, (CObjectiveArray{first, third, spare})) << "in the turret or not";

    // Deleting must also clear the turret's reference, otherwise hole 2 would go on pointing at a
    // device that has left the tree.
    CModelMicroscope::DeleteObjectiveDevice(third);
    CModelMicroscope::GetAllObjectives(objectives);
    EXPECT_EQ(objectives, (CObjectiveArray{first, spare}));
    model->GetObjectives(objectives);
    EXPECT_EQ(objectives, (CObjectiveArray{first, nullptr, nullptr, nullptr}))
        << "the turret forgets the deleted objective";
}

TEST_F(ModelMicroscopeTest, AnObjectiveChangeAsksOnlyWhenTheTurretTurnsItselfToAnotherImmersion) {
    AddStand();
    model->Initialize();
    // OIL and oil count as the same immersion, so the comparison ignores case.
    CObjective* oil = AddObjective(L"OIL");
    CObjective* oil2 = AddObjective(L"oil");
    CObjective* dry = AddObjective(L"DRY");

    struct Case {
        const CObjective* current;
        const CObjective* next;
        bool allowed;
    };
    // A change is refused when both objectives are known and their immersions differ. With either
    // one null there is nothing to compare, and the change is allowed.
    for (const Case& c :
         {Case{oil, oil2, true}, Case{oil, dry, false}, Case{nullptr, dry, true}, Case{oil, nullptr, true}}) {
        CString message;
        EXPECT_EQ(model->CheckObjectiveChange(c.current, c.next, message), c.allowed);
        EXPECT_EQ(message.IsEmpty(), c.allowed) << "only a refused change explains itself";
    }

    EXPECT_FALSE(model->IsTurretManual());
    // A turret that is not initialized counts as manual. The change from oil to dry that was
    // refused above is then allowed.
    turret->DeInitialize();
    EXPECT_TRUE(model->IsTurretManual());
    CString message;
    EXPECT_TRUE(model->CheckObjectiveChange(oil, dry, message)) << "the operator turns it by hand";
}

// Walks through the three outcomes of a choice: a turn without a question, a turn the operator
// declines or confirms, and an index outside the turret. ChooseObjectiveSlot counts from zero.
TEST_F(ModelMicroscopeTest, ChoosingAnObjectiveTurnsTheTurretOrAsksTheOperatorFirst) {
    AddStand();
    model->Initialize();
    CObjective* oil = AddObjective(L"OIL");
    CObjective* oil2 = AddObjective(L"Oil");
    CObjective* dry = AddObjective(L"DRY");
    model->SetObjectiveAtSlot(0, oil, 0);
    model->SetObjectiveAtSlot(1, oil2, 0);
    model->SetObjectiveAtSlot(3, dry, 0);
    model->SelectObjectiveSlot(0, true);
    // The stand asked about its stage.
    const size_t asked = boxes.Shown().size();

    // From hole 0 to hole 1 the immersion stays the same apart from its spelling, so no box may be
    // added to the count taken above.
    EXPECT_TRUE(model->ChooseObjectiveSlot(1));
    EXPECT_EQ(turretDriver->m_position, 1);
    EXPECT_EQ(boxes.Shown().size(), asked) << "the same immersion";

    // Sets the reply to the coming question. After No the call returns false and the turret stays
    // at hole 1.
    boxes.Answer(IDNO);
    EXPECT_FALSE(model->ChooseObjectiveSlot(3));
    EXPECT_EQ(turret->GetCurrentHole(), 1) << "declined";
    ASSERT_EQ(boxes.Shown().size(), asked + 1);
    const platform::MessageBoxRequest question = boxes.Shown().back();
    // The text quotes the immersions as they were entered: the current objective is the one in
    // hole 1, spelled Oil.
    EXPECT_EQ(question.text, L"Immersion of current objective (Oil) is different from selected objective "
                             L"(DRY)!\n\nDo you want to turn turret automatically ?");
    EXPECT_EQ(question.style & MB_TYPEMASK, MB_YESNO);
    boxes.Answer(IDYES);
    EXPECT_TRUE(model->ChooseObjectiveSlot(3));
    EXPECT_EQ(turretDriver->m_position, 3);

    try {
        // Four holes have the indexes 0 to 3, so 4 is the first one outside. At the automation
        // interface, which counts from 1, the same number is the last valid slot.
        model->ChooseObjectiveSlot(4);
        ADD_FAILURE() << "a slot outside the turret";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetCode(), E_AL_INVALID_OBJECTIVESLOTINDEX);
    }
}

// The operator is told to turn the turret in one case: the turret is manual and the stand cannot
// turn it. The choice itself succeeds in all three cases, and no immersion question arises because
// no objective is placed.
TEST_F(ModelMicroscopeTest, OnlyAStandThatCannotTurnAManualTurretTellsTheOperatorToTurnIt) {
    AddStand();
    model->Initialize();
    struct Case {
        bool turretManual;
        bool manualStand;
        bool told;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        turretDriver->m_manual = c.turretManual;
        standDriver->m_canTurnTurret = c.manualStand;
        EXPECT_EQ(model->IsManualStand(), c.manualStand);
        const size_t before = boxes.Shown().size();
        EXPECT_TRUE(model->ChooseObjectiveSlot(2));
        // Other boxes may appear during the choice, so a higher count alone proves nothing; the
        // text of the last box decides.
        const bool told = boxes.Shown().size() > before &&
                          boxes.Shown().back().text == L"Please turn turret manually to selected objective.";
        EXPECT_EQ(told, c.told) << c.turretManual << c.manualStand;
    }
    model->DeInitialize();
    EXPECT_FALSE(model->IsManualStand()) << "no stand";
}

// The driver's counter has to stay at 0 through Initialize and a successful selection, and reach 1
// after the one selection that fails.
TEST_F(ModelMicroscopeTest, TheStandModeIsSentAgainOnlyAfterTheStandFailedToComeUp) {
    auto* scanDriver = Add<CTestScanCtrlDriver>(root);
    scanCtrl = Add<CScanCtrlUnit>(root);
    scanCtrl->SetPhysicalDevice(scanDriver);
    scanCtrl->Initialize();
    AddStand();
    model->Initialize();
    model->SelectMicroscopeStand(stand->GetName());
    EXPECT_EQ(scanDriver->m_standModes, 0) << "the stand came up";

    // Taking the turret out of the tree makes the next attempt to bring the stand up fail with the
    // configuration error.
    GetDeviceTreeContainer()->RemoveDevice(turret);
    turret = nullptr;
    model->SelectMicroscopeStand(stand->GetName());
    EXPECT_EQ(LastErrorCode(), E_LHR_MICROSCOPECONFIGERROR);
    EXPECT_EQ(scanDriver->m_standModes, 1);
}

// The operator of the configuration: answers every box with its default button and, at the box that
// ends the configuration, moves the stage away, as the configuration program may, once the program has
// left its mark (or at once when none is awaited).
class ConfigureStandTest : public ModelMicroscopeTest {
protected:
    void SetUp() override {
        ModelMicroscopeTest::SetUp();
        // Just the path is set here. Until a test creates the folder and registers it, the model
        // finds no installation.
        folder = Root() / "install";
        AddStand();
        model->Initialize();
        // Set after Initialize, as the position the model must come back to once the configuration
        // has ended.
        stageDriver->m_position = {10, 20, 30};
        // The handler in place before is kept and put back in TearDown, as the new one captures
        // this fixture.
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            // Each run ends with one of these two boxes: the closing message after a successful
            // start, or the error. The first box, which announces the start, matches neither text
            // and leaves the stage where it is.
            const bool last =
                request.text.starts_with(L"After configuring") || request.text.starts_with(L"Error");
            if (last) {
                if (!awaitedMark.empty())
                    markSeen = WaitFor(awaitedMark);
                // Moved on purpose, so that StageIsBack can hold only if the model restores the
                // position afterwards.
                stageDriver->m_position = {50, 50, 50};
            }
            // Keeps the boxes about the configuration program. Others, such as the stand's
            // question about its stage, are answered with their default button but not recorded.
            if (request.text.find(L"Brevanta") != std::wstring::npos)
                shown.push_back(request);
            return platform::DefaultButtonResult(request.style);
        });
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(std::move(previous));
        ModelMicroscopeTest::TearDown();
    }
    // Polls for up to 20 seconds. The file is looked up once more at the end, so one that appears
    // just at the deadline still counts.
    static bool WaitFor(const std::filesystem::path& file) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return std::filesystem::exists(file);
    }
    void SetInstallFolder(const std::wstring& folder) {
        platform::RegistryKey key;
        ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                                CModelMicroscope::kInstallKey, key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(CModelMicroscope::kInstallValue, folder), ERROR_SUCCESS);
    }
    // Within the class this method hides the type alias Texts of the surrounding namespace, which
    // is why the tests below write ::Texts when they mean the alias.
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (const platform::MessageBoxRequest& request : shown)
            texts.push_back(request.text);
        return texts;
    }
    bool StageIsBack() const { return stageDriver->m_position == std::array<LONG, 3>{10, 20, 30}; }

    std::filesystem::path folder;
    // Must be set before the configuration is called. While it is empty, the handler does not
    // wait.
    std::filesystem::path awaitedMark;
    bool markSeen = false;
    std::vector<platform::MessageBoxRequest> shown;
    platform::MessageBoxHandler previous;
};

// Without an installation the box says what is missing, with no error code that reads as none.
const std::wstring kNotInstalled =
    L"Error starting Brevanta, check installation: Brevanta, its maker's configuration program with which "
    L"the stand is configured, is not installed here. Install it, then press Configure again.\n\n"
    L"The stand is now initialized again as it was.";

// Builds the expected text from the errno value and the system's own message for it, so the
// comparison does not depend on one platform's wording.
std::wstring StartError(int code, const std::filesystem::path& folder) {
    return L"Error starting Brevanta, check installation (error code: " + std::to_wstring(code) +
           L")!\n\nBrevanta, its maker's configuration program with which the stand is configured, could not "
           L"be started from its folder '" +
           folder.wstring() + L"': " + platform::Utf8ToWide(std::generic_category().message(code)) +
           L". Repair its installation, then press Configure again.\n\n"
           L"The stand is now initialized again as it was.";
}

// Neither the folder nor the registry value is set up. The model skips the box that announces the
// start, shows the error alone, and still brings the stand and the stage position back.
TEST_F(ConfigureStandTest, WithoutTheFolderTheBoxSaysItIsNotInstalledAndTheHardwareComesBack) {
    StandMessages messages;
    model->ConfigureMicroscopeStand();
    ASSERT_EQ(Texts(), std::vector<std::wstring>{kNotInstalled});
    EXPECT_EQ(shown[0].style & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_TRUE(model->IsInitialized());
    EXPECT_TRUE(StageIsBack()) << "the settings were restored";
    ASSERT_GE(messages.received.size(), 2u);
    EXPECT_EQ(::Texts(messages.received.end() - 2, messages.received.end()),
              (::Texts{"CurrentStand", "Objective"}));
}

TEST_F(ConfigureStandTest, AFolderWithoutAProgramToStartShowsTheErrnoOfTheStart) {
    std::filesystem::create_directories(folder / "Framework");
    // Not executable, and the second file missing: neither may be started.
    std::ofstream(folder / "Framework" / "Framework.exe") << "#!/bin/sh\n";
    SetInstallFolder(folder.wstring());
    model->ConfigureMicroscopeStand();
    // The start is announced before it is tried, so two boxes appear. ENOENT is the error for the
    // missing second file, not the refusal to run the first.
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"Brevanta is now started for you to configure microscope.",
                                                  StartError(ENOENT, folder)}));

    shown.clear();
    // With a relative path there is no attempt to start: the announcement is missing and the box
    // is the one for no installation.
    SetInstallFolder(L"relative/folder");
    model->ConfigureMicroscopeStand();
    EXPECT_EQ(Texts(), std::vector<std::wstring>{kNotInstalled}) << "a relative folder counts as none";
    EXPECT_TRUE(StageIsBack());
}

TEST_F(ConfigureStandTest, TheProgramIsStartedAndTheBoxWaitsForTheOperator) {
    std::filesystem::create_directories(folder / "Framework");
    const std::filesystem::path program = folder / "Framework" / "Framework.exe";
    // The copy takes the name the model looks for and keeps its permissions, so unlike the text
    // file of the previous test it can be run.
    std::filesystem::copy_file(STAND_CONFIGURATION_STANDIN, program);
    SetInstallFolder(folder.wstring());
    // The handler holds the closing box open until this file exists. A model that showed the box
    // without having started the program would leave markSeen false.
    awaitedMark = folder / "Framework" / "started";

    model->ConfigureMicroscopeStand();

    EXPECT_EQ(Texts(), (std::vector<std::wstring>{
                           L"Brevanta is now started for you to configure microscope.",
                           L"After configuring, close Brevanta and click on OK.\n\nThank you."}));
    EXPECT_EQ(shown[1].style & MB_ICONMASK, MB_ICONINFORMATION);
    EXPECT_TRUE(markSeen) << "the program ran while the box waited";
    std::ifstream started(awaitedMark);
    std::string argument0;
    // The first line of the mark must be the program's full path. A second line would mean that
    // arguments were passed, so the next read has to fail.
    std::getline(started, argument0);
    EXPECT_EQ(argument0, program.string()) << "started directly, with no arguments";
    std::string more;
    EXPECT_FALSE(std::getline(started, more));
    EXPECT_TRUE(model->IsInitialized());
    EXPECT_TRUE(StageIsBack());
}

} // namespace
