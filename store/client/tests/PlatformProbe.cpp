/*
 * Gives a test two exported calls that reach the platform from inside another library; the mutex
 * wait has a zero timeout, so it never blocks the caller.
 */
#include "store/client/tests/PlatformProbe.h"

#include "platform/UiHooks.h"
#include "platform/ipc/NamedMutex.h"

#define PLATFORM_PROBE_API __attribute__((visibility("default")))

PLATFORM_PROBE_API int PlatformProbeShowMessageBox(const wchar_t* text) {
    return platform::ShowMessageBox(text, L"Probe", MB_YESNO);
}

PLATFORM_PROBE_API DWORD PlatformProbeTakeNamedMutex(const wchar_t* name) {
    platform::NamedMutex mutex(name);
    const DWORD result = mutex.Wait(0);
    if (platform::IsOwned(result))
        mutex.Release();
    return result;
}
