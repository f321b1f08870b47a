#pragma once
// Resolves text paths of images ("experiment/collection/image") against the open experiments, for
// the jobs and tools below the object model; the documents implement it.

#include "platform/classlib/CString.h"

#include <cstdint>

class CNDAImage;

class CExperimentAnalyser {
public:
    virtual ~CExperimentAnalyser() = default;
    // The image the path names, or null.
    virtual CNDAImage* FindInExperiments(const CString& path) = 0;
    // True when an image of an open experiment has that identifier.
    virtual bool ContainsImageId(uint32_t id) = 0;

    // The analyser of the program's open experiments, which the experiment list registers; null while
    // there is none. Unregistering leaves a registration of another analyser in place.
    static CExperimentAnalyser* GetProgramAnalyser();
    static void RegisterProgramAnalyser(CExperimentAnalyser* analyser);
    static void UnregisterProgramAnalyser(CExperimentAnalyser* analyser);
};
