#include "commands/actions/tests/ActionsOnStoreTest.h"
#include "commands/cmd/GuiActionSupport.h"
#include "commands/core/Command.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/ProgressView.h"

#include "automation/core/UserEnvironment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "jobs/LastRecent.h"
#include "platform/Folders.h"
#include "platform/Utf.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kNameTooLong = L"Sorry, File-Name is longer then allowed !\n (max. 25 Characters)";
constexpr const wchar_t* kPathTooLong = L"Sorry, File-Path is longer then allowed !\n (max. 120 Characters)";
constexpr const wchar_t* kOverwrite =
    L"Filename already exists, do you really want to overwrite the existing File ?";

class SaveAsOnStoreTest : public ActionsOnStoreTest {
protected:
    void SetUp() override {
        ActionsOnStoreTest::SetUp();
        m_previousProgress = SetProgressViewHook([this](int kind) { m_progress.push_back(kind); });
    }
    void TearDown() override {
        SetProgressViewHook(m_previousProgress);
        ActionsOnStoreTest::TearDown();
    }

    // A new experiment with one image, modified and active.
    CModelExperiment& ChangedExperiment() {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
        experiment.MakeActive();
        return experiment;
    }
    const fs::path& Folder() const { return platform::testing::HermeticTest::Root(); }
    std::wstring At(const fs::path& relative) const { return (Folder() / relative).wstring(); }
    static SFileFormat ExperimentFormat(CModelExperiment& experiment) {
        CFileFormatArray formats;
        experiment.GetFileFilter(formats);
        return formats.at(0);
    }

    platform::testing::MessageBoxRecorder m_boxes;
    platform::testing::DialogRecorder m_dialogs;
    ProgressViewHook m_previousProgress;
    std::vector<int> m_progress;
};

TEST_F(SaveAsOnStoreTest, TheNameAndThePathMustStayWithinTheirLimits) {
    ChangedExperiment();
    const std::wstring title20(20, L'p');
    // Folder, "/", a 20-character title: 95 characters in all, the final path's length is then 120.
    const size_t padding = 95 - 20 - 1 - Folder().wstring().size() - 1;
    ASSERT_GT(padding, 0u);
    const std::wstring folder95 = At(std::wstring(padding, L'f'));
    const struct {
        std::wstring path;
        bool accepted;
        const wchar_t* message;
    } cases[] = {
        {At(std::wstring(25, L'n')), true, nullptr},
        {At(std::wstring(26, L'n')), false, kNameTooLong},
        {folder95 + L"/" + title20, true, nullptr},
        {folder95 + L"f/" + title20, false, kPathTooLong},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.path.size() == 95 || c.path.size() == 96, c.path.find(title20) != std::wstring::npos);
        CGUIActionSupport support;
        m_dialogs.AnswerFile(c.path, 1);
        const size_t shown = m_boxes.Shown().size();
        EXPECT_EQ(support.AskSaveFileName(), c.accepted) << platform::WideToUtf8(c.path);
        const auto boxes = m_boxes.Shown();
        if (c.message) {
            ASSERT_EQ(boxes.size(), shown + 1);
            EXPECT_EQ(boxes.back().text, c.message);
            EXPECT_EQ(boxes.back().style, UINT(MB_OK | MB_ICONINFORMATION)); // 0x840
            EXPECT_FALSE(fs::exists(c.path));
        } else {
            EXPECT_EQ(boxes.size(), shown);
            const std::wstring title = fs::path(c.path).filename().wstring();
            EXPECT_EQ(support.GetFileName().Str(), c.path + L"/" + title + L".xvk");
            EXPECT_TRUE(fs::is_directory(c.path));
            EXPECT_EQ(support.GetSelectedFormatIndex(), 0);
        }
    }
}

TEST_F(SaveAsOnStoreTest, TheDialogOpensBesideTheNewestExperimentAndAsksForAnExistingOne) {
    ChangedExperiment();
    fs::create_directories(Folder() / "data" / "exp2");
    std::ofstream(Folder() / "data" / "exp1.xvk") << "flat";
    std::ofstream(Folder() / "data" / "exp2" / "exp2.xvk") << "in its folder";
    fs::create_directories(Folder() / "data" / "exp1");
    std::ofstream(Folder() / "data" / "exp1" / "exp1.xvk") << "the newest";
    Root().GetRecentList()->AddFile(CString(At("data/exp1/exp1.xvk")));

    CGUIActionSupport support;
    m_dialogs.AnswerFile(At("data/exp1"), 1); // typed without extension while exp1.xvk exists
    m_boxes.Answer(IDNO);
    EXPECT_FALSE(support.AskSaveFileName());
    // Named with its extension: the dialog asked about data/exp2.xvk, the save would replace
    // data/exp2/exp2.xvk.
    m_dialogs.AnswerFile(At("data/exp2.xvk"), 1);
    m_boxes.Answer(IDYES);
    EXPECT_TRUE(support.AskSaveFileName());
    EXPECT_EQ(support.GetFileName().Str(), At("data/exp2/exp2.xvk"));
    // A new name asks nothing.
    m_dialogs.AnswerFile(At("data/exp3"), 1);
    EXPECT_TRUE(support.AskSaveFileName());

    const auto boxes = m_boxes.Shown();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, kOverwrite);
        EXPECT_EQ(box.style, UINT(MB_YESNO | MB_ICONQUESTION)); // 0x884
    }
    const auto asked = m_dialogs.Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].kind, platform::DialogRequest::Kind::SaveFile);
    EXPECT_EQ(asked[0].folder, At("data"));
    EXPECT_TRUE(asked[0].overwritePrompt);
    EXPECT_TRUE(asked[0].pathMustExist);
    ASSERT_FALSE(asked[0].filters.empty());
    EXPECT_EQ(asked[0].filters[0].patterns, std::vector<std::wstring>{L"*.xvk"});
}

