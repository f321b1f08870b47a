#include "libs/framegrabber/Pellix.h"
#include "libs/framegrabber/tests/BoardLibraryFixture.h"
#include "platform/Folders.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace pellix::testing {
namespace {

class PellixTest : public BoardLibraryFixture {
protected:
    void TearDown() override {
        fnPellixCloseDevice();
        BoardLibraryFixture::TearDown();
    }

    int Open(const std::string& driver, const std::vector<std::string>& boardLines = {}) {
        std::string ini = WriteIni(driver, boardLines).string();
        return fnPellixOpenDevice(ini.data(), m_message);
    }

    char m_message[256] = {};
};

// Every function's value while no device is open.
void ExpectNoDevice() {
    char serial[21] = "unchanged";
    EXPECT_EQ(fnPellixGetVersion(), -1);
    EXPECT_EQ(fnPellixGetRevision(), 0.0f);
    EXPECT_EQ(fnPellixGetSerial(serial), -1);
    EXPECT_STREQ(serial, "unchanged");
    EXPECT_EQ(fnPellixGetMemoryPtr(), nullptr);
    EXPECT_EQ(fnPellixGetMemoryWidth(), 0u);
    EXPECT_EQ(fnPellixGetCurrLine(), 0);
    EXPECT_EQ(fnPellixIsBusy(), 0);
    EXPECT_EQ(fnPellixGetAcqState(), 0);
    EXPECT_EQ(fnPellixEnabAcq(), 0u);
    EXPECT_EQ(fnPellixDisabAcq(), 0u);
    EXPECT_EQ(fnPellixSetFormat(640, 480), 0u);
    EXPECT_EQ(fnPellixCloseDevice(), -1);
}

TEST_F(PellixTest, TheBoardOpensThroughTheLibraryTheIniNames) {
    ExpectNoDevice();
    ASSERT_EQ(Open("mvpci32.dll", {"Serial=SN-4711", "Revision=2.15", "Pitch=2048", "Lines=16"}), 0);
    EXPECT_STREQ(m_message, "No Error");
    EXPECT_EQ(fnPellixGetVersion(), 208);
    EXPECT_FLOAT_EQ(fnPellixGetRevision(), 2.15f);
    char serial[21] = {};
    EXPECT_EQ(fnPellixGetSerial(serial), 0);
    EXPECT_STREQ(serial, "SN-4711");
    MvMemoryDescriptor memory{};
    ASSERT_EQ(Device()->getMemory(Device(), &memory), 0);
    EXPECT_EQ(fnPellixGetMemoryPtr(), memory.address);
    EXPECT_NE(memory.address, nullptr);
    EXPECT_EQ(fnPellixGetMemoryWidth(), 2048u);
    // The whole frame memory is the board's.
    fnPellixGetMemoryPtr()[2048 * 16 - 1] = 1;
    // One device per process: a second open leaves the first as it is.
    EXPECT_EQ(Open("mvpci32.dll"), -1);
    EXPECT_EQ(fnPellixGetMemoryWidth(), 2048u);

    EXPECT_EQ(fnPellixCloseDevice(), 0);
    EXPECT_EQ(Device(), nullptr);
    ExpectNoDevice();
}

TEST_F(PellixTest, ASerialOfTwentyCharactersIsCopiedWhole) {
    ASSERT_EQ(Open("mvpci32.DLL", {"Serial=ABCDEFGHIJKLMNOPQRSTUVWXYZ"}), 0);
    char serial[21];
    EXPECT_EQ(fnPellixGetSerial(serial), 0);
    EXPECT_STREQ(serial, "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(PellixTest, NoLibraryIsLoadedWithoutAPlainDriverName) {
    const std::filesystem::path copy = Root() / "mvpci32.so";
    std::filesystem::copy_file(platform::PluginDir() / "mvpci32.so", copy);
    for (const std::string& driver :
         std::vector<std::string>{"", "../plugins/mvpci32.so", "sub/mvpci32.so", "..", copy.string(),
                                  "sub\\mvpci32.dll", "nosuch.dll"}) {
        SCOPED_TRACE(driver);
        EXPECT_EQ(Open(driver), -1);
        EXPECT_FALSE(IsMapped("mvpci32.so"));
        EXPECT_EQ(fnPellixGetVersion(), -1);
        EXPECT_STREQ(m_message, "");
    }
}

TEST_F(PellixTest, ALibraryLackingAnEntryPointIsUnloaded) {
    EXPECT_EQ(Open("mvlacking.dll"), -1);
    EXPECT_FALSE(IsMapped("mvlacking.so"));
    ExpectNoDevice();
}

TEST_F(PellixTest, AStatusAtTheOpenIsReportedAndClosesTheDevice) {
    struct Case {
        const char* status;
        std::string message;
    };
    const std::string longText(300, 'x');
    const Case cases[] = {
        {"OpenStatus=5", "Fatal Error: no board"},
        {"OpenStatus=16389", "Fatal Error: no board"}, // bit 14 only
        {"OpenStatus=32773", "Warning: no board"},     // bit 15 only
        {"OpenStatus=49157", "no board"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        std::fill(std::begin(m_message), std::end(m_message), '\0');
        EXPECT_EQ(Open("mvpci32.dll", {c.status, "OpenMessage=no board"}), -1);
        EXPECT_EQ(m_message, c.message);
        EXPECT_EQ(Device(), nullptr);
        ExpectNoDevice();
    }
    // The text fills the caller's 256 bytes at most.
    char guarded[300];
    std::fill(std::begin(guarded), std::end(guarded), '#');
    std::string ini = WriteIni("mvpci32.dll", {"OpenStatus=5", "OpenMessage=" + longText}).string();
    EXPECT_EQ(fnPellixOpenDevice(ini.data(), guarded), -1);
    EXPECT_EQ(std::string(guarded), "Fatal Error: " + std::string(255 - 13, 'x'));
    EXPECT_EQ(guarded[256], '#');
}

TEST_F(PellixTest, AcquisitionStartsAfterTheTwoControlRegisters) {
    ASSERT_EQ(Open("mvpci32.dll"), 0);
    ClearLog();
    EXPECT_EQ(fnPellixEnabAcq(), 0u);
    EXPECT_EQ(Log(), (std::vector<std::string>{"writeRegister 0 5 72", "writeRegister 0 4 128",
                                               "startAcquisition"}));
    EXPECT_EQ(fnPellixGetAcqState(), 1);
    SetEntryStatus("stopAcquisition", 7);
    EXPECT_EQ(fnPellixDisabAcq(), 7u);
    EXPECT_EQ(fnPellixGetAcqState(), 0);
}

TEST_F(PellixTest, TheFormatNeedsACurrentCameraAndSelectsItAgain) {
    ASSERT_EQ(Open("mvpci32.dll"), 0);
    EXPECT_EQ(fnPellixSetFormat(640, 480), 0xFFFFFFFEu);
    ASSERT_TRUE(
        Interpret("DefCamType cam1, vm_ccir, interlaced, 50, 15625, 20000, pclk_intern\nSelCamera cam1"));
    ClearLog();
    EXPECT_EQ(fnPellixSetFormat(640, 480), 0u);
    const std::vector<std::string> log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "setWindow 0 152 640 1 32"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "setWindow 1 19 480 1 128"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "commit"), log.end());
    EXPECT_EQ(fnPellixSetFormat(-1, 480), 20u);
}

TEST_F(PellixTest, TheCameraFileOfTheIniRunsAtTheOpen) {
    std::ofstream(Root() / "camera.txt")
        << "DefCamType cam1, vm_pal, interlaced, 50, 15625, 20000, pclk_intern\r\n"
           "SelCamera cam1\r\n";
    ASSERT_EQ(Open("mvpci32.dll", {"CameraFile=camera.txt"}), 0);
    EXPECT_STREQ(m_message, "No Error");
    ClearLog();
    EXPECT_EQ(fnPellixSetFormat(720, 576), 0u);
    const std::vector<std::string> log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "setWindow 0 140 720 1 32"), log.end());
    // A camera file with an error fails the open.
    ASSERT_EQ(fnPellixCloseDevice(), 0);
    std::ofstream(Root() / "camera.txt") << "SelCamera nobody\r\n";
    EXPECT_EQ(Open("mvpci32.dll", {"CameraFile=camera.txt"}), -1);
    EXPECT_STREQ(m_message, "Fatal Error: mvSelCamera(), camera 'nobody' not found");
}

} // namespace
} // namespace pellix::testing
