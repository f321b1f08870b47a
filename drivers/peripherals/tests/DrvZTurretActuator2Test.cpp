/*
 * Tests the driver of the newer Z box over a scripted serial line. A test queues each expected
 * command with its reply on the peer, calls the box directly or through its Z or turret side, and
 * compares the bytes that arrived after a mark. The queue must be filled before the call that uses
 * it, and most exchanges need the start sequence to have run. The archive, direction and
 * automation tests work on the settings alone and send nothing.
 */
#include "drivers/peripherals/DrvZTurretActuator2.h"

#include "devices/logical/ZDriveActuator.h"
#include "drivers/peripherals/tests/ZTurretActuatorFixture.h"
#include "foundation/LMessageBase.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

using peripherals::testing::ZTurretActuatorTest;

namespace {

class DrvZTurretActuator2Test : public ZTurretActuatorTest {
protected:
    void SetUp() override {
        ZTurretActuatorTest::SetUp();
        box = AddBox<CDrvZTurretActuator2>();
    }
    // The three exchanges of a start, in order: a blank line that the box answers with 0000011 if
    // it is alive, the zeroing, and a first reading of the position.
    void ExpectStart() {
        peer.Expect(" \r", "0000011 \r");
        peer.Expect("setzero \r", "setzero \r");
        peer.Expect("getposz \r", "getposz 0.000\r");
    }
    void Start() {
        ExpectStart();
        box->Initialize();
        ASSERT_TRUE(box->IsInitialized());
        // Waits until the peer has worked through the start, so a mark taken afterwards does not
        // include any of its bytes.
        ASSERT_TRUE(peer.WaitForScriptDone());
    }

