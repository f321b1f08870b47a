#include "platform/ipc/NamedObject.h"

#include "platform/Folders.h"
#include "platform/Utf.h"

namespace platform {
namespace {

bool PassesUnencoded(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

std::string EncodeName(std::wstring_view name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : WideToUtf8(name)) {
        if (PassesUnencoded(c)) {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0xF];
        }
    }
    return encoded;
}

} // namespace

std::filesystem::path NamedObjectPath(std::string_view kind, std::wstring_view name) {
    const std::filesystem::path runtime = RuntimeDir();
    if (runtime.empty())
        return {};
    const auto folder = runtime / "varnok";
    if (!CreateFolders(folder, 0700))
        return {};
    return folder / (std::string(kind) + "." + EncodeName(name));
}

} // namespace platform
