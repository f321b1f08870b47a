/*
 * Runs the TWAIN camera driver against a simulated source manager loaded as a plugin. The fixture
 * registers one source, loads a camera record naming it and routes window messages for the owner
 * window to the camera's ProcessEvent. Nothing reaches the camera that way until a test drains the
 * queue, so a test decides when an image or an acquisition cycle completes. Most tests first call
 * Allow, then initialise through Initialize or RunSetup, and compare the driver's view with the
 * values held by the source.
 */
#include "drivers/optics/DrvTWAINDigitalCamera.h"

#include "drivers/optics/CameraMessages.h"
#include "drivers/optics/tests/CameraMessageRecorder.h"
#include "drivers/optics/tests/SimulatorFixture.h"
#include "foundation/LErrorCodes.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/PluginTestFace.h"
#include "render3d/core/TwainHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr HWND kOwner{0x4D};
// Marks bytes that must not be written. The image read below holds values from 1 to 32, so 238
// cannot come from it.
constexpr BYTE kUntouched = 0xEE;
constexpr LONG kWidth = 8;
constexpr LONG kHeight = 4;

// The three texts and the source name; from version 1 on the adapter and sensor values follow.
ArchiveBytes Fields(const std::u16string& sourceName, bool withOptics) {
    ArchiveBytes fields;
    fields.Text(u"a").Text(u"b").Text(u"c").Text(sourceName);
    if (withOptics)
        for (const double value : {0.63, 2.0 / 3.0, 0.0087, 0.0068})
            AppendDouble(fields, value);
    return fields;
}

class TWAINDigitalCameraTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        ASSERT_TRUE(m_manager.IsLoaded());
        // The plugin keeps its sources between calls, so leftovers of an earlier test are cleared
        // before the source is added.
        m_manager.Call<TwainSimResetFunction>("TwainSimReset");
        source =
            m_manager.Call<TwainSimAddSourceFunction>("TwainSimAddSource", "Bench Camera", kWidth, kHeight);
        platform::GuiQueue::SetMain(m_queue);
        // ProcessEvent runs while the queue is being drained, so the camera moves on when a test
        // calls Deliver.
        platform::SetWindowProcedure(kOwner, [this](const MSG& message) { device.ProcessEvent(message); });
        // The source name in the record must equal the name registered above, since that is how
        // the camera finds its source.
        Load(camera, VersionRecord(1, camera, Fields(u"Bench Camera", true)));
    }
    void TearDown() override {
        // The camera lets go of its source while the window procedure, the queue and the plugin's
        // source still exist; the steps after this one take them away.
        camera.DeInitialize();
        platform::SetWindowProcedure(kOwner, {});
        platform::GuiQueue::SetMain(nullptr);
        m_manager.Call<TwainSimResetFunction>("TwainSimReset");
        SimulatorTest::TearDown();
    }

    double SourceValue(TW_UINT16 capability) {
        TW_UINT32 word = 0;
        EXPECT_TRUE(m_manager.Call<TwainSimGetValueFunction>("TwainSimGetValue", source, capability, &word));
        // These three capabilities are held as packed fixed-point words and the others as plain
        // numbers. Another fixed-point capability has to be added here, or its raw word comes back
        // as the value.
        return capability == ICAP_GAMMA || capability == ICAP_BRIGHTNESS || capability == ICAP_EXPOSURETIME
                   ? TwainFix32ToDouble(TwainWordToFix32(word))
                   : double(word);
    }
    void SetSourceFixed(TW_UINT16 capability, double value) {
        m_manager.Call<TwainSimSetValueFunction>("TwainSimSetValue", source, capability, TWTY_FIX32,
                                                 TwainFix32ToWord(DoubleToTwainFix32(value)));
    }
    // Permits initialisation but does not perform it: Initialize or RunSetup must follow. The host
    // window has to be set before Start takes effect.
    void Allow() {
        device.SetHostWindow(kOwner);
        device.Start();
    }
    void Deliver() {
        // Handling a message can post further ones, so draining repeats until a pass finds
        // nothing.
        while (m_queue->Drain() > 0) {
        }
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    // Members are destroyed in reverse order, so the camera goes first, then the plugin face, then
    // the queue.
    platform::testing::PluginTestFace m_manager{"TWAIN_32.dll"};
    TW_UINT32 source = 0;
    CDrvTWAINDigitalCamera camera;
    IDrvDigitalCameraDevice& device = camera;
};

