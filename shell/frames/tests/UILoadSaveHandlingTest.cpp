/*
 * Tests which profile a main window starts with, what is shown when one is missing or damaged, and
 * when profiles are written. CUILoadSaveHandling works on a LayoutHost, which gives it the start
 * choice and the rectangles and stores the layout in a settings block. Each profile carries a user
 * name, so the name found in the host after loading tells which file was read. Message texts are
 * turned back into their error codes, so that the cases can list plain numbers. All files lie in a
 * "profiles" folder under the test's own root.
 */
#include "shell/frames/UILoadSaveHandling.h"

#include "foundation/LMessageManager.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/FileText.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "shell/frames/tests/ProfileFolder.h"
#include "workspace/core/SurfaceData.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// A main window whose layout is its settings block, named by its user name.
class LayoutHost : public CProfileHost {
public:
    // In the cases below 1 starts with the personal profile, 2 with the company's, 3 with the
    // basic company's and 4 with the path in startProfile; 9 serves as an unknown choice.
    int choice = 1;
    CString startProfile;
    // Empty until SetDockingLayout is called, which keeps "never called" apart from a call with
    // false.
    std::optional<bool> docking;
    CSurfaceData surface;
    // Starts as zeros. The two rectangles below begin with 1 and 5, so its left edge tells whether
    // the layout was handled with the window rectangle, with the client rectangle or not at all.
    RECT lastRectangle{};

    int GetStartProfileChoice() const override { return choice; }
    CString GetStartProfile() const override { return startProfile; }
    RECT GetWindowRectangle() const override { return {1, 2, 3, 4}; }
    RECT GetClientRectangle() const override { return {5, 6, 7, 8}; }
    // Serves loading and saving alike, as the archive carries the direction; a load therefore
    // overwrites the surface.
    void SerializeLayout(CArchive& archive, const RECT& rectangle) override {
        lastRectangle = rectangle;
        surface.Serialize(archive);
    }
    void SetDockingLayout(bool loaded) override { docking = loaded; }
};

class UILoadSaveHandlingTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        m_paths = ProfilePathsUnder(Root());
    }
    void TearDown() override {
        CLMessageManager::DestroyInstance();
        HermeticTest::TearDown();
    }

    // A profile whose layout names it.
    void WriteProfile(const CString& path, const wchar_t* name) {
        // Writes through the real handler but with a host of its own, so the host under test keeps
        // its name and its rectangle.
        LayoutHost writer;
        writer.surface.SetUserName(name);
        CUILoadSaveHandling(writer, m_paths).SaveProfile(path);
    }
    static void WriteDamaged(const CString& path) {
        // The length is given because the text holds a zero byte; without it the string would end
        // there and the file would be one byte long.
        std::ofstream(path.ToUtf8(), std::ios::binary) << std::string("\x0b\x00", 2);
    }
    static std::vector<int> MessageCodes(const platform::testing::MessageBoxRecorder& boxes) {
        std::vector<int> codes;
        for (const auto& box : boxes.Shown()) {
            EXPECT_EQ(box.caption, L"Profile loading error");
            codes.push_back(Code(box.text));
        }
        return codes;
    }
    // Finds the code by showing each message from 1 to 9 and comparing the texts; 0 means that
    // none matched, which no case expects. Each probe is a new recorder, so its first box is the
    // one just shown and the list the caller is walking does not grow.
    static int Code(const std::wstring& text) {
        for (int code = 1; code <= 9; ++code) {
            platform::testing::MessageBoxRecorder probe;
            CUILoadSaveHandling::ShowProfileError(code);
            if (probe.Shown().at(0).text == text)
                return code;
        }
        return 0;
    }

    SProfilePaths m_paths;
    platform::testing::MessageBoxRecorder m_boxes;
};

