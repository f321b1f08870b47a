#include "libs/standlib/Component.h"

#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "platform/Utf.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cstring>

namespace pelmora {
namespace {

using TextReader = int32_t (*)(const char*, char*, int32_t);

// A configured value that is neither missing nor "none".
bool Configured(TextReader read, const char* name, char* buffer, int32_t size) {
    return read(name, buffer, size) && !TestNoneString(buffer) && buffer[0] != '\0';
}

} // namespace

bool CopyText(const std::string& text, char* buffer, int32_t size) {
    if (!buffer || size <= 0)
        return false;
    const size_t length = std::min(text.size(), size_t(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return true;
}

bool WriteEntry(const char* section, const char* key, const std::string& value, const char* file) {
    return platform::WritePrivateProfileString(platform::Utf8ToWide(section).c_str(),
                                               platform::Utf8ToWide(key).c_str(),
                                               platform::Utf8ToWide(value).c_str(), std::string(file)) != 0;
}

bool ReadServerData(const char* name, int32_t componentId, ComponentHead& head, int32_t* errorFlag) {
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
    if (!Configured(GetPsiServer, name, buffer, kPathLength)) {
        Fail(errorFlag, componentId, kErrorServerName, name);
        return false;
    }
    server = buffer;
    return true;
}

std::string ApiFile(const char* name) {
    char file[kPathLength] = {};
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
    return CopyText(text, buffer, size) ? buffer : nullptr;
}

char* SimulatedVersion(int32_t componentId, char* buffer, int32_t size, int32_t* errorFlag) {
    if (!buffer || size < 3) {
        Fail(errorFlag, componentId, kErrorInvalidParameter);
        return nullptr;
    }
    CopyText("00", buffer, size);
    return buffer;
}

} // namespace pelmora
