/*
 * Exercises the FX_ wrappers, which forward to a camera library loaded at run time and answer 0
 * when there is no entry to forward to. A table holds every wrapper under test with its name and a
 * uniform callable, so one loop can run them all in different states: nothing loaded, the
 * simulated camera loaded, a library without the entries, and unloaded again. The simulated camera
 * logs the calls it gets and returns an answer set beforehand; a test compares that log and the
 * answer. The loaded libraries outlast a single test, so the fixture unloads them and resets the
 * camera before and after each one.
 */
#include "render3d/core/FxLibrary.h"

#include "platform/testing/PluginTestFace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A wrapper of the binding called with the words of a test: the untyped ones take them in order, the
// typed ones are called with empty arguments (only where no entry point can be reached).
struct SWrapper {
    const char* name;
    // The pass-through test skips entries with this flag, because their empty arguments carry
    // nothing that could be compared with a log line.
    bool typed;
    // Parameter count of the wrapped function, taken from its type. The pass-through test makes
    // exactly this many words.
    size_t words;
    std::function<int(const std::vector<intptr_t>&)> call;
};

// The parameter list is deduced from the function pointer, and the index sequence expands the call
// to wrapper(words[0], words[1], ...). The vector must hold at least that many words, as the
// indexing is unchecked. Each word must convert implicitly from intptr_t, so a wrapper with a
// pointer parameter does not compile here and belongs in Typed.
template <class... Word> SWrapper Words(const char* name, int (*wrapper)(Word...)) {
    return {name, false, sizeof...(Word), [wrapper](const std::vector<intptr_t>& words) {
                return [&]<size_t... I>(std::index_sequence<I...>) {
                    return wrapper(words[I]...);
                }
                (std::index_sequence_for<Word...>{});
            }};
}

// Each argument is value-initialised, so numbers are 0 and pointers are null. The words handed to
// the callable are ignored, which lets both kinds share one signature.
template <class... Params> SWrapper Typed(const char* name, int (*wrapper)(Params...)) {
    return {name, true, sizeof...(Params),
            [wrapper](const std::vector<intptr_t>&) { return wrapper(Params{}...); }};
}

