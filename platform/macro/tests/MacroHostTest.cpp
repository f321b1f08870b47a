/*
 * Runs macros from project text against a reference-counted test object and checks what they leave
 * behind on it. The text becomes a MacroProject, MacroHost::Run picks one macro by name and
 * applies its statements to the gadget, and the outcome comes back as a result code with a
 * message. The recorder goes the other way: it turns lines into project text, which is then saved,
 * loaded and run. The last test needs no host, since removing a block is work on the text alone.
 */
#include "platform/macro/MacroHost.h"

#include "platform/Utf.h"
#include "platform/com/Bstr.h"
#include "platform/com/tests/Gadget.h"
#include "platform/testing/HermeticTest.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using platform::macro::MacroError;
using platform::macro::MacroHost;
using platform::macro::MacroProject;

class MacroHostTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        platform::com::RegisterTypeLibrary(GadgetLibrary());
        ASSERT_EQ(platform::com::CreateTypeLib(GadgetLibrary(), &m_library), S_OK);
        m_gadget = CComObject<Gadget>::Create();
        // The cast selects the interface that serves as the root: its members are the ones a macro
        // names without a prefix, as in "Level = 7".
        m_host = std::make_unique<MacroHost>(static_cast<IGadgetEx*>(m_gadget), m_library);
    }
    // The host goes before the gadget, so that nothing should still hold the gadget after the last
    // Release here. The count of living gadgets then exposes a reference leaked by the host or by
    // a test, children included.
    void TearDown() override {
        m_host.reset();
        m_library->Release();
        m_gadget->Release();
        EXPECT_EQ(Gadget::Alive(), 0);
        platform::com::UnregisterTypeLibrary(LIBID_GadgetLib, 1, 0);
        HermeticTest::TearDown();
    }

    // The result is valid only while m_gadget keeps this child, and the cast relies on the child
    // being a Gadget itself.
    Gadget& Child() {
        IGadget* child = nullptr;
        m_gadget->get_Child(&child);
        child->Release(); // the parent keeps its own reference
        return *static_cast<Gadget*>(child);
    }

    ITypeLib* m_library = nullptr;
    CComObject<Gadget>* m_gadget = nullptr;
    std::unique_ptr<MacroHost> m_host;
};

TEST_F(MacroHostTest, AMacroCallsAndPutsMembersOfTheRootByName) {
    const MacroProject project(L"' the project\r\n"
                               L"Sub Setup()\r\n"
                               L"\t' Macro recorded\r\n"
                               L"\tLevel = 7\r\n"
                               L"\tName = \"a\"\"b\"\r\n"
                               L"\tEnabled = True\r\n"
                               L"\tChild.Level = -3\r\n"
                               L"\tChild.Move -0.5, 2, 9\r\n"
                               L"\tSetMode eFast\r\n"
                               L"\r\n"
                               L"End Sub\r\n"
                               L"Sub Other()\r\nEnd Sub\r\n");
    EXPECT_EQ(project.MacroNames(), (std::vector<std::wstring>{L"Setup", L"Other"}));
    // The lower-case name must find "Setup", as macro names ignore case.
    const auto result = m_host->Run(project, L"setup");
    EXPECT_EQ(result.hr, S_OK) << platform::WideToUtf8(result.message);
    EXPECT_EQ(m_gadget->level, 7);
    BSTR name = nullptr;
    m_gadget->get_Name(&name);
    EXPECT_EQ(platform::BstrToWide(name), L"a\"b");
    SysFreeString(name);
    EXPECT_EQ(m_gadget->enabled, VARIANT_TRUE);
    EXPECT_EQ(m_gadget->mode, eFast);
    EXPECT_EQ(Child().level, -3);
    // Move takes three arguments, -0.5, 2 and 9; the last one arriving as the speed shows that
    // their order is kept.
    EXPECT_EQ(Child().lastSpeed, 9);
    EXPECT_FALSE(m_host->IsRunning());
}

TEST_F(MacroHostTest, ErrorsNameTheMacroAndTheLineAndStopIt) {
    const MacroProject project(L"Sub Bad()\r\n"
                               L"\tLevel = 1\r\n"
                               L"\tFail \"broken\"\r\n"
                               L"\tLevel = 2\r\n"
                               L"End Sub\r\n"
                               L"Sub Unknown()\r\n\tNoSuch.Thing\r\nEnd Sub\r\n"
                               L"Sub NoObject()\r\n\tLevel.Thing\r\nEnd Sub\r\n"
                               L"Sub BadName()\r\n\tSetMode eMedium\r\nEnd Sub\r\n"
                               L"Sub BadLine()\r\n\tLevel = 1 2\r\nEnd Sub\r\n");
    const struct {
        const wchar_t* macro;
        const wchar_t* start;
    } cases[] = {
        {L"Bad", L"Macro \"Bad\", line 3: Fail failed: broken"},
        {L"Unknown", L"Macro \"Unknown\", line 7: unknown member \"NoSuch\""},
        {L"NoObject", L"Macro \"NoObject\", line 10: Level gives no object"},
        {L"BadName", L"Macro \"BadName\", line 13: unknown name \"eMedium\""},
        {L"BadLine", L"Macro \"BadLine\", line 16: "},
    };
    for (const auto& c : cases) {
        const auto result = m_host->Run(project, c.macro);
        EXPECT_TRUE(FAILED(result.hr)) << c.macro;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; for BadLine the parser's own reason after the colon is left open.
        EXPECT_EQ(result.message.rfind(c.start, 0), 0u) << platform::WideToUtf8(result.message);
    }
    // The statement before the failing one keeps its effect and the one after it does not run: a
    // failed macro stops but is not rolled back.
    EXPECT_EQ(m_gadget->level, 1);
    EXPECT_TRUE(FAILED(m_host->Run(project, L"Missing").hr));
}

