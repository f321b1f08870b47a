/*
 * Scans the process's own memory map; the slash keeps "b.so" from matching a mapped "libb.so".
 */
#include "platform/testing/MappedLibraries.h"

#include <fstream>

namespace platform::testing {

bool IsMapped(const std::string& fileName) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.ends_with("/" + fileName))
            return true;
    return false;
}

} // namespace platform::testing
