#include "libs/standlib/SimulationBlock.h"

#include "platform/ipc/FileMapping.h"

#include <memory>
#include <thread>

namespace pelmora {
namespace {

constexpr const wchar_t* kMappingName = L"PelmoraSimulation";

enum BlockState : int32_t { kFresh = 0, kFilling = 1, kReady = 2 };

void FillInitialValues(SimulationBlock& block) {
    block.stand.ackMode = 1;
    block.stand.timeout = 10000;
    block.stand.manualControl = 1;
    block.stand.userSettings = 1;
    block.stand.setupChanges = 0;
    block.focus.position = 0;
    block.focus.zero = 0;
    block.focus.lowThreshold = -2;
    block.focus.step = 1;
    for (auto& change : block.focus.changes)
        change = 0;
    block.lamp.control = 0;
    block.lamp.changes = 0;
    block.icTurret.position = 1;
    block.icTurret.changes = 0;
    block.transmittedLight.fieldDiaphragm = 50;
    block.transmittedLight.apertureDiaphragm = 50;
    block.transmittedLight.topLens = 1;
    for (auto& change : block.transmittedLight.changes)
        change = 0;
    block.photo.filmWind = 0;
    block.tube.zoom = 100;
    block.tube.beamSplitter = 0;
    block.tube.magnificationFactor = 1.0;
}

void SetUp(SimulationBlock& block) {
    int32_t expected = kFresh;
    if (block.state.compare_exchange_strong(expected, kFilling)) {
        FillInitialValues(block);
        block.state = kReady;
        return;
    }
    // Another process is filling it: its few stores end at once.
    while (block.state.load() != kReady)
        std::this_thread::yield();
}

struct Mapped {
    std::unique_ptr<platform::FileMapping> mapping;
    platform::MappedView view;
    SimulationBlock* block = nullptr;
};

Mapped MapShared() {
    Mapped mapped;
    mapped.mapping = platform::FileMapping::CreateOrOpen(kMappingName, sizeof(SimulationBlock));
    if (mapped.mapping)
        mapped.view = mapped.mapping->MapView(0, sizeof(SimulationBlock));
    if (mapped.view)
        mapped.block = reinterpret_cast<SimulationBlock*>(mapped.view.Data());
    return mapped;
}

} // namespace

SimulationBlock& Simulation() {
    static Mapped shared = MapShared();
    // Without a runtime folder the simulation still works, for this process alone.
    static SimulationBlock own{};
    static SimulationBlock& block = []() -> SimulationBlock& {
        SimulationBlock& chosen = shared.block ? *shared.block : own;
        SetUp(chosen);
        return chosen;
    }();
    return block;
}

} // namespace pelmora