const std::vector<SWrapper>& AllWrappers() {
    // Built on the first call and shared by all tests. A wrapper added here also changes the
    // totals in the coverage test.
    static const std::vector<SWrapper> wrappers = {
        Typed("FX_InitLibrary", &FX_InitLibrary),
        Typed("FX_DeInitLibrary", &FX_DeInitLibrary),
        Typed("FX_DeleteLabelInfo", &FX_DeleteLabelInfo),
        Typed("FX_EnumerateDevices", &FX_EnumerateDevices),
        Typed("FX_DeviceInfo", &FX_DeviceInfo),
        Typed("FX_LabelDevice", &FX_LabelDevice),
        Typed("FX_OpenCamera", &FX_OpenCamera),
        Typed("FX_CloseCamera", &FX_CloseCamera),
        Typed("FX_GetCapability", &FX_GetCapability),
        Typed("FX_AllocateResources", &FX_AllocateResources),
        Typed("FX_SetExposureTime", &FX_SetExposureTime),
        Typed("FX_SetBlackOffset", &FX_SetBlackOffset),
        Typed("FX_SetGainFactor", &FX_SetGainFactor),
        Typed("FX_StartDataCapture", &FX_StartDataCapture),
        Typed("FX_SetTriggerMode", &FX_SetTriggerMode),
        Typed("FX_DefineImageNotificationEvent", &FX_DefineImageNotificationEvent),
        Typed("FX_SetImageFormat", &FX_SetImageFormat),
        Typed("FX_SetImageCode", &FX_SetImageCode),
        Typed("FX_GetImageData", &FX_GetImageData),
        Typed("FX_SetGammaLut", &FX_SetGammaLut),
        Typed("FX_SetWhiteBalance", &FX_SetWhiteBalance),
        Typed("FX_DoWhiteBalanceRect", &FX_DoWhiteBalanceRect),
        Typed("FX_SetAutoExposure", &FX_SetAutoExposure),
        Typed("FX_SetPartialScan", &FX_SetPartialScan),
        Words("FX_GetVersion", &FX_GetVersion),
        Words("FX_DefinePnpNotificationEvent", &FX_DefinePnpNotificationEvent),
        Words("FX_DefineResetNotificationEvent", &FX_DefineResetNotificationEvent),
        Words("FX_GetCurrentImageNr", &FX_GetCurrentImageNr),
        Words("FX_DoTrigger", &FX_DoTrigger),
        Words("FX_GetRawDataPtr", &FX_GetRawDataPtr),
        Words("FX_ReleaseRawDataPtr", &FX_ReleaseRawDataPtr),
        Words("FX_CamAuxSettings", &FX_CamAuxSettings),
        Words("FX_CamIoSettings", &FX_CamIoSettings),
        Words("FX_CamFlashSettings", &FX_CamFlashSettings),
        Words("FX_CamStart", &FX_CamStart),
        Words("FX_ResetCamera", &FX_ResetCamera),
        Words("FX_SetFrameCounter", &FX_SetFrameCounter),
        Words("FX_GetCameraInfo", &FX_GetCameraInfo),
        Words("FX_ControlCameraByCmdDesc", &FX_ControlCameraByCmdDesc),
        Words("FX_SetRgbLut", &FX_SetRgbLut),
        Words("FX_SetMacbethColors", &FX_SetMacbethColors),
        Words("FX_SetTransformationMatrix", &FX_SetTransformationMatrix),
        Words("FX_EnableTransformationMatrix", &FX_EnableTransformationMatrix),
        Words("FX_SetCooler", &FX_SetCooler),
        Words("FX_GetHistogram", &FX_GetHistogram),
        Words("FX_Monitor", &FX_Monitor),
        Words("FX_Command", &FX_Command),
        Words("FX_SetAutoExposureRect", &FX_SetAutoExposureRect),
        Words("FX_SetImageInterpolation", &FX_SetImageInterpolation),
        Words("FX_GetSingleShot", &FX_GetSingleShot),
        Words("FX_SetBrightnessCorrection", &FX_SetBrightnessCorrection),
        Words("FX_InstallIoCallBack", &FX_InstallIoCallBack),
        Words("FX_InstallExceptCallBack", &FX_InstallExceptCallBack),
        Words("FX_WriteShadingTable", &FX_WriteShadingTable),
        Words("FX_ReadShadingTable", &FX_ReadShadingTable),
        Words("FX_SetShadingTable", &FX_SetShadingTable),
        Words("FX_ColorAdjustment", &FX_ColorAdjustment),
        Words("FX_ColorEnableEnhancement", &FX_ColorEnableEnhancement),
        Words("FX_LineCamSetFrameMode", &FX_LineCamSetFrameMode),
        Words("FX_LineCamSetLineSync", &FX_LineCamSetLineSync),
        Words("FX_GetHistogramRecords", &FX_GetHistogramRecords),
        Words("FX_SelectCameraCanal", &FX_SelectCameraCanal),
    };
    return wrappers;
}

class FxLibraryTest : public ::testing::Test {
protected:
    // The camera must be loaded before its functions can be called. Unloading drops whatever an
    // earlier test left in the binding, and the reset comes last so that the test starts with an
    // empty log.
    void SetUp() override {
        ASSERT_TRUE(m_camera.IsLoaded());
        ASSERT_TRUE(FxUnloadLibraries());
        m_camera.Call<FxSimResetFunction>("FxSimReset");
    }
    void TearDown() override {
        // Unloading goes before the reset, so anything it might add to the log is cleared as well.
        FxUnloadLibraries();
        m_camera.Call<FxSimResetFunction>("FxSimReset");
    }
    // One line per call: the entry's name, then its words, separated by spaces.
    std::vector<std::string> Calls() const { return m_camera.Lines("FxSimCallCount", "FxSimCall"); }
    // Every wrapper answers 0 and none reaches the simulated camera.
    void ExpectEveryWrapperAnswersZero() {
        // A nonzero answer makes the check meaningful: a wrapper that still reached the camera
        // would return 77, not 0.
        m_camera.Call<FxSimSetAnswerFunction>("FxSimSetAnswer", int32_t(77));
        // Has to be at least as long as the longest parameter list among the untyped wrappers,
        // which read it by index.
        const std::vector<intptr_t> words(17, 1);
        for (const SWrapper& wrapper : AllWrappers())
            EXPECT_EQ(wrapper.call(words), 0) << wrapper.name;
        // After a load and an unload this also shows that neither of them left a call in the log.
        EXPECT_EQ(Calls(), std::vector<std::string>{});
    }

    // Held loaded, so that the simulated camera keeps its log while the binding loads and frees it.
    platform::testing::PluginTestFace m_camera{"FxLib.dll"};
};

