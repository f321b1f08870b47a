/*
 * Checks saving, opening, exporting and choosing a LUT without real dialogs, by queueing the
 * answers that the recorders give. A test queues an answer, then presses a button through the
 * dispatcher or calls CGUIActionSupport directly, and finally looks at the files on disk, the
 * boxes shown and the progress kinds reported. An answer has to be queued before the action that
 * asks for it, because a dialog with no answer waiting counts as cancelled. The recorders keep
 * what they have seen for the whole test, so later checks compare counts or look at the last
 * entry.
 */
#include "commands/actions/tests/ActionsOnStoreTest.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ExportQuantificationAction.h"
#include "commands/cmd/GuiActionSupport.h"
#include "commands/core/Command.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/ProgressView.h"

#include "automation/core/UserEnvironment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "dialogs/DlgLutSelect.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "jobs/LastRecent.h"
#include "platform/Utf.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// These texts are compared letter for letter with the box. The name limit applies to the title as
// typed, the path limit to the complete path of the file that would be written.
constexpr const wchar_t* kNameTooLong = L"Sorry, File-Name is longer then allowed !\n (max. 25 Characters)";
constexpr const wchar_t* kPathTooLong = L"Sorry, File-Path is longer then allowed !\n (max. 120 Characters)";
constexpr const wchar_t* kOverwrite =
    L"Filename already exists, do you really want to overwrite the existing File ?";

class SaveAsOnStoreTest : public ActionsOnStoreTest {
protected:
    void SetUp() override {
        ActionsOnStoreTest::SetUp();
        // The hook in place before is kept so that TearDown can put it back. The lambda holds this
        // fixture's address, so it must not stay installed once the fixture is gone.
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
        // The buttons and AskSaveFileName are given no document, so the experiment is made the
        // active one for them.
        experiment.MakeActive();
        return experiment;
    }
    const fs::path& Folder() const { return platform::testing::HermeticTest::Root(); }
    std::wstring At(const fs::path& relative) const { return (Folder() / relative).wstring(); }
    // The first format is the experiment's own, with the extension xvk; at() throws if the
    // experiment offers none.
    static SFileFormat ExperimentFormat(CModelExperiment& experiment) {
        CFileFormatArray formats;
        experiment.GetFileFilter(formats);
        return formats.at(0);
    }

    // The commands the action of the id builds for the event, unrun.
    std::unique_ptr<CCommands> Build(UINT id, int32_t code) {
        const NMHDR notice{nullptr, id, UINT(code)};
        return std::unique_ptr<CCommands>(m_dispatcher.GetCommandManager()->Execute(id, &notice));
    }
    // Unlike Build, this also runs the commands that the action returns.
    bool Press(UINT id, int32_t code) {
        const NMHDR notice{nullptr, id, UINT(code)};
        return m_dispatcher.Execute(id, &notice);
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
        // This checks the table, not the code under test: the two path cases must be 95 and 96
        // characters long, and the two name cases must have another length, so that each case
        // meets the limit it is meant for.
        ASSERT_EQ(c.path.size() == 95 || c.path.size() == 96, c.path.find(title20) != std::wstring::npos);
        CGUIActionSupport support;
        // The dialog counts its filters from 1 while the support counts formats from 0, so filter
        // 1 becomes format index 0.
        m_dialogs.AnswerFile(c.path, 1);
        // Boxes add up over the loop, so a new one is recognised by the difference to this count.
        const size_t shown = m_boxes.Shown().size();
        EXPECT_EQ(support.AskSaveFileName(), c.accepted) << platform::WideToUtf8(c.path);
        const auto boxes = m_boxes.Shown();
        if (c.message) {
            ASSERT_EQ(boxes.size(), shown + 1);
            EXPECT_EQ(boxes.back().text, c.message);
            EXPECT_EQ(boxes.back().style, UINT(MB_OK | MB_ICONINFORMATION)); // 0x840
            // A refused name must leave no folder behind.
            EXPECT_FALSE(fs::exists(c.path));
        } else {
            EXPECT_EQ(boxes.size(), shown);
            const std::wstring title = fs::path(c.path).filename().wstring();
            // An accepted name becomes a folder with the file of the same name inside, as "run"
            // becomes "run/run.xvk". The folder is there as soon as the question is answered,
            // before anything is saved.
            EXPECT_EQ(support.GetFileName().Str(), c.path + L"/" + title + L".xvk");
            EXPECT_TRUE(fs::is_directory(c.path));
            EXPECT_EQ(support.GetSelectedFormatIndex(), 0);
        }
    }
}

