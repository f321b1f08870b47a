#pragma once
// How an experiment gets its window collection and its image models' collection: the window layer,
// which sits above the documents, registers a creator at start-up. Until then an experiment has
// neither.

#include <functional>

class CModel;

struct SExperimentModels {
    // Each holds the creator's reference and offers CModelViewsFace or CModelImagesFace; null when missing.
    CModel* windows = nullptr;
    CModel* images = nullptr;
};

using ExperimentModelsCreator = std::function<SExperimentModels(CModel& experiment)>;

// Returns the previous creator.
ExperimentModelsCreator SetExperimentModelsCreator(ExperimentModelsCreator creator);
// Empty models without a creator.
SExperimentModels CreateExperimentModels(CModel& experiment);