TEST_F(TWAINDigitalCameraTest, NothingStartsBeforeInitialisationOnDemandIsAllowed) {
    platform::testing::MessageBoxRecorder boxes;
    // Without permission this returns quietly: neither initialised nor in error, and with no
    // message reported.
    camera.Initialize();
    EXPECT_FALSE(camera.IsInitialized());
    EXPECT_FALSE(camera.HasError());
    EXPECT_EQ(GeneralMessageCount(), 0u);
    // No host window has been set, so Start has no effect. RunSetup then tells the user with a
    // single box instead of throwing.
    device.Start();
    EXPECT_FALSE(device.IsStarted());
    device.RunSetup(0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"There is a config error or Quorvel is started with '/n' option");
    EXPECT_FALSE(camera.IsInitialized());
}

TEST_F(TWAINDigitalCameraTest, TheSetupDialogInitialisesTheCameraAndShowsTheSourcesDialog) {
    EXPECT_EQ(camera.GetName(), CString(L"DigitalCamera (Bench Camera)"));
    CCameraMessages messages;
    Allow();
    device.RunSetup(0);
    ASSERT_TRUE(camera.IsInitialized());
    EXPECT_EQ(m_manager.Call<TwainSimStateFunction>("TwainSimState", source), 3);
    EXPECT_EQ(messages.initialised, 1);
    // 0xFFFF is -1 in 16 bits, which in TWAIN means that the number of transfers is not limited.
    EXPECT_EQ(SourceValue(CAP_XFERCOUNT), 0xFFFF);
    EXPECT_EQ(SourceValue(ICAP_XFERMECH), TWSX_NATIVE);
    EXPECT_EQ(SourceValue(ICAP_PIXELTYPE), TWPT_GRAY);
    EXPECT_EQ(SourceValue(CAP_INDICATORS), 0);

    camera.DeInitialize();
    EXPECT_EQ(m_manager.Call<TwainSimStateFunction>("TwainSimState", source), 0);
    EXPECT_FALSE(device.IsStarted());
}

TEST_F(TWAINDigitalCameraTest, AnUnknownSourceFailsTheInitialisation) {
    // The reset removes the source added by SetUp, so the name in the loaded record no longer
    // matches one.
    m_manager.Call<TwainSimResetFunction>("TwainSimReset");
    Allow();
    EXPECT_EQ(ErrorOf([&] { camera.Initialize(); })->text,
              L"Brentax and/or Twain Driver not found!\nPlease reinstall Varnok Yelbrin Driver.");
    EXPECT_FALSE(camera.IsInitialized());
    EXPECT_TRUE(camera.HasError());
}

TEST_F(TWAINDigitalCameraTest, TheExposureListComesFromTheSourceOrDoublesFromTwentyNanoseconds) {
    Allow();
    device.RunSetup(0);
    float lowest = 0, highest = 0;
    device.GetExposureTimeRange(lowest, highest);
    EXPECT_FLOAT_EQ(lowest, 2e-8f);
    // Without a list from the source, the times start at 20 ns and double 25 times, which ends at
    // about 0.67 s.
    EXPECT_FLOAT_EQ(highest, 2e-8f * float(1 << 25));
    LONG low = -1, high = -1;
    device.GetExposureStepRange(low, high);
    EXPECT_EQ(std::pair(low, high), std::pair(LONG(0), LONG(0)));
    camera.DeInitialize();

    // The three times are exact in 16.16 fixed point (0.125 is 8192 / 65536), so the range below
    // can be compared without a tolerance.
    const TW_UINT32 times[] = {TwainFix32ToWord(DoubleToTwainFix32(0.5)),
                               TwainFix32ToWord(DoubleToTwainFix32(0.125)),
                               TwainFix32ToWord(DoubleToTwainFix32(1.0))};
    m_manager.Call<TwainSimSetEnumerationFunction>("TwainSimSetEnumeration", source, ICAP_EXPOSURETIME,
                                                   TWTY_FIX32, static_cast<const TW_UINT32*>(times),
                                                   TW_UINT32(3));
    // DeInitialize also withdrew the permission, so it has to be given again before the camera can
    // start a second time.
    Allow();
    device.RunSetup(0);
    device.GetExposureTimeRange(lowest, highest);
    EXPECT_EQ(std::pair(lowest, highest), std::pair(0.5f, 1.0f));
    device.GetExposureStepRange(low, high);
    EXPECT_EQ(std::pair(low, high), std::pair(LONG(1), LONG(2)));
}

