#include "libs/standlib/Autofocus.h"
#include "libs/standlib/AutofocusStand.h"
#include "libs/standlib/tests/PelmoraTestSupport.h"
#include "libs/standlib/tests/StandServerFace.h"

#include "platform/plugins/standserver/StandServerApi.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

using pelmora::testing::PelmoraTest;
using pelmora::testing::StandFiles;

// A focus drive in control counts, which the autofocus converts per stand model.
constexpr const char* kFocusData = "[FocusGlobal]\r\n"
                                   "Description=Motor focus\r\n"
                                   "[FocusOper]\r\n"
                                   "TableLength=2\r\n"
                                   "MaxNameLen=8\r\n"
                                   "MaxUnitLen=4\r\n"
                                   "ControlName=Control\r\n"
                                   "ColumnName=Control Microns Steps\r\n"
                                   "ColumnUnit=ct um st\r\n"
                                   "ColumnFactor=1 1 1\r\n"
                                   "ColumnDivider=1 1 1\r\n"
                                   "MinPhyData=0\r\n"
                                   "MaxPhyData=10000000\r\n"
                                   "Pos1=0 0\r\n"
                                   "Pos2=10000000 1000000\r\n"
                                   "SpeedOfOneCount=0.5\r\n"
                                   "MaxCountNo=2000\r\n"
                                   "Units=Control\r\n";

// Holes 1 to 4 carry the objective indices 0, 1, 16 and 20.
std::string TurretData(int holes) {
    // The rows have the form control, hole, lens, magnification; hole 2 becomes "O2=2,2,506002,1".
    std::string data = "[TurretGlobal]\r\nDescription=Coded nosepiece\r\n[TurretOper]\r\nTableLength=" +
                       std::to_string(holes) +
                       "\r\nColumnName=Control HoleID Lens Mag\r\nControlName=Control\r\nUnits=HoleID\r\n";
    // The fifth value serves only the five-hole turret; a larger count would read past the array.
    const int magnifications[] = {0, 1, 16, 20, 2};
    for (int hole = 1; hole <= holes; ++hole)
        data += "O" + std::to_string(hole) + "=" + std::to_string(hole) + "," + std::to_string(hole) +
                ",50600" + std::to_string(hole) + "," + std::to_string(magnifications[hole - 1]) + "\r\n";
    return data + "TurretID=1\r\nInitialControlValue=1\r\n";
}

// The defaults give a working autofocus, and a test names only what it wants different, as in
// {.mode = "0"}.
struct AutofocusSetup {
    // Goes into the Autofocus line of the configuration; with "0" the score server is not opened
    // by af_Open.
    std::string mode = "1";
    std::string description = "Score camera";
    // The functions the score server is said to export. Leaving some out tests how binding treats
    // missing ones.
    std::string api = standserver::kAutofocusKeys + standserver::kAutofocusOptionalKeys;
    std::string dataFile = "data/af.dat";
    int holes = 4;
};

// The stand and its focus drive served by the stand-in, a simulated turret and the score server of the
// stand-in; the stand's model is the text its server describes it with.
class AutofocusTest : public PelmoraTest, protected pelmora::testing::StandServerFace {
protected:
    // The autofocus is closed before the stand whose components it uses.
    void TearDown() override {
        // A test that has closed the autofocus itself clears m_open, so it is not closed a second
        // time. The accelerated search is switched off first, so that it does not stay on for a
        // later test.
        if (m_open) {
            int32_t accelerated = 0;
            af_Control(103, &accelerated, &m_record);
            af_Close();
        }
        PelmoraClo(m_stand, &m_flag);
        PelmoraTest::TearDown();
    }

