/*
 * Runs the file commands through the command logic or the dispatcher and checks their effects in
 * several places at once: the experiments left open, the names the store holds, the lines handed
 * to the macro recorder, and the message boxes and dialogs shown. Tests that expect the save
 * question put a handler in place that presses a real button, while the fixture's recorder of
 * boxes must then stay empty. Lines reach the fixture only after RecordLines, so commands that
 * prepare a test run before it. Most checks depend on the commands run earlier in the same test,
 * since open experiments, names and recorded lines carry over from step to step.
 */
#include "commands/actions/tests/ActionsOnStoreTest.h"
#include "commands/cmd/FileCommands.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "shell/core/MacroProjects.h"

#include "automation/core/UserEnvironment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/UiHooks.h"
#include "platform/Utf.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VeskObjectKinds.h"
#include "workspace/core/QuorvelMessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

// The names of the store's experiments, in the root's order.
std::vector<std::wstring> StoreExperimentNames() {
    // The root and the children are references this function must give back: each child at the end
    // of its pass, whether it was listed or not, and the root after the loop. A null root fails
    // the loop condition and gives an empty list.
    KetraVessamo::CVeskObject* root =
        KetraVessamo::CVessamoClient::GetInstance()->InterfaceFactory()->GetElement(1);
    std::vector<std::wstring> names;
    for (LONG i = 0; root && i < root->GetNumberOfChildren(); ++i) {
        KetraVessamo::CVeskObject* child = root->GetChild(i);
        KetraVessamo::CVeskString name;
        // Children of other kinds, and experiments whose name cannot be read, are left out without
        // failing the test.
        if (dynamic_cast<KetraVessamo::CVeskObject_Experiment*>(child) && child->GetName(name))
            names.push_back(name.ToWide());
        if (child)
            child->Release();
    }
    if (root)
        root->Release();
    return names;
}

// Reads the application's open experiments, not the store's objects, so the two lists can be
// checked apart.
std::vector<std::wstring> ExperimentNames() {
    std::vector<std::wstring> names;
    CModelExperiments& experiments = *CModelApplication::GetInstance()->GetExperiments();
    for (int i = 0; i < experiments.GetChildCount(); ++i)
        names.push_back(experiments.GetExperiment(i)->GetName().Str());
    return names;
}

// The program's own box, shown as the shell's handler shows it; once it is open among the top-level
// windows, the button of the chosen answer is pressed on it.
class PressedBoxes {
public:
    // The handler holds this object's address, which is why copying is deleted. It replaces the
    // one in place for as long as the object lives, and the destructor puts the former one back,
    // so the scope of a PressedBoxes decides which boxes it answers.
    explicit PressedBoxes(UINT button)
        : m_button(button), m_previous(platform::SetMessageBoxHandler(
                                [this](const platform::MessageBoxRequest& box) { return Show(box); })) {}
    ~PressedBoxes() { platform::SetMessageBoxHandler(m_previous); }
    PressedBoxes(const PressedBoxes&) = delete;
    PressedBoxes& operator=(const PressedBoxes&) = delete;

    std::vector<std::wstring> texts;

private:
    int Show(const platform::MessageBoxRequest& box) {
        texts.push_back(box.text);
        // A request without a style of its own could not be shown as the program's box; the test
        // fails, and the caller gets Cancel so that it can go on.
        if (!box.ownStyle) {
            ADD_FAILURE() << "not the program's own box";
            return IDCANCEL;
        }
        // Showing the box blocks until it is answered, so the press has to come from a timer
        // started beforehand and served by the box's own event loop. The lambda may hold the
        // locals by reference because they outlive that loop.
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&poll, &QTimer::timeout, [this, &poll, &waited] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = dynamic_cast<CQuorvelMessageBox*>(widget); shown && shown->isVisible()) {
                    // Stopped before the click, so that no later tick presses the button a second
                    // time.
                    poll.stop();
                    shown->GetButton(m_button)->click();
                    return;
                }
            // After 10000 ms without a box the test fails, and whatever modal window is up is
            // closed, so that the run does not hang.
            if (waited.elapsed() > 10000) {
                poll.stop();
                ADD_FAILURE() << "the box was never shown";
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
            }
        });
        poll.start(0);
        return CQuorvelMessageBox(box.text, box.caption, *box.ownStyle).Show();
    }

    UINT m_button;
    platform::MessageBoxHandler m_previous;
};

