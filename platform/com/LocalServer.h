#pragma once
// Objects served to other processes of the same user. A class object registered for a local server
// listens on a Unix-domain socket named by its class id in the per-user 0700 folder "com" of the
// runtime folder; that folder is the running-object table: one endpoint per registered class object
// or active object. Peers of another uid are refused at once. No network listener exists: a remote
// server context is served on the same per-user socket only.
//
// The program registers its root class at start-up and revokes it at exit:
//     DWORD cookie = 0;
//     HRESULT hr = CoRegisterClassObject(CLSID_X, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
//     ...
//     CoRevokeClassObject(cookie);
// Calls from clients run on the GUI thread through GuiQueue::Main(), which must be set before.

#include "platform/com/Unknown.h"
#include "platform/com/remote/RemoteCodes.h"

#include <filesystem>

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD REGCLS_SINGLEUSE = 0;
constexpr DWORD REGCLS_MULTIPLEUSE = 1;

constexpr DWORD ACTIVEOBJECT_STRONG = 0;
constexpr DWORD ACTIVEOBJECT_WEAK = 1;

// The class object (an IClassFactory) serves CreateInstance to this process and to other processes
// of the user. E_INVALIDARG without CLSCTX_LOCAL_SERVER; CO_E_OBJISREG when a live endpoint of the
// class exists already.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD flags,
                              DWORD* cookie);
// Closes the endpoint; connections made before keep their objects. CO_E_OBJNOTREG for an unknown cookie.
HRESULT CoRevokeClassObject(DWORD cookie);

// Offers a running object under its class id; the table keeps a reference until it is revoked.
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie);
HRESULT RevokeActiveObject(DWORD cookie, void* reserved);
// The running object of the class (a proxy when another process offers it); MK_E_UNAVAILABLE when none.
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** object);

// The class of a ProgID from the classes root (ProgID\CLSID); CO_E_CLASSSTRING when not registered.
HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid);
// A class object registered in this process serves directly. Otherwise, with CLSCTX_INPROC_SERVER,
// the library registered for the class (InprocServer.h). Otherwise, for a local server: its
// endpoint, or, when none answers, the program under CLSID\{clsid}\LocalServer32 started with
// "-Embedding" (no shell), waited for at most 30 seconds. REGDB_E_CLASSNOTREG for a class not
// registered, CO_E_SERVER_EXEC_FAILURE when the program cannot start or never answers.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** result);
// Every handle that other processes hold of the object now answers CO_E_OBJNOTCONNECTED.
HRESULT CoDisconnectObject(IUnknown* object, DWORD reserved);

namespace platform::com {

// Descriptors a process that offers objects keeps for its own files, logs, devices and threads whatever
// its clients hold: its listener refuses further connections, each one's first call answered
// HRESULT_FROM_WIN32(ERROR_TOO_MANY_OPEN_FILES), as it does those it has no descriptor left for.
constexpr unsigned kDescriptorReserve = 16;

// The folder of the endpoints (created 0700 on demand); empty when the runtime folder is unusable.
std::filesystem::path EndpointFolder();
// The text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and back (false for other text).
std::wstring GuidText(const GUID& guid);
bool ParseGuid(std::wstring_view text, GUID& guid);

} // namespace platform::com