    // Stand and focus drive share one server library with the score source. The turret's mode is
    // 0, so its server file is named but not opened.
    void Configure(const AutofocusSetup& setup = {}) {
        StandFiles files;
        files.logical =
            "[Configuration]\r\n"
            "Autofocus=AfKey None " +
            setup.mode +
            "\r\n"
            "Turret=TurretKey COM2 0\r\n"
            "Focus=ZdrKey COM1 1\r\n"
            "[MicStand]\r\nStand=StandKey COM3\r\n"
            "[OpticalPath]\r\nImagePathCount=1\r\nImagePathDeviceCount=1\r\nEyepiece=Eyes Focus\r\n";
        files.physical = "[Focus]\r\nZdrKey=w1 w2 M FocusServer FocusGlobal FocusOper\r\n"
                         "[FocusServer]\r\nServer=standserver.dll\r\nServerApi=servers/stand.api\r\n"
                         "ServerData=data/zdrive.dat\r\n"
                         "[Stand]\r\nStandKey=Upright Z1\r\n"
                         "[Turret]\r\nTurretKey=w1 w2 X TurretServer TurretGlobal TurretOper\r\n"
                         "[TurretServer]\r\nServer=servers/none.so\r\nServerApi=servers/turret.api\r\n"
                         "ServerData=data/turret.dat\r\n"
                         "[Autofocus]\r\nAfKey=w1 w2 X AfServer AfGlobal AfOper\r\n"
                         "[AfServer]\r\nServer=standserver.dll\r\nServerApi=servers/af.api\r\nServerData=" +
                         setup.dataFile + "\r\n";
        files.focusData = kFocusData;
        PelmoraTest::Configure(files);
        WriteFile("servers/stand.api",
                  standserver::kApiOpenClose + standserver::kStandKeys + standserver::kFocusKeys);
        WriteFile("data/turret.dat", TurretData(setup.holes));
        WriteFile("servers/af.api", setup.api);
        WriteFile("data/af.dat", "[AfGlobal]\r\nDescription=" + setup.description + "\r\n[AfOper]\r\n");
        m_server.Call<void (*)(int32_t, int32_t, int32_t)>("StandServerSetFocusTravel", INT_MIN, INT_MAX,
                                                           INT_MAX);
        SetPeak(0, 1000, 1000.0);
        SetAnswer("FocOpen", 1);
        SetAnswer("FocControl103", 1);
        // Only the test with an excessive score count replaces this value.
        m_server.Call<void (*)(int32_t)>("StandServerSetReportedCount", -1);
    }

    // The autofocus chooses its conversions by this description, so it must be set before the
    // stand is opened.
    void SetModel(const char* description) const {
        m_server.Call<void (*)(const char*, const char*)>("StandServerSetText", "GetStandDescription",
                                                          description);
    }
    // Shapes the score as a peak around a drive position; a height of 0 gives scores without a
    // maximum.
    void SetPeak(int32_t peak, int32_t width, double height) const {
        m_server.Call<void (*)(int32_t, int32_t, double)>("StandServerSetFocusPeak", peak, width, height);
    }
    // Gives one exact position its own score, for tests that need known neighbours.
    void SetScoreAt(int32_t position, double score) const {
        m_server.Call<void (*)(int32_t, double)>("StandServerSetScoreAt", position, score);
    }

    // Opens the stand of that model and the autofocus on it; af_Open's answer.
    int32_t OpenOn(const char* model, bool extended = false) {
        SetModel(model);
        m_stand = PelmoraOpn(&m_flag);
        EXPECT_NE(m_stand, nullptr) << LastErrorText();
        m_focus = PelmoraGetComponentHandle(m_stand, "Focus", &m_flag);
        m_turret = PelmoraGetComponentHandle(m_stand, "Turret", &m_flag);
        // Immersion objectives: no settle delays.
        TurSetImmDryMode(m_turret, 0, &m_flag);
        const int32_t opened = extended ? af_OpenEx(m_stand, m_focus, m_turret, 0, &m_record)
                                        : af_Open(m_stand, m_focus, m_turret, &m_record);
        // Set even if the open failed, so TearDown closes in that case too.
        m_open = true;
        return opened;
    }

    // Writes the settings file that the autofocus also saves to when it closes.
    void Settings(const std::string& text) const { WriteFile("mic/Tindra.ini", text); }
    // Choosing a hole chooses the objective index whose settings apply: hole 3 carries index 16.
    void SelectHole(int32_t hole) { TurSetPos(m_turret, hole, &m_flag); }
    int32_t Position() { return ZdrGetPos(m_focus, 1, &m_flag); }
    void MoveTo(int32_t position) { ZdrSetPos(m_focus, position, 1, &m_flag); }
    // A sample packs the position into the lower 32 bits and the score into the upper ones. The
    // step through the unsigned type keeps just the lower half, and a negative position keeps its
    // sign.
    static int32_t DataPosition(int32_t index) { return int32_t(uint32_t(af_GetData(index))); }
    static int32_t DataScore(int32_t index) { return int32_t(af_GetData(index) >> 32); }

    // m_record is kept from call to call, so tests that must tell a new error from an old one
    // reset it before the call.
    void ExpectRecord(int32_t component, int32_t errorClass, int32_t number) const {
        EXPECT_EQ(m_record.componentId, component);
        EXPECT_EQ(m_record.errorClass, errorClass);
        EXPECT_EQ(m_record.errorNumber, number);
    }

