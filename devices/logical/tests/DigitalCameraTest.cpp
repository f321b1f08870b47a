/*
 * Drives a CDigitalCamera that is linked to a recording test driver, and compares what it answers
 * with what it passed on. A table holds one entry per operation with the expected driver call and
 * the answers before and after initialisation; one test runs it in two passes around Initialize.
 * TakeCalls follows each operation there, so the calls of one cannot be counted for the next. The
 * other tests cover failing initialisation, gamma as a percentage and a linked device that is no
 * camera driver.
 */
#include "devices/logical/DigitalCamera.h"
#include "devices/logical/tests/StandFixture.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

class DigitalCameraTest : public StandFixture {
protected:
    void SetUp() override {
        StandFixture::SetUp();
        // Fills the driver pointer and links the camera without initialising it, so tests start in
        // the state where most operations are held back.
        camera = Linked<CDigitalCamera>(cameraDriver);
    }

    CTestCameraDriver* cameraDriver = nullptr;
    CDigitalCamera* camera = nullptr;
};

// The value out-parameters start with, so that the table shows which ones the camera left alone.
constexpr LONG kUnset = 77;

std::string Pair(LONG first, LONG second) {
    return Show(first) + " " + Show(second);
}

std::string Pair(double first, double second) {
    return Show(first) + " " + Show(second);
}

// Without this overload two floats would be promoted to the double version and shown as doubles.
std::string Pair(float first, float second) {
    return Show(first) + " " + Show(second);
}

// Gives void operations a text result. In the table the comma operator runs the camera call first
// and then yields this empty string.
std::string Nothing() {
    return std::string();
}

struct SOperation {
    std::function<std::string(CDigitalCamera&)> call;
    // The line the driver records: the operation's name followed by its arguments. It also labels
    // a failed comparison.
    std::string driverCall;
    // Compared after Initialize. Answers given through out-parameters are joined into the same
    // text, separated by blanks.
    std::string result;
    // What the camera answers before Initialize; the operations that need only a linked driver answer
    // the driver's result then too.
    std::string beforeInitialize;
    // Left false, the entry expects no driver call before Initialize. The host window,
    // source-open, event, Start and IsStarted entries set it.
    bool needsOnlyTheLink = false;
};

// At namespace scope because the table's lambdas capture nothing.
BYTE g_buffer[16];

