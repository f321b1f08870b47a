#pragma once
// Makes a locale whose decimal point is a comma current for numbers (LC_NUMERIC) while it lives, so
// that tests can show that numbers in texts and files ignore the user's locale. The system's German
// locale serves where it is installed; else one is built with localedef in the given folder, and where
// that cannot be done either, IsActive is false and the test skips.

#include <filesystem>

namespace platform::testing {

class ScopedCommaLocale {
public:
    explicit ScopedCommaLocale(const std::filesystem::path& folder);
    ~ScopedCommaLocale();
    ScopedCommaLocale(const ScopedCommaLocale&) = delete;
    ScopedCommaLocale& operator=(const ScopedCommaLocale&) = delete;

    bool IsActive() const { return m_active; }

private:
    bool m_active = false;
};

} // namespace platform::testing
