/*
 * Ties seven extensions to the program under the classes root, driven by one table, kTypes.
 * Registering writes each type's key first and then points the extension's default value at it.
 * Unregistering walks the same table, so a row taken out of it leaves its keys behind.
 */
#include "shell/app/ShellFileTypes.h"

#include "platform/registry/Registry.h"

namespace {

using platform::RegistryKey;
using platform::RegistryRoot;

struct FileType {
    const wchar_t* name;    // after "Quorvel."
    const wchar_t* oldName; // after "Ostrel."
    // Appended straight to the program's path, hence the leading comma before the icon's index.
    const wchar_t* icon;
    const wchar_t* command; // null: none; empty: the program alone
    const wchar_t* extension;
};

constexpr FileType kTypes[] = {
    {L"Hardware", L"Hardware", L",2", L" /m:\"%1\"", L".KZF"},
    {L"Panelbox", L"Panelbox", L",17", nullptr, L".PBO"},
    {L"Viewer", L"Viewer", L",9", L"", L".PRT"},
    {L"Instrument Parameter Settings", L"Filtersettings", L",4", nullptr, L".IPS"},
    {L"Profiles", L"Profiles", L",22", L"", L".PRO"},
    {L"Lastrecentfiles", L"Lastrecentfiles", L",23", nullptr, L".LST"},
    {L"Images", L"Images", L",24", L" /l:\"%1\"", L".XVK"},
};

void SetDefault(const std::wstring& path, const std::wstring& value) {
    RegistryKey key;
    if (RegistryKey::Create(RegistryRoot::ClassesRoot, path, key) == ERROR_SUCCESS)
        key.SetString(L"", value);
}

// Removes the deepest keys first and the type itself last, as a registry key that still has
// subkeys may refuse to go.
void DeleteType(const std::wstring& type) {
    for (const wchar_t* below :
         {L"\\DefaultIcon", L"\\shell\\open\\command", L"\\shell\\open", L"\\shell", L""})
        RegistryKey::DeleteKey(RegistryRoot::ClassesRoot, type + below);
}

} // namespace

void RegisterShellFileTypes(const std::wstring& programPath) {
    for (const FileType& type : kTypes) {
        const std::wstring key = std::wstring(L"Quorvel.") + type.name;
        // The first seven characters are the key's prefix without its dot, so Quorvel.Hardware is
        // described as "Quorvel Hardware".
        SetDefault(key, key.substr(0, 7) + L" " + type.name);
        SetDefault(key + L"\\DefaultIcon", programPath + type.icon);
        if (type.command)
            SetDefault(key + L"\\shell\\open\\command", programPath + type.command);
        SetDefault(type.extension, key);
    }
}

void UnregisterShellFileTypes() {
    for (const FileType& type : kTypes) {
        RegistryKey::DeleteKey(RegistryRoot::ClassesRoot, type.extension);
        DeleteType(std::wstring(L"Ostrel.") + type.oldName);
        DeleteType(std::wstring(L"Quorvel.") + type.name);
    }
}