TEST_F(SaveAsOnStoreTest, TheDialogOpensBesideTheNewestExperimentAndAsksForAnExistingOne) {
    ChangedExperiment();
    fs::create_directories(Folder() / "data" / "exp2");
    // exp1 exists both as a flat file and inside its folder, exp2 only inside its folder, and exp3
    // not at all. That covers the ways in which a typed name can meet an existing file.
    std::ofstream(Folder() / "data" / "exp1.xvk") << "flat";
    std::ofstream(Folder() / "data" / "exp2" / "exp2.xvk") << "in its folder";
    fs::create_directories(Folder() / "data" / "exp1");
    std::ofstream(Folder() / "data" / "exp1" / "exp1.xvk") << "the newest";
    // The newest recent file lies in a folder of its own name, so the dialog is expected to open
    // one level up, in data.
    Root().GetRecentList()->AddFile(CString(At("data/exp1/exp1.xvk")));

    CGUIActionSupport support;
    m_dialogs.AnswerFile(At("data/exp1"), 1); // typed without extension while exp1.xvk exists
    // Answering No to the overwrite question has the same result as cancelling: false.
    m_boxes.Answer(IDNO);
    EXPECT_FALSE(support.AskSaveFileName());
    // Named with its extension: the dialog asked about data/exp2.xvk, the save would replace
    // data/exp2/exp2.xvk.
    m_dialogs.AnswerFile(At("data/exp2.xvk"), 1);
    m_boxes.Answer(IDYES);
    EXPECT_TRUE(support.AskSaveFileName());
    // The typed extension is taken off before the folder is made from the name, otherwise the
    // result would be data/exp2.xvk/exp2.xvk.xvk.
    EXPECT_EQ(support.GetFileName().Str(), At("data/exp2/exp2.xvk"));
    // A new name asks nothing.
    m_dialogs.AnswerFile(At("data/exp3"), 1);
    EXPECT_TRUE(support.AskSaveFileName());

    const auto boxes = m_boxes.Shown();
    // Three names were typed and two of them met a file, so two questions were asked.
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, kOverwrite);
        EXPECT_EQ(box.style, UINT(MB_YESNO | MB_ICONQUESTION)); // 0x884
    }
    const auto asked = m_dialogs.Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].kind, platform::DialogRequest::Kind::SaveFile);
    EXPECT_EQ(asked[0].folder, At("data"));
    // The dialog's own prompt covers the path as typed; the box checked above covers the path that
    // the name expands to.
    EXPECT_TRUE(asked[0].overwritePrompt);
    EXPECT_TRUE(asked[0].pathMustExist);
    ASSERT_FALSE(asked[0].filters.empty());
    EXPECT_EQ(asked[0].filters[0].patterns, std::vector<std::wstring>{L"*.xvk"});
}

TEST_F(SaveAsOnStoreTest, TheInitialFolderFollowsTheNewestRecentFile) {
    // With an empty recent list the home folder is offered.
    EXPECT_EQ(CGUIActionSupport::GetInitialDirectory().Str(), At("home"));
    // A file in a folder of its own name gives the parent of that folder, so data/exp1/exp1.xvk
    // gives data. Other files give the folder they lie in, so data/img.tif gives data as well.
    const struct {
        const char* recent;
        std::wstring folder;
    } cases[] = {
        {"data/exp1/exp1.xvk", At("data")},    {"data/exp1.XVK", At("data")},
        {"data/img.tif", At("data")},          {"img.tif", Folder().wstring()},
        {"exp1/exp1.xvk", Folder().wstring()},
    };
    for (const auto& c : cases) {
        // Only files that can be read enter the list.
        fs::create_directories((Folder() / c.recent).parent_path());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before it is added.
        std::ofstream(Folder() / c.recent) << "x";
        // The list grows with each case; the folder follows the file added last.
        Root().GetRecentList()->AddFile(CString(At(c.recent)));
        EXPECT_EQ(CGUIActionSupport::GetInitialDirectory().Str(), c.folder) << c.recent;
    }
}

