#pragma once
// What the file-adapter tests share: the built plug-in registered as the machine's "tif" adapter, and
// the text of the error an operation raises.

#include "foundation/LErrorPtr.h"
#include "imagemodel/files/IOFileAdapterLibrary.h"
#include "platform/Folders.h"
#include "platform/registry/Registry.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace adapter_testing {

inline std::filesystem::path TiffPluginPath() {
    return platform::PluginDir() / "TiffFileAdapter.so";
}

inline void RegisterAdapter(const std::wstring& extension, const std::filesystem::path& library) {
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                            CIOFileAdapterLibrary::kRegistryKey, key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(extension, library.wstring()), ERROR_SUCCESS);
}

// The text of the error the operation raises; empty when it raises none.
inline std::wstring ErrorText(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const CLErrorPtr& error) {
        return error->GetText().Str();
    }
    return {};
}

} // namespace adapter_testing
