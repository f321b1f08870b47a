#include "libs/standutil/tests/ZundelTestSupport.h"

#include "platform/registry/Registry.h"

#include <filesystem>
#include <unistd.h>

namespace {

using zundel::testing::InChildProcess;
using zundel::testing::Text;

constexpr const char* kLogical = "[Configuration]\r\n"
                                 "Focus=ZdrKey COM1 1\r\n"
                                 "Lamp1=LmpKey COM2\r\n"
                                 "Stage=None\r\n"
                                 "Tube=\r\n"
                                 "[MicStand]\r\n"
                                 "Stand=StandKey COM3\r\n"
                                 "[OpticalPath]\r\n"
                                 "ImagePathCount=2\r\n"
                                 "ImagePathDeviceCount=3\r\n"
                                 "Eyepiece=Eyes Tube Null\r\n"
                                 "Camera=Side Tube Tubeoptic\r\n"
                                 "[GeneralSettings]\r\n"
                                 "MultipleInstances=Yes\r\n"
                                 "[Focus]\r\n"
                                 "Server=servers/focus.so spare\r\n"
                                 "ServerApi=api/focus.ini\r\n";

constexpr const char* kPhysical = "[Focus]\r\n"
                                  "ZdrKey=w1 w2 M FocusServer FocusGlobal FocusOper\r\n"
                                  "[Lamp1]\r\n"
                                  "LmpKey=w1 w2 X NO LampGlobal LampOper\r\n"
                                  "[FocusServer]\r\n"
                                  "Server=servers/zdrive.so\r\n"
                                  "ServerApi=servers/zdrive.api\r\n"
                                  "ServerData=data/zdrive.dat\r\n"
                                  "GlobalData=data/global.dat\r\n"
                                  "OperData=None\r\n"
                                  "NextLayer=FocusLayer2\r\n"
                                  "[FocusLayer2]\r\n"
                                  "Server=servers/port.so\r\n"
                                  "ServerApi=servers/port.api\r\n"
                                  "ServerData=data/port.dat\r\n"
                                  "GlobalData=PortGlobal\r\n"
                                  "OperData=PortOper\r\n"
                                  "[Stand]\r\n"
                                  "StandKey=Observer Z1\r\n";

class StandSettingsTest : public zundel::testing::ZundelTest {
protected:
    // A stand whose configuration lies below the test's folder.
    std::string ConfiguredRoot() {
        std::filesystem::create_directories(Root() / "mic");
        WriteFile("pelmora.ini", kLogical);
        WriteFile("mic/psi.ini", kPhysical);
        SetSettings({{L"VarnokRoot", Root().wstring().c_str()},
                     {L"LogConfFile", L"pelmora.ini"},
                     {L"PhyConfFile", L"mic/psi.ini"},
                     {L"Lang", L"ENG"}});
        return Root().string();
    }
};

TEST_F(StandSettingsTest, WithoutTheRegistryKeyEverySettingHasItsDefault) {
    // A file named as the missing configuration's path must not stand in for it.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(Root());
    WriteFile("0", kLogical);
    EXPECT_EQ(Text(GetVarnokRootDir), "0");
    EXPECT_EQ(Text(GetVarnokLang), "0");
    EXPECT_EQ(Text(GetVarnokLogConfFile), "None");
    EXPECT_EQ(Text(GetVarnokPhyConfFile), "None");
    EXPECT_EQ(Text(GetVarnokFirstSetup), "FALSE");
    EXPECT_EQ(Text(GetVarnokSDKVersion), "!");
    for (const char* name : {"Focus", "Lamp1", "Turret", "Stage"}) {
        EXPECT_EQ(GetPelmoraServerEnabled(name), 0) << name;
        EXPECT_EQ(GetPelmoraMode(name), -1) << name;
        EXPECT_EQ(Text([name](char* b, int32_t s) { return GetPelmoraPort(name, b, s); }), "None") << name;
        EXPECT_EQ(Text([name](char* b, int32_t s) { return GetPsiServer(name, b, s); }), "None") << name;
    }
    EXPECT_EQ(GetPelmoraImagePathCount(), 0);
    EXPECT_EQ(Text([](char* b, int32_t s) { return GetPelmoraOpticalPath(1, b, s); }), "None");
    std::filesystem::current_path(previous);
}

TEST_F(StandSettingsTest, ReadsAndWritesTheSettingsOfTheCurrentVersion) {
    SetSettings({{L"VarnokRoot", L"/opt/stand"}, {L"Lang", L"None"}, {L"FirstSetup", L""}});
    EXPECT_EQ(Text(GetVarnokRootDir), "/opt/stand");
    EXPECT_EQ(Text(GetVarnokLang), "0");
    EXPECT_EQ(Text(GetVarnokFirstSetup), "FALSE");
    EXPECT_EQ(Text(GetVarnokSDKVersion), "1.0");
    EXPECT_EQ(Text(GetVarnokRootDir, 5), "/opt");
    EXPECT_EQ(SetVarnokLang("GER"), 1);
    EXPECT_EQ(SetVarnokFirstSetup("TRUE"), 1);
    EXPECT_EQ(Text(GetVarnokLang), "GER");
    EXPECT_EQ(Text(GetVarnokFirstSetup), "TRUE");
    EXPECT_EQ(GetVarnokRootDir(nullptr, 10), 0);
}

TEST_F(StandSettingsTest, WritesWithoutTheKeyReportSuccessAndChangeNothing) {
    EXPECT_EQ(SetVarnokLang("GER"), 1);
    EXPECT_EQ(Text(GetVarnokLang), "0");
    platform::RegistryKey key;
    EXPECT_NE(platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, L"SOFTWARE\\Varnok", key),
              ERROR_SUCCESS);
}

