/*
 * Feeds camera command text to the interpreter and checks the table of definitions, the device
 * status and the log of grabber calls that result. Commands look a definition up by name, so the
 * tests define a camera before they change or select it. Interpret returns true even where a
 * command is refused with a status, so refusals are read from the status, the unchanged definition
 * or the empty log.
 */
#include "drivers/peripherals/CameraDefinitions.h"
#include "drivers/peripherals/tests/GrabberFixture.h"

#include <gmock/gmock.h>

#include <cstring>

namespace peripherals::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kCam1 = "DefCamType cam1, vm_ccir, interlaced, 50, 15625, 15000, pclk_intern";

class CameraDefinitionsTest : public GrabberFixture {
protected:
    void SetUp() override {
        GrabberFixture::SetUp();
        ASSERT_EQ(Init(), 0);
    }
    uint16_t Status() { return Device().status & kMvStatusNumberMask; }
    // Looks the name up afresh on each call and throws when it is absent, so a test can use the
    // reference without a null check.
    const CameraDefinition& Cam1() {
        const CameraDefinition* definition = FindCameraDefinition("cam1");
        if (!definition)
            throw std::runtime_error("cam1 is not defined");
        return *definition;
    }
};

TEST_F(CameraDefinitionsTest, DefCamTypeCopiesTheTemplateInAnyLetterCase) {
    ASSERT_TRUE(Interpret("DEFCAMTYPE cam1, VM_ccir, InterLaced, 50, 15625, 15000, Pclk_Intern"));
    EXPECT_EQ(Status(), 0);
    const CameraDefinition& cam = Cam1();
    EXPECT_STREQ(cam.name, "cam1");
    EXPECT_EQ(cam.videoMode, 1);
    EXPECT_EQ(cam.interlace, 1);
    EXPECT_EQ(cam.pixelClock, 15000);
    EXPECT_EQ(cam.horizontalUnit, kCameraUnitTime);
    EXPECT_EQ(cam.horizontalAcquireStart, 10305u);
    EXPECT_EQ(cam.horizontalAcquireLength, 52068u);
    EXPECT_EQ(cam.fieldGateStart, 20339u);
    EXPECT_EQ(cam.verticalAcquireStart, 21u);
    EXPECT_EQ(cam.verticalAcquireLength, 576u);
    EXPECT_EQ(cam.gain[0], 1);
    EXPECT_EQ(cam.gain[1], 16384);
    EXPECT_EQ(cam.highReference[0], 1200);
}

TEST_F(CameraDefinitionsTest, ASecondDefinitionOfANameIsAddedAndCommandsFindTheFirst) {
    // The lookup ignores letter case and stops at the first match, so CAM1 changes the older of
    // the two entries.
    ASSERT_TRUE(Interpret(std::string(kCam1) + "\n" + kCam1 + "\nDefCamZero CAM1, 5, 6"));
    EXPECT_EQ(CameraDefinitionCount(), 2);
    EXPECT_EQ(Cam1().zeroStart, 5u);
    EXPECT_EQ(Cam1().zeroLength, 6u);
}

TEST_F(CameraDefinitionsTest, AnUnknownKeywordLeavesStatus20TheKeywordAndTheDefault) {
    ASSERT_TRUE(Interpret("DefCamType cam1, vm_none, interlaced, 50, 15625, 15000, pclk_intern\n"
                          "DefCamAcquireSetup cam1, vscan, inv_sync, sometimes"));
    EXPECT_EQ(Status(), 20);
    // The message still holds the first line's keyword after the second line has run, in capitals
    // although it was typed small.
    EXPECT_STREQ(Device().message, "VM_NONE");
    EXPECT_EQ(Cam1().videoMode, 0);
    EXPECT_EQ(Cam1().acquireMode, 1);
    EXPECT_EQ(Cam1().inversion, 2);
    EXPECT_EQ(Cam1().startMode, 3);
}

TEST_F(CameraDefinitionsTest, HorizontalUnitsConvertBetweenNanosecondsAndPixels) {
    ASSERT_TRUE(Interpret(std::string(kCam1) + "\nDefHorizontalUnit cam1, PIXEL"));
    EXPECT_EQ(Cam1().horizontalUnit, kCameraUnitPixel);
    // At a pixel clock of 15,000 kHz 10,305 ns are 154.575 pixels and 52,068 ns are 781.02; the
    // fractions are dropped.
    EXPECT_EQ(Cam1().horizontalAcquireStart, 154u);
    EXPECT_EQ(Cam1().horizontalAcquireLength, 781u);
    ASSERT_TRUE(Interpret("DefHorizontalUnit cam1, TIME"));
    // The way back starts from the whole pixels, so it loses up to a pixel's time: 154 pixels give
    // 10,266 ns, not 10,305.
    EXPECT_EQ(Cam1().horizontalAcquireStart, 10266u);
    EXPECT_EQ(Cam1().horizontalAcquireLength, 52066u);
}

// At 15,625 Hz a line lasts 64 microseconds, a whole number, so this round trip loses nothing.
TEST_F(CameraDefinitionsTest, VerticalUnitsConvertBetweenLinesAndMicroseconds) {
    ASSERT_TRUE(Interpret(std::string(kCam1) + "\nDefVerticalUnit cam1, TIME"));
    // 576 lines at 15625 Hz.
    EXPECT_EQ(Cam1().verticalAcquireLength, 36864u);
    ASSERT_TRUE(Interpret("DefVerticalUnit cam1, LINES"));
    EXPECT_EQ(Cam1().verticalAcquireLength, 576u);
}

