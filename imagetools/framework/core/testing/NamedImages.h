#pragma once
// The open experiments of a tool's test: the images a test puts in, found by their paths.

#include "automation/core/ExperimentAnalyser.h"

#include <map>

namespace tool_testing {

class CNamedImages : public CExperimentAnalyser {
public:
    CNDAImage* FindInExperiments(const CString& path) override {
        const auto found = images.find(path);
        return found != images.end() ? found->second : nullptr;
    }
    bool ContainsImageId(uint32_t) override { return false; }

    std::map<CString, CNDAImage*> images;
};

} // namespace tool_testing
