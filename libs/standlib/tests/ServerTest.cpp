#include "libs/standlib/tests/PelmoraTestSupport.h"

#include "platform/testing/MappedLibraries.h"
#include "platform/testing/PluginTestFace.h"

#include <string>

namespace {

using pelmora::testing::PelmoraTest;
using pelmora::testing::SimulatedStand;
using pelmora::testing::StandFiles;
using platform::testing::PluginTestFace;

constexpr const char* kStandApi = "[ServerApi]\r\n"
                                  "Open=SrvOpen\r\n"
                                  "Close=SrvClose\r\n"
                                  "SetManualControl=SrvSetManualControl\r\n"
                                  "SetAckMode=SrvSetAckMode\r\n"
                                  "GetAckMode=SrvGetAckMode\r\n"
                                  "ByPass=SrvByPass\r\n"
                                  "SetTimeout=SrvSetTimeout\r\n"
                                  "GetTimeout=SrvGetTimeout\r\n"
                                  "SetStandSettings=SrvSetStandSettings\r\n"
                                  "GetStandSettings=SrvGetStandSettings\r\n"
                                  "GetStandEpromVersion=SrvGetStandEpromVersion\r\n"
                                  "GetSetupChanges=SrvGetSetupChanges\r\n"
                                  "GetStandDescription=SrvGetStandDescription\r\n"
                                  "GetStandManualControl=SrvGetStandManualControl\r\n"
                                  "BreakStand=SrvBreakStand\r\n";

constexpr const char* kFocusApi = "SetZDrivePos=SrvSetZDrivePos\r\n"
                                  "SetZDriveOffs=SrvSetZDriveOffs\r\n"
                                  "GetZDrivePos=SrvGetZDrivePos\r\n"
                                  "GetZdriveErr=SrvGetZdriveErr\r\n"
                                  "GetZdriveChng=SrvGetZdriveChng\r\n"
                                  "MoveZdrive=SrvMoveZdrive\r\n"
                                  "StopZdriveMove=SrvStopZdriveMove\r\n"
                                  "GetZDriveModes=SrvGetZDriveModes\r\n"
                                  "IsZDriveMoving=SrvIsZDriveMoving\r\n"
                                  "SetZDriveLowerThreshold=SrvSetZDriveLowerThreshold\r\n"
                                  "SetZDriveUpperThreshold=SrvSetZDriveUpperThreshold\r\n"
                                  "GetZDriveLowerThreshold=SrvGetZDriveLowerThreshold\r\n"
                                  "GetZDriveUpperThreshold=SrvGetZDriveUpperThreshold\r\n"
                                  "SetZDriveStep=SrvSetZDriveStep\r\n"
                                  "GetZDriveStep=SrvGetZDriveStep\r\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// The configured stand with its focus drive (mode 1) served by the stand-in, which also serves the stand.
class ServedStandTest : public PelmoraTest {
protected:
    void ConfigureServed(const std::string& api = std::string(kStandApi) + kFocusApi,
                         const std::string& server = "standserver.dll") {
        StandFiles files = SimulatedStand();
        files.logical = Replaced(files.logical, "Focus=ZdrKey COM1 0", "Focus=ZdrKey COM1 1");
        files.physical = Replaced(Replaced(files.physical, "servers/zdrive.so", server), "servers/zdrive.api",
                                  "servers/stand.api");
        Configure(files);
        WriteFile("servers/stand.api", api);
    }
};

// The same, with the stand-in's test face.
class ServerTest : public ServedStandTest {
protected:
    void SetUp() override {
        ServedStandTest::SetUp();
        ASSERT_TRUE(m_server.IsLoaded());
    }
    void TearDown() override {
        int32_t flag = 0;
        PelmoraClo(m_stand, &flag);
        ServedStandTest::TearDown();
    }
    void* Open() {
        int32_t flag = 1;
        m_stand = PelmoraOpn(&flag);
        EXPECT_EQ(flag, m_stand ? 0 : 1);
        return m_stand;
    }
    void* Focus() {
        int32_t flag = 0;
        return PelmoraGetComponentHandle(m_stand, "Focus", &flag);
    }
    std::string Received(const char* key) const {
        char buffer[128] = {};
        const bool called = m_server.Call<int32_t (*)(const char*, char*, int32_t)>(
            "StandServerReceived", key, buffer, int32_t(sizeof buffer));
        return called ? buffer : "(not called)";
    }
    void InjectError(const char* key, int32_t number, int32_t errorClass) const {
        m_server.Call<void (*)(const char*, int32_t, int32_t)>("StandServerInjectError", key, number,
                                                               errorClass);
    }

