// The stand-in's fluorescence module: the cube changer and the shutter, the cube names it keeps per
// position and its table of short cube names and types.

#include "platform/plugins/standserver/ServerFace.h"

#include <array>
#include <cstring>
#include <map>
#include <string>

using standserver::Serve;
using standserver::ServeText;

namespace {

// Positions run from 1 to this size and are stored at index position - 1; SrvGetFloMaxFilterNo
// answers the same number.
constexpr int32_t kNameTableSize = 40;
// The size includes the terminating zero, so a short name keeps three characters: "ABCD" is stored
// as "ABC".
constexpr size_t kShortName = 4;

// The long names in cubeNames and the short names with their types are separate stores; setting
// one leaves the other as it was.
struct Module {
    int32_t position = 1;
    int32_t shutter = 2;
    int32_t manualControl = 0;
    std::map<int32_t, std::string> cubeNames;
    std::array<std::array<char, kShortName>, kNameTableSize> names{};
    std::array<int32_t, kNameTableSize> types{};
};

// Reached from the bodies that Serve runs, so the server's lock is held while the module is read
// or changed.
Module& State() {
    static Module module;
    return module;
}

bool InTable(int32_t position) {
    return position >= 1 && position <= kNameTableSize;
}

// Cuts the name to the size and always terminates it. A null buffer or a size of 0 or less leaves
// the target untouched.
void CopyName(const char* name, char* buffer, int32_t size) {
    if (buffer && size > 0)
        std::snprintf(buffer, size_t(size), "%s", name ? name : "");
}

} // namespace

SERVER_EXPORT int32_t SrvGetFbPos(int32_t id, int32_t* flag, void* record) {
    return Serve("GetFbPos", {}, id, flag, record, [] { return State().position; });
}

SERVER_EXPORT int32_t SrvSetFbPos(int32_t position, int32_t id, int32_t* flag, void* record) {
    // The assignment is also the body's result, so the call answers the new position unless an
    // answer was injected.
    return Serve("SetFbPos", {position}, id, flag, record,
                 [position] { return State().position = position; });
}

SERVER_EXPORT int32_t SrvGetShutterPos(int32_t id, int32_t* flag, void* record) {
    return Serve("GetShutterPos", {}, id, flag, record, [] { return State().shutter; });
}

SERVER_EXPORT int32_t SrvSetShutterPos(int32_t shutter, int32_t id, int32_t* flag, void* record) {
    return Serve("SetShutterPos", {shutter}, id, flag, record,
                 [shutter] { return State().shutter = shutter; });
}

SERVER_EXPORT int32_t SrvGetFloError(int32_t id, int32_t* flag, void* record) {
    return Serve("GetFloError", {}, id, flag, record, [] { return 0; });
}

