#include "libs/standlib/tests/PelmoraTestSupport.h"

#include "platform/plugins/standserver/StandServerApi.h"
#include "platform/testing/PluginTestFace.h"

#include <string>

namespace {

using pelmora::testing::PelmoraTest;
using pelmora::testing::SimulatedStand;
using pelmora::testing::StandFiles;
using platform::testing::PluginTestFace;

// Six holes; the control values (physical hole numbers) run backwards against the hole ids.
constexpr const char* kTurretData = "[TurretGlobal]\r\n"
                                    "Description=Coded nosepiece\r\n"
                                    "[TurretOper]\r\n"
                                    "TableLength=6\r\n"
                                    "ColumnName=Control HoleID Lens Mag Parf LmpSet\r\n"
                                    "ControlName=Control\r\n"
                                    "Units=HoleID\r\n"
                                    "O1=1,6,506001,7,100,20\r\n"
                                    "O2=2,5,506002,9,200,30\r\n"
                                    "O3=3,4,506003,12,300,40\r\n"
                                    "O4=4,3,0,0,0,0\r\n"
                                    "O5=5,2,0,0,0,0\r\n"
                                    "O6=6,1,506006,14,600,70\r\n"
                                    "TurretID=1\r\n"
                                    "InitialControlValue=1\r\n";

// Changes only the first occurrence, and returns the text unchanged when the pattern is missing. A
// misspelt pattern therefore shows up not here but later, as a test running on the unmodified
// configuration.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class TurretTest : public PelmoraTest {
protected:
    // The turret is closed before the base class tears down the stand environment it was opened
    // in. This runs for tests that opened nothing as well, with m_turret still null.
    void TearDown() override {
        TurClo(m_turret, &m_flag);
        PelmoraTest::TearDown();
    }
    // The turret simulated, or served by the stand-in; on a settings stand when asked.
    void ConfigureTurret(const std::string& data = kTurretData, bool served = false,
                         bool settingsStand = false) {
        StandFiles files = SimulatedStand();
        // The turret entry is put in front of the existing "Focus=" line, so it lands in the same
        // section. Its last number is 1 for a served turret and 0 for a simulated one.
        files.logical =
            Replaced(files.logical,
                     "Focus=", "Turret=TurretKey COM2 " + std::string(served ? "1" : "0") + "\r\nFocus=");
        files.physical += "[Turret]\r\nTurretKey=w1 w2 X TurretServer TurretGlobal TurretOper\r\n"
                          "[TurretServer]\r\nServer=" +
                          std::string(served ? "standserver.dll" : "servers/none.so") +
                          "\r\nServerApi=servers/turret.api\r\nServerData=data/turret.dat\r\n";
        if (settingsStand)
            files.physical = Replaced(files.physical, "StandKey=Upright", "StandKey=TovaroKolmi2");
        Configure(files);
        WriteFile("data/turret.dat", data);
        WriteFile("servers/turret.api", standserver::kApiOpenClose + standserver::kTurretKeys);
    }
    // Overwrites m_turret without closing what it held, so a second call in one test is fine only
    // after an open that returned null. TearDown closes just the last handle.
    void* Open(const char* name = "Turret", int32_t mode = 0) {
        m_turret = TurOpn(name, mode, &m_flag);
        return m_turret;
    }
    // The text "(not called)" stands for a zero result from the server, which lets a test tell a
    // call that never arrived from one that did. Recorded text has to fit the 128 byte buffer.
    std::string Received(const char* key) const {
        char buffer[128] = {};
        return m_server.Call<int32_t (*)(const char*, char*, int32_t)>("StandServerReceived", key, buffer,
                                                                       int32_t(sizeof buffer))
                   ? buffer
                   : "(not called)";
    }
    // Makes the named server call fail with the given number; passing 0 takes the error away
    // again, as the hole count test relies on.
    void InjectError(const char* key, int32_t number) const {
        m_server.Call<void (*)(const char*, int32_t, int32_t)>("StandServerInjectError", key, number, 3);
    }
    void SetAnswer(const char* key, int32_t value) const {
        m_server.Call<void (*)(const char*, int32_t)>("StandServerSetAnswer", key, value);
    }
    // The preset of -99 keeps a value left by an earlier read from passing as the new answer. The
    // result tells where the value came from: 1 for the configuration, 2 for the server, -1 for a
    // refusal, so asking for source 2 can still return 1.
    int32_t Read(int32_t source, int32_t position, const char* name, int32_t& value) {
        value = -99;
        return TurGetLensPosData(m_turret, source, position, name, &value, &m_flag);
    }