TEST_F(TWAINDigitalCameraTest, TheFirstImageAfterInitialisationIsNotAnnouncedAndEachImageIsReadOnce) {
    CCameraMessages messages;
    Allow();
    camera.Initialize();
    ASSERT_TRUE(camera.IsInitialized());
    // Initialize itself sets off a first image. Its cycle ends here without an announcement, so
    // the count of 1 further down belongs to the Acquire call.
    Deliver();
    EXPECT_EQ(messages.images, 0);
    device.Acquire();
    Deliver();
    EXPECT_EQ(messages.images, 1);

    SCameraImageFormat format;
    ASSERT_TRUE(device.GetImageInfo(format));
    EXPECT_EQ(format.width, kWidth);
    EXPECT_EQ(format.height, kHeight);
    EXPECT_EQ(format.bitsPerPixel, 8);
    EXPECT_TRUE(format.monochrome);
    // The four bytes beyond the 32 pixels show whether ReadImage writes past the image.
    std::vector<BYTE> buffer(kWidth * kHeight + 4, kUntouched);
    ASSERT_TRUE(device.ReadImage(buffer.data(), {kWidth, kHeight, 8, true}, false, true));
    // The second image: the pixels count along the image from 1.
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[kWidth * kHeight - 1], kWidth * kHeight);
    EXPECT_EQ(buffer[kWidth * kHeight], kUntouched);
    // The same image cannot be fetched twice; another Acquire is needed first.
    EXPECT_FALSE(device.ReadImage(buffer.data(), {kWidth, kHeight, 8, true}, false, true));

    // A buffer smaller than the image is left alone.
    device.Acquire();
    Deliver();
    std::vector<BYTE> small(kWidth * kHeight, kUntouched);
    // The format passed in offers 3 lines for an image of 4. The mismatch must be noticed before
    // copying starts, so even the first byte stays as it was.
    EXPECT_FALSE(device.ReadImage(small.data(), {kWidth, kHeight - 1, 8, true}, false, true));
    EXPECT_EQ(small[0], kUntouched);
}

TEST_F(TWAINDigitalCameraTest, WithoutAFirstImageTheFormatIsNotKnownAfterTenSeconds) {
    Allow();
    // Initialising through RunSetup brings no first image, unlike Initialize in the test above, so
    // ReadImage has nothing to deliver and must leave the buffer alone.
    device.RunSetup(0);
    ASSERT_TRUE(camera.IsInitialized());
    std::vector<BYTE> buffer(kWidth * kHeight, kUntouched);
    EXPECT_FALSE(device.ReadImage(buffer.data(), {kWidth, kHeight, 8, true}, false, false));
    EXPECT_EQ(buffer[0], kUntouched);
}

TEST_F(TWAINDigitalCameraTest, DeferredSettingsReachTheSourceWhenTheCycleEnds) {
    CCameraMessages messages;
    // A known starting gamma, so the 2.0 found at the end can come only from the deferred setting.
    SetSourceFixed(ICAP_GAMMA, 1.0);
    Allow();
    camera.Initialize();
    Deliver();
    const int before = messages.settingsCount;
    // From here on SetGamma just keeps the value: the source is not changed and no settings
    // message goes out until an acquisition cycle ends.
    device.SetLeaveSettingsToSource(true);
    device.SetGamma(2.0f);
    EXPECT_NE(SourceValue(ICAP_GAMMA), 2.0);
    EXPECT_EQ(messages.settingsCount, before);

    double gammaAtMessage = 0;
    // Reads the source at the moment the message arrives. This pins the order: the gamma is
    // written first and announced afterwards, so a receiver that queries the source sees the new
    // value.
    messages.onSettings = [&] { gammaAtMessage = SourceValue(ICAP_GAMMA); };
    device.Acquire();
    Deliver();
    EXPECT_DOUBLE_EQ(SourceValue(ICAP_GAMMA), 2.0);
    EXPECT_EQ(messages.settingsCount, before + 1);
    EXPECT_DOUBLE_EQ(gammaAtMessage, 2.0);
    EXPECT_FLOAT_EQ(messages.lastSettings.gamma, 2.0f);
}

