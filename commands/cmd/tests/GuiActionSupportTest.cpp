/*
 * Tests the helpers behind the file dialogs, the folder made for an experiment file, the lines of
 * the window commands and the model lookups. The folder tests work on real files below the test's
 * own Root(). Each folder test checks the path argument too, because PrepareExperimentFolder
 * changes it in place.
 */
#include "commands/cmd/GuiActionSupport.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/WindowCommands.h"
#include "commands/core/CommandLogic.h"

#include "automation/ModelApplication.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/HermeticTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class GuiActionSupportTest : public platform::testing::HermeticTest {
protected:
    void TearDown() override {
        // The message manager is a single shared instance; destroying it here keeps it from
        // lasting into the next test.
        CLMessageManager::DestroyInstance();
        HermeticTest::TearDown();
    }
};

TEST_F(GuiActionSupportTest, TheFilterListsTheFormatsAndItsEntriesGiveTheirExtensions) {
    const CFileFormatArray formats{{L"A", L"a", L"a", L"TA"}, {L"B", L"b", L"b", L"TB"}};
    const CString filter = CGUIActionSupport::BuildFilter(formats);
    EXPECT_EQ(filter, CString(L"A (*.a)|*.a|B (*.b)|*.b||"));
    // Without formats just the closing bar is left.
    EXPECT_EQ(CGUIActionSupport::BuildFilter({}), CString(L"|"));

    // Entries count from 1 as in the file dialog. With two entries, 0 and 3 lie outside and give
    // an empty extension.
    const struct {
        int index;
        const wchar_t* extension;
    } cases[] = {{1, L"a"}, {2, L"b"}, {3, L""}, {0, L""}};
    for (const auto& c : cases)
        EXPECT_EQ(CGUIActionSupport::GetFilterExtension(filter, c.index), CString(c.extension)) << c.index;
    // The extension must come from the pattern behind the bar, not from the 'tif' in the label.
    EXPECT_EQ(CGUIActionSupport::GetFilterExtension(L"Series with 'tif'-files  (*.xvk)|*.xvk||", 1),
              CString(L"xvk"));
}

TEST_F(GuiActionSupportTest, AnExperimentFileMovesIntoAFolderOfItsOwnNameMadeBesideIt) {
    CMadeFolders made;
    // The upper-case extension counts as an experiment file too, and the file name keeps its
    // spelling.
    CString path((Root() / "run.XVK").wstring());
    ASSERT_TRUE(CGUIActionSupport::PrepareExperimentFolder(path, made));
    EXPECT_EQ(path, CString((Root() / "run" / "run.XVK").wstring()));
    EXPECT_TRUE(std::filesystem::is_directory(Root() / "run"));
    // An existing folder is used as it is.
    CString again((Root() / "run.xvk").wstring());
    EXPECT_TRUE(CGUIActionSupport::PrepareExperimentFolder(again, made));

    // Another extension gives false, and the path stays as it was.
    CString single((Root() / "run.tif").wstring());
    EXPECT_FALSE(CGUIActionSupport::PrepareExperimentFolder(single, made));
    EXPECT_EQ(single, CString((Root() / "run.tif").wstring()));
    // Making the folder must not make it the current directory.
    EXPECT_NE(std::filesystem::current_path(), Root() / "run");
}

TEST_F(GuiActionSupportTest, AFolderThatCannotBeMadeIsReportedAndThePathStays) {
    // A plain file already holds the name "blocked", so no folder of that name can be made.
    std::ofstream(Root() / "blocked") << "a file where the folder would go";
    const CString original((Root() / "blocked.xvk").wstring());
    CString path = original;
    try {
        CMadeFolders made;
        CGUIActionSupport::PrepareExperimentFolder(path, made);
        // Reached when nothing was thrown; without it the test would pass silently.
        ADD_FAILURE() << "no error";
    } catch (CLErrorPtr& error) {
        // Find gives -1 for no match, so the message must name the folder that failed.
        EXPECT_NE(error->GetText().Find((Root() / "blocked").wstring().c_str()), -1)
            << error->GetText().ToUtf8();
    }
    // Checked after the try block: the path must not be changed before the folder exists.
    EXPECT_EQ(path, original);
}

TEST_F(GuiActionSupportTest, TheWindowCommandsRecordTheirLines) {
    // A null window is enough, as the line does not depend on it and the command is not executed
    // here.
    CCmdCloseWindow close(nullptr);
    CCmdAddExperimentWindow add;
    CCmdAddImageToolMacroLine tool(L"Median", L"Run 3");
    CCmdAddImageToolMacroLine comment(L"' The macro interface of Median is not implemented.");
    const struct {
        CCommand* command;
        const wchar_t* line;
        bool executable;
    } cases[] = {
        {&close, L"\tActiveWindow.Close", false},
        {&add, L"\t' AddExperimentWindow", false},
        {&tool, L"\tImageTool.Median.Run 3", true},
        {&comment, L"\t' The macro interface of Median is not implemented.", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CCommandLogic::MacroLineOf(*c.command), CString(c.line));
        EXPECT_EQ(c.command->CanExecute(nullptr), c.executable) << c.command->GetDescription().ToUtf8();
        // For the two tool commands this covers the constructor that takes a finished line,
        // whichever one built the original.
        CCommand* clone = c.command->Clone();
        EXPECT_EQ(CCommandLogic::MacroLineOf(*clone), CString(c.line));
        clone->Release();
    }
    // Executing the tool's line does nothing: it exists to be recorded.
    tool.Execute(true);
}

// The questions that only ask run while the program ends too: without a root they find nothing and
// make none.
TEST_F(GuiActionSupportTest, WithoutARootTheModelQuestionsFindNothingAndMakeNoRoot) {
    // A root left from elsewhere would make the checks below meaningless, so the test stops here
    // if there is one.
    ASSERT_EQ(CModelApplication::FindInstance(), nullptr);
    EXPECT_EQ(command_models::FindScanner(), nullptr);
    EXPECT_EQ(command_models::FindSignal(), nullptr);
    EXPECT_EQ(command_models::FindMicroscope(), nullptr);
    // Asked again, to catch a lookup that returned null but created the root on the way.
    EXPECT_EQ(CModelApplication::FindInstance(), nullptr);
}

} // namespace
