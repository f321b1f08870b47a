#include "automation/core/ExperimentModelsCreator.h"

#include <mutex>
#include <utility>

namespace {

std::mutex s_creatorLock;

ExperimentModelsCreator& Creator() {
    static ExperimentModelsCreator creator;
    return creator;
}

} // namespace

ExperimentModelsCreator SetExperimentModelsCreator(ExperimentModelsCreator creator) {
    std::lock_guard lock(s_creatorLock);
    return std::exchange(Creator(), std::move(creator));
}

SExperimentModels CreateExperimentModels(CModel& experiment) {
    ExperimentModelsCreator creator;
    {
        std::lock_guard lock(s_creatorLock);
        creator = Creator();
    }
    return creator ? creator(experiment) : SExperimentModels{};
}
