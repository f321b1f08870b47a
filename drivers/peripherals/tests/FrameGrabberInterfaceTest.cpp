/*
 * Calls the exported frame-grabber functions in process and checks their answers together with
 * what reached the simulated board. A test that needs an open device calls Init first, which
 * writes the board's INI lines and opens them; fg_Set_Format also needs a camera selected through
 * Interpret. Results are then read from the functions themselves, from the board's call log, or
 * from its grabber settings. Tests that examine the log clear it after the setup, so that the
 * calls made while opening don't count.
 */
#include "drivers/peripherals/FrameGrabberInterface.h"

#include "automation/core/AppEnvironment.h"
#include "drivers/peripherals/CameraDefinitions.h"
#include "drivers/peripherals/tests/GrabberFixture.h"
#include "platform/Folders.h"

#include <gmock/gmock.h>

#include <dlfcn.h>

namespace peripherals::testing {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

// Defines cam1 without selecting it; the tests append a "SelCamera cam1" line, since fg_Set_Format
// refuses to work until a camera is selected.
constexpr const char* kCam1 = "DefCamType cam1, vm_ccir, interlaced, 50, 15625, 15000, pclk_intern";

// Drops the function's own result, so a caller that must tell a closed device from an open one has
// to call fg_Get_Buffer_Info itself.
FgBufferDescriptor BufferInfo() {
    FgBufferDescriptor descriptor{};
    fg_Get_Buffer_Info(&descriptor);
    return descriptor;
}

using FrameGrabberInterfaceTest = GrabberFixture;

TEST_F(FrameGrabberInterfaceTest, InitDescribesTheBufferFromTheBoardsTwoFields) {
    // The two fields differ in each value on purpose, so that the expected numbers show how they
    // are combined: the height is the sum 288 + 290 = 578, the width is the larger 768, and the
    // address is MemoryBase 0x10000000 plus the lower start, 2048 (0x800).
    ASSERT_EQ(Init({"FieldWidth0=640", "FieldWidth1=768", "FieldHeight0=288", "FieldHeight1=290",
                    "FieldStart0=4096", "FieldStart1=2048", "LineLength0=1024", "LineLength1=2048",
                    "BytesPerPixel=2", "MemoryBase=268435456"}),
              0);
    FgBufferDescriptor descriptor{};
    EXPECT_EQ(fg_Get_Buffer_Info(&descriptor), 1);
    EXPECT_EQ(descriptor.width, 768);
    EXPECT_EQ(descriptor.height, 578);
    EXPECT_EQ(descriptor.address, 0x10000800u);
    EXPECT_EQ(descriptor.pitch, 1024u);
    EXPECT_EQ(descriptor.flag1, 1);
    EXPECT_EQ(descriptor.flag2, 1);
}

TEST_F(FrameGrabberInterfaceTest, InitPassesTheBoardsErrorOn) {
    EXPECT_EQ(Init({"OpenStatus=33"}), 33);
    // A null descriptor turns the call into a plain question whether a device is open: 0 after a
    // failed fg_Init, nonzero after a successful one.
    EXPECT_EQ(fg_Get_Buffer_Info(nullptr), 0);
}

// A relative name must be a bare file name; one with a folder part, an empty one and ".." are all
// answered with 20 and leave acquisition off.
TEST_F(FrameGrabberInterfaceTest, InitTakesOnlyAPlainFileName) {
    for (const char* name : {"../grabber.ini", "/etc/grabber.ini", "", ".."})
        EXPECT_EQ(fg_Init(name), 20) << name;
    EXPECT_EQ(fg_Get_Acq_Status(), 0);
}

TEST_F(FrameGrabberInterfaceTest, InitTakesAnAbsolutePathOnlyBelowTheDataFolder) {
    // Run for its side effect as well: it writes the grabber.ini that the absolute path below must
    // find.
    ASSERT_EQ(Init(), 0);
    const std::string inCalibrationData =
        (std::filesystem::path(CAppEnvironment::GetInstance().GetCalibrationDataPath().ToUtf8()) /
         "grabber.ini")
            .string();
    // Starts in the data folder but climbs out through "..", so it is refused even though its last
    // folder is again called "data".
    const std::string climbing = (platform::DataDir() / ".." / "data" / "grabber.ini").string();
    EXPECT_EQ(fg_Init(climbing.c_str()), 20);
    EXPECT_EQ(fg_Init(inCalibrationData.c_str()), 0);
    EXPECT_NE(fg_Get_Buffer_Info(nullptr), 0);
}

TEST_F(FrameGrabberInterfaceTest, SetFormatProgramsTheDefinitionAndTheBuffer) {
    ASSERT_EQ(Init(), 0);
    // A device is open here but no camera is selected, which gives -2; without a device the same
    // call gives -1.
    EXPECT_EQ(fg_Set_Format(4096, 1024), -2);
    ASSERT_TRUE(Interpret(std::string(kCam1) + "\nSelCamera cam1"));
    // The order matters, because the refused third case must still show the buffer of the second.
    // The buffer holds two fields, so its height is twice the one asked for: 1024 gives 2048. A
    // width of 4097 is answered with 20 and leaves 4096 lines and a pitch of 2048 in place.
    const struct {
        uint16_t width, height;
        int32_t result;
        uint16_t bufferHeight;
        uint32_t pitch;
    } cases[] = {{4096, 1024, 0, 2048, 4096}, {2048, 2048, 0, 4096, 2048}, {4097, 1024, 20, 4096, 2048}};
    for (const auto& c : cases) {
        EXPECT_EQ(fg_Set_Format(c.width, c.height), c.result) << c.width << " x " << c.height;
        EXPECT_EQ(BufferInfo().height, c.bufferHeight);
        EXPECT_EQ(BufferInfo().pitch, c.pitch);
    }
    // The board's own settings must also still be those of the 2048 x 2048 case, so the refused
    // format changed neither side.
    EXPECT_EQ(GrabberSettings().lineLength[0], 2048u);
    EXPECT_EQ(GrabberSettings().fieldHeight[1], 2048);
}

TEST_F(FrameGrabberInterfaceTest, SetFormatAcquires4080PixelsWhateverTheUnit) {
    ASSERT_EQ(Init(), 0);
    ASSERT_TRUE(Interpret(std::string(kCam1) + "\nSelCamera cam1"));
    // Drops what Init and the interpreter lines logged, so that the timing windows found below
    // come from fg_Set_Format.
    ClearLog();
    ASSERT_EQ(fg_Set_Format(4096, 1024), 0);
    // The window spans 4234 - 154 = 4080 pixels although 4096 were asked for; the vertical one
    // below spans 1045 - 21 = 1024 lines, the full height requested.
    EXPECT_THAT(Log(), Contains("setTimingWindow 0 154 4234 1 32 1"));
    EXPECT_THAT(Log(), Contains("setTimingWindow 1 21 1045 1 32 1"));
}

TEST_F(FrameGrabberInterfaceTest, AcquisitionLineAndStateComeFromTheBoardQueries) {
    ASSERT_EQ(Init(), 0);
    // The first four lines of the count are not reported as progress: 0, 1 and 4 all give 0 rather
    // than a negative number.
    for (int32_t line : {0, 1, 4}) {
        SetQueryResult(kMvQueryCurrentLine, line);
        EXPECT_EQ(fg_Get_Acq_Line(), 0) << line;
    }
    // The 0x1000 bit is not part of the line number: what remains is 10, and 10 - 4 = 6.
    SetQueryResult(kMvQueryCurrentLine, 0x1000 + 10);
    EXPECT_EQ(fg_Get_Acq_Line(), 6);
    // Busy is asked of the board, while the acquisition status follows the enable and disable
    // calls, so a busy board still has status 0 until acquisition is enabled.
    SetQueryResult(kMvQueryBusy, 1);
    EXPECT_EQ(fg_is_busy(), 1);
    EXPECT_EQ(fg_Get_Acq_Status(), 0);
    EXPECT_EQ(fg_Enable_Acquisition(), 0);
    EXPECT_EQ(fg_Get_Acq_Status(), 1);
    EXPECT_EQ(fg_Disable_Acquisition(), 0);
    EXPECT_EQ(fg_Get_Acq_Status(), 0);
}

TEST_F(FrameGrabberInterfaceTest, EnableAcquisitionAnswersTheBoardsError) {
    ASSERT_EQ(Init(), 0);
    // The board's status carries a flag bit above the error number; the caller gets 77 without the
    // 0x4000.
    SetEntryStatus("startAcquisition", 0x4000 | 77);
    EXPECT_EQ(fg_Enable_Acquisition(), 77);
}

TEST_F(FrameGrabberInterfaceTest, FixedAnswersOfVersionAndBuffers) {
    // The letter after the number is ignored when the revision is read, so "2.5b" becomes 2.5.
    ASSERT_EQ(Init({"Revision=2.5b"}), 0);
    EXPECT_EQ(fg_Get_Version(), 1);
    EXPECT_DOUBLE_EQ(fg_Get_Revision(), 2.5);
    // Buffer 0 is the one that can be chosen; allocating and freeing are refused with -1 even with
    // an open device.
    EXPECT_EQ(fg_Set_Buffer(0), 0);
    EXPECT_EQ(fg_Set_Buffer(1), -1);
    EXPECT_EQ(fg_Alloc_Buffer(), -1);
    EXPECT_EQ(fg_Free_Buffer(), -1);
}

TEST_F(FrameGrabberInterfaceTest, PortsAreBytesOfTheDigitalWord) {
    ASSERT_EQ(Init(), 0);
    // Ports a, b and c are bytes 1, 2 and 3 of the 32-bit word, and set_ab puts its low byte in a:
    // 0x1234 gives a = 0x34 and b = 0x12.
    EXPECT_EQ(set_ab(0x1234), 0);
    EXPECT_EQ(get_a(), 0x34);
    EXPECT_EQ(get_b(), 0x12);
    EXPECT_EQ(get_ab(), 0x1234);
    EXPECT_EQ(set_c(0x56), 0);
    EXPECT_EQ(fg_Read_Digital_IO(3), 0x56);
    EXPECT_EQ(fg_Write_Digital_IO(1, 0x9A), 0);
    EXPECT_EQ(get_a(), 0x9A);
    // Bit 0 lies in byte 0, below port a, so the last read of port 0 gives 1 and not 0x9B, which
    // port a would hold had the bit landed there. Bit 31 is the top bit of port c.
    EXPECT_EQ(fg_Set_Bit(0, true), 0);
    EXPECT_EQ(fg_Get_Bit(0), 1);
    EXPECT_EQ(fg_Set_Bit(31, false), 0);
    EXPECT_EQ(fg_Get_Bit(31), 0);
    EXPECT_EQ(fg_Read_Digital_IO(0), 1);
}

TEST_F(FrameGrabberInterfaceTest, DirectionWordsReachTheBoard) {
    ASSERT_EQ(Init(), 0);
    ClearLog();
    EXPECT_EQ(set_cntrl_read(), 0);
    EXPECT_EQ(set_cntrl_write(), 0);
    EXPECT_EQ(set_cntrl_all_input(), 0);
    EXPECT_EQ(fg_Configure_Digital_IO(7), 0);
    // The three fixed directions send 16, 28 and 0, while fg_Configure_Digital_IO hands its
    // argument on unchanged. The whole log is compared, so an additional board call would fail the
    // test too.
    EXPECT_EQ(Log(), (std::vector<std::string>{"setDigitalDirection 16", "setDigitalDirection 28",
                                               "setDigitalDirection 0", "setDigitalDirection 7"}));
}

// Valid bits are 0 to 31 and valid ports 0 to 3. The empty log shows that the range is checked
// before the board is called, so a bad index can't change a neighbouring bit.
TEST_F(FrameGrabberInterfaceTest, BitsAndPortsOutsideTheWordAreRefused) {
    ASSERT_EQ(Init(), 0);
    ClearLog();
    EXPECT_EQ(fg_Set_Bit(32, true), -1);
    EXPECT_EQ(fg_Set_Bit(-1, true), -1);
    EXPECT_EQ(fg_Get_Bit(32), -1);
    EXPECT_EQ(fg_Write_Digital_IO(4, 1), -1);
    EXPECT_EQ(fg_Read_Digital_IO(4), -1);
    EXPECT_THAT(Log(), IsEmpty());
}

// Opens and closes first, so that what is tested is a device that was given up, not one never
// opened. Functions that act answer -1, those that read answer 0, so a reader can't tell a missing
// device from a real zero.
TEST_F(FrameGrabberInterfaceTest, WithoutADeviceCallsTouchNoBoard) {
    ASSERT_EQ(Init(), 0);
    ASSERT_EQ(fg_Close(), 0);
    EXPECT_EQ(fg_Set_Format(4096, 1024), -1);
    EXPECT_EQ(fg_Enable_Acquisition(), -1);
    EXPECT_EQ(fg_Disable_Acquisition(), -1);
    EXPECT_EQ(fg_Write_Digital_IO(1, 1), -1);
    EXPECT_EQ(fg_Set_Bit(1, true), -1);
    EXPECT_EQ(set_ab(1), -1);
    EXPECT_EQ(set_cntrl_read(), -1);
    EXPECT_EQ(fg_Configure_Digital_IO(0), -1);
    EXPECT_EQ(fg_Get_Acq_Line(), 0);
    EXPECT_EQ(fg_is_busy(), 0);
    EXPECT_EQ(get_ab(), 0);
    EXPECT_EQ(fg_Get_Bit(1), 0);
    EXPECT_EQ(fg_Get_Revision(), 0.0);
    // Closing twice succeeds, which the fixture relies on: its TearDown closes again after this
    // test.
    EXPECT_EQ(fg_Close(), 0);
}

// Looks the names up at run time as a foreign caller would, so it fails if one is no longer
// exported or is exported under a C++ mangled name. It needs no board and therefore no fixture.
TEST(ExportedFrameGrabberInterface, TheProgramExportsAllThirtyNames) {
    for (const char* name : {"fg_Init",
                             "fg_Close",
                             "fg_Set_Format",
                             "fg_Enable_Acquisition",
                             "fg_Disable_Acquisition",
                             "fg_Get_Acq_Line",
                             "fg_is_busy",
                             "fg_Get_Acq_Status",
                             "fg_Get_Version",
                             "fg_Get_Revision",
                             "fg_Get_Buffer_Info",
                             "fg_Alloc_Buffer",
                             "fg_Free_Buffer",
                             "fg_Set_Buffer",
                             "fg_Configure_Digital_IO",
                             "fg_Write_Digital_IO",
                             "fg_Read_Digital_IO",
                             "fg_Set_Bit",
                             "fg_Get_Bit",
                             "set_cntrl_read",
                             "set_cntrl_write",
                             "set_cntrl_all_input",
                             "set_ab",
                             "set_a",
                             "set_b",
                             "set_c",
                             "get_ab",
                             "get_a",
                             "get_b",
                             "get_c"})
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

} // namespace
} // namespace peripherals::testing