TEST_F(SaveAsOnStoreTest, TheChosenFormatGivesTheExtensionAndTheSaveAsCommand) {
    ChangedExperiment();
    CGUIActionSupport support;
    // Filter 2 is the TIFF format. It keeps the typed name whole and appends its extension, giving
    // a.xvk.tif, and it makes no folder, unlike the experiment's own format.
    m_dialogs.AnswerFile(At("a.xvk"), 2);
    ASSERT_TRUE(support.AskSaveFileName());
    EXPECT_EQ(support.GetFileName().Str(), At("a.xvk.tif"));
    EXPECT_EQ(support.GetSelectedFormatIndex(), 1);
    EXPECT_EQ(support.GetSelectedFormat().extension, CString(L"tif"));
    EXPECT_FALSE(fs::exists(Folder() / "a"));

    // Set before the list is run, since running the save reports this kind to the hook.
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
    // The document takes over the new path and counts as unmodified, so a later Save can go to the
    // same file.
    EXPECT_EQ(experiment.PathName().Str(), At("run/run.xvk"));
    EXPECT_FALSE(experiment.IsModified());

    // Cancelled: nothing saved, false.
    AddImage(experiment, L"More", {{NDKind::X, 4}, {NDKind::Y, 4}});
    EXPECT_FALSE(support.SaveDocumentAs(&experiment));
    // The image added above modified the saved experiment again; without it this check would say
    // nothing about the cancelled save.
    EXPECT_TRUE(experiment.IsModified());
    // A null document is answered with false, not with an error.
    EXPECT_FALSE(support.SaveDocumentAs(nullptr));
}

// A Save As that fails (an empty experiment has nothing to save) takes away the folders it made for the
// file, on the menu's road and on the close question's, and keeps the folder the person chose.
TEST_F(SaveAsOnStoreTest, AFailedSaveAsLeavesNoFolderItMadeBehind) {
    AddExperiment().MakeActive();
    m_dialogs.AnswerFile(At("menu"), 1);
    // On this road the error does not come out of the dispatcher, so there is nothing to catch.
    // The direct call below throws it to its caller.
    Press(kGuiActionSaveAs, kButtonLatched);
    ASSERT_EQ(m_dialogs.Asked().size(), 1u);
    EXPECT_FALSE(fs::exists(Folder() / "menu"));

    // That dialog takes a folder that is not there yet, which is made and taken away as well.
    m_dialogs.AnswerFile(At("new/run"), 1);
    EXPECT_ANY_THROW(CGUIActionSupport().SaveDocumentAs(ActiveDocumentModel()));
    ASSERT_EQ(m_dialogs.Asked().size(), 2u);
    // Two levels were made for this save, new and new/run, and both have to go. The removal stops
    // at the folder that existed before.
    EXPECT_FALSE(fs::exists(Folder() / "new"));
    EXPECT_TRUE(fs::is_directory(Folder()));
}

