/*
 * Turns a component's text configuration into checked values: the sections and file name of its
 * record head, single entries and words, numbers, a calibration scale and a conversion table.
 * ReadServerData fills the head first, because DescriptionFromData takes its file and section from
 * there. ReadEntry and ReadWord fetch the raw text, and the integer, floating-point and
 * calibration readers build on them. Most failures go to Fail with the caller's error flag and
 * component id and come back as false or null, so a caller can stop at the first one. Nothing is
 * kept between calls.
 */
#include "libs/standlib/Component.h"

#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "platform/Utf.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace pelmora {
namespace {

using TextReader = int32_t (*)(const char*, char*, int32_t);

// A configured value that is neither missing nor "none".
bool Configured(TextReader read, const char* name, char* buffer, int32_t size) {
    // The text is looked at only after the reader reports success.
    return read(name, buffer, size) && !TestNoneString(buffer) && buffer[0] != '\0';
}

// A decimal integer; 0 when the text is not one.
int32_t Integer(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: "-5" gives -5, while "12x", " 12", "+12" and a value
    // beyond 32 bits give 0. The caller cannot tell these from a real 0.
    return error == std::errc() && last == end ? value : 0;
}

bool CalibrationWord(const char* section, const char* key, int32_t word, const char* file,
                     int32_t componentId, const char* reported, int32_t& value, int32_t* errorFlag) {
    std::string text;
    // The key finds the entry; the reported text, such as "Pos1 Index2", only names the word in
    // the error.
    if (!ReadWord(section, key, word, file, componentId, text, errorFlag, reported))
        return false;
    value = Integer(text);
    return true;
}

} // namespace

