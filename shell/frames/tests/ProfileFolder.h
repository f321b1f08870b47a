#pragma once
// The five profiles of a test, in a new folder "profiles" under the given root.

#include "shell/frames/UILoadSaveHandling.h"

#include <filesystem>

inline SProfilePaths ProfilePathsUnder(const std::filesystem::path& root) {
    const std::filesystem::path folder = root / "profiles";
    std::filesystem::create_directories(folder);
    auto in = [&folder](const char* name) { return CString::FromUtf8((folder / name).string()); };
    return {in("Personal.PRO"), in("LastExit.PRO"), in("Company.PRO"), in("Basic.PRO"), in("Fallback.PRO")};
}
