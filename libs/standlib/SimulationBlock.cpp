#include "libs/standlib/SimulationBlock.h"

#include "platform/Folders.h"
#include "platform/ipc/FileMapping.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace pelmora {
namespace {

constexpr const wchar_t* kMappingName = L"PelmoraSimulation";

enum BlockState : int32_t { kFresh = 0, kFilling = 1, kReady = 2 };

void FillStage(SimulatedStage& stage) {
    const auto both = [](std::atomic<int32_t>(&pair)[2], int32_t value) { pair[0] = pair[1] = value; };
    both(stage.position, 0);
    both(stage.changes, 0);
    both(stage.speed, 20000);
    both(stage.lowThreshold, 0);
    both(stage.upperThreshold, 10000000);
    both(stage.range, 10000000);
    stage.factor[0] = 2;
    stage.factor[1] = 1;
    stage.manualControl = 1;
    stage.controlUnit = 0;
    stage.ackMode = 1;
    stage.timeout = 10000;
    stage.ramp = 200000;
}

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
    FillStage(block.stage);
    for (auto& change : block.turret.changes)
        change = 0;
    block.turret.immersionMode = 1;
    block.turret.operatingMode = 1;
    block.turret.control = 0;
    block.turret.id = 1;
    block.fluorescence.position = 1;
    block.fluorescence.shutter = 2;
    block.fluorescence.positions = 0;
    block.fluorescence.positionChange = 0;
    block.fluorescence.shutterChange = 0;
    block.fluorescence.extendedNames = 1;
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
    // The block of the session the runtime folder names now: a process that moves to another session
    // (each test of a test program has one of its own) meets that session's stand, not the stand the
    // last session left. A block once mapped stays mapped, as callers may still hold it.
    static std::mutex lock;
    static std::map<std::filesystem::path, Mapped> sessions;
    // Without a runtime folder the simulation still works, for this process alone.
    static SimulationBlock own{};
    const std::filesystem::path runtime = platform::RuntimeDir();
    std::lock_guard hold(lock);
    auto session = sessions.find(runtime);
    if (session == sessions.end())
        session = sessions.emplace(runtime, MapShared()).first;
    SimulationBlock& chosen = session->second.block ? *session->second.block : own;
    SetUp(chosen);
    return chosen;
}

} // namespace pelmora
