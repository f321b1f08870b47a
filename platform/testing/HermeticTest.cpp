#include "platform/testing/HermeticTest.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::testing {

void HermeticTest::SetFolder(const char* variable, const std::filesystem::path& folder) {
    const char* previous = std::getenv(variable);
    m_saved.emplace_back(variable, previous ? std::optional<std::string>(previous) : std::nullopt);
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv(variable, folder.c_str(), 1);
}

void HermeticTest::SetUp() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/varnok-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    SetFolder("HOME", m_root / "home");
    SetFolder("XDG_CONFIG_HOME", m_root / "home" / ".config");
    SetFolder("XDG_DATA_HOME", m_root / "home" / ".local" / "share");
    SetFolder("XDG_RUNTIME_DIR", m_root / "runtime");
    SetFolder("VARNOK_REGISTRY_DIR", m_root / "registry");
    SetFolder("VARNOK_DATA_DIR", m_root / "data");
    SetFolder("TMPDIR", m_root / "tmp");
}

void MakeForeignFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    }
}

void HermeticTest::TearDown() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
    m_saved.clear();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

} // namespace platform::testing
