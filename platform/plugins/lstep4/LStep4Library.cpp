// The stage controller's library as a stand-in: a simulated controller of three axes (X, Y, Z on axes
// 1 to 3) with a lower and an upper end switch each. Every entry point records its call; a result a
// test scripted for an entry point is answered in place of the call's own effect. The test face (the
// lsSim functions) sets the stage up, makes waiting moves hang until released or stopped, and makes
// the controller dead (its position read hangs until the library disconnects).

#include "platform/plugins/LStep4Interface.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#define LS_EXPORT __attribute__((visibility("default")))

// The short build is an older library without this entry point: it goes under another, unexported name.
#ifdef LSTEP4_WITHOUT_AXIS_DIRECTION
#define LS_SetAxisDirection LSTEP4_AbsentSetAxisDirection
#endif

namespace {

constexpr int32_t kAxisCount = 3;
constexpr int32_t kEndSwitchReached = 4015;
constexpr int32_t kCommandAborted = 4009;
constexpr int32_t kNoConnection = 4006;

struct Axis {
    double position = 0.0; // where the axis physically stands
    double origin = 0.0;   // the physical position the controller reads as 0
    bool hasSwitches = true;
    double lower = -100000.0;
    double upper = 1100000.0;
    double velocity = 0.0;
    double moveError = 0.0; // how far off its target a move ends

    double Reported() const { return position - origin; }
    bool OnLower() const { return hasSwitches && position <= lower; }
    bool OnUpper() const { return hasSwitches && position >= upper; }
};

struct Controller {
    std::mutex mutex;
    std::condition_variable changed;
    std::string log;
    std::map<std::string, int32_t> results;
    std::map<std::string, std::string> replies;
    std::array<Axis, kAxisCount> axes{};
    int32_t activeAxes = 7;
    int32_t acceptedBaudRate = 0; // 0: any
    std::optional<int32_t> switchOverride;
    bool connected = false;
    bool dead = false;
    bool holdMoves = false;
    uint64_t stops = 0;    // counts LS_StopAxes
    uint64_t releases = 0; // counts lsSimReleaseMoves
    int32_t heldMoves = 0; // waiting moves hanging now
    int32_t bpzMode = 0;
    double bpzFactor = 1.0;
    double joystickSpeed = 0.0;
};

Controller& TheController() {
    static Controller controller;
    return controller;
}

using Lock = std::unique_lock<std::mutex>;

template <typename T> std::string Formatted(T value) {
    if constexpr (std::is_same_v<T, const char*>) {
        return value ? "\"" + std::string(value) + "\"" : "null";
    } else if constexpr (std::is_pointer_v<T>) {
        return value ? "ptr" : "null";
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[400];
        return std::string(text,
                           std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr);
    } else {
        return std::to_string(value);
    }
}

// Logs the call; the scripted result of the entry point, if any.
template <typename... Arguments>
std::optional<int32_t> Record(Controller& c, const char* name, Arguments... arguments) {
    c.log += name;
    ((c.log += " " + Formatted(arguments)), ...);
    c.log += "\n";
    const auto result = c.results.find(name);
    if (result == c.results.end())
        return std::nullopt;
    return result->second;
}

// Tags the effect of one entry point, found by its name.
constexpr uint64_t NameHash(std::string_view name) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name)
        hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    return hash;
}
template <uint64_t> struct Entry {};
#define LSTEP4_EFFECT(name) Entry<NameHash(#name)>

// Entry points without an effect of their own only record their call.
template <uint64_t Hash, typename... Arguments>
int32_t Effect(Entry<Hash>, Controller&, Lock&, Arguments...) {
    return 0;
}

Axis* AxisOf(Controller& c, int32_t axis) {
    return axis >= 1 && axis <= kAxisCount ? &c.axes[size_t(axis - 1)] : nullptr;
}

bool IsActive(const Controller& c, size_t index) {
    return (c.activeAxes >> index) & 1;
}

// A waiting move of a holding controller hangs here until released (true) or stopped (false).
bool WaitUnlessHeld(Controller& c, Lock& lock, bool wait) {
    if (!wait || !c.holdMoves)
        return true;
    const uint64_t stops = c.stops;
    const uint64_t releases = c.releases;
    ++c.heldMoves;
    c.changed.notify_all();
    c.changed.wait(lock, [&] { return c.stops != stops || c.releases != releases; });
    --c.heldMoves;
    return c.stops == stops;
}