    void* m_stand = nullptr;
    void* m_focus = nullptr;
    void* m_turret = nullptr;
    int32_t m_flag = 0;
    bool m_open = false;
    StandErrorRecord m_record{};
};

// Settings of objective 0 for a plain search with the step and ranges given.
std::string SearchSettings(int32_t step, int32_t nearRange, int32_t farRange, int32_t sensitivity = 2) {
    // Fills only the first entry of each section, which belongs to objective 0, the one in hole 1
    // where the simulated turret starts.
    return "[StepWidth]\r\n0=" + std::to_string(step) + "\r\n[NearRange]\r\n0=" + std::to_string(nearRange) +
           "\r\n[FarRange]\r\n0=" + std::to_string(farRange) +
           "\r\n[Sensitivity]\r\n0=" + std::to_string(sensitivity) + "\r\n[FocSpeed]\r\n0=920\r\n";
}

TEST(AutofocusStandTest, StandModelsAndTheirConversions) {
    using namespace pelmora::autofocus;
    // A model can contain the name of another: "TovaroGavrix2" must give 5 and not the 1 of
    // "TovaroGavrix". For "TovaroMarsk" the turret's upper limit decides, 5 giving type 8 and 6
    // giving type 4. An unknown description gives 0.
    const struct {
        const char* description;
        int32_t upperLimit;
        int32_t type;
    } models[] = {{"TovaroGavrix2", 0, 5}, {"TovaroGavrix", 0, 1}, {"Bostra2 upright", 0, 7},
                  {"TovaroMarsk", 5, 8},   {"TovaroMarsk", 6, 4},  {"Kolmi2", 0, 6},
                  {"Jastrovel", 0, 2},     {"TovaroNuvelo", 0, 3}, {"Upright Z1", 0, 0}};
    for (const auto& model : models)
        EXPECT_EQ(StandTypeOf(model.description, model.upperLimit), model.type) << model.description;
    // Halves go toward zero on either side.
    EXPECT_EQ(RoundedPosition(2.5, 27), 2);
    EXPECT_EQ(RoundedPosition(-2.5, -27), -2);
    EXPECT_EQ(RoundedPosition(2.51, 27), 3);
    // The same kind of setting turns into very different drive values: type 1 stays between 1 and
    // 255 here, while type 3 makes 14716 of 20.
    EXPECT_EQ(DriveSpeed(10, 1), 1);
    EXPECT_EQ(DriveSpeed(20000, 1), 255);
    EXPECT_EQ(DriveSpeed(20, 3), 14716);
}

// The key names do not count, only their order: "7=500" is entry 0 and "3=250" is entry 1. A near
// range of 1000 then gives 1000 / 500 = 2 steps for hole 1 and 1000 / 250 = 4 for hole 2.
TEST_F(AutofocusTest, SettingsKeysFillEntriesInFileOrder) {
    Configure();
    Settings("[StepWidth]\r\n7=500\r\n3=250\r\n[NearRange]\r\n0=1000\r\n1=1000\r\n"
             "[Sensitivity]\r\n0=2\r\n1=2\r\n");
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1) << m_record.text;
    EXPECT_EQ(af_GetShortSteps(), 2);
    SelectHole(2);
    EXPECT_EQ(af_GetShortSteps(), 4);
}

TEST_F(AutofocusTest, InvalidSettingsTakeTheFallbacks) {
    Configure();
    // Entry 0 of StepWidth is 0, entry 1 is 20000; both load as 1000.
    Settings("[StepWidth]\r\n0=0\r\n1=20000\r\n[NearRange]\r\n0=10000\r\n1=10000\r\n"
             "[Sensitivity]\r\n0=2\r\n1=2\r\n[FocSpeed]\r\n0=0\r\n[NearSampleCount]\r\n0=5\r\n");
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    // 10000 / 1000 = 10 steps, which shows that the step width of 0 was replaced by 1000.
    EXPECT_EQ(af_GetShortSteps(), 10);
    EXPECT_EQ(af_GetSpeed(), 1);
    int32_t samples = 0;
    EXPECT_EQ(af_Control(114, &samples, &m_record), 1);
    // The sample count of 5 in the file is not accepted, and 50 takes its place.
    EXPECT_EQ(samples, 50);
    SelectHole(2);
    EXPECT_EQ(af_GetShortSteps(), 10);
}