// Held-back queries differ in what they answer: false for flags, -1 for exposure time, gamma,
// pixel format and sensor size, 0 for many other numbers and 1 for the mount factor. The ranges
// leave their out-parameters alone. No single value therefore means "not ready".
const SOperation kOperations[] = {
    {[](CDigitalCamera& c) { return c.SetHostWindow(HWND{7}), Nothing(); }, "SetHostWindow window 7", "", "",
     true},
    {[](CDigitalCamera& c) { return Show(c.IsSourceOpen()); }, "IsSourceOpen", "true", "true", true},
    {[](CDigitalCamera& c) {
         // 0x401 appears as 1025 in the recorded text.
         return Show(c.ProcessEvent(MSG{0x401, 2, 3}));
     },
     "ProcessEvent message 1025 2 3", "true", "true", true},
    {[](CDigitalCamera& c) { return c.EnableSource(), Nothing(); }, "EnableSource", "", ""},
    {[](CDigitalCamera& c) { return c.DisableSource(), Nothing(); }, "DisableSource", "", ""},
    {[](CDigitalCamera& c) { return c.GetImage(g_buffer, 16), Nothing(); }, "GetImage buffer 16", "", ""},
    {[](CDigitalCamera& c) { return c.Acquire(), Nothing(); }, "Acquire", "", ""},
    {[](CDigitalCamera& c) {
         return Show(c.ReadImage(g_buffer, {640, 480, 16, true}, true, false));
     },
     "ReadImage buffer 16 true false", "true", "false"},
    {[](CDigitalCamera& c) {
         // Before Initialize the structure reads 0 0 0 and monochrome true, so monochrome alone
         // says nothing unless the call returned true.
         SCameraImageFormat format;
         const bool read = c.GetImageInfo(format);
         return Show(read) + " " + Pair(format.width, format.height) + " " + Show(format.bitsPerPixel) + " " +
                Show(format.monochrome);
     },
     "GetImageInfo", "true 640 480 24 false", "false 0 0 0 true"},
    {[](CDigitalCamera& c) { return Show(c.GetFirstMirrorFlag()); }, "GetFirstMirrorFlag", "true", "false"},
    {[](CDigitalCamera& c) { return Show(c.SetFirstMirrorFlag(true)); }, "SetFirstMirrorFlag true", "true",
     "false"},
    {[](CDigitalCamera& c) { return Show(c.GetSecondMirrorFlag()); }, "GetSecondMirrorFlag", "true", "false"},
    {[](CDigitalCamera& c) { return Show(c.SetSecondMirrorFlag(false)); }, "SetSecondMirrorFlag false",
     "true", "false"},
    {[](CDigitalCamera& c) {
         std::vector<CString> names;
         const bool listed = c.GetImageFormatNames(names);
         return Show(listed) + " " + Show(LONG(names.size()));
     },
     "GetImageFormatNames", "true 2", "false 0"},
    {[](CDigitalCamera& c) { return Show(c.SetImageFormat(1)); }, "SetImageFormat 1", "true", "false"},
    {[](CDigitalCamera& c) {
         SCameraImageSize format;
         const bool read = c.GetImageFormat(format);
         return Show(read) + " " + Pair(format.width, format.height) + " " + Show(format.name);
     },
     "GetImageFormat", "true 1280 1024 'SXGA'", "false 0 0 ''"},
    {[](CDigitalCamera& c) {
         // Unlike the ranges, this call does write when held back: 77 turns into -1 for both
         // values.
         LONG width = kUnset, height = kUnset;
         c.GetSensorSize(width, height);
         return Pair(width, height);
     },
     "GetSensorSize", "1392 1040", "-1 -1"},
    {[](CDigitalCamera& c) {
         bool colour = false;
         // The depth is the return value and the colour flag the out-parameter; -1 marks a depth
         // that was not read.
         const LONG bits = c.GetPixelFormat(colour);
         return Show(bits) + " " + Show(colour);
     },
     "GetPixelFormat", "24 true", "-1 false"},
    {[](CDigitalCamera& c) { return Show(c.SetPixelFormat(true, 8)); }, "SetPixelFormat true 8", "true",
     "false"},
    {[](CDigitalCamera& c) { return Show(c.IsColorSupported()); }, "IsColorSupported", "true", "false"},
    {[](CDigitalCamera& c) { return Show(c.IsMonochrome()); }, "IsMonochrome", "true", "false"},
    {[](CDigitalCamera& c) { return Show(c.EnablePartialScan(true)); }, "EnablePartialScan true", "true",
     "false"},
    {[](CDigitalCamera& c) { return Show(c.IsPartialScanEnabled()); }, "IsPartialScanEnabled", "true",
     "false"},
    {[](CDigitalCamera& c) {
         // All four values stay at 77 when the call answers false, so a caller must initialise
         // them or test the answer.
         LONG x = kUnset, y = kUnset, width = kUnset, height = kUnset;
         const bool read = c.GetPartialScan(x, y, width, height);
         return Show(read) + " " + Pair(x, y) + " " + Pair(width, height);
     },
     "GetPartialScan", "true 1 2 3 4", "false 77 77 77 77"},
    {[](CDigitalCamera& c) { return Show(c.SetPartialScan(5, 6, 7, 8)); }, "SetPartialScan 5 6 7 8", "true",
     "false"},
    {[](CDigitalCamera& c) { return Show(c.GetExposureTime()); }, "GetExposureTime", "0.25", "-1"},
    {[](CDigitalCamera& c) { return c.SetExposureTime(0.5f), Nothing(); }, "SetExposureTime 0.5", "", ""},
    {[](CDigitalCamera& c) {
         float lowest = kUnset, highest = kUnset;
         c.GetExposureTimeRange(lowest, highest);
         return Pair(lowest, highest);
     },
     "GetExposureTimeRange", "0.001 2", "77 77"},
    {[](CDigitalCamera& c) { return Show(c.GetExposureStep()); }, "GetExposureStep", "-48", "0"},
    {[](CDigitalCamera& c) { return c.SetExposureStep(-30), Nothing(); }, "SetExposureStep -30", "", ""},
    {[](CDigitalCamera& c) {
         // The exposure figures in this table fit a scale of 24 steps per doubling: step 24 is 2,
         // -24 is 0.5, -48 is 0.25 and -241 is about 0.001. Negative steps are thus ordinary times
         // below 1, and 0 is both a step within the range and the answer given before Initialize.
         LONG lowest = kUnset, highest = kUnset;
         c.GetExposureStepRange(lowest, highest);
         return Pair(lowest, highest);
     },
     "GetExposureStepRange", "-241 24", "77 77"},
    {[](CDigitalCamera& c) { return Show(c.ExposureStepToTime(-24)); }, "ExposureStepToTime -24", "0.5", "0"},
    {[](CDigitalCamera& c) { return Show(c.ExposureTimeToStep(0.5f)); }, "ExposureTimeToStep 0.5", "-24",
     "0"},
    {[](CDigitalCamera& c) { return Show(c.GetGamma()); }, "GetGamma", "0.45", "-1"},
    {[](CDigitalCamera& c) { return c.SetGamma(0.45f), Nothing(); }, "SetGamma 0.45", "", ""},
    {[](CDigitalCamera& c) {
         // These limits, 0.45 and 2.2, return as 45 and 220 in the percentage test.
         float lowest = kUnset, highest = kUnset;
         c.GetGammaRange(lowest, highest);
         return Pair(lowest, highest);
     },
     "GetGammaRange", "0.45 2.2", "77 77"},
    {[](CDigitalCamera& c) { return Show(c.GetBrightness()); }, "GetBrightness", "50", "0"},
    {[](CDigitalCamera& c) { return c.SetBrightness(60), Nothing(); }, "SetBrightness 60", "", ""},
    {[](CDigitalCamera& c) {
         LONG lowest = kUnset, highest = kUnset;
         c.GetBrightnessRange(lowest, highest);
         return Pair(lowest, highest);
     },
     "GetBrightnessRange", "0 100", "77 77"},
    {[](CDigitalCamera& c) { return Show(c.GetHighlight()); }, "GetHighlight", "255", "0"},
    {[](CDigitalCamera& c) { return c.SetHighlight(200), Nothing(); }, "SetHighlight 200", "", ""},
    {[](CDigitalCamera& c) {
         LONG lowest = kUnset, highest = kUnset;
         c.GetHighlightRange(lowest, highest);
         return Pair(lowest, highest);
     },
     "GetHighlightRange", "1 255", "77 77"},
    {[](CDigitalCamera& c) { return Show(c.GetShadow()); }, "GetShadow", "3", "0"},
    {[](CDigitalCamera& c) { return c.SetShadow(4), Nothing(); }, "SetShadow 4", "", ""},
    {[](CDigitalCamera& c) {
         LONG lowest = kUnset, highest = kUnset;
         c.GetShadowRange(lowest, highest);
         return Pair(lowest, highest);
     },
     "GetShadowRange", "0 254", "77 77"},
    {[](CDigitalCamera& c) { return Show(c.IsGainSupported()); }, "IsGainSupported", "true", "false"},
    {[](CDigitalCamera& c) { return Show(c.GetGain()); }, "GetGain", "1.5", "0"},
    // The gain and black-offset setters and ranges, and the white balance, answer false although the
    // driver took the call.
    {[](CDigitalCamera& c) { return Show(c.SetGain(2.0f)); }, "SetGain 2", "false", "false"},
    {[](CDigitalCamera& c) {
         // The answer is false in both passes, so only the limits show the difference: 77 77 when
         // held back, 1 8 once the driver was read.
         float lowest = kUnset, highest = kUnset;
         const bool read = c.GetGainRange(lowest, highest);
         return Show(read) + " " + Pair(lowest, highest);
     },
     "GetGainRange", "false 1 8", "false 77 77"},
    {[](CDigitalCamera& c) { return Show(c.GetBlackOffset()); }, "GetBlackOffset", "12", "0"},
    {[](CDigitalCamera& c) { return Show(c.SetBlackOffset(5)); }, "SetBlackOffset 5", "false", "false"},
    {[](CDigitalCamera& c) {
         LONG lowest = kUnset, highest = kUnset;
         const bool read = c.GetBlackOffsetRange(lowest, highest);
         return Show(read) + " " + Pair(lowest, highest);
     },
     "GetBlackOffsetRange", "false 0 255", "false 77 77"},
    {[](CDigitalCamera& c) { return Show(c.IsAutoBrightnessSupported()); }, "IsAutoBrightnessSupported",
     "true", "false"},
    {[](CDigitalCamera& c) { return Show(c.GetAutoBrightness()); }, "GetAutoBrightness", "true", "false"},
    {[](CDigitalCamera& c) { return Show(c.SetAutoBrightness(true)); }, "SetAutoBrightness true", "true",
     "false"},
    {[](CDigitalCamera& c) { return Show(c.IsAutoExposureSupported()); }, "IsAutoExposureSupported", "true",
     "false"},
    {[](CDigitalCamera& c) { return Show(c.GetAutoExposure()); }, "GetAutoExposure", "true", "false"},
    {[](CDigitalCamera& c) { return Show(c.SetAutoExposure(false)); }, "SetAutoExposure false", "true",
     "false"},
    {[](CDigitalCamera& c) { return Show(c.IsAutoModeSupported()); }, "IsAutoModeSupported", "true", "false"},
    {[](CDigitalCamera& c) { return Show(c.GetAutoMode()); }, "GetAutoMode", "true", "false"},
    {[](CDigitalCamera& c) { return Show(c.SetAutoMode(true)); }, "SetAutoMode true", "true", "false"},
    {[](CDigitalCamera& c) { return Show(c.IsWhiteBalanceSupported()); }, "IsWhiteBalanceSupported", "true",
     "false"},
    {[](CDigitalCamera& c) { return Show(c.DoWhiteBalance()); }, "DoWhiteBalance", "false", "false"},
    {[](CDigitalCamera& c) { return Show(c.IsExtraFeatureSupported()); }, "IsExtraFeatureSupported", "true",
     "false"},
    {[](CDigitalCamera& c) { return Show(c.IsExtraFeatureActive()); }, "IsExtraFeatureActive", "true",
     "false"},
    {[](CDigitalCamera& c) {
         double width = kUnset, height = kUnset;
         c.GetSensorDimensions(width, height);
         return Pair(width, height);
     },
     "GetSensorDimensions", "0.00896 0.0067", "77 77"},
    {[](CDigitalCamera& c) { return Show(c.GetMountFactor()); }, "GetMountFactor", "0.63", "1"},
    {[](CDigitalCamera& c) { return c.Start(), Nothing(); }, "Start", "", "", true},
    {[](CDigitalCamera& c) { return Show(c.IsStarted()); }, "IsStarted", "true", "true", true},
    {[](CDigitalCamera& c) { return Show(c.IsPhysicalCamera()); }, "IsPhysicalCamera", "true", "false"},
    {[](CDigitalCamera& c) { return c.RunSetup(3), Nothing(); }, "RunSetup 3", "", ""},
    {[](CDigitalCamera& c) { return c.SetLeaveSettingsToSource(true), Nothing(); },
     "SetLeaveSettingsToSource true", "", ""},
    {[](CDigitalCamera& c) { return c.RequestStop(), Nothing(); }, "RequestStop", "", ""},
};

