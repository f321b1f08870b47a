#include "platform/OpenGLDriver.h"

#include <dlfcn.h>
#include <fstream>
#include <set>
#include <string>

namespace platform {

void KeepOpenGLDriverLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> paths;
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        if (path.find("/dri/") != std::string::npos || path.find("mesa") != std::string::npos ||
            path.find("gallium") != std::string::npos || path.find("glapi") != std::string::npos ||
            path.find("LLVM") != std::string::npos)
            paths.insert(path);
    }
    // Each already loaded: only its count goes up, and it is never unloaded.
    for (const std::string& path : paths)
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace platform
