/*
 * Exercises CZDriveActuator, which forwards focus operations to a linked driver, through test
 * drivers that log their calls. A table of operations runs against an actuator that is not
 * initialised, one with a z-drive driver and one whose driver lacks that interface. The other
 * tests cover the range, the published position messages, raw commands, and when the actuator
 * takes, keeps and gives up the driver's interface. Message tests subscribe after Initialize, so
 * the list holds what the operations themselves publish.
 */
#include "devices/logical/ZDriveActuator.h"
#include "devices/logical/tests/StandFixture.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// "position reached-position flag mode" of every position message.
class ZDrivePositions : public CLSubscriber {
public:
    // Direct delivery lets a test read the list right after the call that published. The
    // destructor has to unsubscribe, or messages would go to an object that is gone.
    ZDrivePositions() { Subscribe(typeid(TM_HW_ZDrivePosition), kSubscribeDirect); }
    ~ZDrivePositions() override { Unsubscribe(typeid(TM_HW_ZDrivePosition)); }
    void OnMessage(CLSubscriptive* message) override {
        // The cast needs no type check because this object subscribes to a single message type.
        const auto* position = static_cast<TM_HW_ZDrivePosition*>(message);
        received.push_back(Show(position->GetPosition()) + " " + Show(position->GetReachedPosition()) + " " +
                           Show(position->IsReached()) + " " + Show(position->GetMode()));
    }
    std::vector<std::string> received;
};

class ZDriveActuatorTest : public StandFixture {
protected:
    void SetUp() override {
        StandFixture::SetUp();
        // Linked creates the driver, stores it in zdriveDriver and returns an actuator that refers
        // to it but is not yet initialised.
        zdrive = Linked<CZDriveActuator>(zdriveDriver);
    }

    CTestZDriveDriver* zdriveDriver = nullptr;
    CZDriveActuator* zdrive = nullptr;
};

// One row of the table: the call, the driver calls it must cause in order, and its answer as text.
// Outcome turns an error into text as well, so the same comparison serves answers and errors.
struct SOperation {
    std::function<std::string(CZDriveActuator&)> call;
    Calls driverCalls;
    std::string result;
    // The answer when the linked driver is no z-drive.
    std::string withoutInterface;
};

