// The stage's dynamics by number and direction (kept in the hardware or the configuration), its named
// dynamics curves and its stored points, all in the stage's server-data file.

#include "libs/standlib/Stage.h"

#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace pelmora {
namespace {

constexpr const char* kByNumber = "StageDynamicsByNo";
constexpr const char* kByName = "StageDynamicsByName";
constexpr const char* kPoints = "StagePoints";
constexpr const char* kAbsent = "DUMMY";
constexpr const char* kNoPoint = "-1;-1";

constexpr int32_t kValueListBuffer = 512;
constexpr int32_t kCurveListBuffer = 261;
// A curve's name is compared as read into these buffers.
constexpr int32_t kFoundNameBuffer = 30;
constexpr int32_t kDeletedNameBuffer = 50;
constexpr int32_t kPointBuffer = 128;
constexpr int32_t kMostCurves = 30;
constexpr const char* kValueSeparators = " '";

enum Place : int32_t { kConfiguration = 1, kHardware = 2 };

enum ErrorNumber : int32_t {
    kErrorTooMany = 30,
    kErrorExists = 31,
    kErrorDoesNotExist = 32,
    kErrorNotWritten = 36,
};

const char* File(void* stage) {
    return Stage(stage)->axes[kAxisX].file;
}

// The decimal texts joined by blanks, as far as they fit a list buffer with room to spare.
std::string JoinValues(const int32_t* values, int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i) {
        const std::string word = (text.empty() ? "" : " ") + std::to_string(values[i]);
        if (text.size() + word.size() > size_t(kValueListBuffer - 2))
            break;
        text += word;
    }
    return text;
}

// The first count words of the list as decimal integers; words missing give 0.
void ParseValues(const std::string& text, int32_t* values, int32_t count) {
    std::vector<int32_t> words;
    size_t begin = text.find_first_not_of(kValueSeparators);
    while (begin != std::string::npos) {
        const size_t end = std::min(text.find_first_of(kValueSeparators, begin), text.size());
        words.push_back(int32_t(std::strtol(text.substr(begin, end - begin).c_str(), nullptr, 10)));
        begin = text.find_first_not_of(kValueSeparators, end);
    }
    for (int32_t i = 0; i < count; ++i)
        values[i] = size_t(i) < words.size() ? words[size_t(i)] : 0;
}

bool ValidDynamics(int32_t number, int32_t direction, int32_t place, const int32_t* values, int32_t count) {
    return (place == kConfiguration || place == kHardware) && number >= 1 && number <= 3 &&
           (direction == 0 || direction == 1) && count >= 0 && (values || count == 0);
}

// The result of a dynamics call that is refused (error 17, 0) or goes to the hardware's server; nothing
// when the configuration serves it.
template <typename Value>
std::optional<int32_t> RefusedOrServed(void* stage, size_t key, int32_t number, int32_t direction,
                                       Value* values, int32_t count, int32_t place, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!ValidDynamics(number, direction, place, values, count)) {
        Fail(errorFlag, kStageId, kErrorInvalidParameter);
        return 0;
    }
    if (place == kHardware && Stage(stage)->server)
        return Stage(stage)->server->Call<int32_t>(key, errorFlag, number, direction, values, count);
    return std::nullopt;
}

std::string DynamicsKey(int32_t number, int32_t direction) {
    return "Curve" + std::to_string(number) + std::to_string(direction);
}

std::string CurveKey(int32_t index) {
    return "Curve" + std::to_string(index);
}

int32_t CurveCount(void* stage) {
    return GetNamedInt(kByName, "CurveNo", File(stage));
}

bool WriteCurveCount(void* stage, int32_t count, int32_t* errorFlag) {
    if (count < 0 || count > kMostCurves) {
        Fail(errorFlag, kStageId, kErrorInvalidParameter);
        return false;
    }
    if (!WriteEntry(kByName, "CurveNo", std::to_string(count), File(stage))) {
        Fail(errorFlag, kStageId, kErrorNotWritten, File(stage));
        return false;
    }
    return true;
}

// The name field of the curve's entry, read into a buffer of that size.
bool CurveName(void* stage, int32_t index, int32_t size, std::string& name, int32_t* errorFlag) {
    std::vector<char> buffer(size_t(size), '\0');
    if (!GetNamedData(kByName, CurveKey(index).c_str(), 1, buffer.data(), size, File(stage), kStageId,
                      errorFlag, &LastError()))
        return false;
    name = buffer.data();
    return true;
}

// Every curve's name followed by a comma; the count, or -1 with the error set (4 when the list does not
// fit the size).
int32_t CurveList(void* stage, int32_t size, std::string& list, int32_t* errorFlag) {
    const int32_t count = CurveCount(stage);
    for (int32_t i = 1; i <= count; ++i) {
        std::string name;
        if (!CurveName(stage, i, kCurveListBuffer, name, errorFlag))
            return -1;
        if (int64_t(list.size() + name.size()) + 2 > size) {
            Fail(errorFlag, kStageId, kErrorBufferTooSmall);
            return -1;
        }
        list += name + ",";
    }
    return count;
}

