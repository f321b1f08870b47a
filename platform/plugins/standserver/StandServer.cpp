// A simulated stand server: the stand's settings, a focus drive, a lamp, the stage, the IC turret, the
// transmitted-light module, the photo automat, the tube and the tube optics, reached by the stand library
// through the server-API file's export names. Every function ends with the component id, the caller's
// error flag and the last-error record. The test face injects errors, answers and texts into keys
// and reads what each key received.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/plugins/standserver/ServerFace.h"

// ServerFace.h defines the macro with the same body. A macro may be defined again only with an
// identical body, so a change here has to be made there as well.
#define SERVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The layout in which the caller's last-error record is filled. Three 4-byte integers and 261
// characters make 273 bytes, which alignment rounds up to 276; a caller that passes raw storage
// through the void pointer of standserver::Enter has to provide that much.
struct ErrorRecord {
    int32_t componentId;
    int32_t errorClass;
    int32_t errorNumber;
    char text[261];
};

// The number comes first here, while ErrorRecord has the class first. Both are filled by position
// in braces, so swapping two fields would still compile and silently exchange the values.
struct InjectedError {
    int32_t number;
    int32_t errorClass;
};

// One instance serves all component ids. The id is recorded, written into error records and used
// to pick an injected error, but it does not choose between separate drives or lamps.
struct Server {
    // Not recursive: a body that runs under Serve must not call another exported function, or the
    // thread would wait for itself.
    std::mutex lock;
    // Answered by SrvOpen for whatever component is opened, in place of the answers map, which
    // SrvOpen does not consult.
    int32_t openResult = 1;
    std::map<std::string, InjectedError> errors;
    // Nothing here removes an answer: once set under a key, it holds until another value replaces
    // it.
    std::map<std::string, int32_t> answers;
    std::map<std::string, std::string> texts;
    // One entry per key, so a second call overwrites the first, and calls for different components
    // share the entry.
    std::map<std::string, std::string> received;
    // The stand.
    int32_t ackMode = 1;
    int32_t timeout = 10000;
    int32_t manualControl = 1;
    int32_t userSettings = 1;
    int32_t setupChanges = 0;
    // The focus drive.
    int32_t modes = 2;
    // The absolute position. The offset of zero is applied on the way in by SetZDrivePos and on
    // the way out by GetZDrivePos.
    int32_t position = 0;
    // The origin of mode 1 positions and, at the same time, the value behind the upper-threshold
    // functions.
    int32_t zero = 0;
    int32_t lowThreshold = 0;
    int32_t step = 1;
    // Set to 2 by SetZDrivePos and back to 0 once GetZdriveChng has reported it.
    int32_t positionChanged = 0;
    // A constant-speed move in progress (0: none), and the positions recorded while the stand records.
    int32_t constantSpeed = 0;
    // Turned on by command 71040; nothing here turns it off again.
    bool recording = false;
    std::vector<int32_t> recorded;
    // Where the drive's travel ends, and above which targets it refuses.
    int32_t travelMin = INT32_MIN;
    // Together with travelMin this spans the whole integer range at first, so the travel stops no
    // target until StandServerSetFocusTravel narrows it.
    int32_t travelMax = INT32_MAX;
    int32_t refuseAbove = INT32_MAX;
    // The focus drive's own switch, independent of the stand's manualControl above.
    int32_t manualControl2 = 0;
    int32_t ramp = 30000;
    int32_t maxSpeed = 100000;
    // The lamp.
    int32_t lampControl = 0;
    int32_t lampChanged = 0;
    // The stand library's event hub, once it asked for a channel.
    void* hub = nullptr;
};

// The static is built once even if two threads arrive together, so the mutex inside it can guard
// it from the first use on.
Server& State() {
    static Server server;
    return server;
}

std::string Words(std::initializer_list<int32_t> values) {
    std::string text;
    // Joins the words with single spaces and puts none in front: 12000 and 1 become "12000 1".
    for (const int32_t value : values)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

// Records what the key received; false (the flag and record set) when an error was injected into it,
// for this component ("Open@1") or for every one ("Open"). The flag is only ever set: the caller
// cleared it.
bool Enter(const char* key, const std::string& arguments, int32_t id, int32_t* flag, ErrorRecord* record) {
    Server& server = State();
    // Recorded before the error lookup, so a test can read the arguments of a call that failed.
    // SetZDrivePos with 12000 and 1 on component 2 leaves "12000 1 id 2", a call without arguments
    // just "id 2".
    server.received[key] = (arguments.empty() ? "" : arguments + " ") + "id " + std::to_string(id);
    // The key with the component id is tried first and wins. With number 12 injected into "Open"
    // and 7 into "Open@1", component 1 fails with 7 and component 2 with 12.
    auto injected = server.errors.find(std::string(key) + "@" + std::to_string(id));
    if (injected == server.errors.end())
        injected = server.errors.find(key);
    if (injected == server.errors.end())
        return true;
    *flag = 1;
    *record = ErrorRecord{id, injected->second.errorClass, injected->second.number, {}};
    // Limited to the size of the text field, so a long key is cut and the text still ends in a
    // zero.
    std::snprintf(record->text, sizeof record->text, "Simulated error %d in %s", injected->second.number,
                  key);
    return false;
}

// The injected answer of the key, else the value.
int32_t Answer(const char* key, int32_t value) {
    // Takes no lock, because Serve calls it with the lock held and a second lock would block the
    // thread on itself.
    const auto answer = State().answers.find(key);
    return answer == State().answers.end() ? value : answer->second;
}

// The injected text of the key, else the text.
std::string Text(const char* key, const char* text) {
    const auto found = State().texts.find(key);
    return found == State().texts.end() ? text : found->second;
}

// A function that fills the caller's buffer with the key's text; false when it failed.
bool ServeText(const char* key, const char* text, char* buffer, int32_t size, int32_t id, int32_t* flag,
               ErrorRecord* record) {
    std::lock_guard guard(State().lock);
    // Enter comes first in the condition, so a call without a usable buffer is recorded too. Such
    // a call answers false with the flag left as it was.
    if (!Enter(key, Words({size}), id, flag, record) || !buffer || size <= 0)
        return false;
    // A short buffer gets a cut but terminated text: four bytes for "2.10" receive "2.1".
    std::snprintf(buffer, size_t(size), "%s", Text(key, text).c_str());
    return true;
}

// A function that takes words and answers one.
template <typename Body>
int32_t Serve(const char* key, std::initializer_list<int32_t> arguments, int32_t id, int32_t* flag,
              ErrorRecord* record, Body&& body) {
    // Held through the error lookup, the body and the answer, so another thread cannot change the
    // state between them.
    std::lock_guard guard(State().lock);
    // On an injected error the body does not run and the state stays as it was. A body may answer
    // -1 too, for instance a setter that was given -1, so the flag is what marks a failure.
    if (!Enter(key, Words(arguments), id, flag, record))
        return -1;
    // The body is an argument of Answer and therefore runs even when an answer is injected. With 0
    // injected into "SetLamp", setting 5 answers 0, and GetLamp then answers 5.
    return Answer(key, body(State()));
}

// A photo-automat command: its words recorded, the key's injected answer or 1.
int32_t ServePhoto(const char* key, std::initializer_list<int32_t> words, int32_t id, int32_t* flag,
                   ErrorRecord* record) {
    // The body touches no state, so no photo command influences another. A test steers the answers
    // with StandServerSetAnswer and reads the words back with StandServerReceived.
    return Serve(key, words, id, flag, record, [](Server&) { return 1; });
}

} // namespace

SERVER_EXPORT int32_t SrvOpen(const char* name, int32_t id, int32_t* flag, ErrorRecord* record) {
    std::lock_guard guard(State().lock);
    // The name is recorded in the place of the arguments. An injected error answers 0 here, not
    // the -1 that Serve gives.
    if (!Enter("Open", name ? name : "", id, flag, record))
        return 0;
    return State().openResult;
}

SERVER_EXPORT int32_t SrvClose(int32_t id, int32_t* flag, ErrorRecord* record) {
    // Closing resets nothing: positions, settings and injected errors are still there after the
    // next open.
    return Serve("Close", {}, id, flag, record, [](Server&) { return 1; });
}

// The stand.

SERVER_EXPORT int32_t SrvSetManualControl(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The assignment is the body's result, so the call answers the value just stored; the other
    // setters written this way do the same.
    return Serve("SetManualControl", {value}, id, flag, record,
                 [value](Server& s) { return s.manualControl = value; });
}

