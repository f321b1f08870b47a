// The objective lens data (component 4): a table of objectives in the component's server-data file and
// lists of objective names per magnification class. It has no server and always runs in mode 0.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace pelmora {
namespace {

// LenGetAllNamesPerMag takes places in this list counted from 1: 1 is "MAG_1x", 18 is "MAG_0_5x",
// 21 is "MAG_2x". The order is not by magnification, and moving an entry changes what callers get
// for its number.
constexpr std::array<const char*, 21> kMagnificationSections = {
    "MAG_1x",   "MAG_1_25x", "MAG_1_6x", "MAG_2_5x", "MAG_4x",    "MAG_5x",   "MAG_10x",
    "MAG_16x",  "MAG_20x",   "MAG_25x",  "MAG_32x",  "MAG_40x",   "MAG_50x",  "MAG_63x",
    "MAG_100x", "MAG_150x",  "MAG_250x", "MAG_0_5x", "MAG_0_63x", "MAG_0_8x", "MAG_2x"};
// Room for one value of 260 characters and its terminator.
constexpr int32_t kLineBuffer = 261;
constexpr const char* kNameSeparators = " \t\r\n";

// LenOpn ignores the mode it is given and value-initialises the record, so mode stays 0.
struct LensRecord {
    int32_t mode;
    char section[kSectionNameLength];
    char dataFile[kPathLength];
};

// The cast checks nothing: a handle of another component would be read as a LensRecord.
LensRecord* Record(void* lens) {
    return static_cast<LensRecord*>(lens);
}

// The column's place in "ColumnName" (from 1); 0 when it is none of them.
int32_t ColumnPlace(const LensRecord& record, const char* column) {
    return column ? GetNamedSubstringIndex(record.section, "ColumnName", column, record.dataFile) : 0;
}

// The column's word of a key: null with the error when the column (error 23 when it is looked up by
// name, else 13) or the word (missingWord) is missing.
char* ColumnWord(const LensRecord& record, const char* key, const char* column, char* buffer, int32_t size,
                 int32_t* errorFlag, int32_t missingWord, bool columnByName) {
    const int32_t place = ColumnPlace(record, column);
    if (place == 0) {
        if (columnByName)
            Fail(errorFlag, kLensId, kErrorItemIndex, column, record.section, record.dataFile);
        else
            Fail(errorFlag, kLensId, kErrorMissingEntry, "ColumnName", record.section, record.dataFile);
        return nullptr;
    }
    if (!GetNamedSubstringString(record.section, key, place, buffer, size, record.dataFile)) {
        Fail(errorFlag, kLensId, missingWord, column);
        return nullptr;
    }
    return buffer;
}

// Counts the starts of words, so runs of separators and separators at either end add nothing: " A
// B" gives 2 and an empty text 0.
int32_t CountWords(const std::string& text) {
    int32_t count = 0;
    bool inWord = false;
    for (const char c : text) {
        // strchr also finds the terminating zero of the list, so a zero character would count as a
        // separator too.
        const bool separator = std::strchr(kNameSeparators, c) != nullptr;
        count += !separator && !inWord ? 1 : 0;
        inWord = !separator;
    }
    return count;
}

} // namespace
} // namespace pelmora

using namespace pelmora;

void* LenOpn(const char* name, int32_t, int32_t* errorFlag) {
    Clear(errorFlag);
    auto* record = new (std::nothrow) LensRecord{};
    if (!record) {
        Fail(errorFlag, kLensId, kErrorMemory);
        return nullptr;
    }
    // Short-circuiting keeps a null name away from the lookup and reports it as error 10, so the
    // section lookup further down always has a name. A file entry that TestNoneString recognises
    // counts as missing.
    const bool named =
        name && GetPsiServerData(name, record->dataFile, kPathLength) && !TestNoneString(record->dataFile);
    if (!named) {
        Fail(errorFlag, kLensId, kErrorServerData, name);
        delete record;
        return nullptr;
    }
    if (!GetPsiOperationalDataSection(name, record->section, kSectionNameLength) ||
        TestNoneString(record->section)) {
        Fail(errorFlag, kLensId, kErrorOperationalData, name);
        delete record;
        return nullptr;
    }
    return record;
}

// Deleting a null handle does nothing, so closing one is allowed.
void LenClo(void* lens, int32_t* errorFlag) {
    Clear(errorFlag);
    delete Record(lens);
}