TEST_F(DigitalCameraTest, OperationsReachTheDriverOnlyWhenTheirGuardHolds) {
    // Keeps an entry from being dropped or added unnoticed.
    ASSERT_EQ(std::size(kOperations), 73u);
    for (const SOperation& operation : kOperations) {
        // First pass, linked but not initialised: guarded operations give their fallback and the
        // driver hears nothing; the rest already reach it.
        EXPECT_EQ(operation.call(*camera), operation.beforeInitialize) << operation.driverCall;
        EXPECT_EQ(TakeCalls({cameraDriver}),
                  operation.needsOnlyTheLink ? Calls{operation.driverCall} : Calls{});
    }
    InitProgress progress;
    camera->Initialize();
    EXPECT_EQ(progress.texts, Calls{"Initializing DigitalCamera 0..."});
    // 40 follows a successful start; the next test expects 39 after a failed one and 41 when
    // undoing it fails as well.
    EXPECT_EQ(camera->GetState(), 40);
    EXPECT_EQ(TakeCalls({cameraDriver}), Calls{"Initialize"});
    for (const SOperation& operation : kOperations) {
        // Second pass: every operation now makes exactly one driver call, including those whose
        // answer is false.
        EXPECT_EQ(operation.call(*camera), operation.result) << operation.driverCall;
        EXPECT_EQ(TakeCalls({cameraDriver}), Calls{operation.driverCall});
    }
}