TEST_F(ZDriveActuatorTest, OperationsForwardAfterTheInitializationCheck) {
    const SOperation operations[] = {
        {[](CZDriveActuator& z) { return Show(z.GetMinPosition()); }, {"GetMinPosition"}, "-1000", "0"},
        {[](CZDriveActuator& z) { return Show(z.GetMaxPosition()); }, {"GetMaxPosition"}, "1000", "0"},
        {[](CZDriveActuator& z) { return Show(z.GetRange()); },
         {"GetMaxPosition", "GetMinPosition"},
         "2000",
         "0"},
        {[](CZDriveActuator& z) { return Show(z.GetMinMicrons()); }, {"GetMinMicrons"}, "-500", "0"},
        {[](CZDriveActuator& z) { return Show(z.GetMaxMicrons()); }, {"GetMaxMicrons"}, "500", "0"},
        {[](CZDriveActuator& z) { return Show(z.GetStepMicrons()); }, {"GetStepMicrons"}, "0.5", "0"},
        {[](CZDriveActuator& z) { return Show(z.GetPosition()); }, {"GetPosition"}, "40", "0"},
        {[](CZDriveActuator& z) { return Show(z.ControlToMicrons(10, false)); },
         {"ControlToMicrons 10 false"},
         "5",
         "0"},
        {[](CZDriveActuator& z) { return Show(z.MicronsToControl(2.5)); },
         {"MicronsToControl 2.5 true"},
         "5",
         "0"},
        {[](CZDriveActuator& z) { return Show(z.GetUnitName()); }, {"GetUnitName"}, "'µm'", "''"},
        {[](CZDriveActuator& z) {
             // Filled with 7 and 8 beforehand to show that a failed read leaves the caller's
             // variables untouched.
             LONG lower = 7, upper = 8;
             const bool read = z.GetThresholds(lower, upper);
             return Show(read) + " " + Show(lower) + " " + Show(upper);
         },
         {"GetThresholds"},
         "true -200 300",
         "false 7 8"},
        {[](CZDriveActuator& z) { return Show(z.SetThresholds(5, 6)); },
         {"SetThresholds 5 6"},
         "true",
         "false"},
        {[](CZDriveActuator& z) { return Show(z.IsUpperThresholdSet()); },
         {"IsUpperThresholdSet"},
         "true",
         "false"},
        {[](CZDriveActuator& z) { return Show(z.IsZWideMode()); }, {"IsZWideMode"}, "true", "false"},
        {[](CZDriveActuator& z) { return Show(z.MoveFocusLowering(true)); },
         {"MoveFocusLowering true"},
         "1",
         "0"},
        {[](CZDriveActuator& z) {
             // Without the interface there is no list at all, so callers must check for null
             // before they use the modes.
             const std::vector<CString>* modes = z.GetPositionModes();
             return modes ? Show(modes->front()) + " " + Show(modes->back()) : "null";
         },
         {"GetPositionModes"},
         "'Fine' 'Coarse'",
         "null"},
        {[](CZDriveActuator& z) {
             z.SetAutomaticMode(2);
             return std::string();
         },
         {"SetAutomaticMode 2"},
         "",
         ""},
        {[](CZDriveActuator& z) { return Show(z.PublishesPositions()); },
         {"PublishesPositions"},
         "false",
         "false"},
        {[](CZDriveActuator& z) { return Show(z.GetSettleTime(1e-6)); },
         {"GetSettleTime 1e-06"},
         "0.02",
         "0"},
        {[](CZDriveActuator& z) { return Show(z.MoveRelative(5, false)); }, {"MoveRelative 5"}, "45", "0"},
        {[](CZDriveActuator& z) {
             // The second argument does not reach the driver; it decides whether a position
             // message is published. With false here the list of messages can be expected to stay
             // empty.
             z.SetPosition(100, false, true, false);
             return std::string();
         },
         {"SetPosition 100 true false"},
         "",
         ""},
        // A driver of another class than the serial z/turret actuator leaves the text.
        {[](CZDriveActuator& z) {
             CString text = L"?V";
             const bool answered = z.SendRawCommand(text) != nullptr;
             return Show(answered) + " " + Show(text);
         },
         {},
         "true '?V'",
         "false '?V'"},
    };

    // plain is a device without the z-drive interface, so this actuator starts normally but has
    // nothing to forward to.
    auto* other = Add<CZDriveActuator>(plain);
    other->SetPhysicalDevice(plain);
    for (const SOperation& operation : operations) {
        // The check for initialisation comes before the look at the interface, which is why both
        // actuators give the same error at this point.
        EXPECT_EQ(Outcome([&] { return operation.call(*zdrive); }), "0x20002009") << operation.result;
        EXPECT_EQ(Outcome([&] { return operation.call(*other); }), "0x20002009") << operation.result;
    }
    EXPECT_EQ(zdrive->GetState(), 51);
    zdrive->Initialize();
    other->Initialize();
    EXPECT_EQ(zdrive->GetState(), 52);
    // Taking the calls also empties the logs. That the two Initialize entries stand alone shows
    // that the refused operations reached no driver.
    EXPECT_EQ(TakeCalls({zdriveDriver, plain}), (Calls{"Initialize", "Initialize"}));

    ZDrivePositions positions;
    for (const SOperation& operation : operations) {
        EXPECT_EQ(Outcome([&] { return operation.call(*zdrive); }), operation.result);
        EXPECT_EQ(TakeCalls({zdriveDriver}), operation.driverCalls) << operation.result;
        EXPECT_EQ(Outcome([&] { return operation.call(*other); }), operation.withoutInterface);
    }
    EXPECT_EQ(TakeCalls({plain}), Calls{});
    EXPECT_TRUE(positions.received.empty());
}

TEST_F(ZDriveActuatorTest, RangeIsTheWidthOfTheTravelEitherWayRound) {
    zdrive->Initialize();
    zdriveDriver->m_min = 100;
    zdriveDriver->m_max = -50;
    // The limits may be reversed: -50 - 100 is -150, and the range is its size, 150.
    EXPECT_EQ(zdrive->GetRange(), 150);
    zdriveDriver->m_min = std::numeric_limits<LONG>::min();
    zdriveDriver->m_max = std::numeric_limits<LONG>::max();
    // The true width is 4294967295, which a 32-bit LONG cannot hold, so the result stops at
    // 2147483647 instead of wrapping to a negative number.
    EXPECT_EQ(zdrive->GetRange(), std::numeric_limits<LONG>::max());
}

TEST_F(ZDriveActuatorTest, AbsoluteMovesPublishTheTargetAndWhetherItWasReached) {
    zdrive->Initialize();
    ZDrivePositions positions;
    zdrive->SetPosition(100, false, true, false);
    EXPECT_TRUE(positions.received.empty());
    zdrive->SetPosition(100, true, true, false);
    zdriveDriver->m_shortBy = 3;
    zdrive->SetPosition(100, true, false, true);
    // The first field is the target in metres: 100 steps of 0.5 µm are 50 µm, or 5e-05. It stays
    // the same when the drive stops 3 steps short; the reached position of 97 and the false flag
    // carry the difference.
    EXPECT_EQ(positions.received, (Calls{"5e-05 100 true 1", "5e-05 97 false 1"}));
}