int32_t LenGetHardwareMode(void* lens, int32_t* errorFlag) {
    return ZdrGetHardwareMode(lens, errorFlag);
}

// The objective's name is the key of a table row and the column gives the word's place in it: for
// the third name in "ColumnName" the row's third word is copied.
char* LenGetData(void* lens, const char* objective, const char* column, char* buffer, int32_t size,
                 int32_t* errorFlag) {
    Clear(errorFlag);
    const LensRecord& record = *Record(lens);
    const int32_t place = ColumnPlace(record, column);
    if (place == 0) {
        Fail(errorFlag, kLensId, kErrorItemIndex, column, record.section, record.dataFile);
        return nullptr;
    }
    if (!objective ||
        !GetNamedSubstringString(record.section, objective, place, buffer, size, record.dataFile)) {
        Fail(errorFlag, kLensId, kErrorLensData, column, objective);
        return nullptr;
    }
    // Words are told apart by separators, so a description stands in the table with underscores:
    // "Plan_10x" becomes "Plan 10x". Other columns keep theirs. A null column has already left
    // above, as its place is 0.
    if (std::strcmp(column, "Description") == 0)
        std::replace(buffer, buffer + std::strlen(buffer), '_', ' ');
    return buffer;
}

char* LenGetDescription(void* lens, char* buffer, int32_t size, const char* objective, int32_t* errorFlag) {
    return LenGetData(lens, objective, "Description", buffer, size, errorFlag);
}

char* LenGetOrderName(void* lens, char* buffer, int32_t size, const char* objective, int32_t* errorFlag) {
    return LenGetData(lens, objective, "OrderName", buffer, size, errorFlag);
}

char* LenGetUnits(void* lens, const char* column, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    return ColumnWord(*Record(lens), "ColumnUnit", column, buffer, size, errorFlag, kErrorUnits, true);
}

// The factor comes back as the table's text, not as a number. An unknown column gives error 13
// here but error 23 in LenGetUnits.
char* LenGetUnitFactor(void* lens, const char* column, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    return ColumnWord(*Record(lens), "ColumnFactor", column, buffer, size, errorFlag, kErrorCalibrationUnits,
                      false);
}

int32_t LenGetAllNamesPerMag(void* lens, int32_t index, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    const LensRecord& record = *Record(lens);
    // The size itself is allowed because indexes count from 1; 0 is valid too and gives no names.
    if (index < 0 || index > int32_t(kMagnificationSections.size())) {
        Fail(errorFlag, kLensId, kErrorInvalidParameter);
        return -1;
    }
    // Emptied before the work starts, and filled only once all lines are read, so a failure below
    // leaves an empty text rather than part of the names.
    CopyText("", buffer, size);
    if (index == 0)
        return 0;
    const char* section = kMagnificationSections[size_t(index - 1)];
    char linesText[kLineBuffer] = {};
    const bool counted = GetNamedString(section, "Lines", linesText, kLineBuffer, record.dataFile);
    // A missing "Lines" becomes -1 and so shares the error of a negative count; a count of 0 is
    // valid and returns 0.
    const int32_t lines = counted ? std::atoi(linesText) : -1;
    if (lines < 0) {
        Fail(errorFlag, kLensId, kErrorMissingEntry, "Lines", section, record.dataFile);
        return -1;
    }
    std::string names;
    for (int32_t line = 1; line <= lines; ++line) {
        const std::string key = "L" + std::to_string(line);
        char value[kLineBuffer] = {};
        if (!GetNamedString(section, key.c_str(), value, kLineBuffer, record.dataFile)) {
            Fail(errorFlag, kLensId, kErrorMissingEntry, key.c_str(), section, record.dataFile);
            return -1;
        }
        names += (line > 1 ? " " : "") + std::string(value);
        // The 1 is for the terminator: "A B C D" has 7 characters and needs a size of 8. A
        // negative size is taken as 0, since as size_t it would look enormous.
        if (!buffer || names.size() + 1 > size_t(std::max(size, 0))) {
            Fail(errorFlag, kLensId, kErrorBufferTooSmall);
            return -1;
        }
    }
    CopyText(names, buffer, size);
    // The names themselves are counted, whatever their lengths.
    return CountWords(names);
}
