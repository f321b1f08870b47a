// The exported named-value functions, the tokenizer, files and the date.

#include "libs/standutil/ExportGuard.h"
#include "libs/standutil/NamedValueRewriter.h"
#include "libs/standutil/NamedValues.h"
#include "libs/standutil/StandError.h"
#include "libs/standutil/StandText.h"
#include "libs/standutil/StrTokEx.h"
#include "libs/standutil/Zundel.h"
#include "platform/Utf.h"
#include "platform/profile/Profile.h"

#include <chrono>
#include <filesystem>
#include <optional>

using zundel::CopyOut;
using zundel::Given;
using zundel::Guarded;

namespace {

// A word that must fit a buffer of the size with room to spare, as the two-word references are read.
bool FitsReference(std::string_view word, int32_t size) {
    return int64_t(word.size()) < int64_t(size) - 1;
}

// Where the functions that take an error record report.
struct ErrorTarget {
    int32_t componentId;
    int32_t* errorFlag;
    StandErrorRecord* record;

    int32_t Raise(int32_t number, const char* argument1 = nullptr, const char* argument2 = nullptr,
                  const char* argument3 = nullptr) const {
        zundel::FillError(errorFlag, componentId, zundel::kLibraryErrorClass, number, argument1, argument2,
                          argument3, record);
        return 0;
    }
};

struct EntryField {
    std::string value;
    size_t begin;
    size_t end;
};

// The entry's value and the span of the field in it; nothing, with the error raised, when the file,
// the entry or the field is missing.
std::optional<EntryField> FindEntryField(const char* section, const char* key, int32_t field,
                                         const char* file, std::string_view fieldEnds,
                                         const ErrorTarget& target) {
    if (!zundel::FileExists(file)) {
        target.Raise(zundel::kErrorMissingFile, file);
        return std::nullopt;
    }
    std::string value = zundel::ProfileString(section, key, "", file, zundel::kTableValueBuffer);
    const auto span = value.empty() ? std::nullopt : zundel::FieldSpan(value, field, fieldEnds);
    if (!span) {
        target.Raise(zundel::kErrorMissingEntry, key, section, file);
        return std::nullopt;
    }
    return EntryField{std::move(value), span->first, span->second};
}

} // namespace

char* GetNamedString(const char* section, const char* key, char* buffer, int32_t size, const char* file) {
    if (!Given(section, key, file) || !buffer || size <= 0)
        return nullptr;
    return Guarded<char*>(nullptr, [&]() -> char* {
        const auto value = zundel::NamedString(section, key, file, size_t(size));
        if (!value)
            return nullptr;
        CopyOut(*value, buffer, size);
        return buffer;
    });
}

int32_t GetNamedInt(const char* section, const char* key, const char* file) {
    if (!Given(section, key, file))
        return 0;
    return Guarded(0, [&] { return zundel::NamedInt(section, key, file, zundel::kValueBuffer); });
}

int32_t LcvGetNamedInt(const char* section, const char* key, const char* file) {
    if (!Given(section, key, file))
        return 0;
    return Guarded(0, [&] { return zundel::NamedInt(section, key, file, zundel::kTableValueBuffer); });
}

char* GetNamedSubstringString(const char* section, const char* key, int32_t position, char* buffer,
                              int32_t size, const char* file) {
    if (!Given(section, key, file) || !buffer || size <= 0)
        return nullptr;
    return Guarded<char*>(nullptr, [&]() -> char* {
        const auto word = zundel::NamedWord(section, key, position, file);
        return word && CopyOut(*word, buffer, size) ? buffer : nullptr;
    });
}

int32_t GetNamedSubstringIndex(const char* section, const char* key, const char* word, const char* file) {
    if (!Given(section, key, word, file))
        return 0;
    return Guarded(0, [&] { return zundel::NamedWordIndex(section, key, word, file); });
}

int32_t GetNamedArrayElement(const char* section, const char* key, int32_t row, int32_t column,
                             const char* file) {
    if (!Given(section, key, file))
        return 0;
    return Guarded(0, [&] {
        return zundel::NamedArrayElement(section, key, row, column, file, zundel::kGeneralArray).value_or(0);
    });
}

int32_t LcvGetNamedArrayElement(const char* section, const char* key, int32_t row, int32_t column,
                                const char* file) {
    if (!Given(section, key, file))
        return 0;
    return Guarded(0, [&] {
        return zundel::NamedArrayElement(section, key, row, column, file, zundel::kTableArray).value_or(0);
    });
}

int32_t GetNamedStringIndirect(const char* section, const char* key, const char* file1, const char* file2,
                               char* buffer1, int32_t size1, char* buffer2, int32_t size2) {
    if (!Given(section, key, file1) || !buffer1 || !buffer2)
        return 0;
    return Guarded(0, [&] {
        const auto reference = zundel::NamedString(section, key, file1, 256);
        if (!reference)
            return 0;
        const auto words = zundel::SplitWords(*reference, zundel::kWordSeparators);
        if (words.size() < 2 || !FitsReference(words[0], size1) || !FitsReference(words[1], size2))
            return 0;
        CopyOut(words[0], buffer1, size1);
        CopyOut(words[1], buffer2, size2);
        if (!file2)
            return 1;
        const auto target = zundel::NamedString(words[0], words[1], file2, 256);
        const auto targetWords =
            target ? zundel::SplitWords(*target, zundel::kWordSeparators) : std::vector<std::string_view>();
        if (targetWords.empty() || !FitsReference(targetWords[0], size2))
            return 0;
        CopyOut(targetWords[0], buffer2, size2);
        return 1;
    });
}