TEST_F(StandSettingsTest, OverridesReplaceTheRegistryForTheRestOfTheProcess) {
    SetSettings({{L"VarnokRoot", L"/opt/stand"}, {L"Lang", L"ENG"}, {L"LogConfFile", L"pelmora.ini"}});
    const std::string longest(259, 'r');
    EXPECT_EQ(InChildProcess([&] {
                  return std::vector<bool>{
                      DruskSDKChangeLang("eng") == 0,
                      DruskSDKChangeLang("FRA") == 0,
                      DruskSDKChangeLang("GER") == 1,
                      Text(GetVarnokLang) == "GER",
                      DruskSDKChangeRoot(std::string(260, 'r').c_str()) == 0,
                      Text(GetVarnokRootDir) == "/opt/stand",
                      DruskSDKChangeRoot(longest.c_str()) == 1,
                      Text(GetVarnokRootDir) == longest,
                      DruskSDKChangeLogConfFile("other.ini") == 1,
                      Text(GetVarnokLogConfFile) == "other.ini",
                      DruskSDKChangePhyConfFile("") == 1,
                      Text(GetVarnokPhyConfFile).empty(),
                      DruskSDKChangeRoot("") == 1,
                      Text(GetVarnokRootDir) == "0",
                      DruskSDKChangeLang(nullptr) == 0,
                  };
              }),
              0);
    platform::RegistryKey ini;
    ASSERT_EQ(platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine,
                                          L"SOFTWARE\\Varnok\\Varnok Tovaro SDK\\1.0\\Ini", ini),
              ERROR_SUCCESS);
    std::wstring language;
    ASSERT_EQ(ini.QueryString(L"Lang", language), ERROR_SUCCESS);
    EXPECT_EQ(language, L"ENG");
}

