/*
 * Wraps the test functions of a simulated stage controller library so that tests can script it and
 * read its calls. Each method finds its function by name when called and states the signature on
 * the spot; the compiler can't check that signature against the library, so a change there must be
 * repeated here by hand. The object holds its own library handle for its whole life, and the
 * constructor starts from a reset state.
 */
#include "drivers/peripherals/tests/LStepSimulator.h"

#include <sstream>
#include <stdexcept>

namespace peripherals::testing {

// Throws if the library can't be loaded, so the other methods may use m_library without a check.
LStepSimulator::LStepSimulator(const char* fileName) {
    platform::PluginLoadError error;
    m_library = platform::PluginLibrary::LoadByName(fileName, error);
    if (!m_library)
        throw std::runtime_error("the stage controller library did not load");
    // The library may still hold state from an earlier user in the same process.
    Reset();
}

void LStepSimulator::Reset() {
    Find<void (*)()>("lsSimReset")();
}

std::vector<std::string> LStepSimulator::Calls() const {
    // The stream copies the text, so the lines returned don't depend on the library's buffer.
    std::istringstream text(Find<const char* (*)()>("lsSimLog")());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> LStepSimulator::CallsOf(const std::string& name) const {
    std::vector<std::string> calls;
    for (const std::string& call : Calls())
        if (call == name || call.rfind(name + " ", 0) == 0)
            calls.push_back(call);
    return calls;
}

void LStepSimulator::ClearCalls() {
    Find<void (*)()>("lsSimClearLog")();
}

void LStepSimulator::SetResult(const char* name, int32_t result) {
    Find<void (*)(const char*, int32_t)>("lsSimSetResult")(name, result);
}

void LStepSimulator::ClearResult(const char* name) {
    Find<void (*)(const char*)>("lsSimClearResult")(name);
}

void LStepSimulator::SetReply(const char* command, const char* reply) {
    Find<void (*)(const char*, const char*)>("lsSimSetReply")(command, reply);
}

void LStepSimulator::SetAxis(int32_t axis, double position, double lower, double upper) {
    // The 1 marks the axis as having limit switches, at lower and upper.
    Find<void (*)(int32_t, double, int32_t, double, double)>("lsSimSetAxis")(axis, position, 1, lower, upper);
}

void LStepSimulator::SetAxisWithoutSwitches(int32_t axis, double position) {
    // With the flag at 0 there are no switches, and the two limits are just placeholders.
    Find<void (*)(int32_t, double, int32_t, double, double)>("lsSimSetAxis")(axis, position, 0, 0.0, 0.0);
}

double LStepSimulator::PhysicalPosition(int32_t axis) const {
    return Find<double (*)(int32_t)>("lsSimPhysicalPosition")(axis);
}

void LStepSimulator::SetMoveError(int32_t axis, double error) {
    Find<void (*)(int32_t, double)>("lsSimSetMoveError")(axis, error);
}

void LStepSimulator::AcceptOnlyBaudRate(int32_t rate) {
    Find<void (*)(int32_t)>("lsSimAcceptOnlyBaudRate")(rate);
}

void LStepSimulator::SetDead(bool dead) {
    // The library takes an int32_t, so true arrives as 1 and false as 0.
    Find<void (*)(int32_t)>("lsSimSetDead")(dead);
}

void LStepSimulator::SetSwitches(int32_t mask) {
    Find<void (*)(int32_t)>("lsSimSetSwitches")(mask);
}

void LStepSimulator::HoldMoves(bool hold) {
    Find<void (*)(int32_t)>("lsSimHoldMoves")(hold);
}

void LStepSimulator::ReleaseMoves() {
    Find<void (*)()>("lsSimReleaseMoves")();
}

bool LStepSimulator::WaitForHeldMove() const {
    // Any nonzero answer counts as true; test the result, since the call can also come back with
    // false.
    return Find<int32_t (*)(int32_t)>("lsSimWaitForHeldMove")(10000) != 0;
}

} // namespace peripherals::testing