// The index of the curve of exactly that name, 0 when there is none.
int32_t FindCurve(void* stage, const char* name, int32_t readSize, int32_t* errorFlag) {
    const int32_t count = CurveCount(stage);
    for (int32_t i = 1; name && i <= count; ++i) {
        std::string read;
        if (!CurveName(stage, i, readSize, read, errorFlag))
            return 0;
        if (read == name)
            return i;
    }
    return 0;
}

// A name goes into a comma-separated entry of its own line.
bool ValidCurveName(const char* name) {
    return name && !std::strpbrk(name, ",\r\n");
}

// The curve's name into its entry; a new entry gets its three data fields empty, so that they can be set.
bool WriteCurveName(void* stage, int32_t index, const char* name, int32_t* errorFlag) {
    const std::string key = CurveKey(index);
    if (!ReadProfileEntry(kByName, key.c_str(), "", File(stage), kValueListBuffer).empty())
        return RplNamedData(kByName, key.c_str(), 1, name, File(stage), kStageId, errorFlag, &LastError()) !=
               0;
    if (!WriteEntry(kByName, key.c_str(), std::string(name) + ",,,", File(stage))) {
        Fail(errorFlag, kStageId, kErrorNotWritten, File(stage));
        return false;
    }
    return true;
}

// The column of a curve's field: 2 "Control", 3 "Mode", 4 "Values"; 0 for any other.
int32_t CurveColumn(const char* field) {
    const char* const fields[] = {"Control", "Mode", "Values"};
    for (int32_t i = 0; field && i < 3; ++i)
        if (std::strcmp(field, fields[i]) == 0)
            return i + 2;
    return 0;
}

bool ValidCurveData(int32_t column, const int32_t* values, int32_t count) {
    if (count < 0 || (!values && count > 0))
        return false;
    switch (column) {
    case 2:
        return count > 0 && values[0] >= 1 && values[0] <= 3;
    case 3:
        return count > 0 && (values[0] == 0 || values[0] == 1);
    default:
        return column == 4;
    }
}

// A point call needs its record and outputs, else only the flag is set, and a number of 0 or more, else
// error 17.
bool ValidPointCall(bool given, int32_t number, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!given) {
        if (errorFlag)
            *errorFlag = 1;
        return false;
    }
    if (number < 0) {
        Fail(errorFlag, kStageId, kErrorInvalidParameter);
        return false;
    }
    return true;
}

std::string PointKey(int32_t number) {
    return "Point" + std::to_string(number);
}

// "X;Y" into the two words; what does not parse stays as it was.
void ParsePoint(const std::string& text, int32_t& x, int32_t& y) {
    const char* end = text.data() + text.size();
    const auto [afterX, errorX] = std::from_chars(text.data(), end, x);
    if (errorX != std::errc() || afterX == end || *afterX != ';')
        return;
    std::from_chars(afterX + 1, end, y);
}

} // namespace
} // namespace pelmora

using namespace pelmora;

int32_t StgSetDynamics(void* stage, int32_t number, int32_t direction, const int32_t* values, int32_t count,
                       int32_t target, int32_t* errorFlag) {
    if (const auto result =
            RefusedOrServed(stage, kStageSetDynamics, number, direction, values, count, target, errorFlag))
        return *result;
    if (!WriteEntry(kByNumber, DynamicsKey(number, direction).c_str(), JoinValues(values, count),
                    File(stage))) {
        Fail(errorFlag, kStageId, kErrorNotWritten, File(stage));
        return 0;
    }
    return 1;
}

int32_t StgGetDynamics(void* stage, int32_t number, int32_t direction, int32_t* values, int32_t count,
                       int32_t source, int32_t* errorFlag) {
    if (const auto result =
            RefusedOrServed(stage, kStageGetDynamics, number, direction, values, count, source, errorFlag))
        return *result;
    const std::string key = DynamicsKey(number, direction);
    const std::string text = ReadProfileEntry(kByNumber, key.c_str(), kAbsent, File(stage), kValueListBuffer);
    if (text == kAbsent) {
        Fail(errorFlag, kStageId, kErrorMissingEntry, key.c_str(), kByNumber, File(stage));
        return 0;
    }
    ParseValues(text, values, count);
    return 1;
}