TEST_F(SaveAsOnStoreTest, SaveAllSavesInPlaceAndGoesOnAfterACancelledDialog) {
    const UINT kSaveAll = kGuiActionSaveAll;
    EXPECT_FALSE(m_dispatcher.IsEnabled(kSaveAll, nullptr));
    CModelExperiment& unnamed = ChangedExperiment();
    CModelExperiment& named = ChangedExperiment();
    // Saved once and then changed, so this experiment has a file to go back to and still needs
    // saving. The other one has never had a file.
    ASSERT_TRUE(named.SaveAs(CString(At("named.xvk")), ExperimentFormat(named)));
    AddImage(named, L"More", {{NDKind::X, 4}, {NDKind::Y, 4}});
    ASSERT_TRUE(named.NeedsSaving());
    EXPECT_TRUE(m_dispatcher.IsEnabled(kSaveAll, nullptr));

    const NMHDR press{nullptr, kSaveAll, UINT(kButtonLatched)};
    EXPECT_TRUE(m_dispatcher.Execute(kSaveAll, &press)); // the unnamed one's dialog is cancelled
    EXPECT_TRUE(unnamed.NeedsSaving());
    EXPECT_FALSE(named.NeedsSaving());
    // One dialog for two documents: the named one is written to its own file without asking.
    ASSERT_EQ(m_dialogs.Asked().size(), 1u);
    // The cancelled document reports no progress, so the single entry comes from the named one.
    EXPECT_EQ(m_progress, std::vector<int>{kProgressSaving});
    EXPECT_TRUE(m_dispatcher.IsEnabled(kSaveAll, nullptr));

    m_dialogs.AnswerFile(At("second"), 1);
    EXPECT_TRUE(m_dispatcher.Execute(kSaveAll, &press));
    EXPECT_FALSE(unnamed.NeedsSaving());
    EXPECT_TRUE(fs::is_regular_file(Folder() / "second" / "second.xvk"));
    // Nothing is left to save, so the button turns grey.
    EXPECT_FALSE(m_dispatcher.IsEnabled(kSaveAll, nullptr));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SaveAsOnStoreTest, SaveAsksForANameUntilTheDocumentHasAFileOfItsOwn) {
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionSave, nullptr));
    CModelExperiment& experiment = ChangedExperiment();
    EXPECT_TRUE(m_dispatcher.IsEnabled(kGuiActionSave, nullptr));
    EXPECT_TRUE(m_dispatcher.IsEnabled(kGuiActionSaveAsMenu, nullptr));

    m_dialogs.AnswerFile(At("first"), 1);
    EXPECT_TRUE(Press(kGuiActionSave, kButtonLatched));
    ASSERT_EQ(m_dialogs.Asked().size(), 1u);
    EXPECT_EQ(m_dialogs.Asked()[0].kind, platform::DialogRequest::Kind::SaveFile);
    EXPECT_FALSE(experiment.NeedsSaving());
    EXPECT_TRUE(fs::is_regular_file(Folder() / "first" / "first.xvk"));

    AddImage(experiment, L"More", {{NDKind::X, 4}, {NDKind::Y, 4}});
    // Cleared so that the check below sees the progress of the second save alone.
    m_progress.clear();
    EXPECT_TRUE(Press(kGuiActionSave, kButtonLatched));
    // Still one dialog: the document now has a file, and Save writes to it directly.
    EXPECT_EQ(m_dialogs.Asked().size(), 1u);
    EXPECT_EQ(m_progress, std::vector<int>{kProgressSaving});
    EXPECT_FALSE(experiment.NeedsSaving());
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionSave, nullptr));

    // Save As asks whatever the document has, on any event; cancelled, it adds nothing.
    EXPECT_EQ(Build(kGuiActionSaveAs, kButtonDown), nullptr);
    EXPECT_EQ(m_dialogs.Asked().size(), 2u);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SaveAsOnStoreTest, OpenShowsTheLoadingProgressOnlyForAFileNotOpenYet) {
    CModelExperiment& experiment = ChangedExperiment();
    ASSERT_TRUE(experiment.SaveAs(CString(At("open.xvk")), ExperimentFormat(experiment)));
    EXPECT_TRUE(m_dispatcher.IsEnabled(kGuiActionLoad, nullptr));

    // The open file is named in capitals, so this also shows that the comparison with open
    // documents ignores case.
    m_dialogs.AnswerPath(At("OPEN.XVK"));
    std::unique_ptr<CCommands> again = Build(kGuiActionLoad, kButtonLatched);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetCount(), 1);
    // Twelve characters are just the command's name, without the path that follows it.
    EXPECT_EQ(again->GetAt(0)->GetDescription().Left(12), CString(L"CCmdLoadFile"));
    EXPECT_TRUE(m_progress.empty());
    const platform::DialogRequest asked = m_dialogs.Asked().at(0);
    EXPECT_EQ(asked.kind, platform::DialogRequest::Kind::OpenFile);
    EXPECT_EQ(asked.title, L"Open");
    EXPECT_FALSE(asked.filters.empty());

    // No such file exists. That does not matter here, because the command is built and never run.
    m_dialogs.AnswerPath(At("other.xvk"));
    ASSERT_NE(Build(kGuiActionLoad, kButtonLatched), nullptr);
    EXPECT_EQ(m_progress, std::vector<int>{kProgressLoading});
    // Cancelled: no command.
    EXPECT_EQ(Build(kGuiActionLoad, kButtonLatched), nullptr);
    EXPECT_EQ(m_progress.size(), 1u);
}

