/*
 * Feeds camera-file lines to the simulated interpreter, which calls the wrapper's commands, and
 * reads the outcome from the fixture's camera table and the device's status. Two results are
 * checked apart from each other: whether the lines ran, which Interpret returns, and the status,
 * which a command can set although its line ran. A status stays until it is cleared, so tests that
 * provoke several clear it in between. Several tests start from kCam1, whose windows come from the
 * video mode's template and not from the command.
 */
#include "libs/framegrabber/CameraPrintout.h"
#include "libs/framegrabber/tests/CameraFixture.h"

#include <string>
#include <vector>

namespace pellix::testing {
namespace {

class CameraCommandsTest : public CameraFixture {};

// The command gives only the name, modes and frequencies; the windows, steps, start mode,
// references and gains checked below come from the template of VM_CCIR. The name keeps the letter
// case it was written in.
TEST_F(CameraCommandsTest, DefCamTypeMakesACameraFromItsVideoModesTemplateInAnyLetterCase) {
    ASSERT_TRUE(Interpret("DEFCAMTYPE Cam1, VM_Ccir, INTERLACED, 50, 15625, 20000, Pclk_Intern"));
    ASSERT_EQ(m_cameras.Count(), 1u);
    const CameraRecord& camera = m_cameras.At(0);
    EXPECT_EQ(camera.name, "Cam1");
    EXPECT_EQ(camera.videoMode, 1);
    EXPECT_EQ(camera.interlace, 1);
    EXPECT_EQ(camera.verticalFreq, 50);
    EXPECT_EQ(camera.horizontalFreq, 15625);
    EXPECT_EQ(camera.clockFreq, 20000);
    EXPECT_EQ(camera.clockMode, kClockIntern);
    EXPECT_EQ(camera.horizontalAcquire.start, 152u);
    EXPECT_EQ(camera.horizontalAcquire.length, 768u);
    EXPECT_EQ(camera.horizontalStep, 1);
    EXPECT_EQ(camera.clamp.start, 100u);
    EXPECT_EQ(camera.clamp.length, 5u);
    EXPECT_EQ(camera.verticalAcquire.start, 19u);
    EXPECT_EQ(camera.verticalAcquire.length, 288u);
    EXPECT_EQ(camera.verticalStep, 1);
    EXPECT_EQ(camera.startMode, 3);
    EXPECT_EQ(camera.highReference[0], 1200);
    EXPECT_EQ(camera.gain[31], 16384);
    EXPECT_EQ(Device()->status, 0);
    // Lookups ignore letter case too.
    EXPECT_EQ(m_cameras.Find("CAM1"), &m_cameras.At(0));
}

// Both cameras are defined in one text, so they take records 0 and 1 in the order of their lines.
// The commands give no windows, so the different starts and lengths can only come from the
// templates.
TEST_F(CameraCommandsTest, TemplatesFollowTheVideoMode) {
    ASSERT_TRUE(Interpret("DefCamType rs, VM_RS170, interlaced, 60, 15734, 12273, pclk_intern\n"
                          "DefCamType dig, VM_DIG2X12, noninterlaced, 50, 15625, 20000, pclk_extern"));
    const CameraRecord& rs170 = m_cameras.At(0);
    EXPECT_EQ(rs170.horizontalAcquire.start, 113u);
    EXPECT_EQ(rs170.fieldGate.start, 260u);
    EXPECT_EQ(rs170.verticalAcquire.length, 240u);
    const CameraRecord& digital = m_cameras.At(1);
    EXPECT_EQ(digital.acquireMode, 1);
    EXPECT_EQ(digital.horizontalAcquire.start, 0u);
    EXPECT_EQ(digital.verticalAcquire.length, 576u);
    EXPECT_EQ(digital.clockMode, kClockExtern);
}

TEST_F(CameraCommandsTest, UnknownKeywordsTakeTheDefaultAndSetStatus20) {
    // Three keywords are unknown here, yet the line runs and the camera is made: each falls back
    // to its own default, which is 1 for the interlace and 0 for the other two.
    ASSERT_TRUE(Interpret("DefCamType cam1, VM_NONE, sideways, 50, 15625, 20000, pclk_somewhere"));
    const CameraRecord& camera = m_cameras.At(0);
    EXPECT_EQ(camera.videoMode, 0);
    EXPECT_EQ(camera.interlace, 1);
    EXPECT_EQ(camera.clockMode, 0);
    EXPECT_EQ(Device()->status, 20);
    // The first status stays.
    EXPECT_STREQ(Device()->message, "unknown keyword 'VM_NONE'");

    // Without this the pending status 20 would still be there when status 0 is checked below.
    MvClearStatus(*Device());
    // "inv_sync&pclk" is a single keyword that sets both inversions, stored as 3. The record is
    // read through the reference taken above, so it shows each later command's change.
    ASSERT_TRUE(Interpret("DefCamAcquireSetup cam1, vscan, inv_sync&pclk, odd"));
    EXPECT_EQ(camera.acquireMode, 1);
    EXPECT_EQ(camera.invertSync, 3);
    EXPECT_EQ(camera.startMode, 1);
    EXPECT_EQ(Device()->status, 0);
    // The defaults differ from the values just stored, so this also shows that an unknown keyword
    // overwrites the old value: acquire mode 1 becomes 0, inversion 3 becomes 0 and start mode 1
    // becomes 3.
    ASSERT_TRUE(Interpret("DefCamAcquireSetup cam1, sideways, x, y\nDefVerticalUnit cam1, x"));
    EXPECT_EQ(camera.acquireMode, 0);
    EXPECT_EQ(camera.invertSync, 0);
    EXPECT_EQ(camera.startMode, 3);
    EXPECT_EQ(camera.verticalUnit, kUnitLines);
    EXPECT_EQ(Device()->status, 20);
}

TEST_F(CameraCommandsTest, UnitChangesConvertTheWindowsAndBack) {
    ASSERT_TRUE(Interpret(kCam1));
    const CameraRecord& camera = m_cameras.At(0);
    // At 20000 kHz a pixel lasts 50 ns, so start 100 becomes 5000 and length 768 becomes 38400.
    // The change of unit reaches the other horizontal windows too: the field gate's 400 pixels
    // become 20000 ns.
    ASSERT_TRUE(Interpret("DefCamHorizontalAcquire cam1, 100, 768, 1\nDefHorizontalUnit cam1, TIME"));
    EXPECT_EQ(camera.horizontalUnit, kUnitTime);
    EXPECT_EQ(camera.horizontalAcquire.start, 5000u);
    EXPECT_EQ(camera.horizontalAcquire.length, 38400u);
    EXPECT_EQ(camera.clamp.start, 5000u);
    EXPECT_EQ(camera.fieldGate.length, 20000u);
    // Naming the unit already in use must not convert again; a second pass would turn 5000 into
    // 250000.
    ASSERT_TRUE(Interpret("DefHorizontalUnit cam1, TIME"));
    EXPECT_EQ(camera.horizontalAcquire.start, 5000u);
    ASSERT_TRUE(Interpret("DefHorizontalUnit cam1, pixel"));
    EXPECT_EQ(camera.horizontalAcquire.start, 100u);
    EXPECT_EQ(camera.horizontalAcquire.length, 768u);

    // 64 µs a line at 15625 Hz; lines and pixels count alike.
    ASSERT_TRUE(Interpret("DefVerticalUnit cam1, time"));
    EXPECT_EQ(camera.verticalAcquire.start, 1216u);
    EXPECT_EQ(camera.verticalAcquire.length, 18432u);
    // The first command converts back, 1216 µs * 15.625 / 1000 = 19 lines. The second only changes
    // the unit's name, and the numbers stay.
    ASSERT_TRUE(Interpret("DefVerticalUnit cam1, lines\nDefVerticalUnit cam1, pixel"));
    EXPECT_EQ(camera.verticalAcquire.start, 19u);
    EXPECT_EQ(camera.verticalUnit, kUnitPixel);
    EXPECT_EQ(Device()->status, 0);
}

TEST_F(CameraCommandsTest, TheTableGrowsByTwentyAndKeepsEveryRecord) {
    std::string text;
    // The loop runs to 500 inclusive, which makes 501 cameras, one more than the starting
    // capacity. Each gets its own clock frequency, from 10000 to 10500, so a record lost or mixed
    // up while the table grows shows in the check below.
    for (int i = 0; i <= 500; ++i)
        text += "DefCamType cam" + std::to_string(i) + ", vm_pal, interlaced, 50, 15625, " +
                std::to_string(10000 + i) + ", pclk_intern\n";
    // The text must meet a table of exactly 500 places, or the growth to 520 would prove nothing.
    ASSERT_EQ(m_cameras.Capacity(), 500u);
    ASSERT_TRUE(Interpret(text));
    EXPECT_EQ(m_cameras.Capacity(), 520u);
    ASSERT_EQ(m_cameras.Count(), 501u);
    for (size_t i = 0; i <= 500; ++i) {
        EXPECT_EQ(m_cameras.At(i).name, "cam" + std::to_string(i));
        EXPECT_EQ(m_cameras.At(i).clockFreq, 10000 + i);
    }
}

TEST_F(CameraCommandsTest, SignatureCommandsOfAnUnknownCameraFillTheNextUnnamedRecord) {
    ASSERT_TRUE(Interpret(kCam1));
    // The quotes keep the comma inside one argument, and an unquoted name may contain a blank. The
    // second DefManufacturer replaces the first, so only "Maker two" is left to check.
    ASSERT_TRUE(Interpret("DefCamHorizontalTota cam1, 944\n"
                          "DefPhysCamType cam1, digital_linescan\n"
                          "DefManufacturer cam1, \"Maker, first\"\n"
                          "DefManufacturer cam1, Maker two\n"
                          "DefPropDialog cam1, dialog.dll, Settings"));
    const CameraRecord& camera = m_cameras.At(0);
    EXPECT_EQ(camera.horizontalTotal, 944u);
    EXPECT_EQ(camera.physicalType, 3);
    EXPECT_EQ(camera.manufacturer, "Maker two");
    EXPECT_EQ(camera.propertyDialog[0], "dialog.dll");
    EXPECT_EQ(camera.propertyDialog[1], "Settings");

    // Both commands name a camera that does not exist and both write to the record just past the
    // counted ones, so the total and the manufacturer end up together. The record stays unnamed
    // and Count() stays 1, yet At(1) can be read.
    ASSERT_TRUE(Interpret("DefCamHorizontalTota nobody, 1234\nDefManufacturer nobody, Someone"));
    EXPECT_EQ(m_cameras.Count(), 1u);
    EXPECT_EQ(m_cameras.At(1).name, "");
    EXPECT_EQ(m_cameras.At(1).horizontalTotal, 1234u);
    EXPECT_EQ(m_cameras.At(1).manufacturer, "Someone");
    // The other commands leave an unknown camera alone.
    ASSERT_TRUE(Interpret("DefCamClamp nobody, 1, 2"));
    EXPECT_EQ(m_cameras.At(1).clamp.start, 0u);
    EXPECT_EQ(Device()->status, 0);
}

TEST_F(CameraCommandsTest, ValuesAreStoredWhereTheirCommandSays) {
    ASSERT_TRUE(Interpret(kCam1));
    // The values differ from each other within a command, so a swapped pair of arguments would
    // show. In DefChannelReference the second number picks the reference, 0 for low and 1 for
    // high, and the third is its value; in DefChannelGain and DefChannelOffset the channel comes
    // before the value.
    ASSERT_TRUE(Interpret("DefCamAnalogParam cam1, dc, 3, -250, 10, 900\n"
                          "DefCamClamp cam1, 11, 12\nDefCamZero cam1, 13, 14\nDefCamFieldGate cam1, 15, 16\n"
                          "DefCamVerticalAcquire cam1, 22, 574, 2\nDefCamGenerateVSync cam1, 3, 4\n"
                          "DefChannelGain cam1, 31, 7\nDefChannelOffset cam1, 1, -9\n"
                          "DefChannelReference cam1, 2, 0, 40\nDefChannelReference cam1, 2, 1, 1000"));
    const CameraRecord& camera = m_cameras.At(0);
    EXPECT_EQ(camera.chrominanceFilter, 3);
    EXPECT_EQ(camera.gain[0], 3);
    EXPECT_EQ(camera.offset[0], -250);
    EXPECT_EQ(camera.lowReference[0], 10);
    EXPECT_EQ(camera.highReference[0], 900);
    EXPECT_EQ(camera.clamp.start, 11u);
    EXPECT_EQ(camera.zero.length, 14u);
    EXPECT_EQ(camera.fieldGate.start, 15u);
    EXPECT_EQ(camera.verticalAcquire.length, 574u);
    EXPECT_EQ(camera.verticalStep, 2);
    // DefCamGenerateVSync takes only a start and a length; giving them also switches the
    // generation on.
    EXPECT_EQ(camera.generateVSync, 1);
    EXPECT_EQ(camera.vsync.length, 4u);
    EXPECT_EQ(camera.gain[31], 7);
    EXPECT_EQ(camera.offset[1], -9);
    EXPECT_EQ(camera.lowReference[2], 40);
    EXPECT_EQ(camera.highReference[2], 1000);
    EXPECT_EQ(Device()->status, 0);
}

TEST_F(CameraCommandsTest, ArgumentsThatCannotBeUsedChangeNothingAndSetStatus20) {
    ASSERT_TRUE(Interpret(kCam1));
    // A copy, not a reference: the lines below work on the live record, and a reference would
    // compare it with itself.
    const CameraRecord before = m_cameras.At(0);
    // The lines cover channels outside 0 to 31, a reference choice other than 0 or 1, a negative
    // number, a word in place of a number, a missing argument, and 70000, which does not fit the
    // 16-bit gain. The last two have a frequency of 0, which unit conversion would divide by.
    // Their order matters, as the message checked after the loop is that of the last line.
    const char* lines[] = {
        "DefChannelGain cam1, 32, 7",
        "DefChannelGain cam1, -1, 7",
        "DefChannelOffset cam1, -1, 7",
        "DefChannelReference cam1, 40, 0, 7",
        "DefChannelReference cam1, 1, 2, 7",
        "DefCamClamp cam1, -5, 2",
        "DefCamClamp cam1, many, 2",
        "DefCamClamp cam1, 5",
        "DefCamAnalogParam cam1, ac, 70000, 0, 0, 0",
        "DefCamType cam2, vm_ccir, interlaced, 50, 15625, 0, pclk_intern",
        "DefCamType cam2, vm_ccir, interlaced, 50, 0, 20000, pclk_intern",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // Clearing first makes each line prove its own status 20 instead of inheriting it from the
        // line before.
        MvClearStatus(*Device());
        Interpret(line);
        EXPECT_EQ(Device()->status, 20);
        // The two cam2 lines must not leave a half-made camera behind.
        EXPECT_EQ(m_cameras.Count(), 1u);
        const CameraRecord& camera = m_cameras.At(0);
        EXPECT_EQ(camera.gain, before.gain);
        EXPECT_EQ(camera.offset, before.offset);
        EXPECT_EQ(camera.lowReference, before.lowReference);
        EXPECT_EQ(camera.highReference, before.highReference);
        EXPECT_EQ(camera.clamp.start, before.clamp.start);
        EXPECT_EQ(camera.clamp.length, before.clamp.length);
    }
    EXPECT_STREQ(Device()->message, "DefCamType(), a clock or horizontal frequency of 0");
}

TEST_F(CameraCommandsTest, ANameKeepsAtMost39Characters) {
    // With 45 characters the name is 6 too long; it is cut and the camera is still made.
    const std::string name(45, 'n');
    ASSERT_TRUE(Interpret("DefCamType " + name + ", vm_ccir, interlaced, 50, 15625, 20000, pclk_intern"));
    EXPECT_EQ(m_cameras.At(0).name, name.substr(0, 39));
}

TEST_F(CameraCommandsTest, ThePrintoutShowsTheCameraLineByLine) {
    ASSERT_TRUE(Interpret(kCam1));
    // The vertical unit is switched to time while the horizontal one stays in pixels, so the
    // printout has to convert in both directions.
    ASSERT_TRUE(Interpret("DefCamAnalogParam cam1, pal, 2, -30, 5, 1100\nDefVerticalUnit cam1, time"));
    std::vector<std::string> lines;
    // The callback gets a plain character pointer; push_back copies the text into a string, so the
    // lines remain valid after the call.
    PrintCamera(m_cameras.At(0), [&](const char* line) { lines.push_back(line); });
    // Each window shows its count first and the time in brackets, whichever of the two is stored:
    // 152 pixels are printed with 7600 ns, and the stored 1216 µs with 19 lines. The line breaks
    // belong to the text, and a double one leaves a blank line after a group.
    const std::vector<std::string> expected = {
        "----------- Cameratype: cam1 ------------\n",
        "VideoMode            VM_CCIR\n",
        "Interlaced           INTERLACED\n",
        "VerticalFreq         50 Hz\n",
        "HorizontalFreq       15625 Hz\n",
        "ClockFreq            20000 kHz\n",
        "ClockMode            0\n",
        "AcquireMode          STANDARD\n",
        "InvertSync           0\n",
        "StartMode            NEXT_FIELD\n",
        "ChrominanceFilter    PAL\n",
        "Gain:                2\n",
        "Offset:              -30 mV\n",
        "LowReference:        5 mv\n",
        "HighReference:       1100 mv\n\n",
        "Horizontal Acquire:   152 (  7600 ns)    768 ( 38400 ns)   1\n",
        "Clamp:                100 (  5000 ns)      5 (   250 ns)\n",
        "Zero:                 130 (  6500 ns)      5 (   250 ns)\n\n",
        "Vertical Acquire:      19 (  1216 us)    288 ( 18432 us)   1\n",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace pellix::testing
