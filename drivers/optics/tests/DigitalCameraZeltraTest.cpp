/*
 * Runs the camera driver against a simulated plug-in library and compares both the driver's
 * answers and the calls that the library recorded. The fixture gives the library one camera with
 * two formats; a test that opens the camera first adds the image codes, which decide the colours
 * and depths on offer. Settings are then changed through the device interface, and the newest
 * recorded call shows what reached the camera. The setup dialog test adds a simulated TWAIN
 * library and follows the values from the driver into the source and back.
 */
#include "drivers/optics/DrvDigitalCameraZeltra.h"

#include "drivers/optics/tests/CameraMessageRecorder.h"
#include "drivers/optics/tests/SimulatorFixture.h"
#include "foundation/LErrorCodes.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/plugins/TwainInterface.h"
#include "platform/testing/PluginTestFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Marks buffer bytes that were not written. The image data can contain this value too, but not at
// the positions checked below, where written data would be 100 or 229.
constexpr BYTE kUntouched = 0xEE;

class DigitalCameraZeltraTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        // A fatal failure in SetUp skips the test body, so no test runs against a library that is
        // not there.
        ASSERT_TRUE(m_library.IsLoaded());
        ConfigureCamera();
        platform::GuiQueue::SetMain(m_queue);
    }
    // An unlabelled camera with two formats and no image codes yet.
    void ConfigureCamera() {
        // Drops what an earlier configuration added, which lets the pixel format test call this
        // again for every case.
        m_library.Call<FxSimResetFunction>("FxSimReset");
        m_library.Call<FxSimSetCameraFunction>("FxSimSetCamera", int32_t(-1), "Zeltra480");
        // Formats are numbered from 1 in the library, while SetImageFormat counts from 0: index 1
        // selects "Half".
        m_library.Call<FxSimAddFormatFunction>("FxSimAddFormat", int32_t(1), int32_t(696), int32_t(520),
                                               "Full");
        m_library.Call<FxSimAddFormatFunction>("FxSimAddFormat", int32_t(2), int32_t(348), int32_t(260),
                                               "Half");
        m_library.Call<FxSimSetLimitsFunction>("FxSimSetLimits", int32_t(10), int32_t(4'000'000),
                                               int32_t(100'000), int32_t(0), int32_t(255), 1.0, 8.0);
    }
    void TearDown() override {
        // The camera is closed before the library is reset, so that the driver still finds the
        // state it was opened with.
        camera.DeInitialize();
        platform::GuiQueue::SetMain(nullptr);
        m_library.Call<FxSimResetFunction>("FxSimReset");
        SimulatorTest::TearDown();
    }
    // The tests use kind 4 with a factor of 3 or 4 for colour codes and kind 5 with factor 1 for
    // monochrome ones. The order of the calls matters, because the driver takes the first code
    // that fits.
    void AddCode(int32_t format, int32_t kind, int32_t bits, int32_t channelFactor) {
        m_library.Call<FxSimAddCodeFunction>("FxSimAddCode", format, kind, bits, channelFactor);
    }
    std::vector<std::string> Calls() const { return m_library.Lines("FxSimCallCount", "FxSimCall"); }
    // The calls that begin with the text.
    std::vector<std::string> CallsOf(const std::string& start) const {
        std::vector<std::string> found;
        for (const std::string& call : Calls())
            if (call.rfind(start, 0) == 0)
                found.push_back(call);
        return found;
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    // Declared before the camera and therefore destroyed after it, so the library is still loaded
    // while the driver is being destroyed.
    platform::testing::PluginTestFace m_library{"FxLib.dll"};
    CDrvDigitalCameraZeltra camera;
    IDrvDigitalCameraDevice& device = camera;
};

TEST_F(DigitalCameraZeltraTest, ExposureStepsAreALogarithmicScale) {
    // The step is 35 x ln(seconds), cut off towards zero: 0.1 s gives -80.59 and so -80, and 2 s
    // gives 24.26 and so 24. Rounding would turn the first into -81.
    const std::pair<float, LONG> cases[] = {{0.1f, -80}, {1.0f, 0}, {2.0f, 24}, {0.001f, -241}};
    for (const auto& [seconds, step] : cases)
        EXPECT_EQ(device.ExposureTimeToStep(seconds), step) << seconds;
    EXPECT_FLOAT_EQ(device.ExposureStepToTime(0), 1.0f);
    // The reverse direction is exp(step / 35), so step 35 is e seconds.
    EXPECT_FLOAT_EQ(device.ExposureStepToTime(35), float(std::exp(1.0)));
}

TEST_F(DigitalCameraZeltraTest, AnUnlabelledCameraIsLabelledAndOpened) {
    // Created before Initialize, because it can count only the messages sent while it exists.
    CCameraMessages messages;
    AddCode(1, 5, 8, 1);
    EXPECT_EQ(camera.GetDescription(), CString(L"Digital Camera (Zeltra unknown)"));
    camera.Initialize();
    ASSERT_TRUE(camera.IsInitialized());
    EXPECT_EQ(CallsOf("LabelDevice"), std::vector<std::string>{"LabelDevice 0 0"});
    EXPECT_EQ(CallsOf("OpenCamera"), std::vector<std::string>{"OpenCamera 0"});
    // The model name comes from the opened camera; until then the description says "unknown".
    EXPECT_EQ(camera.GetDescription(), CString(L"Digital Camera (Zeltra480)"));
    EXPECT_EQ(camera.GetName(), CString(L"DigitalCameraZeltra"));
    EXPECT_EQ(messages.initialised, 1);
    float lowest = 0, highest = 0;
    device.GetExposureTimeRange(lowest, highest);
    EXPECT_FLOAT_EQ(lowest, 0.00001f);
    EXPECT_FLOAT_EQ(highest, 4.0f);
    camera.DeInitialize();
    EXPECT_FALSE(camera.IsInitialized());
    EXPECT_EQ(CallsOf("DeInitLibrary").size(), 1u);
}

TEST_F(DigitalCameraZeltraTest, WithoutCameraTheDriverStaysUninitialised) {
    // Takes away the camera that SetUp configured while the library itself stays loaded.
    m_library.Call<FxSimResetFunction>("FxSimReset");
    camera.Initialize();
    EXPECT_FALSE(camera.IsInitialized());
    // A missing camera is an ordinary outcome and leaves no error on the device.
    EXPECT_FALSE(camera.HasError());
}

TEST_F(DigitalCameraZeltraTest, GammaWithinItsRangeGoesToTheCameraAsATable) {
    CCameraMessages messages;
    AddCode(1, 5, 8, 1);
    camera.Initialize();
    device.SetGamma(1.0f);
    // Entry 1024 of (i / 4096)^gamma x 4096: unchanged at gamma 1, and the three tables alike.
    EXPECT_EQ(CallsOf("SetGammaLut").back(), "SetGammaLut 0 1024 4095 same");
    device.SetGamma(0.5f);
    // Entry 1024 is a quarter of 4096, and 0.25^0.5 = 0.5, hence 2048. The first number turns from
    // 0 to 1 as soon as gamma is not 1.
    EXPECT_EQ(CallsOf("SetGammaLut").back(), "SetGammaLut 1 2048 4095 same");
    const size_t sent = CallsOf("SetGammaLut").size();
    // Outside the range that the camera takes, so no table is sent. The driver still keeps the
    // value and announces it, as 300 percent.
    device.SetGamma(3.0f);
    EXPECT_EQ(CallsOf("SetGammaLut").size(), sent);
    EXPECT_FLOAT_EQ(device.GetGamma(), 3.0f);
    EXPECT_FLOAT_EQ(messages.lastSettings.gamma, 3.0f);
    EXPECT_EQ(messages.lastSettings.gammaPercent, 300);
}

TEST_F(DigitalCameraZeltraTest, AnUnchangedAutomaticExposureSendsNothing) {
    CCameraMessages messages;
    AddCode(1, 5, 8, 1);
    camera.Initialize();
    // Automatic exposure is off already after initialising, so asking for off changes nothing and
    // must not reach the camera.
    EXPECT_FALSE(device.SetAutoExposure(false));
    EXPECT_TRUE(CallsOf("SetAutoExposure").empty());
    EXPECT_TRUE(device.SetAutoExposure(true));
    EXPECT_EQ(CallsOf("SetAutoExposure").back(), "SetAutoExposure 1 50");
    // Only the difference counts, because the calls above may have sent settings messages of their
    // own.
    const int before = messages.settingsCount;
    EXPECT_TRUE(device.SetAutoBrightness(false));
    EXPECT_EQ(messages.settingsCount, before + 1);
    EXPECT_FLOAT_EQ(device.GetExposureTime(), 0.1f);
}

TEST_F(DigitalCameraZeltraTest, ThePixelFormatTakesTheFirstMatchingCodeOrKeepsThePreviousOne) {
    struct SCase {
        std::vector<std::array<int32_t, 3>> codes;
        LONG bits;
        bool colour;
    };
    // A colour format of 12 bits is requested in both rows. The first has two such codes, and the
    // one with factor 4 comes first and reads back as 16 bits. The second has none, so the 8-bit
    // monochrome format stays.
    const SCase cases[] = {
        {{{5, 8, 1}, {4, 8, 3}, {4, 12, 4}, {4, 12, 3}}, 16, true},
        {{{5, 8, 1}, {4, 8, 3}}, 8, false},
    };
    for (const SCase& c : cases) {
        ConfigureCamera();
        for (const auto& [kind, bits, factor] : c.codes)
            AddCode(1, kind, bits, factor);
        CDrvDigitalCameraZeltra colour;
        colour.Initialize();
        IDrvDigitalCameraDevice& colourDevice = colour;
        ASSERT_TRUE(colourDevice.IsColorSupported());
        EXPECT_TRUE(colourDevice.SetPixelFormat(true, 12));
        // The format is read only after opening the camera again, so the choice has to survive
        // DeInitialize.
        colour.DeInitialize();
        colour.Initialize();
        bool isColour = false;
        EXPECT_EQ(colourDevice.GetPixelFormat(isColour), c.bits);
        EXPECT_EQ(isColour, c.colour);
        // Closed before the next round resets the library underneath it.
        colour.DeInitialize();
    }
}

TEST_F(DigitalCameraZeltraTest, AnotherFormatBringsItsOwnSizeAndImageCodes) {
    AddCode(1, 5, 8, 1);
    AddCode(2, 4, 8, 3);
    camera.Initialize();
    // The first format has only a monochrome code. The colour code belongs to the second format
    // and must not show before that one is chosen.
    EXPECT_FALSE(device.IsColorSupported());
    std::vector<CString> names;
    ASSERT_TRUE(device.GetImageFormatNames(names));
    EXPECT_EQ(names, (std::vector<CString>{L"Full", L"Half"}));
    ASSERT_TRUE(device.SetImageFormat(1));
    SCameraImageSize size;
    ASSERT_TRUE(device.GetImageFormat(size));
    EXPECT_EQ(size.width, 348);
    EXPECT_EQ(size.name, CString(L"Half"));
    EXPECT_TRUE(device.IsColorSupported());
    // Two formats exist, so index 2 is the first one out of range and is refused.
    EXPECT_FALSE(device.SetImageFormat(2));
}

TEST_F(DigitalCameraZeltraTest, ReadImageFillsNoMoreThanTheSizeAndTheBufferHold) {
    AddCode(1, 5, 8, 1);
    camera.Initialize();
    struct SCase {
        SCameraImageFormat format;
        size_t bytes;
    };
    // The smaller of the requested and the camera's size counts: 10 x 10 gives 100 bytes, while
    // 800 x 600 would be 480000 but the camera has only 361920.
    const SCase cases[] = {
        {{696, 520, 8, true}, 696 * 520}, {{10, 10, 8, true}, 100}, {{800, 600, 8, true}, 696 * 520}};
    for (const SCase& c : cases) {
        // One byte more than the largest request, so there is still a byte to check behind the
        // data.
        std::vector<BYTE> buffer(800 * 600 + 1, kUntouched);
        EXPECT_TRUE(device.ReadImage(buffer.data(), c.format, true, false));
        EXPECT_EQ(CallsOf("GetImageData").back(), "GetImageData 696 520 2 " + std::to_string(c.bytes));
        // The simulated library fills the image with index % 251, so the last byte proves that the
        // data is complete and starts at the right place.
        EXPECT_EQ(buffer[c.bytes - 1], BYTE((c.bytes - 1) % 251));
        EXPECT_EQ(buffer[c.bytes], kUntouched);
    }
}

TEST_F(DigitalCameraZeltraTest, RecordsOfEarlierVersionsLeaveTheLaterFieldsAtTheirDefaults) {
    AddCode(1, 5, 8, 1);
    camera.Initialize();
    // Values other than the defaults, so the comparison of the stored bytes would notice a lost
    // partial scan.
    device.SetPartialScan(1, 2, 30, 40);
    camera.DeInitialize();
    const std::vector<BYTE> stored = Store(camera);
    CDrvDigitalCameraZeltra loaded;
    Load(loaded, stored);
    EXPECT_EQ(Store(loaded), stored);

    // Built by hand in the order in which the driver reads it; a field moved here would shift all
    // that follow.
    ArchiveBytes fields;
    for (const double value : {0.5, 0.5, 0.0064, 0.0048})
        AppendDouble(fields, value);
    fields.Text(u"Source");
    // Stores the bit pattern of the float in four bytes, without converting the value to an
    // integer.
    const auto real = [&](float value) { fields.Dword(std::bit_cast<DWORD>(value)); };
    // Exposure, gamma, gain; brightness; source factor and the three balance factors.
    for (const float value : {0.25f, 1.5f, 2.0f})
        real(value);
    fields.Dword(70);
    for (int i = 0; i < 4; ++i)
        real(1.0f);
    // Automatic exposure, mirror X and Y; highlight, shadow, colour, bits, format.
    fields.Raw({7, 0, 0}).Dword(200).Dword(10).Raw({0}).Dword(8).Dword(1);
    CDrvDigitalCameraZeltra older;
    Load(older, VersionRecord(2, older, fields));
    IDrvDigitalCameraDevice& olderDevice = older;
    EXPECT_EQ(olderDevice.GetBrightness(), 70);
    EXPECT_TRUE(olderDevice.GetAutoExposure());
    EXPECT_FALSE(olderDevice.GetFirstMirrorFlag());
    EXPECT_EQ(olderDevice.GetHighlight(), 200);
    EXPECT_FALSE(olderDevice.IsPartialScanEnabled());
    // Starting at -1 shows that the defaults are really written to the outputs.
    LONG x = -1, y = -1, width = -1, height = -1;
    olderDevice.GetPartialScan(x, y, width, height);
    EXPECT_EQ(std::vector<LONG>({x, y, width, height}), std::vector<LONG>({0, 0, 100, 100}));
    EXPECT_EQ(olderDevice.GetBlackOffset(), 0);
    EXPECT_EQ(older.GetDescription(), CString(L"Digital Camera (Zeltra unknown)"));
    EXPECT_DOUBLE_EQ(olderDevice.GetMountFactor(), 0.5);
    EXPECT_FLOAT_EQ(olderDevice.GetExposureTime(), 0.25f);

    std::vector<BYTE> version6 = stored;
    version6[0] = 6;
    CDrvDigitalCameraZeltra refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, version6); })->code, E_HW_INVALIDMACHINEDAT);
    // Cutting three bytes leaves the last field incomplete. Loading has to throw, but the test
    // does not fix the kind of exception.
    std::vector<BYTE> truncated(stored.begin(), stored.end() - 3);
    CDrvDigitalCameraZeltra cut;
    EXPECT_ANY_THROW(Load(cut, truncated));
}