    PluginTestFace m_server{"standserver.so"};
    void* m_stand = nullptr;
    int32_t m_flag = 0;
};

TEST_F(ServerTest, FocusMovesReachTheServerAsClampedPhysicalValues) {
    ConfigureServed();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(Received("Open"), "Focus id 10");
    void* focus = Focus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(ZdrSetPos(focus, 20000, 2, &m_flag), 10000);
    EXPECT_EQ(Received("SetZDrivePos"), "100000 2 id 2");
    EXPECT_EQ(ZdrSetPos(focus, 10, 1, &m_flag), 10);
    EXPECT_EQ(Received("SetZDrivePos"), "100 1 id 2");
    EXPECT_EQ(ZdrGetPos(focus, 1, &m_flag), 10);
    EXPECT_EQ(Received("GetZDrivePos"), "2 id 2");
    EXPECT_EQ(m_flag, 0);
    // Optional functions the server lacks.
    EXPECT_EQ(ZdrSetRamp(focus, 100, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 28);
}

TEST_F(ServerTest, StandSettingsGoToTheServer) {
    ConfigureServed();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(PelmoraSetStandTimeout(m_stand, 5000, &m_flag), 5000);
    EXPECT_EQ(Received("SetTimeout"), "5000 id 10");
    EXPECT_EQ(PelmoraByPass(m_stand, 1, 2, 3, &m_flag), 1);
    EXPECT_EQ(Received("ByPass"), "1 2 3 id 10");
    char text[64] = {};
    EXPECT_STREQ(PelmoraGetStandEpromVersion(m_stand, text, sizeof text, &m_flag), "2.10");
    EXPECT_EQ(PelmoraGetDescription(m_stand, text, sizeof text, &m_flag), 1);
    EXPECT_STREQ(text, "Simulated stand");

    EXPECT_EQ(PelmoraInitialize(m_stand, &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), 28);
    EXPECT_EQ(PelmoraBreak(m_stand, &m_flag), 1);

    m_server.Call<void (*)(const char*, int32_t)>("StandServerSetAnswer", "SetAckMode", -1);
    EXPECT_EQ(PelmoraSetStandAckMode(m_stand, 2, &m_flag), -1);
    EXPECT_EQ(m_flag, 0);
}

TEST_F(ServerTest, CommandErrorsWhileTheDriveIsFirstReadAreForgiven) {
    ConfigureServed();
    InjectError("GetZDrivePos", 510, 1);
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    StandErrorRecord record{};
    PelmoraGetLastError(&record);
    EXPECT_EQ(record.errorNumber, 0);
    InjectError("GetZDrivePos", 0, 0);

    InjectError("GetZdriveErr", 806, 2);
    EXPECT_EQ(ZdrGetHrdwError(Focus(), &m_flag), 806);
    EXPECT_EQ(m_flag, 1);
    InjectError("GetZdriveErr", 505, 1);
    EXPECT_EQ(ZdrGetHrdwError(Focus(), &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
}

TEST_F(ServerTest, AnOtherErrorAtFirstReadFailsTheOpenAndClosesTheDrive) {
    ConfigureServed();
    InjectError("GetZDrivePos", 503, 1);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(Received("Close"), "id 2");
    EXPECT_EQ(LastErrorNumber(), 503);
}

TEST_F(ServerTest, CloseReachesEveryServerAndKeepsTheFirstError) {
    ConfigureServed();
    ASSERT_NE(Open(), nullptr);
    InjectError("Close", 803, 2);
    int32_t flag = 0;
    PelmoraClo(m_stand, &flag);
    m_stand = nullptr;
    EXPECT_EQ(flag, 1);
    // The stand server closes after the focus drive, though the drive's close failed.
    EXPECT_EQ(Received("Close"), "id 10");
    StandErrorRecord record{};
    PelmoraGetLastError(&record);
    EXPECT_EQ(record.componentId, 2);
    EXPECT_EQ(record.errorNumber, 803);
}

TEST_F(ServerTest, ServersThatCannotServeFailTheOpenAndStayUnmapped) {
    const struct {
        const char* what;
        std::string api;
        std::string server;
        int32_t error;
        std::string text;
    } cases[] = {
        {"a required stand key without export",
         Replaced(std::string(kStandApi) + kFocusApi, "GetSetupChanges=SrvGetSetupChanges",
                  "GetSetupChanges=SrvMissing"),
         "standserver.dll", 9, "Could not find function SrvMissing in executable file standserver.dll"},
        {"a required focus key not named",
         Replaced(std::string(kStandApi) + kFocusApi, "SetZDriveStep=", "Other="), "standserver.dll", 9,
         "SetZDriveStep"},
        {"a server outside the plug-in folder", std::string(kStandApi) + kFocusApi, "../standserver.dll", 8,
         "../standserver.dll"},
        {"a server that is not there", std::string(kStandApi) + kFocusApi, "nothing.dll", 8, "nothing.dll"},
    };
    for (const auto& entry : cases) {
        ConfigureServed(entry.api, entry.server);
        int32_t flag = 0;
        EXPECT_EQ(PelmoraOpn(&flag), nullptr) << entry.what;
        EXPECT_EQ(flag, 1) << entry.what;
        const std::string text = LastErrorText();
        EXPECT_NE(text.find(entry.text), std::string::npos) << entry.what << ": " << text;
    }
}

TEST_F(ServerTest, AStandServerThatRefusesToOpenFailsTheStand) {
    ConfigureServed();
    m_server.Call<void (*)(int32_t)>("StandServerSetOpenResult", 0);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_NE(LastErrorNumber(), 0);
}

TEST_F(ServedStandTest, AFailedBindingLeavesNothingMapped) {
    ConfigureServed(Replaced(std::string(kStandApi) + kFocusApi, "Close=SrvClose", "Close=SrvMissing"));
    int32_t flag = 0;
    EXPECT_EQ(PelmoraOpn(&flag), nullptr);
    EXPECT_EQ(LastErrorNumber(), 9);
    EXPECT_FALSE(platform::testing::IsMapped("standserver.so"));
}

} // namespace
