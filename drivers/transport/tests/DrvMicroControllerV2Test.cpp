/*
 * Plays scripted serial conversations against the micro controller driver. A test queues the
 * commands it expects with their replies, calls the driver, then checks what the peer received, so
 * the order of the expectations is the order on the wire. Replies end with the byte 0x1A, and a
 * stat exchange polls whether the board is busy. The largest test exports a calibration from one
 * board and imports the text into a second one on another port.
 */
#include "drivers/transport/DrvMicroControllerV2.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "drivers/transport/tests/SerialTestSupport.h"
#include "foundation/LMessageBase.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/CommaLocale.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

class DrvMicroControllerV2Test : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        board = Add<CDrvMicroControllerV2>();
        board->SetPort(port);
        board->SetBusyWaitTime(0);
    }

    // Scripts what Initialize sends: the greeting, three set-up commands, then stat until the
    // board is no longer busy. The first stat answers BUSY, so a second one has to follow. Call it
    // before Initialize, since the peer needs the replies ready.
    void ExpectStartUp() {
        peer.Expect("ayt\r", "ayt\r\n\x1a");
        for (const char* command : {"ihv\r", "iadc\r", "ias\r"})
            peer.Expect(command, "\x1a");
        ExpectStat(peer, "BUSY");
        ExpectStat(peer);
    }

    CDrvMicroControllerV2* board = nullptr;
};

TEST_F(DrvMicroControllerV2Test, StartsUpAndWaitsWhileTheBoardIsBusy) {
    EXPECT_EQ(board->GetName(), CString(L"Micro Controller V2"));
    EXPECT_EQ(board->GetVersion(), CString(L"???"));
    ExpectStartUp();
    board->Initialize();
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(peer.Received(), "ayt\rihv\riadc\rias\rstat\rstat\r");
    EXPECT_EQ(board->GetState(), 34);

    // The version is asked once per initialisation.
    ExpectBoardPlain(peer, "version", "2 1 7");
    // One reply is scripted for two calls, so the second answer must come from the stored version.
    // DeInitialize drops that value, and after the restart the board is asked again and gives 2 1
    // 8.
    EXPECT_EQ(board->GetVersion(), CString(L"2 1 7"));
    EXPECT_EQ(board->GetVersion(), CString(L"2 1 7"));
    board->DeInitialize();
    EXPECT_EQ(board->GetVersion(), CString(L"???"));
    ExpectStartUp();
    board->Initialize();
    ExpectBoardPlain(peer, "version", "2 1 8");
    EXPECT_EQ(board->GetVersion(), CString(L"2 1 8"));
}

TEST_F(DrvMicroControllerV2Test, CheckedRepliesGiveTheDataLine) {
    ExpectStartUp();
    board->Initialize();
    // GetNumCalPoints polls stat before it sends its command. GetVersion and the direct Query
    // calls below go out without that poll.
    ExpectStat(peer);
    ExpectBoardEchoed(peer, "getnumcalpt 3", "5");
    EXPECT_EQ(board->GetNumCalPoints(3), 5);

    struct Case {
        const char* reply;
        DWORD code;
    };
    // A checked reply has three parts: the echoed command, its name in capitals, and one data
    // line. The cases break them in turn: an echo lacking its last letter, a confirmation in small
    // letters, and a second data line.
    for (const Case& bad : {Case{"versio\r\nVERSION\r\n1\r\n\x1a", E_PHD_MC_COMMANDECHO},
                            Case{"version\r\nversion\r\n1\r\n\x1a", E_PHD_MC_COMMANDCONFIRMATION},
                            Case{"version\r\nVERSION\r\n1\r\nmore\r\n\x1a", E_PHD_MC_COMMANDPARSE}}) {
        peer.Expect("version\r", bad.reply);
        CString reply;
        EXPECT_EQ(ErrorOf([&] { board->Query(L"version", reply, true, true); })->code, bad.code) << bad.reply;
    }
}

