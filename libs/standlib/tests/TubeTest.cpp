#include "libs/standlib/TubeRecord.h"
#include "libs/standlib/tests/PelmoraTestSupport.h"

#include "platform/plugins/standserver/StandServerApi.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/PluginTestFace.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using pelmora::testing::PelmoraTest;
using platform::testing::PluginTestFace;

// The extra lines go under the section they belong to. Both arguments must bring their own line
// breaks, since the header of the next section follows directly after the global lines.
std::string TubeData(const std::string& description, const std::string& global = "",
                     const std::string& operational = "") {
    return "[TubeGlobal]\r\nDescription=" + description + "\r\n" + global + "[TubeOper]\r\n" + operational;
}

// Changes the first occurrence only. The searched text must be present: otherwise find gives npos,
// and replace throws out_of_range.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// Belongs among the global lines of TubeData; without it the tube refuses zoom, prisms and ports.
constexpr const char* kAutoFuncs = "AutoFuncs=1\r\n";

// Tests often open one tube after another without closing the first, so the handles are collected
// instead of held in a single member.
class TubeTest : public PelmoraTest {
protected:
    void TearDown() override {
        for (void* tube : m_tubes)
            TubClo(tube, &m_flag);
        PelmoraTest::TearDown();
    }
    // The tube of that data, opened in the mode; the stand is named as given.
    void* Open(const std::string& data, int32_t mode = 0, const std::string& stand = "Upright",
               const std::string& server = "servers/none.so") {
        // Comes first because it writes the configuration afresh with the stand Upright. The
        // replacement below therefore finds its text each time, and a tube opened later is back on
        // the normal stand.
        ConfigureComponent("Tube", "tube.dat", data, server);
        if (stand != "Upright")
            WriteFile("mic/psi.ini",
                      Replaced(FileBytes((Root() / "mic/psi.ini").string()), "Upright", stand));
        // The same keys are offered to every tube; which of them are bound depends on the tube's
        // type, as the zoom tube with its unused sensor key shows.
        WriteFile("servers/Tube.api",
                  standserver::kApiOpenClose + standserver::kTubeKeys + standserver::kMotorisedTubeKeys);
        return Reopen(mode);
    }
    // Opens against the files as they stand, so a test can rewrite the data file first and keep
    // the tubes opened before. A failed open answers null and is not recorded for closing.
    void* Reopen(int32_t mode = 0) {
        void* tube = TubOpn("Tube", mode, &m_flag);
        if (tube)
            m_tubes.push_back(tube);
        return tube;
    }
    // Reads the stored file and not the state behind a handle. An absent key and an empty value
    // both come out as an empty text.
    std::string Entry(const char* key) const {
        char text[261] = {};
        GetNamedString("TubeOper", key, text, sizeof text, (Root() / "data/tube.dat").string().c_str());
        return text;
    }
    // Joins count and names into one text to compare, for example "2 A,C,". The call needs a
    // statement of its own because it has to fill the names before they are appended.
    std::string ExitList(void* tube) {
        char names[261] = {};
        const int32_t count = TubGetAllExits(tube, names, sizeof names, &m_flag);
        return std::to_string(count) + " " + names;
    }

    std::vector<void*> m_tubes;
    int32_t m_flag = 0;
};

TEST(TubeTypeTest, DescriptionNamesTheTubeType) {
    // The type may stand anywhere in the description, as in Tube Quellin25V. Mirell decides the
    // type even when alone, while Kolmi2 leaves it at Quellinmotorized; a text that names no tube
    // gives an empty type.
    const struct {
        const char* description;
        const char* type;
    } cases[] = {
        {"Quellin25PE tube", "Quellin25PE"},
        {"Tube Quellin25V", "Quellin25V"},
        {"Quellinmotorized with Mirell", "QuellinmotorizedMirell"},
        {"Mirell", "QuellinmotorizedMirell"},
        {"Quellinmotorized Kolmi2", "Quellinmotorized"},
        {"Tavrin28 zoom", "Tavrin28"},
        {"TovaroDorvis", "TovaroDorvis"},
        {"binocular", "binocular"},
        {"Pendra B 22", "Pendra B 22"},
        {"Pendra 3T 22 tube", "Pendra 3T 22"},
        {"Plain tube", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pelmora::tube::TubeTypeOf(c.description, false), c.type) << c.description;
        // With the second argument true a recognised type becomes trinocular, but an unrecognised
        // description stays empty, so a stereo stand does not turn just any text into a tube.
        EXPECT_EQ(pelmora::tube::TubeTypeOf(c.description, true), *c.type ? "trinocular" : "")
            << c.description;
    }
}

// The open depends on the type taken from the description: when none is found it answers null with
// error 29, although the rest of the data is in order.
TEST_F(TubeTest, DescriptionWithoutTubeFailsTheOpen) {
    EXPECT_EQ(Open(TubeData("Plain tube")), nullptr);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), 29);
}

