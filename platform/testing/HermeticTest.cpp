#include "platform/testing/HermeticTest.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace platform::testing {
namespace {

void SetFolder(const char* variable, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    setenv(variable, folder.c_str(), 1);
}

} // namespace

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

void HermeticTest::TearDown() {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

} // namespace platform::testing
