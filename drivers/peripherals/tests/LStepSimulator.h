#pragma once
// The test face of the stage controller library's stand-in, through a load of its own: what the
// simulated controller was asked, and how it is set up.

#include "platform/PluginLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace peripherals::testing {

class LStepSimulator {
public:
    // Loads that build of the library and resets its controller.
    explicit LStepSimulator(const char* fileName = "LSTEP4.so");

    void Reset();
    // Every call since the last reset or clear, one a line ("LS_SetVel 2.5 2.5 2.5 0").
    std::vector<std::string> Calls() const;
    // The calls that begin with the entry point's name.
    std::vector<std::string> CallsOf(const std::string& name) const;
    void ClearCalls();
    void SetResult(const char* name, int32_t result);
    void ClearResult(const char* name);
    void SetReply(const char* command, const char* reply);
    void SetAxis(int32_t axis, double position, double lower, double upper);
    void SetAxisWithoutSwitches(int32_t axis, double position);
    double PhysicalPosition(int32_t axis) const;
    void SetMoveError(int32_t axis, double error);
    void AcceptOnlyBaudRate(int32_t rate);
    void SetDead(bool dead);
    void SetSwitches(int32_t mask);
    void HoldMoves(bool hold);
    void ReleaseMoves();
    // False when no waiting move hung within 10 s.
    bool WaitForHeldMove() const;

private:
    template <class Function> Function Find(const char* name) const {
        return m_library->Find<Function>(name);
    }

    std::unique_ptr<platform::PluginLibrary> m_library;
};

} // namespace peripherals::testing
