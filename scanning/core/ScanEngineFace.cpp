#include "scanning/core/ScanEngineFace.h"

#include <atomic>

namespace {

std::atomic<CScanEngineFace*>& Registered() {
    static std::atomic<CScanEngineFace*> engine{nullptr};
    return engine;
}

} // namespace

CScanEngineFace* CScanEngineFace::GetInstance() {
    return Registered().load();
}

void CScanEngineFace::Register(CScanEngineFace* engine) {
    Registered() = engine;
}