    PluginTestFace m_server{"standserver.so"};
    void* m_turret = nullptr;
    int32_t m_flag = 0;
};

// "AutoTurret" is refused here because of mode 0; with mode 1 on a served turret the same name
// opens. The empty name fails even with mode 1.
TEST_F(TurretTest, OpenRefusesUnknownNamesAndAnAutomaticTurretInSimulation) {
    ConfigureTurret();
    for (const auto& [name, mode] : {std::pair{"AutoTurret", 0}, std::pair{"Turret3", 0}, std::pair{"", 1}}) {
        EXPECT_EQ(TurOpn(name, mode, &m_flag), nullptr) << name;
        EXPECT_EQ(m_flag, 1);
        EXPECT_EQ(LastErrorNumber(), 17) << name;
    }
}

TEST_F(TurretTest, HardwareTurretMustMatchItsNameAndHoleCount) {
    ConfigureTurret(kTurretData, true);
    // The data gives TurretID=1 and TableLength=6, so an id of 2 or a count of 7 is a mismatch. An
    // id of 0 and a count of -1 have error numbers of their own, and a server error such as 500 is
    // passed on unchanged.
    const struct {
        const char* key;
        int32_t answer;
        int32_t error;
        int32_t expected;
    } cases[] = {{"GetTurretID", 2, 0, 15},
                 {"GetTurretID", 0, 0, 14},
                 {"GetMaxTurretHoles", 7, 0, 35},
                 {"GetMaxTurretHoles", -1, 0, 29},
                 {"GetMaxTurretHoles", 0, 500, 500}};
    for (const auto& c : cases) {
        // Without clearing, a "Close" recorded in an earlier round would satisfy the check below.
        m_server.Call<void (*)()>("StandServerClearReceived");
        SetAnswer(c.key, c.answer);
        if (c.error)
            InjectError(c.key, c.error);
        EXPECT_EQ(Open("Turret", 1), nullptr) << c.key << " " << c.answer;
        EXPECT_EQ(LastErrorNumber(), c.expected) << c.key << " " << c.answer;
        EXPECT_NE(Received("Close"), "(not called)") << "the server is closed again";
        // Puts back the answers that match the data, 1 and 6, and removes the error, so that one
        // case cannot spoil the next. The successful open after the loop depends on this too.
        SetAnswer("GetTurretID", 1);
        SetAnswer("GetMaxTurretHoles", 6);
        InjectError(c.key, 0);
    }
    ASSERT_NE(Open("Turret", 1), nullptr) << LastErrorText();
    EXPECT_EQ(Received("Open"), "Turret id 3");
    EXPECT_EQ(TurGetUpperLimit(m_turret, &m_flag), 6);
}

TEST_F(TurretTest, HardwareWithoutAHoleCountOpens) {
    ConfigureTurret(kTurretData, true);
    // Error 28 means the server does not implement the call. It is tolerated at open, unlike the
    // 500 in the test above, which makes the open fail.
    InjectError("GetMaxTurretHoles", 28);
    ASSERT_NE(Open("AutoTurret", 1), nullptr) << LastErrorText();
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(LastErrorNumber(), 0) << "the not-implemented error is cleared";
    EXPECT_EQ(Received("Open"), "Turret id 3");
    SetAnswer("GetActiveLens", 0);
    EXPECT_EQ(TurGetPos(m_turret, &m_flag), 0) << "between holes";
    EXPECT_EQ(m_flag, 0);
    // The server answers in control values while the position is given as a hole id: control value
    // 3 is row O3, which is hole 4.
    SetAnswer("GetActiveLens", 3);
    EXPECT_EQ(TurGetPos(m_turret, &m_flag), 4);
}

