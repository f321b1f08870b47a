// The saved configurations listed from a folder tree of the test and removed with their companions.

#include "Applications/bleachwizards/WizardConfigurationCatalog.h"
#include "Applications/bleachwizards/FrapConfigurationAttributes.h"
#include "Applications/bleachwizards/WizardConfigurationFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
namespace A = FrapConfigurationAttributes;
using R = CWizardConfigurationCatalog::ERemoval;

// Gives each test a folder of its own under the system's temporary folder. Files made by Touch are
// enough for List, which is checked on names and paths alone, while Remove needs a real
// configuration, as WriteConfiguration saves it.
class WizardConfigurationCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        root =
            fs::temp_directory_path() /
            ("frap-catalog-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An aborted run can leave its folder behind, and stale files there would turn up in the
        // exact lists the tests expect.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    static void Touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    // The generic form has forward slashes, and the listed paths are compared with it as text.
    static CString Text(const fs::path& path) { return CString::FromUtf8(path.generic_string()); }
    // A FRAP configuration with its three companions beside it; the companion names as given.
    fs::path WriteConfiguration(const fs::path& folder, const char* name, const CString& init = A::kInitFile,
                                const CString& bleach = A::kBleachFile,
                                const CString& rois = A::kBleachRoisFile) {
        fs::create_directories(folder);
        // The files on disk carry the standard names whatever the attributes say, so a test can
        // name another companion and leave a standard file unnamed.
        for (const wchar_t* companion : {A::kInitFile, A::kBleachFile, A::kBleachRoisFile})
            Touch(folder / CString(companion).ToUtf8());
        CWizardConfigurationFile file(A::kRoot);
        file.SetAttribute(A::kInit, init);
        file.SetAttribute(A::kBleach, bleach);
        file.SetAttribute(A::kBleachRois, rois);
        const fs::path path = folder / name;
        EXPECT_TRUE(file.Save(Text(path)));
        return path;
    }
    R Remove(const fs::path& path) {
        return CWizardConfigurationCatalog::Remove(Text(path), A::kRoot,
                                                   {{A::kInit, A::kBleach, A::kBleachRois}});
    }

    fs::path root;
};

TEST_F(WizardConfigurationCatalogTest, ConfigurationsAtAnyDepthAreListedByNameWithoutTheExtension) {
    // Cells is made before Actin but expected after it, so the order of creation does not count.
    Touch(root / "Cells" / "Deep" / "Cells.FRAP");
    Touch(root / "Actin.FRAP");
    // Near misses: no name before the extension, text after it, lower case, and the extension in
    // the middle of the name.
    Touch(root / ".FRAP");
    Touch(root / ".FRAP-old");
    Touch(root / "lower.frap");
    Touch(root / "Notes.FRAP.txt");
    // A folder with a matching name is not a configuration.
    fs::create_directories(root / "Empty.FRAP");
    const auto found = CWizardConfigurationCatalog::List(Text(root), L".FRAP");
    const std::vector<SWizardConfigurationEntry> expected{
        {L"Actin", Text(root / "Actin.FRAP")}, {L"Cells", Text(root / "Cells" / "Deep" / "Cells.FRAP")}};
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(CWizardConfigurationCatalog::List(Text(root / "missing"), L".FRAP").empty());
}

TEST_F(WizardConfigurationCatalogTest, OneNameUnderTwoFoldersGivesTwoPathsAndLinksAreNotFollowed) {
    Touch(root / "maker" / "A" / "X.FRAP");
    Touch(root / "user" / "X.FRAP");
    // Followed, the first link would list X a second time under user, and the second, which points
    // at its own parent, would lead round in a circle.
    fs::create_directory_symlink(root / "maker", root / "user" / "loop");
    fs::create_directory_symlink(root / "user", root / "user" / "self");
    const auto maker = CWizardConfigurationCatalog::List(Text(root / "maker"), L".FRAP");
    const auto user = CWizardConfigurationCatalog::List(Text(root / "user"), L".FRAP");
    ASSERT_EQ(maker.size(), 1u);
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(maker[0].name, user[0].name);
    EXPECT_NE(maker[0].path, user[0].path);
}

