/*
 * Checks that plug-in libraries are loaded from the plug-in folder alone, by plain file name, and
 * that their functions can be bound.
 */
#include "platform/PluginLibrary.h"
#include "platform/Folders.h"
#include "platform/testing/HermeticTest.h"

#include <filesystem>
#include <string>

namespace {

class PluginLibraryTest : public platform::testing::HermeticTest {};

using OpenDevice = void* (*)();

TEST_F(PluginLibraryTest, APlainNameLoadsFromThePluginFolderAndItsExportsBind) {
    platform::PluginLoadError error;
    // The folder holds mvpci32.so, so the name with its Windows ending has to be mapped to that
    // file.
    const auto library = platform::PluginLibrary::LoadByName("mvpci32.DLL", error);
    ASSERT_TRUE(library) << error.text;
    OpenDevice open = nullptr;
    EXPECT_TRUE(library->Bind("mvOpenDevice", open));
    EXPECT_NE(open, nullptr);
    // A failed Bind clears the pointer, so the function bound before cannot be called by mistake.
    EXPECT_FALSE(library->Bind("NoSuchFunction", open));
    EXPECT_EQ(open, nullptr);
}

TEST_F(PluginLibraryTest, NamesThatAreNotPlainFileNamesOfTheFolderAreRefused) {
    // A copy of a real library, so the refusal is due to its place and not to a broken file.
    const std::filesystem::path outside = Root() / "mvpci32.so";
    std::filesystem::copy_file(platform::PluginDir() / "mvpci32.so", outside);
    for (const std::string name : {"", ".", "..", "../plugins/mvpci32.so", "sub/mvpci32.so",
                                   "sub\\mvpci32.dll", "nosuch.dll", outside.c_str()}) {
        SCOPED_TRACE(name);
        platform::PluginLoadError error;
        EXPECT_EQ(platform::PluginLibrary::LoadByName(name, error), nullptr);
        // A plain name with no file behind it, nosuch.dll, also counts as refused.
        EXPECT_TRUE(error.refused);
    }
    platform::PluginLoadError error;
    EXPECT_EQ(platform::PluginLibrary::Load(outside, error), nullptr);
    EXPECT_TRUE(error.refused);
    EXPECT_EQ(error.text,
              "only libraries in the plug-in folder '" + platform::PluginDir().string() + "' are loaded");
}

} // namespace
