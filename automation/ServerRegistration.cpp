/*
 * Writes and removes the classes-root registry entries through which COM and the shell find the
 * program, and hands the running server's class factory to COM. The key writers share WriteKey and
 * the removers share RemoveTree. The server's registration reports the first error; the shell file
 * types ignore errors. One table, built by ShellFileTypes, drives both registering and
 * unregistering those types, so the two stay in step. The class object is separate from the
 * registry work: it exists for COM only between RegisterRootClassObject and RevokeRootClassObject.
 */
#include "automation/ServerRegistration.h"

#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "platform/com/LocalServer.h"
#include "platform/registry/Registry.h"

#include <initializer_list>
#include <vector>

namespace automation {

namespace {

using platform::RegistryKey;
using platform::RegistryRoot;

constexpr const wchar_t* kAppId = L"{24FCAF41-3653-11d1-94CF-00A02479E7D5}";
constexpr const wchar_t* kClsid = L"{C661DC11-7942-11d2-BB7E-00104B43E7C1}";
constexpr const wchar_t* kProgId = L"Mirell.Application.1";
constexpr const wchar_t* kIndependentProgId = L"Mirell.Application";
constexpr const wchar_t* kClassName = L"Mirell Class";

const std::wstring kClassKey = std::wstring(L"CLSID\\") + kClsid;

// Creates the key and sets its named values (an empty name is the default value).
LONG WriteKey(const std::wstring& path,
              std::initializer_list<std::pair<const wchar_t*, std::wstring>> values) {
    RegistryKey key;
    LONG result = RegistryKey::Create(RegistryRoot::ClassesRoot, path, key);
    // After a failure the remaining values are skipped and the first error code is returned. With
    // an empty list only the key itself is created, which is all that "Programmable" needs.
    for (const auto& [name, text] : values)
        if (result == ERROR_SUCCESS)
            result = key.SetString(name, text);
    return result;
}

LONG RemoveTree(const std::wstring& path) {
    const LONG result = RegistryKey::DeleteTree(RegistryRoot::ClassesRoot, path);
    // A key that is already gone counts as removed, so a first registration and a repeated
    // unregistration both succeed.
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

// One shell file type: the command that opens a file is the program followed by openArguments, or
// none when openArguments is null.
struct ShellFileType {
    const wchar_t* typeKey;
    const wchar_t* description;
    // Appended directly to the program path: L",2" gives "<program>,2", the shell's notation for
    // an icon inside a file.
    const wchar_t* icon;
    // Empty and null differ: L"" registers a command that starts the program without the file,
    // null registers no command. In the others the shell replaces %1 with the file's path, and the
    // quotes keep a path with spaces in one argument.
    const wchar_t* openArguments;
    // Held as a string of its own, so an entry does not depend on the text the environment's
    // getter returned.
    std::wstring extension;
};

std::vector<ShellFileType> ShellFileTypes() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    return {
        {L"Quorvel.Hardware", L"Quorvel Hardware", L",2", L" /m:\"%1\"",
         environment.GetHardwareTreeExtension().GetString()},
        {L"Quorvel.Panelbox", L"Quorvel Panelbox", L",17", nullptr,
         environment.GetPanelboxExtension().GetString()},
        {L"Quorvel.Viewer", L"Quorvel Viewer", L",9", L"", environment.GetPrtExtension().GetString()},
        {L"Quorvel.Instrument Parameter Settings", L"Quorvel Instrument Parameter Settings", L",4", nullptr,
         environment.GetIPSExtension().GetString()},
        {L"Quorvel.Profiles", L"Quorvel Profiles", L",22", L"",
         environment.GetProfileExtension().GetString()},
        {L"Quorvel.Lastrecentfiles", L"Quorvel Lastrecentfiles", L",23", nullptr,
         environment.GetLastRecentExtension().GetString()},
        {L"Quorvel.Images", L"Quorvel Images", L",24", L" /l:\"%1\"", L".XVK"},
    };
}

} // namespace

void RegisterShellFileTypes(const std::wstring& programPath) {
    for (const ShellFileType& type : ShellFileTypes()) {
        const std::wstring key = type.typeKey;
        WriteKey(key, {{L"", type.description}});
        WriteKey(key + L"\\DefaultIcon", {{L"", programPath + type.icon}});
        if (type.openArguments)
            WriteKey(key + L"\\shell\\open\\command", {{L"", programPath + type.openArguments}});
        // The extension key points to the type key by name: ".XVK" gets the default value
        // "Quorvel.Images", and the shell reads description, icon and command from there.
        WriteKey(type.extension, {{L"", key}});
    }
}

void UnregisterShellFileTypes() {
    for (const ShellFileType& type : ShellFileTypes()) {
        RemoveTree(type.extension);
        RemoveTree(type.typeKey);
    }
}

LONG RegisterServer(const std::wstring& programPath) {
    // The class key is rewritten whole, so that no value of an earlier registration survives.
    LONG result = RemoveTree(kClassKey);
    // Keeps the first failure and ignores later results. The argument is evaluated before the
    // call, so the remaining keys are still attempted after one has failed.
    const auto step = [&result](LONG next) {
        if (result == ERROR_SUCCESS)
            result = next;
    };
    step(WriteKey(std::wstring(L"AppID\\") + kAppId, {{L"", L"Quorvel"}}));
    // COM looks up the executable's name here to find the application id that holds its settings.
    step(WriteKey(L"AppID\\Quorvel.EXE", {{L"AppID", kAppId}}));
    step(WriteKey(kProgId, {{L"", kClassName}}));
    step(WriteKey(std::wstring(kProgId) + L"\\CLSID", {{L"", kClsid}}));
    step(WriteKey(kIndependentProgId, {{L"", kClassName}}));
    step(WriteKey(std::wstring(kIndependentProgId) + L"\\CLSID", {{L"", kClsid}}));
    // CurVer leads from the version-independent ProgID to the versioned one. A new version has to
    // change kProgId, while clients that use the independent name stay as they are.
    step(WriteKey(std::wstring(kIndependentProgId) + L"\\CurVer", {{L"", kProgId}}));
    step(WriteKey(kClassKey, {{L"", kClassName}, {L"AppID", kAppId}}));
    step(WriteKey(kClassKey + L"\\ProgID", {{L"", kProgId}}));
    step(WriteKey(kClassKey + L"\\VersionIndependentProgID", {{L"", kIndependentProgId}}));
    step(WriteKey(kClassKey + L"\\Programmable", {}));
    // The command COM runs to start the server when a client asks for the class and no class
    // object is registered.
    step(WriteKey(kClassKey + L"\\LocalServer32", {{L"", programPath}}));
    return result;
}

LONG UnregisterServer() {
    LONG result = ERROR_SUCCESS;
    for (const std::wstring& path :
         {kClassKey, std::wstring(kProgId), std::wstring(kIndependentProgId),
          std::wstring(L"AppID\\") + kAppId, std::wstring(L"AppID\\Quorvel.EXE")}) {
        // A failed removal does not end the loop: the other keys are still removed, and the first
        // error is what the caller gets.
        const LONG removed = RemoveTree(path);
        if (result == ERROR_SUCCESS)
            result = removed;
    }
    return result;
}

HRESULT RegisterRootClassObject(DWORD& cookie, CComModule* module) {
    cookie = 0;
    CComPtr<IUnknown> factory;
    // The cast leaves a null pointer null, so a failed creation is caught by the test below.
    factory.Attach(static_cast<IClassFactory*>(CComObject<CClassFactoryApp>::Create(module)));
    if (!factory)
        return E_OUTOFMEMORY;
    // COM holds its own reference to the factory until the cookie is revoked, so the local pointer
    // may go out of scope here.
    return CoRegisterClassObject(CLSID_Mirell, factory.Get(), CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
                                 REGCLS_MULTIPLEUSE, &cookie);
}

HRESULT RevokeRootClassObject(DWORD cookie) {
    return CoRevokeClassObject(cookie);
}

} // namespace automation