TEST_F(TubeTest, StereoStandsMakeEveryTubeTrinocularWithTheirOwnChangerFactor) {
    // Both tubes use this same text, so the differing answers for position 3, factor 1.5 on the
    // stereo stand and 1.0 on the upright one, can only come from the stand's name.
    const std::string data = TubeData("Quellinmotorized", kAutoFuncs, "ManMagFactorPos=3\r\n");
    void* stereo = Open(data, 0, "Umbrel-SERIES-10");
    ASSERT_NE(stereo, nullptr) << LastErrorText();
    EXPECT_DOUBLE_EQ(TubGetMagFactor(stereo, &m_flag), 1.5);
    // A trinocular tube has no prisms: no answer, and no error either.
    EXPECT_EQ(TubSetPrismPos(stereo, 1, 2, &m_flag), 0);
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(TubSetMagFactor(stereo, 3, &m_flag), 3);

    // Rewrites the configuration for the normal stand while the stereo tube stays open.
    void* upright = Open(data);
    ASSERT_NE(upright, nullptr) << LastErrorText();
    EXPECT_DOUBLE_EQ(TubGetMagFactor(upright, &m_flag), 1.0);
    // On the upright stand the same description keeps its own type, which has prisms, so the
    // position is accepted.
    EXPECT_EQ(TubSetPrismPos(upright, 1, 2, &m_flag), 2);
}

TEST_F(TubeTest, ChangerFactorPositionsAreWrittenAndLookedUp) {
    void* tube = Open(TubeData("binocular"));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    // Positions outside 0 to 10 answer -1 but leave the flag at 0, so only the result shows the
    // refusal. Nothing is written for them.
    EXPECT_EQ(TubSetMagFactor(tube, 11, &m_flag), -1);
    EXPECT_EQ(TubSetMagFactor(tube, -1, &m_flag), -1);
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(Entry("ManMagFactorPos"), "");

    // Positions 0, 3 and 10 are inside the range but have no factor on this stand: the setter
    // answers 0 and the factor is the neutral 1.0. They are still written to the file, so a result
    // of 0 does not mean that nothing was stored.
    const struct {
        int32_t position;
        int32_t result;
        double factor;
    } cases[] = {{1, 1, 2.5}, {2, 2, 3.2}, {3, 0, 1.0}, {10, 0, 1.0}, {0, 0, 1.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TubSetMagFactor(tube, c.position, &m_flag), c.result) << c.position;
        EXPECT_EQ(m_flag, 0);
        EXPECT_EQ(Entry("ManMagFactorPos"), std::to_string(c.position));
        EXPECT_DOUBLE_EQ(TubGetMagFactor(tube, &m_flag), c.factor) << c.position;
    }
}

// In a record the name comes first and the magnification fifth, so Eyes has 1.0 and Camera 1.25.
// The later fields are empty here.
constexpr const char* kCameraExit = "ExitNo=2\r\n"
                                    "Exit1=Eyes,VisualExit,NoTop,NoAdapter,1.0,,\r\n"
                                    "Exit2=Camera,VisualExit,NoTop,NoAdapter,1.25,,\r\n";

TEST_F(TubeTest, OpticalPathGivesTheExitsMagnificationTimesTheZoom) {
    void* tube =
        Open(TubeData("binocular", "", std::string(kCameraExit) + "OpticalPath=StandardEntry,Camera\r\n"));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    EXPECT_DOUBLE_EQ(TubGetMag(tube, &m_flag), 1.25);
    char entry[32] = {}, exit[32] = {};
    EXPECT_EQ(TubGetOpticalPath(tube, entry, sizeof entry, exit, sizeof exit, &m_flag), 1);
    EXPECT_STREQ(entry, "StandardEntry");
    EXPECT_STREQ(exit, "Camera");

    // The path is written with a blank instead of a comma this time, and both forms are read.
    void* zoom = Open(TubeData("TovaroDorvis", kAutoFuncs,
                               std::string(kCameraExit) + "OpticalPath=StandardEntry Camera\r\n"));
    ASSERT_NE(zoom, nullptr) << LastErrorText();
    // The zoom is given in hundredths: 200 doubles the exit's 1.25 to the 2.5 expected below.
    EXPECT_EQ(TubSetZoomPos(zoom, 200, &m_flag), 200);
    EXPECT_DOUBLE_EQ(TubGetMag(zoom, &m_flag), 2.5);
}

// Position 1 of the changer has the factor 2.5 and both exits carry 2.0, so the products show
// which of the two factors an exit takes into account.
TEST_F(TubeTest, PhotoExitsAndTheMirellBackExitScaleTheMagnification) {
    const std::string exits = "ExitNo=2\r\n"
                              "Exit1=Photo,MountExit,PhotoTVModule,NoAdapter,2.0\r\n"
                              "Exit2=QUELLIN_BACK_EXIT,MountExit,NoTop,NoAdapter,2.0\r\n";
    void* photo =
        Open(TubeData("Mirell", "", exits + "ManMagFactorPos=1\r\nOpticalPath=StandardEntry,Photo\r\n"));
    ASSERT_NE(photo, nullptr) << LastErrorText();
    EXPECT_DOUBLE_EQ(TubGetMag(photo, &m_flag), 5.0) << "changer factor 2.5 times the exit's 2.0";
    // The 0 means that the path is not stored; it applies to this handle at once. At the back exit
    // the answer is the changer's 2.5 alone, and the record's 2.0 does not enter.
    EXPECT_EQ(TubSetOpticalPath(photo, "StandardEntry", "QUELLIN_BACK_EXIT", 0, &m_flag), 1);
    EXPECT_DOUBLE_EQ(TubGetMag(photo, &m_flag), 2.5);
}

