#pragma once
// What PelmoraOpn hands out: the slot table, the image paths and the stand's own server.

#include "libs/standlib/EventHub.h"
#include "libs/standlib/PhysicalServer.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace pelmora {

struct ComponentSlot {
    char name[20];
    int32_t mode;
    int32_t slot;
    // 1 served by the stand, 0 configured but not part of it, -1 not configured.
    int32_t membership;
    void* handle;
};

struct ImagePath {
    std::string name;
    // Slot numbers, -1 for an empty place.
    std::vector<int32_t> places;
};

// The stand server's keys, in binding order.
enum StandKey : size_t {
    kStandOpen,
    kStandClose,
    kStandSetManualControl,
    kStandSetAckMode,
    kStandGetAckMode,
    kStandByPass,
    kStandSetTimeout,
    kStandGetTimeout,
    kStandSetSettings,
    kStandGetSettings,
    kStandGetEpromVersion,
    kStandGetSetupChanges,
    kStandGetDescription,
    kStandGetManualControl,
    kStandInitialize,
    kStandBreak,
};

struct StandRecord {
    std::array<ComponentSlot, 12> slots{};
    std::vector<ImagePath> imagePaths;
    // The server of the first stand member that is not simulated; null while the stand is simulated.
    std::unique_ptr<PhysicalServer> server;
    PhysicalEventInterface events{kEventInterfaceMarker, 0, nullptr, nullptr, nullptr};
    // Null while events are off.
    std::unique_ptr<EventHub> hub;
};

} // namespace pelmora
