// The tube's named records: its exits, camera adapters and camera chips. Each family keeps a count key
// and entries "prefix" + 1 … count in the tube's operational data section; an entry is a list of comma
// fields, the record's name first. Entries beyond the count may stay in the file and are ignored.

#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/TubeRecord.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace pelmora::tube {
namespace {

constexpr int32_t kMostRecords = 10;
constexpr int32_t kSearchNameLength = 30;
constexpr int32_t kDeleteNameLength = 50;
constexpr int32_t kListLength = 261;
constexpr int32_t kErrorTooMany = 30;
constexpr int32_t kErrorNameExists = 31;
constexpr int32_t kErrorNameMissing = 32;
constexpr int32_t kErrorWriteFailed = 36;

struct FieldRule {
    const char* name;
    // The values it admits, null-terminated; empty for any text.
    std::array<const char*, 5> values;
};

struct Family {
    const char* prefix;
    const char* countKey;
    // The fields after the name, numbered from 2.
    std::vector<FieldRule> fields;
};

const Family& FamilyOf(RecordFamily kind) {
    static const std::array<Family, 3> families = {{
        {"Exit",
         "ExitNo",
         {{"TubeExitType", {"MountExit", "StandardTvExit", "VisualExit"}},
          {"TopType", {"NoTop", "VerticalEyepieceTube", "SwitchableEyepieceTube", "PhotoTVModule"}},
          {"AdapterType", {"NoAdapter", "ConstAdapter", "SpecialParfocCMount", "VarioAdapter"}},
          {"Magnification", {}},
          {"ConstantAdapterName", {}},
          {"TVCameraChipName", {}}}},
        {"ConAda", "ConAdaNo", {{"ConstAdapterMag", {}}}},
        {"Chip", "ChipNo", {{"ChipXSize", {}}, {"ChipYSize", {}}}},
    }};
    return families[size_t(kind) - 1];
}

std::string EntryKey(const Family& family, int32_t entry) {
    return family.prefix + std::to_string(entry);
}

int32_t Count(const TubeRecord& tube, const Family& family) {
    return GetNamedInt(tube.head.operationalSection, family.countKey, tube.head.dataFile);
}

bool WriteCount(const TubeRecord& tube, const Family& family, int32_t count, int32_t* errorFlag) {
    if (WriteEntry(tube.head.operationalSection, family.countKey, std::to_string(count), tube.head.dataFile))
        return true;
    Fail(errorFlag, kTubeId, kErrorWriteFailed, tube.head.dataFile);
    return false;
}

bool ReadField(const TubeRecord& tube, const std::string& key, int32_t field, char* buffer, int32_t size,
               int32_t* errorFlag) {
    int32_t flag = 0;
    const bool read = GetNamedData(tube.head.operationalSection, key.c_str(), field, buffer, size,
                                   tube.head.dataFile, kTubeId, &flag, &LastError()) != 0;
    if (!read && errorFlag)
        *errorFlag = 1;
    return read;
}

// The entry's whole text; empty when it is missing.
std::string EntryText(const TubeRecord& tube, const std::string& key) {
    char text[kListLength] = {};
    GetNamedString(tube.head.operationalSection, key.c_str(), text, kListLength, tube.head.dataFile);
    return text;
}

bool WriteEntryText(const TubeRecord& tube, const std::string& key, const std::string& text,
                    int32_t* errorFlag) {
    if (WriteEntry(tube.head.operationalSection, key.c_str(), text, tube.head.dataFile))
        return true;
    Fail(errorFlag, kTubeId, kErrorWriteFailed, tube.head.dataFile);
    return false;
}

// Sets the entry's field, keeping the others; an entry of fewer fields grows empty ones up to it.
bool WriteField(const TubeRecord& tube, const std::string& key, int32_t field, const std::string& value,
                int32_t* errorFlag) {
    std::vector<std::string> fields;
    const std::string text = EntryText(tube, key);
    for (size_t begin = 0;;) {
        const size_t end = text.find(',', begin);
        fields.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    if (fields.size() < size_t(field))
        fields.resize(size_t(field));
    fields[size_t(field) - 1] = value;
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i)
        joined += (i ? "," : "") + fields[i];
    return WriteEntryText(tube, key, joined, errorFlag);
}

// The names of the family, each followed by a comma; -1 with error 4 when they do not fit size - 1.
int32_t List(const TubeRecord& tube, const Family& family, std::string& names, int32_t size,
             int32_t* errorFlag) {
    names.clear();
    const int32_t count = Count(tube, family);
    for (int32_t i = 1; i <= count; ++i) {
        char name[kListLength] = {};
        ReadField(tube, EntryKey(family, i), 1, name, kListLength, errorFlag);
        if (names.size() + std::strlen(name) + 1 > size_t(size > 0 ? size - 1 : 0)) {
            Fail(errorFlag, kTubeId, kErrorBufferTooSmall);
            return -1;
        }
        names += std::string(name) + ",";
    }
    return count;
}

// The field's number in the family (from 2), 0 when the family has no such field.
int32_t FieldNumber(const Family& family, const char* field) {
    for (size_t i = 0; field && i < family.fields.size(); ++i)
        if (std::strcmp(family.fields[i].name, field) == 0)
            return int32_t(i) + 2;
    return 0;
}

bool Admits(const FieldRule& rule, const char* value) {
    if (!rule.values[0])
        return true;
    for (const char* admitted : rule.values)
        if (admitted && std::strcmp(admitted, value) == 0)
            return true;
    return false;
}

TubeRecord& Tube(void* tube) {
    return *static_cast<TubeRecord*>(tube);
}

int32_t CreateRecord(void* handle, RecordFamily kind, const char* name, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    const Family& family = FamilyOf(kind);
    if (!name || !*name || !IsFieldText(name)) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return 0;
    }
    const int32_t count = Count(tube, family);
    if (count > 0) {
        std::string names;
        if (List(tube, family, names, kListLength, errorFlag) < 0)
            return 0;
        // A name inside another one counts as taken, as the stand's own software has it.
        if (names.find(name) != std::string::npos) {
            Fail(errorFlag, kTubeId, kErrorNameExists, name);
            return 0;
        }
    }
    if (count >= kMostRecords) {
        Fail(errorFlag, kTubeId, kErrorTooMany);
        return 0;
    }
    if (!WriteField(tube, EntryKey(family, count + 1), 1, name, errorFlag) ||
        !WriteCount(tube, family, count + 1, errorFlag))
        return 0;
    return Failed(errorFlag) ? 0 : 1;
}