TEST_F(DigitalCameraZeltraTest, TheSetupDialogCarriesTheSourcesValuesIntoDriverAndCamera) {
    // The driver works with the same simulated library, so the test can play the user by changing
    // the source's values from here.
    platform::testing::PluginTestFace manager("TWAIN_32.dll");
    manager.Call<TwainSimResetFunction>("TwainSimReset");
    const TW_UINT32 source = manager.Call<TwainSimAddSourceFunction>(
        "TwainSimAddSource", "varnok zeltra280...zeltra480", 696, 520);
    const auto setFixed = [&](TW_UINT16 capability, double value) {
        manager.Call<TwainSimSetValueFunction>("TwainSimSetValue", source, capability, TWTY_FIX32,
                                               TwainFix32ToWord(DoubleToTwainFix32(value)));
    };
    const auto sourceValue = [&](TW_UINT16 capability) {
        TW_UINT32 word = 0;
        manager.Call<TwainSimGetValueFunction>("TwainSimGetValue", source, capability, &word);
        return word;
    };
    AddCode(1, 5, 8, 1);
    device.SetHostWindow(HWND{0x51});
    camera.Initialize();

    // The first call opens the dialog and returns at once. The driver lets go of the camera
    // library meanwhile but still counts as initialised.
    device.RunSetup(0);
    ASSERT_TRUE(camera.IsInSetupDialog());
    EXPECT_TRUE(camera.IsInitialized());
    EXPECT_EQ(manager.Call<TwainSimStateFunction>("TwainSimState", source), 3);
    EXPECT_EQ(CallsOf("DeInitLibrary").size(), 1u);
    EXPECT_EQ(sourceValue(ICAP_XFERMECH), TWSX_MEMORY);
    // FIX32 counts in steps of 1/65536 and cannot hold 0.1 exactly, so one step of difference is
    // allowed. The 0.0625 used below is exact.
    EXPECT_NEAR(TwainFix32ToDouble(TwainWordToFix32(sourceValue(ICAP_EXPOSURETIME))), 0.1, 1.0 / 65536);
    EXPECT_EQ(sourceValue(0x800C), 1u);

    // The user's choices in the source's dialog.
    setFixed(ICAP_EXPOSURETIME, 0.0625);
    setFixed(ICAP_GAMMA, 1.5);
    setFixed(ICAP_BRIGHTNESS, 200);
    setFixed(0x800A, 2.0);
    manager.Call<TwainSimSetValueFunction>("TwainSimSetValue", source, TW_UINT16(0x800C), TWTY_UINT16,
                                           TW_UINT32(0));
    manager.Call<TwainSimSetValueFunction>("TwainSimSetValue", source, ICAP_PIXELTYPE, TWTY_UINT16,
                                           TW_UINT32(TWPT_GRAY));
    // The second call ends the dialog: the values are read from the source, the source is closed,
    // and the camera is opened again with them.
    device.RunSetup(0);
    EXPECT_FALSE(camera.IsInSetupDialog());
    ASSERT_TRUE(camera.IsInitialized());
    EXPECT_EQ(manager.Call<TwainSimStateFunction>("TwainSimState", source), 0);
    EXPECT_FLOAT_EQ(device.GetExposureTime(), 0.0625f);
    EXPECT_FLOAT_EQ(device.GetGamma(), 1.5f);
    // TWAIN brightness runs from -1000 to 1000, the driver's from 0 to 100: (200 + 1000) / 20 =
    // 60.
    EXPECT_EQ(device.GetBrightness(), 60);
    EXPECT_FLOAT_EQ(device.GetGain(), 2.0f);
    EXPECT_FALSE(device.GetFirstMirrorFlag());
    EXPECT_TRUE(device.IsMonochrome());
    // The camera takes microseconds: 0.0625 s is 62500.
    EXPECT_EQ(CallsOf("SetExposureTime").back(), "SetExposureTime 62500");
    EXPECT_EQ(CallsOf("SetGainFactor").back(), "SetGainFactor 2");
    // Only the leading 13 characters are compared, enough to see that a table for a gamma other
    // than 1 was sent.
    EXPECT_EQ(CallsOf("SetGammaLut").back().substr(0, 13), "SetGammaLut 1");

    // De-initialised while the dialog is open, the camera closes the source.
    device.RunSetup(0);
    ASSERT_TRUE(camera.IsInSetupDialog());
    camera.DeInitialize();
    EXPECT_FALSE(camera.IsInitialized());
    EXPECT_EQ(manager.Call<TwainSimStateFunction>("TwainSimState", source), 0);
    // TearDown resets only the camera library, so the added source is removed here.
    manager.Call<TwainSimResetFunction>("TwainSimReset");
}

} // namespace
