/*
 * Runs a motor wheel against a scripted scan head and checks the text lines it sends, the values
 * it hands back and the errors it raises. The fixture answers the controller's start-up, adds a
 * motor and gives it the controller and a manual clock that records the sleeps asked for. Replies
 * have to be scripted before the call that reads them. NewLines() hands over the lines sent since
 * its last call, so tests also use it to drop earlier traffic, whereas head.Count() still counts
 * lines from before such a call.
 */
#include "drivers/scanhead/DrvHadrel2MotorV2.h"

#include "devices/logical/DrvLaserDevice.h"
#include "drivers/scanhead/DrvHadrel2ControllerV2.h"
#include "drivers/scanhead/MotorStartUp.h"
#include "drivers/scanhead/testing/ManualHadrel2Clock.h"
#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <memory>

namespace {

using namespace std::chrono_literals;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

// Joins a device that can hang in the tree with the laser interface. Only the name carries
// information; the other getters answer zero or false because the test using it compares names
// alone.
class CTestLaser : public CPhysicalDevice, public IDrvLaserDevice {
public:
    explicit CTestLaser(const wchar_t* name) : m_name(name) {}
    CString GetLaserName() override { return m_name; }
    void SetShutter(LONG) override {}
    bool GetShutter() override { return false; }
    LONG GetLaserStatus() override { return 0; }
    void SetLaserOn(LONG) override {}
    double GetPower() override { return 0.0; }
    LONG GetWavelengthMin() override { return 0; }
    LONG GetWavelengthMax() override { return 0; }
    LONG GetWavelength() override { return 0; }
    void SetWavelength(LONG) override {}
    bool GetLaserFlag() override { return false; }

private:
    CString m_name;
};

class DrvHadrel2MotorV2Test : public Hadrel2ControllerTest<CDrvHadrel2ControllerV2> {
protected:
    // The base fixture runs first because the controller handed to the motor comes from it.
    // Controller and clock are both set before a test calls Initialize(), which needs them to poll
    // and to wait.
    void SetUp() override {
        Hadrel2ControllerTest::SetUp();
        AnswerControllerStartUp();
        motor = Add<CDrvHadrel2MotorV2>();
        motor->SetController(controller);
        motor->SetClock(clock);
    }
    void TearDown() override {
        // This reference points at the motor, so it is given up before the base fixture takes down
        // what it set up.
        m_dispatch = CComPtr<IDispatch>();
        Hadrel2ControllerTest::TearDown();
    }

    // Starts a wheel of the type whose motor stands referenced.
    void Start(LONG type) {
        // The type comes first because the head's states and the motor's lines are keyed by it.
        // State 0 is a motor at rest, so Initialize() has nothing to wait for.
        motor->SetDeviceType(type);
        head.SetMotorState(type, 0);
        motor->Initialize();
        NewLines();
    }

    // The motor states "mstate" answers in turn; the last one stays.
    void AnswerStates(std::vector<int> states) {
        // The counter is shared because the handler may be copied, and each copy has to advance
        // the same position. {2, 1, 0} answers 2, 1, 0, 0 and so on. The list must hold at least
        // one state, since size() - 1 wraps on an empty one.
        auto next = std::make_shared<size_t>(0);
        head.AnswerPrefix("mstate ", [states, next](const std::string&) {
            const int state = states[std::min((*next)++, states.size() - 1)];
            return std::to_string(state) + "\r";
        });
    }

    // The interface is fetched on first use and kept by the fixture. Callers get a borrowed
    // pointer that is valid until TearDown() and must not release it.
    IDispatch* Dispatch() {
        if (!m_dispatch) {
            EXPECT_EQ(motor->QueryDispatch(m_dispatch.Put()), S_OK);
        }
        return m_dispatch.Get();
    }

