#pragma once
// The registration of the automation server under the classes root: the application id, the
// program's key, the two ProgIDs and the class key with its local-server path. Applied by the
// "registerserver" and "unregisterserver" options. And the class object of the root, which the
// program registers at start-up so that other processes of the user can create "Mirell.Application":
//
//     DWORD cookie = 0;
//     if (FAILED(hr = automation::RegisterRootClassObject(cookie, &module))) ... start-up fails with hr
//     ... run ...
//     automation::RevokeRootClassObject(cookie);   // at exit
//
// GuiQueue::Main() must be set before: calls from clients run on the GUI thread.

#include "platform/com/ClassFactory.h"
#include "platform/wintypes.h"

#include <string>

namespace automation {

// ERROR_SUCCESS, or the first failing registry call's code.
LONG RegisterServer(const std::wstring& programPath);
// Removes what RegisterServer wrote; the key "AppID" itself stays. Missing keys are no failure.
LONG UnregisterServer();

// Writes the shell file types of the program's own files under the classes root: for each type its
// description, its icon in the program, the command that opens such a file (for some) and the
// extension key naming the type. Results are not checked: a shell key that cannot be written is no
// failure of the registration.
void RegisterShellFileTypes(const std::wstring& programPath);
// Removes the type keys and extension keys that RegisterShellFileTypes writes.
void UnregisterShellFileTypes();

// Registers the root's class factory (CClassFactoryApp; LockServer counts in the module when one is
// given) for local and remote activation, served on the user's own socket only, for many clients.
// The result of CoRegisterClassObject; the cookie is 0 on failure.
HRESULT RegisterRootClassObject(DWORD& cookie, CComModule* module = nullptr);
// Revokes what RegisterRootClassObject registered; CO_E_OBJNOTREG for a cookie it did not give.
HRESULT RevokeRootClassObject(DWORD cookie);

} // namespace automation