TEST_F(DigitalCameraTest, AFailedInitializationIsReportedButNotThrown) {
    // Its parent is plain, but no driver is linked, so Initialize cannot succeed. It returns
    // normally all the same; the failure shows in the progress text, in IsInitialized and in the
    // state.
    auto* lone = Add<CDigitalCamera>(plain);
    lone->SetName(L"Camera");
    InitProgress progress;
    lone->Initialize();
    EXPECT_EQ(progress.texts, (Calls{"Initializing Camera...", "   ...Error reported by Camera !"}));
    EXPECT_FALSE(lone->IsInitialized());
    EXPECT_EQ(lone->GetState(), 39);

    // After the driver's failure the camera calls DeInitialize to undo the attempt, and ends in
    // the same state as a camera without a driver.
    cameraDriver->m_failInitialize = true;
    camera->Initialize();
    EXPECT_EQ(camera->GetState(), 39);
    EXPECT_EQ(TakeCalls({cameraDriver}), (Calls{"Initialize", "DeInitialize"}));
    // Only a driver that also fails to de-initialise leaves the camera marked, in the error state.
    cameraDriver->m_failDeInitialize = true;
    camera->Initialize();
    EXPECT_EQ(camera->GetState(), 41);
}

TEST_F(DigitalCameraTest, GammaInPercentForTheKnob) {
    LONG lowest = kUnset, highest = kUnset;
    // Before Initialize GetGamma answers -1, yet the percentage is 0 and not -100. Setting is
    // dropped and the range leaves both limits at 77, with no call to the driver.
    EXPECT_EQ(camera->GetGammaPercent(), 0);
    camera->SetGammaPercent(100);
    camera->GetGammaPercentRange(lowest, highest);
    EXPECT_EQ(Pair(lowest, highest), "77 77");
    EXPECT_EQ(TakeCalls({cameraDriver}), Calls{});

    camera->Initialize();
    // The percentage is gamma times 100: 0.45 reads as 45, and writing 100 sends 1.0.
    EXPECT_EQ(camera->GetGammaPercent(), 45);
    camera->SetGammaPercent(100);
    EXPECT_EQ(cameraDriver->m_gamma, 1.0f);
    camera->GetGammaPercentRange(lowest, highest);
    EXPECT_EQ(Pair(lowest, highest), "45 220");
}

TEST_F(DigitalCameraTest, ChoicesAndLinkedDriversOfAnotherKind) {
    // Only the camera driver is offered; the fixture's plain device is not a choice.
    EXPECT_EQ(ChoiceHandles(*camera), std::vector<LONG>{cameraDriver->GetHandle()});

    // Linking directly goes past that list. Initialize accepts the device, but with no camera
    // driver behind it Start has no effect and the answers are the fallbacks, false and 1.0.
    camera->SetPhysicalDevice(plain);
    camera->Initialize();
    EXPECT_TRUE(camera->IsInitialized());
    camera->Start();
    EXPECT_FALSE(camera->IsStarted());
    EXPECT_EQ(camera->GetMountFactor(), 1.0);
}

} // namespace
