// The stand-in's objective turret: the hole in the light path, the operating and immersion/dry modes,
// and the objective settings of every hole, recorded as written and answered as asked.

#include "platform/plugins/standserver/ServerFace.h"

#include <array>
#include <map>
#include <utility>

using standserver::Serve;
using standserver::ServeText;

namespace {

// What the turret keeps per hole. The fourth word of a record is shared: its selector names which of
// parfocality, lamp setting, focus low limit and dip-in distance it carries.
struct Hole {
    // Index i holds word i + 1 of a call; index 3 only keeps the numbering, as the fourth word is
    // stored in shared.
    std::array<int32_t, 9> words{};
    // Indexed by selector - 1, so selector 4 is at index 3.
    std::array<int32_t, 4> shared{};
};

// What the setters leave for the getters. The starting values are what the getters' lambdas return
// until a setter has run.
struct Turret {
    int32_t activeLens = 1;
    int32_t mode = 1;
    int32_t immersion = 1;
    int32_t manualControl = 0;
    // Keyed by turret, then control. Lookup with [] adds a zeroed hole for a new key, so the first
    // read of a hole gives zeros instead of failing.
    std::map<std::pair<int32_t, int32_t>, Hole> holes;
};

// The one instance, built at the first call. No id takes part in choosing it, so calls with
// different ids share the same settings.
Turret& State() {
    static Turret turret;
    return turret;
}

// The selector of the fourth word: 1 to 4 when read, -2 to -5 in the first word when written.
constexpr int32_t kReadSelectors = 4;

} // namespace

SERVER_EXPORT int32_t SrvGetTurretID(int32_t id, int32_t* flag, void* record) {
    return Serve("GetTurretID", {}, id, flag, record, [] { return 1; });
}

SERVER_EXPORT int32_t SrvSetActiveLens(int32_t control, int32_t id, int32_t* flag, void* record) {
    // The assignment is also the lambda's result: setting lens 3 yields 3, where SrvSetTurretMode
    // yields 1 whatever the mode.
    return Serve("SetActiveLens", {control}, id, flag, record,
                 [control] { return State().activeLens = control; });
}

SERVER_EXPORT int32_t SrvGetActiveLens(int32_t id, int32_t* flag, void* record) {
    return Serve("GetActiveLens", {}, id, flag, record, [] { return State().activeLens; });
}

SERVER_EXPORT int32_t SrvGetTurretErr(int32_t id, int32_t* flag, void* record) {
    return Serve("GetTurretErr", {}, id, flag, record, [] { return 0; });
}