TEST_F(UILoadSaveHandlingTest, PersonalProfileLoadsWithTheClientRectangle) {
    WriteProfile(m_paths.personal, L"personal");
    LayoutHost host;
    CUILoadSaveHandling handler(host, m_paths);
    EXPECT_TRUE(handler.LoadStartProfile());
    EXPECT_EQ(host.surface.GetUserName(), L"personal");
    EXPECT_EQ(host.lastRectangle.left, 5);
    EXPECT_EQ(host.docking, true);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(UILoadSaveHandlingTest, FallbacksShowTheirMessages) {
    // The profiles on disk, by letter: p personal, P damaged personal, l last exit, c company, b basic
    // company, B damaged basic company, f the company fallback, S a damaged given start profile.
    struct Case {
        // The messages are listed in the order shown. The name "User Name" stands for a host whose
        // settings block was never loaded, and an empty docking value for no SetDockingLayout
        // call.
        const char* what;
        int choice;
        std::string files;
        bool loads;
        const wchar_t* loaded;
        std::vector<int> messages;
        std::optional<bool> docking;
    };
    // A missing and a damaged profile take different ways. Without a personal profile message 1 is
    // shown and the company fallback loads; with a damaged one message 3 is shown and only the
    // last exit profile is tried, so "Pf" ends with 3, 2 and nothing loaded although the fallback
    // is there.
    const Case cases[] = {
        {"missing personal", 1, "f", true, L"fallback", {1}, true},
        {"damaged personal", 1, "Plf", true, L"last exit", {3}, true},
        {"damaged personal, no last exit", 1, "Pf", false, L"User Name", {3, 2}, std::nullopt},
        {"missing company", 2, "plf", false, L"User Name", {7}, false},
        {"damaged basic company", 3, "plcBf", false, L"User Name", {6}, std::nullopt},
        {"damaged special", 4, "plcbfS", false, L"User Name", {4}, std::nullopt},
        {"missing basic, missing fallback", 3, "plc", false, L"User Name", {8, 7}, false},
        {"unknown choice", 9, "plcbf", true, L"fallback", {8}, true},
    };
    const CString special = CString::FromUtf8((Root() / "profiles" / "Special.PRO").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, because loading can write as well: the case "Plf" leaves a
        // repaired personal profile behind.
        for (const auto& entry : fs::directory_iterator(Root() / "profiles"))
            fs::remove(entry.path());
        for (char file : c.files) {
            switch (file) {
            case 'p':
                WriteProfile(m_paths.personal, L"personal");
                break;
            case 'P':
                WriteDamaged(m_paths.personal);
                break;
            case 'l':
                WriteProfile(m_paths.lastExit, L"last exit");
                break;
            case 'c':
                WriteProfile(m_paths.company, L"company");
                break;
            case 'b':
                WriteProfile(m_paths.basicCompany, L"basic");
                break;
            case 'B':
                WriteDamaged(m_paths.basicCompany);
                break;
            case 'f':
                WriteProfile(m_paths.companyFallback, L"fallback");
                break;
            case 'S':
                WriteDamaged(special);
                break;
            }
        }
        // Made after the files are written and separately for each case, so it holds the messages
        // of this one load.
        platform::testing::MessageBoxRecorder boxes;

        LayoutHost host;
        host.choice = c.choice;
        host.startProfile = special;
        CUILoadSaveHandling handler(host, m_paths);
        EXPECT_EQ(handler.LoadStartProfile(), c.loads);
        // A message alone is no profile error: the first case shows message 1, loads the fallback
        // and reports none.
        EXPECT_EQ(handler.HasProfileError(), !c.loads);
        EXPECT_EQ(host.surface.GetUserName(), c.loaded);
        EXPECT_EQ(MessageCodes(boxes), c.messages);
        EXPECT_EQ(host.docking, c.docking);
    }
}

TEST_F(UILoadSaveHandlingTest, DamagedPersonalProfileIsReplacedByTheLastExitProfile) {
    WriteDamaged(m_paths.personal);
    WriteProfile(m_paths.lastExit, L"last exit");
    LayoutHost host;
    ASSERT_TRUE(CUILoadSaveHandling(host, m_paths).LoadStartProfile());
    // The whole files are compared, so the last exit profile must have been copied over the
    // damaged one, not merely loaded in its place.
    EXPECT_EQ(platform::testing::ReadFileText(m_paths.personal.ToUtf8()),
              platform::testing::ReadFileText(m_paths.lastExit.ToUtf8()));
}

// What the user leaves is his profile for the next start; nothing is written over a profile that did not
// load, whose failure the next start must tell again.
TEST_F(UILoadSaveHandlingTest, ExitAndChangedSettingsKeepTheWorkspaceOnceAStartProfileLoaded) {
    LayoutHost host;
    CUILoadSaveHandling handler(host, m_paths);
    // No start profile has loaded yet, so neither the changed settings nor the exit may create a
    // file.
    handler.NotifySettingsChanged(true);
    handler.SaveExitProfiles();
    EXPECT_FALSE(fs::exists(m_paths.personal.ToUtf8()));
    EXPECT_FALSE(fs::exists(m_paths.lastExit.ToUtf8()));

    WriteProfile(m_paths.companyFallback, L"company");
    ASSERT_TRUE(handler.LoadStartProfile());
    host.surface.SetUserName(L"changed");
    // With false the change is not written; the same call with true writes the personal profile at
    // once.
    handler.NotifySettingsChanged(false);
    EXPECT_FALSE(fs::exists(m_paths.personal.ToUtf8()));
    handler.NotifySettingsChanged(true);
    ASSERT_TRUE(fs::exists(m_paths.personal.ToUtf8()));
    // The personal profile now holds "changed". Finding "left" in both files shows that the exit
    // writes the last exit profile and renews the personal one.
    host.surface.SetUserName(L"left");
    handler.SaveExitProfiles();
    for (const CString& path : {m_paths.personal, m_paths.lastExit}) {
        LayoutHost next;
        EXPECT_TRUE(CUILoadSaveHandling(next, m_paths).LoadProfile(path));
        EXPECT_EQ(next.surface.GetUserName(), L"left");
    }
    // The one message comes from the missing personal profile at LoadStartProfile; the two calls
    // before it and all the saves stayed silent.
    EXPECT_EQ(MessageCodes(m_boxes), std::vector<int>{1});
}

TEST_F(UILoadSaveHandlingTest, SaveWritesTheWindowRectangleAndNothingForAnEmptyPath) {
    LayoutHost host;
    CUILoadSaveHandling handler(host, m_paths);
    handler.SaveProfile(L"");
    EXPECT_TRUE(fs::is_empty(Root() / "profiles"));
    // Still zero: with an empty path the save ends before the host is asked to write its layout.
    EXPECT_EQ(host.lastRectangle.left, 0);

    handler.SaveProfile(m_paths.personal);
    EXPECT_EQ(host.lastRectangle.left, 1);
    EXPECT_TRUE(handler.LoadProfile(m_paths.personal));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(UILoadSaveHandlingTest, FailedSaveShowsTheMessageAndKeepsTheOldFile) {
    WriteProfile(m_paths.personal, L"old");
    const auto old = platform::testing::ReadFileText(m_paths.personal.ToUtf8());
    LayoutHost host;
    host.surface.SetUserName(CString(L'x', 4000));
    CUILoadSaveHandling handler(host, m_paths);
    {
        // The limit leaves room for the old content plus 16 bytes, but the 4000 characters of the
        // new name do not fit, so the write fails. The block ends the limit before the next save,
        // which must fail for its own reason.
        platform::testing::FileSizeLimit full(old.size() + 16);
        handler.SaveProfile(m_paths.personal);
    }
    EXPECT_EQ(platform::testing::ReadFileText(m_paths.personal.ToUtf8()), old);

    // A folder that cannot be written: its place is taken by a file.
    std::ofstream(Root() / "blocked") << "file";
    handler.SaveProfile(CString::FromUtf8((Root() / "blocked" / "P.PRO").string()));

    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    for (const auto& box : m_boxes.Shown())
        EXPECT_EQ(box.text, L"Can't save profile");
}

} // namespace
