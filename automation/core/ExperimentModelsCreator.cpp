/*
 * Forwards model creation to a registered function, with empty models as the fallback.
 */
#include "automation/core/ExperimentModelsCreator.h"

#include "automation/core/RegisteredFunction.h"

ExperimentModelsCreator SetExperimentModelsCreator(ExperimentModelsCreator creator) {
    return CRegisteredFunction<ExperimentModelsCreator>::Set(std::move(creator));
}

SExperimentModels CreateExperimentModels(CModel& experiment) {
    // Works on a copy, so replacing the registered creator meanwhile leaves this one intact.
    const ExperimentModelsCreator creator = CRegisteredFunction<ExperimentModelsCreator>::Get();
    return creator ? creator(experiment) : SExperimentModels{};
}