    platform::testing::MessageBoxRecorder boxes;
    CDrvZTurretActuator2* box = nullptr;
};

TEST_F(DrvZTurretActuator2Test, TheStartChecksThatTheBoxAnswersThenZeroesIt) {
    ExpectStart();
    box->Initialize();
    EXPECT_TRUE(box->IsInitialized());
    EXPECT_EQ(SentSince(0), " \rsetzero \rgetposz \r");

    CDrvZTurretActuator2& silent = *AddBox<CDrvZTurretActuator2>();
    // Both boxes talk to the same peer, so the first one is closed before the second starts.
    box->DeInitialize();
    const size_t mark = peer.Received().size();
    // The box does answer, but with 0000012 instead of 0000011, and that already counts as not
    // alive. Nothing more is sent to it, so a device that was not recognised is never zeroed.
    peer.Expect(" \r", "0000012 \r");
    const auto error = ErrorOf([&] { silent.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_TOVARO_NOTALIVE);
    EXPECT_EQ(error->text, L"PFN 1000 (Ctrl) is not alive");
    EXPECT_FALSE(silent.IsInitialized());
    EXPECT_TRUE(silent.HasError());
    EXPECT_EQ(SentSince(mark), " \r");
}

TEST_F(DrvZTurretActuator2Test, MovesAreSentInMicrometresWithThreeDecimals) {
    Start();
    size_t mark = peer.Received().size();
    // A control unit is a thousandth of a micrometre, so 1234 becomes 1.234. The number is
    // right-aligned in eight columns, which puts three blanks before 1.234; -2000.000 needs nine
    // and is sent in full.
    peer.Expect("setapos    1.234\r", "setapos \r");
    peer.Expect("setapos -2000.000\r", "setapos \r");
    EXPECT_EQ(Z(*box).SetPosition(1234, false, false), 1234);
    EXPECT_EQ(Z(*box).SetPosition(-2000000, false, false), -2000000);
    EXPECT_EQ(SentSince(mark), "setapos    1.234\rsetapos -2000.000\r");
    mark = peer.Received().size();
    // One unit beyond the travel of 2000000 is refused before anything is sent.
    EXPECT_EQ(ErrorOf([&] { Z(*box).SetPosition(2000001, false, false); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(peer.Received().size(), mark);
}

TEST_F(DrvZTurretActuator2Test, PositionsReadInMicrometresRoundHalfUpTowardZero) {
    Start();
    // Half a unit is added and the rest cut off toward zero. -1.234 becomes -1234 + 0.5 = -1233.5
    // and so -1233, while 0.0005 becomes 0.5 + 0.5 = 1.
    const struct {
        const char* value;
        LONG position;
    } cases[] = {{"1.234", 1234}, {"-1.234", -1233}, {"0.0005", 1}, {"2000.000", 2000000}};
    for (const auto& c : cases) {
        peer.Expect("getposz \r", std::string("getposz ") + c.value + "\r");
        EXPECT_EQ(Z(*box).GetPosition(), c.position) << c.value;
    }
    // This is one unit past the travel, so the limit holds for positions the box reports as well
    // as for moves.
    peer.Expect("getposz \r", "getposz 2000.001\r");
    EXPECT_EQ(ErrorOf([&] { Z(*box).GetPosition(); })->code, E_VAL_OUTOFRANGE);
    // A missing number, a word and "nan" must all fail. The last needs a case of its own because
    // C's number parsing accepts it as a valid floating-point value.
    for (const char* reply : {"getposz \r", "getposz none\r", "getposz nan\r"}) {
        peer.Expect("getposz \r", reply);
        EXPECT_EQ(ErrorOf([&] { Z(*box).GetPosition(); })->code, E_HW_V24_COMMUNICATION) << reply;
    }
}

TEST_F(DrvZTurretActuator2Test, ErrorCodesOfAMoveCarryTheBoxsTexts) {
    Start();
    // An end switch: the position is read once, then a plain error with the switch's text.
    size_t mark = peer.Received().size();
    peer.Expect("setapos    1.000\r", "0000002 \r");
    peer.Expect("getposz \r", "getposz -3.000\r");
    auto error = ErrorOf([&] { Z(*box).SetPosition(1000, false, false); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, kNoMessageCode);
    EXPECT_EQ(error->text, L"Lower end switch reached!");
    EXPECT_EQ(SentSince(mark), "setapos    1.000\rgetposz \r");

    // Other codes produce a message made of the command, the code and its text. A number without a
    // text and a reply that is no code at all both end at the unknown text, and no position
    // reading is scripted for them.
    const struct {
        const char* code;
        const wchar_t* text;
    } cases[] = {{"0000005", L"setapos    1.000 0000005 Can't open RS232 port!"},
                 {"0000042", L"setapos    1.000 0000042 Unknown error code!"},
                 {"setapox", L"setapos    1.000 setapox Unknown error code!"}};
    for (const auto& c : cases) {
        peer.Expect("setapos    1.000\r", std::string(c.code) + " \r");
        error = ErrorOf([&] { Z(*box).SetPosition(1000, false, false); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_PHD_TOVARO_COMMANDERROR2);
        EXPECT_EQ(error->text, c.text);
    }
    // The lookup works without a box and ignores blanks around the code.
    EXPECT_EQ(CDrvZTurretActuator2::GetErrorText(L" 0000001 "), L"Upper end switch reached!");
}

TEST_F(DrvZTurretActuator2Test, AReplyWithoutTheBlankShowsABoxAndGoesOn) {
    Start();
    peer.Expect("getvers \r", "getversV2.1\r");
    // The driver removes the command name and one more character, where the blank should be. With
    // "getversV2.1" that character is the V, so 2.1 remains.
    EXPECT_EQ(box->GetFirmwareVersion(), L"2.1");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"Tovaro microscope command error: cmd=getversV2.1\rwhitespace not received, "
              L"firmware of Z DRIVER BOX is not up-to-date. STOP!");
}

TEST_F(DrvZTurretActuator2Test, TheVersionAndRawCommandsNeedAStartedBox) {
    // Before the start these two calls return a text instead of throwing, and the line stays
    // quiet.
    EXPECT_EQ(box->GetFirmwareVersion(), L"not initialized");
    EXPECT_EQ(box->SendRawCommand(L"getvers"), L"not initialized");
    EXPECT_TRUE(peer.Received().empty());

    Start();
    peer.Expect("getvers \r", "getvers ZB 3.02\r");
    EXPECT_EQ(box->GetFirmwareVersion(), L"ZB 3.02");
}

TEST_F(DrvZTurretActuator2Test, TheLogicalZDrivePassesRawCommandsToTheBox) {
    auto* zdrive = Add<CZDriveActuator>();
    zdrive->SetPhysicalDevice(box);
    // Initializing the logical drive also starts the box behind it, so the box's start sequence
    // has to be queued here.
    ExpectStart();
    zdrive->Initialize();
    ASSERT_TRUE(peer.WaitForScriptDone());
    peer.Expect("getvers \r", "getvers ZB 3.02\r");
    CString text = L"getvers";
    // The text is both input and output: it goes in as the command and comes back as the reply
    // without the command name. The return value tells which device answered.
    EXPECT_EQ(zdrive->SendRawCommand(text), box);
    EXPECT_EQ(text, L"ZB 3.02");
}

TEST_F(DrvZTurretActuator2Test, RawCommandsThatWouldSendMoreThanOneLineAreRefused) {
    Start();
    const size_t mark = peer.Received().size();
    // A carriage return would end the line early and let a second command through, here a move.
    // Line feeds, tabs and texts above 1000 characters are refused as well, before a byte is sent.
    for (const CString& command : {CString(L"getvers\rsetapos 10.000"), CString(L"getvers\n"),
                                   CString(L"a\tb"), CString(std::wstring(1001, L'x'))}) {
        const auto error = ErrorOf([&] { box->SendRawCommand(command); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, kNoMessageCode);
        EXPECT_NE(error->text.find(L"PFN 1000 (Ctrl)"), std::wstring::npos);
    }
    EXPECT_EQ(peer.Received().size(), mark);
    // Exactly 1000 characters are still accepted; the blank and the carriage return the driver
    // appends do not count toward the limit.
    const std::string longest(1000, 'x');
    peer.Expect(longest + " \r", "0000011 \r");
    EXPECT_EQ(box->SendRawCommand(CString(std::wstring(1000, L'x'))), L"");
}

TEST_F(DrvZTurretActuator2Test, InvertedTheDriveNegatesItsPhysicalScaleOnly) {
    Z(*box).SetDirection(true);
    // Despite the names, the physical values are in metres: 1000 units are 1 µm, or 0.000001.
    EXPECT_DOUBLE_EQ(Z(*box).ControlToMicrons(1000, true), -0.000001);
    // Each limit is negated where it stands and the two are not exchanged, so while inverted the
    // minimum is greater than the maximum.
    EXPECT_DOUBLE_EQ(Z(*box).GetMinMicrons(), 0.002);
    EXPECT_DOUBLE_EQ(Z(*box).GetMaxMicrons(), -0.002);
    EXPECT_EQ(Z(*box).MicronsToControl(-0.000001, true), 1000);
    // Setting the same direction twice must not negate the limits a second time; only a real
    // change does.
    Z(*box).SetDirection(true);
    EXPECT_DOUBLE_EQ(Z(*box).GetMinMicrons(), 0.002);
    Z(*box).SetDirection(false);
    EXPECT_DOUBLE_EQ(Z(*box).GetMinMicrons(), -0.002);
    EXPECT_DOUBLE_EQ(Z(*box).ControlToMicrons(1000, true), 0.000001);
}

TEST_F(DrvZTurretActuator2Test, TheArchiveVersionsRestoreWhatTheyHold) {
    box->SetSlotCount(3);
    box->SetPosDevMax(5000);
    Z(*box).SetDirection(true);
    const std::vector<BYTE> stored = Store(*box);

    CDrvZTurretActuator2 copy;
    Load(copy, stored);
    EXPECT_EQ(Turret(copy).GetHoleCount(), 3);
    EXPECT_EQ(Z(copy).GetMaxPosition(), 5000);
    // The limits come as stored, already negated; the direction comes along.
    EXPECT_DOUBLE_EQ(Z(copy).GetMinMicrons(), 0.002);
    EXPECT_DOUBLE_EQ(Z(copy).ControlToMicrons(1000, true), -0.000001);
    // The table of knob settings is rebuilt on loading, with the automatic entry last.
    ASSERT_EQ(copy.GetSelectivityArray()->GetSize(), 6);
    EXPECT_EQ(copy.GetSelectivityArray()->GetAt(5).text, L"Automatic (S2)");
    EXPECT_EQ(copy.GetSelectivityArray()->GetAt(5).steps, 70);

    // Version 3 has no direction, version 2 only the serial device.
    std::vector<BYTE> three = stored;
    three[0] = 3;
    // The direction is the last four bytes of the record. Without it the loaded box counts as not
    // inverted.
    three.resize(three.size() - 4);
    CDrvZTurretActuator2 fromThree;
    Load(fromThree, three);
    EXPECT_EQ(Turret(fromThree).GetHoleCount(), 3);
    EXPECT_DOUBLE_EQ(Z(fromThree).ControlToMicrons(1000, true), 0.000001);

    // Builds a version 2 record by hand: the version number followed by the base class's serial
    // settings. Slots and travel then keep their defaults of 6 and 2000000, not the 3 and 5000 set
    // above.
    std::vector<BYTE> two = ArchiveBytes().Dword(2).Get();
    const std::vector<BYTE> serial = StoreAs<CDrvV24Device>(*box);
    two.insert(two.end(), serial.begin(), serial.end());
    CDrvZTurretActuator2 fromTwo;
    Load(fromTwo, two);
    EXPECT_EQ(Turret(fromTwo).GetHoleCount(), 6);
    EXPECT_EQ(Z(fromTwo).GetMaxPosition(), 2000000);

    std::vector<BYTE> later = stored;
    later[0] = 5;
    CDrvZTurretActuator2 refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, later); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvZTurretActuator2Test, AutomationStoresTheSettingsUncheckedAndTheStepSizeCountsFromTheNextLoad) {
    EXPECT_EQ(CString::FromUtf16(Property(*box, u"Version").bstrVal), L"not initialized");
    // A negative slot count is stored and read back as it is, so code that uses the count cannot
    // rely on it being positive.
    EXPECT_EQ(PutProperty(*box, u"SlotCount", COleVariant(LONG(-3))), S_OK);
    EXPECT_EQ(Property(*box, u"SlotCount").lVal, -3);
    EXPECT_EQ(PutProperty(*box, u"PosDevMax", COleVariant(LONG(10))), S_OK);
    EXPECT_EQ(Z(*box).GetMaxPosition(), 10);
    EXPECT_EQ(PutProperty(*box, u"PosMin", COleVariant(-1.5)), S_OK);
    EXPECT_DOUBLE_EQ(Property(*box, u"PosMin").dblVal, -1.5);

    CDrvZTurretActuator2 loaded;
    Load(loaded, Store(*box));
    const LONG entries = loaded.GetSelectivityArray()->GetSize();
    // The property changes the number but leaves the knob table alone. Only loading builds the
    // table, so the box is stored and loaded into itself to reach the five entries that belong to
    // a step of 1e-6.
    EXPECT_EQ(PutProperty(loaded, u"StepSize", COleVariant(1e-6)), S_OK);
    EXPECT_EQ(loaded.GetSelectivityArray()->GetSize(), entries);
    Load(loaded, Store(loaded));
    EXPECT_EQ(loaded.GetSelectivityArray()->GetSize(), 5);
}

} // namespace