TEST_F(TWAINDigitalCameraTest, ABrightnessOfZeroWhenReadyAppliesThePendingOne) {
    Allow();
    camera.Initialize();
    // The first image's cycle ends and leaves the source ready.
    Deliver();
    device.SetLeaveSettingsToSource(true);
    device.SetBrightness(300);
    device.SetLeaveSettingsToSource(false);
    // Zero is not written as a brightness here; it makes the camera apply the 300 held back above.
    device.SetBrightness(0);
    EXPECT_DOUBLE_EQ(SourceValue(ICAP_BRIGHTNESS), 300.0);
    EXPECT_EQ(device.GetBrightness(), 300);
    // A negative value is ignored and the source keeps 300.
    device.SetBrightness(-5);
    EXPECT_DOUBLE_EQ(SourceValue(ICAP_BRIGHTNESS), 300.0);
    // Changing the source behind the driver's back shows that GetBrightness asks the source
    // instead of returning the last value set.
    SetSourceFixed(ICAP_BRIGHTNESS, 40.0);
    EXPECT_EQ(device.GetBrightness(), 40);
}

TEST_F(TWAINDigitalCameraTest, GammaPositionsFollowTheLogarithmicScale) {
    // The expected positions fit 50 + log10(gamma) * 100 / 3, limited to 0 through 99. Gamma 1
    // gives 50 and 10^-1.5 gives 0, while 100 would give about 116 and is cut to 99. Zero and
    // negative gammas have no logarithm and map to 0.
    const std::pair<double, LONG> cases[] = {
        {1.0, 50}, {std::pow(10.0, -1.5), 0}, {0.0, 0}, {-1.0, 0}, {100.0, 99}};
    for (const auto& [gamma, position] : cases)
        EXPECT_EQ(CDrvTWAINDigitalCamera::GammaPosition(gamma), position) << gamma;
    float lowest = 0, highest = 0;
    device.GetGammaRange(lowest, highest);
    EXPECT_FLOAT_EQ(lowest, float(std::pow(10.0, -1.5)));
    // The top of the range is the gamma of position 99: 1.47 * 100 / 3 is 49, added to 50.
    EXPECT_FLOAT_EQ(highest, float(std::pow(10.0, 1.47)));
}

TEST_F(TWAINDigitalCameraTest, RecordsOfVersionZeroHoldOnlyTheTextsAndOthersAreRefused) {
    ASSERT_EQ(camera.put_CCD_SensorSize(1), S_OK);
    const std::vector<BYTE> stored = Store(camera);
    CDrvTWAINDigitalCamera loaded;
    Load(loaded, stored);
    // Storing the loaded camera again must give identical bytes, which also covers the sensor size
    // set above.
    EXPECT_EQ(Store(loaded), stored);
    EXPECT_EQ(loaded.GetName(), CString(L"DigitalCamera (Bench Camera)"));

    CDrvTWAINDigitalCamera older;
    // This record ends after the source name. Reading the four optics values from it would run
    // past its end, so the version has to be checked before they are read.
    Load(older, VersionRecord(0, older, Fields(u"Old Camera", false)));
    EXPECT_EQ(older.GetName(), CString(L"DigitalCamera (Old Camera)"));

    std::vector<BYTE> version2 = stored;
    // Changes the low byte of the version word, which makes an otherwise valid record claim
    // version 2.
    version2[0] = 2;
    CDrvTWAINDigitalCamera refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, version2); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