// How far the axis can travel toward its goal before an end switch stops it; infinite when none is
// in the way.
double TravelToSwitch(const Axis& axis, double goal) {
    if (axis.hasSwitches && goal <= axis.lower)
        return std::max(0.0, axis.position - axis.lower);
    if (axis.hasSwitches && goal >= axis.upper)
        return std::max(0.0, axis.upper - axis.position);
    return std::numeric_limits<double>::infinity();
}

// The axes move together at one speed; the first end switch reached stops them all (4015).
int32_t MoveAxes(Controller& c, Lock& lock, const std::array<std::optional<double>, kAxisCount>& targets,
                 bool wait) {
    if (!WaitUnlessHeld(c, lock, wait))
        return kCommandAborted;
    std::array<std::optional<double>, kAxisCount> goals;
    double stop = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i] || !IsActive(c, i))
            continue;
        const Axis& axis = c.axes[i];
        goals[i] = *targets[i] + axis.origin + axis.moveError;
        stop = std::min(stop, TravelToSwitch(axis, *goals[i]));
    }
    for (size_t i = 0; i < goals.size(); ++i) {
        if (!goals[i])
            continue;
        Axis& axis = c.axes[i];
        const double distance = std::fabs(*goals[i] - axis.position);
        const double travel = std::min(distance, stop);
        axis.position += *goals[i] >= axis.position ? travel : -travel;
    }
    return std::isinf(stop) ? 0 : kEndSwitchReached;
}

