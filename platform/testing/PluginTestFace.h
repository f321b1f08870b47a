#pragma once
// A simulated outside library as a test drives it: the plug-in loaded by its file name (the same
// instance as the code under test loads), its test-face exports called by name.

#include "platform/PluginLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform::testing {

class PluginTestFace {
public:
    explicit PluginTestFace(std::string_view fileName) {
        PluginLoadError error;
        m_library = PluginLibrary::LoadByName(fileName, error);
        EXPECT_TRUE(m_library) << error.text;
    }

    bool IsLoaded() const { return m_library != nullptr; }

    template <class Function, class... Args>
    std::invoke_result_t<Function, Args...> Call(const char* name, Args... args) const {
        const auto function = m_library->Find<Function>(name);
        EXPECT_TRUE(function) << name;
        return function(args...);
    }

    // The lines of a simulated library's call log, through its count and line exports.
    std::vector<std::string> Lines(const char* countExport, const char* lineExport) const {
        using Count = uint32_t (*)();
        using Line = uint32_t (*)(uint32_t, char*, uint32_t);
        std::vector<std::string> lines;
        const uint32_t count = Call<Count>(countExport);
        for (uint32_t i = 0; i < count; ++i) {
            char text[256];
            Call<Line>(lineExport, i, static_cast<char*>(text), uint32_t(sizeof text));
            lines.emplace_back(text);
        }
        return lines;
    }

private:
    std::unique_ptr<PluginLibrary> m_library;
};

} // namespace platform::testing
