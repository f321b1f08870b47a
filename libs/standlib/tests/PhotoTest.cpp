#include "libs/standlib/tests/PelmoraTestSupport.h"

#include "platform/plugins/standserver/StandServerApi.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/PluginTestFace.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using pelmora::testing::PelmoraTest;

constexpr const char* kPhotoData = "[PhotoGlobal]\r\n"
                                   "Description=Photo automat\r\n"
                                   "[PhotoOper]\r\n";

// Replaces the first occurrence and returns the text unchanged when there is none.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class PhotoTest : public PelmoraTest {
protected:
    // The photos have to be closed while the configured environment still exists, so the base
    // fixture comes last.
    void TearDown() override {
        for (void* photo : m_photos)
            PhoClo(photo, &m_flag);
        PelmoraTest::TearDown();
    }
    // Handles opened here are closed by TearDown, so a test must not close them as well. A failed
    // open is not recorded.
    void* Open(int32_t mode = 0) {
        void* photo = PhoOpn("Photo", mode, &m_flag);
        if (photo)
            m_photos.push_back(photo);
        return photo;
    }

    std::vector<void*> m_photos;
    int32_t m_flag = 0;
};

TEST_F(PhotoTest, FilmWindIsSharedByRecordsAndProcesses) {
    ConfigureComponent("Photo", "photo.dat", kPhotoData);
    void* photo = Open();
    ASSERT_NE(photo, nullptr) << LastErrorText();
    EXPECT_EQ(PhoStatCam(photo, &m_flag), 200);
    // The simulated count starts at 200 and grows by the frames wound: 200 + 5 = 205, which the
    // second handle and the child process must see too.
    EXPECT_EQ(PhoWind(photo, 5, &m_flag), 5);
    EXPECT_EQ(PhoStatCam(photo, &m_flag), 205);
    void* second = Open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(PhoStatCamO(second, &m_flag), 205);

    // The child opens its own handle and reports through its exit code, because a failed
    // expectation in another process would not reach this one. If its open fails, wound is -1 and
    // the code is 1.
    platform::testing::ChildProcess child([] {
        int32_t flag = 0;
        void* photo = PhoOpn("Photo", 0, &flag);
        const int32_t wound = photo ? PhoStatCam(photo, &flag) : -1;
        PhoClo(photo, &flag);
        return wound == 205 ? 0 : 1;
    });
    EXPECT_EQ(child.ExitCode(), 0);
}

TEST_F(PhotoTest, SimulationAnswersItsFixedValues) {
    ConfigureComponent("Photo", "photo.dat", kPhotoData);
    void* photo = Open();
    ASSERT_NE(photo, nullptr) << LastErrorText();
    // The commands run while this array is being initialised, in the order written. Results are
    // matched to expected[] by index, so a new row needs its value at the same place there, or the
    // loop compares the wrong pairs.
    const struct {
        const char* command;
        int32_t result;
    } cases[] = {
        {"TolmarIni", PhoTolmarIni(photo, &m_flag)},
        {"Status", PhoStatus(photo, &m_flag)},
        {"StopExpo", PhoStopExpo(photo, &m_flag)},
        {"TimeStat", PhoTimeStat(photo, &m_flag)},
        {"MbTst", PhoMbTst(photo, &m_flag)},
        {"KalSpot", PhoKalSpot(photo, &m_flag)},
        {"DataCor", PhoDataCor(photo, 9, &m_flag)},
        {"SysRecall", PhoSysRecall(photo, 9, &m_flag)},
        {"KalZoom", PhoKalZoom(photo, 9, &m_flag)},
        {"SetLED", PhoSetLED(photo, 1, 2, &m_flag)},
        {"PosShutter", PhoPosShutter(photo, 1, 2, &m_flag)},
        {"FilmStore", PhoFilmStore(photo, 1, 2, 3, 4, &m_flag)},
    };
    const int32_t expected[] = {1, 0, 100, 53, 135, 1, 1, 0, 1, 1, 100, 1};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].result, expected[i]) << cases[i].command;
    EXPECT_EQ(PhoDefSens(photo, 1, 2, 3, &m_flag), 1.0);
    EXPECT_EQ(PhoPcMess(photo, 4, &m_flag), 1.0);
    EXPECT_EQ(m_flag, 0);
    char description[32] = {};
    EXPECT_STREQ(PhoGetDescription(photo, description, sizeof description, &m_flag), "Photo automat");
}

