/*
 * Runs the stage against a test server and checks what crosses the border between them: the
 * arguments the server receives, the unit they are in, and which of its answers reach the state
 * shared by the records. A test writes the configuration and the server's key list with Serve,
 * opens a record with mode 1, and then sets or injects the server's answers. A second record
 * opened with mode 0 is simulated and never asks the server, so it serves as a window on the
 * shared state.
 */
#include "libs/standlib/tests/StageTestSupport.h"
#include "libs/standlib/tests/StandServerFace.h"

#include "platform/plugins/standserver/StandServerApi.h"

#include <string>

namespace {

using pelmora::testing::StageData;
using pelmora::testing::X;
using pelmora::testing::Y;

const std::string kStageApi = standserver::kApiOpenClose + standserver::kStageKeys;

// Replaces the first match in a copy, so the caller's text stays as it was. If the searched text
// is absent, std::string throws out_of_range, so a case cannot run unnoticed with unchanged data.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

class StageServerTest : public pelmora::testing::StageTest, protected pelmora::testing::StandServerFace {
protected:
    // Has to run before Open, which takes its server and keys from these files. The default list
    // leaves out the optional keys.
    void Serve(const std::string& api = kStageApi) {
        ConfigureStage(StageData(), "standserver.dll");
        WriteFile("servers/Stage.api", api);
    }
};

TEST_F(StageServerTest, PositionsTravelAsControlCounts) {
    Serve();
    void* stage = Open(1);
    ASSERT_NE(stage, nullptr) << LastErrorText();
    EXPECT_EQ(Received("Open"), "Stage id 5");
    EXPECT_EQ(Received("StgGetPosition"), "id 5") << "the open reads the position once";

    const uint64_t target = StgSetPos(stage, 100, 900, &m_flag);
    // 900 is first clamped to the limit of 500. The server then gets two counts per micrometre:
    // 100 and 500 travel as 200 and 1000.
    EXPECT_EQ(std::make_pair(X(target), Y(target)), std::make_pair(100, 500));
    EXPECT_EQ(Received("StgSetPosition"), "200 1000 id 5");
    StgSetPosXYOffs(stage, -3, 0, &m_flag);
    EXPECT_EQ(Received("StgSetPositionXYOffs"), "-6 0 id 5");

    // What the server reads becomes the shared position, which a simulated record sees as well.
    m_server.Call<void (*)(int32_t, int32_t)>("StandServerSetStagePosition", 400, 60);
    // This read has to come before the simulated one: it fetches 400 and 60 from the server,
    // halves them to 200 and 30 and stores them as shared.
    const uint64_t read = StgGetPos(stage, &m_flag);
    EXPECT_EQ(std::make_pair(X(read), Y(read)), std::make_pair(200, 30));
    void* simulated = Open(0);
    ASSERT_NE(simulated, nullptr);
    EXPECT_EQ(StgGetPosY(simulated, &m_flag), 30);
    const uint64_t reset = StgResetFootswitch(stage, 2, &m_flag);
    // The counts come back as the server gave them, not halved as in StgGetPos.
    EXPECT_EQ(std::make_pair(X(reset), Y(reset)), std::make_pair(400, 60)) << "the server's own answer";
    EXPECT_EQ(Received("StgResetFootswitch"), "2 id 5");
}

TEST_F(StageServerTest, TheStageNotYetInitialisedIsForgivenAtOpen) {
    Serve();
    // The same number 816 is injected twice in this test; the last argument decides, with 2
    // forgiven and 1 reported.
    InjectError("StgGetPosition", 816, 2);
    void* stage = Open(1);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(m_flag, 0);
    // Forgiving has to clear the whole record, number, class and text, and not just the flag.
    StandErrorRecord record{};
    PelmoraGetLastError(&record);
    EXPECT_EQ(record.errorNumber, 0);
    EXPECT_EQ(record.errorClass, 0);
    EXPECT_STREQ(record.text, "");

    // Any other error stays in the flag, with the record handed back for its caller to close.
    InjectError("StgGetPosition", 816, 1);
    void* failed = Open(1);
    // The record exists although the flag is 1, so a caller must check the flag too and still has
    // a record to close.
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), 816);
}