int32_t DeleteRecord(void* handle, RecordFamily kind, const char* name, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    const Family& family = FamilyOf(kind);
    const int32_t count = Count(tube, family);
    std::string names;
    if (!name || count <= 0 || List(tube, family, names, kListLength, errorFlag) < 0 ||
        names.find(name) == std::string::npos) {
        Fail(errorFlag, kTubeId, kErrorNameMissing, name);
        return 0;
    }
    // Only the record of exactly that name goes, also when it is the only one.
    int32_t place = 0;
    for (int32_t i = 1; i <= count && !place; ++i) {
        char entryName[kDeleteNameLength] = {};
        if (ReadField(tube, EntryKey(family, i), 1, entryName, kDeleteNameLength, errorFlag) &&
            std::strcmp(entryName, name) == 0)
            place = i;
    }
    if (!place) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return 0;
    }
    for (int32_t j = place; j < count; ++j)
        if (!WriteEntryText(tube, EntryKey(family, j), EntryText(tube, EntryKey(family, j + 1)), errorFlag))
            return 0;
    if (!WriteCount(tube, family, count - 1, errorFlag))
        return 0;
    return Failed(errorFlag) ? 0 : 1;
}

int32_t ListRecords(void* handle, RecordFamily kind, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    CopyText("", buffer, size);
    std::string names;
    const int32_t count = List(Tube(handle), FamilyOf(kind), names, buffer ? size : 0, errorFlag);
    if (count < 0)
        return -1;
    CopyText(names, buffer, size);
    return count;
}

int32_t SetRecordData(void* handle, RecordFamily kind, const char* name, const char* field, const char* value,
                      int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    const Family& family = FamilyOf(kind);
    const int32_t number = FieldNumber(family, field);
    if (!number || !value || !IsFieldText(value) || !Admits(family.fields[size_t(number) - 2], value)) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return 0;
    }
    const int32_t entry = name ? FindRecord(tube, kind, name, errorFlag) : 0;
    if (entry <= 0)
        return 0;
    if (!WriteField(tube, EntryKey(family, entry), number, value, errorFlag))
        return 0;
    return Failed(errorFlag) ? 0 : 1;
}

int32_t GetRecordData(void* handle, RecordFamily kind, const char* name, const char* field, char* buffer,
                      int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    const Family& family = FamilyOf(kind);
    const int32_t number = FieldNumber(family, field);
    if (!number) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return -1;
    }
    const int32_t entry = name ? FindRecord(tube, kind, name, errorFlag) : 0;
    if (entry < 0)
        return -1;
    if (entry == 0) {
        CopyText(kUndefined, buffer, size);
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return -1;
    }
    if (!buffer || size <= 0) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return -1;
    }
    if (!ReadField(tube, EntryKey(family, entry), number, buffer, size, errorFlag))
        return -1;
    return int32_t(std::strlen(buffer));
}

struct DefaultExits {
    std::array<const char*, 5> tubeTypes;
    const char* exits;
};

// The lists go out exactly as the stand's software has always given them, the blank in the third one
// included.
constexpr DefaultExits kDefaultExits[] = {
    {{"Quellin25P", "Quellin25PE", "Quellin25PR", "Rostel25", "Quellin25V"},
     "VisualExit NoTop,MountExit PhotoTVModule"},
    {{"Quellinmotorized", "QuellinmotorizedMirell"}, "VisualExit NoTop,MountExit SwitchableEyepieceTube"},
    {{"Sindrel", "trinocular", "simple"}, "VisualExit NoTop, MountExit VerticalEyepieceTube"},
    {{"binocular"}, "VisualExit NoTop"},
    {{"Tavrin28"}, "VisualExit NoTop,StandardTvExit NoTop,StandardTvExit NoTop"},
    {{"TovaroDorvis"}, "VisualExit NoTop,StandardTvExit NoTop"},
};

} // namespace