bool CopyText(const std::string& text, char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return false;
    // One byte is kept for the terminator, so "Stage" in a buffer of 4 becomes "Sta". The cut
    // counts bytes and can split a UTF-8 character.
    const size_t length = std::min(text.size(), size_t(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return true;
}

std::string ReadProfileEntry(const char* section, const char* key, const char* defaultValue, const char* file,
                             int32_t size) {
    CString value;
    platform::GetPrivateProfileString(CString::FromUtf8(section), CString::FromUtf8(key),
                                      CString::FromUtf8(defaultValue), value, DWORD(size), std::string(file));
    return value.ToUtf8();
}

bool WriteEntry(const char* section, const char* key, const std::string& value, const char* file) {
    // The wide temporaries live until the call ends, which keeps their pointers valid; a pointer
    // stored beyond this statement would dangle.
    return platform::WritePrivateProfileString(platform::Utf8ToWide(section).c_str(),
                                               platform::Utf8ToWide(key).c_str(),
                                               platform::Utf8ToWide(value).c_str(), std::string(file)) != 0;
}

bool ReadServerData(const char* name, int32_t componentId, ComponentHead& head, int32_t* errorFlag) {
    // The texts are read straight into the head, so a later failure leaves the earlier fields
    // filled.
    if (!Configured(GetPsiServerData, name, head.dataFile, kPathLength)) {
        Fail(errorFlag, componentId, kErrorServerData, name);
        return false;
    }
    if (!Configured(GetPsiGlobalDataSection, name, head.globalSection, kSectionNameLength)) {
        Fail(errorFlag, componentId, kErrorGlobalData, name);
        return false;
    }
    if (!Configured(GetPsiOperationalDataSection, name, head.operationalSection, kSectionNameLength)) {
        Fail(errorFlag, componentId, kErrorOperationalData, name);
        return false;
    }
    return true;
}

bool ReadServerNames(const char* name, int32_t componentId, std::string& server, int32_t* errorFlag) {
    char buffer[kPathLength] = {};
    if (!Configured(GetPsiServerApi, name, buffer, kPathLength)) {
        Fail(errorFlag, componentId, kErrorServerApiName, name);
        return false;
    }
    // Reuses the buffer: the server-API name was only checked, and ApiFile reads it again when it
    // is needed.
    if (!Configured(GetPsiServer, name, buffer, kPathLength)) {
        Fail(errorFlag, componentId, kErrorServerName, name);
        return false;
    }
    server = buffer;
    return true;
}

std::string ApiFile(const char* name) {
    char file[kPathLength] = {};
    // The result is ignored; the zeroed buffer gives an empty string if the reader writes nothing.
    GetPsiServerApi(name, file, kPathLength);
    return file;
}

bool ReadEntry(const char* section, const char* key, const char* file, int32_t componentId,
               std::string& value, int32_t* errorFlag, const char* reportedKey) {
    char buffer[kPathLength] = {};
    if (!GetNamedString(section, key, buffer, kPathLength, file)) {
        Fail(errorFlag, componentId, kErrorMissingEntry, reportedKey ? reportedKey : key, section, file);
        return false;
    }
    value = buffer;
    return true;
}

bool ReadWord(const char* section, const char* key, int32_t position, const char* file, int32_t componentId,
              std::string& value, int32_t* errorFlag, const char* reportedKey) {
    char buffer[kPathLength] = {};
    if (!GetNamedSubstringString(section, key, position, buffer, kPathLength, file)) {
        // Unlike ReadEntry, there is no fallback to the key, so the caller must supply the
        // reported text.
        Fail(errorFlag, componentId, kErrorMissingEntry, reportedKey, section, file);
        return false;
    }
    value = buffer;
    return true;
}

char* DescriptionFromData(const ComponentHead& head, int32_t componentId, char* buffer, int32_t size,
                          int32_t* errorFlag) {
    std::string text;
    if (!ReadEntry(head.globalSection, "Description", head.dataFile, componentId, text, errorFlag))
        return nullptr;
    // Null here means an unusable buffer and sets no error, unlike the missing entry above.
    return CopyText(text, buffer, size) ? buffer : nullptr;
}

char* SimulatedVersion(int32_t componentId, char* buffer, int32_t size, int32_t* errorFlag) {
    // Two digits and the terminator need 3 bytes, so the copy below can neither fail nor be cut.
    if (!buffer || size < 3) {
        Fail(errorFlag, componentId, kErrorInvalidParameter);
        return nullptr;
    }
    CopyText("00", buffer, size);
    return buffer;
}

bool ReadIntegerEntry(const char* section, const char* key, const char* file, int32_t componentId,
                      int32_t& value, int32_t* errorFlag) {
    std::string text;
    if (!ReadEntry(section, key, file, componentId, text, errorFlag))
        return false;
    // An entry that is present but not an integer still succeeds, with the value 0.
    value = Integer(text);
    return true;
}

bool ReadDoubleEntry(const char* section, const char* key, const char* file, int32_t componentId,
                     double& value, int32_t* errorFlag) {
    std::string text;
    if (!ReadEntry(section, key, file, componentId, text, errorFlag))
        return false;
    // Takes the leading number and ignores the rest: "1.5um" gives 1.5, and text without a number
    // gives 0.
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

bool ReadMicronsPerCount(const char* section, const char* file, int32_t componentId, double& microns,
                         int32_t* errorFlag) {
    int32_t control1 = 0, control2 = 0, microns1 = 0, microns2 = 0, factor = 0, divider = 0;
    const auto word = [&](const char* key, int32_t position, const char* reported, int32_t& value) {
        return CalibrationWord(section, key, position, file, componentId, reported, value, errorFlag);
    };
    // Evaluation stops at the first missing word, so just that one is reported.
    if (!word("Pos1", 1, "Pos1 Index1", control1) || !word("Pos2", 1, "Pos2 Index1", control2) ||
        !word("Pos1", 2, "Pos1 Index2", microns1) || !word("Pos2", 2, "Pos2 Index2", microns2))
        return false;
    // Equal counts would divide by zero below, and equal micrometres would give a scale of 0.
    if (control1 == control2 || microns1 == microns2) {
        Fail(errorFlag, componentId, kErrorUnexpectedResult);
        return false;
    }
    if (!word("ColumnFactor", 2, "ColumnFactor Index2", factor) ||
        !word("ColumnDivider", 2, "ColumnDivider Index2", divider))
        return false;
    // Rows (0, 0) and (1000, 50) with factor 10 and divider 1 give 50 / 1000 / 10 * 1 = 0.005. The
    // casts come before the division, as integers would truncate 50 / 1000 to 0.
    microns = double(microns2 - microns1) / double(control2 - control1) / double(factor) * double(divider);
    return true;
}

ConversionHandle* LoadConversionTable(const char* section, const char* file, const char* unit,
                                      int32_t componentId, int32_t* errorFlag) {
    const int32_t size = LcvGetDataHandleSize(section, file);
    // A table the utilities refuse has no size: nothing is allocated for it.
    if (size <= 0) {
        Fail(errorFlag, componentId, kErrorMissingEntry, "TableLength", section, file);
        return nullptr;
    }
    auto* table = static_cast<ConversionHandle*>(std::calloc(1, size_t(size)));
    if (!table) {
        Fail(errorFlag, componentId, kErrorMemory);
        return nullptr;
    }
    if (!LcvInitDataHandle(section, file, unit, table)) {
        // The table passes to the caller only on success, so it is released here.
        std::free(table);
        Fail(errorFlag, componentId, kErrorMissingEntry, "ColumnName", section, file);
        return nullptr;
    }
    return table;
}

} // namespace pelmora
