/*
 * Checks how the user's folder tree is chosen, named and created. The home comes from HOME if that
 * is usable, otherwise from the password database, and failing both from a data folder. The
 * fixture replaces the password database with a path the test can change, so the tests work below
 * the test root. Initialize sets the path fields and makes the folders; a folder that cannot be
 * made does not stop it, and the fields are set all the same.
 */
#include "automation/core/UserEnvironment.h"

#include "automation/core/AppEnvironment.h"
#include "platform/testing/HermeticTest.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The order matches the folder getters in Fields, so the expected list can be built by walking
// through these names.
const std::vector<std::string> kSubFolders = {
    "Profile",
    "Macros",
    "Instrument Parameter Settings",
    "FRET Configuration",
    "FRET_SENS_EM Configuration",
    "FRAP Configuration",
    "FLIP Configuration",
    "Templates",
    "Panelbox Templates",
};

class UserEnvironmentTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        // The base set-up runs first because Root() is used on the next line.
        HermeticTest::SetUp();
        m_passwordHome = Root() / "passwd-home";
    }
    void TearDown() override {
        // Both instances outlive a single test unless released, and the next test would then see
        // paths below this test's root.
        CUserEnvironment::ReleaseInstance();
        CAppEnvironment::ReleaseInstance();
        HermeticTest::TearDown();
    }

    // The password database as the test sets it up.
    CUserEnvironment Environment() {
        // The callback reads the member when it is called, so a test can change the path up to
        // that moment. It refers to the fixture, which has to outlive the environment.
        return CUserEnvironment([this] { return m_passwordHome; });
    }

    static CString Text(const fs::path& path) { return CString::FromUtf8(path.string()); }

    static std::vector<CString> Fields(const CUserEnvironment& environment) {
        return {environment.GetUserFolder(),
                environment.GetProfileFolder(),
                environment.GetMacrosFolder(),
                environment.GetUserMacroName(),
                environment.GetIPSFolder(),
                environment.GetFRETConfigurationFolder(),
                environment.GetFRETSensEmConfigurationFolder(),
                environment.GetFRAPConfigurationFolder(),
                environment.GetFLIPConfigurationFolder(),
                environment.GetTemplatesFolder(),
                environment.GetPanelboxTemplatesFolder()};
    }

    // Collects the paths of all entries below the folder. Comparing two such sets shows whether a
    // run created or removed anything.
    static std::set<fs::path> Tree(const fs::path& folder) {
        std::set<fs::path> entries;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            entries.insert(entry.path());
        return entries;
    }

    // Gives the permission bits without the file type, and 0 if the path does not exist, so a
    // missing folder fails a comparison with 0700.
    static unsigned Mode(const fs::path& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0;
    }

    fs::path m_passwordHome;
};

TEST_F(UserEnvironmentTest, TheTreeGoesBelowTheHomeFolder) {
    const fs::path home = Root() / "home";
    CUserEnvironment environment = Environment();
    ASSERT_TRUE(environment.HomeDiffersFromCRoot());
    environment.Initialize(environment.HomeDiffersFromCRoot());

    const CString user = Text(home / "Quorvel") + L"/";
    std::vector<CString> expected = {user};
    for (const auto& name : kSubFolders)
        expected.push_back(user + CString::FromUtf8(name));
    // The macro name is a plain name and no folder, so it is missing from the list above. Position
    // 3 puts it after the user, profile and macros folders, where Fields returns it.
    expected.insert(expected.begin() + 3, L"User");
    EXPECT_EQ(Fields(environment), expected);
    EXPECT_EQ(environment.GetProfileFolder(), user + L"Profile"); // no separator at the end

    EXPECT_EQ(Mode(home / "Quorvel"), 0700u);
    for (const auto& name : kSubFolders) {
        EXPECT_TRUE(fs::is_directory(home / "Quorvel" / name)) << name;
        EXPECT_EQ(Mode(home / "Quorvel" / name), 0700u) << name;
    }
    EXPECT_EQ(environment.GetLiteProfilePath(), CAppEnvironment::GetInstance().GetLiteProfilePath());
}