class FileCommandsOnStoreTest : public ActionsOnStoreTest {
protected:
    // Sends the command as a control's notification would, with no window but with the code,
    // because the same id can act or not depending on that code.
    void Press(UINT id, UINT code) {
        const NMHDR press{nullptr, id, code};
        EXPECT_TRUE(m_dispatcher.Execute(id, &press));
    }
    // The lines the command logic hands its recorder from now on.
    void RecordLines() {
        // Adds to m_lines without emptying it; a test that records more than once clears it
        // between runs.
        CCommandLogic::SetMacroRecorder([this](const CString& line) {
            m_lines.push_back(line.Str());
            return true;
        });
        GetCommandLogic()->StartRecording();
    }

    platform::testing::MessageBoxRecorder m_boxes;
    std::vector<std::wstring> m_lines;
};

TEST_F(FileCommandsOnStoreTest, ARecordedMacroOfNewExperimentsRunsAgain) {
    // The test's own reference to the type library is released as soon as the macro host has been
    // given it.
    ITypeLib* library = nullptr;
    ASSERT_EQ(platform::com::CreateTypeLib(MirellTypeLibrary(), &library), S_OK);
    CMacroProjects projects;
    projects.InitMacroHost(RootDispatch(), library);
    library->Release();
    ASSERT_TRUE(projects.IsMacroHostReady());
    CVBAProjectDoc& user = *projects.GetUserProject();

    ASSERT_EQ(user.StartRecording(L"Macro1", L"Macro recorded by tester"), S_OK);
    // A second recording is refused while the first runs, and the first goes on undisturbed: the
    // lines below are found under Macro1.
    EXPECT_EQ(user.StartRecording(L"Macro2", L"again"), kRecorderNotIdle);
    // The macro is opened before the command logic starts recording, and the two are stopped in
    // the opposite order, so the macro is open for the whole time that commands are recorded.
    GetCommandLogic()->StartRecording();
    Press(kGuiActionFileNew, 1084);
    Press(kGuiActionFileNew, 1084);
    Press(kGuiActionFileNew, 1082); // no relation for the release
    // Three notifications but two experiments: the one with code 1082 is handled without creating
    // anything.
    EXPECT_EQ(StoreExperimentNames(), (std::vector<std::wstring>{L"Experiment1.xvk", L"Experiment2.xvk"}));
    user.PauseRecording();
    GetCommandLogic()->ExecuteAndRelease(new CCmdSetUpdateRatio(10));
    user.ResumeRecording();
    GetCommandLogic()->ExecuteAndRelease(new CCmdSetUpdateRatio(10)); // nothing to record, not even a blank
    GetCommandLogic()->ExecuteAndRelease(new CCmdCloseAllWindows());
    GetCommandLogic()->StopRecording();
    ASSERT_EQ(user.StopRecording(), S_OK);
    EXPECT_EQ(user.StopRecording(), kRecorderNotRecording);
    EXPECT_TRUE(ExperimentNames().empty());

    const platform::macro::Macro* macro = user.GetProject().Find(L"Macro1");
    ASSERT_NE(macro, nullptr);
    std::vector<std::wstring> lines;
    for (const auto& line : macro->lines)
        lines.push_back(line.text);
    // The first line is the description given at the start, as a Basic comment. Closing all
    // windows is recorded as a comment too, so it does nothing when the macro runs.
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"' Macro recorded by tester", L"Experiments.Add",
                                                L"Experiments.Add", L"' CloseAllWindows"}));

    const platform::macro::MacroResult result = user.RunMacro(L"Macro1");
    EXPECT_EQ(result.hr, S_OK) << platform::WideToUtf8(result.message);
    // The two Add lines create two experiments, and the closing line, being a comment, leaves them
    // open. Numbering goes on from the closed Experiment1 and Experiment2 instead of starting
    // again.
    EXPECT_EQ(ExperimentNames(), (std::vector<std::wstring>{L"Experiment3.xvk", L"Experiment4.xvk"}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(FileCommandsOnStoreTest, OpeningAnOpenFileShowsTheErrorAndIsNotRecorded) {
    GetCommandLogic()->ExecuteAndRelease(new CCmdFileNew());
    // The path of the experiment that is already open; loading it is the error wanted here.
    const CString path = Experiments().GetExperiment(0)->PathName();
    RecordLines();
    GetCommandLogic()->ExecuteAndRelease(new CCmdLoadFile(path));
    const auto shown = m_boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    // The expected text is built from the same error code, so the test does not depend on its
    // wording.
    EXPECT_EQ(shown[0].text,
              CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_DOCUMENTALREADYOPEN, L"t", 1))
                  ->GetText()
                  .Str());
    EXPECT_EQ(shown[0].style, UINT(MB_OK | MB_ICONWARNING)); // the error style 0x800
    EXPECT_EQ(ExperimentNames(), std::vector<std::wstring>{L"Experiment1.xvk"});
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(FileCommandsOnStoreTest, CloseAndSaveActOnTheActiveDocumentAndNothingWithoutOne) {
    RecordLines();
    // With no document open, save and close change nothing and show nothing, yet both are still
    // recorded, as the first two expected lines show.
    GetCommandLogic()->ExecuteAndRelease(new CCmdSaveFile());
    GetCommandLogic()->ExecuteAndRelease(new CCmdFileClose());
    GetCommandLogic()->ExecuteAndRelease(new CCmdFileNew());
    GetCommandLogic()->ExecuteAndRelease(new CCmdFileNew());
    GetCommandLogic()->ExecuteAndRelease(new CCmdFileClose());
    // The close took the active document, the newer Experiment2. It asked nothing, since a new
    // experiment has no change to save.
    EXPECT_EQ(ExperimentNames(), std::vector<std::wstring>{L"Experiment1.xvk"});
    EXPECT_EQ(m_lines, (std::vector<std::wstring>{L"\tActiveExperiment.Save", L"\tActiveExperiment.Close",
                                                  L"\tExperiments.Add", L"\tExperiments.Add",
                                                  L"\tActiveExperiment.Close"}));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(FileCommandsOnStoreTest, ClosingAChangedExperimentFromTheGuiAsksToSaveItFirst) {
    namespace fs = std::filesystem;
    const fs::path folder = platform::testing::HermeticTest::Root();
    const std::wstring question = L"This document has changed.\nDo you want to save it before closing ?";
    // Each row is one answer to the question and what must follow. Cancel keeps the experiment
    // open, and No closes it unsaved. Yes opens the Save As dialog only for an experiment without
    // a file; cancelling that dialog cancels the close as well. An experiment with its own file is
    // saved there without a dialog, and only the close is recorded. A name chosen in the dialog
    // becomes a folder: "first" is saved as first/first.xvk.
    const struct {
        const char* answer;
        UINT button;
        bool named;           // saved to its own file before the change
        std::wstring savedAs; // the Save As dialog's answer, empty for Cancel there
        bool closed;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"Cancel", CQuorvelMessageBox::kSecondButtonId, false, {}, false, {}},
        {"No", CQuorvelMessageBox::kThirdButtonId, false, {}, true, {L"\tActiveExperiment.Close"}},
        {"Yes, the dialog cancelled", CQuorvelMessageBox::kFirstButtonId, false, {}, false, {}},
        {"Yes, a new one",
         CQuorvelMessageBox::kFirstButtonId,
         false,
         (folder / "first").wstring(),
         true,
         {L"\tActiveExperiment.SaveAs \"" + (folder / "first" / "first.xvk").wstring() +
              L"\", \"One file per plane\", true",
          L"\tActiveExperiment.Close"}},
        {"Yes, one with its file",
         CQuorvelMessageBox::kFirstButtonId,
         true,
         {},
         true,
         {L"\tActiveExperiment.Close"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
        // Takes the first three letters of the answer; only the last row uses the file, as
        // Yes.xvk.
        const fs::path own = folder / (std::string(c.answer).substr(0, 3) + ".xvk");
        if (c.named) {
            CFileFormatArray formats;
            experiment.GetFileFilter(formats);
            ASSERT_TRUE(experiment.SaveAs(CString(own.wstring()), formats.at(0)));
            // A change after the save, so that the close has something to ask about.
            AddImage(experiment, L"More", {{NDKind::X, 4}, {NDKind::Y, 4}});
        }
        // The close command is given no experiment and acts on the active one.
        experiment.MakeActive();
        ASSERT_TRUE(experiment.IsModified());
        // The question names the experiment it asks for.
        const std::wstring asked = experiment.GetName().Str() + L"\n\n" + question;
        const int open = Experiments().GetChildCount();
        platform::testing::DialogRecorder dialogs;
        // Without a prepared answer the dialog counts as cancelled.
        if (!c.savedAs.empty())
            dialogs.AnswerFile(c.savedAs, 1);
        m_lines.clear();
        RecordLines();
        {
            // The inner scope puts the former handler back before the remaining checks and the
            // clean-up.
            PressedBoxes boxes(c.button);
            GetCommandLogic()->ExecuteAndRelease(new CCmdFileClose());
            EXPECT_EQ(boxes.texts, std::vector<std::wstring>{asked});
        }
        GetCommandLogic()->StopRecording();
        EXPECT_EQ(Experiments().GetChildCount(), c.closed ? open - 1 : open);
        EXPECT_EQ(m_lines, c.lines);
        // One dialog for both rows that answer Yes without a file, the cancelled one included, and
        // none for the others.
        EXPECT_EQ(dialogs.Asked().size(),
                  c.named || c.button != CQuorvelMessageBox::kFirstButtonId ? 0u : 1u);
        if (!c.savedAs.empty()) {
            EXPECT_TRUE(fs::is_regular_file(folder / "first" / "first.xvk"));
        }
        if (c.named) {
            EXPECT_GT(fs::file_size(own), 0u);
        }
        // An experiment kept open is removed before the next row. This close asks nothing although
        // the experiment is changed, as the last check of the test confirms.
        if (!c.closed)
            GetCommandLogic()->ExecuteAndRelease(new CCmdCloseAllWindows());
    }
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// While two open experiments bear one file name, the save question names each by its file's path; one of a
// name of its own keeps its name, and so does the other twin once one is closed.
TEST_F(FileCommandsOnStoreTest, TheSaveQuestionNamesAnExperimentByItsPathWhileAnotherOfItsNameIsOpen) {
    namespace fs = std::filesystem;
    const fs::path folder = platform::testing::HermeticTest::Root();
    std::vector<CModelExperiment*> twins;
    // Both are saved as twin.xvk, in folders a and b, so only their paths tell them apart; the
    // image added after the save makes each a changed one.
    for (const char* own : {"a", "b"}) {
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
        CFileFormatArray formats;
        experiment.GetFileFilter(formats);
        fs::create_directories(folder / own);
        ASSERT_TRUE(experiment.SaveAs(CString((folder / own / "twin.xvk").wstring()), formats.at(0)));
        AddImage(experiment, L"More", {{NDKind::X, 4}, {NDKind::Y, 4}});
        twins.push_back(&experiment);
    }
    CModelExperiment& single = AddExperiment();
    AddImage(single, L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    // The rows build on each other and must keep their order. The first three answer Cancel, so
    // all three experiments stay open. The fourth answers No and closes the twin in b, whose
    // pointer is not used again. The fifth then finds the twin in a alone with its name, and the
    // question drops the path.
    const struct {
        CModelExperiment* closed;
        UINT button;
        std::wstring named;
    } cases[] = {
        {twins[0], CQuorvelMessageBox::kSecondButtonId, (folder / "a" / "twin.xvk").wstring()},
        {twins[1], CQuorvelMessageBox::kSecondButtonId, (folder / "b" / "twin.xvk").wstring()},
        {&single, CQuorvelMessageBox::kSecondButtonId, single.GetName().Str()},
        {twins[1], CQuorvelMessageBox::kThirdButtonId, (folder / "b" / "twin.xvk").wstring()},
        {twins[0], CQuorvelMessageBox::kSecondButtonId, L"twin.xvk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        c.closed->MakeActive();
        PressedBoxes boxes(c.button);
        GetCommandLogic()->ExecuteAndRelease(new CCmdFileClose());
        EXPECT_EQ(boxes.texts,
                  std::vector<std::wstring>{c.named + L"\n\nThis document has changed.\nDo you want "
                                                      L"to save it before closing ?"});
    }
    // Three were opened and one was closed, by the only No.
    EXPECT_EQ(Experiments().GetChildCount(), 2);
    GetCommandLogic()->ExecuteAndRelease(new CCmdCloseAllWindows());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(FileCommandsOnStoreTest, ASaveThatCannotBeDoneIsShownBySaveAndPassedOnByBoth) {
    GetCommandLogic()->ExecuteAndRelease(new CCmdFileNew()); // an experiment without images
    RecordLines();
    // Save shows the error in a box and then throws it on; Save As below only throws, so the count
    // of boxes stays at one. Neither failed command is recorded.
    EXPECT_THROW(GetCommandLogic()->ExecuteAndRelease(new CCmdSaveFile()), CLErrorPtr);
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
    const SFileFormat format{L"Tagged Image", L"tif", L"tif", L"tif"};
    EXPECT_THROW(GetCommandLogic()->ExecuteAndRelease(new CCmdSaveFileAs(L"/data/a.tif", format)),
                 CLErrorPtr);
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(FileCommandsOnStoreTest, TheStoresTemporaryFolderIsSetKeptAndARefusedOneToldInWords) {
    namespace fs = std::filesystem;
    const fs::path folder = platform::testing::HermeticTest::Root() / "store temp";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace); // the store takes private ones
    // Asks the store itself, so the checks show what it really uses and not what the command was
    // given.
    const auto storeFolder = [this] {
        KetraVessamo::CVeskString set;
        EXPECT_TRUE(Client().GetTempDir(set));
        return fs::path(set.ToWide());
    };
    GetCommandLogic()->ExecuteAndRelease(new CCmdSetStoreDir(CString(folder.wstring())));
    EXPECT_EQ(storeFolder(), folder);

    // The store's own folder again, as the Settings sheet gives it back, even one opened to others since
    // (as a folder made by hand or at install may be): nothing to send, nothing to say.
    fs::permissions(folder, fs::perms(0755), fs::perm_options::replace);
    EXPECT_NO_THROW(GetCommandLogic()->ExecuteAndRelease(new CCmdSetStoreDir(CString(folder.wstring()))));

    // Another folder open to others is refused, in words that name it.
    const fs::path open = platform::testing::HermeticTest::Root() / "open temp";
    fs::create_directories(open);
    fs::permissions(open, fs::perms(0755), fs::perm_options::replace);
    try {
        // The refusal comes as an exception, so the next line is reached only if the folder was
        // accepted.
        GetCommandLogic()->ExecuteAndRelease(new CCmdSetStoreDir(CString(open.wstring())));
        ADD_FAILURE() << "an open folder was taken";
    } catch (const CLErrorPtr& error) {
        // Find gives -1 when the text does not contain the folder's path.
        EXPECT_NE(error->GetText().Find(CString(open.wstring())), -1) << error->GetText().Str();
    }
    // A refused folder leaves the earlier one in use.
    EXPECT_EQ(storeFolder(), folder);
}

} // namespace
