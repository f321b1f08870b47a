#pragma once
// The open experiments of the descriptors' tests: images by path.

#include "automation/core/ExperimentAnalyser.h"

#include <map>

namespace tool_testing {

class CExperimentImages : public CExperimentAnalyser {
public:
    CNDAImage* FindInExperiments(const CString& path) override {
        const auto found = images.find(path);
        return found != images.end() ? found->second : nullptr;
    }
    bool ContainsImageId(uint32_t) override { return false; }

    std::map<CString, CNDAImage*> images;
};

} // namespace tool_testing