TEST_F(UserEnvironmentTest, WithoutAUsableHomeThePasswordDatabaseAnswers) {
    // The null pointer stands for an unset variable, which differs from the empty one. The root
    // folder and a relative path are just as unusable.
    const std::vector<const char*> homes = {nullptr, "/", "", "relative/home"};
    for (const char* home : homes) {
        SCOPED_TRACE(home ? home : "(unset)");
        if (home)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
        CUserEnvironment environment = Environment();
        EXPECT_FALSE(environment.HomeDiffersFromCRoot());
        // Although asked to keep the home, the environment takes the password database's, since
        // HOME gives none it can use.
        EXPECT_EQ(environment.GetHomeFolder(true), Text(m_passwordHome));
    }

    // Not keeping the home takes the password database's even when HOME is usable.
    SetFolder("HOME", Root() / "home");
    CUserEnvironment environment = Environment();
    EXPECT_EQ(environment.GetHomeFolder(true), Text(Root() / "home"));
    EXPECT_EQ(environment.GetHomeFolder(false), Text(m_passwordHome));

    // A missing home is made, one level.
    environment.Initialize(false);
    EXPECT_EQ(Mode(m_passwordHome), 0700u);
    EXPECT_EQ(environment.GetUserFolder(), Text(m_passwordHome / "Quorvel") + L"/");
    EXPECT_TRUE(fs::is_directory(m_passwordHome / "Quorvel" / "Panelbox Templates"));
}

TEST_F(UserEnvironmentTest, TheHomeIsNeverEmptyOrRelative) {
    unsetenv("HOME");
    for (const fs::path& passwordHome : {fs::path(), fs::path("relative"), fs::path("/")}) {
        SCOPED_TRACE(passwordHome.string());
        // Now the password database has no usable answer either: empty, relative or the root
        // folder. The tree then goes below the data folder of the test root.
        m_passwordHome = passwordHome;
        CUserEnvironment environment = Environment();
        environment.Initialize(false);
        EXPECT_EQ(environment.GetUserFolder(), Text(Root() / "data" / "Quorvel") + L"/");
        EXPECT_TRUE(fs::is_directory(Root() / "data" / "Quorvel" / "Profile"));
    }
}

TEST_F(UserEnvironmentTest, PresentEntriesAreLeftAloneAndFailuresIgnored) {
    const fs::path user = Root() / "home" / "Quorvel";
    fs::create_directories(user);
    // A plain file takes the place of the macros folder. The temporary stream closes at the end of
    // this statement, so the file is complete before Initialize runs.
    std::ofstream(user / "Macros") << "a file";
    CUserEnvironment environment = Environment();
    environment.Initialize(true);
    EXPECT_EQ(environment.GetMacrosFolder(), Text(user / "Macros"));
    EXPECT_TRUE(fs::is_regular_file(user / "Macros"));

    // A second run gives the same fields and makes nothing.
    const auto fields = Fields(environment);
    const auto tree = Tree(Root() / "home");
    environment.Initialize(true);
    EXPECT_EQ(Fields(environment), fields);
    EXPECT_EQ(Tree(Root() / "home"), tree);

    // Folders are made one level at a time: below a missing parent nothing is made, the fields are set.
    setenv("HOME", (Root() / "missing" / "home").c_str(), 1);
    // The parent of this home is missing as well, so creating a single level fails, and so does
    // each folder below it.
    environment.Initialize(true);
    EXPECT_EQ(environment.GetProfileFolder(), Text(Root() / "missing" / "home" / "Quorvel" / "Profile"));
    EXPECT_FALSE(fs::exists(Root() / "missing"));
}

TEST_F(UserEnvironmentTest, TheInstanceLivesUntilReleased) {
    CUserEnvironment& first = CUserEnvironment::GetInstance();
    first.Initialize(true);
    EXPECT_EQ(&CUserEnvironment::GetInstance(), &first);
    CUserEnvironment::ReleaseInstance();
    CUserEnvironment& fresh = CUserEnvironment::GetInstance();
    // The new instance has not been initialized, so its user folder is empty, while the macro name
    // is already set. The reference taken before the release is not used again.
    EXPECT_EQ(fresh.GetUserFolder(), L"");
    EXPECT_EQ(fresh.GetUserMacroName(), L"User");
}

} // namespace
