#pragma once
// The process's one last-error record and the library's way of failing a call.

#include "libs/standutil/Zundel.h"

#include <cstdint>

namespace pelmora {

// Component ids of the stand library.
enum ComponentId : int32_t {
    kLampId = 1,
    kFocusId = 2,
    kTurretId = 3,
    kLensId = 4,
    kStageId = 5,
    kTubeId = 6,
    kTubeOpticsId = 7,
    kFluorescenceId = 8,
    kTransmittedLightId = 9,
    kStandId = 10,
    kPhotoId = 11,
    kIcTurretId = 12,
    kDownloadId = 100,
};

// Error numbers the library raises itself.
enum ErrorNumber : int32_t {
    kErrorMemory = 1,
    kErrorImagePath = 2,
    kErrorNotOpen = 3,
    kErrorBufferTooSmall = 4,
    kErrorComponentName = 5,
    kErrorServerApiName = 6,
    kErrorServerName = 7,
    kErrorLoadServer = 8,
    kErrorServerFunction = 9,
    kErrorServerData = 10,
    kErrorGlobalData = 11,
    kErrorOperationalData = 12,
    kErrorMissingEntry = 13,
    kErrorLogical = 16,
    kErrorInvalidParameter = 17,
    kErrorNoFile = 18,
    kErrorLensData = 19,
    kErrorUnits = 20,
    kErrorCalibrationUnits = 21,
    kErrorItemIndex = 23,
    kErrorInterpolation = 25,
    kErrorLampUnits = 26,
    kErrorNotImplemented = 28,
    kErrorUnexpectedResult = 29,
    kErrorNotConfigured = 37,
    kErrorLampMismatch = 38,
};

StandErrorRecord& LastError();

// Sets the flag and overwrites the last-error record with a library error (class 3).
void Fail(int32_t* errorFlag, int32_t componentId, int32_t number, const char* argument1 = nullptr,
          const char* argument2 = nullptr, const char* argument3 = nullptr);

// Clears the caller's flag, as every call does on entry.
inline void Clear(int32_t* errorFlag) {
    if (errorFlag)
        *errorFlag = 0;
}

inline bool Failed(const int32_t* errorFlag) {
    return errorFlag && *errorFlag != 0;
}

} // namespace pelmora