    CManualHadrel2Clock clock;
    CDrvHadrel2MotorV2* motor = nullptr;

private:
    CComPtr<IDispatch> m_dispatch;
};

TEST_F(DrvHadrel2MotorV2Test, TheDeviceTypeLoadsItsDefaultsAndNamesTheDriver) {
    IDispatch* dispatch = Dispatch();
    // One property put replaces the slot range, motor number, raw range, name and kind together.
    // The slot count follows from the range: 0 to 5 gives 6.
    ASSERT_EQ(PutProperty(dispatch, u"DeviceType", COleVariant(LONG(23))).hr, S_OK);
    EXPECT_EQ(motor->GetDevMin(), 0);
    EXPECT_EQ(motor->GetDevMax(), 5);
    EXPECT_EQ(GetProperty(dispatch, u"MotorNumber").result.lVal, 15);
    EXPECT_EQ(motor->GetCalPosDevMin(), 0);
    EXPECT_EQ(motor->GetCalPosDevMax(), 7999);
    EXPECT_EQ(GetProperty(dispatch, u"SpectrumPosMin").result.dblVal, -90.0);
    EXPECT_EQ(GetProperty(dispatch, u"SpectrumPosMax").result.dblVal, 90.0);
    EXPECT_EQ(GetProperty(dispatch, u"SpectrumPhysicalRange").result.dblVal, 215.3);
    EXPECT_EQ(motor->GetName(), L"Polarization FW (Hadrel2)");
    EXPECT_EQ(motor->GetDeviceKind(), 130);
    EXPECT_EQ(motor->GetNumberOfSlots(), 6);

    // Another type keeps the angle travel.
    ASSERT_EQ(PutProperty(dispatch, u"DeviceType", COleVariant(LONG(0))).hr, S_OK);
    EXPECT_EQ(motor->GetDevMax(), 7);
    EXPECT_EQ(motor->GetCalPosDevMax(), 3199);
    EXPECT_EQ(motor->GetAngleMin(), -90.0);
    EXPECT_EQ(motor->GetAngleMax(), 90.0);
    EXPECT_EQ(motor->GetName(), L"Excitation Beam Splitter FW (Hadrel2)");

    // A type without an entry is accepted and not refused: the name says so, and kind and last
    // slot drop to 0.
    motor->SetDeviceType(7);
    EXPECT_EQ(motor->GetName(), L"Unknown device number (Hadrel2)");
    EXPECT_EQ(motor->GetDeviceKind(), 0);
    EXPECT_EQ(motor->GetDevMax(), 0);

    EXPECT_EQ(motor->GetUnit(), L"Position");
    EXPECT_EQ(motor->GetAngleUnit(), L"\u00b0");
    EXPECT_EQ(std::u16string(GetProperty(dispatch, u"SpectrumPosMin_Unit").result.bstrVal), u"\u00b0");
}

// A type that belongs to no detection channel answers -1, as 0 and 23 do here.
TEST_F(DrvHadrel2MotorV2Test, DetectionChannelsAndTheMotorInitLine) {
    for (const auto& [type, channel] :
         {std::pair<LONG, LONG>{2, 1}, {5, 1}, {4, 2}, {9, 2}, {8, 3}, {0, -1}, {23, -1}}) {
        motor->SetDeviceType(type);
        EXPECT_EQ(motor->GetDetectionChannel(), channel) << type;
    }
    motor->SetDeviceType(22);
    CString line;
    EXPECT_TRUE(motor->GetMotorInitCommand(line));
    EXPECT_EQ(line, L"MINIT 22,1,13");
    // The motor number is the last field of the line. At -1 the call returns false but still fills
    // in the line, so callers must go by the return value and not by the text.
    ASSERT_EQ(PutProperty(Dispatch(), u"MotorNumber", COleVariant(LONG(-1))).hr, S_OK);
    EXPECT_FALSE(motor->GetMotorInitCommand(line));
    EXPECT_EQ(line, L"MINIT 22,1,-1");
}

TEST_F(DrvHadrel2MotorV2Test, SlotsOutsideTheWheelAreRefusedWithoutACommand) {
    // Unset device: refused before the range is looked at.
    EXPECT_EQ(ErrorOf([&] { motor->MoveTo(99); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { motor->GetPosition(); })->code, E_HW_PERFORMACTIONERROR);

    Start(0);
    motor->MoveTo(3);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"MSetSlot 0,3"}));
    EXPECT_EQ(motor->GetPosition(), 3);

    // Type 0 has slots 0 to 7, so 8 is the first one refused. Nothing is sent, yet the remembered
    // position changes from 3 to -1.
    EXPECT_EQ(ErrorOf([&] { motor->MoveTo(8); })->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(NewLines().empty());
    EXPECT_EQ(motor->GetPosition(), -1);

    // Bounds given the wrong way round still span the slots between them.
    ASSERT_EQ(PutProperty(Dispatch(), u"PositionMin", COleVariant(LONG(7))).hr, S_OK);
    ASSERT_EQ(PutProperty(Dispatch(), u"PositionMax", COleVariant(LONG(2))).hr, S_OK);
    // With 7 and 2 as bounds, slot 2 is still inside and slot 1 is the first one below.
    motor->MoveTo(2);
    EXPECT_EQ(ErrorOf([&] { motor->MoveTo(1); })->code, E_VAL_OUTOFRANGE);
}

