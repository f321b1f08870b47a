#pragma once
// A log that keeps nothing: fuzz targets log every refused input, and the log would only slow them.

#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskLogFile.h"

#include <memory>

namespace KetraVessamo::fuzzing {

class NoLog : public CVeskLogFile {
public:
    bool Create(const CVeskString&) override { return true; }
    void AddString(const CVeskString&) override {}
};

// Puts the log in place once for the process.
inline void SilenceTheLog() {
    static const bool silenced = [] {
        CVeskDebugSystem::TakeOverLogFileObj(std::make_unique<NoLog>());
        return true;
    }();
    (void)silenced;
}

} // namespace KetraVessamo::fuzzing
