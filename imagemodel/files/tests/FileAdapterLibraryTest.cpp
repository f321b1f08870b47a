/*
 * Checks how file adapters are found through the registry, loaded and offered as file formats.
 * Each test registers paths under an extension with RegisterAdapter, then asks
 * CIOFileAdapterLibrary or CIOImageFileAdapter for the result and compares the full text of an
 * error through ErrorText. The tests count on starting with no adapter registered, so a
 * registration must not outlive its test.
 */
#include "imagemodel/files/IOFileAdapterLibrary.h"
#include "imagemodel/files/IOImageFileAdapter.h"
#include "imagemodel/files/tests/AdapterTestSupport.h"
#include "platform/plugins/FileAdapterInterface.h"
#include "platform/testing/HermeticTest.h"

#include <filesystem>

namespace {

using adapter_testing::ErrorText;
using adapter_testing::RegisterAdapter;
using adapter_testing::TiffPluginPath;

// Root() of the base class is a folder for the test's own files. The registry's files lie below
// it, which one test uses to make the registry unreadable.
class FileAdapterLibraryTest : public platform::testing::HermeticTest {};

TEST_F(FileAdapterLibraryTest, TheRegisteredPluginLoadsAndOffersItsExports) {
    RegisterAdapter(L"tif", TiffPluginPath());
    const auto library = CIOFileAdapterLibrary::LoadForExtension(L"tif");
    EXPECT_NE(library->Find<FileAdapterWriteImage>("WriteImage"), nullptr);
    // Find answers an unknown name with null, for functions an adapter may lack. Require raises an
    // error that names both the library and the function.
    EXPECT_EQ(library->Find<FileAdapterWriteImage>("NoSuchFunction"), nullptr);
    EXPECT_EQ(ErrorText([&] { library->Require<FileAdapterWriteImage>("NoSuchFunction"); }),
              L"The file adapter '" + TiffPluginPath().wstring() +
                  L"' lacks the function \"NoSuchFunction\".");
}

TEST_F(FileAdapterLibraryTest, OnlyLibrariesInsideThePluginFolderAreLoaded) {
    // The same library, copied where a setting could point.
    const std::filesystem::path outside = Root() / "TiffFileAdapter.so";
    std::filesystem::copy_file(TiffPluginPath(), outside);
    const std::filesystem::path viaLink = Root() / "link.so";
    std::filesystem::create_symlink(outside, viaLink);
    const std::filesystem::path relative = std::filesystem::relative(TiffPluginPath());
    // A copy outside the folder, a link to that copy, a relative path and the plug-in folder
    // itself are all refused with the same text. The relative path leads to the very library that
    // loads in the test above, so being the right file is not enough when the path is not
    // absolute.
    for (const std::filesystem::path& path : {outside, viaLink, relative, platform::PluginDir()}) {
        SCOPED_TRACE(path);
        // Registering the same extension again replaces the path of the round before.
        RegisterAdapter(L"tif", path);
        EXPECT_EQ(ErrorText([] { CIOFileAdapterLibrary::LoadForExtension(L"tif"); }),
                  L"The file adapter '" + path.wstring() +
                      L"' is not loaded: only libraries in the plug-in folder '" +
                      platform::PluginDir().wstring() + L"' are.");
    }
}

TEST_F(FileAdapterLibraryTest, MissingRegistrationsAreReportedByName) {
    // Without registrations, listing raises an error instead of returning an empty list, while
    // loading reports the extension as unsupported.
    EXPECT_EQ(ErrorText([] { CIOFileAdapterLibrary::ListRegistered(); }), L"No file-adapter registered.");
    EXPECT_EQ(ErrorText([] { CIOFileAdapterLibrary::LoadForExtension(L"tif"); }),
              L"File-format tif not supported as image extension");
    RegisterAdapter(L"tif", TiffPluginPath());
    // An empty extension has a message of its own, even though an adapter is registered by now.
    EXPECT_EQ(ErrorText([] { CIOFileAdapterLibrary::LoadForExtension(L""); }),
              L"No image extension provided.");
    EXPECT_EQ(ErrorText([] { CIOFileAdapterLibrary::LoadForExtension(L"bmp"); }),
              L"File-format bmp not supported as image extension");
    // An entry with an empty path counts as no registration at all, so the text is the same as for
    // an extension that was never entered.
    RegisterAdapter(L"bmp", L"");
    EXPECT_EQ(ErrorText([] { CIOFileAdapterLibrary::LoadForExtension(L"bmp"); }),
              L"File-format bmp not supported as image extension");
}

TEST_F(FileAdapterLibraryTest, ARegistryThatCannotBeReadIsToldWithTheReason) {
    RegisterAdapter(L"tif", TiffPluginPath());
    // A folder where the root's file belongs opens but cannot be read, as the file cannot be opened when no
    // descriptor is free.
    const std::filesystem::path file = Root() / "registry" / "HKEY_LOCAL_MACHINE.reg";
    // Replacing the file by a folder of the same name makes the read fail with the system's own
    // reason, which the message has to carry. It must not be mistaken for an empty registry, which
    // would give the text "No file-adapter registered."
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_EQ(ErrorText([] { CIOFileAdapterLibrary::ListRegistered(); }),
              L"The registered file adapters cannot be read: Is a directory.");
    std::filesystem::remove(file);
    // The registration was deleted together with the file, so it is made anew before the list is
    // read again.
    RegisterAdapter(L"tif", TiffPluginPath());
    EXPECT_EQ(CIOFileAdapterLibrary::ListRegistered().size(), 1u);
}

TEST_F(FileAdapterLibraryTest, TheShippedAdapterIsRegisteredOnlyWhereNoneIs) {
    ASSERT_TRUE(CIOFileAdapterLibrary::RegisterShippedAdapters());
    std::vector<CIOFileAdapterLibrary::SRegistration> registered = CIOFileAdapterLibrary::ListRegistered();
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].extension, CString(L"tif"));
    EXPECT_EQ(registered[0].path, CString(TiffPluginPath().wstring()));
    EXPECT_NE(CIOFileAdapterLibrary::LoadForExtension(L"tif"), nullptr);

    // An installation's own choice stays, even one without the shipped adapter.
    platform::RegistryKey::DeleteKey(platform::RegistryRoot::LocalMachine,
                                     CIOFileAdapterLibrary::kRegistryKey);
    RegisterAdapter(L"bmp", TiffPluginPath());
    // Leaving the existing choice alone counts as success: the call returns true although it adds
    // no tif entry.
    EXPECT_TRUE(CIOFileAdapterLibrary::RegisterShippedAdapters());
    registered = CIOFileAdapterLibrary::ListRegistered();
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].extension, CString(L"bmp"));
}