TEST_F(PhotoTest, SimulatedTextsAndOutWords) {
    ConfigureComponent("Photo", "photo.dat", kPhotoData);
    void* photo = Open();
    ASSERT_NE(photo, nullptr) << LastErrorText();
    char text[64];
    // The filler shows where writing stops: the text has 28 characters, its terminator is number
    // 29, and text[29] must still be an x.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(PhoEpromChk(photo, text, 0, &m_flag), 1);
    EXPECT_EQ(std::string(text, 29), std::string("1234 1234 999 V9.99 29.02.99", 29));
    EXPECT_EQ(text[29], 'x') << "the text is written with its terminator only";
    EXPECT_EQ(PhoEpromSens(photo, text, 0, &m_flag), 1);
    EXPECT_STREQ(text, "V000.000");

    int32_t first = 0, second = 0;
    EXPECT_EQ(PhoFilmRecall(photo, 1, &first, &second, text, &m_flag), 1);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 20);
    EXPECT_STREQ(text, "Agfachrome RSX 50");

    char text1[16] = {}, text2[16] = {};
    int32_t w[35];
    // No expected word is -7, so a word the call leaves out shows up in the comparison. The first
    // recall fills 26 words, the second all 35.
    std::fill(std::begin(w), std::end(w), -7);
    EXPECT_EQ(PhoPCRecall(photo, text1, text2, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8],
                          &w[9], &w[10], &w[11], &w[12], &w[13], &w[14], &w[15], &w[16], &w[17], &w[18],
                          &w[19], &w[20], &w[21], &w[22], &w[23], &w[24], &w[25], &m_flag),
              1);
    EXPECT_STREQ(text1, "Test 32");
    EXPECT_STREQ(text2, "Test 8");
    const std::vector<int32_t> recalled(w, w + 26);
    std::vector<int32_t> expected(26, 0);
    expected[0] = expected[1] = 100;
    expected[9] = 25;
    EXPECT_EQ(recalled, expected);

    // Without this second fill, values left by the first recall could pass for answers of the
    // second.
    std::fill(std::begin(w), std::end(w), -7);
    EXPECT_EQ(PhoPCRecall2(photo, text1, text2, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8],
                           &w[9], &w[10], &w[11], &w[12], &w[13], &w[14], &w[15], &w[16], &w[17], &w[18],
                           &w[19], &w[20], &w[21], &w[22], &w[23], &w[24], &w[25], &w[26], &w[27], &w[28],
                           &w[29], &w[30], &w[31], &w[32], &w[33], &w[34], &m_flag),
              1);
    std::vector<int32_t> expected2(35, 0);
    expected2[0] = expected2[1] = 100;
    expected2[2] = 2;
    expected2[3] = 1;
    expected2[12] = 1;
    expected2[13] = 25;
    EXPECT_EQ(std::vector<int32_t>(w, w + 35), expected2);
}

TEST_F(PhotoTest, SimulatedRecordKeepsItsModeAndCloseKeepsTheFlag) {
    ConfigureComponent("Photo", "photo.dat", kPhotoData);
    // Opened directly and not through Open(), because the test closes the photo itself and
    // TearDown would close it again.
    void* photo = PhoOpn("Photo", 0, &m_flag);
    ASSERT_NE(photo, nullptr) << LastErrorText();
    EXPECT_EQ(PhoGetHardwareMode(photo, &m_flag), 0);
    EXPECT_EQ(PhoStopExpo(photo, &m_flag), 100);
    // The flag goes in as 1 and must come out as 1: a successful close does not clear an earlier
    // failure.
    int32_t flag = 1;
    PhoClo(photo, &flag);
    EXPECT_EQ(flag, 1);
}