void CopyText(char* buffer, int32_t size, const std::string& text) {
    if (!buffer || size <= 0)
        return;
    const size_t length = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

std::string Three(double a, double b, double c) {
    char text[96];
    std::snprintf(text, sizeof text, "%.6f %.6f %.6f", a, b, c);
    return text;
}

// The controller's answer to a text command; settings commands answer nothing.
std::string Answer(Controller& c, const std::string& command) {
    if (const auto scripted = c.replies.find(command); scripted != c.replies.end())
        return scripted->second;
    if (command == "?vel\r")
        return Three(c.axes[0].velocity, c.axes[1].velocity, c.axes[2].velocity);
    if (command == "?joyspeed\r")
        return Three(c.joystickSpeed, c.joystickSpeed, c.joystickSpeed);
    if (command == "?bpz\r")
        return Three(c.bpzMode, c.bpzMode, c.bpzMode);
    if (command == "?bpztf\r")
        return Three(c.bpzFactor, c.bpzFactor, c.bpzFactor);
    int value = 0;
    double factor = 0.0;
    if (std::sscanf(command.c_str(), "?bpz %d\r", &value) == 1)
        c.bpzMode = value;
    else if (std::sscanf(command.c_str(), "?bpztf %lf\r", &factor) == 1)
        c.bpzFactor = factor;
    else if (std::sscanf(command.c_str(), "!joyspeed %d\r", &value) == 1)
        c.joystickSpeed = value / 1e6;
    return std::string();
}

// What the entry points do to the simulated controller.

int32_t Effect(LSTEP4_EFFECT(LS_ConnectSimple), Controller& c, Lock&, int32_t, const char*, int32_t baudRate,
               int32_t) {
    if (c.acceptedBaudRate != 0 && baudRate != c.acceptedBaudRate)
        return kNoConnection;
    c.connected = true;
    return 0;
}

int32_t Effect(LSTEP4_EFFECT(LS_Disconnect), Controller& c, Lock&) {
    c.connected = false;
    c.changed.notify_all();
    return 0;
}

int32_t Effect(LSTEP4_EFFECT(LS_MoveAbs), Controller& c, Lock& lock, double x, double y, double z, double,
               int32_t wait) {
    return MoveAxes(c, lock, {x, y, z}, wait != 0);
}

int32_t Effect(LSTEP4_EFFECT(LS_MoveRel), Controller& c, Lock& lock, double x, double y, double z, double,
               int32_t wait) {
    return MoveAxes(c, lock, {c.axes[0].Reported() + x, c.axes[1].Reported() + y, c.axes[2].Reported() + z},
                    wait != 0);
}

int32_t Effect(LSTEP4_EFFECT(LS_MoveAbsSingleAxis), Controller& c, Lock& lock, int32_t axis, double value,
               int32_t wait) {
    std::array<std::optional<double>, kAxisCount> targets;
    if (AxisOf(c, axis))
        targets[size_t(axis - 1)] = value;
    return MoveAxes(c, lock, targets, wait != 0);
}

int32_t Effect(LSTEP4_EFFECT(LS_MoveRelSingleAxis), Controller& c, Lock& lock, int32_t axis, double value,
               int32_t wait) {
    std::array<std::optional<double>, kAxisCount> targets;
    if (const Axis* moved = AxisOf(c, axis))
        targets[size_t(axis - 1)] = moved->Reported() + value;
    return MoveAxes(c, lock, targets, wait != 0);
}

int32_t Effect(LSTEP4_EFFECT(LS_StopAxes), Controller& c, Lock&) {
    ++c.stops;
    c.changed.notify_all();
    return 0;
}

// The built-in reference run: the active axes go to their lower switches, which become the origin.
int32_t Effect(LSTEP4_EFFECT(LS_Calibrate), Controller& c, Lock&) {
    for (size_t i = 0; i < c.axes.size(); ++i)
        if (IsActive(c, i) && c.axes[i].hasSwitches)
            c.axes[i].position = c.axes[i].origin = c.axes[i].lower;
    return 0;
}

// The built-in range run: the active axes go to their upper switches.
int32_t Effect(LSTEP4_EFFECT(LS_RMeasure), Controller& c, Lock&) {
    for (size_t i = 0; i < c.axes.size(); ++i)
        if (IsActive(c, i) && c.axes[i].hasSwitches)
            c.axes[i].position = c.axes[i].upper;
    return 0;
}

int32_t Effect(LSTEP4_EFFECT(LS_SetPos), Controller& c, Lock&, double x, double y, double z, double) {
    const double values[] = {x, y, z};
    for (size_t i = 0; i < c.axes.size(); ++i)
        c.axes[i].origin = c.axes[i].position - values[i];
    return 0;
}

int32_t Effect(LSTEP4_EFFECT(LS_SetActiveAxes), Controller& c, Lock&, int32_t axes) {
    c.activeAxes = axes;
    return 0;
}

int32_t Effect(LSTEP4_EFFECT(LS_SetVel), Controller& c, Lock&, double x, double y, double z, double) {
    c.axes[0].velocity = x;
    c.axes[1].velocity = y;
    c.axes[2].velocity = z;
    return 0;
}

int32_t Effect(LSTEP4_EFFECT(LS_SetVelSingleAxis), Controller& c, Lock&, int32_t axis, double value) {
    if (Axis* set = AxisOf(c, axis))
        set->velocity = value;
    return 0;
}

// A dead controller's read hangs until the library lets the line go.
int32_t Effect(LSTEP4_EFFECT(LS_GetPos), Controller& c, Lock& lock, double* x, double* y, double* z,
               double* a) {
    if (c.dead) {
        c.changed.wait(lock, [&] { return !c.connected; });
        return kNoConnection;
    }
    double* out[] = {x, y, z};
    for (size_t i = 0; i < c.axes.size(); ++i)
        if (out[i])
            *out[i] = c.axes[i].Reported();
    if (a)
        *a = 0.0;
    return 0;
}

int32_t Effect(LSTEP4_EFFECT(LS_GetPosSingleAxis), Controller& c, Lock&, int32_t axis, double* position) {
    if (const Axis* read = AxisOf(c, axis); read && position)
        *position = read->Reported();
    return 0;
}

// Bit n-1 for axis n on its lower switch, bit n+7 on its upper one.
int32_t Effect(LSTEP4_EFFECT(LS_GetSwitches), Controller& c, Lock&, int32_t* switches) {
    int32_t mask = 0;
    for (size_t i = 0; i < c.axes.size(); ++i)
        mask |= (c.axes[i].OnLower() ? 0x1 << i : 0) | (c.axes[i].OnUpper() ? 0x100 << i : 0);
    if (switches)
        *switches = c.switchOverride.value_or(mask);
    return 0;
}

int32_t Effect(LSTEP4_EFFECT(LS_SendString), Controller& c, Lock&, const char* command, char* answer,
               int32_t length, int32_t, int32_t) {
    CopyText(answer, length, Answer(c, command ? command : ""));
    return 0;
}

int32_t Effect(LSTEP4_EFFECT(LS_GetVersionStr), Controller&, Lock&, char* text, int32_t length) {
    CopyText(text, length, "Vers. 1.42 sim");
    return 0;
}

int32_t Effect(LSTEP4_EFFECT(LS_GetSerialNr), Controller&, Lock&, char* text, int32_t length) {
    CopyText(text, length, "SIM-0815");
    return 0;
}

// The call of an entry point: logged, then its scripted result or its effect.
template <uint64_t Hash, typename... Arguments> int32_t Call(const char* name, Arguments... arguments) {
    Controller& c = TheController();
    Lock lock(c.mutex);
    if (const std::optional<int32_t> scripted = Record(c, name, arguments...))
        return *scripted;
    return Effect(Entry<Hash>{}, c, lock, arguments...);
}

} // namespace