TEST_F(TurretTest, PositionsMapControlValuesToHoles) {
    ConfigureTurret();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(TurGetPos(m_turret, &m_flag), 6) << "control value 1 is hole 6";
    EXPECT_EQ(TurSetPos(m_turret, 2, &m_flag), 1);
    EXPECT_EQ(TurGetPos(m_turret, &m_flag), 2);
    // The presets of -1 show that the call really wrote its result. The first value is the
    // position just moved to, 2, counted in hole ids like TurGetPos.
    int32_t change[3] = {-1, -1, -1};
    EXPECT_EQ(TurGetChg(m_turret, &change[0], &change[1], &change[2], &m_flag), 1);
    EXPECT_EQ(change[0], 2);
    EXPECT_EQ(TurSetPos(m_turret, 7, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 16);
    EXPECT_EQ(TurGetLowLimit(m_turret, &m_flag), 1);
    EXPECT_EQ(TurGetUpperLimit(m_turret, &m_flag), 6);
}

// Control value 0 has no row in the table either, yet it counts as a valid state between two
// holes, unlike the 9 in the next test.
TEST_F(TurretTest, BetweenHolesThePositionIsZeroWithoutError) {
    ConfigureTurret(Replaced(kTurretData, "InitialControlValue=1", "InitialControlValue=0"));
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(TurGetPos(m_turret, &m_flag), 0);
    EXPECT_EQ(m_flag, 0);
}

// A non-null handle does not prove a clean open: the flag is 1 and error 16 stays set, but the
// record exists and still has to be closed, which TearDown does.
TEST_F(TurretTest, OpenWithAControlValueOutsideTheTableKeepsTheRecordAndTheError) {
    ConfigureTurret(Replaced(kTurretData, "InitialControlValue=1", "InitialControlValue=9"));
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), 16);
}

TEST_F(TurretTest, RelativeMovesWrapAroundTheRing) {
    ConfigureTurret();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    // With control values as units the position equals the row number, so the wrap can be read off
    // directly: 1 - 1 gives 6, 6 + 1 gives 1, and 1 + 6 is 1 again.
    ASSERT_EQ(TurSelectUnits(m_turret, "Control", &m_flag), 1);
    EXPECT_EQ(TurSetPosRel(m_turret, -1, &m_flag), 1);
    EXPECT_EQ(TurGetPos(m_turret, &m_flag), 6) << "from the first row back to the last";
    EXPECT_EQ(TurSetPosRel(m_turret, 1, &m_flag), 1);
    EXPECT_EQ(TurGetPos(m_turret, &m_flag), 1) << "from the last row on to the first";
    EXPECT_EQ(TurSetPosRel(m_turret, 6, &m_flag), 1);
    EXPECT_EQ(TurGetPos(m_turret, &m_flag), 1) << "a full turn";
    // A step of zero is refused, and so is one longer than the six rows in either direction;
    // neither is reduced to a shorter move.
    for (const int32_t holes : {0, 7, -7}) {
        EXPECT_EQ(TurSetPosRel(m_turret, holes, &m_flag), 0) << holes;
        EXPECT_EQ(LastErrorNumber(), 17) << holes;
    }
}