TEST_F(SaveAsOnStoreTest, TheInitialFolderFollowsTheNewestRecentFile) {
    EXPECT_EQ(CGUIActionSupport::GetInitialDirectory().Str(), platform::DataDir().wstring());
    const struct {
        const char* recent;
        std::wstring folder;
    } cases[] = {
        {"data/exp1/exp1.xvk", At("data")},
        {"data/exp1.XVK", At("data")},
        {"data/img.tif", At("data")},
        {"img.tif", Folder().wstring()},
        {"exp1/exp1.xvk", Folder().wstring()},
    };
    for (const auto& c : cases) {
        // Only files that can be read enter the list.
        fs::create_directories((Folder() / c.recent).parent_path());
        std::ofstream(Folder() / c.recent) << "x";
        Root().GetRecentList()->AddFile(CString(At(c.recent)));
        EXPECT_EQ(CGUIActionSupport::GetInitialDirectory().Str(), c.folder) << c.recent;
    }
}

TEST_F(SaveAsOnStoreTest, TheChosenFormatGivesTheExtensionAndTheSaveAsCommand) {
    ChangedExperiment();
    CGUIActionSupport support;
    m_dialogs.AnswerFile(At("a.xvk"), 2);
    ASSERT_TRUE(support.AskSaveFileName());
    EXPECT_EQ(support.GetFileName().Str(), At("a.xvk.tif"));
    EXPECT_EQ(support.GetSelectedFormatIndex(), 1);
    EXPECT_EQ(support.GetSelectedFormat().extension, CString(L"tif"));
    EXPECT_FALSE(fs::exists(Folder() / "a"));

    support.SetProgressKind(kProgressSaving);
    auto* commands = new CCommands();
    EXPECT_TRUE(support.AddSaveAsCommand(commands));
    ASSERT_EQ(commands->GetCount(), 1);
    GetCommandLogic()->ExecuteList(commands);
    EXPECT_TRUE(fs::exists(Folder() / "a.xvk.tif"));
    EXPECT_EQ(m_progress, std::vector<int>{kProgressSaving});
}

TEST_F(SaveAsOnStoreTest, ANewExperimentIsSavedInAFolderMadeForIt) {
    CModelExperiment& experiment = ChangedExperiment();
    CGUIActionSupport support;
    m_dialogs.AnswerFile(At("run"), 1);
    ASSERT_TRUE(support.SaveDocumentAs(&experiment));
    EXPECT_TRUE(fs::is_regular_file(Folder() / "run" / "run.xvk"));
    EXPECT_EQ(experiment.PathName().Str(), At("run/run.xvk"));
    EXPECT_FALSE(experiment.IsModified());

    // Cancelled: nothing saved, false.
    AddImage(experiment, L"More", {{NDKind::X, 4}, {NDKind::Y, 4}});
    EXPECT_FALSE(support.SaveDocumentAs(&experiment));
    EXPECT_TRUE(experiment.IsModified());
    EXPECT_FALSE(support.SaveDocumentAs(nullptr));
}

TEST_F(SaveAsOnStoreTest, SaveAllSavesInPlaceAndGoesOnAfterACancelledDialog) {
    const UINT kSaveAll = kGuiActionSaveAll;
    EXPECT_FALSE(m_dispatcher.IsEnabled(kSaveAll, nullptr));
    CModelExperiment& unnamed = ChangedExperiment();
    CModelExperiment& named = ChangedExperiment();
    ASSERT_TRUE(named.SaveAs(CString(At("named.xvk")), ExperimentFormat(named)));
    AddImage(named, L"More", {{NDKind::X, 4}, {NDKind::Y, 4}});
    ASSERT_TRUE(named.NeedsSaving());
    EXPECT_TRUE(m_dispatcher.IsEnabled(kSaveAll, nullptr));

    const NMHDR press{nullptr, kSaveAll, UINT(kButtonLatched)};
    EXPECT_TRUE(m_dispatcher.Execute(kSaveAll, &press)); // the unnamed one's dialog is cancelled
    EXPECT_TRUE(unnamed.NeedsSaving());
    EXPECT_FALSE(named.NeedsSaving());
    ASSERT_EQ(m_dialogs.Asked().size(), 1u);
    EXPECT_EQ(m_progress, std::vector<int>{kProgressSaving});
    EXPECT_TRUE(m_dispatcher.IsEnabled(kSaveAll, nullptr));

    m_dialogs.AnswerFile(At("second"), 1);
    EXPECT_TRUE(m_dispatcher.Execute(kSaveAll, &press));
    EXPECT_FALSE(unnamed.NeedsSaving());
    EXPECT_TRUE(fs::is_regular_file(Folder() / "second" / "second.xvk"));
    EXPECT_FALSE(m_dispatcher.IsEnabled(kSaveAll, nullptr));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