TEST_F(SaveAsOnStoreTest, EachExportProposesTheNextOfAHundredNames) {
    std::vector<std::wstring> proposed;
    // One press more than there are names, so that the return to the first name is seen too.
    for (int press = 0; press < 101; ++press) {
        // Each of these dialogs is cancelled, and the number still moves on.
        Build(kGuiActionExportQuantification, kButtonDown);
        proposed.push_back(m_dialogs.Asked().back().path);
    }
    // The counter belongs to the process: the first name depends on the exports before.
    const int first = std::stoi(proposed.front().substr(15, 2));
    for (size_t i = 0; i < proposed.size(); ++i) {
        wchar_t expected[32];
        std::swprintf(expected, 32, L"quantification_%02d.txt", int((first + i) % 100));
        ASSERT_EQ(proposed[i], expected) << i;
    }
    const platform::DialogRequest asked = m_dialogs.Asked().back();
    EXPECT_EQ(asked.kind, platform::DialogRequest::Kind::SaveFile);
    EXPECT_EQ(asked.title, L"Export Quantifications as Text File");
    EXPECT_TRUE(asked.overwritePrompt);

    m_dialogs.AnswerPath(At("numbers.txt"));
    // Building does not ask whether the button is enabled, so a command comes back although the
    // last check finds the button grey.
    std::unique_ptr<CCommands> exported = Build(kGuiActionExportQuantification, kButtonDown);
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported->GetAt(0)->GetDescription(),
              CString(L"CCmdExportQuantification: ") + At("numbers.txt"));
    // Without a quantification there is nothing to export.
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionExportQuantification, nullptr));
}

TEST_F(SaveAsOnStoreTest, TheLUTButtonChoosesOnTheLatchAndGivesTheLUTToTheFirstShownChannel) {
    EXPECT_FALSE(m_dispatcher.IsEnabled(kGuiActionLUT, nullptr));
    CModelExperiment& experiment = ChangedExperiment();
    CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    viewer.SelectImage(L"Cells");
    viewer.Activate();
    EXPECT_TRUE(m_dispatcher.IsEnabled(kGuiActionLUT, nullptr));
    const CString before = viewer.GetChannelLUT(0).GetName();
    // If the channel started with Red, the change at the end could not be seen.
    ASSERT_NE(before, CString(L"Red"));

    // The release is accepted but opens no dialog; choosing belongs to the latch.
    EXPECT_TRUE(Press(kGuiActionLUT, kButtonReleased));
    EXPECT_TRUE(m_dialogs.Asked().empty());
    EXPECT_TRUE(Press(kGuiActionLUT, kButtonLatched)); // cancelled
    ASSERT_EQ(m_dialogs.Asked().size(), 1u);
    EXPECT_EQ(m_dialogs.Asked()[0].id, CDlgLutSelect::kId);
    EXPECT_EQ(viewer.GetChannelLUT(0).GetName(), before);

    // The answer fills the dialog's LUT field by its item id, as if the person had picked Red and
    // confirmed.
    m_dialogs.AnswerRecord({{CDlgLutSelect::kItemLUT, L"Red"}});
    EXPECT_TRUE(Press(kGuiActionLUT, kButtonLatched));
    EXPECT_EQ(viewer.GetChannelLUT(0).GetName(), CString(L"Red"));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
