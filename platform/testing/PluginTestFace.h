#pragma once
// A simulated outside library as a test drives it: the plug-in loaded by its file name (the same
// instance as the code under test loads), its test-face exports called by name.

#include "platform/PluginLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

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

private:
    std::unique_ptr<PluginLibrary> m_library;
};

} // namespace platform::testing