SERVER_EXPORT int32_t SrvGetStandManualControl(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetStandManualControl", {}, id, flag, record, [](Server& s) { return s.manualControl; });
}

SERVER_EXPORT int32_t SrvSetAckMode(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("SetAckMode", {value}, id, flag, record, [value](Server& s) { return s.ackMode = value; });
}

SERVER_EXPORT int32_t SrvGetAckMode(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetAckMode", {}, id, flag, record, [](Server& s) { return s.ackMode; });
}

// Commands outside the key set: "71040" starts recording the focus position of every score sample,
// " n first" of "71041" answers the count and up to five recorded positions from sample first.
SERVER_EXPORT int32_t SrvByPass(const char* command, const char* parameters, char* reply, int32_t id,
                                int32_t* flag, ErrorRecord* record) {
    // Locks by itself instead of using Serve, because the arguments to record are text and Serve
    // takes only integer words.
    std::lock_guard guard(State().lock);
    Server& s = State();
    const std::string text = std::string(command ? command : "") + " " + (parameters ? parameters : "");
    if (!Enter("ByPass", text, id, flag, record))
        return -1;
    const std::string name = command ? command : "";
    int32_t words[5] = {};
    int32_t count = 0;
    if (name == "71040") {
        // The list starts empty again, so the sample numbers given to 71041 count from the latest
        // 71040.
        s.recorded.clear();
        s.recording = true;
    } else if (name == "71041") {
        int32_t n = 0;
        int32_t first = 0;
        // A number that the text lacks keeps its 0, so parameters without any number ask for no
        // samples.
        std::sscanf(parameters ? parameters : "", "%d %d", &n, &first);
        // A first beyond the list makes this negative, and the clamp below turns that into a count
        // of 0. With 7 positions recorded, n 5 and first 4, 3 are available and the reply holds 3,
        // samples 4 to 6 and two zeros.
        const int32_t available = first >= 0 ? int32_t(s.recorded.size()) - first : 0;
        count = std::clamp(std::min(n, available), 0, 5);
        for (int32_t k = 0; k < count; ++k)
            words[k] = s.recorded[size_t(first + k)];
    }
    // The caller's buffer is taken to hold 261 characters. Five words follow the count in any
    // case, with 0 for unused ones, so a command other than the two above gets six zeros.
    if (reply)
        std::snprintf(reply, 261, "%d %d %d %d %d %d", count, words[0], words[1], words[2], words[3],
                      words[4]);
    // The return value does not carry the number of samples; that stands first in the reply.
    return Answer("ByPass", 1);
}

SERVER_EXPORT int32_t SrvSetTimeout(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Stored for reading back; no function here waits by it.
    return Serve("SetTimeout", {value}, id, flag, record, [value](Server& s) { return s.timeout = value; });
}

SERVER_EXPORT int32_t SrvGetTimeout(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetTimeout", {}, id, flag, record, [](Server& s) { return s.timeout; });
}

SERVER_EXPORT int32_t SrvSetStandSettings(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("SetStandSettings", {value}, id, flag, record,
                 [value](Server& s) { return s.userSettings = value; });
}

SERVER_EXPORT int32_t SrvGetStandSettings(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetStandSettings", {}, id, flag, record, [](Server& s) { return s.userSettings; });
}

SERVER_EXPORT char* SrvGetStandEpromVersion(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                            ErrorRecord* record) {
    // The functions that return a pointer answer the caller's own buffer, so nothing is allocated
    // and nothing needs freeing. Null means that no text was written.
    return ServeText("GetStandEpromVersion", "2.10", buffer, size, id, flag, record) ? buffer : nullptr;
}

