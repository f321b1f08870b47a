/*
 * Checks the macro lines and descriptions of the file commands, first as text and then by running
 * one. The text test compares each command and its clone with the expected line. The replay test
 * feeds a recorded line to a macro host whose root is a FakeRoot, and reads back the calls that
 * arrived.
 */
#include "commands/cmd/FileCommands.h"

#include "commands/cmd/tests/FakeExperiments.h"
#include "commands/core/CommandLogic.h"
#include "platform/Utf.h"
#include "platform/macro/MacroHost.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

class FileCommandTextTest : public platform::testing::HermeticTest {};

TEST_F(FileCommandTextTest, DescriptionsAndMacroLinesOfTheCommands) {
    // The quotes in the last field show the doubling: "8" must appear as ""8"" inside the quoted
    // macro argument.
    const SFileFormat format{L"Tagged Image", L"tif", L"tif", L"TIFF \"8\""};
    CCmdLoadFile load(L"/data/run1.xvk");
    CCmdFileNew fileNew;
    CCmdFileClose close;
    CCmdSaveFile save;
    CCmdSaveFileAs saveAs(L"/data/a\"b.tif", format);
    CCmdCloseAllWindows closeAll;
    // The line break must vanish from the recorded line; kept, it would turn the rest of the path
    // into a statement of its own.
    CCmdSetStoreDir storeDir(L"/tmp/store\r\nExperiments.Add");
    CCmdSetUpdateRatio ratio(10);
    const struct {
        CCommand* command;
        const wchar_t* line;
    } cases[] = {
        {&load, L"\tExperiments.Open \"/data/run1.xvk\""},
        {&fileNew, L"\tExperiments.Add"},
        {&close, L"\tActiveExperiment.Close"},
        {&save, L"\tActiveExperiment.Save"},
        {&saveAs, L"\tActiveExperiment.SaveAs \"/data/a\"\"b.tif\", \"TIFF \"\"8\"\"\", true"},
        {&closeAll, L"\t' CloseAllWindows"},
        {&storeDir, L"\t' TempDir /tmp/storeExperiments.Add"},
        {&ratio, L"\t' "},
    };
    // Lines that start with an apostrophe are comments in the macro language, so replaying them
    // does nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(CCommandLogic::MacroLineOf(*c.command), CString(c.line))
            << c.command->GetDescription().ToUtf8();
        // A clone must carry over the values its line is made of. It is a heap object and is
        // released here.
        CCommand* clone = c.command->Clone();
        EXPECT_EQ(CCommandLogic::MacroLineOf(*clone), CString(c.line));
        clone->Release();
    }
    EXPECT_EQ(load.GetDescription(), CString(L"CCmdLoadFile : \"/data/run1.xvk\""));
    EXPECT_EQ(saveAs.GetDescription(), CString(L"CCmdSaveFileAs: /data/a\"\"b.tif"));
    // The stack objects are not released: their counts stay at 1 until they go out of scope.
}

TEST_F(FileCommandTextTest, APathCannotAddStatementsToTheLineItIsRecordedIn) {
    platform::com::RegisterTypeLibrary(FakeRootLibrary());
    auto* root = CComObject<FakeRoot>::Create();
    {
        // The inner block ends the host before the root is released and the library unregistered.
        platform::macro::MacroHost host(root, nullptr);
        // The file need not exist, as the fake just notes the path.
        const std::wstring path = (Root() / "a\"b\nExperiments.Add.xvk").wstring();
        CCmdLoadFile load{CString(path)};
        platform::macro::MacroProject project;
        project.Append(L"Replay", {CCommandLogic::MacroLineOf(load).Str()});
        const auto result = host.Run(project, L"Replay");
        EXPECT_EQ(result.hr, S_OK) << platform::WideToUtf8(result.message);
        // Comparing the whole list also proves that no Add was called. The quote comes back single
        // and the line break is gone.
        EXPECT_EQ(root->experiments->calls,
                  std::vector<std::wstring>{L"Open " + (Root() / "a\"bExperiments.Add.xvk").wstring()});
    }
    root->Release();
    platform::com::UnregisterTypeLibrary(FakeRootLibrary().libid, 1, 0);
}

} // namespace