TEST_F(StageServerTest, ServerErrorsAtOpenFailItAndNameTheirCause) {
    // The first two cases break one line of the key list each: the error names the key when the
    // key is absent, and the export when the key points to none. The third leaves the list whole
    // and lets the server refuse.
    const struct {
        const char* what;
        std::string api;
        int32_t openResult;
        std::string text;
    } cases[] = {
        {"a required key not named", Replaced(kStageApi, "StgGetOrigin=", "Other="), 1, "StgGetOrigin"},
        {"a key without export", Replaced(kStageApi, "=SrvStgBreak", "=SrvMissing"), 1, "SrvMissing"},
        {"a server refusing to open", kStageApi, 0, "unexpected result"},
    };
    for (const auto& entry : cases) {
        Serve(entry.api);
        // Set for every case, so that none depends on the answer left by the one before.
        m_server.Call<void (*)(int32_t)>("StandServerSetOpenResult", entry.openResult);
        int32_t flag = 0;
        EXPECT_EQ(StgOpn("Stage", 1, &flag), nullptr) << entry.what;
        EXPECT_EQ(flag, 1) << entry.what;
        EXPECT_NE(LastErrorText().find(entry.text), std::string::npos)
            << entry.what << ": " << LastErrorText();
    }
}

TEST_F(StageServerTest, PairsAreKeptOnlyWhenTheServerTookThem) {
    Serve();
    void* stage = Open(1);
    void* simulated = Open(0);
    ASSERT_NE(stage, nullptr) << LastErrorText();
    ASSERT_NE(simulated, nullptr) << LastErrorText();
    int32_t x = 0, y = 0;

    // An answer of 0 means the server refused: it received the speed, yet the shared copy keeps
    // its initial 20000. After the answer 1 the same call changes it.
    SetAnswer("StgSetSpeed", 0);
    EXPECT_EQ(StgSetSpeed(stage, 100, 200, &m_flag), 0);
    EXPECT_EQ(Received("StgSetSpeed"), "100 200 id 5");
    StgGetSpeed(simulated, &x, &y, &m_flag);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(20000, 20000));
    SetAnswer("StgSetSpeed", 1);
    EXPECT_EQ(StgSetSpeed(stage, 100, 200, &m_flag), 1);
    StgGetSpeed(simulated, &x, &y, &m_flag);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(100, 200));

    // A reading refreshes the shared copy only when it succeeded.
    EXPECT_EQ(StgSetRange(stage, 30, 40, &m_flag), 1);
    SetAnswer("StgGetRange", 0);
    // Gives the shared copy values that differ from the server's 30 and 40, so that the next
    // checks show which of the two was read.
    StgSetRange(simulated, 1, 2, &m_flag);
    EXPECT_EQ(StgGetRange(stage, &x, &y, &m_flag), 0);
    // The outputs are filled even though the result is 0, so a caller must check the result before
    // using them.
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(30, 40)) << "the server's outputs";
    StgGetRange(simulated, &x, &y, &m_flag);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 2));
    SetAnswer("StgGetRange", 1);
    StgGetRange(stage, &x, &y, &m_flag);
    StgGetRange(simulated, &x, &y, &m_flag);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(30, 40));
}