SERVER_EXPORT int32_t SrvGetFloChng(int32_t* position, int32_t* shutter, int32_t id, int32_t* flag,
                                    void* record) {
    // Reports no change in either word, whatever was set before. Both outputs are optional.
    return Serve("GetFloChng", {}, id, flag, record, [=] {
        for (int32_t* word : {position, shutter})
            if (word)
                *word = 0;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetFiltercubeName(int32_t position, char* buffer, int32_t size, int32_t id,
                                           int32_t* flag, void* record) {
    // The map takes any position, not only those of the table. Reading one that was never named
    // adds an entry without characters.
    return Serve("GetFiltercubeName", {position, size}, id, flag, record, [=] {
        CopyName(State().cubeNames[position].c_str(), buffer, size);
        return 1;
    });
}

SERVER_EXPORT int32_t SrvSetFiltercubeName(int32_t position, const char* name, int32_t id, int32_t* flag,
                                           void* record) {
    return Serve("SetFiltercubeName", {position}, id, flag, record, [=] {
        State().cubeNames[position] = name ? name : "";
        return 1;
    });
}

// The names come from the hardware unless a test answers 0.
SERVER_EXPORT int32_t SrvAdvVarnokFilterNameHandling(int32_t id, int32_t* flag, void* record) {
    return Serve("AdvVarnokFilterNameHandling", {}, id, flag, record, [] { return 1; });
}

SERVER_EXPORT int32_t SrvGetVarnokFilterNameAndType(int32_t position, char* name, int32_t size, int32_t* type,
                                                    int32_t id, int32_t* flag, void* record) {
    // Outside 1 to 40 the body answers 0 and leaves name and type untouched; -1 means that an
    // error was injected.
    return Serve("GetVarnokFilterNameAndType", {position, size}, id, flag, record, [=] {
        if (!InTable(position))
            return 0;
        CopyName(State().names[size_t(position - 1)].data(), name, size);
        if (type)
            *type = State().types[size_t(position - 1)];
        return 1;
    });
}

SERVER_EXPORT int32_t SrvSetVarnokFilterNameAndType(int32_t position, const char* name, int32_t type,
                                                    int32_t id, int32_t* flag, void* record) {
    return Serve("SetVarnokFilterNameAndType", {position, type}, id, flag, record, [=] {
        if (!InTable(position))
            return 0;
        // Copies into the fixed cell of the table, so the cell size and not the length of the name
        // sets the limit.
        CopyName(name, State().names[size_t(position - 1)].data(), int32_t(kShortName));
        State().types[size_t(position - 1)] = type;
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetFloDescription(char* buffer, int32_t size, int32_t id, int32_t* flag,
                                           void* record) {
    return ServeText("GetFloDescription", "Simulated fluorescence module", buffer, size, id, flag, record)
               ? 1
               : 0;
}

SERVER_EXPORT int32_t SrvGetFloVersion(char* buffer, int32_t size, int32_t id, int32_t* flag, void* record) {
    return ServeText("GetFloVersion", "1.05", buffer, size, id, flag, record) ? 1 : 0;
}

SERVER_EXPORT int32_t SrvSetFloManualControl(int32_t value, int32_t id, int32_t* flag, void* record) {
    return Serve("SetFloManualControl", {value}, id, flag, record,
                 [value] { return State().manualControl = value; });
}

SERVER_EXPORT int32_t SrvGetFloManualControl(int32_t id, int32_t* flag, void* record) {
    return Serve("GetFloManualControl", {}, id, flag, record, [] { return State().manualControl; });
}

SERVER_EXPORT int32_t SrvGetFloState(int32_t* word1, char* text, int32_t size, int32_t* word2, int32_t id,
                                     int32_t* flag, void* record) {
    // The words and the text are fixed and do not follow the module's state; each output may be
    // null.
    return Serve("GetFloState", {size}, id, flag, record, [=] {
        if (word1)
            *word1 = 1;
        if (word2)
            *word2 = 1;
        CopyName("HW", text, size);
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetFloMaxFilterNo(int32_t id, int32_t* flag, void* record) {
    return Serve("GetFloMaxFilterNo", {}, id, flag, record, [] { return kNameTableSize; });
}

SERVER_EXPORT int32_t SrvGetFloAllVarnokFilerNamesAndType(int32_t count, char* names, int32_t* types,
                                                          int32_t id, int32_t* flag, void* record) {
    return Serve("GetFloAllVarnokFilerNamesAndType", {count}, id, flag, record, [=] {
        // A count above 40 stops at the end of the table, so the caller needs room for at most 160
        // name bytes and 40 types.
        for (int32_t i = 0; i < count && i < kNameTableSize; ++i) {
            // The names lie in fixed cells of four bytes without separators: position 3 has index
            // 2 and fills bytes 8 to 11. The whole cell is copied, terminator included.
            std::memcpy(names + size_t(i) * kShortName, State().names[size_t(i)].data(), kShortName);
            types[i] = State().types[size_t(i)];
        }
        return 1;
    });
}

SERVER_EXPORT int32_t SrvGetFloShutterMode(int32_t* word1, int32_t* word2, int32_t* word3, int32_t id,
                                           int32_t* flag, void* record) {
    // The three words are fixed, while the answer is the shutter position last set, 2 at the
    // start. A test that wants another answer injects it under this key.
    return Serve("GetFloShutterMode", {}, id, flag, record, [=] {
        const int32_t words[] = {1, 3, 5};
        int32_t* outputs[] = {word1, word2, word3};
        for (size_t i = 0; i < 3; ++i)
            if (outputs[i])
                *outputs[i] = words[i];
        return State().shutter;
    });
}
