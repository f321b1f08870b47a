#include "libs/standlib/tests/PelmoraTestSupport.h"

#include "platform/plugins/standserver/StandServerApi.h"
#include "platform/testing/PluginTestFace.h"

#include <cstring>
#include <string>

namespace {

using pelmora::testing::PelmoraTest;

constexpr const char* kCubes = "[FluomodOper]\r\n"
                               "Pos1=A,first\r\n"
                               "Pos2=B,second\r\n"
                               "Pos3=SC1,\r\n"
                               "Pos4=--,\r\n"
                               "FbNfNo=2\r\n"
                               "FbNf1=A,Alpha,A-100,none,UV,BP 340,400,LP 425\r\n"
                               "FbNf2=B,Beta,B-200,none,blue,BP 470,500,BP 525\r\n"
                               "FbPdNo=1\r\n"
                               "FbPd1=SC1,Scan,S-1,yes,green,BP 546,580,LP 590\r\n"
                               "FbUdNo=2\r\n"
                               "FbUd1=U1,,,,,,,\r\n"
                               "FbUd2=--,,,,,,,\r\n";

// The extended names of a new-generation stand: one entry per position of the name table.
std::string ExtendedEntries() {
    std::string entries;
    for (int position = 1; position <= 40; ++position)
        entries += "FbAd" + std::to_string(position) + "=E" + std::to_string(position) + ",,,0,,,,\r\n";
    return entries;
}

class FluorescenceTest : public PelmoraTest {
protected:
    void TearDown() override {
        FloClo(m_module, &m_flag);
        PelmoraTest::TearDown();
    }
    void* Open(const std::string& description, const std::string& global = "",
               const std::string& extra = "") {
        FloClo(m_module, &m_flag);
        ConfigureComponent("Fluomod", "fluo.dat",
                           "[FluomodGlobal]\r\nDescription=" + description + "\r\n" + global + kCubes +
                               extra);
        m_module = FloOpn("Fluomod", 0, &m_flag);
        return m_module;
    }
    bool ShutterAccepted(int32_t position) {
        return FloSetShutterPos(m_module, position, &m_flag) == position;
    }

    void* m_module = nullptr;
    int32_t m_flag = 0;
    char m_text[128] = {};
};

TEST_F(FluorescenceTest, StandKindDecidesTheShutterPositions) {
    const struct {
        const char* description;
        const char* global;
        bool three;
        bool five;
    } cases[] = {
        {"TovaroGavrix module", "", false, false}, {"TovaroGavrix module", "PosNo=8\r\n", true, false},
        {"TovaroGavrix2 module", "", true, true},  {"TovaroBostra2 module", "", true, true},
        {"TovaroBostra module", "", false, false}, {"TovaroKolmi2 module", "", true, true}};
    for (const auto& c : cases) {
        ASSERT_NE(Open(c.description, c.global, ExtendedEntries()), nullptr) << LastErrorText();
        EXPECT_TRUE(ShutterAccepted(1));
        EXPECT_TRUE(ShutterAccepted(2));
        EXPECT_EQ(ShutterAccepted(3), c.three) << c.description << c.global;
        EXPECT_EQ(ShutterAccepted(4), c.three) << c.description << c.global;
        EXPECT_EQ(ShutterAccepted(5), c.five) << c.description;
        EXPECT_EQ(ShutterAccepted(6), c.five) << c.description;
        EXPECT_FALSE(ShutterAccepted(7));
        EXPECT_EQ(LastErrorNumber(), 17);
    }
}

TEST_F(FluorescenceTest, ShutterModeOnlyOnNewGenerationStands) {
    ASSERT_NE(Open("TovaroGavrix2 module", "", ExtendedEntries()), nullptr) << LastErrorText();
    int32_t words[3] = {};
    EXPECT_EQ(FloGetShutterMode(m_module, &words[0], &words[1], &words[2], &m_flag), 2);
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[1], 4);
    EXPECT_EQ(words[2], 6);
    // The extended names came from the configuration at open.
    char names[261] = {};
    EXPECT_EQ(FloGetAllVarnokNames(m_module, names, sizeof names, 5, &m_flag), 40);
    EXPECT_EQ(std::string(names).substr(0, 9), "E1,E2,E3,");