TEST_F(DrvMicroControllerV2Test, ThePhotoDiodeReadsTheTruncatedMeanOfFive) {
    ExpectStartUp();
    board->Initialize();
    ExpectBoardPlain(peer, "sad 5");
    // Five readings are requested with sad 5 and come back one per line. Their sum is 6, the mean
    // 1.2, and ReadRaw gives 1.
    peer.Expect("rad\r", "rad\r\nRAD\r\n1\r\n1\r\n1\r\n1\r\n2\r\n\x1a");
    IDrvPhotoDiode& diode = *board;
    EXPECT_EQ(diode.ReadRaw(), 1);
    EXPECT_EQ(diode.GetMaxRaw(), 255);
}

TEST_F(DrvMicroControllerV2Test, DeletingAllMotorsOfAClosedBoardGreetsItOnly) {
    // The driver was never initialised, so it opens the port for this call and sends the greeting
    // without the set-up commands. Each delmot is followed by one stat.
    peer.Expect("ayt\r", "\x1a");
    for (int motor = 0; motor < CDrvMicroControllerV2::kMotorCount; ++motor) {
        peer.Expect("delmot " + std::to_string(motor) + "\r", "\x1a");
        ExpectStat(peer);
    }
    board->DeleteAllMotors();
    EXPECT_TRUE(peer.WaitForScriptDone());
    EXPECT_EQ(peer.Received().find("ihv"), std::string::npos);
    // The last 15 characters must be "delmot 17\r" (10) and "stat\r" (5). This shows that motor 17
    // comes last and that nothing follows its poll.
    EXPECT_EQ(peer.Received().rfind("delmot 17\r"), peer.Received().size() - 15);
}

// Scripts the export of a board with calibration points on device 0, parameters on device 1 and entries
// on mirror pair 2.
void ExpectExport(platform::testing::ScriptedPtyPeer& peer) {
    ExpectStat(peer);
    ExpectBoardEchoed(peer, "version", "2 1 7");
    // The order per device is the point count, the points themselves, then the parameter list,
    // with a stat before each command. Devices without points are still asked for their
    // parameters.
    for (int device = 0; device < CDrvMicroControllerV2::kDeviceCount; ++device) {
        const std::string d = std::to_string(device);
        ExpectStat(peer);
        ExpectBoardEchoed(peer, "getnumcalpt " + d, device == 0 ? "2" : "0");
        if (device == 0) {
            ExpectStat(peer);
            ExpectBoardEchoed(peer, "getcalpt 0 0", "100 1.5");
            ExpectStat(peer);
            ExpectBoardEchoed(peer, "getcalpt 0 1", "200 -2.25");
        }
        ExpectStat(peer);
        const std::string parameters = device == 1 ? "noFullsteps=200\r\nFunction=3\r\n" : "";
        // The parameter list can span several lines or none, so its reply is spelled out here
        // instead of using the one-line helper.
        peer.ExpectEchoed("listdevparam " + d + "\r", "\nLISTDEVPARAM " + d + "\r\n" + parameters + "\x1a");
    }
    for (int pair = 0; pair < CDrvMicroControllerV2::kMirrorPairCount; ++pair) {
        ExpectStat(peer);
        ExpectBoardEchoed(peer, "getnumlpcal " + std::to_string(pair), pair == 2 ? "1" : "0");
        // Unlike getcalpt above, getlpcal follows its count without another stat.
        if (pair == 2)
            ExpectBoardEchoed(peer, "getlpcal 2 0", "0.5 1 1.5");
    }
}

// Scripts one import command between two busy polls, which makes three carriage returns per
// command. A checked command gets its confirmation line; an unchecked one gets just the line end
// and the 0x1A.
void ExpectCommand(platform::testing::ScriptedPtyPeer& peer, const std::string& command, bool checked) {
    ExpectStat(peer);
    if (checked)
        ExpectBoardEchoed(peer, command);
    else
        peer.ExpectEchoed(command + "\r", "\n\x1a");
    ExpectStat(peer);
}