// The photo automat served by the stand-in.
class ServedPhotoTest : public PhotoTest {
protected:
    // The key file joins the open and close keys with the photo keys; a test passes its own keys
    // to make the binding fail.
    void ConfigureServed(const std::string& keys = standserver::kPhotoKeys) {
        ConfigureComponent("Photo", "photo.dat", kPhotoData, "standserver.dll");
        WriteFile("servers/Photo.api", standserver::kApiOpenClose + keys);
    }
    std::string Received(const char* key) const {
        char buffer[128] = {};
        const bool called = m_server.Call<int32_t (*)(const char*, char*, int32_t)>(
            "StandServerReceived", key, buffer, int32_t(sizeof buffer));
        return called ? buffer : "(not called)";
    }

    platform::testing::PluginTestFace m_server{"standserver.so"};
};

TEST_F(ServedPhotoTest, CommandsPassTheirWordsAndTheServersResult) {
    ConfigureServed();
    void* photo = Open(1);
    ASSERT_NE(photo, nullptr) << LastErrorText();
    EXPECT_EQ(Received("Open"), "Photo id 11");
    m_server.Call<void (*)(const char*, int32_t)>("StandServerSetAnswer", "PosShutter", 42);
    EXPECT_EQ(PhoPosShutter(photo, 3, 4, &m_flag), 42);
    EXPECT_EQ(Received("PosShutter"), "3 4 id 11");
    m_server.Call<void (*)(const char*, int32_t)>("StandServerSetAnswer", "DefSens", 7);
    // The server answers with the integer 7, which the call hands on as a double.
    EXPECT_EQ(PhoDefSens(photo, 1, 2, 3, &m_flag), 7.0);
    EXPECT_EQ(Received("DefSens"), "1 2 3 id 11");

    // The film wind is kept also while a server is bound.
    m_server.Call<void (*)(const char*, int32_t)>("StandServerSetAnswer", "Wind", 0);
    // The server's answer 0 is returned as it is, yet the 9 frames are counted: the simulated
    // handle opened below reads 200 + 9 = 209.
    EXPECT_EQ(PhoWind(photo, 9, &m_flag), 0);
    EXPECT_EQ(Received("Wind"), "9 id 11");
    ConfigureComponent("Photo", "photo.dat", kPhotoData);
    void* simulated = Open();
    ASSERT_NE(simulated, nullptr);
    EXPECT_EQ(PhoStatCam(simulated, &m_flag), 209);
}

TEST_F(ServedPhotoTest, ConfirmedCommandsAnswerOneWhateverTheServerSays) {
    ConfigureServed();
    void* photo = Open(1);
    ASSERT_NE(photo, nullptr) << LastErrorText();
    m_server.Call<void (*)(const char*, int32_t, int32_t)>("StandServerInjectError", "KalZoom", 805, 2);
    // The result stays 1 although the server reports error 805, so a caller learns of the failure
    // just from the flag and the error record.
    EXPECT_EQ(PhoKalZoom(photo, 5, &m_flag), 1);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), 805);
}

TEST_F(ServedPhotoTest, TheFirstUnboundKeyInBindingOrderFailsTheOpen) {
    const struct {
        std::vector<const char*> unbound;
        const char* reported;
    } cases[] = {
        {{"PhotoRef"}, "SrvLacksPhotoRef"},
        {{"Blenden", "MbTst"}, "SrvLacksMbTst"},
    };
    for (const auto& c : cases) {
        std::string keys = standserver::kPhotoKeys;
        for (const char* key : c.unbound)
            keys = Replaced(keys, std::string(key) + "=SrvPho" + key, std::string(key) + "=SrvLacks" + key);
        ConfigureServed(keys);
        EXPECT_EQ(PhoOpn("Photo", 1, &m_flag), nullptr) << c.reported;
        StandErrorRecord error{};
        PelmoraGetLastError(&error);
        EXPECT_EQ(error.errorNumber, 9);
        EXPECT_NE(std::string(error.text).find(c.reported), std::string::npos) << error.text;
    }
}

} // namespace
