// The real program on the simulated instrument: a recorded macro's image-tool runs, driven by name from
// this process, put each tool's result into the active image window.

#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelProgram.h"

#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;

constexpr LONG kY = 2, kChannels = 5;

std::wstring Text(IDispatch* object, const std::u16string& property) {
    const Outcome read = GetProperty(object, property);
    return read.hr == S_OK && read.result.vt == VT_BSTR
               ? std::wstring(read.result.bstrVal, read.result.bstrVal + SysStringLen(read.result.bstrVal))
               : std::wstring();
}

// The names of the active experiment's images.
std::vector<std::wstring> ImageNames(IDispatch* experiment) {
    const Object images(GetProperty(experiment, u"Images"));
    std::vector<std::wstring> names;
    const LONG count = GetProperty(images.get(), u"Count").result.lVal;
    for (LONG i = 1; i <= count; ++i)
        names.push_back(
            Text(Object(GetProperty(images.get(), u"Item", {COleVariant(LONG(i))})).get(), u"Name"));
    return names;
}

// Sets the tool's source and its own values, then runs it.
Outcome RunTool(IDispatch* root, const char16_t* tool, const std::wstring& source,
                const std::vector<std::pair<std::u16string, COleVariant>>& values) {
    const Object object = Object(GetProperty(root, u"ImageTool"))[tool];
    EXPECT_NE(object.get(), nullptr);
    EXPECT_EQ(PutProperty(object.get(), u"Source_Image", COleVariant(source.c_str())).hr, S_OK);
    for (const auto& [name, value] : values)
        EXPECT_EQ(PutProperty(object.get(), name, value).hr, S_OK)
            << Narrow(std::wstring(name.begin(), name.end()));
    return CallByName(object.get(), u"Do", DISPATCH_METHOD, {});
}

using QuorvelImageToolLaunchTest = QuorvelLaunchTest;

TEST_F(QuorvelImageToolLaunchTest, AMacroTakesTheTopographyOfAScannedStackAndCorrectsItsGamma) {
    const fs::path picture = fs::path(QUORVEL_ARTIFACT_DIR) / "image-tool-topology.png";
    fs::create_directories(picture.parent_path());
    fs::remove(picture);
    fs::remove(picture.string() + ".title");
    setenv("VARNOK_TEST_VIEWER_SCREENSHOT", picture.c_str(), 1);
    InstallStore();
    Program program("imagetool", Root(), {});
    ASSERT_TRUE(program.WaitUntilShown());
    {
        const Object root = CreateRoot();
        ASSERT_NE(root.get(), nullptr);
        ASSERT_EQ(CallByName(root[u"Experiments"].get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
        const Object scanner = root[u"Scanner"];
        ASSERT_EQ(PutProperty(scanner.get(), u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
        ASSERT_EQ(PutProperty(scanner.get(), u"Sections", COleVariant(LONG(3))).hr, S_OK);
        const Outcome scanned =
            CallByName(scanner.get(), u"StartSeriesScan", DISPATCH_METHOD, {COleVariant(LONG(-1))});
        ASSERT_EQ(scanned.hr, S_OK) << Narrow(scanned.description);

        const Object experiment = root[u"ActiveExperiment"];
        const std::wstring experimentName = Text(experiment.get(), u"Name");
        const std::vector<std::wstring> scannedNames = ImageNames(experiment.get());
        ASSERT_EQ(scannedNames.size(), 1u);
        const Outcome topology = RunTool(root.get(), u"Topology", experimentName + L"/" + scannedNames[0],
                                         {{u"Threshold", COleVariant(LONG(0))}});
        ASSERT_EQ(topology.hr, S_OK) << Narrow(topology.description);
        const std::vector<std::wstring> withHeights = ImageNames(experiment.get());
        ASSERT_EQ(withHeights.size(), 2u);
        EXPECT_EQ(withHeights.back(), L"Topology_00");
        const Object heights(GetProperty(Object(GetProperty(experiment.get(), u"Images")).get(), u"Item",
                                         {COleVariant(LONG(2))}));
        EXPECT_EQ(Long(heights.get(), u"GetDimensionSize", 1), 512);
        EXPECT_EQ(Long(heights.get(), u"GetDimensionSize", kY), 512);
        EXPECT_EQ(Long(heights.get(), u"GetDimensionSize", kChannels), 2);

        const Outcome gamma =
            RunTool(root.get(), u"GammaCorrection", experimentName + L"/" + withHeights.back(),
                    {{u"Gamma", COleVariant(2.0)}});
        ASSERT_EQ(gamma.hr, S_OK) << Narrow(gamma.description);
        const std::vector<std::wstring> corrected = ImageNames(experiment.get());
        ASSERT_EQ(corrected.size(), 3u);
        EXPECT_EQ(corrected.back(), L"GammaCorrection_00");
    }
    // The active window shows the last result: its picture is taken once its title names it.
    const fs::path title = picture.string() + ".title";
    ASSERT_TRUE(Eventually([&] { return ReadText(title).find("GammaCorrection_00") != std::string::npos; }));
    EXPECT_TRUE(fs::exists(picture));
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
}

} // namespace