TEST_F(DrvMicroControllerV2Test, AnExportedCalibrationImportsIntoAnotherBoard) {
    ExpectStartUp();
    board->Initialize();
    ExpectExport(peer);
    std::ostringstream file;
    // The locale with a decimal comma stays active until the test ends, so it covers export and
    // import. Numbers must still use a point: a value written as 1,5 would match neither the file
    // text nor the commands expected below.
    platform::testing::ScopedCommaLocale comma(Root() / "locale");
    board->ExportCalibration(file, L"Version 1.0");
    EXPECT_TRUE(peer.WaitForScriptDone());
    const std::string text = file.str();
    EXPECT_NE(text.find("[Device0]\r\nDeviceID=0\r\nNumCalibPoints=2\r\nCalibPoint0=100 "
                        "1.5\r\nCalibPoint1=200 -2.25\r\n"),
              std::string::npos);
    // Mirror pair IDs in the file count from 1, so section MirrorPair2 carries ID 3, while
    // DeviceID equals its index. The spaces around the equals sign of NumCalibEntries are part of
    // the expected text.
    EXPECT_NE(
        text.find("[MirrorPair2]\r\nMirrorPairID=3\r\nNumCalibEntries = 1\r\nCalibEntry0=0.5 1 1.5\r\n"),
        std::string::npos);
    const auto path = Root() / "board.mcd";
    std::ofstream(path, std::ios::binary) << text;

    platform::testing::ScriptedPtyPeer other;
    other.MapTo(L"COM4");
    CDrvMicroControllerV2* target = Add<CDrvMicroControllerV2>();
    target->SetPort(AddPort(L"COM4"));
    target->SetBusyWaitTime(0);
    other.Expect("ayt\r", "\x1a");
    for (const char* command : {"ihv\r", "iadc\r", "ias\r"})
        other.Expect(command, "\x1a");
    ExpectStat(other);
    target->Initialize();
    // The import clears a device's points before it sets new ones, so old points cannot mix with
    // those from the file. Devices without points are cleared too.
    for (int device = 0; device < CDrvMicroControllerV2::kDeviceCount; ++device) {
        ExpectCommand(other, "clrallcalpt " + std::to_string(device), true);
        if (device == 0) {
            // Point values are sent with six decimals, so 1.5 from the file becomes 1.500000. The
            // first number stays whole.
            ExpectCommand(other, "setcalpt 0 0 100 1.500000", false);
            ExpectCommand(other, "setcalpt 0 1 200 -2.250000", false);
        }
        if (device == 1) {
            ExpectCommand(other, "setdevparam 1 noFullsteps 200", true);
            ExpectCommand(other, "setdevparam 1 Function 3", true);
        }
    }
    for (int pair = 0; pair < CDrvMicroControllerV2::kMirrorPairCount; ++pair) {
        if (pair == 2)
            ExpectCommand(other, "setlpcal 2 0 0.500000 1.000000 1.500000", true);
        // An all-zero entry follows the last real one of each pair. Pair 2 has one entry at index
        // 0, so its zero entry goes to index 1; the other pairs get theirs at index 0.
        ExpectCommand(other,
                      "setlpcal " + std::to_string(pair) + (pair == 2 ? " 1" : " 0") +
                          " 0.000000 0.000000 0.000000",
                      true);
    }
    target->ImportCalibration(path);
    EXPECT_TRUE(other.WaitForScriptDone());
    // The start-up, then each command with its two busy waits and nothing else.
    const std::string received = other.Received();
    // Start-up sends 5 commands. Then come 28 clears, 2 points, 2 parameters, 1 mirror entry and 4
    // zero entries, which is 37 commands of 3 lines, so 5 + 111 = 116.
    EXPECT_EQ(std::count(received.begin(), received.end(), '\r'), 5 + (28 + 2 + 2 + 1 + 4) * 3);
    // The second peer is a local of this test and goes away before the fixture deletes the
    // devices, so the target closes its port here.
    target->DeInitialize();
}

