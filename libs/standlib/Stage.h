#pragma once
// The motorised stage's record, shared by its positioning functions and by its dynamics, named curves
// and stored points.

#include "libs/standlib/Component.h"
#include "libs/standlib/PhysicalServer.h"

#include <array>
#include <cstdint>
#include <memory>

namespace pelmora {

// The server's keys, in binding order.
enum StageKey : size_t {
    kStageOpen,
    kStageClose,
    kStageSetPosition,
    kStageSetPositionOffsets,
    kStageGetPosition,
    kStageGetError,
    kStageGetChanges,
    kStageSetSpeed,
    kStageGetSpeed,
    kStageBreak,
    kStageSetLowerThreshold,
    kStageSetUpperThreshold,
    kStageGetLowerThreshold,
    kStageGetUpperThreshold,
    kStageSetControlMode,
    kStageGetControlMode,
    kStageSetSpeedMode,
    kStageGetSpeedMode,
    kStageSetAckMode,
    kStageGetAckMode,
    kStageGetControlUnit,
    kStageInit,
    kStageSetTimeout,
    kStageGetTimeout,
    kStageSetDynamics,
    kStageGetDynamics,
    kStageSetRamp,
    kStageGetRamp,
    kStageGetFootswitchState,
    kStageResetFootswitch,
    kStageSetRange,
    kStageGetRange,
    kStageSetFactor,
    kStageGetFactor,
    kStageGetVersion,
    kStageGetOrigin,
    kStageGetDescription,
    kStageGetState,
};

struct StageAxis {
    char section[kSectionNameLength];
    // A copy of the server-data file.
    char file[kPathLength];
    double micronsPerCount;
    double speedOfOneCount;
    int32_t maxCount;
    ConversionHandle* table;
};

enum Axis : size_t { kAxisX = 0, kAxisY = 1 };

struct StageRecord {
    // Its operational section holds the entry that names both axis sections.
    ComponentHead head;
    std::array<StageAxis, 2> axes;
    char units[kSectionNameLength];
    int32_t footswitches;
    std::unique_ptr<PhysicalServer> server;
};

inline StageRecord* Stage(void* stage) {
    return static_cast<StageRecord*>(stage);
}

} // namespace pelmora