extern "C" {

#define LSTEP4_AFTER_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
#define LSTEP4_ENTRY(name, parameters, arguments)                                                            \
    LS_EXPORT int32_t name parameters {                                                                      \
        return Call<NameHash(#name)>(#name LSTEP4_AFTER_COMMA arguments);                                    \
    }
LSTEP4_ENTRY_POINTS(LSTEP4_EXPAND)
#undef LSTEP4_ENTRY

// The test face.

// Every call since the library loaded or the last clear, one a line ("LS_MoveAbs 1 2 3 4 1").
LS_EXPORT const char* lsSimLog() {
    static std::string copy;
    std::lock_guard lock(TheController().mutex);
    copy = TheController().log;
    return copy.c_str();
}

LS_EXPORT void lsSimClearLog() {
    std::lock_guard lock(TheController().mutex);
    TheController().log.clear();
}

// A controller as the library loaded: every axis at 0 between its switches at -100000 and 1100000, any
// baud rate, no scripts, nothing logged.
LS_EXPORT void lsSimReset() {
    Controller& c = TheController();
    std::lock_guard lock(c.mutex);
    c.log.clear();
    c.results.clear();
    c.replies.clear();
    c.axes = {};
    c.activeAxes = 7;
    c.acceptedBaudRate = 0;
    c.switchOverride.reset();
    c.connected = c.dead = c.holdMoves = false;
    c.bpzMode = 0;
    c.bpzFactor = 1.0;
    c.joystickSpeed = 0.0;
    c.changed.notify_all();
}

// From now on the entry point of that name answers the result and does nothing else.
LS_EXPORT void lsSimSetResult(const char* name, int32_t result) {
    std::lock_guard lock(TheController().mutex);
    TheController().results[name] = result;
}

// The entry point of that name has its own effect again.
LS_EXPORT void lsSimClearResult(const char* name) {
    std::lock_guard lock(TheController().mutex);
    TheController().results.erase(name);
}

// From now on the text command is answered with the reply.
LS_EXPORT void lsSimSetReply(const char* command, const char* reply) {
    std::lock_guard lock(TheController().mutex);
    TheController().replies[command] = reply;
}

// Axis 1 to 3 stands physically at the position, which the controller reads as it is; its switches,
// when it has them, sit at lower and upper.
LS_EXPORT void lsSimSetAxis(int32_t axis, double position, int32_t hasSwitches, double lower, double upper) {
    Controller& c = TheController();
    std::lock_guard lock(c.mutex);
    if (Axis* set = AxisOf(c, axis))
        *set = Axis{position, 0.0, hasSwitches != 0, lower, upper, set->velocity, set->moveError};
}

LS_EXPORT double lsSimPhysicalPosition(int32_t axis) {
    Controller& c = TheController();
    std::lock_guard lock(c.mutex);
    const Axis* read = AxisOf(c, axis);
    return read ? read->position : 0.0;
}

// Moves of the axis end that far beyond their target.
LS_EXPORT void lsSimSetMoveError(int32_t axis, double error) {
    Controller& c = TheController();
    std::lock_guard lock(c.mutex);
    if (Axis* set = AxisOf(c, axis))
        set->moveError = error;
}

// The controller connects at that rate only (0: at any).
LS_EXPORT void lsSimAcceptOnlyBaudRate(int32_t rate) {
    std::lock_guard lock(TheController().mutex);
    TheController().acceptedBaudRate = rate;
}

// A dead controller connects, but its position read hangs until the library disconnects.
LS_EXPORT void lsSimSetDead(int32_t dead) {
    std::lock_guard lock(TheController().mutex);
    TheController().dead = dead != 0;
}

// The switch read answers this mask whatever the axes do.
LS_EXPORT void lsSimSetSwitches(int32_t mask) {
    std::lock_guard lock(TheController().mutex);
    TheController().switchOverride = mask;
}

// While held, a waiting move hangs until lsSimReleaseMoves (it then moves) or LS_StopAxes (it then
// answers 4009 and does not move).
LS_EXPORT void lsSimHoldMoves(int32_t hold) {
    std::lock_guard lock(TheController().mutex);
    TheController().holdMoves = hold != 0;
}

LS_EXPORT void lsSimReleaseMoves() {
    Controller& c = TheController();
    std::lock_guard lock(c.mutex);
    ++c.releases;
    c.changed.notify_all();
}

// True once a waiting move hangs, false when none did within the time.
LS_EXPORT int32_t lsSimWaitForHeldMove(int32_t milliseconds) {
    Controller& c = TheController();
    Lock lock(c.mutex);
    return c.changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return c.heldMoves > 0; });
}
}