TEST_F(WizardConfigurationCatalogTest, AWalkStopsAFewFoldersDown) {
    fs::path deep = root;
    // The loop runs kMaxDepth + 2 times, so TooDeep lies that many folders below the root, past
    // the limit. Near, one folder down the same branch, shows that the branch itself is walked.
    for (int level = 0; level <= CWizardConfigurationCatalog::kMaxDepth + 1; ++level)
        deep /= "d";
    Touch(deep / "TooDeep.FRAP");
    Touch(root / "d" / "Near.FRAP");
    const auto found = CWizardConfigurationCatalog::List(Text(root), L".FRAP");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, CString(L"Near"));
}

TEST_F(WizardConfigurationCatalogTest, RemovalDeletesTheCompanionsTheFileAndTheEmptyFolder) {
    const fs::path path = WriteConfiguration(root / "Cells", "Cells.FRAP");
    EXPECT_EQ(Remove(path), R::eRemoved);
    // Only the configuration's own folder goes; the root stays although it is now empty too.
    EXPECT_FALSE(fs::exists(root / "Cells"));
    EXPECT_TRUE(fs::exists(root));
}

TEST_F(WizardConfigurationCatalogTest, AlreadyDeletedCompanionsAreReportedAndTheFileStillGoes) {
    const fs::path path = WriteConfiguration(root / "Cells", "Cells.FRAP");
    fs::remove(root / "Cells" / CString(A::kBleachFile).ToUtf8());
    EXPECT_EQ(Remove(path), R::eIncomplete);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(root / "Cells"));
}

TEST_F(WizardConfigurationCatalogTest, ACompanionNameOutsideTheFolderDeletesNothingThereAndKeepsOtherFiles) {
    Touch(root / "victim.txt");
    // The init attribute points at the victim one folder up, while the standard init file still
    // lies in Cells, named by nobody.
    const fs::path path = WriteConfiguration(root / "Cells", "Cells.FRAP", L"../victim.txt");
    Touch(root / "Cells" / "Notes.txt");
    EXPECT_EQ(Remove(path), R::eIncomplete);
    EXPECT_TRUE(fs::exists(root / "victim.txt"));
    EXPECT_FALSE(fs::exists(path));
    // The folder keeps what the configuration did not name.
    EXPECT_TRUE(fs::exists(root / "Cells" / "Notes.txt"));
    EXPECT_TRUE(fs::exists(root / "Cells" / CString(A::kInitFile).ToUtf8()));
}

TEST_F(WizardConfigurationCatalogTest, AFileOfAnotherKindOrWithoutItsCompanionNamesIsLeftAlone) {
    // The content is a bare "x", so the matching extension alone must not be enough for a removal.
    Touch(root / "Other" / "Other.FRAP");
    EXPECT_EQ(Remove(root / "Other" / "Other.FRAP"), R::eNotRemoved);
    EXPECT_TRUE(fs::exists(root / "Other" / "Other.FRAP"));

    CWizardConfigurationFile partial(A::kRoot);
    // One of the three companion names is present. The file must survive, so the names are needed
    // before anything is deleted.
    partial.SetAttribute(A::kInit, CString(A::kInitFile));
    const fs::path path = root / "Partial" / "Partial.FRAP";
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(partial.Save(Text(path)));
    EXPECT_EQ(Remove(path), R::eNotRemoved);
    EXPECT_TRUE(fs::exists(path));
    // An empty path is refused as well.
    EXPECT_EQ(CWizardConfigurationCatalog::Remove(CString(), A::kRoot, {{A::kInit}}), R::eNotRemoved);
}

} // namespace
