#pragma once
// Resolves image paths against the application's experiments: the first segment names an experiment by
// its path name or its name, the following ones the collections inside it and finally an image; names
// are compared exactly. Also builds image paths and the choice lists of image and ROI-set paths.

#include "automation/core/ExperimentAnalyser.h"

#include <vector>

class CModelExperiment;
class CModelExperiments;
class CNDImageCollection;

class CSpezExperimentsAnalyser : public CExperimentAnalyser {
public:
    // Without a list, the application's experiments.
    explicit CSpezExperimentsAnalyser(CModelExperiments* experiments = nullptr);

    CNDAImage* FindInExperiments(const CString& path) override;
    bool ContainsImageId(uint32_t id) override;
    // The image and its experiment: the first experiment whose path name or name is the path's first
    // part and that holds an image at the rest; both null when none.
    CNDAImage* FindImageByPath(const CString& path, CModelExperiment*& experiment);

    // The experiment's path name, "/", the collections that hold the image each followed by "/", and the
    // image's name: the path the image is found by again. Empty when either is missing.
    static CString MakeImagePath(CModelExperiment* experiment, CNDAImage* element);
    bool ListImagePaths(std::vector<CString>& list, bool usePathNames);
    // Experiments have no ROI-set registry yet, so only the list of no experiment has an entry.
    bool ListROISetPaths(std::vector<CString>& list, bool usePathNames);
    static int32_t IndexOfName(const std::vector<CString>& list, const CString& name);

    // Whether the segment matches the path at the position, which then moves past it (-1 when the
    // path is used up).
    static bool MatchSegment(const CString& path, const CString& segment, int32_t& position);

private:
    CNDAImage* FindInCollection(const CNDImageCollection& collection, const CString& path, int32_t position);
    bool HasImageId(const CNDImageCollection& collection, uint32_t id);
    void ListCollection(const CNDImageCollection& collection, const CString& prefix,
                        std::vector<CString>& list);

    CModelExperiments* m_pExperiments;
};
