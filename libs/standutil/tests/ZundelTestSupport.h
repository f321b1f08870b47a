#pragma once
// What the tests of the stand utilities share: files written byte for byte in the test's folder, the
// SDK's registry settings, and a buffer reader of the text exports.

#include "libs/standutil/Zundel.h"
#include "platform/testing/HermeticTest.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace zundel::testing {

class ZundelTest : public platform::testing::HermeticTest {
protected:
    // Writes the bytes to the file of that name in the test's folder; its path.
    std::string WriteFile(const std::string& name, const std::string& bytes) const;
    static std::string FileBytes(const std::string& path);
    // The SDK key with version "1.0" and these settings in its "Ini" subkey.
    static void SetSettings(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values);
};

// The text a buffer export writes, or "!" when its result is 0.
std::string Text(const std::function<int32_t(char*, int32_t)>& exported, int32_t size = 261);

// Runs the checks in a process of their own, for what changes the process's overrides; 0 when all
// hold, else the position of the first that does not.
int InChildProcess(const std::function<std::vector<bool>()>& checks);

} // namespace zundel::testing
