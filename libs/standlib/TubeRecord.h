#pragma once
// The tube's record (component 6, slot "Tube"), shared by the tube's own functions and its exit, adapter
// and chip records, which live in the tube's operational data section.

#include "libs/standlib/Component.h"
#include "libs/standlib/PhysicalServer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pelmora::tube {

inline constexpr const char* kUndefined = "Undefined";

struct TubeRecord {
    // First, so that the shared hardware-mode function reads it.
    ComponentHead head;
    std::string tubeType;
    int32_t autoFuncs = 0;
    std::string pathEntry;
    std::string pathExit;
    double exitMagnification = -1.0;
    bool photoExit = false;
    bool stereo = false;
    std::unique_ptr<PhysicalServer> server;
};

// The families of named records: their kind is the index into the family table.
enum RecordFamily : int32_t { kExits = 1, kAdapters = 2, kChips = 3 };

// The entry number (from 1) of the named record of the family; 0 when none has the name, -1 with the
// flag set when reading an entry failed.
int32_t FindRecord(const TubeRecord& tube, RecordFamily family, const char* name, int32_t* errorFlag);

// A field of the named record; false with the flag set when it cannot be read.
bool ReadRecordField(const TubeRecord& tube, RecordFamily family, int32_t entry, const char* field,
                     std::string& value, int32_t* errorFlag);

// The tube type that the tube's description names, as a stereo stand has it; empty when it names none.
// Exported for the library's tests.
__attribute__((visibility("default"))) std::string TubeTypeOf(const std::string& description, bool stereo);

// A text that may go into a comma-field entry of the configuration: no comma, no line break.
bool IsFieldText(const char* text);

} // namespace pelmora::tube