TEST_F(StandSettingsTest, ReadsTheComponentsOfTheLogicalConfiguration) {
    const std::string root = ConfiguredRoot();
    EXPECT_EQ(GetPelmoraServerEnabled("Focus"), 1);
    EXPECT_EQ(GetPelmoraServerEnabled("Stage"), 0);
    EXPECT_EQ(GetPelmoraServerEnabled("Tube"), 0);
    EXPECT_EQ(GetPelmoraMode("Focus"), 1);
    EXPECT_EQ(GetPelmoraMode("Lamp1"), 0);
    EXPECT_EQ(GetPelmoraMode("Stage"), -1);
    EXPECT_EQ(Text([](char* b, int32_t s) { return GetPelmoraPort("FOCUS", b, s); }), "COM1");
    EXPECT_EQ(Text([](char* b, int32_t s) { return GetPelmoraPort("Stage", b, s); }), "None");
    EXPECT_EQ(GetPelmoraStandComp("Focus"), 1);
    EXPECT_EQ(GetPelmoraStandComp("Lamp1"), 0);
    EXPECT_EQ(Text(GetPelmoraStand), "Observer");
    EXPECT_EQ(Text(GetPelmoraStandPort), "COM3");
    EXPECT_EQ(Text([](char* b, int32_t s) { return GetPelmoraServer("Focus", b, s); }),
              root + "/servers/focus.so");
    EXPECT_EQ(Text([](char* b, int32_t s) { return GetPelmoraServerApi("Focus", b, s); }),
              root + "/api/focus.ini");
    EXPECT_EQ(Text([](char* b, int32_t s) { return GetPelmoraServer("Lamp1", b, s); }), "None");
    EXPECT_EQ(GetPelmoraImagePathCount(), 2);
    EXPECT_EQ(GetPelmoraImagePathDeviceCount(), 3);
    EXPECT_EQ(Text([](char* b, int32_t s) { return GetPelmoraOpticalPath(1, b, s); }), "Eyes Tube Null");
    EXPECT_EQ(Text([](char* b, int32_t s) { return GetPelmoraOpticalPath(2, b, s); }), "Side Tube Tubeoptic");
    EXPECT_EQ(Text([](char* b, int32_t s) { return GetPelmoraOpticalPath(3, b, s); }), "None");
    EXPECT_EQ(GetPelmoraMultiInstances(), 1);
}

TEST_F(StandSettingsTest, FollowsTheServerSectionChainBelowTheRoot) {
    const std::string root = ConfiguredRoot();
    const struct {
        int32_t (*exported)(const char*, char*, int32_t);
        const char* name;
        std::string expected;
    } cases[] = {
        {GetPsiServer, "Focus", root + "/servers/zdrive.so"},
        {GetPsiServerApi, "Focus", root + "/servers/zdrive.api"},
        {GetPsiServerData, "Focus", root + "/data/zdrive.dat"},
        {GetPsiGlobalData, "Focus", root + "/data/global.dat"},
        {GetPsiOperData, "Focus", "None"},
        {GetPsiNextLayer, "Focus", "FocusLayer2"},
        {GetPsiGlobalDataSection, "Focus", "FocusGlobal"},
        {GetPsiOperationalDataSection, "Focus", "FocusOper"},
        {GetPsiServer, "Lamp1", "None"},
        {GetPsiGlobalDataSection, "Lamp1", "LampGlobal"},
        {GetPsiServer, "Stage", "None"},
        {GetPsiNextLayerServer, "FocusLayer2", root + "/servers/port.so"},
        {GetPsiNextLayerServerApi, "FocusLayer2", root + "/servers/port.api"},
        {GetPsiNextLayerServerData, "FocusLayer2", root + "/data/port.dat"},
        {GetPsiNextLayerGlobalDataSection, "FocusLayer2", "PortGlobal"},
        {GetPsiNextLayerOperationalDataSection, "FocusLayer2", "PortOper"},
        {GetPsiNextLayerServer, "Missing", "None"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Text([&](char* b, int32_t s) { return entry.exported(entry.name, b, s); }), entry.expected)
            << entry.name << " " << entry.expected;
}

} // namespace