int32_t FindRecord(const TubeRecord& tube, RecordFamily kind, const char* name, int32_t* errorFlag) {
    const Family& family = FamilyOf(kind);
    const int32_t count = Count(tube, family);
    for (int32_t i = 1; i <= count; ++i) {
        char entryName[kSearchNameLength] = {};
        if (!ReadField(tube, EntryKey(family, i), 1, entryName, kSearchNameLength, errorFlag))
            return -1;
        if (std::strcmp(entryName, name) == 0)
            return i;
    }
    return 0;
}

bool ReadRecordField(const TubeRecord& tube, RecordFamily kind, int32_t entry, const char* field,
                     std::string& value, int32_t* errorFlag) {
    const Family& family = FamilyOf(kind);
    char text[kListLength] = {};
    if (!ReadField(tube, EntryKey(family, entry), FieldNumber(family, field), text, kListLength, errorFlag))
        return false;
    value = text;
    return true;
}

bool IsFieldText(const char* text) {
    return text && !std::strpbrk(text, ",\r\n");
}

} // namespace pelmora::tube

using namespace pelmora;
using namespace pelmora::tube;

int32_t TubGetAllExitsTypeAndTop(void*, const char* tubeType, char* buffer, int32_t size,
                                 int32_t* errorFlag) {
    Clear(errorFlag);
    for (const DefaultExits& row : kDefaultExits)
        for (const char* type : row.tubeTypes)
            if (type && tubeType && std::strcmp(type, tubeType) == 0) {
                CopyText(row.exits, buffer, size);
                return int32_t(std::strlen(row.exits));
            }
    CopyText("", buffer, size);
    Fail(errorFlag, kTubeId, kErrorInvalidParameter);
    return 0;
}

int32_t TubCreateNewExit(void* tube, const char* name, int32_t* errorFlag) {
    return CreateRecord(tube, kExits, name, errorFlag);
}
int32_t TubDeleteExit(void* tube, const char* name, int32_t* errorFlag) {
    return DeleteRecord(tube, kExits, name, errorFlag);
}
int32_t TubGetAllExits(void* tube, char* buffer, int32_t size, int32_t* errorFlag) {
    return ListRecords(tube, kExits, buffer, size, errorFlag);
}
int32_t TubSetExitData(void* tube, const char* name, const char* field, const char* value,
                       int32_t* errorFlag) {
    return SetRecordData(tube, kExits, name, field, value, errorFlag);
}
int32_t TubGetExitData(void* tube, const char* name, const char* field, char* buffer, int32_t size,
                       int32_t* errorFlag) {
    return GetRecordData(tube, kExits, name, field, buffer, size, errorFlag);
}

int32_t TubCreateNewConstAdapter(void* tube, const char* name, int32_t* errorFlag) {
    return CreateRecord(tube, kAdapters, name, errorFlag);
}
int32_t TubDeleteConstAdapter(void* tube, const char* name, int32_t* errorFlag) {
    return DeleteRecord(tube, kAdapters, name, errorFlag);
}
int32_t TubGetAllConstAdapters(void* tube, char* buffer, int32_t size, int32_t* errorFlag) {
    return ListRecords(tube, kAdapters, buffer, size, errorFlag);
}
int32_t TubSetConstAdapterData(void* tube, const char* name, const char* field, const char* value,
                               int32_t* errorFlag) {
    return SetRecordData(tube, kAdapters, name, field, value, errorFlag);
}
int32_t TubGetConstAdapterData(void* tube, const char* name, const char* field, char* buffer, int32_t size,
                               int32_t* errorFlag) {
    return GetRecordData(tube, kAdapters, name, field, buffer, size, errorFlag);
}

int32_t TubCreateNewChip(void* tube, const char* name, int32_t* errorFlag) {
    return CreateRecord(tube, kChips, name, errorFlag);
}
int32_t TubDeleteChip(void* tube, const char* name, int32_t* errorFlag) {
    return DeleteRecord(tube, kChips, name, errorFlag);
}
int32_t TubGetAllChips(void* tube, char* buffer, int32_t size, int32_t* errorFlag) {
    return ListRecords(tube, kChips, buffer, size, errorFlag);
}
int32_t TubSetChipData(void* tube, const char* name, const char* field, const char* value,
                       int32_t* errorFlag) {
    return SetRecordData(tube, kChips, name, field, value, errorFlag);
}
int32_t TubGetChipData(void* tube, const char* name, const char* field, char* buffer, int32_t size,
                       int32_t* errorFlag) {
    return GetRecordData(tube, kChips, name, field, buffer, size, errorFlag);
}