TEST_F(StageServerTest, ModesAndValuesInForceFollowTheServersAnswers) {
    Serve();
    void* stage = Open(1);
    void* simulated = Open(0);
    ASSERT_NE(stage, nullptr) << LastErrorText();
    ASSERT_NE(simulated, nullptr);

    // The result is the mode itself, so 0 is a success here and a negative answer is the refusal.
    EXPECT_EQ(StgSetManualControl(stage, 0, &m_flag), 0);
    EXPECT_EQ(Received("StgSetControlMode"), "0 id 5");
    EXPECT_EQ(StgGetManualControl(simulated, &m_flag), 0);
    SetAnswer("StgSetControlMode", -2);
    EXPECT_EQ(StgSetManualControl(stage, 1, &m_flag), -2);
    EXPECT_EQ(StgGetManualControl(simulated, &m_flag), 0) << "a refused mode is not kept";

    SetAnswer("StgSetTimeout", 4000);
    // The server may settle on another value than the one asked for: 5000 is requested, 4000 is
    // returned and stored.
    EXPECT_EQ(StgSetTimeout(stage, 5000, &m_flag), 4000);
    EXPECT_EQ(StgGetTimeout(simulated, &m_flag), 4000) << "the value in force is kept";
    SetAnswer("StgSetRamp", -1);
    EXPECT_EQ(StgSetRamp(stage, 7, &m_flag), -1);
    // A negative answer is no ramp, so the initial 200000 stays.
    EXPECT_EQ(StgGetRamp(simulated, &m_flag), 200000);

    SetAnswer("StgGetAckMode", 3);
    // Reading refreshes the shared copy as well, which the simulated record then shows.
    EXPECT_EQ(StgGetAckMode(stage, &m_flag), 3);
    EXPECT_EQ(StgGetAckMode(simulated, &m_flag), 3);
    EXPECT_EQ(StgInit(stage, 9, &m_flag), 1);
    EXPECT_EQ(Received("StgInit"), "9 id 5");

    // Starting at -1 shows that all three outputs are written, including the third, which is 0.
    int32_t x = -1, y = -1, third = -1;
    StgSetPos(stage, 5, 5, &m_flag);
    EXPECT_EQ(StgGetChg(stage, &x, &y, &third, &m_flag), 1);
    EXPECT_EQ(std::make_tuple(x, y, third), std::make_tuple(2, 2, 0));
    EXPECT_EQ(Received("StgGetChng"), "id 5");
}

TEST_F(StageServerTest, DynamicsForTheHardwareGoToTheServer) {
    Serve();
    void* stage = Open(1);
    ASSERT_NE(stage, nullptr) << LastErrorText();
    const int32_t values[] = {7, 8, 9};
    EXPECT_EQ(StgSetDynamics(stage, 3, 0, values, 3, 2, &m_flag), 1);
    // The received text holds number, direction and count but not the values, so these are checked
    // by reading them back.
    EXPECT_EQ(Received("StgSetDynamics"), "3 0 3 id 5");
    int32_t read[3] = {};
    EXPECT_EQ(StgGetDynamics(stage, 3, 0, read, 3, 2, &m_flag), 1);
    EXPECT_EQ(std::make_tuple(read[0], read[1], read[2]), std::make_tuple(7, 8, 9));
    // The configuration stays the target of 1.
    EXPECT_EQ(StgGetDynamics(stage, 3, 0, read, 3, 1, &m_flag), 0);
    EXPECT_EQ(LastErrorNumber(), 13);
}

TEST_F(StageServerTest, OptionalFunctionsAndTexts) {
    Serve();
    void* stage = Open(1);
    ASSERT_NE(stage, nullptr) << LastErrorText();
    int32_t words[10] = {};
    StgGetState(stage, words, &m_flag);
    // Without its optional key the state cannot be read, and the call, whose result is not used,
    // leaves error 28.
    EXPECT_EQ(LastErrorNumber(), 28);
    char text[32] = {};
    EXPECT_STREQ(StgGetDescription(stage, text, sizeof text, &m_flag), "Motor stage");
    EXPECT_EQ(StgGetVersion(stage, text, sizeof text, &m_flag), 1);
    EXPECT_STREQ(text, "2.40");
    EXPECT_EQ(Received("StgGetVersion"), "32 id 5");

    // The record opened before keeps the shorter key list, so a new one has to be opened to find
    // the optional functions.
    Serve(kStageApi + standserver::kStageOptionalKeys);
    void* full = Open(1);
    ASSERT_NE(full, nullptr) << LastErrorText();
    StgGetState(full, words, &m_flag);
    EXPECT_EQ(m_flag, 0);
    EXPECT_EQ(words[9], 10);
    EXPECT_STREQ(StgGetDescription(full, text, sizeof text, &m_flag), "Motor stage Simulated stage");
    // The configured text, the blank and one character of the server's must fit.
    EXPECT_EQ(StgGetDescription(full, text, 12, &m_flag), nullptr);
    EXPECT_EQ(LastErrorNumber(), 17);
    // "Motor stage" and the blank take 12 characters and the terminator one more. With 13 bytes
    // nothing of the server's text is left, yet the call succeeds.
    EXPECT_NE(StgGetDescription(full, text, 13, &m_flag), nullptr);
    EXPECT_STREQ(text, "Motor stage ");

    InjectError("StgGetErr", 812, 2);
    // The injected error number is the function's result.
    EXPECT_EQ(StgGetHrdwError(full, &m_flag), 812);
}

} // namespace
