#pragma once
// The registry of the Windows interfaces: three roots of hierarchical keys with typed values, each
// root kept in one file under VARNOK_REGISTRY_DIR (default $XDG_CONFIG_HOME/varnok/registry).
// Key and value names are case-insensitive and keep the case they were created with. Every change is
// made under a file lock and written by atomic replacement, so several processes can write at once
// and keep each other's writes. Values keep the bytes Windows keeps: strings are UTF-16LE.

#include "platform/wintypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

namespace platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };

struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// An open key: a root and a path of subkey names separated by "\". Opening checks that the key exists;
// every operation afterwards reads or changes the root's file, and fails with ERROR_KEY_DELETED once
// the key has been deleted (by this or another process).
class RegistryKey {
public:
    RegistryKey() = default;

    // Opens the key, creating it and its missing parents; created tells whether it was new.
    static LONG Create(RegistryRoot root, std::wstring_view path, RegistryKey& key, bool* created = nullptr);
    // Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
    static LONG Open(RegistryRoot root, std::wstring_view path, RegistryKey& key);
    // Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
    static LONG DeleteKey(RegistryRoot root, std::wstring_view path);
    // Deletes a key with all its subkeys and values. Neither deletes a root itself (ERROR_ACCESS_DENIED).
    static LONG DeleteTree(RegistryRoot root, std::wstring_view path);

    bool IsOpen() const { return m_open; }
    void Close() { m_open = false; }
    RegistryRoot Root() const { return m_root; }
    const std::wstring& Path() const { return m_path; }

    // An empty name is the key's default value.
    LONG SetValue(std::wstring_view name, DWORD type, const BYTE* data, DWORD size);
    // REG_SZ or REG_EXPAND_SZ as UTF-16LE, with the terminating zero unless told otherwise.
    LONG SetString(std::wstring_view name, std::wstring_view text, DWORD type = REG_SZ,
                   bool withTerminator = true);
    LONG SetDword(std::wstring_view name, DWORD value);

    // ERROR_FILE_NOT_FOUND when the value does not exist.
    LONG QueryValue(std::wstring_view name, RegistryValue& value) const;
    // The text of a REG_SZ or REG_EXPAND_SZ value, up to its first zero; ERROR_INVALID_DATA for others.
    LONG QueryString(std::wstring_view name, std::wstring& text) const;
    // A REG_DWORD value; ERROR_INVALID_DATA for other types or sizes.
    LONG QueryDword(std::wstring_view name, DWORD& value) const;

    LONG DeleteValue(std::wstring_view name);

    // Names of the direct subkeys (sorted case-insensitively) and of the values (in creation order).
    LONG SubKeyNames(std::vector<std::wstring>& names) const;
    LONG ValueNames(std::vector<std::wstring>& names) const;

private:
    void Assign(RegistryRoot root, std::wstring path);

    RegistryRoot m_root = RegistryRoot::LocalMachine;
    std::wstring m_path;
    bool m_open = false;
};

} // namespace platform