TEST_F(DrvMicroControllerV2Test, ImportCodes) {
    struct Case {
        const char* file;
        int code;
    };
    // The codes follow the place of the failure. Code 1 covers a missing device count and a device
    // ID that is missing or past 27, code 2 a missing point count, code 3 a mirror pair with a
    // missing or wrong header value, and code 4 an entry with two numbers where three are needed.
    const Case cases[] = {
        {"[Microcontroller]\r\nNumMirrorPairs=4\r\n", 1},
        {"[Microcontroller]\r\nNumDevices=1\r\n[Device0]\r\nNumCalibPoints=0\r\n", 1},
        {"[Microcontroller]\r\nNumDevices=1\r\n[Device0]\r\nDeviceID=28\r\nNumCalibPoints=0\r\n", 1},
        {"[Microcontroller]\r\nNumDevices=1\r\n[Device0]\r\nDeviceID=3\r\n", 2},
        {"[Microcontroller]\r\nNumDevices=0\r\nNumMirrorPairs=1\r\n[MirrorPair0]\r\nNumCalibEntries=0\r\n",
         3},
        {"[Microcontroller]\r\nNumDevices=0\r\nNumMirrorPairs=1\r\n[MirrorPair0]\r\nMirrorPairID=5\r\n", 3},
        {"[Microcontroller]\r\nNumDevices=0\r\nNumMirrorPairs=1\r\n[MirrorPair0]\r\nMirrorPairID=1\r\n"
         "NumCalibEntries=1\r\nCalibEntry0=1 2\r\n",
         4},
    };
    const auto path = Root() / "codes.mcd";
    for (const Case& check : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << check.file;
        int code = 0;
        try {
            board->ImportCalibration(path);
        } catch (int thrown) {
            code = thrown;
        }
        EXPECT_EQ(code, check.code) << check.file;
    }
    // These files fail before anything is sent, and the board need not be initialised for it.
    EXPECT_TRUE(peer.Received().empty());

    // A value that is not one token never reaches the board's command line.
    ExpectStartUp();
    board->Initialize();
    // The clear goes out before the bad parameter is met. A failed import can therefore leave a
    // device without its old points.
    ExpectCommand(peer, "clrallcalpt 0", true);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "[Microcontroller]\r\nNumDevices=1\r\n[Device0]\r\nDeviceID=0\r\nNumCalibPoints=0\r\nAmplitude=5 "
           "saveparam\r\n";
    int code = 0;
    try {
        board->ImportCalibration(path);
    } catch (int thrown) {
        code = thrown;
    }
    // A refused device parameter throws 3, the code the table above shows for mirror pair headers,
    // so the number alone does not tell the two apart.
    EXPECT_EQ(code, 3);
    EXPECT_EQ(peer.Received().find("setdevparam"), std::string::npos);
}

} // namespace

namespace {

TEST_F(DrvMicroControllerV2Test, TheRegistryCreatesThePortAndTheBoardButNotTheirBases) {
    CDeviceOwner created = CreateDeviceByClassName(L"CDrvMicroControllerV2");
    ASSERT_TRUE(created);
    EXPECT_NE(dynamic_cast<IDrvPhotoDiode*>(created.get()), nullptr);
    EXPECT_NE(dynamic_cast<IMicroControllerWait*>(created.get()), nullptr);
    EXPECT_NE(dynamic_cast<ICalibrationExport*>(created.get()), nullptr);
    // The temporary owner lives until the end of the full expression, so the cast pointer is
    // compared before the object is deleted.
    EXPECT_NE(dynamic_cast<IDrvSerialPort*>(CreateDeviceByClassName(L"CDrvV24").get()), nullptr);
    EXPECT_FALSE(CreateDeviceByClassName(L"CDrvV24Device"));
    EXPECT_FALSE(CreateDeviceByClassName(L"CDrvV24MicroControllerBase"));

    // The automation members answer through the dispatch interface.
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(board->QueryDispatch(&dispatch), S_OK);
    const auto busy = platform::com::testing::GetProperty(dispatch, u"BusyWaitTime");
    EXPECT_EQ(busy.hr, S_OK);
    // Zero is the value SetUp gave the board, so the property reads the live object.
    EXPECT_EQ(busy.result.lVal, 0);
    const auto timeout = platform::com::testing::GetProperty(dispatch, u"Timeout");
    EXPECT_EQ(timeout.hr, S_OK);
    EXPECT_EQ(timeout.result.lVal, 5000);
    // QueryDispatch handed out a reference, which has to be given back before the fixture deletes
    // the board.
    dispatch->Release();
}

} // namespace
