#pragma once
// Objects served by libraries of the plug-in folder. A class registered in the classes root under
// "CLSID\{clsid}\InprocServer32" names a plain file of that folder; the library is loaded once per
// process, kept until the process ends (objects it made may live anywhere), and asked for the class
// object through its exported DllGetClassObject. CoCreateInstance (LocalServer.h) serves in-process
// classes this way when the context allows it.

#include "platform/com/Unknown.h"

constexpr HRESULT CO_E_DLLNOTFOUND = HRESULT(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = HRESULT(0x800401F9);

// S_OK for the first call on a thread, S_FALSE for the ones after it; every thread may use objects.
HRESULT CoInitialize(void* reserved);
// Balances one CoInitialize of the thread.
void CoUninitialize();
// Objects of in-process servers run from their creation: S_OK for any object, E_INVALIDARG for null.
HRESULT OleRun(IUnknown* object);

namespace platform::com {

// The class object of an in-process class: REGDB_E_CLASSNOTREG when the class names no library,
// CO_E_DLLNOTFOUND when the library is not a loadable file of the plug-in folder, CO_E_ERRORINDLL
// when it lacks DllGetClassObject; else what DllGetClassObject answers.
HRESULT GetInprocClassObject(REFCLSID clsid, REFIID iid, void** result);

} // namespace platform::com
