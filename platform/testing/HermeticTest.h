#pragma once
// Base fixture of every test: a fresh folder of its own holds the registry, the temp, runtime, data
// and configuration folders and the home, so that no test touches the user's files or another test's.

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

class HermeticTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test's own folder; removed after the test.
    const std::filesystem::path& Root() const { return m_root; }
    // Points the variable at the folder (made 0700) until the test ends.
    void SetFolder(const char* variable, const std::filesystem::path& folder);

private:
    std::filesystem::path m_root;
    // The variables as they were before the test, restored afterwards.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Makes the folder as another user could leave it in our way: open to everyone, and, where the test may
// give it away (as root), someone else's.
void MakeForeignFolder(const std::filesystem::path& folder);

} // namespace platform::testing