TEST_F(MacroHostTest, ARecordedMacroIsAppendedAndRunsAgainAfterSavingAndLoading) {
    MacroProject project;
    std::wstring reason;
    auto recorder = m_host->CreateRecorder(project, L"Macro1", &reason);
    ASSERT_TRUE(recorder);
    recorder->RecordLine(L"' Macro recorded");
    recorder->RecordLine(L"\tLevel = 4");
    // The line feed inside the recorded text is dropped, so one RecordLine call cannot add a
    // second statement to the macro.
    recorder->RecordLine(L"\tName = \"x\"\n\tLevel = 99");
    recorder->Stop();
    EXPECT_EQ(project.Text(),
              L"Sub Macro1()\r\n' Macro recorded\r\n\tLevel = 4\r\n\tName = \"x\"\tLevel = 99\r\n"
              L"End Sub\r\n");
    // The first name is taken, as it differs from Macro1 only in case; the second contains a
    // space.
    EXPECT_FALSE(m_host->CreateRecorder(project, L"macro1", &reason));
    EXPECT_FALSE(m_host->CreateRecorder(project, L"Two Words", &reason));

    const auto file = Root() / "User.MAC";
    project.Save(file);
    const MacroProject loaded = MacroProject::Load(file);
    EXPECT_EQ(loaded.Text(), project.Text());
    const auto result = m_host->Run(loaded, L"Macro1");
    // The assignment ahead of the joined line took effect, and the 99 never reached the gadget.
    EXPECT_EQ(m_gadget->level, 4);
    EXPECT_TRUE(FAILED(result.hr)); // the joined line is one malformed statement, not two
}

TEST_F(MacroHostTest, ProjectsTheLanguageDoesNotAllowAreRefused) {
    // In order: a block left open, an end without a start, a block inside a block, a statement
    // outside any block, two names that differ only in case, and a name starting with a digit.
    for (const wchar_t* text :
         {L"Sub A()\r\n", L"End Sub\r\n", L"Sub A()\r\nSub B()\r\nEnd Sub\r\nEnd Sub\r\n", L"Level = 1\r\n",
          L"Sub A()\r\nEnd Sub\r\nSub a()\r\nEnd Sub\r\n", L"Sub 1A()\r\nEnd Sub\r\n"})
        EXPECT_THROW(MacroProject{text}, MacroError) << platform::WideToUtf8(text);
    // The length limit holds for comment lines too.
    EXPECT_THROW(MacroProject(L"Sub A()\r\n\t' " + std::wstring(5000, L'x') + L"\r\nEnd Sub\r\n"),
                 MacroError);

    const auto large = Root() / "large.MAC";
    // One byte more than the limit. The temporary stream closes at the end of this statement, so
    // the file is complete before Load opens it.
    std::ofstream(large) << std::string(platform::macro::kMaxProjectBytes + 1, '\'');
    EXPECT_THROW(MacroProject::Load(large), MacroError);
    EXPECT_THROW(MacroProject::Load(Root() / "missing.MAC"), MacroError);
}

TEST(MacroProjectTest, RemoveTakesOutOnlyTheNamedBlockAndKeepsTheRestOfTheText) {
    // The second block is indented and in lower case, to show that its Sub and End Sub lines are
    // recognised all the same.
    MacroProject project(L"' header\r\nSub First()\r\n  Level = 1\r\nEnd Sub\r\n"
                         L"  sub second()\r\n  Level = 2\r\n  end sub\r\nSub Third()\r\nEnd Sub");
    EXPECT_FALSE(project.Remove(L"Fourth"));
    EXPECT_TRUE(project.Remove(L"SECOND")) << "names compare without regard to case";
    EXPECT_EQ(project.Text(), L"' header\r\nSub First()\r\n  Level = 1\r\nEnd Sub\r\nSub Third()\r\nEnd Sub");
    EXPECT_EQ(project.MacroNames(), (std::vector<std::wstring>{L"First", L"Third"}));
    // The last block, without a line end of its own.
    EXPECT_TRUE(project.Remove(L"Third"));
    EXPECT_EQ(project.Text(), L"' header\r\nSub First()\r\n  Level = 1\r\nEnd Sub\r\n");
    ASSERT_NE(project.Find(L"First"), nullptr);
    EXPECT_EQ(project.Find(L"First")->lines.front().number, 3u);
}

} // namespace