TEST_F(DrvHadrel2MotorV2Test, CalibrationPointsAndRawPositionsGoThroughTheController) {
    Start(11);
    // The third argument does not reach the head: the line carries only type, slot and raw
    // position. Reading the point back gives the slot number as its value, which is why slot 2
    // returns 2.0 and slot 5 returns 5.0 further down.
    motor->SetCalibrationPoint(2, 4500, 2.0);
    LONG raw = 0;
    double value = 0.0;
    motor->GetCalibrationPoint(2, raw, value);
    EXPECT_EQ(raw, 4500);
    EXPECT_EQ(value, 2.0);
    motor->SetMotorPosition(123);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"MSCPSLOT 11,2,4500", "MGCPSLOT 11,2", "MSETPOS 11,123"}));

    // GetAngle() answers in raw motor steps, the same 250 as GetMotorPosition(), and not in
    // degrees.
    head.Answer("MGETPOS 11", "250\r");
    EXPECT_EQ(motor->GetMotorPosition(), 250);
    EXPECT_EQ(motor->GetAngle(), 250);
    head.Answer("MGETPOS 11", "no number\r");
    EXPECT_EQ(motor->GetMotorPosition(), -1);

    // A point reply without a number leaves the caller's position.
    head.Answer("MGCPSLOT 11,5", "?\r");
    raw = 77;
    motor->GetCalibrationPoint(5, raw, value);
    EXPECT_EQ(raw, 77);
    EXPECT_EQ(value, 5.0);

    // The getter reports success without touching the string, so the caller still owns the one it
    // passed in and frees it.
    BSTR state = SysAllocString(u"kept");
    EXPECT_EQ(motor->get_MotorState(&state), S_OK);
    EXPECT_EQ(std::u16string(state), u"kept");
    SysFreeString(state);
}

TEST_F(DrvHadrel2MotorV2Test, TheAngleTravelIsTheCentreOfTheLastTwoSlots) {
    Start(23);
    motor->SetCalibrationPoint(4, 1000, 4.0);
    motor->SetCalibrationPoint(5, 3000, 5.0);
    // The 2000 steps between the two points stand for 215.3 degrees, and the travel from -90 to 90
    // needs 180 of them: 2000 * 180 / 215.3 is about 1672 steps. Half of that on either side of
    // the centre 2000 gives 1164 and 2836.
    EXPECT_EQ(motor->GetAngleDevMin(), 1164);
    EXPECT_EQ(motor->GetAngleDevMax(), 2836);

    motor->SetAngle(1164);
    EXPECT_EQ(head.Count("MSETPOS 23,1164"), 1u);
    NewLines();
    EXPECT_EQ(ErrorOf([&] { motor->SetAngle(2837); })->code, E_VAL_OUTOFRANGE);
    // Only position lines are ruled out here, so the refused call may still query the head while
    // it works out its limits.
    for (const std::string& line : NewLines())
        EXPECT_EQ(line.rfind("MSETPOS", 0), std::string::npos) << line;

    // A physical range of zero cannot be divided by, so the travel falls back to the two
    // calibration points themselves.
    ASSERT_EQ(PutProperty(Dispatch(), u"SpectrumPhysicalRange", COleVariant(0.0)).hr, S_OK);
    EXPECT_EQ(motor->GetAngleDevMin(), 1000);
    EXPECT_EQ(motor->GetAngleDevMax(), 3000);
}

TEST_F(DrvHadrel2MotorV2Test, StartUpWaitsForTheMotorAndReferencesIt) {
    motor->SetDeviceType(0);
    AnswerStates({2, 1, 0});
    motor->Initialize();
    // States 2 and 1 each cost one sleep of 200 ms. State 0 ends the wait, and no home run is
    // needed.
    EXPECT_EQ(clock.Sleeps(), (std::vector<IHadrel2Clock::Clock::duration>{200ms, 200ms}));
    EXPECT_EQ(head.Count("mhome 0"), 0u);
    EXPECT_TRUE(motor->IsInitialized());
    EXPECT_EQ(motor->GetState(), 94);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(motor->IsReady(0));
    motor->DeInitialize();

    // A negative state is an error and not motion, so it triggers one home run. The 0 that follows
    // counts as recovered, and no message box appears.
    AnswerStates({-1, 0});
    motor->Initialize();
    EXPECT_EQ(head.Count("mhome 0"), 1u);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(motor->GetState(), 94);
}