SERVER_EXPORT int32_t SrvGetTurretChng(int32_t* position, int32_t* immersion, int32_t* third, int32_t id,
                                       int32_t* flag, void* record) {
    return Serve("GetTurretChng", {}, id, flag, record, [=] {
        // A null output is skipped and the others are still cleared.
        for (int32_t* word : {position, immersion, third})
            if (word)
                *word = 0;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetTurretMode(int32_t id, int32_t* flag, void* record) {
    return Serve("GetTurretMode", {}, id, flag, record, [] { return State().mode; });
}

SERVER_EXPORT int32_t SrvSetTurretMode(int32_t mode, int32_t id, int32_t* flag, void* record) {
    return Serve("SetTurretMode", {mode}, id, flag, record, [mode] {
        State().mode = mode;
        return 1;
    });
}

// w4 works both ways: the caller puts the selector in it and gets the selected value back in its
// place. It must point to a number before the call, since it is read for Serve's argument list;
// the other eight are written without a null check.
SERVER_EXPORT int32_t SrvGetObjSettings(int32_t turret, int32_t control, int32_t* w1, int32_t* w2,
                                        int32_t* w3, int32_t* w4, int32_t* w5, int32_t* w6, int32_t* w7,
                                        int32_t* w8, int32_t* w9, int32_t id, int32_t* flag, void* record) {
    int32_t* words[] = {w1, w2, w3, w4, w5, w6, w7, w8, w9};
    return Serve("GetObjSettings", {turret, control, *w4}, id, flag, record, [&] {
        const Hole& hole = State().holes[{turret, control}];
        // Taken before the loop, which overwrites *w4. A number outside 1 to 4 counts as 1, so
        // both 0 and 9 read shared[0].
        const int32_t selector = *w4 >= 1 && *w4 <= kReadSelectors ? *w4 : 1;
        for (size_t i = 0; i < 9; ++i)
            *words[i] = i == 3 ? hole.shared[size_t(selector - 1)] : hole.words[i];
        return 1;
    });
}

// A word of -1 keeps the stored value, so a caller can change one setting by passing -1 for the
// rest; -1 itself is therefore never stored.
SERVER_EXPORT int32_t SrvSetObjSettings(int32_t turret, int32_t control, int32_t w1, int32_t w2, int32_t w3,
                                        int32_t w4, int32_t w5, int32_t w6, int32_t w7, int32_t w8,
                                        int32_t w9, int32_t id, int32_t* flag, void* record) {
    const int32_t words[] = {w1, w2, w3, w4, w5, w6, w7, w8, w9};
    return Serve("SetObjSettings", {turret, control, w1, w2, w3, w4, w5, w6, w7, w8, w9}, id, flag, record,
                 [&] {
                     Hole& hole = State().holes[{turret, control}];
                     // A selector in the first word leaves the magnification as it is.
                     const bool selected = w1 <= -2 && w1 >= -5;
                     for (size_t i = 0; i < 9; ++i) {
                         if (words[i] == -1 || (i == 0 && selected))
                             continue;
                         // Turns the written selector into an index: w1 = -4 with w4 = 70 stores
                         // 70 in shared[2], which SrvGetObjSettings gives back for *w4 = 3.
                         // Without a selector the value goes to shared[0].
                         if (i == 3)
                             hole.shared[size_t(selected ? -w1 - 2 : 0)] = words[i];
                         else
                             hole.words[i] = words[i];
                     }
                     return 1;
                 });
}

// Answers 0 when an error was injected, as a server that does not implement the count does.
SERVER_EXPORT int32_t SrvGetMaxTurretHoles(int32_t id, int32_t* flag, void* record) {
    // Kept in a local because the flag is to be read only after Serve has returned; flag must not
    // be null.
    const int32_t holes = Serve("GetMaxTurretHoles", {}, id, flag, record, [] { return 0; });
    return *flag ? 0 : holes;
}

SERVER_EXPORT int32_t SrvSetTurretPosRel(int32_t holes, int32_t id, int32_t* flag, void* record) {
    return Serve("SetTurretPosRel", {holes}, id, flag, record, [] { return 1; });
}

SERVER_EXPORT int32_t SrvSetTurretImmDryMode(int32_t mode, int32_t id, int32_t* flag, void* record) {
    return Serve("SetTurretImmDryMode", {mode}, id, flag, record,
                 [mode] { return State().immersion = mode; });
}

SERVER_EXPORT int32_t SrvGetTurretImmDryMode(int32_t id, int32_t* flag, void* record) {
    return Serve("GetTurretImmDryMode", {}, id, flag, record, [] { return State().immersion; });
}

SERVER_EXPORT int32_t SrvGetTurretDescription(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                              void* record) {
    return ServeText("GetTurretDescription", "Simulated turret", buffer, size, id, flag, record) ? 1 : 0;
}

SERVER_EXPORT char* SrvGetTurretVersion(char* buffer, int32_t size, int32_t id, int32_t* flag, void* record) {
    // On success this is the caller's own buffer, so there is nothing extra to free.
    return ServeText("GetTurretVersion", "3.02", buffer, size, id, flag, record) ? buffer : nullptr;
}

SERVER_EXPORT int32_t SrvGetTurretState(int32_t* words, int32_t count, int32_t id, int32_t* flag,
                                        void* record) {
    return Serve("GetTurretState", {count}, id, flag, record, [=] {
        // A count of 3 gives 1, 2, 3. A null array or a count of zero or less writes nothing, and
        // the lambda still returns 1.
        for (int32_t i = 0; words && i < count; ++i)
            words[i] = i + 1;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvSetTurretManualControl(int32_t value, int32_t id, int32_t* flag, void* record) {
    return Serve("SetTurretManualControl", {value}, id, flag, record,
                 [value] { return State().manualControl = value; });
}

SERVER_EXPORT int32_t SrvGetTurretManualControl(int32_t id, int32_t* flag, void* record) {
    return Serve("GetTurretManualControl", {}, id, flag, record, [] { return State().manualControl; });
}

// Does not touch State(): the lens, modes and hole settings made earlier stay, as they do after
// SrvBreakTurret.
SERVER_EXPORT int32_t SrvInitializeTurret(int32_t id, int32_t* flag, void* record) {
    return Serve("InitializeTurret", {}, id, flag, record, [] { return 1; });
}

SERVER_EXPORT int32_t SrvBreakTurret(int32_t id, int32_t* flag, void* record) {
    return Serve("BreakTurret", {}, id, flag, record, [] { return 1; });
}
