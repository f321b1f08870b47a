#pragma once
// The simulated values of the stand and its components, shared by this user's processes through one
// named mapping, so that a second program sees what the first one set. Every word is read and written
// atomically; callers serialise their call sequences themselves.

#include <atomic>
#include <cstdint>

namespace pelmora {

struct SimulatedStand {
    std::atomic<int32_t> ackMode;
    std::atomic<int32_t> timeout;
    std::atomic<int32_t> manualControl;
    std::atomic<int32_t> userSettings;
    std::atomic<int32_t> setupChanges;
};

struct SimulatedFocus {
    std::atomic<int32_t> position;
    // The upper threshold, from which mode 1 counts.
    std::atomic<int32_t> zero;
    std::atomic<int32_t> lowThreshold;
    std::atomic<int32_t> step;
    // Position, zero position, a third word, step width.
    std::atomic<int32_t> changes[4];
};

// Both lamp slots share these.
struct SimulatedLamp {
    std::atomic<int32_t> control;
    std::atomic<int32_t> changes;
};

struct SimulatedIcTurret {
    std::atomic<int32_t> position;
    std::atomic<int32_t> changes;
};

struct SimulatedTransmittedLight {
    std::atomic<int32_t> fieldDiaphragm;
    std::atomic<int32_t> apertureDiaphragm;
    std::atomic<int32_t> topLens;
    // Aperture diaphragm, field diaphragm, top lens.
    std::atomic<int32_t> changes[3];
};

struct SimulatedPhoto {
    std::atomic<int32_t> filmWind;
};

// X and Y in every pair.
struct SimulatedStage {
    std::atomic<int32_t> position[2];
    std::atomic<int32_t> changes[2];
    std::atomic<int32_t> speed[2];
    std::atomic<int32_t> lowThreshold[2];
    std::atomic<int32_t> upperThreshold[2];
    std::atomic<int32_t> range[2];
    std::atomic<int32_t> factor[2];
    std::atomic<int32_t> manualControl;
    std::atomic<int32_t> controlUnit;
    std::atomic<int32_t> ackMode;
    std::atomic<int32_t> timeout;
    std::atomic<int32_t> ramp;
};

struct SimulatedTurret {
    // Position, immersion/dry mode, a third word.
    std::atomic<int32_t> changes[3];
    std::atomic<int32_t> immersionMode;
    std::atomic<int32_t> operatingMode;
    std::atomic<int32_t> control;
    std::atomic<int32_t> id;
};

struct SimulatedFluorescence {
    std::atomic<int32_t> position;
    std::atomic<int32_t> shutter;
    std::atomic<int32_t> positions;
    std::atomic<int32_t> positionChange;
    std::atomic<int32_t> shutterChange;
    // The cubes' names come from the hardware.
    std::atomic<int32_t> extendedNames;
};

struct SimulatedTube {
    std::atomic<int32_t> zoom;
    std::atomic<int32_t> beamSplitter;
    std::atomic<double> magnificationFactor;
};

struct SimulationBlock {
    // 0 in a fresh mapping, 1 while its first user fills it, 2 once filled.
    std::atomic<int32_t> state;
    SimulatedStand stand;
    SimulatedFocus focus;
    SimulatedLamp lamp;
    SimulatedIcTurret icTurret;
    SimulatedTransmittedLight transmittedLight;
    SimulatedPhoto photo;
    SimulatedStage stage;
    SimulatedTurret turret;
    SimulatedFluorescence fluorescence;
    SimulatedTube tube;
};
static_assert(std::atomic<int32_t>::is_always_lock_free, "the words are shared between processes");
static_assert(std::atomic<double>::is_always_lock_free, "the words are shared between processes");

// The block of this user's session (the runtime folder's), set up with its initial values by the first
// process that maps it.
SimulationBlock& Simulation();

} // namespace pelmora
