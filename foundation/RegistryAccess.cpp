#include "foundation/RegistryAccess.h"

bool CRegistry::SetValue(const CString& subkey, const CString& value, const wchar_t* valueName,
                         platform::RegistryRoot root) {
    platform::RegistryKey key;
    if (platform::RegistryKey::Create(root, subkey.Str(), key) != ERROR_SUCCESS)
        return false;
    const bool named = valueName != nullptr;
    return key.SetString(named ? valueName : L"", value.Str(), REG_SZ, named) == ERROR_SUCCESS;
}

bool CRegistry::DeleteKey(const CString& subkey, platform::RegistryRoot root) {
    return platform::RegistryKey::DeleteKey(root, subkey.Str()) == ERROR_SUCCESS;
}
