/*
 * Checks the service's names, its port and folder settings in the registry, and the version
 * numbers read from a library file. The settings tests write through the class and look at the raw
 * registry value, or plant an unsuitable value there and see it refused. The version tests first
 * use small made-up files below the test's own root and then ask the base library about itself.
 */
#include "store/base/VessamoSharedResources.h"
#include "varnok/Version.h"

#include "platform/registry/Registry.h"
#include "platform/testing/HermeticTest.h"

#include <filesystem>
#include <fstream>

namespace KetraVessamo {
namespace {

class VessamoSharedResourcesTest : public platform::testing::HermeticTest {
protected:
    // The key path is spelled out here rather than taken from GetRegistryKeyName, so a changed
    // name in the class would not go unnoticed. A failed Create marks the test as failed but still
    // returns the key.
    static platform::RegistryKey StoreKey() {
        platform::RegistryKey key;
        EXPECT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                                L"Software\\Varnok\\Vessamo V1", key),
                  ERROR_SUCCESS);
        return key;
    }
    std::filesystem::path WriteFile(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path path = Root() / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static bool Version(const std::filesystem::path& path, std::array<LONG, 4>& numbers) {
        return CVessamoSharedResources::GetFileVersionInfoA(CVeskString::FromUtf8(path.string()), numbers[0],
                                                            numbers[1], numbers[2], numbers[3]);
    }
};

TEST_F(VessamoSharedResourcesTest, NamesTheServiceAndItsSettings) {
    EXPECT_EQ(CVessamoSharedResources::GetServiceName(), u"Varnok Vessamo V1");
    EXPECT_EQ(CVessamoSharedResources::GetRegistryKeyName(), u"Software\\Varnok\\Vessamo V1");
    EXPECT_EQ(CVessamoSharedResources::GetRegistrySocketPortValueName(), u"Socket Port");
    EXPECT_EQ(CVessamoSharedResources::GetRegistrySocketTempDirPathName(), u"Data Port");
}

TEST_F(VessamoSharedResourcesTest, SocketPortIs8889UntilAValidOneIsStored) {
    int port = 0;
    // The return value only tells whether a valid port was stored. The port itself is filled with
    // the default in either case.
    EXPECT_FALSE(CVessamoSharedResources::GetSocketPort(port));
    EXPECT_EQ(port, 8889);

    ASSERT_TRUE(CVessamoSharedResources::SetSocketPort(40123));
    EXPECT_TRUE(CVessamoSharedResources::GetSocketPort(port));
    EXPECT_EQ(port, 40123);
    platform::RegistryValue stored;
    ASSERT_EQ(StoreKey().QueryValue(L"Socket Port", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored.type, REG_DWORD);
    EXPECT_EQ(stored.data.size(), 4u);

    // 70000 does not fit into the 16 bits of a port. The setter refuses it, so the test plants it
    // directly in the registry to see the getter refuse it as well.
    EXPECT_FALSE(CVessamoSharedResources::SetSocketPort(70000));
    StoreKey().SetDword(L"Socket Port", 70000);
    EXPECT_FALSE(CVessamoSharedResources::GetSocketPort(port));
    EXPECT_EQ(port, 8889);
    // The number would be a valid port, but it is stored as text, and only a DWORD counts.
    StoreKey().SetString(L"Socket Port", L"9000");
    EXPECT_FALSE(CVessamoSharedResources::GetSocketPort(port));
    EXPECT_EQ(port, 8889);
}

TEST_F(VessamoSharedResourcesTest, TempDirIsCreatedTwoLevelsDeepAndStoredWithoutTerminator) {
    CVeskString folder;
    EXPECT_FALSE(CVessamoSharedResources::GetTempDirPath(folder));

    // The path ends in a slash, which has to survive storing and reading unchanged.
    const std::filesystem::path deep = Root() / "tmp/first/second/";
    ASSERT_TRUE(CVessamoSharedResources::SetTempDirPath(CVeskString::FromUtf8(deep.string())));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    ASSERT_TRUE(CVessamoSharedResources::GetTempDirPath(folder));
    EXPECT_EQ(folder.ToUtf8(), deep.string());
    platform::RegistryValue stored;
    ASSERT_EQ(StoreKey().QueryValue(L"Data Port", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored.type, REG_SZ);
    // Two bytes for each character leave no room for a terminating zero. The sum holds only while
    // the path is plain ASCII, because string() counts UTF-8 bytes.
    EXPECT_EQ(stored.data.size(), 2 * deep.string().size());

    EXPECT_FALSE(CVessamoSharedResources::SetTempDirPath(CVeskString()));
    StoreKey().SetString(L"Data Port", L"");
    EXPECT_FALSE(CVessamoSharedResources::GetTempDirPath(folder));
    // The folder must be stored as REG_SZ; an expandable string is refused even if it contains a
    // path.
    StoreKey().SetString(L"Data Port", L"/x", REG_EXPAND_SZ);
    EXPECT_FALSE(CVessamoSharedResources::GetTempDirPath(folder));
}

TEST_F(VessamoSharedResourcesTest, TempDirOnAnUnwritablePathFails) {
    // A regular file stands where a parent folder would be needed, so creating the folder fails
    // whatever rights the test runs with.
    const std::filesystem::path file = WriteFile("plain", "x");
    EXPECT_FALSE(
        CVessamoSharedResources::CreateOrCheckTempDir(CVeskString::FromUtf8((file / "below").string())));
    EXPECT_TRUE(CVessamoSharedResources::CreateOrCheckTempDir(CVeskString::FromUtf8(Root().string())));
}

TEST_F(VessamoSharedResourcesTest, FileVersionIsTheFirstCompleteMarkInTheFile) {
    std::array<LONG, 4> numbers{};
    // A bare mark, one with too few numbers and one with a number above 16 bits come first.
    std::string bytes = std::string("\x7f"
                                    "ELF",
                                    4) +
                        "VARNOK_VERSION=" + std::string(1, '\0') + "VARNOK_VERSION=1.2.3" +
                        std::string(1, '\0') + "VARNOK_VERSION=1.2.3.65536";
    // The mark that counts straddles the boundary of the first 64 KiB read.
    bytes.resize(65536 - 10, 'z');
    bytes += std::string("VARNOK_VERSION=6.1.22.3") + std::string(1, '\0') + "VARNOK_VERSION=9.9.9.9";
    ASSERT_TRUE(Version(WriteFile("module.so", bytes), numbers));
    EXPECT_EQ(numbers, (std::array<LONG, 4>{6, 1, 22, 3}));

    // 200000 bytes take more than three reads of 64 KiB, so the search also has to end properly
    // after several blocks without a mark.
    EXPECT_FALSE(Version(WriteFile("plain.so", std::string(200000, 'a')), numbers));
    EXPECT_FALSE(Version(Root() / "missing.so", numbers));
}

TEST_F(VessamoSharedResourcesTest, BaseLibraryKnowsItsFileAndVersion) {
    const std::filesystem::path library(CVessamoSharedResources::GetBaseLibModuleFileName().ToUtf8());
    EXPECT_TRUE(library.is_absolute());
    EXPECT_EQ(library.filename(), "libKetraVessamoBase.so");
    std::array<LONG, 4> numbers{};
    ASSERT_TRUE(
        CVessamoSharedResources::GetBaseLibFileVersionInfo(numbers[0], numbers[1], numbers[2], numbers[3]));
    // The expected numbers come from the header this test was built with, so the library must stem
    // from the same version.
    EXPECT_EQ(numbers, (std::array<LONG, 4>{VARNOK_VERSION_MAJOR, VARNOK_VERSION_MINOR,
                                            VARNOK_VERSION_PATCH, VARNOK_VERSION_TWEAK}));
    // A null module stands for the running program, whose path Linux gives through this link.
    EXPECT_EQ(std::filesystem::path(CVessamoSharedResources::GetModuleFileNameA(nullptr).ToUtf8()),
              std::filesystem::read_symlink("/proc/self/exe"));
}

} // namespace
} // namespace KetraVessamo
