/*
 * Tests a single project document first, then the set of three that CMacroProjects opens. The
 * document tests work on files below the test's own root and check the recorder's states, removal
 * with rollback, and the handling of edits made outside the program. The later tests add a user
 * environment, a registered type library and a Gadget as root object, so that a recorded line can
 * be run and its effect read back.
 */
#include "shell/core/VBAProjectDoc.h"
#include "shell/core/MacroProjects.h"

#include "automation/core/UserEnvironment.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/tests/TestCommands.h"
#include "platform/Folders.h"
#include "platform/com/tests/Gadget.h"
#include "platform/testing/FileText.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class VBAProjectDocTest : public platform::testing::HermeticTest {
protected:
    // Declared before the document, which keeps a reference to it. No root object is needed,
    // because these tests record macros without running them.
    platform::macro::MacroHost m_host{nullptr, nullptr};
    CVBAProjectDoc m_doc{m_host};
};

TEST_F(VBAProjectDocTest, TheRecorderMovesThroughItsStatesAndAnswersItsCodes) {
    EXPECT_EQ(m_doc.StopRecording(), kRecorderNotRecording);
    EXPECT_FALSE(m_doc.RecordLine(L"\tIdle"));
    m_doc.PauseRecording(); // idle stays idle
    EXPECT_FALSE(m_doc.IsRecordingPaused());

    ASSERT_EQ(m_doc.StartRecording(L"Macro1", L"Macro recorded by tester"), S_OK);
    EXPECT_TRUE(m_doc.IsRecording());
    // A refused start leaves the running recording alone: the lines that follow still go into
    // Macro1.
    EXPECT_EQ(m_doc.StartRecording(L"Macro2", L"again"), kRecorderNotIdle);
    EXPECT_TRUE(m_doc.RecordLine(L"\tFirst"));
    m_doc.PauseRecording();
    EXPECT_TRUE(m_doc.IsRecordingPaused());
    EXPECT_FALSE(m_doc.RecordLine(L"\tWhilePaused"));
    EXPECT_EQ(m_doc.StartRecording(L"Macro2", L"again"), kRecorderNotIdle);
    m_doc.ResumeRecording();
    EXPECT_TRUE(m_doc.RecordLine(L"\tSecond"));
    EXPECT_EQ(m_doc.StopRecording(), S_OK);
    EXPECT_FALSE(m_doc.IsRecording());
    // The line sent while paused is absent, and the first line stands as a comment below the Sub
    // line.
    EXPECT_EQ(m_doc.GetProject().Text(),
              L"Sub Macro1()\r\n' Macro recorded by tester\r\n\tFirst\r\n\tSecond\r\n"
              L"End Sub\r\n");
    std::wstring reason;
    // Stopping put Macro1 into the project, so the name is now taken; the space in "Two words"
    // below makes that name invalid instead.
    EXPECT_EQ(m_doc.StartRecording(L"Macro1", L"taken", &reason), kMacroNameTaken);
    EXPECT_EQ(reason, L"a macro \"Macro1\" exists already");
    EXPECT_EQ(m_doc.StartRecording(L"Two words", L"no name"), kMacroNameInvalid);
    EXPECT_EQ(m_doc.StopRecording(), kRecorderNotRecording);
}

TEST_F(VBAProjectDocTest, ARemovedMacroIsSavedAwayAndKeptWhenTheFileCannotBeWritten) {
    const std::filesystem::path folder = Root() / "Macros";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "Operator.MAC";
    // Binary mode keeps the line ends exactly as written, since the file's text is compared byte
    // for byte further down.
    std::ofstream(file, std::ios::binary) << "Sub One()\r\nEnd Sub\r\nSub Two()\r\nEnd Sub\r\n";
    ASSERT_TRUE(m_doc.OpenOrCreate(file, false, nullptr));
    EXPECT_EQ(m_doc.GetModuleName(), L"Operator");
    // An unknown name ends the call before anything is saved.
    EXPECT_FALSE(m_doc.RemoveMacro(L"Three"));
    ASSERT_TRUE(m_doc.RemoveMacro(L"One"));
    EXPECT_EQ(platform::testing::ReadFileText(file), "Sub Two()\r\nEnd Sub\r\n");
    // The folder gives way to a file: nothing can be saved, and the macro stays.
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    std::wstring reason;
    EXPECT_FALSE(m_doc.RemoveMacro(L"Two", &reason));
    EXPECT_FALSE(reason.empty());
    // The macro was already out of the project when the save failed; finding it shows that the
    // copy was put back.
    EXPECT_NE(m_doc.GetProject().Find(L"Two"), nullptr);
}

