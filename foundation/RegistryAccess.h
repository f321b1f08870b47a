#pragma once
// Two registry helpers of the application shell, which registers and unregisters its document types
// under HKEY_CLASSES_ROOT with them.

#include "platform/classlib/CString.h"
#include "platform/registry/Registry.h"

class CRegistry {
public:
    virtual ~CRegistry() = default;

    // Creates the subkey when missing. Without a value name the text becomes the subkey's default value,
    // stored without a terminating zero; with one it is that named string, stored with its zero.
    // True only when every step succeeded.
    static bool SetValue(const CString& subkey, const CString& value, const wchar_t* valueName,
                         platform::RegistryRoot root = platform::RegistryRoot::ClassesRoot);
    // Deletes a key that has no subkeys.
    static bool DeleteKey(const CString& subkey,
                          platform::RegistryRoot root = platform::RegistryRoot::ClassesRoot);
};