// The counts fit a step that sensitivity 4 halves from 1000 to 500: the near range of 200 holds no
// whole step, the far range of 1000 holds two.
TEST_F(AutofocusTest, SensitivityDerivesTheStepCounts) {
    Configure();
    Settings(SearchSettings(1000, 200, 1000, 4));
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    EXPECT_EQ(af_GetShortSteps(), 0);
    EXPECT_EQ(af_GetFarSteps(), 2);
}

TEST_F(AutofocusTest, KeysBeyondTheObjectivesAreIgnored) {
    Configure();
    // Twenty keys per section; entry 16 is the seventeenth key.
    const auto section = [](const char* name, int32_t value16, int32_t beyond) {
        std::string text = "[" + std::string(name) + "]\r\n";
        for (int key = 0; key < 20; ++key)
            text += "k" + std::to_string(key) + "=" +
                    std::to_string(key < 16    ? 10
                                   : key == 16 ? value16
                                               : beyond) +
                    "\r\n";
        return text;
    };
    // Entry 16 gives 100 / 25 = 4 steps. If one of the three later keys were stored over it, the
    // count would come out differently.
    Settings(section("StepWidth", 25, 1) + section("NearRange", 100, 9000) + section("Sensitivity", 2, 1));
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    SelectHole(3);
    EXPECT_EQ(af_GetShortSteps(), 4);
}