TEST_F(ZDriveActuatorTest, RelativeMovesPublishThePositionReachedUnlessTheDriverDoes) {
    zdrive->Initialize();
    zdriveDriver->m_calls.clear();
    ZDrivePositions positions;
    EXPECT_EQ(zdrive->MoveRelative(10, true), 50);
    // The order matters: the position is read before the move, because 40 + 10 gives the 50 that
    // the reached position is checked against.
    EXPECT_EQ(zdriveDriver->m_calls,
              (Calls{"PublishesPositions", "GetPosition", "MoveRelative 10", "ControlToMicrons 50 true"}));
    zdriveDriver->m_shortBy = 2;
    EXPECT_EQ(zdrive->MoveRelative(-10, true), 38);
    // Unlike an absolute move, the first field here is the position reached: 38 steps are 19 µm,
    // or 1.9e-05. The flag is false because 50 - 10 would have been 40.
    EXPECT_EQ(positions.received, (Calls{"2.5e-05 50 true 1", "1.9e-05 38 false 1"}));

    // A driver that publishes itself queues the move and answers the step.
    zdriveDriver->m_queues = true;
    // The move has not finished when the call returns, so there is no reached position to give.
    // The result is the step of 10, and callers must not take it for a position.
    EXPECT_EQ(zdrive->MoveRelative(10, true), 10);
    EXPECT_EQ(positions.received.size(), 2u);
}

TEST_F(ZDriveActuatorTest, RawCommandsGoThroughTheSerialZTurretActuatorOnly) {
    CTestZTurretDriver* turretDriver = nullptr;
    auto* serial = Linked<CZDriveActuator>(turretDriver);
    CString text = L"?V";
    EXPECT_EQ(ErrorOf([&] { serial->SendRawCommand(text); })->code, E_HW_PERFORMACTIONERROR);
    serial->Initialize();
    EXPECT_EQ(serial->SendRawCommand(text), turretDriver);
    // The reply replaces the command in the caller's string, and the return value is the driver
    // that answered.
    EXPECT_EQ(text, L"reply to ?V");
    serial->DeInitialize();
    EXPECT_EQ(turretDriver->m_calls, (Calls{"Initialize", "SendRawCommand '?V'", "DeInitialize"}));
}

TEST_F(ZDriveActuatorTest, TheDriverInterfaceIsTakenOnTheWayToInitialized) {
    zdrive->Initialize();
    auto* second = Add<CTestZDriveDriver>(plain);
    // Differs from the first driver's 40, so the reading tells which of the two was asked.
    second->m_position = 7;
    zdrive->SetPhysicalDevice(second);
    // Linking another driver takes the actuator out of the initialised state, so operations are
    // refused until the next Initialize.
    EXPECT_EQ(ErrorOf([&] { zdrive->GetPosition(); })->code, E_HW_PERFORMACTIONERROR);
    // A second Initialize initialises the new driver but keeps the interface taken first.
    zdrive->Initialize();
    EXPECT_EQ(zdrive->GetPosition(), 40);
    // After DeInitialize the next Initialize takes the linked driver's.
    zdrive->DeInitialize();
    zdrive->Initialize();
    EXPECT_EQ(zdrive->GetPosition(), 7);
}

TEST_F(ZDriveActuatorTest, ARemovedDriverIsNotCalledThroughTheKeptInterface) {
    zdrive->Initialize();
    // Read before the removal, as the driver must not be touched after it.
    const CString name = zdriveDriver->GetName();
    container.RemoveDevice(zdriveDriver);
    auto* successor = Add<CTestZDriveDriver>(plain);
    // The successor carries the same name, so an actuator that looked its driver up again by name
    // would reach it. The expected 0 is the answer given without an interface.
    successor->SetName(name);
    successor->Initialize();
    EXPECT_EQ(zdrive->GetPosition(), 0);
    EXPECT_EQ(successor->m_calls, Calls{"Initialize"});
}

TEST_F(ZDriveActuatorTest, InitializationWithoutDriverIsReportedAndThrown) {
    auto* lone = Add<CZDriveActuator>(plain);
    lone->SetName(L"Focus");
    InitProgress progress;
    EXPECT_EQ(ErrorOf([&] { lone->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_EQ(progress.texts, (Calls{"Initializing Focus...", "   ...Error reported by Focus !"}));
    // State 53 marks the failed start, next to 51 before a start and 52 after a successful one.
    EXPECT_EQ(lone->GetState(), 53);

    auto* other = Add<CTestZTurretDriver>(plain);
    // The choices are the devices with a z-drive interface, which includes the z/turret driver.
    // plain is a device too but is not offered.
    EXPECT_EQ(ChoiceHandles(*lone), (std::vector<LONG>{zdriveDriver->GetHandle(), other->GetHandle()}));
}

} // namespace
