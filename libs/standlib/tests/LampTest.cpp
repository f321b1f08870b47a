#include "libs/standlib/tests/PelmoraTestSupport.h"

#include "platform/plugins/standserver/StandServerApi.h"
#include "platform/testing/PluginTestFace.h"

#include <string>

namespace {

using pelmora::testing::PelmoraTest;
using pelmora::testing::SimulatedStand;
using pelmora::testing::StandFiles;

constexpr const char* kLampData = "[LampGlobal]\r\n"
                                  "Description=Halogen lamp\r\n"
                                  "[LampLEDGlobal]\r\n"
                                  "Description=Halogen lamp\r\n"
                                  "[LampOper]\r\n"
                                  "Units=Percent\r\n"
                                  "TableLength=2\r\n"
                                  "ControlName=Control\r\n"
                                  "MinCtrl=0\r\n"
                                  "MaxCtrl=100\r\n"
                                  "ColumnName=Control Percent Tenth\r\n"
                                  "ColumnUnit=cv % t\r\n"
                                  "ColumnFactor=1 1 1\r\n"
                                  "ColumnDivider=1 1 1\r\n"
                                  "L1=0 0 0\r\n"
                                  "L2=100 50 10\r\n";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class LampTest : public PelmoraTest {
protected:
    void TearDown() override {
        int32_t flag = 0;
        LmpClo(m_lamp, &flag);
        PelmoraTest::TearDown();
    }
    void ConfigureLamp(const std::string& data = kLampData, const std::string& globalSection = "LampGlobal",
                       const std::string& server = "servers/lamp.so") {
        StandFiles files = SimulatedStand();
        files.logical = Replaced(files.logical, "Focus=", "Lamp1=LmpKey COM2 0\r\nFocus=");
        files.physical += "[Lamp1]\r\n"
                          "LmpKey=w1 w2 X LampServer " +
                          globalSection +
                          " LampOper\r\n"
                          "[LampServer]\r\n"
                          "Server=" +
                          server +
                          "\r\n"
                          "ServerApi=servers/lamp.api\r\n"
                          "ServerData=data/lamp.dat\r\n";
        Configure(files);
        WriteFile("data/lamp.dat", data);
    }
    void* Open() {
        int32_t flag = 1;
        m_lamp = LmpOpn("Lamp1", 0, &flag);
        EXPECT_EQ(flag, m_lamp ? 0 : 1);
        return m_lamp;
    }

    void* m_lamp = nullptr;
    int32_t m_flag = 0;
};

TEST_F(LampTest, BrightnessFollowsTheTableWithinItsLimits) {
    ConfigureLamp();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(LmpGetLowLimit(m_lamp, &m_flag), 0);
    EXPECT_EQ(LmpGetUpperLimit(m_lamp, &m_flag), 50);
    EXPECT_EQ(LmpGetBrightness(m_lamp, &m_flag), 0);
    EXPECT_EQ(LmpSetBrightness(m_lamp, 25, &m_flag), 25);
    EXPECT_EQ(LmpGetBrightness(m_lamp, &m_flag), 25);
    int32_t change = 0;
    EXPECT_EQ(LmpGetChg(m_lamp, &change, &m_flag), 1);
    EXPECT_EQ(change, 2);
    EXPECT_EQ(LmpSetBrightness(m_lamp, 80, &m_flag), 50);
    EXPECT_EQ(LmpGetBrightness(m_lamp, &m_flag), 50);
    EXPECT_EQ(m_flag, 0);

    EXPECT_EQ(LmpSelectUnits(m_lamp, "Tenth", &m_flag), 1);
    EXPECT_EQ(LmpGetUpperLimit(m_lamp, &m_flag), 10);
    EXPECT_EQ(LmpGetBrightness(m_lamp, &m_flag), 10);
    char text[32] = {};
    EXPECT_STREQ(LmpGetUnits(m_lamp, text, sizeof text, &m_flag), "Tenth");
    EXPECT_EQ(LmpSelectUnits(m_lamp, "Volt", &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 23);
    EXPECT_STREQ(LmpGetUnits(m_lamp, text, sizeof text, &m_flag), "Tenth");
    EXPECT_EQ(LmpGetUpperLimit(m_lamp, &m_flag), 10);
}

TEST(CalibrationPairTest, ConvertsBothWays) {
    // Factor 4 in the low word, divider 10 in the high word.
    const uint64_t pair = 4 | uint64_t(10) << 32;
    EXPECT_DOUBLE_EQ(LcvToDouble(3, pair), 7.5);
    EXPECT_EQ(LcvFromDouble(7.5, pair), 3);
    EXPECT_EQ(LcvFromDouble(-0.125, pair), 0);
    EXPECT_EQ(LcvFromDouble(-1.25, pair), -1);
    EXPECT_EQ(LcvFromDouble(1.25, pair), 1);
    EXPECT_EQ(LcvFromDouble(3.75, pair), 2);
    EXPECT_EQ(LcvFromDouble(1e30, pair), INT32_MAX);
    EXPECT_EQ(LcvFromDouble(1.0, 4), 0);
}

TEST_F(LampTest, AControlValueOffTheTableIsAnInterpolationError) {
    ConfigureLamp(Replaced(kLampData, "L1=0 0 0", "L1=10 0 0"));
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(LmpGetBrightness(m_lamp, &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), 25);
}

TEST_F(LampTest, ConfiguredAndActualLampMustAgreeOnLed) {
    const struct {
        const char* what;
        std::string data;
        const char* globalSection;
    } cases[] = {
        {"an LED configured, a halogen lamp found", kLampData, "LampLEDGlobal"},
        {"a halogen lamp configured, an LED found",
         Replaced(kLampData, "Description=Halogen lamp", "Description=LED"), "LampGlobal"},
    };
    for (const auto& entry : cases) {
        ConfigureLamp(entry.data, entry.globalSection);
        int32_t flag = 0;
        EXPECT_EQ(LmpOpn("Lamp1", 0, &flag), nullptr) << entry.what;
        EXPECT_EQ(flag, 1) << entry.what;
        EXPECT_EQ(LastErrorNumber(), 38) << entry.what;
    }
}

TEST_F(LampTest, TheStandOpensItsLamp) {
    ConfigureLamp();
    int32_t flag = 1;
    void* stand = PelmoraOpn(&flag);
    ASSERT_NE(stand, nullptr) << LastErrorText();
    void* lamp = PelmoraGetComponentHandle(stand, "Lamp1", &flag);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(LmpGetUpperLimit(lamp, &flag), 50);
    PelmoraClo(stand, &flag);
    EXPECT_EQ(flag, 0);
}

const std::string kLampApi = standserver::kApiOpenClose + standserver::kLampKeys;

// The lamp served by the stand-in.
class ServedLampTest : public LampTest {
protected:
    void ConfigureServed(const std::string& globalSection = "LampGlobal") {
        ConfigureLamp(kLampData, globalSection, "standserver.dll");
        WriteFile("servers/lamp.api", kLampApi);
    }
    std::string Received(const char* key) const {
        char buffer[128] = {};
        const bool called = m_server.Call<int32_t (*)(const char*, char*, int32_t)>(
            "StandServerReceived", key, buffer, int32_t(sizeof buffer));
        return called ? buffer : "(not called)";
    }

    platform::testing::PluginTestFace m_server{"standserver.so"};
};

TEST_F(ServedLampTest, BrightnessTravelsAsControlValues) {
    ConfigureServed();
    m_lamp = LmpOpn("Lamp1", 1, &m_flag);
    ASSERT_NE(m_lamp, nullptr) << LastErrorText();
    EXPECT_EQ(Received("Open"), "Lamp1 id 1");
    EXPECT_EQ(LmpSetBrightness(m_lamp, 25, &m_flag), 25);
    EXPECT_EQ(Received("SetLamp"), "50 id 1");
    EXPECT_EQ(LmpGetBrightness(m_lamp, &m_flag), 25);
    int32_t change = 0;
    EXPECT_EQ(LmpGetChg(m_lamp, &change, &m_flag), 1);
    EXPECT_EQ(change, 2);
    EXPECT_EQ(Received("GetLampChng"), "id 1");
    EXPECT_EQ(m_flag, 0);
}

TEST_F(ServedLampTest, AMismatchedLedClosesTheServer) {
    const struct {
        const char* what;
        const char* description;
        const char* globalSection;
    } cases[] = {
        {"an LED configured, a halogen lamp found", "Halogen", "LampLEDGlobal"},
        {"a halogen lamp configured, an LED found", "White LED", "LampGlobal"},
    };
    for (const auto& entry : cases) {
        ConfigureServed(entry.globalSection);
        m_server.Call<void (*)(const char*, const char*)>("StandServerSetText", "GetLampDescription",
                                                          entry.description);
        int32_t flag = 0;
        EXPECT_EQ(LmpOpn("Lamp1", 1, &flag), nullptr) << entry.what;
        EXPECT_EQ(flag, 1) << entry.what;
        EXPECT_EQ(LastErrorNumber(), 38) << entry.what;
        EXPECT_EQ(Received("Close"), "id 1") << entry.what;
        m_server.Call<void (*)()>("StandServerClearReceived");
    }
}

} // namespace