TEST_F(DrvHadrel2MotorV2Test, AMotorStillInErrorOrNeverStoppingIsReported) {
    motor->SetDeviceType(1);
    AnswerStates({-1});
    motor->Initialize();
    EXPECT_EQ(head.Count("mhome 1"), 1u);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Critical Quorvel Error");
    // A failed start-up still leaves the motor initialized. The failure shows in state 95, where a
    // good start gives 94 and DeInitialize() gives 93.
    EXPECT_TRUE(motor->IsInitialized());
    EXPECT_EQ(motor->GetState(), 95);
    motor->DeInitialize();
    EXPECT_EQ(motor->GetState(), 93);

    AnswerStates({5});
    motor->Initialize();
    EXPECT_EQ(clock.Sleeps().size(),
              size_t(scanhead::kMotorStartUpTimeout / scanhead::kMotorStatePollInterval));
    // The total is still the one home run from the first part: a motor that keeps moving is waited
    // for until the timeout and then reported, not referenced.
    EXPECT_EQ(head.Count("mhome 1"), 1u);
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(motor->GetState(), 95);
    EXPECT_FALSE(motor->IsReady(0));
}

TEST_F(DrvHadrel2MotorV2Test, HomeRunReadinessAndFlashSave) {
    Start(12);
    AnswerStates({0});
    EXPECT_TRUE(motor->RunHome());
    EXPECT_EQ(head.Count("mhome 12"), 1u);
    AnswerStates({-3});
    EXPECT_FALSE(motor->RunHome());
    // With argument 1 the answer is true although mstate still gives -3, and one mbusy line has
    // gone out.
    EXPECT_TRUE(motor->IsReady(1));
    EXPECT_EQ(head.Count("mbusy"), 1u);
    head.Answer("FLASHSAVE", "0\r");
    EXPECT_TRUE(motor->SaveCalibration());
}

TEST_F(DrvHadrel2MotorV2Test, LaserLinesNameTheLasersBelowTheMotor) {
    struct SCase {
        std::vector<const wchar_t*> children; // null: a device that is not a laser
        const wchar_t* lines;
    };
    // The separator depends on the child's place, not on the text so far: a named laser that is
    // not the first child gets a slash before it. A leading device that is no laser therefore
    // leaves "/488", while an empty name adds neither text nor slash.
    const SCase cases[] = {
        {{nullptr, L"488", L"561"}, L"/488/561"},
        {{L"405", nullptr, L"488"}, L"405/488"},
        {{L"405", L"", L"488"}, L"405/488"},
        {{}, L""},
    };
    for (const SCase& test : cases) {
        auto* wheel = Add<CDrvHadrel2MotorV2>();
        for (const wchar_t* child : test.children)
            container.AddDevice(wheel, child ? CDeviceOwner(new CTestLaser(child))
                                             : CDeviceOwner(new CPhysicalDevice));
        EXPECT_EQ(wheel->GetLaserNames(), test.lines);
    }
}

TEST_F(DrvHadrel2MotorV2Test, EveryArchiveVersionIsRead) {
    motor->SetDeviceType(23);
    const std::vector<BYTE> stored = Store(*motor);
    CDrvHadrel2MotorV2 loaded;
    Load(loaded, stored);
    EXPECT_EQ(Store(loaded), stored);

    // This is the record of the base class alone. Older layouts are built around it: version
    // number, base record, then the motor's own fields as 32-bit values.
    const std::vector<BYTE> base = StoreAs<CDrvHadrel2ControllerV2Device>(*motor);
    auto version = [&](DWORD number, std::initializer_list<LONG> fields) {
        // Within this lambda, head is a byte writer and hides the fixture's scripted head.
        ArchiveBytes head;
        head.Dword(number);
        std::vector<BYTE> bytes = head.Get();
        bytes.insert(bytes.end(), base.begin(), base.end());
        ArchiveBytes rest;
        for (LONG field : fields)
            rest.Dword(DWORD(field));
        bytes.insert(bytes.end(), rest.Get().begin(), rest.Get().end());
        return bytes;
    };
    CDrvHadrel2MotorV2 old;
    // Version 0 ends after the last slot, so no motor number is known and the init line is
    // reported as unusable.
    Load(old, version(0, {11, 0, 7}));
    EXPECT_EQ(old.GetDeviceNumber(), 11);
    EXPECT_EQ(old.GetDevMax(), 7);
    CString line;
    EXPECT_FALSE(old.GetMotorInitCommand(line));
    // Two more fields bring the motor number 2 and the raw maximum. What this version lacks is set
    // to fixed values, -1 for the raw minimum and 0.0 for the angle, even though the object was
    // loaded before.
    Load(old, version(2, {11, 0, 7, 2, 15999}));
    EXPECT_TRUE(old.GetMotorInitCommand(line));
    EXPECT_EQ(old.GetCalPosDevMax(), 15999);
    EXPECT_EQ(old.GetCalPosDevMin(), -1);
    EXPECT_EQ(old.GetAngleMax(), 0.0);
    Load(old, version(3, {11, 0, 7, 2, 15999, 5}));
    EXPECT_EQ(old.GetCalPosDevMin(), 5);

    EXPECT_EQ(ErrorOf([&] { Load(old, version(5, {})); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