int32_t GetNamedStringPos(const char* section, const char* key, const char* file) {
    if (!Given(section, key, file))
        return 0;
    return Guarded(0, [&] {
        const auto offset = zundel::NamedLineOffset(section, key, file);
        return offset && *offset <= size_t(INT32_MAX) ? int32_t(*offset) : 0;
    });
}

int32_t GetNamedData(const char* section, const char* key, int32_t field, char* buffer, int32_t size,
                     const char* file, int32_t componentId, int32_t* errorFlag, StandErrorRecord* record) {
    const ErrorTarget target{componentId, errorFlag, record};
    return Guarded(0, [&] {
        CopyOut("", buffer, size);
        if (!Given(section, key, file) || !buffer || size <= 0)
            return target.Raise(zundel::kErrorInvalidParameter);
        const auto entry = FindEntryField(section, key, field, file, ",'", target);
        if (!entry)
            return 0;
        CopyOut(std::string_view(entry->value).substr(entry->begin, entry->end - entry->begin), buffer, size);
        return 1;
    });
}

int32_t TestNoneString(const char* text) {
    if (!text)
        return 0;
    return CString::FromUtf8(text).CompareNoCase(L"none") == 0 ? 1 : 0;
}

int32_t ExistFile(const char* path) {
    return path && Guarded(false, [&] { return zundel::FileExists(path); }) ? 1 : 0;
}

int32_t RplNamedString(const char* section, const char* key, const char* value, const char* file) {
    if (!Given(section, key, value, file))
        return 0;
    return Guarded(0, [&] { return zundel::ReplaceNamedValue(section, key, value, file) ? 1 : 0; });
}

int32_t RplNamedInt(const char* section, const char* key, int32_t value, const char* file) {
    return RplNamedString(section, key, std::to_string(value).c_str(), file);
}

int32_t LcvRplNamedInt(const char* section, const char* key, int32_t value, const char* file) {
    return RplNamedInt(section, key, value, file);
}

int32_t RplNamedSubstringString(const char* section, const char* key, int32_t position, const char* word,
                                const char* file) {
    if (!Given(section, key, word, file))
        return 0;
    return Guarded(0, [&] {
        const auto value = zundel::NamedString(section, key, file, zundel::kTableValueBuffer);
        // A value that fills the buffer may be cut, and writing it back would lose its end.
        if (!value || value->size() + 1 >= zundel::kTableValueBuffer)
            return 0;
        const auto replaced = zundel::ReplaceWord(*value, position, word);
        return replaced && zundel::ReplaceNamedValue(section, key, *replaced, file) ? 1 : 0;
    });
}

int32_t RplNamedData(const char* section, const char* key, int32_t field, const char* text, const char* file,
                     int32_t componentId, int32_t* errorFlag, StandErrorRecord* record) {
    const ErrorTarget target{componentId, errorFlag, record};
    return Guarded(0, [&] {
        if (!Given(section, key, text, file) || zundel::BreaksLines(text))
            return target.Raise(zundel::kErrorInvalidParameter);
        const auto entry = FindEntryField(section, key, field, file, ",", target);
        if (!entry)
            return 0;
        const std::string replaced =
            entry->value.substr(0, entry->begin) + text + entry->value.substr(entry->end);
        if (!platform::WritePrivateProfileString(platform::Utf8ToWide(section).c_str(),
                                                 platform::Utf8ToWide(key).c_str(),
                                                 platform::Utf8ToWide(replaced).c_str(), std::string(file)))
            return target.Raise(zundel::kErrorWriteFailed, file);
        return 1;
    });
}

StrTokEx* CreateStrTokEx(const char* text, const char* delimiters) {
    if (!Given(text, delimiters))
        return nullptr;
    return Guarded<StrTokEx*>(nullptr, [&] { return new StrTokEx{text, delimiters}; });
}

char* GetStrTokEx(StrTokEx* state, const char* delimiters) {
    if (!state)
        return nullptr;
    if (delimiters)
        state->delimiters = delimiters;
    return state->Next();
}

int32_t CloseStrTokEx(StrTokEx* state) {
    if (!state)
        return 0;
    delete state;
    return 1;
}

int32_t DoubleFile(const char* target, const char* source, int32_t failIfExists) {
    if (!Given(target, source))
        return 0;
    std::error_code error;
    const auto options = failIfExists ? std::filesystem::copy_options::none
                                      : std::filesystem::copy_options::overwrite_existing;
    return Guarded(false, [&] { return std::filesystem::copy_file(source, target, options, error); }) &&
                   !error
               ? 1
               : 0;
}

void GetDate(uint16_t* day, uint16_t* month, uint16_t* year) {
    const std::chrono::year_month_day today(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    if (day)
        *day = uint16_t(unsigned(today.day()));
    if (month)
        *month = uint16_t(unsigned(today.month()));
    if (year)
        *year = uint16_t(int(today.year()));
}