int32_t StgCreateNewDynCurve(void* stage, const char* name, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!ValidCurveName(name)) {
        Fail(errorFlag, kStageId, kErrorInvalidParameter);
        return 0;
    }
    const int32_t count = CurveCount(stage);
    if (count > 0) {
        std::string list;
        if (CurveList(stage, kCurveListBuffer, list, errorFlag) < 0)
            return 0;
        // Any part of an existing name counts as taken.
        if (list.find(name) != std::string::npos) {
            Fail(errorFlag, kStageId, kErrorExists, name);
            return 0;
        }
    }
    if (count >= kMostCurves) {
        Fail(errorFlag, kStageId, kErrorTooMany);
        return 0;
    }
    if (!WriteCurveName(stage, count + 1, name, errorFlag) || !WriteCurveCount(stage, count + 1, errorFlag))
        return 0;
    return 1;
}

int32_t StgDeleteDynCurve(void* stage, const char* name, int32_t* errorFlag) {
    Clear(errorFlag);
    const int32_t count = CurveCount(stage);
    std::string list;
    if (count > 0 && name && CurveList(stage, kCurveListBuffer, list, errorFlag) < 0)
        return 0;
    if (count <= 0 || !name || list.find(name) == std::string::npos) {
        Fail(errorFlag, kStageId, kErrorDoesNotExist, name ? name : "");
        return 0;
    }
    if (count == 1)
        return WriteCurveCount(stage, 0, errorFlag) ? 1 : 0;
    const int32_t index = FindCurve(stage, name, kDeletedNameBuffer, errorFlag);
    if (index == 0) {
        Fail(errorFlag, kStageId, kErrorInvalidParameter);
        return 0;
    }
    // The later curves move down one key; the last key stays in the file, beyond the count.
    for (int32_t i = index; i < count; ++i) {
        const std::string next =
            ReadProfileEntry(kByName, CurveKey(i + 1).c_str(), "", File(stage), kValueListBuffer);
        if (!WriteEntry(kByName, CurveKey(i).c_str(), next, File(stage))) {
            Fail(errorFlag, kStageId, kErrorNotWritten, File(stage));
            return 0;
        }
    }
    return WriteCurveCount(stage, count - 1, errorFlag) && !Failed(errorFlag) ? 1 : 0;
}

int32_t StgGetAllDynCurves(void* stage, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    std::string list;
    const int32_t count = CurveList(stage, size, list, errorFlag);
    if (count < 0)
        return -1;
    CopyText(list, buffer, size);
    return count;
}

int32_t StgSetDynCurveData(void* stage, const char* name, const char* field, const int32_t* values,
                           int32_t count, int32_t* errorFlag) {
    Clear(errorFlag);
    const int32_t column = CurveColumn(field);
    if (!ValidCurveData(column, values, count)) {
        Fail(errorFlag, kStageId, kErrorInvalidParameter);
        return 0;
    }
    const int32_t index = FindCurve(stage, name, kFoundNameBuffer, errorFlag);
    if (index == 0)
        return 0;
    RplNamedData(kByName, CurveKey(index).c_str(), column, JoinValues(values, count).c_str(), File(stage),
                 kStageId, errorFlag, &LastError());
    return Failed(errorFlag) ? 0 : 1;
}

int32_t StgGetDynCurveData(void* stage, const char* name, const char* field, int32_t* values, int32_t count,
                           int32_t* errorFlag) {
    Clear(errorFlag);
    const int32_t column = CurveColumn(field);
    if (column == 0 || count < 0 || (!values && count > 0)) {
        Fail(errorFlag, kStageId, kErrorInvalidParameter);
        return -1;
    }
    const int32_t index = FindCurve(stage, name, kFoundNameBuffer, errorFlag);
    if (index == 0)
        return -1;
    char text[kValueListBuffer] = {};
    if (!GetNamedData(kByName, CurveKey(index).c_str(), column, text, kValueListBuffer, File(stage), kStageId,
                      errorFlag, &LastError()))
        return -1;
    ParseValues(text, values, count);
    return count;
}

int32_t StgGetSavedPoint(void* stage, int32_t number, int32_t* x, int32_t* y, int32_t* errorFlag) {
    if (!ValidPointCall(stage && x && y, number, errorFlag))
        return 0;
    const std::string key = PointKey(number);
    const std::string text = ReadProfileEntry(kPoints, key.c_str(), kNoPoint, File(stage), kPointBuffer);
    if (text.empty()) {
        Fail(errorFlag, kStageId, kErrorMissingEntry, key.c_str(), kPoints, File(stage));
        return 0;
    }
    *x = -1;
    *y = -1;
    ParsePoint(text, *x, *y);
    return 1;
}

int32_t StgSavePoint(void* stage, int32_t number, int32_t x, int32_t y, int32_t* errorFlag) {
    if (!ValidPointCall(stage != nullptr, number, errorFlag))
        return 0;
    const std::string key = PointKey(number);
    if (!WriteEntry(kPoints, key.c_str(), std::to_string(x) + ";" + std::to_string(y), File(stage))) {
        Fail(errorFlag, kStageId, kErrorMissingEntry, key.c_str(), kPoints, File(stage));
        return 0;
    }
    return 1;
}