TEST_F(FileAdapterLibraryTest, TheFileFilterListsExperimentsAndThePluginsFormats) {
    RegisterAdapter(L"tif", TiffPluginPath());
    // A refused library offers nothing and does not keep the others from being listed.
    std::filesystem::copy_file(TiffPluginPath(), Root() / "copy.so");
    RegisterAdapter(L"tf2", Root() / "copy.so");
    CIOImageFileAdapter adapter;

    CFileFormatArray open;
    // The second argument is 1 for the list of an open dialog and 0 for that of a save dialog.
    // Opening offers experiment files first; saving offers in their place a series that writes one
    // tif file per plane.
    ASSERT_TRUE(adapter.BuildFileFilter(open, 1));
    const CFileFormatArray expectedOpen = {
        {L"Experiment files", L"xvk", L"", L""},
        {L"Tagged image files", L"tif", L"tif", L"Uncompressed strips"},
    };
    // The whole array is compared, so this also proves that tf2 is absent and that the order is
    // kept.
    EXPECT_EQ(open, expectedOpen);

    CFileFormatArray save;
    ASSERT_TRUE(adapter.BuildFileFilter(save, 0));
    const CFileFormatArray expectedSave = {
        {L"Series with 'tif'-files ", L"xvk", L"tif", L"One file per plane"},
        {L"Tagged image files", L"tif", L"tif", L"Uncompressed strips"},
    };
    EXPECT_EQ(save, expectedSave);
}

// When no registered library loads, the list would offer no format and a save would call its format
// unsupported: the library's own failure is told instead.
TEST_F(FileAdapterLibraryTest, TheFileFilterOfAdaptersNoneOfWhichLoadsTellsWhy) {
    const std::filesystem::path outside = Root() / "copy.so";
    std::filesystem::copy_file(TiffPluginPath(), outside);
    RegisterAdapter(L"tif", outside);
    CFileFormatArray formats;
    // In the test above one usable adapter was enough for the refused one to be passed over
    // silently. Here the refused one is the only one, so its error reaches the caller.
    EXPECT_EQ(ErrorText([&] { CIOImageFileAdapter().BuildFileFilter(formats, 0); }),
              L"The file adapter '" + outside.wstring() +
                  L"' is not loaded: only libraries in the plug-in folder '" +
                  platform::PluginDir().wstring() + L"' are.");
}

} // namespace
