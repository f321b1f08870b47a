#pragma once
// What the client library and the service must agree on: the service's name, the registry settings of
// its port and of the folder for memory-block files, and the version numbers of the store's modules.

#include "platform/wintypes.h"
#include "store/base/VeskString.h"
#include "store/base/VessamoExport.h"

namespace KetraVessamo {

class VESSAMO_BASE_API CVessamoSharedResources {
public:
    static constexpr int kDefaultSocketPort = 8889;

    static CVeskString GetServiceName();
    static CVeskString GetRegistryKeyName();
    static CVeskString GetRegistrySocketPortValueName();
    static CVeskString GetRegistrySocketTempDirPathName();

    // Ports outside 1-65535 are refused when set and when read.
    static bool SetSocketPort(int port);
    // The port is 8889 unless a valid one is stored; false when none is.
    static bool GetSocketPort(int& port);

    static bool GetTempDirPath(CVeskString& folder);
    // The folder is created first, with its missing parents.
    static bool SetTempDirPath(const CVeskString& folder);
    static bool CreateOrCheckTempDir(const CVeskString& path);

    // The four numbers of the version mark that a module of the store carries in its file.
    static bool GetFileVersionInfoA(const CVeskString& path, LONG& major, LONG& minor, LONG& patch,
                                    LONG& tweak);
    // The full path of the module that holds the address; null stands for the program.
    static CVeskString GetModuleFileNameA(const void* addressInModule);
    static CVeskString GetBaseLibModuleFileName();
    static bool GetBaseLibFileVersionInfo(LONG& major, LONG& minor, LONG& patch, LONG& tweak);
};

} // namespace KetraVessamo
