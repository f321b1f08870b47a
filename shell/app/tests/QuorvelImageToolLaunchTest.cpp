// The real program on the simulated instrument: a recorded macro's image-tool runs, run from this process
// by the macro host on the program's objects, put each tool's result into the active image window.

#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelProgram.h"

#include "platform/com/Bstr.h"
#include "platform/macro/MacroHost.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;

// Selectors handed to GetDimensionSize: the test expects 512 for each of the first two and 2 for
// the third.
constexpr LONG kX = 1, kY = 2, kChannels = 5;

// A failed read, a value that is no string and an empty string all come back as an empty string,
// so a caller sees a mismatch in its comparison instead of the HRESULT. SysStringLen gives 0 for a
// null BSTR, which makes the copied range empty.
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
    // Item counts from 1 and the vector from 0: the name at index 1 belongs to Item 2.
    for (LONG i = 1; i <= count; ++i)
        names.push_back(
            Text(Object(GetProperty(images.get(), u"Item", {COleVariant(LONG(i))})).get(), u"Name"));
    return names;
}

// The macro the program records for the two tool runs, the first on the image of the path.
std::wstring RecordedMacro(const std::wstring& experiment, const std::wstring& image) {
    // The two runs are chained by name: the second reads "/Topology_00" of the same experiment, so
    // it finds its source only if the first run's result got exactly that name.
    return L"Sub ImageTools()\r\n"
           L"    ImageTool.Topology.Source_Image = \"" +
           experiment + L"/" + image +
           L"\"\r\n"
           L"    ImageTool.Topology.Threshold = 0\r\n"
           L"    ImageTool.Topology.Do\r\n"
           L"    ImageTool.GammaCorrection.Source_Image = \"" +
           experiment +
           L"/Topology_00\"\r\n"
           L"    ImageTool.GammaCorrection.Gamma = 2.000000\r\n"
           L"    ImageTool.GammaCorrection.Do\r\n"
           L"End Sub\r\n";
}

using QuorvelImageToolLaunchTest = QuorvelLaunchTest;

TEST_F(QuorvelImageToolLaunchTest, AMacroTakesTheTopographyOfAScannedStackAndCorrectsItsGamma) {
    const fs::path picture = fs::path(QUORVEL_ARTIFACT_DIR) / "image-tool-topology.png";
    fs::create_directories(picture.parent_path());
    // A picture or title left by an earlier run would satisfy the checks at the end before this
    // run had drawn anything.
    fs::remove(picture);
    fs::remove(picture.string() + ".title");
    // Set before the Program is constructed, because a process takes its environment at launch.
    setenv("VARNOK_TEST_VIEWER_SCREENSHOT", picture.c_str(), 1);
    InstallStore();
    Program program("imagetool", Root(), {});
    ASSERT_TRUE(program.WaitUntilShown());
    {
        // The inner block ends the lives of these automation objects and of the macro host before
        // the experiment is closed and the program terminated.
        const Object root = CreateRoot();
        ASSERT_NE(root.get(), nullptr);
        ASSERT_EQ(CallByName(root[u"Experiments"].get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
        const Object scanner = root[u"Scanner"];
        ASSERT_EQ(PutProperty(scanner.get(), u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
        ASSERT_EQ(PutProperty(scanner.get(), u"Sections", COleVariant(LONG(3))).hr, S_OK);
        // The image names are read straight after this call without polling, so the test relies on
        // the scan's image being listed when it returns.
        const Outcome scanned =
            CallByName(scanner.get(), u"StartSeriesScan", DISPATCH_METHOD, {COleVariant(LONG(-1))});
        ASSERT_EQ(scanned.hr, S_OK) << Narrow(scanned.description);

        const Object experiment = root[u"ActiveExperiment"];
        const std::wstring experimentName = Text(experiment.get(), u"Name");
        const std::vector<std::wstring> scannedNames = ImageNames(experiment.get());
        ASSERT_EQ(scannedNames.size(), 1u);
        platform::macro::MacroHost host(root.get(), nullptr);
        // The name given to Run must match the Sub in RecordedMacro.
        const platform::macro::MacroResult ran = host.Run(
            platform::macro::MacroProject(RecordedMacro(experimentName, scannedNames[0])), L"ImageTools");
        ASSERT_EQ(ran.hr, S_OK) << Narrow(ran.message);
        const std::vector<std::wstring> corrected = ImageNames(experiment.get());
        // One scanned image plus one result from each of the two tools; the indexing below needs
        // all three.
        ASSERT_EQ(corrected.size(), 3u);
        EXPECT_EQ(corrected[1], L"Topology_00");
        // Item 2 is the image whose name was checked as corrected[1], the topography and not its
        // gamma-corrected successor.
        const Object heights(GetProperty(Object(GetProperty(experiment.get(), u"Images")).get(), u"Item",
                                         {COleVariant(LONG(2))}));
        EXPECT_EQ(Long(heights.get(), u"GetDimensionSize", kX), 512);
        EXPECT_EQ(Long(heights.get(), u"GetDimensionSize", kY), 512);
        EXPECT_EQ(Long(heights.get(), u"GetDimensionSize", kChannels), 2);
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