// A path to an unknown exit must not keep the tube from opening. The open leaves neither flag nor
// error, and the problem is reported by the first call that asks for the path.
TEST_F(TubeTest, PathToAnExitWithoutRecordOpensUndefined) {
    void* tube =
        Open(TubeData("binocular", "", std::string(kCameraExit) + "OpticalPath=StandardEntry,Side\r\n"));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(LastErrorNumber(), 0);
    char entry[32] = {}, exit[32] = {};
    // Even this failing call fills both buffers: the entry is known, and the exit's name is
    // replaced by Undefined.
    EXPECT_EQ(TubGetOpticalPath(tube, entry, sizeof entry, exit, sizeof exit, &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), 2);
    EXPECT_STREQ(entry, "StandardEntry");
    EXPECT_STREQ(exit, "Undefined");
    EXPECT_DOUBLE_EQ(TubGetMag(tube, &m_flag), -1.0);
}

TEST_F(TubeTest, SettingThePathChecksEntryAndExitAndStoresOnRequest) {
    void* tube = Open(TubeData("binocular", "", kCameraExit));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    // The refused calls ask for storing, so the empty entry below shows that the names are checked
    // before the file is written.
    EXPECT_EQ(TubSetOpticalPath(tube, "SideEntry", "Camera", 1, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 2);
    EXPECT_EQ(TubSetOpticalPath(tube, "StandardEntry", "Nowhere", 1, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 2);
    EXPECT_EQ(Entry("OpticalPath"), "");
    // Without the request to store, the path changes for this handle only and the file keeps no
    // entry.
    EXPECT_EQ(TubSetOpticalPath(tube, "StandardEntry", "Camera", 0, &m_flag), 1);
    EXPECT_EQ(Entry("OpticalPath"), "");
    // The stored form joins entry and exit with a comma, the form the open reads back.
    EXPECT_EQ(TubSetOpticalPath(tube, "StandardEntry", "Eyes", 1, &m_flag), 1);
    EXPECT_EQ(Entry("OpticalPath"), "StandardEntry,Eyes");
    EXPECT_DOUBLE_EQ(TubGetMag(tube, &m_flag), 1.0);
}

TEST_F(TubeTest, BeamSplitterPositionsAreCheckedAndStayPutInSimulation) {
    void* tube = Open(TubeData("TovaroDorvis", kAutoFuncs));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    // Just above and just below the accepted range; the refusal gives 0 together with error 17.
    for (int32_t position : {5, -1}) {
        EXPECT_EQ(TubSetBeamSplitterPos(tube, position, &m_flag), 0);
        EXPECT_EQ(LastErrorNumber(), 17);
    }
    // A valid position also answers 0 here, because nothing moves in simulation. Only the flag
    // tells this from a refusal.
    EXPECT_EQ(TubSetBeamSplitterPos(tube, 3, &m_flag), 0) << "the unchanged simulated position";
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(TubGetBeamSplitterPos(tube, &m_flag), 0);
}

TEST_F(TubeTest, PrismPositionsFollowTheTubeType) {
    // Each type has its own range: prism 1 goes up to 2 on Tavrin28 and up to 4 on
    // Quellinmotorized, and neither has a prism 2. The binocular row expects 0 without an error
    // and must stay last, since the checks after the loop use the tube opened last.
    const struct {
        const char* description;
        int32_t prism;
        int32_t position;
        int32_t result;
        int32_t error;
    } cases[] = {
        {"Tavrin28", 1, 3, 0, 17},         {"Tavrin28", 1, 2, 2, 0},
        {"Tavrin28", 2, 1, 0, 17},         {"Quellinmotorized", 1, 4, 4, 0},
        {"Quellinmotorized", 1, 5, 0, 17}, {"Quellinmotorized", 2, 1, 0, 17},
        {"TovaroDorvis", 2, 2, 2, 0},      {"TovaroDorvis", 3, 1, 0, 17},
        {"binocular", 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        void* tube = Open(TubeData(c.description, kAutoFuncs));
        ASSERT_NE(tube, nullptr) << LastErrorText();
        EXPECT_EQ(TubSetPrismPos(tube, c.prism, c.position, &m_flag), c.result)
            << c.description << " " << c.position;
        EXPECT_EQ(m_flag, c.error ? 1 : 0);
        EXPECT_EQ(LastErrorNumber(), c.error);
        // A result of 0 means that nothing was set, so there is no position to read back.
        if (c.result) {
            EXPECT_EQ(TubGetPrismPos(tube, c.prism, &m_flag), c.position);
        }
    }
    // A tube without prisms answers 0 for its position, without an error.
    EXPECT_EQ(TubGetPrismPos(m_tubes.back(), 1, &m_flag), 0);
    EXPECT_EQ(m_flag, 0);
}

TEST_F(TubeTest, WithoutAutomaticFunctionsZoomAndPrismsAreRefused) {
    void* zoomTube = Open(TubeData("TovaroDorvis", kAutoFuncs));
    ASSERT_NE(zoomTube, nullptr) << LastErrorText();
    // Leaves the zoom at 150, a value other than 100, so that a later reset can be seen through
    // this handle.
    EXPECT_EQ(TubSetZoomPos(zoomTube, 150, &m_flag), 150);

    // Only the data file is replaced, and the first tube stays open. The second one reads the same
    // type without the automatic functions.
    WriteFile("data/tube.dat", TubeData("TovaroDorvis"));
    void* plain = Reopen();
    ASSERT_NE(plain, nullptr) << LastErrorText();
    EXPECT_EQ(TubExistsAutoFuncs(plain, &m_flag), 0);
    // The calls take different arguments, so lambdas without captures, which convert to plain
    // function pointers, bring them to one signature.
    const struct {
        const char* what;
        int32_t (*call)(void*, int32_t*);
    } refused[] = {
        {"get zoom", TubGetZoomPos},
        {"set zoom", [](void* t, int32_t* f) { return TubSetZoomPos(t, 120, f); }},
        {"start zoom", [](void* t, int32_t* f) { return TubStartZoom(t, 1, f); }},
        {"stop zoom", TubStopZoom},
        {"get prism", [](void* t, int32_t* f) { return TubGetPrismPos(t, 1, f); }},
        {"set prism", [](void* t, int32_t* f) { return TubSetPrismPos(t, 1, 1, f); }},
        {"port", [](void* t, int32_t* f) { return TubIsValidPortNo(t, 1, 1, f); }},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(c.call(plain, &m_flag), 0) << c.what;
        EXPECT_EQ(LastErrorNumber(), 28) << c.what;
    }
    EXPECT_EQ(TubGetZoomPos(zoomTube, &m_flag), 100) << "the refusals reset the shared zoom";
}

TEST_F(TubeTest, MotorisedPortsTwoAndFourDependOnTheStand) {
    // Port 4 needs Kolmi2 in the description of a Quellinmotorized tube, while port 2 is valid
    // with and without it. Tavrin28 ends at port 2. A port that does not exist is a plain 0
    // without the flag.
    const struct {
        const char* description;
        int32_t port;
        int32_t valid;
    } cases[] = {
        {"Quellinmotorized", 1, 1},        {"Quellinmotorized", 2, 1}, {"Quellinmotorized", 3, 1},
        {"Quellinmotorized", 4, 0},        {"Quellinmotorized", 5, 0}, {"Quellinmotorized Kolmi2", 2, 1},
        {"Quellinmotorized Kolmi2", 4, 1}, {"Tavrin28", 2, 1},         {"Tavrin28", 3, 0},
    };
    for (const auto& c : cases) {
        void* tube = Open(TubeData(c.description, kAutoFuncs));
        ASSERT_NE(tube, nullptr) << LastErrorText();
        EXPECT_EQ(TubIsValidPortNo(tube, 1, c.port, &m_flag), c.valid) << c.description << " port " << c.port;
        EXPECT_EQ(m_flag, 0);
    }
    // The port stays 1 and the argument before it changes to 2 and 3. Both give 0, and the refusal
    // of 3 leaves error 17, unlike an invalid port.
    EXPECT_EQ(TubIsValidPortNo(m_tubes.back(), 2, 1, &m_flag), 0);
    EXPECT_EQ(TubIsValidPortNo(m_tubes.back(), 3, 1, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 17);
}

class ServedTubeTest : public TubeTest {
protected:
    // Mode 1 and a server library take the place of the simulated defaults. The configuration
    // names standserver.dll and m_server names standserver.so; Received shows that both reach the
    // same server.
    void* OpenServed(const std::string& description) {
        return Open(TubeData(description, kAutoFuncs), 1, "Upright", "standserver.dll");
    }
    // The server answers whether the key was called at all, which keeps a call without arguments
    // apart from no call.
    std::string Received(const char* key) const {
        char buffer[128] = {};
        const bool called = m_server.Call<int32_t (*)(const char*, char*, int32_t)>(
            "StandServerReceived", key, buffer, int32_t(sizeof buffer));
        return called ? buffer : "(not called)";
    }
    void SetText(const char* key, const char* text) const {
        m_server.Call<void (*)(const char*, const char*)>("StandServerSetText", key, text);
    }
    // The error class is fixed at 2, as the tests here vary only the key and the number.
    void InjectError(const char* key, int32_t number) const {
        m_server.Call<void (*)(const char*, int32_t, int32_t)>("StandServerInjectError", key, number, 2);
    }

    PluginTestFace m_server{"standserver.so"};
};

TEST_F(ServedTubeTest, KolmiServersDescriptionDecidesPortsTwoAndFour) {
    void* tube = OpenServed("Quellinmotorized Kolmi2");
    ASSERT_NE(tube, nullptr) << LastErrorText();
    // The server gets the component's name, and the interface adds the component id, 6 for a tube.
    EXPECT_EQ(Received("Open"), "Tube id 6");
    for (int32_t port : {2, 4})
        EXPECT_EQ(TubIsValidPortNo(tube, 1, port, &m_flag), 0) << port;
    // The tube is already open when the text changes, and the answers change with it. The
    // description is therefore asked from the server for the port check and not remembered from
    // the open.
    SetText("GetTubDescription", "Kolmi2 tube /3");
    for (int32_t port : {2, 4})
        EXPECT_EQ(TubIsValidPortNo(tube, 1, port, &m_flag), 1) << port;
    // When the server's description cannot be read, the answer is 0 as for an invalid port, but
    // the flag is set.
    InjectError("GetTubDescription", 801);
    EXPECT_EQ(TubIsValidPortNo(tube, 1, 2, &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
}

TEST_F(ServedTubeTest, MotorisedTubeMovesThroughItsServer) {
    void* tube = OpenServed("Quellinmotorized");
    ASSERT_NE(tube, nullptr) << LastErrorText();
    EXPECT_EQ(TubSetPrismPos(tube, 1, 3, &m_flag), 3);
    EXPECT_EQ(Received("SetPosPrism1"), "3 id 6");
    EXPECT_EQ(TubGetPrismPos(tube, 1, &m_flag), 3);
    EXPECT_EQ(TubSetSensorMode(tube, 1, &m_flag), 1);
    EXPECT_EQ(Received("SetTubSensor"), "1 id 6");
    EXPECT_EQ(TubGetSensorMode(tube, &m_flag), 1);
    char text[64] = {};
    // The tube's own description comes first, then a blank and the server's text: 16, 1 and 10
    // characters.
    EXPECT_STREQ(TubGetDescription(tube, text, sizeof text, &m_flag), "Quellinmotorized Motor tube");
    // 17 bytes hold Quellinmotorized with its terminator and no more, and the call answers null
    // instead of a shortened text.
    EXPECT_EQ(TubGetDescription(tube, text, 17, &m_flag), nullptr) << "no room for the server's part";
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_STREQ(TubGetVersion(tube, text, sizeof text, &m_flag), "1.20");
    // A motorised tube has neither zoom nor beam splitter.
    EXPECT_EQ(TubGetZoomPos(tube, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 28);
    // The refusal comes from the tube type, before the server is asked.
    EXPECT_EQ(Received("GetZoomPos"), "(not called)");
}

TEST_F(ServedTubeTest, ZoomTubeTakesZoomAndBeamSplitterFromItsServer) {
    void* tube = OpenServed("TovaroDorvis");
    ASSERT_NE(tube, nullptr) << LastErrorText();
    EXPECT_EQ(TubSetZoomPos(tube, 250, &m_flag), 250);
    EXPECT_EQ(Received("SetZoomPos"), "250 id 6");
    EXPECT_EQ(TubGetZoomPos(tube, &m_flag), 250);
    EXPECT_EQ(TubSetBeamSplitterPos(tube, 3, &m_flag), 3);
    EXPECT_EQ(TubGetBeamSplitterPos(tube, &m_flag), 3);
    EXPECT_EQ(TubStartZoom(tube, 1, &m_flag), 1);
    // The 1 is part of the key and not an argument, so the server receives just the id.
    EXPECT_EQ(Received("StartZoom1"), "id 6");
    // Any other outcome than a start is shown by the 0 alone; the flag stays clear.
    EXPECT_EQ(TubStartZoom(tube, 2, &m_flag), 0);
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(TubSetPrismPos(tube, 2, 2, &m_flag), 2) << "the prism's number";
    EXPECT_EQ(Received("SetPosPrism2"), "2 id 6");
    // The motorised tube's keys stay unbound on a zoom tube.
    EXPECT_EQ(TubSetSensorMode(tube, 1, &m_flag), 0);
    // The 0 above comes from the library itself and not from the server.
    EXPECT_EQ(Received("SetTubSensor"), "(not called)");
}

// ---- exits, adapters and chips -------------------------------------------------------------------------

TEST_F(TubeTest, FamiliesHoldTenRecordsAndRefuseNamesInsideOthers) {
    void* tube = Open(TubeData("binocular"));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    EXPECT_EQ(ExitList(tube), "0 ");
    EXPECT_EQ(TubCreateNewExit(tube, "Camera", &m_flag), 1);
    // Refused because Cam is contained in the existing Camera, even though the names differ.
    EXPECT_EQ(TubCreateNewExit(tube, "Cam", &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 31);
    EXPECT_EQ(TubCreateNewChip(tube, "Cam", &m_flag), 1) << "each family has its own names";
    // The check works in one direction: a new name that contains an existing one, here Cam, is
    // accepted.
    EXPECT_EQ(TubCreateNewChip(tube, "Camera2", &m_flag), 1);

    // Camera is the first record, so X2 to X10 fill the family to ten. The loop has to stop the
    // test on a failure, as the eleventh is refused for its number only when ten exist.
    for (int i = 2; i <= 10; ++i)
        ASSERT_EQ(TubCreateNewExit(tube, ("X" + std::to_string(i)).c_str(), &m_flag), 1) << i;
    EXPECT_EQ(TubCreateNewExit(tube, "Eleventh", &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 30);
    // The refused record changes neither the count nor the entries.
    EXPECT_EQ(Entry("ExitNo"), "10");
    EXPECT_EQ(Entry("Exit11"), "");
}

TEST_F(TubeTest, ListingNeedsRoomForEveryNameAndComma) {
    void* tube = Open(TubeData("binocular"));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    TubCreateNewConstAdapter(tube, "A", &m_flag);
    TubCreateNewConstAdapter(tube, "B", &m_flag);
    char names[8] = {};
    EXPECT_EQ(TubGetAllConstAdapters(tube, names, sizeof names, &m_flag), 2);
    EXPECT_STREQ(names, "A,B,");
    // "A,B," has four characters, so 4 bytes leave no room for the terminator and the call fails,
    // while 5 are just enough.
    EXPECT_EQ(TubGetAllConstAdapters(tube, names, 4, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 4);
    EXPECT_EQ(TubGetAllConstAdapters(tube, names, 5, &m_flag), 2);
}

TEST_F(TubeTest, DeletingMovesTheLaterEntriesUp) {
    // The records have different numbers of fields, which shows that a shortened record is read
    // and is moved as it stands.
    void* tube = Open(
        TubeData("binocular", "",
                 "ExitNo=3\r\nExit1=A,VisualExit\r\nExit2=B,MountExit\r\nExit3=C,StandardTvExit,NoTop\r\n"));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    EXPECT_EQ(TubDeleteExit(tube, "D", &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 32);
    EXPECT_EQ(TubDeleteExit(tube, "B", &m_flag), 1);
    EXPECT_EQ(Entry("ExitNo"), "2");
    EXPECT_EQ(Entry("Exit2"), "C,StandardTvExit,NoTop");
    EXPECT_EQ(Entry("Exit3"), "C,StandardTvExit,NoTop") << "stays in the file, no longer counted";
    EXPECT_EQ(ExitList(tube), "2 A,C,");
    // The file still holds the old third entry, also for C. The list must therefore follow the
    // count and not the entries present.
    EXPECT_EQ(TubDeleteExit(tube, "C", &m_flag), 1);
    EXPECT_EQ(ExitList(tube), "1 A,");
}

TEST_F(TubeTest, DeletingTheOnlyRecordTakesExactlyItsName) {
    void* tube = Open(TubeData("binocular", "", "ChipNo=1\r\nChip1=Sensor,6.4,4.8\r\n"));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    // "Sens" is inside "Sensor", but names no record: the only record stays.
    EXPECT_EQ(TubDeleteChip(tube, "Sens", &m_flag), 0);
    // Here the unknown name gives 17, while deleting the unknown exit D among three records gives
    // 32.
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(Entry("ChipNo"), "1");
    EXPECT_EQ(TubDeleteChip(tube, "Sensor", &m_flag), 1);
    // With the last record gone the count becomes 0, and that alone ends the record; its text
    // stays in the file.
    EXPECT_EQ(Entry("ChipNo"), "0");
    EXPECT_EQ(Entry("Chip1"), "Sensor,6.4,4.8");
}

TEST_F(TubeTest, FieldsAreNamedAndSomeAdmitOnlyTheirValues) {
    void* tube = Open(TubeData("binocular"));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    ASSERT_EQ(TubCreateNewExit(tube, "Camera", &m_flag), 1);
    // The type fields accept only known words, while Magnification takes any text, even "about 2".
    // Name cannot be changed this way, and ConstAdapterMag is no field of an exit.
    const struct {
        const char* field;
        const char* value;
        int32_t result;
    } writes[] = {
        {"TopType", "Periscope", 0},        {"TopType", "PhotoTVModule", 1},   {"TubeExitType", "Window", 0},
        {"AdapterType", "VarioAdapter", 1}, {"Magnification", "about 2", 1},   {"Name", "X", 0},
        {"ConstAdapterMag", "1", 0},        {"TVCameraChipName", "Sensor", 1},
    };
    for (const auto& c : writes) {
        EXPECT_EQ(TubSetExitData(tube, "Camera", c.field, c.value, &m_flag), c.result)
            << c.field << " " << c.value;
        EXPECT_EQ(LastErrorNumber(), c.result ? 0 : 17) << c.field;
    }
    // The accepted values land in their places: TubeExitType, second, stays empty after its
    // refusal, and the sixth field was not written at all.
    EXPECT_EQ(Entry("Exit1"), "Camera,,PhotoTVModule,VarioAdapter,about 2,,Sensor");
    char value[32] = {};
    // The result is the length of the value, seven characters for "about 2".
    EXPECT_EQ(TubGetExitData(tube, "Camera", "Magnification", value, sizeof value, &m_flag), 7);
    EXPECT_STREQ(value, "about 2");
    EXPECT_EQ(TubSetExitData(tube, "Nowhere", "Magnification", "1", &m_flag), 0);
    EXPECT_EQ(m_flag, 0) << "an unknown record is no error of its own";

    // The exit now names the chip Sensor, but naming it creates no chip record, so the lookup
    // finds none and fills in Undefined.
    EXPECT_EQ(TubGetChipData(tube, "Sensor", "ChipXSize", value, sizeof value, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_STREQ(value, "Undefined");
    EXPECT_EQ(TubGetChipData(tube, "Sensor", "ChipZSize", value, sizeof value, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 17);
}

TEST_F(TubeTest, CommasAndLineBreaksCannotEnterTheRecords) {
    void* tube = Open(TubeData("binocular", "", kCameraExit));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    // The whole file is compared byte by byte at the end, so a partly written record would be
    // noticed as well.
    const std::string before = FileBytes((Root() / "data/tube.dat").string());
    // A comma would add a field and shift those after it; a line break would start a new line,
    // where ExitNo=9 would pass for the count. Both ways of ending a line are tried.
    for (const char* text : {"Cam,era", "Cam\r\nExitNo=9", "Cam\nera"}) {
        EXPECT_EQ(TubCreateNewExit(tube, text, &m_flag), 0);
        EXPECT_EQ(LastErrorNumber(), 17);
        EXPECT_EQ(TubSetExitData(tube, "Camera", "Magnification", text, &m_flag), 0);
        EXPECT_EQ(LastErrorNumber(), 17);
        EXPECT_EQ(TubSetOpticalPath(tube, "StandardEntry", text, 1, &m_flag), 0);
        EXPECT_EQ(LastErrorNumber(), 17);
    }
    EXPECT_EQ(FileBytes((Root() / "data/tube.dat").string()), before);
}

TEST_F(TubeTest, DefaultExitsOfEachTubeType) {
    void* tube = Open(TubeData("binocular"));
    ASSERT_NE(tube, nullptr) << LastErrorText();
    // The type is an argument and need not match the open tube, so one binocular tube serves all
    // rows. The entry for simple has a blank after its comma, which belongs to the expected text.
    const struct {
        const char* type;
        const char* exits;
    } cases[] = {
        {"Quellin25PR", "VisualExit NoTop,MountExit PhotoTVModule"},
        {"Rostel25", "VisualExit NoTop,MountExit PhotoTVModule"},
        {"QuellinmotorizedMirell", "VisualExit NoTop,MountExit SwitchableEyepieceTube"},
        {"simple", "VisualExit NoTop, MountExit VerticalEyepieceTube"},
        {"binocular", "VisualExit NoTop"},
        {"Tavrin28", "VisualExit NoTop,StandardTvExit NoTop,StandardTvExit NoTop"},
        {"TovaroDorvis", "VisualExit NoTop,StandardTvExit NoTop"},
    };
    for (const auto& c : cases) {
        char text[80] = {};
        EXPECT_EQ(TubGetAllExitsTypeAndTop(tube, c.type, text, sizeof text, &m_flag),
                  int32_t(std::strlen(c.exits)));
        EXPECT_STREQ(text, c.exits);
    }
    char text[8] = {};
    // A short buffer is no failure here: it gets seven characters and the terminator, and the
    // result is the full length 16, from which a caller can see that the text was cut.
    EXPECT_EQ(TubGetAllExitsTypeAndTop(tube, "binocular", text, sizeof text, &m_flag), 16);
    EXPECT_STREQ(text, "VisualE");
    // A type that TubeTypeOf recognises may still have no default exits; the call then fails and
    // empties the buffer.
    EXPECT_EQ(TubGetAllExitsTypeAndTop(tube, "Pendra B 22", text, sizeof text, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_STREQ(text, "");
}

// ---- the tube optics ------------------------------------------------------------------------------------

class TubeOpticsTest : public PelmoraTest {
protected:
    void TearDown() override {
        TopClo(m_optics, &m_flag);
        PelmoraTest::TearDown();
    }
    void* Open(const std::string& stand = "Upright") {
        // An entry of the table holds the magnification in hundredths and the position's type, so
        // Pos3=160.5,3 means 1.605 and type 3.
        ConfigureComponent("Tubeoptic", "top.dat",
                           "[TubeopticGlobal]\r\nDescription=Changer\r\n[TubeopticOper]\r\nNoOfPos=3\r\n"
                           "CurrentPos=1\r\nPos1=100,1\r\nPos2=125,2\r\nPos3=160.5,3\r\n");
        if (stand != "Upright")
            WriteFile("mic/psi.ini",
                      Replaced(FileBytes((Root() / "mic/psi.ini").string()), "Upright", stand));
        m_optics = TopOpn("Tubeoptic", 0, &m_flag);
        return m_optics;
    }

    void* m_optics = nullptr;
    int32_t m_flag = 0;
};

TEST_F(TubeOpticsTest, PositionsReadTheirFactorAndTypeFromTheTable) {
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(TopGetNoOfPositions(m_optics, &m_flag), 3);
    const struct {
        int32_t position;
        double magnification;
        int32_t type;
    } cases[] = {{1, 1.0, 1}, {2, 1.25, 2}, {3, 1.605, 3}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(TopGetMag(m_optics, c.position, &m_flag), c.magnification) << c.position;
        EXPECT_EQ(TopGetPositionType(m_optics, c.position, &m_flag), c.type) << c.position;
        EXPECT_EQ(m_flag, 0);
    }
    // The neighbours of the valid range 1 to 3. The three functions differ in how they refuse: a
    // magnification of -1.0 without the flag, -1 with error 17, and 0 with error 17.
    for (int32_t position : {0, 4}) {
        EXPECT_DOUBLE_EQ(TopGetMag(m_optics, position, &m_flag), -1.0);
        EXPECT_EQ(m_flag, 0) << "a bad position only shows in the answer";
        EXPECT_EQ(TopSetCurrentPos(m_optics, position, &m_flag), -1);
        EXPECT_EQ(LastErrorNumber(), 17);
        EXPECT_EQ(TopGetPositionType(m_optics, position, &m_flag), 0);
        EXPECT_EQ(LastErrorNumber(), 17);
    }
}

TEST_F(TubeOpticsTest, StereoStandsReadTheFactorFromThePosition) {
    ASSERT_NE(Open("Umbrel-SERIES"), nullptr) << LastErrorText();
    // Written after the open, whose file had only three positions. That 800 is accepted shows that
    // the calls read the file as it is now. On this stand the position itself is the factor in
    // thousandths, so no table is needed.
    WriteFile("data/top.dat", "[TubeopticGlobal]\r\n[TubeopticOper]\r\nNoOfPos=1000\r\nCurrentPos=800\r\n");
    EXPECT_DOUBLE_EQ(TopGetMag(m_optics, 800, &m_flag), 0.8);
    EXPECT_EQ(TopGetPositionType(m_optics, 800, &m_flag), 1);
    EXPECT_DOUBLE_EQ(TopGetCurrentMag(m_optics, &m_flag), 0.8);
    // Just beyond the 1000 positions of the file, so the division by 1000 is not applied without a
    // check.
    EXPECT_DOUBLE_EQ(TopGetMag(m_optics, 1001, &m_flag), -1.0);
}

TEST_F(TubeOpticsTest, SimulatedPositionIsKeptForEveryProcess) {
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(TopSetCurrentPos(m_optics, 2, &m_flag), 2);
    EXPECT_EQ(TopGetCurrentPos(m_optics, &m_flag), 2);
    EXPECT_DOUBLE_EQ(TopGetCurrentMag(m_optics, &m_flag), 1.25);
    // The child opens a handle of its own and must find the position 2 set by the parent; it then
    // moves to 3, which the parent has to see after the child has closed its handle.
    platform::testing::ChildProcess child([] {
        int32_t flag = 0;
        void* optics = TopOpn("Tubeoptic", 0, &flag);
        const int32_t position = optics ? TopGetCurrentPos(optics, &flag) : -1;
        // The test of the handle comes first, so a failed open does not lead to a move.
        const bool moved = optics && TopSetCurrentPos(optics, 3, &flag) == 3;
        TopClo(optics, &flag);
        return position == 2 && moved ? 0 : 1;
    });
    EXPECT_EQ(child.ExitCode(), 0);
    EXPECT_EQ(TopGetCurrentPos(m_optics, &m_flag), 3);
}

TEST_F(TubeOpticsTest, StandMagnificationMultipliesTubeAndChanger) {
    // Writes the changer's files and also the pelmora.ini and mic/psi.ini that the following steps
    // extend, so it has to come first. The current position 2 gives the factor 1.6.
    ConfigureComponent("Tubeoptic", "top.dat",
                       "[TubeopticGlobal]\r\nDescription=Changer\r\n[TubeopticOper]\r\nNoOfPos=2\r\n"
                       "CurrentPos=2\r\nPos1=100,1\r\nPos2=160,1\r\n");
    std::string logical = FileBytes((Root() / "pelmora.ini").string());
    logical.insert(logical.find("Focus="), "Tube=TubeKey COM2 0\r\n");
    // The 22 is the length of the searched text. The path called Side now leads through the tube
    // and the changer.
    logical.replace(logical.find("Camera=Side Null Focus"), 22, "Camera=Side Tube Tubeoptic");
    WriteFile("pelmora.ini", logical);
    WriteFile("mic/psi.ini",
              FileBytes((Root() / "mic/psi.ini").string()) +
                  "[Tube]\r\nTubeKey=w1 w2 X TubeServer TubeGlobal TubeOper\r\n[TubeServer]\r\n"
                  "Server=servers/none.so\r\nServerApi=servers/Tube.api\r\nServerData=data/tube.dat\r\n");
    WriteFile("data/tube.dat",
              TubeData("binocular", "", std::string(kCameraExit) + "OpticalPath=StandardEntry,Camera\r\n"));
    int32_t flag = 1;
    void* stand = PelmoraOpn(&flag);
    ASSERT_NE(stand, nullptr) << LastErrorText();
    // The camera exit's 1.25 times the changer's 1.6 gives 2.0; either factor left out would show.
    EXPECT_DOUBLE_EQ(PelmoraGetMagn(stand, "Side", &flag), 2.0);
    EXPECT_DOUBLE_EQ(PelmoraGetMagn(stand, "Eyes", &flag), 1.0);
    // The stand is closed here because this fixture's TearDown closes m_optics only, which stayed
    // null in this test.
    PelmoraClo(stand, &flag);
}

} // namespace