TEST_F(VBAProjectDocTest, AProjectIsOpenedFromItsFileOrMadeAndSaved) {
    const auto file = Root() / "macros" / "User.MAC";
    std::wstring reason;
    ASSERT_TRUE(m_doc.OpenOrCreate(file, true, &reason));
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_EQ(m_doc.StartRecording(L"Kept", L"first"), S_OK);
    EXPECT_EQ(m_doc.StopRecording(), S_OK);
    ASSERT_TRUE(m_doc.Save(&reason));

    CVBAProjectDoc again(m_host);
    ASSERT_TRUE(again.OpenOrCreate(file, true, &reason));
    EXPECT_EQ(again.GetProject().MacroNames(), std::vector<std::wstring>{L"Kept"});

    // A Sub without its End Sub makes loading fail, and the reason names what is missing.
    platform::testing::WriteFileText(Root() / "broken.MAC", "Sub Open()\r\n");
    EXPECT_FALSE(again.OpenOrCreate(Root() / "broken.MAC", true, &reason));
    EXPECT_NE(reason.find(L"End Sub"), std::wstring::npos);
    // Nothing can exist below a regular file, so this takes the path for a new project and fails
    // when saving it.
    EXPECT_FALSE(again.OpenOrCreate(Root() / "broken.MAC" / "a.MAC", true, &reason)); // a file as folder
}

TEST_F(VBAProjectDocTest, AnEditOfTheFileOutsideTheProgramIsKeptAndReadAgain) {
    const auto file = Root() / "macros" / "User.MAC";
    std::wstring reason;
    ASSERT_TRUE(m_doc.OpenOrCreate(file, true, &reason));
    ASSERT_EQ(m_doc.StartRecording(L"Recorded", L"first"), S_OK);
    ASSERT_EQ(m_doc.StopRecording(), S_OK);
    ASSERT_TRUE(m_doc.Save(&reason));

    // The operator adds a macro in an editor; an unchanged project does not write over it.
    const std::string edited = platform::testing::ReadFileText(file) + "Sub Edited()\r\nEnd Sub\r\n";
    platform::testing::WriteFileText(file, edited);
    // The project's text still equals what the last save wrote, so Save answers true without
    // touching the edited file.
    ASSERT_TRUE(m_doc.Save(&reason));
    EXPECT_EQ(platform::testing::ReadFileText(file), edited);

    // Read again, the project holds both, and what is recorded next is written after the edit.
    ASSERT_TRUE(m_doc.ReadAgainIfEdited(&reason));
    // The file now differs from the remembered text, so its two macros replace the project's one.
    EXPECT_EQ(m_doc.GetProject().MacroNames(), (std::vector<std::wstring>{L"Recorded", L"Edited"}));
    ASSERT_EQ(m_doc.StartRecording(L"Later", L"first"), S_OK);
    ASSERT_EQ(m_doc.StopRecording(), S_OK);
    ASSERT_TRUE(m_doc.Save(&reason));
    CVBAProjectDoc again(m_host);
    ASSERT_TRUE(again.OpenOrCreate(file, true, &reason));
    // A new macro is appended, so Later follows the operator's Edited in the file.
    EXPECT_EQ(again.GetProject().MacroNames(), (std::vector<std::wstring>{L"Recorded", L"Edited", L"Later"}));

    // An edit the language does not allow is told, and the project stays as it was.
    platform::testing::WriteFileText(file, "Sub Open()\r\n");
    EXPECT_FALSE(m_doc.ReadAgainIfEdited(&reason));
    EXPECT_NE(reason.find(L"End Sub"), std::wstring::npos);
    // Loading failed before the project was replaced, so its three macros remain.
    EXPECT_EQ(m_doc.GetProject().MacroNames().size(), 3U);
}

class MacroProjectsTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // The user project's path is built from the user environment, so this has to be ready
        // before InitMacroHost runs.
        CUserEnvironment::GetInstance().Initialize(true);
        platform::com::RegisterTypeLibrary(GadgetLibrary());
        m_gadget = CComObject<Gadget>::Create();
    }
    void TearDown() override {
        // The projects go first, because their host holds on to the gadget as its root object and
        // the user environment must still exist.
        m_projects.reset();
        m_gadget->Release();
        platform::com::UnregisterTypeLibrary(LIBID_GadgetLib, 1, 0);
        CUserEnvironment::ReleaseInstance();
        HermeticTest::TearDown();
    }

    platform::testing::MessageBoxRecorder m_boxes;
    CComObject<Gadget>* m_gadget = nullptr;
    std::unique_ptr<CMacroProjects> m_projects = std::make_unique<CMacroProjects>();
};

TEST_F(MacroProjectsTest, TheHostOpensTheThreeProjectsAndTakesTheCommandLogicsLines) {
    m_projects->InitMacroHost(static_cast<IGadgetEx*>(m_gadget), nullptr);
    ASSERT_TRUE(m_projects->IsMacroHostReady());
    const auto user =
        std::filesystem::path(CUserEnvironment::GetInstance().GetMacrosFolder().ToUtf8()) / "User.MAC";
    EXPECT_EQ(m_projects->GetUserProject()->GetPath(), user);
    EXPECT_TRUE(std::filesystem::exists(user));
    // Both files start as copies of the shipped defaults, so their text must match the shared
    // folder's.
    for (const char* name : {"Varnok Macros.MAC", "Macro Library.MAC"})
        EXPECT_EQ(platform::testing::ReadFileText(platform::DataDir() / "Macros" / name),
                  platform::testing::ReadFileText(platform::ShareDir() / "Macros" / name));
    EXPECT_EQ(m_projects->GetCompanyProject()->GetPath(),
              platform::DataDir() / "Macros" / "Varnok Macros.MAC");

    CVBAProjectDoc& project = *m_projects->GetUserProject();
    // The document refuses lines while idle, so it has to record before the command logic passes
    // any on.
    ASSERT_EQ(project.StartRecording(L"Macro1", L"Macro recorded"), S_OK);
    CCommandLogic* logic = CCommandLogic::GetInstance();
    logic->StartRecording();
    // The command's line "Level = 5" goes through the installed recorder into Macro1. Running that
    // macro later sets the gadget's level, 0 or otherwise before, to 5.
    logic->ExecuteAndRelease(
        new commands_testing::TestCommand(L"x", commands_testing::Failure::None, L"Level = 5"));
    logic->StopRecording();
    EXPECT_EQ(project.StopRecording(), S_OK);
    EXPECT_EQ(project.RunMacro(L"Macro1").hr, S_OK);
    EXPECT_EQ(m_gadget->level, 5);
    CCommandLogic::DestroyInstance();
    // An empty list shows that neither opening the projects nor recording reported a failure.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(MacroProjectsTest, WithoutARootObjectTheHostIsNotReady) {
    m_projects->InitMacroHost(nullptr, nullptr);
    EXPECT_FALSE(m_projects->IsMacroHostReady());
    // The missing root is refused before a host or any project is made.
    EXPECT_EQ(m_projects->GetUserProject(), nullptr);
    // The failure is shown once, by the handler in InitMacroHost.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text, L"Can't initialize VBA host!");
}

} // namespace