TEST_F(CameraDefinitionsTest, ChannelCommandsTakeChannels0To31Only) {
    ASSERT_TRUE(Interpret(std::string(kCam1) + "\nDefChannelGain cam1, 31, 7\nDefChannelOffset cam1, 0, -5\n"
                                               "DefChannelReference cam1, 31, 1, 900"));
    EXPECT_EQ(Status(), 0);
    const CameraDefinition before = Cam1();
    EXPECT_EQ(before.gain[31], 7);
    EXPECT_EQ(before.offset[0], -5);
    EXPECT_EQ(before.highReference[31], 900);
    // Channels -1 and 32 lie just outside the arrays. The last line has a valid channel, but a
    // third argument of 2 where 1 selects the high reference.
    for (const char* line :
         {"DefChannelGain cam1, 32, 9", "DefChannelGain cam1, -1, 9", "DefChannelOffset cam1, -1, 9",
          "DefChannelReference cam1, -1, 0, 9", "DefChannelReference cam1, 0, 2, 9"}) {
        Interpret(line);
        // Comparing the whole structure also catches a write that missed its array and hit a
        // neighbouring field.
        EXPECT_EQ(std::memcmp(&before, &Cam1(), sizeof before), 0) << line;
    }
}

TEST_F(CameraDefinitionsTest, TheTableKeepsItsCapacity) {
    for (int i = 0; i < 11; ++i)
        Interpret("DefCamType cam" + std::to_string(i) +
                  ", vm_ccir, interlaced, 50, 15625, 15000, pclk_intern");
    // The eleventh definition, cam10, is dropped without a status.
    EXPECT_EQ(CameraDefinitionCount(), 10);
    EXPECT_EQ(FindCameraDefinition("cam10"), nullptr);
    EXPECT_EQ(Status(), 0);
}

TEST_F(CameraDefinitionsTest, LongNamesKeep39CharactersAndATerminator) {
    const std::string name(45, 'n');
    ASSERT_TRUE(Interpret("DefCamType " + name + ", vm_ccir, interlaced, 50, 15625, 15000, pclk_intern"));
    // The sought name has all 45 letters, so the lookup must not compare beyond the 39 that were
    // stored.
    const CameraDefinition* definition = FindCameraDefinition(name.c_str());
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(std::string(definition->name), name.substr(0, 39));
}

TEST_F(CameraDefinitionsTest, SelCameraProgramsTheGrabberFromTheDefinition) {
    ASSERT_TRUE(Interpret(kCam1));
    ClearLog();
    ASSERT_TRUE(Interpret("SelCamera CAM1"));
    EXPECT_EQ(GetCurrentCameraDefinition(), &Cam1());
    // The order of the calls counts too. One window ends at 934, its start 154 plus the field
    // width 780, another at 597, which is 21 plus 576. The clock 15 is the definition's 15,000
    // divided by 1,000.
    EXPECT_THAT(Log(), ElementsAre("stopAcquisition", "setVideoMode 1", "writeGrabberSettings",
                                   "setTimingWindow 0 0 4095 1 255 0", "setTimingWindow 0 154 934 1 32 1",
                                   "setTimingWindow 0 111 115 1 2 1", "setTimingWindow 0 111 115 1 1 1",
                                   "setTimingWindow 0 305 711 1 8 1", "setTimingWindow 1 0 4095 1 255 0",
                                   "setTimingWindow 1 21 597 1 32 1", "commit", "setChrominance 0",
                                   "setGain 0 1", "setClockFrequency 15", "setClockSource 0"));
    const MvGrabberSettings& settings = GrabberSettings();
    EXPECT_EQ(settings.fields, 2);
    EXPECT_EQ(settings.mode & 3u, 3u);
    EXPECT_EQ(settings.fieldWidth[1], 780);
    EXPECT_EQ(settings.fieldHeight[0], 576);
    // The first term is an integer division giving 1, so the expected start is 24.
    EXPECT_EQ(settings.verticalStart, 1024 / 780 + 21 + 2);
}

TEST_F(CameraDefinitionsTest, SelCameraOfAnUnknownNameChangesNothing) {
    ASSERT_TRUE(Interpret(std::string(kCam1) + "\nSelCamera cam1"));
    ClearLog();
    ASSERT_TRUE(Interpret("SelCamera nobody"));
    EXPECT_EQ(GetCurrentCameraDefinition(), &Cam1());
    EXPECT_THAT(Log(), IsEmpty());
}

TEST_F(CameraDefinitionsTest, ZeroDivisorsAreRefusedAndChangeNothing) {
    // The zero line rate and pixel clock are accepted in the definition; the refusal comes when a
    // conversion has to divide by them.
    ASSERT_TRUE(Interpret("DefCamType slow, vm_ccir, interlaced, 50, 0, 0, pclk_intern\n"
                          "DefHorizontalUnit slow, PIXEL"));
    EXPECT_EQ(Status(), 20);
    EXPECT_EQ(FindCameraDefinition("slow")->horizontalUnit, kCameraUnitTime);
    EXPECT_EQ(FindCameraDefinition("slow")->horizontalAcquireStart, 10305u);
    MvClearStatus(Device());
    ClearLog();
    ASSERT_TRUE(Interpret("SelCamera slow"));
    EXPECT_EQ(Status(), 20);
    EXPECT_EQ(GetCurrentCameraDefinition(), nullptr);
    EXPECT_THAT(Log(), IsEmpty());

    MvClearStatus(Device());
    ASSERT_TRUE(Interpret(std::string(kCam1) + "\nDefCamHorizontalAcquire cam1, 1, 2, 0"));
    EXPECT_EQ(Status(), 20);
    // The refused zero step also keeps the 1 and 2 before it from being stored.
    EXPECT_EQ(Cam1().horizontalAcquireStart, 10305u);
    EXPECT_EQ(Cam1().horizontalStep, 1);
}

} // namespace
} // namespace peripherals::testing