TEST_F(AutofocusTest, ClosingSavesTheRangesOnlyAfterASetterChangedThem) {
    Configure();
    Settings("[StepWidth]\r\n0=1000\r\n");
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    EXPECT_EQ(af_Close(), 1);
    // Nothing was changed, so the file must be the same byte for byte.
    EXPECT_EQ(FileBytes(Root() / "mic/Tindra.ini"), "[StepWidth]\r\n0=1000\r\n");

    // The stand and its components stay open, so the autofocus can be opened on them again.
    ASSERT_EQ(af_Open(m_stand, m_focus, m_turret, &m_record), 1);
    // The setter answers the new number of steps: 500 / 1000 leaves 0.
    EXPECT_EQ(af_SetShortRange(500), 0);
    EXPECT_EQ(af_Close(), 1);
    m_open = false;
    const std::string saved = FileBytes(Root() / "mic/Tindra.ini");
    // Saving writes whole tables, so sections missing from the original file appear too, with
    // entries up to 16.
    for (const char* entry : {"[NearRange]", "[FarRange]", "[Sensitivity]", "[FocSpeed]", "16="})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry;
    EXPECT_NE(saved.find("[NearRange]\r\n0=500\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("[StepWidthMultiplier]"), std::string::npos);
}

TEST_F(AutofocusTest, SettersStoreTheFallbackForValuesOutOfRange) {
    Configure();
    Settings(SearchSettings(1000, 1000, 1000));
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    // 0 is out of range, so 10000 is stored and the answer is its 10 steps of 1000.
    EXPECT_EQ(af_SetShortRange(0), 10);
    EXPECT_EQ(af_GetShortRange(), 10000);
    // A sensitivity of 9 is not accepted and becomes 2.
    af_SetSensitivity(9);
    EXPECT_EQ(af_GetSensitivity(), 2);
    SelectHole(2);
    EXPECT_EQ(af_SetSpeed(0), 1) << "the objective index";
    EXPECT_EQ(af_GetSpeed(), 1);
    EXPECT_EQ(af_SetCoarseLimit(5000), 5000);
    EXPECT_EQ(af_GetCoarseLimit(), 5000);
    // Puts back the limit that the test of the capped far range counts on.
    af_SetCoarseLimit(10000);
}

TEST_F(AutofocusTest, ObjectiveIndexAboveTheTablesFails) {
    Configure();
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    // Hole 4 carries index 20, while the settings tables end at 16. Opening works because the
    // turret starts in hole 1; only the search fails.
    SelectHole(4);
    EXPECT_EQ(af_ShortRangeFocus(1, &m_record), 0);
    ExpectRecord(700, 3, 23);
}

TEST_F(AutofocusTest, NoAutofocusOpensNothing) {
    Configure({.mode = "0"});
    // With mode 0 opening and searching report success without calling the score server, and
    // closing answers 0 because nothing was opened.
    EXPECT_EQ(OpenOn("TovaroGavrix"), 1);
    EXPECT_EQ(Received("FocOpen"), "(not called)");
    EXPECT_EQ(af_ShortRangeFocus(1, &m_record), 1);
    EXPECT_EQ(af_Close(), 0);
    m_open = false;
}

TEST_F(AutofocusTest, ExtendedScoreServerOpensOnlyThroughOpenEx) {
    Configure({.mode = "0", .description = "MatroxAutofocus"});
    EXPECT_EQ(af_IsExtended(), 1);
    const int32_t words[4] = {1, 2, 3, 4};
    // Starts as a pointer that is not null, so the check below proves that the refused call
    // cleared it.
    void* video = &video;
    EXPECT_EQ(af_GetVideoHandle(&video, 0, words), 0);
    EXPECT_EQ(video, nullptr);
    ASSERT_EQ(af_GetVideoHandle(&video, 1, words), 1);
    // The handle leads to the four words passed in, the last of which is 4.
    EXPECT_EQ(static_cast<int32_t*>(video)[3], 4);
    // af_OpenEx opens this score server although the configured mode is 0.
    EXPECT_EQ(OpenOn("TovaroNuvelo", true), 1) << m_record.text;
    EXPECT_EQ(Received("FocOpen"), "0 id 700");
    EXPECT_EQ(af_Close(), 1);

    Configure({.description = "MatroxAutofocus"});
    m_record = {};
    // With mode 1 the plain af_Open turns the extended server away, answering 0 but leaving no
    // error number.
    EXPECT_EQ(af_Open(m_stand, m_focus, m_turret, &m_record), 0);
    EXPECT_EQ(m_record.errorNumber, 0);
}

TEST_F(AutofocusTest, ScoreSourceOpenedTwiceAnswersAlreadyOpen) {
    Configure();
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    m_record = {};
    // The second open still answers 1; only the record tells that the source was open already.
    EXPECT_EQ(af_OpenEx(m_stand, m_focus, m_turret, 0, &m_record), 1);
    ExpectRecord(701, 3, 100);
}

TEST_F(AutofocusTest, ServerWithoutScoreListAndControlBinds) {
    // Only the required functions are listed. Opening succeeds, and the lack of the optional ones
    // shows when the accelerated search is switched on.
    Configure({.api = standserver::kAutofocusKeys});
    ASSERT_EQ(OpenOn("TovaroNuvelo"), 1) << m_record.text;
    int32_t accelerated = 1;
    EXPECT_EQ(af_Control(103, &accelerated, &m_record), 0);
    ExpectRecord(700, 2, 818);
}

TEST_F(AutofocusTest, BindingNamesTheMissingExport) {
    // Only the first function is listed, so binding stops at the next one and the open fails.
    Configure({.api = "[ServerApi]\r\nFocOpen=SrvFocOpen\r\n"});
    EXPECT_EQ(OpenOn("TovaroGavrix"), 0);
    ExpectRecord(700, 3, 9);
}

TEST_F(AutofocusTest, ControlCommandsAndTheirFailures) {
    Configure();
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    // These commands are refused with the same record, which is reset each time so that every pass
    // proves its own error.
    for (const int32_t command : {115, 50, 0, 122}) {
        m_record = {};
        int32_t value = 0;
        EXPECT_EQ(af_Control(command, &value, &m_record), 0) << command;
        ExpectRecord(700, 0, 65535);
    }
    int32_t samples = 3;
    // The count set with command 111 comes back from 112 as twice its value, 3 as 6.
    EXPECT_EQ(af_Control(111, &samples, &m_record), 1);
    EXPECT_EQ(af_Control(112, &samples, &m_record), 1);
    EXPECT_EQ(samples, 6);
    // 20000 is above the limit and comes back as 10000.
    samples = 20000;
    af_Control(117, &samples, &m_record);
    af_Control(118, &samples, &m_record);
    EXPECT_EQ(samples, 10000);

    // A text passes if it contains a name known for its command, so "COM1" may stand within a
    // longer text, while "LPT1" is refused.
    const struct {
        int32_t command;
        const char* text;
        bool accepted;
    } texts[] = {{101, "LPT1", false},
                 {101, "trigger on COM1 line", true},
                 {105, "M_SYSTEM_METEOR_II", true},
                 {105, "M_SYSTEM_OTHER", false},
                 {107, "M_DEV3", true},
                 {109, "M_RS170", true},
                 // One line of the file per text.
                 {101, "COM1\r\n[AfGlobal]", false},
                 {109, "M_PAL\nDescription=MatroxAutofocus", false}};
    for (const auto& entry : texts) {
        m_record = {};
        EXPECT_EQ(af_Control(entry.command, const_cast<char*>(entry.text), &m_record), entry.accepted ? 1 : 0)
            << entry.text;
        if (!entry.accepted)
            ExpectRecord(700, 0, 65535);
    }
    char text[261] = {};
    // Still the text accepted earlier, although a refused one for the same command came after it.
    EXPECT_EQ(af_Control(102, text, &m_record), 1);
    EXPECT_STREQ(text, "trigger on COM1 line");
    EXPECT_EQ(af_Control(110, text, &m_record), 1);
    EXPECT_STREQ(text, "M_RS170");
    // The refused text tried to add a Description line to the data file; had it got there, the
    // autofocus would now count as extended.
    EXPECT_EQ(af_IsExtended(), 0);

    int32_t roi[4] = {1, 2, 3, 4};
    EXPECT_EQ(af_Control(3, roi, &m_record), 1);
    int32_t mode = 1;
    EXPECT_EQ(af_Control(103, &mode, &m_record), 1);
    // Set to 0 beforehand, so the 1 read back must come from command 104.
    mode = 0;
    EXPECT_EQ(af_Control(104, &mode, &m_record), 1);
    EXPECT_EQ(mode, 1);
}

TEST_F(AutofocusTest, DescriptionMustFitTheBuffer) {
    Configure({.description = "Cam"});
    char buffer[8] = {};
    // "Cam" needs four bytes with its terminator, so a size of 3 is refused and 4 is just enough.
    EXPECT_EQ(af_GetDescription(buffer, 3, &m_record), nullptr);
    ExpectRecord(700, 3, 4);
    EXPECT_STREQ(af_GetDescription(buffer, 4, &m_record), "Cam");
}

TEST_F(AutofocusTest, ShortSearchCorrectsByTheInterpolatedShift) {
    Configure();
    Settings(SearchSettings(100, 1000, 1000));
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    MoveTo(50000);
    // The middle position has the highest score, and its upper neighbour with 15 outweighs the
    // lower one with 10. The drive therefore ends a little above the middle, at 50018, and not at
    // one of the three sampled positions.
    SetScoreAt(49900, 10);
    SetScoreAt(50000, 20);
    SetScoreAt(50100, 15);
    EXPECT_EQ(af_ShortRangeFocus(1, &m_record), 1) << m_record.text;
    EXPECT_EQ(Position(), 50018);
    ASSERT_EQ(af_GetNumberOfData(), 3);
    EXPECT_EQ(DataPosition(0), 49900);
    EXPECT_EQ(DataScore(1), 20);
    // An index past the last sample or below 0 gives 0 rather than failing.
    EXPECT_EQ(af_GetData(3), 0u);
    EXPECT_EQ(af_GetData(-1), 0u);
}

TEST_F(AutofocusTest, ShortSearchClimbsToTheMaximum) {
    Configure();
    Settings(SearchSettings(100, 1000, 1000));
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    MoveTo(50000);
    // The peak lies three steps of 100 above the start, well inside the near range of 1000, so the
    // search has to move on from its first three samples to reach it.
    SetPeak(50300, 200, 1000.0);
    EXPECT_EQ(af_ShortRangeFocus(1, &m_record), 1);
    EXPECT_NEAR(Position(), 50300, 50);
}

TEST_F(AutofocusTest, ShortSearchWithoutMaximumReturnsToTheStart) {
    Configure();
    Settings(SearchSettings(100, 1000, 1000));
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    MoveTo(50000);
    // With a height of 0 no sample stands out.
    SetPeak(0, 1, 0.0);
    EXPECT_EQ(af_ShortRangeFocus(1, &m_record), 0);
    EXPECT_EQ(Position(), 50000);
    // The one retry doubled the step.
    ASSERT_EQ(af_GetNumberOfData(), 3);
    EXPECT_EQ(DataPosition(0), 49800);
    EXPECT_EQ(DataPosition(2), 50200);
    // Finding no maximum is answered with 0 but is not recorded as an error.
    EXPECT_EQ(m_record.errorNumber, 0);
}

TEST_F(AutofocusTest, ShortSearchWithoutTrialsReturnsToTheStart) {
    Configure();
    // A near range of 50 is smaller than the step of 100, which leaves 0 steps. The search gives
    // up even though the peak is only one step away.
    Settings(SearchSettings(100, 50, 1000));
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    EXPECT_EQ(af_GetShortSteps(), 0);
    MoveTo(50000);
    SetPeak(50100, 200, 1000.0);
    EXPECT_EQ(af_ShortRangeFocus(1, &m_record), 0);
    EXPECT_EQ(Position(), 50000);
    // The last move sent to the drive goes back to the start.
    EXPECT_EQ(Received("SetZDrivePos"), "50000 1 id 2");
}

TEST_F(AutofocusTest, FarSearchesEndNearThePeak) {
    Configure();
    Settings(SearchSettings(100, 1000, 1000));
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    SetPeak(50340, 400, 1000.0);
    // Both far searches begin at the lower end of the range, 50000 - 1000 = 49000. The sweep
    // samples while the drive moves, hence the tolerance for the first position.
    for (const bool sweep : {false, true}) {
        MoveTo(50000);
        EXPECT_EQ(sweep ? af_FarConstSpeedFocus(&m_record) : af_FarRangeFocus(1, &m_record), 1);
        EXPECT_NEAR(Position(), 50340, 100) << (sweep ? "sweep" : "stepwise");
        EXPECT_NEAR(DataPosition(0), 49000, 5);
    }
    // The sweep runs the drive at constant speed, so it has to be stopped by command.
    EXPECT_EQ(Received("StopZdriveMove"), "id 2");
}

TEST_F(AutofocusTest, FarHalfRangeIsCappedByTheCoarseLimit) {
    Configure();
    // 100 steps of 1000.
    Settings(SearchSettings(4000, 1000, 100000, 8));
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    EXPECT_EQ(af_GetFarSteps(), 100);
    // The far range would allow 100000 to each side, but the coarse limit holds the scan to 10000,
    // from 40000 to 60000.
    MoveTo(50000);
    SetPeak(50000, 5000, 1000.0);
    EXPECT_EQ(af_FarRangeFocus(1, &m_record), 1);
    EXPECT_EQ(DataPosition(0), 40000);
    EXPECT_EQ(DataPosition(af_GetNumberOfData() - 1), 60000);
}

TEST_F(AutofocusTest, DriveThatStopsEndsTheStepwiseScan) {
    Configure();
    Settings(SearchSettings(100, 1000, 1000));
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    MoveTo(50000);
    // Narrowed only after the move to the start, so the drive hits its end at 50250 during the
    // scan. The same position read twice tells the search that the drive stands still; a complete
    // scan from 49000 to 51000 would take 21 samples.
    m_server.Call<void (*)(int32_t, int32_t, int32_t)>("StandServerSetFocusTravel", 0, 50250, INT_MAX);
    EXPECT_EQ(af_FarRangeFocus(1, &m_record), 1);
    const int32_t count = af_GetNumberOfData();
    ASSERT_GE(count, 2);
    EXPECT_EQ(DataPosition(count - 1), 50250);
    EXPECT_EQ(DataPosition(count - 2), 50250);
    EXPECT_LT(count, 21);
}

// The accelerated search on a stand that converts positions: 0.0912 (0.1 um) per control count.
class AcceleratedTest : public AutofocusTest {
protected:
    // Switches the accelerated search on with command 103 and sets its number of samples with
    // command 113, before the drive goes to kStart.
    void OpenAccelerated(int32_t samples = 50) {
        Configure();
        Settings("[NearRangeFast]\r\n0=10000\r\n");
        ASSERT_EQ(OpenOn("TovaroNuvelo"), 1) << m_record.text;
        int32_t accelerated = 1;
        ASSERT_EQ(af_Control(103, &accelerated, &m_record), 1);
        ASSERT_EQ(af_Control(113, &samples, &m_record), 1);
        MoveTo(kStart);
    }
    // 500000 counts are 45605.47 in units of 0.1 um. The fraction is dropped, and 45605 converts
    // back to 499994, so a search that returns to its start ends at kStartBack and not here.
    static constexpr int32_t kStart = 500000;
    // The sweep starts half the range (5000 x 0.1 um) below and advances 1471 counts per sample.
    static constexpr int32_t kSweepStart = 445176;
    // Where the search's start (45605 x 0.1 um) lies in counts.
    static constexpr int32_t kStartBack = 499994;
    static constexpr int32_t kSpacing = 1471;
};

TEST_F(AcceleratedTest, CleanSweepMovesToTheInterpolatedTarget) {
    OpenAccelerated();
    // Lies between two samples near the middle of the sweep, at 445176 + 35304 + 700 = 481180, so
    // the target has to be interpolated. The drive is expected one sample spacing below the peak.
    const int32_t peak = kSweepStart + 24 * kSpacing + 700;
    SetPeak(peak, 3000, 1000.0);
    EXPECT_EQ(af_ShortRangeFocus(1, &m_record), 1) << m_record.text;
    EXPECT_NEAR(Position(), peak - kSpacing, 200);
    // Only the beginning of the command is compared, as the rest is not fixed by this test.
    EXPECT_EQ(Received("ByPass").substr(0, 6), "71041 ");
    EXPECT_EQ(af_GetNumberOfData(), 50);
}

TEST_F(AcceleratedTest, ScoreCountIsLimitedToTheSamplesAsked) {
    OpenAccelerated();
    const int32_t peak = kSweepStart + 24 * kSpacing + 700;
    SetPeak(peak, 3000, 1000.0);
    // The server claims far more scores than were asked for; the list must still end at the 50
    // samples set.
    m_server.Call<void (*)(int32_t)>("StandServerSetReportedCount", 100000);
    EXPECT_EQ(af_ShortRangeFocus(1, &m_record), 1) << m_record.text;
    EXPECT_EQ(af_GetNumberOfData(), 50);
}

TEST_F(AcceleratedTest, FlatScoresWidenUntilTheListIsFull) {
    OpenAccelerated(80);
    // A peak this wide gives practically equal scores over the whole sweep.
    SetPeak(0, 100000000, 1000.0);
    EXPECT_EQ(af_ShortRangeFocus(1, &m_record), 0);
    ExpectRecord(700, 2, 803);
    // The last request asked for 160 scores, twice the 80 set, and the search then fails and
    // returns to its start.
    EXPECT_EQ(Received("FocGetScoreList"), "160 id 700");
    EXPECT_EQ(Position(), kStartBack);
}

TEST_F(AcceleratedTest, PeakAtTheEdgeFailsAfterFivePasses) {
    OpenAccelerated();
    // The peak is far beyond the sweep, so no pass can enclose it.
    SetPeak(kStart + 1000000, 1000, 1000.0);
    EXPECT_EQ(af_ShortRangeFocus(1, &m_record), 0);
    ExpectRecord(700, 2, 803);
    EXPECT_EQ(Position(), kStartBack);
}

TEST_F(AcceleratedTest, NotOfferedOnTheOldStands) {
    Configure();
    ASSERT_EQ(OpenOn("TovaroGavrix"), 1);
    int32_t accelerated = 1;
    // Switching the mode on is accepted on this stand; the refusal comes with the search.
    ASSERT_EQ(af_Control(103, &accelerated, &m_record), 1);
    EXPECT_EQ(af_FarRangeFocus(1, &m_record), 0);
    ExpectRecord(700, 3, 28);
}

TEST_F(AutofocusTest, AbsolutePositionsOnTheFiveHoleMarsk) {
    // Five holes make the turret's upper limit 5, which sets this "TovaroMarsk" apart from the one
    // with six.
    Configure({.holes = 5});
    Settings(SearchSettings(100, 1000, 1000));
    ASSERT_EQ(OpenOn("TovaroMarsk"), 1);
    MoveTo(100000);
    af_ShortRangeFocus(1, &m_record);
    EXPECT_EQ(Received("GetZDrivePos").substr(0, 2), "2 ");
}

TEST_F(AutofocusTest, PositionsConvertByTheDrivesUnits) {
    Configure();
    Settings(SearchSettings(100, 1000, 1000));
    ASSERT_EQ(OpenOn("TovaroNuvelo"), 1);
    // Without a maximum the search ends after its retry with three samples, the middle one of
    // which is the converted start position.
    SetPeak(0, 1, 0.0);
    const struct {
        const char* units;
        int32_t centre;
    } cases[] = {
        // 0.0912109375 (0.1 um) per count.
        {"Control", 45605},
        // Through the calibration of the micrometre column: 50000 um.
        {"Microns", 500000},
        // Passed as the drive reads them.
        {"Steps", -1},
    };
    for (const auto& c : cases) {
        // The start is given in control counts, so the drive must be back in that unit before the
        // move; the unit under test is selected afterwards.
        ZdrSelectUnits(m_focus, "Control", &m_flag);
        MoveTo(500000);
        ASSERT_EQ(ZdrSelectUnits(m_focus, c.units, &m_flag), 1) << c.units;
        // Read in the selected unit before the search. It is the expected value where the centre
        // is given as -1, that is where positions pass unconverted.
        const int32_t raw = ZdrGetPos(m_focus, 1, &m_flag);
        EXPECT_EQ(af_ShortRangeFocus(1, &m_record), 0) << c.units;
        ASSERT_EQ(af_GetNumberOfData(), 3);
        EXPECT_EQ(DataPosition(1), c.centre < 0 ? raw : c.centre) << c.units;
    }
}

} // namespace