TEST_F(TurretTest, UnitsSelectTheLogicalColumn) {
    ConfigureTurret();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    char text[32] = {};
    EXPECT_STREQ(TurGetUnits(m_turret, text, sizeof text, &m_flag), "HoleID");
    // "Control HoleID" has 14 characters, so with the terminating null it needs 15 bytes. A size
    // of 14 is refused with error 4 rather than cut short.
    EXPECT_EQ(TurGetAllUnits(m_turret, text, 14, &m_flag), nullptr);
    EXPECT_EQ(LastErrorNumber(), 4);
    EXPECT_STREQ(TurGetAllUnits(m_turret, text, 15, &m_flag), "Control HoleID");
    // "Units" is a key of the section but not a column, so it cannot be selected.
    EXPECT_EQ(TurSelectUnits(m_turret, "Units", &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(TurSelectUnits(m_turret, "Control", &m_flag), 1);
    EXPECT_STREQ(TurGetUnits(m_turret, text, sizeof text, &m_flag), "Control");
    // The turret has not moved; hole 6 now reads as its control value 1.
    EXPECT_EQ(TurGetPos(m_turret, &m_flag), 1);
}

TEST_F(TurretTest, HoleSettingsAreCheckedAndKeptInTheConfiguration) {
    ConfigureTurret();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    int32_t value = 0;
    // 21 is the highest value taken for "Mag"; 22 is the first one refused. Place 2 asks for the
    // server, but a simulated turret has none, so the accepted write returns 1 and is found again
    // through source 1.
    EXPECT_EQ(TurSetLensPosData(m_turret, 2, 1, "Mag", 22, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(TurSetLensPosData(m_turret, 2, 1, "Mag", 21, &m_flag), 1) << "no server: the configuration";
    EXPECT_EQ(Read(1, 1, "Mag", value), 1);
    EXPECT_EQ(value, 21);
    EXPECT_EQ(Read(2, 6, "Parf", value), 1);
    EXPECT_EQ(value, 100) << "hole 6 is control value 1";

    // Bad values, places, positions and names share error 17, while "Step" gets 23. "LmpSet" is
    // refused for both places although the data has that column, because this stand is not a
    // settings stand.
    const struct {
        int32_t place;
        int32_t position;
        const char* name;
        int32_t value;
        int32_t error;
    } refused[] = {{1, 1, "Phase", 5, 17},  {1, 1, "Parf", 10000000, 17}, {3, 1, "Mag", 1, 17},
                   {1, 9, "Mag", 1, 17},    {1, 1, "Colour", 1, 17},      {1, 1, "LmpSet", 5, 17},
                   {2, 1, "LmpSet", 5, 17}, {1, 1, "Step", 1, 23}};
    for (const auto& c : refused) {
        EXPECT_EQ(TurSetLensPosData(m_turret, c.place, c.position, c.name, c.value, &m_flag), -1) << c.name;
        EXPECT_EQ(LastErrorNumber(), c.error) << c.name;
    }
    for (const int32_t source : {1, 2}) {
        EXPECT_EQ(Read(source, 1, "LmpSet", value), -1) << "no settings stand";
        EXPECT_EQ(LastErrorNumber(), 17);
    }
}

TEST_F(TurretTest, SettingsStandsKeepTheLampSettingPerHole) {
    ConfigureTurret(kTurretData, false, true);
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    int32_t value = 0;
    // Hole 5 is row O2, whose configured lamp setting is 30, so reading 55 proves that the write
    // was kept.
    EXPECT_EQ(TurSetLensPosData(m_turret, 1, 5, "LmpSet", 55, &m_flag), 1);
    EXPECT_EQ(Read(1, 5, "LmpSet", value), 1);
    EXPECT_EQ(value, 55);
}

TEST_F(TurretTest, HardwareSettingsGoToTheServer) {
    ConfigureTurret(kTurretData, true, true);
    ASSERT_NE(Open("Turret", 1), nullptr) << LastErrorText();
    int32_t value = 0;
    // Result 2 says the server took the value. Hole 6 is control value 1.
    EXPECT_EQ(TurSetLensPosData(m_turret, 2, 6, "Parf", 4321, &m_flag), 2);
    // After the two leading numbers come nine words: -2 in the first selects the fourth, which
    // carries 4321, and -1 marks the words left alone.
    EXPECT_EQ(Received("SetObjSettings"), "1 1 -2 -1 -1 4321 -1 -1 -1 -1 -1 id 3")
        << "a settings stand changes only the named word, its selector in the first";
    // "FocLow" has no column in the data, so only the server can hold it. Reading "Parf"
    // afterwards shows that this second write left 4321 in place.
    EXPECT_EQ(TurSetLensPosData(m_turret, 2, 6, "FocLow", 777, &m_flag), 2);
    EXPECT_EQ(Read(2, 6, "Parf", value), 2);
    EXPECT_EQ(value, 4321);
    EXPECT_EQ(Read(2, 6, "FocLow", value), 2);
    EXPECT_EQ(value, 777);
    EXPECT_EQ(Read(2, 6, "Lens", value), 1) << "the lens is only configured";
    EXPECT_EQ(value, 506001);

    // With reading not implemented, the value falls back to the configured 100 and not to 4321: a
    // write that went to the server does not change the configuration.
    InjectError("GetObjSettings", 28);
    EXPECT_EQ(Read(2, 6, "Parf", value), 1);
    EXPECT_EQ(value, 100) << "the configuration's value";
    EXPECT_EQ(m_flag, 0);
    // When writing is not implemented the value goes into the configuration instead, and the
    // result drops from 2 to 1.
    InjectError("SetObjSettings", 28);
    EXPECT_EQ(TurSetLensPosData(m_turret, 2, 6, "Parf", 150, &m_flag), 1);
    EXPECT_EQ(Read(1, 6, "Parf", value), 1);
    EXPECT_EQ(value, 150);
    // Only "not implemented" leads to the configuration; another server error makes the read fail.
    InjectError("GetObjSettings", 500);
    EXPECT_EQ(Read(2, 6, "Parf", value), -1);
}

TEST_F(TurretTest, OtherStandsWriteTheWholeRecordTheyRead) {
    ConfigureTurret(kTurretData, true);
    ASSERT_NE(Open("Turret", 1), nullptr) << LastErrorText();
    EXPECT_EQ(TurSetLensPosData(m_turret, 2, 6, "Mag", 9, &m_flag), 2);
    EXPECT_EQ(TurSetLensPosData(m_turret, 2, 6, "Phase", 3, &m_flag), 2);
    // The second write names only "Phase", yet the 9 from the first is sent again. The record is
    // read from the server, one word is changed and the whole is written back, so losing the read
    // step would wipe the other settings.
    EXPECT_EQ(Received("SetObjSettings"), "1 1 9 3 0 0 0 0 0 0 0 id 3");
}

TEST_F(TurretTest, LensByNameMovesToItsHole) {
    ConfigureTurret();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    // Lens 506003 stands in row O3, so the turret goes to hole 4.
    EXPECT_EQ(TurSetLens(m_turret, "506003", &m_flag), 1);
    EXPECT_EQ(TurGetPos(m_turret, &m_flag), 4);
    char lens[64] = {};
    EXPECT_STREQ(TurGetLens(m_turret, lens, &m_flag), "506003");
    // An unknown lens is reported by the result 0 alone: the flag stays 0 and the turret stays
    // where it is.
    EXPECT_EQ(TurSetLens(m_turret, "999999", &m_flag), 0);
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(TurGetPos(m_turret, &m_flag), 4);
}

TEST_F(TurretTest, ModesAreCheckedAndKept) {
    ConfigureTurret();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(TurGetOperMode(m_turret, &m_flag), 1);
    EXPECT_EQ(TurSetOperMode(m_turret, 2, &m_flag), 1);
    EXPECT_EQ(TurGetOperMode(m_turret, &m_flag), 2);
    // A refused mode gives 0 here but -1 from TurSetImmDryMode, so callers cannot test both
    // setters the same way.
    EXPECT_EQ(TurSetOperMode(m_turret, 3, &m_flag), 0);
    EXPECT_EQ(TurGetImmDryMode(m_turret, &m_flag), 1);
    EXPECT_EQ(TurSetImmDryMode(m_turret, 0, &m_flag), 1);
    EXPECT_EQ(TurGetImmDryMode(m_turret, &m_flag), 0);
    EXPECT_EQ(TurSetImmDryMode(m_turret, 2, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 17);
    int32_t state[4] = {};
    TurGetState(m_turret, state, &m_flag);
    EXPECT_EQ(state[0], 1);
    EXPECT_EQ(state[2], 1);
}

TEST_F(TurretTest, OpenParametersChooseBetweenTheTwoTurrets) {
    // The last number of an entry decides. A lone turret passes its number on as the mode, 2 in
    // the second row. With two entries a non-zero number selects that turret with mode 1, even if
    // it is 3; both non-zero give "AutoTurret", both zero give "Turret" with mode 0.
    const struct {
        const char* turrets;
        int32_t result;
        const char* name;
        int32_t mode;
    } cases[] = {{"", 0, "", 0},
                 {"Turret2=T2 COM1 2\r\n", 1, "Turret2", 2},
                 {"Turret=T1 COM1 1\r\nTurret2=T2 COM1 1\r\n", 1, "AutoTurret", 1},
                 {"Turret=T1 COM1 0\r\nTurret2=T2 COM1 3\r\n", 1, "Turret2", 1},
                 {"Turret=T1 COM1 2\r\nTurret2=T2 COM1 0\r\n", 1, "Turret", 1},
                 {"Turret=T1 COM1 0\r\nTurret2=T2 COM1 0\r\n", 1, "Turret", 0}};
    for (const auto& c : cases) {
        StandFiles files = SimulatedStand();
        files.logical = Replaced(files.logical, "Focus=", std::string(c.turrets) + "Focus=");
        Configure(files);
        // The presets "x" and -1 show that name and mode are written even when no turret is
        // configured and the result is 0.
        char name[50] = "x";
        int32_t mode = -1;
        EXPECT_EQ(TurGetOpnParams(name, sizeof name, &mode), c.result) << c.turrets;
        EXPECT_STREQ(name, c.name) << c.turrets;
        EXPECT_EQ(mode, c.mode) << c.turrets;
    }
}

TEST_F(TurretTest, StandOpensTheTurretAndMultipliesItsObjectivesMagnification) {
    // Called for the turret data and api files it writes; the stand files are then replaced by the
    // ones built below, which refer to those same two paths.
    ConfigureTurret();
    StandFiles files = SimulatedStand();
    files.logical =
        Replaced(files.logical, "Focus=", "Turret=TurretKey COM2 0\r\nLens=LenKey COM1 0\r\nFocus=");
    files.logical = Replaced(files.logical, "Eyepiece=Eyes Focus Null", "Eyepiece=Eyes Lens Turret");
    files.physical += "[Turret]\r\nTurretKey=w1 w2 X TurretServer TurretGlobal TurretOper\r\n"
                      "[TurretServer]\r\nServer=servers/none.so\r\nServerApi=servers/turret.api\r\n"
                      "ServerData=data/turret.dat\r\n"
                      "[Lens]\r\nLenKey=w1 w2 X LensServer LensGlobal LensOper\r\n"
                      "[LensServer]\r\nServerData=data/lens.dat\r\n";
    Configure(files);
    // Only lens 506001, the one in hole 6, has a row here. Any other hole therefore has no
    // magnification to find.
    WriteFile("data/lens.dat", "[LensOper]\r\n"
                               "ColumnName=OrderName Magnification\r\n"
                               "ColumnFactor=1 1\r\n"
                               "506001=506001 63\r\n");
    int32_t flag = 1;
    void* stand = PelmoraOpn(&flag);
    ASSERT_NE(stand, nullptr) << LastErrorText();
    // This handle belongs to the stand, so it is kept out of m_turret, which TearDown closes by
    // itself.
    void* turret = PelmoraGetComponentHandle(stand, "Turret", &flag);
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(TurGetPos(turret, &flag), 6);
    EXPECT_DOUBLE_EQ(PelmoraGetMagn(stand, "Eyes", &flag), 63.0);
    EXPECT_EQ(flag, 0);
    // The magnification follows a move at once: hole 5's objective is not in the lens data.
    TurSetPos(turret, 5, &flag);
    EXPECT_DOUBLE_EQ(PelmoraGetMagn(stand, "Eyes", &flag), -1.0);
    // Relative moves count table rows, not hole ids: from hole 5, control value 2, one step back
    // leads to hole 6.
    TurSetPosRel(turret, -1, &flag);
    EXPECT_DOUBLE_EQ(PelmoraGetMagn(stand, "Eyes", &flag), 63.0) << "one hole back: control value 1, hole 6";
    void* reopened = PelmoraReopnComponent(stand, "Turret", &flag);
    ASSERT_NE(reopened, nullptr) << LastErrorText();
    // The stand must hand out the reopened turret from now on, so the test goes on with the
    // returned handle.
    EXPECT_EQ(PelmoraGetComponentHandle(stand, "Turret", &flag), reopened);
    EXPECT_EQ(TurGetPos(reopened, &flag), 6)
        << "the process's only turret opens from the configuration again";
    PelmoraClo(stand, &flag);
}

} // namespace