    ASSERT_NE(Open("TovaroGavrix module"), nullptr) << LastErrorText();
    EXPECT_EQ(FloGetShutterMode(m_module, &words[0], &words[1], &words[2], &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 28);
}

TEST_F(FluorescenceTest, PositionsDefaultToFour) {
    ASSERT_NE(Open("TovaroGavrix module"), nullptr) << LastErrorText();
    EXPECT_EQ(FloGetMaxFiltercubes(m_module, &m_flag), 4);
    EXPECT_EQ(FloGetPos(m_module, &m_flag), 1);
    EXPECT_EQ(FloSetPos(m_module, 4, &m_flag), 4);
    EXPECT_EQ(FloGetPos(m_module, &m_flag), 4);
    for (const int32_t position : {0, 5}) {
        EXPECT_EQ(FloSetPos(m_module, position, &m_flag), -1);
        EXPECT_EQ(LastErrorNumber(), 17);
    }
    int32_t changes[2] = {};
    EXPECT_EQ(FloGetChg(m_module, &changes[0], &changes[1], &m_flag), 1);
    EXPECT_EQ(changes[0], 2);
    EXPECT_EQ(changes[1], 0);
}

TEST_F(FluorescenceTest, CubeListsAreCommaTerminatedNames) {
    ASSERT_NE(Open("TovaroGavrix module"), nullptr) << LastErrorText();
    EXPECT_EQ(FloAdvancedVarnokFilterNameHandling(m_module, &m_flag), 0);
    EXPECT_EQ(FloGetAllVarnokNames(m_module, m_text, sizeof m_text, 1, &m_flag), 2);
    EXPECT_STREQ(m_text, "A,B,");
    EXPECT_EQ(FloGetAllVarnokNames(m_module, m_text, sizeof m_text, 4, &m_flag), 5);
    EXPECT_STREQ(m_text, "A,B,SC1,U1,--,");
    EXPECT_EQ(FloGetAllVarnokNames(m_module, m_text, 4, 1, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 4);
    EXPECT_STREQ(m_text, "A,") << "what fitted stays";
    for (const int32_t kind : {0, 5}) {
        EXPECT_EQ(FloGetAllVarnokNames(m_module, m_text, sizeof m_text, kind, &m_flag), -1) << kind;
        EXPECT_EQ(LastErrorNumber(), 17);
    }
}

TEST_F(FluorescenceTest, ExtendedNamesAcceptOnlyTheirOwnList) {
    ASSERT_NE(Open("TovaroBostra module", "", ExtendedEntries()), nullptr) << LastErrorText();
    EXPECT_EQ(FloAdvancedVarnokFilterNameHandling(m_module, &m_flag), 1);
    for (const int32_t kind : {1, 2, 3, 4}) {
        EXPECT_EQ(FloGetAllVarnokNames(m_module, m_text, sizeof m_text, kind, &m_flag), -1) << kind;
        EXPECT_EQ(LastErrorNumber(), 17);
    }
    EXPECT_EQ(FloSetVarnokFilterNameAndType(m_module, 2, "ABCD", 0, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(FloSetVarnokFilterNameAndType(m_module, 2, "FIT", 1, &m_flag), 1);
    int32_t type = -1;
    EXPECT_EQ(FloGetVarnokFilterNameAndType(m_module, 2, m_text, 4, &type, &m_flag), 1);
    EXPECT_STREQ(m_text, "FIT");
    EXPECT_EQ(FloGetVarnokFilterNameAndType(m_module, 2, m_text, 3, &type, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 17);
}

TEST_F(FluorescenceTest, PositionNamesMustBeKnownCubes) {
    ASSERT_NE(Open("TovaroGavrix module"), nullptr) << LastErrorText();
    EXPECT_EQ(FloSetPosName(m_module, 1, 2, "Z", &m_flag), -2);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(FloSetPosName(m_module, 1, 2, "SC", &m_flag), 1) << "a part of a listed name is accepted";
    EXPECT_EQ(FloGetPosName(m_module, 1, 2, m_text, sizeof m_text, &m_flag), 1);
    EXPECT_STREQ(m_text, "SC");
    EXPECT_EQ(FloGetPosDescription(m_module, 2, m_text, sizeof m_text, &m_flag), 1);
    EXPECT_STREQ(m_text, "second") << "the description stays";

    std::memset(m_text, 'x', sizeof m_text);
    EXPECT_EQ(FloGetPosName(m_module, 1, 0, m_text, sizeof m_text, &m_flag), 0);
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(std::string(m_text, sizeof m_text), std::string(sizeof m_text, '\0'));
    EXPECT_EQ(FloGetPosName(m_module, 3, 1, m_text, sizeof m_text, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 17);
}

TEST_F(FluorescenceTest, DescriptionsKeepTwentyFiveCharacters) {
    ASSERT_NE(Open("TovaroGavrix module"), nullptr) << LastErrorText();
    EXPECT_EQ(FloSetPosDescription(m_module, 1, "123456789012345678901234567890", &m_flag), 1);
    EXPECT_EQ(FloGetPosDescription(m_module, 1, m_text, sizeof m_text, &m_flag), 1);
    EXPECT_STREQ(m_text, "1234567890123456789012345");
    EXPECT_EQ(FloSetPosDescription(m_module, 5, "far", &m_flag), -1);
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(FloGetPosDescription(m_module, 0, m_text, sizeof m_text, &m_flag), 0);
    EXPECT_EQ(m_flag, 0);
}

TEST_F(FluorescenceTest, CubeDataIsFoundInTheFirstListNamingTheCube) {
    ASSERT_NE(Open("TovaroGavrix module"), nullptr) << LastErrorText();
    EXPECT_EQ(FloGetData(m_module, "B", "SuppressionFilter", m_text, sizeof m_text, &m_flag), 6);
    EXPECT_STREQ(m_text, "BP 525");
    EXPECT_EQ(FloGetData(m_module, "SC1", "OrderName", m_text, sizeof m_text, &m_flag), 3);
    EXPECT_STREQ(m_text, "S-1");
    EXPECT_EQ(FloGetData(m_module, "A", "Colour", m_text, sizeof m_text, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 17);
    EXPECT_EQ(FloGetData(m_module, "Q", "OrderName", m_text, sizeof m_text, &m_flag), -1);
    EXPECT_EQ(LastErrorNumber(), 17);

    EXPECT_EQ(FloSetUserDefinedData(m_module, "U1", "DichromaticMirror", "510", &m_flag), 1);
    EXPECT_EQ(FloGetData(m_module, "U1", "DichromaticMirror", m_text, sizeof m_text, &m_flag), 3);
    EXPECT_STREQ(m_text, "510");
    EXPECT_EQ(FloSetUserDefinedData(m_module, "A", "AliasName", "x", &m_flag), 0) << "not user-defined";
    EXPECT_EQ(LastErrorNumber(), 17);
}

TEST_F(FluorescenceTest, TextsThatWouldBreakTheEntriesAreRefused) {
    ASSERT_NE(Open("TovaroBostra module", "", ExtendedEntries()), nullptr) << LastErrorText();
    const struct {
        const char* what;
        int32_t result;
        int32_t expected;
    } cases[] = {
        {"description with a comma", FloSetPosDescription(m_module, 1, "a,b", &m_flag), -1},
        {"description with a line break", FloSetPosDescription(m_module, 1, "a\r\nPos9=x", &m_flag), -1},
        {"position name with a comma", FloSetPosName(m_module, 1, 1, "E1,E2", &m_flag), -1},
        {"cube data with a comma", FloSetUserDefinedData(m_module, "E1", "OrderName", "1,2", &m_flag), 0},
        {"short name with a line feed", FloSetVarnokFilterNameAndType(m_module, 1, "A\n", 0, &m_flag), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(FloGetPosDescription(m_module, 1, m_text, sizeof m_text, &m_flag), 1);
    EXPECT_STREQ(m_text, "first") << "nothing was written";
    EXPECT_EQ(FloGetPosName(m_module, 1, 1, m_text, sizeof m_text, &m_flag), 1);
    EXPECT_STREQ(m_text, "A");
}

TEST_F(FluorescenceTest, SimulatedStateNeedsRoomForItsText) {
    ASSERT_NE(Open("TovaroGavrix module"), nullptr) << LastErrorText();
    int32_t word1 = 0;
    int32_t word2 = 0;
    char small[3] = {'x', 'x', 'x'};
    EXPECT_EQ(FloGetState(m_module, &word1, small, sizeof small, &word2, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 4);
    EXPECT_EQ(std::string(small, 3), "xxx") << "nothing written past the buffer";
    EXPECT_EQ(FloGetState(m_module, &word1, m_text, 4, &word2, &m_flag), 1);
    EXPECT_STREQ(m_text, "SMT");
    EXPECT_EQ(word1, 1);
    EXPECT_EQ(word2, 1);
}

TEST_F(FluorescenceTest, ServedNewGenerationStandNeedsItsNameTable) {
    platform::testing::PluginTestFace server{"standserver.so"};
    ConfigureComponent("Fluomod", "fluo.dat",
                       std::string("[FluomodGlobal]\r\nDescription=TovaroGavrix2\r\n") + kCubes,
                       "standserver.dll");
    WriteFile("servers/Fluomod.api", standserver::kApiOpenClose + standserver::kFluorescenceKeys);
    server.Call<void (*)(const char*, int32_t, int32_t)>("StandServerInjectError", "GetFloMaxFilterNo", 512,
                                                         2);
    EXPECT_EQ(FloOpn("Fluomod", 1, &m_flag), nullptr);
    EXPECT_EQ(LastErrorNumber(), 512) << "the server's own error stands";
    server.Call<void (*)(const char*, int32_t, int32_t)>("StandServerInjectError", "GetFloMaxFilterNo", 0, 0);
    m_module = FloOpn("Fluomod", 1, &m_flag);
    ASSERT_NE(m_module, nullptr) << LastErrorText();
    int32_t words[3] = {};
    EXPECT_EQ(FloGetShutterMode(m_module, &words[0], &words[1], &words[2], &m_flag), 2);
    EXPECT_EQ(words[1], 3) << "the server's words";
}

TEST_F(FluorescenceTest, ServedNewGenerationStandTakesItsNamesFromTheHardware) {
    ConfigureComponent("Fluomod", "fluo.dat",
                       std::string("[FluomodGlobal]\r\nDescription=TovaroKolmi2\r\n") + kCubes +
                           ExtendedEntries(),
                       "standserver.dll");
    WriteFile("servers/Fluomod.api", standserver::kApiOpenClose + standserver::kFluorescenceKeys);
    m_module = FloOpn("Fluomod", 1, &m_flag);
    ASSERT_NE(m_module, nullptr) << LastErrorText();
    EXPECT_EQ(FloSetVarnokFilterNameAndType(m_module, 3, "GFP", 1, &m_flag), 1);
    EXPECT_EQ(FloGetAllVarnokNames(m_module, m_text, sizeof m_text, 5, &m_flag), 40);
    EXPECT_EQ(std::string(m_text).substr(0, 7), ",,GFP,,") << "the name table follows the hardware";
    EXPECT_EQ(FloSetPos(m_module, 3, &m_flag), 3);
    EXPECT_EQ(FloGetPos(m_module, &m_flag), 3);
    EXPECT_STREQ(FloGetDescription(m_module, m_text, sizeof m_text, &m_flag),
                 "Simulated fluorescence module");
}

} // namespace
