/*
 * Runs the autofocus library as a client would: loaded with dlopen, its functions called by
 * exported name, against a stand whose configuration is written as text files. The fixture writes
 * those files before it loads the library, because loading reads the settings. The tests then open
 * the stand, pass its four handles to the autofocus and check the answers, the error record, the
 * message boxes and the saved settings. Closing runs in the opposite order: autofocus, stand, then
 * the library itself.
 */
#include "libs/standlib/tests/PelmoraTestSupport.h"
#include "libs/standlib/tests/StandServerFace.h"

#include "platform/classlib/CString.h"
#include "platform/plugins/standserver/StandServerApi.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <string>
#include <type_traits>
#include <utility>

namespace {

using pelmora::testing::PelmoraTest;
using pelmora::testing::StandFiles;

// The table maps 10000000 control counts to 1000000 microns, so one count is a tenth of a micron,
// the unit that the traced search calls "um x 10".
constexpr const char* kFocusData =
    "[FocusGlobal]\r\nDescription=Motor focus\r\n[FocusOper]\r\nTableLength=2\r\n"
    "MaxNameLen=8\r\nMaxUnitLen=4\r\nControlName=Control\r\n"
    "ColumnName=Control Microns\r\nColumnUnit=ct um\r\nColumnFactor=1 1\r\n"
    "ColumnDivider=1 1\r\nMinPhyData=0\r\nMaxPhyData=10000000\r\nPos1=0 0\r\n"
    "Pos2=10000000 1000000\r\nSpeedOfOneCount=0.5\r\nMaxCountNo=2000\r\n"
    "Units=Control\r\n";

constexpr const char* kTurretData =
    "[TurretGlobal]\r\nDescription=Coded nosepiece\r\n[TurretOper]\r\n"
    "TableLength=2\r\nColumnName=Control HoleID Lens Mag\r\nControlName=Control\r\n"
    "Units=HoleID\r\nO1=1,1,506001,0\r\nO2=2,2,506002,1\r\n"
    "TurretID=1\r\nInitialControlValue=1\r\n";

std::string StageAxis(const std::string& name) {
    // 1000 steps map to 500 microns, two steps to the micron. The text ends inside the axis
    // section, so a key the caller appends, such as Units after StageX, still belongs to this
    // axis.
    return "[" + name +
           "]\r\nTableLength=2\r\nMaxNameLen=8\r\nMaxUnitLen=4\r\nControlName=Steps\r\n"
           "ColumnName=Steps Micron\r\nColumnUnit=st um\r\nColumnFactor=1 1\r\nColumnDivider=1 2\r\n"
           "MinPhyData=0\r\nMaxPhyData=1000\r\nPos1=0 0\r\nPos2=1000 500\r\nSpeedOfOneCount=0.5\r\n"
           "MaxCountNo=2000\r\n";
}

// The stand-alone library loaded over a stand the stand-in serves (stand, focus drive, score server),
// with a simulated turret and stage.
class TindraTest : public PelmoraTest, protected pelmora::testing::StandServerFace {
protected:
    void SetUp() override {
        PelmoraTest::SetUp();
        StandFiles files;
        files.logical =
            "[Configuration]\r\nAutofocus=AfKey None 1\r\nTurret=TurretKey COM2 0\r\n"
            "Stage=StageKey COM2 0\r\nFocus=ZdrKey COM1 1\r\n[MicStand]\r\nStand=StandKey COM3\r\n"
            "[OpticalPath]\r\nImagePathCount=1\r\nImagePathDeviceCount=1\r\nEyepiece=Eyes Focus\r\n";
        // The logical keys lead here: Focus=ZdrKey finds ZdrKey under [Focus], which names its
        // server section, FocusServer in this same text, and the sections FocusGlobal and
        // FocusOper of the focus data. A name changed in one place has to change in the others.
        files.physical = "[Focus]\r\nZdrKey=w1 w2 M FocusServer FocusGlobal FocusOper\r\n"
                         "[FocusServer]\r\nServer=standserver.dll\r\nServerApi=servers/stand.api\r\n"
                         "ServerData=data/zdrive.dat\r\n[Stand]\r\nStandKey=Upright Z1\r\n"
                         "[Turret]\r\nTurretKey=w1 w2 X TurretServer TurretGlobal TurretOper\r\n"
                         "[TurretServer]\r\nServer=servers/none.so\r\nServerApi=servers/turret.api\r\n"
                         "ServerData=data/turret.dat\r\n"
                         "[Stage]\r\nStageKey=w1 w2 X StageServer StageGlobal StageX$StageY\r\n"
                         "[StageServer]\r\nServer=servers/none.so\r\nServerApi=servers/stage.api\r\n"
                         "ServerData=data/stage.dat\r\n"
                         "[Autofocus]\r\nAfKey=w1 w2 X AfServer AfGlobal AfOper\r\n"
                         "[AfServer]\r\nServer=standserver.dll\r\nServerApi=servers/af.api\r\n"
                         "ServerData=data/af.dat\r\n";
        files.focusData = kFocusData;
        Configure(files);
        // The focus entry names this same file as its ServerApi, so it carries the stand keys and
        // the focus keys together.
        WriteFile("servers/stand.api",
                  standserver::kApiOpenClose + standserver::kStandKeys + standserver::kFocusKeys);
        WriteFile("data/turret.dat", kTurretData);
        WriteFile("data/stage.dat", "[StageGlobal]\r\nDescription=Motor stage\r\n" + StageAxis("StageX") +
                                        "Units=Micron\r\n" + StageAxis("StageY"));
        WriteFile("servers/af.api", standserver::kAutofocusKeys);
        WriteFile("data/af.dat", "[AfGlobal]\r\nDescription=Score camera\r\n[AfOper]\r\n");
        // The step width of 100 matches the spacing of the scores in the traced search (49900,
        // 50000, 50100). The near range of 1000 is the value that the closing test replaces with
        // 700.
        WriteFile("mic/Tindra.ini", "[StepWidth]\r\n0=100\r\n[NearRange]\r\n0=1000\r\n[Sensitivity]\r\n0="
                                    "2\r\n[FocSpeed]\r\n0=300\r\n");
        m_server.Call<void (*)(int32_t, int32_t, double)>("StandServerSetFocusPeak", 0, 1, 0.0);
        m_server.Call<void (*)(int32_t, int32_t, int32_t)>("StandServerSetFocusTravel", INT_MIN, INT_MAX,
                                                           INT_MAX);
        SetAnswer("FocOpen", 1);
        // Loading the library loads its settings.
        m_library = dlopen(TINDRA_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
    }
    void TearDown() override {
        // Null when the load failed, since TearDown runs even after a fatal failure in SetUp, and
        // when a test has already unloaded the library.
        if (m_library) {
            Call<int32_t (*)()>("af_Close");
            Call<int32_t (*)()>("af_MicroscopeCloseX");
            dlclose(m_library);
        }
        PelmoraTest::TearDown();
    }

    // dlsym carries no type, so Function must spell out the exported signature exactly; the
    // arguments are deduced separately and converted by the call.
    template <typename Function, typename... Args>
    std::invoke_result_t<Function, Args...> Call(const char* name, Args... args) {
        const auto function = reinterpret_cast<Function>(dlsym(m_library, name));
        EXPECT_NE(function, nullptr) << name;
        return function(args...);
    }

    // The stand opened through the library and the autofocus on it.
    void OpenAll() {
        // The extra parentheses keep the commas of the function type from splitting the macro's
        // arguments.
        ASSERT_EQ((Call<int32_t (*)(void**, void**, void**, void**)>("af_MicroscopeOpenX", &m_stand, &m_focus,
                                                                     &m_turret, &m_stage)),
                  1)
            << LastErrorText();
        int32_t flag = 0;
        // Needs the turret handle from the call above. With mode 0 set here, the traced search
        // expects the immersion oil message.
        TurSetImmDryMode(m_turret, 0, &flag);
        ASSERT_EQ((Call<int32_t (*)(void*, void*, void*, void*, StandErrorRecord*)>(
                      "af_Open", m_stand, m_focus, m_turret, m_stage, &m_record)),
                  1);
    }
    void SetScoreAt(int32_t position, double score) const {
        m_server.Call<void (*)(int32_t, double)>("StandServerSetScoreAt", position, score);
    }

    void* m_library = nullptr;
    void* m_stand = nullptr;
    void* m_focus = nullptr;
    void* m_turret = nullptr;
    void* m_stage = nullptr;
    StandErrorRecord m_record{};
};

TEST_F(TindraTest, OpensTheStandAndHandsOutFourHandles) {
    OpenAll();
    EXPECT_NE(m_stand, nullptr);
    EXPECT_NE(m_focus, nullptr);
    EXPECT_NE(m_turret, nullptr);
    EXPECT_NE(m_stage, nullptr);
    EXPECT_EQ(m_record.componentId, 701);
    EXPECT_EQ(m_record.errorNumber, 101);
    EXPECT_STREQ(m_record.text, "The Autofocus System works properly!");
    // af_Open has already opened the camera, so a second open answers 1 with number 100 and its
    // own text instead of failing.
    EXPECT_EQ(Call<int32_t (*)(StandErrorRecord*)>("af_CameraOpenX", &m_record), 1);
    EXPECT_EQ(m_record.errorNumber, 100);
    EXPECT_STREQ(m_record.text, "Camera already open!\n");
    Call<int32_t (*)(int32_t)>("af_MicroscopeSetFocPosX", 1234);
    EXPECT_EQ(Call<int32_t (*)()>("af_MicroscopeGetFocPosX"), 1234);
    // The earlier engine's own speed range.
    EXPECT_EQ(Call<int32_t (*)()>("af_GetSpeed"), 1);
    // The stand library's extended functions are not the library's own.
    for (const char* name : {"af_Control", "af_OpenEx", "PelmoraGetLastError"}) {
        // dlsym on a handle also searches the libraries it depends on, so finding a name says
        // nothing about its origin; dladdr gives the file that defines it.
        Dl_info where{};
        void* found = dlsym(m_library, name);
        ASSERT_NE(found, nullptr) << name;
        ASSERT_NE(dladdr(found, &where), 0);
        EXPECT_EQ(std::string(where.dli_fname).find("Tindra"), std::string::npos) << name;
    }
    Dl_info own{};
    ASSERT_NE(dladdr(dlsym(m_library, "af_ShortRangeFocus"), &own), 0);
    EXPECT_NE(std::string(own.dli_fname).find("Tindra"), std::string::npos);
}

TEST_F(TindraTest, FailingSearchWritesTheComponentOnly) {
    OpenAll();
    InjectError("GetZDrivePos", 77, 2);
    // 5, 6 and the text are markers: if the failing search wrote more than the component, one of
    // them would change.
    m_record = StandErrorRecord{0, 5, 6, "kept"};
    EXPECT_EQ((Call<int32_t (*)(int32_t, StandErrorRecord*)>("af_ShortRangeFocus", 0, &m_record)), 0);
    InjectError("GetZDrivePos", 0, 0);
    EXPECT_EQ(m_record.componentId, 700);
    EXPECT_EQ(m_record.errorClass, 5);
    EXPECT_EQ(m_record.errorNumber, 6);
    EXPECT_STREQ(m_record.text, "kept");
}

TEST_F(TindraTest, TracedSearchShowsItsProgress) {
    OpenAll();
    Call<int32_t (*)(int32_t)>("af_MicroscopeSetFocPosX", 50000);
    SetScoreAt(49900, 10);
    SetScoreAt(50000, 20);
    SetScoreAt(50100, 15);
    platform::testing::MessageBoxRecorder boxes;
    EXPECT_EQ((Call<int32_t (*)(int32_t, StandErrorRecord*)>("af_ShortRangeFocus", 1, &m_record)), 1);
    // 1.875 microns are 18.75 tenths of a micron, and the drive ends at 50000 + 18: the fraction
    // is dropped.
    EXPECT_EQ(Call<int32_t (*)()>("af_MicroscopeGetFocPosX"), 50018);
    std::vector<std::wstring> texts;
    for (const auto& box : boxes.Shown())
        texts.push_back(box.text);
    for (const wchar_t* text :
         {L"Operating in Immersion oil mode\n", L"Score 20 at center position: 50000\n",
          L"Start position (um x 10): 50000\n", L"Correct position by 1.875000 microns\n"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << CString(text).ToUtf8();

    // The recorder still holds the boxes of the first search, so the untraced one is judged by the
    // count not growing.
    const size_t shown = boxes.Shown().size();
    Call<int32_t (*)(int32_t, StandErrorRecord*)>("af_ShortRangeFocus", 0, &m_record);
    EXPECT_EQ(boxes.Shown().size(), shown) << "an untraced search shows nothing";
}

TEST_F(TindraTest, ClosingSavesChangedRanges) {
    OpenAll();
    EXPECT_EQ(Call<int32_t (*)(int32_t)>("af_SetShortRange", 700), 7);
    Call<int32_t (*)()>("af_Close");
    Call<int32_t (*)()>("af_MicroscopeCloseX");
    // Leaves m_library null so that TearDown does not close and unload a second time. The file is
    // read after both closes and the unload, so the test does not tell which of them saves.
    dlclose(std::exchange(m_library, nullptr));
    const std::string saved = FileBytes((Root() / "mic/Tindra.ini").string());
    EXPECT_NE(saved.find("[NearRange]\r\n0=700\r\n"), std::string::npos) << saved;
}

} // namespace
