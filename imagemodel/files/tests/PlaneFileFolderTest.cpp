/*
 * Checks how CIOPlaneFileFolder decides which file names belong to a container. The name test, the
 * path built from a name and the lookup on disk build on one another: a name has to be plain and
 * start with the base name and an underscore before it gets a path, and has to be a regular file
 * before it counts as existing.
 */
#include "imagemodel/files/IOPlaneFileFolder.h"
#include "platform/testing/HermeticTest.h"

#include <fstream>

namespace {

class PlaneFileFolderTest : public platform::testing::HermeticTest {};

TEST_F(PlaneFileFolderTest, OnlyPlainNamesWithTheContainersPrefixBelongToIt) {
    const CIOPlaneFileFolder folder(CString((Root() / "Exp.xvk").wstring()));
    EXPECT_EQ(folder.GetFolder(), Root());
    EXPECT_EQ(folder.GetBaseName(), L"Exp");
    struct Case {
        const wchar_t* name;
        bool own;
    };
    // At least one character must follow the prefix, so Exp_ alone fails. Exp_.. passes because,
    // without a separator, it is an ordinary file name; Exp_/../../victim has the prefix but would
    // lead out of the folder.
    for (const Case& c :
         {Case{L"Exp_Series003_ch001_z05.tif", true}, Case{L"Exp_..", true}, Case{L"Exp_", false},
          Case{L"Exp.tif", false}, Case{L"Other_z00.tif", false}, Case{L"../Exp_z00.tif", false},
          Case{L"Exp_/../../victim", false}, Case{L"Exp_sub/z00.tif", false},
          Case{L"/tmp/Exp_z00.tif", false}, Case{L"..", false}, Case{L"", false}}) {
        SCOPED_TRACE(testing::Message() << CString(c.name).ToUtf8());
        EXPECT_EQ(folder.IsOwnName(c.name), c.own);
        EXPECT_EQ(folder.PathOf(c.name).has_value(), c.own);
    }
    EXPECT_EQ(folder.PathOf(L"Exp_z00.tif"), Root() / "Exp_z00.tif");
}

TEST_F(PlaneFileFolderTest, ARenamedContainersPlaneFilesCarryTheNameItWasSavedUnder) {
    // The second argument replaces the prefix for existing plane files, so names starting with
    // New_ are no longer accepted.
    const CIOPlaneFileFolder folder(CString((Root() / "New.xvk").wstring()), L"Old");
    EXPECT_EQ(folder.GetBaseName(), L"New") << "the name new plane files take";
    EXPECT_EQ(folder.GetPlaneBaseName(), L"Old");
    EXPECT_EQ(folder.PathOf(L"Old_z00.tif"), Root() / "Old_z00.tif");
    for (const wchar_t* name : {L"New_z00.tif", L"Old_/../victim", L"Old.tif"})
        EXPECT_FALSE(folder.IsOwnName(name)) << CString(name).ToUtf8();
    // Equality takes the saved name into account, not just the container's path.
    EXPECT_FALSE(folder == CIOPlaneFileFolder(CString((Root() / "New.xvk").wstring())));
}

TEST_F(PlaneFileFolderTest, ExistingPlaneFilesAreRegularFilesNotLinksOrFolders) {
    const CIOPlaneFileFolder folder(CString((Root() / "Exp.xvk").wstring()));
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the lookup.
    std::ofstream(Root() / "Exp_plane.tif") << "plane";
    std::ofstream(Root() / "outside.tif") << "not a plane";
    std::filesystem::create_symlink(Root() / "outside.tif", Root() / "Exp_link.tif");
    std::filesystem::create_directory(Root() / "Exp_folder");
    EXPECT_EQ(folder.ExistingFileOf(L"Exp_plane.tif"), Root() / "Exp_plane.tif");
    // The link is refused although its target is a regular file, and outside.tif although it
    // exists, since it lacks the prefix.
    for (const wchar_t* name : {L"Exp_link.tif", L"Exp_folder", L"Exp_missing.tif", L"outside.tif"})
        EXPECT_FALSE(folder.ExistingFileOf(name).has_value()) << CString(name).ToUtf8();
}

} // namespace