TEST_F(FxLibraryTest, TheBindingCoversEveryEntryOfTheCameraLibrary) {
    size_t typed = 0;
    for (const SWrapper& wrapper : AllWrappers())
        typed += wrapper.typed ? 1 : 0;
    // Both totals are fixed by hand and change together with the table: 62 wrappers less 24 typed
    // ones leave 38 for the pass-through test.
    EXPECT_EQ(AllWrappers().size(), 62u);
    EXPECT_EQ(typed, 24u);
}

TEST_F(FxLibraryTest, WithoutALibraryEveryWrapperAnswersZero) {
    EXPECT_FALSE(FxIsLoaded());
    ExpectEveryWrapperAnswersZero();
}

TEST_F(FxLibraryTest, EveryUntypedWrapperPassesItsWordsInOrderAndAnswersTheEntrysResult) {
    ASSERT_TRUE(FxLoadLibraries());
    int buffer = 0;
    // An address can need more than 32 bits in a 64-bit process, so a last word cut to int would
    // show up in the log.
    const auto address = reinterpret_cast<intptr_t>(&buffer);
    // Lowered before each call, so the 38 untyped wrappers expect -1001 to -1038. No wrapper can
    // pass with the answer of the one before.
    int32_t answer = -1000;
    for (const SWrapper& wrapper : AllWrappers()) {
        if (wrapper.typed)
            continue;
        // Small values of both signs, and an address in the last word.
        std::vector<intptr_t> words;
        std::string expected = wrapper.name;
        for (size_t i = 0; i < wrapper.words; ++i) {
            // Four words become 1, -2, 3 and the address, and the expected line is the name
            // followed by these. As the values differ, swapped words would be noticed. A wrapper
            // with a single word gets just the address.
            words.push_back(i + 1 == wrapper.words ? address
                                                   : (i % 2 == 0 ? intptr_t(i + 1) : -intptr_t(i + 1)));
            expected += " " + std::to_string(words.back());
        }
        // Emptied for each wrapper, so the comparison below demands exactly one call.
        m_camera.Call<FxSimResetFunction>("FxSimReset");
        m_camera.Call<FxSimSetAnswerFunction>("FxSimSetAnswer", --answer);
        EXPECT_EQ(wrapper.call(words), answer) << wrapper.name;
        EXPECT_EQ(Calls(), std::vector<std::string>{expected});
    }
}

TEST_F(FxLibraryTest, ALibraryWithoutTheEntriesMakesEveryWrapperAnswerZero) {
    // This library can be loaded but has none of the camera's entries. Loading therefore succeeds,
    // and it is each wrapper that has to cope with its missing entry.
    ASSERT_TRUE(FxLoadLibraries("SysInfo.dll", "SysInfo.dll"));
    EXPECT_TRUE(FxIsLoaded());
    ExpectEveryWrapperAnswersZero();
}

TEST_F(FxLibraryTest, TheCameraLibraryLoadsWithoutItsCompanionButNotTheOtherWayRound) {
    // The companion is the first argument and the camera library the second. The answer 5 proves
    // that calls get through although the companion is missing.
    EXPECT_TRUE(FxLoadLibraries("NoSuchCompanion.dll", "FxLib.dll"));
    m_camera.Call<FxSimSetAnswerFunction>("FxSimSetAnswer", int32_t(5));
    EXPECT_EQ(FX_GetVersion(), 5);
    ASSERT_TRUE(FxUnloadLibraries());

    // A companion that can be loaded does not make up for a missing camera library: the load fails
    // and the binding counts as not loaded.
    EXPECT_FALSE(FxLoadLibraries("SysInfo.dll", "NoSuchCamera.dll"));
    EXPECT_FALSE(FxIsLoaded());
    EXPECT_EQ(FX_GetVersion(), 0);
}

TEST_F(FxLibraryTest, UnloadingTwiceSucceedsAndLeavesEveryWrapperAnsweringZero) {
    ASSERT_TRUE(FxLoadLibraries());
    EXPECT_TRUE(FxUnloadLibraries());
    // Unloading with nothing loaded still reports success. SetUp relies on this, since it asserts
    // the same call on a binding that may already be empty.
    EXPECT_TRUE(FxUnloadLibraries());
    EXPECT_FALSE(FxIsLoaded());
    ExpectEveryWrapperAnswersZero();
}

} // namespace