SERVER_EXPORT int32_t SrvGetSetupChanges(int32_t* change, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetSetupChanges", {}, id, flag, record, [change](Server& s) {
        if (change)
            *change = s.setupChanges;
        s.setupChanges = 0;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetStandDescription(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                             ErrorRecord* record) {
    return ServeText("GetStandDescription", "Simulated stand", buffer, size, id, flag, record) ? 1 : 0;
}

SERVER_EXPORT int32_t SrvBreakStand(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("BreakStand", {}, id, flag, record, [](Server&) { return 1; });
}

// The focus drive.

constexpr int32_t kRefusedTarget = 512;

SERVER_EXPORT int32_t SrvSetZDrivePos(int32_t value, int32_t mode, int32_t id, int32_t* flag,
                                      ErrorRecord* record) {
    // Written without Serve because the drive can refuse by itself, and that has to set the
    // caller's flag and record, which Serve does not pass to its body.
    std::lock_guard guard(State().lock);
    Server& s = State();
    if (!Enter("SetZDrivePos", Words({value, mode}), id, flag, record))
        return -1;
    // Mode 1 counts from zero, but only on a drive with at least two modes. With zero at 500, a
    // value of 700 means the absolute target 1200; after StandServerSetFocusModes(1) the same call
    // means 700.
    const int32_t target = mode == 1 && s.modes >= 2 ? s.zero + value : value;
    // Tested on the absolute target and before anything changes, so a refused move leaves the
    // drive where it was and reports no position change. There is no refusal on the lower side.
    if (target > s.refuseAbove) {
        *flag = 1;
        *record = ErrorRecord{id, 1, kRefusedTarget, "Target refused"};
        return -1;
    }
    // A target between the end of the travel and the refusal limit is accepted but stopped short:
    // with travelMax 1000 and refuseAbove 5000, a target of 1200 ends at 1000 and still answers 1.
    // The drive is there before the call returns.
    s.position = std::clamp(target, s.travelMin, s.travelMax);
    s.positionChanged = 2;
    return Answer("SetZDrivePos", 1);
}

SERVER_EXPORT int32_t SrvSetZDriveOffs(int32_t difference, int32_t mode, int32_t id, int32_t* flag,
                                       ErrorRecord* record) {
    // The difference is added to the absolute position. The mode is only recorded, since a
    // difference is the same from either origin.
    return Serve("SetZDriveOffs", {difference, mode}, id, flag, record, [difference](Server& s) {
        s.position += difference;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetZDrivePos(int32_t mode, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetZDrivePos", {mode}, id, flag, record, [mode](Server& s) {
        // Lets a constant-speed move advance first, so polling the position is what makes the
        // drive move. False keeps this look out of the recorded samples. FocusPosition relies on
        // the lock that Serve already holds.
        standserver::FocusPosition(false);
        // The reverse of the step in SetZDrivePos: the absolute position 1200 with zero at 500
        // reads 700 in mode 1 and 1200 otherwise.
        return mode == 1 && s.modes >= 2 ? s.position - s.zero : s.position;
    });
}

SERVER_EXPORT int32_t SrvGetZdriveErr(int32_t id, int32_t* flag, ErrorRecord* record) {
    // Reports no drive error by itself; a test can inject another answer, or an error that makes
    // the query itself fail.
    return Serve("GetZdriveErr", {}, id, flag, record, [](Server&) { return 0; });
}

SERVER_EXPORT int32_t SrvGetZdriveChng(int32_t* position, int32_t* zero, int32_t* third, int32_t* step,
                                       int32_t id, int32_t* flag, ErrorRecord* record) {
    // Reports and clears in one call: after SetZDrivePos the first call gives 2 for the position
    // and the next one 0. The other three words are 0 each time. All four pointers are written to,
    // so the caller has to pass all of them.
    return Serve("GetZdriveChng", {}, id, flag, record, [=](Server& s) {
        *position = s.positionChanged;
        *zero = *third = *step = 0;
        s.positionChanged = 0;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvMoveZdrive(int32_t speed, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("MoveZdrive", {speed}, id, flag, record, [speed](Server& s) {
        // Only the speed is stored. The position changes later, one advance per look in
        // FocusPosition, and only for a speed above 0.
        s.constantSpeed = speed;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvStopZdriveMove(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("StopZdriveMove", {}, id, flag, record, [](Server& s) {
        // The drive stays where the last look at it left it, as no time runs between looks.
        s.constantSpeed = 0;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetZDriveModes(int32_t id, int32_t* flag, ErrorRecord* record) {
    // With 2 or more, mode 1 positions count from zero; below that, the mode makes no difference
    // to them.
    return Serve("GetZDriveModes", {}, id, flag, record, [](Server& s) { return s.modes; });
}

SERVER_EXPORT int32_t SrvIsZDriveMoving(int32_t id, int32_t* flag, ErrorRecord* record) {
    // SetZDrivePos has reached its target before it answers, so nothing is left to wait for after
    // it. A test that wants a busy drive injects an answer here.
    return Serve("IsZDriveMoving", {}, id, flag, record, [](Server&) { return 0; });
}

SERVER_EXPORT int32_t SrvSetZDriveLowerThreshold(int32_t value, int32_t id, int32_t* flag,
                                                 ErrorRecord* record) {
    return Serve("SetZDriveLowerThreshold", {value}, id, flag, record, [value](Server& s) {
        // Kept for reading back. Where the drive stops is decided by travelMin and travelMax, not
        // by this value.
        s.lowThreshold = value;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvSetZDriveUpperThreshold(int32_t value, int32_t id, int32_t* flag,
                                                 ErrorRecord* record) {
    return Serve("SetZDriveUpperThreshold", {value}, id, flag, record, [value](Server& s) {
        // Stored in zero, so this call also shifts what mode 1 means. With the drive at 2000 and a
        // value of 500, GetZDrivePos in mode 1 reads 1500 from then on.
        s.zero = value;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetZDriveLowerThreshold(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetZDriveLowerThreshold", {}, id, flag, record, [](Server& s) { return s.lowThreshold; });
}

SERVER_EXPORT int32_t SrvGetZDriveUpperThreshold(int32_t id, int32_t* flag, ErrorRecord* record) {
    // Reads the origin of mode 1 positions, the field that SetZDriveUpperThreshold writes.
    return Serve("GetZDriveUpperThreshold", {}, id, flag, record, [](Server& s) { return s.zero; });
}

SERVER_EXPORT int32_t SrvSetZDriveStep(int32_t step, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The step is stored for reading back and scales neither positions nor offsets.
    return Serve("SetZDriveStep", {step}, id, flag, record, [step](Server& s) { return s.step = step; });
}

SERVER_EXPORT int32_t SrvGetZDriveStep(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetZDriveStep", {}, id, flag, record, [](Server& s) { return s.step; });
}

SERVER_EXPORT int32_t SrvGetZDriveDescription(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                              ErrorRecord* record) {
    return ServeText("GetZDriveDescription", "Simulated focus", buffer, size, id, flag, record) ? 1 : 0;
}

SERVER_EXPORT char* SrvGetZDriveVersion(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                        ErrorRecord* record) {
    return ServeText("GetZDriveVersion", "3.01", buffer, size, id, flag, record) ? buffer : nullptr;
}

SERVER_EXPORT int32_t SrvGetZDriveState(int32_t* words, int32_t count, int32_t id, int32_t* flag,
                                        ErrorRecord* record) {
    return Serve("GetZDriveState", {count}, id, flag, record, [=](Server&) {
        // Word i gets i + 1, so a count of 3 yields 1, 2, 3 and each word can be told from its
        // neighbours. With a null pointer nothing is written and the answer is still 1.
        for (int32_t i = 0; words && i < count; ++i)
            words[i] = i + 1;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetZDriveManualControl(int32_t id, int32_t* flag, ErrorRecord* record) {
    // Reads the focus drive's switch, which SetManualControl of the stand does not touch.
    return Serve("GetZDriveManualControl", {}, id, flag, record, [](Server& s) { return s.manualControl2; });
}

SERVER_EXPORT int32_t SrvSetZDriveManualControl(int32_t value, int32_t id, int32_t* flag,
                                                ErrorRecord* record) {
    return Serve("SetZDriveManualControl", {value}, id, flag, record,
                 [value](Server& s) { return s.manualControl2 = value; });
}

SERVER_EXPORT int32_t SrvSetZDriveRamp(int32_t ramp, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Neither the ramp nor the maximum speed below affects a move: targets are reached at once,
    // and a constant-speed move depends on its own speed alone.
    return Serve("SetZDriveRamp", {ramp}, id, flag, record, [ramp](Server& s) { return s.ramp = ramp; });
}

SERVER_EXPORT int32_t SrvGetZDriveRamp(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetZDriveRamp", {}, id, flag, record, [](Server& s) { return s.ramp; });
}

SERVER_EXPORT int32_t SrvSetZDriveMaxSpeed(int32_t speed, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("SetZDriveMaxSpeed", {speed}, id, flag, record,
                 [speed](Server& s) { return s.maxSpeed = speed; });
}

SERVER_EXPORT int32_t SrvGetZDriveMaxSpeed(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetZDriveMaxSpeed", {}, id, flag, record, [](Server& s) { return s.maxSpeed; });
}

SERVER_EXPORT int32_t SrvInitializeZDrive(int32_t id, int32_t* flag, ErrorRecord* record) {
    // Recorded only: the position, zero and the limits of the travel keep their values.
    return Serve("InitializeZDrive", {}, id, flag, record, [](Server&) { return 1; });
}

SERVER_EXPORT int32_t SrvBreakZDrive(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("BreakZDrive", {}, id, flag, record, [](Server&) { return 1; });
}

// The lamp.

SERVER_EXPORT int32_t SrvSetLamp(int32_t control, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("SetLamp", {control}, id, flag, record, [control](Server& s) {
        // Set even when the new control value equals the old one, so a repeated SetLamp is
        // reported as a change as well.
        s.lampChanged = 2;
        return s.lampControl = control;
    });
}

SERVER_EXPORT int32_t SrvGetLamp(int32_t id, int32_t* flag, ErrorRecord* record) {
    // Answers what the last SetLamp stored, 0 before the first one, even if that call had an
    // answer injected.
    return Serve("GetLamp", {}, id, flag, record, [](Server& s) { return s.lampControl; });
}

SERVER_EXPORT int32_t SrvGetLampErr(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetLampErr", {}, id, flag, record, [](Server&) { return 0; });
}

SERVER_EXPORT int32_t SrvGetLampChng(int32_t* change, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Reports a change once: after SetLamp the first call gives 2 and the next 0. A null pointer
    // clears the word as well, so that change is not reported later.
    return Serve("GetLampChng", {}, id, flag, record, [change](Server& s) {
        if (change)
            *change = s.lampChanged;
        s.lampChanged = 0;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetLampDescription(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                            ErrorRecord* record) {
    return ServeText("GetLampDescription", "Simulated halogen lamp", buffer, size, id, flag, record) ? 1 : 0;
}

SERVER_EXPORT int32_t SrvGetLampVersion(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                        ErrorRecord* record) {
    return ServeText("GetLampVersion", "1.20", buffer, size, id, flag, record) ? 1 : 0;
}

SERVER_EXPORT int32_t SrvGetLampState(int32_t* state, int32_t constant, int32_t id, int32_t* flag,
                                      ErrorRecord* record) {
    // The constant is recorded but selects nothing; the state word is 1 for whatever constant is
    // asked.
    return Serve("GetLampState", {constant}, id, flag, record, [state](Server&) {
        if (state)
            *state = 1;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetLampManualControl(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetLampManualControl", {}, id, flag, record, [](Server&) { return 0; });
}

SERVER_EXPORT int32_t SrvSetLampManualControl(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("SetLampManualControl", {value}, id, flag, record, [value](Server&) { return value; });
}

namespace {

// The motorised stage: X and Y in every pair, as the stand library passes them.

struct StageState {
    // The pairs share the type of two int32_t, which is what lets SetStagePair and GetStagePair
    // reach them through one kind of member pointer. A pair of another type would need functions
    // of its own.
    int32_t position[2] = {0, 0};
    int32_t changes[2] = {0, 0};
    int32_t speed[2] = {20000, 20000};
    int32_t lowThreshold[2] = {0, 0};
    int32_t upperThreshold[2] = {10000000, 10000000};
    int32_t range[2] = {10000000, 10000000};
    int32_t factor[2] = {2, 1};
    int32_t controlMode = 1;
    int32_t speedMode = 0;
    // The stage's own mode. The stand has another ackMode in Server, and the same holds for the
    // timeout below.
    int32_t ackMode = 1;
    int32_t controlUnit = 0;
    int32_t timeout = 10000;
    int32_t ramp = 200000;
    // By dynamics number times ten plus direction.
    std::map<int32_t, std::vector<int32_t>> dynamics;
};

// Kept beside the server's state and reached under its lock.
StageState& Stage(Server&) {
    static StageState stage;
    return stage;
}

using StagePair = int32_t (StageState::*)[2];
using StageValue = int32_t StageState::*;

// The member pointer names the pair to write, so one function backs the setters of speed,
// thresholds, range and factor. The values are stored as given, and the answer is 1 because two
// values cannot be answered as one.
int32_t SetStagePair(const char* key, StagePair member, int32_t x, int32_t y, int32_t id, int32_t* flag,
                     ErrorRecord* record) {
    // The parentheses around the member access are needed: an index binds tighter than .* and
    // would otherwise be applied to the member pointer itself.
    return Serve(key, {x, y}, id, flag, record, [=](Server& s) {
        (Stage(s).*member)[0] = x;
        (Stage(s).*member)[1] = y;
        return 1;
    });
}

int32_t GetStagePair(const char* key, StagePair member, int32_t* x, int32_t* y, int32_t id, int32_t* flag,
                     ErrorRecord* record) {
    return Serve(key, {}, id, flag, record, [=](Server& s) {
        // Each output is optional, so a caller may ask for one half of the pair.
        if (x)
            *x = (Stage(s).*member)[0];
        if (y)
            *y = (Stage(s).*member)[1];
        return 1;
    });
}

int32_t SetStageValue(const char* key, StageValue member, int32_t value, int32_t id, int32_t* flag,
                      ErrorRecord* record) {
    // Answers the stored value, where the pair setters answer 1. A stored -1 therefore looks like
    // a failed call except for the flag, which stays as the caller left it.
    return Serve(key, {value}, id, flag, record, [=](Server& s) { return Stage(s).*member = value; });
}

int32_t GetStageValue(const char* key, StageValue member, int32_t id, int32_t* flag, ErrorRecord* record) {
    // An injected answer replaces the result but not the field, so setting and reading can be made
    // to disagree.
    return Serve(key, {}, id, flag, record, [=](Server& s) { return Stage(s).*member; });
}

// The stage's control positions as one pair, X in the low half; 0 when the key failed.
uint64_t ServeStagePosition(const char* key, std::initializer_list<int32_t> arguments, int32_t id,
                            int32_t* flag, ErrorRecord* record) {
    // Serve answers 32 bits and cannot carry the pair, so the steps are repeated here. The
    // injected answers are not consulted: a test moves the stage with StandServerSetStagePosition
    // instead.
    std::lock_guard guard(State().lock);
    if (!Enter(key, Words(arguments), id, flag, record))
        return 0;
    const int32_t* position = Stage(State()).position;
    // The casts to uint32_t keep the sign bits of a negative X out of the half that holds Y: X -1
    // and Y 2 give 0x00000002FFFFFFFF. A stage at 0, 0 also gives 0, so the flag has to tell that
    // from a failure.
    return uint64_t(uint32_t(position[0])) | uint64_t(uint32_t(position[1])) << 32;
}

} // namespace

SERVER_EXPORT int32_t SrvStgSetPosition(int32_t x, int32_t y, int32_t id, int32_t* flag,
                                        ErrorRecord* record) {
    // The stage stands at the target when the call answers, so a StgGetPosition right after it
    // reads the new pair.
    return Serve("StgSetPosition", {x, y}, id, flag, record, [=](Server& s) {
        Stage(s).position[0] = x;
        Stage(s).position[1] = y;
        // Both axes are marked, even if only one of the coordinates differs from before.
        Stage(s).changes[0] = Stage(s).changes[1] = 2;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvStgSetPositionXYOffs(int32_t x, int32_t y, int32_t id, int32_t* flag,
                                              ErrorRecord* record) {
    // Adds to the present position: from 1000, 2000 an offset of -100, 50 leads to 900, 2050.
    return Serve("StgSetPositionXYOffs", {x, y}, id, flag, record, [=](Server& s) {
        Stage(s).position[0] += x;
        Stage(s).position[1] += y;
        return 1;
    });
}

SERVER_EXPORT uint64_t SrvStgGetPosition(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServeStagePosition("StgGetPosition", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetErr(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("StgGetErr", {}, id, flag, record, [](Server&) { return 0; });
}

SERVER_EXPORT int32_t SrvStgGetChng(int32_t* x, int32_t* y, int32_t* third, int32_t id, int32_t* flag,
                                    ErrorRecord* record) {
    return Serve("StgGetChng", {}, id, flag, record, [=](Server& s) {
        int32_t* const outputs[] = {x, y, third};
        // The exchange reads and clears in one step and before the null tests, so a change is
        // given out at most once. After StgSetPosition the first call yields 2, 2, 0 and the next
        // one 0, 0, 0.
        const int32_t words[] = {std::exchange(Stage(s).changes[0], 0), std::exchange(Stage(s).changes[1], 0),
                                 0};
        for (size_t i = 0; i < 3; ++i)
            if (outputs[i])
                *outputs[i] = words[i];
        return 1;
    });
}

SERVER_EXPORT int32_t SrvStgSetSpeed(int32_t x, int32_t y, int32_t id, int32_t* flag, ErrorRecord* record) {
    // These pair functions differ only in key and field. The setter and the getter have to name
    // the same field, or a value could not be read back.
    return SetStagePair("StgSetSpeed", &StageState::speed, x, y, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetSpeed(int32_t* x, int32_t* y, int32_t id, int32_t* flag, ErrorRecord* record) {
    return GetStagePair("StgGetSpeed", &StageState::speed, x, y, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgBreak(int32_t id, int32_t* flag, ErrorRecord* record) {
    // Recorded only; there is no stage move under way that it could interrupt, because positions
    // are reached at once.
    return Serve("StgBreak", {}, id, flag, record, [](Server&) { return 1; });
}

SERVER_EXPORT int32_t SrvStgSetLowerThresholdXY(int32_t x, int32_t y, int32_t id, int32_t* flag,
                                                ErrorRecord* record) {
    // The lower pair starts at 0, 0 and the upper one at 10000000 each; they are kept for reading
    // back.
    return SetStagePair("StgSetLowerThresholdXY", &StageState::lowThreshold, x, y, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgSetUpperThresholdXY(int32_t x, int32_t y, int32_t id, int32_t* flag,
                                                ErrorRecord* record) {
    return SetStagePair("StgSetUpperThresholdXY", &StageState::upperThreshold, x, y, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetLowerThresholdXY(int32_t* x, int32_t* y, int32_t id, int32_t* flag,
                                                ErrorRecord* record) {
    return GetStagePair("StgGetLowerThresholdXY", &StageState::lowThreshold, x, y, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetUpperThresholdXY(int32_t* x, int32_t* y, int32_t id, int32_t* flag,
                                                ErrorRecord* record) {
    return GetStagePair("StgGetUpperThresholdXY", &StageState::upperThreshold, x, y, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgSetControlMode(int32_t mode, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The mode is stored without a check of its range and is the answer as well, so a test can
    // pass any number through.
    return SetStageValue("StgSetControlMode", &StageState::controlMode, mode, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetControlMode(int32_t id, int32_t* flag, ErrorRecord* record) {
    return GetStageValue("StgGetControlMode", &StageState::controlMode, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgSetSpeedMode(int32_t mode, int32_t id, int32_t* flag, ErrorRecord* record) {
    return SetStageValue("StgSetSpeedMode", &StageState::speedMode, mode, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetSpeedMode(int32_t id, int32_t* flag, ErrorRecord* record) {
    return GetStageValue("StgGetSpeedMode", &StageState::speedMode, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgSetAckMode(int32_t mode, int32_t id, int32_t* flag, ErrorRecord* record) {
    return SetStageValue("StgSetAckMode", &StageState::ackMode, mode, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetAckMode(int32_t id, int32_t* flag, ErrorRecord* record) {
    return GetStageValue("StgGetAckMode", &StageState::ackMode, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetControlUnit(int32_t id, int32_t* flag, ErrorRecord* record) {
    // There is no setter for this one; it answers 0 until a test injects another answer under the
    // key.
    return GetStageValue("StgGetControlUnit", &StageState::controlUnit, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgInit(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The value is recorded and not interpreted. The stage keeps its position, speeds and
    // thresholds.
    return Serve("StgInit", {value}, id, flag, record, [](Server&) { return 1; });
}

SERVER_EXPORT int32_t SrvStgSetTimeout(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The setting of the stage alone; SetTimeout of the stand leaves it unchanged.
    return SetStageValue("StgSetTimeout", &StageState::timeout, value, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetTimeout(int32_t id, int32_t* flag, ErrorRecord* record) {
    return GetStageValue("StgGetTimeout", &StageState::timeout, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgSetRamp(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return SetStageValue("StgSetRamp", &StageState::ramp, value, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetRamp(int32_t id, int32_t* flag, ErrorRecord* record) {
    return GetStageValue("StgGetRamp", &StageState::ramp, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgSetDynamics(int32_t number, int32_t direction, const int32_t* values,
                                        int32_t count, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("StgSetDynamics", {number, direction, count}, id, flag, record, [=](Server& s) {
        // One key is made of both numbers: number 3 and direction 2 give 32. The direction has to
        // lie between 0 and 9, since 3 with 12 would give 42, the key of 4 with 2. Null values
        // store an empty list, and a new list replaces the old one whole.
        Stage(s).dynamics[number * 10 + direction].assign(values, values + (values ? count : 0));
        return 1;
    });
}

SERVER_EXPORT int32_t SrvStgGetDynamics(int32_t number, int32_t direction, int32_t* values, int32_t count,
                                        int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("StgGetDynamics", {number, direction, count}, id, flag, record, [=](Server& s) {
        // Asking for a pair that was never set adds an empty list for it, which then reads as
        // zeros.
        const std::vector<int32_t>& kept = Stage(s).dynamics[number * 10 + direction];
        // Words beyond the stored list are filled with 0: with 2 values kept and a count of 4, the
        // last two read 0. A smaller count returns only the beginning of the list.
        for (int32_t i = 0; values && i < count; ++i)
            values[i] = size_t(i) < kept.size() ? kept[size_t(i)] : 0;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvStgGetFootswitchState(int32_t number, int32_t id, int32_t* flag,
                                               ErrorRecord* record) {
    // The same answer for whatever switch number is asked; an injected answer makes a switch look
    // pressed, and then for all numbers at once.
    return Serve("StgGetFootswitchState", {number}, id, flag, record, [](Server&) { return 0; });
}

SERVER_EXPORT uint64_t SrvStgResetFootswitch(int32_t number, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Answers the present stage position, packed as in StgGetPosition. The number is recorded and
    // the position is not changed.
    return ServeStagePosition("StgResetFootswitch", {number}, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgSetRange(int32_t x, int32_t y, int32_t id, int32_t* flag, ErrorRecord* record) {
    return SetStagePair("StgSetRange", &StageState::range, x, y, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetRange(int32_t* x, int32_t* y, int32_t id, int32_t* flag, ErrorRecord* record) {
    return GetStagePair("StgGetRange", &StageState::range, x, y, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgSetFactor(int32_t first, int32_t second, int32_t id, int32_t* flag,
                                      ErrorRecord* record) {
    // The factor uses the pair functions although its halves are not axes; it starts at 2 and 1.
    return SetStagePair("StgSetFactor", &StageState::factor, first, second, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetFactor(int32_t* first, int32_t* second, int32_t id, int32_t* flag,
                                      ErrorRecord* record) {
    return GetStagePair("StgGetFactor", &StageState::factor, first, second, id, flag, record);
}

SERVER_EXPORT int32_t SrvStgGetVersion(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                       ErrorRecord* record) {
    // This key can have an injected text and an injected answer together: the text goes into the
    // buffer and the answer replaces the 1. When no text could be written the result is 0,
    // whatever answer was injected.
    return ServeText("StgGetVersion", "2.40", buffer, size, id, flag, record) ? Answer("StgGetVersion", 1)
                                                                              : 0;
}

SERVER_EXPORT int32_t SrvStgGetOrigin(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("StgGetOrigin", {}, id, flag, record, [](Server&) { return 1; });
}

SERVER_EXPORT int32_t SrvStgGetDescription(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                           ErrorRecord* record) {
    // The text can be replaced with StandServerSetText; the 1 or 0 only says whether the buffer
    // was filled.
    return ServeText("StgGetDescription", "Simulated stage", buffer, size, id, flag, record) ? 1 : 0;
}

SERVER_EXPORT int32_t SrvStgGetState(int32_t* words, int32_t count, int32_t id, int32_t* flag,
                                     ErrorRecord* record) {
    return Serve("StgGetState", {count}, id, flag, record, [=](Server&) {
        for (int32_t i = 0; words && i < count; ++i)
            words[i] = i + 1;
        return 1;
    });
}

// The IC turret: its position, which only the hand moves, and one setting per prism position.

namespace {

// The settings are keyed by position without a range check, so a test may use positions that the
// turret itself never takes.
struct IcTurretState {
    int32_t position = 1;
    int32_t changes = 0;
    int32_t manualControl = 0;
    std::map<int32_t, int32_t> settings;
};

IcTurretState& IcTurret(Server&) {
    static IcTurretState turret;
    return turret;
}

} // namespace

SERVER_EXPORT int32_t SrvGetIctPos(int32_t id, int32_t* flag, ErrorRecord* record) {
    // No exported function sets the position, so it answers 1 until a test injects another answer
    // under this key.
    return Serve("GetIctPos", {}, id, flag, record, [](Server& s) { return IcTurret(s).position; });
}

SERVER_EXPORT int32_t SrvGetIctError(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetIctError", {}, id, flag, record, [](Server&) { return 0; });
}

SERVER_EXPORT int32_t SrvGetIctChng(int32_t* change, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetIctChng", {}, id, flag, record, [change](Server& s) {
        const int32_t changes = std::exchange(IcTurret(s).changes, 0);
        if (change)
            *change = changes;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetIctSettings(int32_t position, int32_t* value, int32_t id, int32_t* flag,
                                        ErrorRecord* record) {
    return Serve("GetIctSettings", {position}, id, flag, record, [=](Server& s) {
        // A position that was never set reads 0, the value with which the map creates its entry.
        if (value)
            *value = IcTurret(s).settings[position];
        return 1;
    });
}

SERVER_EXPORT int32_t SrvSetIctSettings(int32_t position, int32_t value, int32_t id, int32_t* flag,
                                        ErrorRecord* record) {
    // Stores the setting without turning the turret: GetIctPos answers the same position
    // afterwards.
    return Serve("SetIctSettings", {position, value}, id, flag, record, [=](Server& s) {
        IcTurret(s).settings[position] = value;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetIctDescription(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                           ErrorRecord* record) {
    return ServeText("GetIctDescription", "Simulated IC turret", buffer, size, id, flag, record) ? 1 : 0;
}

SERVER_EXPORT char* SrvGetIctVersion(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                     ErrorRecord* record) {
    return ServeText("GetIctVersion", "1.10", buffer, size, id, flag, record) ? buffer : nullptr;
}

SERVER_EXPORT int32_t SrvSetIctManualControl(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // This switch belongs to the turret and is separate from those of the stand, the focus drive
    // and the transmitted light.
    return Serve("SetIctManualControl", {value}, id, flag, record,
                 [value](Server& s) { return IcTurret(s).manualControl = value; });
}

SERVER_EXPORT int32_t SrvGetIctManualControl(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetIctManualControl", {}, id, flag, record,
                 [](Server& s) { return IcTurret(s).manualControl; });
}

// The transmitted-light module: field and aperture diaphragms and the top lens.

namespace {

// The parts are plain int32_t fields, so that one getter and one setter can reach them through a
// member pointer.
struct TransmittedLightState {
    int32_t fieldDiaphragm = 50;
    int32_t apertureDiaphragm = 50;
    int32_t topLens = 1;
    // Aperture diaphragm, field diaphragm, top lens.
    int32_t changes[3] = {0, 0, 0};
    int32_t manualControl = 0;
};

TransmittedLightState& TransmittedLight(Server&) {
    static TransmittedLightState module;
    return module;
}

using TransmittedPart = int32_t TransmittedLightState::*;

int32_t GetTransmittedPart(const char* key, TransmittedPart part, int32_t id, int32_t* flag,
                           ErrorRecord* record) {
    // Works for any int32_t field of the module, which is why the manual-control getter uses it
    // too.
    return Serve(key, {}, id, flag, record, [=](Server& s) { return TransmittedLight(s).*part; });
}

// The index into changes has to fit the part: 0 for the aperture diaphragm, 1 for the field
// diaphragm, 2 for the top lens. Nothing checks that the two agree; a wrong pair would store the
// position and report the change for another part.
int32_t SetTransmittedPart(const char* key, TransmittedPart part, size_t change, int32_t position, int32_t id,
                           int32_t* flag, ErrorRecord* record) {
    return Serve(key, {position}, id, flag, record, [=](Server& s) {
        // Marked before the store and without comparing, so setting the present position again
        // counts as a change.
        TransmittedLight(s).changes[change] = 2;
        return TransmittedLight(s).*part = position;
    });
}

} // namespace

SERVER_EXPORT int32_t SrvGetFldDiaPos(int32_t id, int32_t* flag, ErrorRecord* record) {
    return GetTransmittedPart("GetFldDiaPos", &TransmittedLightState::fieldDiaphragm, id, flag, record);
}

SERVER_EXPORT int32_t SrvSetFldDiaPos(int32_t position, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Index 1, although the field diaphragm is the first field of the struct: the change words
    // have an order of their own.
    return SetTransmittedPart("SetFldDiaPos", &TransmittedLightState::fieldDiaphragm, 1, position, id, flag,
                              record);
}

SERVER_EXPORT int32_t SrvGetApeDiaPos(int32_t id, int32_t* flag, ErrorRecord* record) {
    return GetTransmittedPart("GetApeDiaPos", &TransmittedLightState::apertureDiaphragm, id, flag, record);
}

SERVER_EXPORT int32_t SrvSetApeDiaPos(int32_t position, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Index 0, the word that GetTrdChng puts out first.
    return SetTransmittedPart("SetApeDiaPos", &TransmittedLightState::apertureDiaphragm, 0, position, id,
                              flag, record);
}

SERVER_EXPORT int32_t SrvGetTopLens(int32_t id, int32_t* flag, ErrorRecord* record) {
    return GetTransmittedPart("GetTopLens", &TransmittedLightState::topLens, id, flag, record);
}

SERVER_EXPORT int32_t SrvSetTopLens(int32_t position, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Index 2, the last change word. The position is stored without a check, so values other than
    // in and out are kept too.
    return SetTransmittedPart("SetTopLens", &TransmittedLightState::topLens, 2, position, id, flag, record);
}

SERVER_EXPORT int32_t SrvGetTrdError(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetTrdError", {}, id, flag, record, [](Server&) { return 0; });
}

SERVER_EXPORT int32_t SrvGetTrdChng(int32_t* aperture, int32_t* field, int32_t* topLens, int32_t id,
                                    int32_t* flag, ErrorRecord* record) {
    return Serve("GetTrdChng", {}, id, flag, record, [=](Server& s) {
        // The outputs stand in the same order as changes, so one index serves both.
        int32_t* const outputs[] = {aperture, field, topLens};
        for (size_t i = 0; i < 3; ++i) {
            // Cleared before the null test, so a change is lost to later calls even if the caller
            // passed no pointer for it. After SetFldDiaPos the first call gives 0, 2, 0 and the
            // next one 0, 0, 0.
            const int32_t change = std::exchange(TransmittedLight(s).changes[i], 0);
            if (outputs[i])
                *outputs[i] = change;
        }
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetTrdDescription(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                           ErrorRecord* record) {
    return ServeText("GetTrdDescription", "Simulated transmitted light", buffer, size, id, flag, record) ? 1
                                                                                                         : 0;
}

SERVER_EXPORT char* SrvGetTrdVersion(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                     ErrorRecord* record) {
    return ServeText("GetTrdVersion", "1.30", buffer, size, id, flag, record) ? buffer : nullptr;
}

SERVER_EXPORT int32_t SrvSetTrdManualControl(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Does not go through SetTransmittedPart, because that would also set a change word and the
    // switch has none.
    return Serve("SetTrdManualControl", {value}, id, flag, record,
                 [value](Server& s) { return TransmittedLight(s).manualControl = value; });
}

SERVER_EXPORT int32_t SrvGetTrdManualControl(int32_t id, int32_t* flag, ErrorRecord* record) {
    return GetTransmittedPart("GetTrdManualControl", &TransmittedLightState::manualControl, id, flag, record);
}

SERVER_EXPORT int32_t SrvGetTrdState(int32_t* words, int32_t count, int32_t id, int32_t* flag,
                                     ErrorRecord* record) {
    return Serve("GetTrdState", {count}, id, flag, record, [=](Server&) {
        for (int32_t i = 0; words && i < count; ++i)
            words[i] = i + 1;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvTrdInitFieldDia(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Recorded only; the diaphragm keeps its position, and GetTrdChng reports nothing for it.
    return Serve("TrdInitFieldDia", {value}, id, flag, record, [](Server&) { return 1; });
}

SERVER_EXPORT int32_t SrvTrdStoreOffsetFieldDia(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("TrdStoreOffsetFieldDia", {}, id, flag, record, [](Server&) { return 1; });
}

SERVER_EXPORT int32_t SrvTrdInitApertureDia(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("TrdInitApertureDia", {value}, id, flag, record, [](Server&) { return 1; });
}

SERVER_EXPORT int32_t SrvTrdStoreOffsetApertureDia(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("TrdStoreOffsetApertureDia", {}, id, flag, record, [](Server&) { return 1; });
}

// Events.

constexpr int32_t kEventChannel = 7;

SERVER_EXPORT int32_t SrvEvtCreate(void* hub, void*) {
    std::lock_guard guard(State().lock);
    // The pointer belongs to the caller and is only passed back when an event is raised. A second
    // create replaces it, so the latest hub alone receives events.
    State().hub = hub;
    // Recorded under this key, not under the export's name. The call does not pass Enter, so an
    // injected error has no effect on it.
    State().received["PhysEvtCreate"] = "";
    return kEventChannel;
}

SERVER_EXPORT int32_t SrvEvtEnable(int32_t channel, int32_t id, int32_t enable) {
    std::lock_guard guard(State().lock);
    // Only the words, without the "id" that Enter appends: channel 7, component 2 and enable 1
    // leave "7 2 1". The setting is not kept elsewhere, and StandServerRaise does not ask for it.
    State().received["PhysEvtEnableEvent"] = Words({channel, id, enable});
    return Answer("PhysEvtEnableEvent", 1);
}

SERVER_EXPORT void SrvEvtClose(int32_t channel) {
    std::lock_guard guard(State().lock);
    State().received["PhysEvtClose"] = Words({channel});
    // From here on StandServerRaise answers 0 until the next create. The channel is recorded but
    // not compared, as there is one hub at a time.
    State().hub = nullptr;
}

// What the components' servers of the other sources share with this one.
namespace standserver {

bool Enter(const char* key, const std::string& arguments, int32_t id, int32_t* flag, void* record) {
    // The record comes as a void pointer because ErrorRecord is known only in this source. The
    // cast holds only if the caller passes the last-error record or aligned storage of its size.
    return ::Enter(key, arguments, id, flag, static_cast<ErrorRecord*>(record));
}

int32_t Answer(const char* key, int32_t value) {
    // The leading colons pick the function of the unnamed namespace above. Without them this
    // function would call itself without end.
    return ::Answer(key, value);
}

std::string Text(const char* key, const char* text) {
    return ::Text(key, text);
}

std::mutex& Lock() {
    // The same mutex that the functions here take, so a component server in another source and
    // this one cannot run their bodies at the same time.
    return State().lock;
}

int32_t FocusPosition(bool sample) {
    // Takes no lock itself, since SrvGetZDrivePos calls it from a body that already holds it.
    Server& s = State();
    // A constant-speed move advances a tenth of its speed per look at the drive, up to the travel's end.
    if (s.constantSpeed > 0) {
        // A speed of 250 advances 25 per look; a speed of 5 would give 0 and is raised to 1, so a
        // slow move still gets on. The sum is made in 64 bits, so it cannot overflow before the
        // clamp brings it back into the travel.
        const int64_t next = int64_t(s.position) + std::max(1, s.constantSpeed / 10);
        s.position = int32_t(std::clamp<int64_t>(next, s.travelMin, s.travelMax));
    }
    // Recorded after the advance, so the stored position is the one returned to the caller for the
    // same sample.
    if (sample && s.recording)
        s.recorded.push_back(s.position);
    return s.position;
}

} // namespace standserver

// The test face.

// Raises the event through the stand library's hub, as the stand would; 0 without a hub.
SERVER_EXPORT int32_t StandServerRaise(int32_t id, int32_t data) {
    using SetEvent = int32_t (*)(void*, int32_t, int32_t);
    void* hub = nullptr;
    {
        // The hub is copied under the lock and called without it: a handler that calls back into
        // these functions would otherwise block on a mutex its own thread holds.
        std::lock_guard guard(State().lock);
        hub = State().hub;
    }
    // Looked up at run time among the globally visible symbols, so this library needs no link to
    // the one that defines it. If the symbol is not found the call answers 0, as it does without a
    // hub.
    const auto setEvent = reinterpret_cast<SetEvent>(dlsym(RTLD_DEFAULT, "PelmoraEvtSetEvent"));
    return hub && setEvent ? setEvent(hub, id, data) : 0;
}

// The photo automat's commands.

SERVER_EXPORT int32_t SrvPhoTolmarIni(int32_t id, int32_t* flag, ErrorRecord* record) {
    // The keys of the photo commands leave out the "Pho" of the export name, so a test injects and
    // reads this one under "TolmarIni".
    return ServePhoto("TolmarIni", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoStartExpo(int32_t id, int32_t* flag, ErrorRecord* record) {
    // No exposure runs afterwards: Status and TimeStat go on answering 1 or what a test injected
    // for them.
    return ServePhoto("StartExpo", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPostExpo(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("PostExpo", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPreExpo(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("PreExpo", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPhotoRef(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("PhotoRef", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoMessPrg(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("MessPrg", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoMessPrg1(int32_t id, int32_t* flag, ErrorRecord* record) {
    // A key of its own beside MessPrg and MessPrg2, so each of the three can be given a different
    // answer or error.
    return ServePhoto("MessPrg1", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoMessPrg2(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("MessPrg2", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoStatus(int32_t id, int32_t* flag, ErrorRecord* record) {
    // The 1 is only the common default of the photo commands; a test that needs a certain status
    // word injects it.
    return ServePhoto("Status", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoGetCode(int32_t id, int32_t* flag, ErrorRecord* record) {
    // Does not see what SetCode was given. To imitate a stored code, a test injects the answer
    // under "GetCode".
    return ServePhoto("GetCode", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoHardStatus(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("HardStatus", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoStopExpo(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("StopExpo", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoTimeStat(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("TimeStat", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoAsaStat(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("AsaStat", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoFbTst(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("FbTst", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoMbTst(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("MbTst", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoBlenStat(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("BlenStat", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoStatCam(int32_t id, int32_t* flag, ErrorRecord* record) {
    // Apart from StatCamO below, which has its own key and therefore its own answer.
    return ServePhoto("StatCam", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoStatCamO(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("StatCamO", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoKalSpot(int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("KalSpot", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDataCor(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The word is part of the record: DataCor with 5 on component 3 reads back as "5 id 3".
    return ServePhoto("DataCor", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDataCtl(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("DataCtl", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoData8(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Recorded as the full 32-bit word and not cut to eight bits, so a test sees exactly what the
    // caller passed.
    return ServePhoto("Data8", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoData32(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("Data32", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoRewindMode(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("RewindMode", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDefBelst(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("DefBelst", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDefMfb(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("DefMfb", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoAnzMfb(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("AnzMfb", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDefTime(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The value is recorded without a unit or a check, and no other command makes use of it.
    return ServePhoto("DefTime", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoContiMess(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("ContiMess", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPosPrism(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("PosPrism", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPhotoInt(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("PhotoInt", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoSet3200(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The key keeps its digits, "Set3200", while the word is whatever the caller passed.
    return ServePhoto("Set3200", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDefFrame(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("DefFrame", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDefAsa(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("DefAsa", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDefSsf(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("DefSsf", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoSetCode(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("SetCode", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoComTest(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("ComTest", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoBaudrate(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Nothing is switched over: later calls work as before, whatever rate was given.
    return ServePhoto("Baudrate", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoLFMirror(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("LFMirror", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDefCor(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("DefCor", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDefProg(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("DefProg", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDefLamp(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("DefLamp", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoSysRecall(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("SysRecall", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoWind(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Answers at once, as no film movement is simulated.
    return ServePhoto("Wind", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoKalZoom(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("KalZoom", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoDefRef(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("DefRef", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoSevU(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("SevU", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoBlenden(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("Blenden", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPosSevFilm(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("PosSevFilm", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPosFb1(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Separate from PosFb2 below. The test commands FbTst and MbTst do not reflect these positions
    // either.
    return ServePhoto("PosFb1", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPosFb2(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("PosFb2", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPosMb1(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("PosMb1", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPosMb2(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("PosMb2", {value}, id, flag, record);
}

SERVER_EXPORT double SrvPhoPcMess(int32_t value, int32_t id, int32_t* flag, ErrorRecord* record) {
    // A whole number widened to double: an injected answer cannot carry a fraction, and an
    // injected error gives -1.0.
    return double(ServePhoto("PcMess", {value}, id, flag, record));
}

SERVER_EXPORT int32_t SrvPhoSetLED(int32_t w1, int32_t w2, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The words are recorded in the order of the parameters, so SetLED with 1 and 0 on component 3
    // leaves "1 0 id 3".
    return ServePhoto("SetLED", {w1, w2}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoAlignSpot(int32_t w1, int32_t w2, int32_t id, int32_t* flag,
                                      ErrorRecord* record) {
    return ServePhoto("AlignSpot", {w1, w2}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoSysStore(int32_t w1, int32_t w2, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("SysStore", {w1, w2}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPosShutter(int32_t w1, int32_t w2, int32_t id, int32_t* flag,
                                       ErrorRecord* record) {
    return ServePhoto("PosShutter", {w1, w2}, id, flag, record);
}

SERVER_EXPORT double SrvPhoDefSens(int32_t w1, int32_t w2, int32_t w3, int32_t id, int32_t* flag,
                                   ErrorRecord* record) {
    // As with PcMess, the double holds a whole number, 1.0 by default.
    return double(ServePhoto("DefSens", {w1, w2, w3}, id, flag, record));
}

SERVER_EXPORT int32_t SrvPhoEpromChk(char*, int32_t word, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The character buffer is neither written nor recorded, so the caller finds it as it was and
    // may pass null.
    return ServePhoto("EpromChk", {word}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoEpromSens(char*, int32_t word, int32_t id, int32_t* flag, ErrorRecord* record) {
    return ServePhoto("EpromSens", {word}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoFilmStore(int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t id,
                                      int32_t* flag, ErrorRecord* record) {
    return ServePhoto("FilmStore", {w1, w2, w3, w4}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoFilmRecall(int32_t value, int32_t*, int32_t*, char*, int32_t id, int32_t* flag,
                                       ErrorRecord* record) {
    // The output pointers are left alone, so the caller keeps what it had in them. What FilmStore
    // was given is not returned here.
    return ServePhoto("FilmRecall", {value}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPCStore(int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t w5, int32_t w6,
                                    int32_t w7, int32_t w8, int32_t w9, int32_t w10, int32_t w11, int32_t w12,
                                    int32_t w13, int32_t w14, int32_t w15, int32_t w16, int32_t w17,
                                    int32_t w18, int32_t w19, int32_t w20, int32_t w21, int32_t w22,
                                    int32_t w23, int32_t w24, int32_t w25, int32_t w26, int32_t w27,
                                    int32_t w28, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The list has to follow the order of the parameters, since the record is their only use: the
    // word at place k of the received text is parameter k.
    return ServePhoto("PCStore", {w1,  w2,  w3,  w4,  w5,  w6,  w7,  w8,  w9,  w10, w11, w12, w13, w14,
                                  w15, w16, w17, w18, w19, w20, w21, w22, w23, w24, w25, w26, w27, w28},
                      id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPCRecall(char*, char*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                                     int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                                     int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                                     int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t id,
                                     int32_t* flag, ErrorRecord* record) {
    // None of the output pointers is written, so the caller's variables keep their values and null
    // is accepted for them. The received text holds just the component id.
    return ServePhoto("PCRecall", {}, id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPCStore2(int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t w5, int32_t w6,
                                     int32_t w7, int32_t w8, int32_t w9, int32_t w10, int32_t w11,
                                     int32_t w12, int32_t w13, int32_t w14, int32_t w15, int32_t w16,
                                     int32_t w17, int32_t w18, int32_t w19, int32_t w20, int32_t w21,
                                     int32_t w22, int32_t w23, int32_t w24, int32_t w25, int32_t w26,
                                     int32_t w27, int32_t w28, int32_t w29, int32_t w30, int32_t w31,
                                     int32_t w32, int32_t w33, int32_t w34, int32_t w35, int32_t w36,
                                     int32_t w37, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Has its own key beside "PCStore" and nine words more, 37 in place of 28. Leaving one out
    // would shift all later words in the received text.
    return ServePhoto("PCStore2", {w1,  w2,  w3,  w4,  w5,  w6,  w7,  w8,  w9,  w10, w11, w12, w13,
                                   w14, w15, w16, w17, w18, w19, w20, w21, w22, w23, w24, w25, w26,
                                   w27, w28, w29, w30, w31, w32, w33, w34, w35, w36, w37},
                      id, flag, record);
}

SERVER_EXPORT int32_t SrvPhoPCRecall2(char*, char*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                                      int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                                      int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                                      int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                                      int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                                      int32_t*, int32_t*, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Like PCRecall it writes no output and does not return the words of the store command.
    return ServePhoto("PCRecall2", {}, id, flag, record);
}

// The tube and the tube optics.

namespace {

struct TubeState {
    int32_t zoom = 100;
    int32_t beamSplitter = 0;
    // Prism 1 is kept at index 0 and prism 2 at index 1.
    int32_t prism[2] = {1, 1};
    int32_t sensor = 0;
    int32_t opticsPosition = 1;
};

// Takes no Server as Stage and IcTurret do, but it is called only from bodies under Serve and so
// is guarded by the same lock.
TubeState& Tube() {
    static TubeState tube;
    return tube;
}

} // namespace

SERVER_EXPORT int32_t SrvGetZoomPos(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetZoomPos", {}, id, flag, record, [](Server&) { return Tube().zoom; });
}

SERVER_EXPORT int32_t SrvSetZoomPos(int32_t zoom, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The zoom takes the value at once and without a range check, and the call answers it.
    return Serve("SetZoomPos", {zoom}, id, flag, record, [zoom](Server&) { return Tube().zoom = zoom; });
}

SERVER_EXPORT int32_t SrvStartZoom0(int32_t id, int32_t* flag, ErrorRecord* record) {
    // Recorded only, as are StartZoom1 and StopZoom: GetZoomPos keeps answering the last value
    // set, 100 at the start, however long a zoom seems to run.
    return Serve("StartZoom0", {}, id, flag, record, [](Server&) { return 1; });
}

SERVER_EXPORT int32_t SrvStartZoom1(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("StartZoom1", {}, id, flag, record, [](Server&) { return 1; });
}

SERVER_EXPORT int32_t SrvStopZoom(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("StopZoom", {}, id, flag, record, [](Server&) { return 1; });
}

SERVER_EXPORT int32_t SrvGetPos3Tp(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetPos3Tp", {}, id, flag, record, [](Server&) { return Tube().beamSplitter; });
}

SERVER_EXPORT int32_t SrvSetPos3Tp(int32_t position, int32_t id, int32_t* flag, ErrorRecord* record) {
    // The position lands in beamSplitter, which is 0 until the first call; GetPos3Tp reads the
    // same field.
    return Serve("SetPos3Tp", {position}, id, flag, record,
                 [position](Server&) { return Tube().beamSplitter = position; });
}

SERVER_EXPORT int32_t SrvGetPosPrism1(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetPosPrism1", {}, id, flag, record, [](Server&) { return Tube().prism[0]; });
}

SERVER_EXPORT int32_t SrvSetPosPrism1(int32_t position, int32_t id, int32_t* flag, ErrorRecord* record) {
    // Moves the first prism alone; the second one has its own pair of functions and its own key.
    return Serve("SetPosPrism1", {position}, id, flag, record,
                 [position](Server&) { return Tube().prism[0] = position; });
}

SERVER_EXPORT int32_t SrvGetPosPrism2(int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("GetPosPrism2", {}, id, flag, record, [](Server&) { return Tube().prism[1]; });
}

SERVER_EXPORT int32_t SrvSetPosPrism2(int32_t position, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("SetPosPrism2", {position}, id, flag, record,
                 [position](Server&) { return Tube().prism[1] = position; });
}

SERVER_EXPORT int32_t SrvGetTubDescription(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                           ErrorRecord* record) {
    return ServeText("GetTubDescription", "Motor tube", buffer, size, id, flag, record) ? 1 : 0;
}

SERVER_EXPORT char* SrvGetTubVersion(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                     ErrorRecord* record) {
    return ServeText("GetTubVersion", "1.20", buffer, size, id, flag, record) ? buffer : nullptr;
}

SERVER_EXPORT int32_t SrvGetTubSensor(int32_t id, int32_t* flag, ErrorRecord* record) {
    // Answers the mode that SetTubSensor stored, 0 at first.
    return Serve("GetTubSensor", {}, id, flag, record, [](Server&) { return Tube().sensor; });
}

SERVER_EXPORT int32_t SrvSetTubSensor(int32_t mode, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("SetTubSensor", {mode}, id, flag, record, [mode](Server&) { return Tube().sensor = mode; });
}

SERVER_EXPORT int32_t SrvGetTopPos(int32_t id, int32_t* flag, ErrorRecord* record) {
    // The position of the tube optics. The top lens of the transmitted-light module is another
    // part with the key "GetTopLens".
    return Serve("GetTopPos", {}, id, flag, record, [](Server&) { return Tube().opticsPosition; });
}

SERVER_EXPORT int32_t SrvSetTopPos(int32_t position, int32_t id, int32_t* flag, ErrorRecord* record) {
    return Serve("SetTopPos", {position}, id, flag, record,
                 [position](Server&) { return Tube().opticsPosition = position; });
}

SERVER_EXPORT int32_t SrvGetTopDescription(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                           ErrorRecord* record) {
    return ServeText("GetTopDescription", "Magnification changer", buffer, size, id, flag, record) ? 1 : 0;
}

SERVER_EXPORT char* SrvGetTopVersion(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                     ErrorRecord* record) {
    return ServeText("GetTopVersion", "1.05", buffer, size, id, flag, record) ? buffer : nullptr;
}

// Every later call of the key fails with the error (number, class); number 0 takes the error away.
SERVER_EXPORT void StandServerInjectError(const char* key, int32_t number, int32_t errorClass) {
    std::lock_guard guard(State().lock);
    // Removal needs the very key that was used to inject: number 0 for "Open" leaves an error at
    // "Open@1" in place. Injecting twice under one key keeps only the later error.
    if (number == 0)
        State().errors.erase(key);
    else
        State().errors[key] = {number, errorClass};
}

// Every later call of the key answers the value.
SERVER_EXPORT void StandServerSetAnswer(const char* key, int32_t value) {
    std::lock_guard guard(State().lock);
    // Not consulted by the keys that fill a text buffer, StgGetVersion excepted, nor by Open and
    // the two keys that answer the packed stage position.
    State().answers[key] = value;
}

// Every later call of the key fills the caller's buffer with the text.
SERVER_EXPORT void StandServerSetText(const char* key, const char* text) {
    std::lock_guard guard(State().lock);
    // The text is copied into the map, so the caller may release its own afterwards. It must not
    // be null, as a std::string is made from it.
    State().texts[key] = text;
}

SERVER_EXPORT void StandServerSetOpenResult(int32_t result) {
    std::lock_guard guard(State().lock);
    // Applies to later opens of any component; an injected error for "Open" still goes first and
    // answers 0.
    State().openResult = result;
}

// The drive stops at the ends of its travel and refuses targets above the last value.
SERVER_EXPORT void StandServerSetFocusTravel(int32_t min, int32_t max, int32_t refuseAbove) {
    std::lock_guard guard(State().lock);
    // min must not exceed max, because std::clamp requires that. The drive is not moved here: a
    // position outside the new travel stays until the next SetZDrivePos or the next look during a
    // constant-speed move.
    State().travelMin = min;
    State().travelMax = max;
    State().refuseAbove = refuseAbove;
}

// The stage stands at the control positions, as if moved by hand.
SERVER_EXPORT void StandServerSetStagePosition(int32_t x, int32_t y) {
    std::lock_guard guard(State().lock);
    // Writes the state directly and past Enter, so nothing is recorded under a key and no injected
    // error can stop it.
    Stage(State()).position[0] = x;
    Stage(State()).position[1] = y;
}

SERVER_EXPORT void StandServerSetFocusModes(int32_t modes) {
    std::lock_guard guard(State().lock);
    // Leaves zero and the position as they are, so going from 1 back to 2 brings the earlier
    // origin back into effect.
    State().modes = modes;
}

// Forgets what every key received.
SERVER_EXPORT void StandServerClearReceived() {
    std::lock_guard guard(State().lock);
    // Injected errors, answers and texts stay. A test clears the record before a step in order to
    // see which keys that step alone calls.
    State().received.clear();
}

// The arguments the key last received and the component id ("12000 1 id 2"); 0 when it was not called.
SERVER_EXPORT int32_t StandServerReceived(const char* key, char* buffer, int32_t size) {
    std::lock_guard guard(State().lock);
    const auto found = State().received.find(key);
    // 0 stands for an unusable buffer as well, so a test has to pass a real one before it reads 0
    // as "not called".
    if (found == State().received.end() || !buffer || size <= 0)
        return 0;
    // Cut to the size but terminated: of "12000 1 id 2" a buffer of 8 bytes receives "12000 1".
    std::snprintf(buffer, size_t(size), "%s", found->second.c_str());
    return 1;
}
