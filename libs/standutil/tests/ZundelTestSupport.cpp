#include "libs/standutil/tests/ZundelTestSupport.h"

#include "platform/registry/Registry.h"
#include "platform/testing/ChildProcess.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace zundel::testing {

std::string ZundelTest::WriteFile(const std::string& name, const std::string& bytes) const {
    const std::string path = (Root() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ZundelTest::FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void ZundelTest::SetSettings(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values) {
    platform::RegistryKey sdk;
    ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                            L"SOFTWARE\\Varnok\\Varnok Tovaro SDK", sdk),
              ERROR_SUCCESS);
    ASSERT_EQ(sdk.SetString(L"CurrentVersion", L"1.0"), ERROR_SUCCESS);
    platform::RegistryKey ini;
    ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                            L"SOFTWARE\\Varnok\\Varnok Tovaro SDK\\1.0\\Ini", ini),
              ERROR_SUCCESS);
    for (const auto& [name, value] : values)
        ASSERT_EQ(ini.SetString(name, value), ERROR_SUCCESS);
}

std::string Text(const std::function<int32_t(char*, int32_t)>& exported, int32_t size) {
    std::vector<char> buffer(size_t(size) + 1, '#');
    if (!exported(buffer.data(), size))
        return "!";
    return buffer.data();
}

int InChildProcess(const std::function<std::vector<bool>()>& checks) {
    platform::testing::ChildProcess child([&] {
        const std::vector<bool> results = checks();
        for (size_t i = 0; i < results.size(); ++i)
            if (!results[i])
                return int(i + 1);
        return 0;
    });
    return child.ExitCode();
}

} // namespace zundel::testing
