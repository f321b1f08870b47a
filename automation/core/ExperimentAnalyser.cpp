/*
 * Holds the program's analyser in one atomic, unowned pointer.
 */
#include "automation/core/ExperimentAnalyser.h"

#include <atomic>

namespace {

std::atomic<CExperimentAnalyser*>& Slot() {
    static std::atomic<CExperimentAnalyser*> analyser{nullptr};
    return analyser;
}

} // namespace

CExperimentAnalyser* CExperimentAnalyser::GetProgramAnalyser() {
    return Slot().load();
}

void CExperimentAnalyser::RegisterProgramAnalyser(CExperimentAnalyser* analyser) {
    Slot() = analyser;
}

void CExperimentAnalyser::UnregisterProgramAnalyser(CExperimentAnalyser* analyser) {
    // Compares and clears in one atomic step, so a registration arriving in between is not wiped
    // out.
    Slot().compare_exchange_strong(analyser, nullptr);
}
